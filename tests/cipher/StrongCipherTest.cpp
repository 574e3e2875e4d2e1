/*
 * Tests the strong text form and the pass-phrase key behind it. Each test builds a SecretKey with
 * MakePassPhraseKey, pairs it with the standard TLbBlowfish in a TextKey, and enciphers under a
 * TextIdentity for a day or a document. It then checks that only the same key and identity get the
 * text back, through both the throwing DecipherText and the optional-returning DecipherEntry. Key
 * derivation runs under ScopedKeyDerivationLimits set to kFast so tests stay quick. The last test
 * checks that KeyDerivationLimits::Standard() returns kFast only while such a scope is alive.
 */
#include "storage/JournalKeys.h"
#include "storage/LbBlowfish.h"
#include "storage/StrongCipher.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qlr;

namespace {

// Keys in these tests need no protection from guessing.
constexpr KeyDerivationLimits kFast{1, 64 * 1024};

// Builds RTF-shaped text of exactly `length` bytes for any length of 1 or more, always closed by
// "}". Below the 12-byte prefix the prefix itself is cut: rich(5) truncates to "{\rt" and gives
// "{\rt}".
QByteArray rich(qsizetype length)
{
    QByteArray text = "{\\rtf1\\ansi ";
    while (text.size() < length - 1)
        text += "Dear diary, the garden again. ";
    text.truncate(length - 1);
    return text + "}";
}

// The fast limits apply only to this one derivation, since the scope ends on return. A new salt is
// made on each call, so two calls with one phrase give different keys.
std::unique_ptr<SecretKey> keyOf(const char* passPhrase)
{
    const ScopedKeyDerivationLimits fast(kFast);
    return MakePassPhraseKey(QString::fromLatin1(passPhrase)).key;
}

// Returns the message of a CipherError thrown by f, or "<no error>" if nothing was thrown. Any
// other exception type passes through to the test.
std::string whatOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CipherError& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(StrongCipher, EveryStorableLengthGoesIntoTheStrongFormAndComesBack)
{
    const auto key = keyOf("correct horse");
    const TLbBlowfish standard;
    const TextKey strong(standard, key.get());
    const TextIdentity day = TextIdentity::Day("20090105");
    for (const qsizetype length : {qsizetype(0), qsizetype(5), qsizetype(kMaxEncipheredLength),
                                   qsizetype(kMaxEncipheredLength + 1), qsizetype(kMaxStoredLength)}) {
        // Length 0 uses an empty array, not rich(0), so the empty text itself is stored and read
        // back.
        const QByteArray text = length == 0 ? QByteArray() : rich(length);
        const std::optional<QByteArray> stored = EncipherText(text, strong, day);
        ASSERT_TRUE(stored) << length;
        EXPECT_TRUE(stored->startsWith(kStrongTextPrefix)) << length;
        EXPECT_FALSE(stored->contains(QByteArrayView("Dear diary"))) << length;
        EXPECT_EQ(DecipherText(*stored, strong, day), text) << length;
        EXPECT_EQ(DecipherEntry(*stored, strong, day), text) << length;
    }
    // The limits of the standard form hold: what one form stores, the other can.
    EXPECT_FALSE(EncipherText(rich(kMaxStoredLength + 1), strong, day));
    // RTF-shaped text one past kMaxEncipheredLength was stored in the loop above, but plain bytes
    // of that length are refused, as the standard form refuses them.
    EXPECT_FALSE(EncipherText(QByteArray(kMaxEncipheredLength + 1, 'x'), strong, day));
    // Each text has its own nonce: the same text twice shows nothing alike.
    EXPECT_NE(*EncipherText("{\\rtf1 same}", strong, day), *EncipherText("{\\rtf1 same}", strong, day));
}

TEST(StrongCipher, AChangedByteAnotherRowOrAnotherKeyIsRefusedNeverShown)
{
    const auto key = keyOf("correct horse");
    const auto other = keyOf("correct horse");  // same pass phrase, another salt
    const TLbBlowfish standard;
    const TextKey strong(standard, key.get());
    const QByteArray text = rich(2000);
    // Enciphers with the strong form directly, giving a text that every case below alters in
    // exactly one way.
    const QByteArray stored = StrongEncipher(text, *key, TextIdentity::Day("20090105"));

    struct Case {
        const char* name;
        QByteArray stored;
        TextKey key;
        TextIdentity identity;
    };
    QByteArray flipped = stored;
    std::vector<Case> cases = {
        {"another day", stored, strong, TextIdentity::Day("20090106")},
        {"a document", stored, strong, TextIdentity::Document("20090105", "")},
        {"another key", stored, TextKey(standard, other.get()), TextIdentity::Day("20090105")},
        {"no strong key", stored, TextKey(standard), TextIdentity::Day("20090105")},
        {"cut short", stored.left(stored.size() - 4), strong, TextIdentity::Day("20090105")},
        {"prefix only", kStrongTextPrefix, strong, TextIdentity::Day("20090105")},
        {"not Base64", kStrongTextPrefix + "%%%%", strong, TextIdentity::Day("20090105")},
    };
    // A changed character in the nonce, the text and the tag.
    for (const qsizetype at : {kStrongTextPrefix.size() + 3, stored.size() / 2, stored.size() - 5}) {
        QByteArray changed = stored;
        // Swapping between 'A' and 'B' always changes the character while keeping it a Base64
        // character. The text still decodes, so the refusal must come from the check on the
        // content.
        changed[at] = changed[at] == 'A' ? 'B' : 'A';
        cases.push_back({"changed character", changed, strong, TextIdentity::Day("20090105")});
    }
    for (const Case& c : cases) {
        // Both entry points must refuse in the same way: DecipherEntry gives no value, while
        // DecipherText throws with the one fixed message, whatever the cause.
        EXPECT_EQ(DecipherEntry(c.stored, c.key, c.identity), std::nullopt) << c.name;
        EXPECT_EQ(whatOf([&] { DecipherText(c.stored, c.key, c.identity); }), kNotDecipherableMessage) << c.name;
    }
    // The unaltered text still deciphers, so each refusal above comes from its one change alone.
    EXPECT_EQ(DecipherText(stored, strong, TextIdentity::Day("20090105")), text);
}

TEST(StrongCipher, NameAndCategoryCannotTradeCharacters)
{
    const auto key = keyOf("k");
    const QByteArray stored = StrongEncipher("{\\rtf1 x}", *key, TextIdentity::Document("ab", "c"));
    // Joining name and category into "abc" would make both identities the same, so the identity
    // must keep the boundary between the two fields.
    EXPECT_FALSE(StrongDecipher(stored, *key, TextIdentity::Document("a", "bc")));
    EXPECT_TRUE(StrongDecipher(stored, *key, TextIdentity::Document("ab", "c")));
}

TEST(StrongCipher, NoTextOfTheStandardFormCanBeTakenForOne)
{
    const TLbBlowfish standard;
    for (const qsizetype length : {0, 1, 7, 8, 100, int(kMaxEncipheredLength)}) {
        const QByteArray stored = *EncipherText(rich(length), standard);
        EXPECT_FALSE(IsStrongCipherText(stored)) << length;
    }
    EXPECT_FALSE(IsStrongCipherText(*EncipherText(rich(kMaxEncipheredLength + 1), standard)));
    // A reader that knows only the standard form refuses a strong text instead of showing noise.
    const auto key = keyOf("k");
    const QByteArray strong = StrongEncipher("{\\rtf1 x}", *key, TextIdentity::Day("20090105"));
    // A reader of the standard form alone rejects the strong text at Base64 decoding, before any
    // deciphering.
    EXPECT_EQ(whatOf([&] { DecipherText(strong, standard); }), "Invalid Base64 Character");
    EXPECT_FALSE(IsEntryDecipherable(strong, standard));
}

TEST(StrongCipher, TheKeyRecordTellsTheRightPassPhraseAndAnyChangeToIt)
{
    const ScopedKeyDerivationLimits fast(kFast);
    // The record made with the key stores the limits in force and a 16-byte salt that is fresh on
    // each call. OpenPassPhraseKey needs that record to rebuild the same key bytes.
    const NewPassPhraseKey made = MakePassPhraseKey("Ünïcødé €?");
    EXPECT_EQ(made.record.limits, kFast);
    EXPECT_EQ(made.record.salt.size(), 16);
    EXPECT_NE(MakePassPhraseKey("Ünïcødé €?").record.salt, made.record.salt);

    const std::unique_ptr<SecretKey> opened = OpenPassPhraseKey("Ünïcødé €?", made.record);
    ASSERT_TRUE(opened);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(opened->data()), SecretKey::kSize),
              QByteArray(reinterpret_cast<const char*>(made.key->data()), SecretKey::kSize));
    EXPECT_FALSE(OpenPassPhraseKey("Ünïcødé €", made.record));
    EXPECT_FALSE(OpenPassPhraseKey("", made.record));

    PassPhraseKeyRecord otherSalt = made.record;
    otherSalt.salt[0] = char(otherSalt.salt[0] ^ 1);
    PassPhraseKeyRecord moreMemory = made.record;
    moreMemory.limits.memLimit *= 2;
    // A flipped salt bit or a doubled memory limit each makes the right pass phrase fail, so both
    // fields go into opening the key.
    for (const PassPhraseKeyRecord& changed : {otherSalt, moreMemory})
        EXPECT_FALSE(OpenPassPhraseKey("Ünïcødé €?", changed));
}

TEST(StrongCipher, NewKeysTakeTheStandardLimitsOutsideAScope)
{
    {
        const ScopedKeyDerivationLimits fast(kFast);
        EXPECT_EQ(KeyDerivationLimits::Standard(), kFast);
    }
    const KeyDerivationLimits standard = KeyDerivationLimits::Standard();
    EXPECT_TRUE(standard.acceptable());
    // Argon2id's interactive floor is 2 passes over 64 MiB; these are well above it.
    EXPECT_GE(standard.memLimit, 256ull * 1024 * 1024);
    EXPECT_GE(standard.opsLimit, 3u);
    // Both ends are refused: 64 GiB of memory is too much, and zero passes are too few.
    EXPECT_FALSE((KeyDerivationLimits{3, 64ull * 1024 * 1024 * 1024}).acceptable());
    EXPECT_FALSE((KeyDerivationLimits{0, 1024 * 1024}).acceptable());
}

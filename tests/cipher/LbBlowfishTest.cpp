// Known answers come from reference_model.py, an independent model that runs
// the full round function over the real S-boxes.
#include "storage/LbBlowfish.h"

#include "storage/EntryCipher.h"
#include "storage/PassPhraseDigest.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qlr {
namespace {

// Derives the key from raw phrase bytes with DerivePassPhraseKey and installs it with SetKey, so
// phrases are given as exact bytes with no QString conversion.
TLbBlowfish cipherFor(const QByteArray& phraseBytes)
{
    TLbBlowfish cipher;
    cipher.SetKey(DerivePassPhraseKey(phraseBytes));
    return cipher;
}

// Kept as raw bytes, so the derivation sees exactly these byte values, including ones above 127.
const QByteArray kOtherPhrase =
    "Gr\xFC\xDF"
    "e \x96 \x80uro";

// Encrypting an all-zero block gives a short hex fingerprint of the whole key schedule; the
// default key's value ff3b915aa88b1aab reappears later as a raw cipher block.
QByteArray maskOf(const TLbBlowfish& cipher)
{
    std::uint8_t block[8] = {};
    cipher.EncryptBlock(block);
    return QByteArray(reinterpret_cast<const char*>(block), 8).toHex();
}

// Turns a DecryptString call into its CipherError message, or "no error" when it returns, so the
// expected messages can sit in a table.
std::string errorOf(const TLbBlowfish& cipher, const QByteArray& text)
{
    try {
        cipher.DecryptString(text);
    } catch (const CipherError& e) {
        return e.what();
    }
    return "no error";
}

TEST(LbBlowfish, KeyScheduleGivesKnownBlockMask)
{
    struct Case {
        QByteArray phrase;
        QByteArray mask;
    };
    // The empty phrase and an eight-byte phrase show that edge lengths of the phrase also yield
    // fixed keys.
    const Case cases[] = {
        {"[bxPanelFrame]", "ff3b915aa88b1aab"},
        {"", "d74c6462883ffb0d"},
        {"abcdefgh", "8a31026596f068b4"},
        {kOtherPhrase, "f999a53bd59603da"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskOf(cipherFor(c.phrase)), c.mask) << c.phrase.toStdString();
}

TEST(LbBlowfish, DefaultObjectHoldsDefaultPassPhraseKey)
{
    const TLbBlowfish byDefault;
    TLbBlowfish byPhrase;
    byPhrase.SetPassPhrase(QStringLiteral("abc"));
    // SetPassPhrase replaces the key each time: after "abc" the key differs from the default, and
    // after kDefaultPassPhrase it matches again.
    EXPECT_NE(byPhrase.key(), byDefault.key());
    byPhrase.SetPassPhrase(kDefaultPassPhrase);
    EXPECT_EQ(byPhrase.key(), byDefault.key());
    EXPECT_EQ(maskOf(byDefault), "ff3b915aa88b1aab");
}

TEST(LbBlowfish, BlockRoundTripsAndIsNotIdentity)
{
    const TLbBlowfish cipher = cipherFor(kOtherPhrase);
    std::uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t original[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    cipher.EncryptBlock(block);
    EXPECT_NE(0, std::memcmp(block, original, 8));
    cipher.DecryptBlock(block);
    EXPECT_EQ(0, std::memcmp(block, original, 8));
}

TEST(LbBlowfish, EncryptStringKnownAnswers)
{
    struct Case {
        QByteArray phrase, plain, base64;
    };
    // Each plaintext already ends in the marker, since EncryptString adds none. "qlr" alone fits
    // one block, 12 Base64 characters. The repeated ABCDEFGH blocks show up as a repeating run,
    // because three blocks span 24 bytes, a whole number of Base64 groups.
    const Case cases[] = {
        {"[bxPanelFrame]", "qlr", "jlfjWqiLGqg="},
        {kOtherPhrase, "qlr", "iPXXO9WWA9k="},
        {"[bxPanelFrame]", "12345qlr", "zgmibp36dtn/O5FaqIsaqw=="},
        {kOtherPhrase, "12345qlr", "yKuWD+Dnb6j5maU71ZYD2g=="},
        {"[bxPanelFrame]", "{\\rtf1 Hello}qlr", "hGfjLs66OuOaV/011fp22f87kVqoixqr"},
        {kOtherPhrase, "{\\rtf1 Hello}qlr", "gsXXT7OnI5Kc9clUqOdvqPmZpTvVlgPa"},
        {"[bxPanelFrame]", QByteArray("ABCDEFGH").repeated(4) + "!qlr",
         "vnnSHu3NXeO+edIe7c1d47550h7tzV3jvnnSHu3NXePeSv0oqIsarw=="},
        {kOtherPhrase, QByteArray("ABCDEFGH").repeated(4) + "!qlr",
         "uNvmf5DQRJK42+Z/kNBEkrjb5n+Q0ESSuNvmf5DQRJLY6MlJ1ZYD3g=="},
    };
    for (const Case& c : cases) {
        const TLbBlowfish cipher = cipherFor(c.phrase);
        EXPECT_EQ(cipher.EncryptString(c.plain), c.base64) << c.plain.toStdString();
        EXPECT_EQ(cipher.DecryptString(c.base64), c.plain) << c.plain.toStdString();
    }
}

TEST(LbBlowfish, LongTextKnownAnswer)
{
    // 7 has no common factor with 256, so the pattern runs through every byte value and repeats
    // every 256 bytes.
    QByteArray plain(80000, Qt::Uninitialized);
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char((i * 7 + 3) % 256);
    const TLbBlowfish cipher;
    const auto stored = EncipherText(plain, cipher);  // text and marker not joined
    plain += "qlr";
    const QByteArray base64 = cipher.EncryptString(plain);
    // EncipherText's output equals EncryptString of the text with "qlr" appended.
    EXPECT_EQ(stored, base64);
    EXPECT_EQ(base64.size(), 106680);
    // The hash pins every byte of the 106680-character output, which is too long to list here.
    EXPECT_EQ(QCryptographicHash::hash(base64, QCryptographicHash::Sha256).toHex(),
              "2fc7a7fcc603bea5ddcab06ed178deb58ae49d426e77513c1910450c28ede348");
    EXPECT_EQ(cipher.DecryptString(base64), plain);
}

TEST(LbBlowfish, MalformedTextsRaiseTheirErrors)
{
    const TLbBlowfish cipher;
    const std::string badChar = "Invalid Base64 Character", badFormat = "Invalid file format";
    struct Case {
        QByteArray text;
        std::string error;
    };
    // Length errors need a finished decode; the last case shows that a bad character is reported
    // ahead of a short length.
    const Case cases[] = {
        {"", badFormat},                              // no block at all
        {"jlfjWqiL", badFormat},                      // six bytes: less than a block
        {"jlfjWqiLGqg", badFormat},                   // stops inside a group
        {"zgmibp36dtn/O5FaqIsaqw==jlfj", badFormat},  // 19 bytes: not whole blocks
        {"{\\rtf1 x}", badChar},                      // outside "+" to "z"
        {"jlfjWqiLGq~=", badChar},
        {"jlfjWqiLGq\x80=", badChar},
        {"jlfjWq-LGqg=", badChar},  // within "+" to "z" but not Base64
        {"jlfjWq_LGqg=", badChar},
        {"jlfjWq@LGqg=", badChar},
        {"jlfj=qiLGqg=", badChar},  // "=" may only end a group
        {"jlfjWqiLG=g=", badChar},
        {"jlfjWqiLGqg{", badChar},  // checked before the length
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(cipher, c.text), c.error) << c.text.toStdString();
}

TEST(LbBlowfish, PaddedGroupMayBeFollowedByMoreGroups)
{
    // 2 + 3 + 3 = 8 bytes: the mask block with count 0 decodes to nothing.
    const TLbBlowfish cipher;
    // This block is the default key's mask from maskOf, so it decrypts to eight zero bytes whose
    // count of 0 keeps nothing.
    const QByteArray whole = QByteArray::fromHex("ff3b915aa88b1aab");
    const QByteArray split = whole.left(2).toBase64() + whole.mid(2, 3).toBase64() + whole.mid(5).toBase64();
    ASSERT_EQ(split, "/zs=kVqoixqr");
    bool countValid = false;
    // The two-argument DecryptString reports through countValid whether the final block's count
    // was in range.
    EXPECT_EQ(cipher.DecryptString(split, countValid), QByteArray());
    EXPECT_TRUE(countValid);
}

TEST(LbBlowfish, CountAboveSevenTakesNothingFromFinalBlock)
{
    const TLbBlowfish cipher;
    for (const std::uint8_t count : {8, 9, 200, 255}) {
        std::uint8_t blocks[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'q', 'l', 'r', 'x', 'y', 'z', 'w', count};
        cipher.EncryptBlock(blocks);
        cipher.EncryptBlock(blocks + 8);
        const QByteArray text = QByteArray(reinterpret_cast<const char*>(blocks), 16).toBase64();
        bool countValid = true;
        // The first block comes back whole and the final block adds nothing; the bad count clears
        // countValid and raises no error.
        EXPECT_EQ(cipher.DecryptString(text, countValid), "ABCDEFGH");
        EXPECT_FALSE(countValid);
    }
}

}  // namespace
}  // namespace qlr

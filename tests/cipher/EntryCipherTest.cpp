/*
 * Tests the entry storage layer. EncipherText turns text into Base64 of Blowfish blocks, keeps
 * long rich text as plain bytes, or refuses the text. DecipherText, IsEntryDecipherable and
 * DecipherEntry read those forms back. The enciphered layout is the text, a three-byte marker,
 * padding, and a final byte that counts how many bytes of the final block are data; helpers
 * rebuild that layout by hand. The tests cover exact round trips under two phrases, wrong keys,
 * out-of-range counts, malformed Base64, and which stored forms need no key.
 */
#include "storage/EntryCipher.h"

#include "storage/LbBlowfish.h"

#include <gtest/gtest.h>

#include <string>

namespace qlr {
namespace {

// Builds a key from a QString phrase through SetPassPhrase; a default-constructed TLbBlowfish is
// used wherever the default key will do.
TLbBlowfish keyOf(const QString& phrase)
{
    TLbBlowfish key;
    key.SetPassPhrase(phrase);
    return key;
}

// Returns exactly length bytes that start like rich text and end with a brace: the filler grows
// past length, truncate keeps length - 1 bytes and "}" makes the last one, so 5000 gives 4999
// bytes plus "}". Expects length of at least 1.
QByteArray richText(qsizetype length)
{
    QByteArray text = "{\\rtf1\\ansi ";
    while (text.size() < length)
        text += "Dear diary, today was long. ";
    text.truncate(length - 1);
    return text + "}";
}

// The enciphered blocks of a stored form, deciphered one by one.
QByteArray decipheredBlocks(const QByteArray& stored, const TLbBlowfish& key)
{
    // Decrypts each whole 8-byte block in place and keeps the marker, padding and count byte in
    // the result, so tests can check the raw layout; a trailing partial block would stay
    // undeciphered.
    QByteArray bytes = QByteArray::fromBase64(stored);
    for (qsizetype i = 0; i + 8 <= bytes.size(); i += 8)
        key.DecryptBlock(reinterpret_cast<std::uint8_t*>(bytes.data() + i));
    return bytes;
}

TEST(EntryCipher, FiveCharactersAndMarkerMakeTwoBlocks)
{
    const TLbBlowfish key;
    const auto stored = EncipherText("12345", key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, "zgmibp36dtn/O5FaqIsaqw==");  // from reference_model.py
    // "12345" plus the marker fill one block exactly, so a second block follows whose count byte
    // is 0 and which adds no data.
    EXPECT_EQ(decipheredBlocks(*stored, key), QByteArray("12345qlr") + QByteArray(8, '\0'));
}

TEST(EntryCipher, EmptyTextIsOneBlockOfMarkerAndCount)
{
    const TLbBlowfish key;
    const auto stored = EncipherText({}, key);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 12);
    EXPECT_TRUE(stored->endsWith("=") && !stored->endsWith("=="));
    // With no text the marker is all the data: one block of "qlr", four zero bytes and a count of
    // 3, which Base64 writes as 12 characters ending in a single "=".
    EXPECT_EQ(decipheredBlocks(*stored, key), QByteArray("qlr\0\0\0\0\3", 8));
    EXPECT_EQ(DecipherText(*stored, key), QByteArray());
    EXPECT_TRUE(IsEntryDecipherable(*stored, key));
}

TEST(EntryCipher, StoredFormByLength)
{
    const TLbBlowfish key;

    const QByteArray longest = richText(kMaxEncipheredLength);
    const auto enciphered = EncipherText(longest, key);
    ASSERT_TRUE(enciphered);
    // Traced: 80000 text bytes plus 3 marker bytes make 80003, padded by 5 to the block boundary
    // 80008, and Base64 of 80008 bytes takes (80008 + 2) / 3 * 4 = 106680 characters.
    EXPECT_EQ(enciphered->size(), (80000 + 3 + 5 + 2) / 3 * 4);
    EXPECT_TRUE(IsEncipheredText(*enciphered));
    EXPECT_EQ(DecipherText(*enciphered, key), longest);

    // Both one byte past the enciphering limit and exactly at the stored limit, rich text is kept
    // as plain bytes, which DecipherText hands back without using the key.
    for (const qsizetype length : {kMaxEncipheredLength + 1, kMaxStoredLength}) {
        const QByteArray text = richText(length);
        const auto stored = EncipherText(text, key);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, text);
        EXPECT_FALSE(IsEncipheredText(*stored));
        EXPECT_EQ(DecipherText(*stored, key), text);
    }

    EXPECT_FALSE(EncipherText(richText(kMaxStoredLength + 1), key));
    // Too long to encipher and not rich text: it would read back as broken
    // cipher text, so it is refused rather than stored.
    EXPECT_FALSE(EncipherText(QByteArray(kMaxEncipheredLength + 1, 'x'), key));
}

TEST(EntryCipher, RoundTripsExactly)
{
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    // Lengths 0 to 9 reach every remainder modulo 8 and both sides of a block boundary; the other
    // entries carry every byte value, zero bytes, 80000 bytes and the marker inside the text.
    const QByteArray texts[] = {
        "",
        "a",
        "1234",
        "12345",
        "123456",
        "1234567",
        "12345678",
        "123456789",
        "{\\rtf1 Hello}",
        allBytes,
        QByteArray("\0\0\0", 3),
        QByteArray(80000, '\xFF'),
        QByteArray("qlrqlr"),
    };
    // Every text is checked under the default phrase and under a phrase with non-ASCII characters.
    for (const QString& phrase : {kDefaultPassPhrase, QStringLiteral("Grüße – €uro")}) {
        const TLbBlowfish key = keyOf(phrase);
        for (const QByteArray& text : texts) {
            const auto stored = EncipherText(text, key);
            ASSERT_TRUE(stored);
            EXPECT_TRUE(IsEncipheredText(*stored));
            EXPECT_TRUE(IsEntryDecipherable(*stored, key));
            EXPECT_EQ(DecipherText(*stored, key), text) << text.left(20).toStdString();
        }
    }
}

TEST(EntryCipher, EqualAlignedBlocksGiveEqualCipherBlocks)
{
    const TLbBlowfish key = keyOf(QStringLiteral("secret"));
    // 25 bytes plus the marker make 28, padded to 32: blocks 0 and 1 hold the same plaintext, and
    // the same eight letters recur from offset 17.
    const auto stored = EncipherText("ABCDEFGHABCDEFGHxABCDEFGH", key);
    ASSERT_TRUE(stored);
    const QByteArray bytes = QByteArray::fromBase64(*stored);
    ASSERT_EQ(bytes.size(), 32);
    // Equal cipher blocks show that each block is enciphered on its own, with no chaining between
    // blocks.
    EXPECT_EQ(bytes.mid(0, 8), bytes.mid(8, 8));
    EXPECT_NE(bytes.mid(0, 8), bytes.mid(17, 8));  // same bytes, not aligned
}

TEST(EntryCipher, PlainAndEmptyStoredFormsNeedNoKey)
{
    const QByteArray plain = "{\\rtf1\\ansi Plain}";
    for (const QString& phrase : {kDefaultPassPhrase, QStringLiteral("other")}) {
        const TLbBlowfish key = keyOf(phrase);
        // Plain rich text and empty input come back unchanged whatever the key, and
        // IsEntryDecipherable answers false for them since there is nothing to check.
        EXPECT_EQ(DecipherText(plain, key), plain);
        EXPECT_EQ(DecipherText({}, key), QByteArray());
        EXPECT_FALSE(IsEntryDecipherable(plain, key));
        EXPECT_FALSE(IsEntryDecipherable({}, key));
        EXPECT_EQ(DecipherEntry(plain, key), plain);
        EXPECT_EQ(DecipherEntry({}, key), QByteArray());
    }
    // Empty and short input count as enciphered; only the exact lowercase rich-text start marks
    // plain text, as the "{\\rt" and "{\\RTF1" cases show.
    EXPECT_FALSE(IsEncipheredText(plain));
    EXPECT_TRUE(IsEncipheredText({}));
    EXPECT_TRUE(IsEncipheredText("{\\rt"));
    EXPECT_TRUE(IsEncipheredText("{\\RTF1"));
}

TEST(EntryCipher, WrongKeyIsNotDecipherable)
{
    const TLbBlowfish right = keyOf(QStringLiteral("right")), wrong = keyOf(QStringLiteral("wrong"));
    for (const QByteArray& text : {QByteArray(), QByteArray("{\\rtf1 Hello}"), richText(5000)}) {
        const auto stored = EncipherText(text, right);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(IsEntryDecipherable(*stored, right));
        EXPECT_FALSE(IsEntryDecipherable(*stored, wrong));
        EXPECT_EQ(DecipherEntry(*stored, right), text);
        EXPECT_EQ(DecipherEntry(*stored, wrong), std::nullopt);
        if (!text.isEmpty()) {
            EXPECT_NE(DecipherText(*stored, wrong), text);  // unreadable, but no error
        }
    }
}

TEST(EntryCipher, CountAboveSevenIsNeverDecipherable)
{
    // The marker stands where a count of 0 or of 7 would take it: the count
    // must not be clamped nor the final block dropped into a yes.
    const TLbBlowfish key;
    // The plaintext blocks are laid out by hand and encrypted one at a time, bypassing
    // EncipherText, so the count byte can hold any value.
    for (const std::uint8_t count : {8, 15, 255}) {
        std::uint8_t blocks[16] = {'A', 'B', 'C', 'D', 'E', 'q', 'l', 'r', 'x', 'y', 'z', 'w', 'q', 'l', 'r', count};
        key.EncryptBlock(blocks);
        key.EncryptBlock(blocks + 8);
        const QByteArray stored = QByteArray(reinterpret_cast<const char*>(blocks), 16).toBase64();
        EXPECT_FALSE(IsEntryDecipherable(stored, key));
        EXPECT_EQ(DecipherEntry(stored, key), std::nullopt);
        // The final block adds nothing, and DecipherText still drops the last three bytes "qlr" of
        // the first block, which leaves "ABCDE".
        EXPECT_EQ(DecipherText(stored, key), "ABCDE");
    }
}

TEST(EntryCipher, MarkerIsNotCheckedWhenDeciphering)
{
    const TLbBlowfish key;
    // EncryptString adds no marker, so DecipherText just drops the last three bytes: "hello"
    // becomes "he", and "ab", shorter than three, becomes empty.
    EXPECT_EQ(DecipherText(key.EncryptString("hello"), key), "he");
    EXPECT_EQ(DecipherText(key.EncryptString("ab"), key), QByteArray());
    EXPECT_FALSE(IsEntryDecipherable(key.EncryptString("hello"), key));
}

TEST(EntryCipher, MalformedCipherTextRaisesAndIsNotDecipherable)
{
    const TLbBlowfish key;
    // "jlfjWqiL" decodes to 6 bytes, less than one block; the space and the trailing CR LF are
    // characters outside Base64.
    const std::pair<QByteArray, std::string> cases[] = {
        {"jlfjWqiL", "Invalid file format"},
        {"jlfj WqiLGqg=", "Invalid Base64 Character"},
        {"jlfjWqiLGqg=\r\n", "Invalid Base64 Character"},
    };
    for (const auto& [stored, error] : cases) {
        try {
            DecipherText(stored, key);
            ADD_FAILURE() << "no error for " << stored.toStdString();
        } catch (const CipherError& e) {
            EXPECT_EQ(e.what(), error);
        }
        // IsEntryDecipherable answers false for these inputs and does not let the CipherError
        // escape.
        EXPECT_FALSE(IsEntryDecipherable(stored, key));
    }
}

TEST(EntryCipher, EqualsInTheThirdPlaceEndsTheGroupAfterOneByte)
{
    const TLbBlowfish key;
    const QByteArray stored = *EncipherText("{\\rtf1 hi}", key);  // 16 bytes: the last group is "XX=="
    ASSERT_TRUE(stored.endsWith("=="));
    // When the third character of a group is "=", the fourth is ignored, so putting any Base64
    // character in place of the final "=" leaves the text and the check unchanged.
    for (const char fourth : {'A', 'z', '+'}) {
        QByteArray changed = stored;
        changed[changed.size() - 1] = fourth;
        EXPECT_EQ(DecipherText(changed, key), "{\\rtf1 hi}") << changed.toStdString();
        EXPECT_TRUE(IsEntryDecipherable(changed, key));
    }
}

}  // namespace
}  // namespace qlr

// Known answers come from reference_model.py, an independent model that
// computes pi itself and runs the full round function.
#include "storage/PassPhraseDigest.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace qlr {
namespace {

QByteArray hexOf(const TLbBlowfish::Key& key)
{
    return QByteArray(reinterpret_cast<const char*>(key.data()), qsizetype(key.size())).toHex();
}

TEST(PiFraction, MatchesPiComputedIndependently)
{
    const auto& words = PiFractionWords();
    EXPECT_EQ(words.front(), 0x243F6A88u);
    EXPECT_EQ(words[17], 0x8979FB1Bu);  // last word of the initial P-array
    EXPECT_EQ(words[18], 0xD1310BA6u);  // first word of S-box 0
    EXPECT_EQ(words.back(), 0x7C72E993u);

    QByteArray bytes;
    for (const std::uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char(w >> shift));
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
              "a0340f512a454066e4322367f875800dfb4a24bbbc24993ea8cc8efc6703180e");
}

TEST(PassPhraseBytes, Windows1252WithQuestionMarkOutside)
{
    struct Case {
        QString phrase;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("[bxPanelFrame]"), "[bxPanelFrame]"},
        {QString(), QByteArray()},
        {QString::fromUtf8("Grüße – €uro"),
         "Gr\xFC\xDF"
         "e \x96 \x80uro"},
        {QString::fromUtf8("é\u00A0ÿ"), "\xE9\xA0\xFF"},
        {QString::fromUtf8("Ÿœ™‰"), "\x9F\x9C\x99\x89"},
        // Bytes the code page leaves undefined go to and from the
        // same-numbered control characters; the other C1 controls do not fit.
        {QString(QChar(0x81)) + QChar(0x9D), "\x81\x9D"},
        {QString(QChar(0x80)) + QChar(0x9F), "??"},
        {QString::fromUtf8("Ā日本"), "???"},
        {QString::fromUtf8("a😀b"), "a?b"},      // one character, one "?"
        {QString(QChar(0xD800)) + u'x', "?x"},  // a lone surrogate
        {QString(QChar(0)) + u'x', QByteArray("\0x", 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassPhraseBytes(c.phrase), c.bytes) << c.phrase.toStdString();
}

TEST(DerivePassPhraseKey, KnownAnswers)
{
    struct Case {
        QByteArray phrase;
        QByteArray key;
    };
    // Lengths around the 8-byte groups of the key accumulator, and past the
    // 256-byte wrap of the digest.
    const Case cases[] = {
        {"[bxPanelFrame]", "3324458225fde28c1f658daaeeac7f7a"},
        {"", "0bd132aa831c56ac1f92e61084a342d2"},
        {"a", "845eb2948758dc943b8a2f887491032e"},
        {"abcdefg", "e99bdb4a2032de3fa08ac0ba5df46af4"},
        {"abcdefgh", "0cb74ff73a8f99b21dee99f6c97540da"},
        {"abcdefghi", "49439445b5d46601c98cd1ff8d30c833"},
        {"Gr\xFC\xDF"
         "e \x96 \x80uro",
         "5210e78454e4fff1adebb259aa3ccb04"},
        {QByteArray(300, 'x'), "c706176670245693dd9beb2f2e33b77d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hexOf(DerivePassPhraseKey(c.phrase)), c.key) << c.phrase.left(20).toStdString();
}

}  // namespace
}  // namespace qlr

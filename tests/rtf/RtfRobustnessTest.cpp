// Malformed input: the reader must end, without crashing, and keep what it can.
#include "RtfTestSupport.h"

#include "editors/rtf/RtfCodec.h"
#include "editors/rtf/RtfReader.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace qlr::rtf::test {
namespace {

QByteArray Repeat(const QByteArray& s, int n)
{
    return s.repeated(n);
}

TEST(RtfRobustness, MalformedInputIsReadWithoutFailing)
{
    const struct {
        const char* name;
        QByteArray rtf;
        QString text;  // expected plain text of the document
    } cases[] = {
        {"unclosed groups", "{\\rtf1 a{\\b b{\\i c", "abc"},
        {"extra closing braces", "{\\rtf1 a}}}} b", "a"},
        {"closing brace first inside", "{\\rtf1 x}{\\rtf1 y}", "x"},
        {"truncated hex", "{\\rtf1 a\\'4", "a"},
        {"truncated word", "{\\rtf1 a\\", "a"},
        {"truncated unicode fallback", "{\\rtf1 a\\u8364", u"a€"_qs},
        {"absurd parameters", "{\\rtf1\\fs99999999999999\\li-99999999999 \\uc99999999 \\u9999999999 x\\cf123456789 y}",
         ""},
        {"huge bin count", "{\\rtf1 a\\bin999999999 bcd}", "a"},
        {"negative bin count", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"bin eats braces", "{\\rtf1 a{\\pict\\pngblip\\bin3 }}}}b}", u"a\uFFFCb"_qs},
        {"control word over 32 letters", "{\\rtf1 a\\" + Repeat("x", 40) + " b}", "ab"},
        {"junk bytes", QByteArray("{\\rtf1 a") + QByteArray("\x01\x02\x00\x1f", 4) + "b\xff}", u"abÿ"_qs},
        {"qt structure characters", "{\\rtf1 a\\u8233?\\u-4?\\u-560?\\u0?b}", "ab"},
        {"font table without end", "{\\rtf1{\\fonttbl{\\f0 Arial", ""},
        {"colour table junk", "{\\rtf1{\\colortbl\\red999;;\\blue-4;}\\cf1 x\\cf2 y\\cf99 z}", "xyz"},
        {"picture without data", "{\\rtf1{\\pict\\pngblip}{\\pict\\dibitmap0 0102}{\\pict\\wmetafile8 ff}}",
         u"\uFFFC\uFFFC\uFFFC"_qs},
        {"field without result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x}}after}", "after"},
        {"list override to nowhere", "{\\rtf1\\pard\\ls7\\ilvl99 item\\par}", "item"},
    };
    for (const auto& c : cases) {
        QTextDocument doc;
        EXPECT_TRUE(ReadRtf(c.rtf, &doc)) << c.name;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(doc.toPlainText(), c.text) << c.name;
        }
        EXPECT_EQ(PlainTextOfRtf(c.rtf), doc.toPlainText().isEmpty() ? QString() : doc.toPlainText() + "\n") << c.name;
    }
}

// Groups nest only so deep: past the limit they are read past, not into, so
// neither the reader's memory nor its work grows with the nesting.
TEST(RtfRobustness, DeepNestingStaysBounded)
{
    const auto nested = [](int depth) {
        return "{\\rtf1 before " + Repeat("{\\b ", depth) + "deep" + Repeat("}", depth) + " after}";
    };
    const auto text = [](const QByteArray& rtf) {
        QTextDocument doc;
        EXPECT_TRUE(ReadRtf(rtf, &doc));
        return doc.toPlainText();
    };
    EXPECT_EQ(text(nested(200000)), "before  after");
    // The document's own group and the deepest kept one fill the limit exactly.
    EXPECT_EQ(text(nested(RtfReader::kMaxDepth - 1)), "before deep after");
    EXPECT_EQ(text(nested(RtfReader::kMaxDepth)), "before  after");
}

TEST(RtfRobustness, ManyBracesWithoutRtfHeaderAreText)
{
    QTextDocument doc;
    EXPECT_FALSE(ReadRtf(Repeat("{", 1000), &doc));
    EXPECT_EQ(doc.toPlainText().size(), 1000);
}

}  // namespace
}  // namespace qlr::rtf::test

/*
 * Checks how RTF bytes become a QTextDocument: character and paragraph formats, code pages and
 * Unicode escapes, lists, fields, tables, pictures, and input that is not RTF. Most tests wrap a
 * body with Rtf, which supplies the header and the font and colour tables the bodies refer to,
 * read it with Read, then inspect the text, blocks, lists, or the format found at a piece of text
 * through FormatAt. Picture tests use PictureCount, PictureImage and PictureFormat and compare
 * kept properties with the input bytes.
 */
#include "RtfTestSupport.h"

#include "editors/rtf/RtfCodec.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

#include <functional>

namespace qlr::rtf::test {
namespace {

// Expectations hold U+00A0 and U+2028, which QTextDocument::toPlainText turns into a space and a
// newline, so the checks go through RawText.
QString Text(const QTextDocument& doc)
{
    return RawText(doc);
}

struct CharCase {
    const char* name;
    QByteArray body;
    QString needle;
    std::function<bool(const QTextCharFormat&)> check;
};

TEST(RtfReader, CharacterFormats)
{
    // Fonts and colours index the tables Rtf supplies: as the checks show, f2 is Arial CE, cf1 red
    // and highlight2 blue. cf0 and highlight0 mean automatic, so no brush is set at all. A control
    // word's number ends at the first letter, so in highlight0Normal the word Normal is text.
    const QList<CharCase> cases = {
        {"bold", "a \\b bold\\b0  c", "bold", [](auto& f) { return f.fontWeight() == QFont::Bold; }},
        {"bold off", "\\b a \\b0 plain", "plain", [](auto& f) { return f.fontWeight() != QFont::Bold; }},
        {"italic", "\\i it\\i0", "it", [](auto& f) { return f.fontItalic(); }},
        {"underline", "\\ul under\\ulnone", "under",
         [](auto& f) { return f.underlineStyle() == QTextCharFormat::SingleUnderline; }},
        {"ulnone ends it", "\\ul a\\ulnone after", "after",
         [](auto& f) { return f.underlineStyle() == QTextCharFormat::NoUnderline; }},
        {"ul0 ends it", "\\ul a\\ul0 after", "after",
         [](auto& f) { return f.underlineStyle() == QTextCharFormat::NoUnderline; }},
        {"dotted", "\\uld dots", "dots", [](auto& f) { return f.underlineStyle() == QTextCharFormat::DotLine; }},
        {"double shows single", "\\uldb two", "two",
         [](auto& f) { return f.underlineStyle() == QTextCharFormat::SingleUnderline; }},
        {"words", "\\ulw w", "w", [](auto& f) { return f.fontUnderline(); }},
        {"strike", "\\strike gone\\strike0", "gone", [](auto& f) { return f.fontStrikeOut(); }},
        {"size in half points", "\\fs44 big", "big", [](auto& f) { return f.fontPointSize() == 22; }},
        {"font", "\\f2 other", "other",
         [](auto& f) { return f.fontFamilies().toStringList() == QStringList{"Arial CE"}; }},
        {"colour", "\\cf1 red", "red", [](auto& f) { return f.foreground().color() == QColor(255, 0, 0); }},
        {"cf0 automatic", "\\cf1 a\\cf0 auto", "auto", [](auto& f) { return f.foreground().style() == Qt::NoBrush; }},
        {"highlight", "\\highlight2 hi", "hi", [](auto& f) { return f.background().color() == QColor(0, 0, 255); }},
        {"highlight0 automatic", "\\highlight2 a\\highlight0 none", "none",
         [](auto& f) { return f.background().style() == Qt::NoBrush; }},
        {"cb as background", "\\cb1 cb", "cb", [](auto& f) { return f.background().color() == QColor(255, 0, 0); }},
        {"chcbpat as background", "\\chcbpat2 pat", "pat",
         [](auto& f) { return f.background().color() == QColor(0, 0, 255); }},
        {"plain resets", "\\b\\i\\cf1\\fs40 x\\plain y", "y",
         [](auto& f) {
             // \plain returns the size to 12 points, not the 20 that fs40 asked for, and drops the
             // colour.
             return f.fontWeight() != QFont::Bold && !f.fontItalic() && f.fontPointSize() == 12
                    && f.foreground().style() == Qt::NoBrush;
         }},
        {"group restores", "{\\b inner} outer", "outer", [](auto& f) { return f.fontWeight() != QFont::Bold; }},
        {"letter right after a number", "\\cf0\\highlight0Normal", "Normal",
         [](auto& f) { return f.background().style() == Qt::NoBrush; }},
    };
    for (const CharCase& c : cases) {
        // Each body gets a closing \par and a CRLF; the line end must add no text.
        const auto doc = Read(Rtf(c.body + "\\par\r\n"));
        ASSERT_TRUE(Text(*doc).contains(c.needle)) << c.name << ": " << Text(*doc).toStdString();
        EXPECT_TRUE(c.check(FormatAt(*doc, c.needle))) << c.name;
    }
}

TEST(RtfReader, CharactersAndCodePages)
{
    const struct {
        const char* name;
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"cp1252 hex", Rtf("caf\\'e9 \\'80\\'96\\par"), u"café €–"_qs},
        {"hex right after a word", Rtf("\\fs22\\'dcbersicht\\par"), u"Übersicht"_qs},
        {"font charset wins over ansicpg", Rtf("\\f2\\'c8\\'e1st\\par"), u"Část"_qs},
        {"ansicpg for a font without charset",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Times;}}\\f0\\'cc\\'e8\\'f0\\par}", u"Мир"_qs},
        {"double-byte pairs split over hex and plain bytes",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'83N\\'82\\'a0\\par}", u"クあ"_qs},
        {"GBK", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\'d6\\'d0\\'ce\\'c4\\par}", u"中文"_qs},
        {"unicode with fallback", Rtf("\\u8364?\\u-3913 ?x\\par"), u"€\uF0B7x"_qs},
        {"uc0", Rtf("\\uc0\\u8364 x\\par"), u"€x"_qs},
        {"uc2 skips two hex bytes", Rtf("\\uc2\\u24180\\'94\\'4e abc\\par"), u"年 abc"_qs},
        {"uc in a group ends with it", Rtf("{\\uc2 \\u24180??}\\u8364?x\\par"), u"年€x"_qs},
        {"surrogate pair", Rtf("\\u-10179?\\u-9047?\\par"), u"💩"_qs},
        {"symbols", Rtf("\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\par"), u"—–‘’“”•"_qs},
        {"control symbols", Rtf("a\\~b\\-c\\_d \\\\ \\{\\}\\par"), u"a\u00A0b\u00ADc\u2011d \\ {}"_qs},
        {"tab and soft break", Rtf("a\\tab b\\line c\\par"), u"a\tb\u2028c"_qs},
        {"line ends are not text", Rtf("ab\r\ncd\\par"), u"abcd"_qs},
        {"escaped line end is a paragraph", Rtf("ab\\\r\ncd"), u"ab\ncd"_qs},
        {"ignorable destinations", Rtf("{\\*\\unknownthing hidden}{\\*\\bkmkstart x}shown\\par"), u"shown"_qs},
        {"unknown words are passed over", Rtf("\\zzunknown12 keep\\par"), u"keep"_qs},
        {"info and generator", Rtf("{\\info{\\title T}{\\author A}}{\\*\\generator G;}body\\par"), u"body"_qs},
        {"pntext is display text only", Rtf("{\\pntext\\f1\\'B7\\tab}item\\par"), u"item"_qs},
    };
    for (const auto& c : cases) {
        const auto doc = Read(c.rtf);
        EXPECT_EQ(Text(*doc), c.text) << c.name;
    }
}

TEST(RtfReader, FontNamesInTheirOwnCodePage)
{
    const auto doc =
        Read("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0 x\\par}");
    // The name's bytes are decoded with the code page of fcharset134, not the document's
    // ansicpg1252.
    EXPECT_EQ(FormatAt(*doc, "x").fontFamilies().toStringList(), QStringList{u"宋体"_qs});
}

TEST(RtfReader, ParagraphFormats)
{
    // Lengths in twips are checked in pixels, 15 twips to a pixel: li720 is 48, ri360 24, fi-360
    // -24, sb120 8, sa200 13.33, tx1440 96. sl276 with slmult1 is 276/240 of a line, a
    // proportional height of 115.
    const auto doc =
        Read(Rtf("\\qc centre\\par\\pard\\qr right\\par\\pard\\qj just\\par"
                 "\\pard\\li720\\ri360\\fi-360\\sb120\\sa200\\sl276\\slmult1\\tx1440\\tqr\\tx2880 indented\\par"
                 "\\pard plain\\par"));
    ASSERT_EQ(doc->blockCount(), 5);
    EXPECT_EQ(doc->findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc->findBlockByNumber(1).blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(doc->findBlockByNumber(2).blockFormat().alignment(), Qt::AlignJustify);
    const QTextBlockFormat f = doc->findBlockByNumber(3).blockFormat();
    EXPECT_DOUBLE_EQ(f.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(f.rightMargin(), 24);
    EXPECT_DOUBLE_EQ(f.textIndent(), -24);
    EXPECT_DOUBLE_EQ(f.topMargin(), 8);
    EXPECT_NEAR(f.bottomMargin(), 13.33, 0.01);
    EXPECT_EQ(f.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_DOUBLE_EQ(f.lineHeight(), 115);
    ASSERT_EQ(f.tabPositions().size(), 2);
    EXPECT_DOUBLE_EQ(f.tabPositions()[0].position, 96);
    // tqr applies to the stop that follows it, tx2880.
    EXPECT_EQ(f.tabPositions()[1].type, QTextOption::RightTab);
    const QTextBlockFormat reset = doc->findBlockByNumber(4).blockFormat();
    EXPECT_EQ(reset.leftMargin(), 0);
    EXPECT_EQ(reset.alignment(), Qt::AlignLeft);
}

TEST(RtfReader, ParagraphMarksAndTheLastParagraph)
{
    // The properties in force at \par belong to the paragraph it ends; a final \par adds no block.
    EXPECT_EQ(Read(Rtf("one\\par two\\par"))->blockCount(), 2);
    // A last paragraph without \par still becomes a block.
    EXPECT_EQ(Read(Rtf("one\\par two"))->blockCount(), 2);
    // The second \par ends an empty paragraph, so the text ends in one newline and no third block
    // follows.
    EXPECT_EQ(Read(Rtf("one\\par\\par"))->toPlainText(), "one\n");
    // \qc comes after part of the text yet centres the whole paragraph, because paragraph formats
    // are taken at \par.
    const auto doc = Read(Rtf("left then \\qc centred\\par"));
    EXPECT_EQ(doc->begin().blockFormat().alignment(), Qt::AlignHCenter);
}

TEST(RtfReader, PnBulletsAndNumbering)
{
    // pntext holds the bullet or number as shown and is not read as text; the pn group sets the
    // list. The second pn is a decimal list starting at 3, with ) after each number.
    const auto doc = Read(
        Rtf("\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 one\\par"
            "{\\pntext\\f1\\'B7\\tab}two\\par"
            "\\pard between\\par"
            "\\pard{\\pntext\\f0 "
            "3)\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart3\\pndec{\\pntxta)}}\\fi-360\\li720 three\\par"
            "{\\pntext\\f0 4)\\tab}four\\par"));
    ASSERT_EQ(doc->blockCount(), 5);
    QTextList* bullets = doc->findBlockByNumber(0).textList();
    ASSERT_NE(bullets, nullptr);
    EXPECT_EQ(bullets->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(doc->findBlockByNumber(1).textList(), bullets);
    // \pard without pn ends the first list; the next pn starts a new one.
    EXPECT_EQ(doc->findBlockByNumber(2).textList(), nullptr);
    QTextList* numbers = doc->findBlockByNumber(3).textList();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(numbers->format().numberSuffix(), ")");
    EXPECT_EQ(numbers->format().intProperty(ListStartProperty), 3);
    EXPECT_EQ(doc->findBlockByNumber(4).textList(), numbers);
    EXPECT_EQ(doc->toPlainText(), "one\ntwo\nbetween\nthree\nfour");
}

TEST(RtfReader, WordListTables)
{
    // \ls1 leads through the override table to list 42: its level 0, levelnfc23, gives a disc, and
    // level 1, levelnfc4, lower-case letters. listtext, like pntext, is left out of the text.
    const auto doc = Read(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u-3913 ?;}"
        "{\\levelnumbers;}}{\\listlevel\\levelnfc4\\levelstartat2{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}"
        "\\listid42}}{\\*\\listoverridetable{\\listoverride\\listid42\\listoverridecount0\\ls1}}"
        "{\\listtext\\'B7\\tab}\\pard\\ls1 dot\\par{\\listtext b.\\tab}\\pard\\ls1\\ilvl1 letter\\par\\pard "
        "none\\par}");
    ASSERT_EQ(doc->toPlainText(), "dot\nletter\nnone");
    ASSERT_NE(doc->findBlockByNumber(0).textList(), nullptr);
    EXPECT_EQ(doc->findBlockByNumber(0).textList()->format().style(), QTextListFormat::ListDisc);
    ASSERT_NE(doc->findBlockByNumber(1).textList(), nullptr);
    EXPECT_EQ(doc->findBlockByNumber(1).textList()->format().style(), QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(doc->findBlockByNumber(2).textList(), nullptr);
}

TEST(RtfReader, HyperlinkFieldKeepsResultTextAndLink)
{
    // The quoted URL of the instruction becomes the anchor of the result text, which keeps its own
    // cf2 blue. A field that is not HYPERLINK, PAGE here, gives only its result.
    const auto doc =
        Read(Rtf("go {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a?b=1\"}}"
                 "{\\fldrslt{\\cf2\\ul there}}} now\\par"
                 "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\par"));
    EXPECT_EQ(doc->toPlainText(), "go there now\n7");
    const QTextCharFormat link = FormatAt(*doc, "there");
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), "https://example.org/a?b=1");
    EXPECT_EQ(link.foreground().color(), QColor(0, 0, 255));
    EXPECT_FALSE(FormatAt(*doc, "now").isAnchor());
    EXPECT_FALSE(FormatAt(*doc, "7").isAnchor());
}

TEST(RtfReader, TablesAsTabsAndParagraphs)
{
    // Cells of a row are joined by tabs and each \row ends a paragraph: a, an empty cell and c
    // give a, two tabs, c.
    const auto doc =
        Read(Rtf("\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell \\cell c\\cell\\row"
                 "\\trowd\\cellx1000\\pard\\intbl d\\cell\\row\\pard after\\par"));
    EXPECT_EQ(doc->toPlainText(), "a\t\tc\nd\nafter");
}

TEST(RtfReader, TextAfterTheLastBraceIsIgnored)
{
    QByteArray rtf = Rtf("body\\par");
    // A NUL and more RTF follow the brace that closes the document; only that group is read.
    rtf.append('\0').append("junk {\\b more}\\par");
    const auto doc = Read(rtf);
    EXPECT_EQ(doc->toPlainText(), "body");
}

TEST(RtfReader, BytesThatAreNotRtfBecomePlainText)
{
    QTextDocument doc;
    // Input that is not RTF returns false, yet still fills the document as plain text.
    EXPECT_FALSE(ReadRtf("just text\nsecond line", &doc));
    EXPECT_EQ(doc.toPlainText(), "just text\nsecond line");
    // A byte that is not valid UTF-8 is still read, one character per byte.
    EXPECT_FALSE(ReadRtf("caf\xe9", &doc));
    EXPECT_EQ(doc.toPlainText(), u"café"_qs);
    EXPECT_FALSE(ReadRtf("", &doc));
    EXPECT_TRUE(doc.isEmpty());
    // Blanks and line ends before {\rtf1 are skipped and the input counts as RTF.
    EXPECT_TRUE(ReadRtf("  \r\n{\\rtf1 leading blanks}", &doc));
    EXPECT_EQ(doc.toPlainText(), "leading blanks");
}

TEST(RtfReader, PngAndJpegPictures)
{
    const QImage image = TestImage(6, 4);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        image.save(&b, "JPEG");
    }
    const QByteArray png = Png(image);
    // \bin carries the PNG as raw bytes instead of hex, its length given in the word.
    QByteArray bin =
        "{\\pict\\pngblip\\picwgoal1500\\pichgoal600 \\bin" + QByteArray::number(png.size()) + " " + png + "}";
    const auto doc = Read(Rtf("a{\\pict\\pngblip\\picw6\\pich4 " + Hex(png) + "}b" + bin
                              + "{\\pict\\jpegblip\\picscalex200\\picscaley50 " + Hex(jpeg) + "}\\par"));
    ASSERT_EQ(PictureCount(*doc), 3);
    // The decoded image may have another pixel format, so the source is converted to it before
    // comparing.
    EXPECT_EQ(PictureImage(*doc, 0), image.convertToFormat(PictureImage(*doc, 0).format()));
    EXPECT_EQ(PictureFormat(*doc, 0).width(), 6);
    EXPECT_EQ(PictureFormat(*doc, 0).property(PictureDataProperty).toByteArray(), png);
    EXPECT_EQ(PictureImage(*doc, 1).size(), QSize(6, 4));
    EXPECT_EQ(PictureFormat(*doc, 1).width(), 100);  // 1500 twips
    EXPECT_EQ(PictureFormat(*doc, 1).height(), 40);
    EXPECT_EQ(PictureImage(*doc, 2).size(), QSize(6, 4));
    // picscalex200 and picscaley50 turn the 6 by 4 image into 12 by 2.
    EXPECT_EQ(PictureFormat(*doc, 2).width(), 12);
    EXPECT_EQ(PictureFormat(*doc, 2).height(), 2);
    EXPECT_EQ(PictureFormat(*doc, 2).stringProperty(PictureKindProperty), "jpeg");
    EXPECT_EQ(doc->toPlainText(), u"a\uFFFCb\uFFFC\uFFFC"_qs);
}

TEST(RtfReader, BitmapsAndMetafilesThatWrapThem)
{
    const QImage image = TestImage(5, 3);
    // A bare DIB and a metafile wrapping the same DIB both decode to the image; being rendered,
    // neither keeps its group.
    const auto doc = Read(Rtf("{\\pict\\dibitmap0\\picw5\\pich3 " + Hex(Dib(image)) + "}"
                              + "{\\pict\\wmetafile8\\picw132\\pich79\\picwgoal75\\pichgoal45 "
                              + Hex(MetafileWithDib(image)) + "}\\par"));
    ASSERT_EQ(PictureCount(*doc), 2);
    for (int i = 0; i < 2; ++i) {
        const QImage shown = PictureImage(*doc, i).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, image) << i;
        EXPECT_FALSE(PictureFormat(*doc, i).hasProperty(KeptGroupProperty)) << i;
    }
    // 5 matches picwgoal75 at 15 twips a pixel, not picw132.
    EXPECT_EQ(PictureFormat(*doc, 1).width(), 5);

    // A device-dependent bitmap: rows of blue, green, red bytes, two pixels each, padded to 8 bytes.
    const auto ddb =
        Read(Rtf("{\\pict\\wbitmap0\\picw2\\pich2\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes8 "
                 "0000ff00ff000000 ff0000ffffff0000}\\par"));
    ASSERT_EQ(PictureCount(*ddb), 1);
    const QImage bits = PictureImage(*ddb, 0);
    ASSERT_EQ(bits.size(), QSize(2, 2));
    // Bytes run blue, green, red: 0000ff is red and 00ff00 green, the last two bytes padding the
    // row to wbmwidthbytes8; the second row gives blue, then white.
    EXPECT_EQ(bits.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bits.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(bits.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(bits.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(RtfReader, UnrenderablePicturesKeepTheirGroup)
{
    // EMF is not decoded: the picture becomes a placeholder and its group is kept byte for byte.
    const QByteArray emf = "{\\pict\\emfblip\\picwgoal1500\\pichgoal750 0100000064000000}";
    // The four bytes after \bin4 are }{\}, so they must count as data for the kept group to end at
    // the object's own closing brace.
    const QByteArray object =
        "{\\object\\objemb\\objw600\\objh300\\objscalex50{\\*\\objclass Paint}{\\*\\objdata 0105000002}"
        "{\\result{\\pict\\wmetafile8\\picw10\\pich10 \\bin4 }{\\}}}}";
    const auto doc = Read(Rtf("x" + emf + "y" + object + "z\\par"));
    EXPECT_EQ(doc->toPlainText(), u"x\uFFFCy\uFFFCz"_qs);
    ASSERT_EQ(PictureCount(*doc), 2);
    EXPECT_EQ(PictureFormat(*doc, 0).property(KeptGroupProperty).toByteArray(), emf);
    EXPECT_EQ(PictureFormat(*doc, 0).width(), 100);
    EXPECT_FALSE(PictureImage(*doc, 0).isNull());  // the placeholder
    EXPECT_EQ(PictureFormat(*doc, 1).property(KeptGroupProperty).toByteArray(), object);
    EXPECT_EQ(PictureFormat(*doc, 1).width(), 20);  // 600 twips at 50 per cent
    EXPECT_EQ(PictureFormat(*doc, 1).height(), 20);
}

TEST(RtfReader, PlainTextMatchesTheDocument)
{
    // PlainTextOfRtf gives the document's plain text with a newline after every paragraph, the
    // last included even without \par.
    const QByteArray rtf = Rtf("one\\line two\\~three\\par\\qc{\\b four}\\tab five\\par six");
    const auto doc = Read(rtf);
    EXPECT_EQ(PlainTextOfRtf(rtf), "one\ntwo three\nfour\tfive\nsix\n");
    EXPECT_EQ(PlainTextOfRtf(rtf), doc->toPlainText() + "\n");
    EXPECT_EQ(PlainTextOfRtf("not rtf\r\nat all"), "not rtf\nat all\n");
    EXPECT_EQ(PlainTextOfRtf(Rtf("x{\\pict\\pngblip 00}y\\par")), u"x\uFFFCy\n"_qs);
}

}  // namespace
}  // namespace qlr::rtf::test

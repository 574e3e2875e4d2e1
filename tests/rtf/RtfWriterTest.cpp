/*
 * Checks the RTF writer through exact byte sequences and round trips. RichDocument builds one
 * document with character, paragraph, list, link and picture formats. Several tests search its
 * WriteRtf output for control-word runs; others read the output back with ReadRtf and compare it
 * through ExpectSameContent. That comparison reduces character formats to CharSummary and also
 * checks block formats, list numbering and pictures. Rewriting a document that was read back must
 * give the same bytes, so writer and reader have to agree on each feature tested.
 */
#include "RtfTestSupport.h"

#include "editors/rtf/RtfCodec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <gtest/gtest.h>

namespace qlr::rtf::test {
namespace {

QTextCharFormat Chars(const char* family, double size)
{
    // Sets only the family and point size, so the writer sees no other property on these runs.
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QString::fromLatin1(family)});
    f.setFontPointSize(size);
    return f;
}

// A document with every format the writer promises to keep.
std::unique_ptr<QTextDocument> RichDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont("Arial", 11));
    QTextCursor c(doc.get());
    QTextCharFormat base = Chars("Arial", 11);
    c.insertText("Plain ", base);
    QTextCharFormat f = base;
    f.setFontWeight(QFont::Bold);
    c.insertText("bold ", f);
    f = base;
    f.setFontItalic(true);
    f.setFontUnderline(true);
    c.insertText("italic-underlined ", f);
    f = base;
    f.setFontStrikeOut(true);
    f.setForeground(QColor(200, 10, 20));
    f.setBackground(QColor(255, 255, 0));
    c.insertText("struck-coloured ", f);
    // A fresh format, so this run drops the previous run's colours and strike-out; the writer must
    // switch strike-out off again, and the test expects \strike0.
    f = Chars("Courier New", 16.5);
    f.setUnderlineStyle(QTextCharFormat::DotLine);
    c.insertText("mono", f);

    // These values come out in twips at 15 per unit: left 48 gives \li720, right 24 gives \ri360,
    // indent -12 gives \fi-180 and bottom 10 gives \sa150.
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(48);
    centred.setRightMargin(24);
    centred.setTextIndent(-12);
    centred.setBottomMargin(10);
    c.insertBlock(centred, base);
    c.insertText(u"café € \U0001F4A9 \\ {braces}\ttab\u2028soft break \u00A0nbsp"_qs, base);

    QTextBlockFormat plainBlock;
    c.insertBlock(plainBlock, base);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    // Indent level 1 is expected as \li600 in the output.
    c.createList(bullets);
    c.insertText("first bullet", base);
    c.insertBlock();
    c.insertText("second bullet", base);

    c.insertBlock(plainBlock, base);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setNumberSuffix(")");
    c.createList(numbers);
    c.insertText("first number", base);
    c.insertBlock();
    c.insertText("second number", base);

    c.insertBlock(plainBlock, base);
    c.insertText("see ", base);
    QTextCharFormat link = base;
    link.setAnchor(true);
    link.setAnchorHref("https://example.org/x?y=1");
    link.setForeground(QColor(0, 0, 255));
    c.insertText("the link", link);
    c.insertText(" and a picture ", base);
    // A 7×5 image shown at 14×10, so the expected output has \picw7\pich5 and goals of 210 and 150
    // twips.
    doc->addResource(QTextDocument::ImageResource, QUrl("mem:pic"), TestImage(7, 5));
    QTextImageFormat img;
    img.setName("mem:pic");
    img.setWidth(14);
    img.setHeight(10);
    c.insertImage(img);

    // An empty block has only its block character format; ExpectSameContent checks that its
    // 20-point size survives.
    c.insertBlock(plainBlock, Chars("Arial", 20));  // an empty paragraph in a large font
    c.insertBlock(plainBlock, base);
    c.insertText("end", base);
    return doc;
}

// The character properties the writer keeps, gathered into one value that compares with ==.
struct CharSummary {
    QString family;
    double size;
    bool bold, italic, strike;
    int underline;
    QColor fg, bg;
    QString href;
    bool operator==(const CharSummary&) const = default;
};

CharSummary Summary(const QTextCharFormat& f)
{
    // Weights from DemiBold up count as bold. An absent brush maps to an invalid colour, so
    // formats without a colour compare equal.
    return {f.fontFamilies().toStringList().value(0),
            f.fontPointSize(),
            f.fontWeight() >= QFont::DemiBold,
            f.fontItalic(),
            f.fontStrikeOut(),
            int(f.underlineStyle()),
            f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color(),
            f.background().style() == Qt::NoBrush ? QColor() : f.background().color(),
            f.isAnchor() ? f.anchorHref() : QString()};
}

void ExpectSameContent(const QTextDocument& a, const QTextDocument& b)
{
    ASSERT_EQ(a.toRawText(), b.toRawText());
    ASSERT_EQ(a.blockCount(), b.blockCount());
    // Position i + 1 gives the format of character i. Paragraph separators and picture characters
    // are skipped; pictures are compared separately below.
    for (int i = 0; i < a.characterCount() - 1; ++i) {
        QTextCursor ca(const_cast<QTextDocument*>(&a)), cb(const_cast<QTextDocument*>(&b));
        ca.setPosition(i + 1);
        cb.setPosition(i + 1);
        if (a.characterAt(i) == QChar::ParagraphSeparator || a.characterAt(i) == QChar::ObjectReplacementCharacter)
            continue;
        EXPECT_TRUE(Summary(ca.charFormat()) == Summary(cb.charFormat())) << "character " << i;
    }
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid(); x = x.next(), y = y.next()) {
        const QTextBlockFormat fx = x.blockFormat(), fy = y.blockFormat();
        EXPECT_EQ(fx.alignment() & Qt::AlignHorizontal_Mask, fy.alignment() & Qt::AlignHorizontal_Mask)
            << x.blockNumber();
        EXPECT_EQ(fx.rightMargin(), fy.rightMargin()) << x.blockNumber();
        EXPECT_EQ(fx.bottomMargin(), fy.bottomMargin()) << x.blockNumber();
        EXPECT_EQ(x.textList() != nullptr, y.textList() != nullptr) << x.blockNumber();
        // A list block's indent comes from its list, so left margin and first-line indent are
        // compared only outside lists.
        if (x.textList() && y.textList()) {
            EXPECT_EQ(x.textList()->format().style(), y.textList()->format().style());
            EXPECT_EQ(x.textList()->itemNumber(x), y.textList()->itemNumber(y));
        } else {
            EXPECT_EQ(fx.leftMargin(), fy.leftMargin()) << x.blockNumber();
            EXPECT_EQ(fx.textIndent(), fy.textIndent()) << x.blockNumber();
        }
        // Length 1 is an empty block, whose only character format is the block's own.
        if (x.length() == 1) {
            EXPECT_EQ(x.charFormat().fontPointSize(), y.charFormat().fontPointSize()) << x.blockNumber();
        }
    }
    ASSERT_EQ(PictureCount(a), PictureCount(b));
    for (int i = 0; i < PictureCount(a); ++i) {
        // Both images are converted to one pixel format, so the format the codec picks does not
        // matter.
        EXPECT_EQ(PictureImage(a, i).convertToFormat(QImage::Format_RGB32),
                  PictureImage(b, i).convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(PictureFormat(a, i).width(), PictureFormat(b, i).width());
        EXPECT_EQ(PictureFormat(a, i).height(), PictureFormat(b, i).height());
    }
}

TEST(RtfWriter, WritesRichEditsHeaderAndLineEnds)
{
    const auto doc = RichDocument();
    const QByteArray rtf = WriteRtf(doc.get());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "));
    // The first colour used, 200/10/20, is entry 1 after the empty default entry.
    EXPECT_TRUE(rtf.contains("}\r\n{\\colortbl ;\\red200\\green10\\blue20;"));
    EXPECT_TRUE(rtf.contains("{\\*\\generator Quillary;}\\viewkind4\\uc1\\pard"));
    EXPECT_TRUE(rtf.endsWith("\\par\r\n}\r\n"));
    // No blank lines, and every newline must belong to a CRLF pair.
    EXPECT_FALSE(rtf.contains("\n\n"));
    for (qsizetype i = rtf.indexOf('\n'); i >= 0; i = rtf.indexOf('\n', i + 1))
        EXPECT_EQ(rtf[i - 1], '\r');
}

TEST(RtfWriter, EncodesCharacters)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(u"a\\{}\té€Ω\U0001F4A9\u2028\u00A0b"_qs, Chars("Arial", 10));
    const QByteArray rtf = WriteRtf(&doc);
    EXPECT_TRUE(rtf.contains(" a\\\\\\{\\}\\tab\\'e9\\'80\\u937?\\u-10179?\\u-9047?\\line\\~b\\par"))
        << rtf.constData();
}

TEST(RtfWriter, WritesFormatsAsControlWords)
{
    const QByteArray rtf = WriteRtf(RichDocument().get());
    // \fs22 and \fs33 are 11 and 16.5 points in half-points. \cf3 is the link's blue, which comes
    // after the red run and the yellow \highlight2 in the colour table.
    for (const char* w : {"\\f0\\fs22 Plain \\b bold \\b0\\i\\ul italic-underlined ", "\\cf1\\highlight2", "\\strike",
                          "\\f1\\fs33", "\\uld\\strike0 mono", "\\pard\\fi-180\\li720\\ri360\\sa150\\qc",
                          "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/x?y=1\"}}{\\fldrslt{\\cf3 the link}}}",
                          "{\\pict\\pngblip\\picw7\\pich5\\picwgoal210\\pichgoal150\r\n89504e47"})
        EXPECT_TRUE(rtf.contains(w)) << w << "\n" << rtf.constData();
}

TEST(RtfWriter, ListsInRichEditsPnForm)
{
    const QByteArray rtf = WriteRtf(RichDocument().get());
    // Bullets are written in the Symbol font, here \f2, and \pntext repeats the visible marker and
    // a tab before each item.
    EXPECT_TRUE(
        rtf.contains("\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
                     "\\li600 first bullet\\par\r\n{\\pntext\\f2\\'B7\\tab}second bullet"))
        << rtf.constData();
    // The decimal list's ")" suffix appears both in \pntxta and in each item's \pntext.
    EXPECT_TRUE(
        rtf.contains("{\\pntext\\f0 1)\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta )}}"));
    EXPECT_TRUE(rtf.contains("{\\pntext\\f0 2)\\tab}second number"));
    EXPECT_TRUE(rtf.contains("{\\f2\\fnil\\fcharset2 Symbol;}"));
}

TEST(RtfWriter, ListInterruptedByAParagraphKeepsItsNumbers)
{
    QTextDocument doc;
    doc.setPlainText("one\nbetween\ntwo");
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    QTextList* list = QTextCursor(doc.findBlockByNumber(0)).createList(numbers);
    list->add(doc.findBlockByNumber(2));
    const QByteArray rtf = WriteRtf(&doc);
    // Block 2 is the list's second item, so after the unlisted "between" paragraph it is written
    // with \pnstart2 and the text "2.".
    EXPECT_TRUE(
        rtf.contains("{\\pntext\\f0 2.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart2\\pndec{\\pntxta .}}"))
        << rtf.constData();
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(rtf, &read));
    EXPECT_EQ(read.toPlainText(), "one\nbetween\ntwo");
    // Same bytes on rewrite: the list read back keeps its number across the gap.
    EXPECT_EQ(WriteRtf(&read), rtf);
}

TEST(RtfWriter, ParagraphPropertiesOnlyWhereTheyChange)
{
    QTextDocument doc;
    doc.setPlainText("one\ntwo\nthree");
    QTextCursor c(doc.findBlockByNumber(2));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.setBlockFormat(right);
    const QByteArray rtf = WriteRtf(&doc);
    // One \pard opens the document; only the right-aligned third block needs another.
    EXPECT_EQ(rtf.count("\\pard"), 2) << rtf.constData();
    EXPECT_TRUE(rtf.contains("two\\par\r\n\\pard\\qr three\\par"));
}

TEST(RtfWriter, RoundTripKeepsTextFormatsParagraphsAndPictures)
{
    const auto original = RichDocument();
    const QByteArray first = WriteRtf(original.get());
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(first, &read));
    ExpectSameContent(*original, read);
    EXPECT_EQ(WriteRtf(&read), first);
}

TEST(RtfWriter, EmptyDocument)
{
    QTextDocument doc;
    const QByteArray rtf = WriteRtf(&doc);
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(rtf, &read));
    // An empty document reads back as one empty block and is written back to the same bytes.
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(read.blockCount(), 1);
    EXPECT_EQ(WriteRtf(&read), rtf);
}

TEST(RtfWriter, KeptGroupsAreWrittenBackVerbatim)
{
    // An embedded object and an EMF picture are groups the reader keeps without turning them into
    // text. They must come back unchanged and in place between a, b and c.
    const QByteArray object =
        "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0105}{\\result{\\pict\\wmetafile8 \\bin3 }{\\}}}";
    const QByteArray emf = "{\\pict\\emfblip\\picwgoal300\\pichgoal300 0100000064}";
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(Rtf("a" + object + "b" + emf + "c\\par"), &doc));
    const QByteArray rtf = WriteRtf(&doc);
    EXPECT_TRUE(rtf.contains("a" + object + "b" + emf + "c\\par")) << rtf.constData();
}

}  // namespace
}  // namespace qlr::rtf::test

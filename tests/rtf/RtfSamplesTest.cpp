// The shared corpus of files written by RichEdit, Word and LibreOffice. The expected texts were
// decided from each file and checked against LibreOffice's plain-text conversion.
#include "RtfTestSupport.h"

#include "editors/rtf/RtfCodec.h"

#include <QDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

namespace qlr::rtf::test {
namespace {

QString SampleDir()
{
    return QStringLiteral(QLR_SHARED_DIR "/rtf-samples/");
}

QByteArray Sample(const char* name)
{
    return ReadFile(SampleDir() + QLatin1String(name));
}

// Skips the test, naming the path, when the sample directory is absent; it must come before any
// sample is read, since GTEST_SKIP returns from the test.
#define REQUIRE_SAMPLES()            \
    if (!QDir(SampleDir()).exists()) \
    GTEST_SKIP() << "no samples at " << SampleDir().toStdString()

TEST(RtfSamples, TextsAndCodePages)
{
    REQUIRE_SAMPLES();
    const struct {
        const char* file;
        QString text;  // the start of the document's plain text
    } cases[] = {
        {"richedit-msftedit-czech-fcharset238.rtf", u"Článek týdne\nČást svitku s textem Knihy Izajáš\n"_qs},
        {"richedit-msftedit-ansicpg1250-polish.rtf", u"zażółć gęślą jaźń\nZAŻÓŁĆ GĘŚLĄ JAŹŃ"_qs},
        {"richedit-msftedit-japanese-fcharset128.rtf", u"バージョンアップ注文書（銀行振込）"_qs},
        {"richedit-msftedit-chinese-bullets.rtf", u"FlashFXP v3.1.5 build 1054 Beta\n\n新功能\n\n实验功能 - 队列窗"_qs},
        {"richedit-riched20-dbcs-cjk.rtf", u"要やフぎば要立クモフ刑香カルオ洋8宮"_qs},
        {"richedit-msftedit-unicode-gothic-surrogates.rtf", u"𐌲𐌿𐍄𐌹𐍃𐌺"_qs},
        {"richedit-riched20-unicode-surrogates.rtf", u"Iñtërnâtiônàlizætiøn☃💩"_qs},
        {"richedit-msftedit-hex-after-controlword.rtf", u"Übersicht"_qs},
        {"word-uc2-dbcs-fallback.rtf", u"0 年 abc 念"_qs},
        {"word-special-chars.rtf",
         u"Thiswordhasanem—dash\nThiswordhasanen–dash\nThiswordhasanon‑breakinghyphen\n"
         u"Thiswordhasanonbreaking\u00A0space\nThiswordhasanoptional\u00ADhyphen\n\n"
         u"‘Single quoted text’\n“Double quoted text”"_qs},
        {"richedit-msftedit-table.rtf", u"a\tb\nc\td\nä\të\nö\tü\n"_qs},
        {"richedit-msftedit-hyperlink.rtf",
         u"This is a document with\u2028a hyperlink to this project.\nAnd an unsafe link"_qs},
        {"richedit-msftedit-para-align-colors.rtf",
         u"This is a simple five paragraph document.\nThis is the second paragraph with a\u2028line break"_qs},
        {"richedit3-nogenerator-quotes-ul.rtf", u"2000 Adoption report  Samuel H. Gruber :\n\nThis year"_qs},
        {"word2003-basic.rtf", u"Test d’indexation Word"_qs},
        {"word2003-lists-table-unicode.rtf", u"This is a test RTF\nHi! I’m a test file."_qs},
        {"libreoffice34-lists.rtf", u"A short ordered list:\none\ntwo\nthree\n\nA short unordered list:\nfirst"_qs},
        {"richedit-riched20-bullets-numbering.rtf", u"Paragraph\nBullet\nBullet 2\nParagraph 2\nList 1\nList 2"_qs},
    };
    for (const auto& c : cases) {
        const QByteArray rtf = Sample(c.file);
        // An empty read means the sample is missing or unreadable, reported by name rather than as
        // a text mismatch.
        ASSERT_FALSE(rtf.isEmpty()) << c.file;
        QTextDocument doc;
        EXPECT_TRUE(ReadRtf(rtf, &doc)) << c.file;
        // Only the start of each document is compared, and through RawText, so U+2028 line breaks
        // stay as they are.
        EXPECT_TRUE(RawText(doc).startsWith(c.text)) << c.file << "\n" << RawText(doc).left(300).toStdString();
        // PlainTextOfRtf must agree with the whole document, plus one final newline.
        EXPECT_EQ(PlainTextOfRtf(rtf), doc.toPlainText() + "\n") << c.file;
    }
}

TEST(RtfSamples, CharacterAndParagraphFormats)
{
    REQUIRE_SAMPLES();
    // One document serves several samples; each ReadRtf replaces what the previous read left, as
    // the reader test on non-RTF input shows.
    QTextDocument doc;
    ReadRtf(Sample("richedit-msftedit-para-align-colors.rtf"), &doc);
    EXPECT_EQ(FormatAt(doc, "is a").fontPointSize(), 22);
    EXPECT_EQ(FormatAt(doc, "simple").fontWeight(), QFont::Bold);
    EXPECT_TRUE(FormatAt(doc, "five").fontUnderline());
    EXPECT_TRUE(FormatAt(doc, "paragraph doc").fontItalic());
    EXPECT_FALSE(FormatAt(doc, "document").fontUnderline());
    EXPECT_EQ(FormatAt(doc, "second").foreground().color(), QColor(0, 77, 187));
    EXPECT_EQ(FormatAt(doc, "This").fontFamilies().toStringList(), QStringList{"Calibri"});
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(doc.findBlockByNumber(4).blockFormat().alignment(), Qt::AlignLeft);

    ReadRtf(Sample("richedit-riched20-colors-highlight.rtf"), &doc);
    EXPECT_EQ(FormatAt(doc, "Highlighted").background().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(doc, "Colored &").foreground().color(), QColor(255, 255, 255));
    EXPECT_EQ(FormatAt(doc, "Colored &").background().color(), QColor(0, 0, 255));
    // Normal must have no background brush at all, not a default colour.
    EXPECT_EQ(FormatAt(doc, "Normal").background().style(), Qt::NoBrush);

    ReadRtf(Sample("richedit-msftedit-hyperlink.rtf"), &doc);
    EXPECT_EQ(FormatAt(doc, "pro").anchorHref(), "https://github.com/tbluemel/rtf.js");
    EXPECT_EQ(FormatAt(doc, "pro").fontWeight(), QFont::Bold);
    // The second link differs only in its scheme, and its href is kept as written.
    EXPECT_EQ(FormatAt(doc, "unsafe").anchorHref(), "http://github.com/tbluemel/rtf.js");
}

TEST(RtfSamples, Lists)
{
    REQUIRE_SAMPLES();
    QTextDocument doc;
    ReadRtf(Sample("richedit-riched20-bullets-numbering.rtf"), &doc);
    // Block 0 is plain, 1 and 2 are bullets, 3 is plain again, and 4 and 5 are numbered.
    ASSERT_EQ(doc.blockCount(), 6);
    ASSERT_NE(doc.findBlockByNumber(1).textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(1).textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(doc.findBlockByNumber(2).textList(), doc.findBlockByNumber(1).textList());
    EXPECT_EQ(doc.findBlockByNumber(3).textList(), nullptr);
    ASSERT_NE(doc.findBlockByNumber(4).textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(4).textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(doc.findBlockByNumber(4).textList()->format().numberSuffix(), ".");
    // itemNumber counts from zero, so 1 means block 5 is the second item of the list that block 4
    // starts.
    EXPECT_EQ(doc.findBlockByNumber(5).textList()->itemNumber(doc.findBlockByNumber(5)), 1);

    ReadRtf(Sample("richedit-riched20-bullets-fbidis.rtf"), &doc);
    ASSERT_NE(doc.findBlockByNumber(3).textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(3).textList()->format().numberSuffix(), ")");

    ReadRtf(Sample("word2003-lists-table-unicode.rtf"), &doc);
    // toPlainText keeps one character per document position, so indexOf gives a position that
    // findBlock can use.
    const QTextBlock item = doc.findBlock(int(doc.toPlainText().indexOf("Item 1")));
    ASSERT_NE(item.textList(), nullptr);
    // All four items share one QTextList instead of starting a list each.
    EXPECT_EQ(item.textList()->count(), 4);

    ReadRtf(Sample("libreoffice34-lists.rtf"), &doc);
    const QTextBlock one = doc.findBlock(int(doc.toPlainText().indexOf("one")));
    const QTextBlock first = doc.findBlock(int(doc.toPlainText().indexOf("first")));
    ASSERT_NE(one.textList(), nullptr);
    ASSERT_NE(first.textList(), nullptr);
    EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDisc);
}

TEST(RtfSamples, Pictures)
{
    REQUIRE_SAMPLES();
    QTextDocument doc;
    // The hex and \bin forms of the same minimal PNG must read alike.
    for (const char* file : {"minimal-pngblip-hex.rtf", "minimal-pngblip-bin.rtf"}) {
        ReadRtf(Sample(file), &doc);
        ASSERT_EQ(PictureCount(doc), 1) << file;
        EXPECT_FALSE(PictureImage(doc, 0).isNull()) << file;
        EXPECT_EQ(PictureFormat(doc, 0).stringProperty(PictureKindProperty), "png") << file;
        EXPECT_EQ(PictureFormat(doc, 0).width(), PictureImage(doc, 0).width()) << file;
    }
    ReadRtf(Sample("richedit-msftedit-pictures-wmetafile8.rtf"), &doc);
    ASSERT_EQ(PictureCount(doc), 3);
    for (int i = 0; i < 3; ++i) {
        // Rendered from the bitmap inside the metafile, not a placeholder: nothing kept verbatim.
        EXPECT_FALSE(PictureFormat(doc, i).hasProperty(KeptGroupProperty)) << i;
        EXPECT_GT(PictureImage(doc, i).width(), 16) << i;
        EXPECT_EQ(PictureFormat(doc, i).width(), 134) << i;  // \picwgoal2010
    }

    const QByteArray ole = Sample("word97-ole-object-bin.rtf");
    ReadRtf(ole, &doc);
    ASSERT_EQ(PictureCount(doc), 1);
    // The OLE object is kept as its whole group: it starts at \object\objemb, appears unchanged in
    // the input, and is written back unchanged.
    const QByteArray kept = PictureFormat(doc, 0).property(KeptGroupProperty).toByteArray();
    EXPECT_TRUE(kept.startsWith("{\\object\\objemb"));
    EXPECT_TRUE(ole.contains(kept));
    EXPECT_TRUE(WriteRtf(&doc).contains(kept));
}

TEST(RtfSamples, RoundTripsAreStable)
{
    REQUIRE_SAMPLES();
    // Every .rtf file of the directory, in name order, so a new sample joins this test without
    // being listed.
    const QStringList files = QDir(SampleDir()).entryList({"*.rtf"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(ReadFile(SampleDir() + file), &doc)) << file.toStdString();
        // The first write may differ from the input, but reading it back must give the same raw
        // text and picture count, and writing again must repeat the first output byte for byte.
        const QByteArray first = WriteRtf(&doc);
        QTextDocument again;
        ASSERT_TRUE(ReadRtf(first, &again)) << file.toStdString();
        EXPECT_EQ(again.toRawText(), doc.toRawText()) << file.toStdString();
        EXPECT_EQ(PictureCount(again), PictureCount(doc)) << file.toStdString();
        EXPECT_EQ(WriteRtf(&again), first) << file.toStdString();
    }
}

}  // namespace
}  // namespace qlr::rtf::test

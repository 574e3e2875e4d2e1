// The printed document: a copy with its title paragraph, laid out on a
// printer and printed to PDF.
#include "testsupport/TestSupport.h"
#include "print/core/PrintedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

#include "PrintTestSupport.h"

using namespace qlr;

namespace {

// QTextCursor::charFormat gives the format of the character just before the position, so position
// 1 reads the first character of the title.
QTextCharFormat formatAt(const QTextDocument& doc, int position)
{
    // QTextCursor needs a non-const document; the cursor here only reads.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(position);
    return c.charFormat();
}

// The title's format does not depend on the text: Verdana, 12 pt, bold and underlined, with no
// background.
void expectTitleFormat(const QTextCharFormat& f)
{
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{"Verdana"});
    EXPECT_EQ(f.fontPointSize(), 12);
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_FALSE(f.hasProperty(QTextFormat::BackgroundBrush));
}

}  // namespace

TEST(PrintedDocument, TitleParagraphComesFirstAndTheTextKeepsItsFormats)
{
    // The text starts with a centred, highlighted list item in italics.
    QTextDocument text;
    QTextCursor c(&text);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.createList(QTextListFormat::ListDisc);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setBackground(Qt::yellow);
    c.insertText("first line", italic);
    c.insertBlock();
    c.insertText("second line", italic);

    const auto printed = MakePrintedDocument(text, "January  5, 2009 - Monday");

    // MakePrintedDocument builds a copy; the source keeps its two blocks while the copy gains the
    // title paragraph.
    EXPECT_EQ(text.blockCount(), 2) << "the editor's text stays as it was";
    ASSERT_EQ(printed->blockCount(), 3);
    const QTextBlock title = printed->firstBlock();
    EXPECT_EQ(title.text(), "January  5, 2009 - Monday");
    EXPECT_EQ(title.textList(), nullptr);
    // The title is left-aligned and outside any list, even though the text's first paragraph is a
    // centred list item.
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    expectTitleFormat(formatAt(*printed, 1));
    EXPECT_FALSE(formatAt(*printed, 1).fontItalic());

    const QTextBlock first = title.next();
    EXPECT_EQ(first.text(), "first line");
    ASSERT_NE(first.textList(), nullptr);
    // Both items stay in one list after the copy.
    EXPECT_EQ(first.textList()->count(), 2);
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat kept = formatAt(*printed, first.position() + 1);
    EXPECT_TRUE(kept.fontItalic());
    EXPECT_EQ(kept.background().color(), QColor(Qt::yellow));
}

TEST(PrintedDocument, PicturesOfTheTextAreCopied)
{
    QTextDocument text;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture lives only as a document resource under this URL, so the copy must carry the
    // resource for the image to print.
    text.addResource(QTextDocument::ImageResource, QUrl("rtfpict:1"), picture);
    QTextCursor(&text).insertImage("rtfpict:1");

    const auto printed = MakePrintedDocument(text, "Title");

    const QVariant copied = printed->resource(QTextDocument::ImageResource, QUrl("rtfpict:1"));
    ASSERT_TRUE(copied.isValid());
    EXPECT_EQ(copied.value<QImage>().pixelColor(0, 0), QColor(Qt::red));
}

TEST(PrintedDocument, MarginsAreHalfAnInchOrTheDevicesLargerOnes)
{
    struct Case {
        QMarginsF device;
        QMarginsF expected;
    };
    // Device margins under 36 points (half an inch) are raised to 36, and larger ones are kept per
    // side. For example, {50, 10, 72.5, 40} gives left 50, top 36, right 72.5 and bottom 40.
    for (const Case& c : {Case{{0, 0, 0, 0}, {36, 36, 36, 36}}, Case{{12, 36, 18, 20}, {36, 36, 36, 36}},
                          Case{{50, 10, 72.5, 40}, {50, 36, 72.5, 40}}})
        EXPECT_EQ(PrintMargins(c.device), c.expected);
}

TEST(PrintedDocument, LaidOutOnThePrintersPrintableArea)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QTextDocument doc("text");

    LayOutOnPrinter(&doc, &printer);

    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
    EXPECT_DOUBLE_EQ(margins.left(), 0.5);
    EXPECT_DOUBLE_EQ(margins.bottom(), 0.5);
    // Letter less an inch each way, in pixels of 1/96 inch.
    EXPECT_NEAR(doc.pageSize().width(), 7.5 * 96, 0.5);
    EXPECT_NEAR(doc.pageSize().height(), 10.0 * 96, 0.5);
    // 48 pixels at 96 per inch is the half-inch margin.
    EXPECT_EQ(PrintableRect(printer).topLeft(), QPointF(48, 48));
}

class PrintToPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Every PrintPages call in a test writes over the same out.pdf.
        printer.setOutputFileName(pdf());
    }
    QString pdf() const { return dir.filePath("out.pdf"); }

    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(PrintToPdf, EveryPageOrTheChosenRangeIsPrinted)
{
    QTextDocument text;
    test::FillPages(&text, 3);
    const auto printed = MakePrintedDocument(text, "Three pages");
    LayOutOnPrinter(printed.get(), &printer);
    ASSERT_EQ(printed->pageCount(), 3);

    // An empty string means the pages were printed without error.
    ASSERT_EQ(PrintPages(printed.get(), &printer), "");
    EXPECT_EQ(test::PdfPageCount(pdf()), 3);

    // The range is one-based and inclusive, so 2 to 3 prints two pages.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ASSERT_EQ(PrintPages(printed.get(), &printer), "");
    EXPECT_EQ(test::PdfPageCount(pdf()), 2);
}

TEST_F(PrintToPdf, AnEmptyTextPrintsOnePageWithItsTitle)
{
    QTextDocument empty;
    const auto printed = MakePrintedDocument(empty, "January  5, 2009 - Monday");
    LayOutOnPrinter(printed.get(), &printer);

    EXPECT_EQ(printed->pageCount(), 1);
    // The empty text adds only an empty paragraph after the title, which trimmed() removes.
    EXPECT_EQ(printed->toPlainText().trimmed(), "January  5, 2009 - Monday");
    ASSERT_EQ(PrintPages(printed.get(), &printer), "");
    EXPECT_EQ(test::PdfPageCount(pdf()), 1);
}

TEST_F(PrintToPdf, AFileThatCannotBeWrittenIsReported)
{
    QTextDocument text("words");
    const auto printed = MakePrintedDocument(text, "Title");
    printer.setOutputFileName(dir.filePath("missing/folder/out.pdf"));
    LayOutOnPrinter(printed.get(), &printer);

    const QString error = PrintPages(printed.get(), &printer);

    EXPECT_TRUE(error.contains("could not be written")) << error.toStdString();
    // A failed print leaves no file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/out.pdf")));
}

// The print preview window: page count, the page view, and printing through
// the print dialog with the preview's layout kept.
#include "testsupport/TestSupport.h"
#include "print/PagePreview.h"
#include "print/PrintPreviewUnit.h"
#include "print/core/PrintedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTimer>
#include <gtest/gtest.h>

#include "PrintTestSupport.h"

using namespace qlr;

namespace {

// Each test gets a fresh preview form, a Letter PDF reference printer and a three-page text. Tests
// queue print-dialog answers through dialogs and read the messages shown through messages.
class PrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The same paper wherever the tests run.
        form.referencePrinter().setOutputFormat(QPrinter::PdfFormat);
        // Fixed paper keeps page rectangles and page counts the same on every machine.
        form.referencePrinter().setPageSize(QPageSize(QPageSize::Letter));
        // Three paragraphs, each after the first forced onto a new page, give exactly three pages;
        // the title paragraph shares the first page.
        test::FillPages(&text, 3);
    }

    QTemporaryDir dir;
    TPrintPreviewForm form;
    QTextDocument text;
    test::ScriptedPrintDialogs dialogs;
    test::ScriptedMessages messages;
};

}  // namespace

TEST_F(PrintPreviewTest, ThreePagesShowTheirCountInTheStatusBar)
{
    form.PrepareDocument(text, "Three pages");

    EXPECT_EQ(form.PageCount(), 3);
    EXPECT_EQ(form.Preview->pageCount(), 3);
    // The middle status panel holds the page count.
    EXPECT_EQ(form.StatusPanels[1]->text(), "3 pages");
    // The preview shows a copy that starts with the title paragraph, not the text passed in.
    EXPECT_EQ(form.printedDocument()->firstBlock().text(), "Three pages");
    EXPECT_EQ(form.StatusPanels[0]->width(), 200);
    EXPECT_EQ(form.StatusPanels[1]->width(), 150);
    EXPECT_EQ(form.StatusPanels[2]->width(), 50);
}

TEST_F(PrintPreviewTest, PagesAreShownAtTheirRealSizeEightPixelsApartWithShadows)
{
    form.PrepareDocument(text, "Three pages");
    TPagePreview& view = *form.Preview;

    const QRect first = view.pageRect(0);
    const QRect second = view.pageRect(1);
    EXPECT_EQ(first.topLeft(), QPoint(8, 8));
    // QRect's bottom is inclusive, so subtracting one more counts the rows strictly between the
    // two pages: eight.
    EXPECT_EQ(second.top() - first.bottom() - 1, 8);
    EXPECT_EQ(second.left(), first.left());
    // Letter paper at 100 %: 8.5 by 11 inches on the screen.
    EXPECT_NEAR(first.width(), 8.5 * view.logicalDpiX(), 1);
    EXPECT_NEAR(first.height(), 11 * view.logicalDpiX(), 1);

    const QImage shot = view.widget()->grab().toImage();
    // The background is sampled seven pixels right of the page, past the shadow. A shadow is
    // expected two pixels right and three pixels below the page, then background again six pixels
    // below.
    const QColor ground = shot.pixelColor(first.right() + 7, first.top() + 1);
    EXPECT_EQ(shot.pixelColor(first.center()), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(first.right() + 2, first.top() + 20), ground) << "shadow right of the page";
    EXPECT_NE(shot.pixelColor(first.center().x(), first.bottom() + 3), ground) << "shadow under the page";
    EXPECT_EQ(shot.pixelColor(first.center().x(), first.bottom() + 6), ground) << "then the gap";
    // The title line is drawn inside the half-inch margin.
    const int inch = view.logicalDpiX();
    bool inked = false;
    // Searches for a dark pixel from half an inch to one inch down and from half an inch to two
    // inches across, where the title line begins inside the margin.
    for (int y = first.top() + inch / 2; y < first.top() + inch && !inked; ++y)
        for (int x = first.left() + inch / 2; x < first.left() + 2 * inch && !inked; ++x)
            inked = shot.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(inked);
}

TEST_F(PrintPreviewTest, IndentsAndBulletsKeepTheirSizeOnThePage)
{
    // A bullet hanging half an inch in, as read from a stored text.
    QTextDocument list;
    QTextCursor c(&list);
    QTextBlockFormat hanging;
    // A left margin of 48 with a first-line indent of -24 puts the text at 24 units, leaving room
    // for the bullet before it.
    hanging.setLeftMargin(48);
    hanging.setTextIndent(-24);
    c.setBlockFormat(hanging);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(0);
    c.createList(bullets);
    c.insertText("Item");
    form.PrepareDocument(list, "Title");
    TPagePreview& view = *form.Preview;

    // The list item is the last block, since the printed copy adds the title paragraph before it.
    const QTextBlock item = form.printedDocument()->lastBlock();
    const QRectF line = form.printedDocument()->documentLayout()->blockBoundingRect(item);
    // deviceScale converts document units to screen pixels, so offsets in document units are
    // multiplied by f below.
    const qreal f = view.deviceScale();
    const QRect page = view.pageRect(0);
    // The 48 here is the page's half-inch printing margin, which the block offsets also add in the
    // loop below.
    const int margin = page.left() + int(48 * f);
    const QImage shot = view.widget()->grab().toImage();
    int firstInk = -1;
    // Walks columns left to right over 200 units, and within each column the rows of the item's
    // line, stopping at the first dark pixel.
    for (int x = page.left(); x < page.left() + int(200 * f) && firstInk < 0; ++x)
        for (int y = page.top() + int((48 + line.top()) * f); y < page.top() + int((48 + line.bottom()) * f); ++y)
            if (shot.pixelColor(x, y).lightness() < 128) {
                firstInk = x;
                break;
            }
    // The bullet stands inside the margin, before the text a quarter inch in.
    ASSERT_GE(firstInk, 0);
    EXPECT_GT(firstInk, margin + int(4 * f));
    // With f = 1 the bullet's first ink must fall between page.left() + 52 and page.left() + 72,
    // inside the hanging indent.
    EXPECT_LT(firstInk, margin + int(24 * f));
}

TEST_F(PrintPreviewTest, ShowPreviewNamesThePageAndFocusesThePages)
{
    form.PrepareDocument(text, "Three pages");
    QString caption;
    QWidget* focus = nullptr;
    // ShowPreview returns only after the window closes, so a zero-delay timer reads the caption
    // and focus from inside its event loop and then rejects to let the test go on.
    QTimer::singleShot(0, &form, [&] {
        caption = form.windowTitle();
        focus = form.focusWidget();
        form.reject();
    });
    form.ShowPreview("January  5, 2009 - Monday");
    EXPECT_EQ(caption, "Print Preview: January  5, 2009 - Monday");
    EXPECT_EQ(focus, form.Preview);
}

TEST_F(PrintPreviewTest, PrintOffersThePageRangeAndPrintsTheChosenPages)
{
    form.PrepareDocument(text, "Three pages");
    // Three answers are used in order: print everything to all.pdf, print pages 2 to 3 to two.pdf,
    // then an empty answer that makes the third PrintDocument return false.
    dialogs.answer({true, dir.filePath("all.pdf")});
    dialogs.answer({true, dir.filePath("two.pdf"), 2, 3});
    dialogs.answer({});

    EXPECT_TRUE(form.PrintDocument());
    EXPECT_TRUE(form.PrintDocument());
    EXPECT_FALSE(form.PrintDocument());

    EXPECT_EQ(dialogs.offeredPageCounts, (QList<int>{3, 3, 3}));
    EXPECT_EQ(test::PdfPageCount(dir.filePath("all.pdf")), 3);
    EXPECT_EQ(test::PdfPageCount(dir.filePath("two.pdf")), 2);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(PrintPreviewTest, ThePreviewKeepsItsLayoutAfterPrintingOnOtherPaperAndAfterAFailure)
{
    form.PrepareDocument(text, "Three pages");
    const QSizeF previewPage = form.printedDocument()->pageSize();
    // Only the printer used for printing changes to A6. The printout may take more pages, but the
    // preview's page size must come back unchanged.
    form.printer().setPageSize(QPageSize(QPageSize::A6));

    dialogs.answer({true, dir.filePath("small.pdf")});
    EXPECT_TRUE(form.PrintDocument());
    EXPECT_GE(test::PdfPageCount(dir.filePath("small.pdf")), 3);
    EXPECT_EQ(form.printedDocument()->pageSize(), previewPage);

    // A folder that does not exist makes PrintDocument fail with exactly one error message, and
    // the preview still keeps its layout and its three pages.
    dialogs.answer({true, dir.filePath("no/such/folder/out.pdf")});
    EXPECT_FALSE(form.PrintDocument());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_TRUE(messages.last().text.contains("could not be written"));
    EXPECT_EQ(form.printedDocument()->pageSize(), previewPage);
    EXPECT_EQ(form.PageCount(), 3);
}

TEST_F(PrintPreviewTest, ThePrintButtonPrintsThePreparedText)
{
    form.PrepareDocument(text, "Three pages");
    dialogs.answer({true, dir.filePath("button.pdf")});
    // The button goes through the same dialog-and-print path as PrintDocument.
    form.PrintButton->click();
    EXPECT_EQ(test::PdfPageCount(dir.filePath("button.pdf")), 3);
}

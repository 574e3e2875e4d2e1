/*
 * Builds the printed copy of a text and prints it. MakePrintedDocument clones the text and puts a
 * title paragraph in front. LayOutOnPrinter gives the printer its margins and lays the copy out in
 * 96-dpi layout pixels on pages the size of the printable area. PrintPages then paints each chosen
 * page, scaled up to the printer's resolution. Layout and painting share the unit kLayoutDpi:
 * toLayout turns points into it, and the painter's scale turns it back into device pixels.
 * ReferenceDeviceGuard puts back the paint device and page size a document had before such a
 * layout.
 */
#include "print/core/PrintedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace qlr {

QTextCharFormat TitleParagraphFormat()
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Verdana")});
    f.setFontPointSize(12);
    f.setFontWeight(QFont::Bold);
    f.setFontUnderline(true);
    f.clearBackground();
    return f;
}

void InsertTitleParagraph(QTextDocument* doc, const QString& title)
{
    QTextCursor c(doc);
    c.beginEditBlock();
    c.movePosition(QTextCursor::Start);
    // The new paragraph takes the text with its own format; the first one,
    // now empty, becomes the plain title paragraph.
    c.insertBlock();
    c.movePosition(QTextCursor::Start);
    // The emptied first paragraph can still be an item of the text's list; taking it out keeps the
    // title unnumbered and leaves the list to the text's own paragraphs.
    if (QTextList* list = c.currentList())
        list->remove(c.block());
    // A default block format drops any alignment, indent or spacing the first paragraph carried
    // over.
    c.setBlockFormat(QTextBlockFormat());
    const QTextCharFormat titleFormat = TitleParagraphFormat();
    // The block's char format is set as well as the inserted text's, so the paragraph mark is in
    // the title format too.
    c.setBlockCharFormat(titleFormat);
    c.insertText(title, titleFormat);
    c.endEditBlock();
}

std::unique_ptr<QTextDocument> MakePrintedDocument(const QTextDocument& text, const QString& title)
{
    // The clone carries the pictures with it; editing it leaves `text` untouched.
    std::unique_ptr<QTextDocument> doc(text.clone());
    doc->setUndoRedoEnabled(false);
    InsertTitleParagraph(doc.get(), title);
    return doc;
}

QMarginsF PrintMargins(const QMarginsF& deviceMinimumPoints)
{
    // 72 points make an inch, so 36 is half an inch. A device minimum of 18 gives 36, one of 50
    // gives 50.
    constexpr qreal halfInch = 36.0;
    return {std::max(halfInch, deviceMinimumPoints.left()), std::max(halfInch, deviceMinimumPoints.top()),
            std::max(halfInch, deviceMinimumPoints.right()), std::max(halfInch, deviceMinimumPoints.bottom())};
}

namespace {

// Measures text at the layout resolution whatever screen or printer is there.
QPaintDevice* layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // Dots per metre are dots per inch divided by 0.0254 m: 96 / 0.0254 = 3779.5, rounded to
        // 3780.
        image.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
        return image;
    }();
    return &device;
}

QRectF toLayout(const QRectF& points)
{
    // Points are 1/72 inch, so f = 96/72 = 4/3; a 595.3-point wide page becomes about 793.7 layout
    // pixels.
    constexpr qreal f = kLayoutDpi / 72.0;
    return {points.x() * f, points.y() * f, points.width() * f, points.height() * f};
}

}  // namespace

QSizeF PaperSize(const QPrinter& printer)
{
    return toLayout(printer.pageLayout().fullRect(QPageLayout::Point)).size();
}

QRectF PrintableRect(const QPrinter& printer)
{
    return toLayout(printer.pageLayout().paintRect(QPageLayout::Point));
}

void SetPrintMargins(QPrinter* printer)
{
    // Without full-page mode the painter's origin is the printable top-left inside the margins,
    // which PaintPage draws from.
    printer->setFullPage(false);
    QPageLayout page = printer->pageLayout();
    // The units are set to points first because PrintMargins takes and returns points.
    page.setUnits(QPageLayout::Point);
    page.setMargins(PrintMargins(page.minimumMargins()));
    printer->setPageLayout(page);
}

void LayOutOnPrinter(QTextDocument* doc, QPrinter* printer)
{
    // The margins go first: PrintableRect reads the page layout they produce.
    SetPrintMargins(printer);
    LayOutOnPages(doc, PrintableRect(*printer).size());
    SettlePageLayout(doc);
}

void SettlePageLayout(QTextDocument* doc)
{
    // Asking for the page count makes the layout finish the whole document first.
    doc->pageCount();
    // Any change of the first paragraph has the layout go over the whole
    // document again from the top, now in one pass.
    constexpr int mark = QTextFormat::UserProperty;
    QTextCursor c(doc);
    QTextBlockFormat touched;
    // The mark is flipped rather than set, so each call is a real change of the first paragraph
    // even when the property is already there.
    touched.setProperty(mark, !c.blockFormat().boolProperty(mark));
    c.mergeBlockFormat(touched);
}

void LayOutOnPages(QTextDocument* doc, const QSizeF& printable)
{
    // The static 96-dpi image, so measurements do not depend on the printer's resolution.
    doc->documentLayout()->setPaintDevice(layoutDevice());
    // Unhinted widths, so that lines scale to any resolution unchanged.
    QTextOption option = doc->defaultTextOption();
    option.setUseDesignMetrics(true);
    doc->setDefaultTextOption(option);
    // The page margins take the place of the document's own.
    doc->setDocumentMargin(0);
    doc->setPageSize(printable);
}

qreal PagePitch(const QTextDocument* doc)
{
    // Example: a height of 1000.3 is 64019.2 sixty-fourths, cut to 64019, so the pitch is
    // 1000.296875.
    return std::trunc(doc->pageSize().height() * 64) / 64;
}

void PaintPage(QPainter& painter, QTextDocument* doc, int index)
{
    const qreal pitch = PagePitch(doc);
    // The page's band in the laid-out document: page 2 with a pitch of 1000 spans y 2000 to 3000.
    const QRectF page(0, index * pitch, doc->pageSize().width(), pitch);
    painter.save();
    painter.translate(0, -page.top());
    // The clip keeps the lines of the neighbouring pages off this one.
    painter.setClipRect(page, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    // The context's clip lets the layout skip the blocks outside the page.
    context.clip = page;
    // Text without a colour of its own prints black, whatever the palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(&painter, context);
    painter.restore();
}

QString PrintPages(QTextDocument* doc, QPrinter* printer, const std::function<void(int done, int total)>& pagePrinted)
{
    const int count = doc->pageCount();
    int from = 1;
    int to = count;
    // The range is used only when one is chosen and starts above 0; a to-page of 0 means the last
    // page. Example: 5 pages, 3 to 9 gives 3 to 5.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(count, printer->toPage() > 0 ? printer->toPage() : count);
    }
    // This happens for a from-page past the end, such as 7 on a 5-page document.
    if (from > to)
        return QStringLiteral("The chosen pages are not in the document.");

    // Copies the printer cannot make itself are printed one after another.
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
    const bool collate = printer->collateCopies();
    QPainter painter;
    if (!painter.begin(printer)) {
        if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
            return QStringLiteral("The file \"%1\" could not be written.").arg(printer->outputFileName());
        return QStringLiteral("The printer \"%1\" could not be started.").arg(printer->printerName());
    }
    // At 600 dpi the scale is 600 / 96 = 6.25.
    const qreal scale = qreal(printer->resolution()) / kLayoutDpi;
    painter.scale(scale, scale);
    bool first = true;
    int printed = 0;
    const int total = (to - from + 1) * copies;
    // A new sheet is started before every page but the first; when the printer refuses one,
    // printing stops.
    auto page = [&](int index) {
        if (!first && !printer->newPage())
            return false;
        first = false;
        PaintPage(painter, doc, index);
        if (pagePrinted)
            pagePrinted(++printed, total);
        return true;
    };
    bool ok = true;
    // With pages 1 to 2 and 2 copies, collated order is 1, 2, 1, 2 and uncollated 1, 1, 2, 2. The
    // page index is p - 1 because PaintPage counts from 0.
    for (int set = 0; ok && set < (collate ? copies : 1); ++set)
        for (int p = from; ok && p <= to; ++p)
            for (int c = 0; ok && c < (collate ? 1 : copies); ++c)
                ok = page(p - 1);
    // The painter is ended even after a failed page, so the print job is closed either way.
    const bool ended = painter.end();
    if (!ok || !ended || printer->printerState() == QPrinter::Error)
        return QStringLiteral("The printer reported an error while printing.");
    return {};
}

// The device and page size in place now are what the destructor restores.
ReferenceDeviceGuard::ReferenceDeviceGuard(QTextDocument* doc)
    : doc_(doc), device_(doc->documentLayout()->paintDevice()), pageSize_(doc->pageSize())
{
}

ReferenceDeviceGuard::~ReferenceDeviceGuard()
{
    doc_->documentLayout()->setPaintDevice(device_);
    doc_->setPageSize(pageSize_);
}

}  // namespace qlr

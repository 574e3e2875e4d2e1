#pragma once
// The printed form of a text: a copy with a title paragraph in front, laid
// out on a printer's pages. No window is needed; the preview, the print
// command and any later printing of several texts share these.
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;
class QPrinter;
class QTextDocument;

namespace qlr {

// Verdana, 12 point, bold, underlined, on no background.
QTextCharFormat TitleParagraphFormat();

// Puts a paragraph holding `title` in the title format in front of the text.
// The text keeps its own paragraph and character formats.
void InsertTitleParagraph(QTextDocument* doc, const QString& title);

// A copy of `text` (pictures included) with the title paragraph in front;
// `text` itself is left alone.
std::unique_ptr<QTextDocument> MakePrintedDocument(const QTextDocument& text, const QString& title);

// Page margins in points: half an inch on each side, or the device's own
// unprintable margin where that is larger.
QMarginsF PrintMargins(const QMarginsF& deviceMinimumPoints);

// Pages are laid out in pixels of 1/96 inch, the unit the text's own
// indents, tab stops and table spacing are kept in; painting scales them to
// the device. (Laid out in a printer's own pixels, those would shrink.)
inline constexpr int kLayoutDpi = 96;

// The paper and its printable area of a printer, in layout pixels; the
// printable area is placed on the paper.
QSizeF PaperSize(const QPrinter& printer);
QRectF PrintableRect(const QPrinter& printer);

// Gives the printer its margins (PrintMargins of its own minimum ones).
void SetPrintMargins(QPrinter* printer);

// Lays the document out on pages of `printable` layout pixels, measured at
// the layout resolution with unhinted widths and without a document margin.
void LayOutOnPages(QTextDocument* doc, const QSizeF& printable);

// Finishes the page layout in one pass from the top. Qt lays a long document
// out in steps, and a step that resumes in the last 1/128 of a page can let
// the next line straddle the page's end; a pass over the whole, which moves
// the laid-out lines without breaking them anew, puts every line on a page.
void SettlePageLayout(QTextDocument* doc);

// Gives the printer its margins and lays the document out on pages the size
// of the printer's printable area, settled.
void LayOutOnPrinter(QTextDocument* doc, QPrinter* printer);

// How far apart the layout starts its pages: it keeps positions in 1/64
// pixel and cuts the page height down to that, so on a long document the
// pages drift away from multiples of the height itself (by a line's height
// after a thousand pages).
qreal PagePitch(const QTextDocument* doc);

// Draws page `index` (from 0) of a laid-out document with the painter's
// origin at the page's printable top-left, in layout pixels.
void PaintPage(QPainter& painter, QTextDocument* doc, int index);

// Prints the document as laid out on `printer` (LayOutOnPrinter): the
// printer's page range (all pages unless one is chosen) and its copies.
// `pagePrinted(done, total)`, when given, is called after each page.
// Returns an empty text, or what failed.
QString PrintPages(QTextDocument* doc, QPrinter* printer,
                   const std::function<void(int done, int total)>& pagePrinted = {});

// Remembers the device and page size a document is laid out for and puts
// them back when it goes out of scope, whatever happened meanwhile.
class ReferenceDeviceGuard {
public:
    explicit ReferenceDeviceGuard(QTextDocument* doc);
    ~ReferenceDeviceGuard();
    ReferenceDeviceGuard(const ReferenceDeviceGuard&) = delete;
    ReferenceDeviceGuard& operator=(const ReferenceDeviceGuard&) = delete;

private:
    QTextDocument* doc_;
    QPaintDevice* device_;
    QSizeF pageSize_;
};

}  // namespace qlr

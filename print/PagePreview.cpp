/*
 * Paints a document's laid-out pages onto a canvas widget inside this scroll area, stacked top to
 * bottom with kSpacing around each page. setDocument stores the document and its reference
 * printer, sizes the canvas to hold every page, and asks for a repaint. The canvas's paint event
 * calls back into paintCanvas, which places pages with pageRect and turns layout pixels into
 * screen pixels with deviceScale. Nothing is drawn until both the document and the printer are
 * set.
 */
#include "print/PagePreview.h"

#include "print/core/PrintedDocument.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPrinter>
#include <QTextDocument>

#include <cmath>

namespace qlr {

// Hands its painting to the owner, so paintCanvas can use the owner's private document and
// printer.
class TPagePreview::Canvas : public QWidget {
public:
    explicit Canvas(TPagePreview* owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        owner_->paintCanvas(p, e->rect());
    }

private:
    TPagePreview* owner_;
};

TPagePreview::TPagePreview(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("PagePreview"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    canvas_ = new Canvas(this);
    canvas_->setObjectName(QStringLiteral("PreviewCanvas"));
    setWidget(canvas_);
    // The canvas keeps the size updateCanvasSize gives it, so scroll bars appear once the pages
    // outgrow the view.
    setWidgetResizable(false);
}

void TPagePreview::setDocument(QTextDocument* doc, QPrinter* reference)
{
    doc_ = doc;
    reference_ = reference;
    updateCanvasSize();
    canvas_->update();
}

int TPagePreview::pageCount() const
{
    return doc_ && reference_ ? doc_->pageCount() : 0;
}

qreal TPagePreview::deviceScale() const
{
    // A screen whose logical DPI equals kLayoutDpi gets 1.0 at 100 %.
    return kScale * logicalDpiX() / kLayoutDpi;
}

QRect TPagePreview::pageRect(int index) const
{
    if (!reference_)
        return {};
    const qreal f = deviceScale();
    const QSizeF paper = PaperSize(*reference_);
    const int w = int(std::lround(paper.width() * f));
    const int h = int(std::lround(paper.height() * f));
    // Pages are stacked at a fixed pitch: with h = 1000, page 2 starts at y = 8 + 2 × 1008 = 2024.
    return {kSpacing, kSpacing + index * (h + kSpacing), w, h};
}

void TPagePreview::updateCanvasSize()
{
    const int n = pageCount();
    if (n == 0) {
        canvas_->resize(0, 0);
        return;
    }
    const QRect last = pageRect(n - 1);
    // The extra kSpacing leaves the same margin after the last page as before the first, and it
    // holds the 4-pixel shadow.
    canvas_->resize(last.right() + 1 + kSpacing, last.bottom() + 1 + kSpacing);
}

void TPagePreview::paintCanvas(QPainter& p, const QRect& exposed)
{
    p.fillRect(exposed, palette().color(QPalette::Dark));
    const int n = pageCount();
    if (n == 0)
        return;
    const qreal f = deviceScale();
    const QPointF printable = PrintableRect(*reference_).topLeft();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < n; ++i) {
        const QRect paper = pageRect(i);
        // Skips any page whose paper and shadow both miss the exposed area.
        if (!paper.adjusted(0, 0, kShadowOffset, kShadowOffset).intersects(exposed))
            continue;
        p.fillRect(paper.translated(kShadowOffset, kShadowOffset), QColor(64, 64, 64));
        p.fillRect(paper, Qt::white);
        p.save();
        p.setClipRect(paper);
        // The order matters: move to the page corner, scale to screen pixels, then shift by the
        // printable area's top-left in layout units, so the content sits at its offset on the
        // paper.
        p.translate(paper.topLeft());
        p.scale(f, f);
        p.translate(printable);
        PaintPage(p, doc_, i);
        p.restore();
    }
}

}  // namespace qlr

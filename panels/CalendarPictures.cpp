/*
 * Draws the calendar's three kinds of picture into 24 by 24 transparent pixmaps with antialiased
 * painter paths, and hands each out by const reference. Each public accessor keeps function-local
 * statics, so a picture is painted on the first call and the same pixmap is returned after that.
 * Both step glyphs are painted on the first call of CalendarStepPicture, whichever direction is
 * asked for.
 */
#include "panels/CalendarPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace qlr {
namespace {

// Side of every picture in pixels; drawStep centres its chevron on half of it.
constexpr int kSize = 24;

QPixmap blankPicture()
{
    QPixmap p(kSize, kSize);
    p.fill(Qt::transparent);
    return p;
}

QPixmap drawEntry()
{
    QPixmap p = blankPicture();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // A pale page with a folded corner; the day number sits on it.
    const QRectF page(3.5, 2.5, 17, 19);
    // The outline runs clockwise from the top left and cuts the top right corner off on a 5 pixel
    // diagonal, which the fold triangle below then fills.
    QPainterPath path;
    path.moveTo(page.left(), page.top());
    path.lineTo(page.right() - 5, page.top());
    path.lineTo(page.right(), page.top() + 5);
    path.lineTo(page.right(), page.bottom());
    path.lineTo(page.left(), page.bottom());
    path.closeSubpath();
    QLinearGradient fill(page.topLeft(), page.bottomRight());
    fill.setColorAt(0, QColor(255, 253, 240));
    fill.setColorAt(1, QColor(238, 228, 196));
    g.setPen(QPen(QColor(150, 128, 88), 1));
    g.setBrush(fill);
    g.drawPath(path);
    // An open path: drawPath fills the triangle its three points span with the darker brush, but
    // strokes only the two drawn edges with the page pen.
    QPainterPath fold;
    fold.moveTo(page.right() - 5, page.top());
    fold.lineTo(page.right() - 5, page.top() + 5);
    fold.lineTo(page.right(), page.top() + 5);
    g.setBrush(QColor(214, 198, 156));
    g.drawPath(fold);
    return p;
}

QPixmap drawHighlight()
{
    QPixmap p = blankPicture();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // A ring, open in the middle so the marker and the number show through.
    g.setPen(QPen(QColor(214, 96, 24), 2.2));
    g.setBrush(Qt::NoBrush);
    // An inset of 1.6 with a 2.2 pen puts the stroke's outer edge at 0.5 and 23.5, inside the 24
    // pixel picture.
    g.drawRoundedRect(QRectF(1.6, 1.6, 20.8, 20.8), 5, 5);
    return p;
}

QPixmap drawStep(bool up)
{
    QPixmap p = blankPicture();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(64, 68, 82), 2.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    g.setPen(pen);
    const qreal mid = kSize / 2.0;
    // With up, the tip sits at y 8.5 above a base at 15.5, so the chevron points up; down swaps
    // the two. The arms reach 7 pixels either side of x 12.
    const qreal tip = up ? 8.5 : 15.5;
    const qreal base = up ? 15.5 : 8.5;
    const QPointF chevron[3] = {{mid - 7, base}, {mid, tip}, {mid + 7, base}};
    g.drawPolyline(chevron, 3);
    return p;
}

}  // namespace

const QPixmap& CalendarEntryPicture()
{
    static const QPixmap p = drawEntry();
    return p;
}

const QPixmap& CalendarHighlightPicture()
{
    static const QPixmap p = drawHighlight();
    return p;
}

const QPixmap& CalendarStepPicture(bool up)
{
    static const QPixmap upPicture = drawStep(true);
    static const QPixmap downPicture = drawStep(false);
    return up ? upPicture : downPicture;
}

}  // namespace qlr

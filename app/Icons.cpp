/*
 * Draws the program's tool-bar pictures and its own icon with QPainter, each on a transparent
 * pixmap. Tool-bar pictures are 20 by 20 pixels. Each public tool-bar function hands
 * DeferredDrawnIcon a lambda that asks the desktop theme by name and falls back to the drawn
 * picture when QIcon::fromTheme finds none. The program icon is drawn on a 32-unit grid, scaled to
 * each of six sizes and collected into one QIcon.
 */
#include "app/Icons.h"

#include "ui/DeferredIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qlr {
namespace {

QPixmap canvas()
{
    QPixmap pm(20, 20);
    // The transparent fill is needed because a new QPixmap's pixels are uninitialized.
    pm.fill(Qt::transparent);
    return pm;
}

QIcon drawnSave()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 50, 90), 1.2));
    p.setBrush(QColor(70, 110, 180));
    // Half-pixel coordinates place thin outlines on pixel centres, so they stay sharp.
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(QColor(210, 215, 225));
    p.drawRect(QRectF(5.5, 11.5, 9, 6));
    return QIcon(pm);
}

QIcon drawnFind()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QRectF(3, 3, 10, 10));
    // The handle starts at 12,12, just inside the lens circle that ends at 13,13.
    p.setPen(QPen(QColor(60, 40, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(17, 17));
    return QIcon(pm);
}

QIcon drawnToday()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 3.5, 15, 14), 1.5, 1.5);
    p.setBrush(QColor(200, 50, 40));
    p.drawRect(QRectF(2.5, 3.5, 15, 4));
    QFont f;
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRectF(2.5, 7.5, 15, 10), Qt::AlignCenter, QStringLiteral("T"));
    return QIcon(pm);
}

// A closed journal with a ribbon and a quill, drawn at the sizes panels,
// title bars and trays ask for.
QPixmap drawnProgram(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling keeps every coordinate on a 32-unit grid: at size 16 a unit is half a pixel, and at
    // 64 it is two pixels.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 240, 225));
    p.drawRoundedRect(QRectF(8, 4, 21, 26), 2, 2);  // the pages' edge
    p.setPen(QPen(QColor(35, 45, 60), 1.2));
    p.setBrush(QColor(69, 85, 105));
    p.drawRoundedRect(QRectF(4, 2.5, 22, 26), 2.5, 2.5);  // the cover
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 50));
    // The ribbon runs from the cover's top at y 2.5 to y 31, past the cover's bottom at 28.5, with
    // a notch up to 29 between its two tails.
    p.drawPolygon(QPolygonF({QPointF(19, 2.5), QPointF(23, 2.5), QPointF(23, 31), QPointF(21, 29), QPointF(19, 31)}));
    QPainterPath quill;
    // Two curves go out to the tip at 21,5 and come back near the start, and closing the path
    // fills the quill's vane.
    quill.moveTo(7, 25);
    quill.cubicTo(10, 16, 14, 9, 21, 5);
    quill.cubicTo(19, 12, 15, 18, 8, 24);
    quill.closeSubpath();
    p.setBrush(QColor(250, 250, 250));
    p.drawPath(quill);
    p.setPen(QPen(QColor(250, 250, 250), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 25), QPointF(5.5, 28));
    return pm;
}

// A printer with a sheet coming out; the preview adds a magnifier.
void paintPrinter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setBrush(QColor(150, 155, 165));
    p.drawRoundedRect(QRectF(2.5, 7.5, 15, 7), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 12.5, 9, 5));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawLine(QPointF(7, 14.5), QPointF(13, 14.5));
}

QIcon drawnPrint()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    // Print and preview share this drawing, and the preview adds its magnifier over the lower
    // right corner.
    paintPrinter(p);
    return QIcon(pm);
}

QIcon drawnPrintPreview()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    paintPrinter(p);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(200, 225, 250, 220));
    p.drawEllipse(QRectF(9.5, 9.5, 6.5, 6.5));
    p.setPen(QPen(QColor(60, 40, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 15.5), QPointF(18.5, 18.5));
    return QIcon(pm);
}

}  // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    // Six pixmaps let QIcon pick the nearest size instead of scaling a single one.
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(drawnProgram(size));
    return icon;
}

QIcon SaveIcon()
{
    return DeferredDrawnIcon([] { return QIcon::fromTheme(QStringLiteral("document-save"), drawnSave()); });
}

QIcon FindIcon()
{
    return DeferredDrawnIcon([] { return QIcon::fromTheme(QStringLiteral("edit-find"), drawnFind()); });
}

QIcon TodayIcon()
{
    return DeferredDrawnIcon([] { return QIcon::fromTheme(QStringLiteral("go-home"), drawnToday()); });
}

QIcon PrintIcon()
{
    return DeferredDrawnIcon([] { return QIcon::fromTheme(QStringLiteral("document-print"), drawnPrint()); });
}

QIcon PrintPreviewIcon()
{
    return DeferredDrawnIcon(
        [] { return QIcon::fromTheme(QStringLiteral("document-print-preview"), drawnPrintPreview()); });
}

}  // namespace qlr

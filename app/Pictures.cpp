/*
 * Makes the splash picture at a requested size, from a file when one can be read, else drawn by
 * hand. The drawn one is a vertical blue gradient, an open book of two mirrored pages ruled with
 * five lines each, and a quill; its shapes are set as fractions of the size.
 */
#include "app/Pictures.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qlr {

QPixmap BuiltInSplashPicture(QSize size)
{
    // The gradient covers every pixel, so the new pixmap needs no fill first.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(32, 56, 104));
    sky.setColorAt(1, QColor(120, 150, 205));
    p.fillRect(pm.rect(), sky);

    // An open book with a quill above it.
    const qreal w = size.width(), h = size.height();
    const QRectF book(w * 0.18, h * 0.45, w * 0.64, h * 0.38);
    QPainterPath left, right;
    left.moveTo(book.center().x(), book.top() + 10);
    left.cubicTo(book.left() + book.width() * 0.3, book.top() - 10, book.left(), book.top(), book.left(),
                 book.top() + 6);
    left.lineTo(book.left(), book.bottom());
    left.cubicTo(book.left() + 20, book.bottom() - 14, book.center().x() - 30, book.bottom() - 10, book.center().x(),
                 book.bottom());
    left.closeSubpath();
    // Mirrors the left page about the book's centre line, x becoming 2c - x: for width 400, c =
    // 200, so x = 72 maps to 328.
    right = QTransform().translate(book.center().x() * 2, 0).scale(-1, 1).map(left);
    p.setPen(QPen(QColor(60, 60, 80), 1.5));
    p.setBrush(QColor(250, 248, 238));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(170, 170, 190), 1));
    for (int i = 1; i <= 5; ++i) {
        // Lines fall from 0.29 to 0.85 of the book's height, the right end 4 pixels lower near the
        // spine.
        const qreal y = book.top() + book.height() * (0.15 + 0.14 * i);
        p.drawLine(QPointF(book.left() + 14, y), QPointF(book.center().x() - 12, y + 4));
        p.drawLine(QPointF(book.center().x() + 12, y + 4), QPointF(book.right() - 14, y));
    }
    QPainterPath quill;
    const QPointF tip(w * 0.56, h * 0.62);
    quill.moveTo(tip);
    quill.cubicTo(w * 0.62, h * 0.35, w * 0.75, h * 0.18, w * 0.86, h * 0.08);
    quill.cubicTo(w * 0.80, h * 0.25, w * 0.70, h * 0.42, tip.x() + 3, tip.y() - 2);
    p.setPen(QPen(QColor(90, 70, 40), 1.2));
    p.setBrush(QColor(240, 230, 205));
    p.drawPath(quill);
    return pm;
}

QPixmap SplashPicture(const QString& splashFile, QSize size)
{
    // A missing or unreadable file falls back to the drawing; a read one is stretched to exactly
    // the size, its aspect ratio ignored.
    if (QFileInfo::exists(splashFile)) {
        QPixmap pm(splashFile);
        if (!pm.isNull())
            return pm.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return BuiltInSplashPicture(size);
}

}  // namespace qlr

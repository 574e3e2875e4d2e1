#include "app/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qlr {
namespace {

QPixmap canvas()
{
    QPixmap pm(20, 20);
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

}  // namespace

QIcon SaveIcon()
{
    return QIcon::fromTheme(QStringLiteral("document-save"), drawnSave());
}

QIcon FindIcon()
{
    return QIcon::fromTheme(QStringLiteral("edit-find"), drawnFind());
}

QIcon TodayIcon()
{
    return QIcon::fromTheme(QStringLiteral("go-home"), drawnToday());
}

}  // namespace qlr

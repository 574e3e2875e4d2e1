/*
 * Three small clickable widgets for the options dialog: a bold page label that takes hover colours
 * while the pointer is over it, a fixed-size colour swatch, and a label that shows a font setting
 * in its own face and colour. Each emits clicked when the left button is released inside its own
 * rectangle. The page label draws nothing special until setColours gives it its three colours;
 * after that, restyle repaints it from hot_ on every enter and leave.
 */
#include "settings/OptionsWidgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace qlr {

OptionsPageLabel::OptionsPageLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setFixedHeight(24);
}

void OptionsPageLabel::setColours(const QColor& normalFont, const QColor& hoverBack, const QColor& hoverFont)
{
    normalFont_ = normalFont;
    hoverBack_ = hoverBack;
    hoverFont_ = hoverFont;
    restyle();
}

void OptionsPageLabel::restyle()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hot_ ? hoverFont_ : normalFont_);
    // The window colour is always the hover background, but it only shows while autoFillBackground
    // is on, which is only while hot.
    p.setColor(QPalette::Window, hoverBack_);
    setPalette(p);
    // Transparent over the shaded strip, opaque while hot.
    setAutoFillBackground(hot_);
    update();
}

void OptionsPageLabel::enterEvent(QEnterEvent* event)
{
    hot_ = true;
    restyle();
    QLabel::enterEvent(event);
}

void OptionsPageLabel::leaveEvent(QEvent* event)
{
    hot_ = false;
    restyle();
    QLabel::leaveEvent(event);
}

void OptionsPageLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Testing the release point against rect() means a press that is dragged off the label and
    // released elsewhere emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

ColourSwatch::ColourSwatch(QWidget* parent) : QWidget(parent)
{
    setFixedSize(56, 18);
    setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::setValue(ColourValue v)
{
    value_ = v;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // ToQColor turns the stored ColourValue into the fill colour.
    p.fillRect(rect(), ToQColor(value_));
    p.setPen(QColor(96, 96, 96));
    // The frame is pulled in by one pixel at right and bottom so the outline stays inside the
    // widget's area.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

FontLabel::FontLabel(QWidget* parent) : ElidedLabel(parent, Qt::ElideMiddle)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(28);
}

void FontLabel::setFontSetting(const FontSetting& f)
{
    font_ = f;
    // The face, size and styles come through toQFont, while the colour goes into the palette
    // because a QFont carries no colour.
    setFont(f.toQFont());
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(f.colour));
    setPalette(p);
    setText(f.caption());
}

void FontLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    ElidedLabel::mouseReleaseEvent(event);
}

}  // namespace qlr

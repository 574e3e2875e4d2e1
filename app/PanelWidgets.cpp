/*
 * Builds the shaded strips and the centre placeholder of the main window's panels. A TitleStrip is
 * a 22-pixel-high shaded bar with a bold caption that takes the spare width and two small buttons,
 * minimise then close, on its right. A SideBarStrip is a 24-pixel-wide shaded bar that paints its
 * caption turned on its side and emits clicked on a left press. PlaceHolderPanel keeps a large
 * grey title centred across the panel and a little above its middle, placing it again on every new
 * title and every resize.
 */
#include "app/PanelWidgets.h"

#include "ui/DeferredIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace qlr {
namespace {

// If the theme has no such icon, the style's picture is used; the QPointer leaves the style out if
// it is gone before the first paint.
QIcon stripIcon(const char* themeName, QStyle::StandardPixmap fallback, QWidget* w)
{
    // The theme is looked up when the button is first painted; the style's
    // own pictures stand in for it.
    return DeferredDrawnIcon([name = QString::fromLatin1(themeName), fallback, style = QPointer<QStyle>(w->style())] {
        const QIcon themed = QIcon::fromTheme(name);
        return themed.isNull() && style ? style->standardIcon(fallback) : themed;
    });
}

QToolButton* stripButton(const QString& hint, const QIcon& icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setIcon(icon);
    // A 12-pixel icon in an 18-pixel button leaves 3 pixels on each side.
    b->setIconSize(QSize(12, 12));
    b->setFixedSize(18, 18);
    // A strip button is clicked, never tabbed to: the keys stay in the editor.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TitleStrip::TitleStrip(const QString& caption, const QString& closeHint, const QString& minimizeHint,
                       bool minimizePointsLeft, QWidget* parent)
    : ShadePaintBoxWidget(kShadeTopToBottom, 35, QColor(0, 64, 128), parent)
{
    setFixedHeight(22);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 2, 0);
    row->setSpacing(0);
    Caption = new QLabel(caption, this);
    QFont f = Caption->font();
    f.setBold(true);
    Caption->setFont(f);
    row->addWidget(Caption, 1);
    // The flag turns both the theme icon and its fallback arrow the same way.
    MinimizeButton = stripButton(minimizeHint,
                                 stripIcon(minimizePointsLeft ? "go-previous" : "go-next",
                                           minimizePointsLeft ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight, this),
                                 this);
    CloseButton = stripButton(closeHint, stripIcon("window-close", QStyle::SP_TitleBarCloseButton, this), this);
    // Added in this order, close ends up at the far right.
    row->addWidget(MinimizeButton);
    row->addWidget(CloseButton);
}

void TitleStrip::setColours(const QColor& back, const QColor& font)
{
    // The background goes to the shading's base colour; the font colour reaches only the caption.
    setBaseColour(back);
    QPalette p = Caption->palette();
    p.setColor(QPalette::WindowText, font);
    Caption->setPalette(p);
}

SideBarStrip::SideBarStrip(const QString& caption, QWidget* parent)
    : ShadePaintBoxWidget(kShadeLeftToRight, 35, QColor(0, 64, 128), parent), caption_(caption)
{
    setFixedWidth(24);
    setCursor(Qt::PointingHandCursor);
    setToolTip(caption);
}

void SideBarStrip::setFontColour(const QColor& c)
{
    // The colour is read only in paintEvent, so a repaint is asked for.
    font_ = c;
    update();
}

void SideBarStrip::paintEvent(QPaintEvent* event)
{
    ShadePaintBoxWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(font_);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // The caption reads from bottom to top along the strip.
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(8, 0, height() - 16, width()), Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

void SideBarStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

PlaceHolderPanel::PlaceHolderPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlaceHolderPanel"));
    TitleLabel = new ElidedLabel(this);
    QFont f = TitleLabel->font();
    f.setPointSize(28);
    f.setBold(true);
    TitleLabel->setFont(f);
    QPalette p = TitleLabel->palette();
    p.setColor(QPalette::WindowText, QColor(160, 170, 190));
    TitleLabel->setPalette(p);
}

void PlaceHolderPanel::setTitle(const QString& title)
{
    TitleLabel->setText(title);
    placeLabel();
}

void PlaceHolderPanel::placeLabel()
{
    // Capped at the panel's width, so the ElidedLabel cuts a title that is too long.
    TitleLabel->resize(std::min(TitleLabel->naturalWidth(), width()), TitleLabel->sizeHint().height());
    // For a 500-by-400 panel and a 300-pixel label: left = 100, top = 200 - 44 = 156; the cap
    // keeps left at zero or more.
    const int left = int(std::nearbyint((width() - TitleLabel->width()) / 2.0));
    const int top = int(std::nearbyint(height() / 2.0)) - 44;
    TitleLabel->move(left, top);
}

void PlaceHolderPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLabel();
}

}  // namespace qlr

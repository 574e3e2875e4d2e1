/*
 * Draws one page tab: a caption label and a close button over a painted background that differs
 * between the active tab and an inactive one. The owner sets IsActive and then calls
 * setActiveLook, which recolours the caption, moves the children and repaints. paintEvent and
 * placeChildren read IsActive each time they run. Presses and double clicks on the caption, right
 * clicks and the close button reach the owner as signals; the caption's mouse events go through an
 * event filter.
 */
#include "editors/CustomPageControl.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace qlr {

namespace {

// The close button's glyph: a small dark cross.
QIcon closeGlyph()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 70), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
    p.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
    return QIcon(pm);
}

// These blanks go in front of every title, keeping the text clear of the tab's left edge.
const QString kBlanks = QStringLiteral("   ");

}  // namespace

TCustomPageControl::TCustomPageControl(const QString& pageKey, int pageId, const QString& title, QWidget* parent)
    : QWidget(parent), pageKey_(pageKey), pageId_(pageId), title_(title)
{
    const QString id = QString::number(pageId);
    setObjectName(QStringLiteral("TabPanel") + id);
    // The tab, its caption and its button all carry the page id in their "tag" property, so any of
    // the three leads back to the page.
    setProperty("tag", pageId);
    resize(200, 27);

    TitleCaption = new ElidedLabel(kBlanks + title, this);
    TitleCaption->setObjectName(QStringLiteral("TitleLabel") + id);
    TitleCaption->setProperty("tag", pageId);
    TitleCaption->setTextFormat(Qt::PlainText);
    TitleCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TitleCaption->setAttribute(Qt::WA_TranslucentBackground);
    TitleCaption->setContextMenuPolicy(Qt::CustomContextMenu);
    // Only a tab titled exactly "Today" gets a bold caption.
    if (title == QLatin1String("Today")) {
        QFont f = TitleCaption->font();
        f.setBold(true);
        TitleCaption->setFont(f);
    }
    // The filter turns the caption's mouse events into the tab's signals; see eventFilter.
    TitleCaption->installEventFilter(this);
    connect(TitleCaption, &QLabel::customContextMenuRequested, this,
            [this](const QPoint& p) { emit contextMenuRequested(TitleCaption->mapToGlobal(p)); });

    CloseButton = new QToolButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton") + id);
    CloseButton->setProperty("tag", pageId);
    CloseButton->setAutoRaise(true);
    CloseButton->setIcon(closeGlyph());
    CloseButton->setFixedSize(18, 18);
    CloseButton->setCursor(Qt::ArrowCursor);
    CloseButton->setFocusPolicy(Qt::NoFocus);
    CloseButton->setToolTip(QStringLiteral("Close Page"));
    connect(CloseButton, &QToolButton::clicked, this, &TCustomPageControl::closeClicked);

    setActiveLook(true);
}

void TCustomPageControl::setActiveLook(bool active)
{
    // An active caption is black with an arrow cursor. An inactive one takes the palette text
    // colour and a pointing-hand cursor.
    setTitleColour(active ? QColor(Qt::black) : palette().color(QPalette::WindowText));
    TitleCaption->setCursor(active ? Qt::ArrowCursor : Qt::PointingHandCursor);
    placeChildren();
    update();
}

void TCustomPageControl::setTitleColour(const QColor& c)
{
    QPalette p = TitleCaption->palette();
    p.setColor(QPalette::WindowText, c);
    TitleCaption->setPalette(p);
}

void TCustomPageControl::placeChildren()
{
    const bool active = IsActive;
    // The active tab's children sit 2 pixels higher. For example, a 200-pixel-wide active tab
    // gives a 176-pixel caption at y 2 and the button at x 178, y 4.
    TitleCaption->setGeometry(2, active ? 2 : 4, std::max(0, width() - 24), 24);
    CloseButton->move(width() - 22, active ? 4 : 6);
}

void TCustomPageControl::resizeEvent(QResizeEvent*)
{
    placeChildren();
}

void TCustomPageControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    const QColor face = palette().color(QPalette::Button);
    if (IsActive) {
        // The active tab's background picture: light at the top, easing into the page.
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(208, 217, 234));
        p.fillRect(rect(), g);
    } else {
        p.fillRect(rect(), face);
    }
    // Top edge: a clear band in the face colour on inactive tabs.
    if (!IsActive)
        p.fillRect(0, 0, w, 3, face);
    p.setPen(Qt::white);
    p.drawLine(0, IsActive ? 0 : 3, w - 1, IsActive ? 0 : 3);  // top light line
    // The left edge is drawn on the active tab, or on any tab no more than 10 pixels from its
    // parent's left side.
    if (IsActive || x() <= 10)
        p.drawLine(0, 0, 0, h - 1);  // left edge
    // Only inactive tabs draw a bottom edge; the active tab's bottom stays open.
    if (!IsActive)
        p.drawLine(0, h - 1, w - 1, h - 1);  // bottom edge
    p.setPen(QColor(128, 128, 128));
    p.drawLine(w - 1, IsActive ? 0 : 3, w - 1, h - 1);  // right edge
}

void TCustomPageControl::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}

bool TCustomPageControl::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != TitleCaption)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            // A press emits titlePressed but is not consumed, so the label still receives it.
            emit titlePressed();
            break;
        case QEvent::MouseButtonDblClick:
            emit doubleClicked();
            return true;  // the tab under the label would report it again
        case QEvent::Enter:
            // Hovering over an inactive caption turns it blue, and leaving restores the palette
            // colour; the active caption never changes.
            if (!IsActive)
                setTitleColour(QColor(0, 0, 255));
            break;
        case QEvent::Leave:
            if (!IsActive)
                setTitleColour(palette().color(QPalette::WindowText));
            break;
        default:
            break;
    }
    return false;
}

}  // namespace qlr

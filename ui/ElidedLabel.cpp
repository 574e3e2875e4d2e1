#include "ui/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace qlr {
namespace {

// A size hint of at most this many average characters: enough for a title, and a layout
// that hands out room by size hints still has some for its other widgets.
constexpr int kHintCharacters = 48;

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent, Qt::TextElideMode mode) : ElidedLabel(QString(), parent, mode) {}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, Qt::TextElideMode mode)
    : QLabel(text, parent), mode_(mode)
{
    setTextFormat(Qt::PlainText);
    updateHint();
}

void ElidedLabel::setText(const QString& text)
{
    QLabel::setText(text);
    updateHint();
}

void ElidedLabel::setOwnHint(const QString& hint)
{
    ownHint_ = hint;
    updateHint();
}

QString ElidedLabel::oneLine() const
{
    QString t = text();
    for (QChar& c : t)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return t;
}

int ElidedLabel::textRoom() const
{
    return std::max(0, contentsRect().width() - 2 * margin());
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(oneLine(), mode_, textRoom());
}

bool ElidedLabel::isElided() const
{
    return shownText() != oneLine();
}

int ElidedLabel::naturalWidth() const
{
    const QMargins m = contentsMargins();
    return fontMetrics().horizontalAdvance(oneLine()) + m.left() + m.right() + 2 * margin() + 1;
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const QFontMetrics fm = fontMetrics();
    return QSize(fm.horizontalAdvance(QChar(0x2026)) + m.left() + m.right() + 2 * margin(),
                 fm.height() + m.top() + m.bottom() + 2 * margin());
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int most = fontMetrics().averageCharWidth() * kHintCharacters + m.left() + m.right() + 2 * margin();
    return QSize(std::min(naturalWidth(), most), minimumSizeHint().height());
}

bool ElidedLabel::event(QEvent* e)
{
    // The hint is brought up to date before it shows, whatever changed the text or width.
    if (e->type() == QEvent::ToolTip)
        applyHint(shownText());
    return QLabel::event(e);
}

void ElidedLabel::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    updateHint();
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QString shown = shownText();
    style()->drawItemText(&p, room, int(align), palette(), isEnabled(), shown, foregroundRole());
    if (hintStale_)
        applyHint(shown);
}

void ElidedLabel::updateHint()
{
    // Whether the text is cut takes measuring it; a hidden label (every one
    // while the window is first built) leaves that to its first paint or hint.
    if (!isVisible()) {
        hintStale_ = true;
        return;
    }
    applyHint(shownText());
}

void ElidedLabel::applyHint(const QString& shown)
{
    hintStale_ = false;
    if (shown == oneLine()) {
        setToolTip(ownHint_);
        return;
    }
    const QString whole = oneLine().trimmed();
    setToolTip(ownHint_.isEmpty() ? whole : whole + QLatin1Char('\n') + ownHint_);
}

}  // namespace qlr

/*
 * Paints shaded backgrounds: bands that step from a lightened tint down to a base colour in one of
 * four directions. ShadePaintBox takes its number of steps from ShadeDepth and its band sizes from
 * ShadeBandWidth. Each band of step n is the base colour with n added to every channel through
 * LightenColour. ShadePaintBoxWidget stores hint, tag and colour, repaints through ShadePaintBox
 * on each change, and NewDialogTitleStrip builds a dialog title on such a widget.
 */
#include "shading/ShadeUnit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace qlr {
namespace {

QColor step(const QColor& base, int n)
{
    return LightenColour(n, n, n, base);
}

}  // namespace

QColor LightenColour(int redStep, int greenStep, int blueStep, const QColor& colour)
{
    const QColor c = colour.toRgb();
    // toRgb makes red(), green() and blue() valid whatever spec the colour had. The result is
    // built from three ints, so it is opaque whatever alpha came in.
    return QColor(qMin(c.red() + redStep, 255), qMin(c.green() + greenStep, 255), qMin(c.blue() + blueStep, 255));
}

int ShadeBandWidth(int n)
{
    // n must be at least 1; ShadePaintBox only passes 1 to 55. For n = 3: q = 33, rest 1,
    // twiceRest 2 < 3, so nearest is 33 and the width is 34.
    const int q = 100 / n;
    const int twiceRest = 2 * (100 % n);
    // twiceRest == n is an exact half, which goes to the even neighbour. For n = 8, 100 / 8 = 12.5
    // gives 12 (width 13); for n = 40, 2.5 gives 2 (width 3).
    const int nearest = twiceRest > n ? q + 1 : twiceRest < n ? q : q + (q % 2);
    return nearest + 1;
}

int ShadeDepth(int tag)
{
    return tag >= 1 && tag <= 55 ? tag : 35;
}

void ShadePaintBox(QPainter& p, QSize size, const QString& hint, int tag, const QColor& base)
{
    const int w = size.width();
    const int h = size.height();
    const int depth = ShadeDepth(tag);
    // Rectangles as (left, top, right, bottom), right and bottom exclusive.
    auto fill = [&](int l, int t, int r, int b, const QColor& c) {
        if (r > l && b > t)
            p.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), c);
    };

    if (hint == kShadeTopToBottom) {
        // The lightest band (n = depth) comes first at the top, and each band starts where the
        // previous one ended. Whatever height is left gets the plain base colour.
        int y = 0;
        for (int n = depth; n >= 1; --n) {
            fill(0, y, w, y + ShadeBandWidth(n), step(base, n));
            y += ShadeBandWidth(n);
        }
        fill(0, y, w, h, base);
    } else if (hint == kShadeBottomToTop) {
        // Unlike the other styles, this one uses one-pixel rows: the bottom row is plain base, and
        // the rows above it go from the lightest step upward. With depth 55 and height 41, rows 39
        // up to 0 get steps 55 down to 16, the remaining steps fall above the box, and the final
        // fill is empty.
        fill(0, h - 1, w, h, base);
        int y = h - 1;
        for (int n = depth; n >= 1; --n) {
            fill(0, y - 1, w, y, step(base, n));
            --y;
        }
        fill(0, 0, w, y, base);
    } else if (hint.isEmpty() || hint == kShadeLeftToRight) {
        int x = 0;
        for (int n = depth; n >= 1; --n) {
            fill(x, 0, x + ShadeBandWidth(n), h, step(base, n));
            x += ShadeBandWidth(n);
        }
        fill(x, 0, w, h, base);
    } else if (hint == kShadeRightToLeft) {
        // This mirrors the left-to-right case, with bands taken off the right edge and the base
        // colour filling what is left on the left.
        int x = w;
        for (int n = depth; n >= 1; --n) {
            fill(x - ShadeBandWidth(n), 0, x, h, step(base, n));
            x -= ShadeBandWidth(n);
        }
        fill(0, 0, x, h, base);
    }
}

ShadePaintBoxWidget::ShadePaintBoxWidget(QWidget* parent) : QWidget(parent) {}

ShadePaintBoxWidget::ShadePaintBoxWidget(const QString& hint, int tag, const QColor& base, QWidget* parent)
    : QWidget(parent), hint_(hint), tag_(tag), base_(base)
{
}

void ShadePaintBoxWidget::setHint(const QString& hint)
{
    hint_ = hint;
    update();
}

void ShadePaintBoxWidget::setTag(int tag)
{
    tag_ = tag;
    update();
}

void ShadePaintBoxWidget::setBaseColour(const QColor& base)
{
    base_ = base;
    update();
}

void ShadePaintBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ShadePaintBox(p, size(), hint_, tag_, base_);
}

ShadePaintBoxWidget* NewDialogTitleStrip(const QColor& base, const QString& title, const QFont& font, int sideMargin,
                                         QLabel*& label, QWidget* parent)
{
    // By the bottom-to-top trace, this strip's top row is the base plus 16 and the row above its
    // bottom edge the base plus 55.
    auto* strip = new ShadePaintBoxWidget(kShadeBottomToTop, 55, base, parent);
    strip->setFixedHeight(41);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(sideMargin, 0, sideMargin, 0);
    label = new QLabel(title, strip);
    label->setFont(font);
    row->addWidget(label);
    return strip;
}

}  // namespace qlr

#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

class QFont;
class QLabel;
class QPainter;

namespace qlr {

// The shading styles a paint box names by its hint.
inline const QString kShadeTopToBottom = QStringLiteral("ShadeTopToBottom");
inline const QString kShadeBottomToTop = QStringLiteral("ShadeBottomToTop");
inline const QString kShadeLeftToRight = QStringLiteral("ShadeLeftToRight");
inline const QString kShadeRightToLeft = QStringLiteral("ShadeRightToLeft");

// The colour with the steps added to red, green and blue, each channel
// saturating at 255.
QColor LightenColour(int redStep, int greenStep, int blueStep, const QColor& colour);

// Width of the band of step n: 100 / n rounded half to even, plus one.
int ShadeBandWidth(int n);

// The depth a tag stands for: the tag itself from 1 to 55, else 35.
int ShadeDepth(int tag);

// Paints a box of the given size in the style its hint names (an empty hint
// shades left to right, an unknown one paints nothing) with the depth its tag
// gives, from the lightest step down to the base colour.
void ShadePaintBox(QPainter& painter, QSize size, const QString& hint, int tag, const QColor& base);

// A paint box that shades itself: the hint names the style, the tag gives
// the depth. Child widgets (a title label, say) sit on top of the shading.
class ShadePaintBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit ShadePaintBoxWidget(QWidget* parent = nullptr);
    ShadePaintBoxWidget(const QString& hint, int tag, const QColor& base, QWidget* parent = nullptr);

    const QString& hint() const { return hint_; }
    int tag() const { return tag_; }
    const QColor& baseColour() const { return base_; }
    void setHint(const QString& hint);
    void setTag(int tag);
    void setBaseColour(const QColor& base);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString hint_;
    int tag_ = 0;
    QColor base_ = Qt::white;
};

// A dialog's title strip: 41 pixels high, shaded from the bottom at depth 55
// on `base`, holding `title` in `font` with `sideMargin` pixels on each side.
// The label comes back through `label`; its colour is left to the caller.
ShadePaintBoxWidget* NewDialogTitleStrip(const QColor& base, const QString& title, const QFont& font, int sideMargin,
                                         QLabel*& label, QWidget* parent);

}  // namespace qlr

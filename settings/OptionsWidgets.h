#pragma once
#include "ui/ElidedLabel.h"
#include "settings/SettingsData.h"

#include <QLabel>
#include <QWidget>

namespace qlr {

// A page label of the options dialog: clickable, and drawn in the highlight
// colours while the pointer is over it.
class OptionsPageLabel : public QLabel {
    Q_OBJECT
public:
    OptionsPageLabel(const QString& caption, QWidget* parent);
    void setColours(const QColor& normalFont, const QColor& hoverBack, const QColor& hoverFont);
    bool isHot() const { return hot_; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();
    bool hot_ = false;
    QColor normalFont_, hoverBack_, hoverFont_;
};

// A colour swatch; clicking asks for a new colour.
class ColourSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent);
    ColourValue value() const { return value_; }
    void setValue(ColourValue v);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ColourValue value_ = 0;
};

// A default-font label: shows the font's caption drawn in the font itself, cut in the
// middle when the face name is long.
class FontLabel : public ElidedLabel {
    Q_OBJECT
public:
    explicit FontLabel(QWidget* parent);
    const FontSetting& fontSetting() const { return font_; }
    void setFontSetting(const FontSetting& f);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FontSetting font_;
};

}  // namespace qlr

#pragma once
#include "ui/ElidedLabel.h"
#include "shading/ShadeUnit.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace qlr {

// A shaded title strip with a caption and two small buttons (close, minimise).
class TitleStrip : public ShadePaintBoxWidget {
    Q_OBJECT
public:
    TitleStrip(const QString& caption, const QString& closeHint, const QString& minimizeHint, bool minimizePointsLeft,
               QWidget* parent);
    void setColours(const QColor& back, const QColor& font);

    QLabel* Caption = nullptr;
    QToolButton* CloseButton = nullptr;
    QToolButton* MinimizeButton = nullptr;
};

// The narrow strip a side panel collapses to; a click restores the panel.
class SideBarStrip : public ShadePaintBoxWidget {
    Q_OBJECT
public:
    SideBarStrip(const QString& caption, QWidget* parent);
    void setFontColour(const QColor& c);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString caption_;
    QColor font_ = Qt::white;
};

// Shown in the centre while no editor is open: the program name (the user's own title,
// perhaps), centred and cut to the panel's width.
class PlaceHolderPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlaceHolderPanel(QWidget* parent);
    void setTitle(const QString& title);
    ElidedLabel* TitleLabel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLabel();
};

}  // namespace qlr

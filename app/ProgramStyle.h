#pragma once
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace qlr {

// The program's look over the platform style, for every window: hints show
// after 250 ms and hide after 5000 ms, and the menu painter draws selected
// menu items in the colours of the settings while "XP Style Menu Items" is on
// (off, menus keep the platform look).
class TProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kHintShowDelay = 250;
    static constexpr int kHintHideDelay = 5000;

    TProgramStyle();

    // The application's style, made one of these first when it is not.
    static TProgramStyle* Installed();

    void SetMenuPainter(const QColor& selectedItemBack, const QColor& selectedBorder, const QColor& selectedItemFont,
                        bool active);
    bool menuPainterActive() const { return menuPainterActive_; }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    // The platform style decodes every size of a standard icon each time one is
    // asked for; the panels ask for the same few many times over.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    // The standard icons the platform style always has a picture for (its own
    // built-in ones, when the icon theme has none): the panels' buttons are laid
    // out without reading them.
    static bool HasBuiltInPicture(StandardPixmap standardIcon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool menuPainterActive_ = false;
    QColor selectedBack_;
    QColor selectedBorder_;
    QColor selectedFont_;
    mutable QHash<QString, QIcon> standardIcons_;
};

}  // namespace qlr

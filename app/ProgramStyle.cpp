#include "app/ProgramStyle.h"

#include "ui/DeferredIcon.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace qlr {

TProgramStyle::TProgramStyle()
{
    setObjectName(QStringLiteral("ProgramStyle"));
    // Every hint of the program passes here on its way to its widget.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TProgramStyle* TProgramStyle::Installed()
{
    if (auto* style = qobject_cast<TProgramStyle*>(QApplication::style()))
        return style;
    auto* style = new TProgramStyle;
    QApplication::setStyle(style);  // the application owns it from now on
    return style;
}

void TProgramStyle::SetMenuPainter(const QColor& selectedItemBack, const QColor& selectedBorder,
                                   const QColor& selectedItemFont, bool active)
{
    selectedBack_ = selectedItemBack;
    selectedBorder_ = selectedBorder;
    selectedFont_ = selectedItemFont;
    menuPainterActive_ = active;
    // Menus open now show the new look at once.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMenu"))
            w->update();
}

int TProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* ret) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return kHintShowDelay;
    return QProxyStyle::styleHint(hint, option, widget, ret);
}

void TProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const bool menuElement = element == CE_MenuItem || element == CE_MenuBarItem;
    if (!menuPainterActive_ || !menuElement || !item || !(item->state & State_Enabled)
        || !(item->state & State_Selected) || item->menuItemType == QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A menu bar title is selected while the mouse is over it and drawn as
    // such only while its menu is open (sunken).
    if (element == CE_MenuBarItem && !(item->state & State_Sunken)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem selected(*item);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        selected.palette.setColor(g, QPalette::Highlight, selectedBack_);
        selected.palette.setColor(g, QPalette::HighlightedText, selectedFont_);
    }
    // The platform style draws the item (icon, check, text, short-cut) on
    // the selected colour; the painter frames it with its border colour.
    QProxyStyle::drawControl(element, &selected, painter, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(selectedBorder_, 1));
    QRect r = item->rect;
    if (element == CE_MenuBarItem)
        r.adjust(0, 1, 0, -3);
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    painter->restore();
}

bool TProgramStyle::HasBuiltInPicture(StandardPixmap standardIcon)
{
    switch (standardIcon) {
        case SP_ArrowUp:
        case SP_ArrowDown:
        case SP_ArrowLeft:
        case SP_ArrowRight:
        case SP_TitleBarCloseButton:
        case SP_FileIcon:
        case SP_BrowserReload:
        case SP_LineEditClearButton:
        case SP_ToolBarHorizontalExtensionButton:
        case SP_ToolBarVerticalExtensionButton:
            return true;
        default:
            return false;
    }
}

QIcon TProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    // Without an option the icon depends only on the icon theme and the
    // application's direction; a line box asks for its clear button, and a
    // tool bar for its extension button, with one, of which only the
    // direction counts.
    const bool directionOnly = standardIcon == SP_LineEditClearButton
                               || standardIcon == SP_ToolBarHorizontalExtensionButton
                               || standardIcon == SP_ToolBarVerticalExtensionButton;
    if (option && !directionOnly)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    const QString key = QIcon::themeName() + QLatin1Char('/') + QString::number(int(standardIcon))
                        + (rightToLeft ? QStringLiteral("/rtl") : QString());
    auto it = standardIcons_.constFind(key);
    if (it == standardIcons_.cend()) {
        // Read from its files (or the icon theme) when first painted.
        QPointer<TProgramStyle> self(const_cast<TProgramStyle*>(this));
        auto make = [self, standardIcon, rightToLeft] {
            QStyleOption direction;
            direction.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
            return self ? self->QProxyStyle::standardIcon(standardIcon, &direction) : QIcon();
        };
        it = standardIcons_.insert(key, HasBuiltInPicture(standardIcon) ? DeferredDrawnIcon(make) : DeferredIcon(make));
    }
    return *it;
}

bool TProgramStyle::eventFilter(QObject* watched, QEvent* event)
{
    // A hint stays for five seconds unless its widget asks for another time.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->toolTipDuration() < 0)
            w->setToolTipDuration(kHintHideDelay);
    }
    return QProxyStyle::eventFilter(watched, event);
}

}  // namespace qlr

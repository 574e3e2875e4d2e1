/*
 * Sets a style sheet on the given calendar that paints the object named qt_calendar_navigationbar,
 * the title bar QCalendarWidget builds, in the month-title back colour, and its tool buttons' text
 * in the month-title font colour, both as #rrggbb names; any earlier sheet on that calendar is
 * replaced.
 */
#include "panels/CalendarTitleStyle.h"

#include "settings/Settings.h"

#include <QCalendarWidget>

namespace qlr {

void ApplyCalendarTitleColours(QCalendarWidget* calendar, const Settings& settings)
{
    const QColor back = settings.colour(ColourKey::CalendarMonthTitleBack);
    const QColor font = settings.colour(ColourKey::CalendarMonthTitleFont);
    calendar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }"
                                           " #qt_calendar_navigationbar QToolButton { color: %2; }")
                                .arg(back.name(), font.name()));
}

}  // namespace qlr

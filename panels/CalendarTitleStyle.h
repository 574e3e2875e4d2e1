#pragma once

#include <QString>

class QCalendarWidget;

namespace qlr {

class Settings;

// Paints a month calendar's title bar in the calendar panel's month-title colours,
// so the dialogs' calendars look like the side panel's.
void ApplyCalendarTitleColours(QCalendarWidget* calendar, const Settings& settings);

}  // namespace qlr

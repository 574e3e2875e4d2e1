#pragma once
#include <QPixmap>

namespace qlr {

// The calendar's own pictures, drawn at run time, 24 x 24 on a transparent
// ground. Each is drawn once and shared.

// Behind the number of a day that has an entry.
const QPixmap& CalendarEntryPicture();
// Around the day of the active day tab.
const QPixmap& CalendarHighlightPicture();
// The glyph of the step buttons: pointing up for the previous month, down for
// the next.
const QPixmap& CalendarStepPicture(bool up);

}  // namespace qlr

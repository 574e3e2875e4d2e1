#pragma once
#include <QIcon>

namespace qlr {

// Tool-bar pictures the program draws itself; the desktop's icon theme is
// used first where it has one.
QIcon SaveIcon();
QIcon FindIcon();
QIcon TodayIcon();
// The program's own icon: the windows' icon and the tray icon.
QIcon ProgramIcon();
QIcon PrintIcon();
QIcon PrintPreviewIcon();

}  // namespace qlr

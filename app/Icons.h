#pragma once
#include <QIcon>

namespace qlr {

// Tool-bar pictures the program draws itself; the desktop's icon theme is
// used first where it has one.
QIcon SaveIcon();
QIcon FindIcon();
QIcon TodayIcon();

}  // namespace qlr

#pragma once
#include <QIcon>

#include <functional>

namespace qlr {

// An icon made the first time it is painted or asked about, not when it is
// set: the icons of tool bars, panels and menus (drawn, decoded from files or
// looked up in the icon theme) wait until the window is on the screen, and
// those of hidden bars and unopened menus until they are seen. Copies share
// the one icon made.
QIcon DeferredIcon(std::function<QIcon()> make);

// The same for an icon that always has a picture (a drawn one, or a drawn
// fallback): laying out a tool bar asks whether its buttons have icons, and
// this one answers without being made.
QIcon DeferredDrawnIcon(std::function<QIcon()> make);

}  // namespace qlr

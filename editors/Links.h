#pragma once
// Links in an editor's text: which texts show as links (core/LinkText), and
// handing an openable one to the desktop.
#include "core/LinkText.h"

#include <QUrl>

#include <functional>

namespace qlr {

// Hands an openable URL to the desktop (QDesktopServices unless replaced).
void OpenLink(const QUrl& url);
// Replaces the desktop for tests; an empty function restores it.
void SetLinkOpener(std::function<void(const QUrl&)> opener);

}  // namespace qlr

#pragma once
// Links in an editor's text: which texts show as links, and which of them
// may be handed to the desktop.
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace qlr {

// What the editor shows as a link: scheme URLs (http, ftp, mailto, file and
// the like) and "www." addresses, without trailing punctuation.
const QRegularExpression& LinkPattern();

// The URL to open for a clicked link text, or nothing. Only web and mail
// links are opened (http, https, ftp, mailto; "www." means http); a file, a
// path or any other scheme could start a program and is never handed on.
std::optional<QUrl> OpenableLink(const QString& linkText);

// Hands an openable URL to the desktop (QDesktopServices unless replaced).
void OpenLink(const QUrl& url);
// Replaces the desktop for tests; an empty function restores it.
void SetLinkOpener(std::function<void(const QUrl&)> opener);

}  // namespace qlr

#pragma once
// Which texts count as links: the editor shows them as links and the HTML
// export writes them as links. Plain functions, no window.
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <optional>

namespace qlr {

// What the editor shows as a link: scheme URLs (http, ftp, mailto, file and
// the like) and "www." addresses, without trailing punctuation.
const QRegularExpression& LinkPattern();

// The URL to open for a clicked link text, or nothing. Only web and mail
// links are opened (http, https, ftp, mailto; "www." means http); a file, a
// path or any other scheme could start a program and is never handed on.
std::optional<QUrl> OpenableLink(const QString& linkText);

}  // namespace qlr

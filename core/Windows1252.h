#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace qlr {

// The Windows-1252 code page, which older settings files and pass phrases use. The five
// bytes it leaves undefined stand for the control characters of the same number, so any
// bytes decode and encode back to themselves.
QString FromWindows1252(const QByteArray& bytes);
// nullopt when the text holds a character the code page cannot hold.
std::optional<QByteArray> ToWindows1252(const QString& text);

}  // namespace qlr

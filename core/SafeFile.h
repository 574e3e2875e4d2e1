#pragma once
#include <QByteArray>
#include <QString>

namespace qlr {

// Replaces (or creates) the file at path with data, all or nothing: the data goes to a new
// file beside it, every write, the flush to disk and the close are checked, and only then is
// the new file renamed over the old one. On any failure (a full disk among them) the old
// file is left byte for byte and false is returned with the reason in *error. The rename
// replaces a symbolic link at path by the file; it never writes through it.
bool ReplaceFileContents(const QString& path, const QByteArray& data, QString* error = nullptr);

}  // namespace qlr

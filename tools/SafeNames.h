#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qlr {

// A name from the journal made fit to be one file or folder name: no path
// separators, no control characters, never "." or "..", never empty.
QString SafeFileName(const QString& name);

// Whether path lies inside folder (both made absolute and clean first).
bool IsInsideFolder(const QString& path, const QString& folder);

// Writes data as a new file root/folders.../name, making the folders as needed, without
// following a symbolic link anywhere below root: each folder and the file are opened
// relative to the one above and never through a link. An existing file is never
// overwritten. False with the reason in *error.
bool WriteNewFileBelow(const QString& root, const QStringList& folders, const QString& name, const QByteArray& data,
                       QString* error);

}  // namespace qlr

#pragma once
#include <QString>

namespace qlr {

// A name from the journal made fit to be one file or folder name: no path
// separators, no control characters, never "." or "..", never empty.
QString SafeFileName(const QString& name);

// Whether path lies inside folder (both made absolute and clean first).
bool IsInsideFolder(const QString& path, const QString& folder);

}  // namespace qlr

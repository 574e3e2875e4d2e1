#pragma once
// The Windows edition keeps its journal QLR.db as a Jet (or ACE) database.
// A user who copies it over finds a file this program cannot open as its
// journal; the import reads it instead.
#include <QString>

namespace qlr {

// Whether the file begins as a Jet or ACE database does: bytes 4..19 hold
// "Standard Jet DB" or "Standard ACE DB" and a zero byte.
bool IsJetDatabaseFile(const QString& path);

}  // namespace qlr

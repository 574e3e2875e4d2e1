#pragma once
#include <QString>

namespace qlr {

// The product name: the window caption and the caption of messages that
// speak for the whole program. The user's alternative title (a setting)
// replaces it only in the main window's caption and the dialogs that follow it.
inline const QString kProgramTitle = QStringLiteral("Quillary");

}  // namespace qlr

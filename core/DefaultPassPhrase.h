#pragma once
#include <QString>

namespace qlr {

// The pass phrase in force while the user has set no password: the default
// of the "DefaultPassPhrase" setting, which journals made so far depend on.
inline const QString kDefaultPassPhrase = QStringLiteral("[bxPanelFrame]");

}  // namespace qlr

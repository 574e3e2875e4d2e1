#pragma once
#include <QString>

namespace qlr {

// The program's files all live in its own folder (the application folder),
// so a copy of that folder is a working program beside its journal.
struct AppPaths {
    QString folder;  // always ends with '/'

    static AppPaths fromApplication();
    static AppPaths inFolder(const QString& folder);

    QString database() const { return folder + QStringLiteral("QLR.db"); }
    QString lockFile() const { return folder + QStringLiteral("QLR.ldb"); }
    QString settings() const { return folder + QStringLiteral("QLR.ini"); }
    QString file(const QString& name) const { return folder + name; }
};

inline const QString kDatabaseName = QStringLiteral("QLR.db");
inline const QString kLockFileName = QStringLiteral("QLR.ldb");

}  // namespace qlr

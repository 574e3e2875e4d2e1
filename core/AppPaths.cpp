/*
 * Turns a folder into the absolute, cleaned base that every program path is built on, with exactly
 * one trailing '/'.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace qlr {

AppPaths AppPaths::inFolder(const QString& folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    // cleanPath keeps a trailing slash only for the root, so "/" does not become "//".
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return AppPaths{f};
}

AppPaths AppPaths::fromApplication()
{
    return inFolder(QCoreApplication::applicationDirPath());
}

}  // namespace qlr

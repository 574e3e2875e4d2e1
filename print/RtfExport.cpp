#include "print/RtfExport.h"

#include "core/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qlr {
namespace {

QString cannotCreate(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString ExportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

RtfExportResult ExportRtfFile(const QString& folder, const QString& title, const QByteArray& rtf)
{
    RtfExportResult r;
    const QString name = title + QStringLiteral(".rtf");
    r.path = QDir(folder).filePath(name);
    // A separator in the title would reach into another folder.
    if (title.contains(QLatin1Char('/')) || title.contains(QChar(0))) {
        r.error = cannotCreate(r.path, QStringLiteral("The file name is not valid."));
        return r;
    }
    if (!QFileInfo(folder).isDir()) {
        r.error = cannotCreate(r.path, QStringLiteral("The folder does not exist."));
        return r;
    }
    // The old file is replaced only once the new one is complete. The journal's text is
    // private: a new file is readable by its owner only.
    QString error;
    if (!ReplaceFileContents(r.path, rtf, &error, 0600)) {
        r.error = cannotCreate(r.path, error);
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace qlr

#include "print/RtfExport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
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
    // The old file is replaced only once the new one is complete.
    QSaveFile file(r.path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = cannotCreate(r.path, file.errorString());
        return r;
    }
    if (file.write(rtf) != rtf.size() || !file.commit()) {
        r.error = cannotCreate(r.path, file.errorString());
        file.cancelWriting();
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace qlr

#pragma once
// Quick export: the rich text of an open page as an RTF file in a folder,
// named after the page's title.
#include <QByteArray>
#include <QString>

namespace qlr {

struct RtfExportResult {
    bool ok = false;
    QString path;   // the file meant, also when it could not be written
    QString error;  // the message for the user when !ok
};

// The folder quick exports go to: the user's desktop folder.
QString ExportFolder();

// Writes `rtf` to folder + "/" + title + ".rtf", replacing a file of that
// name. A title that cannot be a file name in that folder (it holds a "/")
// and a missing folder fail, and nothing is written.
RtfExportResult ExportRtfFile(const QString& folder, const QString& title, const QByteArray& rtf);

}  // namespace qlr

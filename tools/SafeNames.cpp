#include "tools/SafeNames.h"

#include <QDir>
#include <QFileInfo>

namespace qlr {

QString SafeFileName(const QString& name)
{
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c == QChar::Null)
            s += QLatin1Char('_');
        else
            s += c;
    }
    s = s.trimmed();
    // Leading dots would hide the file or climb out of the folder.
    for (qsizetype i = 0; i < s.size() && s[i] == QLatin1Char('.'); ++i)
        s[i] = QLatin1Char('_');
    if (s.isEmpty())
        s = QStringLiteral("_");
    // Keep well under the usual 255-byte limit of a file name.
    while (s.toUtf8().size() > 200)
        s.chop(1);
    return s;
}

bool IsInsideFolder(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return p.startsWith(f + QLatin1Char('/'));
}

}  // namespace qlr

/*
 * Recognises a Jet or ACE database by the sixteen bytes after the first four; a file that cannot
 * be opened or is shorter than twenty bytes counts as neither.
 */
#include "storage/WindowsEdition.h"

#include <QFile>

namespace qlr {

bool IsJetDatabaseFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(20);
    if (head.size() < 20)
        return false;
    const QByteArray name = head.mid(4, 16);
    return name == QByteArray("Standard Jet DB", 16) || name == QByteArray("Standard ACE DB", 16);
}

}  // namespace qlr

#include "storage/WindowsEdition.h"

#include "core/MessageBox.h"
#include "core/ProgramTitle.h"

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

QString WindowsEditionJournalText(const QString& path)
{
    return path + QStringLiteral(" is a journal of the Windows edition of ") + kProgramTitle
         + QStringLiteral(" (a Jet database). This program keeps its journal in another form and cannot open "
                          "that file as its journal.")
         + CRLF + CRLF + QStringLiteral("Its entries, documents and to-do items come into a journal of this program with ")
         + kImportCommandPath
         + QStringLiteral(", which reads its tables Entry and OtherDocs and, where the file has it, ToDo.");
}

}  // namespace qlr

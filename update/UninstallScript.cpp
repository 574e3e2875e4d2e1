#include "update/UninstallScript.h"

#include "core/ShellQuote.h"

#include <QDir>
#include <QFile>

namespace qlr {
namespace {

// The folder and the mask's literal runs quoted, the mask's "*" left to the
// shell: '/My Journal/'*QLR.db
QString quotedPattern(const QString& folder, const QString& mask)
{
    const QStringList runs = mask.split(QLatin1Char('*'));
    QString pattern = ShellQuote(folder + runs.first());
    for (qsizetype i = 1; i < runs.size(); ++i) {
        pattern += QLatin1Char('*');
        if (!runs.at(i).isEmpty())
            pattern += ShellQuote(runs.at(i));
    }
    return pattern;
}

}  // namespace

UninstallScript::UninstallScript(QString folder, QString programName, int waitSeconds)
    : folder_(std::move(folder)), programName_(std::move(programName)), waitSeconds_(std::max(0, waitSeconds))
{
    if (!folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

QStringList UninstallScript::fileMasks() const
{
    // Hunspell dictionaries the user put beside the program go with it.
    return {QStringLiteral("*QLR.db"), QStringLiteral("*.adm"),     programName_,
            QStringLiteral("QLR.ini"), QStringLiteral("QLR.pdf"),   QStringLiteral("*.adu"),
            QStringLiteral("*.adl"),   QStringLiteral("Spell.cfg"), QStringLiteral("*.aff"),
            QStringLiteral("*.dic")};
}

QString UninstallScript::text() const
{
    QString s = QStringLiteral("#!/bin/sh\n"
                               "# Removes Quillary from its folder once the program has ended.\n");
    s += QStringLiteral("sleep %1\n").arg(waitSeconds_);
    for (const QString& mask : fileMasks())
        s += QStringLiteral("rm -f -- ") + quotedPattern(folder_, mask) + QLatin1Char('\n');
    return s;
}

QString UninstallScript::DefaultPath()
{
    return QDir(QDir::tempPath()).filePath(kFileName);
}

bool UninstallScript::write(const QString& path, QString* error) const
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // A relative folder would make the shell remove files wherever it runs.
    if (!QDir::isAbsolutePath(folder_))
        return fail(QStringLiteral("The program's folder is not an absolute path."));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("The folder could not be created."));
    // The temporary folder is shared: the old file (or a link of that name) is
    // removed and a new one made that no one else can have prepared or follow.
    QFile f(path);
    if (QFileInfo(path).isSymLink() || f.exists()) {
        if (!f.remove())
            return fail(f.errorString());
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return fail(f.errorString());
    const QByteArray bytes = text().toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        const QString reason = f.errorString();
        f.close();
        f.remove();
        return fail(reason);
    }
    f.close();
    return true;
}

}  // namespace qlr

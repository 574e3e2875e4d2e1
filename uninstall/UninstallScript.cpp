#include "uninstall/UninstallScript.h"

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

QString UninstallScript::text() const
{
    QString s = QStringLiteral(
        "#!/bin/sh\n"
        "# Removes Quillary from its folder once the program has ended.\n");
    s += QStringLiteral("sleep %1\n").arg(waitSeconds_);
    const auto remove = [&s](const QString& target) { s += QStringLiteral("rm -f -- ") + target + QLatin1Char('\n'); };
    const auto pattern = [this](const char* mask) { return quotedPattern(folder_, QLatin1String(mask)); };
    const auto exact = [this](const QString& name) { return ShellQuote(folder_ + name); };
    remove(pattern("*QLR.db"));
    remove(pattern("*.adm"));
    // The program's own name is taken literally: a "*" in it is no pattern.
    remove(exact(programName_));
    remove(exact(QStringLiteral("QLR.ini")));
    remove(exact(QStringLiteral("QLR.pdf")));
    remove(pattern("*.adu"));
    remove(pattern("*.adl"));
    remove(exact(QStringLiteral("Spell.cfg")));
    // Hunspell .aff/.dic files beside the program are the user's own and stay.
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

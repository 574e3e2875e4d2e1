/*
 * Creates, checks and removes a desktop-entry shortcut to the program, either on the user's
 * desktop or in the autostart folder. forUser gathers those folders, the running executable and
 * the application folder into Places. pathFor turns a location word into the entry's file inside
 * one of them, and exists and createOrRemove work from that path. desktopEntry builds the entry's
 * text, quoting the program through quoteExecArgument and then escapeValue. CreateDesktopShortcut
 * wraps creation and warns the user when it fails.
 */
#include "settings/Shortcuts.h"

#include "ui/MessageBox.h"
#include "core/SafeFile.h"

#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace qlr {
namespace {

const QString kFileName = QStringLiteral("Quillary.desktop");

// Values of a desktop entry escape the backslash and line breaks.
QString escapeValue(QString s)
{
    // The backslash is doubled first, so the backslashes added by the replacements below are not
    // doubled again; a tab thus becomes the two characters "\t".
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return s;
}

}  // namespace

DesktopShortcuts DesktopShortcuts::forUser(const AppPaths& paths)
{
    Places p;
    p.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // This is the autostart subfolder of the generic config location, where XDG desktops look for
    // entries to start at log-on.
    p.startUp = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    p.program = QCoreApplication::applicationFilePath();
    p.workingFolder = paths.folder;
    return DesktopShortcuts(std::move(p));
}

QString DesktopShortcuts::pathFor(const QString& location) const
{
    // A word other than the two constants, or a folder that writableLocation could not give,
    // leaves the folder empty and so the path empty.
    const QString folder = location == kShortcutDesktop   ? places_.desktop
                           : location == kShortcutStartUp ? places_.startUp
                                                          : QString();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(kFileName);
}

bool DesktopShortcuts::exists(const QString& location) const
{
    const QString path = pathFor(location);
    return !path.isEmpty() && QFile::exists(path);
}

bool DesktopShortcuts::createOrRemove(const QString& location, bool remove) const
{
    const QString path = pathFor(location);
    // An unknown location counts as success, since there is nothing to do.
    if (path.isEmpty())
        return true;
    if (remove)
        return !QFile::exists(path) || QFile::remove(path);
    // An existing entry is kept as it stands, whatever program it names.
    if (QFile::exists(path))
        return true;
    // The autostart folder need not exist yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (!ReplaceFileContents(path, desktopEntry(places_.program, places_.workingFolder).toUtf8()))
        return false;
    // Desktops only launch entries on the desktop that are marked executable.
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

QString DesktopShortcuts::quoteExecArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // "%" introduces a field code anywhere on the line.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    // Example: /x/100% gives "/x/100%%" with the quotes around it.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DesktopShortcuts::desktopEntry(const QString& program, const QString& workingFolder)
{
    QString folder = workingFolder;
    // A trailing slash is dropped, but the root "/" stays whole; "/home/u/app/" becomes
    // "/home/u/app".
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Version=1.0\n"
               "Name=Quillary\n"
               "Comment=Journal, documents and to-do list\n"
               "Exec=%1\n"
               "Path=%2\n"
               "Terminal=false\n"
               "Categories=Office;\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(escapeValue(quoteExecArgument(program)), escapeValue(folder));
}

// An entry that already exists also gives true. A warning naming the path appears only when a file
// step failed.
bool CreateDesktopShortcut(const DesktopShortcuts& shortcuts, QWidget* parent)
{
    if (shortcuts.createOrRemove(kShortcutDesktop, false))
        return true;
    ShowWarning(QStringLiteral("Create Shortcut"),
                QStringLiteral("The desktop shortcut could not be created:") + CRLF + CRLF
                    + shortcuts.pathFor(kShortcutDesktop),
                parent);
    return false;
}

}  // namespace qlr

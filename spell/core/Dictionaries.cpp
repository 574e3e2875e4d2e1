/*
 * Looks for Hunspell dictionaries as NAME.aff and NAME.dic pairs in a list of folders, turns their
 * names into readable language names and picks one when none is configured. FindDictionaries() is
 * the only function here that reads the file system; the others work on its result.
 */
#include "spell/core/Dictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace qlr {

QStringList DefaultDictionaryFolders(const QString& programFolder)
{
    return {programFolder, QDir(programFolder).filePath(QStringLiteral("dictionaries")),
            QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

QList<DictionaryFile> FindDictionaries(const QStringList& folders)
{
    QList<DictionaryFile> found;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // An empty entry is skipped instead of being read as the current directory.
        if (folder.isEmpty() || !dir.exists())
            continue;
        for (const QFileInfo& aff : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable)) {
            // Everything before the last dot: en_GB.ise.aff gives en_GB.ise.
            const QString name = aff.completeBaseName();
            const QFileInfo dic(dir.filePath(name + QStringLiteral(".dic")));
            if (!dic.isFile() || !dic.isReadable())
                continue;
            const bool known =
                std::any_of(found.begin(), found.end(), [&](const DictionaryFile& d) { return d.name == name; });
            // Folders are read in order, so the first folder holding a name wins. The sort
            // afterwards does not change which files are kept.
            if (!known)
                found.append({name, aff.absoluteFilePath(), dic.absoluteFilePath()});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const DictionaryFile& a, const DictionaryFile& b) { return a.name < b.name; });
    return found;
}

QString DictionaryDisplayName(const QString& name)
{
    const QLocale locale(name);
    if (locale.language() == QLocale::C)
        return name;
    const QString language = QLocale::languageToString(locale.language());
    // "de" gives only the language; "de_AT" also gives the territory, as in German (Austria).
    if (!name.contains(u'_'))
        return language;
    return language + QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + u')';
}

QString DefaultDictionaryName(const QList<DictionaryFile>& found, const QString& systemLocaleName)
{
    auto has = [&](const QString& n) {
        return std::any_of(found.begin(), found.end(), [&](const DictionaryFile& d) { return d.name == n; });
    };
    // Only an exact name matches: a system locale de_CH does not pick de_DE.
    if (has(systemLocaleName))
        return systemLocaleName;
    if (has(QStringLiteral("en_US")))
        return QStringLiteral("en_US");
    return found.isEmpty() ? QString() : found.first().name;
}

}  // namespace qlr

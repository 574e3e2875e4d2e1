#pragma once
// The spelling dictionaries that are installed: pairs of NAME.aff and
// NAME.dic in the program's folder or the system's dictionary folders.
#include <QList>
#include <QString>
#include <QStringList>

namespace qlr {

struct DictionaryFile {
    QString name;  // "en_US"
    QString aff;
    QString dic;
};

// The folders searched, in order: the program's folder and its
// "dictionaries" folder, then the system's hunspell and myspell folders.
QStringList DefaultDictionaryFolders(const QString& programFolder);

// Every dictionary found in `folders`, sorted by name; where two folders
// hold the same name the earlier folder wins.
QList<DictionaryFile> FindDictionaries(const QStringList& folders);

// "English (United States)" for "en_US"; the name itself when unknown.
QString DictionaryDisplayName(const QString& name);

// The dictionary to use when none is chosen: the system language's, else
// US English, else the first there is (empty when there is none).
QString DefaultDictionaryName(const QList<DictionaryFile>& found, const QString& systemLocaleName);

}  // namespace qlr

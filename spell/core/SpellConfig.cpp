/*
 * Reads and writes the spelling configuration as UTF-8 text: a [Spelling] section with a Language=
 * line, then a [Words] section holding one word per line.
 */
#include "spell/core/SpellConfig.h"

#include <QFile>
#include <QSaveFile>

namespace qlr {

namespace {
const QString kSettingsSection = QStringLiteral("[Spelling]");
const QString kWordsSection = QStringLiteral("[Words]");
const QString kLanguageKey = QStringLiteral("Language=");
}  // namespace

SpellConfig ReadSpellConfig(const QString& path)
{
    SpellConfig config;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return config;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    bool inWords = false;
    for (QString line : lines) {
        // Trimming also drops the carriage return at the end of CRLF lines.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            // Any section header ends the word list; only [Words], in any letter case, starts it.
            inWords = line.compare(kWordsSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inWords) {
            if (!config.userWords.contains(line))
                config.userWords << line;
        } else if (line.startsWith(kLanguageKey, Qt::CaseInsensitive)) {
            // Outside [Words], the key is accepted under any section, and the last such line wins.
            config.language = line.mid(kLanguageKey.size()).trimmed();
        }
    }
    return config;
}

bool WriteSpellConfig(const QString& path, const SpellConfig& config)
{
    QString text = kSettingsSection + u'\n' + kLanguageKey + config.language + u'\n' + kWordsSection + u'\n';
    for (const QString& w : config.userWords)
        text += w + u'\n';
    // QSaveFile replaces the file only on commit(), so a failed write leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    return f.commit();
}

}  // namespace qlr

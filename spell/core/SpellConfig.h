#pragma once
// "Spell.cfg" in the program's folder: the chosen dictionary and the user's
// own words.
#include <QString>
#include <QStringList>

namespace qlr {

inline const QString kSpellConfigName = QStringLiteral("Spell.cfg");

struct SpellConfig {
    QString language;       // a dictionary name such as "en_US"; empty: the default
    QStringList userWords;  // in the order they were added, no duplicates
    bool operator==(const SpellConfig&) const = default;
};

// A missing or unreadable file gives the empty configuration.
SpellConfig ReadSpellConfig(const QString& path);
// Replaces the file as a whole; false when it could not be written.
bool WriteSpellConfig(const QString& path, const SpellConfig& config);

}  // namespace qlr

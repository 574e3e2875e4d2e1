#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>
#include <vector>

namespace qlr {

// A legacy file that cannot be read or imported; the text says why.
struct LegacyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The rows of a previous edition's journal, as the import needs them. Texts
// are the stored forms in the 8-bit code page the texts were written in;
// `modified` is invalid where the legacy row holds no date that can be read.
struct LegacyDocument {
    QString name;
    QString category;
    QByteArray text;
    QDateTime modified;
};

struct LegacyEntry {
    QString key;  // sYYYYMMDD as the legacy file holds it
    QByteArray text;
    QDateTime modified;
};

// A to-do item of the Windows edition's journal, its values as the file
// holds them (the import makes them the list's own).
struct LegacyToDo {
    QString targetDate;  // a date key, "99999999" for none
    QString priority;    // "Low", "Medium" or "High"
    QString description;
    bool done = false;
};

struct LegacyJournal {
    std::vector<LegacyDocument> documents;
    std::vector<LegacyEntry> entries;
    // Only the Windows edition's journal has a to-do list.
    bool hasToDoTable = false;
    std::vector<LegacyToDo> toDos;
};

// Jet keeps a date as a double: days since 30 December 1899, the fraction
// being the time of day (for days before, the time counts the other way).
// Invalid for values that name no day; to the millisecond otherwise.
QDateTime JetDateTime(double value);

// A text as the legacy file stores it (UTF-16 from the engine) turned back
// into the Windows Western code page the previous edition wrote it in.
QByteArray LegacyTextBytes(const QString& text);

}  // namespace qlr

#pragma once
#include "storage/BusyWork.h"
#include "legacy/LegacyJournal.h"
#include "storage/StrongCipher.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qlr {

class Connection;
class DayEntryStore;
class TDataModule1;
class JournalChanges;
class TLbBlowfish;

// The import's file choice: previous editions' .mdb files, and any file, for
// the Windows edition's journal keeps its name QLR.db.
inline const QString kImportFileFilter = QStringLiteral("QLR Database (*.mdb *.MDB);;All Files (*)");

// The legacy texts' cipher is an XOR with one 8-byte block mask, and every
// legacy text is rich text beginning "{\rtf1". The first block of a cipher
// text gives six mask bytes; the zero padding and byte count of every final
// block, and what rich text looks like, give the other two. The mask is
// accepted only when every cipher text then begins "{\rtf" and ends in a
// well-formed block. nullopt: no mask fits, the texts cannot be read.
std::optional<std::array<std::uint8_t, 8>> DeriveLegacyMask(const LegacyJournal& journal);

// Whether a legacy stored form is cipher text (neither empty nor rich text).
bool IsLegacyCipherText(const QByteArray& stored);

struct LegacyImportCounts {
    int entriesImported = 0;
    int documentsImported = 0;
    // Failures include rows that already existed.
    int entriesFailed = 0;
    int documentsFailed = 0;
    int entriesExisting = 0;
    int documentsExisting = 0;
    // To-do items, where the file had a to-do list.
    bool toDoTable = false;
    int toDosImported = 0;
    int toDosFailed = 0;  // those already in the list among them
    int toDosExisting = 0;
};

// The journal an import writes into: its connection, its day lists and the
// key its texts are stored under. The program's comes from its data module;
// the companion tool makes one of its own.
struct LegacyImportTarget {
    Connection& db;
    DayEntryStore& days;
    TextKey key;
    // Told once the import ends, whatever it wrote (the program's data module's).
    const JournalChanges* changes = nullptr;
};
LegacyImportTarget ImportTargetOf(TDataModule1& data);

// A row the import passes over, told as it goes (the command shows it).
struct ImportNotice {
    enum class Kind {
        DocumentExists,  // `row` names it; `category` is where the journal has it
        DocumentFailed,  // `row` is its name
        EntryExists,     // `row` is its date key
        EntryFailed,     // `row` is its key as the legacy file holds it
    };
    Kind kind;
    QString row;
    QString category;
};
using ImportNotices = std::function<void(const ImportNotice&)>;

// Imports the documents, then the journal entries, then the to-do items, each
// row on its own: a document or entry that exists already or fails is
// told to `notices` (what was imported before it is committed by then) and
// counted, and the rows before it stay; a to-do item the list holds already
// (same day, priority, text and state) is only counted. Texts are deciphered
// under `legacyKey` and stored under the journal's current key. Throws
// DbError only when the journal itself cannot be written at all.
LegacyImportCounts ImportLegacyRows(const LegacyImportTarget& target, const LegacyJournal& journal,
                                    const TLbBlowfish& legacyKey, BusyWork& work, const ImportNotices& notices = {});
LegacyImportCounts ImportLegacyRows(TDataModule1& data, const LegacyJournal& journal, const TLbBlowfish& legacyKey,
                                    BusyWork& work, const ImportNotices& notices = {});

// The import of rows already read: derives the legacy key, imports. Throws
// LegacyError, whose text says in the user's words why nothing could be
// imported, or DbError when the journal refuses.
LegacyImportCounts ImportLegacyJournalRows(const LegacyImportTarget& target, const LegacyJournal& journal,
                                           BusyWork& work, const ImportNotices& notices = {});

// The import of a file: reads it (in the helper process, see LegacyReader.h),
// derives the key, imports. Throws as ImportLegacyJournalRows.
LegacyImportCounts ImportLegacyFileRows(const LegacyImportTarget& target, const QString& path, BusyWork& work,
                                        const ImportNotices& notices = {});

}  // namespace qlr

#pragma once
#include "storage/BusyWork.h"
#include "storage/LegacyJournal.h"
#include "storage/StrongCipher.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qlr {

class Connection;
class DayEntryStore;
class TDataModule1;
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
};
LegacyImportTarget ImportTargetOf(TDataModule1& data);

// Imports the documents, then the journal entries, then the to-do items, each
// row on its own: a document or entry that exists already or fails is
// reported and counted, and the rows before it stay; a to-do item the list
// holds already (same day, priority, text and state) is only counted. Texts are deciphered under `legacyKey` and stored under the
// journal's current key. Throws DbError only when the journal itself cannot
// be written at all.
LegacyImportCounts ImportLegacyRows(const LegacyImportTarget& target, const LegacyJournal& journal,
                                    const TLbBlowfish& legacyKey, BusyWork& work);
LegacyImportCounts ImportLegacyRows(TDataModule1& data, const LegacyJournal& journal,
                                    const TLbBlowfish& legacyKey, BusyWork& work);

// "Number of Calendar Entries Imported: ..." as the import's last message,
// with the to-do items' counts after it when the file had a to-do list.
QString ImportStatisticsText(const LegacyImportCounts& counts);

// The import of rows already read: derive the legacy key, import. Any error
// outside the rows ends it with "error importing legacy data: " and the
// reason; nullopt then.
std::optional<LegacyImportCounts> ImportLegacyJournal(TDataModule1& data, const LegacyJournal& journal,
                                                      BusyWork& work);

// The import command after the file was chosen: read (in the helper process,
// see LegacyReader.h), derive the key, import. Any error outside the rows
// ends it with "error importing legacy data: " and the reason; nullopt then.
// The statistics are the caller's to show, once the panels show the new rows.
std::optional<LegacyImportCounts> ImportLegacyFile(const LegacyImportTarget& target, const QString& path,
                                                   BusyWork& work);
std::optional<LegacyImportCounts> ImportLegacyFile(TDataModule1& data, const QString& path, BusyWork& work);

}  // namespace qlr

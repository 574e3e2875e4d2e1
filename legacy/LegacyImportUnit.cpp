/*
 * Imports the documents, day entries and to-do items of a legacy journal into the current
 * database. Legacy texts that are not plain rich text are base64 blocks under an 8-byte mask,
 * which DeriveLegacyMask recovers from the texts themselves by matching their known start and
 * their final-block layout. importRead sets that mask on the legacy key before any row is written,
 * and it stops the whole import if no mask fits. Each text is deciphered and then enciphered again
 * under the current key. ImportLegacyRows skips rows that are already present, writes each new row
 * in its own savepoint inside a time-limited batch, reports progress and notices, and counts every
 * outcome.
 */
#include "legacy/LegacyImportUnit.h"

#include "core/Clock.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"
#include "legacy/LegacyReader.h"
#include "storage/ToDoStore.h"
#include "storage/Transaction.h"

#include <QElapsedTimer>

#include <cstring>
#include <functional>
#include <optional>

namespace qlr {

namespace {

// Category that also marks a document as already imported when a row of the same name is found
// under it.
const QString kImportedDocs = QStringLiteral("Imported Docs");

// A to-do item's day as the list keeps it: a date key, or none.
QString toDoDate(const QString& text)
{
    // A key counts only if it has eight characters, names a valid day and converts back to the
    // same text. Keys with other lengths or an impossible day become kNoTargetDate.
    const QString key = text.trimmed();
    const QDate day = KeyToDate(key);
    return key.size() == 8 && day.isValid() && DateToKey(day) == key ? key : kNoTargetDate;
}

// One of the list's three priorities; anything else is the middle one.
QString toDoPriority(const QString& text)
{
    // Matching ignores case and surrounding blanks but returns the canonical spelling, e.g. " high
    // " gives "High". Empty text gives Medium.
    const QString p = text.trimmed();
    for (const char* known : {"Low", "Medium", "High"})
        if (p.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return QLatin1String(known);
    return QStringLiteral("Medium");
}

// ---- the legacy mask --------------------------------------------------------

// Bytes that make up most of any rich text: control words, digits, groups,
// blanks and line ends.
bool commonRtfByte(std::uint8_t b)
{
    // Upper-case letters are left out, so a candidate that turns text into lower-case control
    // words scores higher.
    return (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '\\' || b == ' ' || b == '{' || b == '}'
           || b == '\r' || b == '\n' || b == ';';
}

std::optional<QByteArray> decodeBlocks(const QByteArray& base64)
{
    // Decoding is strict: any invalid character, an empty result or a length that is not whole
    // 8-byte blocks rejects the text.
    auto r = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.isEmpty() || r.decoded.size() % 8 != 0)
        return std::nullopt;
    return r.decoded;
}

// Bytes c..6 zero and the count c in byte 7 at most 7, under the mask.
bool wellFormedFinal(const std::uint8_t* f, const std::array<std::uint8_t, 8>& m)
{
    // c is how many real bytes the final block holds, so c = 5 requires bytes 5 and 6 to unmask to
    // zero. The check uses all eight mask bytes, so it also tests bytes 0..5, which are already
    // fixed.
    const int c = f[7] ^ m[7];
    if (c > 7)
        return false;
    for (int j = c; j < 7; ++j)
        if ((f[j] ^ m[j]) != 0)
            return false;
    return true;
}

// ---- writes -----------------------------------------------------------------

// One row's writes happen together or not at all, inside the batch around them.
template <class F>
void inSavepoint(Connection& c, F&& writes)
{
    // commit() is only reached when writes returns. An exception leaves the savepoint uncommitted
    // and propagates to the row's catch.
    Transaction row(c);  // a savepoint inside the batch
    writes();
    row.commit();
}

// Rows are committed in batches: one commit per row would make a large
// import crawl, and a row's failure only undoes its own savepoint.
class Batch {
public:
    explicit Batch(Connection& c) : c_(c) {}
    ~Batch()
    {
        // The destructor commits whatever is open but must not throw, so a failed commit is
        // swallowed here. An explicit commit() lets the error propagate.
        try {
            commit();
        } catch (const DbError&) {
            // The guard has rolled the batch back.
        }
    }
    void open()
    {
        // Only the first open of a batch starts a transaction and its timer; later calls join that
        // transaction.
        if (!tx_) {
            tx_.emplace(c_);
            timer_.start();
        }
    }
    void commit()
    {
        if (!tx_)
            return;
        try {
            tx_->commit();
        } catch (...) {
            // The transaction is dropped even when its commit throws, so the next open() starts a
            // new one.
            tx_.reset();
            throw;
        }
        tx_.reset();
    }
    void commitWhenDue()
    {
        // Commits once the batch has been open for more than 500 ms, which bounds both the work at
        // risk and the number of commits.
        if (tx_ && timer_.elapsed() > 500)
            commit();
    }

private:
    Connection& c_;
    std::optional<Transaction> tx_;
    QElapsedTimer timer_;
};

// Derived from std::runtime_error, so the row loops' catch counts it as a failed row.
struct RowFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether the text is rich text followed by the entry marker: the marker
// after the last brace and the line ends or zero bytes behind it.
bool endsInEntryMarker(const QByteArray& text)
{
    if (!text.endsWith(kEntryMarker))
        return false;
    qsizetype i = text.size() - kEntryMarker.size();
    // Trailing CR, LF, NUL and space before the marker are skipped. Text ending in "}\r\n"
    // followed by the marker passes, while text with a letter before the marker does not.
    while (i > 0 && (text[i - 1] == '\r' || text[i - 1] == '\n' || text[i - 1] == '\0' || text[i - 1] == ' '))
        --i;
    return i > 0 && text[i - 1] == '}';
}

QByteArray importedText(const QByteArray& legacy, const TLbBlowfish& legacyKey, const TextKey& current,
                        const TextIdentity& identity)
{
    if (legacy.isEmpty())
        return {};
    // The whole deciphered text goes on: legacy texts carry no marker. The
    // Windows edition's texts end in the entry marker after the rich text's
    // last brace; it is no part of the text.
    QByteArray rich = IsLegacyCipherText(legacy) ? legacyKey.DecryptString(legacy) : legacy;
    // Only deciphered texts lose a marker; plain rich text keeps every byte.
    if (IsLegacyCipherText(legacy) && endsInEntryMarker(rich))
        rich.chop(kEntryMarker.size());
    const std::optional<QByteArray> stored = EncipherText(rich, current, identity);
    // This throws before any transaction is opened, and the row is counted as failed.
    if (!stored)
        throw RowFailure("the text is too long to store");
    return *stored;
}

}  // namespace

// ---- the legacy mask --------------------------------------------------------

bool IsLegacyCipherText(const QByteArray& stored)
{
    // Any non-empty text that does not start with the rich-text prefix is treated as enciphered.
    // Empty text counts as plain.
    return !stored.isEmpty() && !stored.startsWith("{\\rtf");
}

std::optional<std::array<std::uint8_t, 8>> DeriveLegacyMask(const LegacyJournal& journal)
{
    std::vector<QByteArray> blocks;
    // Returns false only for an enciphered text that is not valid whole blocks, and one such text
    // fails the whole derivation.
    auto collect = [&](const QByteArray& text) {
        if (!IsLegacyCipherText(text))
            return true;
        std::optional<QByteArray> b = decodeBlocks(text);
        if (!b)
            return false;
        blocks.push_back(std::move(*b));
        return true;
    };
    for (const LegacyDocument& d : journal.documents)
        if (!collect(d.text))
            return std::nullopt;
    for (const LegacyEntry& e : journal.entries)
        if (!collect(e.text))
            return std::nullopt;
    std::array<std::uint8_t, 8> m{};
    if (blocks.empty())
        return m;  // nothing is enciphered: any mask will do

    // The first six mask bytes come from the first block against the known rich-text start. Every
    // block must then agree on its first five bytes.
    static const char kStart[] = "{\\rtf1";
    const auto* first = reinterpret_cast<const std::uint8_t*>(blocks.front().constData());
    for (int j = 0; j < 6; ++j)
        m[j] = first[j] ^ std::uint8_t(kStart[j]);
    for (const QByteArray& b : blocks)
        for (int j = 0; j < 5; ++j)
            if ((std::uint8_t(b[j]) ^ m[j]) != std::uint8_t(kStart[j]))
                return std::nullopt;

    // Bytes 6 and 7: every pair that leaves every final block well formed...
    std::vector<std::uint16_t> candidates(65536);
    // Tries all 65536 values of bytes 6 and 7, high byte first. Each final block removes the pairs
    // that would leave it malformed, and an empty set means no mask fits.
    for (int i = 0; i < 65536; ++i)
        candidates[i] = std::uint16_t(i);
    for (const QByteArray& b : blocks) {
        const auto* f = reinterpret_cast<const std::uint8_t*>(b.constData() + b.size() - 8);
        std::vector<std::uint16_t> kept;
        for (std::uint16_t c : candidates) {
            m[6] = std::uint8_t(c >> 8);
            m[7] = std::uint8_t(c);
            if (wellFormedFinal(f, m))
                kept.push_back(c);
        }
        candidates.swap(kept);
        if (candidates.empty())
            return std::nullopt;
    }
    // ...and of those, the one under which those bytes read most like rich text.
    std::array<qint64, 256> at6{}, at7{};
    // Counts byte values at positions 6 and 7 of every block except the last one of each text,
    // whose padding would skew the counts.
    for (const QByteArray& b : blocks) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData());
        for (qsizetype off = 0; off + 8 < b.size(); off += 8) {
            ++at6[p[off + 6]];
            ++at7[p[off + 7]];
        }
    }
    qint64 bestScore = -1;
    std::uint16_t best = candidates.front();
    // Each candidate scores how many counted bytes unmask to a common rich-text byte. Ties keep
    // the earlier candidate, because only a strictly higher score replaces it.
    for (std::uint16_t c : candidates) {
        qint64 score = 0;
        for (int v = 0; v < 256; ++v)
            score += at6[v] * commonRtfByte(std::uint8_t(v ^ (c >> 8))) + at7[v] * commonRtfByte(std::uint8_t(v ^ c));
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    m[6] = std::uint8_t(best >> 8);
    m[7] = std::uint8_t(best);
    return m;
}

// ---- import -----------------------------------------------------------------

LegacyImportTarget ImportTargetOf(TDataModule1& data)
{
    // Gathers the connection, the day lookup, the current key and the change notifier from the
    // data module.
    return {data.connection(), data.DayEntries(), data.textKey(), &data.Changes()};
}

LegacyImportCounts ImportLegacyRows(TDataModule1& data, const LegacyJournal& journal, const TLbBlowfish& legacyKey,
                                    BusyWork& work, const ImportNotices& notices)
{
    return ImportLegacyRows(ImportTargetOf(data), journal, legacyKey, work, notices);
}

LegacyImportCounts ImportLegacyRows(const LegacyImportTarget& target, const LegacyJournal& journal,
                                    const TLbBlowfish& legacyKey, BusyWork& work, const ImportNotices& notices)
{
    LegacyImportCounts n;
    Connection& db = target.db;
    const TextKey& current = target.key;
    // Rows committed before a failure stay: whatever happens, the records may have changed.
    struct Told {
        // The destructor sends the notice on every exit, exceptions included.
        const JournalChanges* changes;
        ~Told()
        {
            if (changes)
                changes->Notify({JournalChange::Kind::Everything, {}, {}});
        }
    } told{target.changes};
    // total and done feed work.progress once per row of every kind.
    const qint64 total = qint64(journal.documents.size() + journal.entries.size() + journal.toDos.size());
    qint64 done = 0;
    Batch batch(db);
    auto tell = [&](ImportNotice::Kind kind, const QString& row, const QString& category = {}) {
        batch.commit();  // nothing waits uncommitted behind a message
        // Notices are optional; without a callback, tell only commits.
        if (notices)
            notices({kind, row, category});
    };
    const QDateTime now = Now();
    // Rows without a valid modification time all get the same import time.
    auto modifiedText = [&](const QDateTime& legacy) { return StoredDateTimeText(legacy.isValid() ? legacy : now); };

    for (const LegacyDocument& d : journal.documents) {
        work.progress(++done, total);
        // Where the previous edition filed its imports, then where this row
        // would go: either one makes it a document the journal has already.
        QString foundIn;
        bool found = false;
        // A row found in either category is counted both as failed and as existing, and it is
        // reported with the category it was found in.
        for (const QString& category : {kImportedDocs, d.category}) {
            found = !db.query(QStringLiteral("SELECT Name, Category FROM OtherDocs WHERE Name = ? AND Category = ?"),
                              {d.name, category})
                         .empty();
            if (found) {
                foundIn = category;
                break;
            }
        }
        if (found) {
            tell(ImportNotice::Kind::DocumentExists, d.name, foundIn);
            ++n.documentsFailed;
            ++n.documentsExisting;
            continue;
        }
        try {
            // The text is prepared before the batch opens, so a failing text writes nothing.
            const QByteArray text =
                importedText(d.text, legacyKey, current, TextIdentity::Document(d.name, d.category));
            batch.open();
            inSavepoint(db, [&] {
                db.exec(QStringLiteral("INSERT INTO OtherDocs (Name, Category, Entry, ModifiedDateTime) "
                                       "VALUES (?, ?, ?, ?)"),
                        {d.name, d.category, text, modifiedText(d.modified)});
            });
            ++n.documentsImported;
        } catch (const std::runtime_error&) {
            ++n.documentsFailed;
            tell(ImportNotice::Kind::DocumentFailed, d.name);
        }
        batch.commitWhenDue();
    }

    for (const LegacyEntry& e : journal.entries) {
        work.progress(++done, total);
        const QString key = e.key.trimmed();
        const bool validKey = key.size() == 8 && KeyToDate(key).isValid() && DateToKey(KeyToDate(key)) == key;
        // An invalid key skips the lookup and fails in the try below, where it is reported with
        // the raw key. The day column holds the key as a number, hence toLongLong.
        if (validKey
            && !db.query(QStringLiteral("SELECT sYYYYMMDD FROM Entry WHERE sYYYYMMDD = ?"), {key.toLongLong()})
                    .empty()) {
            tell(ImportNotice::Kind::EntryExists, key);
            ++n.entriesFailed;
            ++n.entriesExisting;
            continue;
        }
        try {
            if (!validKey)
                throw RowFailure("not a day");
            const QByteArray text = importedText(e.text, legacyKey, current, TextIdentity::Day(key));
            batch.open();
            inSavepoint(db, [&] {
                db.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry, ModifiedDateTime) VALUES (?, ?, ?)"),
                        {key.toLongLong(), text, modifiedText(e.modified)});
                // This runs inside the savepoint and after the insert, so the month lookup gains
                // the day only if the insert did not throw.
                target.days.AddDayToMonthLookup(key);
            });
            ++n.entriesImported;
        } catch (const std::runtime_error&) {
            ++n.entriesFailed;
            tell(ImportNotice::Kind::EntryFailed, e.key);
        }
        batch.commitWhenDue();
    }

    n.toDoTable = journal.hasToDoTable;
    for (const LegacyToDo& legacy : journal.toDos) {
        work.progress(++done, total);
        // Date and priority are normalised before the duplicate check, so an item that matches an
        // existing one after normalisation counts as existing.
        const LegacyToDo t{toDoDate(legacy.targetDate), toDoPriority(legacy.priority), legacy.description, legacy.done};
        const int doneFlag = t.done ? 1 : 0;
        if (!db.query(QStringLiteral("SELECT AutoNum FROM ToDo WHERE YYYYMMDD = ? AND Priority = ? AND ToDo = ? "
                                     "AND Done = ?"),
                      {t.targetDate, t.priority, t.description, doneFlag})
                 .empty()) {
            // To-do rows send no notices, neither for duplicates nor for failures.
            ++n.toDosFailed;
            ++n.toDosExisting;
            continue;
        }
        try {
            if (t.description.trimmed().isEmpty())
                throw RowFailure("an item without text");
            batch.open();
            inSavepoint(db, [&] {
                db.exec(QStringLiteral("INSERT INTO ToDo (YYYYMMDD, Priority, ToDo, Done) VALUES (?, ?, ?, ?)"),
                        {t.targetDate, t.priority, t.description, doneFlag});
            });
            ++n.toDosImported;
        } catch (const std::runtime_error&) {
            ++n.toDosFailed;
        }
        batch.commitWhenDue();
    }
    // Committed here so that a failing final commit throws to the caller instead of being
    // swallowed by Batch's destructor.
    batch.commit();
    return n;
}

namespace {

LegacyImportCounts importRead(const std::function<LegacyJournal()>& read, const LegacyImportTarget& target,
                              BusyWork& work, const ImportNotices& notices)
{
    // The busy scope spans reading, deriving the mask and importing.
    BusyScope busy(work);
    const LegacyJournal journal = read();
    const std::optional<std::array<std::uint8_t, 8>> mask = DeriveLegacyMask(journal);
    // Without a mask nothing is written, since the legacy texts could not be deciphered.
    if (!mask)
        throw LegacyError("the enciphered texts of the legacy database could not be read; nothing was imported.");
    TLbBlowfish legacyKey;
    legacyKey.SetBlockMask(*mask);
    return ImportLegacyRows(target, journal, legacyKey, work, notices);
}

}  // namespace

LegacyImportCounts ImportLegacyJournalRows(const LegacyImportTarget& target, const LegacyJournal& journal,
                                           BusyWork& work, const ImportNotices& notices)
{
    // Imports an already-read journal through the same mask derivation and row import as a file.
    return importRead([&] { return journal; }, target, work, notices);
}

LegacyImportCounts ImportLegacyFileRows(const LegacyImportTarget& target, const QString& path, BusyWork& work,
                                        const ImportNotices& notices)
{
    // Reads the journal from path, then imports it the same way.
    return importRead([&] { return ReadLegacyJournal(path, work); }, target, work, notices);
}

}  // namespace qlr

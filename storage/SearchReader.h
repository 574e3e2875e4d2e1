#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qlr {

class Connection;
class Statement;

// Reads the records a search visits, read-only and with bound values only:
// the entries newest first, the documents in name order, each stored text
// fetched on its own so that a search never holds the whole journal.
class TSearchReader {
public:
    struct Document {
        qint64 rowId = 0;
        QString name;
        QString category;
    };

    explicit TSearchReader(Connection& connection) : db_(connection) {}

    // Date keys of every entry, newest first. Throws DbError.
    std::vector<QString> EntryKeysNewestFirst();
    // Date keys of the entries from fromKey to toKey (both included), oldest
    // first. Throws DbError.
    std::vector<QString> EntryKeysBetween(const QString& fromKey, const QString& toKey);
    // Every document, by name (then category), letter case ignored as the
    // document list ignores it. Throws DbError.
    std::vector<Document> DocumentsByName();
    // The year of the earliest entry, or none in an empty journal. Throws DbError.
    std::optional<int> FirstEntryYear();
    // The entries of exactly these date keys that exist, in the order asked,
    // each looked up on its own by its key. Throws DbError.
    struct StoredEntry {
        QString dateKey;
        QByteArray stored;
    };
    std::vector<StoredEntry> EntriesOf(const std::vector<QString>& dateKeys);
    // The stored form of one entry or document (empty when gone). Throws DbError.
    QByteArray EntryText(const QString& dateKey);
    QByteArray DocumentText(qint64 rowId);
    // A document's stored form by its name and category; none when there is no such row.
    std::optional<QByteArray> DocumentTextOf(const QString& name, const QString& category);
    // An entry's stored form; none when the day has no row. Throws DbError.
    std::optional<QByteArray> EntryTextOf(const QString& dateKey);

    // The same reads through statements prepared once, for a walk over many
    // records; to be ended before the connection closes. Throws DbError.
    class StoredTexts {
    public:
        explicit StoredTexts(Connection& connection);
        ~StoredTexts();
        StoredTexts(const StoredTexts&) = delete;
        StoredTexts& operator=(const StoredTexts&) = delete;
        QByteArray entry(const QString& dateKey);
        QByteArray document(qint64 rowId);

    private:
        Connection& db_;
        std::unique_ptr<Statement> entry_;  // each prepared at its first use
        std::unique_ptr<Statement> document_;
    };
    StoredTexts storedTexts() { return StoredTexts(db_); }

private:
    Connection& db_;
};

}  // namespace qlr

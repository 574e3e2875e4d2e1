#pragma once
// The journal's named documents: rows of table OtherDocs, each identified by
// its name and category together. This is the only way widgets read and write
// documents. Every value reaches SQL as a bound parameter, so a name holding a
// double quote, "%" or "__" selects exactly its own row.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qlr {

class Connection;
class SecretKey;
class JournalChanges;

// Which document: the pair is the identity, compared exactly.
struct DocumentKey {
    QString name;
    QString category;
    friend bool operator==(const DocumentKey&, const DocumentKey&) = default;
};

// One document's row as stored.
struct DocumentRow {
    QString name;
    QString category;
    QByteArray stored;  // the stored form (cipher text, rich text or empty)
    QString modified;   // ModifiedDateTime as stored; empty when never saved
};

// A line of the document choices ("Notes  (Category: Work)") and back.
QString DocumentListLine(const DocumentKey& key);
// Split at the first "(Category": nullopt for a line of another form.
std::optional<DocumentKey> ParseDocumentListLine(const QString& line);

// Every method throws DbError when the journal refuses; nothing is then
// changed.
class DocumentStore {
public:
    // `changes` (optional) hears of every text stored, row deleted and rename.
    explicit DocumentStore(Connection& connection, const JournalChanges* changes = nullptr)
        : db_(connection), changes_(changes)
    {
    }

    std::optional<DocumentRow> Load(const DocumentKey& key);
    bool Exists(const DocumentKey& key);
    // A new, empty document. False, with nothing written, when the pair
    // exists already.
    bool Create(const DocumentKey& key);
    // Writes the stored text and the time of saving. False, with nothing
    // written, when the row is gone.
    bool Save(const DocumentKey& key, const QByteArray& stored, const QString& modified);
    // False when there was no row.
    bool Delete(const DocumentKey& key);

    enum class RenameResult { Renamed, SourceMissing, TargetExists };
    // The row under its new name and category, with its stored text and
    // time unchanged, and the old row gone: both or neither. A text of the
    // strong form is bound to its name and category, so with the strong key in
    // force it is enciphered again for the new ones (a text that key does not
    // read is copied as it stands).
    RenameResult Rename(const DocumentKey& from, const DocumentKey& to, const SecretKey* strongKey = nullptr);

    // Documents in the order users know: by category, then by name, without
    // regard to letter case in any script (categories differing only in case
    // stay apart, each in one run; core/NameOrder.h). A non-empty filter keeps
    // those whose name or category contains it, as the connection's LIKE
    // matches (letter case ignored, "%" and "_" act as wildcards).
    std::vector<DocumentKey> List(const QString& filter = QString());
    // Every category once, in the same order.
    QStringList Categories();

private:
    Connection& db_;
    const JournalChanges* changes_ = nullptr;
};

}  // namespace qlr

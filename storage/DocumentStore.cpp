/*
 * Reads and writes the named documents of table OtherDocs by name and category, always through
 * bound parameters. Create and Rename check for existing rows inside a Transaction, so the check
 * and the writes commit together, while Save and Delete are single statements. Rename moves a row
 * by copying it under the new key and deleting the old one, enciphering strong cipher text again
 * for its new identity. Successful writes are reported to the optional JournalChanges after the
 * change.
 */
#include "storage/DocumentStore.h"

#include "storage/Connection.h"
#include "storage/JournalChanges.h"
#include "storage/StrongCipher.h"
#include "storage/Transaction.h"

namespace qlr {

namespace {
const QString kCategoryMark = QStringLiteral("(Category");

// Case ignored first, exact text second (the collation's last resort): a
// category spelt two ways forms two runs, never an interleaving.
QString byCategoryAndName()
{
    // Both sort keys use kNameCollation, so List and Categories share one order.
    return QStringLiteral(" ORDER BY Category") + kNameCollation + QStringLiteral(", Name") + kNameCollation;
}
}  // namespace

QString DocumentListLine(const DocumentKey& key)
{
    // Two blanks come before the parenthesis: {"Notes", "Work"} gives "Notes  (Category: Work)",
    // which ParseDocumentListLine splits back.
    return key.name + QStringLiteral("  (Category: ") + key.category + QLatin1Char(')');
}

std::optional<DocumentKey> ParseDocumentListLine(const QString& line)
{
    const qsizetype at = line.indexOf(kCategoryMark);
    if (at < 0)
        return std::nullopt;
    QString name = line.left(at);
    // Each trim is applied only when its text is there, so "Notes(CategoryWork" still gives
    // {"Notes", "Work"}.
    if (name.endsWith(QStringLiteral("  ")))
        name.chop(2);
    QString category = line.mid(at + kCategoryMark.size());
    if (category.startsWith(QStringLiteral(": ")))
        category.remove(0, 2);
    if (category.endsWith(QLatin1Char(')')))
        category.chop(1);
    return DocumentKey{name, category};
}

std::optional<DocumentRow> DocumentStore::Load(const DocumentKey& key)
{
    const auto rows =
        db_.query(QStringLiteral("SELECT Entry, ModifiedDateTime FROM OtherDocs WHERE Name = ? AND Category = ?"),
                  {key.name, key.category});
    if (rows.empty())
        return std::nullopt;
    // Should several rows share the pair, the first one the query returns is used.
    return DocumentRow{key.name, key.category, rows.front()[0].toByteArray(), rows.front()[1].toString()};
}

bool DocumentStore::Exists(const DocumentKey& key)
{
    return db_.scalar(QStringLiteral("SELECT count(*) FROM OtherDocs WHERE Name = ? AND Category = ?"),
                      {key.name, key.category})
               .toInt()
           > 0;
}

bool DocumentStore::Create(const DocumentKey& key)
{
    Transaction tx(db_);
    // Checked inside the transaction so the check and the insert commit as one; this return leaves
    // without a commit.
    if (Exists(key))
        return false;
    db_.exec(QStringLiteral("INSERT INTO OtherDocs (Name, Category) VALUES (?, ?)"), {key.name, key.category});
    tx.commit();
    return true;
}

bool DocumentStore::Save(const DocumentKey& key, const QByteArray& stored, const QString& modified)
{
    // One row, one statement.
    const bool saved = db_.exec(QStringLiteral("UPDATE OtherDocs SET Entry = ?, ModifiedDateTime = ? "
                                               "WHERE Name = ? AND Category = ?"),
                                {stored, modified, key.name, key.category})
                       > 0;
    if (saved && changes_)
        changes_->Notify({JournalChange::Kind::DocumentWritten, {}, key});
    return saved;
}

bool DocumentStore::Delete(const DocumentKey& key)
{
    const bool deleted =
        db_.exec(QStringLiteral("DELETE FROM OtherDocs WHERE Name = ? AND Category = ?"), {key.name, key.category}) > 0;
    if (deleted && changes_)
        changes_->Notify({JournalChange::Kind::DocumentRemoved, {}, key});
    return deleted;
}

DocumentStore::RenameResult DocumentStore::Rename(const DocumentKey& from, const DocumentKey& to,
                                                  const SecretKey* strongKey)
{
    Transaction tx(db_);
    if (!Exists(from))
        return RenameResult::SourceMissing;
    // Renaming to the same pair counts as a clash, so a row is never copied onto itself.
    if (from == to || Exists(to))
        return RenameResult::TargetExists;
    // A text of the standard form is copied as it stands: neither deciphered nor
    // enciphered again. One of the strong form belongs to its name and category.
    QVariant stored = db_.scalar(QStringLiteral("SELECT Entry FROM OtherDocs WHERE Name = ? AND Category = ?"),
                                 {from.name, from.category});
    // Without a strong key, with standard-form text, or when the key does not read it, the stored
    // text is copied unchanged.
    if (strongKey && IsStrongCipherText(stored.toByteArray()))
        if (const std::optional<QByteArray> text =
                StrongDecipher(stored.toByteArray(), *strongKey, TextIdentity::Document(from.name, from.category)))
            stored = StrongEncipher(*text, *strongKey, TextIdentity::Document(to.name, to.category));
    // ModifiedDateTime comes straight from the old row, so the rename leaves the time of saving as
    // it was.
    db_.exec(QStringLiteral("INSERT INTO OtherDocs (Name, Category, Entry, ModifiedDateTime) "
                            "SELECT ?, ?, ?, ModifiedDateTime FROM OtherDocs WHERE Name = ? AND Category = ?"),
             {to.name, to.category, stored, from.name, from.category});
    // Deleted only after the copy is inserted, both inside the one transaction.
    db_.exec(QStringLiteral("DELETE FROM OtherDocs WHERE Name = ? AND Category = ?"), {from.name, from.category});
    tx.commit();
    // Listeners hear a rename as the removal of the old key followed by a write of the new one.
    if (changes_) {
        changes_->Notify({JournalChange::Kind::DocumentRemoved, {}, from});
        changes_->Notify({JournalChange::Kind::DocumentWritten, {}, to});
    }
    return RenameResult::Renamed;
}

std::vector<DocumentKey> DocumentStore::List(const QString& filter)
{
    std::vector<Row> rows;
    // A filter of blanks only lists everything.
    if (filter.trimmed().isEmpty()) {
        rows = db_.query(QStringLiteral("SELECT Name, Category FROM OtherDocs") + byCategoryAndName());
    } else {
        // The untrimmed text, as typed, with "%" around it: one bound value.
        const QString pattern = QLatin1Char('%') + filter + QLatin1Char('%');
        // ?1 binds the one pattern to both LIKE tests.
        rows = db_.query(QStringLiteral("SELECT Name, Category FROM OtherDocs WHERE Name LIKE ?1 OR Category LIKE ?1")
                             + byCategoryAndName(),
                         {pattern});
    }
    std::vector<DocumentKey> keys;
    keys.reserve(rows.size());
    for (const Row& r : rows)
        keys.push_back({r[0].toString(), r[1].toString()});
    return keys;
}

QStringList DocumentStore::Categories()
{
    QStringList list;
    const auto rows =
        db_.query(QStringLiteral("SELECT DISTINCT Category FROM OtherDocs ORDER BY Category") + kNameCollation);
    for (const Row& r : rows)
        list.append(r[0].toString());
    return list;
}

}  // namespace qlr

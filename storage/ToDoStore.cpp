#include "storage/ToDoStore.h"

#include "storage/Connection.h"

namespace qlr {

namespace {
// A key that is not a number names no item; it must never match row 0.
std::optional<qlonglong> keyValue(const QString& key)
{
    bool ok = false;
    // The key is trimmed and then parsed: " 12 " gives 12, while "12a" and "" fail.
    const qlonglong v = key.trimmed().toLongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

ToDoItem itemOf(const Row& r)
{
    return {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()};
}

const QString kColumns = QStringLiteral("AutoNum, YYYYMMDD, Priority, ToDo");
}  // namespace

std::vector<ToDoItem> ToDoStore::OpenItems()
{
    std::vector<ToDoItem> items;
    // Priority is ordered as text, so "High" comes before "Low" and "Low" before "Medium". Only
    // rows with Done = 0 are listed.
    for (const Row& r : db_.query(QStringLiteral("SELECT ") + kColumns
                                  + QStringLiteral(" FROM ToDo WHERE Done = 0 ORDER BY YYYYMMDD, Priority")))
        items.push_back(itemOf(r));
    return items;
}

std::optional<ToDoItem> ToDoStore::Load(const QString& key)
{
    const auto k = keyValue(key);
    if (!k)
        return std::nullopt;
    const std::vector<Row> rows =
        db_.query(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM ToDo WHERE AutoNum = ?"), {*k});
    if (rows.empty())
        return std::nullopt;
    return itemOf(rows.front());
}

QString ToDoStore::Add(const QString& targetDate, const QString& priority, const QString& description)
{
    db_.exec(QStringLiteral("INSERT INTO ToDo (YYYYMMDD, Priority, ToDo, Done) VALUES (?, ?, ?, 0)"),
             {targetDate, priority, description});
    // Returns the connection's last inserted rowid as text.
    return QString::number(db_.lastInsertRowId());
}

bool ToDoStore::Update(const QString& key, const QString& targetDate, const QString& priority,
                       const QString& description)
{
    const auto k = keyValue(key);
    if (!k)
        return false;
    // exec gives the number of rows changed; 0 means no row had that AutoNum.
    return db_.exec(QStringLiteral("UPDATE ToDo SET YYYYMMDD = ?, Priority = ?, ToDo = ? WHERE AutoNum = ?"),
                    {targetDate, priority, description, *k})
           > 0;
}

bool ToDoStore::Delete(const QString& key)
{
    const auto k = keyValue(key);
    if (!k)
        return false;
    return db_.exec(QStringLiteral("DELETE FROM ToDo WHERE AutoNum = ?"), {*k}) > 0;
}

}  // namespace qlr

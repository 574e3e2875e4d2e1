#pragma once
// The to-do items of table ToDo. The list and the to-do dialog read and write
// items only through this service; every value reaches SQL bound.
#include <QString>

#include <optional>
#include <vector>

namespace qlr {

class Connection;

// The target date of an item without one: sorts after every real date key.
inline const QString kNoTargetDate = QStringLiteral("99999999");

struct ToDoItem {
    QString key;          // AutoNum as text
    QString targetDate;   // a date key, or kNoTargetDate
    QString priority;     // "Low", "Medium" or "High"
    QString description;  // plain text
};

// Every method throws DbError when the journal refuses.
class ToDoStore {
public:
    explicit ToDoStore(Connection& connection) : db_(connection) {}

    // The open (not done) items by target date, then by the priority's text
    // ("High" before "Low" before "Medium"); undated items come last.
    std::vector<ToDoItem> OpenItems();
    // The item of this key, or nullopt when it is gone.
    std::optional<ToDoItem> Load(const QString& key);
    // Appends an open item; returns its key.
    QString Add(const QString& targetDate, const QString& priority, const QString& description);
    // Writes the three values of the item; false when it is gone.
    bool Update(const QString& key, const QString& targetDate, const QString& priority, const QString& description);
    // False when there was no such item.
    bool Delete(const QString& key);

private:
    Connection& db_;
};

}  // namespace qlr

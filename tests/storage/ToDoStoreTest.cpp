#include "storage/ToDoStore.h"

#include "JournalFixture.h"
#include "storage/Connection.h"

namespace qlr {
namespace {

class ToDoStoreTest : public test::JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        ASSERT_TRUE(data->OpenDatabase());
    }
    ToDoStore store() { return ToDoStore(data->connection()); }
};

TEST_F(ToDoStoreTest, OpenItemsByDateThenPriorityTextUndatedLastDoneLeftOut)
{
    ToDoStore s = store();
    s.Add(kNoTargetDate, QStringLiteral("High"), QStringLiteral("someday"));
    s.Add(QStringLiteral("20240105"), QStringLiteral("Medium"), QStringLiteral("m"));
    s.Add(QStringLiteral("20240105"), QStringLiteral("High"), QStringLiteral("h"));
    s.Add(QStringLiteral("20240105"), QStringLiteral("Low"), QStringLiteral("l"));
    s.Add(QStringLiteral("20231231"), QStringLiteral("Low"), QStringLiteral("earlier"));
    const QString done = s.Add(QStringLiteral("20200101"), QStringLiteral("Low"), QStringLiteral("done"));
    // Add returns the key as text, so it is turned back into a number to match AutoNum when the
    // item is marked done directly in SQL.
    data->connection().exec(QStringLiteral("UPDATE ToDo SET Done = 1 WHERE AutoNum = ?"), {done.toLongLong()});

    QStringList order;
    for (const ToDoItem& i : s.OpenItems())
        order << i.description;
    // "earlier" (20231231) comes before the three 20240105 items, which sort by priority text:
    // High, Low, Medium gives h, l, m. The undated item comes last even though it is High, and the
    // finished one is left out.
    EXPECT_EQ(order, QStringList({"earlier", "h", "l", "m", "someday"}));
}

TEST_F(ToDoStoreTest, ValuesAreStoredAsTypedAndFoundByKey)
{
    ToDoStore s = store();
    // The description carries quotes, a semicolon and a comment marker; it must be stored and
    // loaded exactly as typed.
    const QString text = QStringLiteral("call \"Bob\"; DROP TABLE ToDo; -- it's fine");
    const QString key = s.Add(QStringLiteral("20250301"), QStringLiteral("Low"), text);
    const auto item = s.Load(key);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->description, text);
    EXPECT_EQ(item->targetDate, QStringLiteral("20250301"));

    // Update can clear the target date with kNoTargetDate, and Load then reports kNoTargetDate
    // again.
    EXPECT_TRUE(s.Update(key, kNoTargetDate, QStringLiteral("High"), QStringLiteral("changed")));
    EXPECT_EQ(s.Load(key)->targetDate, kNoTargetDate);
    EXPECT_EQ(s.Load(key)->priority, QStringLiteral("High"));
    EXPECT_TRUE(s.Delete(key));
    EXPECT_FALSE(s.Load(key));
}

TEST_F(ToDoStoreTest, MissingOrMalformedKeysTouchNothing)
{
    ToDoStore s = store();
    const QString kept = s.Add(kNoTargetDate, QStringLiteral("Low"), QStringLiteral("kept"));
    // The keys are a number with no row, an empty key, a key carrying an SQL condition, and a
    // non-number. Each must fail all three calls, and the real item must still be the one open
    // item afterwards.
    for (const QString& key : {QStringLiteral("999"), QString(), QStringLiteral("1 OR 1=1"), QStringLiteral("x")}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(s.Load(key));
        EXPECT_FALSE(s.Update(key, kNoTargetDate, QStringLiteral("High"), QStringLiteral("no")));
        EXPECT_FALSE(s.Delete(key));
    }
    ASSERT_EQ(s.OpenItems().size(), 1u);
    EXPECT_EQ(s.Load(kept)->description, QStringLiteral("kept"));
}

TEST_F(ToDoStoreTest, RefusedWriteThrows)
{
    // With the table gone, both the listing and Add report DbError rather than an empty result or
    // a silent no-op.
    data->connection().exec(QStringLiteral("DROP TABLE ToDo"));
    EXPECT_THROW(store().OpenItems(), DbError);
    EXPECT_THROW(store().Add(kNoTargetDate, QStringLiteral("Low"), QStringLiteral("x")), DbError);
}

}  // namespace
}  // namespace qlr

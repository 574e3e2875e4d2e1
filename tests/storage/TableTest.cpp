/*
 * Checks the TTable cursor over the journal's Entry table: walking in sort order, locating,
 * editing, posting, cancelling and deleting rows. Each test gets a fresh journal from
 * JournalFixture, a Connection opened on its database, and a TTable over three Entry columns that
 * is opened and sorted by the day key before any row is added. The add helper uses the same
 * Insert, SetField, Post cycle the tests check, and walk reads every row's key from First until
 * Next fails.
 */
#include "JournalFixture.h"

using namespace qlr;
using qlr::test::JournalFixture;

namespace {

class TableTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        db.open(paths.database());
        table = std::make_unique<TTable>(
            db, "Entry", QStringList{"sYYYYMMDD", "Entry", "ModifiedDateTime"});
        table->Open();
        table->SetSort("sYYYYMMDD");
    }
    void add(const QString& key, const QString& text)
    {
        table->Insert();
        table->SetField("sYYYYMMDD", key.toLongLong());
        table->SetField("Entry", text);
        table->Post();
    }
    QStringList walk()
    {
        QStringList keys;
        // First and Next return false when there is no row to move to, so an empty table gives an
        // empty list.
        for (bool ok = table->First(); ok; ok = table->Next())
            keys.append(table->FieldText("sYYYYMMDD"));
        return keys;
    }

    Connection db;
    std::unique_ptr<TTable> table;
};

}  // namespace

TEST_F(TableTest, WalksInSortOrderWhateverTheInsertOrder)
{
    for (const char* k : {"20090310", "20081231", "20090101", "20090309"})
        add(k, "x");
    // The keys went in as 20090310, 20081231, 20090101, 20090309 and come back ascending, so the
    // order comes from SetSort and not from the insert order.
    EXPECT_EQ(walk(), (QStringList{"20081231", "20090101", "20090309", "20090310"}));
    ASSERT_TRUE(table->Last());
    EXPECT_EQ(table->FieldText("sYYYYMMDD"), "20090310");
    // Moving past the last row fails and sets Eof, yet Prior still steps back from there, to
    // 20090309.
    EXPECT_FALSE(table->Next());
    EXPECT_TRUE(table->Eof());
    EXPECT_TRUE(table->Prior());
    EXPECT_EQ(table->FieldText("sYYYYMMDD"), "20090309");
}

TEST_F(TableTest, LocatesAnIntegerKeyByItsText)
{
    add("20091231", "end of year");
    add("20090105", "fifth");
    // The key column holds integers (add stores key.toLongLong()), but Locate is given the key as
    // text and still finds the row.
    ASSERT_TRUE(table->Locate("sYYYYMMDD", {QString("20090105")}));
    EXPECT_EQ(table->FieldText("Entry"), "fifth");
    EXPECT_FALSE(table->Locate("sYYYYMMDD", {QString("20090106")}));
    // A failed locate keeps the current row.
    EXPECT_EQ(table->FieldText("Entry"), "fifth");
}

TEST_F(TableTest, EditPostAndCancel)
{
    add("20090105", "old");
    ASSERT_TRUE(table->Locate("sYYYYMMDD", {QString("20090105")}));
    table->Edit();
    table->SetField("Entry", "new");
    table->Cancel();
    EXPECT_EQ(table->FieldText("Entry"), "old");
    table->Edit();
    table->SetField("Entry", "new");
    table->Post();
    EXPECT_EQ(db.scalar("SELECT Entry FROM Entry WHERE sYYYYMMDD = 20090105").toString(), "new");
}

TEST_F(TableTest, RefusedPostKeepsTheEditStateAndThrows)
{
    add("20090105", "a");
    table->Insert();
    // This is the same key as the row added above, so the database refuses the Post.
    table->SetField("sYYYYMMDD", 20090105LL);  // the key is unique
    EXPECT_THROW(table->Post(), DbError);
    EXPECT_EQ(table->state(), TTable::State::Insert);
    table->Cancel();
    EXPECT_EQ(table->RecordCount(), 1);
}

TEST_F(TableTest, DeleteMovesToTheNextRowOrEmpties)
{
    add("20090101", "a");
    add("20090102", "b");
    add("20090103", "c");
    ASSERT_TRUE(table->Locate("sYYYYMMDD", {QString("20090102")}));
    table->Delete();
    // Deleting the middle row moves to the next one, 20090103; deleting that last row then falls
    // back to 20090101.
    EXPECT_EQ(table->FieldText("sYYYYMMDD"), "20090103");
    table->Delete();
    EXPECT_EQ(table->FieldText("sYYYYMMDD"), "20090101");
    table->Delete();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_FALSE(table->First());
}

TEST_F(TableTest, ValuesNeverChangeTheStatement)
{
    // The quotes, semicolon and comment marker would change the statement if the value were
    // spliced into the SQL text; the Entry table must survive and the text must come back exactly.
    const QString hostile = "x\"); DROP TABLE Entry; --'";
    add("20090101", hostile);
    ASSERT_TRUE(table->Locate("Entry", {hostile}));
    EXPECT_TRUE(db.hasTable("Entry"));
    EXPECT_EQ(table->FieldText("Entry"), hostile);
}

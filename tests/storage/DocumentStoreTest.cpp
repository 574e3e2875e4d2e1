// The document service: exact pairs, renames in one piece, the list's order
// and filter.
#include "storage/DocumentStore.h"

#include "JournalFixture.h"

namespace qlr::test {
namespace {

class DocumentStoreTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        ASSERT_TRUE(data->OpenDatabase());
    }
    DocumentStore& docs() { return data->Documents(); }
    int rowCount() { return data->connection().scalar("SELECT count(*) FROM OtherDocs").toInt(); }
    QStringList listed(const QString& filter = QString())
    {
        QStringList out;
        for (const DocumentKey& k : docs().List(filter))
            out.append(k.category + "/" + k.name);
        return out;
    }
};

TEST_F(DocumentStoreTest, NamesThatLookLikeSqlOrKeysSelectOnlyTheirOwnRow)
{
    // Pairs that would collide if joined or matched loosely.
    const std::vector<DocumentKey> keys = {
        {"a__b", "c"}, {"a", "b__c"}, {"say \"hi\"", "q\"uote"}, {"100%", "x"}, {"1000", "x"}, {"a_b", "c"},
        {"axb", "c"},  {"Notes", "work"}, {"notes", "Work"}};
    for (const DocumentKey& k : keys)
        ASSERT_TRUE(docs().Create(k));
    EXPECT_FALSE(docs().Create({"a__b", "c"}));
    EXPECT_EQ(rowCount(), int(keys.size()));

    for (const DocumentKey& k : keys)
        ASSERT_TRUE(docs().Save(k, ("text of " + k.name + "|" + k.category).toUtf8(), "03/05/2009 14:07:09"));
    for (const DocumentKey& k : keys) {
        const auto row = docs().Load(k);
        ASSERT_TRUE(row) << k.name.toStdString();
        EXPECT_EQ(row->stored, ("text of " + k.name + "|" + k.category).toUtf8());
    }
    EXPECT_TRUE(docs().Delete({"a_b", "c"}));
    EXPECT_TRUE(docs().Exists({"axb", "c"}));
    EXPECT_TRUE(docs().Delete({"100%", "x"}));
    EXPECT_TRUE(docs().Exists({"1000", "x"}));
    EXPECT_FALSE(docs().Delete({"100%", "x"}));
    EXPECT_FALSE(docs().Save({"100%", "x"}, "gone", "now"));
    EXPECT_EQ(rowCount(), int(keys.size()) - 2);
}

TEST_F(DocumentStoreTest, RenameKeepsTextAndTimeAndRefusesAnExistingPair)
{
    ASSERT_TRUE(docs().Create({"Old", "Cat"}));
    ASSERT_TRUE(docs().Save({"Old", "Cat"}, "stored text", "01/02/2008 10:00:00"));
    ASSERT_TRUE(docs().Create({"Taken", "Other"}));

    EXPECT_EQ(docs().Rename({"Old", "Cat"}, {"Taken", "Other"}), DocumentStore::RenameResult::TargetExists);
    EXPECT_EQ(docs().Rename({"Old", "Cat"}, {"Old", "Cat"}), DocumentStore::RenameResult::TargetExists);
    EXPECT_EQ(docs().Rename({"Nope", "Cat"}, {"New", "Cat"}), DocumentStore::RenameResult::SourceMissing);
    EXPECT_TRUE(docs().Exists({"Old", "Cat"}));
    EXPECT_EQ(rowCount(), 2);

    EXPECT_EQ(docs().Rename({"Old", "Cat"}, {"New", "Fresh"}), DocumentStore::RenameResult::Renamed);
    EXPECT_FALSE(docs().Exists({"Old", "Cat"}));
    const auto row = docs().Load({"New", "Fresh"});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->stored, QByteArray("stored text"));
    EXPECT_EQ(row->modified, "01/02/2008 10:00:00");
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(DocumentStoreTest, RenameThatFailsHalfwayLeavesTheOldDocumentWhole)
{
    ASSERT_TRUE(docs().Create({"Old", "Cat"}));
    ASSERT_TRUE(docs().Save({"Old", "Cat"}, "stored text", "t"));
    // The journal refuses the delete after the copy was written.
    data->connection().exec(
        "CREATE TRIGGER refuse BEFORE DELETE ON OtherDocs BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(docs().Rename({"Old", "Cat"}, {"New", "Cat"}), DbError);
    EXPECT_TRUE(docs().Exists({"Old", "Cat"}));
    EXPECT_FALSE(docs().Exists({"New", "Cat"}));
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(DocumentStoreTest, ListsByCategoryThenNameIgnoringCaseAndFiltersByNameOrCategory)
{
    for (const DocumentKey& k : std::vector<DocumentKey>{{"beta", "Work"},
                                                         {"Alpha", "work"},
                                                         {"gamma", "Work"},
                                                         {"Zed", "apple"},
                                                         {"alpha", "Work"},
                                                         {"100% sure", "Misc"},
                                                         {"say \"x\"", "Misc"}})
        ASSERT_TRUE(docs().Create(k));
    EXPECT_EQ(listed(), QStringList({"apple/Zed", "Misc/100% sure", "Misc/say \"x\"", "Work/alpha", "Work/beta",
                                     "Work/gamma", "work/Alpha"}));
    // Letter case ignored, name or category, the text as typed.
    EXPECT_EQ(listed("AL"), QStringList({"Work/alpha", "work/Alpha"}));
    EXPECT_EQ(listed("app"), QStringList({"apple/Zed"}));
    EXPECT_EQ(listed("\"x"), QStringList({"Misc/say \"x\""}));
    EXPECT_EQ(listed("   ").size(), 7);
    EXPECT_EQ(docs().Categories(), QStringList({"apple", "Misc", "Work", "work"}));
}

TEST(DocumentListLineTest, ReadsBackTheLinesItWrites)
{
    for (const DocumentKey& k :
         std::vector<DocumentKey>{{"Notes", "Work"}, {"a (b)", "c)"}, {"x  y", ""}, {"", "only"}}) {
        const auto back = ParseDocumentListLine(DocumentListLine(k));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, k);
    }
    EXPECT_EQ(DocumentListLine({"Notes", "Work"}), "Notes  (Category: Work)");
    EXPECT_FALSE(ParseDocumentListLine("no category here"));
}

}  // namespace
}  // namespace qlr::test

// The document service: exact pairs, renames in one piece, the list's order
// and filter.
#include "storage/DocumentStore.h"
#include "storage/SearchReader.h"

#include "JournalFixture.h"

#include <sqlite3.h>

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
    // Counts rows directly on the connection, independent of the store's own queries.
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
    const std::vector<DocumentKey> keys = {{"a__b", "c"}, {"a", "b__c"},     {"say \"hi\"", "q\"uote"},
                                           {"100%", "x"}, {"1000", "x"},     {"a_b", "c"},
                                           {"axb", "c"},  {"Notes", "work"}, {"notes", "Work"}};
    for (const DocumentKey& k : keys)
        ASSERT_TRUE(docs().Create(k));
    // Creating a pair that already exists reports false and adds no row.
    EXPECT_FALSE(docs().Create({"a__b", "c"}));
    EXPECT_EQ(rowCount(), int(keys.size()));

    for (const DocumentKey& k : keys)
        ASSERT_TRUE(docs().Save(k, ("text of " + k.name + "|" + k.category).toUtf8(), "03/05/2009 14:07:09"));
    for (const DocumentKey& k : keys) {
        const auto row = docs().Load(k);
        ASSERT_TRUE(row) << k.name.toStdString();
        EXPECT_EQ(row->stored, ("text of " + k.name + "|" + k.category).toUtf8());
    }
    // Deleting "a_b" must leave "axb" in place, and deleting "100%" must leave "1000".
    EXPECT_TRUE(docs().Delete({"a_b", "c"}));
    EXPECT_TRUE(docs().Exists({"axb", "c"}));
    EXPECT_TRUE(docs().Delete({"100%", "x"}));
    EXPECT_TRUE(docs().Exists({"1000", "x"}));
    EXPECT_FALSE(docs().Delete({"100%", "x"}));
    // Saving a deleted pair reports false and does not bring the row back.
    EXPECT_FALSE(docs().Save({"100%", "x"}, "gone", "now"));
    EXPECT_EQ(rowCount(), int(keys.size()) - 2);
}

TEST_F(DocumentStoreTest, RenameKeepsTextAndTimeAndRefusesAnExistingPair)
{
    ASSERT_TRUE(docs().Create({"Old", "Cat"}));
    ASSERT_TRUE(docs().Save({"Old", "Cat"}, "stored text", "01/02/2008 10:00:00"));
    ASSERT_TRUE(docs().Create({"Taken", "Other"}));

    // A target that exists, including the source itself, gives TargetExists; a missing source
    // gives SourceMissing; neither changes any row.
    EXPECT_EQ(docs().Rename({"Old", "Cat"}, {"Taken", "Other"}), DocumentStore::RenameResult::TargetExists);
    EXPECT_EQ(docs().Rename({"Old", "Cat"}, {"Old", "Cat"}), DocumentStore::RenameResult::TargetExists);
    EXPECT_EQ(docs().Rename({"Nope", "Cat"}, {"New", "Cat"}), DocumentStore::RenameResult::SourceMissing);
    EXPECT_TRUE(docs().Exists({"Old", "Cat"}));
    EXPECT_EQ(rowCount(), 2);

    // A successful rename carries the stored text and modification time over and leaves the row
    // count at two.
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
    // Categories that differ only in case stay apart, Work before work, and names within a
    // category sort ignoring case.
    EXPECT_EQ(listed(), QStringList({"apple/Zed", "Misc/100% sure", "Misc/say \"x\"", "Work/alpha", "Work/beta",
                                     "Work/gamma", "work/Alpha"}));
    // Letter case ignored, name or category, the text as typed.
    EXPECT_EQ(listed("AL"), QStringList({"Work/alpha", "work/Alpha"}));
    EXPECT_EQ(listed("app"), QStringList({"apple/Zed"}));
    // A quote in the filter is matched as a literal character.
    EXPECT_EQ(listed("\"x"), QStringList({"Misc/say \"x\""}));
    // A filter of only blanks lists all seven documents, the same as no filter.
    EXPECT_EQ(listed("   ").size(), 7);
    // Each category appears once, in the same order as the list, with the case variants kept
    // separate.
    EXPECT_EQ(docs().Categories(), QStringList({"apple", "Misc", "Work", "work"}));
}

// Letter case is ignored in every script wherever names are listed, filtered
// or searched in order, and accented names sort among their letters.
TEST_F(DocumentStoreTest, NamesOrderAndMatchIgnoringCaseBeyondAToZ)
{
    for (const DocumentKey& k : std::vector<DocumentKey>{{"Zebra", "Ωmega"},
                                                         {"Été plans", "Home"},
                                                         {"apple", "Home"},
                                                         {"eagle", "Home"},
                                                         {"Öl", "ωmega"},
                                                         {"été", "Home"}})
        ASSERT_TRUE(docs().Create(k));
    // Accented names sort among their base letters, so "été" falls between "eagle" and "Été
    // plans", and the Greek categories Ωmega and ωmega stay apart.
    EXPECT_EQ(listed(),
              QStringList({"Home/apple", "Home/eagle", "Home/été", "Home/Été plans", "Ωmega/Zebra", "ωmega/Öl"}));
    EXPECT_EQ(docs().Categories(), QStringList({"Home", "Ωmega", "ωmega"}));
    EXPECT_EQ(listed("été"), QStringList({"Home/été", "Home/Été plans"}));
    EXPECT_EQ(listed("ÉTÉ P"), QStringList({"Home/Été plans"}));
    // Upper-case Greek in the filter matches both categories whose names differ only in case.
    EXPECT_EQ(listed("ΩMEGA"), QStringList({"Ωmega/Zebra", "ωmega/Öl"}));
    // Folding ignores case but not accents, so "ol" does not match "Öl".
    EXPECT_EQ(listed("ol"), QStringList());

    QStringList searched;
    for (const TSearchReader::Document& d : TSearchReader(data->connection()).DocumentsByName())
        searched.append(d.name);
    // The search reader orders by name alone, across categories and ignoring case, so "Öl" falls
    // between "Été plans" and "Zebra".
    EXPECT_EQ(searched, QStringList({"apple", "eagle", "été", "Été plans", "Öl", "Zebra"}));
}

// The connection's LIKE keeps the engine's wildcards, escape and limits.
TEST_F(DocumentStoreTest, TheConnectionsLikeKeepsWildcardsAndEscape)
{
    Connection& c = data->connection();
    const struct {
        const char* sql;
        int result;  // -1 for null
    } cases[] = {
        {"SELECT 'Été plans' LIKE '%été%'", 1},
        {"SELECT 'a_b' LIKE 'a!_b' ESCAPE '!'", 1},
        {"SELECT 'axb' LIKE 'a!_b' ESCAPE '!'", 0},
        {"SELECT '100%' LIKE '100!%' ESCAPE '!'", 1},
        {"SELECT '1000' LIKE '100!%' ESCAPE '!'", 0},
        {"SELECT 'axb' LIKE 'a_b'", 1},
        {"SELECT NULL LIKE 'a'", -1},
    };
    for (const auto& k : cases) {
        const QVariant v = c.scalar(QString::fromUtf8(k.sql));
        EXPECT_EQ(v.isNull() ? -1 : v.toInt(), k.result) << k.sql;
    }
    // An ESCAPE of two characters is an error and surfaces as DbError.
    EXPECT_THROW(c.scalar("SELECT 'a' LIKE 'a' ESCAPE '!!'"), DbError);
}

// The rules live on the connection only: the file's schema never names them,
// so a reader without them opens and sorts the documents as before.
TEST_F(DocumentStoreTest, TheFileNeedsNoneOfTheNameRules)
{
    ASSERT_TRUE(docs().Create({"Été", "Home"}));
    // No stored schema text may name NAMEFOLD, so opening the file never depends on it.
    for (const Row& r : data->connection().query("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL"))
        EXPECT_FALSE(r[0].toString().contains("NAMEFOLD", Qt::CaseInsensitive)) << r[0].toString().toStdString();
    data->CloseDatabase();
    sqlite3* plain = nullptr;
    // A plain read-only connection that has none of the journal's own functions or collations.
    ASSERT_EQ(sqlite3_open_v2(paths.database().toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The ordering uses only the built-in NOCASE collation, and the statement must both prepare
    // and return a first row.
    EXPECT_EQ(sqlite3_prepare_v2(plain, "SELECT Name FROM OtherDocs ORDER BY Category COLLATE NOCASE, Name", -1, &st,
                                 nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    sqlite3_finalize(st);
    sqlite3_close(plain);
}

TEST(DocumentListLineTest, ReadsBackTheLinesItWrites)
{
    // Covers parentheses inside name or category, a double blank inside a name, and an empty name
    // or category.
    for (const DocumentKey& k :
         std::vector<DocumentKey>{{"Notes", "Work"}, {"a (b)", "c)"}, {"x  y", ""}, {"", "only"}}) {
        const auto back = ParseDocumentListLine(DocumentListLine(k));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, k);
    }
    // The line is the name, two blanks, then the category in "(Category: …)".
    EXPECT_EQ(DocumentListLine({"Notes", "Work"}), "Notes  (Category: Work)");
    // A line without the category part yields no key.
    EXPECT_FALSE(ParseDocumentListLine("no category here"));
}

}  // namespace
}  // namespace qlr::test

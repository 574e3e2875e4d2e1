/*
 * Tests the quick search. QuickSearchRecords is checked for how it matches case, accents, scripts,
 * phrases and short terms, for the rows it fills for the results list, and for its row limit.
 * TQuickIndex, built from a journal, is checked against the dialog's TJournalSearch.
 * TQuickIndexKeeper is checked to follow saves, renames, deletes and a password change, and
 * changes made during a build must win over what the build read. The fixed kToday keeps day counts
 * stable.
 */
#include "search/engine/QuickSearch.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"
#include "tests/search/SearchTestSupport.h"
#include "tests/storage/JournalFixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

using namespace qlr;
using qlr::test::Rtf;

namespace {

// Fixed date for daysAgo: an entry keyed 20250330 is one day before it.
const QDate kToday(2025, 3, 31);

QuickResult searchOne(const QString& text, const QString& query)
{
    // A single entry record with no category, so a case's matches all come from its text.
    return QuickSearchRecords({MakeQuickRecord(SearchHitKind::Entry, "20250101", {}, text)}, query, kToday);
}

// What the rows point at in the text.
QStringList matchedTexts(const QString& text, const QuickResult& r)
{
    // Each hit's textOffset and length index the record's original text, so expected strings keep
    // its capitals, accents and decomposed forms, not the query's spelling.
    QStringList found;
    for (const SearchHit& h : r.hits)
        found << text.mid(h.textOffset.toInt(), h.length.toInt());
    return found;
}

struct MatchCase {
    const char* name;
    QString text;
    QString query;
    QStringList matched;  // the original characters each row points at, in order
};

// In the cases below, letters match across case and accents in Latin, Greek and Cyrillic. A quoted
// phrase matches across spaces, tabs, no-break spaces or a paragraph end. One- and two-letter
// terms match only at a word start, except in script written without spaces. Three letters match
// anywhere. Every term must occur.
class QuickMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(QuickMatching, FindsWhatUsersExpect)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(matchedTexts(c.text, searchOne(c.text, c.query)), c.matched) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, QuickMatching, ::testing::Values(
    MatchCase{"LatinCapitalAccents",  u"Un ÉCLAIR au café"_qs,       u"éclair"_qs,     {u"ÉCLAIR"_qs}},
    MatchCase{"LatinQueryCapitals",   u"Le Café du coin"_qs,         u"CAFÉ"_qs,       {u"Café"_qs}},
    MatchCase{"LatinNoAccentTyped",   u"un café noir"_qs,            u"cafe"_qs,       {u"café"_qs}},
    MatchCase{"LatinDecomposed",      u"un cafe\u0301 noir"_qs,      u"CAFÉ"_qs,       {u"cafe\u0301"_qs}},
    MatchCase{"GreekCaseAndTonos",    u"ΚΑΛΗΜΕΡΑ κόσμε"_qs,          u"καλημέρα Κοσμε"_qs, {u"ΚΑΛΗΜΕΡΑ"_qs, u"κόσμε"_qs}},
    MatchCase{"GreekFinalSigma",      u"ΟΔΟΣ"_qs,                    u"οδος"_qs,       {u"ΟΔΟΣ"_qs}},
    MatchCase{"CyrillicCaseAndYo",    u"Зелёная ЁЛКА"_qs,            u"ЗЕЛЕНАЯ елка"_qs, {u"Зелёная"_qs, u"ЁЛКА"_qs}},
    MatchCase{"PhraseAcrossParagraph", u"the quick\nbrown fox"_qs,   u"\"Quick Brown\""_qs, {u"quick\nbrown"_qs}},
    MatchCase{"PhraseAcrossNbspTab",  u"a\u00A0b quick \t brown"_qs, u"\"quick brown\""_qs, {u"quick \t brown"_qs}},
    MatchCase{"PhraseAcrossNbsp",     u"quick\u00A0brown"_qs,        u"\"quick brown\""_qs, {u"quick\u00A0brown"_qs}},
    MatchCase{"EveryOccurrence",      u"Lake, lake and LAKE"_qs,     u"lake"_qs,       {u"Lake"_qs, u"lake"_qs, u"LAKE"_qs}},
    MatchCase{"TermsInTextOrder",     u"tea then cake then tea"_qs,  u"cake tea"_qs,   {u"tea"_qs, u"cake"_qs, u"tea"_qs}},
    MatchCase{"ShortTermWordStart",   u"the cat scattered Ca"_qs,    u"ca"_qs,         {u"ca"_qs, u"Ca"_qs}},
    MatchCase{"OneLetterWordStart",   u"an apple, a banana"_qs,      u"a"_qs,          {u"a"_qs, u"a"_qs, u"a"_qs}},
    MatchCase{"ShortTermAccented",    u"Été à l'île"_qs,             u"il"_qs,         {u"îl"_qs}},
    MatchCase{"ShortTermNoBlanksScript", u"東京タワーと京都"_qs,        u"京"_qs,         {u"京"_qs, u"京"_qs}},
    MatchCase{"ThreeLettersAnywhere", u"scattered"_qs,               u"cat"_qs,        {u"cat"_qs}},
    MatchCase{"EveryTermNeeded",      u"apple pie"_qs,               u"apple tart"_qs, QStringList{}},
    MatchCase{"BlankQuery",           u"anything"_qs,                u"  \"\" , "_qs,  QStringList{}}));
// clang-format on

TEST(QuickSearchRows, RowsAsTheDialogMakesThem)
{
    // "Lunch at the " is 13 characters, the textOffset expected for CAFÉ; start, by contrast,
    // counts from 1 within the excerpt.
    const QString first = u"Lunch at the CAFÉ\nthen a long walk"_qs;
    const std::vector<QuickRecordPtr> records = {
        MakeQuickRecord(SearchHitKind::Entry, "20250330", {}, first),
        MakeQuickRecord(SearchHitKind::Document, "Plans", "Trips", u"a walk, then café"_qs),
    };
    // Both terms occur in both records, giving four rows in text order: CAFÉ and walk in the
    // entry, then walk and café in the document.
    const QuickResult r = QuickSearchRecords(records, "cafe walk", kToday);
    ASSERT_EQ(r.hits.size(), 4u);
    EXPECT_EQ(r.records, 2);
    const SearchHit& h = r.hits[0];
    EXPECT_EQ(h.kind, SearchHitKind::Entry);
    EXPECT_EQ(h.location, "20250330");
    EXPECT_EQ(h.ordinal, "1");
    EXPECT_EQ(h.type, kCalendarEntryType);
    EXPECT_EQ(h.entry, KeyToWeekdayTitle("20250330"));
    EXPECT_EQ(h.daysAgo, "1");
    EXPECT_EQ(h.excerpt, "Lunch at the CAFÉ");  // its paragraph only
    EXPECT_EQ(h.excerpt.mid(h.start.toInt() - 1, h.length.toInt()), u"CAFÉ"_qs);
    EXPECT_EQ(h.textOffset, "13");
    // Later rows of a record leave its naming fields empty; records alternate colours.
    EXPECT_TRUE(r.hits[1].ordinal.isEmpty());
    EXPECT_EQ(r.hits[1].excerpt, "then a long walk");
    EXPECT_EQ(r.hits[0].color, r.hits[1].color);
    EXPECT_NE(r.hits[2].color, r.hits[0].color);
    EXPECT_EQ(r.hits[2].type, "Trips");
    EXPECT_EQ(r.hits[2].entry, "Plans");
    EXPECT_TRUE(r.hits[2].daysAgo.isEmpty());

    // A long paragraph: 50 characters before the match, 100 in all.
    const QString longText = QString(80, u'x') + " target " + QString(200, u'y');
    // The match starts at 81. The excerpt begins 50 earlier, at 31, so target is at excerpt index
    // 50, reported as start 51.
    const QuickResult l = searchOne(longText, "target");
    ASSERT_EQ(l.hits.size(), 1u);
    EXPECT_EQ(l.hits[0].excerpt.size(), 100);
    EXPECT_EQ(l.hits[0].start, "51");
    EXPECT_EQ(l.hits[0].excerpt.mid(50, 6), "target");
}

TEST(QuickSearchRows, StopsAtTheRowLimit)
{
    std::vector<QuickRecordPtr> records;
    for (int i = 0; i < 5; ++i)
        records.push_back(MakeQuickRecord(SearchHitKind::Entry, QString::number(20250101 + i), {}, "word word word"));
    // Five records with three matches each give 15 rows. A limit of 7 cuts the list and sets more;
    // a limit of exactly 15 returns everything without it.
    const QuickResult r = QuickSearchRecords(records, "word", kToday, QuickLimits{7});
    EXPECT_EQ(r.hits.size(), 7u);
    EXPECT_TRUE(r.more);
    EXPECT_FALSE(QuickSearchRecords(records, "word", kToday, QuickLimits{15}).more);
}

// The quick search and the dialog search find the same records for plain words.
class QuickAgreesWithDialog : public test::SearchJournal {};

TEST_F(QuickAgreesWithDialog, SameRecordsForAsciiWords)
{
    const QStringList words = QString(
                                  "river garden letter evening quiet friend dinner window coffee market "
                                  "Station Mountain weather reading")
                                  .split(' ');
    QRandomGenerator rng(7);
    auto text = [&] {
        QStringList paragraphs;
        for (int p = 0, n = 1 + rng.bounded(4); p < n; ++p) {
            QStringList line;
            for (int w = 0, m = 5 + rng.bounded(60); w < m; ++w)
                line << words[rng.bounded(int(words.size()))];
            paragraphs << line.join(' ');
        }
        return Rtf(paragraphs);
    };
    for (int i = 0; i < 60; ++i)
        entry(QString::number(20240101 + (i / 28) * 100 + i % 28), text());
    for (int i = 0; i < 15; ++i)
        document(QString("Doc %1").arg(i), i % 2 ? "Work" : "Home", text());

    TSearchReader reader(db);
    TQuickIndex index;
    BuildQuickIndex(index, reader, key);
    // 60 entries and 15 documents, one index record each.
    EXPECT_EQ(index.size(), 75u);

    // Collapses consecutive rows of one location, so the two searches are compared by the records
    // they list, in order, and not by row counts.
    auto records = [](const std::vector<SearchHit>& hits) {
        QStringList r;
        for (const SearchHit& h : hits)
            if (r.isEmpty() || r.back() != h.location)
                r << h.location;
        return r;
    };
    int compared = 0;
    // A word, a capitalised query, two- and three-word queries, the prefix of garden and a word
    // never written.
    for (const char* q : {"river", "STATION", "mountain coffee", "quiet letter window", "garde", "nothing"}) {
        SearchOptions o;
        o.text = QString::fromLatin1(q);
        o.range = SearchRange::All;
        TJournalSearch dialog(reader, key, o, kToday);
        const QStringList expected = records(dialog.Run());
        // A limit of a million lifts the row cap, so a cut list cannot hide records.
        EXPECT_EQ(records(index.Search(q, kToday, QuickLimits{1'000'000}).hits), expected) << q;
        compared += int(expected.size());
    }
    // Over 60 records listed in all, so the agreement rests on more than empty results.
    EXPECT_GT(compared, 60);
}

// The index follows what the journal's services write.
class QuickIndexFollows : public test::OpenJournalFixture {
protected:
    void saveDay(const QString& dateKey, const QString& text)
    {
        // The text is enciphered under the journal's current key with the day's identity before
        // the store saves it.
        data->DayEntries().Ensure(dateKey);
        ASSERT_TRUE(data->DayEntries().Save(
            dateKey, *EncipherText(Rtf({text}), data->textKey(), TextIdentity::Day(dateKey)), "now"));
    }
    void saveDocument(const DocumentKey& k, const QString& text)
    {
        data->Documents().Create(k);
        ASSERT_TRUE(data->Documents().Save(
            k, *EncipherText(Rtf({text}), data->textKey(), TextIdentity::Document(k.name, k.category)), "now"));
    }
    QStringList found(const TQuickIndexKeeper& keeper, const QString& q)
    {
        QStringList where;
        for (const SearchHit& h : keeper.index().Search(q, kToday).hits)
            where << h.location;
        return where;
    }
};

TEST_F(QuickIndexFollows, SavesRenamesDeletesAndPasswordChange)
{
    saveDay("20250301", "a walk to the lighthouse");
    saveDocument({"Trip", "Plans"}, "lighthouse tickets");
    TQuickIndexKeeper keeper(*data);
    // Queries wait for the first build only; later saves show up at once, so the keeper applies
    // them as the services write.
    keeper.Start();
    keeper.WaitForBuild();
    EXPECT_EQ(found(keeper, "lighthouse"), QStringList({"20250301", "Trip"}));

    saveDay("20250302", "Lighthouse again");
    // Overwriting 20250301 drops its old words: lighthouse is no longer found there.
    saveDay("20250301", "stayed home");
    EXPECT_EQ(found(keeper, "lighthouse"), QStringList({"20250302", "Trip"}));
    EXPECT_EQ(found(keeper, "home"), QStringList({"20250301"}));

    ASSERT_EQ(data->Documents().Rename({"Trip", "Plans"}, {"Voyage", "Plans"}, data->textKey().strong()),
              DocumentStore::RenameResult::Renamed);
    EXPECT_EQ(found(keeper, "tickets"), QStringList({"Voyage"}));

    ASSERT_TRUE(data->DayEntries().Delete("20250302"));
    ASSERT_TRUE(data->Documents().Delete({"Voyage", "Plans"}));
    EXPECT_TRUE(found(keeper, "lighthouse").isEmpty());
    // After both deletions only 20250301 remains.
    EXPECT_EQ(keeper.index().size(), 1u);

    // A new password: the index is read again under the new key (the strong form now).
    data->ReEncryptAll(QString(), "a new secret", data->defaultPassPhrase());
    ASSERT_TRUE(data->strongForm());
    // Re-encryption starts a new build; waiting for it means the results below come from records
    // read under the new key.
    keeper.WaitForBuild();
    EXPECT_EQ(found(keeper, "home"), QStringList({"20250301"}));
    saveDay("20250303", u"home, café"_qs);
    // A text saved after the rebuild is matched by a query typed without the accent.
    EXPECT_EQ(found(keeper, "cafe"), QStringList({"20250303"}));
    EXPECT_EQ(found(keeper, "home"), QStringList({"20250303", "20250301"}));
}

TEST_F(QuickIndexFollows, ChangesDuringTheBuildAreNotUndoneByIt)
{
    TQuickIndex index;
    // Between BeginBuild and EndBuild, Put and RemoveEntry record live changes. AddBuilt for those
    // same keys is then dropped, while 20250303, untouched, keeps its built record.
    index.BeginBuild();
    index.Put(MakeQuickRecord(SearchHitKind::Entry, "20250301", {}, "written now"));
    index.RemoveEntry("20250302");
    // What the build read before those changes comes too late and is dropped.
    index.AddBuilt(MakeQuickRecord(SearchHitKind::Entry, "20250301", {}, "read before"));
    index.AddBuilt(MakeQuickRecord(SearchHitKind::Entry, "20250302", {}, "read before"));
    index.AddBuilt(MakeQuickRecord(SearchHitKind::Entry, "20250303", {}, "read before"));
    index.EndBuild();
    EXPECT_EQ(index.Search("written", kToday).hits.size(), 1u);
    const QuickResult before = index.Search("before", kToday);
    ASSERT_EQ(before.hits.size(), 1u);
    EXPECT_EQ(before.hits[0].location, "20250303");
}

}  // namespace

namespace {

class QuickIndexBuild : public test::SearchJournal {};

TEST_F(QuickIndexBuild, SearchesFindTheFirstRecordsBeforeTheBuildEnds)
{
    // Days where i divides by 3 say Sunshine, so 400 of the 1200 entries match.
    for (int i = 0; i < 1200; ++i)
        entry(QDate(2020, 1, 1).addDays(i).toString("yyyyMMdd"), Rtf({i % 3 ? "rain" : "Sunshine"}));
    TSearchReader reader(db);
    TQuickIndex index;
    index.BeginBuild();
    std::vector<std::pair<size_t, size_t>> seen;  // records read, rows found
    // The callback runs during the build and samples, at that moment, how many records are indexed
    // and how many sunshine rows are found.
    BuildQuickIndex(index, reader, key, nullptr,
                    [&] { seen.emplace_back(index.size(), index.Search("sunshine", kToday).hits.size()); });
    index.EndBuild();
    ASSERT_GE(seen.size(), 2u);
    // The first sample must come before all 1200 records are read and already find rows, so
    // searches work on a partly built index.
    EXPECT_LT(seen.front().first, 1200u);
    EXPECT_GT(seen.front().second, 0u);
    EXPECT_EQ(index.Search("sunshine", kToday).hits.size(), 400u);
}

}  // namespace

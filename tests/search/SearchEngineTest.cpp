/*
 * Checks the search engine's pieces from term splitting up to a whole record search.
 * SearchTermList turns the typed text into terms, and IsPassedOverTerm and FindTermInLine decide
 * whether a term counts and where it sits in a line. SearchExcerpt cuts the text shown around a
 * match, and SearchCutOffKey gives the date bound for a range. TRecordSearch combines these to
 * append SearchHit rows, keeping a record count and a colour flag across calls. SearchLinesOf
 * supplies the lines from a laid-out rich-text document.
 */
#include "editors/rtf/RtfCodec.h"
#include "search/engine/SearchEngine.h"
#include "tests/search/SearchTestSupport.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace qlr;

namespace {

// One splitting case: the raw UTF-8 query, whether case matters, and the terms expected in order;
// without case sensitivity the expected terms are upper-cased.
struct TermCase {
    const char* text;
    bool caseSensitive;
    QStringList terms;
};

// Builds search lines the way a plain text joined by single newlines would lay them out: each
// offset is the previous offset plus that line's length plus one, so {"ab", "c"} gives offsets 0
// and 3.
std::vector<SearchLine> Lines(const QStringList& texts)
{
    std::vector<SearchLine> lines;
    int offset = 0;
    for (const QString& t : texts) {
        lines.push_back({t, offset});
        offset += int(t.size()) + 1;
    }
    return lines;
}

}  // namespace

TEST(SearchTerms, SplitAsACommaListWithQuotes)
{
    // The cases show the splitting rules: spaces, tabs and commas separate terms, double quotes
    // keep a phrase together, and a doubled quote inside quotes is a literal quote. An unclosed
    // quote runs to the end, and empty terms, including a bare pair of quotes, are dropped.
    const std::vector<TermCase> cases = {
        {"ice cream", false, {"ICE", "CREAM"}},
        {"\"ice cream\"", false, {"ICE CREAM"}},
        {"  \t ice ,  cream  ", false, {"ICE", "CREAM"}},
        {"a,,b,", false, {"A", "B"}},
        {"\"say \"\"hi\"\", now\" x", false, {"SAY \"HI\", NOW", "X"}},
        {"\"open", false, {"OPEN"}},
        {"\"\",x", false, {"X"}},
        {"caf\xc3\xa9 \xc3\xa9t\xc3\xa9", false, {"CAF\xc3\xa9", "\xc3\xa9T\xc3\xa9"}},
        {"Ice Cream", true, {"Ice", "Cream"}},
        // A repeated term counts once, compared after the case rule.
        {"harbour Harbour,harbour \"harbour\" sea", false, {"HARBOUR", "SEA"}},
        {"Harbour harbour Harbour", true, {"Harbour", "harbour"}},
        {"\" \" \" \",\" \"", false, {" "}},
        {"", false, {}},
        {" , , ", false, {}},
    };
    for (const TermCase& c : cases)
        EXPECT_EQ(SearchTermList(QString::fromUtf8(c.text), c.caseSensitive), c.terms) << c.text;
}

TEST(SearchTerms, OnlyTwoCapitalsArePassedOver)
{
    // Only a term of exactly two upper-case letters is passed over; mixed case, a digit, three
    // letters or a single letter all count.
    EXPECT_TRUE(IsPassedOverTerm("OF"));
    EXPECT_FALSE(IsPassedOverTerm("Of"));
    EXPECT_FALSE(IsPassedOverTerm("O1"));
    EXPECT_FALSE(IsPassedOverTerm("OFF"));
    EXPECT_FALSE(IsPassedOverTerm("A"));
}

TEST(SearchMatching, WholeWordsAndTheFirstOccurrence)
{
    // Positions are 1-based and 0 means not found. Only the first occurrence in the line is tested
    // against the whole-word rule: in "CONCATENATE THE CAT" the first CAT is inside a word, so
    // whole words gives 0 although a standalone CAT follows, while without whole words the answer
    // is 4. Digits, apostrophes and é all end a word here, so "CAT5" and "éCATé" match; a
    // following S or a preceding BOB do not.
    struct Case {
        const char* line;
        bool wholeWords;
        int position;
    } cases[] = {
        {"CAT5 IS A CABLE", true, 1},
        {"THE CAT'S TOY", true, 5},
        {"TWO CATS", true, 0},
        {"A BOBCAT", true, 0},
        {"CAT", true, 1},
        {"\xc3\xa9"
         "CAT\xc3\xa9",
         true, 2},
        {"CONCATENATE THE CAT", true, 0},
        {"CONCATENATE THE CAT", false, 4},
        {"CAT CAT CAT", false, 1},
        {"DOG", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTermInLine(QString::fromUtf8(c.line), "CAT", c.wholeWords), c.position) << c.line;
}

TEST(SearchMatching, ExcerptAroundTheMatch)
{
    QString line;
    // 200 characters cycling a to z, so any slice is easy to compare.
    for (int i = 0; i < 200; ++i)
        line.append(QChar(u'a' + i % 26));
    // The excerpt starts 50 characters before the match and is at most 100 long, with start
    // rewritten as the match's 1-based place inside it: for position 80 the cut begins at index 29
    // and start becomes 51. Near the front the cut is clamped to index 0 and start keeps the
    // match's own position, so 30 stays 30; near the end the excerpt just runs out, so 190 gives
    // the last 61 characters.
    int start = 0;
    EXPECT_EQ(SearchExcerpt(line, 30, &start), line.left(100));
    EXPECT_EQ(start, 30);
    EXPECT_EQ(SearchExcerpt(line, 80, &start), line.mid(29, 100));
    EXPECT_EQ(start, 51);
    EXPECT_EQ(SearchExcerpt(line, 51, &start), line.mid(0, 100));
    EXPECT_EQ(start, 51);
    EXPECT_EQ(SearchExcerpt(line, 190, &start), line.mid(139));
    EXPECT_EQ(start, 51);
}

TEST(SearchRanges, CalendarMonthsBackWithTheDayClamped)
{
    // Cut-off keys are yyyymmdd numbers; the ranges step back one, three or twelve calendar months
    // and clamp to the last day of the month, so 31 March minus one month is 28 February and 29
    // February 2024 minus a year is 28 February 2023. All gives 0.
    const QDate mar31(2025, 3, 31);
    EXPECT_EQ(SearchCutOffKey(mar31, SearchRange::Days30), 20250228);
    EXPECT_EQ(SearchCutOffKey(mar31, SearchRange::Days90), 20241231);
    EXPECT_EQ(SearchCutOffKey(mar31, SearchRange::Year), 20240331);
    EXPECT_EQ(SearchCutOffKey(QDate(2024, 2, 29), SearchRange::Year), 20230228);
    EXPECT_EQ(SearchCutOffKey(QDate(2025, 5, 31), SearchRange::Days90), 20250228);
    EXPECT_EQ(SearchCutOffKey(mar31, SearchRange::All), 0);
}

TEST(RecordSearch, BothTermsNeededAndRowsGroupedTermByTerm)
{
    // The query splits into ICE and CREAM, and a record is listed only when it holds both.
    SearchOptions o;
    o.text = "ice cream";
    TRecordSearch s(o, QDate(2025, 3, 31));
    std::vector<SearchHit> rows;
    // No CREAM: nothing listed and the colour flag stays.
    EXPECT_EQ(s.SearchRecord(Lines({"ice ice ice", "more ice"}), SearchHitKind::Entry, "20250330", {}, rows), 0);
    EXPECT_TRUE(s.colourFlag());
    EXPECT_EQ(s.recordCount(), 0);

    // Rows come term by term in query order and, within a term, line by line; each line appears
    // once per term at its first occurrence, which is why "then ice, ice and ice" gives one ICE
    // row at 6. length is the term's length and textOffset is the line offset plus the 0-based
    // match index.
    const auto lines = Lines({"Cream first", "then ice, ice and ice", "and ice cream"});
    ASSERT_EQ(s.SearchRecord(lines, SearchHitKind::Entry, "20250330", {}, rows), 4);
    EXPECT_EQ(s.recordCount(), 1);
    const char* expected[][3] = {{"ICE", "6", "then ice, ice and ice"},
                                 {"ICE", "5", "and ice cream"},
                                 {"CREAM", "1", "Cream first"},
                                 {"CREAM", "9", "and ice cream"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].start, expected[i][1]) << i;
        EXPECT_EQ(rows[i].excerpt, expected[i][2]) << i;
        EXPECT_EQ(rows[i].length, QString::number(qstrlen(expected[i][0])));
        EXPECT_EQ(rows[i].location, "20250330");
        EXPECT_EQ(rows[i].color, "0");
    }
    // Only the first row of a record carries the ordinal, type, entry text and days-ago count; for
    // an Entry the date key is written out as a date, one day before the search date.
    EXPECT_EQ(rows[0].ordinal, "1");
    EXPECT_EQ(rows[0].type, "Calendar Entry");
    EXPECT_EQ(rows[0].entry, "Sunday - March 30, 2025");
    EXPECT_EQ(rows[0].daysAgo, "1");
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(rows[i].ordinal.isEmpty() && rows[i].type.isEmpty() && rows[i].entry.isEmpty()
                    && rows[i].daysAgo.isEmpty());
    // Line offsets: "Cream first\n" is 12 characters, "then " 5 more.
    EXPECT_EQ(rows[0].textOffset, "17");
    EXPECT_EQ(rows[2].textOffset, "0");

    // The next record with hits takes the other colour and the next ordinal.
    std::vector<SearchHit> more;
    // For a Document the category becomes the type and the name becomes the entry, with no
    // days-ago value.
    ASSERT_EQ(s.SearchRecord(Lines({"ice cream"}), SearchHitKind::Document, "Sundae", "Recipes", more), 2);
    EXPECT_EQ(more[0].color, "1");
    EXPECT_EQ(more[0].ordinal, "2");
    EXPECT_EQ(more[0].type, "Recipes");
    EXPECT_EQ(more[0].entry, "Sundae");
    EXPECT_TRUE(more[0].daysAgo.isEmpty());
    EXPECT_EQ(s.recordCount(), 2);
}

// Every row says what it opens, taken from where the record came: a
// document filed under "Calendar Entry", even one named like a date key,
// stays a document.
TEST(RecordSearch, EachRowCarriesTheKindOfItsRecord)
{
    SearchOptions o;
    o.text = "sea";
    TRecordSearch s(o, QDate(2025, 3, 31));
    std::vector<SearchHit> rows;
    // Both calls append to the same rows vector, so rows 0 and 1 come from the entry and rows 2
    // and 3 from the document.
    ASSERT_EQ(s.SearchRecord(Lines({"sea", "more sea"}), SearchHitKind::Entry, "20250330", {}, rows), 2);
    ASSERT_EQ(s.SearchRecord(Lines({"sea", "more sea"}), SearchHitKind::Document, "20250330", kCalendarEntryType, rows),
              2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows[i].kind, SearchHitKind::Entry) << i;
        EXPECT_EQ(rows[i + 2].kind, SearchHitKind::Document) << i;
    }
    EXPECT_EQ(rows[0].entry, "Sunday - March 30, 2025");
    EXPECT_EQ(rows[2].type, "Calendar Entry");
    // As a document, the date-like name is shown as it is rather than written out as a date.
    EXPECT_EQ(rows[2].entry, "20250330");
    EXPECT_TRUE(rows[2].daysAgo.isEmpty());
}

TEST(RecordSearch, TwoLetterTermsMustBePresentButListNothing)
{
    SearchOptions o;
    o.text = "of ocean";
    TRecordSearch s(o, QDate(2025, 3, 31));
    std::vector<SearchHit> rows;
    // OF is passed over but still required: without it in the record nothing is listed, and with
    // it only the two OCEAN rows appear.
    EXPECT_EQ(s.SearchRecord(Lines({"the ocean"}), SearchHitKind::Entry, "20250401", {}, rows), 0);
    ASSERT_EQ(s.SearchRecord(Lines({"sound of the ocean", "Ocean"}), SearchHitKind::Entry, "20250401", {}, rows), 2);
    EXPECT_EQ(rows[0].length, "5");
    EXPECT_EQ(rows[1].start, "1");
    // Tomorrow is one day away too.
    EXPECT_EQ(rows[0].daysAgo, "1");

    // Case-sensitive: only a two-letter term typed in capitals is passed over.
    o.text = "of OK";
    o.caseSensitive = true;
    TRecordSearch cs(o, QDate(2025, 3, 31));
    std::vector<SearchHit> csRows;
    // With case on, "of" is typed in lower case, so it is listed like any term, while OK is only
    // required; the second call finds nothing because "ok" does not match OK.
    ASSERT_EQ(cs.SearchRecord(Lines({"all OK", "out of it"}), SearchHitKind::Entry, "20250401", {}, csRows), 1);
    EXPECT_EQ(csRows[0].excerpt, "out of it");
    EXPECT_EQ(cs.SearchRecord(Lines({"all ok", "out of it"}), SearchHitKind::Entry, "20250401", {}, csRows), 0);
}

TEST(RecordSearch, WholeWordsDecidesPresenceToo)
{
    SearchOptions o;
    o.text = "cat";
    o.wholeWords = true;
    TRecordSearch s(o, QDate(2025, 3, 31));
    std::vector<SearchHit> rows;
    // Whole words also decides whether the record holds the term at all: the first CAT in line one
    // sits inside a word and "bobcats" has no standalone CAT, so nothing matches and the colour
    // flag stays true.
    EXPECT_EQ(s.SearchRecord(Lines({"concatenate the cat", "bobcats"}), SearchHitKind::Document, "Notes", "Pets", rows),
              0);
    EXPECT_TRUE(s.colourFlag());
    EXPECT_EQ(
        s.SearchRecord(Lines({"concatenate the cat", "Cat's toy"}), SearchHitKind::Document, "Notes", "Pets", rows), 1);
    EXPECT_EQ(rows[0].excerpt, "Cat's toy");
}

TEST(SearchLines, WrappedDisplayLinesWithTheirOffsetsInTheText)
{
    QString para;
    // 60 words, each with a trailing space, long enough to wrap when laid out.
    for (int i = 0; i < 60; ++i)
        para += QStringLiteral("word%1 ").arg(i);
    QTextDocument doc;
    rtf::ReadRtf(test::Rtf({"First line", para, "", "last"}), &doc);
    const auto lines = SearchLinesOf(doc);
    ASSERT_GT(lines.size(), size_t(5));  // the long paragraph wraps
    EXPECT_EQ(lines[0].text, "First line");
    // "First line" is 10 characters plus one block separator, so the next paragraph starts at
    // document position 11.
    EXPECT_EQ(lines[1].offset, 11);
    QString joined;
    for (const SearchLine& l : lines) {
        // No display line is as long as the paragraph, which shows the paragraph was split.
        EXPECT_LT(l.text.size(), para.size());
        // The text at the line's offset is the line itself.
        QTextCursor c(&doc);
        c.setPosition(l.offset);
        c.setPosition(l.offset + int(l.text.size()), QTextCursor::KeepAnchor);
        EXPECT_EQ(c.selectedText(), l.text);
        // Lines whose offsets lie inside the long paragraph are its wrapped pieces; joined, they
        // must give back the paragraph exactly, trailing space included, so no character is lost
        // or doubled at a wrap.
        if (l.offset >= 11 && l.offset < 11 + para.size())
            joined += l.text;
    }
    EXPECT_EQ(joined, para);
    EXPECT_EQ(lines.back().text, "last");
}

/*
 * Tests the journal search and the companion tool's search command against a database filled by
 * the SearchJournal fixture. JournalSearch::run builds a new TSearchReader and TJournalSearch on
 * each call and can switch the plain-text shortcut on or off; SameRows compares two result lists
 * field by field. The tests cover result order and fields, date ranges, progress callbacks, editor
 * offsets, cipher errors, limits, repeated terms and the tool's output and exit status. Two of
 * them search the shared samples and a seeded random journal with and without the shortcut and
 * expect identical rows.
 */
#include "editors/rtf/RtfCodec.h"
#include "search/engine/SearchEngine.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"
#include "tests/search/SearchTestSupport.h"
#include "tools/QlrTool.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace qlr;
using qlr::test::Rtf;

namespace {

bool SameRows(const std::vector<SearchHit>& a, const std::vector<SearchHit>& b, QString* diff)
{
    // A difference in count is reported first; otherwise the first row that differs is reported,
    // with its ten fields joined by '|'.
    if (a.size() != b.size()) {
        *diff = QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const QStringList x = {a[i].location, a[i].start, a[i].length,  a[i].color,   a[i].ordinal,
                               a[i].type,     a[i].entry, a[i].daysAgo, a[i].excerpt, a[i].textOffset};
        const QStringList y = {b[i].location, b[i].start, b[i].length,  b[i].color,   b[i].ordinal,
                               b[i].type,     b[i].entry, b[i].daysAgo, b[i].excerpt, b[i].textOffset};
        if (x != y) {
            *diff = QStringLiteral("row %1: [%2] against [%3]").arg(i).arg(x.join('|'), y.join('|'));
            return false;
        }
    }
    return true;
}

class JournalSearch : public test::SearchJournal {
protected:
    std::vector<SearchHit> run(const SearchOptions& o, bool shortcut = true, TJournalSearch::Sink sink = {})
    {
        // A new reader and search on each call, so no state carries over between runs.
        TSearchReader reader(db);
        TJournalSearch s(reader, key, o, today);
        s.setPlainTextShortcut(shortcut);
        return s.Run(sink);
    }
    // Every search of `texts` in each option combination, with and without
    // the plain-text shortcut, lists the same rows.
    void expectShortcutKeepsEveryRow(const QStringList& texts, int* rowsSeen)
    {
        for (const QString& t : texts)
            for (int flags = 0; flags < 4; ++flags) {
                SearchOptions o;
                o.text = t;
                o.range = SearchRange::All;
                o.caseSensitive = flags & 1;
                o.wholeWords = flags & 2;
                // The shortcut run is compared with the full run, and the full run's row count is
                // added up so the caller can tell that real rows were compared.
                const auto fast = run(o, true);
                const auto slow = run(o, false);
                *rowsSeen += int(slow.size());
                QString diff;
                EXPECT_TRUE(SameRows(fast, slow, &diff))
                    << t.toStdString() << " flags " << flags << ": " << diff.toStdString();
            }
    }
    // A fixed "today", 2025-03-31, against which days-ago values and ranges are measured.
    QDate today{2025, 3, 31};
};

}  // namespace

TEST_F(JournalSearch, EntriesNewestFirstThenDocumentsByNameWithEveryField)
{
    // The 20250215 entry has no match but is still visited, so five records are counted while four
    // rows come back.
    entry("20250101", Rtf({"a walk by the lake"}));
    entry("20250330", Rtf({"Lake again", "no more"}));
    entry("20250215", Rtf({"nothing here"}));
    document("Zoo", "Trips", Rtf({"the lake at the zoo"}));
    document("Atlas", "Books", Rtf({"Lakes of the world: lake Baikal"}));

    SearchOptions o;
    o.text = "lake";
    o.range = SearchRange::All;
    int total = -1, visited = 0, lastRecords = 0;
    QList<int> documentNumbers;
    TJournalSearch::Sink sink;
    sink.started = [&](int n) { total = n; };
    sink.recordVisited = [&] { ++visited; };
    sink.documentVisited = [&](int n) { documentNumbers.append(n); };
    sink.hitsFound = [&](const std::vector<SearchHit>& rows, int hits, int records) {
        EXPECT_FALSE(rows.empty());
        EXPECT_FALSE(rows.front().ordinal.isEmpty());
        EXPECT_GE(hits, int(rows.size()));
        // hitsFound fires once per record that has hits, and records counts those records up from
        // 1.
        EXPECT_EQ(records, lastRecords + 1);
        lastRecords = records;
    };
    const auto rows = run(o, true, sink);
    // started reports all five records, whether they match or not.
    EXPECT_EQ(total, 5);
    EXPECT_EQ(visited, 5);
    // documentVisited numbers the documents from 1.
    EXPECT_EQ(documentNumbers, QList<int>({1, 2}));
    ASSERT_EQ(rows.size(), size_t(4));
    EXPECT_EQ(rows[0].location, "20250330");
    EXPECT_EQ(rows[0].entry, "Sunday - March 30, 2025");
    // From 2025-03-31 the 30th is 1 day back; 1 January is 31 + 28 + 30 = 89 days back.
    EXPECT_EQ(rows[0].daysAgo, "1");
    EXPECT_EQ(rows[1].location, "20250101");
    EXPECT_EQ(rows[1].entry, "Wednesday - January  1, 2025");
    EXPECT_EQ(rows[1].daysAgo, "89");
    // "a walk by the " is 14 characters long, so "lake" starts at offset 14.
    EXPECT_EQ(rows[1].textOffset, "14");
    EXPECT_EQ(rows[2].location, "Atlas");
    EXPECT_EQ(rows[2].type, "Books");
    // Atlas is the third record with hits: the two entries come newest first, then the documents
    // by name.
    EXPECT_EQ(rows[2].ordinal, "3");
    EXPECT_EQ(rows[3].location, "Zoo");
    EXPECT_EQ(rows[3].entry, "Zoo");
    // The colour alternates record by record, starting with "0".
    EXPECT_EQ(rows[1].color, "1");
    EXPECT_EQ(rows[2].color, "0");
    EXPECT_EQ(rows[3].color, "1");

    o.entries = false;
    // Without entries only the two documents match; without documents only the two entries match.
    EXPECT_EQ(run(o).size(), size_t(2));
    o.entries = true;
    o.documents = false;
    EXPECT_EQ(run(o).size(), size_t(2));
}

TEST_F(JournalSearch, RangesCutOffStrictlyAndFutureEntriesAlwaysQualify)
{
    entry("20250228", Rtf({"tulip"}));
    entry("20250301", Rtf({"tulip"}));
    entry("20250407", Rtf({"tulip"}));
    entry("20241231", Rtf({"tulip"}));
    entry("20240331", Rtf({"tulip"}));
    auto keys = [&](SearchRange r) {
        SearchOptions o;
        o.text = "tulip";
        o.range = r;
        QStringList k;
        for (const SearchHit& h : run(o))
            k.append(h.location);
        return k;
    };
    // 20250228 falls outside Days30, 20241231 outside Days90 and 20240331 outside Year. The future
    // 20250407 is in every range and is listed first as the newest.
    EXPECT_EQ(keys(SearchRange::Days30), QStringList({"20250407", "20250301"}));
    EXPECT_EQ(keys(SearchRange::Days90), QStringList({"20250407", "20250301", "20250228"}));
    EXPECT_EQ(keys(SearchRange::Year), QStringList({"20250407", "20250301", "20250228", "20241231"}));
    EXPECT_EQ(keys(SearchRange::All).size(), 5);
}

TEST_F(JournalSearch, EmptyTextSearchesNothing)
{
    entry("20250330", Rtf({"anything"}));
    SearchOptions o;
    // Spaces and a comma leave no term, so no rows come back, although started still reports the
    // one record.
    o.text = " , ";
    int total = -1;
    TJournalSearch::Sink sink;
    sink.started = [&](int n) { total = n; };
    EXPECT_TRUE(run(o, true, sink).empty());
    EXPECT_EQ(total, 1);
}

TEST_F(JournalSearch, TextOffsetSelectsTheMatchInTheEditorsText)
{
    // Forty filler words put the second needle far into one long paragraph.
    QString para;
    for (int i = 0; i < 40; ++i)
        para += QStringLiteral("filler%1 ").arg(i);
    // A tab, an empty paragraph and a non-ASCII letter come before the matches, and each counts as
    // editor text.
    const QByteArray rich =
        Rtf({"Intro\ttabbed", para + "Needle in a long paragraph", "", QString::fromUtf8("caf\xc3\xa9 needle")});
    entry("20250320", rich);
    SearchOptions o;
    o.text = "needle";
    const auto rows = run(o);
    ASSERT_EQ(rows.size(), size_t(2));
    QTextDocument doc;
    rtf::ReadRtf(rich, &doc);
    for (const SearchHit& h : rows) {
        QTextCursor c(&doc);
        // textOffset is a QTextDocument position; selecting length characters from it must give
        // the word, in whatever case it has.
        c.setPosition(h.textOffset.toInt());
        c.setPosition(h.textOffset.toInt() + h.length.toInt(), QTextCursor::KeepAnchor);
        EXPECT_EQ(c.selectedText().toUpper(), "NEEDLE");
        // start is 1-based within the excerpt.
        EXPECT_EQ(h.excerpt.mid(h.start.toInt() - 1, h.length.toInt()).toUpper(), "NEEDLE");
    }
}

TEST_F(JournalSearch, ADecipherFailureEndsTheSearchKeepingEarlierRows)
{
    entry("20250330", Rtf({"rose"}));
    // The undecipherable record is dated earlier, so newest-first order reaches it only after the
    // matching 20250330 entry.
    db.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {20250101LL, QByteArray("not*base64!")});
    SearchOptions o;
    o.text = "rose";
    o.range = SearchRange::All;
    int reported = 0;
    TJournalSearch::Sink sink;
    sink.hitsFound = [&](const std::vector<SearchHit>& rows, int, int) { reported += int(rows.size()); };
    EXPECT_THROW(run(o, true, sink), CipherError);
    // The row found before the failure has already reached the sink when CipherError is thrown.
    EXPECT_EQ(reported, 1);
}

TEST_F(JournalSearch, ShortcutListsTheSameRowsOverTheSharedSamples)
{
    // The test is skipped when the shared directory holds no .rtf samples.
    const QDir samples(QStringLiteral(QLR_SHARED_DIR "/rtf-samples"));
    const QStringList files = samples.entryList({"*.rtf"}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no shared RTF samples";
    QDate day(2024, 1, 1);
    QStringList words;
    for (const QString& f : files) {
        QFile file(samples.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray rich = file.readAll();
        // Each sample is stored twice: as an entry on consecutive days from 2024-01-01, and as a
        // document named after its file.
        entry(DateToKey(day), rich);
        day = day.addDays(1);
        document(f, "Samples", rich);
        // Terms from the laid-out lines: words, pairs, a phrase, a two-letter piece.
        QTextDocument doc;
        rtf::ReadRtf(rich, &doc);
        const auto lines = SearchLinesOf(doc);
        // Terms are taken from every third laid-out line. Each gives the first word with the
        // middle word, a quoted phrase of words two and three, and a comma pair of the first
        // word's two-letter prefix and that word without its first letter.
        for (size_t i = 0; i < lines.size(); i += 3) {
            const QStringList w =
                lines[i].text.split(QRegularExpression(QStringLiteral("[\\s,\"]+")), Qt::SkipEmptyParts);
            if (w.size() >= 2)
                words.append(w[0] + ' ' + w[w.size() / 2]);
            if (w.size() >= 3)
                words.append('"' + w[1] + ' ' + w[2] + '"');
            if (!w.isEmpty() && w[0].size() >= 3)
                words.append(w[0].left(2) + ',' + w[0].mid(1));
        }
    }
    words.removeDuplicates();
    // The generator is recreated with seed 7 on each pass, so trimming down to 24 terms gives the
    // same result on every run.
    while (words.size() > 24)
        words.removeAt(QRandomGenerator(7).bounded(int(words.size())));
    int rowsSeen = 0;
    expectShortcutKeepsEveryRow(words, &rowsSeen);
    // More than 50 rows shows that the comparisons covered real hits.
    EXPECT_GT(rowsSeen, 50);
}

TEST_F(JournalSearch, ShortcutListsTheSameRowsOverAGeneratedJournal)
{
    // Mixed case, an apostrophe, a digit, accented letters, a hyphen and a short word exercise
    // matching at word edges.
    const QStringList vocabulary = {"alpha", "Beta", "gamma", "delta's", "epsilon5", "zeta", "eta", "Theta",
                                    QString::fromUtf8("\xc3\xa9t\xc3\xa9"), "iota-kappa", "lambda", "MU", "of",
                                    // wider than a line: broken anywhere
                                    QString("Volcano").repeated(24)};
    // The fixed seed makes the generated journal the same on every run.
    QRandomGenerator rng(42);
    // About one separator in nine is a tab instead of a space.
    auto words = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += vocabulary[rng.bounded(int(vocabulary.size()))] + (rng.bounded(9) == 0 ? "\t" : " ");
        return s;
    };
    // Bullets, soft line breaks and pictures are characters of the text too.
    const QByteArray bullet = "{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'B7}}\\fi-200\\li200 ";
    const QByteArray picture =
        "{\\pict\\pngblip\\picw1\\pich1 89504e470d0a1a0a0000000d4948445200000001000000010806000000"
        "1f15c4890000000b49444154789c6360000200000500017a5eab3f0000000049454e44ae426082}";
    QDate day(2023, 1, 1);
    for (int r = 0; r < 120; ++r) {
        QByteArray body;
        const int paragraphs = 1 + rng.bounded(6);
        for (int p = 0; p < paragraphs; ++p) {
            if (rng.bounded(4) == 0)
                body += bullet;
            // Every fifth record can get paragraphs of up to 120 words; the others get up to 15.
            QString text = words(1 + rng.bounded(r % 5 == 0 ? 120 : 15));
            QByteArray latin;
            for (QChar c : text)
                latin += c.unicode() < 128 ? QByteArray(1, char(c.unicode()))
                                           : "\\u" + QByteArray::number(c.unicode()) + "?";
            latin.replace("\t", "\\tab ");
            // One paragraph in five gets a soft line break in its middle, and one in six gets a
            // 1×1 picture after its first space.
            if (rng.bounded(5) == 0)
                latin.insert(latin.size() / 2, "\\line ");
            if (rng.bounded(6) == 0)
                latin.insert(latin.indexOf(' ') + 1, picture);
            body += latin + "\\par\\pard\n";
        }
        const QByteArray rich = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + body + "}";
        // Every fourth record becomes a document in one of three categories; the rest become
        // entries dated r days after 2023-01-01.
        if (r % 4 == 0)
            document(QStringLiteral("Doc %1").arg(r), QStringLiteral("Cat %1").arg(r % 3), rich);
        else
            entry(DateToKey(day.addDays(r)), rich);
    }
    int rowsSeen = 0;
    // The quoted "ovolc" can match only where one "Volcano" repeat runs into the next inside the
    // long word.
    expectShortcutKeepsEveryRow(
        {"alpha", "alpha beta", "\"zeta eta\"", "eta", "delta", "mu, theta", "of gamma",
         QString::fromUtf8("\xc3\xa9t\xc3\xa9 kappa"), "epsilon", "Beta", "volcano", "\"ovolc\""},
        &rowsSeen);
    EXPECT_GT(rowsSeen, 1000);
}

TEST_F(JournalSearch, RepeatedTermsListTheirRowsOnce)
{
    entry("20250330", Rtf({"the harbour at dawn", "harbour lights", "a quiet day"}));
    document("Ports", "Travel", Rtf({"every harbour has a name"}));
    SearchOptions o;
    o.range = SearchRange::All;
    o.text = "harbour";
    const auto once = run(o);
    ASSERT_EQ(once.size(), size_t(3));
    // Ten plain copies, an uppercase copy and a quoted copy all reduce to one term under the
    // default case-insensitive match, so the rows equal those of the single search.
    o.text = QStringList(10, "harbour").join(' ') + " HARBOUR \"harbour\"";
    QString diff;
    EXPECT_TRUE(SameRows(run(o), once, &diff)) << diff.toStdString();

    // The companion tool goes through the same term list.
    db.close();
    // The tool opens the database file at path itself, which is why the fixture's connection is
    // closed first.
    ToolIo single, repeated;
    RunQlrTool({"search", "--db", path, "\" \""}, single);
    // A thousand copies of the same quoted term must print exactly what one copy prints.
    RunQlrTool({"search", "--db", path, QStringList(1000, "\" \"").join(' ')}, repeated);
    EXPECT_EQ(QString::fromUtf8(single.out).count('\n'), 4) << single.out.toStdString();
    EXPECT_EQ(repeated.out, single.out);
}

TEST_F(JournalSearch, LimitsStopTheSearchAfterTheFirstRows)
{
    entry("20250330", Rtf({"sea one", "sea two", "sea three"}));
    entry("20250329", Rtf({"sea four", "sea five"}));
    entry("20250328", Rtf({"sea six"}));
    document("Coast", "Trips", Rtf({"sea seven"}));
    SearchOptions o;
    o.text = "sea";
    o.range = SearchRange::All;
    const auto all = run(o);
    // The entries give 3, 2 and 1 rows, newest first, and the document gives 1: seven rows over
    // four records.
    ASSERT_EQ(all.size(), size_t(7));
    // Rows up to the third record's first one: the sizes of the second record's rows.
    const size_t fourRows = SearchHitBytes(all[0]) + SearchHitBytes(all[1]) + SearchHitBytes(all[2])
                            + SearchHitBytes(all[3])
                            + size_t(all[0].type.size() + all[0].entry.size()) * 2 * sizeof(QChar);
    // A limit of 4 rows stops inside the second record after two visits. A limit of 5 rows ends
    // exactly at that record's end, yet the third record is visited before the stop. A limit of 7
    // is everything and is not a stop. The byte budget admits only four rows. A limit of 0 stops
    // after visiting the first record.
    const struct {
        const char* what;
        SearchLimits limits;
        size_t rows;
        bool stopped;
        int records, visited;
    } cases[] = {
        {"rows, within a record", {4, size_t(1) << 30}, 4, true, 2, 2},
        {"rows, at a record's end", {5, size_t(1) << 30}, 5, true, 2, 3},
        {"rows, exactly all", {7, size_t(1) << 30}, 7, false, 4, 4},
        {"bytes", {100, fourRows}, 4, true, 2, 2},
        {"nothing fits", {0, size_t(1) << 30}, 0, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSearchReader reader(db);
        TJournalSearch s(reader, key, o, today, c.limits);
        int visited = 0, reported = 0, lastRecords = 0;
        TJournalSearch::Sink sink;
        sink.recordVisited = [&] { ++visited; };
        sink.hitsFound = [&](const std::vector<SearchHit>& rows, int hits, int records) {
            reported += int(rows.size());
            // The hits passed to hitsFound is the running total of rows reported so far.
            EXPECT_EQ(hits, reported);
            lastRecords = records;
        };
        const auto rows = s.Run(sink);
        QString diff;
        // A limited run must return a leading part of the unlimited result.
        EXPECT_TRUE(SameRows(rows, std::vector<SearchHit>(all.begin(), all.begin() + std::ptrdiff_t(c.rows)), &diff))
            << diff.toStdString();
        EXPECT_EQ(size_t(reported), c.rows);
        EXPECT_EQ(lastRecords, c.records);
        EXPECT_EQ(s.stoppedAtLimit(), c.stopped);
        // Once stopped, no further record is read.
        EXPECT_EQ(visited, c.visited);
    }
}

TEST_F(JournalSearch, QlrtoolSearchListsTabSeparatedHits)
{
    entry("20250330", Rtf({"the red\tfox", "no"}));
    entry("20200101", Rtf({"a red fox long ago"}));
    document("Fables", "Stories", Rtf({"Red Fox and the crow"}));
    db.close();
    auto tool = [&](const QStringList& args, int* status) {
        ToolIo io;
        *status = RunQlrTool(args, io);
        return io;
    };
    int status = -1;
    // Two search words, not a phrase; the tool exits with status 0 when it finds rows.
    ToolIo io = tool({"search", "--db", path, "red fox"}, &status);
    EXPECT_EQ(status, 0);
    QStringList lines = QString::fromUtf8(io.out).split('\n', Qt::SkipEmptyParts);
    // Six lines: the first two rows belong to 20250330 and the fifth begins the document.
    ASSERT_EQ(lines.size(), 6) << io.out.toStdString();
    // The columns are key, type, title, the match's 0-based offset in the excerpt, and the excerpt
    // with its tab shown as a space. "the " puts "red" at 4; the document's "Red" is at 0.
    EXPECT_EQ(lines[0].split('\t'),
              QStringList({"20250330", "Calendar Entry", "Sunday - March 30, 2025", "4", "the red fox"}));
    EXPECT_EQ(lines[1].split('\t')[2], "Sunday - March 30, 2025");
    EXPECT_EQ(lines[4].split('\t'), QStringList({"Fables", "Stories", "Fables", "0", "Red Fox and the crow"}));

    io = tool({"search", "--db", path, "--documents-only", "--case", "Red"}, &status);
    EXPECT_EQ(status, 0);
    // A case-sensitive "Red" among documents only matches just the fable.
    EXPECT_EQ(QString::fromUtf8(io.out).count('\n'), 1);
    io = tool({"search", "--db", path, "--calendar-only", "--whole-words", "fo"}, &status);
    // "fo" as a whole word matches nothing, which gives status 1 and no output.
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.isEmpty());

    // Status 2 is expected for no search text, no --db, --days without --quick, both "only"
    // switches together, and two text arguments.
    for (const QStringList& bad : {QStringList{"search", "--db", path}, QStringList{"search", "fox"},
                                   QStringList{"search", "--db", path, "--days", "7", "fox"},
                                   QStringList{"search", "--db", path, "--calendar-only", "--documents-only", "fox"},
                                   QStringList{"search", "--db", path, "red", "fox"}}) {
        tool(bad, &status);
        EXPECT_EQ(status, 2) << bad.join(' ').toStdString();
    }
    // A missing database file gives status 1, not the usage status.
    tool({"search", "--db", path + "-missing", "fox"}, &status);
    EXPECT_EQ(status, 1);
}

TEST_F(JournalSearch, QlrtoolQuickSearchMatchesAsTheQuickSearch)
{
    entry("20250330", Rtf({u"the RED\tFOX, the Red fox"_qs}));
    entry("20200101", Rtf({"a red", "fox long ago"}));
    document("Fables", "Stories", Rtf({u"Le renard rouge, bien sûr"_qs}));
    db.close();
    auto tool = [&](const QStringList& args, int* status) {
        ToolIo io;
        *status = RunQlrTool(args, io);
        return io;
    };
    int status = -1;
    // A quoted phrase in quick search; the tab and the case differences in the entry still match.
    ToolIo io = tool({"search", "--db", path, "--quick", "\"red fox\""}, &status);
    EXPECT_EQ(status, 0);
    QStringList lines = QString::fromUtf8(io.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << io.out.toStdString();
    EXPECT_EQ(lines[0].split('\t'),
              QStringList({"20250330", "Calendar Entry", "Sunday - March 30, 2025", "4", "the RED FOX, the Red fox"}));
    // The second occurrence: "the RED FOX, the " is 17 characters long.
    EXPECT_EQ(lines[1].split('\t')[3], "17");
    // The phrase across a paragraph's end: the excerpt shows it on one line.
    const QStringList third = lines[2].split('\t');
    ASSERT_EQ(third.size(), 5);
    EXPECT_EQ(third[0], "20200101");
    // The phrase spans "a red" and "fox long ago" in two paragraphs and starts at offset 2.
    EXPECT_EQ(third[3], "2");
    EXPECT_EQ(third[4], "a red fox long ago");

    io = tool({"search", "--db", path, "--quick", "--documents-only", "SUR"}, &status);
    EXPECT_EQ(status, 0);
    // "SUR" finds "sûr", so this quick search ignores both case and the circumflex.
    EXPECT_EQ(QString::fromUtf8(io.out).split('\t').value(4).trimmed(), u"Le renard rouge, bien sûr"_qs);
    io = tool({"search", "--db", path, "--quick", "--days", "365", "ago"}, &status);
    // --days is accepted with --quick; the 2020 entry lies beyond 365 days, which gives no output
    // and status 1.
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.isEmpty());
    tool({"search", "--db", path, "--quick", "--whole-words", "fox"}, &status);
    // --whole-words together with --quick is rejected as a usage error.
    EXPECT_EQ(status, 2);
}

// A twenty-year journal: 7,300 enciphered entries of about 3,000 characters
// and 1,000 documents; two terms that occur together in 5% of the records.
// The search runs end to end (read, decipher, test, lay out, list) beside a
// plain grep over the same texts deciphered and written out as plain text.
#include "core/DefaultPassPhrase.h"
#include "editors/rtf/RtfCodec.h"
#include "search/engine/QuickSearch.h"
#include "search/engine/SearchEngine.h"
#include "storage/BusyWork.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/JournalKeys.h"
#include "storage/LbBlowfish.h"
#include "storage/SearchReader.h"
#include "storage/Connection.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"
#include "BenchJournal.h"

#include <cstdlib>
#include <memory>

namespace {

using namespace qlr;
using qlr::bench::BenchJournal;
using qlr::bench::Journal;
using qlr::bench::kToday;

void BM_SearchTwentyYears(benchmark::State& state)
{
    BenchJournal& j = Journal();
    SearchOptions o;
    o.text = QStringLiteral("zephyr quokka");
    o.range = SearchRange::All;
    size_t rows = 0;
    for (auto _ : state) {
        Connection c;
        c.open(j.db, true);
        TSearchReader reader(c);
        TJournalSearch search(reader, j.key, o, kToday);
        search.setThreads(int(state.range(0)));
        rows = search.Run().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["records_with_both"] = j.withBoth;
}
// The argument: threads searching records side by side.
BENCHMARK(BM_SearchTwentyYears)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same search over the same journal in the strong form (a user's password).
void BM_SearchTwentyYearsStrongForm(benchmark::State& state)
{
    BenchJournal& j = Journal();
    SearchOptions o;
    o.text = QStringLiteral("zephyr quokka");
    o.range = SearchRange::All;
    size_t rows = 0;
    for (auto _ : state) {
        Connection c;
        c.open(j.strongDb, true);
        TSearchReader reader(c);
        TJournalSearch search(reader, TextKey(j.strongStandardKey, j.strongKey.get()), o, kToday);
        rows = search.Run().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["records_with_both"] = j.withBoth;
}
BENCHMARK(BM_SearchTwentyYearsStrongForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Every row listed, however many: the work itself is measured, not the limit.
constexpr SearchLimits kEveryRow{size_t(-1), size_t(-1)};

// A word found in every record: most paragraphs hold a hit, and the listing
// is the bulk of the work.
void BM_SearchCommonWord(benchmark::State& state)
{
    BenchJournal& j = Journal();
    SearchOptions o;
    o.text = QStringLiteral("rain");
    o.range = SearchRange::All;
    size_t rows = 0;
    bool stopped = false;
    for (auto _ : state) {
        Connection c;
        c.open(j.db, true);
        TSearchReader reader(c);
        TJournalSearch search(reader, j.key, o, kToday, kEveryRow);
        search.setThreads(int(state.range(0)));
        rows = search.Run().size();
        stopped = search.stoppedAtLimit();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["stopped_at_limit"] = stopped;
}
// The argument: threads searching records side by side.
BENCHMARK(BM_SearchCommonWord)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GrepPlainTexts(benchmark::State& state)
{
    BenchJournal& j = Journal();
    // Files holding both terms, as the search asks: one grep per term.
    const QByteArray cmd =
        "grep -rliF zephyr '" + j.plainDir.toUtf8() + "' | xargs -d '\\n' grep -liF quokka > /dev/null";
    for (auto _ : state) {
        const int rc = std::system(cmd.constData());
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_GrepPlainTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The quick search's index of the same journal, read once.
TQuickIndex& QuickIndex()
{
    static TQuickIndex index;
    static const bool built = [] {
        BenchJournal& j = Journal();
        Connection c;
        c.open(j.db, true);
        TSearchReader reader(c);
        BuildQuickIndex(index, reader, j.key);
        return true;
    }();
    (void)built;
    return index;
}

// One keystroke of the quick search: the search text as it grows while
// "zephyr quokka" is typed, each prefix in turn, over the whole index.
void BM_QuickSearchKeystroke(benchmark::State& state)
{
    TQuickIndex& index = QuickIndex();
    const QString typed = QStringLiteral("zephyr quokka");
    int at = 0;
    size_t rows = 0;
    for (auto _ : state) {
        at = at % int(typed.size()) + 1;
        rows = index.Search(typed.left(at), kToday).hits.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["records"] = double(index.size());
    state.counters["rows_last"] = double(rows);
}
BENCHMARK(BM_QuickSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(130);

// The slowest keystroke: a term found nowhere makes the search read every record.
void BM_QuickSearchKeystrokeNoMatch(benchmark::State& state)
{
    TQuickIndex& index = QuickIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(index.Search(QStringLiteral("\"xylophone quartet\""), kToday).hits.size());
}
BENCHMARK(BM_QuickSearchKeystrokeNoMatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// Building the index: reading, deciphering and folding every record.
void BM_QuickIndexBuild(benchmark::State& state)
{
    BenchJournal& j = Journal();
    for (auto _ : state) {
        Connection c;
        c.open(j.db, true);
        TSearchReader reader(c);
        TQuickIndex index;
        BuildQuickIndex(index, reader, j.key);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_QuickIndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Every line holding the common word, as grep lists them.
void BM_GrepCommonWord(benchmark::State& state)
{
    BenchJournal& j = Journal();
    const QByteArray cmd = "grep -rniF rain '" + j.plainDir.toUtf8() + "' > /dev/null";
    for (auto _ : state) {
        const int rc = std::system(cmd.constData());
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_GrepCommonWord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // The journal is made before timing starts.
    return qlr::bench::RunOffscreenBenchmarks<QGuiApplication>(argc, argv, [] {
        Journal();
        QuickIndex();
    });
}

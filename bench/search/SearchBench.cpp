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

// One search of every record of a journal on its own connection, as the
// program's search thread runs it; the rows it lists.
size_t SearchAll(const QString& db, const TextKey& key, const QString& text, int threads = 0, SearchLimits limits = {},
                 bool* stopped = nullptr)
{
    SearchOptions o;
    o.text = text;
    o.range = SearchRange::All;
    Connection c;
    c.open(db, true);
    TSearchReader reader(c);
    TJournalSearch search(reader, key, o, kToday, limits);
    if (threads > 0)
        search.setThreads(threads);
    const size_t rows = search.Run().size();
    if (stopped)
        *stopped = search.stoppedAtLimit();
    return rows;
}

// A shell command run once an iteration (the grep baselines).
void RunShell(benchmark::State& state, const QByteArray& cmd)
{
    for (auto _ : state) {
        const int rc = std::system(cmd.constData());
        benchmark::DoNotOptimize(rc);
    }
}

// Reads, deciphers and folds every record of the journal into `index`.
void BuildIndexOf(TQuickIndex& index, BenchJournal& j)
{
    Connection c;
    c.open(j.db, true);
    TSearchReader reader(c);
    BuildQuickIndex(index, reader, j.key);
}

void BM_SearchTwentyYears(benchmark::State& state)
{
    BenchJournal& j = Journal();
    size_t rows = 0;
    for (auto _ : state) {
        rows = SearchAll(j.db, j.key, QStringLiteral("zephyr quokka"), int(state.range(0)));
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
    size_t rows = 0;
    for (auto _ : state) {
        rows = SearchAll(j.strongDb, TextKey(j.strongStandardKey, j.strongKey.get()), QStringLiteral("zephyr quokka"));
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
    size_t rows = 0;
    bool stopped = false;
    for (auto _ : state) {
        rows = SearchAll(j.db, j.key, QStringLiteral("rain"), int(state.range(0)), kEveryRow, &stopped);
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
    RunShell(state, "grep -rliF zephyr '" + j.plainDir.toUtf8() + "' | xargs -d '\\n' grep -liF quokka > /dev/null");
}
BENCHMARK(BM_GrepPlainTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The quick search's index of the same journal, read once.
TQuickIndex& QuickIndex()
{
    static TQuickIndex index;
    static const bool built = [] {
        BuildIndexOf(index, Journal());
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
        TQuickIndex index;
        BuildIndexOf(index, j);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_QuickIndexBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Every line holding the common word, as grep lists them.
void BM_GrepCommonWord(benchmark::State& state)
{
    BenchJournal& j = Journal();
    RunShell(state, "grep -rniF rain '" + j.plainDir.toUtf8() + "' > /dev/null");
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

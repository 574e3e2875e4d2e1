// The search in the window on the twenty-year journal, for a word that every
// record holds: how soon the first rows show after OK, how long until every
// row is in the grid, and how much memory the listing takes; beside the same
// search by `qlrtool search` in the same run.
#include "app/MainUnit.h"
#include "app/QuickSearch.h"
#include "app/SearchCommands.h"
#include "app/Startup.h"
#include "search/SearchResultsPanel.h"
#include "search/SearchUnit.h"
#include "tools/QlrTool.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"
#include "BenchJournal.h"

namespace {

using namespace qlr;

// The resident memory of this process, in bytes.
double ResidentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

struct ProgramFolder {
    QTemporaryDir dir;
    AppPaths paths;
    ProgramFolder()
    {
        paths = AppPaths::inFolder(dir.path());
        QFile::copy(bench::Journal().db, paths.database());
        QFile ini(paths.settings());
        ini.open(QIODevice::WriteOnly);
        ini.write("[OnStartup]\nShowSplash=0\n");
    }
};

void BM_WindowSearchCommonWord(benchmark::State& state)
{
    ProgramFolder folder;
    Startup s(folder.paths);
    if (!s.Run()) {
        state.SkipWithError("the journal did not open");
        return;
    }
    s.mainForm().resize(1000, 700);
    s.mainForm().show();
    // The quick search reads the whole journal once the window settles: the
    // search is measured after that, not beside it.
    while (s.quickSearch().indexed() == 0 || s.quickSearch().indexing())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    TSearchForm& form = s.search().searchForm();
    TSearchResultsPanel& panel = *s.search().searchResults();
    // 1: every row, past the limits a search normally stops at.
    if (state.range(0) == 1)
        form.setLimits({size_t(-1), size_t(-1)});
    double firstMs = 0, allMs = 0, growth = 0;
    int rows = 0;
    for (auto _ : state) {
        s.search().SearchAction->trigger();
        form.AllEntriesRadioButton->setChecked(true);
        form.SearchComboBox->setEditText(QStringLiteral("rain"));
        QApplication::processEvents();
        const double before = ResidentBytes();
        QElapsedTimer t;
        t.start();
        form.OkButton->click();
        while (panel.hits()->hitCount() == 0 && form.isSearching())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        firstMs = double(t.nsecsElapsed()) / 1e6;
        while (form.isSearching())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        allMs = double(t.nsecsElapsed()) / 1e6;
        growth = ResidentBytes() - before;
        rows = panel.hits()->hitCount();
    }
    state.counters["first_rows_ms"] = firstMs;
    state.counters["all_rows_ms"] = allMs;
    state.counters["memory_growth_MB"] = growth / (1 << 20);
    state.counters["rows"] = rows;
    state.counters["model_MB"] = double(panel.hits()->bytes()) / (1 << 20);
}
BENCHMARK(BM_WindowSearchCommonWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same search by the companion tool, which lists the same rows.
void BM_QlrtoolSearchCommonWord(benchmark::State& state)
{
    ProgramFolder folder;
    int rows = 0;
    for (auto _ : state) {
        ToolIo io;
        RunQlrTool({"search", "--db", folder.paths.database(), "rain"}, io);
        rows = int(io.out.count('\n'));
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_QlrtoolSearchCommonWord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // The journal is made before timing starts.
    return qlr::bench::RunOffscreenBenchmarks<QApplication>(argc, argv, [] { bench::Journal(); });
}

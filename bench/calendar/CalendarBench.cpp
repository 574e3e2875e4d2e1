// RefreshCalendar with four months shown, on a journal whose months are
// mostly written (twenty days marked in each), as after every month step.
#include "core/AppPaths.h"
#include "panels/CalendarEntriesUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/Transaction.h"
#include "storage/DateKeys.h"
#include "storage/LbBlowfish.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"

namespace {

using namespace qlr;

struct Journal {
    Journal()
    {
        paths = AppPaths::inFolder(dir.path());
        TDataModule1::CreateJournalFile(paths.database());
        data = std::make_unique<TDataModule1>(paths, CipherKeys{current, previous});
        // Twenty years of months, twenty days each.
        {
            Connection c;
            c.open(paths.database());
            qlr::Transaction tx(c);
            for (QDate m(1990, 1, 1); m.year() < 2010; m = m.addMonths(1)) {
                QString days = QStringLiteral(";");
                for (int d = 1; d <= 28; ++d)
                    if (d % 7 != 3)
                        days += QString::number(d).rightJustified(2, QLatin1Char('0')) + QLatin1Char(';');
                c.exec(QStringLiteral("INSERT INTO MonthLookup (YearMonth, Days) VALUES (?, ?)"),
                       {DateToKey(m).left(6).toLongLong(), days});
            }
            tx.commit();
        }
        data->OpenDatabase();
        settings = std::make_unique<Settings>(paths.settings());
    }

    QTemporaryDir dir;
    AppPaths paths;
    TLbBlowfish current, previous;
    std::unique_ptr<TDataModule1> data;
    std::unique_ptr<Settings> settings;
};

Journal& journal()
{
    static Journal j;
    return j;
}

std::unique_ptr<TCalendarEntriesFrame> fourMonthFrame()
{
    auto frame = std::make_unique<TCalendarEntriesFrame>(*journal().data, *journal().settings);
    frame->SetDisplayedMonth(QDate(2005, 3, 1));
    frame->resize(200, 900);
    frame->show();
    QApplication::processEvents();
    return frame;
}

void BM_RefreshCalendarFourMonths(benchmark::State& state)
{
    auto frame = fourMonthFrame();
    if (frame->MonthsShown() != 4)
        state.SkipWithError("four months are not shown");
    // The ring goes back onto the open day at every build, as with a day tab open.
    frame->SetOpenKeyQuery([] { return QStringLiteral("20050310"); });
    for (auto _ : state) {
        frame->RefreshCalendar();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefreshCalendarFourMonths)->Unit(benchmark::kMillisecond);

// Stepping a month and back: every panel shows another month each time.
void BM_StepMonthFourMonths(benchmark::State& state)
{
    auto frame = fourMonthFrame();
    for (auto _ : state) {
        frame->NextMonthAction->trigger();
        frame->PreviousMonthAction->trigger();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_StepMonthFourMonths)->Unit(benchmark::kMillisecond);

// The first build at start-up, every control made afresh.
void BM_FirstBuildFourMonths(benchmark::State& state)
{
    for (auto _ : state) {
        auto frame = fourMonthFrame();
        frame->RefreshCalendar();
        benchmark::DoNotOptimize(frame.get());
    }
}
BENCHMARK(BM_FirstBuildFourMonths)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return qlr::bench::RunOffscreenBenchmarks<QApplication>(argc, argv);
}

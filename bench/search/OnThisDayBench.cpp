// "On This Day" on a twenty-year journal with one enciphered entry of about
// 2,000 characters for every day: the rows of today's month and day in the
// twenty earlier years, read and made ready for the grid.
#include "../DailyJournal.h"
#include "search/engine/OnThisDay.h"
#include "storage/SearchReader.h"
#include "storage/Connection.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qlr;

const QDate kToday(2026, 12, 13);

void BM_OnThisDayTwentyYears(benchmark::State& state)
{
    static bench::DailyJournal j(QDate(kToday.year() - 20, 1, 1), kToday, 2026);
    Connection c;
    c.open(j.db, true);
    size_t rows = 0;
    for (auto _ : state) {
        TSearchReader reader(c);
        rows = TOnThisDay(reader, j.key).Select(kToday).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OnThisDayTwentyYears)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

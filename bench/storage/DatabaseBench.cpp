// Locating and reading one day in a journal of twenty thousand entries.
#include "storage/DatabaseUnit.h"
#include "storage/Transaction.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Built once per process: 20000 rows, one per day from 1 January 1970, each holding the same
// enciphered RTF text of about 2000 characters.
struct BigJournal {
    QTemporaryDir dir;
    qlr::AppPaths paths;
    qlr::TLbBlowfish current, previous;
    std::unique_ptr<qlr::TDataModule1> data;

    BigJournal()
    {
        paths = qlr::AppPaths::inFolder(dir.path());
        qlr::TDataModule1::CreateJournalFile(paths.database());
        qlr::Connection c;
        c.open(paths.database());
        // All 20000 inserts share one transaction and land together at the commit below.
        qlr::Transaction tx(c);
        QDate d(1970, 1, 1);
        const QByteArray text = "{\\rtf1\\ansi " + QByteArray(2000, 'w') + "}";
        // Enciphered once and reused for every row, since only reading is timed.
        const QByteArray stored = *qlr::EncipherText(text, current);
        for (int i = 0; i < 20000; ++i, d = d.addDays(1))
            c.exec("INSERT INTO Entry (sYYYYMMDD, Entry, ModifiedDateTime) VALUES (?, ?, ?)",
                   {qlr::DateToKey(d).toLongLong(), stored, "2009-01-05 10:00:00"});
        tx.commit();
        // Opened only after the commit, with the same key that enciphered the rows, so
        // DecipherText with `current` reads them back.
        data = std::make_unique<qlr::TDataModule1>(paths, qlr::CipherKeys{current, previous});
        data->OpenDatabase();
    }
};

BigJournal& journal()
{
    static BigJournal j;
    return j;
}

void BM_LoadOneDay(benchmark::State& state)
{
    BigJournal& j = journal();
    qlr::DayEntryStore& days = j.data->DayEntries();
    int i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 20000, so the walk visits all 20000 days in a scattered order
        // before repeating: i = 1, 2, 3 give days 7919, 15838 and 3757.
        const QString key = qlr::DateToKey(QDate(1970, 1, 1).addDays((i++ * 7919) % 20000));
        const std::optional<qlr::DayEntry> e = days.Load(key);
        if (!e)
            state.SkipWithError("day not found");
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_LoadOneDay)->Unit(benchmark::kMicrosecond);

void BM_LoadAndDecipherOneDay(benchmark::State& state)
{
    BigJournal& j = journal();
    qlr::DayEntryStore& days = j.data->DayEntries();
    int i = 0;
    for (auto _ : state) {
        const QString key = qlr::DateToKey(QDate(1970, 1, 1).addDays((i++ * 7919) % 20000));
        // Each key the walk yields was inserted by BigJournal, so Load finds a row here.
        benchmark::DoNotOptimize(qlr::DecipherText(days.Load(key)->stored, j.current));
    }
}
BENCHMARK(BM_LoadAndDecipherOneDay)->Unit(benchmark::kMicrosecond);

// Opening a new day: its row and its month's mark in one transaction.
void BM_EnsureAndDeleteOneDay(benchmark::State& state)
{
    BigJournal& j = journal();
    qlr::DayEntryStore& days = j.data->DayEntries();
    for (auto _ : state) {
        // The inserted days end in 2024, so this day is always new; deleting it again keeps the
        // journal the same size for every iteration.
        days.Ensure("21000105");
        days.Delete("21000105");
    }
}
BENCHMARK(BM_EnsureAndDeleteOneDay)->Unit(benchmark::kMicrosecond);

}  // namespace

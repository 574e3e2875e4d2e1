// Locating and reading one day in a journal of twenty thousand entries.
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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
        c.begin();
        QDate d(1970, 1, 1);
        const QByteArray text = "{\\rtf1\\ansi " + QByteArray(2000, 'w') + "}";
        const QByteArray stored = *qlr::EncipherText(text, current);
        for (int i = 0; i < 20000; ++i, d = d.addDays(1))
            c.exec("INSERT INTO Entry (sYYYYMMDD, Entry, ModifiedDateTime) VALUES (?, ?, ?)",
                   {qlr::DateToKey(d).toLongLong(), stored, "2009-01-05 10:00:00"});
        c.commit();
        data = std::make_unique<qlr::TDataModule1>(paths, qlr::CipherKeys{current, previous});
        data->OpenDatabase();
    }
};

BigJournal& journal()
{
    static BigJournal j;
    return j;
}

void BM_LocateAndReadOneDay(benchmark::State& state)
{
    BigJournal& j = journal();
    qlr::TTable& t = j.data->EntryTable();
    int i = 0;
    for (auto _ : state) {
        const QString key = qlr::DateToKey(QDate(1970, 1, 1).addDays((i++ * 7919) % 20000));
        if (!t.Locate("sYYYYMMDD", {key}))
            state.SkipWithError("day not found");
        benchmark::DoNotOptimize(t.FieldByName("Entry").toByteArray());
    }
}
BENCHMARK(BM_LocateAndReadOneDay)->Unit(benchmark::kMicrosecond);

void BM_LocateReadAndDecipherOneDay(benchmark::State& state)
{
    BigJournal& j = journal();
    qlr::TTable& t = j.data->EntryTable();
    int i = 0;
    for (auto _ : state) {
        const QString key = qlr::DateToKey(QDate(1970, 1, 1).addDays((i++ * 7919) % 20000));
        t.Locate("sYYYYMMDD", {key});
        benchmark::DoNotOptimize(qlr::DecipherText(t.FieldByName("Entry").toByteArray(), j.current));
    }
}
BENCHMARK(BM_LocateReadAndDecipherOneDay)->Unit(benchmark::kMicrosecond);

}  // namespace

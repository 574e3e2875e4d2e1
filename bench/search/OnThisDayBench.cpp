// "On This Day" on a twenty-year journal with one enciphered entry of about
// 2,000 characters for every day: the rows of today's month and day in the
// twenty earlier years, read and made ready for the grid.
#include "core/DefaultPassPhrase.h"
#include "search/OnThisDay.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"
#include "storage/SearchReader.h"
#include "storage/Table.h"
#include "storage/Transaction.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qlr;

const QDate kToday(2026, 12, 13);

struct DailyJournal {
    QTemporaryDir dir;
    QString db;
    TLbBlowfish key;

    DailyJournal()
    {
        db = dir.filePath("QLR.db");
        TDataModule1::CreateJournalFile(db);
        key.SetPassPhrase(kDefaultPassPhrase);
        const QStringList words = QString("the morning light river walked along garden letter wrote evening quiet "
                                          "friend dinner rain window coffee market train station mountain")
                                      .split(' ');
        QRandomGenerator rng(2026);
        Connection c;
        c.open(db);
        Transaction tx(c);
        Statement insert(c, "INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)");
        for (QDate d = QDate(kToday.year() - 20, 1, 1); d <= kToday; d = d.addDays(1)) {
            QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
            for (int para = 0; para < 5; ++para) {
                for (int w = 0; w < 60; ++w)
                    rtf += words[rng.bounded(int(words.size()))].toLatin1() + ' ';
                rtf += "\\par\n";
            }
            insert.run({DateToKey(d).toLongLong(), *EncipherText(rtf + "}", key)});
        }
        tx.commit();
    }
};

void BM_OnThisDayTwentyYears(benchmark::State& state)
{
    static DailyJournal j;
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

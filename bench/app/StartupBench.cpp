// From program start to a usable main window, on twenty years of daily writing:
// 7,300 entries and 1,000 documents.
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "storage/DatabaseUnit.h"
#include "storage/Transaction.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"

namespace {

// Holds 7,300 daily entries, their MonthLookup rows and 1,000 documents. All of them share one
// enciphered 1,500-character text, and every entry carries the same modified time.
struct TwentyYears {
    QTemporaryDir dir;
    qlr::AppPaths paths;

    TwentyYears()
    {
        paths = qlr::AppPaths::inFolder(dir.path());
        qlr::TDataModule1::CreateJournalFile(paths.database());
        qlr::TLbBlowfish key;
        const QByteArray stored = *qlr::EncipherText("{\\rtf1\\ansi " + QByteArray(1500, 'w') + "}", key);
        qlr::Connection c;
        c.open(paths.database());
        qlr::Transaction tx(c);
        QMap<QString, QString> months;
        // The last of the 7,300 days is i = 7299, which is the day before today.
        QDate d = QDate::currentDate().addDays(-7300);
        for (int i = 0; i < 7300; ++i, d = d.addDays(1)) {
            const QString k = qlr::DateToKey(d);
            c.exec("INSERT INTO Entry (sYYYYMMDD, Entry, ModifiedDateTime) VALUES (?, ?, ?)",
                   {k.toLongLong(), stored, "2009-01-05 10:00:00"});
            // The first day of a month opens the string with ";" and each day then adds its digits
            // and ";", so two days D1 and D2 give ";D1;D2;".
            QString& days = months[qlr::MonthKeyOf(k)];
            days += (days.isEmpty() ? ";" : "") + qlr::DayDigitsOf(k) + ";";
        }
        // QMap iterates in key order, so MonthLookup rows go in month by month.
        for (auto it = months.cbegin(); it != months.cend(); ++it)
            c.exec("INSERT INTO MonthLookup (YearMonth, Days) VALUES (?, ?)", {it.key().toLongLong(), it.value()});
        for (int i = 0; i < 1000; ++i)
            c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                   {QString("Document %1").arg(i), QString("Category %1").arg(i % 25), stored});
        tx.commit();
        // Written after the commit, beside the database, with ShowSplash=0 under OnStartup.
        QFile ini(paths.settings());
        ini.open(QIODevice::WriteOnly);
        ini.write("[OnStartup]\nShowSplash=0\n");
    }
};

// The static is built on the first call and shared by both benchmarks, so building it never counts
// toward a timed iteration.
TwentyYears& journal()
{
    static TwentyYears j;
    return j;
}

void BM_StartToUsableWindow(benchmark::State& state)
{
    TwentyYears& j = journal();
    for (auto _ : state) {
        qlr::Startup s(j.paths);
        // A failed Run marks the benchmark as skipped, but the loop still goes on to close the
        // window.
        if (!s.Run())
            state.SkipWithError("the journal did not open");
        QApplication::processEvents();  // the window is shown and laid out
        // Closing the window is paused out, so only the start counts.
        state.PauseTiming();
        s.mainForm().close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToUsableWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartAndOpenToday(benchmark::State& state)
{
    TwentyYears& j = journal();
    for (auto _ : state) {
        qlr::Startup s(j.paths);
        s.Run();
        // Calls the timer handler at once instead of waiting for its timer, so opening today is
        // timed right after the start. The result of Run is not checked here.
        s.mainForm().StartupTimerTimer();
        QApplication::processEvents();
        state.PauseTiming();
        s.mainForm().close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartAndOpenToday)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return qlr::bench::RunOffscreenBenchmarks<QApplication>(argc, argv);
}

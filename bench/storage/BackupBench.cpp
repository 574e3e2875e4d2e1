// A backup of the twenty-year journal (/tmp/big, copied first): the program's
// backup into its folder against the engine's own shell ("sqlite3 SRC .backup
// DEST") in the same run. The ratio is the first's time over the second's.
#include "core/Clock.h"
#include "storage/BusyWork.h"
#include "storage/Connection.h"
#include "storage/JournalBackups.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kBigJournal = QStringLiteral("/tmp/big/QLR.db");

struct Copy {
    QTemporaryDir dir;
    QString journal;
    QString out;
    bool ok = false;
    Copy()
    {
        journal = dir.filePath("QLR.db");
        out = dir.filePath("out");
        ok = QFile::copy(kBigJournal, journal) && QDir().mkpath(out);
    }
    void clearOut() const
    {
        QDir o(out);
        for (const QString& f : o.entryList(QDir::Files | QDir::Hidden))
            o.remove(f);
    }
};

Copy& copy()
{
    static Copy c;
    return c;
}

void BM_ProgramBackup(benchmark::State& state)
{
    Copy& c = copy();
    if (!c.ok) {
        state.SkipWithError("no /tmp/big/QLR.db");
        return;
    }
    QDateTime at(QDate(2026, 12, 13), QTime(9, 5));
    for (auto _ : state) {
        // As the day's backup runs: a read-only connection of its own, the copy
        // written beside its place, synced, renamed.
        qlr::Connection source;
        source.open(c.journal, true);
        qlr::BusyWork quiet;
        benchmark::DoNotOptimize(qlr::BackupJournalInto(source, c.out, at, quiet));
        state.PauseTiming();
        source.close();
        c.clearOut();
        at = at.addSecs(60);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(c.journal).size());
}
BENCHMARK(BM_ProgramBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_Sqlite3DotBackup(benchmark::State& state)
{
    Copy& c = copy();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!c.ok || shell.isEmpty()) {
        state.SkipWithError("no /tmp/big/QLR.db or no sqlite3");
        return;
    }
    for (auto _ : state) {
        const QString dest = c.out + "/dot-backup.db";
        const int rc = QProcess::execute(shell, {c.journal, ".backup '" + dest + "'"});
        if (rc != 0)
            state.SkipWithError("sqlite3 .backup failed");
        state.PauseTiming();
        c.clearOut();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(c.journal).size());
}
BENCHMARK(BM_Sqlite3DotBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

// Importing twenty years of a previous edition's journal: deriving its key
// and writing every day into an empty journal.
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/LbBlowfish.h"
#include "legacy/LegacyImportUnit.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Built on first use and kept for the process: 7305 days, twenty years from 1 January 2005 with
// five leap days, each a 60-line RTF text with CRLF endings, enciphered under the block mask set
// below.
const qlr::LegacyJournal& twentyYears()
{
    static const qlr::LegacyJournal j = [] {
        qlr::LegacyJournal j;
        qlr::TLbBlowfish legacy;
        legacy.SetBlockMask({0x3A, 0xC5, 0x91, 0x0F, 0x77, 0xE2, 0x5B, 0xD4});
        QDate d(2005, 1, 1);
        for (int i = 0; i < 7305; ++i, d = d.addDays(1)) {
            QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}\r\n\\pard ";
            for (int line = 0; line < 60; ++line)
                rtf += "Line " + QByteArray::number(line) + " of day " + QByteArray::number(i)
                       + ", written late.\\par\r\n";
            rtf += "}\r\n";
            j.entries.push_back({qlr::DateToKey(d), legacy.EncryptString(rtf), {}});
        }
        return j;
    }();
    return j;
}

void BM_DeriveLegacyMask(benchmark::State& state)
{
    const qlr::LegacyJournal& j = twentyYears();
    // Only the enciphered entries are handed over; the mask itself is not.
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::DeriveLegacyMask(j));
}
BENCHMARK(BM_DeriveLegacyMask)->Unit(benchmark::kMillisecond);

void BM_ImportTwentyYears(benchmark::State& state)
{
    const qlr::LegacyJournal& j = twentyYears();
    qlr::TLbBlowfish legacy;
    // Derived once outside the loop, so the timed part is the import alone.
    legacy.SetBlockMask(*qlr::DeriveLegacyMask(j));
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new, empty journal in its own folder, built while timing is
        // paused.
        QTemporaryDir dir;
        const qlr::AppPaths paths = qlr::AppPaths::inFolder(dir.path());
        qlr::TDataModule1::CreateJournalFile(paths.database());
        qlr::TLbBlowfish current, previous;
        qlr::TDataModule1 data(paths, qlr::CipherKeys{current, previous});
        data.OpenDatabase();
        qlr::BusyWork quiet;
        state.ResumeTiming();
        const qlr::LegacyImportCounts n = qlr::ImportLegacyRows(data, j, legacy, quiet);
        // 7305 is the number of days made in twentyYears.
        if (n.entriesImported != 7305)
            state.SkipWithError("not every day was imported");
    }
}
// Fixed at three iterations, since each one writes twenty years into a new journal.
BENCHMARK(BM_ImportTwentyYears)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Export Entries on a journal with one enciphered entry of about 2,000
// characters for every day of a year: the days of a month and of the year
// read, deciphered and put under their titles, then written as each format.
// And a PDF of one to four years both ways: laid out as one document before
// its first page is printed (the baseline), and a stretch of days at a time.
#include "../DailyJournal.h"
#include "print/core/CombinedDays.h"
#include "print/core/DayExport.h"
#include "print/core/DayRange.h"
#include "print/core/PrintedDocument.h"
#include "storage/SearchReader.h"
#include "storage/Connection.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"

#include <memory>

namespace {

using namespace qlr;

const int kYear = 2025;

bench::DailyJournal& journal()
{
    static bench::DailyJournal j(QDate(kYear, 1, 1), QDate(kYear, 12, 31), 2025);
    return j;
}

DayRange rangeOf(int months)
{
    return {QDate(kYear, 1, 1), QDate(kYear, months, 1).addMonths(1).addDays(-1)};
}

// Reading and assembling only: what the progress window follows.
void BM_AssembleDays(benchmark::State& state)
{
    Connection c;
    c.open(journal().db, true);
    TSearchReader reader(c);
    int days = 0;
    for (auto _ : state) {
        TCombinedDays combined;
        AddStoredDays(combined, reader, journal().key, EntryKeysInRange(reader, rangeOf(int(state.range(0)))), nullptr);
        days = combined.DayCount();
    }
    state.counters["days"] = days;
}
BENCHMARK(BM_AssembleDays)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing the assembled days as one file.
void BM_WriteFile(benchmark::State& state)
{
    Connection c;
    c.open(journal().db, true);
    TSearchReader reader(c);
    const auto format = ExportFormat(state.range(1));
    const std::vector<QString> keys = EntryKeysInRange(reader, rangeOf(int(state.range(0))));
    QTemporaryDir out;
    const QString path = out.filePath("days." + ExportFormatExtension(format));
    int pages = 0;
    for (auto _ : state) {
        // A fresh document each time: the PDF's layout is part of the cost.
        state.PauseTiming();
        auto combined = std::make_unique<TCombinedDays>();
        AddStoredDays(*combined, reader, journal().key, keys, nullptr);
        state.ResumeTiming();
        const QString error = combined->WriteFile(format, path, [&](int, int total) { pages = total; });
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    }
    state.SetLabel(ExportFormatName(format).toStdString());
    if (pages)
        state.counters["pages"] = pages;
}
BENCHMARK(BM_WriteFile)
    ->ArgsProduct({{1, 12},
                   {int(ExportFormat::Pdf), int(ExportFormat::Html), int(ExportFormat::Rtf), int(ExportFormat::Text)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

bench::DailyJournal& years()
{
    static bench::DailyJournal j(QDate(kYear - 3, 1, 1), QDate(kYear, 12, 31), 2022);
    return j;
}

std::vector<QString> keysOfYears(TSearchReader& reader, int count)
{
    return EntryKeysInRange(reader, {QDate(kYear - count + 1, 1, 1), QDate(kYear, 12, 31)});
}

// The baseline: every day read into one document, laid out whole, then printed.
void BM_PdfOneDocument(benchmark::State& state)
{
    Connection c;
    c.open(years().db, true);
    TSearchReader reader(c);
    const std::vector<QString> keys = keysOfYears(reader, int(state.range(0)));
    QTemporaryDir out;
    int pages = 0;
    double firstPage = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TCombinedDays combined;
        AddStoredDays(combined, reader, years().key, keys, nullptr);
        const QString error = combined.WriteFile(ExportFormat::Pdf, out.filePath("days.pdf"), [&](int done, int total) {
            if (done == 1)
                firstPage = double(clock.elapsed());
            pages = total;
        });
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["pages"] = pages;
    state.counters["first_page_ms"] = firstPage;
}
BENCHMARK(BM_PdfOneDocument)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// What Export Entries does: read, laid out and printed a stretch of days at a time.
void BM_PdfStretches(benchmark::State& state)
{
    Connection c;
    c.open(years().db, true);
    TSearchReader reader(c);
    const std::vector<QString> keys = keysOfYears(reader, int(state.range(0)));
    QTemporaryDir out;
    int pages = 0;
    double firstPage = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const ExportResult r = ExportDays(reader, years().key, keys, ExportFormat::Pdf, out.filePath("days.pdf"),
                                          [&](const ExportStep& s) {
                                              if (s.phase == ExportPhase::Printing && s.pages == 1)
                                                  firstPage = double(clock.elapsed());
                                              return true;
                                          });
        if (r.end != ExportResult::End::Written)
            state.SkipWithError("not written");
        pages = r.pages;
    }
    state.counters["pages"] = pages;
    state.counters["first_page_ms"] = firstPage;
}
BENCHMARK(BM_PdfStretches)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return qlr::bench::RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}

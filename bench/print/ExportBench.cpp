// Export Entries on a journal with one enciphered entry of about 2,000
// characters for every day of a year: the days of a month and of the year
// read, deciphered and put under their titles, then written as each format.
#include "core/DefaultPassPhrase.h"
#include "print/CombinedDays.h"
#include "print/DayRange.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"
#include "storage/SearchReader.h"
#include "storage/Table.h"
#include "storage/Transaction.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qlr;

const int kYear = 2025;

struct YearJournal {
    QTemporaryDir dir;
    QString db;
    TLbBlowfish key;

    YearJournal()
    {
        db = dir.filePath("QLR.db");
        TDataModule1::CreateJournalFile(db);
        key.SetPassPhrase(kDefaultPassPhrase);
        const QStringList words = QString("the morning light river walked along garden letter wrote evening quiet "
                                          "friend dinner rain window coffee market train station mountain")
                                      .split(' ');
        QRandomGenerator rng(2025);
        Connection c;
        c.open(db);
        Transaction tx(c);
        Statement insert(c, "INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)");
        for (QDate d(kYear, 1, 1); d.year() == kYear; d = d.addDays(1)) {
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

YearJournal& journal()
{
    static YearJournal j;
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
    ->ArgsProduct({{1, 12}, {int(ExportFormat::Pdf), int(ExportFormat::Html), int(ExportFormat::Rtf),
                             int(ExportFormat::Text)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Fonts and pages need a GUI application, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

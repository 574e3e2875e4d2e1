// A twenty-year journal: 7,300 enciphered entries of about 3,000 characters
// and 1,000 documents; two terms that occur together in 5% of the records.
// The search runs end to end (read, decipher, test, lay out, list) beside a
// plain grep over the same texts deciphered and written out as plain text.
#include "core/DefaultPassPhrase.h"
#include "editors/rtf/RtfCodec.h"
#include "search/engine/SearchEngine.h"
#include "storage/BusyWork.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/JournalKeys.h"
#include "storage/LbBlowfish.h"
#include "storage/SearchReader.h"
#include "storage/Connection.h"
#include "storage/Transaction.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"

#include <cstdlib>
#include <memory>

namespace {

using namespace qlr;

constexpr int kEntries = 7300;
constexpr int kDocuments = 1000;
const QDate kToday(2026, 12, 31);

struct BenchJournal {
    QTemporaryDir dir;
    QString db, plainDir;
    TLbBlowfish key;
    int withBoth = 0;
    // The same journal under a user's pass phrase, in the strong form.
    QString strongDb;
    TLbBlowfish strongStandardKey;
    std::unique_ptr<SecretKey> strongKey;

    BenchJournal()
    {
        db = dir.filePath("QLR.db");
        plainDir = dir.filePath("plain");
        QDir().mkpath(plainDir);
        TDataModule1::CreateJournalFile(db);
        key.SetPassPhrase(kDefaultPassPhrase);
        const QStringList words = QString(
                                      "the morning light river walked along garden letter wrote evening quiet "
                                      "friend dinner rain window coffee market train station mountain "
                                      "weather book reading children school music long short bright cold")
                                      .split(' ');
        QRandomGenerator rng(2024);
        Connection c;
        c.open(db);
        Transaction tx(c);
        auto text = [&](bool hasTerms) {
            QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
            int length = 0;
            const int termAt = rng.bounded(2000);
            while (length < 3000) {
                QByteArray para;
                for (int w = 0; w < 60; ++w) {
                    para += words[rng.bounded(int(words.size()))].toLatin1() + ' ';
                    if (hasTerms && length + para.size() > termAt && !para.contains("Zephyr")) {
                        para += "Zephyr met the quokka ";
                    }
                }
                length += int(para.size());
                rtf += (rng.bounded(4) == 0 ? "{\\b " + para + "}" : para) + "\\par\n";
            }
            return rtf + "}";
        };
        auto store = [&](const QByteArray& rich, QString name) {
            QFile f(plainDir + '/' + name.replace(' ', '_'));
            f.open(QIODevice::WriteOnly);
            f.write(rtf::PlainTextOfRtf(rich).toUtf8());
            return *EncipherText(rich, key);
        };
        const QDate first = kToday.addDays(-kEntries + 1);
        for (int i = 0; i < kEntries + kDocuments; ++i) {
            const bool both = i % 20 == 7;
            withBoth += both;
            const QByteArray rich = text(both);
            if (i < kEntries) {
                const QString k = DateToKey(first.addDays(i));
                c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {k.toLongLong(), store(rich, k)});
            } else {
                const QString name = QStringLiteral("Document %1").arg(i - kEntries, 4, 10, QChar('0'));
                c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                       {name, QStringLiteral("Notes"), store(rich, name)});
            }
        }
        tx.commit();
        c.close();

        strongDb = dir.filePath("strong.db");
        QFile::copy(db, strongDb);
        Connection s;
        s.open(strongDb);
        NewPassPhraseKey made = MakePassPhraseKey(QStringLiteral("correct horse battery staple"));
        strongStandardKey.SetPassPhrase(QStringLiteral("correct horse battery staple"));
        BusyWork quiet;
        ReEncipherJournal(s, key, TextKey(strongStandardKey, made.key.get()), &made.record, quiet);
        strongKey = std::move(made.key);
    }
};

BenchJournal& Journal()
{
    static BenchJournal j;
    return j;
}

void BM_SearchTwentyYears(benchmark::State& state)
{
    BenchJournal& j = Journal();
    SearchOptions o;
    o.text = QStringLiteral("zephyr quokka");
    o.range = SearchRange::All;
    size_t rows = 0;
    for (auto _ : state) {
        Connection c;
        c.open(j.db, true);
        TSearchReader reader(c);
        TJournalSearch search(reader, j.key, o, kToday);
        rows = search.Run().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["records_with_both"] = j.withBoth;
}
BENCHMARK(BM_SearchTwentyYears)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same search over the same journal in the strong form (a user's password).
void BM_SearchTwentyYearsStrongForm(benchmark::State& state)
{
    BenchJournal& j = Journal();
    SearchOptions o;
    o.text = QStringLiteral("zephyr quokka");
    o.range = SearchRange::All;
    size_t rows = 0;
    for (auto _ : state) {
        Connection c;
        c.open(j.strongDb, true);
        TSearchReader reader(c);
        TJournalSearch search(reader, TextKey(j.strongStandardKey, j.strongKey.get()), o, kToday);
        rows = search.Run().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["records_with_both"] = j.withBoth;
}
BENCHMARK(BM_SearchTwentyYearsStrongForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Every row listed, however many: the work itself is measured, not the limit.
constexpr SearchLimits kEveryRow{size_t(-1), size_t(-1)};

// A word found in every record: most paragraphs hold a hit, and the listing
// is the bulk of the work.
void BM_SearchCommonWord(benchmark::State& state)
{
    BenchJournal& j = Journal();
    SearchOptions o;
    o.text = QStringLiteral("rain");
    o.range = SearchRange::All;
    size_t rows = 0;
    bool stopped = false;
    for (auto _ : state) {
        Connection c;
        c.open(j.db, true);
        TSearchReader reader(c);
        TJournalSearch search(reader, j.key, o, kToday, kEveryRow);
        search.setThreads(int(state.range(0)));
        rows = search.Run().size();
        stopped = search.stoppedAtLimit();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["stopped_at_limit"] = stopped;
}
// The argument: threads searching records side by side.
BENCHMARK(BM_SearchCommonWord)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GrepPlainTexts(benchmark::State& state)
{
    BenchJournal& j = Journal();
    // Files holding both terms, as the search asks: one grep per term.
    const QByteArray cmd =
        "grep -rliF zephyr '" + j.plainDir.toUtf8() + "' | xargs -d '\\n' grep -liF quokka > /dev/null";
    for (auto _ : state) {
        const int rc = std::system(cmd.constData());
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_GrepPlainTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Every line holding the common word, as grep lists them.
void BM_GrepCommonWord(benchmark::State& state)
{
    BenchJournal& j = Journal();
    const QByteArray cmd = "grep -rniF rain '" + j.plainDir.toUtf8() + "' > /dev/null";
    for (auto _ : state) {
        const int rc = std::system(cmd.constData());
        benchmark::DoNotOptimize(rc);
    }
}
BENCHMARK(BM_GrepCommonWord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // The journal is made before timing starts.
    return qlr::bench::RunOffscreenBenchmarks<QGuiApplication>(argc, argv, [] { Journal(); });
}

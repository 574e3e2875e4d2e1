// The document list must stay quick with a large journal: 1,000 documents in
// 60 categories. Rebuild (reload) under 100 ms, a filter keystroke under
// 30 ms, and expanding a 200-line category without stutter. Each figure
// includes painting the visible list.
#include "panels/DocumentEntriesUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/LbBlowfish.h"
#include "storage/Connection.h"
#include "storage/Transaction.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"

#include <memory>

using namespace qlr;

namespace {

struct ListFixture {
    QTemporaryDir dir;
    AppPaths paths;
    TLbBlowfish current, previous;
    std::unique_ptr<TDataModule1> data;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<TDocumentEntriesFrame> frame;

    ListFixture()
    {
        paths = AppPaths::inFolder(dir.path());
        TDataModule1::CreateJournalFile(paths.database());
        data = std::make_unique<TDataModule1>(paths, CipherKeys{current, previous});
        data->OpenDatabase();
        Connection& db = data->connection();
        Transaction tx(db);
        // One category of 200 documents and 59 of 13 or 14: 1,000 in all.
        int n = 0;
        for (int c = 0; c < 60; ++c) {
            const int count = c == 0 ? 200 : (c <= 33 ? 14 : 13);
            for (int i = 0; i < count; ++i, ++n)
                db.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                        {QString("Document %1 about things").arg(n), QString("Category %1").arg(c, 2, 10, QChar('0')),
                         QByteArray("{\\rtf1 x}")});
        }
        tx.commit();
        settings = std::make_unique<Settings>(paths.settings());
        frame = std::make_unique<TDocumentEntriesFrame>(data->Documents(), *settings);
        frame->setAnimationDelay(0);
        frame->resize(238, 700);
        frame->show();
        QApplication::processEvents();
    }
    ~ListFixture() { data->CloseDatabase(); }
};

ListFixture& fixture()
{
    static ListFixture f;
    return f;
}

void BM_RebuildDocumentList(benchmark::State& state)
{
    ListFixture& f = fixture();
    f.frame->FilterEdit->clear();
    for (auto _ : state) {
        f.frame->RebuildDocumentList();
        f.frame->MainPanel->repaint();
    }
    state.counters["strips"] = double(f.frame->strips().size());
}
BENCHMARK(BM_RebuildDocumentList)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& state)
{
    ListFixture& f = fixture();
    // A broad filter: every document matches, all strips expand.
    const QStringList texts = {"Doc", "Docu"};
    int i = 0;
    for (auto _ : state) {
        f.frame->FilterEdit->setText(texts[i++ % 2]);
        f.frame->MainPanel->repaint();
    }
    f.frame->FilterEdit->clear();
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_ExpandCollapseBigCategory(benchmark::State& state)
{
    ListFixture& f = fixture();
    f.frame->FilterEdit->clear();
    f.frame->RebuildDocumentList();
    for (auto _ : state) {
        // Every frame of the animation painted, with no delay between them.
        f.frame->CategoryTitleMouseDown(0, Qt::LeftButton);
        f.frame->CategoryTitleMouseDown(0, Qt::LeftButton);
    }
}
BENCHMARK(BM_ExpandCollapseBigCategory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return qlr::bench::RunOffscreenBenchmarks<QApplication>(argc, argv, {}, [] { fixture().frame.reset(); });
}

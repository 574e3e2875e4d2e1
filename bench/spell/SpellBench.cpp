// Live checking of an 80000-character entry must never make typing wait:
// attaching and each idle slice are short, a keystroke during the check is
// as quick as without it, and the whole check runs in idle time.
#include "editors/RichEdit.h"
#include "spell/core/Dictionaries.h"
#include "spell/LiveSpell.h"
#include "spell/core/Speller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"

#include <memory>

using namespace qlr;

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The system's US English dictionary when there is one, else a small one.
std::unique_ptr<TSpeller> makeSpeller()
{
    QStringList folders = DefaultDictionaryFolders(QString()).mid(2);
    if (FindDictionaries(folders).isEmpty()) {
        const QString f = workDir().filePath("dicts");
        QDir().mkpath(f);
        QFile aff(f + "/en_US.aff"), dic(f + "/en_US.dic");
        aff.open(QIODevice::WriteOnly);
        aff.write("SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
        dic.open(QIODevice::WriteOnly);
        dic.write("8\nthe\nday\nwas\nlong\nand\nwe\nwalked\nhome\n");
        folders = {f};
    }
    auto s = std::make_unique<TSpeller>(workDir().filePath("Spell.cfg"), folders);
    s->open();
    return s;
}

// About 80000 characters in paragraphs of a few sentences, one word in
// thirty misspelt, as a long journal entry reads.
QString longEntry()
{
    static const QStringList words =
        QString(
            "the day was long and we walked home through the park after dinner while the rain "
            "kept falling on the old roofs of the town and nobody wanted to talk about work "
            "tomorrow morning I will write again about what happened at the office today")
            .split(' ');
    static const QStringList wrong = {"teh", "becuase", "recieve", "tommorow", "seperate", "wierd"};
    QString text;
    int n = 0;
    while (text.size() < 80000) {
        for (int s = 0; s < 5; ++s) {
            for (int w = 0; w < 14; ++w, ++n)
                text += (n % 30 == 29 ? wrong[n % wrong.size()] : words[(n * 7) % words.size()]) + u' ';
            text.chop(1);
            text += QStringLiteral(". ");
        }
        text += u'\n';
    }
    return text;
}

struct Scene {
    std::unique_ptr<TSpeller> speller = makeSpeller();
    std::unique_ptr<TLiveSpell> live = std::make_unique<TLiveSpell>(*speller);
    std::unique_ptr<TRichEdit> edit = std::make_unique<TRichEdit>();
    Scene()
    {
        edit->resize(700, 500);
        edit->show();
        live->setEnabled(true);
    }
};

void typeKey(QWidget* w, char c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
    QCoreApplication::sendEvent(w, &release);
}

// Attaching the checker to an editor that holds the long entry.
void BM_AttachToLongEntry(benchmark::State& state)
{
    const QString text = longEntry();
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>();
        s->edit->setPlainText(text);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        s->live->attach(s->edit.get());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AttachToLongEntry)->Unit(benchmark::kMillisecond);

// Loading the long entry into an editor that is already checked live:
// the paragraphs checked during the load stay within one slice.
void BM_LoadLongEntryWhileLive(benchmark::State& state)
{
    const QString text = longEntry();
    const bool live = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>();
        s->live->setEnabled(live);
        s->live->attach(s->edit.get());
        state.ResumeTiming();
        s->edit->setPlainText(text);
        QCoreApplication::processEvents();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLongEntryWhileLive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One turn of the event loop while the check runs in idle time.
void BM_IdleSlice(benchmark::State& state)
{
    Scene s;
    const QString text = longEntry();
    s.edit->setPlainText(text);
    s.live->attach(s.edit.get());
    for (auto _ : state) {
        if (s.live->pendingBlocks(s.edit.get()) == 0) {
            state.PauseTiming();
            s.live->setEnabled(false);
            s.live->setEnabled(true);
            state.ResumeTiming();
        }
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_IdleSlice)->Unit(benchmark::kMillisecond);

// A keystroke in the middle of the long entry while it is still being
// checked (1) and with live checking off (0).
void BM_KeystrokeInLongEntry(benchmark::State& state)
{
    Scene s;
    s.live->setEnabled(state.range(0) != 0);
    s.edit->setPlainText(longEntry());
    s.live->attach(s.edit.get());
    QTextCursor c(s.edit->document());
    c.setPosition(40000);
    s.edit->setTextCursor(c);
    s.edit->setFocus();
    for (auto _ : state) {
        typeKey(s.edit.get(), 'x');
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_KeystrokeInLongEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole long entry checked (spread over idle slices in the program).
void BM_CheckWholeLongEntry(benchmark::State& state)
{
    const QString text = longEntry();
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>();
        s->edit->setPlainText(text);
        s->live->attach(s->edit.get());
        state.ResumeTiming();
        s->live->checkPendingNow();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CheckWholeLongEntry)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return qlr::bench::RunOffscreenBenchmarks<QApplication>(argc, argv);
}

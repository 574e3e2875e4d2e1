// Opening a long enciphered day, saving it, and typing into a very long text.
#include "BenchJournal.h"

#include "editors/RichEdit.h"
#include "editors/rtf/RtfCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"

namespace {

using qlr::bench::Journal;
using qlr::bench::LongRtf;

const QDate kDay(2009, 3, 5);

// Waits for the layout of the whole text, as a laid-out editor has it.
void finishLayout(qlr::TBaseEditorFrame* editor)
{
    QApplication::sendPostedEvents();
    benchmark::DoNotOptimize(editor->RichEdit->document()->documentLayout()->documentSize());
}

void BM_OpenEncipheredDay80k(benchmark::State& state)
{
    Journal j;
    const QByteArray rtf = LongRtf(qlr::kMaxEncipheredLength);
    const std::optional<QByteArray> stored = qlr::EncipherText(rtf, j.current);
    if (!stored || !qlr::IsEncipheredText(*stored)) {
        state.SkipWithError("the text was not enciphered");
        return;
    }
    j.putEntry(kDay, *stored);
    for (auto _ : state) {
        j.workspace->OpenDay(kDay);
        finishLayout(j.workspace->ActiveEditor());
        state.PauseTiming();
        j.workspace->CloseActiveTab();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["stored_chars"] = double(stored->size());
}
BENCHMARK(BM_OpenEncipheredDay80k)->Unit(benchmark::kMillisecond);

// The parts of opening: deciphering and reading the RTF into a document of
// its own, and building an empty frame.
void BM_DecipherAndRead80k(benchmark::State& state)
{
    qlr::TLbBlowfish key;
    const QByteArray stored = *qlr::EncipherText(LongRtf(qlr::kMaxEncipheredLength), key);
    for (auto _ : state) {
        QTextDocument doc;
        qlr::rtf::ReadRtf(qlr::DecipherText(stored, key), &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}
BENCHMARK(BM_DecipherAndRead80k)->Unit(benchmark::kMillisecond);

void BM_BuildDayFrame(benchmark::State& state)
{
    Journal j;
    for (auto _ : state) {
        qlr::TDayEditorFrame frame(*j.data, *j.settings);
        benchmark::DoNotOptimize(&frame);
    }
}
BENCHMARK(BM_BuildDayFrame)->Unit(benchmark::kMillisecond);

void BM_SaveDay80k(benchmark::State& state)
{
    Journal j;
    j.putEntry(kDay, *qlr::EncipherText(LongRtf(qlr::kMaxEncipheredLength), j.current));
    j.workspace->OpenDay(kDay);
    auto* day = qobject_cast<qlr::TDayEditorFrame*>(j.workspace->ActiveEditor());
    for (auto _ : state) {
        day->setFbIsModified(true);
        if (!day->SaveDay())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveDay80k)->Unit(benchmark::kMillisecond);

// One typed character (press and release, with the caret position and link
// display updated) at the end of a 300000-character text, laid out and painted.
void BM_TypeInto300k(benchmark::State& state)
{
    Journal j;
    j.putEntry(kDay, LongRtf(qlr::kMaxStoredLength + 60000));  // stored as rich text
    j.workspace->OpenDay(kDay);
    qlr::TBaseEditorFrame* editor = j.workspace->ActiveEditor();
    qlr::TRichEdit* edit = editor->RichEdit;
    finishLayout(editor);
    state.counters["chars"] = double(edit->document()->characterCount());
    edit->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
        finishLayout(editor);
        QApplication::processEvents();  // paint
    }
}
BENCHMARK(BM_TypeInto300k)->Unit(benchmark::kMicrosecond);

// The same at the start of the text, where a change could push the whole rest.
void BM_TypeAtStartOf300k(benchmark::State& state)
{
    Journal j;
    j.putEntry(kDay, LongRtf(qlr::kMaxStoredLength + 60000));
    j.workspace->OpenDay(kDay);
    qlr::TBaseEditorFrame* editor = j.workspace->ActiveEditor();
    qlr::TRichEdit* edit = editor->RichEdit;
    finishLayout(editor);
    edit->moveCursor(QTextCursor::Start);
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
        finishLayout(editor);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TypeAtStartOf300k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return qlr::bench::RunOffscreenBenchmarks<QApplication>(argc, argv);
}

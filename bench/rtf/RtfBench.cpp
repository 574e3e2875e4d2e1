// The codec against Qt's own HTML import and export of the same document, side by side,
// and the plain-text extraction the search runs over every entry.
#include "editors/rtf/RtfCodec.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include "../OffscreenMain.h"

namespace {

// A RichEdit-style entry of about `chars` characters: paragraphs of mixed runs (bold, italic,
// underline, colours, sizes, a second font), accented letters, soft breaks, tabs and bullets.
QByteArray RichEditText(int chars)
{
    // The header mimics a RichEdit one, with three fonts, a two-colour table and a generator
    // group; the body starts in font 0 at size 22 half-points.
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
        "{\\f1\\fnil\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red0\\green77\\blue187;\\red192\\green0\\blue0;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\lang9\\f0\\fs22 ";
    // Each \'e9 escape is four bytes but one letter; the count below allows for that.
    static const char* const words[] = {"journal", "morning", "the",  "walk",    "caf\\'e9", "garden", "r\\'e9sum\\'e9",
                                        "and",     "letters", "rain", "evening", "friends",  "quiet",  "notes"};
    int written = 0, n = 0, para = 0;
    while (written < chars) {
        // Of every seven paragraphs, 5 and 6 are bullets, 0 resets the paragraph with \pard, and
        // the rest keep the previous paragraph's settings.
        const bool bullet = para % 7 >= 5;
        if (bullet)
            rtf +=
                "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-"
                "360\\li720\\sa200\\sl276\\slmult1 ";
        else if (para % 7 == 0)
            rtf += "\\pard\\sa200\\sl276\\slmult1 ";
        // Paragraphs run from 30 to 69 words.
        const int words_in_para = 30 + para % 40;
        for (int w = 0; w < words_in_para && written < chars; ++w, ++n) {
            // n counts words across paragraphs, so this 23-word cycle switches each style on and
            // then off without regard to paragraph ends.
            switch (n % 23) {
                case 3:
                    rtf += "\\b ";
                    break;
                case 5:
                    rtf += "\\b0 ";
                    break;
                case 8:
                    rtf += "\\i\\cf1 ";
                    break;
                case 10:
                    rtf += "\\i0\\cf0 ";
                    break;
                case 13:
                    rtf += "\\ul ";
                    break;
                case 14:
                    rtf += "\\ulnone ";
                    break;
                case 17:
                    rtf += "\\f1\\fs28 ";
                    break;
                case 19:
                    rtf += "\\f0\\fs22 ";
                    break;
                case 21:
                    rtf += "\\highlight2 ";
                    break;
                case 22:
                    rtf += "\\highlight0 ";
                    break;
                default:
                    break;
            }
            const char* word = words[n % 14];
            rtf += word;
            // Letters plus the trailing space: "r\'e9sum\'e9" is 12 bytes with two escapes, so 12
            // - 6 + 1 = 7, which is "résumé ".
            written += int(qstrlen(word)) - 3 * int(QByteArray(word).count("\\'")) + 1;
            // A line break follows every 97th word and a tab every 89th, the first word included
            // since 0 % 97 == 0.
            rtf += n % 97 == 0 ? "\\line " : n % 89 == 0 ? "\\tab " : " ";
        }
        rtf += "\\par\r\n";
        // The paragraph break counts as one character.
        ++written;
        ++para;
    }
    rtf += "}\r\n";
    return rtf;
}

// Holds the RTF and the HTML Qt writes from the same read document, so the two imports compare
// like with like.
struct Fixture {
    QByteArray rtf;
    QString html;
    int characters = 0;
    explicit Fixture(int chars) : rtf(RichEditText(chars))
    {
        QTextDocument doc;
        qlr::rtf::ReadRtf(rtf, &doc);
        html = doc.toHtml();
        characters = doc.characterCount();
    }
};

const Fixture& Large()
{
    // Built on first use and shared by every benchmark below.
    static const Fixture f(300000);
    return f;
}

void BM_ReadRtf300k(benchmark::State& state)
{
    const Fixture& f = Large();
    for (auto _ : state) {
        QTextDocument doc;
        qlr::rtf::ReadRtf(f.rtf, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["chars"] = f.characters;
}
BENCHMARK(BM_ReadRtf300k)->Unit(benchmark::kMillisecond);

void BM_SetHtml300k(benchmark::State& state)
{
    const Fixture& f = Large();
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(f.html);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["chars"] = f.characters;
}
BENCHMARK(BM_SetHtml300k)->Unit(benchmark::kMillisecond);

void BM_WriteRtf300k(benchmark::State& state)
{
    // The document is read before the loop, so only writing is timed.
    QTextDocument doc;
    qlr::rtf::ReadRtf(Large().rtf, &doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::rtf::WriteRtf(&doc));
}
BENCHMARK(BM_WriteRtf300k)->Unit(benchmark::kMillisecond);

void BM_ToHtml300k(benchmark::State& state)
{
    QTextDocument doc;
    qlr::rtf::ReadRtf(Large().rtf, &doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toHtml());
}
BENCHMARK(BM_ToHtml300k)->Unit(benchmark::kMillisecond);

void BM_PlainTextOfRtf80k(benchmark::State& state)
{
    static const QByteArray rtf = RichEditText(80000);
    for (auto _ : state)
        benchmark::DoNotOptimize(qlr::rtf::PlainTextOfRtf(rtf));
    // Extraction runs once more outside the timed loop, just to report its length.
    state.counters["chars"] = double(qlr::rtf::PlainTextOfRtf(rtf).size());
    state.counters["rtf_bytes"] = double(rtf.size());
}
BENCHMARK(BM_PlainTextOfRtf80k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return qlr::bench::RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}

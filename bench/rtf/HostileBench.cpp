// Costs of the longest stored texts (300000 characters) built to be expensive: each is read,
// laid out at an editor's width, written back, and exported as HTML and as plain text, as
// the program and the companion tool do. Every one must stay under a second and 200 MB.
#include "editors/rtf/RtfCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>

namespace {

constexpr int kStoredLimit = 300000;

QByteArray Png1x1()
{
    return QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944"
        "4154789c63f8cfc000000301010018dd8db00000000049454e44ae426082");
}

// head, then unit as often as it fits, then tail: exactly what one stored text can hold.
QByteArray Fill(const QByteArray& head, const QByteArray& unit, const QByteArray& tail)
{
    QByteArray rtf = head;
    const qsizetype n = (kStoredLimit - head.size() - tail.size()) / unit.size();
    rtf += unit.repeated(n);
    return rtf + tail;
}

const struct Case {
    const char* name;
    QByteArray rtf;
} kCases[] = {
    {"paragraphs", Fill("{\\rtf1 ", "\\par", "}")},
    {"list_items", Fill("{\\rtf1 ", "\\pard\\pnlvlblt x\\par", "}")},
    {"numbered_items", Fill("{\\rtf1 ", "\\pard\\pnlvlbody\\pndec x\\par", "}")},
    {"colour_table", Fill("{\\rtf1{\\colortbl", ";", "}x}")},
    {"font_table", Fill("{\\rtf1{\\fonttbl", "{\\f9 A;}", "}x}")},
    {"png_pictures", Fill("{\\rtf1 ", "{\\pict\\pngblip " + Png1x1().toHex() + "}", "}")},
    {"tall_placeholders", Fill("{\\rtf1 ", "{\\pict\\pichgoal99999}", "}")},
    {"huge_font_lines", Fill("{\\rtf1\\fs3276 x", "\\line", "}")},
    {"small_font_lines", Fill("{\\rtf1 x", "\\line", "}")},
    {"huge_font_paragraphs", Fill("{\\rtf1\\fs3276 x", "\\par", "}")},
    {"large_font_lines", Fill("{\\rtf1\\fs200 x", "\\line", "}")},
    {"empty_groups", Fill("{\\rtf1 ", "{}", "}")},
    {"table_cells", Fill("{\\rtf1 ", "\\cell", "}")},
    {"links", Fill("{\\rtf1 ", "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt y}}", "}")},
    {"unicode", Fill("{\\rtf1 ", "\\u1234?", "}")},
    {"plain_words", Fill("{\\rtf1 ", "abcdefgh ", "}")},
};

long MaxRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void BM_ReadLayOutWriteExport(benchmark::State& state, const QByteArray& rtf)
{
    for (auto _ : state) {
        QTextDocument doc;
        qlr::rtf::ReadRtf(rtf, &doc);
        doc.setTextWidth(600);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        benchmark::DoNotOptimize(qlr::rtf::WriteRtf(&doc));
        benchmark::DoNotOptimize(qlr::rtf::HtmlWithPictures(doc));
        benchmark::DoNotOptimize(qlr::rtf::PlainTextOfRtf(rtf));
    }
    state.counters["max_rss_mb"] = double(MaxRssMb());
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark((std::string("BM_Longest_") + c.name).c_str(), BM_ReadLayOutWriteExport, c.rtf)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

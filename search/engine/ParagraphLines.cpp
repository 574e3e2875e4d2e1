#include "search/engine/ParagraphLines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qlr {

namespace {

// Widths are kept as the layout keeps them: whole 64ths of a pixel, which
// sum without rounding.
qint64 In64ths(qreal px)
{
    return qRound64(px * 64);
}

constexpr qint64 kUnknown = -1;
// How far a glyph's hinted bearing may pass the font's own smallest one.
constexpr qint64 kBearingSlack = 2 * 64;

std::u16string_view View(const QString& text, int from, int to)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()) + from, size_t(to - from));
}

}  // namespace

bool BreaksAtSpacesOnly(char16_t c)
{
    // Letters of Latin-1 and the punctuation of prose that Qt's line breaking
    // never breaks beside within a word (it does after "!" and "?" and
    // between "3." and "5"): text of these breaks at its spaces only. The
    // tests hold this list to Qt's own line breaking.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    switch (c) {
        case '.':
        case ',':
        case ';':
        case ':':
        case '\'':
        case '"':
        case ')':
        case ']':
            return true;
        default:
            break;
    }
    return c == 0xAA || c == 0xBA || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

namespace {

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>{}(v); }
};

}  // namespace

struct TParagraphLines::Font {
    explicit Font(const QFont& f)
        : font(f),
          metrics(f),
          space(In64ths(metrics.horizontalAdvance(QStringLiteral(" ")))),
          minRightBearing(-std::min<qint64>(0, In64ths(metrics.minRightBearing())))
    {
        beforeSpace.fill(0);
        afterSpace.fill(0);
        const QString twoSpaces = QStringLiteral("  ");
        spacesKern = In64ths(metrics.horizontalAdvance(twoSpaces)) != 2 * space;
    }

    struct Measure {
        qint64 width = kUnknown;
        qint64 bearing = kUnknown;  // negative right bearing of the last glyph, made positive
    };

    qint64 width(std::u16string_view chunk)
    {
        Measure& m = measureOf(chunk);
        if (m.width == kUnknown)
            m.width = In64ths(metrics.horizontalAdvance(qString(chunk)));
        return m.width;
    }
    // Width of the first `length` characters of `chunk` shaped whole.
    qint64 prefixWidth(std::u16string_view chunk, int length)
    {
        if (size_t(length) == chunk.size())
            return width(chunk);
        auto found = prefixes.find(chunk);
        if (found == prefixes.end())
            found = prefixes.emplace(std::u16string(chunk), std::vector<std::pair<int, qint64>>()).first;
        for (const auto& [at, w] : found->second)
            if (at == length)
                return w;
        const qint64 w = In64ths(metrics.horizontalAdvance(qString(chunk), length));
        found->second.emplace_back(length, w);
        return w;
    }
    // How far the last glyph of `text` reaches past its advance: what the
    // layout adds for it at a line's end.
    qint64 bearing(std::u16string_view text)
    {
        Measure& m = measureOf(text);
        if (m.bearing == kUnknown) {
            QTextLayout layout(qString(text), font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(1e6);
            layout.endLayout();
            m.bearing = std::max<qint64>(0, In64ths(line.naturalTextWidth()) - In64ths(line.horizontalAdvance()));
        }
        return m.bearing;
    }
    // Whether a space after (before) `c` leaves both their advances as they are alone.
    bool spaceAfterKeeps(char16_t c) { return keeps(afterSpace, c, true); }
    bool spaceBeforeKeeps(char16_t c) { return keeps(beforeSpace, c, false); }

    QFont font;
    QFontMetricsF metrics;
    qint64 space;
    qint64 minRightBearing;
    bool spacesKern = false;

private:
    static QString qString(std::u16string_view v) { return QString(reinterpret_cast<const QChar*>(v.data()), qsizetype(v.size())); }

    Measure& measureOf(std::u16string_view text)
    {
        auto found = measures.find(text);
        if (found == measures.end())
            found = measures.emplace(std::u16string(text), Measure{}).first;
        return found->second;
    }
    bool keeps(std::array<qint8, 256>& known, char16_t c, bool spaceAfter)
    {
        qint8& k = known[c & 0xFF];
        if (k == 0) {
            const QString alone(QChar{c});
            const QString pair = spaceAfter ? alone + QLatin1Char(' ') : QLatin1Char(' ') + alone;
            k = In64ths(metrics.horizontalAdvance(pair)) == width(View(alone, 0, 1)) + space ? 1 : -1;
        }
        return k > 0;
    }

    std::unordered_map<std::u16string, Measure, ViewHash, std::equal_to<>> measures;
    std::unordered_map<std::u16string, std::vector<std::pair<int, qint64>>, ViewHash, std::equal_to<>> prefixes;
    std::array<qint8, 256> beforeSpace;  // 0 not known yet, 1 keeps, -1 kerns
    std::array<qint8, 256> afterSpace;
};

TParagraphLines::TParagraphLines() = default;
TParagraphLines::~TParagraphLines() = default;

void TParagraphLines::BeginDocument(const QTextDocument& doc)
{
    byFormat_.clear();
    plainFormat_.clear();
    const QTextOption option = doc.defaultTextOption();
    usable_ = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && option.flags() == 0 &&
              option.textDirection() != Qt::RightToLeft && !doc.useDesignMetrics();
    // The root frame's content width, as the document's layout works it out.
    const QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    lineWidth_ = In64ths(kSearchLayoutWidth) - 2 * (In64ths(frame.border()) + In64ths(frame.padding())) -
                 In64ths(frame.leftMargin()) - In64ths(frame.rightMargin());
}

TParagraphLines::Font* TParagraphLines::fontFor(int formatIndex, const QTextCharFormat& format)
{
    if (formatIndex < 0)
        return nullptr;
    if (size_t(formatIndex) >= byFormat_.size()) {
        byFormat_.resize(size_t(formatIndex) + 1, nullptr);
        plainFormat_.resize(size_t(formatIndex) + 1, true);
    }
    if (!plainFormat_[size_t(formatIndex)])
        return nullptr;
    if (Font* known = byFormat_[size_t(formatIndex)])
        return known;
    const QFont f = format.font();
    const QTextCharFormat::VerticalAlignment valign = format.verticalAlignment();
    const bool spacing = f.letterSpacingType() == QFont::PercentageSpacing
                             ? f.letterSpacing() != 0 && f.letterSpacing() != 100
                             : f.letterSpacing() != 0;
    if (valign == QTextCharFormat::AlignSuperScript || valign == QTextCharFormat::AlignSubScript || spacing ||
        f.wordSpacing() != 0 || f.capitalization() != QFont::MixedCase) {
        plainFormat_[size_t(formatIndex)] = false;
        return nullptr;
    }
    Font* font = nullptr;
    for (const auto& known : fonts_)
        if (known->font == f) {
            font = known.get();
            break;
        }
    if (!font) {
        fonts_.push_back(std::make_unique<Font>(f));
        font = fonts_.back().get();
    }
    if (font->spacesKern) {
        plainFormat_[size_t(formatIndex)] = false;
        return nullptr;
    }
    byFormat_[size_t(formatIndex)] = font;
    return font;
}

bool TParagraphLines::Lines(const QTextBlock& block, std::vector<SearchLine>& out)
{
    return Lines(block, block.text(), out);
}

bool TParagraphLines::Lines(const QTextBlock& block, const QString& text, std::vector<SearchLine>& out)
{
    const size_t before = out.size();
    if (usable_ && lines(block, text, out)) {
        ++answered_;
        return true;
    }
    out.resize(before);
    ++declined_;
    return false;
}

bool TParagraphLines::lines(const QTextBlock& block, const QString& text, std::vector<SearchLine>& out)
{
    const int n = int(text.size());
    const int base = block.position();
    if (n == 0) {
        out.push_back({QString(), base});
        return true;
    }
    if (block.textList())
        return false;
    const QTextBlockFormat bf = block.blockFormat();
    if (bf.leftMargin() != 0 || bf.rightMargin() != 0 || bf.textIndent() != 0 || bf.indent() != 0 ||
        bf.nonBreakableLines() || block.textDirection() != Qt::LeftToRight)
        return false;

    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    bool spacesOnly = true;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c == ' ')
            continue;
        // Controls, tabs, no-break and soft hyphens, soft breaks, pictures and
        // every other script take the full layout.
        if (c < 0x21 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c > 0xFF)
            return false;
        if (spacesOnly && !BreaksAtSpacesOnly(c))
            spacesOnly = false;
    }

    // Format runs, as the layout divides the text into items.
    struct Run {
        int start, end, format;
        Font* font;
    };
    std::vector<Run> runs;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int from = f.position() - base;
        const int to = from + f.length();
        const int format = f.charFormatIndex();
        if (!runs.empty() && runs.back().format == format && runs.back().end == from) {
            runs.back().end = to;
            continue;
        }
        Font* font = fontFor(format, f.charFormat());
        if (!font)
            return false;
        runs.push_back({from, to, format, font});
    }
    if (runs.empty() || runs.front().start != 0 || runs.back().end != n)
        return false;

    // Breaks inside a run of letters and marks (after a hyphen, a slash, ...).
    std::vector<bool> breakBefore;
    if (!spacesOnly) {
        breakBefore.assign(size_t(n) + 1, false);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        for (qsizetype p = finder.toNextBoundary(); p > 0 && p < n; p = finder.toNextBoundary())
            if (s[p - 1] != ' ' && s[p] != ' ')
                breakBefore[size_t(p)] = true;
    }

    auto runAt = [&](int at) -> const Run& {
        size_t r = 0;
        while (runs[r].end <= at)
            ++r;
        return runs[r];
    };

    // Walk the text as the layout does: a word is the text up to the next
    // space or break, and goes onto the line if the line's width, the spaces
    // before it, its own width and (near the edge) its last glyph's bearing fit.
    const qint64 lineWidth = lineWidth_;
    qint64 lineText = 0;  // width of the line so far
    bool lineHasWord = false;
    int lineStart = 0;
    qint64 spaces = 0;  // spaces after the line's last word
    size_t run = 0;
    bool endsWithWord = false;
    Font* lastFont = nullptr;
    int lastPieceFrom = 0;
    int i = 0;
    while (i < n) {
        if (s[i] == ' ') {
            while (i < n && s[i] == ' ') {
                while (runs[run].end <= i)
                    ++run;
                const Run& r = runs[run];
                // A neighbour in the same run is shaped together with the space.
                if (i > r.start && s[i - 1] != ' ' && !r.font->spaceAfterKeeps(s[i - 1]))
                    return false;
                if (i + 1 < r.end && s[i + 1] != ' ' && !r.font->spaceBeforeKeeps(s[i + 1]))
                    return false;
                spaces += r.font->space;
                ++i;
            }
            if (spaces > lineWidth)
                return false;
            endsWithWord = false;
            continue;
        }
        // One word, perhaps in several runs.
        const int wordFrom = i;
        qint64 width = 0;
        bool severalRuns = false;
        Font* font = nullptr;
        int pieceFrom = i;
        for (;;) {
            while (runs[run].end <= i)
                ++run;
            const Run& r = runs[run];
            // The run's letters about i: what the layout shapes as one.
            int chunkEnd = i;
            while (chunkEnd < r.end && s[chunkEnd] != ' ')
                ++chunkEnd;
            int chunkFrom = i;
            while (chunkFrom > r.start && s[chunkFrom - 1] != ' ')
                --chunkFrom;
            int pieceEnd = i + 1;
            while (pieceEnd < chunkEnd && (spacesOnly || !breakBefore[size_t(pieceEnd)]))
                ++pieceEnd;
            const std::u16string_view chunk = View(text, chunkFrom, chunkEnd);
            if (chunkFrom == i && pieceEnd == chunkEnd)
                width += r.font->width(chunk);
            else
                width += r.font->prefixWidth(chunk, pieceEnd - chunkFrom) -
                         (i == chunkFrom ? 0 : r.font->prefixWidth(chunk, i - chunkFrom));
            font = r.font;
            pieceFrom = i;
            i = pieceEnd;
            if (i >= n || s[i] == ' ' || i < r.end || (!spacesOnly && breakBefore[size_t(i)]))
                break;
            severalRuns = true;  // the word goes on in the next run
        }
        // The layout looks the last glyph's bearing up only near the edge.
        const bool nearEdge = lineText + spaces + width + font->minRightBearing > lineWidth;
        const qint64 bearing = nearEdge ? font->bearing(View(text, pieceFrom, i)) : 0;
        if (lineHasWord && lineText + spaces + width + bearing > lineWidth) {
            // The line ends before the spaces. The layout then adds the bearing
            // of the glyph before this word to the line's width and, past the
            // edge, lays the line out anew breaking anywhere: a space in the
            // word's own run has none; any other glyph is not followed here.
            const Run& before = runAt(wordFrom - 1);
            if (lineText + before.font->minRightBearing + kBearingSlack > lineWidth &&
                (s[wordFrom - 1] != ' ' || before.end <= wordFrom || severalRuns))
                return false;
            out.push_back({text.mid(lineStart, wordFrom - lineStart), base + lineStart});
            lineStart = wordFrom;
            lineText = 0;
            spaces = 0;
        }
        // A word wider than a line alone is broken anywhere by the layout.
        if (width + font->minRightBearing + kBearingSlack > lineWidth)
            return false;
        lineText += spaces + width;
        lineHasWord = true;
        spaces = 0;
        endsWithWord = true;
        lastFont = font;
        lastPieceFrom = pieceFrom;
    }
    // The last line's width takes the bearing of its last glyph; past the
    // edge the layout would break it anywhere.
    if (endsWithWord && lineText + lastFont->minRightBearing + kBearingSlack > lineWidth &&
        lineText + lastFont->bearing(View(text, lastPieceFrom, n)) > lineWidth)
        return false;
    out.push_back({text.mid(lineStart, n - lineStart), base + lineStart});
    return true;
}

}  // namespace qlr

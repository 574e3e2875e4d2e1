#pragma once
// The display lines of a plain paragraph found without laying it out: the
// widths of its words are measured once and summed as the text layout sums
// them, breaking where it breaks. A common word lists a row on most lines of
// a journal, and laying every such paragraph out (shaping its glyphs again
// each time) would cost far more than finding the words.
//
// Only paragraphs it follows exactly are answered: Latin-1 text without tabs,
// soft breaks, pictures, lists, indents or spacing changes, in fonts whose
// spaces do not kern with their neighbours. Anything else, or a line that
// comes within a bearing of the edge where the layout looks at glyphs in ways
// a sum cannot follow, is left to the full layout.
#include "search/engine/SearchEngine.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;

namespace qlr {

// Whether `c` is one of the characters between which, with spaces, text
// breaks into lines at its spaces only.
bool BreaksAtSpacesOnly(char16_t c);

class TParagraphLines {
public:
    TParagraphLines();
    ~TParagraphLines();
    TParagraphLines(const TParagraphLines&) = delete;
    TParagraphLines& operator=(const TParagraphLines&) = delete;

    // Starts on the blocks of another document (formats are numbered per document).
    void BeginDocument(const QTextDocument& doc);
    // Appends the display lines of `block` (of the document begun) and returns
    // true; or appends nothing and returns false when the paragraph needs the
    // full layout.
    bool Lines(const QTextBlock& block, std::vector<SearchLine>& out);
    // The same with the block's text, when the caller has it already.
    bool Lines(const QTextBlock& block, const QString& text, std::vector<SearchLine>& out);

    // Paragraphs answered and left to the layout since construction.
    int answered() const { return answered_; }
    int declined() const { return declined_; }

    struct Font;

private:
    bool lines(const QTextBlock& block, const QString& text, std::vector<SearchLine>& out);
    Font* fontFor(int formatIndex, const QTextCharFormat& format);

    std::vector<std::unique_ptr<Font>> fonts_;  // every font met, with its measures
    std::vector<Font*> byFormat_;               // of the document begun; null when not looked up
    std::vector<bool> plainFormat_;
    qint64 lineWidth_ = 0;                      // in 1/64 px
    bool usable_ = false;                       // the document wraps as this follows
    int answered_ = 0;
    int declined_ = 0;
};

}  // namespace qlr

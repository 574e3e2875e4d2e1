#pragma once
// The one syntax highlighter of a text document. A document can carry only
// one, so everything that marks text on screen (links, spelling) is a layer
// of it. The marks live in the layout only: they never change the text, its
// character formats or the saved rich text.
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>

#include <vector>

namespace qlr {

class TTextHighlighter;

class THighlightLayer {
public:
    virtual ~THighlightLayer() = default;
    // Marks the paragraph the highlighter is working on through h.mark().
    virtual void highlightBlock(const QString& text, TTextHighlighter& h) = 0;
};

class TTextHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // The highlighter of `doc`, made on first use; the document owns it.
    static TTextHighlighter* of(QTextDocument* doc);

    // Layers run in the order they were added. They are not owned: a layer
    // removes itself before it goes.
    void addLayer(THighlightLayer* layer);
    void removeLayer(THighlightLayer* layer);
    bool hasLayer(const THighlightLayer* layer) const;

    // Adds the properties of `f` to the look of a range of the current
    // paragraph, keeping what earlier layers set there.
    void mark(int start, int length, const QTextCharFormat& f);
    QTextBlock block() const { return collecting_ ? collectBlock_ : currentBlock(); }

    // Runs the layers on one paragraph outside any edit and puts the look
    // straight on its layout, so the document reports no change of its
    // contents (rehighlightBlock() would: it edits through a cursor).
    void refreshBlock(const QTextBlock& block);

    // Flags a layer keeps on a paragraph between passes (bits chosen by the layer).
    static int flags(const QTextBlock& block);
    static void setFlags(QTextBlock block, int flags);

protected:
    void highlightBlock(const QString& text) override;

private:
    explicit TTextHighlighter(QTextDocument* doc);
    std::vector<THighlightLayer*> layers_;
    // While refreshBlock() runs: the paragraph and its look, character by character.
    bool collecting_ = false;
    QTextBlock collectBlock_;
    std::vector<QTextCharFormat> chars_;
};

}  // namespace qlr

/*
 * Hosts the layers of a document's single highlighter and gives them two paths. During Qt's normal
 * highlighting, highlightBlock() runs each layer and mark() writes through setFormat(). During
 * refreshBlock(), collecting_ makes mark() merge into a per-character vector instead, which is
 * then packed into ranges and set straight on the block's layout. Per-paragraph layer flags live
 * in BlockFlags user data.
 */
#include "editors/TextHighlighter.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace qlr {

namespace {

// User data holding the layers' flags; the block owns it once it is set.
class BlockFlags final : public QTextBlockUserData {
public:
    int flags = 0;
};

}  // namespace

TTextHighlighter::TTextHighlighter(QTextDocument* doc) : QSyntaxHighlighter(doc)
{
    setObjectName(QStringLiteral("TextHighlighter"));
}

TTextHighlighter* TTextHighlighter::of(QTextDocument* doc)
{
    if (!doc)
        return nullptr;
    // Only a direct child counts. A new highlighter is parented to the document, which owns it.
    if (auto* h = doc->findChild<TTextHighlighter*>(QString(), Qt::FindDirectChildrenOnly))
        return h;
    return new TTextHighlighter(doc);
}

void TTextHighlighter::addLayer(THighlightLayer* layer)
{
    if (layer && !hasLayer(layer))
        layers_.push_back(layer);
}

void TTextHighlighter::removeLayer(THighlightLayer* layer)
{
    layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
}

bool TTextHighlighter::hasLayer(const THighlightLayer* layer) const
{
    return std::find(layers_.begin(), layers_.end(), layer) != layers_.end();
}

void TTextHighlighter::mark(int start, int length, const QTextCharFormat& f)
{
    const int end = start + length;
    if (collecting_) {
        // Marks are clipped to the paragraph: a mark at -2 with length 5 touches characters 0 to
        // 2.
        for (int i = std::max(0, start); i < end && i < int(chars_.size()); ++i)
            chars_[std::size_t(i)].merge(f);
        return;
    }
    // Runs of one look are merged and set at once.
    int runStart = start;
    while (runStart < end) {
        // Grouping equal runs keeps each earlier look: a link laid over half-bold text merges into
        // the bold run and the plain run separately.
        const QTextCharFormat before = format(runStart);
        int runEnd = runStart + 1;
        while (runEnd < end && format(runEnd) == before)
            ++runEnd;
        QTextCharFormat merged = before;
        merged.merge(f);
        setFormat(runStart, runEnd - runStart, merged);
        runStart = runEnd;
    }
}

void TTextHighlighter::refreshBlock(const QTextBlock& block)
{
    QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    // Text being composed by an input method keeps its look until it is committed.
    if (!layout || !layout->preeditAreaText().isEmpty())
        return;
    const QString text = block.text();
    collecting_ = true;
    collectBlock_ = block;
    // Every character starts with one empty format, and the layers merge into these in order.
    chars_.assign(std::size_t(text.size()), QTextCharFormat());
    for (THighlightLayer* layer : layers_)
        layer->highlightBlock(text, *this);
    collecting_ = false;
    collectBlock_ = QTextBlock();

    QList<QTextLayout::FormatRange> ranges;
    const int n = int(chars_.size());
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && chars_[std::size_t(j)] == chars_[std::size_t(i)])
            ++j;
        // Characters that no layer marked produce no range.
        if (!chars_[std::size_t(i)].properties().isEmpty())
            ranges.append({i, j - i, chars_[std::size_t(i)]});
        i = j;
    }
    chars_.clear();
    // When the ranges are unchanged, no relayout is requested.
    if (ranges == layout->formats())
        return;
    layout->setFormats(ranges);
    document()->markContentsDirty(block.position(), block.length());
}

int TTextHighlighter::flags(const QTextBlock& block)
{
    const auto* d = dynamic_cast<const BlockFlags*>(block.userData());
    return d ? d->flags : 0;
}

void TTextHighlighter::setFlags(QTextBlock block, int flags)
{
    auto* d = dynamic_cast<BlockFlags*>(block.userData());
    if (!d) {
        // Zero flags on a block without data allocate nothing, and flags() reads that block as 0
        // anyway.
        if (flags == 0)
            return;
        d = new BlockFlags;
        block.setUserData(d);
    }
    d->flags = flags;
}

void TTextHighlighter::highlightBlock(const QString& text)
{
    for (THighlightLayer* layer : layers_)
        layer->highlightBlock(text, *this);
}

}  // namespace qlr

/*
 * Implements the editor control. A LinkLayer added to the document's shared highlighter paints
 * links on screen, and linkAt() finds the link under a point by matching the same LinkPattern
 * against the paragraph's text. A left press records the link under the mouse, and the release
 * emits urlClicked only if it lands on that same link with no selection made. The Ctrl size keys
 * are taken ahead of window shortcuts. Every key press, key release and mouse release is reported
 * by a signal after the control's own handling.
 */
#include "editors/RichEdit.h"

#include "editors/Links.h"
#include "editors/TextHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <vector>

namespace qlr {

namespace {

// Shows the links of each paragraph; the look lives only on screen and is
// never part of the saved text.
class LinkLayer final : public THighlightLayer {
public:
    // A blue, underlined character format is used for every match, and mark() merges it over what
    // other layers set.
    LinkLayer()
    {
        link_.setForeground(QColor(0, 0, 255));
        link_.setFontUnderline(true);
    }

    void highlightBlock(const QString& text, TTextHighlighter& h) override
    {
        // Paragraphs shorter than four characters are not scanned at all.
        if (text.size() < 4)
            return;
        auto it = LinkPattern().globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            // Match offsets are relative to the paragraph, which is what mark() takes for the
            // current block.
            h.mark(int(m.capturedStart()), int(m.capturedLength()), link_);
        }
    }

private:
    QTextCharFormat link_;
};

// Returns the point size of the format, else that of the document's default font, else 9. Both
// sizes are checked because an unset or pixel-sized font gives no positive point size.
double pointSizeOf(const QTextCharFormat& f, const QTextDocument* doc)
{
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        return f.fontPointSize();
    const QFont font = doc->defaultFont();
    return font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    setAcceptRichText(true);
    setAutoFormatting(QTextEdit::AutoNone);
    // The selection looks the same whether or not the control has the focus,
    // so that a find from another box shows where it landed.
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight, p.brush(QPalette::Active, QPalette::Highlight));
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText, p.brush(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // The layer is owned here but registered with the document's single highlighter, and the
    // destructor detaches it.
    links_ = std::make_unique<LinkLayer>();
    TTextHighlighter::of(document())->addLayer(links_.get());
    // Tracking lets mouseMoveEvent see moves with no button held, so it can switch to the hand
    // cursor over links.
    viewport()->setMouseTracking(true);
}

QString TRichEdit::linkAt(const QPoint& viewportPos) const
{
    // Viewport coordinates become document coordinates by adding the scroll offsets.
    const QPointF docPos(viewportPos.x() + horizontalScrollBar()->value(),
                         viewportPos.y() + verticalScrollBar()->value());
    // ExactHit gives -1 when the point is not on a character, and then no link is found.
    const int pos = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (pos < 0)
        return {};
    const QTextBlock block = document()->findBlock(pos);
    const int inBlock = pos - block.position();
    auto it = LinkPattern().globalMatch(block.text());
    while (it.hasNext()) {
        const auto m = it.next();
        // The end is exclusive: for a link captured at 3 with capturedEnd 10, offset 10 is outside
        // it.
        if (inBlock >= m.capturedStart() && inBlock < m.capturedEnd())
            return m.captured();
    }
    return {};
}

TRichEdit::~TRichEdit()
{
    // The highlighter is looked up with findChild, not TTextHighlighter::of(), which would create
    // a new highlighter just to remove the layer from it.
    if (auto* h = document()->findChild<TTextHighlighter*>(QString(), Qt::FindDirectChildrenOnly))
        h->removeLayer(links_.get());
}

void TRichEdit::changeFontSize(int points)
{
    QTextCursor c = textCursor();
    // With no selection, the size goes into the current char format and applies to the next typed
    // text; for example, 9 pt with points -10 becomes 1 pt.
    if (!c.hasSelection()) {
        QTextCharFormat f;
        f.setFontPointSize(std::max(1.0, pointSizeOf(currentCharFormat(), document()) + points));
        mergeCurrentCharFormat(f);
        return;
    }
    // Runs of the selection first, so that changing one does not move the others.
    struct Run {
        int from, to;
        double size;
    };
    std::vector<Run> runs;
    const int start = c.selectionStart(), end = c.selectionEnd();
    // Fragments are clipped to the selection. Selecting "lo wo" across a 10 pt "hello" and a 14 pt
    // " world" gives runs of 10 and 14 pt, which +2 turns into 12 and 16.
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int from = std::max(start, frag.position());
            const int to = std::min(end, frag.position() + frag.length());
            if (from < to)
                runs.push_back({from, to, pointSizeOf(frag.charFormat(), document())});
        }
    }
    // All runs are changed in one edit block, so a single undo restores them all.
    c.beginEditBlock();
    for (const Run& r : runs) {
        QTextCursor rc(document());
        rc.setPosition(r.from);
        rc.setPosition(r.to, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontPointSize(std::max(1.0, r.size + points));
        rc.mergeCharFormat(f);
    }
    c.endEditBlock();
}

std::pair<int, int> TRichEdit::caretLineAndColumn() const
{
    // With a selection, the position reported is the selection's start.
    const int pos = textCursor().selectionStart();
    const QTextBlock block = document()->findBlock(pos);
    int line = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && b != block; b = b.next()) {
        const QTextLayout* l = b.layout();
        // A paragraph that is not laid out yet counts as one line.
        line += (l && l->lineCount() > 0) ? l->lineCount() : 1;
    }
    int lineStart = block.position();
    if (const QTextLayout* l = block.layout()) {
        const QTextLine tl = l->lineForTextPosition(pos - block.position());
        if (tl.isValid()) {
            line += tl.lineNumber();
            lineStart += tl.textStart();
        }
    }
    // The column counts from the start of the visual line: a caret at offset 45 of a paragraph
    // whose second line starts at 40 gives column 6.
    return {line + 1, pos - lineStart + 1};
}

int TRichEdit::fontSizeKeyStep(const QKeyEvent* e)
{
    // Keypad keys are left alone. The shifted and unshifted key of each pair both count, so the
    // step works with or without Shift.
    if (!(e->modifiers() & Qt::ControlModifier) || (e->modifiers() & Qt::KeypadModifier))
        return 0;
    switch (e->key()) {
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return 1;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return -1;
        default:
            return 0;
    }
}

bool TRichEdit::event(QEvent* e)
{
    // The size keys belong to the editor even when a window shortcut uses them.
    if (e->type() == QEvent::ShortcutOverride && fontSizeKeyStep(static_cast<QKeyEvent*>(e)) != 0) {
        e->accept();
        return true;
    }
    return QTextEdit::event(e);
}

bool TRichEdit::leaveEmptyListItem()
{
    QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    QTextList* list = block.textList();
    // Only an empty paragraph inside a list, with no selection, in an editable control qualifies.
    if (isReadOnly() || !list || c.hasSelection() || !block.text().isEmpty())
        return false;
    // The control's own Enter here would also drop the character format, so
    // the next text would come out in the document's default font.
    const QTextCharFormat keep = c.charFormat();
    c.beginEditBlock();
    list->remove(block);
    QTextBlockFormat f = c.blockFormat();
    // Margin and indent are reset so the paragraph sits at the left edge once it is out of the
    // list.
    f.setLeftMargin(0);
    f.setIndent(0);
    c.setBlockFormat(f);
    // The kept format is restored both on the block and as the current format, since an empty
    // paragraph has no character to carry it.
    c.setBlockCharFormat(keep);
    c.endEditBlock();
    setTextCursor(c);
    setCurrentCharFormat(keep);
    return true;
}

void TRichEdit::keyPressEvent(QKeyEvent* e)
{
    if (const int step = fontSizeKeyStep(e)) {
        changeFontSize(step);
        e->accept();
    } else if (e->matches(QKeySequence::InsertParagraphSeparator) && leaveEmptyListItem()) {
        // Enter on an empty bullet ends the list; the paragraph stays, as
        // plain text in the item's font.
        e->accept();
    } else {
        QTextEdit::keyPressEvent(e);
    }
    // Emitted after every key press, whichever branch handled it.
    emit keyDown();
}

void TRichEdit::keyReleaseEvent(QKeyEvent* e)
{
    QTextEdit::keyReleaseEvent(e);
    emit keyUp();
}

void TRichEdit::mousePressEvent(QMouseEvent* e)
{
    // Only a left press records a link; other buttons clear it, so their release never emits
    // urlClicked.
    pressedLink_ = e->button() == Qt::LeftButton ? linkAt(e->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(e);
}

void TRichEdit::mouseMoveEvent(QMouseEvent* e)
{
    QTextEdit::mouseMoveEvent(e);
    // The cursor shape changes only while no button is held, so a drag selection is left alone.
    if (e->buttons() == Qt::NoButton)
        viewport()->setCursor(linkAt(e->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void TRichEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QTextEdit::mouseReleaseEvent(e);
    // mouseUp is emitted before any urlClicked.
    emit mouseUp();
    // A left click (not a drag that selected text) on a link opens it.
    if (e->button() == Qt::LeftButton && !pressedLink_.isEmpty() && !textCursor().hasSelection()
        && linkAt(e->position().toPoint()) == pressedLink_)
        emit urlClicked(pressedLink_);
    // Cleared on every release, so each click starts with no recorded link.
    pressedLink_.clear();
}

}  // namespace qlr

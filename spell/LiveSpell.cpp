/*
 * Underlines misspelled words in attached text boxes and puts spelling suggestions on their
 * context menus. Each attached QTextEdit or QPlainTextEdit gets a Box of accessors and a Layer
 * added to its document's TTextHighlighter; the layer checks a paragraph whenever the highlighter
 * re-highlights it and records per-paragraph pending and marked flags. Checks within one
 * event-loop turn share a kSliceMs budget. Paragraphs over budget stay pending, and the idle
 * timer's idleTick checks them, visible ones first, then from each box's scanFrom. The event
 * filter either builds the box's own menu or leaves the spelling items to populateMenu on an
 * owner's menu prepared through extendMenu.
 */
#include "spell/LiveSpell.h"

#include "ui/MessageBox.h"
#include "editors/TextHighlighter.h"
#include "spell/core/SpellSession.h"
#include "spell/core/SpellWords.h"
#include "spell/core/Speller.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <limits>
#include <type_traits>

namespace qlr {

namespace {

constexpr int kPending = 1;  // the paragraph waits for its check
constexpr int kMarked = 2;   // the paragraph shows at least one underline
constexpr int kMaxSuggestions = 7;

QTextCharFormat spellFormat()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    f.setUnderlineColor(QColor(255, 0, 0));
    return f;
}

// The box is where its window's keys go (the window may be in the background).
bool hasTypingFocus(const QWidget* w)
{
    return w && w->window()->focusWidget() == w;
}

// Only the given bits change, the paragraph's other flag bits are kept, and the flags are written
// only when they differ.
void setFlag(const QTextBlock& b, int flag, bool on)
{
    const int old = TTextHighlighter::flags(b);
    const int now = on ? (old | flag) : (old & ~flag);
    if (now != old)
        TTextHighlighter::setFlags(b, now);
}

}  // namespace

struct TLiveSpell::Box {
    const QObject* key = nullptr;  // the box, also while it is being destroyed
    QPointer<QWidget> widget;
    QPointer<QWidget> viewport;
    QPointer<QTextDocument> doc;
    QPointer<TTextHighlighter> highlighter;
    std::unique_ptr<Layer> layer;
    std::function<QTextCursor(const QPoint&)> cursorAt;
    std::function<QTextCursor()> caret;
    std::function<std::pair<QTextBlock, QTextBlock>()> visibleBlocks;
    std::function<QMenu*(const QPoint&)> standardMenu;
    int scanFrom = std::numeric_limits<int>::max();  // first paragraph that may wait, by number
    // The word being typed is not marked until the caret leaves it.
    int heldWordEnd = -1;
    QMetaObject::Connection destroyed;
};

class TLiveSpell::Layer final : public THighlightLayer {
public:
    Layer(TLiveSpell& owner, Box& box) : owner_(owner), box_(box) {}

    void highlightBlock(const QString& text, TTextHighlighter& h) override
    {
        const QTextBlock block = h.block();
        // Nothing is marked here, and the paragraph no longer waits; a later recheck has to flag
        // it pending again.
        if (!owner_.enabled_ || !owner_.speller_.isReady()) {
            setFlag(block, kPending | kMarked, false);
            return;
        }
        // Over this turn's budget, the paragraph is flagged and its number lowers scanFrom, so
        // that idleTick comes back to it.
        if (!owner_.mayCheckNow()) {
            setFlag(block, kPending, true);
            owner_.schedule(box_, block.blockNumber());
            return;
        }
        QElapsedTimer t;
        t.start();
        static const QTextCharFormat mark = spellFormat();
        // The caret at the end of a word while the box has the focus: the
        // user is still typing it.
        int typingAt = -1;
        if (hasTypingFocus(box_.widget)) {
            const QTextCursor caret = box_.caret();
            if (!caret.hasSelection() && caret.block() == block)
                typingAt = caret.position() - block.position();
        }
        // A held word inside this paragraph is let go here; the loop below holds it again only if
        // the caret still ends a word. Example: paragraph at 100 with 20 characters, held end 108,
        // lies within 101 to 120 and is reset.
        if (box_.heldWordEnd > block.position() && box_.heldWordEnd <= block.position() + text.size())
            box_.heldWordEnd = -1;
        bool marked = false;
        for (const WordSpan& w : SpellWords(text)) {
            // The word ending exactly at the caret, as in "Helo|", is skipped and its absolute end
            // remembered. releaseHeldWord checks it once the caret moves on.
            if (w.start + w.length == typingAt) {
                box_.heldWordEnd = block.position() + typingAt;
                continue;
            }
            if (!owner_.speller_.isCorrect(text.mid(w.start, w.length))) {
                h.mark(w.start, w.length, mark);
                marked = true;
            }
        }
        // This replaces all the flags, so kPending goes away now that the paragraph is checked.
        TTextHighlighter::setFlags(block, marked ? kMarked : 0);
        owner_.addCheckTime(t.nsecsElapsed());
    }

private:
    TLiveSpell& owner_;
    Box& box_;
};

TLiveSpell::TLiveSpell(TSpeller& speller, QObject* parent) : QObject(parent), speller_(speller)
{
    // A zero-interval timer fires on each turn of the event loop for as long as it runs.
    idle_ = new QTimer(this);
    idle_->setInterval(0);
    connect(idle_, &QTimer::timeout, this, &TLiveSpell::idleTick);
    // recheck(true) flags only paragraphs that show underlines; recheck(false) flags every
    // paragraph.
    connect(&speller_, &TSpeller::wordsAccepted, this, [this] { recheck(true); });
    connect(&speller_, &TSpeller::dictionaryChanged, this, [this] { recheck(false); });
}

TLiveSpell::~TLiveSpell()
{
    // detach erases the box from boxes_, so the loop ends. The key is used because the widget may
    // already be gone.
    while (!boxes_.empty())
        detach(boxes_.back()->key);
}

bool TLiveSpell::isSpellMark(const QTextCharFormat& f)
{
    return f.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
}

template <class Edit>
void TLiveSpell::attachEdit(Edit* edit)
{
    // A null box, or one already attached (found by widget or viewport), is ignored.
    if (!edit || boxOf(edit))
        return;
    auto box = std::make_unique<Box>();
    box->key = edit;
    box->widget = edit;
    box->viewport = edit->viewport();
    box->doc = edit->document();
    box->highlighter = TTextHighlighter::of(edit->document());
    // The Layer keeps references to this object and the Box. The Box lives on the heap through its
    // unique_ptr, so its address stays fixed as boxes_ grows.
    box->layer = std::make_unique<Layer>(*this, *box);
    box->cursorAt = [edit](const QPoint& p) { return edit->cursorForPosition(p); };
    box->caret = [edit] { return edit->textCursor(); };
    box->visibleBlocks = [edit]() -> std::pair<QTextBlock, QTextBlock> {
        const QRect view = edit->viewport()->rect();
        const QTextBlock last = edit->cursorForPosition(view.bottomRight()).block();
        if constexpr (std::is_same_v<Edit, QPlainTextEdit>) {
            return {edit->cursorForPosition(view.topLeft()).block(), last};
        } else {
            // While a long text is still being laid out, a hit test above the
            // laid-out part is unreliable; the blocks above the bottom one
            // are laid out, so their places tell where the view begins.
            const int top = edit->verticalScrollBar()->value();
            const QAbstractTextDocumentLayout* layout = edit->document()->documentLayout();
            QTextBlock first = last;
            // The walk goes up while the previous paragraph's bottom lies below the scroll value.
            // With top 300, it stops at the paragraph whose predecessor ends at 280.
            while (first.previous().isValid() && layout->blockBoundingRect(first.previous()).bottom() > top)
                first = first.previous();
            return {first, last};
        }
    };
    box->standardMenu = [edit](const QPoint& p) { return edit->createStandardContextMenu(p); };
    // The lambda compares only the pointer against the keys, since the widget can no longer be
    // used while it is destroyed. The connection is kept so that detach can cut it.
    box->destroyed = connect(edit, &QObject::destroyed, this, [this, edit] { detach(edit); });
    Box* raw = box.get();
    connect(edit, &Edit::cursorPositionChanged, this, [this, raw] { releaseHeldWord(*raw); });
    // Both are filtered: context-menu events may reach either the box or its viewport, and
    // focus-out reaches the box.
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    box->highlighter->addLayer(box->layer.get());
    Box& b = *box;
    boxes_.push_back(std::move(box));
    // What is already there is checked in idle time, the visible part first.
    if (enabled_) {
        // Every paragraph waits and scanning starts at paragraph 0, so idleTick checks the visible
        // ones first and then all the rest.
        for (QTextBlock bl = b.doc->begin(); bl.isValid(); bl = bl.next())
            setFlag(bl, kPending, true);
        schedule(b, 0);
    }
}

void TLiveSpell::attach(QTextEdit* box)
{
    attachEdit(box);
}

void TLiveSpell::attach(QPlainTextEdit* box)
{
    attachEdit(box);
}

void TLiveSpell::detach(const QObject* w)
{
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        Box& b = **it;
        if (b.key != w)
            continue;
        // Disconnecting first keeps the destroyed signal from re-entering. The layer is removed
        // before its Box is freed, since the highlighter holds it by pointer.
        disconnect(b.destroyed);
        if (b.highlighter)
            b.highlighter->removeLayer(b.layer.get());
        if (b.widget) {
            b.widget->removeEventFilter(this);
            if (b.viewport)
                b.viewport->removeEventFilter(this);
        }
        boxes_.erase(it);
        return;
    }
}

bool TLiveSpell::isAttached(const QWidget* box) const
{
    return boxOf(box) != nullptr;
}

TLiveSpell::Box* TLiveSpell::boxOf(const QWidget* w) const
{
    // Both the box and its viewport lead to the same Box, so events on either are found.
    for (const auto& b : boxes_)
        if (w && (b->key == w || (b->viewport && b->viewport == w)))
            return b.get();
    return nullptr;
}

void TLiveSpell::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        recheck(false);
    else
        clearMarks();
}

// Each box with a flagged paragraph is scanned again from paragraph 0.
void TLiveSpell::recheck(bool onlyMarked)
{
    if (!enabled_)
        return;
    for (auto& b : boxes_) {
        if (!b->doc)
            continue;
        bool any = false;
        for (QTextBlock bl = b->doc->begin(); bl.isValid(); bl = bl.next()) {
            if (onlyMarked && !(TTextHighlighter::flags(bl) & kMarked))
                continue;
            setFlag(bl, kPending, true);
            any = true;
        }
        if (any)
            schedule(*b, 0);
    }
}

void TLiveSpell::clearMarks()
{
    for (auto& b : boxes_) {
        if (!b->doc || !b->highlighter)
            continue;
        for (QTextBlock bl = b->doc->begin(); bl.isValid(); bl = bl.next()) {
            const int f = TTextHighlighter::flags(bl);
            if (f & kMarked)
                b->highlighter->refreshBlock(bl);
            else if (f & kPending)
                setFlag(bl, kPending, false);
        }
    }
}

void TLiveSpell::schedule(Box& box, int blockNumber)
{
    // scanFrom keeps the lowest waiting paragraph number, and the timer is started only when it is
    // idle.
    box.scanFrom = std::min(box.scanFrom, blockNumber);
    if (!idle_->isActive())
        idle_->start();
}

bool TLiveSpell::mayCheckNow()
{
    // forced_ lets idleTick and releaseHeldWord check regardless of the budget. Otherwise checking
    // goes on until burstNs_ reaches kSliceMs, converted to nanoseconds in 64 bits.
    return forced_ || burstNs_ < qint64(kSliceMs) * 1000000;
}

void TLiveSpell::addCheckTime(qint64 ns)
{
    burstNs_ += ns;
    // burstOpen_ keeps a single reset queued per turn.
    if (!burstOpen_) {
        // The turn of the event loop ends when this fires.
        burstOpen_ = true;
        QTimer::singleShot(0, this, [this] {
            burstNs_ = 0;
            burstOpen_ = false;
        });
    }
}

// Refreshes waiting paragraphs from `from` up to `to`, or to the document's end when `to` is
// invalid. After each paragraph, an elapsed kSliceMs stops it and records the next number in
// scanFrom, returning false.
bool TLiveSpell::checkPending(Box& box, const QTextBlock& from, const QTextBlock& to, const QElapsedTimer& t)
{
    for (QTextBlock b = from; b.isValid(); b = b.next()) {
        if (TTextHighlighter::flags(b) & kPending)
            box.highlighter->refreshBlock(b);
        if (t.elapsed() >= kSliceMs) {
            box.scanFrom = std::min(box.scanFrom, b.blockNumber() + 1);
            return false;
        }
        if (b == to)
            break;
    }
    return true;
}

void TLiveSpell::idleTick()
{
    QElapsedTimer t;
    t.start();
    // The refreshes below must check rather than defer back to pending; t enforces the time limit
    // here instead.
    forced_ = true;
    bool done = true;
    // The paragraphs on screen first.
    for (auto& b : boxes_) {
        if (!b->doc || !b->highlighter || !b->viewport || !b->widget || !b->widget->isVisible())
            continue;
        const auto [first, last] = b->visibleBlocks();
        if (!checkPending(*b, first, last, t)) {
            done = false;
            break;
        }
    }
    if (done) {
        for (auto& b : boxes_) {
            if (!b->doc || !b->highlighter)
                continue;
            const int start = b->scanFrom;
            // scanFrom is reset before scanning, and checkPending sets it again if it stops.
            // Example: starting at 0 and stopping after paragraph 120 leaves 121, and the timer
            // stays on.
            b->scanFrom = std::numeric_limits<int>::max();
            if (start == std::numeric_limits<int>::max())
                continue;
            if (!checkPending(*b, b->doc->findBlockByNumber(start), QTextBlock(), t)) {
                done = false;
                break;
            }
        }
    }
    forced_ = false;
    if (done)
        idle_->stop();
}

void TLiveSpell::checkPendingNow()
{
    // This blocks until nothing waits; each tick is still sliced, but the loop keeps calling it.
    while (idle_->isActive()) {
        idleTick();
    }
}

int TLiveSpell::pendingBlocks(const QWidget* w) const
{
    const Box* b = boxOf(w);
    if (!b || !b->doc)
        return 0;
    int n = 0;
    for (QTextBlock bl = b->doc->begin(); bl.isValid(); bl = bl.next())
        if (TTextHighlighter::flags(bl) & kPending)
            ++n;
    return n;
}

QList<QAction*> TLiveSpell::actionsAt(QWidget* w, const QPoint& viewportPos, QObject* parent)
{
    QList<QAction*> actions;
    Box* box = boxOf(w);
    if (!enabled_ || !box || !box->doc || !speller_.isReady())
        return actions;
    const QTextCursor c = box->cursorAt(viewportPos);
    const QTextBlock block = c.block();
    // A span counts from its start through its end, so a click just after the last letter still
    // hits it; for start 4 and length 5, offsets 4 to 9 do. The first such span wins.
    const int inBlock = c.position() - block.position();
    const QString text = block.text();
    for (const WordSpan& span : SpellWords(text)) {
        if (inBlock < span.start || inBlock > span.start + span.length)
            continue;
        const QString word = text.mid(span.start, span.length);
        // A correct word under the pointer gives no spelling items at all.
        if (speller_.isCorrect(word))
            return actions;
        const int position = block.position() + span.start;
        // The action may trigger long after this; the QPointer lets it see whether the document is
        // gone.
        QPointer<QTextDocument> doc = box->doc;
        const QStringList suggestions = speller_.suggestions(word, kMaxSuggestions);
        for (const QString& s : suggestions) {
            auto* a = new QAction(s, parent);
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
            connect(a, &QAction::triggered, this, [doc, position, word, s] {
                // Only while the word still stands where it was clicked.
                if (!doc || doc->characterAt(position) != word.front())
                    return;
                QTextCursor check(doc);
                check.setPosition(position);
                check.setPosition(position + int(word.size()), QTextCursor::KeepAnchor);
                if (check.selectedText() == word)
                    ReplaceInDocument(doc, position, int(word.size()), s);
            });
            actions << a;
        }
        if (suggestions.isEmpty()) {
            auto* none = new QAction(QStringLiteral("(no spelling suggestions)"), parent);
            none->setEnabled(false);
            actions << none;
        }
        auto* sep = new QAction(parent);
        sep->setSeparator(true);
        actions << sep;
        auto* add = new QAction(QStringLiteral("Add to Dictionary"), parent);
        add->setObjectName(QStringLiteral("AddToDictionaryAction"));
        connect(add, &QAction::triggered, this, [this, word, w] {
            if (!speller_.addWord(word))
                ShowError(QStringLiteral("Spelling"),
                          QStringLiteral("The word could not be saved to the word list ") + speller_.configPath()
                              + QStringLiteral(". It is accepted until the program ends."),
                          w ? w->window() : nullptr);
        });
        actions << add;
        auto* ignore = new QAction(QStringLiteral("Ignore All"), parent);
        ignore->setObjectName(QStringLiteral("IgnoreAllAction"));
        connect(ignore, &QAction::triggered, this, [this, word] { speller_.ignoreWord(word); });
        actions << ignore;
        return actions;
    }
    return actions;
}

void TLiveSpell::extendMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { populateMenu(menu); });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        // The chosen item runs after the menu hides; the items go after that.
        QTimer::singleShot(0, this, &TLiveSpell::clearMenuExtras);
    });
}

void TLiveSpell::populateMenu(QMenu* menu)
{
    clearMenuExtras();
    // menuBox_ is cleared, so a menu shown later without a context-menu event over a box gets no
    // spelling items.
    QWidget* box = menuBox_;
    menuBox_.clear();
    if (!box)
        return;
    QList<QAction*> actions = actionsAt(box, menuPos_, menu);
    if (actions.isEmpty())
        return;
    auto* sep = new QAction(menu);
    sep->setSeparator(true);
    actions << sep;
    // An empty menu gives a null `before`, and insertActions then appends.
    QAction* before = menu->actions().value(0);
    menu->insertActions(before, actions);
    // Recording the actions lets clearMenuExtras delete them after the menu hides, and again
    // before the next population.
    for (QAction* a : actions)
        menuExtras_ << a;
}

void TLiveSpell::clearMenuExtras()
{
    // Actions already deleted with their menu read as null here, and deleting null does nothing.
    for (const QPointer<QAction>& a : menuExtras_)
        delete a.data();
    menuExtras_.clear();
}

void TLiveSpell::releaseHeldWord(Box& box)
{
    if (box.heldWordEnd < 0 || !box.highlighter)
        return;
    const QTextCursor caret = box.caret();
    // The caret still stands at the held word's end in the focused box, so the word stays held.
    if (hasTypingFocus(box.widget) && !caret.hasSelection() && caret.position() == box.heldWordEnd)
        return;
    // The end minus one is the word's last character, inside its paragraph. The hold is cleared
    // before the forced refresh, so the check marks the word at once.
    const QTextBlock block = box.doc ? box.doc->findBlock(box.heldWordEnd - 1) : QTextBlock();
    box.heldWordEnd = -1;
    if (block.isValid()) {
        forced_ = true;
        box.highlighter->refreshBlock(block);
        forced_ = false;
    }
}

bool TLiveSpell::eventFilter(QObject* watched, QEvent* event)
{
    // Only the box itself, not its viewport, lets go of the held word. Returning false lets focus
    // handling go on.
    if (event->type() == QEvent::FocusOut) {
        if (Box* box = boxOf(qobject_cast<QWidget*>(watched)); box && watched == box->key)
            releaseHeldWord(*box);
        return false;
    }
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    Box* box = boxOf(qobject_cast<QWidget*>(watched));
    if (!box || !box->widget)
        return false;
    auto* e = static_cast<QContextMenuEvent*>(event);
    QPoint pos = e->pos();
    // cursorAt expects viewport coordinates, so an event that came to the box itself is mapped.
    if (watched == box->widget.data())
        pos = box->viewport->mapFrom(box->widget, pos);
    // cursorRect gives viewport coordinates, matching cursorAt.
    if (e->reason() == QContextMenuEvent::Keyboard) {
        // From the keyboard the word at the caret counts.
        if (auto* te = qobject_cast<QTextEdit*>(box->widget.data()))
            pos = te->cursorRect().center();
        else if (auto* pe = qobject_cast<QPlainTextEdit*>(box->widget.data()))
            pos = pe->cursorRect().center();
    }
    menuBox_ = box->widget;
    menuPos_ = pos;
    // Under another policy the event passes on; populateMenu picks up menuBox_ and menuPos_ when
    // the owner's menu is about to show.
    if (box->widget->contextMenuPolicy() != Qt::DefaultContextMenu)
        return false;  // the owner's menu, extended through extendMenu()
    // The box's own menu with the spelling items on top.
    menuBox_.clear();
    // The unique_ptr deletes the menu after exec returns, and with it the spelling actions
    // parented to it.
    std::unique_ptr<QMenu> menu(box->standardMenu(pos));
    const QList<QAction*> actions = actionsAt(box->widget, pos, menu.get());
    if (!actions.isEmpty()) {
        QAction* before = menu->actions().value(0);
        menu->insertActions(before, actions);
        menu->insertSeparator(before);
    }
    menu->exec(e->globalPos());
    // The event is accepted and consumed, so the box does not show a second menu of its own.
    event->accept();
    return true;
}

}  // namespace qlr

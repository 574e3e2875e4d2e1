/*
 * Shows documents grouped by category as collapsible strips, drawn by one view inside a scroll
 * box, above a bar of buttons and a filter box. TDocumentEntriesFrame owns strips_.
 * TDocumentListView reads strips_ as a friend to paint them and to map mouse positions to a strip
 * and line, and it calls back into the frame on presses. Every change to strips_ ends in relayout,
 * which sets the view's fixed height to the sum of strip heights so that the scroll box can scroll
 * it. Opening, creating, renaming and deleting are only signalled; the frame reads the store only
 * in RebuildDocumentList.
 */
#include "panels/DocumentEntriesUnit.h"

#include "settings/Settings.h"
#include "storage/DocumentStore.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace qlr {

namespace {
constexpr int kTitleTextLeft = 40;  // after the arrow, where ten blanks end
constexpr int kLineTextLeft = 48;   // where thirteen blanks end
// Pixels scrolled per wheel notch in ScrollBox.
constexpr int kWheelStep = 4;

// The scroll box: each wheel step moves it four pixels, and a click gives it
// the focus so the wheel acts on the list.
class ScrollBox : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        // angleDelta is in eighths of a degree, 120 per notch. A smaller delta from a fine-grained
        // wheel gives zero steps and goes to the default handling. Three notches down (y = -360)
        // give steps -3 and move the bar 12 pixels down.
        const int steps = e->angleDelta().y() / 120;
        if (steps == 0)
            return QScrollArea::wheelEvent(e);
        // setValue clamps to the bar's range, so scrolling past either end stops there.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - steps * kWheelStep);
        e->accept();
    }
};

void drawArrow(QPainter& p, int x, int y, bool down, const QColor& colour)
{
    // 25 x 17 picture: a small filled triangle in its middle.
    QPainterPath path;
    // Centre of the 25 by 17 box at (x, y). The down triangle is 10 wide and 6 tall; the
    // right-pointing one is 6 wide and 10 tall.
    const QPointF c(x + 12.5, y + 8.5);
    if (down) {
        path.moveTo(c.x() - 5, c.y() - 3);
        path.lineTo(c.x() + 5, c.y() - 3);
        path.lineTo(c.x(), c.y() + 3);
    } else {
        path.moveTo(c.x() - 3, c.y() - 5);
        path.lineTo(c.x() + 3, c.y());
        path.lineTo(c.x() - 3, c.y() + 5);
    }
    path.closeSubpath();
    // Antialiasing is on only for the triangle and is turned off again, so the fills and text that
    // follow are painted without it.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(path, colour);
    p.setRenderHint(QPainter::Antialiasing, false);
}
}  // namespace

// Draws every strip and line, and turns mouse positions into them.
class TDocumentListView : public QWidget {
public:
    // Keeps a reference to the frame, whose strips_, settings_ and mouse handlers it uses. Mouse
    // tracking delivers move events with no button held, which the hover highlight needs. The
    // opaque-paint attribute matches paintEvent filling its whole dirty rect.
    explicit TDocumentListView(TDocumentEntriesFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame)
    {
        setObjectName(QStringLiteral("MainPanel"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // A strip index and a line within it; strip -1 means nothing is under the point.
    struct Hit {
        int strip = -1;
        int line = -1;  // -1: the title
    };
    Hit hitAt(QPoint pos) const
    {
        int top = 0;
        const auto& strips = frame_.strips_;
        for (int i = 0; i < int(strips.size()); ++i) {
            const CategoryStrip& s = strips[std::size_t(i)];
            if (pos.y() >= top && pos.y() < top + s.height) {
                const int off = pos.y() - top;
                if (off < kDocumentRowHeight)
                    return {i, -1};
                const int line = (off - kDocumentRowHeight) / kDocumentRowHeight;
                return line < s.names.size() ? Hit{i, line} : Hit{};
            }
            top += s.height;
        }
        return {};
    }

    // The strip and line under the mouse, painted highlighted. The frame resets it whenever strips
    // are rebuilt or removed, because the old indexes could then name a different line.
    Hit hover;

protected:
    // Fills the dirty rect with the button face, then walks the strips top down. It stops once a
    // strip starts below the clip and skips strips that end above it. Each strip is clipped to its
    // current height, so a strip partway through a toggle animation shows only the lines that fit.
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        const QColor face = palette().color(QPalette::Button);
        p.fillRect(e->rect(), face);
        const Settings& st = frame_.settings_;
        const QColor titleBack = st.colour(ColourKey::DocumentCategoryBack);
        const QColor titleFont = st.colour(ColourKey::DocumentCategoryFont);
        const QColor nameFont = st.colour(ColourKey::DocumentNameFont);
        const QColor hiBack = st.colour(ColourKey::HighlightDocumentNameBack);
        const QColor hiFont = st.colour(ColourKey::HighlightDocumentNameFont);
        const int w = width();
        const QRect clip = e->rect();
        int top = 0;
        const auto& strips = frame_.strips_;
        for (int i = 0; i < int(strips.size()); ++i) {
            const CategoryStrip& s = strips[std::size_t(i)];
            if (top > clip.bottom())
                break;
            if (top + s.height >= clip.top()) {
                p.save();
                p.setClipRect(QRect(0, top, w, s.height).intersected(clip));
                const QRect title(0, top, w, kDocumentRowHeight);
                p.fillRect(title, titleBack);
                drawArrow(p, 8, top + 3, s.expanded(), titleFont);
                p.setPen(titleFont);
                p.drawText(title.adjusted(kTitleTextLeft, 0, -4, 0),
                           Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                           fontMetrics().elidedText(s.category, Qt::ElideRight, w - kTitleTextLeft - 4));
                // Only the lines the strip's height and the clip show.
                const int first = std::max(0, (clip.top() - top - kDocumentRowHeight) / kDocumentRowHeight);
                for (int l = first; l < s.names.size(); ++l) {
                    const int y = top + kDocumentRowHeight * (l + 1);
                    if (y >= top + s.height || y > clip.bottom())
                        break;
                    const QRect r(0, y, w, kDocumentRowHeight);
                    // Only the line under the mouse gets the highlight colours; titles are never
                    // highlighted.
                    const bool hot = hover.strip == i && hover.line == l;
                    p.fillRect(r, hot ? hiBack : face);
                    p.setPen(hot ? hiFont : nameFont);
                    p.drawText(r.adjusted(kLineTextLeft, 0, -4, 0),
                               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                               fontMetrics().elidedText(s.names[l], Qt::ElideRight, w - kLineTextLeft - 4));
                }
                p.restore();
            }
            top += s.height;
        }
    }

    // Shows a pointing-hand cursor over any title or line, and repaints only when the hovered
    // target changes.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const Hit h = hitAt(e->position().toPoint());
        setCursor(h.strip >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (h.strip != hover.strip || h.line != hover.line) {
            hover = h;
            update();
        }
    }
    // Clears the highlight when the mouse leaves, repainting only if something was lit.
    void leaveEvent(QEvent*) override
    {
        if (hover.strip >= 0) {
            hover = {};
            update();
        }
    }
    // Every button is passed on, and the frame decides what left and right do. Titles go to
    // CategoryTitleMouseDown and lines to NameLabelMouseDown, with indexes taken from hitAt.
    void mousePressEvent(QMouseEvent* e) override
    {
        const Hit h = hitAt(e->position().toPoint());
        if (h.strip < 0)
            return;
        if (h.line < 0)
            frame_.CategoryTitleMouseDown(h.strip, e->button());
        else
            frame_.NameLabelMouseDown(h.strip, h.line, e->button());
    }
    // Tooltip events are answered here and always consumed; a point off every strip hides any tip
    // that is showing.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto* he = static_cast<QHelpEvent*>(e);
            const Hit h = hitAt(he->pos());
            // Every strip and line carries its category as its hint.
            if (h.strip >= 0)
                QToolTip::showText(he->globalPos(), frame_.strips_[std::size_t(h.strip)].category, this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(e);
    }

private:
    TDocumentEntriesFrame& frame_;
};

// Builds the scroll box holding the drawing view, the bar with four buttons and the filter, and
// two pop-up menus, then wires them. Nothing is read from the store here: the list stays empty
// until RebuildDocumentList is called.
TDocumentEntriesFrame::TDocumentEntriesFrame(DocumentStore& documents, Settings& settings, QWidget* parent)
    : QWidget(parent), documents_(documents), settings_(settings)
{
    setObjectName(QStringLiteral("DocumentEntriesFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* box = new ScrollBox(this);
    ScrollBox1 = box;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // ClickFocus lets a click in the list give the scroll box the focus, and the view's focus
    // proxy sends any focus set on the view there too, so the wheel acts on ScrollBox1.
    ScrollBox1->setFocusPolicy(Qt::ClickFocus);
    auto* view = new TDocumentListView(*this, ScrollBox1);
    MainPanel = view;
    view->setFocusProxy(ScrollBox1);
    ScrollBox1->setWidget(MainPanel);
    ScrollBox1->setAlignment(Qt::AlignTop);
    // The fixed height keeps the resizable scroll box from stretching the view to the viewport.
    // Each relayout resets it to the strips' total, so the scroll range is exactly the strips.
    MainPanel->setFixedHeight(0);
    layout->addWidget(ScrollBox1, 1);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setFixedHeight(29);
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(4, 2, 4, 2);
    bottom->setSpacing(2);
    // Makes an auto-raised tool button with a standard style icon and a hint, and adds it to the
    // bar in call order. NoFocus means a click leaves the focus where it was.
    auto button = [this, bottom](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(BottomPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(b);
        return b;
    };
    SpeedButton2 = button("SpeedButton2", QStringLiteral("Create a New Document"), QStyle::SP_FileIcon);
    ExpandAllSpeedButton = button("ExpandAllSpeedButton", QStringLiteral("Expand All"), QStyle::SP_ArrowDown);
    CollapseAllSpeedButton = button("CollapseAllSpeedButton", QStringLiteral("Collapse All"), QStyle::SP_ArrowRight);
    ReloadSpeedButton =
        button("ReloadSpeedButton", QStringLiteral("Reload/Refresh Document Entries"), QStyle::SP_BrowserReload);
    Label1 = new QLabel(QStringLiteral("Filter:"), BottomPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    FilterEdit = new QLineEdit(BottomPanel);
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    FilterEdit->setClearButtonEnabled(true);
    Label1->setBuddy(FilterEdit);
    bottom->addSpacing(4);
    bottom->addWidget(Label1);
    bottom->addWidget(FilterEdit, 1);
    layout->addWidget(BottomPanel);

    CategoryPopupMenu = new QMenu(this);
    CategoryPopupMenu->setObjectName(QStringLiteral("CategoryPopupMenu"));
    QAction* newEntry = CategoryPopupMenu->addAction(QStringLiteral("New Entry"));
    newEntry->setObjectName(QStringLiteral("NewDocumentEntryMenuItem"));
    // PopupCategory is read when the action fires; CategoryTitleMouseDown sets it before showing
    // this menu.
    connect(newEntry, &QAction::triggered, this, [this] { emit newDocumentRequested(PopupCategory); });
    DocumentPopupMenu = new QMenu(this);
    DocumentPopupMenu->setObjectName(QStringLiteral("DocumentPopupMenu"));
    QAction* rename = DocumentPopupMenu->addAction(QStringLiteral("Rename Entry"));
    rename->setObjectName(QStringLiteral("RenameDocumentEntryMenuItem"));
    DocumentPopupMenu->addSeparator();
    QAction* del = DocumentPopupMenu->addAction(QStringLiteral("Delete Entry"));
    del->setObjectName(QStringLiteral("DeleteDocumentEntryMenuItem"));
    // Both actions emit the pair that NameLabelMouseDown stored before it popped this menu.
    connect(rename, &QAction::triggered, this,
            [this] { emit renameDocumentRequested(PopupDocumentName, PopupDocumentCategory); });
    connect(del, &QAction::triggered, this,
            [this] { emit deleteDocumentRequested(PopupDocumentName, PopupDocumentCategory); });

    // The bar's button asks for a document with an empty category, whereas the menu item passes
    // the category that was right-clicked.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { emit newDocumentRequested(QString()); });
    connect(ExpandAllSpeedButton, &QToolButton::clicked, this, &TDocumentEntriesFrame::ExpandAllCategories);
    connect(CollapseAllSpeedButton, &QToolButton::clicked, this, &TDocumentEntriesFrame::CollapseAllCategories);
    connect(ReloadSpeedButton, &QToolButton::clicked, this, &TDocumentEntriesFrame::ReloadSpeedButtonClick);
    // Every keystroke in the filter rebuilds the whole list from the store.
    connect(FilterEdit, &QLineEdit::textChanged, this, &TDocumentEntriesFrame::FilterEditChange);
    connect(&settings_, &Settings::coloursChanged, this, &TDocumentEntriesFrame::applyColours);
    applyColours();
}

TDocumentEntriesFrame::~TDocumentEntriesFrame() = default;

// paintEvent reads the colours on each paint, so a repaint is all a colour change needs.
void TDocumentEntriesFrame::applyColours()
{
    MainPanel->update();
}

int TDocumentEntriesFrame::mainPanelHeight() const
{
    int h = 0;
    for (const CategoryStrip& s : strips_)
        h += s.height;
    return h;
}

// Called after each change to strip heights or to the strip list. The fixed height gives the
// scroll box its range, and update repaints with the current heights.
void TDocumentEntriesFrame::relayout()
{
    MainPanel->setFixedHeight(mainPanelHeight());
    MainPanel->update();
}

// Index of the first strip whose category matches exactly, or -1.
int TDocumentEntriesFrame::stripOf(const QString& category) const
{
    for (int i = 0; i < int(strips_.size()); ++i)
        if (strips_[std::size_t(i)].category == category)
            return i;
    return -1;
}

// Starts from an empty list and a cleared hover, then asks the store for the rows matching the
// filter text. Consecutive rows of one category share a strip; a new strip starts whenever the
// category differs from the previous row's, so rows arriving as A, B, A make three strips. Each
// new strip is collapsed at 24, so AddDocumentLine only raises its tag.
void TDocumentEntriesFrame::RebuildDocumentList()
{
    strips_.clear();
    AnimateToggle = true;
    static_cast<TDocumentListView*>(MainPanel)->hover = {};
    std::vector<DocumentKey> rows;
    try {
        rows = documents_.List(FilterEdit->text());
    } catch (const std::exception& e) {
        // The list stays empty; the next rebuild tries again.
        qWarning("The document list could not be read: %s", e.what());
    }
    int current = -1;
    for (const DocumentKey& k : rows) {
        // A document without a category has no strip to show under.
        if (k.category.isEmpty())
            continue;
        if (current < 0 || strips_[std::size_t(current)].category != k.category)
            current = AddCategoryStrip(k.category);
        // open is false, so a rebuild never opens a document.
        AddDocumentLine(current, k.name, false, k.category);
    }
    relayout();
}

// The strip takes the next counter number, which lines share, so numbers stay distinct for the
// frame's life. toggle relies on this to find a strip by number after the vector has changed. The
// strip starts collapsed at 24 pixels and is appended last.
int TDocumentEntriesFrame::AddCategoryStrip(const QString& category)
{
    CategoryStrip s;
    s.number = DocumentControlCounter++;
    s.category = category;
    strips_.push_back(std::move(s));
    relayout();
    return int(strips_.size()) - 1;
}

// tag always grows by 24, so it stays at 24 plus 24 per name. height grows only when the strip is
// open, so a collapsed strip stays at 24. Example: an open strip with two lines at height 72
// becomes 96, with tag 96. strip must be a valid index.
void TDocumentEntriesFrame::AddDocumentLine(int strip, const QString& name, bool open, const QString& category)
{
    CategoryStrip& s = strips_[std::size_t(strip)];
    // An expanded strip grows by the line, shown at its bottom.
    if (s.expanded())
        s.height += kDocumentRowHeight;
    s.names.append(name);
    s.lineNumbers.push_back(DocumentControlCounter++);
    s.tag += kDocumentRowHeight;
    if (s.expanded())
        relayout();
    if (open)
        emit openDocumentRequested(name, category);
}

void TDocumentEntriesFrame::AddDocumentToList(const QString& name, const QString& category, bool open)
{
    // When no strip has this category, the new strip goes at the bottom, whatever the order a
    // rebuild would give.
    int strip = stripOf(category);
    if (strip < 0)
        strip = AddCategoryStrip(category);
    AddDocumentLine(strip, name, open, category);
    relayout();
}

void TDocumentEntriesFrame::RemoveDocumentFromList(const QString& name, const QString& category)
{
    // Walks backwards so that erasing strip i leaves the lower indexes valid. In each strip of
    // that category it removes the first line with that name and lowers tag by 24.
    for (int i = int(strips_.size()) - 1; i >= 0; --i) {
        CategoryStrip& s = strips_[std::size_t(i)];
        if (s.category != category)
            continue;
        const qsizetype at = s.names.indexOf(name);
        if (at >= 0) {
            s.names.removeAt(at);
            s.lineNumbers.erase(s.lineNumbers.begin() + at);
            s.tag -= kDocumentRowHeight;
            // A collapsed strip stays at 24 while an open one loses the removed row. For example,
            // an open strip with one line at 48 drops to 24 and is then erased below.
            if (s.height > kDocumentRowHeight)
                s.height -= kDocumentRowHeight;
        }
        if (s.names.isEmpty())
            strips_.erase(strips_.begin() + i);
    }
    // The hover indexes may now point at other lines or past the end.
    static_cast<TDocumentListView*>(MainPanel)->hover = {};
    relayout();
}

// Out-of-range indexes are ignored. The right button stores the category and pops the menu at the
// cursor; every other button, the middle one included, toggles.
void TDocumentEntriesFrame::CategoryTitleMouseDown(int strip, Qt::MouseButton button)
{
    if (strip < 0 || strip >= int(strips_.size()))
        return;
    if (button == Qt::RightButton) {
        PopupCategory = strips_[std::size_t(strip)].category;
        CategoryPopupMenu->popup(QCursor::pos());
        return;
    }
    toggle(strip);
}

// Opens a collapsed strip to its tag height or folds an open one to 24. With AnimateToggle on and
// lines to show (tag > 24), each frame moves the height by a fifth of tag, then repaints and
// sleeps animationDelay_. The exact end height is set afterwards. Example: tag 120 gives step 24;
// expanding goes 24, 48, 72, 96 and stops, because 96 is not below 96, then jumps to 120.
void TDocumentEntriesFrame::toggle(int strip)
{
    const int number = strips_[std::size_t(strip)].number;
    // The strip is found again by its number after each frame: the events
    // let through may change the list.
    auto current = [this, number]() -> CategoryStrip* {
        for (CategoryStrip& s : strips_)
            if (s.number == number)
                return &s;
        return nullptr;
    };
    // Direction and target are fixed before any events run; the strip exists here because it was
    // just looked up by index.
    const bool expanding = !current()->expanded();
    const int tag = current()->tag;
    // Under the default rounding mode, tag 48 gives 9.6, which rounds to 10; the max keeps the
    // step at least 1.
    const int step = std::max(1, int(std::nearbyint(tag / 5.0)));
    if (AnimateToggle && tag > kDocumentRowHeight) {
        if (playSound_)
            playSound_();
        if (expanding) {
            // MainPanel makes room for the whole strip first.
            MainPanel->setFixedHeight(mainPanelHeight() + tag - kDocumentRowHeight);
            while (current() && current()->height < tag - step) {
                current()->height += step;
                MainPanel->repaint();
                // User input is held back, so clicks are not handled during the animation, but
                // other events still run. If one of them removes the strip, current() returns null
                // and the loop ends.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                // Sleeps on the GUI thread between frames, so the whole animation runs inside this
                // call.
                QThread::msleep(std::uint32_t(animationDelay_));
            }
        } else {
            while (current() && current()->height > kDocumentRowHeight + step) {
                current()->height -= step;
                MainPanel->repaint();
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                QThread::msleep(std::uint32_t(animationDelay_));
            }
        }
    }
    // Sets the exact final height, unless the strip vanished during the animation.
    if (CategoryStrip* s = current())
        s->height = expanding ? s->tag : kDocumentRowHeight;
    relayout();
    // Puts the focus back on the scroll box so the wheel acts on the list after a toggle.
    ScrollBox1->setFocus();
}

// Sets every strip straight to its tag height, with no animation or sound. Strips without lines
// have tag 24, so they stay collapsed. AnimateToggle is true on return, whatever it was before.
void TDocumentEntriesFrame::ExpandAllCategories()
{
    AnimateToggle = false;
    for (CategoryStrip& s : strips_)
        if (s.height != s.tag)
            s.height = s.tag;
    relayout();
    AnimateToggle = true;
}

// Folds each fully open strip that has lines, and plays the sound once if any strip folded. A
// strip whose height sits between 24 and tag is left as it is.
void TDocumentEntriesFrame::CollapseAllCategories()
{
    // One animation for the lot would be a blur: strips fold at once.
    bool any = false;
    for (CategoryStrip& s : strips_)
        if (s.height == s.tag && s.tag > kDocumentRowHeight) {
            s.height = kDocumentRowHeight;
            any = true;
        }
    if (any && playSound_)
        playSound_();
    relayout();
}

// Rebuilds through the filter, which collapses every strip. Text that is not blank then opens all
// strips so every match shows, and returns the focus to the filter with the cursor at the end and
// nothing selected. Text of spaces alone still filters, but leaves the strips collapsed.
void TDocumentEntriesFrame::FilterEditChange()
{
    RebuildDocumentList();
    if (FilterEdit->text().trimmed().isEmpty())
        return;
    ExpandAllCategories();
    FilterEdit->setFocus();
    FilterEdit->deselect();
    FilterEdit->setCursorPosition(int(FilterEdit->text().size()));
}

// Clearing text that is not empty fires textChanged, which rebuilds through FilterEditChange. When
// the box is already empty, clear emits nothing, so the rebuild is called directly; either way it
// runs once.
void TDocumentEntriesFrame::ReloadSpeedButtonClick()
{
    const bool hadText = !FilterEdit->text().isEmpty();
    FilterEdit->clear();
    if (!hadText)
        RebuildDocumentList();
}

// Left opens the document. Right stores the name and category for the menu actions and the rename
// fields, then pops the menu. Other buttons do nothing. The indexes come from hitAt and are not
// checked again.
void TDocumentEntriesFrame::NameLabelMouseDown(int strip, int line, Qt::MouseButton button)
{
    const CategoryStrip& s = strips_[std::size_t(strip)];
    // Names are read back exactly: the lines draw their indent rather than
    // carry it as blanks, so nothing needs trimming.
    const QString name = s.names[line];
    const QString category = s.category;
    if (button == Qt::LeftButton) {
        emit openDocumentRequested(name, category);
    } else if (button == Qt::RightButton) {
        // The Popup pair is what the menu actions emit; the RenameSource pair keeps the same
        // values for use outside the menu.
        PopupDocumentName = RenameSourceName = name;
        PopupDocumentCategory = RenameSourceCategory = category;
        DocumentPopupMenu->popup(QCursor::pos());
    }
}

}  // namespace qlr

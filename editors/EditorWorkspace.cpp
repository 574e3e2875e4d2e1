/*
 * Owns the editor tab strip and the page area beneath it, opens day and document editors into
 * pages and keeps at most one tab active. Each tab holds its page widget, and the page's direct
 * child is the editor, found again through editorOf. tabs_ keeps tabs in the order they were made,
 * which decides which tab takes over after a close, while onScreen_ keeps the order they are drawn
 * in, chosen by TabInsertIndex. Every close saves the editor first and keeps the tab when that
 * save fails; the window learns of changes only through the signals emitted here.
 */
#include "editors/EditorWorkspace.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "editors/CustomPageControl.h"
#include "editors/DayEditorUnit.h"
#include "editors/DocumentEditorUnit.h"
#include "editors/EditorTexts.h"
#include "editors/RichEdit.h"
#include "editors/TabLayout.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/Failures.h"
#include "storage/DocumentStore.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace qlr {

TEditorWorkspace::TEditorWorkspace(TDataModule1& data, Settings& settings, QWidget* parent)
    : QObject(parent), data_(data), settings_(settings)
{
    // area_ holds Panel3, fixed at tab height and watched for resizes, above the pages panel,
    // which takes all the remaining height.
    area_ = new QWidget(parent);
    area_->setObjectName(QStringLiteral("EditorArea"));
    auto* layout = new QVBoxLayout(area_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panel3_ = new QWidget(area_);
    panel3_->setObjectName(QStringLiteral("Panel3"));
    panel3_->setFixedHeight(kTabHeight);
    panel3_->installEventFilter(this);
    layout->addWidget(panel3_);
    tabsPanel_ = new QWidget(panel3_);
    tabsPanel_->setObjectName(QStringLiteral("TabsPanel"));
    // The strip starts zero wide; LayoutTabs gives it its width once tabs exist.
    tabsPanel_->setGeometry(0, 0, 0, kTabHeight);

    pagesPanel_ = new QWidget(area_);
    pagesPanel_->setObjectName(QStringLiteral("PagesPanel"));
    auto* pages = new QGridLayout(pagesPanel_);
    pages->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pagesPanel_, 1);

    // A zero-interval single-shot timer runs CloseTabTimerTimer on the next pass of the event
    // loop, after the close button's click has returned.
    closeTabTimer_ = new QTimer(this);
    closeTabTimer_->setSingleShot(true);
    closeTabTimer_->setInterval(0);
    connect(closeTabTimer_, &QTimer::timeout, this, &TEditorWorkspace::CloseTabTimerTimer);

    auto action = [this](const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    SaveAction = action(QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAction->setObjectName(QStringLiteral("SaveAction"));
    connect(SaveAction, &QAction::triggered, this, [this] { SaveActiveEditor(); });
    CloseTabAction = action(QStringLiteral("Close Tab"), QKeySequence(Qt::CTRL | Qt::Key_W));
    CloseTabAction->setObjectName(QStringLiteral("CloseTabAction"));
    CloseTabAction->setToolTip(QStringLiteral("Close Page"));
    CloseTabAction->setStatusTip(QStringLiteral("Close Page"));
    connect(CloseTabAction, &QAction::triggered, this, [this] { CloseActiveTab(); });
    CloseAllOtherTabsAction = action(QStringLiteral("Close Other Tabs"), {});
    CloseAllOtherTabsAction->setObjectName(QStringLiteral("CloseAllOtherTabsAction"));
    connect(CloseAllOtherTabsAction, &QAction::triggered, this, &TEditorWorkspace::CloseAllOtherTabs);
    CloseAllTabsAction = action(QStringLiteral("Close All Tabs"), {});
    CloseAllTabsAction->setObjectName(QStringLiteral("CloseAllTabsAction"));
    connect(CloseAllTabsAction, &QAction::triggered, this, [this] { CloseAllTabs(); });
    GoToTodayAction = action(QStringLiteral("Go To Today's Entry"), QKeySequence(Qt::CTRL | Qt::Key_T));
    GoToTodayAction->setObjectName(QStringLiteral("GoToTodayAction"));
    connect(GoToTodayAction, &QAction::triggered, this, [this] { OpenDay(Today()); });
    DeleteEntryAction = action(QStringLiteral("Delete Entry"), QKeySequence());
    DeleteEntryAction->setObjectName(QStringLiteral("DeleteEntryAction"));
    connect(DeleteEntryAction, &QAction::triggered, this, &TEditorWorkspace::DeleteEntryActionExecute);

    tabPopup_ = new QMenu(area_);
    tabPopup_->setObjectName(QStringLiteral("TabPopupMenu"));
    tabPopup_->addAction(CloseTabAction);
    tabPopup_->addAction(CloseAllOtherTabsAction);
    tabPopup_->addAction(CloseAllTabsAction);

    // Run once here so Save, the three close actions and Delete start disabled, since no tab
    // exists yet; Go To Today is never touched and stays enabled.
    updateActions();
}

TEditorWorkspace::~TEditorWorkspace() = default;

// ---------------------------------------------------------------- opening

void TEditorWorkspace::OpenDay(const QDate& date)
{
    const QString key = DateToKey(date);
    // An empty key opens nothing.
    if (key.isEmpty())
        return;
    // An open day is only brought forward, never loaded again, so unsaved edits in its tab
    // survive.
    if (TCustomPageControl* tab = tabOfKey(key)) {
        ActivateTab(tab);
        return;
    }
    OpenDayInNewTab(key);
}

TDayEditorFrame* TEditorWorkspace::OpenDayInNewTab(const QString& dateKey)
{
    // Nothing of the journal's failures goes past here: the day is either
    // open in its tab or the user is told why not, and no tab is left half made.
    try {
        return openDayInNewTab(dateKey);
    } catch (const CipherError&) {
        ShowError(kOpenErrorCaption,
                  QStringLiteral("The entry for ") + KeyToDayTitle(dateKey)
                      + QStringLiteral(" cannot be deciphered with the password in force.   ") + CRLF + CRLF
                      + QStringLiteral("It was not opened and is left as it is in the journal."),
                  area_->window());
    } catch (const std::exception& e) {
        ShowError(kOpenErrorCaption,
                  QStringLiteral("The entry for ") + KeyToDayTitle(dateKey) + QStringLiteral(" could not be opened.   ")
                      + CRLF + CRLF + DescribeFailure(e),
                  area_->window());
    }
    return nullptr;
}

TDayEditorFrame* TEditorWorkspace::openDayInNewTab(const QString& dateKey)
{
    DayEntryStore& days = data_.DayEntries();
    // The day gets its row at once, so the calendar marks it from now on.
    const bool created = days.Ensure(dateKey);
    // Only a newly made row changes the month's day list, so only then is the calendar told.
    if (created)
        emit monthDaysChanged(MonthKeyOf(dateKey));
    const std::optional<DayEntry> entry = days.Load(dateKey);
    if (!entry)
        throw DbError("the day's row is gone");

    const QString id = NextPageId();
    // The frame stays in a unique_ptr until its page exists, so a throw from LoadDay, such as a
    // CipherError, deletes it and no tab is made.
    auto frame = std::make_unique<TDayEditorFrame>(data_, settings_);
    frame->setObjectName(QStringLiteral("aDayEditorFrame") + id);
    connect(frame.get(), &TDayEditorFrame::dayLoaded, this,
            [this](const QString& key) { emit dayHighlighted(KeyToDate(key)); });
    connect(frame.get(), &TDayEditorFrame::monthDaysChanged, this, &TEditorWorkspace::monthDaysChanged);
    // The lambdas capture the frame, not the key, so they report whatever DateKey the frame holds
    // when the button is pressed.
    connect(frame.get(), &TBaseEditorFrame::previousClicked, this,
            [this, f = frame.get()] { emit previousEntryRequested(f->DateKey); });
    connect(frame.get(), &TBaseEditorFrame::nextClicked, this,
            [this, f = frame.get()] { emit nextEntryRequested(f->DateKey); });
    frame->LoadDay(dateKey, entry->stored);
    frame->showLastModified(entry->modified);

    QWidget* page = CreatePage(dateKey, id, false);
    TDayEditorFrame* editor = frame.release();
    page->layout()->addWidget(editor);
    // Shown now, not on the next turn of the event loop, so that the focus
    // given below stays with the text when the window becomes active.
    editor->show();
    // Only a day whose row was just made gets the default font; an existing entry keeps the
    // formats stored in its text.
    if (created)
        ApplyDefaultFont(editor);
    // editorOpened runs last and clears the modified flag, so nothing done while setting up counts
    // as an edit.
    editorOpened(editor);
    emit captionSubtitleChanged(editor->title());
    return editor;
}

void TEditorWorkspace::ApplyDefaultFont(TBaseEditorFrame* editor)
{
    if (!editor)
        return;
    const FontSetting& f = settings_.defaultFont(1);
    QTextCharFormat cf;
    cf.setFont(f.toQFont());
    const QColor colour = ToQColor(f.colour);
    // An invalid colour leaves the foreground unset, so the editor's own text colour applies.
    if (colour.isValid())
        cf.setForeground(colour);
    // The document default covers text with no format of its own; the current char format covers
    // what is typed at the cursor next.
    editor->RichEdit->document()->setDefaultFont(f.toQFont());
    editor->RichEdit->setCurrentCharFormat(cf);
}

// ---------------------------------------------------------------- documents

TDocumentEditorFrame* TEditorWorkspace::OpenDocument(const QString& name, const QString& category)
{
    // Documents are found through their editors' name and category, not by page key.
    if (TCustomPageControl* tab = documentTab(name, category)) {
        ActivateTab(tab);
        return qobject_cast<TDocumentEditorFrame*>(editorOf(tab));
    }
    TDocumentEditorFrame* editor = OpenDocumentInNewTab(name, category);
    // A failed open returns null and leaves the calendar's highlight as it was.
    if (editor)
        emit dayHighlightHidden();
    return editor;
}

TDocumentEditorFrame* TEditorWorkspace::OpenDocumentInNewTab(const QString& name, const QString& category)
{
    // Nothing of the journal's failures goes past here: the document is open
    // in its tab, or the user is told why not and no tab is left half made.
    try {
        return openDocumentInNewTab(name, category);
    } catch (const CipherError&) {
        ShowError(kOpenErrorCaption,
                  QStringLiteral("The document \"") + name
                      + QStringLiteral("\" cannot be deciphered with the password in force.   ") + CRLF + CRLF
                      + QStringLiteral("It was not opened and is left as it is in the journal."),
                  area_->window());
    } catch (const std::exception& e) {
        ShowError(kOpenErrorCaption,
                  QStringLiteral("The document \"") + name + QStringLiteral("\" could not be opened.   ") + CRLF + CRLF
                      + DescribeFailure(e),
                  area_->window());
    }
    return nullptr;
}

TDocumentEditorFrame* TEditorWorkspace::openDocumentInNewTab(const QString& name, const QString& category)
{
    const std::optional<DocumentRow> row = data_.Documents().Load({name, category});
    // A missing row opens nothing and shows no message; the caller just gets null.
    if (!row)
        return nullptr;
    const QString id = NextPageId();
    auto frame = std::make_unique<TDocumentEditorFrame>(data_, settings_);
    frame->setObjectName(QStringLiteral("aDocumentEditorFrame") + id);
    connect(frame.get(), &TDocumentEditorFrame::documentDeleted, this, &TEditorWorkspace::documentDeleted);
    frame->LoadDocument(name, category, row->stored);
    frame->showLastModified(row->modified);

    // The tab is keyed name, "__", category, and its title is that key up to the first "__".
    QWidget* page = CreatePage(TDocumentEditorFrame::PageKey(name, category), id, true);
    TDocumentEditorFrame* editor = frame.release();
    page->layout()->addWidget(editor);
    // Shown now, so the focus given next stays with the text.
    editor->show();
    editorOpened(editor);
    emit captionSubtitleChanged(name);
    return editor;
}

TCustomPageControl* TEditorWorkspace::documentTab(const QString& name, const QString& category) const
{
    for (TCustomPageControl* t : tabs_)
        if (auto* doc = qobject_cast<TDocumentEditorFrame*>(editorOf(t));
            doc && doc->DocumentName == name && doc->DocumentCategory == category)
            return t;
    return nullptr;
}

TEditorWorkspace::RenameOutcome TEditorWorkspace::RenameDocument(const QString& oldName, const QString& oldCategory,
                                                                 const QString& newName, const QString& newCategory)
{
    // Null when the old document is not open; then nothing is saved and no tab is replaced.
    TCustomPageControl* oldTab = documentTab(oldName, oldCategory);
    // Unsaved edits go into the row before it is copied, so the renamed
    // document carries them; a failed save stops the rename.
    if (TBaseEditorFrame* editor = editorOf(oldTab); editor && !saveEditor(editor))
        return RenameOutcome::SaveFailed;
    DocumentStore::RenameResult result;
    try {
        result = data_.Documents().Rename({oldName, oldCategory}, {newName, newCategory}, data_.textKey().strong());
    } catch (const std::exception& e) {
        ShowError(kRenameErrorCaption,
                  QStringLiteral("The document \"") + oldName + QStringLiteral("\" could not be renamed.   ") + CRLF
                      + CRLF + DescribeFailure(e),
                  area_->window());
        return RenameOutcome::Failed;
    }
    // The target name is taken: nothing was renamed and the old tab, already saved, stays open.
    if (result == DocumentStore::RenameResult::TargetExists)
        return RenameOutcome::TargetExists;
    // A missing source returns Failed without a message, unlike a thrown failure, which is
    // reported above.
    if (result == DocumentStore::RenameResult::SourceMissing)
        return RenameOutcome::Failed;
    if (oldTab) {
        // Saved above, so closing writes nothing; the new tab takes its place.
        suppressReactivation_ = true;
        ClosePage(oldTab);
        suppressReactivation_ = false;
    }
    // No tab is open for the new name and category yet, so OpenDocument opens one and it becomes
    // active.
    OpenDocument(newName, newCategory);
    return RenameOutcome::Renamed;
}

// The last step of both open paths: wires the editor to the workspace, gives it the focus, marks
// it unmodified and announces it as the active editor.
void TEditorWorkspace::editorOpened(TBaseEditorFrame* editor)
{
    connect(editor, &TBaseEditorFrame::statusMessage, this, &TEditorWorkspace::statusMessage);
    connect(editor, &TBaseEditorFrame::modifiedChanged, this, &TEditorWorkspace::updateActions);
    // The editor's context menu is hooked only when editorPopup_ is already set as the editor
    // opens; editors opened before that keep the default menu.
    if (editorPopup_) {
        editor->RichEdit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(editor->RichEdit, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint& p) {
            // Checked again when the menu is asked for, as editorPopup_ may have been cleared
            // since the hook was made.
            if (editorPopup_)
                editorPopup_->popup(editor->RichEdit->viewport()->mapToGlobal(p));
        });
    }
    editor->RichEdit->setFocus();
    editor->setFbIsModified(false);
    emit activeEditorChanged(editor);
    updateActions();
}

// ---------------------------------------------------------------- the strip

QString TEditorWorkspace::NextPageId()
{
    // Each call gives one more than the last, so page and frame object names stay distinct even
    // after tabs close.
    return QString::number(++pageCounter_);
}

QWidget* TEditorWorkspace::CreatePage(const QString& pageKey, const QString& pageId, bool isDocument)
{
    // The title is fixed when the tab is made: a day tab left open over midnight keeps its
    // "Today".
    const QString title = isDocument ? DocumentTabTitle(pageKey)
                                     : DayTabTitle(pageKey, Today(), settings_.current().showYesterdayTodayTomorrow);
    // Done before the tab is built, because a new tab is built active and must be the only active
    // one.
    DeactivateAllTabs();

    QStringList keysOnScreen;
    for (const TCustomPageControl* t : std::as_const(onScreen_))
        keysOnScreen.append(t->pageKey());
    // Only the drawn order uses this index; tabs_ gets the new tab at its end.
    const int at = TabInsertIndex(keysOnScreen, pageKey);

    // pageId is the text of the counter value, so toInt gives the number back; it becomes the
    // tab's id and the page's "tag" property.
    const int n = pageId.toInt();
    auto* tab = new TCustomPageControl(pageKey, n, title, tabsPanel_);
    tabs_.append(tab);
    onScreen_.insert(at, tab);
    connect(tab, &TCustomPageControl::titlePressed, this, [this, tab] { ActivateTab(tab); });
    connect(tab, &TCustomPageControl::closeClicked, this, [this, tab] {
        // Closed from the timer, so that the button is not destroyed inside
        // its own click.
        tab->CloseRequested = true;
        closeTabTimer_->start();
    });
    connect(tab, &TCustomPageControl::doubleClicked, this, &TEditorWorkspace::tabDoubleClicked);
    connect(tab, &TCustomPageControl::contextMenuRequested, this,
            [this, tab](const QPoint& p) { showTabPopup(tab, p); });

    auto* page = new QWidget(pagesPanel_);
    page->setObjectName(QStringLiteral("PagePanel") + pageId);
    page->setProperty("tag", n);
    auto* pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    // Every page shares grid cell 0,0, so hiding all pages but one leaves just the active page in
    // view.
    static_cast<QGridLayout*>(pagesPanel_->layout())->addWidget(page, 0, 0);
    tab->Page = page;
    tab->show();
    page->show();

    LayoutTabs();
    // With its first tab the window learns that tabs exist.
    if (tabs_.size() == 1)
        emit tabsPresenceChanged(true);
    return page;
}

void TEditorWorkspace::DeactivateAllTabs()
{
    for (TCustomPageControl* t : std::as_const(tabs_)) {
        if (!t->IsActive)
            continue;
        t->IsActive = false;
        t->setActiveLook(false);
        t->Page->hide();
    }
}

void TEditorWorkspace::ActivateTab(TCustomPageControl* tab)
{
    // A null or already active tab does nothing, so no signal is sent twice.
    if (!tab || tab->IsActive)
        return;
    DeactivateAllTabs();
    tab->IsActive = true;
    tab->Page->show();
    tab->setActiveLook(true);
    // Found through the tab just marked active, so this is the editor of `tab`.
    TBaseEditorFrame* editor = ActiveEditor();
    // A document's name is shown whole, though its tab may show it cut.
    auto* doc = qobject_cast<TDocumentEditorFrame*>(editor);
    emit captionSubtitleChanged(doc ? doc->DocumentName : tab->TitleCaption->text());
    emit activeEditorChanged(editor);
    if (auto* day = qobject_cast<TDayEditorFrame*>(editor))
        emit dayHighlighted(KeyToDate(day->DateKey));
    else
        emit dayHighlightHidden();
    if (editor)
        editor->RichEdit->setFocus();
    updateActions();
}

bool TEditorWorkspace::ClosePage(TCustomPageControl* tab)
{
    // Read before the save, since destroyPage takes the tab away.
    const bool wasActive = tab->IsActive;
    // A text that could not be saved is not thrown away: the tab stays.
    if (TBaseEditorFrame* editor = editorOf(tab); editor && !saveEditor(editor))
        return false;
    destroyPage(tab);
    if (!tabs_.isEmpty()) {
        LayoutTabs();
    } else {
        emit captionSubtitleChanged(QString());
        emit tabsPresenceChanged(false);
    }
    // No neighbour is activated here; the callers choose which tab takes over.
    if (wasActive) {
        emit dayHighlightHidden();
        // After the active tab closes no tab is active, so this announces null; a caller that
        // activates a neighbour announces that editor next.
        emit activeEditorChanged(ActiveEditor());
    }
    updateActions();
    return true;
}

void TEditorWorkspace::destroyPage(TCustomPageControl* tab)
{
    tabs_.removeOne(tab);
    onScreen_.removeOne(tab);
    if (TBaseEditorFrame* editor = editorOf(tab)) {
        // Cut from the workspace first so a late signal from a dying editor or tab reaches no slot
        // here; deleteLater waits for the event loop, so a tab closed from within its own signal
        // is not freed beneath it.
        editor->disconnect(this);
        editor->hide();
        editor->deleteLater();
    }
    tab->Page->hide();
    tab->Page->deleteLater();
    tab->hide();
    tab->disconnect(this);
    tab->deleteLater();
}

void TEditorWorkspace::LayoutTabs()
{
    // Widths are handed out in tabs_ order, and placeTabs then sets positions in onScreen_ order.
    const TabStripLayout l = LayoutTabWidths(int(tabs_.size()), panel3_->width());
    for (int i = 0; i < tabs_.size(); ++i)
        tabs_[i]->resize(l.widths[std::size_t(i)], kTabHeight);
    placeTabs();
    tabsPanel_->setGeometry(0, 0, l.stripWidth, kTabHeight);
}

void TEditorWorkspace::placeTabs()
{
    int x = 0;
    for (TCustomPageControl* t : std::as_const(onScreen_)) {
        t->move(x, 0);
        // Tabs sit edge to edge: widths 100 and 120 put the second tab at x 100 and the strip's
        // end at 220.
        x += t->width();
    }
}

TCustomPageControl* TEditorWorkspace::activeTab() const
{
    for (TCustomPageControl* t : tabs_)
        if (t->IsActive)
            return t;
    return nullptr;
}

TBaseEditorFrame* TEditorWorkspace::editorOf(const TCustomPageControl* tab) const
{
    // Only a direct child of the page counts; the editor was added to the page's layout, which
    // makes the page its parent.
    return tab && tab->Page ? tab->Page->findChild<TBaseEditorFrame*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TBaseEditorFrame* TEditorWorkspace::ActiveEditor() const
{
    return editorOf(activeTab());
}

TCustomPageControl* TEditorWorkspace::tabOfKey(const QString& pageKey) const
{
    for (TCustomPageControl* t : tabs_)
        if (t->pageKey() == pageKey)
            return t;
    return nullptr;
}

// ---------------------------------------------------------------- commands

bool TEditorWorkspace::saveEditor(TBaseEditorFrame* editor)
{
    // The save of each kind of editor; documents bring theirs.
    if (auto* day = qobject_cast<TDayEditorFrame*>(editor))
        return day->SaveDay();
    if (auto* doc = qobject_cast<TDocumentEditorFrame*>(editor))
        return doc->SaveDocument();
    // An editor of any other kind has nothing to save and never blocks a close.
    return true;
}

bool TEditorWorkspace::SaveActiveEditor()
{
    TBaseEditorFrame* editor = ActiveEditor();
    // No active editor counts as a successful save.
    return editor ? saveEditor(editor) : true;
}

bool TEditorWorkspace::SaveOpenDays(const std::function<bool(const QString& dateKey)>& wanted)
{
    for (TCustomPageControl* t : tabs_)
        if (auto* day = qobject_cast<TDayEditorFrame*>(editorOf(t)); day && wanted(day->DateKey) && !day->SaveDay())
            return false;
    return true;
}

bool TEditorWorkspace::CloseActiveTab()
{
    TCustomPageControl* tab = activeTab();
    if (!tab)
        return true;
    // The index is taken before the close; the tab now at that index, or the last one, takes over.
    // With A, B, C and B active, closing B activates C; closing C then activates A.
    const qsizetype i = tabs_.indexOf(tab);
    if (!ClosePage(tab))
        return false;
    // suppressReactivation_ leaves no tab active, for a caller that opens its own tab next.
    if (tabs_.isEmpty() || suppressReactivation_)
        return true;
    ActivateTab(tabs_[std::min(i, tabs_.size() - 1)]);
    return true;
}

void TEditorWorkspace::CloseAllOtherTabs()
{
    // Walks backwards so each removal leaves the tabs still to visit where they were; a failed
    // save leaves that tab open.
    for (qsizetype i = tabs_.size() - 1; i >= 0; --i)
        if (i < tabs_.size() && !tabs_[i]->IsActive)
            ClosePage(tabs_[i]);
}

bool TEditorWorkspace::CloseAllTabs()
{
    // Repaints are held back until the loop ends, so the tabs do not visibly activate one by one.
    area_->setUpdatesEnabled(false);
    // Close Tab until no tab is left; a tab whose save failed stays, and the
    // others are still closed.
    QList<TCustomPageControl*> kept;
    for (;;) {
        // The active tab goes first, otherwise the first one not kept; kept tabs are skipped so a
        // failing save is tried only once and the loop ends.
        TCustomPageControl* next = activeTab();
        if (!next || kept.contains(next)) {
            next = nullptr;
            for (TCustomPageControl* t : std::as_const(tabs_))
                if (!kept.contains(t)) {
                    next = t;
                    break;
                }
        }
        if (!next)
            break;
        const bool wasActive = next->IsActive;
        const qsizetype i = tabs_.indexOf(next);
        if (!ClosePage(next)) {
            kept.append(next);
            continue;
        }
        // Same takeover rule as CloseActiveTab, so each next turn starts from the newly active
        // tab.
        if (wasActive && !tabs_.isEmpty() && !suppressReactivation_)
            ActivateTab(tabs_[std::min(i, tabs_.size() - 1)]);
    }
    area_->setUpdatesEnabled(true);
    // True only when every tab closed.
    return tabs_.isEmpty();
}

bool TEditorWorkspace::CloseAllForExit()
{
    if (CloseAllTabs())
        return true;
    QStringList titles;
    for (const TCustomPageControl* t : std::as_const(tabs_)) {
        const TBaseEditorFrame* editor = editorOf(t);
        // Each title is indented by three blanks in the message.
        titles.append(QStringLiteral("   ") + (editor ? editor->title() : t->title()));
    }
    const QString text = QStringLiteral("These changes could not be saved:   ") + CRLF + titles.join(CRLF) + CRLF + CRLF
                         + QStringLiteral("Exit anyway and discard these changes?   ");
    // No is the default answer, so the window stays open unless Yes is chosen.
    if (AskYesNo(kUnsavedOnExitCaption, text, MsgAnswer::No, area_->window()) != MsgAnswer::Yes)
        return false;
    // destroyPage skips the save, so the unsaved texts are dropped here; the signals below replace
    // those that ClosePage would have sent.
    while (!tabs_.isEmpty())
        destroyPage(tabs_.last());
    emit captionSubtitleChanged(QString());
    emit tabsPresenceChanged(false);
    emit dayHighlightHidden();
    emit activeEditorChanged(nullptr);
    updateActions();
    return true;
}

void TEditorWorkspace::DeleteDay()
{
    // Only a day editor can be deleted here; any other active editor is left alone.
    auto* day = qobject_cast<TDayEditorFrame*>(ActiveEditor());
    if (!day)
        return;
    try {
        day->DeleteDay();
    } catch (const std::exception& e) {
        // The entry and its tab stay as they were.
        ShowError(kDeleteErrorCaption,
                  QStringLiteral("The entry for ") + KeyToDayTitle(day->DateKey)
                      + QStringLiteral(" could not be deleted.   ") + CRLF + CRLF + DescribeFailure(e),
                  area_->window());
        return;
    }
    // The editor is unmodified now, so closing writes nothing back.
    CloseActiveTab();
}

void TEditorWorkspace::DeleteEntryActionExecute()
{
    TBaseEditorFrame* editor = ActiveEditor();
    if (!editor)
        return;
    // The question names the editor's title; No is the default, and any answer but Yes cancels.
    const MsgAnswer answer = ShowMessage({kConfirmDeleteCaption, kConfirmDeleteText + editor->title(),
                                          MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No},
                                         area_);
    if (answer != MsgAnswer::Yes)
        return;
    if (auto* doc = qobject_cast<TDocumentEditorFrame*>(editor)) {
        try {
            doc->DeleteDocument();
        } catch (const std::exception& e) {
            // The document and its tab stay as they were.
            ShowError(kDeleteErrorCaption,
                      QStringLiteral("The document \"") + doc->DocumentName
                          + QStringLiteral("\" could not be deleted.   ") + CRLF + CRLF + DescribeFailure(e),
                      area_->window());
            return;
        }
        CloseActiveTab();
        return;
    }
    // Anything that is not a document goes to DeleteDay, which deletes only a day editor.
    DeleteDay();
}

void TEditorWorkspace::CloseTabTimerTimer()
{
    // Every tab flagged since the last run closes in this one pass, from the end of tabs_ back.
    closeTabTimer_->stop();
    for (qsizetype i = tabs_.size() - 1; i >= 0; --i) {
        if (i >= tabs_.size())
            continue;
        TCustomPageControl* t = tabs_[i];
        if (!t->CloseRequested)
            continue;
        t->CloseRequested = false;
        const bool wasActive = t->IsActive;
        // A failed save keeps the tab with its flag cleared, so it is tried again only when its
        // button is clicked again.
        if (!ClosePage(t))
            continue;
        if (tabs_.isEmpty())
            break;
        // A neighbour takes over only when the closed tab was the active one, by the same index
        // rule as CloseActiveTab.
        if (wasActive)
            ActivateTab(tabs_[std::min(i, tabs_.size() - 1)]);
    }
}

void TEditorWorkspace::showTabPopup(TCustomPageControl* tab, const QPoint& globalPos)
{
    // The menu's actions work on the active tab, not on the tab that was right-clicked.
    Q_UNUSED(tab);
    tabPopup_->popup(globalPos);
}

void TEditorWorkspace::updateActions()
{
    const bool any = hasTabs();
    TBaseEditorFrame* editor = ActiveEditor();
    // Save is on only for a modified active editor; this runs again on each modifiedChanged of an
    // open editor.
    SaveAction->setEnabled(editor && editor->fbIsModified());
    CloseTabAction->setEnabled(any);
    CloseAllOtherTabsAction->setEnabled(any);
    CloseAllTabsAction->setEnabled(any);
    DeleteEntryAction->setEnabled(editor != nullptr);
}

bool TEditorWorkspace::eventFilter(QObject* watched, QEvent* e)
{
    // Re-lays the tabs whenever Panel3 changes size, so their widths follow the window; the event
    // itself always passes on.
    if (watched == panel3_ && e->type() == QEvent::Resize && hasTabs())
        LayoutTabs();
    return QObject::eventFilter(watched, e);
}

}  // namespace qlr

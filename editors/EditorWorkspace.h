#pragma once
// The editing area of the main window: the tab strip, its pages and the
// editors in them, with the commands that open, save and close them.
//
// The main window holds one TEditorWorkspace, places widget() in its
// MainPanel (hidden while hasTabs() is false; follow tabsPresenceChanged),
// adds the actions below to its menus or to itself so that their short-cuts
// work, and connects the signals to its caption, status bar and calendar.
// Every command does nothing while no tab is open (except Go To Today's Entry).
#include <QDate>
#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace qlr {

class Settings;
class TBaseEditorFrame;
class TCustomPageControl;
class TDataModule1;
class TDayEditorFrame;
class TDocumentEditorFrame;

class TEditorWorkspace : public QObject {
    Q_OBJECT
public:
    TEditorWorkspace(TDataModule1& data, Settings& settings, QWidget* parent);
    ~TEditorWorkspace() override;

    // Panel3 (the 27-pixel bar holding TabsPanel) above PagesPanel.
    QWidget* widget() const { return area_; }
    QWidget* TabsPanel() const { return tabsPanel_; }
    QWidget* PagesPanel() const { return pagesPanel_; }

    // --- Opening ---------------------------------------------------------
    // Brings a day to the user: activates its tab, or opens it in a new one.
    void OpenDay(const QDate& date);
    // Opens the day in a new active tab, creating its row (and the calendar
    // mark) on first use. Returns the new editor, or nullptr when the journal
    // refused or the text cannot be deciphered: the user was told, no tab opened.
    TDayEditorFrame* OpenDayInNewTab(const QString& dateKey);

    // Brings a document to the user: activates its tab, or opens it in a
    // new one. Nothing opens (and nothing is said) when it has no row.
    TDocumentEditorFrame* OpenDocument(const QString& name, const QString& category);
    // Opens the document's row in a new active tab; nullptr when there is no
    // row, or when the journal refused (the user was told).
    TDocumentEditorFrame* OpenDocumentInNewTab(const QString& name, const QString& category);
    // The tab of an open document: its name and category compared as they
    // are, not the joined page key ("a__b" in "c" is not "a" in "b__c").
    TCustomPageControl* documentTab(const QString& name, const QString& category) const;
    // Default font 1 for a text written from scratch.
    void ApplyDefaultFont(TBaseEditorFrame* editor);
    // Gives a document a new name and category: its open editor is saved
    // first, then the row moves in one transaction (text and time kept),
    // the old tab closes and the document opens under its new name. False
    // when nothing changed: the save failed, the journal refused (the user
    // was told) or the target pair exists.
    enum class RenameOutcome { Renamed, SaveFailed, TargetExists, Failed };
    RenameOutcome RenameDocument(const QString& oldName, const QString& oldCategory, const QString& newName,
                                 const QString& newCategory);

    // --- The strip ---------------------------------------------------------
    // Builds a tab and its page panel (the tab is active); the caller puts
    // its editor into the returned panel.
    QWidget* CreatePage(const QString& pageKey, const QString& pageId, bool isDocument);
    void ActivateTab(TCustomPageControl* tab);
    void DeactivateAllTabs();
    // Saves and closes one page. False when the save failed: the "Save Error"
    // message was shown and the tab stays open with its text.
    bool ClosePage(TCustomPageControl* tab);
    void LayoutTabs();
    // The editor of the active tab, or nullptr.
    TBaseEditorFrame* ActiveEditor() const;
    QString NextPageId();
    // Tabs in list (creation) order; the tab showing a page key.
    const QList<TCustomPageControl*>& tabs() const { return tabs_; }
    TCustomPageControl* tabOfKey(const QString& pageKey) const;
    bool hasTabs() const { return !tabs_.isEmpty(); }

    // --- Commands ------------------------------------------------------------
    // Save: SaveDay (or the document's save) of the active editor.
    bool SaveActiveEditor();
    // Saves the open days whose date key `wanted` accepts (SaveDay writes
    // only modified ones). False when one could not be saved: the "Save
    // Error" message was shown.
    bool SaveOpenDays(const std::function<bool(const QString& dateKey)>& wanted);
    // Close Tab; false when the active tab could not be saved and stays.
    bool CloseActiveTab();
    void CloseAllOtherTabs();
    // True when no tab is left.
    bool CloseAllTabs();
    // For the main window's close: closes every tab, saving each. When some
    // could not be saved, asks whether to exit and discard those changes;
    // false means the user keeps the program open (the tabs stay).
    bool CloseAllForExit();
    // Delete Entry after its confirmation: deletes the active day's row and
    // closes its tab. When the journal refuses, says so and keeps both.
    void DeleteDay();
    // Set around a Close Tab that is followed at once by opening another page.
    void setReactivationSuppressed(bool on) { suppressReactivation_ = on; }

    // The editor pop-up menu of the main window, for every editor.
    void setEditorPopupMenu(QMenu* menu) { editorPopup_ = menu; }
    QMenu* TabPopupMenu() const { return tabPopup_; }

    QAction* SaveAction = nullptr;               // "Save", Ctrl+S
    QAction* CloseTabAction = nullptr;           // "Close Tab", Ctrl+W
    QAction* CloseAllOtherTabsAction = nullptr;  // "Close Other Tabs"
    QAction* CloseAllTabsAction = nullptr;       // "Close All Tabs"
    QAction* GoToTodayAction = nullptr;          // "Go To Today's Entry", Ctrl+T
    QAction* DeleteEntryAction = nullptr;        // "Delete Entry", after a confirmation

    // Delete Entry: asks "Confirm Delete Entry" and deletes the active entry
    // by its type, then closes its tab.
    void DeleteEntryActionExecute();

    // The deferred closing of tabs whose close button was clicked.
    void CloseTabTimerTimer();

signals:
    void activeEditorChanged(qlr::TBaseEditorFrame* editor);
    // The window caption's sub-title; empty clears it.
    void captionSubtitleChanged(const QString& subtitle);
    // The calendar shows and highlights this day / hides its highlight.
    void dayHighlighted(const QDate& date);
    void dayHighlightHidden();
    // A month's day list changed (a row was created or deleted): rebuild.
    void monthDaysChanged(const QString& monthKey);
    void statusMessage(const QString& text);
    // The first tab opened (true) or the last one closed (false).
    void tabsPresenceChanged(bool hasTabs);
    // The stepping buttons of the active day editor.
    void previousEntryRequested(const QString& fromDateKey);
    void nextEntryRequested(const QString& fromDateKey);
    // Double click on a tab: the editor wants the most room.
    void tabDoubleClicked();
    // A document's row was deleted (Delete Entry): the list drops its line.
    void documentDeleted(const QString& name, const QString& category);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TDayEditorFrame* openDayInNewTab(const QString& dateKey);
    TDocumentEditorFrame* openDocumentInNewTab(const QString& name, const QString& category);
    TCustomPageControl* activeTab() const;
    TBaseEditorFrame* editorOf(const TCustomPageControl* tab) const;
    bool saveEditor(TBaseEditorFrame* editor);
    void destroyPage(TCustomPageControl* tab);
    void placeTabs();
    void editorOpened(TBaseEditorFrame* editor);
    void updateActions();
    void showTabPopup(TCustomPageControl* tab, const QPoint& globalPos);

    TDataModule1& data_;
    Settings& settings_;
    QWidget* area_ = nullptr;
    QWidget* panel3_ = nullptr;
    QWidget* tabsPanel_ = nullptr;
    QWidget* pagesPanel_ = nullptr;
    QMenu* tabPopup_ = nullptr;
    QMenu* editorPopup_ = nullptr;
    QTimer* closeTabTimer_ = nullptr;
    QList<TCustomPageControl*> tabs_;      // list (creation) order
    QList<TCustomPageControl*> onScreen_;  // left to right
    int pageCounter_ = 0;
    bool suppressReactivation_ = false;
};

inline const QString kRenameErrorCaption = QStringLiteral("Rename Error");
inline const QString kUnsavedOnExitCaption = QStringLiteral("Unsaved Changes");
inline const QString kOpenErrorCaption = QStringLiteral("Open Error");
inline const QString kDeleteErrorCaption = QStringLiteral("Delete Error");
inline const QString kConfirmDeleteCaption = QStringLiteral("Confirm Delete Entry");
inline const QString kConfirmDeleteText = QStringLiteral("Are you sure you want to delete this entry?     \r\n");

}  // namespace qlr

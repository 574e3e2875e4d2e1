#pragma once
#include <QObject>
#include <QRect>

class QAction;
class QLabel;
class QToolButton;
class QMainWindow;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QWidget;

namespace qlr {

class IniFile;
class PlaceHolderPanel;
class SideBarStrip;
class TitleStrip;
class TSounds;
struct ViewState;

// The main window's panels: search results on top, the calendar on the left,
// the documents on the right (each can be closed or collapsed to a strip),
// the editors or a placeholder in the centre, the to-do list under them.
// Builds them, carries the view commands and the size guards, and reads and
// writes the view state.
class TMainLayout : public QObject {
    Q_OBJECT
public:
    TMainLayout(QMainWindow* window, TSounds* sounds);

    // The program title shown by the placeholder.
    void setProgramTitle(const QString& title);
    void setColours(const QColor& barBack, const QColor& barFont);
    // Editors in the centre when there is at least one tab, else the placeholder.
    void ShowEditors(bool any);

    void ToggleCalendar();
    void ToggleDocuments();
    void ToggleToDo();
    // The to-do panel down to its title strip, and back to 200 pixels.
    void MinimizeToDo();
    void RestoreToDo();
    static constexpr int kToDoMinimized = 27;
    static constexpr int kToDoRestored = 200;
    void ToggleSearchResults();
    void MinimizeCalendar();
    void RestoreCalendar();
    void MinimizeDocuments();
    void RestoreDocuments();
    void SetStayOnTop(bool on);
    // Down to the title strip (27 pixels high).
    void MinimizeSearchResults();
    // A double click on a tab: every visible panel is minimised so that the
    // editor has the most room; nothing happens when there is nothing to gain.
    void TabPanelDblClick();

    // The panels' state as the settings keep it, and back. Sizes and positions are first
    // brought within `room`, the screen's free area.
    void RestoreViewState(const IniFile& ini, const ViewState& state, const QRect& room);
    ViewState CurrentViewState(const ViewState& previous) const;

    static bool shown(const QWidget* w);

    QWidget* SearchResultsPanel = nullptr;
    QWidget* LeftPanel = nullptr;
    QWidget* CalendarEntriesPanel = nullptr;
    SideBarStrip* LeftSideBarPanel = nullptr;
    QWidget* RightPanel = nullptr;
    QWidget* DocumentEntriesPanel = nullptr;
    SideBarStrip* RightSideBarPanel = nullptr;
    QStackedWidget* CentrePanel = nullptr;
    QWidget* MainPanel = nullptr;
    PlaceHolderPanel* PlaceHolder = nullptr;
    QWidget* ToDoPanel = nullptr;
    TitleStrip* CalendarTitle = nullptr;
    TitleStrip* DocumentTitle = nullptr;
    // The to-do panel's title strip (Panel12) and its parts.
    TitleStrip* ToDoTitle = nullptr;
    QLabel* ToDoListLabel = nullptr;
    QToolButton* SpeedButton4 = nullptr;  // adds an item
    QToolButton* ToDoMinSpeedButton = nullptr;
    QToolButton* ToDoCloseSpeedButton = nullptr;
    QSplitter* SearchSplitter = nullptr;
    QSplitter* SideSplitter = nullptr;  // holds the left and right splitter handles
    QSplitter* ToDoSplitter = nullptr;
    QToolBar* MainToolbar = nullptr;
    QToolBar* EmoticonToolBar = nullptr;

    QAction* ViewCalendarAction = nullptr;
    QAction* ViewDocumentsAction = nullptr;
    QAction* ViewToDoListAction = nullptr;
    QAction* ViewSearchResultsAction = nullptr;
    QAction* MinimizeCalendarAction = nullptr;
    QAction* MinimizeDocumentsAction = nullptr;
    QAction* ViewToolbarAction = nullptr;
    QAction* ViewEmoticonToolbarAction = nullptr;
    QAction* StayOnTopAction = nullptr;

    static constexpr int kLeftWidth = 200;
    static constexpr int kLeftMinimum = 190;
    static constexpr int kRightWidth = 238;
    static constexpr int kRightMinimum = 150;
    static constexpr int kSearchHeight = 145;
    static constexpr int kToDoHeight = 190;
    static constexpr int kMinimisedHeight = 27;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void toDoPanelResized();
    void setPanelWidth(QWidget* panel, int width);
    void setPanelHeight(QSplitter* splitter, QWidget* panel, int height);
    void sideSplitterMoved();
    // Collapses a side panel that has become too narrow; `remember` keeps
    // the width the user dragged it to.
    void applySizeGuards(bool remember);
    void syncChecks();
    void playMinimize();

    QMainWindow* window_;
    TSounds* sounds_;
    int leftWidth_ = kLeftWidth;
    int rightWidth_ = kRightWidth;
    bool restoring_ = false;  // no sounds while the saved view comes back
    bool guardPending_ = false;
};

}  // namespace qlr

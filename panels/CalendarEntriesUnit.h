#pragma once
#include <QDate>
#include <QFrame>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace qlr {

class Settings;
class TDataModule1;

// The month calendar of the left side panel: one to four months by the
// panel's height, entry markers from the months' day lists, today's number
// large, the active day ringed, and a click on a day opens it.
//
// Wiring for the main window:
// - `OpenDay` is emitted on a left click on a day number; the main window
//   brings the day up in a tab.
// - `DisplayedMonth` (the first month shown; only its month counts) is kept
//   by this frame for the main window: read it with DisplayedMonth(), set it
//   with SetDisplayedMonth() and then call RefreshCalendar(). Every change is
//   announced by DisplayedMonthChanged.
// - `NextMonthAction` and `PreviousMonthAction` belong to the main window's
//   menus (their shortcuts work once they are in the window); the frame only
//   executes them.
// - SetOpenKeyQuery() tells the frame which day the active tab shows, so a
//   rebuild rings that day again; SetGoToTodayAction() heads the pop-up menu.
class TCalendarEntriesFrame : public QFrame {
    Q_OBJECT
public:
    TCalendarEntriesFrame(TDataModule1& data, Settings& settings, QWidget* parent = nullptr);
    ~TCalendarEntriesFrame() override;

    QDate DisplayedMonth() const { return displayedMonth_; }
    void SetDisplayedMonth(const QDate& date);

    // The date key of the active tab's day, or empty when the active tab is
    // not a day; asked at every build.
    void SetOpenKeyQuery(std::function<QString()> query) { openKeyQuery_ = std::move(query); }
    // Puts the main window's Go To Today's Entry command, and a separator,
    // at the head of the calendar pop-up menu.
    void SetGoToTodayAction(QAction* action);

    // Rebuilds every shown month from `DisplayedMonth` and repaints the colours.
    void RefreshCalendar();
    // Builds one month panel for the month of the date.
    void BuildMonthPanel(QWidget* panel, const QDate& date);
    // The day list (";05;17;") of a month key, or empty.
    QString LookupMonthDays(const QString& monthKey);
    // Rings the day of the key, moving to its month when it is not shown.
    void HighlightDay(const QString& dateKey);
    void HighlightDay(const QDate& date);
    // Hides the ring (a document tab became active, the active tab closed).
    void HideHighlight();

    void NextMonthActionExecute();
    void PreviousMonthActionExecute();

    // Month panels shown now (one to four).
    int MonthsShown() const;
    QWidget* MonthPanel(int index) const { return monthPanels_[std::size_t(index)]; }

    // "Next Month" (Shift+F8) and "Previous Month" (Shift+F7).
    QAction* NextMonthAction = nullptr;
    QAction* PreviousMonthAction = nullptr;
    QMenu* CalendarPopup = nullptr;

    QToolButton* PreviousMonthSpeedButton = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QWidget* CalendarPanel = nullptr;
    QLabel* HighlightImage = nullptr;
    QTimer* PreviuosMonthTimer = nullptr;
    QTimer* NextMonthTimer = nullptr;

signals:
    void OpenDay(const QDate& date);
    void DisplayedMonthChanged(const QDate& month);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DayNumberLabel;

    void CalendarPanelResize();
    void showMonthPanel(int index);
    void applyColours();
    void placeHighlight(QLabel* dayLabel);
    QLabel* findDayLabel(const QString& dateKey) const;
    void dayLabelEnter(QLabel* label);
    void dayLabelLeave(QLabel* label);
    void dayLabelPressed(QLabel* label, Qt::MouseButton button);

    TDataModule1& data_;
    Settings& settings_;
    QDate displayedMonth_;
    std::function<QString()> openKeyQuery_;
    std::array<QWidget*, 4> monthPanels_{};
    std::array<QWidget*, 4> separators_{};  // Shape2 .. Shape4 in use; [0] unused
    QAction* goToTodaySeparator_ = nullptr;
};

}  // namespace qlr

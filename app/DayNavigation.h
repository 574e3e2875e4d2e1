#pragma once
#include <QObject>
#include <QString>

class QDate;
class QTimer;

namespace qlr {

class Settings;
class TCalendarEntriesFrame;
class TDataModule1;
class TGoToCalendarEntryForm;
class TMainForm;
class TStatusBarClock;

// Ways to a journal day: the month calendar of the left panel, the
// go-to-date dialog ("Go To Calendar Entry", Ctrl+E), and stepping from the
// open entry to the next or previous stored one (F8/F7), which replaces the
// active tab by the tab of StepTarget one NextDayTimer tick after the key.
class TDayNavigation : public QObject {
    Q_OBJECT
public:
    TDayNavigation(TMainForm& window, TDataModule1& data, Settings& settings, TStatusBarClock& status);

    TCalendarEntriesFrame* calendar() const { return calendar_; }
    // Made the first time it is asked for, then kept.
    TGoToCalendarEntryForm* goToForm();

    // Brings a day to the user: its tab, or a new one.
    void OpenDay(const QDate& date);
    // The go-to-date dialog, modal; after OK the calendar shows the chosen month first.
    void GoToCalendarEntryActionExecute();
    // Arms the step from the day of `fromKey` to the next or previous stored entry.
    void StepFromDay(const QString& fromKey, bool forward);
    // Replaces the active tab by the tab of StepTarget.
    void NextDayTimerTimer();

    QString StepTarget;
    QTimer* NextDayTimer = nullptr;

private:
    TMainForm& window_;
    TDataModule1& data_;
    Settings& settings_;
    TCalendarEntriesFrame* calendar_ = nullptr;
    TGoToCalendarEntryForm* goToForm_ = nullptr;
};

}  // namespace qlr

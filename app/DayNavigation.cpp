/*
 * Wires the three ways to reach a journal day to the editor workspace: the month calendar panel,
 * the go-to-date dialog, and stepping to the next or previous stored entry. The constructor builds
 * the calendar frame in the layout's panel, keeps it refreshed on day changes and month edits, and
 * mirrors the workspace's highlighted day. Stepping runs in two phases: StepFromDay asks the day
 * entries for the target key and stores it in StepTarget, then the single-shot NextDayTimer runs
 * NextDayTimerTimer, which closes the active tab and opens the target day. The go-to dialog is
 * built on first use and opens days through OpenDay, like the calendar.
 */
#include "app/DayNavigation.h"

#include "app/AppActions.h"
#include "app/CommandEnabling.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/StatusBarClock.h"
#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "editors/DayEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "panels/CalendarEntriesUnit.h"
#include "panels/GoToCalendarEntryUnit.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntrySteps.h"
#include "storage/Connection.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLayout>
#include <QTimer>
#include <QToolButton>

namespace qlr {

TDayNavigation::TDayNavigation(TMainForm& window, TDataModule1& data, Settings& settings, TStatusBarClock& status)
    : QObject(&window), window_(window), data_(data), settings_(settings)
{
    TMainLayout& layout = window.layout();
    TEditorWorkspace& workspace = *window.workspace();
    calendar_ = new TCalendarEntriesFrame(data, settings, layout.CalendarEntriesPanel);
    layout.CalendarEntriesPanel->layout()->addWidget(calendar_);
    // The month is set before the first refresh, so that refresh already works on the current
    // month.
    calendar_->SetDisplayedMonth(Today());
    calendar_->RefreshCalendar();
    // A date change reported by the status clock redraws the calendar, so it follows the new day.
    connect(&status, &TStatusBarClock::dayChanged, calendar_, [this] { calendar_->RefreshCalendar(); });
    calendar_->SetGoToTodayAction(workspace.GoToTodayAction);
    connect(calendar_, &TCalendarEntriesFrame::OpenDay, this, &TDayNavigation::OpenDay);
    // The calendar learns which day is open through this query: the active tab's DateKey if it is
    // a day editor, or an empty string for a document tab or no tab.
    calendar_->SetOpenKeyQuery([&workspace]() -> QString {
        auto* day = qobject_cast<TDayEditorFrame*>(workspace.ActiveEditor());
        return day ? day->DateKey : QString();
    });
    connect(&workspace, &TEditorWorkspace::dayHighlighted, calendar_,
            [this](const QDate& d) { calendar_->HighlightDay(d); });
    connect(&workspace, &TEditorWorkspace::dayHighlightHidden, calendar_, &TCalendarEntriesFrame::HideHighlight);
    connect(&workspace, &TEditorWorkspace::monthDaysChanged, calendar_, [this] { calendar_->RefreshCalendar(); });

    // With a 1 ms single-shot interval, the timeout runs from the event loop, after the handler
    // that started it has returned.
    NextDayTimer = new QTimer(this);
    NextDayTimer->setInterval(1);
    NextDayTimer->setSingleShot(true);
    connect(NextDayTimer, &QTimer::timeout, this, &TDayNavigation::NextDayTimerTimer);

    const TAppActions& actions = window.appActions();
    QAction* next = actions[AppAction::NextJournalEntryAction];
    QAction* previous = actions[AppAction::PreviousJournalEntryAction];
    connect(actions[AppAction::GoToCalendarEntryAction], &QAction::triggered, this,
            &TDayNavigation::GoToCalendarEntryActionExecute);
    // The keys press the active day editor's own buttons.
    connect(next, &QAction::triggered, this, [&workspace] {
        if (auto* day = qobject_cast<TDayEditorFrame*>(workspace.ActiveEditor()))
            day->NextSpeedButton->click();
    });
    connect(previous, &QAction::triggered, this, [&workspace] {
        if (auto* day = qobject_cast<TDayEditorFrame*>(workspace.ActiveEditor()))
            day->PreviousSpeedButton->click();
    });
    connect(&workspace, &TEditorWorkspace::nextEntryRequested, this,
            [this](const QString& key) { StepFromDay(key, true); });
    connect(&workspace, &TEditorWorkspace::previousEntryRequested, this,
            [this](const QString& key) { StepFromDay(key, false); });
    // Stepping belongs to day tabs only; a document tab (or none) disables it.
    window.commandUpdates().addRule([&workspace, next, previous] {
        const bool dayActive = qobject_cast<TDayEditorFrame*>(workspace.ActiveEditor()) != nullptr;
        next->setEnabled(dayActive);
        previous->setEnabled(dayActive);
    });
}

TGoToCalendarEntryForm* TDayNavigation::goToForm()
{
    if (!goToForm_) {
        goToForm_ = new TGoToCalendarEntryForm(&settings_, &window_);
        // The dialog hands back a date key string, and KeyToDate turns it into the QDate that
        // OpenDay needs.
        goToForm_->SetOpenDay([this](const QString& key) { OpenDay(KeyToDate(key)); });
    }
    return goToForm_;
}

void TDayNavigation::OpenDay(const QDate& date)
{
    window_.workspace()->OpenDay(date);
}

void TDayNavigation::GoToCalendarEntryActionExecute()
{
    TGoToCalendarEntryForm* form = goToForm();
    // Anything but OK leaves the calendar and the focus as they were.
    if (form->exec() != QDialog::Accepted)
        return;
    // The calendar jumps to the month of the date picked in the dialog's month calendar and is
    // then redrawn.
    calendar_->SetDisplayedMonth(form->MonthCalendar1->selectedDate());
    calendar_->RefreshCalendar();
    // Focus goes back to the active editor's text, if any tab is open.
    if (TBaseEditorFrame* editor = window_.workspace()->ActiveEditor())
        editor->RichEdit->setFocus();
}

void TDayNavigation::StepFromDay(const QString& fromKey, bool forward)
{
    // On a database error StepTarget keeps its earlier value and the timer is never armed, so no
    // tab is closed.
    try {
        StepTarget = data_.DayEntries().StepTarget(fromKey, forward);
    } catch (const DbError&) {
        ShowError(QStringLiteral("Journal"), QStringLiteral("The journal's entries could not be read.   "), &window_);
        return;
    }
    // The tab goes only after the button's click has been handled.
    NextDayTimer->start();
}

void TDayNavigation::NextDayTimerTimer()
{
    TEditorWorkspace& workspace = *window_.workspace();
    NextDayTimer->stop();
    // Reactivation is switched off only for the close and back on before the target day opens.
    workspace.setReactivationSuppressed(true);
    workspace.CloseActiveTab();
    workspace.setReactivationSuppressed(false);
    // StepTarget holds a date key, so it is converted before opening.
    OpenDay(KeyToDate(StepTarget));
}

}  // namespace qlr

/*
 * Runs the command that lists the entries of today's month and day from earlier years. The action
 * and the start-up offer both go through list. It reads the rows through the data module's reader
 * and, when there are any, fills the shared results panel's model and title and reports in the
 * status bar. The main window is reached only through Hooks; each hook is checked before it is
 * called, so an unset one is skipped.
 */
#include "search/OnThisDayUnit.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "search/engine/OnThisDay.h"
#include "search/SearchResultsPanel.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/Failures.h"
#include "storage/SearchReader.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

namespace qlr {

namespace {

const QString kCaption = QStringLiteral("On This Day");

QString MonthAndDay(const QDate& d)
{
    return MonthName(d.month()) + QLatin1Char(' ') + QString::number(d.day());
}

QString EntriesText(std::size_t n)
{
    // 1 gives "1 entry"; 0 and 3 give "0 entries" and "3 entries".
    return QString::number(n) + (n == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"));
}

}  // namespace

// The command is the window's child, so Qt deletes it with the window.
TOnThisDayCommand::TOnThisDayCommand(TDataModule1& data, TSearchResultsPanel& results, QWidget* window)
    : QObject(window), data_(data), results_(results), window_(window)
{
    OnThisDayAction = new QAction(kCaption, this);
    OnThisDayAction->setObjectName(QStringLiteral("OnThisDayAction"));
    OnThisDayAction->setStatusTip(QStringLiteral("List the entries written on this day in earlier years."));
    connect(OnThisDayAction, &QAction::triggered, this, &TOnThisDayCommand::OnThisDayActionExecute);
}

void TOnThisDayCommand::status(const QString& text)
{
    if (hooks_.statusText)
        hooks_.statusText(text);
}

void TOnThisDayCommand::OnThisDayActionExecute()
{
    list(false);
}

bool TOnThisDayCommand::OfferAtStartup()
{
    return list(true);
}

bool TOnThisDayCommand::list(bool quiet)
{
    // While a search runs it owns the grid, so nothing is listed and the result is false.
    if (hooks_.searchRunning && hooks_.searchRunning())
        return false;
    const QDate today = Today();
    std::vector<SearchHit> rows;
    // A failed read is shown in a message box even in the quiet start-up case.
    try {
        TSearchReader& reader = data_.Reader();
        rows = TOnThisDay(reader, data_.textKey()).Select(today);
    } catch (const std::exception& e) {
        ShowError(
            kCaption,
            QStringLiteral("The entries of earlier years could not be read.   ") + CRLF + CRLF + DescribeFailure(e),
            window_);
        return false;
    }
    if (rows.empty()) {
        // Quiet mode only silences this status message; the result is false either way.
        if (!quiet)
            status(QStringLiteral("No entries on ") + MonthAndDay(today) + QStringLiteral(" in earlier years."));
        return false;
    }

    // The panel is shown only when the window can say it is hidden and can show it.
    if (hooks_.resultsPanelShown && !hooks_.resultsPanelShown() && hooks_.showResultsPanel)
        hooks_.showResultsPanel();
    // A minimised panel is restored to its normal height so the rows can be seen.
    if (results_.panelHeight() <= TSearchResultsPanel::kMinimisedHeight)
        results_.setPanelHeight(TSearchResultsPanel::kRestoredHeight);
    TSearchStringGrid* grid = results_.SearchStringGrid();
    // The grid is reset to its column widths and shown before the new rows arrive.
    grid->Reset();
    results_.hits()->replace(rows);
    // The title reads the caption, the month and day in brackets, then the count, such as "(3
    // entries found)".
    results_.SearchResultsLabel2->setText(kCaption + QStringLiteral("  [") + MonthAndDay(today) + QStringLiteral("]  (")
                                          + EntriesText(rows.size()) + QStringLiteral(" found)"));
    status(kCaption + QStringLiteral(": ") + EntriesText(rows.size()) + QStringLiteral(" from earlier years."));
    // The list is there to look at and click; the keys stay with the text
    // being written, so the user types on at once.
    results_.FocusAfterListing();
    return true;
}

}  // namespace qlr

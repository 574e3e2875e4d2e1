#pragma once
// The go-to-date dialog: a date box and a month calendar kept in step; OK
// opens the chosen day. Made once and reused, so the double-click rule
// remembers its date between showings.
#include <QDate>
#include <QDialog>

#include <functional>

class QCalendarWidget;
class QDateEdit;
class QLabel;
class QPushButton;

namespace qlr {

class Settings;
class ShadePaintBoxWidget;

class TGoToCalendarEntryForm : public QDialog {
    Q_OBJECT
public:
    explicit TGoToCalendarEntryForm(Settings* settings, QWidget* parent = nullptr);

    // Brings the day of the date key to the user (the main window's OpenDay).
    void SetOpenDay(std::function<void(const QString&)> open) { openDay_ = std::move(open); }

    void OkButtonClick();
    // The calendar was double-clicked with this date selected.
    void MonthCalendar1DblClick();

    QDate LastCalendarDoubleClickDate;

    ShadePaintBoxWidget* TitlePaintBox = nullptr;
    ShadePaintBoxWidget* BodyPaintBox = nullptr;
    QLabel* TitleLabel = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QCalendarWidget* MonthCalendar1 = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColours();

    Settings* settings_;
    std::function<void(const QString&)> openDay_;
    QWidget* calendarView_ = nullptr;
};

}  // namespace qlr

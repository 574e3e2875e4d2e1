/*
 * A fixed-size dialog that picks a date, by typing in a date box or from a month calendar kept in
 * step with it. On OK it hands the date's storage key to a callback and then accepts. An event
 * filter on the calendar's inner day view turns Return or Enter into OK, and confirms on a second
 * double-click of the same day. Colours come from the settings when given, and are reapplied on
 * change and on each show. When shown, the dialog centres itself on its owner's window.
 */
#include "panels/GoToCalendarEntryUnit.h"

#include "panels/CalendarTitleStyle.h"
#include "panels/DateBox.h"

#include "core/Clock.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/DateKeys.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace qlr {

TGoToCalendarEntryForm::TGoToCalendarEntryForm(Settings* settings, QWidget* parent)
    : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("GoToCalendarEntryForm"));
    setWindowTitle(QStringLiteral("Go To Calendar Entry"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(392, 305);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The helper returns the title strip and fills TitleLabel, whose text is then turned white
    // through its palette.
    TitlePaintBox = NewDialogTitleStrip(QColor(0, 64, 128), QStringLiteral("Go To Calendar Entry"),
                                        QFont(QStringLiteral("Tahoma"), 12, QFont::Bold), 10, TitleLabel, this);
    QPalette white = TitleLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    TitleLabel->setPalette(white);
    outer->addWidget(TitlePaintBox);

    BodyPaintBox = new ShadePaintBoxWidget(kShadeLeftToRight, 20, palette().color(QPalette::Button), this);
    outer->addWidget(BodyPaintBox, 1);
    auto* body = new QHBoxLayout(BodyPaintBox);
    body->setContentsMargins(12, 10, 12, 12);
    auto* left = new QVBoxLayout();
    auto* prompt = new QLabel(QStringLiteral("Enter or Select Date"), BodyPaintBox);
    DateTimePicker1 = new DateBox(Today(), BodyPaintBox);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    DateTimePicker1->setCalendarPopup(false);
    prompt->setBuddy(DateTimePicker1);
    left->addWidget(prompt);
    left->addWidget(DateTimePicker1);
    left->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("&OK"), BodyPaintBox);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), BodyPaintBox);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    left->addWidget(OkButton);
    left->addWidget(CancelButton);
    // The calendar gets the room its day names need.
    for (QWidget* w :
         {static_cast<QWidget*>(DateTimePicker1), static_cast<QWidget*>(OkButton), static_cast<QWidget*>(CancelButton)})
        w->setFixedWidth(100);
    body->addLayout(left);

    auto* frame = new QFrame(BodyPaintBox);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    MonthCalendar1 = new QCalendarWidget(frame);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setFont(QFont(QStringLiteral("Tahoma"), 10));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The day names one size down, so that "Wed" is not cut at this width.
    QTextCharFormat dayNames = MonthCalendar1->headerTextFormat();
    dayNames.setFont(QFont(QStringLiteral("Tahoma"), 9));
    MonthCalendar1->setHeaderTextFormat(dayNames);
    MonthCalendar1->setSelectedDate(Today());
    frameLayout->addWidget(MonthCalendar1);
    body->addWidget(frame, 1);

    // Starts at today, which is also the calendar's selected day, so a first double-click on today
    // confirms at once.
    LastCalendarDoubleClickDate = Today();

    // The two connections echo each other: setting the box selects the day, which sets the box
    // again with an equal date. QDateEdit emits dateChanged only when the date changes, so the
    // echo stops there.
    connect(DateTimePicker1, &QDateEdit::dateChanged, MonthCalendar1, &QCalendarWidget::setSelectedDate);
    // A click, or a move by the keys, in the calendar shows its date in the box.
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this,
            [this] { DateTimePicker1->setDate(MonthCalendar1->selectedDate()); });
    connect(OkButton, &QPushButton::clicked, this, &TGoToCalendarEntryForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Double-clicks reach the calendar's day grid, not the calendar itself.
    calendarView_ = MonthCalendar1->findChild<QAbstractItemView*>();
    // findChild returns the first QAbstractItemView below the calendar. Mouse events arrive at its
    // viewport, so both get the filter. If no view is found, double-clicks and Enter keep the
    // calendar's own handling.
    if (calendarView_) {
        calendarView_->installEventFilter(this);
        static_cast<QAbstractItemView*>(calendarView_)->viewport()->installEventFilter(this);
    }
    if (settings_)
        connect(settings_, &Settings::coloursChanged, this, &TGoToCalendarEntryForm::applyColours);
    applyColours();
}

void TGoToCalendarEntryForm::applyColours()
{
    // Without settings, nothing changes and the default colours remain.
    if (!settings_)
        return;
    TitlePaintBox->setBaseColour(settings_->colour(ColourKey::BarTitlesBack));
    ApplyCalendarTitleColours(MonthCalendar1, *settings_);
}

void TGoToCalendarEntryForm::OkButtonClick()
{
    // The key is passed on only when it is not empty and a callback is set; the dialog is accepted
    // either way.
    const QString key = DateToKey(DateTimePicker1->date());
    if (openDay_ && !key.isEmpty())
        openDay_(key);
    accept();
}

void TGoToCalendarEntryForm::MonthCalendar1DblClick()
{
    // The first double-click on a day only selects it; a second one on the
    // same day confirms.
    const QDate date = MonthCalendar1->selectedDate();
    // The day read here was selected by the press before the double-click. Example: the last day
    // recorded is the 3rd; double-clicking the 9th records the 9th, and a second double-click on
    // the 9th presses OK.
    const bool confirm = date == LastCalendarDoubleClickDate;
    LastCalendarDoubleClickDate = date;
    if (confirm)
        OkButton->click();
}

void TGoToCalendarEntryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Example: an owner 801 wide and a dialog 392 wide leave 409; half of that is 204.5, which
    // rounds to 204.
    if (QWidget* owner = parentWidget()) {
        const QRect o = owner->window()->frameGeometry();
        const QRect me = frameGeometry();
        // Halves go to the even neighbour.
        move(o.left() + int(std::nearbyint((o.width() - me.width()) / 2.0)),
             o.top() + int(std::nearbyint((o.height() - me.height()) / 2.0)));
    }
    // Colours are reapplied on every show as well as on coloursChanged; the focus then goes to the
    // date box so that typing starts there.
    applyColours();
    DateTimePicker1->setFocus();
}

bool TGoToCalendarEntryForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only events of the day view and of its direct children, such as its viewport, are handled
    // here; all others pass to the base filter.
    if (calendarView_ && (watched == calendarView_ || watched->parent() == calendarView_)) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            MonthCalendar1DblClick();
            // Consumed, so the view's own double-click handling does not also run.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return or Enter in the grid presses OK; the box already holds the selected day
            // through selectionChanged.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                OkButton->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qlr

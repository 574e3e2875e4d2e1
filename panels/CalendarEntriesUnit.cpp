/*
 * Builds and keeps up the side panel's month calendar. The constructor makes the two step buttons
 * with their repeat timers, the month panels inside CalendarPanel (only the first visible at
 * first) and the highlight ring. RefreshCalendar and showMonthPanel call BuildMonthPanel, which
 * makes a panel's title, weekday headings, day numbers and entry markers the first time they are
 * needed and afterwards finds them again by object name and only sets them anew. A resize of
 * CalendarPanel, caught by the event filter, decides how many panels are shown and stacks them. A
 * height above zero is what marks a panel as shown, for MonthsShown, RefreshCalendar and
 * findDayLabel alike. Day numbers pass hover and presses to the frame, which emits OpenDay.
 */
#include "panels/CalendarEntriesUnit.h"

#include "core/Clock.h"
#include "panels/CalendarGrid.h"
#include "panels/CalendarPictures.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qlr {
namespace {

// The key a day number or an entry marker stands for.
const char* const kHint = "hint";
// 0 until a month panel was built once; then its title is looked up, not made.
const char* const kTag = "tag";
// Controls built at run time carry this tag; the title shading reads it as
// its depth (out of range, so the default depth).
constexpr int kRunTimeTag = 999;
constexpr int kStepButtonHeight = 17;
constexpr int kStepRepeatMs = 200;
constexpr int kMaxMarkers = 31;

// Today's number is drawn bold and underlined; BuildMonthPanel also gives it 10 points against 8
// for the other days.
QFont calendarFont(int pointSize, bool today = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(pointSize);
    f.setBold(today);
    f.setUnderline(today);
    return f;
}

// Changes only the text role in a copy of the widget's palette, leaving its other colours as they
// are.
void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// Auto-fill is switched on because a plain QWidget does not paint its Window colour without it.
void setBackColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Day 5 gives "Day5Label"; these names are how a panel's day numbers are found again on later
// builds.
QString dayLabelName(int day)
{
    return QStringLiteral("Day") + QString::number(day) + QStringLiteral("Label");
}

// Searches only the panel's direct children and yields nullptr when no child has the name.
template <typename T>
T* childNamed(QWidget* panel, const QString& name)
{
    return panel->findChild<T*>(name, Qt::FindDirectChildrenOnly);
}

}  // namespace

// A day number: hover colours, and a left click opens the day.
class DayNumberLabel final : public QLabel {
public:
    DayNumberLabel(TCalendarEntriesFrame* frame, QWidget* parent) : QLabel(parent), frame_(frame)
    {
        setAlignment(Qt::AlignCenter);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Hover and presses are handled by the frame, which holds the colours and emits OpenDay.
    void enterEvent(QEnterEvent*) override { frame_->dayLabelEnter(this); }
    void leaveEvent(QEvent*) override { frame_->dayLabelLeave(this); }
    // Every button is passed on; the frame opens a day only on a left click.
    void mousePressEvent(QMouseEvent* event) override { frame_->dayLabelPressed(this, event->button()); }

private:
    TCalendarEntriesFrame* frame_;
};

// The calendar starts on the month of today.
TCalendarEntriesFrame::TCalendarEntriesFrame(TDataModule1& data, Settings& settings, QWidget* parent)
    : QFrame(parent), data_(data), settings_(settings), displayedMonth_(Today())
{
    setObjectName(QStringLiteral("CalendarEntriesFrame"));

    NextMonthAction = new QAction(QStringLiteral("Next Month"), this);
    NextMonthAction->setObjectName(QStringLiteral("NextMonthAction"));
    NextMonthAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    PreviousMonthAction = new QAction(QStringLiteral("Previous Month"), this);
    PreviousMonthAction->setObjectName(QStringLiteral("PreviousMonthAction"));
    PreviousMonthAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    connect(NextMonthAction, &QAction::triggered, this, &TCalendarEntriesFrame::NextMonthActionExecute);
    connect(PreviousMonthAction, &QAction::triggered, this, &TCalendarEntriesFrame::PreviousMonthActionExecute);

    CalendarPopup = new QMenu(this);
    CalendarPopup->setObjectName(QStringLiteral("CalendarPopup"));
    CalendarPopup->addAction(NextMonthAction);
    CalendarPopup->addAction(PreviousMonthAction);

    // Makes one step button with its repeat timer; `timer` is a reference so the frame's timer
    // member is filled in.
    auto makeStepButton = [this](const QString& name, bool up, QAction* step, QTimer*& timer,
                                 const QString& timerName) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(kStepButtonHeight);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setIcon(QIcon(CalendarStepPicture(up)));
        b->setIconSize(QSize(24, kStepButtonHeight));
        b->setToolTip(step->text());
        timer = new QTimer(this);
        timer->setObjectName(timerName);
        timer->setInterval(kStepRepeatMs);
        // Held down, the button steps on every tick; the click that ends the
        // hold steps once more.
        connect(b, &QToolButton::pressed, timer, qOverload<>(&QTimer::start));
        connect(b, &QToolButton::released, timer, &QTimer::stop);
        connect(timer, &QTimer::timeout, step, &QAction::trigger);
        connect(b, &QToolButton::clicked, step, &QAction::trigger);
        return b;
    };
    // The previous-month button sits above the months with the upward picture, the next-month one
    // below them.
    PreviousMonthSpeedButton = makeStepButton(QStringLiteral("PreviousMonthSpeedButton"), true, PreviousMonthAction,
                                              PreviuosMonthTimer, QStringLiteral("PreviuosMonthTimer"));
    SpeedButton6 = makeStepButton(QStringLiteral("SpeedButton6"), false, NextMonthAction, NextMonthTimer,
                                  QStringLiteral("NextMonthTimer"));

    CalendarPanel = new QWidget(this);
    CalendarPanel->setObjectName(QStringLiteral("CalendarPanel"));
    CalendarPanel->setFont(calendarFont(8));
    setTextColour(CalendarPanel, Qt::black);
    // The event filter watches this panel's resizes to show, hide and stack the month panels.
    CalendarPanel->installEventFilter(this);

    // Panel i shows the month i months after the displayed month. Only the first has a height at
    // the start; the others stay at height zero until a resize shows them, and the tag of 0 marks
    // every panel as not built yet.
    for (int i = 0; i < CalendarGrid::kMaxMonths; ++i) {
        auto* panel = new QWidget(CalendarPanel);
        panel->setObjectName(QStringLiteral("CalendarPanel") + QString::number(i + 1));
        panel->setProperty(kTag, 0);
        panel->setGeometry(0, 0, 0, i == 0 ? CalendarGrid::kFirstPanelHeight : 0);
        panel->setVisible(i == 0);
        monthPanels_[std::size_t(i)] = panel;
        // Each later panel gets a one-pixel white line at its top to part it from the month above;
        // separators_[0] stays null.
        if (i > 0) {
            auto* line = new QWidget(panel);
            line->setObjectName(QStringLiteral("Shape") + QString::number(i + 1));
            line->setGeometry(0, 0, 0, 1);
            setBackColour(line, Qt::white);
            separators_[std::size_t(i)] = line;
        }
    }

    // The ring starts under the first panel; placeHighlight moves it to whichever panel holds the
    // day. It takes no mouse events, so it never catches a click.
    HighlightImage = new QLabel(monthPanels_[0]);
    HighlightImage->setObjectName(QStringLiteral("HighlightImage"));
    HighlightImage->setPixmap(CalendarHighlightPicture());
    HighlightImage->resize(24, 24);
    HighlightImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    HighlightImage->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PreviousMonthSpeedButton);
    layout->addWidget(CalendarPanel, 1);
    layout->addWidget(SpeedButton6);

    // Any colour change rebuilds the months, since their titles, numbers and headings carry
    // colours of their own.
    connect(&settings_, &Settings::coloursChanged, this, &TCalendarEntriesFrame::RefreshCalendar);
    applyColours();
}

TCalendarEntriesFrame::~TCalendarEntriesFrame() = default;

// An invalid date, or the very same date, changes nothing and emits nothing; the whole date is
// compared, so another day of the same month still counts as a change.
void TCalendarEntriesFrame::SetDisplayedMonth(const QDate& date)
{
    if (!date.isValid() || date == displayedMonth_)
        return;
    displayedMonth_ = date;
    emit DisplayedMonthChanged(displayedMonth_);
}

// A null action is ignored; the separator is only inserted on the first call.
void TCalendarEntriesFrame::SetGoToTodayAction(QAction* action)
{
    if (!action)
        return;
    CalendarPopup->insertAction(NextMonthAction, action);
    if (!goToTodaySeparator_)
        goToTodaySeparator_ = CalendarPopup->insertSeparator(NextMonthAction);
}

void TCalendarEntriesFrame::NextMonthActionExecute()
{
    // AddMonths clamps the day, so 31 January steps to the end of February, and from there to 28
    // or 29 March; only the month is used when drawing.
    SetDisplayedMonth(CalendarGrid::AddMonths(displayedMonth_, 1));
    RefreshCalendar();
}

void TCalendarEntriesFrame::PreviousMonthActionExecute()
{
    SetDisplayedMonth(CalendarGrid::AddMonths(displayedMonth_, -1));
    RefreshCalendar();
}

int TCalendarEntriesFrame::MonthsShown() const
{
    int n = 0;
    // A collapsed panel is kept at height zero, so the count is the number of panels with a
    // height.
    for (QWidget* p : monthPanels_)
        n += p->height() > 0 ? 1 : 0;
    return n;
}

void TCalendarEntriesFrame::RefreshCalendar()
{
    // The ring is hidden first; a build rings the open day again when it finds its marker.
    HighlightImage->hide();
    // The frame's own flag, as the main window hides the whole side panel
    // around it: a collapsed calendar is still kept up to date.
    if (!CalendarPanel->isHidden()) {
        for (int i = 0; i < CalendarGrid::kMaxMonths; ++i) {
            QWidget* panel = monthPanels_[std::size_t(i)];
            // The first panel is always built; the others only while they have a height.
            if (i == 0 || panel->height() > 0)
                BuildMonthPanel(panel, CalendarGrid::AddMonths(displayedMonth_, i));
        }
    }
    applyColours();
}

void TCalendarEntriesFrame::applyColours()
{
    const QColor back = settings_.colour(ColourKey::CalendarColorBack);
    for (QWidget* p : monthPanels_)
        setBackColour(p, back);
    setBackColour(CalendarPanel, back);
    setBackColour(this, back);
}

void TCalendarEntriesFrame::BuildMonthPanel(QWidget* panel, const QDate& date)
{
    const int width = panel->width();
    const QColor titleBack = settings_.colour(ColourKey::CalendarMonthTitleBack);
    const QColor dayFont = settings_.colour(ColourKey::CalendarColorFont);

    // The open day is asked once per build; with no query set it is empty and nothing is ringed.
    const QString openKey = openKeyQuery_ ? openKeyQuery_() : QString();

    ShadePaintBoxWidget* paintBox = nullptr;
    QWidget* titleLine = nullptr;
    QLabel* title = nullptr;
    // The tag is 0 until the end of this panel's first build, so the title widgets are made only
    // once per panel.
    const bool firstBuild = panel->property(kTag).toInt() == 0;
    if (firstBuild) {
        paintBox = new ShadePaintBoxWidget(kShadeBottomToTop, kRunTimeTag, titleBack, panel);
        paintBox->setObjectName(QStringLiteral("MonthPaintBox"));
        titleLine = new QWidget(panel);
        titleLine->setObjectName(QStringLiteral("MonthShape"));
        title = new QLabel(panel);
        title->setObjectName(QStringLiteral("MonthLabel"));
        title->setAlignment(Qt::AlignCenter);
        title->setFont(calendarFont(8));
        title->setContextMenuPolicy(Qt::CustomContextMenu);
        // A right click on the month title opens the calendar menu at the clicked point.
        connect(title, &QLabel::customContextMenuRequested, this,
                [this, title](const QPoint& at) { CalendarPopup->popup(title->mapToGlobal(at)); });
    } else {
        paintBox = childNamed<ShadePaintBoxWidget>(panel, QStringLiteral("MonthPaintBox"));
        titleLine = childNamed<QWidget>(panel, QStringLiteral("MonthShape"));
        title = childNamed<QLabel>(panel, QStringLiteral("MonthLabel"));
    }
    // The title widgets are placed again on every build, since the panel's width may have changed.
    paintBox->setGeometry(0, 6, width, 22);
    paintBox->setBaseColour(titleBack);
    titleLine->setGeometry(0, 6, width, 1);
    setBackColour(titleLine, titleBack);
    title->setGeometry(26, 6, 160, 22);
    title->setText(CalendarGrid::MonthTitle(date));
    setTextColour(title, settings_.colour(ColourKey::CalendarMonthTitleFont));
    title->raise();
    // Shown once placed: a child shown without a size is first sized to its
    // hint, which would measure the month's font before anything is painted.
    if (firstBuild) {
        paintBox->show();
        titleLine->show();
        title->show();
    }

    // Weekday headings and entry markers are kept between builds and only
    // set again; making them afresh each time would cost most of a rebuild.
    const QColor weekdayColour = settings_.colour(ColourKey::CalendarDayOfWeekFont);
    for (int n = 1; n <= 7; ++n) {
        const QString name = QStringLiteral("WeekDayLabel") + QString::number(n);
        QLabel* w = childNamed<QLabel>(panel, name);
        if (!w) {
            w = new QLabel(CalendarGrid::WeekdayHeading(n - 1), panel);
            w->setObjectName(name);
            w->setGeometry(CalendarGrid::kFirstCellX + CalendarGrid::kCellStep * (n - 1), 34, 20, 16);
            w->setAlignment(Qt::AlignCenter);
            w->setFont(calendarFont(8));
            w->show();
        }
        setTextColour(w, weekdayColour);
    }

    // The first six characters of the first day's key form the month key; a day's key is that plus
    // its two-digit day, so day 5 appends "05".
    const QString monthKey = DateToKey(QDate(date.year(), date.month(), 1)).left(6);
    const QString dayList = LookupMonthDays(monthKey);
    const QDate today = Today();
    // The number is 0 when today falls in another month, and no cell has day 0, so no number is
    // drawn large.
    const int todayNumber = (today.year() == date.year() && today.month() == date.month()) ? today.day() : 0;

    const int days = date.daysInMonth();
    // Numbers past this month's length are hidden: after a 31-day month, a 28-day February hides
    // days 29 to 31.
    for (int day = days + 1; day <= 31; ++day)
        if (QLabel* stale = childNamed<QLabel>(panel, dayLabelName(day)))
            stale->hide();

    // Setting this whole palette on every number also clears hover colours left on a reused label.
    QPalette dayPalette = panel->palette();
    dayPalette.setColor(QPalette::WindowText, dayFont);
    const QFont plainFont = calendarFont(8);
    const QFont todayFont = calendarFont(10, true);
    int markerCount = 0;
    for (const CalendarGrid::Cell& cell : CalendarGrid::Cells(date)) {
        const int x = cell.origin.x();
        const int y = cell.origin.y();
        const QString key = monthKey + QString::number(cell.day).rightJustified(2, QLatin1Char('0'));
        QLabel* label = childNamed<QLabel>(panel, dayLabelName(cell.day));
        // A new number is shown only at the end of this step, after its geometry and text are set.
        if (!label) {
            label = new DayNumberLabel(this, panel);
            label->setObjectName(dayLabelName(cell.day));
        }
        label->setText(QString::number(cell.day));
        label->setGeometry(x + 1, y - 2, 22, 22);
        // The key tells a click which day to open and lets findDayLabel find the number of a date.
        label->setProperty(kHint, key);
        label->setFont(cell.day == todayNumber ? todayFont : plainFont);
        label->setPalette(dayPalette);
        label->setAutoFillBackground(false);
        label->show();

        // Markers are numbered from 0 in each panel in order of the marked days, so a build reuses
        // the same names it used before.
        if (CalendarGrid::DayListHas(dayList, cell.day)) {
            const QString name = QStringLiteral("DayShape") + QString::number(markerCount++);
            QLabel* marker = childNamed<QLabel>(panel, name);
            if (!marker) {
                marker = new QLabel(panel);
                marker->setObjectName(name);
                marker->setPixmap(CalendarEntryPicture());
                marker->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
            marker->setGeometry(x, y - 3, 24, 24);
            marker->setProperty(kHint, key);
            marker->show();
            // The marker goes under the number so the day stays readable on top of the picture.
            marker->stackUnder(label);
            // The open day is ringed here only when it has an entry marker.
            if (!openKey.isEmpty() && key == openKey)
                placeHighlight(label);
        }
    }
    // Markers left over from a month with more entries.
    for (int n = markerCount; n <= kMaxMarkers; ++n) {
        // Markers are only ever made in sequence, so the first missing name means there are no
        // more to hide.
        QLabel* spare = childNamed<QLabel>(panel, QStringLiteral("DayShape") + QString::number(n));
        if (!spare)
            break;
        spare->hide();
        // A hidden marker keeps no key of a month it no longer shows.
        spare->setProperty(kHint, QString());
    }
    // From now on this panel's title widgets are looked up by name rather than made.
    panel->setProperty(kTag, 1);
}

QString TCalendarEntriesFrame::LookupMonthDays(const QString& monthKey)
{
    // Only DbError is caught; on it the list is empty, so no day gets a marker.
    try {
        return data_.MonthDays(monthKey);
    } catch (const DbError& e) {
        // A month the journal cannot read shows no marks; the calendar is
        // redrawn from many places and is no command to report on.
        qWarning("The day list of month %s could not be read: %s", qPrintable(monthKey), e.what());
        return {};
    }
}

QLabel* TCalendarEntriesFrame::findDayLabel(const QString& dateKey) const
{
    // Only shown panels are searched, and the first number carrying the key is returned.
    for (QWidget* panel : monthPanels_) {
        if (panel->height() <= 0)
            continue;
        for (int day = 1; day <= 31; ++day) {
            QLabel* label = childNamed<QLabel>(panel, dayLabelName(day));
            // A hidden number still carries the key of the month it showed last.
            if (label && !label->isHidden() && label->property(kHint).toString() == dateKey)
                return label;
        }
    }
    return nullptr;
}

void TCalendarEntriesFrame::placeHighlight(QLabel* dayLabel)
{
    // Reparenting leaves the ring hidden, so it is shown again below. With the number at (x+1,
    // y-2), the ring lands at (x, y-3), the same place as the day's marker.
    HighlightImage->setParent(dayLabel->parentWidget());
    HighlightImage->move(dayLabel->x() - 1, dayLabel->y() - 1);
    HighlightImage->raise();
    HighlightImage->show();
    // The number is raised above the ring it was just placed under.
    dayLabel->raise();
}

void TCalendarEntriesFrame::HighlightDay(const QString& dateKey)
{
    QLabel* label = findDayLabel(dateKey);
    // When no shown number has the key, the displayed month moves to the key's date and the months
    // are rebuilt before looking again; an invalid key leaves the calendar where it is and hides
    // the ring.
    if (!label) {
        const QDate date = KeyToDate(dateKey);
        if (date.isValid()) {
            SetDisplayedMonth(date);
            RefreshCalendar();
            label = findDayLabel(dateKey);
        }
    }
    if (label)
        placeHighlight(label);
    else
        HighlightImage->hide();
}

void TCalendarEntriesFrame::HighlightDay(const QDate& date)
{
    HighlightDay(DateToKey(date));
}

void TCalendarEntriesFrame::HideHighlight()
{
    HighlightImage->hide();
}

// Auto-fill is needed for the hover background colour to be painted.
void TCalendarEntriesFrame::dayLabelEnter(QLabel* label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, settings_.colour(ColourKey::HighlightCalendarDayBack));
    p.setColor(QPalette::WindowText, settings_.colour(ColourKey::HighlightCalendarDayFont));
    label->setPalette(p);
    label->setAutoFillBackground(true);
}

void TCalendarEntriesFrame::dayLabelLeave(QLabel* label)
{
    // Restores the plain day colour and drops the hover background.
    setTextColour(label, settings_.colour(ColourKey::CalendarColorFont));
    label->setAutoFillBackground(false);
}

void TCalendarEntriesFrame::dayLabelPressed(QLabel* label, Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        const QDate date = KeyToDate(label->property(kHint).toString());
        if (date.isValid())
            emit OpenDay(date);
    }
    // The hover colours are dropped after any press, whatever the button.
    dayLabelLeave(label);
}

bool TCalendarEntriesFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The event is still passed on to QFrame, so the panel handles its resize as usual.
    if (watched == CalendarPanel && event->type() == QEvent::Resize)
        CalendarPanelResize();
    return QFrame::eventFilter(watched, event);
}

void TCalendarEntriesFrame::showMonthPanel(int index)
{
    QWidget* panel = monthPanels_[std::size_t(index)];
    // A panel that already has a height is left as it is.
    if (panel->height() > 0)
        return;
    // The panel is sized before it is built, since BuildMonthPanel takes its width from the panel.
    panel->resize(CalendarPanel->width(), CalendarGrid::kPanelHeight);
    panel->show();
    BuildMonthPanel(panel, CalendarGrid::AddMonths(displayedMonth_, index));
}

void TCalendarEntriesFrame::CalendarPanelResize()
{
    const int width = CalendarPanel->width();
    // With a height of 700, three months are shown: panels 1 and 2 are shown and panel 3
    // collapses. The first panel is never collapsed here.
    const int shown = CalendarGrid::MonthsShown(CalendarPanel->height());
    for (int i = 1; i < CalendarGrid::kMaxMonths; ++i) {
        QWidget* panel = monthPanels_[std::size_t(i)];
        if (i < shown) {
            showMonthPanel(i);
        } else if (panel->height() > 0) {
            // The ring is hidden when the panel it sits on collapses.
            if (HighlightImage->parentWidget() == panel)
                HighlightImage->hide();
            panel->resize(width, 0);
            panel->hide();
        }
    }
    int top = 0;
    // Panels are stacked from the top by their heights; a collapsed panel sits at zero height at
    // the running top.
    for (int i = 0; i < CalendarGrid::kMaxMonths; ++i) {
        QWidget* panel = monthPanels_[std::size_t(i)];
        const int height = panel->height();
        panel->setGeometry(0, top, width, height);
        top += height;
        // The title strip and the separator span the panel.
        if (QWidget* box = childNamed<QWidget>(panel, QStringLiteral("MonthPaintBox")))
            box->resize(width, box->height());
        if (QWidget* line = childNamed<QWidget>(panel, QStringLiteral("MonthShape")))
            line->resize(width, 1);
        if (QWidget* separator = separators_[std::size_t(i)])
            separator->resize(width, 1);
    }
}

}  // namespace qlr

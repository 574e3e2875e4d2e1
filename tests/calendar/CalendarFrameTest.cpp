/*
 * Tests the calendar panel, which shows a stack of month grids, marks days that have stored
 * entries and rings a chosen day. Each test builds a frame on an open journal and its settings.
 * Day lists are written straight into MonthLookup or through the journal's day service, and the
 * frame reads them back with LookupMonthDays when RefreshCalendar rebuilds the grids. A fixed
 * clock makes 15 January 2009 today and the first displayed month. showWithPanelHeight sizes the
 * frame so its calendar panel gets an exact height, and that height decides how many months show.
 * The last test checks the drawn pictures on their own.
 */
#include "panels/CalendarEntriesUnit.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "panels/CalendarGrid.h"
#include "panels/CalendarPictures.h"
#include "shading/ShadeUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../storage/JournalFixture.h"

namespace qlr {
namespace {

// Added to a panel height when sizing the frame, so that the calendar panel itself gets the height
// asked for.
constexpr int kButtons = 2 * 17;  // the two step buttons around the calendar panel

class CalendarFrameTest : public test::OpenJournalFixture {
protected:
    void SetUp() override
    {
        OpenJournalFixture::SetUp();
        // If opening the journal failed, there is no usable data, so the frame is not built.
        if (HasFatalFailure())
            return;
        settings = std::make_unique<Settings>(paths.settings());
        frame = std::make_unique<TCalendarEntriesFrame>(*data, *settings);
        connect();
    }

    void connect()
    {
        // Records every day the frame asks to open. The frame is the context object, so the
        // connection goes away with the frame.
        QObject::connect(frame.get(), &TCalendarEntriesFrame::OpenDay, frame.get(),
                         [this](const QDate& d) { opened.append(d); });
    }

    void setDays(const QString& monthKey, const QString& days)
    {
        // Writes a month's day list row directly, with the month key stored as a number, for
        // example "200901" as 200901.
        data->connection().exec(QStringLiteral("INSERT INTO MonthLookup (YearMonth, Days) VALUES (?, ?)"),
                                {monthKey.toLongLong(), days});
    }

    // Shows the frame with its calendar panel at the given height.
    void showWithPanelHeight(int height)
    {
        frame->resize(200, height + kButtons);
        frame->show();
        QApplication::processEvents();
        // Events are processed so the layout has run, and the panel must then have exactly the
        // asked height.
        ASSERT_EQ(frame->CalendarPanel->height(), height);
    }

    void goTo(const QDate& month)
    {
        // Both calls are made so the grids are rebuilt for the new month before any check.
        frame->SetDisplayedMonth(month);
        frame->RefreshCalendar();
    }

    QLabel* label(int panel, const QString& name) const
    {
        // Only direct children of the panel are searched, so one month panel's labels are never
        // taken for another's.
        return frame->MonthPanel(panel)->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    }
    QLabel* day(int panel, int n) const
    {
        return label(panel, QStringLiteral("Day") + QString::number(n) + QStringLiteral("Label"));
    }
    QString title(int panel) const { return label(panel, QStringLiteral("MonthLabel"))->text(); }

    // The keys of a panel's entry markers in sight, in their running order.
    QStringList markerKeys(int panel) const
    {
        QStringList keys;
        // Markers are named DayShape0, DayShape1 and so on in running order, not by day number,
        // and each carries its day key in the hint property.
        for (int n = 0; n <= 31; ++n)
            if (QLabel* m = label(panel, QStringLiteral("DayShape") + QString::number(n)); m && !m->isHidden())
                keys << m->property("hint").toString();
        return keys;
    }

    FixedClock clock{QDateTime(QDate(2009, 1, 15), QTime(10, 0))};
    ScopedClock scopedClock{clock};
    std::unique_ptr<Settings> settings;
    std::unique_ptr<TCalendarEntriesFrame> frame;
    QList<QDate> opened;
};

TEST_F(CalendarFrameTest, MarksTheDaysOfTheDayList)
{
    // January's list holds days 1 and 11, and February's holds day 10. March has no row, so its
    // lookup is empty.
    setDays(QStringLiteral("200901"), QStringLiteral(";01;11;"));
    setDays(QStringLiteral("200902"), QStringLiteral(";10;"));
    EXPECT_EQ(frame->LookupMonthDays(QStringLiteral("200901")), QStringLiteral(";01;11;"));
    EXPECT_EQ(frame->LookupMonthDays(QStringLiteral("200903")), QString());

    frame->RefreshCalendar();
    showWithPanelHeight(300);
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2009, 1, 15));
    EXPECT_EQ(title(0), QStringLiteral("January 2009"));
    EXPECT_EQ(markerKeys(0), (QStringList{QStringLiteral("20090101"), QStringLiteral("20090111")}));

    // The marker sits one pixel up and left of its number, behind it.
    QLabel* marker = label(0, QStringLiteral("DayShape1"));
    EXPECT_EQ(marker->geometry(), QRect(day(0, 11)->pos() - QPoint(1, 1), QSize(24, 24)));
    // The number sits at its grid cell's origin moved one right and two up, 22 pixels square.
    EXPECT_EQ(day(0, 11)->geometry(),
              QRect(CalendarGrid::CellOrigin(QDate(2009, 1, 1), 11) + QPoint(1, -2), QSize(22, 22)));
    EXPECT_EQ(day(0, 11)->property("hint").toString(), QStringLiteral("20090111"));
    EXPECT_EQ(day(0, 11)->text(), QStringLiteral("11"));

    QStringList weekdays;
    for (int n = 1; n <= 7; ++n)
        weekdays << label(0, QStringLiteral("WeekDayLabel") + QString::number(n))->text();
    // Weeks start on Sunday.
    EXPECT_EQ(weekdays.join(QLatin1Char(' ')), QStringLiteral("Su Mo Tu We Th Fr Sa"));

    // A rebuild replaces the markers instead of adding to them; a new day in
    // the list appears at the next build.
    data->AddDayToMonthLookup(QStringLiteral("20090120"));
    frame->RefreshCalendar();
    // The rebuild shows three markers, not the two old ones plus three new ones.
    EXPECT_EQ(markerKeys(0),
              (QStringList{QStringLiteral("20090101"), QStringLiteral("20090111"), QStringLiteral("20090120")}));

    // Stepping a month rebuilds too, leaving February's single marker.
    frame->NextMonthAction->trigger();
    EXPECT_EQ(markerKeys(0), QStringList{QStringLiteral("20090210")});
}

TEST_F(CalendarFrameTest, TodayIsLargeBoldAndUnderlinedOnlyInItsMonth)
{
    // 900 pixels fit four months, December 2008 to March 2009, so January, which holds today, is
    // panel 1.
    showWithPanelHeight(900);
    goTo(QDate(2008, 12, 1));
    ASSERT_EQ(frame->MonthsShown(), 4);
    EXPECT_EQ(title(1), QStringLiteral("January 2009"));
    const QFont today = day(1, 15)->font();
    EXPECT_TRUE(today.bold());
    EXPECT_TRUE(today.underline());
    // Today's number is 10 point and the other numbers are 8 point.
    EXPECT_EQ(today.pointSize(), 10);
    for (int panel : {0, 2, 3}) {
        const QFont plain = day(panel, 15)->font();
        EXPECT_FALSE(plain.bold()) << panel;
        EXPECT_FALSE(plain.underline()) << panel;
        EXPECT_EQ(plain.pointSize(), 8) << panel;
    }
    // The same day a year later is plain too.
    goTo(QDate(2010, 1, 1));
    EXPECT_FALSE(day(0, 15)->font().bold());
}

TEST_F(CalendarFrameTest, ShorterMonthHidesTheOldNumbers)
{
    showWithPanelHeight(300);
    goTo(QDate(2009, 1, 31));
    ASSERT_TRUE(day(0, 31)->isVisible());
    // From January 2009, stepping to February leaves 28 numbers in sight, and January's 29 to 31
    // are hidden rather than left showing.
    frame->NextMonthAction->trigger();
    EXPECT_EQ(title(0), QStringLiteral("February 2009"));
    EXPECT_TRUE(day(0, 28)->isVisible());
    for (int n : {29, 30, 31})
        EXPECT_FALSE(day(0, n)->isVisible()) << n;
    // A hidden number is not a place to ring either.
    frame->HighlightDay(QStringLiteral("20090131"));
    // Ringing 31 January, a day that February hides, moves the calendar back to January and rings
    // that month's 31 in panel 0.
    EXPECT_EQ(title(0), QStringLiteral("January 2009"));
    EXPECT_EQ(frame->HighlightImage->parentWidget(), frame->MonthPanel(0));
    EXPECT_EQ(frame->HighlightImage->pos(), day(0, 31)->pos() - QPoint(1, 1));
}

TEST_F(CalendarFrameTest, MonthsShownFollowThePanelHeight)
{
    goTo(QDate(2009, 11, 1));
    // Each pair is a panel height and the months expected at that height. One pixel more at 416,
    // 634 and 852 adds a month, so the thresholds are 218 apart. Going back to 415 drops to one
    // month again, and 900 still gives four, the number of panels there are.
    const std::pair<int, int> cases[] = {{415, 1}, {416, 2}, {633, 2}, {634, 3},
                                         {851, 3}, {852, 4}, {415, 1}, {900, 4}};
    const QStringList titles = {QStringLiteral("November 2009"), QStringLiteral("December 2009"),
                                QStringLiteral("January 2010"), QStringLiteral("February 2010")};
    for (const auto& [height, months] : cases) {
        showWithPanelHeight(height);
        ASSERT_EQ(frame->MonthsShown(), months) << "height " << height;
        int top = 0;
        for (int i = 0; i < 4; ++i) {
            QWidget* panel = frame->MonthPanel(i);
            // Shown panels stack from the top, the first 218 tall and each later one 224 tall, and
            // hidden panels get zero height. For example, at height 634 the panels start at 0, 218
            // and 442, and the fourth sits at 666 with no height.
            const int expected = i >= months ? 0 : i == 0 ? 218 : 224;
            EXPECT_EQ(panel->geometry(), QRect(0, top, 200, expected)) << height << " panel " << i;
            top += expected;
            if (i < months) {
                EXPECT_EQ(title(i), titles[i]) << height << " panel " << i;
            }
        }
    }
}

TEST_F(CalendarFrameTest, StepActionsMoveByCalendarMonths)
{
    EXPECT_EQ(frame->NextMonthAction->text(), QStringLiteral("Next Month"));
    EXPECT_EQ(frame->NextMonthAction->shortcut(), QKeySequence(QStringLiteral("Shift+F8")));
    EXPECT_EQ(frame->PreviousMonthAction->text(), QStringLiteral("Previous Month"));
    EXPECT_EQ(frame->PreviousMonthAction->shortcut(), QKeySequence(QStringLiteral("Shift+F7")));

    // Collects each displayed month the frame announces, including the one set by goTo.
    QList<QDate> announced;
    QObject::connect(frame.get(), &TCalendarEntriesFrame::DisplayedMonthChanged, frame.get(),
                     [&](const QDate& d) { announced << d; });
    showWithPanelHeight(500);
    goTo(QDate(2009, 1, 31));
    // From 31 January, one month on is 28 February because that month has no 31st. Stepping back
    // keeps the 28th rather than returning to the 31st.
    frame->NextMonthAction->trigger();
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2009, 2, 28));
    EXPECT_EQ(title(0), QStringLiteral("February 2009"));
    EXPECT_EQ(title(1), QStringLiteral("March 2009"));
    frame->PreviousMonthAction->trigger();
    frame->PreviousMonthAction->trigger();
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2008, 12, 28));
    EXPECT_EQ(title(0), QStringLiteral("December 2008"));
    EXPECT_EQ(title(1), QStringLiteral("January 2009"));
    EXPECT_EQ(announced,
              (QList<QDate>{QDate(2009, 1, 31), QDate(2009, 2, 28), QDate(2009, 1, 28), QDate(2008, 12, 28)}));
}

TEST_F(CalendarFrameTest, HeldStepButtonRepeatsUntilReleasedThenStepsOnceMore)
{
    showWithPanelHeight(300);
    goTo(QDate(2009, 6, 10));
    // The timer repeats the backward step every 200 ms while the button is held.
    QTimer* timer = frame->PreviuosMonthTimer;
    EXPECT_EQ(timer->interval(), 200);
    EXPECT_FALSE(timer->isActive());

    QTest::mousePress(frame->PreviousMonthSpeedButton, Qt::LeftButton);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2009, 6, 10));  // the press itself does not step
    // Two ticks while held (450 ms), then the release and its click.
    QMetaObject::invokeMethod(timer, "timeout");
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2009, 4, 10));
    // The release stops the timer, and its click steps once more, to 10 March.
    QTest::mouseRelease(frame->PreviousMonthSpeedButton, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2009, 3, 10));
    EXPECT_EQ(title(0), QStringLiteral("March 2009"));

    // A short click on the other button steps one month forward.
    QTest::mouseClick(frame->SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2009, 4, 10));
    EXPECT_FALSE(frame->NextMonthTimer->isActive());
}

TEST_F(CalendarFrameTest, LeftClickOpensTheDayAndHoverUsesTheHighlightColours)
{
    frame->RefreshCalendar();
    showWithPanelHeight(300);
    QLabel* five = day(0, 5);
    // A right click opens nothing. Only the left click asks to open 5 January 2009.
    QTest::mouseClick(five, Qt::RightButton);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(five, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QDate>{QDate(2009, 1, 5)});
    EXPECT_EQ(five->cursor().shape(), Qt::PointingHandCursor);

    // Entering fills the number's background with the highlight colours. Leaving removes the fill
    // and restores the plain font colour.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QApplication::sendEvent(five, &enter);
    EXPECT_TRUE(five->autoFillBackground());
    EXPECT_EQ(five->palette().color(QPalette::Window), settings->colour(ColourKey::HighlightCalendarDayBack));
    EXPECT_EQ(five->palette().color(QPalette::WindowText), settings->colour(ColourKey::HighlightCalendarDayFont));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(five, &leave);
    EXPECT_FALSE(five->autoFillBackground());
    EXPECT_EQ(five->palette().color(QPalette::WindowText), settings->colour(ColourKey::CalendarColorFont));

    // Pressing ends the hover look whichever button it was.
    QApplication::sendEvent(five, &enter);
    // A middle press ends the hover look but opens no day.
    QTest::mousePress(five, Qt::MiddleButton);
    EXPECT_FALSE(five->autoFillBackground());
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(CalendarFrameTest, HighlightDayRingsTheDayAndMovesToItsMonth)
{
    // Day 5 of January has a marker.
    setDays(QStringLiteral("200901"), QStringLiteral(";05;"));
    showWithPanelHeight(500);
    frame->RefreshCalendar();
    QLabel* ring = frame->HighlightImage;
    EXPECT_FALSE(ring->isVisible());

    // A 500-pixel panel shows January and February, so 3 February is rung in panel 1 without
    // moving the displayed month.
    frame->HighlightDay(QDate(2009, 2, 3));  // shown in the second panel
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->parentWidget(), frame->MonthPanel(1));
    EXPECT_EQ(ring->pos(), day(1, 3)->pos() - QPoint(1, 1));
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2009, 1, 15));

    frame->HighlightDay(QStringLiteral("20090610"));  // not shown: the calendar moves
    EXPECT_EQ(frame->DisplayedMonth(), QDate(2009, 6, 10));
    EXPECT_EQ(title(0), QStringLiteral("June 2009"));
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->parentWidget(), frame->MonthPanel(0));
    EXPECT_EQ(ring->pos(), day(0, 10)->pos() - QPoint(1, 1));

    // Month 13, day 40 is not a date, so the ring is hidden.
    frame->HighlightDay(QStringLiteral("20091340"));  // names no day
    EXPECT_FALSE(ring->isVisible());
    frame->HighlightDay(QStringLiteral("20090610"));
    frame->HideHighlight();
    EXPECT_FALSE(ring->isVisible());

    // A rebuild hides the ring and rings the active tab's day again when it
    // carries a marker.
    QString openKey = QStringLiteral("20090105");
    // The query supplies the active tab's key at each rebuild. 5 January has a marker, so it is
    // rung again; 6 January has none, so the ring stays hidden.
    frame->SetOpenKeyQuery([&] { return openKey; });
    goTo(QDate(2009, 1, 1));
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->pos(), day(0, 5)->pos() - QPoint(1, 1));
    openKey = QStringLiteral("20090106");
    frame->RefreshCalendar();
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(CalendarFrameTest, PopupMenuHoldsTheMonthCommands)
{
    frame->RefreshCalendar();
    // The action passed in from outside becomes the first menu item.
    QAction today(QStringLiteral("Go To Today's Entry"));
    frame->SetGoToTodayAction(&today);
    const QList<QAction*> items = frame->CalendarPopup->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], &today);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2], frame->NextMonthAction);
    EXPECT_EQ(items[3], frame->PreviousMonthAction);
    // With this policy, the month title raises customContextMenuRequested instead of showing a
    // default menu.
    EXPECT_EQ(label(0, QStringLiteral("MonthLabel"))->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(CalendarFrameTest, ColoursComeFromTheSettings)
{
    showWithPanelHeight(500);
    SettingsData d = settings->current();
    d.setColour(ColourKey::CalendarColorBack, RgbValue(10, 20, 30));
    d.setColour(ColourKey::CalendarColorFont, RgbValue(200, 0, 0));
    d.setColour(ColourKey::CalendarMonthTitleBack, RgbValue(0, 90, 0));
    d.setColour(ColourKey::CalendarMonthTitleFont, RgbValue(1, 2, 3));
    d.setColour(ColourKey::CalendarDayOfWeekFont, RgbValue(4, 5, 6));
    // Applying the settings recolours the shown frame at once, with no rebuild call.
    settings->apply(d);

    for (QWidget* w :
         {static_cast<QWidget*>(frame.get()), frame->CalendarPanel, frame->MonthPanel(0), frame->MonthPanel(1)})
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(10, 20, 30)) << w->objectName().toStdString();
    EXPECT_EQ(day(1, 9)->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    EXPECT_EQ(label(1, QStringLiteral("MonthLabel"))->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    EXPECT_EQ(label(0, QStringLiteral("WeekDayLabel3"))->palette().color(QPalette::WindowText), QColor(4, 5, 6));
    // The month title strip is a box shaded from bottom to top out of the title background colour,
    // at depth 35, in a 22-pixel band six pixels below the panel top.
    auto* box = frame->MonthPanel(0)->findChild<ShadePaintBoxWidget*>(QStringLiteral("MonthPaintBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->baseColour(), QColor(0, 90, 0));
    EXPECT_EQ(box->hint(), kShadeBottomToTop);
    EXPECT_EQ(ShadeDepth(box->tag()), 35);
    EXPECT_EQ(box->geometry(), QRect(0, 6, 200, 22));
}

// Days of January 2009 opened (+) and deleted (-) through the journal's day
// service, from a list a journal may already hold; the calendar's lookup sees
// the list in its stored form and marks exactly the days that have a row.
TEST_F(CalendarFrameTest, DayListKeepsItsFormThroughOpeningAndDeleting)
{
    struct Case {
        const char* start;  // the stored list; nullptr: the month has no row yet
        const char* steps;
        const char* list;  // as LookupMonthDays returns it afterwards
    };
    // Adding a day appends it with its trailing separator, unless it is already listed. Deleting
    // removes only the two digits and keeps the separators. So "+05 -05 +05" gives ";;05;", and
    // deleting from a month with no row creates none, which gives "".
    const Case cases[] = {
        {nullptr, "+05", ";05;"},
        {nullptr, "+05 +17 +05", ";05;17;"},
        {nullptr, "+17 +05", ";17;05;"},
        {nullptr, "+05 -05", ";;"},
        {nullptr, "+05 +17 -05", ";;17;"},
        {nullptr, "+05 +17 -17", ";05;;"},
        {nullptr, "+05 -05 +05", ";;05;"},
        {nullptr, "+05 +17 -05 -17 +17", ";;;17;"},
        {nullptr, "-05", ""},
        {";;17;", "+17", ";;17;"},
        {";05", "+17", ";05;17;"},  // a list that lost its last separator
        {"", "+05", ";05;"},
        {";10;", "+01", ";10;01;"},  // "01" is not inside ";10;"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start ? c.start : "(none)") + " then " + c.steps);
        Connection& db = data->connection();
        // Each case starts from empty Entry and MonthLookup tables, so no case sees another's
        // rows.
        db.exec(QStringLiteral("DELETE FROM Entry"));
        db.exec(QStringLiteral("DELETE FROM MonthLookup"));
        if (c.start) {
            setDays(QStringLiteral("200901"), QString::fromLatin1(c.start));
            // A starting list also gets an Entry row for each of its days, as a journal holding
            // that list would have.
            for (const QString& d : QString::fromLatin1(c.start).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                db.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD) VALUES (?)"),
                        {(QStringLiteral("200901") + d).toLongLong()});
        }
        // A step is a sign and two digits; for example, "-17" deletes 20090117.
        for (const QString& step : QString::fromLatin1(c.steps).split(QLatin1Char(' '))) {
            const QString key = QStringLiteral("200901") + step.mid(1);
            if (step.startsWith(QLatin1Char('+')))
                data->DayEntries().Ensure(key);
            else
                data->DayEntries().Delete(key);
        }
        const QString list = frame->LookupMonthDays(QStringLiteral("200901"));
        EXPECT_EQ(list, QString::fromLatin1(c.list));
        // Each January day must be marked exactly when its entry loads.
        for (int d = 1; d <= 31; ++d)
            EXPECT_EQ(CalendarGrid::DayListHas(list, d),
                      data->DayEntries().Load(DateToKey(QDate(2009, 1, d))).has_value())
                << "day " << d;
    }
}

TEST_F(CalendarFrameTest, ClosedDayListsGiveNoMarkers)
{
    setDays(QStringLiteral("200901"), QStringLiteral(";05;"));
    // With the database closed the lookup is empty, so no markers appear, yet the month's numbers
    // are still laid out.
    data->CloseDatabase();
    EXPECT_EQ(frame->LookupMonthDays(QStringLiteral("200901")), QString());
    frame->RefreshCalendar();
    showWithPanelHeight(300);
    EXPECT_TRUE(markerKeys(0).isEmpty());
    EXPECT_TRUE(day(0, 5)->isVisible());
    EXPECT_TRUE(day(0, 31)->isVisible());
}

TEST(CalendarPicturesTest, AreTwentyFourSquareOnATransparentGround)
{
    const std::pair<const char*, QImage> pictures[] = {{"entry", CalendarEntryPicture().toImage()},
                                                       {"highlight", CalendarHighlightPicture().toImage()},
                                                       {"previous", CalendarStepPicture(true).toImage()},
                                                       {"next", CalendarStepPicture(false).toImage()}};
    for (const auto& [name, image] : pictures) {
        EXPECT_EQ(image.size(), QSize(24, 24)) << name;
        EXPECT_TRUE(image.hasAlphaChannel()) << name;
        // The corners are transparent, and more than 20 mostly opaque pixels show that something
        // is drawn.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name;
        EXPECT_EQ(qAlpha(image.pixel(23, 23)), 0) << name;
        int opaque = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_GT(opaque, 20) << name;
    }
    // The ring leaves the number and the marker under it in sight.
    EXPECT_EQ(qAlpha(CalendarHighlightPicture().toImage().pixel(12, 12)), 0);
    // The two step glyphs point opposite ways.
    // The two step glyphs point opposite ways: the tip sits in the middle column.
    const QImage up = CalendarStepPicture(true).toImage();
    const QImage down = CalendarStepPicture(false).toImage();
    // The previous-month glyph is solid above the centre at row 9 and clear below it at row 15,
    // and the next-month glyph is the other way round.
    EXPECT_GT(qAlpha(up.pixel(12, 9)), 128);
    EXPECT_LT(qAlpha(up.pixel(12, 15)), 64);
    EXPECT_GT(qAlpha(down.pixel(12, 15)), 128);
    EXPECT_LT(qAlpha(down.pixel(12, 9)), 64);
}

}  // namespace
}  // namespace qlr

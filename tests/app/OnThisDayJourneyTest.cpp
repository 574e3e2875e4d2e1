// "On This Day" from the user's side: the command, the listing, opening a
// day from it, and the offer at start-up that leaves the keyboard to today.
#include "app/DayNavigation.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/SearchCommands.h"
#include "app/StatusBarClock.h"
#include "editors/BaseEditorUnit.h"
#include "editors/CustomPageControl.h"
#include "editors/DayEditorUnit.h"
#include "editors/RichEdit.h"
#include "panels/CalendarEntriesUnit.h"
#include "search/OnThisDayUnit.h"
#include "search/SearchResultsPanel.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWindow>

#include "ProgramFixture.h"

using namespace qlr;

namespace {

// Seeds four entries, enciphered with the default pass phrase, before the program starts. The
// fixture clock puts today on 5 January 2009.
class OnThisDayJourneyTest : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        TLbBlowfish key;
        key.SetPassPhrase(kDefaultPassPhrase);
        Connection c;
        c.open(paths.database());
        auto entry = [&](qint64 dateKey, const QByteArray& rtf) {
            // EncipherText returns an optional-like result, which is dereferenced to get the
            // stored bytes.
            c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {dateKey, *EncipherText(rtf, key)});
        };
        entry(20080105, "{\\rtf1 Skating on the pond.\\par And cocoa after.}");
        // This entry has an empty body. The listing below shows 2 entries, not 3, so entries with
        // no text are left out.
        entry(20070105, "{\\rtf1 }");
        entry(20060105, "{\\rtf1 Snow day.}");
        // This entry falls on a different day of the year and is never listed for 5 January.
        entry(20081231, "{\\rtf1 New Year's Eve.}");
    }
    void writeSettings(bool showOnThisDay)
    {
        QFile ini(paths.settings());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[OnStartup]\nShowSplash=0\nShowOnThisDay=" + QByteArray(showOnThisDay ? "1" : "0")
                  + "\n[Updates]\nFrequency=1\n");
    }
    QString activeDayKey()
    {
        auto* day = qobject_cast<TDayEditorFrame*>(workspace().ActiveEditor());
        // Returns an empty key when no editor is active or the active one is not a day editor.
        return day ? day->DateKey : QString();
    }
    bool panelShown() { return TMainLayout::shown(form().layout().SearchResultsPanel); }
    QAction* onThisDay() { return program->search().onThisDay()->OnThisDayAction; }
};

}  // namespace

TEST_F(OnThisDayJourneyTest, CommandListsEarlierYearsAndAClickOpensThatDay)
{
    start();
    EXPECT_TRUE(form().GoMenu->actions().contains(onThisDay()));
    EXPECT_TRUE(program->days().calendar()->CalendarPopup->actions().contains(onThisDay()));
    ASSERT_FALSE(panelShown());

    onThisDay()->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(panelShown());
    TSearchResultsPanel& panel = *program->search().searchResults();
    TSearchStringGrid* grid = panel.SearchStringGrid();
    // Days ago are counted from 5 January 2009: 366 back to 2008 because 2008 was a leap year, and
    // 365 + 365 + 366 = 1096 back to 2006.
    EXPECT_EQ(panel.SearchResultsLabel2->text(), "On This Day  [January 5]  (2 entries found)");
    EXPECT_EQ(program->status().statusText(0), "On This Day: 2 entries from earlier years.");
    ASSERT_EQ(grid->hitCount(), 2);
    const QStringList expected[] = {
        {"1", "Calendar Entry", "Saturday - January  5, 2008", "366", "Skating on the pond."},
        {"2", "Calendar Entry", "Thursday - January  5, 2006", "1096", "Snow day."}};
    for (int row = 0; row < 2; ++row) {
        const QStringList cells = {grid->cell(row, TSearchStringGrid::Ordinal),
                                   grid->cell(row, TSearchStringGrid::Type), grid->cell(row, TSearchStringGrid::Entry),
                                   grid->cell(row, TSearchStringGrid::DaysAgo),
                                   grid->cell(row, TSearchStringGrid::Excerpt)};
        EXPECT_EQ(cells, expected[row]);
    }

    // The keys stayed with today's entry.
    type("Hi");
    EXPECT_EQ(activeDayKey(), "20090105");
    EXPECT_EQ(workspace().ActiveEditor()->RichEdit->toPlainText(), "Hi");

    // A click on the second row opens 5 January 2006; the caption and the editor text follow that
    // day.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 6)).center());
    EXPECT_EQ(activeDayKey(), "20060105");
    EXPECT_EQ(form().windowTitle(), "Quillary: January  5, 2006 - Thursday");
    EXPECT_EQ(workspace().ActiveEditor()->RichEdit->toPlainText(), "Snow day.");
}

TEST_F(OnThisDayJourneyTest, WithNothingToShowTheStatusBarSaysSoAndNoPanelOpens)
{
    // Moves today to 6 January, a date with no earlier-year entries.
    clock.set(QDateTime(QDate(2009, 1, 6), QTime(9, 0)));
    start();
    onThisDay()->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(program->status().statusText(0), "No entries on January 6 in earlier years.");
}

TEST_F(OnThisDayJourneyTest, StartUpOffersTheListOnlyWhenAskedAndWithEntriesAndTheUserTypesAtOnce)
{
    struct Case {
        bool setting;
        QDate today;
        bool listed;
    } cases[] = {
        {true, QDate(2009, 1, 5), true},
        {true, QDate(2009, 1, 6), false},
        {false, QDate(2009, 1, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " " << c.today.day());
        // The settings file is rewritten before each start, so each case reads its own
        // ShowOnThisDay value.
        writeSettings(c.setting);
        clock.set(QDateTime(c.today, QTime(8, 0)));
        start();
        EXPECT_EQ(panelShown(), c.listed);
        if (c.listed) {
            EXPECT_EQ(program->search().searchResults()->SearchStringGrid()->hitCount(), 2);
        }
        type("Morning");
        EXPECT_EQ(activeDayKey(), DateToKey(c.today));
        EXPECT_EQ(workspace().ActiveEditor()->RichEdit->toPlainText(), "Morning");
        form().close();
        // Destroying the program lets the next case start again from the on-disk state.
        program.reset();
        // Today's words were saved on closing; the next start begins without them.
        Connection db;
        db.open(paths.database());
        // DateToKey gives a string, which is converted to a number to match the integer date
        // column.
        db.exec("DELETE FROM Entry WHERE sYYYYMMDD = ?", {DateToKey(c.today).toLongLong()});
    }
}

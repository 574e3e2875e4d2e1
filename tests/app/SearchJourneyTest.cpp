// Searching from the user's side: the dialog, the results and opening hits.
#include "app/DayNavigation.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/SearchCommands.h"
#include "app/Startup.h"
#include "app/StatusBarClock.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "editors/BaseEditorUnit.h"
#include "editors/DocumentEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "shading/ShadeUnit.h"
#include "search/SearchResultsPanel.h"
#include "search/SearchUnit.h"
#include "storage/DatabaseUnit.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>

#include "AppFolderFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

// Builds a minimal RTF document from plain paragraphs. Each paragraph is joined with "\par" and a
// newline, and a final "\par" closes the last one, so {"a", "b"} becomes "...a\par\nb\par\n}". The
// text goes through toLatin1, so only Latin-1 characters come through.
QByteArray Rtf(const QStringList& paragraphs)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + paragraphs.join("\\par\n").toLatin1()
           + "\\par\n}";
}

// Gives every test an app folder whose database holds three enciphered calendar entries. It also
// pins the clock and scripts message boxes, so dates, "days ago" and dialogs come out the same on
// every run.
class SearchJourneyTest : public test::AppFolderFixture {
protected:
    void SetUp() override
    {
        test::AppFolderFixture::SetUp();
        // The rows are written straight into the database before any Startup runs, so the program
        // finds them already stored.
        Connection c;
        c.open(paths.database());
        // Entry text is stored enciphered under kDefaultPassPhrase. EncipherText's result is
        // dereferenced, so enciphering must succeed here.
        TLbBlowfish key;
        key.SetPassPhrase(kDefaultPassPhrase);
        auto entry = [&](qint64 dateKey, const QStringList& text) {
            c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {dateKey, *EncipherText(Rtf(text), key)});
        };
        // The tests below expect "sea" to give 7 excerpts in 2 entries: 2 from 20090104 and 5 from
        // 20090101, one for each matching paragraph. 20090103 has none.
        entry(20090104, {"A walk by the sea.", "The sea was grey, the sea was cold."});
        entry(20090103, {"Nothing to say."});
        entry(20090101, {"New year by the sea", "and more sea", "sea again", "the sea", "last sea"});
        // The month row lists days 01, 03 and 04, the same days as the three entries inserted
        // above.
        c.exec("INSERT INTO MonthLookup (YearMonth, Days) VALUES (200901, ';01;03;04;')");
    }

    TSearchForm& search(Startup& s) { return s.search().searchForm(); }
    // The panel is dereferenced without a check. ASearchStoppedAtItsLimit calls this before any
    // search, so the panel is expected to exist from startup.
    TSearchResultsPanel& results(Startup& s) { return *s.search().searchResults(); }
    QTextEdit* activeText(Startup& s)
    {
        TBaseEditorFrame* e = s.mainForm().workspace()->ActiveEditor();
        // Returns null when no editor is active, so callers check it before use.
        return e ? e->RichEdit : nullptr;
    }
    // Opens the dialog through SearchAction, types the text and presses OK. It then waits until
    // isSearching turns false, because the search runs beside the window and OK returns before it
    // ends.
    void runSearch(Startup& s, const QString& text)
    {
        s.search().SearchAction->trigger();
        search(s).SearchComboBox->setEditText(text);
        search(s).OkButton->click();
        ASSERT_TRUE(test::WaitUntil([&] { return !search(s).isSearching(); }));
    }
    // Shows the window, active, with 3 January open; its text.
    QTextEdit* showWithDayOpen(Startup& s)
    {
        s.mainForm().show();
        QApplication::setActiveWindow(&s.mainForm());
        // 3 January holds no "sea", so typing into it leaves the 7 "sea" hits the tests expect
        // unchanged.
        s.days().OpenDay(QDate(2009, 1, 3));
        return activeText(s);
    }
    // Starts a search that holds after each record with rows until `go` is
    // released (never for ever), and returns once the first record is held.
    void startHeldSearch(Startup& s, const QString& text, std::counting_semaphore<>& go, std::atomic<int>& reached)
    {
        // The hook runs once for each record with rows. It counts the arrival, then blocks on `go`
        // for at most 120 seconds, so the test decides when the search moves on. Each release(n)
        // lets n more records pass. `go` and `reached` are captured by reference, so callers clear
        // the hook with setRecordHook({}) before they go out of scope.
        search(s).setRecordHook([&] {
            ++reached;
            (void)go.try_acquire_for(std::chrono::seconds(120));
        });
        s.search().SearchAction->trigger();
        search(s).SearchComboBox->setEditText(text);
        search(s).OkButton->click();
        // Returns only once the newest record is held, so the caller sees a search that is
        // certainly still running.
        ASSERT_TRUE(test::WaitUntil([&] { return reached >= 1; }));
    }

    // Fixes "now" at 5 January 2009 21:30, so 1 January is 4 days ago. useClock is declared after
    // clock, so it is built after clock and destroyed before it.
    FixedClock clock{QDateTime(QDate(2009, 1, 5), QTime(21, 30))};
    ScopedClock useClock{clock};
    test::ScriptedMessages messages;
};

}  // namespace

TEST_F(SearchJourneyTest, DialogCaptionsDefaultsActionsAndHistory)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TSearchCommands& commands = s.search();
    EXPECT_EQ(commands.SearchAction->shortcut(), QKeySequence("Ctrl+Shift+F"));
    EXPECT_EQ(commands.SearchCalendarAction->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(commands.SearchDocumentAction->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(commands.SearchAction->text(), "Search All Entries");
    const QList<QAction*> menu = s.mainForm().EditMenu->actions();
    for (QAction* a : {commands.SearchAction, commands.SearchCalendarAction, commands.SearchDocumentAction})
        EXPECT_TRUE(menu.contains(a)) << a->text().toStdString();
    // The dialog is made when a command first needs it, not at start.
    EXPECT_EQ(s.mainForm().findChild<TSearchForm*>(), nullptr);

    // The document command is the first to need the dialog, so this trigger creates it.
    commands.SearchDocumentAction->trigger();
    ASSERT_EQ(s.mainForm().findChildren<TSearchForm*>().size(), 1);
    TSearchForm& f = *s.mainForm().findChild<TSearchForm*>();
    EXPECT_EQ(&search(s), &f) << "made once";
    EXPECT_EQ(f.windowTitle(), "Search");
    EXPECT_EQ(f.TitleLabel->text(), "Search Entries");
    // Defaults on first creation: the 365-day range, with case and whole-word matching off.
    EXPECT_TRUE(f.Days365RadioButton->isChecked());
    EXPECT_FALSE(f.MatchCaseCheckBox->isChecked());
    EXPECT_FALSE(f.WholeWordCheckBox->isChecked());
    f.CancelButton->click();

    // The range choice is set by hand before the next command. The asserts below show each command
    // sets only the Entries/OtherDocs boxes and leaves the range as chosen.
    f.AllEntriesRadioButton->setChecked(true);
    commands.SearchDocumentAction->trigger();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.EntriesCheckBox->isChecked());
    EXPECT_TRUE(f.OtherDocsCheckBox->isChecked());
    EXPECT_TRUE(f.AllEntriesRadioButton->isChecked());  // the range keeps its choice
    // The calendar command flips the two boxes the other way: entries only, no other documents.
    commands.SearchCalendarAction->trigger();
    EXPECT_TRUE(f.EntriesCheckBox->isChecked());
    EXPECT_FALSE(f.OtherDocsCheckBox->isChecked());
    f.CancelButton->click();
    EXPECT_FALSE(f.isVisible());

    // History: newest first, an exact repeat is not added again, case counts.
    for (const char* t : {"sea", "walk", "sea", "Sea"})
        runSearch(s, t);
    QStringList items;
    for (int i = 0; i < f.SearchComboBox->count(); ++i)
        items.append(f.SearchComboBox->itemText(i));
    // Worked trace: after "sea" and "walk" the list is [walk, sea]. The repeated "sea" is neither
    // added nor moved, so it stays [walk, sea]. "Sea" differs in case, so it is added in front,
    // giving [Sea, walk, sea].
    EXPECT_EQ(items, QStringList({"Sea", "walk", "sea"}));
    EXPECT_EQ(s.mainForm().findChildren<TSearchForm*>().size(), 1) << "made once";
}

// The grid of hits is made at the first listing, once, and takes its place
// in the Tab order after the quick search box, before the editors opened
// earlier.
TEST_F(SearchJourneyTest, TheGridIsMadeAtTheFirstListingAndTabReachesItFromTheQuickSearchBox)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    ASSERT_NE(showWithDayOpen(s), nullptr);
    // No grid exists before the first listing.
    EXPECT_EQ(form.findChild<TSearchStringGrid*>(), nullptr);
    runSearch(s, "sea");
    TSearchResultsPanel& panel = results(s);
    TSearchStringGrid* grid = panel.SearchStringGrid();
    EXPECT_EQ(form.findChildren<TSearchStringGrid*>(), QList<TSearchStringGrid*>{grid}) << "made once";
    EXPECT_TRUE(grid->isVisible());

    // The next widget the Tab key can reach after the quick search box, shown or not.
    QWidget* next = panel.QuickSearchEdit->nextInFocusChain();
    while (next != panel.QuickSearchEdit && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, grid) << next->objectName().toStdString();

    // A real Tab key press confirms that the chain order is what the keyboard follows.
    QApplication::setActiveWindow(&form);
    panel.QuickSearchEdit->setFocus();
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == panel.QuickSearchEdit; }));
    QTest::keyClick(panel.QuickSearchEdit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(SearchJourneyTest, ResultsListedAndEachHitOpensWithItsMatchSelected)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.show();
    QApplication::setActiveWindow(&form);
    // The panel stays hidden until a search lists something.
    ASSERT_FALSE(TMainLayout::shown(form.layout().SearchResultsPanel));
    runSearch(s, "sea");
    TSearchResultsPanel& panel = results(s);
    TSearchStringGrid* grid = panel.SearchStringGrid();
    EXPECT_TRUE(TMainLayout::shown(form.layout().SearchResultsPanel));
    EXPECT_FALSE(search(s).isVisible());
    // The caption puts two spaces around the bracketed text and counts both excerpts and entries.
    EXPECT_EQ(panel.SearchResultsLabel2->text(), "Search Results  [sea]  (7 excerpts found in 2 entries)");
    EXPECT_EQ(s.status().statusText(0), "Finished Searching.");
    EXPECT_FALSE(s.status().progressBar()->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // 7 hits plus one trailing empty row, whose Location is empty.
    ASSERT_EQ(grid->rowCount(), 8);
    EXPECT_TRUE(grid->cell(7, TSearchStringGrid::Location).isEmpty());
    // Single-digit days are padded with a space, which is why the text shows two spaces before
    // "4".
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::Entry), "Sunday - January  4, 2009");
    EXPECT_EQ(grid->cell(2, TSearchStringGrid::Entry), "Thursday - January  1, 2009");
    // From the fixed clock: 5 January minus 1 January gives "4".
    EXPECT_EQ(grid->cell(2, TSearchStringGrid::DaysAgo), "4");
    for (int c : {0, 1, 2, 3, 9, 10})
        EXPECT_TRUE(grid->isColumnHidden(c)) << c;
    EXPECT_EQ(grid->columnWidth(8), 600);
    EXPECT_EQ(grid->model()->headerData(8, Qt::Horizontal).toString(), "Matching Excerpt");

    // The second row of a record opens the same day with its own match selected.
    grid->setCurrentCell(1, 8);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 8)).center());
    QTextEdit* text = activeText(s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(form.windowTitle(), "Quillary: January  4, 2009 - Sunday");
    EXPECT_EQ(text->textCursor().selectedText(), "sea");
    EXPECT_EQ(text->textCursor().selectionStart(), QString("A walk by the sea.\nThe ").size());
    EXPECT_EQ(panel.lastOpenedRow(), 1);
    const auto tabs = form.workspace()->tabs().size();

    // Stepping with the keys replaces the opened tab instead of adding one.
    for (int row = 2; row <= 6; ++row) {
        QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_EQ(panel.lastOpenedRow(), row);
        EXPECT_EQ(form.workspace()->tabs().size(), tabs);
        EXPECT_EQ(activeText(s)->textCursor().selectedText(), "sea");
    }
    EXPECT_EQ(form.windowTitle(), "Quillary: January  1, 2009 - Thursday");
    // "last sea" starts after 19 + 12 + 9 + 7 characters plus 4 breaks, and "last " adds 5 more:
    // 56.
    EXPECT_EQ(activeText(s)->textCursor().selectionStart(),
              QString("New year by the sea\nand more sea\nsea again\nthe sea\nlast ").size());

    // The empty last row opens nothing; Enter hands the keyboard to the editor.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(panel.lastOpenedRow(), 6);
    panel.OpenHit(7);
    EXPECT_EQ(form.workspace()->tabs().size(), tabs);
    QApplication::setActiveWindow(&form);  // the window manager's part once the dialog hides
    grid->setCurrentCell(0, 8);
    // Return on row 0 opens 4 January again and moves focus into its editor.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), activeText(s));
    EXPECT_EQ(form.windowTitle(), "Quillary: January  4, 2009 - Sunday");
}

// A document filed under the category "Calendar Entry" opens as the document
// it is.
TEST_F(SearchJourneyTest, ADocumentFiledUnderCalendarEntryOpensAsADocument)
{
    {
        Connection c;
        c.open(paths.database());
        TLbBlowfish key;
        key.SetPassPhrase(kDefaultPassPhrase);
        // The document's Category is the same text the grid shows for calendar entries.
        c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
               {QStringLiteral("Tide table"), QStringLiteral("Calendar Entry"),
                *EncipherText(Rtf({"High tide", "seal colony"}), key)});
    }
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.show();
    runSearch(s, "seal");
    TSearchStringGrid* grid = results(s).SearchStringGrid();
    // Only "seal" in this document matches; the calendar entries hold "sea" but never "seal".
    ASSERT_EQ(grid->hitCount(), 1);
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::Type), "Calendar Entry");
    // The grid records the hit's kind apart from its Type text. Opening goes by kind, so a
    // document editor opens even though the Type column reads "Calendar Entry".
    EXPECT_EQ(grid->kind(0), SearchHitKind::Document);
    results(s).OpenHit(0);
    auto* doc = qobject_cast<TDocumentEditorFrame*>(form.workspace()->ActiveEditor());
    ASSERT_NE(doc, nullptr);
    // The caption uses the document's Name, not a date.
    EXPECT_EQ(form.windowTitle(), "Quillary: Tide table");
    EXPECT_EQ(doc->RichEdit->textCursor().selectedText(), "seal");
}

TEST_F(SearchJourneyTest, ExcerptsOfTheSecondRecordAreTintedAndAnEmptySearchListsNothing)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    s.mainForm().resize(1000, 700);
    s.mainForm().show();
    runSearch(s, "sea");
    TSearchStringGrid* grid = results(s).SearchStringGrid();
    // The Color column alternates by record: "0" for both 20090104 rows, "1" from the first
    // 20090101 row.
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::Color), "0");
    EXPECT_EQ(grid->cell(2, TSearchStringGrid::Color), "1");
    // With no selection and no current cell, no highlight covers the tint in the screenshot.
    grid->clearSelection();
    grid->setCurrentCell(-1, -1);
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect tinted = grid->visualRect(grid->model()->index(2, 5));
    const QRect plain = grid->visualRect(grid->model()->index(0, 5));
    // Samples 3 pixels inside the right edge of column 5, at the cell's vertical middle, on a
    // tinted row and on a plain row.
    EXPECT_EQ(QColor(shot.pixel(tinted.right() - 3, tinted.center().y())), QColor(236, 239, 249));
    EXPECT_NE(QColor(shot.pixel(plain.right() - 3, plain.center().y())), QColor(236, 239, 249));

    runSearch(s, "");
    // With no entries counted, the caption uses single spaces and omits the "in N entries" part.
    EXPECT_EQ(results(s).SearchResultsLabel2->text(), "Search Results [] (0 excerpts found)");
    // Only the trailing empty row remains.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(s.status().statusText(0), "Finished Searching.");
}

TEST_F(SearchJourneyTest, ASearchStoppedAtItsLimitSaysSoInTheStatusBar)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TSearchStringGrid* grid = results(s).SearchStringGrid();
    // The first limit caps the listing at 3 excerpts.
    search(s).setLimits({3, size_t(1) << 30});
    runSearch(s, "sea");
    EXPECT_EQ(grid->hitCount(), 3);
    // Worked count: both 20090104 rows plus the first 20090101 row give 3 excerpts in 2 entries,
    // and the status names the cap.
    EXPECT_EQ(s.status().statusText(0), "Finished Searching: too many matches, listing the first 3 excerpts.");
    EXPECT_EQ(results(s).SearchResultsLabel2->text(), "Search Results  [sea]  (3 excerpts found in 2 entries)");

    // A search that lists every hit within the limit finishes as ever.
    search(s).setLimits({7, size_t(1) << 30});
    runSearch(s, "sea");
    EXPECT_EQ(grid->hitCount(), 7);
    EXPECT_EQ(s.status().statusText(0), "Finished Searching.");
}

TEST_F(SearchJourneyTest, PanelMinimisesToItsTitleAndRestores)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    s.mainForm().resize(1000, 700);
    s.mainForm().show();
    runSearch(s, "sea");
    TSearchResultsPanel& panel = results(s);
    QApplication::processEvents();
    EXPECT_EQ(panel.panelHeight(), TSearchResultsPanel::kRestoredHeight);
    EXPECT_TRUE(panel.SearchMinSpeedButton->isVisible());
    // Minimising leaves only the 27-pixel title. The minimise button hides, and SearchImage shows
    // a pointing hand to mark it as the way back.
    panel.SearchMinSpeedButton->click();
    QApplication::processEvents();
    EXPECT_EQ(panel.panelHeight(), 27);
    EXPECT_FALSE(panel.SearchMinSpeedButton->isVisible());
    EXPECT_EQ(panel.SearchImage->cursor().shape(), Qt::PointingHandCursor);
    // Clicks 5 pixels down the image, inside the 27-pixel title strip.
    QTest::mouseClick(panel.SearchImage, Qt::LeftButton, {}, QPoint(panel.SearchImage->width() / 2, 5));
    QApplication::processEvents();
    EXPECT_EQ(panel.panelHeight(), 200);
    EXPECT_EQ(panel.SearchImage->cursor().shape(), Qt::ArrowCursor);

    // A search while minimised brings the panel back to 200.
    panel.SearchMinSpeedButton->click();
    runSearch(s, "walk");
    QApplication::processEvents();
    EXPECT_EQ(panel.panelHeight(), 200);
    // The close button hides the panel entirely.
    panel.SearchCloseButton->click();
    EXPECT_FALSE(TMainLayout::shown(s.mainForm().layout().SearchResultsPanel));
}

TEST_F(SearchJourneyTest, SearchForTakesAtMostThirtyCharactersOfTheSelection)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    s.days().OpenDay(QDate(2009, 1, 4));
    QTextEdit* text = activeText(s);
    ASSERT_NE(text, nullptr);
    QTextCursor c(text->document());
    c.setPosition(0);
    // The first 29 characters span the paragraph break, which appears as a space in the search
    // text: 18 + 1 + 10 = 29.
    c.setPosition(29, QTextCursor::KeepAnchor);
    text->setTextCursor(c);
    s.search().SearchForAction->trigger();
    EXPECT_EQ(search(s).SearchComboBox->currentText(), "A walk by the sea. The sea wa");
    // Search For ticks both sources.
    EXPECT_TRUE(search(s).EntriesCheckBox->isChecked() && search(s).OtherDocsCheckBox->isChecked());
    c.setPosition(0);
    // 40 characters are selected, but only the first 30 ("...sea was") are taken.
    c.setPosition(40, QTextCursor::KeepAnchor);
    text->setTextCursor(c);
    s.search().SearchForAction->trigger();
    EXPECT_EQ(search(s).SearchComboBox->currentText(), "A walk by the sea. The sea was");
}

TEST_F(SearchJourneyTest, TheKeyboardGoesToTheHitsOrBackToTheEditorWhenThereAreNone)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    ASSERT_NE(showWithDayOpen(s), nullptr);

    runSearch(s, "sea");
    QApplication::setActiveWindow(&form);  // the window manager's part once the dialog hides
    // With hits listed, the end of the search hands focus to the grid.
    EXPECT_EQ(QApplication::focusWidget(), results(s).SearchStringGrid());

    runSearch(s, "nowhere");
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(results(s).SearchStringGrid()->hitCount(), 0);
    // With no hits, focus goes back to the active editor instead.
    EXPECT_EQ(QApplication::focusWidget(), activeText(s));
}

// The search runs beside the window: held at a record, the window still
// answers, and Esc or the Stop button ends the search with the rows listed so
// far kept and counted in the status text.
TEST_F(SearchJourneyTest, EscOrStopEndsARunningSearchWhileTheWindowAnswers)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    QTextEdit* text = showWithDayOpen(s);
    ASSERT_NE(text, nullptr);
    TSearchResultsPanel& panel = results(s);
    TSearchStringGrid* grid = panel.SearchStringGrid();
    // The same checks run once for each way of stopping.
    const struct {
        const char* how;
        std::function<void()> stop;
    } cases[] = {
        {"Esc", [&] { QTest::keyClick(text, Qt::Key_Escape); }},
        {"Stop button", [&] { panel.SearchStopButton->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // `go` starts at 0, so the hook blocks at the first record until it is released.
        std::counting_semaphore<> go(0);
        std::atomic<int> reached{0};
        startHeldSearch(s, "sea", go, reached);
        // The newest entry's two rows are listed and the search is held.
        ASSERT_TRUE(test::WaitUntil([&] { return reached == 1 && grid->hitCount() == 2; }));
        EXPECT_TRUE(search(s).isSearching());
        EXPECT_TRUE(panel.SearchStopButton->isVisible());
        // The window answers while the search is held.
        bool answered = false;
        // The posted call can only run if the GUI thread's event loop is free while the search is
        // held.
        QTimer::singleShot(0, &form, [&] { answered = true; });
        EXPECT_TRUE(test::WaitUntil([&] { return answered; }));
        QTest::keyClicks(text, "ab");
        EXPECT_TRUE(text->toPlainText().contains("ab"));

        c.stop();
        // Releasing lets the held hook return so the search can notice the stop. Only the 2 rows
        // listed before the stop are kept.
        go.release(10);
        ASSERT_TRUE(test::WaitUntil([&] { return !search(s).isSearching(); }));
        EXPECT_EQ(grid->hitCount(), 2);
        EXPECT_EQ(s.status().statusText(0), "Search stopped: 2 excerpts found in 1 entries.");
        EXPECT_FALSE(panel.SearchStopButton->isVisible());
        EXPECT_FALSE(s.status().progressBar()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The hook captures `go` and `reached` by reference, and both end with this iteration, so
        // it is cleared before they do.
        search(s).setRecordHook({});
    }
    // Once stopped, a search runs to its end again.
    runSearch(s, "sea");
    EXPECT_EQ(grid->hitCount(), 7);
    EXPECT_EQ(s.status().statusText(0), "Finished Searching.");
}

// A search that ends while the user writes elsewhere leaves the keys there;
// one left alone hands them to its rows, as before.
TEST_F(SearchJourneyTest, TheEndOfASearchNeverTakesTheKeysFromSomeoneTyping)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    QTextEdit* text = showWithDayOpen(s);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TSearchStringGrid* grid = results(s).SearchStringGrid();
    // One pass types into the editor while the search is held and one does not. Both passes check
    // where focus lands when the search ends.
    for (const bool typing : {true, false}) {
        SCOPED_TRACE(typing ? "typing" : "idle");
        std::counting_semaphore<> go(0);
        std::atomic<int> reached{0};
        startHeldSearch(s, "sea", go, reached);
        QApplication::setActiveWindow(&form);
        text->setFocus();
        ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == text; }));
        if (typing)
            QTest::keyClicks(text, "ab");
        // 100 releases are more than the records there are, so the search runs to its end.
        go.release(100);
        ASSERT_TRUE(test::WaitUntil([&] { return !search(s).isSearching(); }));
        search(s).setRecordHook({});
        EXPECT_EQ(grid->hitCount(), 7);
        // Focus stays in the text when the user typed during the search, and moves to the grid
        // when the user did not.
        EXPECT_EQ(QApplication::focusWidget(), typing ? static_cast<QWidget*>(text) : static_cast<QWidget*>(grid));
    }
}

TEST_F(SearchJourneyTest, AnOpenTextWithUnsavedChangesIsSearchedAsItStands)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    s.mainForm().show();
    s.days().OpenDay(QDate(2009, 1, 3));
    QTextEdit* text = activeText(s);
    ASSERT_NE(text, nullptr);
    QTextCursor c(text->document());
    c.movePosition(QTextCursor::End);
    text->setTextCursor(c);
    // Typed at the end of 3 January, so the editor is modified and the change is unsaved.
    QTest::keyClicks(text, " An albatross");
    ASSERT_TRUE(s.mainForm().workspace()->ActiveEditor()->fbIsModified());

    runSearch(s, "albatross");
    TSearchStringGrid* grid = results(s).SearchStringGrid();
    ASSERT_EQ(grid->hitCount(), 1);
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::Location), "20090103");
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::Excerpt), "Nothing to say. An albatross");
    // The match begins after "Nothing to say. An ": 15 + 1 + 3 = 19.
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::TextOffset), "19");
    // The stored texts of the others are searched as before.
    runSearch(s, "walk");
    EXPECT_EQ(grid->hitCount(), 1);
}

// What a listing of its own (the quick search) hands the panel replaces the rows at once.
TEST_F(SearchJourneyTest, ShowHitsReplacesTheRowsAndTheCaption)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TSearchResultsPanel& panel = results(s);
    runSearch(s, "sea");
    ASSERT_EQ(panel.SearchStringGrid()->hitCount(), 7);
    // Only the fields set here matter. hits[0] keeps the default kind, and hits[1] is made a
    // document.
    std::vector<SearchHit> hits(2);
    hits[0].location = "20090104";
    hits[0].ordinal = "1";
    hits[0].type = "Calendar Entry";
    hits[0].excerpt = "A walk";
    hits[0].start = "3";
    hits[0].length = "4";
    hits[0].textOffset = "2";
    hits[1].kind = SearchHitKind::Document;
    hits[1].location = "Notes";
    hits[1].type = "Misc";
    hits[1].excerpt = "walk on";
    panel.ShowHits(hits, "Quick [walk]");
    TSearchStringGrid* grid = panel.SearchStringGrid();
    EXPECT_EQ(grid->hitCount(), 2);
    // Two hits plus the trailing empty row. That empty row has no kind, as the has_value check
    // shows.
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(panel.SearchResultsLabel2->text(), "Quick [walk]");
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::Excerpt), "A walk");
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::Start), "3");
    EXPECT_EQ(grid->cell(0, TSearchStringGrid::TextOffset), "2");
    EXPECT_EQ(grid->cell(1, TSearchStringGrid::Type), "Misc");
    EXPECT_EQ(grid->kind(1), SearchHitKind::Document);
    EXPECT_FALSE(grid->kind(2).has_value());
    // An empty list leaves only the empty row.
    panel.ShowHits({}, "Quick []");
    EXPECT_EQ(grid->hitCount(), 0);
    EXPECT_EQ(grid->rowCount(), 1);
}

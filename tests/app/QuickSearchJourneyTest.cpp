// The quick search from the user's side: the command, typing, opening a row,
// Esc, and the rows following what the user saves.
#include "app/AppActions.h"
#include "app/MainLayout.h"
#include "app/QuickSearch.h"
#include "app/SearchCommands.h"
#include "editors/BaseEditorUnit.h"
#include "editors/RichEdit.h"
#include "search/SearchResultsPanel.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"

#include <QAction>
#include <QLineEdit>
#include <QTextCursor>

#include "ProgramFixture.h"

using namespace qlr;

namespace {

class QuickSearchJourney : public test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        Connection c;
        c.open(paths.database());
        TLbBlowfish key;
        key.SetPassPhrase(kDefaultPassPhrase);
        auto entry = [&](qint64 dateKey, const QByteArray& paragraphs) {
            const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 " + paragraphs + "}";
            c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {dateKey, *EncipherText(rtf, key)});
        };
        entry(20090104, "A walk by the SEA.\\par\nCaf\\'e9 au lait\\par\n");
        entry(20090101, "New year by the sea\\par\n");
        c.exec("INSERT INTO MonthLookup (YearMonth, Days) VALUES (200901, ';01;04;')");
    }

    TSearchResultsPanel& panel() { return *program->search().searchResults(); }
    TSearchStringGrid& grid() { return *panel().SearchStringGrid(); }
    QLineEdit& box() { return *panel().QuickSearchEdit; }
    QTextEdit* activeText()
    {
        TBaseEditorFrame* e = workspace().ActiveEditor();
        return e ? e->RichEdit : nullptr;
    }
    // Types into the box and waits for the rows of the complete index.
    [[nodiscard]] bool typeAndWait(const QString& text, int rows)
    {
        box().clear();
        QTest::keyClicks(&box(), text);
        return test::WaitUntil([&] {
            return !program->quickSearch().indexing() && grid().hitCount() == rows
                   && panel().SearchResultsLabel2->text().contains("[" + text + "]")
                   && !panel().SearchResultsLabel2->text().contains("still reading");
        });
    }
};

}  // namespace

TEST_F(QuickSearchJourney, TheIndexIsReadOnceTheWindowIsUp)
{
    // Reading every record would take a core from the start: nothing is read
    // before the window has settled, and everything after.
    program = std::make_unique<Startup>(paths);
    ASSERT_TRUE(program->Run());
    EXPECT_FALSE(program->quickSearch().indexing());
    EXPECT_EQ(program->quickSearch().indexed(), 0u);
    QSignalSpy settled(&form(), &TMainForm::settled);
    ASSERT_TRUE(test::WaitForSignals(settled));
    // The two days written before the start, whatever else the start adds.
    EXPECT_TRUE(test::WaitUntil([&] { return program->quickSearch().indexed() >= 2u; }));
}

TEST_F(QuickSearchJourney, TypedRowsOpenWithTheMatchSelectedAndFollowSaves)
{
    start();
    QAction* command = form().appActions()[AppAction::QuickSearchAction];
    EXPECT_EQ(command->shortcut(), QKeySequence("Ctrl+Shift+Q"));
    ASSERT_FALSE(TMainLayout::shown(form().layout().SearchResultsPanel));
    press(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(TMainLayout::shown(form().layout().SearchResultsPanel));
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == &box(); }));

    // Accents and case ignored; every occurrence a row, newest first.
    ASSERT_TRUE(typeAndWait("cafe", 1)) << panel().SearchResultsLabel2->text().toStdString();
    EXPECT_EQ(grid().cell(0, TSearchStringGrid::Location), "20090104");
    EXPECT_EQ(grid().cell(0, TSearchStringGrid::Excerpt), u"Café au lait"_qs);
    EXPECT_EQ(panel().SearchResultsLabel2->text(), "Quick Search  [cafe]  (1 excerpts found in 1 entries)");
    ASSERT_TRUE(typeAndWait("sea", 2));
    EXPECT_EQ(grid().cell(0, TSearchStringGrid::Location), "20090104");
    EXPECT_EQ(grid().cell(1, TSearchStringGrid::Location), "20090101");

    // A click opens the day with the match selected.
    ASSERT_TRUE(typeAndWait("CAFÉ", 1));
    grid().setCurrentCell(0, TSearchStringGrid::Excerpt);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {},
                      grid().visualRect(grid().model()->index(0, TSearchStringGrid::Excerpt)).center());
    ASSERT_NE(activeText(), nullptr);
    EXPECT_EQ(activeText()->textCursor().selectedText(), u"Café"_qs);

    // Esc in the box hands the keys back to the editor.
    box().setFocus();
    QTest::keyClick(&box(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), activeText());

    // What the user saves is found at once; what they removed is not.
    QTextCursor c = activeText()->textCursor();
    c.select(QTextCursor::Document);
    c.insertText("Zebras at the zoo");
    activeText()->setTextCursor(c);
    workspace().SaveAction->trigger();
    ASSERT_TRUE(typeAndWait("zebra", 1));
    EXPECT_EQ(grid().cell(0, TSearchStringGrid::Location), "20090104");
    ASSERT_TRUE(typeAndWait("cafe", 0));
    EXPECT_EQ(panel().SearchResultsLabel2->text(), "Quick Search  [cafe]  (0 excerpts found in 0 entries)");
}

// The document list and the new/rename and open dialogs, on a real journal.
#include "testsupport/TestSupport.h"
#include "panels/AddDocument.h"
#include "panels/DocumentEntriesUnit.h"
#include "panels/OpenDocumentUnit.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../storage/JournalFixture.h"

using namespace qlr;

namespace {

// Builds on an open journal and adds a Settings read from the journal's settings path; each test
// works on its own journal.
class DocumentPanelsTest : public test::OpenJournalFixture {
protected:
    void SetUp() override
    {
        OpenJournalFixture::SetUp();
        // If the base fixture failed fatally there is no journal, and making Settings would touch
        // paths that were never set up.
        if (HasFatalFailure())
            return;
        settings = std::make_unique<Settings>(paths.settings());
    }
    void TearDown() override { data->CloseDatabase(); }
    void add(std::initializer_list<DocumentKey> keys)
    {
        // An ASSERT here returns only from this helper, and the test goes on with whatever
        // documents were created.
        for (const DocumentKey& k : keys)
            ASSERT_TRUE(data->Documents().Create(k));
    }
    // Each strip as "category:height/tag:names".
    static QStringList shown(const TDocumentEntriesFrame& f)
    {
        QStringList out;
        for (const CategoryStrip& s : f.strips())
            out.append(s.category + ":" + QString::number(s.height) + "/" + QString::number(s.tag) + ":"
                       + s.names.join(","));
        return out;
    }

    std::unique_ptr<Settings> settings;
    test::ScriptedMessages messages;
};

TEST_F(DocumentPanelsTest, ListGroupsByExactCategoryInOrderCollapsedAndFilterExpands)
{
    // Keys are name then category, and "hidden" has an empty category.
    add({{"beta", "Work"}, {"Alpha", "Work"}, {"x", "work"}, {"Zed", "apple"}, {"hidden", ""}});
    TDocumentEntriesFrame f(data->Documents(), *settings);
    f.RebuildDocumentList();
    // Categories are grouped exactly, so "Work" and "work" make two strips, and the empty category
    // gets none. Each strip starts collapsed at its 24-pixel title, while the tag holds its full
    // height, 24 per title plus 24 per line: 48 for one line, 72 for two. Names within a strip
    // sort ignoring case, so Alpha comes before beta.
    EXPECT_EQ(shown(f), QStringList({"apple:24/48:Zed", "Work:24/72:Alpha,beta", "work:24/48:x"}));
    // Three collapsed strips of 24 pixels each make 72.
    EXPECT_EQ(f.mainPanelHeight(), 72);
    EXPECT_EQ(f.MainPanel->height(), 72);
    // Three strips and four lines counted; the names stay unique across rebuilds.
    EXPECT_EQ(f.DocumentControlCounter, 7);
    EXPECT_EQ(f.strips().front().name(), "CategoryPanel0");

    // The filter matches ignoring case and expands every strip it leaves: "AL" keeps only Alpha,
    // shown at its full 48 pixels.
    f.FilterEdit->setText("AL");
    EXPECT_EQ(shown(f), QStringList({"Work:48/48:Alpha"}));
    // Rebuilding on a filter change keeps the caret where the typing left it.
    EXPECT_EQ(f.FilterEdit->cursorPosition(), 2);
    // A filter of spaces only counts as no filter, so all three strips come back.
    f.FilterEdit->setText("   ");
    EXPECT_EQ(shown(f).size(), 3);
    // Each rebuild counts on from the last, so the first strip's number is the counter minus the
    // seven names the last build used.
    EXPECT_EQ(f.strips().front().name(), "CategoryPanel" + QString::number(f.DocumentControlCounter - 7));
}

TEST_F(DocumentPanelsTest, AddingAndRemovingLinesKeepsEachStripsState)
{
    add({{"a", "One"}, {"b", "One"}, {"c", "Two"}});
    TDocumentEntriesFrame f(data->Documents(), *settings);
    // A zero delay lets expand and collapse take their final heights at once, so the checks see
    // them without waiting.
    f.setAnimationDelay(0);
    f.RebuildDocumentList();
    f.CategoryTitleMouseDown(0, Qt::LeftButton);  // One expands
    // Strip One is now fully open at 72, while Two stays at its title of 24 with a tag of 48.
    EXPECT_EQ(shown(f), QStringList({"One:72/72:a,b", "Two:24/48:c"}));

    f.AddDocumentToList("z", "One", false);  // expanded: shown at the bottom
    f.AddDocumentToList("d", "Two", false);  // collapsed: stays collapsed
    f.AddDocumentToList("n", "New", false);  // new strip at the bottom
    // The strip keeps its own state: One grows to 96 and shows z, Two stays at 24 with its tag
    // raised to 72, and the new category gets a collapsed strip at the bottom.
    EXPECT_EQ(shown(f), QStringList({"One:96/96:a,b,z", "Two:24/72:c,d", "New:24/48:n"}));
    // 96 for the open One plus 24 each for the collapsed Two and New makes 144.
    EXPECT_EQ(f.mainPanelHeight(), 96 + 24 + 24);

    f.RemoveDocumentFromList("b", "One");
    f.RemoveDocumentFromList("n", "New");
    f.RemoveDocumentFromList("c", "Two");
    // Removing n empties New, and that strip goes away; the other two shrink by one line and keep
    // their state.
    EXPECT_EQ(shown(f), QStringList({"One:72/72:a,z", "Two:24/48:d"}));

    f.ExpandAllCategories();
    EXPECT_EQ(shown(f), QStringList({"One:72/72:a,z", "Two:48/48:d"}));
    f.CollapseAllCategories();
    // Collapsing drops every strip to its 24-pixel title and leaves the tags alone.
    EXPECT_EQ(shown(f), QStringList({"One:24/72:a,z", "Two:24/48:d"}));
}

TEST_F(DocumentPanelsTest, ClicksOnTheListOpenToggleAndRememberTheirTargets)
{
    add({{"Plan \"A\"", "Work"}, {"Notes", "Work"}});
    TDocumentEntriesFrame f(data->Documents(), *settings);
    f.setAnimationDelay(0);
    int sounds = 0;
    // The sound player is replaced so the test can count sounds without playing any.
    f.setSoundPlayer([&sounds] { ++sounds; });
    f.resize(238, 400);
    f.show();
    f.RebuildDocumentList();
    QSignalSpy opened(&f, &TDocumentEntriesFrame::openDocumentRequested);
    // The first 24 pixels are the title of the only strip, Work.
    QTest::mouseClick(f.MainPanel, Qt::LeftButton, {}, QPoint(60, 10));  // the title
    EXPECT_TRUE(f.strips().front().expanded());
    EXPECT_EQ(sounds, 1);
    // Notes sorts first and takes 24 to 48, so y = 58 falls on the second line, Plan "A".
    QTest::mouseClick(f.MainPanel, Qt::LeftButton, {}, QPoint(60, 24 + 24 + 10));  // second line
    ASSERT_EQ(opened.size(), 1);
    // The quotes in the name are handed on unchanged.
    EXPECT_EQ(opened.front().at(0).toString(), "Plan \"A\"");
    EXPECT_EQ(opened.front().at(1).toString(), "Work");

    f.CategoryTitleMouseDown(0, Qt::RightButton);
    EXPECT_EQ(f.PopupCategory, "Work");
    // The popup is hidden so it doesn't take the following click.
    f.CategoryPopupMenu->hide();
    // The list ends at y = 72, so a click at 300 opens nothing.
    QTest::mouseClick(f.MainPanel, Qt::LeftButton, {}, QPoint(60, 300));  // below the list: nothing
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(DocumentPanelsTest, NewDialogChecksBlankNamesAndExistingPairsThenCreates)
{
    add({{"Plan", "Work"}});
    QList<DocumentKey> opened, created;
    TAddDocumentForm form(
        data->Documents(), *settings,
        {[&](const DocumentKey& k) { opened.append(k); }, [&](const DocumentKey& k) { created.append(k); }, {}});
    form.SetDocumentDialogMode("New");
    EXPECT_EQ(form.TitleLabel->text(), "New Document");
    form.show();
    // Only one category exists, so the box offers one entry.
    EXPECT_EQ(form.CategoryComboBox->count(), 1);

    struct Case {
        QString name, category, caption;
    };
    // Names and categories are trimmed before they are checked: a blank name or category is
    // refused, and " Plan " in " Work" matches the existing pair.
    for (const Case& c : {Case{"   ", "Work", "Invalid Document Name"}, Case{"x", " ", "Invalid Category Name"},
                          Case{" Plan ", " Work", "Document Already Exists"}}) {
        form.show();
        form.DocumentNameEdit->setText(c.name);
        form.CategoryComboBox->setEditText(c.category);
        form.OkButtonClick();
        EXPECT_EQ(messages.last().caption, c.caption);
        EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    }
    EXPECT_EQ(messages.count(), 3);
    // The existing pair is opened instead of created again.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), (DocumentKey{"Plan", "Work"}));
    EXPECT_TRUE(created.isEmpty());

    form.show();
    form.DocumentNameEdit->setText("  Fresh  ");
    form.CategoryComboBox->setEditText("Home ");
    form.OkButtonClick();
    // The stored key is the trimmed pair, not the text as typed.
    EXPECT_TRUE(data->Documents().Exists({"Fresh", "Home"}));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.front(), (DocumentKey{"Fresh", "Home"}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(DocumentPanelsTest, RenameDialogStartsFromTheSourceAndHandsOnThePair)
{
    add({{"Plan", "Work"}});
    QList<QPair<DocumentKey, DocumentKey>> renames;
    // The rename callback returns true, which the form takes as the rename having worked.
    TAddDocumentForm form(data->Documents(), *settings, {{}, {}, [&](const DocumentKey& from, const DocumentKey& to) {
                                                             renames.append({from, to});
                                                             return true;
                                                         }});
    form.SetDocumentDialogMode("Rename");
    // The source fills the name and category fields when the form is shown, with the name selected
    // so that typing replaces it.
    form.setRenameSource({"Plan", "Work"});
    form.show();
    EXPECT_EQ(form.windowTitle(), "Rename Document");
    EXPECT_EQ(form.DocumentNameEdit->text(), "Plan");
    EXPECT_EQ(form.DocumentNameEdit->selectedText(), "Plan");
    EXPECT_EQ(form.CategoryComboBox->currentText(), "Work");
    form.DocumentNameEdit->setText("Plan B");
    form.OkButtonClick();
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames.front().first, (DocumentKey{"Plan", "Work"}));
    EXPECT_EQ(renames.front().second, (DocumentKey{"Plan B", "Work"}));
}

TEST_F(DocumentPanelsTest, OpenDialogFiltersByTheTypedPartSortsAndOpens)
{
    add({{"recipes", "Home"}, {"Report", "Work"}, {"notes", "Area"}, {"Zebra", "Work"}});
    QList<DocumentKey> opened;
    TOpenDocumentForm form(data->Documents(), *settings, {[&](const DocumentKey& k) { opened.append(k); }, {}});
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.ComboBox1->count(), 4);
    // Box entries read "name  (Category: category)" and sort by name ignoring case, so notes comes
    // first.
    EXPECT_EQ(form.ComboBox1->itemText(0), "notes  (Category: Area)");

    // "re" typed; the box completes it and selects the rest: only "re" counts.
    QLineEdit* edit = form.ComboBox1->lineEdit();
    QTest::keyClicks(edit, "re");
    // The box's completion selects the rest of the match, so the filter uses only the text before
    // the caret.
    EXPECT_EQ(form.LastFilterCaret, 2);
    auto rows = [&] {
        QStringList out;
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            out.append(form.ListView1->topLevelItem(i)->text(0) + "/" + form.ListView1->topLevelItem(i)->text(1));
        return out;
    };
    // Name or category holding "re", in the list's order.
    EXPECT_EQ(rows(), QStringList({"Area/notes", "Home/recipes", "Work/Report"}));
    // Rows are shaded alternately, the first one tinted and the second with no brush.
    EXPECT_EQ(form.ListView1->topLevelItem(0)->background(0).color(), QColor(236, 239, 249));
    EXPECT_EQ(form.ListView1->topLevelItem(1)->background(0).style(), Qt::NoBrush);

    // The first click on "Category" sorts ascending, on "Document Name" descending.
    form.ListView1ColumnClick(1);
    // Column 1 holds the name, and its first click sorts descending, ignoring case.
    EXPECT_EQ(rows(), QStringList({"Work/Report", "Home/recipes", "Area/notes"}));
    form.ListView1ColumnClick(1);
    EXPECT_EQ(rows(), QStringList({"Area/notes", "Home/recipes", "Work/Report"}));
    // The shading is worked out again after sorting, so the new first row is tinted.
    EXPECT_EQ(form.ListView1->topLevelItem(0)->background(0).color(), QColor(236, 239, 249));

    // A key that leaves the caret where it is does not query again.
    form.ListView1->clear();
    // The caret is still at 2, so the key does not query and the cleared table stays empty.
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(form.ListView1->topLevelItemCount(), 0);
    edit->setText("zeb");
    edit->setCursorPosition(3);
    // The caret moved to 3, so this key queries again with "zeb".
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(form.LastFilterCaret, 3);
    EXPECT_EQ(rows(), QStringList({"Work/Zebra"}));

    // Enter on a whole line opens the table's row that matches it, letter
    // case ignored; the table holds what the last typing found.
    edit->clear();
    QTest::keyClicks(edit, "rep");
    // The line is replaced in other letter case, while the table still holds what "rep" found.
    edit->setText("REPORT  (Category: work)");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), (DocumentKey{"Report", "Work"}));
    // Opening a document hides the form.
    EXPECT_FALSE(form.isVisible());
}

// Typing part of a name lets the box complete it; Enter opens the document
// the box then shows, even when the typing came through an input method,
// which sends no key releases, so the table below was never filled.
TEST_F(DocumentPanelsTest, OpenDialogEnterOpensTheLineTheBoxCompleted)
{
    add({{"recipes", "Home"}, {"Report", "Work"}, {"Zebra", "Work"}});
    QList<DocumentKey> opened;
    TOpenDocumentForm form(data->Documents(), *settings, {[&](const DocumentKey& k) { opened.append(k); }, {}});
    form.show();
    QApplication::processEvents();
    QLineEdit* edit = form.ComboBox1->lineEdit();
    // An input-method commit inserts text without key releases, so the filter never runs.
    QInputMethodEvent typed;
    typed.setCommitString("zeb");
    QApplication::sendEvent(edit, &typed);
    // The box still completes the committed text to the whole entry, in the entry's own case after
    // the typed part.
    ASSERT_EQ(edit->text(), "zebra  (Category: Work)");
    ASSERT_EQ(form.ListView1->topLevelItemCount(), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), (DocumentKey{"Zebra", "Work"}));
    EXPECT_FALSE(form.isVisible());

    // A line that names no document still opens nothing.
    form.show();
    edit->setText("Zebra  (Category: Home)");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1);
    // With nothing opened the form stays visible.
    EXPECT_TRUE(form.isVisible());
}

// The open dialog finds and sorts names ignoring case in every script, and
// accented names sort among their letters.
TEST_F(DocumentPanelsTest, OpenDialogFindsAndSortsNamesInAnyScript)
{
    add({{"Été plans", "Home"}, {"apple", "Home"}, {"Zoo", "Work"}});
    TOpenDocumentForm form(data->Documents(), *settings, {});
    form.show();
    QApplication::processEvents();
    // Ignoring case, É sorts between a and z: apple, Été plans, Zoo.
    EXPECT_EQ(form.ComboBox1->itemText(1), "Été plans  (Category: Home)");
    auto names = [&] {
        QStringList out;
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            out.append(form.ListView1->topLevelItem(i)->text(1));
        return out;
    };
    QLineEdit* edit = form.ComboBox1->lineEdit();
    // Lower-case "été" finds "Été"; the caret at 3 covers all three letters.
    edit->setText("été");
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(names(), QStringList({"Été plans"}));

    edit->clear();
    // An empty filter queries again and lists every document.
    QTest::keyClick(edit, Qt::Key_Shift);
    form.ListView1ColumnClick(1);
    EXPECT_EQ(names(), QStringList({"Zoo", "Été plans", "apple"}));
    form.ListView1ColumnClick(1);
    EXPECT_EQ(names(), QStringList({"apple", "Été plans", "Zoo"}));
}

}  // namespace

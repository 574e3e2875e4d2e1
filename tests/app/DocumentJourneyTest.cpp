// Documents through the main window: start-up documents, Ctrl+N and the list.
#include "app/DocumentManager.h"
#include "app/MainLayout.h"
#include "app/MainUnit.h"
#include "app/PanelWidgets.h"
#include "app/Startup.h"
#include "testsupport/TestSupport.h"
#include "editors/CustomPageControl.h"
#include "editors/DocumentEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "panels/AddDocument.h"
#include "panels/DocumentEntriesUnit.h"
#include "storage/DatabaseUnit.h"
#include "storage/Connection.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppFolderFixture.h"

using namespace qlr;

namespace {

// Each test's journal gets two documents, and its settings list three to open at start, one of
// which is in no table.
class DocumentJourneyTest : public test::AppFolderFixture {
protected:
    void SetUp() override
    {
        AppFolderFixture::SetUp();
        // Opened directly on the file and closed again before the program opens it.
        Connection db;
        db.open(paths.database());
        for (const auto& [name, category] : {std::pair{"Plan", "Work"}, std::pair{"Notes", "Home"}})
            db.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                    {QString(name), QString(category), QByteArray("{\\rtf1 text}")});
        db.close();
        QFile ini(paths.settings());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Rewrites the fixture's settings: no today entry at start, documents shown, and the list
        // in the order Notes, Gone, Plan.
        ini.write(
            "[OnStartup]\nShowSplash=0\nShowToday=0\nShowDocuments=1\n[Updates]\nFrequency=1\n"
            "[DocumentsOnStartup]\n0=Notes  (Category: Home)\n1=Gone  (Category: Work)\n"
            "2=Plan  (Category: Work)\n");
    }
    test::ScriptedMessages messages;
};

}  // namespace

TEST_F(DocumentJourneyTest, StartUpOpensTheListedDocumentsAndCtrlNMakesANewOne)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& w = s.mainForm();
    // Runs the start-up timer's handler directly, so the listed documents open without waiting for
    // the timer.
    w.StartupTimerTimer();
    QApplication::processEvents();  // command enabling runs once events settle
    TEditorWorkspace* ws = w.workspace();
    // In list order; the line whose document is gone opens nothing, silently.
    ASSERT_EQ(ws->tabs().size(), 2);
    // A page key joins name and category with two underscores.
    EXPECT_EQ(ws->tabs()[0]->pageKey(), "Notes__Home");
    EXPECT_EQ(ws->tabs()[1]->pageKey(), "Plan__Work");
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(w.appActions()[AppAction::RenameAction]->isEnabled());
    ASSERT_TRUE(s.documents().documentList());
    // Two strips, for the two rows added in SetUp.
    EXPECT_EQ(s.documents().documentList()->strips().size(), 2u);

    // Ctrl+N opens the new-document dialog; OK makes, lists and opens it.
    QTimer::singleShot(0, &w, [&s] {
        TAddDocumentForm* f = s.documents().addDocumentForm();
        ASSERT_TRUE(f->isVisible());
        EXPECT_EQ(f->windowTitle(), "New Document");
        f->DocumentNameEdit->setText("Diary of a trip");
        f->CategoryComboBox->setEditText("Travel");
        f->OkButtonClick();
    });
    w.appActions()[AppAction::NewAction]->trigger();
    QApplication::processEvents();
    auto* doc = qobject_cast<TDocumentEditorFrame*>(ws->ActiveEditor());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->DocumentName, "Diary of a trip");
    EXPECT_EQ(doc->DocumentCategory, "Travel");
    EXPECT_TRUE(s.data().Documents().Exists({"Diary of a trip", "Travel"}));
    EXPECT_EQ(s.documents().documentList()->strips().back().category, "Travel");
    // The window title names the active document.
    EXPECT_EQ(w.windowTitle(), "Quillary: Diary of a trip");
    w.close();
}

TEST_F(DocumentJourneyTest, RefreshDocumentsFromEitherTitleStripRereadsTheTable)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& w = s.mainForm();
    w.StartupTimerTimer();
    ASSERT_TRUE(s.documents().documentList());
    ASSERT_EQ(s.documents().documentList()->strips().size(), 2u);
    // A row added behind the program's back, through its own connection.
    s.data().connection().exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                               {QString("Later"), QString("Zoo"), QByteArray("{\\rtf1 text}")});
    // Both title strips must offer Refresh Documents from their context menus.
    for (QWidget* strip :
         {static_cast<QWidget*>(w.layout().DocumentTitle), static_cast<QWidget*>(w.layout().ToDoTitle)}) {
        ASSERT_EQ(strip->contextMenuPolicy(), Qt::ActionsContextMenu);
        ASSERT_TRUE(strip->actions().contains(w.appActions()[AppAction::RefreshDocsAction]));
    }
    EXPECT_EQ(s.documents().documentList()->strips().size(), 2u);  // the list is not re-read on its own
    w.appActions()[AppAction::RefreshDocsAction]->trigger();
    // The refresh re-reads the table: three strips, the new Zoo one last.
    ASSERT_EQ(s.documents().documentList()->strips().size(), 3u);
    EXPECT_EQ(s.documents().documentList()->strips().back().category, "Zoo");
    w.close();
}

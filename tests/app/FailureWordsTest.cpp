// Commands whose journal work fails, each with an engine error of its own
// injected into the running program: the message names what failed in the
// program's words, never the engine's. Failures that are no command of the
// user's go to the log with their reason.
#include "app/AppActions.h"
#include "app/CommandEnabling.h"
#include "app/DayNavigation.h"
#include "app/DocumentManager.h"
#include "app/JournalCommands.h"
#include "app/MainUnit.h"
#include "app/SearchCommands.h"
#include "app/Startup.h"
#include "app/ToDoCommands.h"
#include "core/DateTimeText.h"
#include "panels/AddDocument.h"
#include "panels/CalendarEntriesUnit.h"
#include "panels/DocumentEntriesUnit.h"
#include "panels/OpenDocumentUnit.h"
#include "panels/ToDoUnit.h"
#include "print/ExportEntriesUnit.h"
#include "search/OnThisDayUnit.h"
#include "search/SearchUnit.h"
#include "storage/Connection.h"
#include "storage/JournalMaintenance.h"
#include "legacy/LegacyReader.h"
#include "legacy/LegacyRowStream.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

#include "ProgramFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

// Each case runs on a fresh journal: restart stops the running program, replaces the journal file
// with a new empty one and starts again.
class FailureWordsTest : public test::ProgramFixture {
protected:
    // A fresh journal and a program started on it.
    void restart()
    {
        TearDown();
        QFile::remove(paths.database());
        TDataModule1::CreateJournalFile(paths.database());
        start();
    }
    // Raw SQL on the program's own connection, bypassing its services.
    void exec(const char* sql) { program->data().connection().exec(QString::fromLatin1(sql)); }
    // The drop is returned as a deferred action so a case can list it as its fault; table is
    // captured as a pointer, so it must outlive the call, as the literals passed here do.
    std::function<void()> drop(const char* table)
    {
        return [this, table] { exec(QByteArray("DROP TABLE ").append(table).constData()); };
    }
};

// The legacy reader replaced by one that hands over the given rows, whatever the file.
class RowsReader {
public:
    // Writes the frames to a file and a shell script that prints them, then points the program's
    // legacy reader at the script, so whatever file the import names, these rows come back.
    RowsReader(const QTemporaryDir& dir, const QByteArray& frames)
    {
        QFile f(dir.filePath("frames"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(frames);
        QFile script(dir.filePath("reader"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec cat '" + f.fileName().toUtf8() + "'\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetLegacyReaderProgram(script.fileName());
    }
    // Puts the build's own reader back when the case ends.
    ~RowsReader() { SetLegacyReaderProgram(QStringLiteral(QLR_MDBREADER)); }
};

// What is written to the log while it lives.
class LogCapture {
public:
    // The previous handler is kept for the destructor to restore; lines from an earlier capture
    // are cleared.
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::record)) { lines().clear(); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Static because a Qt message handler is a plain function with no object to write into.
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Only warnings are kept, so the reasons checked must be logged at that level.
        if (type == QtWarningMsg)
            lines().append(text);
    }
    QtMessageHandler previous_;
};

// The program's words for a failed change; several cases put them after their own lead line.
const QString kNoTable = QStringLiteral("The journal database could not carry out the change.");

}  // namespace

TEST_F(FailureWordsTest, EachFailingCommandNamesWhatFailedNeverTheEngine)
{
    const QString db = paths.database();
    // The backup name that the Backup Entries case blocks, for 5 January at 21:30.
    const QString backup = paths.folder + BackupFileName(QDate(2009, 1, 5), LongTimeText(QTime(21, 30)));
    std::optional<RowsReader> legacyRows;
    test::ScriptedFileDialogs files;

    // fault breaks the journal after restart; command then runs what must report it in the
    // expected caption and text.
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::function<void()> command;
        const char* caption;
        QString text;
    };
    const Case cases[] = {
        {"Search, the entries' table gone", drop("Entry"),
         [&] {
             TSearchForm& search = program->search().searchForm();
             program->search().SearchAction->trigger();
             search.SearchComboBox->setEditText("sea");
             search.OkButton->click();
             // Search runs in the background, and its message comes once it stops.
             ASSERT_TRUE(test::WaitUntil([&search] { return !search.isSearching(); }));
         },
         "Search Error", "The search stopped.   \r\n\r\n" + kNoTable},
        {"On This Day, the entries' table gone", drop("Entry"),
         [&] { program->search().onThisDay()->OnThisDayAction->trigger(); }, "On This Day",
         "The entries of earlier years could not be read.   \r\n\r\n" + kNoTable},
        {"Export Entries, the entries' table gone", drop("Entry"),
         [&] {
             TExportEntriesForm& exportForm = *program->journal().exportEntriesForm();
             exportForm.Prepare(QDate(2009, 1, 5));
             exportForm.FileEdit->setText(dir.filePath("out.rtf"));
             exportForm.OkButtonClick();
         },
         "Export Error", "The entries could not be read.\r\n" + kNoTable},
        {"New Document, the journal read-only", [&] { exec("PRAGMA query_only = ON"); },
         [&] {
             TAddDocumentForm& add = *program->documents().addDocumentForm();
             add.SetDocumentDialogMode("New");
             add.DocumentNameEdit->setText("Ideas");
             add.CategoryComboBox->setEditText("Work");
             add.OkButtonClick();
         },
         "Document Error",
         "The document could not be made.   \r\n\r\n"
         "The database file (QLR.db) or its folder has read access only."},
        {"Backup Entries, the backup's name taken", [&] { ASSERT_TRUE(QDir().mkdir(backup)); },
         [&] { form().appActions()[AppAction::BackupEntriesAction]->trigger(); }, "Backup Entries Error",
         "Could not copy: " + db + "\r\nTo: " + backup + "           "},
        {"Compact Database, a page of the journal damaged",
         [&] {
             // A table of the file's own whose first page is garbage: the
             // copy reads every page, the program's own reads never reach it.
             exec("CREATE TABLE Damaged (x)");
             exec("INSERT INTO Damaged VALUES ('x')");
             Connection& c = program->data().connection();
             // rootpage counts pages from 1, so the page starts at (page - 1) times the page size:
             // page 3 of 4096-byte pages starts at byte 8192.
             const qint64 page = c.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Damaged'").toLongLong();
             const qint64 size = c.scalar("PRAGMA page_size").toLongLong();
             QFile f(db);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek((page - 1) * size));
             f.write(QByteArray(int(size), '\xff'));
         },
         [&] { form().appActions()[AppAction::CompactDatabaseAction]->trigger(); }, "Compact Database Error",
         "Could not compact " + db + ".\r\n\r\nThe journal database is damaged."},
        {"Import, the documents' table gone",
         [&] {
             // A reader that hands over one document between its totals and end frames, so the
             // import gets as far as writing it; the chosen file need not exist.
             legacyRows.emplace(dir, LegacyTotalsFrame(1, 0)
                                         + LegacyDocumentFrame("Letters", "Family", "{\\rtf1 Dear}", 40179.75)
                                         + LegacyEndFrame(1, 0));
             files.answer(dir.filePath("old.mdb"));
             drop("OtherDocs")();
         },
         [&] {
             form().appActions()[AppAction::ImportEntriesAction]->trigger();
             // Resetting puts the real reader back before the next case.
             legacyRows.reset();
         },
         "Import Error", "error importing legacy data: " + kNoTable},
        {"Next Journal Entry, the entries' table gone",
         [&] {
             // A day open and commands brought up to date before the table goes, so the command is
             // enabled when triggered.
             program->days().OpenDay(QDate(2009, 1, 5));
             form().commandUpdates().UpdateCommands();
             drop("Entry")();
         },
         [&] { form().appActions()[AppAction::NextJournalEntryAction]->trigger(); }, "Journal",
         "The journal's entries could not be read.   "},
        {"To-do list, its table gone", drop("ToDo"), [&] { program->toDo().toDoFrame()->RefreshToDoList(); },
         "To Do List", "The to do list could not be read from the journal.   "},
        {"Start, a file that is no journal",
         [&] {
             // The program is stopped before its journal is overwritten; the command then starts a
             // program of its own.
             TearDown();
             QFile f(db);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // 6600 bytes of repeated text that is no database.
             f.write(QByteArray("this is not a journal\n").repeated(300));
         },
         [&] { EXPECT_FALSE(Startup(paths).Run()); }, "Could Not Launch Quillary",
         db + " could not be opened as a journal database.\r\n\r\nThe journal database is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // A failed assertion inside restart ends the test instead of running the case on a broken
        // program.
        ASSERT_FALSE(HasFatalFailure());
        c.fault();
        // Messages counted before, so the check is on what the command itself showed.
        const int shown = messages.count();

        c.command();

        // At least one new message, and the last is the one checked.
        ASSERT_GT(messages.count(), shown);
        EXPECT_EQ(messages.last().caption, c.caption);
        EXPECT_EQ(messages.last().text, c.text);
    }
}

// These reads happen without the user asking, so they show no message and write the failure, with
// the engine's reason, to the log.
TEST_F(FailureWordsTest, ReadsThatAreNoCommandOfTheUsersLogWhyTheyFailed)
{
    struct Case {
        const char* name;
        const char* table;
        std::function<void()> read;
        const char* logged;
    };
    const Case cases[] = {
        {"the document list", "OtherDocs", [&] { form().appActions()[AppAction::RefreshDocsAction]->trigger(); },
         "The document list could not be read: "},
        {"the documents to open", "OtherDocs",
         [&] {
             program->documents().openDocumentForm()->show();
             program->documents().openDocumentForm()->hide();
         },
         "The documents to choose from could not be read: "},
        {"the documents to open, filtered as typed", "OtherDocs",
         [&] {
             TOpenDocumentForm& open = *program->documents().openDocumentForm();
             open.ComboBox1->lineEdit()->setText("Id");
             open.FilterOpenList();
         },
         "The documents matching the typed text could not be read: "},
        {"the categories of a new document", "OtherDocs",
         [&] {
             program->documents().addDocumentForm()->show();
             program->documents().addDocumentForm()->hide();
         },
         "The document categories could not be read: "},
        {"the calendar's month", "MonthLookup", [&] { program->days().calendar()->RefreshCalendar(); },
         "The day list of month 200901 could not be read: "},
        {"the count of saved items", "Entry", [&] { EXPECT_EQ(program->data().CountSavedItems(), -1); },
         "The journal's entries and documents could not be counted: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_FALSE(HasFatalFailure());
        drop(c.table)();
        const int shown = messages.count();
        // Capture begins after restart and the drop, so only the read's own warnings are looked
        // at.
        LogCapture log;

        c.read();

        EXPECT_EQ(messages.count(), shown);
        // filter keeps the lines that contain the expected words anywhere.
        const QStringList said = LogCapture::lines().filter(c.logged);
        ASSERT_FALSE(said.isEmpty()) << LogCapture::lines().join('\n').toStdString();
        // The reason comes after the words: the engine's, for whoever reads the log.
        EXPECT_TRUE(said.first().contains("no such table")) << said.first().toStdString();
    }
}

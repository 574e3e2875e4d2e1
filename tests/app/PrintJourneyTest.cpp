// Printing, preview and quick export of the open day from the main window.
#include "app/CommandEnabling.h"
#include "app/DayNavigation.h"
#include "app/EditingArea.h"
#include "app/JournalCommands.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "testsupport/TestSupport.h"
#include "editors/BaseEditorUnit.h"
#include "editors/EditorWorkspace.h"
#include "editors/RichEdit.h"
#include "editors/rtf/RtfCodec.h"
#include "print/ExportEntriesUnit.h"
#include "print/PrintActions.h"
#include "print/PrintPreviewUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "AppFolderFixture.h"
#include "TestWaits.h"

using namespace qlr;

namespace {

// The clock is fixed at 21:30 on 5 January 2009. Scripted messages and print dialogs record what
// would have been shown, and `out` receives every printed and exported file.
class PrintJourneyTest : public test::AppFolderFixture {
protected:
    void SetUp() override
    {
        AppFolderFixture::SetUp();
        ASSERT_TRUE(out.isValid());
    }
    // Counts page objects in the PDF: "/Type /Page" not followed by "s" or a word character, so
    // the "/Pages" tree node is not counted. Returns -1 when the file cannot be opened. Latin-1
    // maps each byte to one character, so binary content does not shift the count.
    static int pdfPages(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
    }

    FixedClock clock{QDateTime(QDate(2009, 1, 5), QTime(21, 30))};
    ScopedClock useClock{clock};
    test::ScriptedMessages messages;
    test::ScriptedPrintDialogs dialogs;
    QTemporaryDir out;
};

}  // namespace

TEST_F(PrintJourneyTest, TheOpenDayIsPreviewedPrintedAndExported)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    TPrintActions& print = *s.editing().printActions();
    // Command states are recomputed before checking; with no day open, Print is disabled.
    form.commandUpdates().UpdateCommands();
    EXPECT_FALSE(print.PrintAction->isEnabled()) << "no day is open";
    EXPECT_TRUE(form.FileMenu->actions().contains(print.RtfExportAction));
    EXPECT_EQ(print.PrintAction->shortcut(), QKeySequence("Ctrl+P"));

    s.days().OpenDay(QDate(2009, 1, 5));
    TBaseEditorFrame* editor = form.workspace()->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->RichEdit->insertPlainText("Dear diary");
    form.commandUpdates().UpdateCommands();
    for (QAction* a : print.allActions())
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // The preview and export windows are made when first needed, not at start.
    EXPECT_EQ(form.findChild<TPrintPreviewForm*>(), nullptr);
    EXPECT_EQ(form.findChild<TExportEntriesForm*>(), nullptr);

    QString caption, pages;
    // The zero-delay timer fires from the event loop that runs while the preview is open. It reads
    // the caption and page count and then rejects the preview, all before trigger() returns.
    QTimer::singleShot(0, &form, [&] {
        auto* preview = form.findChild<TPrintPreviewForm*>();
        caption = preview->windowTitle();
        pages = preview->StatusPanels[1]->text();
        preview->reject();
    });
    print.PrintPreviewAction->trigger();
    EXPECT_EQ(caption, "Print Preview: January  5, 2009 - Monday");
    EXPECT_EQ(pages, "1 pages");

    // The scripted dialog accepts and names a PDF file, so printing writes a file that can be
    // counted.
    dialogs.answer({true, out.filePath("day.pdf")});
    print.PrintAction->trigger();
    EXPECT_EQ(dialogs.offeredPageCounts, QList<int>{1});
    EXPECT_EQ(pdfPages(out.filePath("day.pdf")), 1);
    // Printing reused the preview form made for the preview, so only one exists.
    EXPECT_EQ(form.findChildren<TPrintPreviewForm*>().size(), 1) << "made once";

    // The export folder comes from a callback, so the quick export lands in the temporary folder,
    // named after the day's caption.
    print.setExportFolder([this] { return out.path(); });
    print.RtfExportAction->trigger();
    QFile exported(out.filePath("January  5, 2009 - Monday.rtf"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtf::PlainTextOfRtf(exported.readAll()).trimmed(), "Dear diary");
    EXPECT_EQ(editor->RichEdit->toPlainText(), "Dear diary") << "the editor keeps its text";
    EXPECT_EQ(messages.count(), 0);

    // A folder that does not exist makes the export fail with one error message and no exception.
    print.setExportFolder([this] { return out.filePath("gone"); });
    print.RtfExportAction->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_TRUE(messages.last().text.startsWith("Cannot create file"));
    form.close();
}

TEST_F(PrintJourneyTest, TheDisplayedMonthIsExportedWithWhatIsTypedInOpenDays)
{
    Startup s(paths);
    ASSERT_TRUE(s.Run());
    TMainForm& form = s.mainForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, test::kHangGuardMs));
    EXPECT_TRUE(form.FileMenu->actions().contains(form.appActions()[AppAction::ExportEntriesAction]));
    EXPECT_EQ(form.appActions()[AppAction::ExportEntriesAction]->text(), "Export Entries...");
    s.days().OpenDay(QDate(2009, 1, 17));
    form.workspace()->ActiveEditor()->RichEdit->insertPlainText("Skating");
    s.days().OpenDay(QDate(2009, 1, 5));
    TBaseEditorFrame* editor = form.workspace()->ActiveEditor();
    editor->RichEdit->insertPlainText("Dear diary");

    const QString path = out.filePath("january.txt");
    // The export dialog is also driven from a zero-delay timer, because trigger() does not return
    // while the dialog is open.
    QTimer::singleShot(0, &form, [&] {
        TExportEntriesForm* dialog = s.journal().exportEntriesForm();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, test::kHangGuardMs));
        dialog->FormatComboBox->setCurrentIndex(dialog->FormatComboBox->findData(int(ExportFormat::Text)));
        // The name is given without an extension; the file read below ends in ".txt".
        dialog->FileEdit->setText(out.filePath("january"));
        dialog->OkButton->click();
    });
    form.appActions()[AppAction::ExportEntriesAction]->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "January  5, 2009 - Monday\nDear diary\n\nJanuary 17, 2009 - Saturday\nSkating\n");
    EXPECT_FALSE(editor->fbIsModified()) << "the open days were saved first";
    EXPECT_EQ(messages.count(), 0);
    QApplication::setActiveWindow(&form);  // the window manager's part once the dialog hides
    // If the check fails, the message names the class of whichever widget did get the keyboard.
    EXPECT_EQ(QApplication::focusWidget(), editor->RichEdit)
        << "the keys go back to the text, not to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    form.close();
}

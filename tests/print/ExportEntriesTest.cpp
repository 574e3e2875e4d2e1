// The Export Entries dialog offscreen: its defaults, its refusals, the
// question before a file is replaced, and the whole command.
#include "testsupport/TestSupport.h"
#include "print/ExportEntriesUnit.h"
#include "storage/DateKeys.h"

#include "ExportJournal.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "TestWaits.h"

using namespace qlr;

namespace {

// Returns an empty array for an unreadable file, so "old" comparisons fail plainly.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT returns only from this helper on failure; the calling test continues.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets a fresh form built on the fixture's journal; TearDown destroys it before the
// journal fixture tears down, the reverse of set-up order.
class ExportEntriesDialog : public test::ExportJournal {
protected:
    void SetUp() override
    {
        ExportJournal::SetUp();
        form = std::make_unique<TExportEntriesForm>(*data, nullptr);
    }
    void TearDown() override
    {
        form.reset();
        ExportJournal::TearDown();
    }
    // The combo box items carry the format as int data; if no item matches, findData gives -1 and
    // the selection is cleared.
    void selectFormat(ExportFormat f) { form->FormatComboBox->setCurrentIndex(form->FormatComboBox->findData(int(f))); }
    // Runs the whole command; `inDialog` acts on the shown dialog.
    TExportEntriesForm::Outcome execute(const QDate& month, std::function<void()> inDialog)
    {
        // The zero-delay timer only fires once Execute is processing events. It waits for the
        // dialog to become active, runs the actions, then rejects a dialog still shown so that
        // Execute always returns.
        QTimer::singleShot(0, form.get(), [this, inDialog] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), test::kHangGuardMs));
            inDialog();
            if (form->isVisible())
                form->reject();
        });
        return form->Execute(month);
    }

    // Message boxes are answered from the queue filled by answer(), in order, and every request
    // shown is recorded for the checks.
    test::ScriptedMessages messages;
    std::unique_ptr<TExportEntriesForm> form;
};

}  // namespace

TEST_F(ExportEntriesDialog, DefaultsToTheDisplayedMonthAndTheExtensionFollowsTheFormat)
{
    form->Prepare(QDate(2024, 2, 17));
    EXPECT_EQ(form->FromDateEdit->date(), QDate(2024, 2, 1));
    EXPECT_EQ(form->ToDateEdit->date(), QDate(2024, 2, 29));
    // The date boxes display month/day/year.
    EXPECT_EQ(form->FromDateEdit->text(), "02/01/2024");
    // PDF is the starting format, and the default name for a whole month is "Journal yyyy-MM".
    EXPECT_TRUE(form->TargetFile().endsWith("/Journal 2024-02.pdf")) << form->TargetFile().toStdString();
    selectFormat(ExportFormat::Text);
    EXPECT_TRUE(form->TargetFile().endsWith("/Journal 2024-02.txt"));
    // The name follows the dates until the user names the file.
    form->ToDateEdit->setDate(QDate(2024, 3, 3));
    // A range that is not one whole month gives a name with both ISO dates.
    EXPECT_TRUE(form->TargetFile().endsWith("/Journal 2024-02-01 to 2024-03-03.txt"));
    form->FileEdit->setText(dir.filePath("mine"));
    // setText does not emit textEdited, so the signal is emitted by hand to count as the user
    // naming the file.
    emit form->FileEdit->textEdited(form->FileEdit->text());
    form->FromDateEdit->setDate(QDate(2024, 2, 5));
    // Once the user has named the file, date changes leave the name alone, while the extension
    // still follows the format.
    EXPECT_EQ(form->TargetFile(), dir.filePath("mine.txt"));
    selectFormat(ExportFormat::Rtf);
    EXPECT_EQ(form->TargetFile(), dir.filePath("mine.rtf"));
    // A new run starts again from the displayed month and keeps the format.
    form->Prepare(QDate(2023, 12, 1));
    EXPECT_EQ(form->ToDateEdit->date(), QDate(2023, 12, 31));
    EXPECT_TRUE(form->TargetFile().endsWith("/Journal 2023-12.rtf"));
}

TEST_F(ExportEntriesDialog, ATypedExtensionChoosesTheFormat)
{
    form->Prepare(QDate(2024, 2, 17));
    selectFormat(ExportFormat::Html);
    form->FileEdit->setFocus();
    // Ctrl+A selects the whole text so the typed path replaces it; keyClicks emits textEdited as
    // typing does.
    QTest::keyClick(form->FileEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->FileEdit, dir.filePath("all.pdf"));
    EXPECT_EQ(form->Format(), ExportFormat::Pdf);
    EXPECT_EQ(form->TargetFile(), dir.filePath("all.pdf"));
    // An unknown extension leaves the format alone and gets the format's own.
    QTest::keyClick(form->FileEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->FileEdit, dir.filePath("notes.v2"));
    EXPECT_EQ(form->Format(), ExportFormat::Pdf);
    EXPECT_EQ(form->TargetFile(), dir.filePath("notes.v2.pdf"));
}

// The queued answers are No, then Yes. The first OK asks and, on No, keeps the dialog open with
// focus on the file box and the file untouched. The second OK asks again and replaces it.
TEST_F(ExportEntriesDialog, AnExistingFileIsReplacedOnlyAfterYes)
{
    entry("20240205", test::Rtf("Fifth"));
    const QString path = dir.filePath("feb.txt");
    writeFile(path, "old");
    messages.answer(MsgAnswer::No);
    messages.answer(MsgAnswer::Yes);
    const auto outcome = execute(QDate(2024, 2, 1), [&] {
        selectFormat(ExportFormat::Text);
        form->FileEdit->setText(path);
        form->OkButton->click();
        EXPECT_TRUE(form->isVisible()) << "No keeps the dialog open";
        EXPECT_EQ(QApplication::focusWidget(), form->FileEdit);
        EXPECT_EQ(readFile(path), "old");
        form->OkButton->click();
    });
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.shown()[0].request.icon, MsgIcon::Question);
    EXPECT_EQ(messages.shown()[0].request.defaultButton, MsgAnswer::No);
    EXPECT_TRUE(messages.shown()[0].request.text.contains(path));
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.days, 1);
    // The text format gives the day's title and its text, each on a line ended by a newline.
    EXPECT_EQ(QString::fromUtf8(readFile(path)), KeyToDayTitle("20240205") + "\nFifth\n");
}

TEST_F(ExportEntriesDialog, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    entry("20240205", test::Rtf("Fifth"));
    const QString path = dir.filePath("out.pdf");
    const struct {
        const char* what;
        std::function<void()> set;
        MsgIcon icon;
        const char* says;
    } cases[] = {
        {"from after to", [&] { form->FromDateEdit->setDate(QDate(2024, 3, 1)); }, MsgIcon::Warning, "03/01/2024"},
        {"no entries", [&] { form->FromDateEdit->setDate(QDate(2024, 2, 6)); }, MsgIcon::Information, "no entries"},
        {"no file", [&] { form->FileEdit->clear(); }, MsgIcon::Warning, "name of the file"},
        {"no folder", [&] { form->FileEdit->setText(dir.filePath("gone/out.pdf")); }, MsgIcon::Warning,
         "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // messages keeps every message across cases, so each case expects exactly one more.
        const int before = messages.count();
        const auto outcome = execute(QDate(2024, 2, 1), [&] {
            form->FileEdit->setText(path);
            c.set();
            form->OkButton->click();
            EXPECT_TRUE(form->isVisible());
        });
        EXPECT_FALSE(outcome.written);
        ASSERT_EQ(messages.count(), before + 1);
        EXPECT_EQ(messages.last().icon, c.icon);
        EXPECT_TRUE(messages.last().text.contains(c.says)) << messages.last().text.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(ExportEntriesDialog, KeyboardAloneRunsIt)
{
    entry("20240205", test::Rtf("Fifth"));
    entry("20240311", test::Rtf("Eleventh"));
    // Esc cancels.
    const auto cancelled = execute(QDate(2024, 2, 1), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
    EXPECT_FALSE(cancelled.written);
    // Typed from the first box on: dates, format, file, Enter.
    const QString path = dir.filePath("typed.html");
    const auto outcome = execute(QDate(2024, 2, 1), [&] {
        ASSERT_EQ(QApplication::focusWidget(), form->FromDateEdit);
        // Single-digit month and day are accepted, and focus stays in the From box after the date
        // is complete.
        QTest::keyClicks(form->FromDateEdit, "1/5/2024");  // as written on paper
        EXPECT_EQ(form->FromDateEdit->date(), QDate(2024, 1, 5));
        EXPECT_EQ(QApplication::focusWidget(), form->FromDateEdit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form->ToDateEdit);
        // Typed without separators, 01012024 is January 1, before the From date, so Return is
        // refused with a message naming the From date.
        QTest::keyClicks(form->ToDateEdit, "01012024");
        QTest::keyClick(form->ToDateEdit, Qt::Key_Return);
        EXPECT_TRUE(messages.last().text.contains("01/05/2024")) << "refused: from after to";
        ASSERT_EQ(QApplication::focusWidget(), form->ToDateEdit);
        QTest::keyClicks(form->ToDateEdit, "3/31/2024");
        EXPECT_EQ(form->ToDateEdit->date(), QDate(2024, 3, 31));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form->FormatComboBox);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // PDF -> HTML
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form->FileEdit);
        QTest::keyClick(form->FileEdit, Qt::Key_A, Qt::ControlModifier);
        // The name is typed without an extension and gets ".html" from the chosen format.
        QTest::keyClicks(form->FileEdit, dir.filePath("typed"));
        QTest::keyClick(form->FileEdit, Qt::Key_Return);
    });
    ASSERT_TRUE(outcome.written);
    EXPECT_EQ(outcome.path, path);
    EXPECT_EQ(outcome.days, 2);
    const QString html = QString::fromUtf8(readFile(path));
    // Days appear oldest first in the file.
    EXPECT_LT(html.indexOf("Fifth"), html.indexOf("Eleventh"));
    EXPECT_TRUE(outcome.status.contains(path)) << outcome.status.toStdString();
}

TEST_F(ExportEntriesDialog, BrowsingChoosesTheFileWithTheFormatsExtension)
{
    test::ScriptedFileDialogs files;
    // The picked file ends in .txt, yet the format stays PDF and the extension is changed to match
    // it, unlike a typed extension.
    files.answer(dir.filePath("picked.txt"));
    form->Prepare(QDate(2024, 2, 1));
    form->BrowseButton->click();
    EXPECT_EQ(form->TargetFile(), dir.filePath("picked.pdf"));
    EXPECT_EQ(files.captions, QStringList{"Export Entries To"});
}

TEST_F(ExportEntriesDialog, OpenTextsAreSavedFirstAndAFailureIsNamed)
{
    entry("20240205", test::Rtf("Fifth"));
    const QString path = dir.filePath("feb.rtf");
    QList<QDate> asked;
    // beforeExport is given the range before anything is read; returning true lets the export go
    // on.
    form->beforeExport = [&](const DayRange& r) {
        asked.append(r.from);
        return true;
    };
    auto run = [&] {
        return execute(QDate(2024, 2, 1), [&] {
            form->FileEdit->setText(path);
            form->OkButton->click();
        });
    };
    EXPECT_TRUE(run().written);
    EXPECT_EQ(asked, QList<QDate>{QDate(2024, 2, 1)});

    // An open text that cannot be saved stops the export before anything is read.
    form->beforeExport = [](const DayRange&) { return false; };
    const QString other = dir.filePath("other.rtf");
    const auto stopped = execute(QDate(2024, 2, 1), [&] {
        form->FileEdit->setText(other);
        form->OkButton->click();
    });
    EXPECT_FALSE(stopped.written);
    EXPECT_FALSE(stopped.status.isEmpty());
    EXPECT_FALSE(QFile::exists(other));
    form->beforeExport = nullptr;

    // A text that does not decipher stops the export with the day named.
    data->keys().current.SetPassPhrase("another key");
    messages.answer(MsgAnswer::Yes);  // replace
    const QByteArray before = readFile(path);
    const auto failed = run();
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(messages.last().caption, kExportErrorCaption);
    EXPECT_TRUE(messages.last().text.contains(KeyToLongDate("20240205"))) << messages.last().text.toStdString();
    // The failed export leaves the earlier file byte for byte.
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ExportEntriesDialog, TheWindowAnswersDuringTheExportAndEscStopsItWithoutAFile)
{
    for (int day = 1; day <= 20; ++day)
        entry(DateToKey(QDate(2024, 2, day)), test::Rtf("A day of February"));
    const QString path = dir.filePath("feb.pdf");
    // The export's thread holds in its layout until the test lets it go on.
    std::atomic<bool> layingOut{false};
    std::promise<void> goOn;
    // The export thread blocks on this shared future until the GUI side sets the promise's value.
    const std::shared_future<void> released = goOn.get_future().share();
    // The report is made before the thread blocks, so the window can show the laying-out label,
    // and again after it is released, so an Esc pressed meanwhile is seen. exchange makes only the
    // first laying-out step wait.
    form->runJob = [&](const ExportJob& job, const ExportReport& report) {
        return RunExportJob(job, [&](const ExportStep& step) {
            // Told to the window first, as the export tells it.
            const bool goesOn = report(step);
            if (step.phase == ExportPhase::LayingOut && !layingOut.exchange(true))
                released.wait();
            return goesOn && report(step);
        });
    };
    // The pattern matches the hidden unfinished PDF begun beside feb.pdf.
    auto unfinished = [&] { return QDir(dir.path()).entryList({".feb.pdf.unfinished-*"}, QDir::Files | QDir::Hidden); };
    bool watched = false;
    // The queued check runs later on the GUI thread, once control is back in its event loop.
    form->beforeExport = [&](const DayRange&) {
        // Runs once the dialog has closed, while the export waits on its thread.
        QTimer::singleShot(0, form.get(), [&] {
            // The thread goes on however the checks end.
            const auto letGo = qScopeGuard([&] { goOn.set_value(); });
            ASSERT_TRUE(test::WaitUntil([&] { return layingOut.load(); }));
            QProgressDialog* progress = nullptr;
            // The window goes on answering: the progress window comes up and
            // follows the thread into its layout.
            ASSERT_TRUE(test::WaitUntil([&] {
                // The progress window is found among the top-level widgets by its object name and
                // must be visible.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == "ExportProgress" && w->isVisible())
                        progress = qobject_cast<QProgressDialog*>(w);
                return progress && progress->labelText().startsWith("Laying out the pages");
            })) << (progress ? progress->labelText().toStdString() : std::string("no progress window"));
            EXPECT_EQ(unfinished().size(), 1) << "the PDF is begun beside its target";
            ASSERT_TRUE(QTest::qWaitForWindowActive(progress, test::kHangGuardMs)) << "it takes the keys";
            // Esc goes to whichever widget has focus, or to the progress window itself if none
            // does.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : progress, Qt::Key_Escape);
            watched = true;
        });
        return true;
    };
    const auto outcome = execute(QDate(2024, 2, 1), [&] {
        form->FileEdit->setText(path);
        form->OkButton->click();
    });
    EXPECT_TRUE(watched);
    EXPECT_FALSE(outcome.written);
    // The status text of a stop is checked word for word.
    EXPECT_EQ(outcome.status, "Export cancelled: nothing was written.");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(unfinished(), QStringList()) << "no unfinished file is left";

    // Let through, the same export writes the file.
    form->runJob = RunExportJob;
    form->beforeExport = nullptr;
    const auto written = execute(QDate(2024, 2, 1), [&] {
        form->FileEdit->setText(path);
        form->OkButton->click();
    });
    EXPECT_TRUE(written.written);
    EXPECT_EQ(written.days, 20);
    EXPECT_TRUE(QFile::exists(path));
}

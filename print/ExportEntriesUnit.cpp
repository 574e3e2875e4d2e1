/*
 * Lets the user export the journal entries of a range of days to a file in a chosen format, then
 * runs that export off the window's thread while showing its progress. Execute calls Prepare,
 * which resets the dialog to the displayed month and suggests a file name, and then runs the
 * dialog. OkButtonClick accepts only after checking the range and the target file and collecting
 * the entry keys into keys_. Execute then calls the optional beforeExport hook, and after that
 * runExport, which hands keys_ to runJob on a worker thread and turns the result into messages and
 * a status text. nameTyped_, browsedPath_ and folder_ carry state between these steps: they stop
 * name suggestions, skip a second question about replacing a file, and set the base folder for
 * relative names.
 */
#include "print/ExportEntriesUnit.h"

#include "core/DateTimeText.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "panels/CalendarTitleStyle.h"
#include "panels/DateBox.h"
#include "print/RtfExport.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/Failures.h"
#include "storage/SearchReader.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace qlr {
namespace {

// The desktop where there is one; a session without a desktop folder (a
// plain window manager) gets the home folder rather than a path that fails.
QString SuggestedFolder()
{
    // isDir is false both for a missing path and for a plain file, so either case falls back to
    // the home folder.
    const QString desktop = ExportFolder();
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

QString rangeText(const DayRange& r)
{
    return ShortDateText(r.from) + QStringLiteral(" to ") + ShortDateText(r.to);
}

// For a format named N with extension e this gives "N Files (*.e);;All Files (*)"; the double
// semicolon separates the two filters.
QString fileFilter(ExportFormat f)
{
    return ExportFormatName(f) + QStringLiteral(" Files (*.") + ExportFormatExtension(f)
           + QStringLiteral(");;All Files (*)");
}

}  // namespace

TExportEntriesForm::TExportEntriesForm(TDataModule1& data, const Settings* settings, QWidget* parent)
    : QDialog(parent), data_(data), folder_(SuggestedFolder())
{
    setObjectName(QStringLiteral("ExportEntriesForm"));
    setWindowTitle(kExportEntriesCaption);
    setModal(true);

    auto* form = new QFormLayout;
    // Both date boxes share this set-up; the calendar title colours are applied only when settings
    // were given, since settings may be null.
    auto dateEdit = [&](const char* name) {
        auto* e = new DateBox(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QString::fromLatin1(kShortDateFormat));
        if (settings)
            ApplyCalendarTitleColours(e->calendarWidget(), *settings);
        return e;
    };
    FromDateEdit = dateEdit("FromDateEdit");
    ToDateEdit = dateEdit("ToDateEdit");
    form->addRow(QStringLiteral("&From:"), FromDateEdit);
    form->addRow(QStringLiteral("&To:"), ToDateEdit);

    FormatComboBox = new QComboBox(this);
    FormatComboBox->setObjectName(QStringLiteral("FormatComboBox"));
    // Each item carries the format as int data, so Format reads currentData rather than relying on
    // the item's position.
    for (ExportFormat f : kExportFormats)
        FormatComboBox->addItem(ExportFormatName(f), int(f));
    form->addRow(QStringLiteral("F&ormat:"), FormatComboBox);

    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileEdit->setMinimumWidth(360);
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    // Without auto-default, Enter in a field reaches OK, which is the default button, rather than
    // Browse.
    BrowseButton->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FileEdit, 1);
    fileRow->addWidget(BrowseButton);
    // A row holding a layout gets no buddy of its own: the label needs one
    // for its key.
    auto* fileLabel = new QLabel(QStringLiteral("F&ile:"), this);
    fileLabel->setBuddy(FileEdit);
    form->addRow(fileLabel, fileRow);

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(FromDateEdit, ToDateEdit);
    setTabOrder(ToDateEdit, FormatComboBox);
    setTabOrder(FormatComboBox, FileEdit);
    setTabOrder(FileEdit, BrowseButton);
    setTabOrder(BrowseButton, OkButton);
    setTabOrder(OkButton, CancelButton);

    connect(OkButton, &QPushButton::clicked, this, &TExportEntriesForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(BrowseButton, &QPushButton::clicked, this, &TExportEntriesForm::BrowseButtonClick);
    connect(FormatComboBox, &QComboBox::currentIndexChanged, this, &TExportEntriesForm::FormatComboBoxChange);
    connect(FromDateEdit, &QDateEdit::dateChanged, this, &TExportEntriesForm::suggestName);
    connect(ToDateEdit, &QDateEdit::dateChanged, this, &TExportEntriesForm::suggestName);
    // textEdited fires only for the user's own typing. The setText calls in suggestName and
    // FormatComboBoxChange therefore never set nameTyped_.
    connect(FileEdit, &QLineEdit::textEdited, this, &TExportEntriesForm::FileEditChange);
}

void TExportEntriesForm::Prepare(const QDate& displayedMonth)
{
    // An invalid displayed month falls back to the current date's month, and the range covers that
    // whole month.
    const DayRange month = MonthRange(displayedMonth.isValid() ? displayedMonth : QDate::currentDate());
    // Each opening starts afresh: names are suggested again, and an earlier browse no longer skips
    // the replace question.
    nameTyped_ = false;
    browsedPath_.clear();
    FromDateEdit->setDate(month.from);
    ToDateEdit->setDate(month.to);
    // Called directly because setDate emits dateChanged only when the date actually changes, and
    // the format may have changed since the last suggestion.
    suggestName();
    focusForRetyping(FromDateEdit);
}

DayRange TExportEntriesForm::Range() const
{
    return {FromDateEdit->date(), ToDateEdit->date()};
}

ExportFormat TExportEntriesForm::Format() const
{
    return ExportFormat(FormatComboBox->currentData().toInt());
}

QString TExportEntriesForm::TargetFile() const
{
    // An empty result makes OkButtonClick refuse the name.
    QString typed = FileEdit->text().trimmed();
    if (typed.isEmpty())
        return {};
    // Only "~" and "~/..." are expanded; "~name" stays a relative name.
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        typed = QDir::homePath() + typed.mid(1);
    // A relative name is resolved against folder_, while an absolute one is kept as typed. Then
    // ".." parts are folded, so "sub/../notes" in folder F becomes "F/notes" before the format's
    // extension is applied.
    const QString path = QDir::cleanPath(QDir(folder_).absoluteFilePath(QDir::fromNativeSeparators(typed)));
    return WithExportExtension(path, Format());
}

void TExportEntriesForm::suggestName()
{
    // A name typed or browsed by the user is never overwritten.
    if (nameTyped_)
        return;
    const DayRange r = Range();
    const QString iso = QStringLiteral("yyyy-MM-dd");
    QString name;
    // A single day gives "yyyy-MM-dd". A range that is exactly one calendar month gives "yyyy-MM".
    // Anything else, including a range of two whole months or a reversed range, gives "from to
    // to".
    if (r.from == r.to)
        name = r.from.toString(iso);
    else if (r.from == MonthRange(r.from).from && r.to == MonthRange(r.from).to)
        name = r.from.toString(QStringLiteral("yyyy-MM"));
    else
        name = r.from.toString(iso) + QStringLiteral(" to ") + r.to.toString(iso);
    // The result is "Journal <name>.<ext>" in folder_, shown with the platform's separators.
    FileEdit->setText(QDir::toNativeSeparators(QDir(folder_).filePath(
        QStringLiteral("Journal ") + name + QLatin1Char('.') + ExportFormatExtension(Format()))));
}

void TExportEntriesForm::FormatComboBoxChange()
{
    // The extension follows the format; the rest of the name stays.
    if (!FileEdit->text().trimmed().isEmpty())
        FileEdit->setText(QDir::toNativeSeparators(WithExportExtension(FileEdit->text().trimmed(), Format())));
}

void TExportEntriesForm::FileEditChange(const QString& typed)
{
    // Any edit, even clearing the field, stops suggestions until the next Prepare.
    nameTyped_ = true;
    // A name typed with another format's extension means that format; the
    // extension would otherwise be swapped behind the user's back on OK.
    const QString suffix = QFileInfo(typed.trimmed()).suffix();
    // No known suffix, or the current format's own suffix, leaves the combo box untouched.
    const std::optional<ExportFormat> wanted = ExportFormatOfExtension(suffix);
    if (!wanted || *wanted == Format())
        return;
    // The blocker keeps FormatComboBoxChange from rewriting the text the user is still typing.
    const QSignalBlocker keepName(FormatComboBox);
    FormatComboBox->setCurrentIndex(FormatComboBox->findData(int(*wanted)));
}

void TExportEntriesForm::BrowseButtonClick()
{
    // The dialog starts at the current target. An empty answer means it was cancelled, which
    // leaves the field and browsedPath_ unchanged.
    const QString chosen =
        GetSaveFileName(this, QStringLiteral("Export Entries To"), TargetFile(), fileFilter(Format()));
    if (chosen.isEmpty())
        return;
    FileEdit->setText(QDir::toNativeSeparators(WithExportExtension(chosen, Format())));
    nameTyped_ = true;
    // The file dialog has asked about replacing this very file already.
    browsedPath_ = chosen == TargetFile() ? chosen : QString();
    OkButton->setFocus(Qt::OtherFocusReason);
}

// Always returns false. It warns, then puts the cursor back where the refused value was typed.
bool TExportEntriesForm::refuse(const QString& text, QWidget* focus)
{
    ShowWarning(kExportEntriesCaption, text, this);
    focusForRetyping(focus);
    return false;
}

void TExportEntriesForm::focusForRetyping(QWidget* box)
{
    // What is typed next replaces what was refused.
    box->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* date = qobject_cast<QDateEdit*>(box))
        date->setSelectedSection(QDateTimeEdit::MonthSection);
}

void TExportEntriesForm::OkButtonClick()
{
    // Every refusal keeps the dialog open. accept is reached only after every check passes and
    // keys_ holds at least one key, so Execute sees Accepted only with keys_ filled for runExport.
    const DayRange range = Range();
    if (const QString problem = DayRangeProblem(range); !problem.isEmpty())
        return (void)refuse(problem, ToDateEdit);
    const QString path = TargetFile();
    if (path.isEmpty())
        return (void)refuse(QStringLiteral("Please enter the name of the file to export to."), FileEdit);
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return (void)refuse(
            QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(target.absolutePath())),
            FileEdit);
    if (target.isDir())
        return (void)refuse(QStringLiteral("\"%1\" is a folder.").arg(QDir::toNativeSeparators(path)), FileEdit);

    try {
        TSearchReader& reader = data_.Reader();
        // A read failure here is reported and leaves the dialog open with no export started.
        keys_ = EntryKeysInRange(reader, range);
    } catch (const std::exception& e) {
        ShowError(kExportErrorCaption, QStringLiteral("The entries could not be read.") + CRLF + DescribeFailure(e),
                  this);
        return;
    }
    if (keys_.empty()) {
        ShowInfo(kExportEntriesCaption, QStringLiteral("There are no entries from %1.").arg(rangeText(range)), this);
        focusForRetyping(FromDateEdit);
        return;
    }
    // A file confirmed in the browse dialog is not asked about twice, but only when the path is
    // still exactly the one chosen there.
    if (target.exists() && path != browsedPath_) {
        const MsgAnswer a =
            AskYesNo(kExportEntriesCaption,
                     QStringLiteral("The file \"%1\" already exists.").arg(QDir::toNativeSeparators(path)) + CRLF
                         + QStringLiteral("Do you want to replace it?"),
                     MsgAnswer::No, this);
        if (a != MsgAnswer::Yes)
            return focusForRetyping(FileEdit);
    }
    accept();
}

TExportEntriesForm::Outcome TExportEntriesForm::Execute(const QDate& displayedMonth)
{
    Prepare(displayedMonth);
    // A rejected dialog gives a default Outcome. A false answer from beforeExport ends with a
    // status and writes nothing.
    if (exec() != QDialog::Accepted)
        return {};
    if (beforeExport && !beforeExport(Range())) {
        Outcome stopped;
        stopped.status = QStringLiteral("Export stopped: an open entry could not be saved.");
        return stopped;
    }
    return runExport();
}

TExportEntriesForm::Outcome TExportEntriesForm::runExport()
{
    Outcome out;
    out.path = TargetFile();
    const ExportFormat format = Format();
    // The parent window owns the progress dialog and the messages, because this dialog has closed
    // by now.
    QWidget* window = parentWidget();

    // The export reads through a connection of its own on its own thread: the
    // journal's connection serves only this one, and reading there in turns
    // would hand every batch back and forth while the window waits anyway.
    const TextKey key = data_.textKey();
    ExportJob job;
    job.journal = data_.paths().database();
    // job.key points at a local, which is sound only because worker->wait() below returns before
    // this function does.
    job.key = &key;
    job.keys = keys_;
    job.format = format;
    job.path = out.path;

    // What the thread reports, and the word to stop; the window looks at it
    // ten times a second.
    struct Shared {
        std::atomic<int> phase{int(ExportPhase::Reading)};
        std::atomic<int> days{0};
        std::atomic<int> pages{0};
        std::atomic<bool> stop{false};
    };
    // Held by shared_ptr so that the report closure and the stop lambda both keep the same
    // counters alive.
    auto shared = std::make_shared<Shared>();
    const ExportReport report = [shared](const ExportStep& step) {
        shared->phase = int(step.phase);
        shared->days = step.days;
        shared->pages = step.pages;
        // Once stop is set, every later report returns false.
        return !shared->stop;
    };
    ExportResult result;
    // result, job and report are captured by reference; they stay valid because the thread is
    // waited for before they go out of scope. An exception thrown by the job becomes ReadFailed,
    // and the exception is kept for DescribeFailure. result is reset first so that no partly
    // filled fields survive.
    std::unique_ptr<QThread> worker(QThread::create([&result, &job, &report, run = runJob] {
        try {
            result = run(job, report);
        } catch (...) {
            result = {};
            result.end = ExportResult::End::ReadFailed;
            result.failure = std::current_exception();
        }
    }));

    // Long ranges show their progress and can be stopped in every phase;
    // short ones finish before the progress window would appear.
    const int total = int(keys_.size());
    QProgressDialog progress(QStringLiteral("Reading the entries..."), QStringLiteral("Cancel"), 0, total, window);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(kExportEntriesCaption);
    progress.setWindowModality(Qt::WindowModal);
    // With autoClose and autoReset off, reaching the maximum count of days neither hides nor
    // resets the dialog while PDF pages are still being written.
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumWidth(360);
    // Cancel, Esc and closing the window all stop the export.
    auto stop = [&progress, shared] {
        // exchange makes stopping happen once; a second Cancel or close does nothing more. From
        // then on follow leaves the label at "Cancelling...".
        if (shared->stop.exchange(true))
            return;
        progress.setLabelText(QStringLiteral("Cancelling..."));
    };
    connect(&progress, &QProgressDialog::canceled, &progress, stop);
    connect(&progress, &QDialog::rejected, &progress, stop);
    QElapsedTimer running;
    running.start();
    QEventLoop waiting;
    auto follow = [&] {
        if (shared->stop)
            return;
        const auto phase = ExportPhase(shared->phase.load());
        QString text;
        switch (phase) {
            case ExportPhase::Reading:
                text = QStringLiteral("Reading the entries: %1 of %2").arg(shared->days.load()).arg(total);
                break;
            case ExportPhase::LayingOut:
                text = format == ExportFormat::Pdf
                           ? QStringLiteral("Laying out the pages: %1 of %2 entries read")
                                 .arg(shared->days.load())
                                 .arg(total)
                           : QStringLiteral("Writing the %1 file...").arg(ExportFormatName(format));
                break;
            case ExportPhase::Printing:
                text = QStringLiteral("Writing page %1 of the PDF file: %2 of %3 entries read")
                           .arg(shared->pages.load())
                           .arg(shared->days.load())
                           .arg(total);
                break;
        }
        if (progress.labelText() != text)
            progress.setLabelText(text);
        // The clamp keeps the bar within 0..total even if more days are reported than there are
        // keys.
        progress.setValue(std::min(shared->days.load(), total));
        // Shown once the export has taken a moment, whatever it is doing (the
        // dialog would wait for the count of days to move), and given the keys.
        if (!progress.isVisible() && running.elapsed() >= progress.minimumDuration()) {
            progress.show();
            progress.raise();
            progress.activateWindow();
            waiting.quit();
        }
    };
    bool done = false;
    // Queued to the window's thread through the waiting context. done tells whether the worker
    // ended during the first loop, so the second loop is then skipped.
    connect(worker.get(), &QThread::finished, &waiting, [&] {
        done = true;
        waiting.quit();
    });
    QTimer ticks;
    ticks.setInterval(100);
    connect(&ticks, &QTimer::timeout, &progress, follow);
    worker->start();
    ticks.start();
    // Until the progress window is up (it is modal then), what the user
    // types or clicks waits, as it did while the export held the window.
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done)
        waiting.exec();
    // The thread is fully ended before result is read and before the captured locals are
    // destroyed.
    worker->wait();
    ticks.stop();
    progress.close();

    auto nothingWritten = [&](const QString& status) {
        out.status = status;
        return out;
    };
    // Only Written goes on to the success path. Every other end returns with written left unset
    // and a status saying nothing was written.
    switch (result.end) {
        case ExportResult::End::Written:
            break;
        case ExportResult::End::Stopped:
            return nothingWritten(QStringLiteral("Export cancelled: nothing was written."));
        case ExportResult::End::ReadFailed:
            ShowError(
                kExportErrorCaption,
                (result.failedKey.isEmpty() ? QStringLiteral("The entries could not be read; nothing was written.")
                                            : QStringLiteral("The entry of %1 could not be read; nothing was written.")
                                                  .arg(KeyToLongDate(result.failedKey)))
                    + CRLF + DescribeFailure(result.failure),
                window);
            return nothingWritten(QStringLiteral("Export failed: nothing was written."));
        case ExportResult::End::NoText:
            ShowInfo(kExportEntriesCaption,
                     QStringLiteral("The entries from %1 hold no text; nothing was written.").arg(rangeText(Range())),
                     window);
            return nothingWritten(QStringLiteral("Nothing to export."));
        case ExportResult::End::WriteFailed:
            ShowError(kExportErrorCaption,
                      QStringLiteral("The file \"%1\" could not be written.").arg(QDir::toNativeSeparators(out.path))
                          + CRLF + result.error,
                      window);
            return nothingWritten(QStringLiteral("Export failed: nothing was written."));
    }
    // Later relative names and suggestions start in the folder of the file just written.
    folder_ = QFileInfo(out.path).absolutePath();
    out.written = true;
    out.days = result.days;
    // One day reads "1 entry exported to P"; three days read "3 entries exported to P". The
    // two-string arg fills %2 and %3 in a single pass.
    out.status = QStringLiteral("%1 %2 exported to %3")
                     .arg(out.days)
                     .arg(out.days == 1 ? QStringLiteral("entry") : QStringLiteral("entries"),
                          QDir::toNativeSeparators(out.path));
    return out;
}

}  // namespace qlr

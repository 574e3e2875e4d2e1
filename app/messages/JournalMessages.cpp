/*
 * Turns what storage reports when the journal is opened, backed up, compacted, imported or
 * restored into message boxes and message texts. Each command calls storage, then switches on its
 * outcome or catches its exception, and picks a caption and a text. Failure reasons are worded by
 * DescribeFailure, except that a backup's exception goes only to the log. Long work passes a
 * BusyWork, which is ended while a message shows and begun again afterwards.
 */
#include "app/messages/JournalMessages.h"

#include "core/ProgramTitle.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/Failures.h"
#include "legacy/LegacyReader.h"

#include <cmath>
#include <cstring>

namespace qlr {

// The work is begun again before the answer is returned, so the caller carries on in the busy
// state.
MsgAnswer ShowMessageDuringWork(BusyWork& work, const MessageRequest& request)
{
    work.end();
    const MsgAnswer a = ShowMessage(request);
    work.begin();
    return a;
}

// ---- Opening ----------------------------------------------------------------

namespace {

const QString kLaunchCaption = QStringLiteral("Could Not Launch ") + kProgramTitle;
const QString kInUseCaption = QStringLiteral("Journal Database In Use");
const QString kWindowsJournalCaption = QStringLiteral("Journal of the Windows Edition");

QString notAJournalText(const QString& db, const JournalOpening& r)
{
    const QString problem = r.missingTables.isEmpty()
                                ? DescribeFailure(r.failure)
                                : QStringLiteral("The journal lacks the table(s) ")
                                      + r.missingTables.join(QStringLiteral(", ")) + QLatin1Char('.');
    return db + QStringLiteral(" could not be opened as a journal database.") + CRLF + CRLF + problem;
}

}  // namespace

// Names the import command and the Windows edition's tables it reads. OpenJournal also uses it as
// the start of the set-aside question.
QString WindowsEditionJournalText(const QString& path)
{
    return path + QStringLiteral(" is a journal of the Windows edition of ") + kProgramTitle
           + QStringLiteral(
               " (a Jet database). This program keeps its journal in another form and cannot open "
               "that file as its journal.")
           + CRLF + CRLF
           + QStringLiteral("Its entries, documents and to-do items come into a journal of this program with ")
           + kImportCommandPath
           + QStringLiteral(", which reads its tables Entry and OtherDocs and, where the file has it, ToDo.");
}

bool OpenJournal(TDataModule1& data)
{
    const QString db = data.paths().database();
    JournalQuestions ask;
    // Answers true only for Yes. This request passes No as its default, whereas the set-aside
    // question below passes Yes.
    ask.openDespiteLeftoverLock = [&] {
        return ShowMessage({kInUseCaption,
                            db + QStringLiteral(" is locked by another process.       ") + CRLF + kProgramTitle
                                + QStringLiteral(" for this database could already by running.        ") + CRLF + CRLF
                                + QStringLiteral("Do you still want to continue?"),
                            MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No})
               == MsgAnswer::Yes;
    };
    // `aside` is the name offered for keeping the old file, and it is shown inside the question.
    ask.setAsideWindowsJournal = [&](const QString& aside) {
        return ShowMessage({kWindowsJournalCaption,
                            WindowsEditionJournalText(db) + CRLF + CRLF
                                + QStringLiteral("Do you want to keep that file as ") + aside
                                + QStringLiteral(" and start with a new, empty journal?"),
                            MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes})
               == MsgAnswer::Yes;
    };
    const JournalOpening r = data.OpenDatabase(ask);
    using End = JournalOpening::End;
    // Every end except Opened returns false. Declined and HandedOver show nothing further; each
    // other end shows exactly one message.
    switch (r.end) {
        case End::Opened:
            return true;
        case End::Declined:
        case End::HandedOver:
            break;
        case End::NotFound:
            ShowError(kLaunchCaption, db + QStringLiteral(" database not found.     "));
            break;
        // With a known holder the text names it: holder 4321 gives " (process 4321).". A holder of
        // 0 or less ends the sentence with a plain full stop.
        case End::Held:
            ShowMessage({kInUseCaption,
                         db + QStringLiteral(" is open in Quillary already")
                             + (r.holder > 0 ? QStringLiteral(" (process %1).").arg(r.holder) : QStringLiteral("."))
                             + CRLF + CRLF
                             + QStringLiteral("Switch to that window to go on writing; a second window on the same "
                                              "journal could overwrite what the first one saves."),
                         MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok});
            break;
        case End::NotAJournal:
            ShowError(kLaunchCaption, notAJournalText(db, r));
            break;
        case End::NoPasswordPrompt:
            ShowError(kLaunchCaption,
                      db + QStringLiteral(" is protected by a password, and no password prompt is available."));
            break;
        case End::NotSetAside:
            ShowError(kWindowsJournalCaption,
                      db + QStringLiteral(" could not be renamed to ") + r.aside + QStringLiteral("."));
            break;
        // Names the journal's folder, not the file, followed by DescribeFailure's reason.
        case End::NoNewJournal:
            ShowError(kWindowsJournalCaption, QStringLiteral("A new journal could not be made in ")
                                                  + data.paths().folder + QStringLiteral(".") + CRLF + CRLF
                                                  + DescribeFailure(r.failure));
            break;
    }
    return false;
}

bool CheckReadOnly(TDataModule1& data)
{
    const bool readOnly = data.IsReadOnly();
    if (readOnly)
        ShowWarning(QStringLiteral("Database Write Error"),
                    QStringLiteral("The database file (") + kDatabaseName + QStringLiteral(") has read access only!   ")
                        + CRLF + CRLF
                        + QStringLiteral("You will not be able to make any changes or create new entries."));
    return readOnly;
}

// ---- Backup and compaction --------------------------------------------------

bool BackupEntries(const AppPaths& paths, TDataModule1* open, const QDateTime& now, const QString& longTimeText,
                   BusyWork& work)
{
    // The exception carried by the outcome is rethrown only to read its text for the log; the user
    // sees just the two paths. An exception not derived from std::exception is logged without a
    // reason.
    const BackupOutcome r = BackupJournal(paths, open, now, longTimeText, work);
    const QString blanks(11, QLatin1Char(' '));
    if (!r.copied()) {
        try {
            std::rethrow_exception(r.failure);
        } catch (const std::exception& e) {
            // The message names the files only; the reason goes to the log.
            qWarning("The backup to %s failed: %s", qPrintable(r.target), e.what());
        } catch (...) {
            qWarning("The backup to %s failed.", qPrintable(r.target));
        }
        ShowInfo(QStringLiteral("Backup Entries Error"),
                 QStringLiteral("Could not copy: ") + r.source + CRLF + QStringLiteral("To: ") + r.target + blanks);
        return false;
    }
    ShowInfo(QStringLiteral("Backup Entries"), QStringLiteral("Backed up entries to:") + CRLF + r.target + blanks);
    return true;
}

void ShowUpdateBackupOutcome(const QString& journal, const QString& folder, const QString& backup, bool copied)
{
    const QString blanks(11, QLatin1Char(' '));
    // A failure names the journal and the backup folder, not the intended backup file.
    if (copied)
        ShowInfo(QStringLiteral("Backup Entries"), QStringLiteral("Backed up entries to:") + CRLF + backup + blanks);
    else
        ShowInfo(QStringLiteral("Backup Entries Error"),
                 QStringLiteral("Could not copy: ") + journal + CRLF + QStringLiteral("To: ") + folder + blanks);
}

namespace {

// Halves to even, as the sizes and the decrease are reported.
double roundHalfEven(double v)
{
    // std::nearbyint rounds in the current rounding mode, which by default is to nearest with
    // halves to even: 0.5 gives 0, and both 1.5 and 2.5 give 2.
    return std::nearbyint(v);
}

QString shortest(double v, const QLocale& locale)
{
    // The 'g' form with 15 significant digits drops trailing zeros, so 1.20 shows as "1.2".
    // Without grouping, 1234.5 never gains a separator.
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // A slight growth rounds to negative zero. An old size of 1000000 bytes and a new one of
    // 1000400 give (1 - 1.0004) * 1000 = -0.4, which rounds to -0; assigning 0 makes it print as
    // "0".
    if (v == 0)
        v = 0;  // no "-0"
    return l.toString(v, 'g', 15);
}

// Why a compaction failed. A file the system would not write or rename is
// named with the system's reason; what the engine threw is named for what it
// means.
QString compactFailureText(const CompactResult& r)
{
    using Failure = CompactResult::Failure;
    // Only WorkFile and Replace use the system's text for osError. Every other kind, None
    // included, falls through to DescribeFailure of the engine's error.
    const QString system = QString::fromLocal8Bit(std::strerror(r.osError));
    switch (r.failure) {
        case Failure::WorkFile:
            return QStringLiteral("cannot write ") + r.file + QStringLiteral(": ") + system;
        case Failure::Replace:
            return QStringLiteral("cannot replace ") + r.file + QStringLiteral(": ") + system;
        case Failure::None:
        case Failure::ReadOnly:
        case Failure::Copy:
        case Failure::Reopen:
            break;
    }
    return DescribeFailure(r.error);
}

}  // namespace

QString CompactCompleteText(qint64 oldSize, qint64 newSize, const QLocale& locale)
{
    // The byte count divided by 10^4 and rounded gives hundredths of a megabyte. For example,
    // 1234567 bytes gives 123.4567, rounded 123, so 1.23 MB; 980000 bytes gives 98, so 0.98 MB.
    const double oldMb = roundHalfEven(double(oldSize) / 10000.0) / 100.0;
    const double newMb = roundHalfEven(double(newSize) / 10000.0) / 100.0;
    // A file whose size could not be read has no decrease to speak of.
    const double percent = oldSize > 0 ? roundHalfEven((1.0 - double(newSize) / double(oldSize)) * 1000.0) / 10.0 : 0.0;
    return QStringLiteral("Compacted ") + shortest(oldMb, locale) + QStringLiteral(" MB") + QStringLiteral(" to ")
           + shortest(newMb, locale) + QStringLiteral(" MB") + QStringLiteral(" - decreased by ")
           + shortest(percent, locale) + QStringLiteral("%") + QStringLiteral(".      ");
}

CompactResult CompactDatabaseCommand(TDataModule1& data, BusyWork& work)
{
    // The path is read before compacting, and the same path is named if compaction fails.
    const QString path = data.paths().database();
    CompactResult r;
    {
        // The busy scope is confined to this block so that it has ended before the outcome's
        // message shows.
        BusyScope busy(work);
        r = data.CompactJournalDatabase(path, work);
    }
    // The message uses the default locale. The result is returned in both cases so the caller can
    // act on it.
    if (r.ok())
        ShowInfo(QStringLiteral("Compact Complete"), CompactCompleteText(r.oldSize, r.newSize));
    else
        ShowError(
            QStringLiteral("Compact Database Error"),
            QStringLiteral("Could not compact ") + path + QStringLiteral(".") + CRLF + CRLF + compactFailureText(r));
    return r;
}

// ---- Import -----------------------------------------------------------------

QString ImportStatisticsText(const LegacyImportCounts& n)
{
    const QString blanks(17, QLatin1Char(' '));
    // The to-do lines are added only when the file had a to-do table. Seventeen blanks pad each of
    // the two document lines.
    return QStringLiteral("Number of Calendar Entries Imported: ") + QString::number(n.entriesImported) + CRLF
           + QStringLiteral("Number of Other Documents Imported: ") + QString::number(n.documentsImported) + blanks
           + CRLF + CRLF + QStringLiteral("Number of Calendar Entries Failed: ") + QString::number(n.entriesFailed)
           + CRLF + QStringLiteral("Number of Other Documents Failed: ") + QString::number(n.documentsFailed) + blanks
           + (n.toDoTable
                  ? CRLF + CRLF + QStringLiteral("Number of To-Do Items Imported: ") + QString::number(n.toDosImported)
                        + CRLF + QStringLiteral("Number of To-Do Items Failed: ") + QString::number(n.toDosFailed)
                  : QString());
}

MessageRequest ImportNoticeMessage(const ImportNotice& n)
{
    const QString existsCaption = QStringLiteral("Entry Already Exists");
    const QString existsText =
        QStringLiteral("This entry could not be imported because it already exists.          ") + CRLF + CRLF;
    const QString failedCaption = QStringLiteral("Import Error");
    const QString notImported = QStringLiteral(".     ") + CRLF + QStringLiteral("Document was not imported.");
    using Kind = ImportNotice::Kind;
    // DocumentExists and DocumentFailed name the document by its row text, while EntryExists turns
    // the row, a date key, into a long date with KeyToLongDate. EntryFailed, and any kind the
    // switch does not list, fall through to the journal-entry error below.
    switch (n.kind) {
        case Kind::DocumentExists:
            return {existsCaption,
                    existsText + QStringLiteral("Name: ") + n.row + CRLF + QStringLiteral("Category: ") + n.category,
                    MsgIcon::Information};
        case Kind::EntryExists:
            return {existsCaption, existsText + QStringLiteral("Entry: ") + KeyToLongDate(n.row), MsgIcon::Information};
        case Kind::DocumentFailed:
            return {failedCaption, QStringLiteral("Error importing this document: ") + n.row + notImported,
                    MsgIcon::None};
        case Kind::EntryFailed:
            break;
    }
    return {failedCaption, QStringLiteral("Error importing this journal entry: ") + n.row + notImported, MsgIcon::None};
}

namespace {

template <class Import>
std::optional<LegacyImportCounts> importOrSay(BusyWork& work, Import&& import)
{
    // Each row that is passed over is shown as it comes, with the busy state lifted around the
    // box, and the import then goes on.
    const ImportNotices tell = [&work](const ImportNotice& n) { ShowMessageDuringWork(work, ImportNoticeMessage(n)); };
    QString reason;
    // A LegacyError's text is shown as it is, and any other std::exception is worded through
    // DescribeFailure. Exceptions of other types are not caught here and leave the function.
    try {
        return import(tell);
    } catch (const LegacyError& e) {
        // Said in the user's words already: why the file cannot be read.
        reason = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        reason = DescribeFailure(e);
    }
    ShowError(QStringLiteral("Import Error"), QStringLiteral("error importing legacy data: ") + reason);
    return std::nullopt;
}

}  // namespace

std::optional<LegacyImportCounts> ImportLegacyFile(const LegacyImportTarget& target, const QString& path,
                                                   BusyWork& work)
{
    // The lambda lets importOrSay wrap either source with the same notices and the same error
    // handling.
    return importOrSay(work, [&](const ImportNotices& tell) { return ImportLegacyFileRows(target, path, work, tell); });
}

std::optional<LegacyImportCounts> ImportLegacyFile(TDataModule1& data, const QString& path, BusyWork& work)
{
    // Builds the import target from the data module, then imports through the overload above.
    return ImportLegacyFile(ImportTargetOf(data), path, work);
}

std::optional<LegacyImportCounts> ImportLegacyJournal(TDataModule1& data, const LegacyJournal& journal, BusyWork& work)
{
    return importOrSay(work, [&](const ImportNotices& tell) {
        // The rows are already read, so only writing them into the journal can fail here.
        return ImportLegacyJournalRows(ImportTargetOf(data), journal, work, tell);
    });
}

QString BackupFailedStatusText(const QString& reason)
{
    // For example, the reason "no space left" gives "The journal could not be backed up: no space
    // left (Tools > Options > Backups)".
    return QStringLiteral("The journal could not be backed up: ") + reason
           + QStringLiteral(" (Tools > Options > Backups)");
}

QString RestoreRefusalText(const QString& file, bool damaged, const QString& detail)
{
    // `damaged` picks between the two refusals. The detail follows as its own paragraph, and every
    // refusal ends by saying the journal was left as it is.
    return file
           + (damaged ? QStringLiteral(" is damaged and cannot be restored.")
                      : QStringLiteral(" is not a journal of ") + kProgramTitle + QStringLiteral("."))
           + CRLF + CRLF + detail + CRLF + CRLF + QStringLiteral("The journal was left as it is.");
}

QString RestoreQuestionText(const QString& file, int entries, int documents)
{
    // For example, 12 entries and 3 documents give " (12 entries, 3 documents)?" after the file
    // name.
    return QStringLiteral("Replace the journal with ") + file
           + QStringLiteral(" (%1 entries, %2 documents)?").arg(entries).arg(documents) + CRLF + CRLF
           + QStringLiteral("Every open tab is saved and closed, and the journal as it is now is backed up first.");
}

}  // namespace qlr

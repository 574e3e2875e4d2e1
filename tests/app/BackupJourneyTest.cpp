// The backups as the running program makes them: the day's first start makes
// one behind the window's back, and "Restore From Backup..." checks a file,
// puts it in the journal's place and shows it, by keyboard alone.
#include "app/AppActions.h"
#include "app/BackupCommands.h"
#include "app/RestoreBackupUnit.h"
#include "app/SearchCommands.h"
#include "app/StatusBarClock.h"
#include "search/SearchHitModel.h"
#include "search/SearchResultsPanel.h"
#include "settings/IniFile.h"
#include "settings/OptionsUnit.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "storage/JournalBackups.h"
#include "storage/JournalKeys.h"
#include "storage/StrongCipher.h"
#include "storage/Transaction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include "ProgramFixture.h"

namespace qlr {
namespace {

// Tests run against the fixture's program, whose clock they set; restart closes the window and
// builds a new program, so the start-of-day backup logic runs again at the clock's current time.
class BackupJourneyTest : public test::ProgramFixture {
protected:
    // The default backup folder, which the options also show when none is chosen.
    QString folder() const { return paths.folder + "Backups"; }
    std::vector<BackupFileInfo> backups() const { return ListBackups(folder()); }
    TBackupCommands& backupCommands() { return program->backups(); }
    // Counted straight from the Entry table, the number a backup or restore must preserve.
    int entries() { return program->data().connection().scalar("SELECT count(*) FROM Entry").toInt(); }
    void addEntries(int from, int count)
    {
        TDataModule1& data = program->data();
        // One transaction for the whole batch; keys run on numerically from 20080101, so from 10
        // with count 4 gives 20080111 to 20080114.
        Transaction tx(data.connection());
        for (int i = from; i < from + count; ++i) {
            const QString key = QString::number(20080101 + i);
            // Each entry is enciphered with the journal's text key and tied to its day key, as the
            // program stores entries.
            data.connection().exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)",
                                   {key, *EncipherText("{\\rtf1 day}", data.textKey(), TextIdentity::Day(key))});
        }
        tx.commit();
    }
    // The day's backup, if one started, has finished and been recorded.
    void settleDailyBackup()
    {
        // The daily backup runs in the background; after waiting for it, pending events are
        // processed so whatever it posted on finishing has been handled.
        backupCommands().WaitForDailyBackup();
        QApplication::processEvents();
    }
    void restart()
    {
        // The window closes before the program is destroyed, so the next start sees a clean
        // shutdown.
        form().close();
        program.reset();
        start();
    }
};

TEST_F(BackupJourneyTest, TheFirstStartOfEachDayBacksUpWithoutTakingTheKeyboard)
{
    start();
    // Polled because the backup is made in the background after start.
    ASSERT_TRUE(test::WaitUntil([this] { return backups().size() == 1; }));
    settleDailyBackup();
    // The name carries the date and the hours and minutes of the first start.
    EXPECT_EQ(QFileInfo(backups().front().path).fileName(), "Quillary 2009-01-05 2130.db");
    EXPECT_EQ(messages.count(), 0);
    // The backup must leave the keyboard with the editor.
    EXPECT_TRUE(waitForKeyboard());
    // The recorded date of the last automatic backup is what stops a second one the same day.
    EXPECT_EQ(ReadBackupState(IniFile(paths.settings())).lastAutomatic, QDate(2009, 1, 5));

    // Later the same day: none.
    clock.set(QDateTime(QDate(2009, 1, 5), QTime(23, 10)));
    restart();
    settleDailyBackup();
    EXPECT_EQ(backups().size(), 1u);
    // The next day: one more. A clock set back a day counts as another day too.
    for (const QDate day : {QDate(2009, 1, 6), QDate(2009, 1, 4)}) {
        clock.set(QDateTime(day, QTime(8, 0)));
        restart();
        settleDailyBackup();
    }
    // One each for 5, 6 and 4 January.
    EXPECT_EQ(backups().size(), 3u);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(BackupJourneyTest, AFailedBackupIsOneStatusLineAndTheReasonInTheOptions)
{
    QFile ini(paths.settings());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // A folder that does not exist; appended, so the settings already in the file stay.
    ini.write("[Backups]\nFolder=" + QFile::encodeName(paths.folder + "unplugged drive") + "\n");
    ini.close();
    start();
    settleDailyBackup();
    // The failure is recorded in the background, so it is polled for.
    ASSERT_TRUE(test::WaitUntil([this] { return !ReadBackupState(IniFile(paths.settings())).lastFailure.isEmpty(); }));
    EXPECT_TRUE(ReadBackupState(IniFile(paths.settings())).lastFailure.contains("unplugged drive"));
    // No date recorded, so the next start tries again.
    EXPECT_FALSE(ReadBackupState(IniFile(paths.settings())).lastAutomatic.isValid());  // tried again next start
    // The failure shows only in the first status-bar panel; the message count below proves no
    // dialog came up.
    EXPECT_TRUE(program->status().statusText(0).startsWith("The journal could not be backed up: "))
        << program->status().statusText(0).toStdString();
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(waitForKeyboard());
    // Writing goes on.
    type("still writing");
    EXPECT_TRUE(workspace().SaveActiveEditor());
}

TEST_F(BackupJourneyTest, TheUpdatesBackupSaysWhereItWentWhateverTheSetting)
{
    start();
    settleDailyBackup();
    SettingsData off = program->settings().current();
    off.automaticBackups = false;
    program->settings().apply(off);
    clock.set(QDateTime(QDate(2009, 1, 5), QTime(22, 0)));
    // At 22:00, so the name ends in 2200.
    backupCommands().BackupBeforeUpdate();
    ASSERT_FALSE(backups().empty());
    EXPECT_EQ(QFileInfo(backups().front().path).fileName(), "Quillary 2009-01-05 2200.db");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Backup Entries");
    // The text breaks lines with CR LF and ends with eleven spaces after the path.
    EXPECT_EQ(messages.last().text, "Backed up entries to:\r\n" + backups().front().path + QString(11, ' '));
}

TEST_F(BackupJourneyTest, RestoreListsNewestFirstAndWorksByKeyboard)
{
    start();
    settleDailyBackup();
    // The next morning (a later one the same day would thin the first away).
    clock.set(QDateTime(QDate(2009, 1, 6), QTime(8, 15)));
    // A backup on 6 January, so the list holds two from two different days.
    ASSERT_TRUE(backupCommands().BackupBeforeRisk());
    TRestoreBackupForm dialog(&form());
    dialog.Fill(folder());
    dialog.show();
    // Focus arrives through events after show, so it is polled for.
    ASSERT_TRUE(test::WaitUntil([&] { return dialog.BackupList->hasFocus(); }));
    ASSERT_EQ(dialog.BackupList->topLevelItemCount(), 2);
    // Newest first: the current row starts on the 6 January backup.
    EXPECT_EQ(dialog.BackupList->currentItem(), dialog.BackupList->topLevelItem(0));
    // Down then Return chooses the older backup and accepts, with no mouse.
    QTest::keyClick(dialog.BackupList, Qt::Key_Down);
    QTest::keyClick(dialog.BackupList, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(QFileInfo(dialog.chosen()).fileName(), "Quillary 2009-01-05 2130.db");
    // Times to the minute: 21:30, never 21:30:00.
    EXPECT_FALSE(dialog.BackupList->topLevelItem(1)->text(1).contains("30:00"));  // to the minute
    // The options show the default folder where none is chosen.
    EXPECT_EQ(program->options().BackupFolderEdit->placeholderText(), folder());
    dialog.Fill(folder());
    dialog.show();
    QTest::keyClick(dialog.BackupList, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Browse takes any other file; cancelling it leaves the list up.
    test::ScriptedFileDialogs files;
    // Answers are used in order: first the empty one a cancelled browse gives, then another file.
    files.answer("");
    files.answer(paths.folder + "elsewhere.db");
    dialog.Fill(folder());
    dialog.show();
    dialog.BrowseButtonClick();
    EXPECT_TRUE(dialog.isVisible());
    // A file chosen by browsing is accepted even from outside the backup folder.
    dialog.BrowseButtonClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), paths.folder + "elsewhere.db");
}

TEST_F(BackupJourneyTest, RestorePutsTheBackupInPlaceAndKeepsTheJournalAsItWas)
{
    start();
    settleDailyBackup();
    addEntries(0, 3);
    // A backup at 21:40 holding the daily one's rows plus three.
    clock.set(QDateTime(QDate(2009, 1, 5), QTime(21, 40)));
    const int atBackup = entries();
    ASSERT_TRUE(backupCommands().BackupBeforeRisk());
    const QString chosen = backups().front().path;
    // Four more rows and unsaved typing make the journal differ from that backup.
    addEntries(10, 4);
    type("typed since");
    const int beforeRestore = entries();
    // 21:50 names the copy of the journal kept before restoring.
    clock.set(QDateTime(QDate(2009, 1, 5), QTime(21, 50)));
    // Rows listed from the journal that goes.
    SearchHit listed;
    listed.location = QStringLiteral("20080111");
    listed.excerpt = QStringLiteral("typed since");
    // Hits listed from the journal about to be replaced; after the restore they must be gone.
    program->search().searchResults()->ShowHits({listed}, QStringLiteral("Search Results  [typed]"));

    // The restore asks this hook for the file instead of showing the list, passing the backup
    // folder.
    backupCommands().chooseBackup = [&](const QString& f) {
        EXPECT_EQ(f, folder());
        return chosen;
    };
    // Yes to the confirmation, the one message this restore is expected to show.
    messages.answer(MsgAnswer::Yes);
    form().appActions()[AppAction::RestoreBackupAction]->trigger();
    EXPECT_EQ(messages.count(), 1) << messages.last().text.toStdString();
    ASSERT_TRUE(program->data().isReady());
    // The journal now holds what the backup held.
    EXPECT_EQ(entries(), atBackup);
    EXPECT_EQ(program->search().searchResults()->hits()->hitCount(), 0);
    // The journal as it was, today's text saved in it, is the newest backup.
    const QString before = backups().front().path;
    EXPECT_EQ(QFileInfo(before).fileName(), "Quillary 2009-01-05 2150 before restore.db");
    // The kept copy holds every row from before the restore.
    EXPECT_EQ(CountJournal(before)->entries, beforeRestore);
    // A backup later the same day thins the day's others, never that one.
    clock.set(QDateTime(QDate(2009, 1, 5), QTime(22, 0)));
    ASSERT_TRUE(backupCommands().BackupBeforeRisk());
    EXPECT_TRUE(QFileInfo::exists(before));
    // Today's entry is open again, and the keys are back in it.
    EXPECT_NE(workspace().ActiveEditor(), nullptr);
    EXPECT_TRUE(waitForKeyboard());
}

TEST_F(BackupJourneyTest, RestoreRefusesWhatCannotBeRestoredAndChangesNothing)
{
    start();
    settleDailyBackup();
    addEntries(0, 2);
    const int before = entries();
    const QString junk = paths.folder + "junk.db";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of one letter, which cannot pass as a journal.
    f.write(QByteArray(4096, 'j'));
    f.close();
    // A refused restore must not even keep a copy of the journal.
    const std::size_t backupsBefore = backups().size();
    backupCommands().chooseBackup = [&](const QString&) { return junk; };
    form().appActions()[AppAction::RestoreBackupAction]->trigger();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().text.contains("is not a journal of Quillary")) << messages.last().text.toStdString();
    // Cancel in the list changes nothing either.
    backupCommands().chooseBackup = [](const QString&) { return QString(); };
    form().appActions()[AppAction::RestoreBackupAction]->trigger();
    // Cancel is silent: no new message.
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(backups().size(), backupsBefore);
}

TEST_F(BackupJourneyTest, ABackupUnderAnotherPasswordAsksForItAndOpensWithoutAskingAgain)
{
    // Key derivation limits lowered while this guard lives, so each pass phrase tried stays quick.
    const ScopedKeyDerivationLimits fastKeys{{1, 64 * 1024}};
    start();
    settleDailyBackup();
    TDataModule1& data = program->data();
    addEntries(0, 2);
    // Re-enciphered under the pass phrase secret, so the backup made next needs it.
    data.ReEncryptAll(data.defaultPassPhrase(), "secret", data.defaultPassPhrase());
    clock.set(QDateTime(QDate(2009, 1, 5), QTime(21, 40)));
    const int atBackup = entries();
    ASSERT_TRUE(backupCommands().BackupBeforeRisk());
    const QString strong = backups().front().path;
    // Back to an empty pass phrase, so the journal in use and the backup differ in their keys.
    data.ReEncryptAll("secret", "", data.defaultPassPhrase());
    addEntries(5, 1);
    const int beforeRestore = entries();
    clock.set(QDateTime(QDate(2009, 1, 5), QTime(21, 50)));

    QStringList answers = {"wrong", "secret"};
    int asked = 0;
    backupCommands().chooseBackup = [&](const QString&) { return strong; };
    // Each prompt takes the next queued answer; with none left it returns nullopt, as Cancel
    // would.
    backupCommands().askPassPhrase = [&](const QString&) -> std::optional<QString> {
        ++asked;
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    };
    // The wrong one is refused and asked again; Cancel then changes nothing.
    answers = {"wrong"};
    form().appActions()[AppAction::RestoreBackupAction]->trigger();
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, "That is not the password of this backup.");
    EXPECT_EQ(entries(), beforeRestore);

    answers = {"secret"};
    // Yes confirms the restore once the right pass phrase is given.
    messages.answer(MsgAnswer::Yes);
    form().appActions()[AppAction::RestoreBackupAction]->trigger();
    ASSERT_TRUE(data.isReady());
    EXPECT_EQ(entries(), atBackup);
    // The restored journal keeps the backup's strong form.
    EXPECT_TRUE(data.strongForm());
    // Opened with the pass phrase given for it: no password prompt came up.
    EXPECT_EQ(messages.count(), 2);
    EXPECT_TRUE(waitForKeyboard());
}

}  // namespace
}  // namespace qlr

/*
 * Tests the password dialog in its two modes, entering the password when the journal opens and
 * changing it, against a journal built in a temporary folder. The fixture writes entries and one
 * document enciphered under a chosen pass phrase, then opens the journal through TDataModule1 with
 * the dialog answering its password hook. A recording delay hook lets waits and the cursor be
 * checked without sleeping. Dialog steps are queued with whileShown before the call that shows the
 * modal dialog, because that call returns only once the dialog closes. Results are read back under
 * pass phrases, as raw bytes, and from recorded message boxes and the settings file.
 */
#include "password/PasswordUnit.h"

#include "core/AppPaths.h"
#include "testsupport/TestSupport.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "storage/DatabaseUnit.h"
#include "storage/EntryCipher.h"
#include "storage/JournalKeys.h"
#include "storage/LbBlowfish.h"
#include "tools/QlrTool.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace qlr {
namespace {

using test::ScriptedMessages;

// Expected message texts, compared exactly, trailing spaces included.
const QString kIncorrect = QStringLiteral("The password you entered is incorrect.    ");
const QString kMismatch =
    QStringLiteral("The \"Verify\" password you entered is not the same as the \"Change To\" password.    ");
const QString kReady =
    QStringLiteral("Ready to re-encrypt all entries with the new password.  This may take a moment.");
const QString kDone = QStringLiteral("All entries have been re-encrypted with the new password.");
const QString kUndecipherable = QStringLiteral("Entries That Cannot Be Deciphered");

class PasswordFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, a fresh journal file and a settings object over the
        // settings path; nothing is opened yet.
        ASSERT_TRUE(dir.isValid());
        paths = AppPaths::inFolder(dir.path());
        TDataModule1::CreateJournalFile(paths.database());
        settings = std::make_unique<Settings>(paths.settings());
    }

    // The journal as an earlier run left it: texts stored under a pass phrase.
    void writeJournal(const QString& passPhrase)
    {
        // Entries are stored by day number and the document as Plans in the Home category, each
        // enciphered with the Blowfish key set from passPhrase.
        TLbBlowfish k;
        k.SetPassPhrase(passPhrase);
        Connection c;
        c.open(paths.database());
        for (const auto& [key, text] : entries)
            c.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)"),
                   {key.toLongLong(), *EncipherText(text, k)});
        c.exec(QStringLiteral("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)"),
               {QStringLiteral("Plans"), QStringLiteral("Home"), *EncipherText(document, k)});
    }

    // Opens the journal as start-up does, the form answering the password hook.
    bool open()
    {
        // current and previous are handed to the data module as its cipher keys. The delay hook
        // records each wait with the number of messages shown before it, and whether the wait
        // cursor was on.
        data = std::make_unique<TDataModule1>(paths, CipherKeys{current, previous});
        form = std::make_unique<TPasswordForm>(*data, *settings);
        form->setDelay([this](int ms) {
            delays.push_back({ms, messages.count()});
            waitCursorDuringDelay =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        // Only the first hook is set: it counts each prompt and lets the dialog answer. The return
        // value says whether the database opened.
        data->setHooks({[this] {
                            ++prompts;
                            return form->AskPassword();
                        },
                        {},
                        {}});
        return data->OpenDatabase().opened();
    }

    // Runs the steps once the modal dialog is up; a dialog the steps leave
    // open is cancelled so that the test ends, and that counts as a failure.
    void whileShown(std::function<void()> steps)
    {
        // A zero-time timer fires once the modal dialog's event loop runs, so the steps see the
        // dialog visible.
        QTimer::singleShot(0, form.get(), [this, steps] {
            ASSERT_TRUE(form->isVisible());
            steps();
            if (form->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                form->reject();
            }
        });
    }

    void type(QLineEdit* edit, const QString& text)
    {
        edit->setText(QString());
        // Clearing first and then typing key by key gives the edit real key events instead of a
        // single setText.
        QTest::keyClicks(edit, text);
    }

    // Every stored text of the file by table and row, as the pass phrase reads
    // it (in whichever form the file holds it); nullopt for a text it does not.
    std::map<std::pair<QString, qint64>, std::optional<QByteArray>> readUnder(const QString& passPhrase)
    {
        TLbBlowfish k;
        k.SetPassPhrase(passPhrase);
        Connection c;
        c.open(paths.database());
        std::unique_ptr<SecretKey> strong;
        // When the file holds a pass-phrase key record, a strong key is opened from it; without a
        // record strong stays null and only the Blowfish key is offered.
        if (const std::optional<PassPhraseKeyRecord> record = ReadPassPhraseKeyRecord(c))
            strong = OpenPassPhraseKey(passPhrase, *record);
        const TextKey key(k, strong.get());
        std::map<std::pair<QString, qint64>, std::optional<QByteArray>> texts;
        for (const Row& r : c.query(QStringLiteral("SELECT rowid, sYYYYMMDD, Entry FROM Entry")))
            texts[{QStringLiteral("Entry"), r[0].toLongLong()}] =
                DecipherEntry(r[2].toByteArray(), key, TextIdentity::Day(r[1].toString()));
        for (const Row& r : c.query(QStringLiteral("SELECT rowid, Name, Category, Entry FROM OtherDocs")))
            texts[{QStringLiteral("OtherDocs"), r[0].toLongLong()}] =
                DecipherEntry(r[3].toByteArray(), key, TextIdentity::Document(r[1].toString(), r[2].toString()));
        return texts;
    }
    // Every stored text of the file, deciphered under the pass phrase, entries
    // by day, then documents; empty when any of them does not decipher under it.
    QStringList textsUnder(const QString& passPhrase)
    {
        Connection c;
        c.open(paths.database());
        const auto read = readUnder(passPhrase);
        QStringList texts;
        // Entries are read in day order so the list lines up with allTexts, which walks the map by
        // key; the document follows.
        for (const auto& [table, order] : {std::pair{QStringLiteral("Entry"), QStringLiteral(" ORDER BY sYYYYMMDD")},
                                           std::pair{QStringLiteral("OtherDocs"), QString()}})
            for (const Row& r : c.query(QStringLiteral("SELECT rowid FROM ") + table + order)) {
                const auto& text = read.at({table, r[0].toLongLong()});
                // One unreadable text empties the whole result, which tests use to show that a
                // pass phrase no longer opens the file.
                if (!text)
                    return {};
                texts << QString::fromLatin1(*text);
            }
        return texts;
    }
    // The document's text as the program reads it under the keys in force.
    QByteArray documentInForce()
    {
        // Deciphers with the module's key in force rather than a fresh pass phrase, so it shows
        // what the running program reads.
        return DecipherText(data->connection().scalar(QStringLiteral("SELECT Entry FROM OtherDocs")).toByteArray(),
                            data->textKey(), TextIdentity::Document(QStringLiteral("Plans"), QStringLiteral("Home")));
    }
    // Every stored text of the file as bytes, by table and row.
    std::map<std::pair<QString, qint64>, QByteArray> storedBytes()
    {
        Connection c;
        c.open(paths.database());
        // Raw column bytes, so a test can prove that rows it expects untouched kept every byte.
        std::map<std::pair<QString, qint64>, QByteArray> bytes;
        for (const char* table : {"Entry", "OtherDocs"})
            for (const Row& r : c.query(QStringLiteral("SELECT rowid, Entry FROM ") + QLatin1String(table)))
                bytes[{QLatin1String(table), r[0].toLongLong()}] = r[1].toByteArray();
        return bytes;
    }
    QStringList allTexts() const
    {
        // Expected plaintexts in the order textsUnder gives them: entries by day, then the
        // document.
        QStringList t;
        for (const auto& [key, text] : entries)
            t << QString::fromLatin1(text);
        t << QString::fromLatin1(document);
        return t;
    }

    bool checkAndEncryptWritten() const
    {
        // Reads the flag from the file on disk, false when the file or the key is absent, so it
        // shows only what was actually written.
        return IniFile(paths.settings()).readBool(QStringLiteral("Tools"), QStringLiteral("CheckAndEncrypt"), false);
    }

    // Changes the password through the dialog, answering every question Yes.
    bool changeTo(const QString& password)
    {
        whileShown([this, password] {
            type(form->ChangeToEdit, password);
            type(form->VerifyEdit, password);
            form->OkButton->click();
        });
        // Returns ChangePassword's result, which the tests expect to be true only when the change
        // went through.
        return form->ChangePassword();
    }

    // Three day entries, the last one empty, so an empty text also goes through each
    // re-encryption.
    const std::map<QString, QByteArray> entries = {
        {QStringLiteral("20090105"), QByteArrayLiteral("{\\rtf1 Monday}")},
        {QStringLiteral("20090106"), QByteArrayLiteral("{\\rtf1 Tuesday, a longer day of writing}")},
        {QStringLiteral("20090107"), QByteArrayLiteral("")}};
    const QByteArray document = QByteArrayLiteral("{\\rtf1 Garden plans}");

    QTemporaryDir dir;
    AppPaths paths;
    ScriptedMessages messages;
    std::unique_ptr<Settings> settings;
    TLbBlowfish current, previous;
    std::unique_ptr<TDataModule1> data;
    std::unique_ptr<TPasswordForm> form;
    std::vector<std::pair<int, int>> delays;  // wait asked for, messages shown before it
    bool waitCursorDuringDelay = false;
    int prompts = 0;
    // Lowers the key-derivation limits for the fixture's lifetime, so deriving strong keys stays
    // quick in tests.
    const ScopedKeyDerivationLimits fastKeys{{1, 64 * 1024}};
};

TEST_F(PasswordFormTest, EnterModeRefusesWrongPasswordsAndAcceptsTheRightOne)
{
    writeJournal(QStringLiteral("secret"));
    whileShown([this] {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Password - Quillary"));
        EXPECT_EQ(form->TitleLabel->text(), QStringLiteral("Password"));
        EXPECT_TRUE(form->PasswordEdit->isVisible());
        EXPECT_EQ(form->PasswordLabel->text(), QStringLiteral("Password:"));
        for (QWidget* w : {static_cast<QWidget*>(form->ChangeToEdit), static_cast<QWidget*>(form->VerifyEdit),
                           static_cast<QWidget*>(form->WarningLabel1), static_cast<QWidget*>(form->WarningLabel2)})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(form->focusWidget(), form->PasswordEdit);
        EXPECT_TRUE(form->OkButton->isDefault());

        // Both wrong answers, one of them differing only in case, keep the dialog open and select
        // the typed text for retyping.
        for (const QString& wrong : {QStringLiteral("wrong"), QStringLiteral("Secret")}) {
            type(form->PasswordEdit, wrong);
            form->OkButton->click();
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->PasswordEdit->selectedText(), wrong);
        }
        type(form->PasswordEdit, QStringLiteral("secret"));
        form->OkButton->click();
    });
    // open() shows the dialog once, and each of the two refusals showed one warning.
    ASSERT_TRUE(open());
    EXPECT_EQ(prompts, 1);
    ASSERT_EQ(messages.count(), 2);
    for (const auto& shown : messages.shown()) {
        EXPECT_EQ(shown.request.caption, QStringLiteral("Invalid Password"));
        EXPECT_EQ(shown.request.text, kIncorrect);
        EXPECT_EQ(shown.request.icon, MsgIcon::Warning);
    }
    // The correct password after two refusals: no wait.
    EXPECT_TRUE(delays.empty());
    EXPECT_EQ(form->failedAttempts(), 2);
    // The key in force is the accepted password's, and nothing kept the text.
    const QByteArray stored =
        data->connection().scalar(QStringLiteral("SELECT Entry FROM Entry WHERE sYYYYMMDD = 20090106")).toByteArray();
    EXPECT_EQ(DecipherText(stored, data->textKey(), TextIdentity::Day(QStringLiteral("20090106"))),
              entries.at(QStringLiteral("20090106")));
    EXPECT_TRUE(form->PasswordEdit->text().isEmpty());
    EXPECT_FALSE(form->PasswordEdit->isUndoAvailable());
}

TEST_F(PasswordFormTest, FromTheThirdRefusalEachAnswerWaitsTwoSeconds)
{
    writeJournal(QStringLiteral("secret"));
    whileShown([this] {
        // Of four wrong answers, refusals 3 and 4 each wait 2000 ms, after 2 and 3 warnings; the
        // override cursor is gone again once the waits end.
        for (int i = 0; i < 4; ++i) {
            type(form->PasswordEdit, QStringLiteral("guess") + QString::number(i));
            form->OkButton->click();
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        form->CancelButton->click();
    });
    // Cancel at start-up: the journal does not open and the program ends
    // without a word and without writing its settings.
    EXPECT_FALSE(open());
    EXPECT_EQ(messages.count(), 4);
    EXPECT_EQ(delays, (std::vector<std::pair<int, int>>{{2000, 2}, {2000, 3}}));
    EXPECT_TRUE(waitCursorDuringDelay);
    EXPECT_FALSE(QFileInfo::exists(paths.settings()));
    EXPECT_FALSE(data->isOpen());

    // The count lives for the run: the next showing's first refusal waits too.
    delays.clear();
    whileShown([this] {
        type(form->PasswordEdit, QStringLiteral("again"));
        form->OkButton->click();
        form->CancelButton->click();
    });
    // OpenDatabase is called directly; the form keeps its count of 4, so the fifth refusal waits
    // at once, after 4 messages.
    EXPECT_FALSE(data->OpenDatabase());
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(form->failedAttempts(), 5);
    EXPECT_EQ(delays, (std::vector<std::pair<int, int>>{{2000, 4}}));
}

TEST_F(PasswordFormTest, ChangeModeShowsItsFieldsAndRefusesAMismatch)
{
    // Under this phrase the journal opens without a prompt (prompts stays 0), so the dialog is
    // only shown for changing.
    writeJournal(QStringLiteral("[bxPanelFrame]"));
    ASSERT_TRUE(open());
    EXPECT_EQ(prompts, 0);
    const QStringList before = textsUnder(QStringLiteral("[bxPanelFrame]"));
    ASSERT_EQ(before, allTexts());

    whileShown([this] {
        EXPECT_FALSE(form->PasswordEdit->isVisible());
        EXPECT_FALSE(form->PasswordLabel->isVisible());
        EXPECT_TRUE(form->ChangeToEdit->isVisible());
        EXPECT_TRUE(form->VerifyEdit->isVisible());
        EXPECT_EQ(form->ChangeToLabel->text(), QStringLiteral("Change To:"));
        EXPECT_EQ(form->VerifyLabel->text(), QStringLiteral("Confirm:"));
        EXPECT_EQ(form->WarningLabel1->text(),
                  QStringLiteral("Please write your password down and store it in a secure place."));
        EXPECT_EQ(form->WarningLabel2->text(),
                  QStringLiteral("It is impossible to recover your password if you lose or forget it."));
        EXPECT_EQ(form->WarningLabel1->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_TRUE(form->WarningLabel2->isVisible());
        EXPECT_EQ(form->focusWidget(), form->ChangeToEdit);
        for (QLineEdit* e : {form->PasswordEdit, form->ChangeToEdit, form->VerifyEdit})
            EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();

        // The verify text differs only in case; focus returns to Verify with its text selected.
        type(form->ChangeToEdit, QStringLiteral("abc"));
        type(form->VerifyEdit, QStringLiteral("abC"));
        form->OkButton->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->focusWidget(), form->VerifyEdit);
        EXPECT_EQ(form->VerifyEdit->selectedText(), QStringLiteral("abC"));
        form->CancelButton->click();
    });
    // Cancel makes ChangePassword return false; the edits are cleared, and neither the texts nor
    // the CheckAndEncrypt setting change.
    EXPECT_FALSE(form->ChangePassword());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Invalid Password"));
    EXPECT_EQ(messages.last().text, kMismatch);
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    // Nothing written, the fields emptied.
    EXPECT_EQ(textsUnder(QStringLiteral("[bxPanelFrame]")), before);
    EXPECT_FALSE(checkAndEncryptWritten());
    EXPECT_TRUE(form->ChangeToEdit->text().isEmpty());
    EXPECT_TRUE(form->VerifyEdit->text().isEmpty());
}

TEST_F(PasswordFormTest, ChangeModeRefusesCharactersTheKeyCannotHold)
{
    writeJournal(QStringLiteral("[bxPanelFrame]"));
    ASSERT_TRUE(open());
    const QStringList before = textsUnder(QStringLiteral("[bxPanelFrame]"));

    // Cyrillic letters and an emoji all turn into "?" in the key; accented
    // Western letters and the euro sign do not.
    whileShown([this] {
        // Set, not typed: the test's key events only know ASCII.
        form->ChangeToEdit->setText(QStringLiteral("секрет\U0001F511"));
        form->VerifyEdit->setText(QStringLiteral("секрет\U0001F511"));
        // The change is refused before anything is written, and focus goes back to Change To. The
        // message quotes each letter the key cannot hold once: "секрет" yields с е к р т, the
        // repeated е listed a single time, and then the emoji.
        form->OkButton->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->focusWidget(), form->ChangeToEdit);
        form->CancelButton->click();
    });
    EXPECT_FALSE(form->ChangePassword());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, QStringLiteral("Invalid Password"));
    EXPECT_EQ(messages.last().icon, MsgIcon::Warning);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("\"с\" \"е\" \"к\" \"р\" \"т\" \"\U0001F511\"")))
        << messages.last().text.toStdString();
    EXPECT_EQ(textsUnder(QStringLiteral("[bxPanelFrame]")), before);
    EXPECT_FALSE(checkAndEncryptWritten());

    whileShown([this] {
        // Accented Latin letters, the euro sign and a literal ? are accepted, and every text then
        // reads under exactly this phrase.
        form->ChangeToEdit->setText(QStringLiteral("Ünïcødé €?"));
        form->VerifyEdit->setText(QStringLiteral("Ünïcødé €?"));
        form->OkButton->click();
    });
    ASSERT_TRUE(form->ChangePassword());
    EXPECT_EQ(textsUnder(QStringLiteral("Ünïcødé €?")), allTexts());
}

TEST_F(PasswordFormTest, ADamagedRowIsNoEvidenceOfAPassword)
{
    writeJournal(QStringLiteral("[bxPanelFrame]"));
    {
        // Among the first rows: text that is not cipher text at all.
        Connection c;
        c.open(paths.database());
        // Two rows that are not real cipher text, dated before every other entry.
        c.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (20090101, 'not base64 at all!')"));
        c.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (20090102, 'QUJD')"));
    }
    data = std::make_unique<TDataModule1>(paths, CipherKeys{current, previous});
    // This prompt hook counts and refuses, yet the open must succeed without it, because the good
    // rows show that the phrase opens the file.
    data->setHooks({[this] {
                        ++prompts;
                        return false;
                    },
                    {},
                    {}});
    ASSERT_TRUE(data->OpenDatabase());
    EXPECT_EQ(prompts, 0);
    // The damaged rows do not sway the check: the phrase the good rows were written with passes
    // and another fails.
    EXPECT_TRUE(data->VerifyPassPhrase(QStringLiteral("[bxPanelFrame]")));
    EXPECT_FALSE(data->VerifyPassPhrase(QStringLiteral("wrong")));
}

TEST_F(PasswordFormTest, ChangesInOneRunKeepEveryTextReadableAndBlankMeansNoPrompt)
{
    writeJournal(QStringLiteral("[bxPanelFrame]"));
    ASSERT_TRUE(open());

    // The first change shows a ready message with only OK, then the done message; afterwards the
    // wait cursor is gone, CheckAndEncrypt is in the file and every text reads under alpha.
    ASSERT_TRUE(changeTo(QStringLiteral("alpha")));
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.shown()[0].request.caption, QStringLiteral("Quillary"));
    EXPECT_EQ(messages.shown()[0].request.text, kReady);
    EXPECT_EQ(messages.shown()[0].request.buttons, MsgButtons::Ok);
    EXPECT_EQ(messages.shown()[1].request.caption, QStringLiteral("Quillary"));
    EXPECT_EQ(messages.shown()[1].request.text, kDone);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(checkAndEncryptWritten());
    EXPECT_EQ(textsUnder(QStringLiteral("alpha")), allTexts());

    // The second change deciphers with the key that now protects the data.
    ASSERT_TRUE(changeTo(QStringLiteral("beta")));
    EXPECT_EQ(textsUnder(QStringLiteral("beta")), allTexts());
    // Nothing reads under alpha any more, and documentInForce shows the module's own key was
    // switched to beta.
    EXPECT_TRUE(textsUnder(QStringLiteral("alpha")).isEmpty());
    EXPECT_EQ(documentInForce(), document);

    // A blank password is asked about; No keeps the dialog open, Yes goes on.
    messages.answer(MsgAnswer::No);
    whileShown([this] {
        form->OkButton->click();
        EXPECT_TRUE(form->isVisible());
        messages.answer(MsgAnswer::Yes);
        form->OkButton->click();
    });
    ASSERT_TRUE(form->ChangePassword());
    const auto& shown = messages.shown();
    // Eight messages: ready and done for alpha (0-1) and for beta (2-3), the blank-password
    // question once per OK click (4 and 5), then ready and done (6-7).
    ASSERT_EQ(shown.size(), 8);
    for (int i : {4, 5}) {
        EXPECT_EQ(shown[i].request.caption, QStringLiteral("Set Blank Password"));
        EXPECT_EQ(shown[i].request.text, QStringLiteral("Are you sure you want to set a blank password?"));
        EXPECT_EQ(shown[i].request.icon, MsgIcon::Question);
        EXPECT_EQ(shown[i].request.buttons, MsgButtons::YesNo);
    }
    EXPECT_EQ(shown[6].request.text, kReady);
    EXPECT_EQ(shown[7].request.text, kDone);
    // A blank password leaves the texts under [bxPanelFrame], which is why the next open asks for
    // nothing.
    EXPECT_EQ(textsUnder(QStringLiteral("[bxPanelFrame]")), allTexts());

    // The next start opens without asking.
    data.reset();
    prompts = 0;
    ASSERT_TRUE(open());
    EXPECT_EQ(prompts, 0);
}

TEST_F(PasswordFormTest, FailedReEncryptionChangesNothingAndSaysSo)
{
    writeJournal(QStringLiteral("[bxPanelFrame]"));
    ASSERT_TRUE(open());
    ASSERT_TRUE(changeTo(QStringLiteral("alpha")));
    const int before = messages.count();
    // Removing the settings file lets checkAndEncryptWritten show that the failed change wrote
    // nothing.
    QFile::remove(paths.settings());

    // The documents cannot be written: the entries were already done.
    data->connection().exec(QStringLiteral(
        "CREATE TRIGGER NoWrites BEFORE UPDATE ON OtherDocs BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    EXPECT_FALSE(changeTo(QStringLiteral("beta")));
    // Only the ready message and then the error appear, with no done message.
    ASSERT_EQ(messages.count(), before + 2);
    EXPECT_EQ(messages.shown()[before].request.text, kReady);
    const MessageRequest& error = messages.last();
    EXPECT_EQ(error.caption, QStringLiteral("Quillary"));
    EXPECT_EQ(error.icon, MsgIcon::Error);
    EXPECT_TRUE(
        error.text.startsWith(QStringLiteral("The entries could not be re-encrypted with the new password.\r\n\r\n")));
    // What failed, in words; never the engine's own text.
    EXPECT_TRUE(error.text.contains(QStringLiteral("The journal database refused the change.")));
    EXPECT_FALSE(error.text.contains(QStringLiteral("disk is full")));
    EXPECT_TRUE(error.text.endsWith(
        QStringLiteral("\r\n\r\nNothing was changed: every entry is still protected by the previous password.")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(checkAndEncryptWritten());
    // Every text still reads under alpha and the key in force still reads the document, so no
    // half-changed state is left.
    EXPECT_EQ(textsUnder(QStringLiteral("alpha")), allTexts());
    EXPECT_EQ(documentInForce(), document);

    // The password in force is still the old one, so a later change succeeds.
    data->connection().exec(QStringLiteral("DROP TRIGGER NoWrites"));
    ASSERT_TRUE(changeTo(QStringLiteral("beta")));
    EXPECT_EQ(textsUnder(QStringLiteral("beta")), allTexts());
}

// A row the password in force does not open: enciphered under another pass phrase, or not
// cipher text at all. Each is asked about, then left or, with No, nothing is changed.
struct BadRowCase {
    const char* name;
    bool foreign;  // false: not cipher text at all
    MsgAnswer answer;
};

// Names each parameter by its case name in failure output.
void PrintTo(const BadRowCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadRowTest : public PasswordFormTest, public ::testing::WithParamInterface<BadRowCase> {};

TEST_P(BadRowTest, IsNamedAskedAboutAndNeverRewritten)
{
    const BadRowCase& c = GetParam();
    TLbBlowfish other;
    other.SetPassPhrase(QStringLiteral("another phrase"));
    // A foreign row deciphers only under "another phrase"; otherwise the row holds plain bytes
    // that are not cipher text.
    const QByteArray badEntry =
        c.foreign ? *EncipherText("{\\rtf1 kept elsewhere}", other) : QByteArray("not cipher text at all!");
    const QByteArray badDocument = c.foreign ? *EncipherText("{\\rtf1 plans}", other) : QByteArray("QUJD");
    // 7 + 85000 + 1 = 85008 bytes of plain text stored unenciphered; after a Yes it too must end
    // up under the new key.
    const QByteArray longPlain = "{\\rtf1 " + QByteArray(85000, 'x') + "}";
    writeJournal(QStringLiteral("[bxPanelFrame]"));
    {
        Connection db;
        db.open(paths.database());
        // Enough good rows before it that the journal opens without a prompt.
        TLbBlowfish standard;
        standard.SetPassPhrase(QStringLiteral("[bxPanelFrame]"));
        for (int day = 1; day <= 3; ++day)
            db.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)"),
                    {20240100 + day, *EncipherText("{\\rtf1 good}", standard)});
        db.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (20250101, ?)"), {badEntry});
        db.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (20250102, ?)"), {longPlain});
        db.exec(QStringLiteral("INSERT INTO OtherDocs (Name, Category, Entry) VALUES ('Plans', 'Work', ?)"),
                {badDocument});
    }
    ASSERT_TRUE(open());
    // Raw bytes taken before any change, to compare after it.
    const auto before = storedBytes();
    messages.answer(c.answer);

    // The change goes through only on Yes. The first message is the question naming the bad entry
    // by date and the bad document by name and category, with No as the default.
    EXPECT_EQ(changeTo(QStringLiteral("alpha")), c.answer == MsgAnswer::Yes);
    ASSERT_GE(messages.count(), 1);
    const MessageRequest& asked = messages.shown()[0].request;
    EXPECT_EQ(asked.caption, kUndecipherable);
    EXPECT_EQ(asked.text,
              QStringLiteral("The entry of January 1, 2025 and the document \"Plans\" (Category: Work) cannot be "
                             "deciphered with the password in force.\r\n\r\n"
                             "They may be protected by another password, or damaged. If you go on, they are left "
                             "exactly as they are and the new password will not open them; every other entry is "
                             "re-encrypted with the new password.\r\n\r\n"
                             "Do you want to go on?"));
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, MsgAnswer::No);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const auto after = storedBytes();
    ToolIo check;
    // The companion tool's check command exits with 1 and reports each undecipherable row.
    const QStringList checkArgs = {QStringLiteral("check"), QStringLiteral("--db"), paths.database()};
    if (c.answer == MsgAnswer::No) {
        // Nothing at all: no row, no setting, and the password in force stays.
        EXPECT_EQ(messages.count(), 1);
        EXPECT_EQ(after, before);
        EXPECT_FALSE(checkAndEncryptWritten());
        EXPECT_EQ(RunQlrTool(checkArgs, check), 1);
        EXPECT_EQ(check.out.count("does not decipher"), 2) << check.out.toStdString();
        // Asked again next time; the default answer is No.
        EXPECT_FALSE(changeTo(QStringLiteral("beta")));
        EXPECT_EQ(messages.count(), 2);
        EXPECT_EQ(messages.last().defaultButton, MsgAnswer::No);
        EXPECT_EQ(storedBytes(), before);
        return;
    }
    // With Yes there are three messages: the question, ready, and a done message that counts the 2
    // rows left as they were.
    ASSERT_EQ(messages.count(), 3);
    EXPECT_EQ(messages.shown()[1].request.text, kReady);
    EXPECT_EQ(messages.shown()[2].request.text,
              QStringLiteral("All entries have been re-encrypted with the new password except 2, which could not "
                             "be deciphered and were left exactly as they were."));
    EXPECT_TRUE(checkAndEncryptWritten());
    // The bad rows keep every byte; the others, the long plain text among them, are under
    // the new key.
    TLbBlowfish standard;
    standard.SetPassPhrase(QStringLiteral("[bxPanelFrame]"));
    const auto underAlpha = readUnder(QStringLiteral("alpha"));
    ASSERT_EQ(after.size(), before.size());
    // Each row is compared with its former bytes. The two bad rows stay identical and still do not
    // read under alpha. Every other row, the long plain one included, is now strong cipher text
    // reading as what the standard key read before.
    for (const auto& [row, bytes] : after) {
        const QByteArray& was = before.at(row);
        if (was == badEntry || was == badDocument) {
            EXPECT_EQ(bytes, was) << row.second;
            EXPECT_FALSE(underAlpha.at(row)) << row.second;
        } else {
            EXPECT_TRUE(IsStrongCipherText(bytes)) << row.second;
            EXPECT_EQ(underAlpha.at(row), DecipherText(was, standard)) << row.second;
        }
    }
    if (c.foreign) {
        // The foreign entry still deciphers under its own phrase after the change.
        EXPECT_EQ(DecipherEntry(badEntry, other), QByteArray("{\\rtf1 kept elsewhere}"));
    }
    // The companion tool under the new password still finds both.
    check.passPhrase = "alpha";
    EXPECT_EQ(RunQlrTool(checkArgs, check), 1);
    EXPECT_TRUE(check.out.contains("problem: entry 20250101: does not decipher under the pass phrase"))
        << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("problem: document Plans (Work): does not decipher under the pass phrase"))
        << check.out.toStdString();
    EXPECT_EQ(check.out.count("does not decipher"), 2) << check.out.toStdString();
}

// Four cases, foreign rows or rows that are not cipher text, each answered No or Yes; the
// generated test name is the case name.
INSTANTIATE_TEST_SUITE_P(, BadRowTest,
                         ::testing::Values(BadRowCase{"ForeignNo", true, MsgAnswer::No},
                                           BadRowCase{"ForeignYes", true, MsgAnswer::Yes},
                                           BadRowCase{"NotCipherTextNo", false, MsgAnswer::No},
                                           BadRowCase{"NotCipherTextYes", false, MsgAnswer::Yes}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordFormTest, ManyBadRowsAreNamedAFewAndCounted)
{
    writeJournal(QStringLiteral("[bxPanelFrame]"));
    {
        Connection db;
        db.open(paths.database());
        // Eight damaged entries and one damaged document make nine bad rows.
        for (int day = 1; day <= 8; ++day)
            db.exec(QStringLiteral("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, 'damaged')"), {20250100 + day});
        db.exec(QStringLiteral("INSERT INTO OtherDocs (Name, Category, Entry) VALUES ('Plans', 'Work', 'damaged')"));
    }
    ASSERT_TRUE(open());
    const auto before = storedBytes();
    EXPECT_FALSE(changeTo(QStringLiteral("alpha")));
    ASSERT_EQ(messages.count(), 1);
    // The question names the first four entries by date and counts the rest together: 9 - 4 = 5
    // more. With the preset No the change fails and nothing is written.
    EXPECT_TRUE(messages.last().text.startsWith(
        QStringLiteral("The entries of January 1, 2025, January 2, 2025, January 3, 2025, January 4, 2025 and 5 more "
                       "entries and documents cannot be deciphered with the password in force.\r\n\r\n")))
        << messages.last().text.toStdString();
    EXPECT_EQ(storedBytes(), before);
}

}  // namespace
}  // namespace qlr

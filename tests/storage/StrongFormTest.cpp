// The strong form of a journal under the user's own pass phrase: setting,
// changing and removing the password, the upgrade of a journal of the older
// form, and texts that are changed, swapped or cut short by a crash.
#include "JournalFixture.h"

#include "storage/BusyWork.h"
#include "storage/EntryCipher.h"
#include "storage/JournalKeys.h"
#include "storage/StrongCipher.h"
#include "storage/Transaction.h"
#include "tools/QlrTool.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qlr;
using qlr::test::JournalFixture;
using qlr::test::ScriptedMessages;

namespace {

constexpr KeyDerivationLimits kFast{1, 64 * 1024};
const QString kDefault = QStringLiteral("[bxPanelFrame]");
// A user's pass phrase of the length that fell to the attack below.
const QString kAlpha = QStringLiteral("correct horse battery 7");
const QString kBeta = QStringLiteral("beta");
const QByteArray kSecret = "the spare key is under the third flowerpot";

QByteArray longRich(qsizetype length)
{
    QByteArray text = "{\\rtf1\\ansi ";
    while (text.size() < length - 1)
        text += "A long day in the garden. ";
    text.truncate(length - 1);
    return text + "}";
}

// One record of the journal and its text as written.
struct Record {
    QString label;  // the day key, or "name|category"
    QByteArray text;

    bool entry() const { return !label.contains(QLatin1Char('|')); }
    TextIdentity identity() const
    {
        return entry()
                   ? TextIdentity::Day(label)
                   : TextIdentity::Document(label.section(QLatin1Char('|'), 0, 0), label.section(QLatin1Char('|'), 1));
    }
};

// Short, empty and longer than the standard form enciphers, entries and documents.
const std::vector<Record> kRecords = {
    {"20090105", "{\\rtf1\\ansi Monday: " + kSecret + ".}"},
    {"20090106", "{\\rtf1\\ansi Tuesday, a longer day of writing.}"},
    {"20090107", ""},
    {"20090108", longRich(kMaxEncipheredLength + 5000)},
    {"Plans|Home", "{\\rtf1\\ansi Garden plans}"},
    {"Book|Work", longRich(kMaxStoredLength)},
};

enum class Form { Standard, Strong };
enum class Start { NoPassword, OldForm, Strong };  // the last two under kAlpha
enum class Act { Set, Remove, Unlock, TamperByte, SwapEntries, SwapDocuments };

struct Case {
    const char* name;
    Start start;
    Act act;
    QString phrase;  // the new password, or the one typed at the unlock
    bool opens;      // whether the journal opens with it
    Form after;
    QString readsUnder;                // the one pass phrase that reads the texts afterwards
    std::vector<const char*> refused;  // records it refuses all the same
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class StrongFormTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        data.reset();
    }

    QString startPhrase(Start s) const { return s == Start::NoPassword ? kDefault : kAlpha; }

    // The journal as an earlier run left it.
    void write(Start start)
    {
        Connection c;
        c.open(paths.database());
        TLbBlowfish standard;
        standard.SetPassPhrase(startPhrase(start));
        Transaction tx(c);
        for (const Record& r : kRecords) {
            const QByteArray stored = *EncipherText(r.text, standard);
            if (r.entry())
                c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {r.label.toLongLong(), stored});
            else
                c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
                       {r.label.section('|', 0, 0), r.label.section('|', 1), stored});
        }
        tx.commit();
        if (start == Start::Strong) {
            const NewPassPhraseKey made = MakePassPhraseKey(kAlpha);
            BusyWork quiet;
            ReEncipherJournal(c, standard, TextKey(standard, made.key.get()), &made.record, quiet);
        }
    }

    // Opens the journal as start-up does, answering the password prompt with `typed`.
    bool open(const QString& typed, const JournalQuestions& ask = {})
    {
        data = std::make_unique<TDataModule1>(paths, CipherKeys{current, previous});
        data->setHooks({[this, typed] {
                            ++prompts;
                            return data->VerifyPassPhrase(typed);
                        },
                        {},
                        {}});
        data->setStatusNote([this](const QString& note) { notes.append(note); });
        return data->OpenDatabase(ask).opened();
    }

    QVariant storedOf(Connection& c, const Record& r)
    {
        return r.entry() ? c.scalar("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?", {r.label.toLongLong()})
                         : c.scalar("SELECT Entry FROM OtherDocs WHERE Name = ? AND Category = ?",
                                    {r.label.section('|', 0, 0), r.label.section('|', 1)});
    }
    std::map<QString, QByteArray> storedTexts()
    {
        Connection c;
        c.open(paths.database());
        std::map<QString, QByteArray> stored;
        for (const Record& r : kRecords)
            stored[r.label] = storedOf(c, r).toByteArray();
        return stored;
    }
    void setStored(const Record& r, const QByteArray& stored)
    {
        Connection c;
        c.open(paths.database());
        if (r.entry())
            c.exec("UPDATE Entry SET Entry = ? WHERE sYYYYMMDD = ?", {stored, r.label.toLongLong()});
        else
            c.exec("UPDATE OtherDocs SET Entry = ? WHERE Name = ? AND Category = ?",
                   {stored, r.label.section('|', 0, 0), r.label.section('|', 1)});
    }

    // Every record as a pass phrase reads it from the file, in whichever form the file
    // holds it; nullopt where it does not.
    std::map<QString, std::optional<QByteArray>> readUnder(const QString& passPhrase)
    {
        Connection c;
        c.open(paths.database());
        TLbBlowfish standard;
        standard.SetPassPhrase(passPhrase);
        std::unique_ptr<SecretKey> strong;
        if (const std::optional<PassPhraseKeyRecord> record = ReadPassPhraseKeyRecord(c))
            strong = OpenPassPhraseKey(passPhrase, *record);
        std::map<QString, std::optional<QByteArray>> read;
        for (const Record& r : kRecords)
            read[r.label] = DecipherEntry(storedOf(c, r).toByteArray(), TextKey(standard, strong.get()), r.identity());
        return read;
    }

    Form formOnDisk()
    {
        Connection c;
        c.open(paths.database());
        return HasPassPhraseKeyRecord(c) ? Form::Strong : Form::Standard;
    }

    const ScopedKeyDerivationLimits fastKeys{kFast};
    ScriptedMessages messages;
    QStringList notes;
    int prompts = 0;
};

class FormCaseTest : public StrongFormTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FormCaseTest, EveryTextEndsUnderExactlyOneKeyAndNeverShowsNoise)
{
    const Case& c = GetParam();
    write(c.start);
    const QString before = startPhrase(c.start);
    const auto storedBefore = storedTexts();
    const Record& first = kRecords[0];
    const Record& second = kRecords[1];
    const Record& plans = kRecords[4];
    const Record& book = kRecords[5];

    switch (c.act) {
        case Act::Set:
        case Act::Remove:
            ASSERT_TRUE(open(before));
            data->ReEncryptAll(before, c.act == Act::Set ? c.phrase : QString(), kDefault);
            break;
        case Act::Unlock:
            EXPECT_EQ(open(c.phrase), c.opens);
            break;
        case Act::TamperByte: {
            QByteArray changed = storedBefore.at(first.label);
            const qsizetype at = changed.size() / 2;
            changed[at] = changed[at] == 'A' ? 'B' : 'A';
            setStored(first, changed);
            ASSERT_TRUE(open(before));
            break;
        }
        case Act::SwapEntries:
        case Act::SwapDocuments: {
            const Record& a = c.act == Act::SwapEntries ? first : plans;
            const Record& b = c.act == Act::SwapEntries ? second : book;
            setStored(a, storedBefore.at(b.label));
            setStored(b, storedBefore.at(a.label));
            ASSERT_TRUE(open(before));
            break;
        }
    }

    EXPECT_EQ(formOnDisk(), c.after);
    const auto stored = storedTexts();
    TLbBlowfish standard;
    standard.SetPassPhrase(c.readsUnder);
    for (const Record& r : kRecords) {
        // Under a password no text is left in the clear, whatever its length; without one
        // the standard form holds every text exactly as it always has.
        if (c.after == Form::Strong)
            EXPECT_TRUE(IsStrongCipherText(stored.at(r.label))) << r.label.toStdString();
        else
            EXPECT_EQ(stored.at(r.label), *EncipherText(r.text, standard)) << r.label.toStdString();
    }

    const auto read = readUnder(c.readsUnder);
    for (const Record& r : kRecords) {
        const bool refused = std::count(c.refused.begin(), c.refused.end(), r.label) > 0;
        EXPECT_EQ(read.at(r.label), refused ? std::nullopt : std::optional(r.text)) << r.label.toStdString();
        if (data && data->isOpen() && refused) {
            // The program refuses it with the open error's reason, never shows it.
            EXPECT_THROW(DecipherText(stored.at(r.label), data->textKey(), r.identity()), CipherError);
        } else if (data && data->isOpen()) {
            EXPECT_EQ(DecipherText(stored.at(r.label), data->textKey(), r.identity()), r.text) << r.label.toStdString();
        }
    }
    // Every other pass phrase reads none of the enciphered texts.
    for (const QString& other : {kDefault, kAlpha, kBeta}) {
        if (other == c.readsUnder)
            continue;
        const auto wrong = readUnder(other);
        for (const Record& r : kRecords) {
            if (IsEncipheredText(stored.at(r.label))) {
                EXPECT_FALSE(wrong.at(r.label)) << r.label.toStdString() << " under " << other.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    , FormCaseTest,
    ::testing::Values(
        Case{"SetOnNoPassword", Start::NoPassword, Act::Set, kBeta, true, Form::Strong, kBeta, {}},
        Case{"ChangeOnStrong", Start::Strong, Act::Set, kBeta, true, Form::Strong, kBeta, {}},
        Case{"RemoveOnStrong", Start::Strong, Act::Remove, {}, true, Form::Standard, kDefault, {}},
        // Opening a journal of the older form upgrades it first; the change follows.
        Case{"ChangeOnOldForm", Start::OldForm, Act::Set, kBeta, true, Form::Strong, kBeta, {}},
        Case{"RemoveOnOldForm", Start::OldForm, Act::Remove, {}, true, Form::Standard, kDefault, {}},
        Case{"UpgradeOldForm", Start::OldForm, Act::Unlock, kAlpha, true, Form::Strong, kAlpha, {}},
        Case{"NoPasswordStaysStandard", Start::NoPassword, Act::Unlock, kDefault, true, Form::Standard, kDefault, {}},
        Case{"WrongPhraseOnStrong",
             Start::Strong,
             Act::Unlock,
             "correct horse battery 8",
             false,
             Form::Strong,
             kAlpha,
             {}},
        Case{"WrongPhraseOnOldForm",
             Start::OldForm,
             Act::Unlock,
             "correct horse battery 8",
             false,
             Form::Standard,
             kAlpha,
             {}},
        Case{"TamperedByte", Start::Strong, Act::TamperByte, {}, true, Form::Strong, kAlpha, {"20090105"}},
        Case{"SwappedEntries",
             Start::Strong,
             Act::SwapEntries,
             {},
             true,
             Form::Strong,
             kAlpha,
             {"20090105", "20090106"}},
        Case{"SwappedDocuments",
             Start::Strong,
             Act::SwapDocuments,
             {},
             true,
             Form::Strong,
             kAlpha,
             {"Plans|Home", "Book|Work"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrongFormTest, TheUpgradeBacksUpFirstAndTellsTheUserOnce)
{
    write(Start::OldForm);
    const auto old = storedTexts();
    ASSERT_TRUE(open(kAlpha));
    EXPECT_TRUE(data->strongForm());
    ASSERT_EQ(notes.size(), 1);
    const QStringList backups =
        QDir(paths.folder).entryList({QStringLiteral("*QLR.db")}, QDir::Files).filter(QRegularExpression("^\\d"));
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(notes.first().contains(paths.folder + backups.first())) << notes.first().toStdString();
    // The backup holds the journal as it was, for its owner's eyes only.
    const QString backup = paths.folder + backups.first();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Connection c;
    c.open(backup, true);
    EXPECT_FALSE(HasPassPhraseKeyRecord(c));
    for (const Record& r : kRecords)
        EXPECT_EQ(storedOf(c, r).toByteArray(), old.at(r.label)) << r.label.toStdString();
    c.close();

    // Once is enough: the next start finds the strong form and does nothing of the kind.
    data.reset();
    notes.clear();
    ASSERT_TRUE(open(kAlpha));
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_EQ(QDir(paths.folder).entryList({QStringLiteral("*QLR.db")}, QDir::Files).size(), 2);
}

TEST_F(StrongFormTest, AProtectedJournalAsksEvenWithoutEntries)
{
    write(Start::Strong);
    {
        Connection c;
        c.open(paths.database());
        c.exec("DELETE FROM Entry");
    }
    EXPECT_FALSE(open(QStringLiteral("")));
    EXPECT_EQ(prompts, 1);
    data.reset();
    ASSERT_TRUE(open(kAlpha));
    EXPECT_EQ(prompts, 2);
}

TEST_F(StrongFormTest, ARenamedDocumentIsEncipheredForItsNewName)
{
    write(Start::Strong);
    ASSERT_TRUE(open(kAlpha));
    ASSERT_EQ(data->Documents().Rename({"Plans", "Home"}, {"Plans 2025", "Garden"}, data->textKey().strong()),
              DocumentStore::RenameResult::Renamed);
    const std::optional<DocumentRow> row = data->Documents().Load({"Plans 2025", "Garden"});
    ASSERT_TRUE(row);
    EXPECT_EQ(DecipherText(row->stored, data->textKey(), TextIdentity::Document("Plans 2025", "Garden")),
              kRecords[4].text);
}

// Killed at any row, the re-encryption leaves every text under the key it had before:
// never some under the old key and some under the new one.
TEST_F(StrongFormTest, ACrashInTheMiddleLeavesEveryTextUnderTheOldKey)
{
    for (const auto& [start, next] :
         {std::pair{Start::NoPassword, kBeta}, std::pair{Start::Strong, kBeta}, std::pair{Start::Strong, QString()}}) {
        ASSERT_TRUE(QFile::remove(paths.database()));
        TDataModule1::CreateJournalFile(paths.database());
        write(start);
        const QString before = startPhrase(start);
        const auto storedBefore = storedTexts();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            struct KillMidway final : BusyWork {
                void progress(qint64 done, qint64 total) override
                {
                    if (done == total / 2)
                        ::raise(SIGKILL);
                }
            } midway;
            TDataModule1 d(paths, CipherKeys{current, previous});
            d.setHooks({[&] { return d.VerifyPassPhrase(before); }, {}, {}});
            if (d.OpenDatabase())
                d.ReEncryptAll(before, next, kDefault, &midway);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the re-encryption was not cut short";

        // The engine rolls the unfinished change back when the journal is next opened
        // (after the question about the lock file the killed run left).
        ASSERT_TRUE(open(before, JournalQuestions{[] { return true; }, {}}));
        data.reset();
        EXPECT_EQ(storedTexts(), storedBefore);
        EXPECT_EQ(formOnDisk(), start == Start::Strong ? Form::Strong : Form::Standard);
        const auto read = readUnder(before);
        for (const Record& r : kRecords)
            EXPECT_EQ(read.at(r.label), r.text) << r.label.toStdString();
    }
}

// Eight bytes of known plain text give the standard form's block mask: every stored
// text begins "{\rtf1\a". What that reads of a journal's texts, without the password.
QByteArray knownPlainTextAttack(const QByteArray& stored)
{
    // Whatever comes before the Base64 text is skipped; the rest is taken as blocks.
    const qsizetype start = stored.lastIndexOf(':') + 1;
    const QByteArray bytes = QByteArray::fromBase64(stored.mid(start));
    if (bytes.size() < 8)
        return {};
    const QByteArray known = "{\\rtf1\\a";
    QByteArray mask(8, '\0');
    for (int i = 0; i < 8; ++i)
        mask[i] = char(bytes[i] ^ known[i]);
    QByteArray plain(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        plain[i] = char(bytes[i] ^ mask[i % 8]);
    return plain;
}

TEST_F(StrongFormTest, TheKnownPlainTextAttackReadsTheOldFormAndNothingOfAProtectedJournal)
{
    write(Start::OldForm);
    auto attack = [&] {
        QByteArray all;
        for (const auto& [label, stored] : storedTexts())
            if (IsEncipheredText(stored))
                all += knownPlainTextAttack(stored);
        return all;
    };
    // The older form: the 23-character pass phrase is no help.
    ASSERT_TRUE(attack().contains(kSecret));
    ASSERT_TRUE(attack().contains("\\ansi "));
    ASSERT_TRUE(attack().contains("Tuesday, a longer day of writing"));

    // Protected through the program (the dialog's re-encryption, after the upgrade)...
    ASSERT_TRUE(open(kAlpha));
    data->ReEncryptAll(kAlpha, kBeta, kDefault);
    data.reset();
    EXPECT_FALSE(attack().contains(kSecret));
    EXPECT_FALSE(attack().contains("Tuesday"));
    // Not even the rest of the known beginning: the first 8 bytes are the attack's own guess.
    EXPECT_FALSE(attack().contains("\\ansi "));

    // ...and through the companion tool, from no password to one.
    ToolIo io;
    io.passPhrase = kBeta.toUtf8();
    io.newPassPhrase = QByteArray();
    ASSERT_EQ(RunQlrTool({"passwd", "--db", paths.database()}, io), 0) << io.err.toStdString();
    ASSERT_TRUE(attack().contains(kSecret));  // no password: the standard form, readable by anyone
    io = ToolIo();
    io.newPassPhrase = kAlpha.toUtf8();
    ASSERT_EQ(RunQlrTool({"passwd", "--db", paths.database()}, io), 0) << io.err.toStdString();
    EXPECT_FALSE(attack().contains(kSecret));
    EXPECT_FALSE(attack().contains("Tuesday"));
    EXPECT_EQ(formOnDisk(), Form::Strong);
}

}  // namespace

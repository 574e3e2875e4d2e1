#pragma once
#include "core/AppPaths.h"
#include "core/DefaultPassPhrase.h"
#include "storage/Connection.h"
#include "storage/DayEntryStore.h"
#include "storage/DocumentStore.h"
#include "storage/JournalChanges.h"
#include "storage/JournalLock.h"
#include "storage/SearchReader.h"
#include "storage/ToDoStore.h"
#include "storage/StrongCipher.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace qlr {

class TLbBlowfish;
class BusyWork;
struct CompactResult;
struct NewPassPhraseKey;

// The two cipher objects the main window owns: the key in force and the one
// used only while re-enciphering under a new pass phrase.
struct CipherKeys {
    TLbBlowfish& current;
    TLbBlowfish& previous;
};

// A stored text that a key does not decipher: cipher text under another pass
// phrase, or something that is not cipher text at all. Empty texts and plain
// rich text need no key and are never among them.
struct UndecipherableText {
    enum class Kind { Entry, Document };
    Kind kind = Kind::Entry;
    QString dateKey;       // an entry's day
    DocumentKey document;  // a document's name and category
    friend bool operator==(const UndecipherableText&, const UndecipherableText&) = default;
};

// How opening the journal ended (TDataModule1::OpenDatabase); the start-up
// tells the user (app/JournalMessages.h).
struct JournalOpening {
    enum class End {
        Opened,
        NotFound,          // no file where the journal belongs
        Declined,          // a question or the password prompt was answered no
        HandedOver,        // the program holding the journal came to the front instead
        Held,              // another program holds it: `holder`, its process (0: unknown)
        NotAJournal,       // it does not open as a journal: `missingTables`, or else `failure`
        NoPasswordPrompt,  // protected by a password, and nothing to ask for it
        NotSetAside,       // the Windows edition's journal could not take the name `aside`
        NoNewJournal,      // no new journal could be made (`failure`); the old file is back
    };
    JournalOpening() = default;
    explicit JournalOpening(End e) : end(e) {}

    End end = End::Opened;
    QString aside;  // where the Windows edition's journal goes
    QStringList missingTables;
    qint64 holder = 0;
    std::exception_ptr failure;  // what the engine threw
    bool opened() const { return end == End::Opened; }
    explicit operator bool() const { return opened(); }
};

// The questions opening the journal may ask; one left unset is answered no.
struct JournalQuestions {
    // A lock file that no live program holds (a crash left it): open anyway?
    std::function<bool()> openDespiteLeftoverLock;
    // A journal of the Windows edition is in the journal's place: keep it as
    // `aside` and start with a new, empty journal?
    std::function<bool(const QString& aside)> setAsideWindowsJournal;
};

// The tables the program reads and writes; a journal without one of them is
// not one of ours. Lists those the open connection lacks. Throws DbError.
QStringList MissingJournalTables(Connection& c);

// Whether the key deciphers a table's texts, judged by its first few well-formed
// cipher texts in the given order (table and order are the code's own names).
bool SampledCipherTextsOpen(Connection& c, const QString& table, const QString& order, const TLbBlowfish& key);
// Whether the key deciphers both the entries' and the documents' texts, each
// sampled as above in the order they were stored.
bool KeyOpensStoredTexts(Connection& c, const TLbBlowfish& key);

class TDataModule1 {
public:
    struct Hooks {
        // Asks for the journal's password; true when accepted (the key in force
        // then deciphers the journal). Unset: a protected journal cannot open
        // (NoPasswordPrompt).
        std::function<bool()> askPassword;
        // Lets the main window's commands start enabling.
        std::function<void()> releaseActions;
        // Another running program holds the journal: asks it to come to the front; true
        // when it did. Unset or false: the opening ends as Held.
        std::function<bool()> showRunningInstance;
    };

    TDataModule1(AppPaths paths, CipherKeys keys);
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    const Hooks& hooks() const { return hooks_; }
    // Shows a note in the main window's status bar: what became of a journal of
    // the old form that OpenDatabase gave the strong form after its first unlock.
    void setStatusNote(std::function<void(const QString&)> show) { statusNote_ = std::move(show); }
    // The pass phrase in force while no password is set (a setting).
    void setDefaultPassPhrase(const QString& p) { defaultPassPhrase_ = p; }
    const QString& defaultPassPhrase() const { return defaultPassPhrase_; }
    const AppPaths& paths() const { return paths_; }
    CipherKeys keys() const { return keys_; }
    // What stored texts are read and written with: the key in force, and the
    // strong key while the user's pass phrase protects the journal.
    TextKey textKey() const { return TextKey(keys_.current, strongKey_.get()); }
    // Whether the texts are in the strong form under the user's pass phrase.
    bool strongForm() const { return strongKey_ != nullptr; }

    // The start-up checks and opening of the journal, asking what `ask`
    // answers. Anything but Opened: the program must end, once told why.
    JournalOpening OpenDatabase(const JournalQuestions& ask = {});
    // Whether the journal cannot be written: QLR.db read-only, its folder
    // refusing new files, or no lock file held.
    bool IsReadOnly() const;
    // Closes the connection and removes QLR.ldb (held since OpenDatabase).
    void CloseDatabase();
    bool isOpen() const { return connection_.isOpen(); }
    // Open and past the password (OpenDatabase finished, or the connection is
    // back after a compaction): the services serve the windows.
    bool isReady() const { return ready_ && connection_.isOpen(); }
    // Closes the connection for a moment; the journal stays marked as open
    // (QLR.ldb).
    void CloseConnection();
    // Opens the connection again and checks that the journal still has its
    // tables, as OpenDatabase leaves it. Throws DbError.
    void ReopenTables();
    // Rewrites the journal at `path` without its free space: a compacted copy
    // beside it (path + "x") takes the journal's place in one atomic rename,
    // so a failure or a kill at any point leaves a whole journal. The tables
    // are open again afterwards whatever happened.
    CompactResult CompactJournalDatabase(const QString& path, BusyWork& work);

    // The record services: the only way windows read and write records.
    DayEntryStore& DayEntries() { return dayEntries_; }
    // The named documents: the only way windows read and write them.
    DocumentStore& Documents() { return documents_; }
    // The to-do list: the only way windows read and write its items.
    ToDoStore& ToDos() { return toDos_; }
    // What search, On This Day and Export Entries read.
    TSearchReader& Reader() { return reader_; }
    // Told of every record the services write and of a change of the key
    // (ReEncryptAll); whoever writes records past the services (an import)
    // tells it too.
    JournalChanges& Changes() { return changes_; }

    QStringList FillDocumentList();
    int CountSavedItems();
    // The month's day list gains the day (no row is written; see DayEntries()).
    void AddDayToMonthLookup(const QString& dateKey) { dayEntries_.AddDayToMonthLookup(dateKey); }
    // The day list of a month (";05;17;": the days that have an entry row);
    // empty while the journal is not ready. Throws DbError.
    QString MonthDays(const QString& monthKey) { return isReady() ? dayEntries_.MonthDays(monthKey) : QString(); }

    // Derives the current key from the pass phrase and tests it: against the
    // key record of a journal in the strong form (its strong key is then in
    // force), otherwise on stored texts. A user's pass phrase that opens a
    // journal of the old form prepares its key of the strong form; OpenDatabase
    // then puts every text in that form.
    bool VerifyPassPhrase(const QString& passPhrase);
    // The stored texts that the pass phrase's key (blank: the default one) does
    // not decipher, entries by day, then documents by category and name.
    // Re-enciphering from that pass phrase leaves exactly these as they are.
    // Throws DbError.
    std::vector<UndecipherableText> UndecipherableTexts(const QString& passPhrase);
    // Re-enciphers every stored text from the old pass phrase's key to the new
    // one's, all or nothing. A blank new pass phrase means the default one. A
    // text the old key does not decipher is never rewritten: it keeps its bytes
    // (see UndecipherableTexts); returns how many were left so. A user's pass
    // phrase puts every text in the strong form under a new salt; the default
    // one returns them to the standard form. Throws DbError or CipherError; the
    // rows and the keys in force are then as they were.
    int ReEncryptAll(const QString& oldPassPhrase, const QString& newPassPhrase, const QString& defaultPassPhrase,
                     BusyWork* work = nullptr);

    // The connection under the services, for storage's own work and the
    // tests; windows use the services above.
    Connection& connection() { return connection_; }

    // Makes a new, empty journal from the schema. Only the build and the
    // tests make journals; the program never creates one.
    static void CreateJournalFile(const QString& path);

private:
    JournalOpening openConnectionChecked();
    JournalOpening setAsideWindowsJournal(const JournalQuestions& ask);
    JournalOpening refuseHeldJournal(qint64 holder);
    void readFirstRows();
    void upgradeToStrongForm();

    AppPaths paths_;
    CipherKeys keys_;
    Hooks hooks_;
    std::function<void(const QString&)> statusNote_;
    QString defaultPassPhrase_ = kDefaultPassPhrase;
    Connection connection_;
    JournalLock lock_;
    bool ready_ = false;
    JournalChanges changes_;
    DayEntryStore dayEntries_{connection_, &changes_};
    DocumentStore documents_{connection_, &changes_};
    ToDoStore toDos_{connection_};
    TSearchReader reader_{connection_};
    // In locked memory, wiped when replaced, when the journal closes and at the end.
    std::unique_ptr<SecretKey> strongKey_;
    std::unique_ptr<NewPassPhraseKey> pendingUpgrade_;
};

}  // namespace qlr

#pragma once
#include "core/AppPaths.h"
#include "core/DefaultPassPhrase.h"
#include "storage/DayEntryStore.h"
#include "storage/JournalLock.h"
#include "storage/DocumentStore.h"
#include "storage/StrongCipher.h"
#include "storage/Table.h"

#include <QStringList>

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
    QString dateKey;        // an entry's day
    DocumentKey document;   // a document's name and category
    friend bool operator==(const UndecipherableText&, const UndecipherableText&) = default;
};

// Owns the one journal connection and its table objects for the whole run.
// Every part of the program moves these shared tables and keeps no position.
// Whether the key deciphers a table's texts, judged by its first few well-formed
// cipher texts in the given order (table and order are the code's own names).
bool SampledCipherTextsOpen(Connection& c, const QString& table, const QString& order, const TLbBlowfish& key);

class TDataModule1 {
public:
    struct Hooks {
        // Asks for the journal's password; true when accepted (the key in force
        // then deciphers the journal). Unset: a protected journal cannot open.
        std::function<bool()> askPassword;
        // Lets the main window's commands start enabling.
        std::function<void()> releaseActions;
        // Another running program holds the journal: asks it to come to the front; true
        // when it did. Unset or false: the user is told.
        std::function<bool()> showRunningInstance;
    };

    TDataModule1(AppPaths paths, CipherKeys keys);
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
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

    // The start-up checks and opening of the journal. False: the program must
    // end (the user was told, or chose to stop).
    bool OpenDatabase();
    // Warns when the journal cannot be written (QLR.db read-only, or its
    // folder refuses QLR.ldb); returns whether it cannot.
    bool CheckReadOnly();
    // Closes the tables and the connection and removes QLR.ldb (held since OpenDatabase).
    void CloseDatabase();
    bool isOpen() const { return connection_.isOpen(); }
    // Closes the tables and the connection for a moment; the journal stays
    // marked as open (QLR.ldb).
    void CloseConnection();
    // Opens the connection again with Entry, OtherDocs, MonthLookup and ToDo
    // as OpenDatabase leaves them. Throws DbError.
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

    QStringList FillDocumentList();
    int CountSavedItems();
    // The month's day list gains the day (no row is written; see DayEntries()).
    void AddDayToMonthLookup(const QString& dateKey) { dayEntries_.AddDayToMonthLookup(dateKey); }
    // The day list of a month (";05;17;": the days that have an entry row).
    QString MonthDays(const QString& monthKey) { return dayEntries_.MonthDays(monthKey); }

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
    int ReEncryptAll(const QString& oldPassPhrase, const QString& newPassPhrase,
                      const QString& defaultPassPhrase, BusyWork* work = nullptr);

    Connection& connection() { return connection_; }
    TTable& EntryTable() { return *entryTable_; }
    TTable& OtherDocTable() { return *otherDocTable_; }
    TTable& MonthLookupTable() { return *monthLookupTable_; }
    TTable& ToDoTable() { return *toDoTable_; }
    TTable& PasswordTable() { return *passwordTable_; }
    // The free query of the to-do list: runs any statement with bound values.
    std::vector<Row> ToDoQuery(const QString& sql, const QVariantList& params = {})
    {
        return connection_.query(sql, params);
    }

    // Makes a new, empty journal from the schema. Only the build and the
    // tests make journals; the program never creates one.
    static void CreateJournalFile(const QString& path);

private:
    bool openConnectionChecked();
    bool setAsideWindowsJournal();
    bool refuseHeldJournal(qint64 holder);
    void upgradeToStrongForm();

    AppPaths paths_;
    CipherKeys keys_;
    Hooks hooks_;
    std::function<void(const QString&)> statusNote_;
    QString defaultPassPhrase_ = kDefaultPassPhrase;
    Connection connection_;
    JournalLock lock_;
    DayEntryStore dayEntries_{connection_};
    DocumentStore documents_{connection_};
    std::unique_ptr<TTable> entryTable_, otherDocTable_, monthLookupTable_, toDoTable_,
        passwordTable_;
    // In locked memory, wiped when replaced, when the journal closes and at the end.
    std::unique_ptr<SecretKey> strongKey_;
    std::unique_ptr<NewPassPhraseKey> pendingUpgrade_;
};

}  // namespace qlr

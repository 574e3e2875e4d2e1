#pragma once
// The automatic backups in their folder, and putting a backup back in the
// journal's place.
#include "core/AppPaths.h"
#include "storage/BackupRotation.h"
#include "storage/Connection.h"
#include "storage/JournalKeys.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace qlr {

class BusyWork;
class TextKey;

// Where the backups go unless the user chose a folder: "Backups" beside the journal.
QString DefaultBackupFolder(const AppPaths& paths);

// One backup of ours in the folder.
struct BackupFileInfo {
    QString path;
    BackupStamp stamp;
    qint64 size = 0;
};
// The backups of ours in `folder`, newest first; other files are not listed.
std::vector<BackupFileInfo> ListBackups(const QString& folder);

// Copies the open journal into a new backup in `folder`, named by `now` (a
// later number within the minute when the name is taken), written beside its
// place and renamed once whole and on disk. The folder is made only when
// `createFolder` (the default folder); a chosen folder that has gone is a
// failure, never made anew where its drive used to be. Returns the backup's
// path. Throws DbError with the reason; the journal is only read.
QString BackupJournalInto(Connection& source, const QString& folder, const QDateTime& now, BusyWork& work,
                          bool createFolder = false, bool beforeRestore = false);

// Removes the backups of ours that `keep` does not keep; returns their names.
// Files of other names are never touched.
QStringList ThinBackupFolder(const QString& folder, const QDateTime& now, const BackupKeep& keep);

// A backup into `folder` of the journal file at `journal` on a connection of
// its own (read-only), then the thinning. Safe on a worker thread. Never throws.
struct BackupRun {
    QString path;     // the backup made; empty when it failed
    QString failure;  // why it failed
    QStringList removed;
    bool ok() const { return failure.isEmpty(); }
};
BackupRun BackupJournalFile(const QString& journal, const QString& folder, bool createFolder, const QDateTime& now,
                            const BackupKeep& keep);

// How many entries and documents a journal file holds; nullopt when it does
// not open as a journal. Cheap: nothing is checked.
struct JournalCounts {
    int entries = 0;
    int documents = 0;
};
std::optional<JournalCounts> CountJournal(const QString& file);

// A file offered for restoring, examined read-only before anything is replaced.
class BackupCandidate {
public:
    enum class Verdict {
        Readable,     // a journal whose pages are whole
        NotAJournal,  // no database, or without the journal's tables
        Damaged,      // PRAGMA integrity_check found faults
    };
    explicit BackupCandidate(const QString& file);

    Verdict verdict() const { return verdict_; }
    // The engine's words for NotAJournal and Damaged.
    const QString& detail() const { return detail_; }
    int entries() const { return entries_; }
    int documents() const { return documents_; }
    // Whether it keeps its texts under a pass phrase of the user's (the strong form).
    bool strongForm() const { return record_.has_value(); }

    // Whether the key deciphers its texts (a sample of each table's; a journal
    // without cipher texts opens with any key).
    bool opensWith(const TextKey& key);
    // The same for the key a pass phrase gives this file. Throws CipherError
    // when the key cannot be derived.
    bool opensWithPassPhrase(const QString& passPhrase);

private:
    Connection c_;
    Verdict verdict_ = Verdict::NotAJournal;
    QString detail_;
    int entries_ = 0;
    int documents_ = 0;
    std::optional<PassPhraseKeyRecord> record_;
};

// Puts a backup in the journal's place. prepare() copies it beside the journal
// under an unfinished name and syncs it; commit() renames it over the journal
// (which must be closed by then) in one step. Until that rename the journal is
// the old one, whole; after it, the new one. Dropped before commit(), the copy
// is removed.
class JournalReplacement {
public:
    JournalReplacement(QString backup, QString journal);
    ~JournalReplacement();
    JournalReplacement(const JournalReplacement&) = delete;
    JournalReplacement& operator=(const JournalReplacement&) = delete;

    // Throws DbError.
    void prepare(BusyWork& work);
    // Throws DbError; the journal is the old one then.
    void commit();

private:
    struct Copy;
    QString backup_;
    QString journal_;
    std::unique_ptr<Copy> copy_;
};

// The steps of a restore, in order; a test may stop at each.
enum class RestoreStep {
    BackedUp,  // the journal as it was is in the backup folder
    Prepared,  // the chosen file is copied beside the journal, whole and on disk
    Closed,    // the journal is closed
    Replaced,  // the copy has taken the journal's place
};

// Restores `backup` (examined beforehand: BackupCandidate) over the journal at
// `journalPath`, open on `journal`: backs the journal up into `folder`, copies
// the backup beside it, closes it with `closeJournal`, and puts the copy in its
// place in one rename. A kill at any point leaves either journal whole.
// Returns the backup of the journal as it was. Throws DbError; the journal is
// then the old one (closed when the failure came after the close).
QString RestoreJournal(Connection& journal, const QString& journalPath, const std::function<void()>& closeJournal,
                       const QString& backup, const QString& folder, bool createFolder, const QDateTime& now,
                       BusyWork& work, const std::function<void(RestoreStep)>& reached = {});

}  // namespace qlr

#pragma once
#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace qlr {

// Replaces (or creates) the file at path with data, all or nothing: the data goes to a new
// file beside it, every write, the flush to disk and the close are checked, and only then is
// the new file renamed over the old one. On any failure (a full disk among them) the old
// file is left byte for byte and false is returned with the reason in *error. The rename
// replaces a symbolic link at path by the file; it never writes through it. A replaced file
// keeps its permissions; a new one gets newFileMode (owner-only for the journal's text).
bool ReplaceFileContents(const QString& path, const QByteArray& data, QString* error = nullptr,
                         mode_t newFileMode = 0644);

// A file written in full beside its final place before it takes that place. It is made
// owner-only, under a hidden name that says it is unfinished (".May.pdf.unfinished-Ab12Cd"
// for "May.pdf"), and stays locked while this object lives, so that RemoveUnfinishedFiles
// can tell a leftover of a killed run from a file still being written. Unless finished,
// the file is removed when the object goes.
class UnfinishedFile {
public:
    explicit UnfinishedFile(QString target);
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    // Makes the file; false with the reason in *error.
    bool create(QString* error = nullptr);
    // The unfinished file's own name.
    QString path() const { return path_; }
    // A name that opens this very file even if someone replaces the entry in the folder,
    // for writers that only take a name; its own name where the system offers none.
    QString writerPath() const;

    enum class Placing {
        Replace,    // over a file of the target's name, keeping its permissions
        NoReplace,  // only when the target does not exist yet
    };
    // Flushes the file to disk, gives it `mode` (a replaced file's own under Replace) and
    // renames it to the target; false with the reason in *error, the file then removed.
    bool finish(Placing placing, mode_t mode, QString* error = nullptr);

private:
    void discard();

    QString target_;
    QString path_;
    int fd_ = -1;
};

// Removes from `folder` the unfinished files of earlier runs: those of this user that no
// running writer holds any more. Files being written are left alone.
void RemoveUnfinishedFiles(const QString& folder);

}  // namespace qlr

#pragma once
#include <QString>

namespace qlr {

// The journal's lock file (QLR.ldb), held with an operating-system lock for as long as the
// journal is open. The kernel lets go of it when the process ends, however it ends, so a
// lock file that nobody holds is one a crash left behind; one that is held belongs to a
// running program, whose process id the file names. Only the holder removes the file.
class JournalLock {
public:
    enum class State {
        Free,      // no lock file: nobody has the journal open
        Leftover,  // a lock file no live process holds, or not a file at all (a pipe, a folder)
        Held,      // a running program holds it
    };

    explicit JournalLock(QString path);
    ~JournalLock();
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    // What the lock file says now, and for Held the holder's process id (0 when unknown).
    State probe(qint64* holder = nullptr) const;
    // Takes the lock and writes this process's id into the file; false when another
    // process holds it, the file cannot be made, or its name is taken by anything but a
    // regular file.
    bool acquire();
    // Removes the file and lets go; does nothing unless this object holds the lock.
    void release();
    bool held() const { return fd_ >= 0; }

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace qlr

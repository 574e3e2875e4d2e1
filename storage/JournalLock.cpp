#include "storage/JournalLock.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlr {
namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// Only a regular file can be the lock file. Anything else of that name (a pipe would make
// a plain open wait for a writer for ever) is opened without waiting and refused.
bool isRegularFile(int fd)
{
    struct stat st = {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

qint64 readPid(int fd)
{
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    return n > 0 ? QByteArray(buf, int(n)).trimmed().toLongLong() : 0;
}

}  // namespace

JournalLock::JournalLock(QString path) : path_(std::move(path)) {}

JournalLock::~JournalLock()
{
    release();
}

JournalLock::State JournalLock::probe(qint64* holder) const
{
    if (held())
        return State::Held;
    const int fd = ::open(nativePath(path_).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? State::Free : State::Leftover;
    // Something in the lock file's place that no program holds: the lock question.
    if (!isRegularFile(fd)) {
        ::close(fd);
        return State::Leftover;
    }
    // flock locks belong to the open file, so a shared probe conflicts with any holder,
    // in this process too.
    State state = State::Leftover;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        state = State::Held;
        if (holder)
            *holder = readPid(fd);
    } else {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return state;
}

bool JournalLock::acquire()
{
    if (held())
        return true;
    const QByteArray path = nativePath(path_);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        if (!isRegularFile(fd)) {
            ::close(fd);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        // The holder before may have removed the file between our open and our lock: then
        // the lock is on a file nobody else can find, and the open starts again.
        struct stat mine = {}, there = {};
        if (::fstat(fd, &mine) == 0 && ::stat(path.constData(), &there) == 0 && mine.st_ino == there.st_ino
            && mine.st_dev == there.st_dev) {
            const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
            if (::ftruncate(fd, 0) == 0)
                (void)!::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void JournalLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still locked, so no other program can take a file about to go.
    ::unlink(nativePath(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace qlr

#include "core/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlr {
namespace {

bool failWith(QString* error, const QString& what, int err)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
    return false;
}

bool writeAll(int fd, const char* p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = ENOSPC;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

constexpr char kUnfinishedMark[] = ".unfinished-";
constexpr int kUniqueLength = 6;  // mkstemp's XXXXXX

// ".NAME.unfinished-" and six letters or digits, as UnfinishedFile names its files.
bool isUnfinishedName(const char* name)
{
    const size_t n = std::strlen(name);
    const size_t mark = sizeof kUnfinishedMark - 1;
    if (n < 2 + mark + kUniqueLength || name[0] != '.')
        return false;
    const char* tail = name + n - kUniqueLength;
    for (int i = 0; i < kUniqueLength; ++i) {
        const char c = tail[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return std::memcmp(tail - mark, kUnfinishedMark, mark) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void syncFolder(const QByteArray& folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& data, QString* error, mode_t newFileMode)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temp = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";

    // The new file keeps the old one's permissions; a first file gets those asked for.
    mode_t mode = newFileMode;
    struct stat st = {};
    if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;

    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return failWith(error, QStringLiteral("cannot create a file in ") + info.absolutePath(), errno);
    auto abandon = [&](const QString& what) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.constData());
        return failWith(error, what, err);
    };
    if (!writeAll(fd, data.constData(), data.size()))
        return abandon(QStringLiteral("cannot write ") + path);
    if (::fchmod(fd, mode) != 0)
        return abandon(QStringLiteral("cannot set the permissions of ") + path);
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("cannot write ") + path);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("cannot write ") + path, err);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(error, QStringLiteral("cannot replace ") + path, err);
    }
    // Make the rename itself durable; a folder that cannot be synced changes nothing above.
    syncFolder(folder);
    return true;
}

UnfinishedFile::UnfinishedFile(QString target) : target_(std::move(target)) {}

UnfinishedFile::~UnfinishedFile()
{
    discard();
}

bool UnfinishedFile::create(QString* error)
{
    discard();
    const QFileInfo info(target_);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // The mark and the unique part must fit in a name of at most 255 bytes.
    const QByteArray name =
        QFile::encodeName(info.fileName()).left(255 - 1 - int(sizeof kUnfinishedMark - 1) - kUniqueLength);
    for (int attempt = 0; attempt < 5; ++attempt) {
        QByteArray temp = folder + "/." + name + kUnfinishedMark + QByteArray(kUniqueLength, 'X');
        // mkostemp makes the file owner-only (0600).
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return failWith(error, QStringLiteral("cannot create a file in ") + info.absolutePath(), errno);
        // Another run's clean-up may take the new file between its making and its lock;
        // then the name is gone and another one is made.
        struct stat mine = {}, there = {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(temp.constData(), &there) == 0
            && sameFile(mine, there)) {
            fd_ = fd;
            path_ = QFile::decodeName(temp);
            return true;
        }
        ::close(fd);
    }
    return failWith(error, QStringLiteral("cannot create a file in ") + info.absolutePath(), EEXIST);
}

QString UnfinishedFile::writerPath() const
{
    // The descriptor's entry under /proc leads to the open file itself, not to a name.
    const QString byDescriptor = QStringLiteral("/proc/self/fd/%1").arg(fd_);
    return fd_ >= 0 && QFileInfo::exists(byDescriptor) ? byDescriptor : path_;
}

bool UnfinishedFile::finish(Placing placing, mode_t mode, QString* error)
{
    if (fd_ < 0)
        return failWith(error, QStringLiteral("cannot write ") + target_, EBADF);
    const QByteArray temp = QFile::encodeName(path_);
    const QByteArray target = QFile::encodeName(QFileInfo(target_).absoluteFilePath());
    auto fail = [&](const QString& what) {
        const int err = errno;
        discard();
        return failWith(error, what, err);
    };
    struct stat st = {};
    if (placing == Placing::Replace && ::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 07777;
    if (::fchmod(fd_, mode) != 0)
        return fail(QStringLiteral("cannot set the permissions of ") + target_);
    if (::fsync(fd_) != 0)
        return fail(QStringLiteral("cannot write ") + target_);
    if (placing == Placing::Replace) {
        if (::rename(temp.constData(), target.constData()) != 0)
            return fail(QStringLiteral("cannot replace ") + target_);
    } else if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        // File systems without the exclusive rename: a new link fails just as well on an
        // existing name.
        if ((errno != EINVAL && errno != ENOSYS) || ::link(temp.constData(), target.constData()) != 0)
            return fail(QStringLiteral("cannot create ") + target_);
        ::unlink(temp.constData());
    }
    syncFolder(QFile::encodeName(QFileInfo(target_).absolutePath()));
    ::close(fd_);
    fd_ = -1;
    path_.clear();
    return true;
}

void UnfinishedFile::discard()
{
    if (fd_ < 0)
        return;
    // Removed while still locked, so no clean-up takes it for a leftover meanwhile.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

void RemoveUnfinishedFiles(const QString& folder)
{
    const QByteArray dirName = QFile::encodeName(folder);
    DIR* dir = ::opendir(dirName.isEmpty() ? "." : dirName.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (!isUnfinishedName(e->d_name))
            continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat mine = {}, there = {};
        // A writer holds its file locked until it is renamed or removed.
        if (::fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode) && mine.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dirFd, e->d_name, &there, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(mine, there))
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace qlr

#include "core/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temp = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";

    // The new file keeps the old one's permissions; a first file gets the usual ones.
    mode_t mode = 0644;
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
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace qlr

#include "tools/SafeNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlr {

QString SafeFileName(const QString& name)
{
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control || c == QChar::Null)
            s += QLatin1Char('_');
        else
            s += c;
    }
    s = s.trimmed();
    // Leading dots would hide the file or climb out of the folder.
    for (qsizetype i = 0; i < s.size() && s[i] == QLatin1Char('.'); ++i)
        s[i] = QLatin1Char('_');
    if (s.isEmpty())
        s = QStringLiteral("_");
    // Keep well under the usual 255-byte limit of a file name.
    while (s.toUtf8().size() > 200)
        s.chop(1);
    return s;
}

bool IsInsideFolder(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return p.startsWith(f + QLatin1Char('/'));
}

namespace {

QString reason(int err)
{
    if (err == ELOOP || err == ENOTDIR)
        return QStringLiteral("a symbolic link or a file stands in the way");
    if (err == EEXIST)
        return QStringLiteral("it exists already; not overwriting it");
    return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

bool WriteNewFileBelow(const QString& root, const QStringList& folders, const QString& name, const QByteArray& data,
                       QString* error)
{
    // The root is the user's own choice and may itself be a link; nothing below it may.
    int dir = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        *error = root + QStringLiteral(": ") + reason(errno);
        return false;
    }
    QString where = root;
    for (const QString& folder : folders) {
        const QByteArray f = QFile::encodeName(folder);
        where += QLatin1Char('/') + folder;
        if (::mkdirat(dir, f.constData(), 0777) != 0 && errno != EEXIST) {
            *error = where + QStringLiteral(": ") + reason(errno);
            ::close(dir);
            return false;
        }
        const int next = ::openat(dir, f.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        ::close(dir);
        if (next < 0) {
            *error = where + QStringLiteral(": ") + reason(err);
            return false;
        }
        dir = next;
    }
    where += QLatin1Char('/') + name;
    const QByteArray n = QFile::encodeName(name);
    // O_EXCL with O_CREAT also refuses a link in the file's place, even a dangling one.
    const int fd = ::openat(dir, n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = where + QStringLiteral(": ") + reason(errno);
        ::close(dir);
        return false;
    }
    const char* p = data.constData();
    qsizetype left = data.size();
    int err = 0;
    while (left > 0) {
        const ssize_t w = ::write(fd, p, size_t(left));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            err = w < 0 ? errno : ENOSPC;
            break;
        }
        p += w;
        left -= w;
    }
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err) {
        // Half a file would pass for the whole text.
        ::unlinkat(dir, n.constData(), 0);
        *error = where + QStringLiteral(": ") + reason(err);
    }
    ::close(dir);
    return err == 0;
}

}  // namespace qlr

#pragma once
// The shared legacy sample cut short as an interrupted copy leaves it: the file
// that once made the legacy reader loop without end.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace qlr::test {

inline constexpr qint64 kInterruptedSize = 123327;

// The cut copy in `dir`; empty where the shared samples are absent.
inline QString InterruptedLegacyCopy(const QTemporaryDir& dir)
{
    QFile sample(QStringLiteral(QLR_SHARED_DIR "/mdb-samples/test2V2000.mdb"));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    const QString path = dir.filePath(QStringLiteral("interrupted.mdb"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(sample.read(kInterruptedSize)) != kInterruptedSize)
        return {};
    return path;
}

}  // namespace qlr::test

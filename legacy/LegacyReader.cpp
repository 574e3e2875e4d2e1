#include "legacy/LegacyReader.h"

#include "legacy/LegacyRowStream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qlr {

namespace {

// Set by tests; a function's own so that no order of start-up can reset it.
QString& programOverride()
{
    static QString path;
    return path;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves terabytes of address space at start, so an address
// space limit would stop the helper before it begins; its own limit on the
// memory in use stands in.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

qint64 streamBudget(const QString& path, const LegacyReaderLimits& limits)
{
    if (limits.streamBytes > 0)
        return limits.streamBytes;
    const qint64 size = std::max<qint64>(QFileInfo(path).size(), 0);
    return std::min<qint64>(qint64(1) << 30, (qint64(64) << 20) + 4 * size);
}

// Kills the helper and anything it started, and waits for its end.
void stop(QProcess& p)
{
    const qint64 pid = p.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    p.kill();
    p.waitForFinished(10000);
}

}  // namespace

QString LegacyReaderProgram()
{
    if (!programOverride().isEmpty())
        return programOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qlr-mdbreader");
}

void SetLegacyReaderProgram(const QString& path)
{
    programOverride() = path;
}

LegacyReaderRun RunLegacyReader(const QString& path, BusyWork& work, const LegacyReaderLimits& limits)
{
    LegacyReaderRun run;
    QProcess p;
    p.setProgram(LegacyReaderProgram());
    p.setArguments({QFileInfo(path).absoluteFilePath()});
    p.setStandardInputFile(QProcess::nullDevice());
    // The library's warnings about a damaged file can run to gigabytes.
    p.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t cpu = rlim_t(std::max(1, limits.cpuSeconds));
    const rlim_t memory = rlim_t(std::max<qint64>(limits.memoryBytes, 1));
    if (kAddressSanitizer) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   options + (options.isEmpty() ? QString() : QStringLiteral(":"))
                       + QStringLiteral("hard_rss_limit_mb=%1").arg(std::max<qint64>(limits.memoryBytes >> 20, 1)));
        p.setProcessEnvironment(env);
    }
    p.setChildProcessModifier([cpu, memory] {
        // In the new process before the helper starts: system calls only.
        ::setpgid(0, 0);                      // a group of its own, killed as one
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // it goes when this process goes
        const rlimit cpuLimit{cpu, cpu + 2};  // SIGXCPU, then SIGKILL two seconds on
        ::setrlimit(RLIMIT_CPU, &cpuLimit);
        if (!kAddressSanitizer) {
            const rlimit memoryLimit{memory, memory};
            ::setrlimit(RLIMIT_AS, &memoryLimit);
        }
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);  // no core file of a reader stopped on purpose
    });

    const qint64 wall = qint64(limits.wallClock.count());
    QElapsedTimer clock;
    clock.start();
    p.start();
    if (!p.waitForStarted(int(std::clamp<qint64>(wall, 1, 30000)))) {
        if (p.error() == QProcess::FailedToStart) {
            run.end = LegacyReaderEnd::NotStarted;
            return run;
        }
    }

    LegacyRowDecoder decoder(streamBudget(path, limits));
    bool timedOut = false;
    for (;;) {
        const LegacyRowDecoder::State s = decoder.feed(p.readAllStandardOutput());
        if (s == LegacyRowDecoder::State::Garbled || s == LegacyRowDecoder::State::Overflowed) {
            stop(p);
            break;
        }
        if (p.state() == QProcess::NotRunning)
            break;
        if (clock.elapsed() >= wall) {
            timedOut = true;
            stop(p);
            break;
        }
        const int slice = int(std::clamp<qint64>(wall - clock.elapsed(), 1, 50));
        // Without output to wait for (its output closed), wait for its end instead.
        if (!p.waitForReadyRead(slice) && p.state() != QProcess::NotRunning)
            p.waitForFinished(slice);
        work.progress(decoder.received(), decoder.announced());
    }
    decoder.feed(p.readAllStandardOutput());

    const LegacyRowDecoder::State s = decoder.state();
    if (timedOut) {
        run.end = LegacyReaderEnd::TimedOut;
    } else if (s == LegacyRowDecoder::State::Overflowed) {
        run.end = LegacyReaderEnd::Overflowed;
    } else if (s == LegacyRowDecoder::State::Garbled) {
        run.end = LegacyReaderEnd::Garbled;
    } else if (p.exitStatus() == QProcess::CrashExit) {
        run.end = LegacyReaderEnd::Died;
        run.signal = p.exitCode();  // the signal, for a process that did not exit
    } else if (s == LegacyRowDecoder::State::Ended && p.exitCode() == 0) {
        run.end = LegacyReaderEnd::Finished;
        run.journal = decoder.takeJournal();
    } else if (s == LegacyRowDecoder::State::Refused && p.exitCode() == 1) {
        run.end = LegacyReaderEnd::Refused;
        run.reason = decoder.reason();
    } else {
        run.end = LegacyReaderEnd::Garbled;
    }
    return run;
}

LegacyJournal ReadLegacyJournal(const QString& path, BusyWork& work, const LegacyReaderLimits& limits)
{
    LegacyReaderRun run = RunLegacyReader(path, work, limits);
    switch (run.end) {
        case LegacyReaderEnd::Finished:
            return std::move(run.journal);
        case LegacyReaderEnd::Refused:
            throw LegacyError(run.reason.toStdString());
        case LegacyReaderEnd::NotStarted:
            throw LegacyError(("the legacy file reader " + LegacyReaderProgram() + " cannot be started").toStdString());
        default:
            throw LegacyError(kDamagedLegacyFile.toStdString());
    }
}

}  // namespace qlr

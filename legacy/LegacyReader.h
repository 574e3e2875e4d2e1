#pragma once
#include "storage/BusyWork.h"
#include "legacy/LegacyJournal.h"

#include <QString>

#include <chrono>

namespace qlr {

// The legacy file is read by a process of its own, the helper program
// qlr-mdbreader: the reading library can loop for ever or eat memory without
// bound on a damaged file, and only a process can be stopped from outside.
// These bound it; past any of them it is killed.
struct LegacyReaderLimits {
    int cpuSeconds = 30;                          // processor time (RLIMIT_CPU)
    qint64 memoryBytes = qint64(512) << 20;       // address space (RLIMIT_AS)
    std::chrono::milliseconds wallClock{120000};  // real time, for a reader that sleeps or waits
    // What the rows may take in this process; 0: 64 MiB and four times the
    // file's size, at most 1 GiB.
    qint64 streamBytes = 0;
};

// How a reader run ended.
enum class LegacyReaderEnd {
    Finished,    // every row arrived and the reader ended cleanly
    Refused,     // the reader said why the file cannot be read
    NotStarted,  // the helper program could not be started
    TimedOut,    // killed at the wall-clock limit
    Overflowed,  // killed: it sent more than the rows may take
    Garbled,     // what it sent or how it ended is not the agreed form
    Died,        // it ended on a signal: its CPU or memory limit, or a crash
};

struct LegacyReaderRun {
    LegacyReaderEnd end = LegacyReaderEnd::Garbled;
    int signal = 0;         // Died: the signal that ended it
    QString reason;         // Refused: the reader's words
    LegacyJournal journal;  // Finished: the rows, in table order
};

// The user's words for every end but Finished, Refused and NotStarted.
inline const QString kDamagedLegacyFile =
    QStringLiteral("the file is damaged or not a journal of the previous edition");

// The helper program: beside the running program unless set (tests set it;
// empty goes back to the default).
QString LegacyReaderProgram();
void SetLegacyReaderProgram(const QString& path);

// Reads the legacy file in the helper under the limits. The window stays
// painted through work.progress() while the rows arrive.
LegacyReaderRun RunLegacyReader(const QString& path, BusyWork& work, const LegacyReaderLimits& limits = {});

// Tables OtherDocs and Entry of a legacy file, in table order. Throws
// LegacyError with the reader's reason, or kDamagedLegacyFile when the reader
// had to be stopped or ended out of form.
LegacyJournal ReadLegacyJournal(const QString& path, BusyWork& work, const LegacyReaderLimits& limits = {});

}  // namespace qlr

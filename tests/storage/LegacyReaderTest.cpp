// The legacy file is read in a helper process under limits; the rows come
// back framed. A reader that loops, grows, sleeps, floods or garbles is
// stopped and the file called damaged.
#include "legacy/LegacyReader.h"
#include "legacy/LegacyRowStream.h"
#include "../InterruptedLegacyCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using namespace qlr;

namespace {

const QString kSamples = QStringLiteral(QLR_SHARED_DIR "/mdb-samples");

// The reader every test here uses unless it sets another: the built helper.
class HelperReader : public ::testing::Environment {
public:
    void SetUp() override { SetLegacyReaderProgram(QStringLiteral(QLR_MDBREADER)); }
};
[[maybe_unused]] ::testing::Environment* const kHelperReader = ::testing::AddGlobalTestEnvironment(new HelperReader);

// The size an interrupted copy of test2V2000.mdb was found with.
// A stand-in reader: a shell script with the given body, started as the helper would be.
QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

class ScopedReader {
public:
    explicit ScopedReader(const QString& program) { SetLegacyReaderProgram(program); }
    ~ScopedReader() { SetLegacyReaderProgram(QStringLiteral(QLR_MDBREADER)); }
};

QByteArray rows()
{
    return LegacyTotalsFrame(1, 2) + LegacyDocumentFrame("Letters", "Family", "{\\rtf1 caf\xe9}", 40179.75)
           + LegacyEntryFrame("20090105", "QUJDREVGR0g=", std::nullopt)
           + LegacyEntryFrame("20090106", QByteArray(), 40122.98712962963) + LegacyToDoListFrame()
           + LegacyToDoFrame("20090107", "High", "Call the bank", true) + LegacyEndFrame(1, 2, 1);
}

}  // namespace

TEST(LegacyRowStream, RowsArriveWholeInAnyPieces)
{
    const QByteArray stream = rows();
    for (qsizetype piece : {qsizetype(1), qsizetype(7), stream.size()}) {
        LegacyRowDecoder d(1 << 20);
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            EXPECT_EQ(d.state(), LegacyRowDecoder::State::Reading);
            d.feed(stream.mid(at, piece));
        }
        ASSERT_EQ(d.state(), LegacyRowDecoder::State::Ended) << piece;
        EXPECT_EQ(d.announced(), 3);
        const LegacyJournal j = d.takeJournal();
        ASSERT_EQ(j.documents.size(), 1u);
        EXPECT_EQ(j.documents[0].name, "Letters");
        EXPECT_EQ(j.documents[0].category, "Family");
        EXPECT_EQ(j.documents[0].text, "{\\rtf1 caf\xe9}");
        EXPECT_EQ(j.documents[0].modified, QDateTime(QDate(2010, 1, 1), QTime(18, 0)));
        ASSERT_EQ(j.entries.size(), 2u);
        EXPECT_EQ(j.entries[0].key, "20090105");
        EXPECT_EQ(j.entries[0].text, "QUJDREVGR0g=");
        EXPECT_FALSE(j.entries[0].modified.isValid());
        EXPECT_EQ(j.entries[1].modified, QDateTime(QDate(2009, 11, 5), QTime(23, 41, 28)));
        EXPECT_TRUE(j.hasToDoTable);
        ASSERT_EQ(j.toDos.size(), 1u);
        EXPECT_EQ(j.toDos[0].targetDate, "20090107");
        EXPECT_EQ(j.toDos[0].priority, "High");
        EXPECT_EQ(j.toDos[0].description, "Call the bank");
        EXPECT_TRUE(j.toDos[0].done);
    }
}

TEST(LegacyRowStream, AnythingOutOfFormOrOverBudgetEndsTheReading)
{
    using State = LegacyRowDecoder::State;
    const QByteArray good = rows();
    QByteArray shortField = LegacyEntryFrame("20090105", "x", std::nullopt);
    shortField[5] = char(50);  // the key's length runs past the frame
    struct Case {
        const char* name;
        QByteArray stream;
        qint64 budget;
        State state;
    };
    const Case cases[] = {
        {"no totals first", LegacyEndFrame(0, 0), 1 << 20, State::Garbled},
        {"totals twice", LegacyTotalsFrame(0, 0) + LegacyTotalsFrame(0, 0), 1 << 20, State::Garbled},
        {"unknown frame", LegacyTotalsFrame(0, 0) + QByteArray("Q\0\0\0\0", 5), 1 << 20, State::Garbled},
        {"field past its frame", LegacyTotalsFrame(0, 1) + shortField, 1 << 20, State::Garbled},
        {"date not eight bytes", LegacyTotalsFrame(0, 0) + QByteArray("E\x0f\0\0\0\0\0\0\0\0\0\0\0\x03\0\0\0abc", 20),
         1 << 20, State::Garbled},
        {"end counts rows never sent", LegacyTotalsFrame(0, 0) + LegacyEndFrame(0, 1), 1 << 20, State::Garbled},
        {"bytes after the end", good + "x", 1 << 20, State::Garbled},
        {"a to-do item with no list",
         LegacyTotalsFrame(0, 0) + LegacyToDoFrame("", "Low", "x", false) + LegacyEndFrame(0, 0, 1), 1 << 20,
         State::Garbled},
        {"end counts to-do items never sent", LegacyTotalsFrame(0, 0) + LegacyToDoListFrame() + LegacyEndFrame(0, 0, 1),
         1 << 20, State::Garbled},
        {"a frame over the budget", good, 100, State::Overflowed},
        {"a length no budget holds", LegacyTotalsFrame(0, 0) + QByteArray("D\xff\xff\xff\x7f", 5), qint64(1) << 30,
         State::Overflowed},
        {"the reader's reason", LegacyFailureFrame("there is no table OtherDocs"), 1 << 20, State::Refused},
    };
    for (const Case& c : cases) {
        LegacyRowDecoder d(c.budget);
        d.feed(c.stream);
        EXPECT_EQ(d.state(), c.state) << c.name;
    }
    LegacyRowDecoder refused(1 << 20);
    refused.feed(LegacyFailureFrame("there is no table OtherDocs"));
    EXPECT_EQ(refused.reason(), "there is no table OtherDocs");
    // Empty rows cost the journal more than their bytes: a flood of them is bounded too.
    LegacyRowDecoder flood(100 * LegacyRowDecoder::kRowCharge);
    QByteArray many = LegacyTotalsFrame(1000, 0);
    for (int i = 0; i < 1000; ++i)
        many += LegacyDocumentFrame({}, {}, {}, std::nullopt);
    EXPECT_EQ(flood.feed(many), State::Overflowed);
}

TEST(LegacyReader, RowsComeBackFromTheReaderProcess)
{
    QTemporaryDir dir;
    QFile frames(dir.filePath("frames"));
    ASSERT_TRUE(frames.open(QIODevice::WriteOnly));
    frames.write(rows());
    frames.close();
    ScopedReader reader(script(dir, "reader", "exec cat '" + frames.fileName().toUtf8() + "'"));
    BusyWork quiet;
    const LegacyJournal j = ReadLegacyJournal(dir.filePath("any.mdb"), quiet);
    EXPECT_EQ(j.documents.size(), 1u);
    EXPECT_EQ(j.entries.size(), 2u);
}

TEST(LegacyReader, TheHelperSaysWhyAFileWithoutTheTablesCannotBeRead)
{
    const QString path = kSamples + "/V2000_no-password.mdb";
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no sample files";
    BusyWork quiet;
    const LegacyReaderRun run = RunLegacyReader(path, quiet);
    EXPECT_EQ(run.end, LegacyReaderEnd::Refused);
    EXPECT_EQ(run.reason, "there is no table OtherDocs");
}

// The fault as found: libmdb loops in its catalogue on the cut file, taking
// memory as fast as it can. Each limit alone stops it.
TEST(LegacyReader, AnInterruptedCopyIsStoppedByEachLimit)
{
    QTemporaryDir dir;
    const QString path = test::InterruptedLegacyCopy(dir);
    if (path.isEmpty())
        GTEST_SKIP() << "no sample files";
    const std::chrono::minutes noClock{10};
    struct Case {
        const char* name;
        LegacyReaderLimits limits;
        bool byCpu;
    };
    const Case cases[] = {
        {"processor time", {1, qint64(2) << 30, noClock, 0}, true},
        {"memory", {10, qint64(256) << 20, noClock, 0}, false},
    };
    for (const Case& c : cases) {
        BusyWork quiet;
        const LegacyReaderRun run = RunLegacyReader(path, quiet, c.limits);
        const bool cpuSignal = run.end == LegacyReaderEnd::Died && (run.signal == SIGXCPU || run.signal == SIGKILL);
        EXPECT_NE(run.end, LegacyReaderEnd::Finished) << c.name;
        EXPECT_NE(run.end, LegacyReaderEnd::TimedOut) << c.name;
        EXPECT_EQ(cpuSignal, c.byCpu) << c.name << ": ended " << int(run.end) << " signal " << run.signal;
    }
    // With the limits the program uses, it is a damaged file.
    BusyWork quiet;
    try {
        ReadLegacyJournal(path, quiet);
        ADD_FAILURE() << "read rows from a cut file";
    } catch (const LegacyError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), kDamagedLegacyFile);
    }
}

TEST(LegacyReader, AReaderThatSleepsIsKilledAtTheWallClockLimit)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    // Without the limit it would end by itself, without a row: no timeout then.
    ScopedReader reader(script(dir, "sleeper", "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60"));
    // The sleeper's process, once it has written it whole.
    auto sleeper = [&pidFile] {
        QFile f(pidFile);
        return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toLongLong()) : pid_t(0);
    };
    // The limit is to strike while the reader sleeps. On a loaded machine the
    // shell may not have got that far when it strikes; then it runs again
    // with a longer one, until it has.
    for (int ms = 300; sleeper() <= 0; ms *= 2) {
        ASSERT_LT(ms, 30000) << "the reader never got to sleep";
        LegacyReaderLimits limits;
        limits.wallClock = std::chrono::milliseconds(ms);
        BusyWork quiet;
        const LegacyReaderRun run = RunLegacyReader(dir.filePath("any.mdb"), quiet, limits);
        EXPECT_EQ(run.end, LegacyReaderEnd::TimedOut);
    }
    const pid_t pid = sleeper();
    const int alive = ::kill(pid, 0);
    const int error = errno;
    EXPECT_EQ(alive, -1);
    EXPECT_EQ(error, ESRCH) << "the sleeping reader still runs";
}

TEST(LegacyReader, WhatIsNotAWholeReadingIsADamagedFile)
{
    QTemporaryDir dir;
    // Valid rows for ever: stopped once they pass what the rows may take.
    // Octal escapes of three digits, so that no digit after one is taken into it.
    const QByteArray emptyRows =
        "printf 'T\\023\\000\\000\\000\\012\\000\\000\\0004294967295\\001\\000\\000\\0000'\n"
        "while :; do printf 'D\\020\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000"
        "\\000\\000\\000\\000\\000\\000\\000\\000'; done";
    struct Case {
        const char* name;
        QByteArray body;
        LegacyReaderEnd end;
    };
    const Case cases[] = {
        {"endless rows", emptyRows, LegacyReaderEnd::Overflowed},
        {"noise", "exec yes", LegacyReaderEnd::Garbled},
        {"ends without the end frame", "printf 'T\\012\\000\\000\\000\\001\\000\\000\\0000\\001\\000\\000\\0000'",
         LegacyReaderEnd::Garbled},
        {"killed", "kill -SEGV $$", LegacyReaderEnd::Died},
    };
    int i = 0;
    for (const Case& c : cases) {
        ScopedReader reader(script(dir, QStringLiteral("reader%1").arg(i++), c.body));
        LegacyReaderLimits limits;
        limits.streamBytes = 1 << 20;
        BusyWork quiet;
        const LegacyReaderRun run = RunLegacyReader(dir.filePath("any.mdb"), quiet, limits);
        EXPECT_EQ(run.end, c.end) << c.name;
        try {
            ReadLegacyJournal(dir.filePath("any.mdb"), quiet, limits);
            ADD_FAILURE() << c.name;
        } catch (const LegacyError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), kDamagedLegacyFile) << c.name;
        }
    }
}

TEST(LegacyReader, AMissingHelperIsNamed)
{
    QTemporaryDir dir;
    ScopedReader reader(dir.filePath("qlr-mdbreader"));
    BusyWork quiet;
    EXPECT_EQ(RunLegacyReader(dir.filePath("any.mdb"), quiet).end, LegacyReaderEnd::NotStarted);
    try {
        ReadLegacyJournal(dir.filePath("any.mdb"), quiet);
        ADD_FAILURE() << "read without a reader";
    } catch (const LegacyError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "the legacy file reader " + dir.filePath("qlr-mdbreader") + " cannot be started");
    }
}

/*
 * Tests UnfinishedFile and RemoveUnfinishedFiles by looking at the disk directly. UnfinishedFile
 * writes a hidden, owner-only file beside its target and then moves that file into place.
 * RemoveUnfinishedFiles clears leftovers of such files. The calls go in this order: create(), then
 * a write through path() or writerPath(), then finish() with a Placing choice and a mode. An
 * object that is destroyed unfinished leaves no file behind. The helpers read, write, stat and
 * list files without going through the class, so each check sees the real names, contents and
 * permission bits.
 */
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qlr {
namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file yields a marker instead of empty bytes, so it can never pass a
    // check that expects some content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A fatal assertion in a void helper returns from the helper only. The test carries on, and
    // its later content checks report the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

mode_t modeOf(const QString& path)
{
    struct stat st = {};
    // Masking with 07777 drops the file-type bits, so the result compares with plain octal modes.
    // A failed stat gives all ones, which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

QStringList namesIn(const QString& folder)
{
    // Hidden is required because unfinished files start with a dot. Sorting by name gives a fixed
    // order to compare against.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(UnfinishedFileTest, OwnerOnlyBesideItsTargetUntilItTakesItsPlace)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("May.pdf");
    writeFile(target, "old");
    // The target gets 0640 so the test can show that Replace keeps the replaced file's mode (135),
    // not the 0644 passed to finish.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    UnfinishedFile f(target);
    ASSERT_TRUE(f.create());
    EXPECT_EQ(QFileInfo(f.path()).absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_TRUE(
        QRegularExpression(R"(^\.May\.pdf\.unfinished-\w{6}$)").match(QFileInfo(f.path()).fileName()).hasMatch())
        << f.path().toStdString();
    EXPECT_EQ(modeOf(f.path()), 0600u);
    // A writer that only takes a name reaches the very file.
    {
        QFile w(f.writerPath());
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write("new");
    }
    EXPECT_EQ(readFile(f.path()), "new");
    EXPECT_EQ(readFile(target), "old");

    QString error;
    ASSERT_TRUE(f.finish(UnfinishedFile::Placing::Replace, 0644, &error)) << error.toStdString();
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);  // the replaced file's permissions
    // Only the target is listed afterwards, so the unfinished file was moved into place and not
    // left beside it.
    EXPECT_EQ(namesIn(dir.path()), QStringList({"May.pdf"}));
}

TEST(UnfinishedFileTest, WithoutReplacingItRefusesATakenNameAndIsGoneWhenNotFinished)
{
    QTemporaryDir dir;
    const QString taken = dir.filePath("taken.db");
    writeFile(taken, "first");
    {
        UnfinishedFile f(taken);
        ASSERT_TRUE(f.create());
        writeFile(f.path(), "second");
        QString error;
        EXPECT_FALSE(f.finish(UnfinishedFile::Placing::NoReplace, 0600, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readFile(taken), "first");
        // This check runs while f still exists, so the failed finish itself has already removed
        // the unfinished file.
        EXPECT_EQ(namesIn(dir.path()), QStringList({"taken.db"}));
    }
    const QString fresh = dir.filePath("fresh.db");
    {
        UnfinishedFile f(fresh);
        ASSERT_TRUE(f.create());
        writeFile(f.path(), "copy");
        // For a fresh name, NoReplace succeeds and the mode passed in is applied, as 162 checks.
        ASSERT_TRUE(f.finish(UnfinishedFile::Placing::NoReplace, 0600));
    }
    EXPECT_EQ(readFile(fresh), "copy");
    EXPECT_EQ(modeOf(fresh), 0600u);
    {
        // This file is created but never finished. Its destructor removes it, so only the two
        // finished names remain at 167.
        UnfinishedFile abandoned(dir.filePath("abandoned.db"));
        ASSERT_TRUE(abandoned.create());
    }
    EXPECT_EQ(namesIn(dir.path()), QStringList({"fresh.db", "taken.db"}));
}

TEST(UnfinishedFileTest, CleanUpRemovesLeftoversButNothingBeingWrittenOrElse)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("keep.txt");
    writeFile(outside, "mine");
    // Only this name has the full leftover form. The decoys around it lack the leading dot, have
    // too few characters, or end in '!', and they must survive.
    writeFile(dir.filePath(".June.pdf.unfinished-Ab12Cd"), "left by a killed run");
    for (const char* name :
         {"June.pdf.unfinished-Ab12Cd", ".June.pdf.unfinished-Ab1", ".June.pdf.unfinished-Ab12C!", "notes.txt"})
        writeFile(dir.filePath(name), "not a leftover");
    // This symlink has a leftover-shaped name yet must stay, and the file it points to elsewhere
    // must keep its contents (194).
    ASSERT_TRUE(QFile::link(outside, dir.filePath(".link.unfinished-Zz99yy")));
    // A file still held by a live UnfinishedFile must not be removed by the cleanup.
    UnfinishedFile live(dir.filePath("July.pdf"));
    ASSERT_TRUE(live.create());
    const QString liveName = QFileInfo(live.path()).fileName();

    RemoveUnfinishedFiles(dir.path());
    QStringList expected = {".June.pdf.unfinished-Ab1",
                            ".June.pdf.unfinished-Ab12C!",
                            ".link.unfinished-Zz99yy",
                            "June.pdf.unfinished-Ab12Cd",
                            "notes.txt",
                            liveName};
    expected.sort();
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(readFile(outside), "mine");
}

}  // namespace
}  // namespace qlr

#include "uninstall/UninstallScript.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

#include "TestWaits.h"

// Readable failures for texts and lists of file names.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace qlr {
namespace {

QString expectedScript(const QString& quotedFolderStart)
{
    // quotedFolderStart is the folder's quoted form without its closing quote.
    const QString f = quotedFolderStart;
    return "#!/bin/sh\n"
           "# Removes Quillary from its folder once the program has ended.\n"
           "sleep 3\n"
           "rm -f -- " + f + "'*QLR.db\n"
           "rm -f -- " + f + "'*.adm\n"
           "rm -f -- " + f + "QLR'\n"
           "rm -f -- " + f + "QLR.ini'\n"
           "rm -f -- " + f + "QLR.pdf'\n"
           "rm -f -- " + f + "'*.adu\n"
           "rm -f -- " + f + "'*.adl\n"
           "rm -f -- " + f + "Spell.cfg'\n";
}

TEST(UninstallScriptTest, EveryPathIsQuotedAndOnlyTheMasksAreLeftToTheShell)
{
    const struct {
        QString folder, quotedStart;
    } cases[] = {
        {"/home/ann/My Journal/", "'/home/ann/My Journal/"},
        {"/home/ann/O'Brien's \"diary\"/", "'/home/ann/O'\\''Brien'\\''s \"diary\"/"},
        {"/home/ann/$HOME `id` $(rm -rf ~)/", "'/home/ann/$HOME `id` $(rm -rf ~)/"},
        {"/home/ann/*?[x]; rm -rf ~", "'/home/ann/*?[x]; rm -rf ~/"},  // the trailing slash is added
    };
    for (const auto& c : cases)
        EXPECT_EQ(UninstallScript(c.folder, "QLR").text(), expectedScript(c.quotedStart)) << c.folder.toStdString();

    // A plain folder needs no quotes at all.
    const QString plain = UninstallScript("/opt/quillary/", "QLR", 0).text();
    EXPECT_TRUE(
        plain.contains("\nsleep 0\nrm -f -- /opt/quillary/*QLR.db\nrm -f -- /opt/quillary/*.adm\n"
                       "rm -f -- /opt/quillary/QLR\n"))
        << plain.toStdString();
}

QStringList filesUnder(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

// The script run for real on a folder with an awkward name removes exactly
// the program's files in it: not those of its sub-folders, its neighbours or
// its parent, nor files that only look alike, nor the user's own dictionaries.
// The program's name is no pattern, even when it holds one.
TEST(UninstallScriptTest, RunRemovesExactlyTheProgramsFilesInItsFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString name = QStringLiteral("My 'Journal' \"2024\" $HOME `x` *");
    const QString folder = root.path() + '/' + name + '/';
    const QString program = QStringLiteral("QLR*");
    const QStringList removed = {"QLR.db",  "2024-05-01 QLR.db", "backupQLR.db", "en_GB.adm", program,
                                 "QLR.ini", "QLR.pdf",           "user.adu",     "words.adl", "Spell.cfg"};
    const QStringList kept = {"QLR.ldb",
                              "QLR.db.bak",
                              "QLR.dbx",
                              "splash.jpg",
                              "update.dat",
                              "QLR.exe",
                              "QLR",
                              "sub/QLR.db",
                              "sub/QLR.ini",
                              "dirQLR.db/keep",
                              "en_GB.aff",
                              "en_GB.dic",
                              "dictionaries/en_GB.dic"};
    for (const QString& f : removed + kept)
        touch(folder + f);
    // Neighbours a badly quoted path would reach.
    const QStringList outside = {"QLR.db", "QLR.ini", "QLR", "My/QLR.db", "My 'Journal' \"2024\" $HOME `x` x/QLR.db"};
    for (const QString& f : outside)
        touch(root.path() + '/' + f);
    const QStringList before = filesUnder(root.path());

    QTemporaryDir temp;
    const QString scriptPath = temp.path() + "/script dir/" + UninstallScript::kFileName;
    QString error;
    ASSERT_TRUE(UninstallScript(folder, program, 0).write(scriptPath, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(scriptPath).permissions().testFlag(QFileDevice::ExeOwner));
    EXPECT_FALSE(QFileInfo(scriptPath).permissions().testFlag(QFileDevice::ReadOther));
    QProcess sh;
    sh.setWorkingDirectory(root.path());
    sh.start("/bin/sh", {scriptPath});
    ASSERT_TRUE(sh.waitForFinished(test::kHangGuardMs));

    QStringList expected = before;
    for (const QString& f : removed)
        expected.removeOne(name + '/' + f);
    EXPECT_EQ(filesUnder(root.path()), expected);
}

TEST(UninstallScriptTest, WritingReplacesAnOldScriptAndRefusesARelativeFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(UninstallScript::kFileName);
    // An old script, and a link in its place, are both replaced by a new file.
    touch(dir.filePath("elsewhere"));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), path));
    ASSERT_TRUE(UninstallScript("/opt/q/", "QLR").write(path));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    QFile other(dir.filePath("elsewhere"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "x");
    ASSERT_TRUE(UninstallScript("/opt/r/", "QLR").write(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), UninstallScript("/opt/r/", "QLR").text());

    QString error;
    EXPECT_FALSE(UninstallScript("relative/folder/", "QLR").write(dir.filePath("other.bat"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("other.bat")));
}

}  // namespace
}  // namespace qlr

// Quick export to RTF: the file named after the page, and what is refused.
#include "print/RtfExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qlr;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a missing file fails
// the comparison rather than stopping the test.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(RtfExport, WritesTheTitleNamedFileAndReplacesItTheSecondTime)
{
    QTemporaryDir desktop;
    // The doubled space and the comma stay in the expected file name: the title is used as it
    // stands, with .rtf added.
    const QString title = "January  5, 2009 - Monday";

    const RtfExportResult first = ExportRtfFile(desktop.path(), title, "{\\rtf1 first}");
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.path, desktop.filePath(title + ".rtf"));
    EXPECT_EQ(contents(first.path), "{\\rtf1 first}");

    const RtfExportResult second = ExportRtfFile(desktop.path(), title, "{\\rtf1 second}");
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(contents(second.path), "{\\rtf1 second}");
    // The second export overwrote the first, so the folder holds one file and no renamed copy.
    EXPECT_EQ(QDir(desktop.path()).entryList(QDir::Files), QStringList{title + ".rtf"});
}

TEST(RtfExport, ANewFileIsReadableByItsOwnerOnly)
{
    // With a umask of 022 a plainly created file would be 0644, so 0600 shows the export sets
    // owner-only permissions itself; the old mask is restored before any ASSERT can return early.
    const mode_t oldMask = ::umask(022);
    QTemporaryDir desktop;
    const RtfExportResult r = ExportRtfFile(desktop.path(), "Notes", "{\\rtf1 private}");
    ::umask(oldMask);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(r.path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RtfExport, ATitleThatIsNoFileNameFailsAndWritesNothing)
{
    QTemporaryDir desktop;
    // A folder of the title's first part exists: the export must not reach into it.
    ASSERT_TRUE(QDir(desktop.path()).mkdir("Letters"));

    // The title holds a slash, and the export must refuse it rather than write into Letters.
    const RtfExportResult r = ExportRtfFile(desktop.path(), "Letters/To Anna", "{\\rtf1 x}");

    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("Cannot create file")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("not valid"));
    EXPECT_TRUE(QDir(desktop.filePath("Letters")).isEmpty());
    EXPECT_EQ(QDir(desktop.path()).entryList(QDir::Files), QStringList{});
}

TEST(RtfExport, AMissingFolderFails)
{
    QTemporaryDir base;
    const RtfExportResult r = ExportRtfFile(base.filePath("Desktop"), "Notes", "{\\rtf1 x}");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(base.filePath("Desktop/Notes.rtf"))) << r.error.toStdString();
    // A failed export does not create the missing folder.
    EXPECT_FALSE(QFile::exists(base.filePath("Desktop")));
}

/*
 * Checks DesktopShortcuts, which writes, tests for and deletes a Quillary.desktop launcher in a
 * desktop folder or an autostart folder, built from the four paths the fixture passes in. Both
 * folders live in a temporary directory, and the program path contains a space so the Exec quoting
 * is exercised. Only the exact words kShortcutDesktop and kShortcutStartUp name a place; any other
 * word gives no path and leaves the disk alone.
 */
#include "settings/Shortcuts.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qlr {
namespace {

class ShortcutsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The order is desktop folder, autostart folder, program and working folder, and neither
    // folder exists yet.
    DesktopShortcuts shortcuts{
        {dir.filePath("Desktop"), dir.filePath("config/autostart"), "/opt/my journal/QLR", "/opt/my journal/"}};

    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        // A missing or unreadable file gives an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ShortcutsTest, CreateTestAndRemoveInBothPlaces)
{
    for (const QString& where : {kShortcutDesktop, kShortcutStartUp}) {
        EXPECT_FALSE(shortcuts.exists(where));
        EXPECT_TRUE(shortcuts.createOrRemove(where, false));  // creates missing folders too
        EXPECT_TRUE(shortcuts.exists(where));
        // The launcher must carry the executable bit.
        EXPECT_TRUE(QFileInfo(shortcuts.pathFor(where)).isExecutable());
        EXPECT_TRUE(shortcuts.pathFor(where).endsWith("/Quillary.desktop"));
        EXPECT_TRUE(shortcuts.createOrRemove(where, true));
        EXPECT_FALSE(shortcuts.exists(where));
        EXPECT_TRUE(shortcuts.createOrRemove(where, true));  // absent: silent
    }
    // The autostart path is the given folder plus the fixed file name.
    EXPECT_EQ(shortcuts.pathFor(kShortcutStartUp), dir.filePath("config/autostart/Quillary.desktop"));
}

TEST_F(ShortcutsTest, AnExistingShortcutIsLeftUntouched)
{
    ASSERT_TRUE(shortcuts.createOrRemove(kShortcutDesktop, false));
    const QString path = shortcuts.pathFor(kShortcutDesktop);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Replaced with contents of our own, to see whether creating again rewrites it.
        f.write("[Desktop Entry]\nName=Mine\n");
    }
    // Creating over an existing launcher reports success without writing.
    EXPECT_TRUE(shortcuts.createOrRemove(kShortcutDesktop, false));
    EXPECT_EQ(contents(path), QByteArray("[Desktop Entry]\nName=Mine\n"));
}

TEST_F(ShortcutsTest, LocationWordsMatchExactly)
{
    // Near misses in case, an empty word and an unknown place all count as no place.
    for (const char* word : {"desktop", "Startup", "STARTUP", "", "Documents"}) {
        EXPECT_TRUE(shortcuts.pathFor(word).isEmpty()) << word;
        // An unknown place is reported as success and does nothing.
        EXPECT_TRUE(shortcuts.createOrRemove(word, false));
        EXPECT_FALSE(shortcuts.exists(word));
    }
    // No folder was created for any of those words.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Desktop")));
}

TEST_F(ShortcutsTest, ExecLineQuotesTheProgramPath)
{
    ASSERT_TRUE(shortcuts.createOrRemove(kShortcutStartUp, false));
    const QString entry = QString::fromUtf8(contents(shortcuts.pathFor(kShortcutStartUp)));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nName=Quillary\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/my journal/QLR\"\n"));
    // The trailing slash of the working folder is dropped.
    EXPECT_TRUE(entry.contains("\nPath=/opt/my journal\n"));

    struct Case {
        const char* path;
        const char* quoted;
    };
    // Quoting wraps the path in double quotes, puts a backslash before each $, `, " and \, and
    // doubles each %.
    const Case cases[] = {
        {"/usr/bin/QLR", R"("/usr/bin/QLR")"},
        {"/a b/$HOME/`x`/QLR", R"("/a b/\$HOME/\`x\`/QLR")"},
        {R"(/a"b\c/QLR)", R"("/a\"b\\c/QLR")"},
        {"/100%/QLR", R"("/100%%/QLR")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopShortcuts::quoteExecArgument(c.path), QString::fromUtf8(c.quoted)) << c.path;
    // In the file itself each backslash of the Exec value is doubled once more.
    EXPECT_TRUE(DesktopShortcuts::desktopEntry(R"(/a"b\c/QLR)", "/a")
                    .contains(QStringLiteral(R"(Exec="/a\\"b\\\\c/QLR")") + "\n"));
}

}  // namespace
}  // namespace qlr

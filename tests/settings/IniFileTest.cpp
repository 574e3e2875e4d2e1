/*
 * Exercises IniFile against real files in a temporary folder: reads with defaults and case-blind
 * names, writes that change only the touched lines, batches that hold writes until commit, and
 * failure paths where the old file must survive unchanged. writeRaw and raw go around IniFile to
 * set up and inspect the exact bytes, so each check sees what a later run of the program would
 * read.
 */
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace qlr {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir must come before path and path before ini.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("QLR.ini"));
    IniFile ini{path};

    void writeRaw(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives empty bytes when the file cannot be opened, so a missing file compares equal to an
    // empty one.
    QByteArray raw() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, MissingFileAndKeyGiveDefaults)
{
    // Every reader returns the given default when the file, the section or the key is missing.
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readString("General", "AltTitle", "dflt"), "dflt");
    EXPECT_EQ(ini.readInteger("General", "RestoreHotKey", -1), -1);
    EXPECT_TRUE(ini.readBool("Updates", "ShowLog", true));
    EXPECT_TRUE(ini.readSectionValues("DocumentsOnStartup").isEmpty());
    writeRaw("[General]\nOther=1\n");
    EXPECT_EQ(ini.readString("General", "AltTitle", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("Missing", "Other", "dflt"), "dflt");
}

TEST_F(IniFileTest, NamesMatchWithoutCaseAndValuesAreTrimmedAfterFirstEquals)
{
    // Section and key names match without regard to case; the value is split at the first = only
    // and trimmed on both sides.
    writeRaw("[general]\n  altTITLE =  My = Journal  \n[Default Font1]\nName=Courier New\n");
    EXPECT_EQ(ini.readString("General", "AltTitle", ""), "My = Journal");
    EXPECT_EQ(ini.readString("DEFAULT FONT1", "name", ""), "Courier New");
    // Other sections with the same key do not leak into each other.
    EXPECT_EQ(ini.readString("Default Font1", "AltTitle", "none"), "none");
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
    struct Case {
        QByteArray text;
        int asInt;    // default -7
        bool asBool;  // default true
    };
    // An integer must be a whole decimal number after trimming and fit in an int; anything else,
    // including hex, a fraction, trailing letters or 99999999999, gives the default. A boolean is
    // false only for 0, any other integer is true, and an unreadable value falls back to the
    // default.
    const Case cases[] = {
        {"0", 0, false},
        {"1", 1, true},
        {"2", 2, true},
        {"-1", -1, true},
        {" 12 ", 12, true},
        {"", -7, true},
        {"abc", -7, true},
        {"12abc", -7, true},
        {"1.5", -7, true},
        {"$10", -7, true},
        {"99999999999", -7, true},
    };
    for (const Case& c : cases) {
        writeRaw("[S]\nK=" + c.text + "\n");
        EXPECT_EQ(ini.readInteger("S", "K", -7), c.asInt) << c.text.constData();
        EXPECT_EQ(ini.readBool("S", "K", true), c.asBool) << c.text.constData();
    }
    writeRaw("[S]\nK=0\n");
    EXPECT_FALSE(ini.readBool("S", "K", true));
}

TEST_F(IniFileTest, WritesKeepEverythingElseAsItWas)
{
    // Comments, unknown sections, blank lines, CRLF endings and the existing spelling PLAYSOUNDS
    // all stay. A new key goes after the last key of its section, before the blank line, and a new
    // section is appended at the end with the file's line ending.
    const QByteArray before =
        "; my notes\r\n[Unknown]\r\nfoo = bar\r\n\r\n[general]\r\nPLAYSOUNDS=0\r\n"
        "Extra=keep me\r\n\r\n[Colors]\r\nX=1\r\n";
    writeRaw(before);
    EXPECT_TRUE(ini.writeBool("General", "PlaySounds", true));
    EXPECT_TRUE(ini.writeString("General", "AltTitle", "Mine"));
    EXPECT_TRUE(ini.writeString("Updates", "LastUpdateDate", "Never"));
    EXPECT_EQ(raw(), QByteArray("; my notes\r\n[Unknown]\r\nfoo = bar\r\n\r\n[general]\r\nPLAYSOUNDS=1\r\n"
                                "Extra=keep me\r\nAltTitle=Mine\r\n\r\n[Colors]\r\nX=1\r\n"
                                "[Updates]\r\nLastUpdateDate=Never\r\n"));
    EXPECT_EQ(ini.readString("general", "altTitle", ""), "Mine");
}

TEST_F(IniFileTest, EachWriteLandsInTheFileAtOnceWithNoTemporaryLeft)
{
    EXPECT_TRUE(ini.writeInteger("View", "ToDoPanelHeight", 120));
    // A file that IniFile creates uses plain \n endings; a second IniFile reading it sees the
    // value, and the folder holds nothing but the file afterwards.
    EXPECT_EQ(raw(), QByteArray("[View]\nToDoPanelHeight=120\n"));
    EXPECT_EQ(IniFile(path).readInteger("View", "ToDoPanelHeight", 26), 120);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"QLR.ini"});
}

TEST_F(IniFileTest, Utf8AndByteOrderMark)
{
    // The byte-order mark is skipped when reading and kept when writing, and values are read and
    // written as UTF-8.
    writeRaw("\xEF\xBB\xBF[General]\nAltTitle=Tagebuch f\xC3\xBCr 2026\n");
    EXPECT_EQ(ini.readString("General", "AltTitle", ""), QString::fromUtf8("Tagebuch für 2026"));
    EXPECT_TRUE(ini.writeString("General", "AltTitle", QString::fromUtf8("Дневник")));
    EXPECT_EQ(raw(), QByteArray("\xEF\xBB\xBF[General]\nAltTitle=") + QString::fromUtf8("Дневник").toUtf8() + "\n");
}

TEST_F(IniFileTest, LineBreaksInAValueCannotForgeKeys)
{
    // Line breaks in a written value become spaces, so the value cannot start a section or key of
    // its own.
    EXPECT_TRUE(ini.writeString("DocumentsOnStartup", "0", "Notes\n[General]\nUseAltTitle=1"));
    EXPECT_FALSE(ini.readBool("General", "UseAltTitle", false));
    EXPECT_EQ(ini.readSectionValues("DocumentsOnStartup"), QStringList{"Notes [General] UseAltTitle=1"});
}

TEST_F(IniFileTest, SectionValuesEraseSectionAndDeleteKey)
{
    // readSectionValues returns the text after the first = of each key line in order, skipping
    // comment lines and lines without =.
    writeRaw("[DocumentsOnStartup]\n0=A=B  (Category: C)\n; comment\nnot a key\n1=Second\n[Next]\nK=V\n");
    EXPECT_EQ(ini.readSectionValues("documentsonstartup"), (QStringList{"A=B  (Category: C)", "Second"}));
    EXPECT_TRUE(ini.deleteKey("Next", "K"));
    EXPECT_FALSE(ini.hasKey("Next", "K"));
    EXPECT_TRUE(ini.eraseSection("DocumentsOnStartup"));
    EXPECT_EQ(raw(), QByteArray("[Next]\n"));
    // Deleting a file that is already gone still reports success.
    EXPECT_TRUE(ini.deleteFile());
    EXPECT_FALSE(ini.exists());
    EXPECT_TRUE(ini.deleteFile());
}

TEST_F(IniFileTest, ABatchLandsWholeWhenItEnds)
{
    writeRaw("[General]\nPlaySounds=0\n");
    {
        // Batches nest; only the outer one's commit writes, and the end of the inner one flushes
        // nothing.
        IniFile::Batch outer(ini);
        EXPECT_TRUE(ini.writeBool("General", "PlaySounds", true));
        {
            IniFile::Batch inner(ini);
            EXPECT_TRUE(ini.writeString("Updates", "LastUpdateDate", "Never"));
        }
        // Erasing a section that does not exist counts as success.
        EXPECT_TRUE(ini.eraseSection("Nothing"));
        // Reads inside the batch see its writes; the file does not yet.
        EXPECT_TRUE(ini.readBool("General", "PlaySounds", false));
        EXPECT_EQ(raw(), QByteArray("[General]\nPlaySounds=0\n"));
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(raw(), QByteArray("[General]\nPlaySounds=1\n[Updates]\nLastUpdateDate=Never\n"));

    IniFile nowhere(dir.filePath(QStringLiteral("no/such/folder/QLR.ini")));
    // A batch whose file cannot be written accepts each write in memory and reports the failure
    // only from commit.
    IniFile::Batch failing(nowhere);
    EXPECT_TRUE(nowhere.writeString("General", "AltTitle", "x"));
    EXPECT_FALSE(failing.commit());
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced)
{
    writeRaw("[General]\nAltTitle=Mine\n");
    // Permissions are cleared so the file cannot be opened; when the process still can, as root
    // does, nothing can be checked and the test skips.
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files regardless of their permissions";
    EXPECT_EQ(ini.readString("General", "AltTitle", "dflt"), "dflt");
    // The write fails because the current contents cannot be read, and the old bytes stay.
    EXPECT_FALSE(ini.writeString("General", "PlaySounds", "1"));
    // Permissions are given back so raw() and the temporary folder's clean-up can reach the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(raw(), QByteArray("[General]\nAltTitle=Mine\n"));
}

TEST_F(IniFileTest, AnOlderWindows1252FileKeepsItsBytesAndItsEncoding)
{
    // Written by an older installation: Windows-1252, CRLF, a last line without an end.
    const QByteArray before =
        "[General]\r\nAltTitle=Journal de Ren\xE9\r\nUseAltTitle=0\r\n"
        "[DocumentsOnStartup]\r\n0=Caf\xE9 \x80  (Category: Men\xFC)\r\n[View]\nToolbar=0";
    writeRaw(before);
    // Bytes that are not valid UTF-8 are read as Windows-1252, where 0xE9 is é and 0x80 is €.
    EXPECT_EQ(ini.readString("General", "AltTitle", ""), QString::fromUtf8("Journal de René"));
    EXPECT_EQ(ini.readSectionValues("DocumentsOnStartup"), QStringList{QString::fromUtf8("Café €  (Category: Menü)")});

    EXPECT_TRUE(ini.writeBool("General", "UseAltTitle", true));
    EXPECT_TRUE(ini.writeString("Updates", "LastUpdateDate", QString::fromUtf8("été")));
    // Writes keep that encoding and the CRLF endings; the unterminated last line gets a CRLF
    // before the new section, while the \n already there stays.
    EXPECT_EQ(raw(), QByteArray("[General]\r\nAltTitle=Journal de Ren\xE9\r\nUseAltTitle=1\r\n"
                                "[DocumentsOnStartup]\r\n0=Caf\xE9 \x80  (Category: Men\xFC)\r\n[View]\nToolbar=0\r\n"
                                "[Updates]\r\nLastUpdateDate=\xE9t\xE9\r\n"));

    // A value the old code page cannot hold turns the file into UTF-8 rather than lose it.
    EXPECT_TRUE(ini.writeString("General", "AltTitle", QString::fromUtf8("Дневник René")));
    EXPECT_EQ(ini.readString("General", "AltTitle", ""), QString::fromUtf8("Дневник René"));
    EXPECT_EQ(ini.readSectionValues("DocumentsOnStartup"), QStringList{QString::fromUtf8("Café €  (Category: Menü)")});
    // Once the file is UTF-8, the older Windows-1252 text is stored re-encoded rather than as its
    // old bytes.
    EXPECT_TRUE(raw().contains(QString::fromUtf8("Café €").toUtf8()));
}

TEST_F(IniFileTest, AFullDiskLeavesTheOldFileByteForByte)
{
    const QByteArray before = "[General]\nAltTitle=Mine\n";
    writeRaw(before);
    // A file-size limit makes every write past it fail as a full disk does.
    struct rlimit old = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ would otherwise end the process when the limit is passed; with it ignored, the write
    // just fails.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    // 16 bytes is less than the 24-byte file, so any rewrite of it fails part way.
    tight.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = ini.writeString("General", "AltTitle", QString(200, QLatin1Char('x')));
    {
        IniFile::Batch batch(ini);
        ini.writeString("View", "Toolbar", "0");
        EXPECT_FALSE(batch.commit());
    }
    // The old limit and handler come back before any check, so the rest of the run writes
    // normally.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(raw(), before);
    // Hidden files are listed too, so a left-over temporary with a dot name would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QLR.ini"});
}

TEST_F(IniFileTest, UnwritableFolderFailsAndLeavesNothing)
{
    IniFile nowhere(dir.filePath(QStringLiteral("no/such/folder/QLR.ini")));
    // Writing into a folder that does not exist fails, and no file is created.
    EXPECT_FALSE(nowhere.writeString("General", "AltTitle", "x"));
    EXPECT_FALSE(nowhere.exists());
}

}  // namespace
}  // namespace qlr

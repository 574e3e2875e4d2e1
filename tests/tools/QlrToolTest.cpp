#include "storage/DatabaseUnit.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"
#include "tools/QlrTool.h"
#include "tools/SafeNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qlr;

namespace {

ToolIo run(const QStringList& args, const QByteArray& in = {}, const QByteArray& pass = {}, int* status = nullptr)
{
    ToolIo io;
    io.in = in;
    io.passPhrase = pass;
    const int s = RunQlrTool(args, io);
    if (status)
        *status = s;
    return io;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class JournalTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = dir.filePath("QLR.db");
        TDataModule1::CreateJournalFile(db);
        c.open(db);
    }
    void entry(const QString& key, const QByteArray& rich, const QString& pass = "[bxPanelFrame]")
    {
        TLbBlowfish k;
        k.SetPassPhrase(pass);
        c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {key.toLongLong(), *EncipherText(rich, k)});
    }
    void month(const QString& ym, const QString& days)
    {
        c.exec("INSERT INTO MonthLookup (YearMonth, Days) VALUES (?, ?)", {ym.toLongLong(), days});
    }
    QTemporaryDir dir;
    QString db;
    Connection c;
};

}  // namespace

TEST(QlrTool, EncipherAndDecipherRoundTripUnderThePassPhrase)
{
    const QByteArray text = "{\\rtf1\\ansi Dear diary}";
    int status = -1;
    const ToolIo enc = run({"encipher"}, text, "s\xc3\xa9same", &status);  // UTF-8 in the environment
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(enc.err.isEmpty());
    EXPECT_TRUE(enc.out.endsWith("=") || enc.out.size() % 4 == 0);
    const ToolIo dec = run({"decipher"}, enc.out, "s\xc3\xa9same", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dec.out, text);
    // The pass phrase counts: the same text under the default one differs.
    EXPECT_NE(run({"encipher"}, text).out, enc.out);
}

TEST(QlrTool, LongTextsPassThroughAndTooLongOnesAreRefused)
{
    int status = -1;
    const QByteArray plain = "{\\rtf1 " + QByteArray(85000, 'x') + "}";
    EXPECT_EQ(run({"encipher"}, plain, {}, &status).out, plain);
    EXPECT_EQ(status, 0);
    const ToolIo refused = run({"encipher"}, "{\\rtf1 " + QByteArray(300000, 'x') + "}", {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.startsWith("qlrtool: "));
}

TEST(QlrTool, BadCipherTextFailsWithTheMessageAndNoOutput)
{
    int status = -1;
    const ToolIo io = run({"decipher"}, "not*base64", {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.isEmpty());
    EXPECT_EQ(io.err, "qlrtool: Invalid Base64 Character\n");
}

TEST(QlrTool, WrongUsageIsStatusTwo)
{
    const QList<QStringList> cases = {
        {}, {"frobnicate"}, {"encipher", "secret"}, {"check"}, {"export", "--db", "x"},
        {"export", "--db", "x", "--to", "y", "--format", "pdf"}, {"check", "--db"},
    };
    for (const QStringList& args : cases) {
        int status = -1;
        const ToolIo io = run(args, {}, {}, &status);
        EXPECT_EQ(status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(io.err.isEmpty()) << args.join(' ').toStdString();
    }
    int status = -1;
    EXPECT_TRUE(run({"export", "--help"}, {}, {}, &status).out.startsWith("usage: qlrtool export"));
    EXPECT_EQ(status, 0);
}

TEST_F(JournalTool, CheckPassesAGoodJournal)
{
    entry("20090105", "{\\rtf1 a}");
    entry("20090117", "{\\rtf1 b}");
    month("200901", ";05;17;");
    int status = -1;
    const ToolIo io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.out.toStdString();
    EXPECT_TRUE(io.out.contains("entries: 2, documents: 0"));
    EXPECT_TRUE(io.out.endsWith("OK\n"));
}

TEST_F(JournalTool, CheckReportsEachProblem)
{
    entry("20090105", "{\\rtf1 a}", "other");
    entry("20090117", "{\\rtf1 b}");
    month("200901", ";;17;22;");
    int status = -1;
    const ToolIo io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.contains("problem: entry 20090105: does not decipher under the pass phrase"));
    EXPECT_TRUE(io.out.contains("problem: day 20090105: has an entry but is not in its month's day list"));
    EXPECT_TRUE(io.out.contains("problem: day 20090122: is in its month's day list but has no entry"));
    EXPECT_TRUE(io.out.endsWith("3 problem(s)\n"));
}

TEST_F(JournalTool, CheckOfSomethingElseFails)
{
    int status = -1;
    const ToolIo io = run({"check", "--db", dir.filePath("nothing.db")}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("no such journal"));
}

TEST_F(JournalTool, ExportWritesDecipheredFilesWithSafeNames)
{
    entry("20090105", "{\\rtf1\\ansi Hello}");
    TLbBlowfish k;
    c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
           {"../../escape", "Work/Plans", *EncipherText("{\\rtf1 doc}", k)});
    const QString out = dir.filePath("out");
    int status = -1;
    const ToolIo io = run({"export", "--db", db, "--to", out}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_EQ(readFile(out + "/entries/2009-01-05.rtf"), "{\\rtf1\\ansi Hello}");
    EXPECT_EQ(readFile(out + "/documents/Work_Plans/___.._escape.rtf"), "{\\rtf1 doc}");
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.rtf")));
}

TEST_F(JournalTool, ExportNeverOverwritesAndOffersTextAndHtml)
{
    entry("20090105", "{\\rtf1\\ansi Hello\\par World}");
    const QString out = dir.filePath("out");
    QDir().mkpath(out + "/entries");
    {
        QFile f(out + "/entries/2009-01-05.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    int status = -1;
    ToolIo io = run({"export", "--db", db, "--to", out, "--format", "txt"}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("not overwriting"));
    EXPECT_EQ(readFile(out + "/entries/2009-01-05.txt"), "mine");

    io = run({"export", "--db", db, "--to", dir.filePath("html"), "--format", "html"}, {}, {}, &status);
    EXPECT_EQ(status, 0);
    const QByteArray html = readFile(dir.filePath("html") + "/entries/2009-01-05.html");
    EXPECT_TRUE(html.contains("Hello"));
    EXPECT_TRUE(html.contains("World"));

    io = run({"export", "--db", db, "--to", dir.filePath("txt"), "--format", "txt"}, {}, {}, &status);
    EXPECT_EQ(readFile(dir.filePath("txt") + "/entries/2009-01-05.txt"), "Hello\nWorld\n");
}

TEST(SafeNames, NamesStayInsideTheirFolder)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Plain name", "Plain name"}, {"a/b\\c", "a_b_c"}, {"..", "__"}, {".hidden", "_hidden"}, {"...x", "___x"},
        {"", "_"}, {"  ", "_"}, {"tab\there", "tab_here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_TRUE(IsInsideFolder("/x/y/z.rtf", "/x/y"));
    EXPECT_FALSE(IsInsideFolder("/x/y/../z.rtf", "/x/y"));
}

/*
 * Drives the qlrtool entry point RunQlrTool in-process through a ToolIo that carries standard
 * input and pass phrases in and the output, error text and exit status back, and checks the
 * encipher, decipher, check, export, import, passwd, search, backup and restore commands. The
 * JournalTool fixture makes a fresh journal in a temporary folder and keeps a Connection open on
 * it. Tests insert enciphered entries and month day lists through that connection, run the tool,
 * then query the file or the exported files. Status 0 is success, 1 a failure in the work and 2
 * wrong usage. Some tests damage the database bytes, fork a process that dies mid-write, or set a
 * shell script as the legacy reader program, to see how the tool copes.
 */
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/JournalKeys.h"
#include "storage/JournalLock.h"
#include "storage/LbBlowfish.h"
#include "legacy/LegacyReader.h"
#include "legacy/LegacyRowStream.h"
#include "tools/QlrTool.h"
#include "storage/JournalBackups.h"
#include "tools/SafeNames.h"

#include "../print/HtmlCheck.h"
#include "../InterruptedLegacyCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qlr;

namespace {

// Runs the tool with a fresh ToolIo holding the given input and pass phrase and returns that io,
// so callers can read out and err. The exit status is written only when a pointer is passed, which
// lets tests that only want the output leave it out. An empty pass leaves passPhrase empty, the
// case the tests treat as the journal's default key.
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

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so a comparison
// with the expected content fails with a readable value instead of matching an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each test gets its own temporary folder holding a new journal QLR.db made by CreateJournalFile,
// and an open Connection c for direct SQL before and after the tool runs.
class JournalTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below lives in this folder, so setup stops if it could not be made.
        ASSERT_TRUE(dir.isValid());
        db = dir.filePath("QLR.db");
        TDataModule1::CreateJournalFile(db);
        // The connection stays open while the tool runs unless a test closes it. Tests that edit
        // raw bytes, need the file to themselves, or restore over it call c.close() first.
        c.open(db);
    }
    // Stores one entry row keyed by the day number parsed from key, so "20090105" becomes the
    // integer 20090105, with rich enciphered under pass. The default pass phrase matches what the
    // tool uses when no pass phrase is given, which the check tests that pass with an empty pass
    // phrase rely on.
    void entry(const QString& key, const QByteArray& rich, const QString& pass = "[bxPanelFrame]")
    {
        TLbBlowfish k;
        k.SetPassPhrase(pass);
        c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (?, ?)", {key.toLongLong(), *EncipherText(rich, k)});
    }
    // Writes one MonthLookup row: ym such as "200901" becomes the integer key, and days lists
    // two-digit day numbers framed and split by semicolons, like ";05;17;", which check compares
    // against the entries present.
    void month(const QString& ym, const QString& days)
    {
        c.exec("INSERT INTO MonthLookup (YearMonth, Days) VALUES (?, ?)", {ym.toLongLong(), days});
    }
    // Declared first, so it is destroyed last: the connection in c is closed before the folder and
    // the journal in it are removed.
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
    // Base64 output is either padded with = or has a length divisible by four.
    EXPECT_TRUE(enc.out.endsWith("=") || enc.out.size() % 4 == 0);
    const ToolIo dec = run({"decipher"}, enc.out, "s\xc3\xa9same", &status);
    EXPECT_EQ(status, 0);
    // Deciphering under the same pass phrase gives back the exact input bytes.
    EXPECT_EQ(dec.out, text);
    // The pass phrase counts: the same text under the default one differs.
    EXPECT_NE(run({"encipher"}, text).out, enc.out);
}

// A text of about 85 000 characters is passed out unchanged rather than enciphered, while one of
// about 300 000 is refused with status 1, no output, and an error prefixed "qlrtool: ".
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
    // The asterisk is outside the Base64 alphabet, so decoding fails before any deciphering, and
    // the error is the decoder's own message followed by a line end.
    const ToolIo io = run({"decipher"}, "not*base64", {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.isEmpty());
    EXPECT_EQ(io.err, "qlrtool: Invalid Base64 Character\n");
}

TEST(QlrTool, WrongUsageIsStatusTwo)
{
    // Each case is malformed: no command, an unknown command, an extra argument, check without
    // --db, export without a destination, pdf without --single, and --db without its value. Every
    // one must give status 2 and some error text.
    const QList<QStringList> cases = {
        {},
        {"frobnicate"},
        {"encipher", "secret"},
        {"check"},
        {"export", "--db", "x"},
        {"export", "--db", "x", "--to", "y", "--format", "pdf"},
        {"check", "--db"},
    };
    for (const QStringList& args : cases) {
        int status = -1;
        const ToolIo io = run(args, {}, {}, &status);
        EXPECT_EQ(status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(io.err.isEmpty()) << args.join(' ').toStdString();
    }
    int status = -1;
    // --help is not wrong usage: the export usage goes to standard output and the status is 0.
    EXPECT_TRUE(run({"export", "--help"}, {}, {}, &status).out.startsWith("usage: qlrtool export"));
    EXPECT_EQ(status, 0);
}

TEST_F(JournalTool, CheckPassesAGoodJournal)
{
    entry("20090105", "{\\rtf1 a}");
    entry("20090117", "{\\rtf1 b}");
    // Both entries appear in January's day list, so the list and the entries agree.
    month("200901", ";05;17;");
    int status = -1;
    const ToolIo io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.out.toStdString();
    // No OtherDocs rows were inserted, so documents is 0.
    EXPECT_TRUE(io.out.contains("entries: 2, documents: 0"));
    EXPECT_TRUE(io.out.endsWith("OK\n"));
}

TEST_F(JournalTool, CheckReportsEachProblem)
{
    // Three problems are set up: the 5th is enciphered under another pass phrase, the day list
    // leaves out 05, and it names 22, which has no entry. The expected total of three shows that
    // the empty field between the two leading semicolons is not counted as a problem.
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

// A journal of the Windows edition is named for what it is, with the way in,
// by every command that opens a journal.
TEST(QlrTool, AWindowsEditionJournalIsNamedNotReportedAsNoDatabase)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QLR.db");
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4 + 16 + 4076 = 4096 bytes: four fixed header bytes, the signature text padded to 16 bytes,
    // then filler. This is enough for the tool to tell the file is the Windows edition's format.
    f.write(QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB", 16) + QByteArray(4076, '\x01'));
    f.close();
    // Every command that opens a journal must fail with status 1, name the file, and give the way
    // to import it, not a generic not-a-database error.
    const QList<QStringList> commands = {
        {"check", "--db", db},
        {"export", "--db", db, "--dir", dir.filePath("out")},
        {"search", "--db", db, "word"},
    };
    for (const QStringList& args : commands) {
        int status = -1;
        const ToolIo io = run(args, {}, {}, &status);
        EXPECT_EQ(status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(io.err.startsWith("qlrtool: " + db.toUtf8() + " is a journal of the Windows edition"))
            << io.err.toStdString();
        EXPECT_TRUE(io.err.contains("File > Import Entries From Previous Version"));
        EXPECT_FALSE(io.err.contains("not a database")) << io.err.toStdString();
    }
}

TEST_F(JournalTool, CheckOfSomethingElseFails)
{
    int status = -1;
    // No file exists at this path, so check fails with status 1 and says there is no such journal.
    const ToolIo io = run({"check", "--db", dir.filePath("nothing.db")}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("no such journal"));
}

TEST_F(JournalTool, ExportWritesDecipheredFilesWithSafeNames)
{
    entry("20090105", "{\\rtf1\\ansi Hello}");
    // The default-constructed key is the one the tool reads under no pass phrase. The document's
    // name and category contain a slash and dot pairs that must not reach the file system as path
    // parts.
    TLbBlowfish k;
    c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
           {"../../escape", "Work/Plans", *EncipherText("{\\rtf1 doc}", k)});
    const QString out = dir.filePath("out");
    int status = -1;
    const ToolIo io = run({"export", "--db", db, "--to", out}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_EQ(readFile(out + "/entries/2009-01-05.rtf"), "{\\rtf1\\ansi Hello}");
    // The slashes become underscores and the leading dots are replaced one for one. So
    // "../../escape" gives "__", "_", "..", "_", "escape", which is ___.._escape.rtf inside
    // documents/Work_Plans; the inner dots stay because they are not leading.
    EXPECT_EQ(readFile(out + "/documents/Work_Plans/___.._escape.rtf"), "{\\rtf1 doc}");
    // Nothing was written into the parent of the export folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.rtf")));
}

TEST_F(JournalTool, ExportNeverOverwritesAndOffersTextAndHtml)
{
    entry("20090105", "{\\rtf1\\ansi Hello\\par World}");
    const QString out = dir.filePath("out");
    // Puts a file of the user's where the txt export would write, so the export must fail with
    // status 1 and leave "mine" in place.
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

    // Fresh folders, so nothing is in the way. The html file holds both paragraphs' words.
    io = run({"export", "--db", db, "--to", dir.filePath("html"), "--format", "html"}, {}, {}, &status);
    EXPECT_EQ(status, 0);
    const QByteArray html = readFile(dir.filePath("html") + "/entries/2009-01-05.html");
    EXPECT_TRUE(html.contains("Hello"));
    EXPECT_TRUE(html.contains("World"));

    io = run({"export", "--db", db, "--to", dir.filePath("txt"), "--format", "txt"}, {}, {}, &status);
    // \par becomes a line end in text format, and the text ends with one as well.
    EXPECT_EQ(readFile(dir.filePath("txt") + "/entries/2009-01-05.txt"), "Hello\nWorld\n");
}

// Both kinds of HTML export give files a browser and a validator accept.
TEST_F(JournalTool, HtmlExportIsValidHtml)
{
    // RTF with a font table, a bullet list definition, a centred heading, and a list item holding
    // a bare web address without a scheme. The HTML export is expected to make exactly one http
    // link from that address.
    const QByteArray list =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}}"
        "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
        "\\pard\\qc\\f0 Plans\\par\\pard\\ls1\\li720 see www.example.com\\par}";
    entry("20090105", list);
    entry("20090106", "{\\rtf1\\ansi Second day}");
    TLbBlowfish k;
    // Set explicitly to the same pass phrase the tool uses when none is given, so the document
    // deciphers under an empty one.
    k.SetPassPhrase("[bxPanelFrame]");
    c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
           {"Garden", "Home", *EncipherText(list, k)});
    int status = -1;
    // --dir writes one HTML file per entry and per document, and --single writes all entries into
    // one file. Both outputs are checked below.
    ToolIo io = run({"export", "--db", db, "--dir", dir.filePath("each"), "--format", "html"}, {}, {}, &status);
    ASSERT_EQ(status, 0) << io.err.toStdString();
    io = run({"export", "--db", db, "--single", dir.filePath("all.html")}, {}, {}, &status);
    ASSERT_EQ(status, 0) << io.err.toStdString();
    // Each output file with its expected title and link count. The single file's title spans the
    // first to the last day exported.
    const struct {
        QString file, title;
        int links;
    } files[] = {
        {dir.filePath("each/entries/2009-01-05.html"), KeyToDayTitle("20090105").simplified(), 1},
        {dir.filePath("each/documents/Home/Garden.html"), "Garden", 1},
        {dir.filePath("all.html"), "January 5, 2009 - January 6, 2009", 1},
    };
    for (const auto& f : files) {
        // CheckHtmlFile returns nothing when python3 is absent, and the test is then skipped
        // rather than failed.
        const auto report = test::CheckHtmlFile(f.file);
        if (!report)
            GTEST_SKIP() << "python3 is not installed";
        EXPECT_EQ(report->problems, QStringList()) << f.file.toStdString();
        EXPECT_EQ(report->title, f.title);
        // QStringList(n, s) builds n copies of s, so each file must hold exactly one link.
        EXPECT_EQ(report->hrefs, QStringList(f.links, "http://www.example.com")) << f.file.toStdString();
    }
}

TEST(QlrTool, ExportDatesAndDestinationsAreChecked)
{
    // Each case must be rejected while the arguments are parsed: the database x does not exist,
    // yet the status is 2 and not 1. 2023-02-29 fails because 2023 is no leap year, 2024-13-01 has
    // month 13, and 2024-1-5 lacks zero padding.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--dir", "d", "--from", "2023-02-29"}, "--from takes a day"},
        {{"--dir", "d", "--to", "2024-13-01"}, "--to takes a day"},
        {{"--single", "f.txt", "--to", "yesterday"}, "--to takes a day"},
        {{"--dir", "d", "--from", "2024-1-5"}, "--from takes a day"},
        {{"--to", "2024-02-30"}, "--dir DIR or --single FILE"},  // shaped like a day: not the folder
        {{"--dir", "d", "--from", "2024-01-02", "--to", "2024-01-01"}, "lies after"},
        {{"--dir", "d", "--single", "f.txt"}, "exclude each other"},
        {{"--from", "2024-01-01"}, "--dir DIR or --single FILE"},
        {{"--dir", "d", "--format", "pdf"}, "pdf needs --single"},
        {{"--single", "f.txt", "--format", "doc"}, "unknown format: doc"},
        // Without --format the file's extension must name the format.
        {{"--single", "out.doc"},
         "unknown extension .doc of out.doc: name a .rtf, .txt, .html or .pdf file, or give --format"},
        {{"--single", "journal"}, "journal has no extension"},
    };
    for (const auto& c : cases) {
        const QStringList args = QStringList{"export", "--db", "x"} + c.args;
        int status = -1;
        const ToolIo io = run(args, {}, {}, &status);
        EXPECT_EQ(status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(io.err.contains(c.says)) << args.join(' ').toStdString() << ": " << io.err.toStdString();
    }
}

TEST_F(JournalTool, ExportOfARangeLeavesOutOtherDaysAndTheDocuments)
{
    for (const char* key : {"20231230", "20231231", "20240101", "20240229", "20240301"})
        entry(key, "{\\rtf1 day " + QByteArray(key) + "}");
    TLbBlowfish k;
    c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES (?, ?, ?)",
           {"Plan", "Work", *EncipherText("{\\rtf1 doc}", k)});
    // Exports to a folder named after the range arguments, such as out--from2024-02-29, so each
    // call gets its own folder. Returns the entry file names in name order, plus "documents" when
    // that folder was made.
    auto exported = [&](const QStringList& range) {
        const QString out = dir.filePath("out" + range.join(""));
        int status = -1;
        const ToolIo io =
            run(QStringList{"export", "--db", db, "--dir", out, "--format", "txt"} + range, {}, {}, &status);
        EXPECT_EQ(status, 0) << io.err.toStdString();
        QStringList files = QDir(out + "/entries").entryList(QDir::Files);
        if (QDir(out + "/documents").exists())
            files.append("documents");
        return files;
    };
    // --from and --to are both inclusive, and the range crosses the year end. Any range leaves the
    // documents out, since "documents" is absent from every expected list.
    EXPECT_EQ(exported({"--from", "2023-12-31", "--to", "2024-01-01"}),
              (QStringList{"2023-12-31.txt", "2024-01-01.txt"}));
    // 2024-02-29 is a valid day because 2024 is a leap year. With no --to, the range runs to the
    // last entry.
    EXPECT_EQ(exported({"--from", "2024-02-29"}), (QStringList{"2024-02-29.txt", "2024-03-01.txt"}));
    EXPECT_EQ(exported({"--to", "2023-12-30"}), QStringList{"2023-12-30.txt"});
    EXPECT_EQ(exported({"--from", "2024-02-29", "--to", "2024-02-29"}), QStringList{"2024-02-29.txt"});
    // Five entry files plus the "documents" marker give six.
    EXPECT_EQ(exported({}).size(), 6) << "without dates every entry and the documents";
}

TEST_F(JournalTool, SingleWritesTheRangeIntoOneFileAndNeverOverwrites)
{
    entry("20240101", "{\\rtf1\\ansi First day}");
    entry("20231231", "{\\rtf1\\ansi Last day}");
    entry("20240301", "{\\rtf1\\ansi March}");
    int status = -1;
    const QString text = dir.filePath("winter.txt");
    // Only --to is given, so the range starts at the first entry: 31 Dec 2023 and 1 Jan 2024 are
    // in, 1 Mar 2024 is not. The output reports the count and the path.
    ToolIo io = run({"export", "--db", db, "--single", text, "--to", "2024-01-31"}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_EQ(io.out, "written: 2 entries into " + text.toUtf8() + "\n");
    // Each entry is written as its day title line, then its text, with a blank line between
    // entries. Entries come in day order even though they were inserted out of order.
    EXPECT_EQ(QString::fromUtf8(readFile(text)),
              KeyToDayTitle("20231231") + "\nLast day\n\n" + KeyToDayTitle("20240101") + "\nFirst day\n");

    // The format follows the file's extension unless one is given.
    const QString pdf = dir.filePath("all.pdf");
    // The .pdf extension selects PDF, and the file starts with the %PDF signature.
    io = run({"export", "--db", db, "--single", pdf}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    // .data names no known format, so --format rtf must be given.
    const QString rtf = dir.filePath("all.data");
    io = run({"export", "--db", db, "--single", rtf, "--format", "rtf"}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_TRUE(readFile(rtf).startsWith("{\\rtf1"));

    const QByteArray before = readFile(text);
    // A second export to the same file fails with status 1 and leaves its bytes as they were.
    io = run({"export", "--db", db, "--single", text}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("never overwritten")) << io.err.toStdString();
    EXPECT_EQ(readFile(text), before);

    // Nothing in the range, or a text that does not decipher: no file.
    io = run({"export", "--db", db, "--single", dir.filePath("none.txt"), "--from", "2025-01-01"}, {}, {}, &status);
    // A range after every entry gives status 1 and creates no file.
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.txt")));
    // Under a wrong pass phrase the error names 20231231, the earliest day, and no partial file is
    // left behind.
    io = run({"export", "--db", db, "--single", dir.filePath("wrong.txt")}, {}, "other phrase", &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("entry 20231231")) << io.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("wrong.txt")));
}

TEST(QlrTool, DecipherFailsUnderAWrongPassPhraseAndIgnoresLineEnds)
{
    int status = -1;
    // The stored form, enciphered under "right".
    const QByteArray stored = run({"encipher"}, "{\\rtf1 secret}", "right").out;
    // As a query tool prints it: with a line end after it.
    ToolIo io = run({"decipher"}, stored + "\r\n", "right", &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_EQ(io.out, "{\\rtf1 secret}");
    // A wrong pass phrase is detected, giving status 1 and no output at all rather than wrong
    // bytes.
    io = run({"decipher"}, stored + "\n", "wrong", &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.isEmpty());
    EXPECT_TRUE(io.err.contains("does not decipher under this pass phrase")) << io.err.toStdString();
}

TEST(QlrTool, PassPhrasesOutsideWindows1252AreRefused)
{
    // Each of these would key the same as "??????".
    for (const char* pass : {"\xD1\x81\xD0\xB5\xD0\xBA\xD1\x80\xD0\xB5\xD1\x82", "\xD0\x96\xD0\x96\xD0\x96"}) {
        for (const QStringList& args : {QStringList{"encipher"}, QStringList{"decipher"}}) {
            int status = -1;
            // Both encipher and decipher refuse these pass phrases with status 1 and no output.
            const ToolIo io = run(args, "{\\rtf1 x}", pass, &status);
            EXPECT_EQ(status, 1) << pass;
            EXPECT_TRUE(io.out.isEmpty());
            EXPECT_TRUE(io.err.contains("Windows-1252")) << io.err.toStdString();
        }
    }
    // Accented letters and the euro sign are in Windows-1252, so this pass phrase is accepted.
    int status = -1;
    run({"encipher"}, "{\\rtf1 x}", "Caf\xC3\xA9 \xE2\x82\xAC", &status);  // "Café €"
    EXPECT_EQ(status, 0);
}

TEST_F(JournalTool, CheckFindsWhatTheProgramWouldTripOver)
{
    entry("20090105", "{\\rtf1 a}");
    month("200901", ";05;");
    // Dropping a table the program uses makes check report that table by name.
    c.exec("DROP TABLE ToDo");
    int status = -1;
    ToolIo io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.contains("problem: the journal has no table ToDo")) << io.out.toStdString();

    // A damaged index: the engine's own check finds it.
    c.exec("CREATE TABLE ToDo (AutoNum INTEGER PRIMARY KEY, YYYYMMDD TEXT, Priority TEXT, ToDo TEXT, Done INTEGER)");
    c.exec("CREATE INDEX EntryText ON Entry (Entry)");
    // writable_schema lets the stored CREATE statement be rewritten, so the index's recorded
    // column no longer matches what it holds. The connection is then closed so the tool opens the
    // file fresh.
    c.exec("PRAGMA writable_schema = ON");
    c.exec(
        "UPDATE sqlite_master SET sql = 'CREATE INDEX EntryText ON Entry (ModifiedDateTime)' WHERE name = 'EntryText'");
    c.close();
    io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.contains("problem: database: ")) << io.out.toStdString();
}

TEST_F(JournalTool, ExportWritesEveryReadableRecordAndListsTheOthers)
{
    entry("20090105", "{\\rtf1 first}");
    // A long text stored plain, whose overflow pages are then damaged.
    const QByteArray longText = "{\\rtf1 " + QByteArray(90000, 'q') + "DAMAGEHERE" + QByteArray(90000, 'q') + "}";
    // Inserted without EncipherText, as plain bytes, so the marker text can be found in the raw
    // file. At about 180 000 bytes the row spills over many overflow pages.
    c.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (20090106, ?)", {longText});
    entry("20090107", "{\\rtf1 third}");
    // Read before closing, to locate the start of the page that holds the marker.
    const int pageSize = c.scalar("PRAGMA page_size").toInt();
    c.close();
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("DAMAGEHERE");
        ASSERT_GT(at, 0);
        // An overflow page starts with the number of the next one: point it nowhere.
        f.seek(at - at % pageSize);
        f.write("\xff\xff\xff\x7f", 4);
    }
    const QString out = dir.filePath("out");
    int status = -1;
    const ToolIo io = run({"export", "--db", db, "--to", out, "--format", "txt"}, {}, {}, &status);
    // Status is 1 because one record could not be read, yet both readable entries are written and
    // the summary counts 2 written and 1 problem.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readFile(out + "/entries/2009-01-05.txt"), "first\n");
    EXPECT_EQ(readFile(out + "/entries/2009-01-07.txt"), "third\n");
    EXPECT_FALSE(QFile::exists(out + "/entries/2009-01-06.txt"));
    EXPECT_TRUE(io.err.contains("entry 20090106: cannot be read")) << io.err.toStdString();
    EXPECT_TRUE(io.out.contains("written: 2, problems: 1"));
}

TEST_F(JournalTool, ExportNeverWritesThroughALink)
{
    entry("20090105", "{\\rtf1 a}");
    const QString out = dir.filePath("out");
    const QString elsewhere = dir.filePath("elsewhere");
    QDir().mkpath(out);
    QDir().mkpath(elsewhere);
    // A link where the entries folder goes, and one where a file goes.
    ASSERT_TRUE(QFile::link(elsewhere, out + "/entries"));
    int status = -1;
    ToolIo io = run({"export", "--db", db, "--to", out}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    // The link's target stays empty, so nothing was written through the linked folder.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(io.err.contains("symbolic link")) << io.err.toStdString();

    QFile::remove(out + "/entries");
    QDir().mkpath(out + "/entries");
    // A dangling link named like the entry file. Writing through it would create victim.rtf in the
    // other folder.
    ASSERT_TRUE(QFile::link(elsewhere + "/victim.rtf", out + "/entries/2009-01-05.rtf"));
    io = run({"export", "--db", db, "--to", out}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(QFile::exists(elsewhere + "/victim.rtf"));
}

TEST_F(JournalTool, AWriteInterruptedByACrashIsRolledBackFirst)
{
    // 28 entries of about 3000 bytes each, so updating every row touches far more pages than a
    // two-page cache holds.
    for (int day = 1; day <= 28; ++day)
        entry(QStringLiteral("200902%1").arg(day, 2, 10, QLatin1Char('0')), "{\\rtf1 " + QByteArray(3000, 'w') + "}");
    month("200902", ";01;02;03;04;05;06;07;08;09;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;");
    c.close();
    // A process that dies in the middle of a write larger than its cache: part of the new
    // pages are in the file, the old ones in the rollback journal.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // In the child: open the journal, shrink the cache so changed pages spill into the database
    // file before any commit, start a transaction, and rewrite every row. The child then exits
    // without committing, leaving the old pages only in the rollback journal.
    if (child == 0) {
        Connection w;
        w.open(db);
        w.exec("PRAGMA cache_size = 2");
        w.exec("BEGIN");
        w.exec("UPDATE Entry SET Entry = 'half written'");
        // _exit skips destructors and atexit handlers, so the Connection is never closed and the
        // transaction never ends.
        _exit(0);
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    // The -journal file beside the database shows that the write was left half done.
    ASSERT_TRUE(QFile::exists(db + "-journal"));
    int status = -1;
    const ToolIo io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.out.toStdString() << io.err.toStdString();
    // All 28 texts still decipher, so the old pages were put back from the rollback journal before
    // check read the rows, and the journal file is gone afterwards.
    EXPECT_TRUE(io.out.contains("enciphered: 28")) << io.out.toStdString();
    EXPECT_FALSE(QFile::exists(db + "-journal"));
}

namespace {

// A stand-in for the legacy reader that hands over the given frames whatever file it is given.
class FramesReader {
public:
    // Writes frames to a file named frames and a shell script named reader that prints that file.
    // It makes the script executable by its owner and sets it as the legacy reader program. The
    // destructor sets the program back to QLR_MDBREADER, so the object must outlive every import
    // run that needs the frames.
    FramesReader(const QTemporaryDir& dir, const QByteArray& frames)
    {
        QFile f(dir.filePath("frames"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(frames);
        QFile script(dir.filePath("reader"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec cat '" + f.fileName().toUtf8() + "'\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetLegacyReaderProgram(script.fileName());
    }
    ~FramesReader() { SetLegacyReaderProgram(QStringLiteral(QLR_MDBREADER)); }
};

}  // namespace

TEST_F(JournalTool, ImportStoresTheRowsUnderThePassPhraseAndCountsThem)
{
    c.close();
    const QString journal = dir.filePath("other.db");  // any journal file, not only the program's
    ASSERT_TRUE(QFile::rename(db, journal));
    // The frames hold one document and two entries, the first entry with no value in its last
    // field, between a totals frame and an end frame that carry the counts 1 and 2.
    FramesReader reader(dir, LegacyTotalsFrame(1, 2)
                                 + LegacyDocumentFrame("Letters", "Family", "{\\rtf1 Dear}", 40179.75)
                                 + LegacyEntryFrame("20090105", "{\\rtf1 Monday}", std::nullopt)
                                 + LegacyEntryFrame("20090106", "{\\rtf1 Tuesday}", 40122.5) + LegacyEndFrame(1, 2));
    // The --from file need not exist, since the reader script prints the frames whatever file it
    // is given.
    const QStringList args = {"import", "--db", journal, "--from", dir.filePath("old.mdb")};
    int status = -1;
    // Imported texts are stored under this pass phrase, as the deciphering below confirms.
    ToolIo io = run(args, {}, "sesame", &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_EQ(io.out,
              "entries imported: 2\ndocuments imported: 1\nentries failed: 0 (0 existed)\n"
              "documents failed: 0 (0 existed)\n");
    Connection j;
    j.open(journal, true);
    TLbBlowfish key;
    key.SetPassPhrase("sesame");
    const QByteArray stored = j.scalar("SELECT Entry FROM Entry WHERE sYYYYMMDD = 20090106").toByteArray();
    EXPECT_TRUE(IsEntryDecipherable(stored, key));
    EXPECT_EQ(DecipherText(stored, key), "{\\rtf1 Tuesday}");
    // Import also adds both days to January's day list.
    EXPECT_EQ(j.scalar("SELECT Days FROM MonthLookup WHERE YearMonth = 200901").toString(), ";05;06;");

    // Again: every day is there already, each one told, and the status says so.
    io = run(args, {}, "sesame", &status);
    // Every row already exists, so nothing is imported, each row counts as failed, and the status
    // is 1. Each existing day gets its own message on standard error.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(io.out,
              "entries imported: 0\ndocuments imported: 0\nentries failed: 2 (2 existed)\n"
              "documents failed: 1 (1 existed)\n");
    EXPECT_TRUE(
        io.err.contains("qlrtool: Entry Already Exists: This entry could not be imported because it "
                        "already exists. Entry: January 5, 2009\n"))
        << io.err.toStdString();
}

TEST_F(JournalTool, ImportRefusesWhatWouldHarmTheJournal)
{
    entry("20090105", "{\\rtf1 a}");
    FramesReader reader(
        dir, LegacyTotalsFrame(0, 1) + LegacyEntryFrame("20090107", "{\\rtf1 b}", std::nullopt) + LegacyEndFrame(0, 1));
    const QStringList args = {"import", "--db", db, "--from", dir.filePath("old.mdb")};
    int status = -1;
    // Texts stored under another key than the journal's could never be read again.
    ToolIo io = run(args, {}, "not the journal's", &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("do not decipher under this pass phrase")) << io.err.toStdString();
    {
        // Holding the lock file QLR.ldb beside the journal, as the program does while it has the
        // journal open, makes import refuse.
        JournalLock program(dir.filePath("QLR.ldb"));
        ASSERT_TRUE(program.acquire());
        io = run(args, {}, {}, &status);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(io.err.contains("the journal is open in the program")) << io.err.toStdString();
    }
    // Neither refused run added a row.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM Entry").toInt(), 1);
    // import without --from or without --db is wrong usage, status 2.
    for (const QStringList& wrong : {QStringList{"import", "--db", db}, QStringList{"import", "--from", "x.mdb"}}) {
        run(wrong, {}, {}, &status);
        EXPECT_EQ(status, 2);
    }
    // With the journal's own key and nobody holding it, the row goes in.
    io = run(args, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_EQ(c.scalar("SELECT count(*) FROM Entry").toInt(), 2);
}

// The fault as found: an interrupted copy of a legacy file made the reader loop,
// taking memory without end. The tool as shipped, with the helper beside it, says
// the file is damaged and leaves the journal as it was.
TEST_F(JournalTool, ImportOfAnInterruptedCopyEndsAsADamagedFile)
{
    // InterruptedLegacyCopy returns an empty path when it has no sample files, and the test is
    // skipped then.
    const QString cut = test::InterruptedLegacyCopy(dir);
    if (cut.isEmpty())
        GTEST_SKIP() << "no sample files";
    entry("20090105", "{\\rtf1 a}");
    c.close();
    // Runs the built executable at QLRTOOL_PATH as its own process rather than RunQlrTool, so the
    // real helper reader program is used.
    QProcess tool;
    tool.start(QStringLiteral(QLRTOOL_PATH), {"import", "--db", db, "--from", cut});
    // -1 waits with no time limit.
    ASSERT_TRUE(tool.waitForFinished(-1));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_EQ(tool.readAllStandardOutput(), "");
    EXPECT_EQ(tool.readAllStandardError(),
              "qlrtool: Import Error: error importing legacy data: the file is damaged "
              "or not a journal of the previous edition\n");
    // Reopened afterwards to confirm the journal still holds only its one entry.
    c.open(db, true);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM Entry").toInt(), 1);
}

TEST_F(JournalTool, PasswdMovesTheJournalBetweenFormsAndEveryCommandReadsBoth)
{
    // Small key derivation limits, held while fast is in scope, keep the strong form's key
    // derivation quick in the test.
    const ScopedKeyDerivationLimits fast({1, 64 * 1024});
    entry("20240105", "{\\rtf1\\ansi Zephyr met the quokka}");
    month("202401", ";05;");
    // Enciphered with a default key, as for an entry under no pass phrase.
    c.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES ('Plans', 'Home', ?)",
           {*EncipherText("{\\rtf1 Garden plans}", TLbBlowfish())});
    int status = -1;
    ToolIo io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(io.out.contains("form: standard, no password")) << io.out.toStdString();

    // The new password must be given, even as empty: an unset variable removes nothing.
    io = run({"passwd", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(io.err.contains("QLR_NEW_PASSPHRASE must be set")) << io.err.toStdString();

    // RunQlrTool is called directly because run() cannot set newPassPhrase. passPhrase stays
    // empty, the standard form's default.
    ToolIo set;
    set.newPassPhrase = "alpha";
    ASSERT_EQ(RunQlrTool({"passwd", "--db", db}, set), 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.contains("password set")) << set.out.toStdString();

    io = run({"check", "--db", db}, {}, "alpha", &status);
    EXPECT_EQ(status, 0) << io.out.toStdString();
    // Both rows are now in the strong form and decipher under "alpha".
    EXPECT_TRUE(io.out.contains("form: strong (XChaCha20-Poly1305")) << io.out.toStdString();
    EXPECT_TRUE(io.out.contains("enciphered: 2, plain: 0, empty: 0")) << io.out.toStdString();
    // Without the password, check fails and says the pass phrase variable does not hold it.
    io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.out.contains("QLR_PASSPHRASE does not hold it")) << io.out.toStdString();

    const QString out = dir.filePath("out");
    io = run({"export", "--db", db, "--dir", out}, {}, "alpha", &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    EXPECT_EQ(readFile(out + "/entries/2024-01-05.rtf"), "{\\rtf1\\ansi Zephyr met the quokka}");
    EXPECT_EQ(readFile(out + "/documents/Home/Plans.rtf"), "{\\rtf1 Garden plans}");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(out + "/entries/2024-01-05.rtf").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the journal's text, for its owner only
    // A wrong password makes export fail before the destination folder is made.
    io = run({"export", "--db", db, "--dir", dir.filePath("wrong")}, {}, "alpha!", &status);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("wrong")));

    io = run({"search", "--db", db, "quokka"}, {}, "alpha", &status);
    EXPECT_EQ(status, 0) << io.err.toStdString();
    // Each match is printed as its day key followed by a tab.
    EXPECT_TRUE(io.out.startsWith("20240105\t")) << io.out.toStdString();

    // After passwd the stored bytes are in the strong form, which decipher refuses on its own
    // because the text is tied to its journal and row.
    const QByteArray stored = c.scalar("SELECT Entry FROM Entry").toByteArray();
    ASSERT_TRUE(IsStrongCipherText(stored));
    io = run({"decipher"}, stored, "alpha", &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("belongs to its journal and row")) << io.err.toStdString();

    // A wrong pass phrase in force changes nothing.
    ToolIo wrong;
    wrong.passPhrase = "beta";
    // An empty new pass phrase asks for removal. It is refused because "beta" is not the password,
    // and the stored bytes stay as they were.
    wrong.newPassPhrase = "";
    EXPECT_EQ(RunQlrTool({"passwd", "--db", db}, wrong), 1);
    EXPECT_EQ(c.scalar("SELECT Entry FROM Entry").toByteArray(), stored);

    // Empty removes the password: the standard form, as if none had ever been set.
    ToolIo remove;
    remove.passPhrase = "alpha";
    remove.newPassPhrase = "";
    ASSERT_EQ(RunQlrTool({"passwd", "--db", db}, remove), 0) << remove.err.toStdString();
    // The stored bytes equal a fresh encipherment under the default key, so the same text gives
    // the same bytes in the standard form.
    EXPECT_EQ(c.scalar("SELECT Entry FROM Entry").toByteArray(),
              *EncipherText("{\\rtf1\\ansi Zephyr met the quokka}", TLbBlowfish()));
    io = run({"check", "--db", db}, {}, {}, &status);
    EXPECT_EQ(status, 0) << io.out.toStdString();
    EXPECT_TRUE(io.out.contains("form: standard, no password")) << io.out.toStdString();
}

TEST_F(JournalTool, CheckTellsAJournalOfTheOlderFormUnderAPassword)
{
    // An entry enciphered in the older form under a non-default pass phrase. Given that pass
    // phrase, check names this form.
    entry("20240105", "{\\rtf1 a}", "old secret");
    month("202401", ";05;");
    int status = -1;
    const ToolIo io = run({"check", "--db", db}, {}, "old secret", &status);
    EXPECT_EQ(status, 0) << io.out.toStdString();
    EXPECT_TRUE(io.out.contains("form: standard under a password")) << io.out.toStdString();
}

TEST(SafeNames, NamesStayInsideTheirFolder)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Separators and tabs become underscores, and leading dots become underscores one for one. An
    // empty or all-space name becomes a single underscore.
    const Case cases[] = {
        {"Plain name", "Plain name"},
        {"a/b\\c", "a_b_c"},
        {"..", "__"},
        {".hidden", "_hidden"},
        {"...x", "___x"},
        {"", "_"},
        {"  ", "_"},
        {"tab\there", "tab_here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_TRUE(IsInsideFolder("/x/y/z.rtf", "/x/y"));
    // This path resolves to /x/z.rtf, which is outside /x/y.
    EXPECT_FALSE(IsInsideFolder("/x/y/../z.rtf", "/x/y"));
}

TEST_F(JournalTool, BackupAndRestoreFromScriptsRefuseWhileTheProgramHoldsTheJournal)
{
    entry("20090105", "{\\rtf1 kept}");
    const QString folder = dir.filePath("copies");
    int status = -1;
    ToolIo io = run({"backup", "--db", db, "--to", folder}, {}, {}, &status);
    EXPECT_EQ(status, 1);  // a folder that is not there is not made
    EXPECT_TRUE(io.err.contains("does not exist")) << io.err.toStdString();
    ASSERT_TRUE(QDir().mkpath(folder));
    io = run({"backup", "--db", db, "--to", folder}, {}, {}, &status);
    ASSERT_EQ(status, 0) << io.err.toStdString();
    // The backup made exactly one copy, and its path is printed.
    const std::vector<BackupFileInfo> made = ListBackups(folder);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(io.out.contains(made.front().path.toUtf8()));

    // An entry added after the backup, so a restore shows as the count falling from 2 to 1.
    entry("20090106", "{\\rtf1 after the backup}");
    // 4096 bytes that are no journal, for restore to refuse.
    const QString junk = dir.filePath("junk.db");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'j'));
    }
    const QStringList restore = {"restore", "--db", db, "--from", made.front().path, "--backups", folder};
    {
        JournalLock program(dir.filePath("QLR.ldb"));
        ASSERT_TRUE(program.acquire());
        // While the lock is held, both backup and restore refuse with status 1.
        for (const QStringList& args : {QStringList{"backup", "--db", db, "--to", folder}, restore}) {
            io = run(args, {}, {}, &status);
            EXPECT_EQ(status, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(io.err.contains("the journal is open in the program")) << io.err.toStdString();
        }
    }
    io = run({"restore", "--db", db, "--from", junk}, {}, {}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("not a journal")) << io.err.toStdString();
    // The backup's texts are under the default key, so any other pass phrase is refused before
    // anything changes.
    io = run(restore, {}, "not the backup's", &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(io.err.contains("do not decipher under QLR_PASSPHRASE")) << io.err.toStdString();
    // After the refusals the journal still has both entries, and the folder holds only the one
    // backup.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM Entry").toInt(), 2);
    EXPECT_EQ(ListBackups(folder).size(), 1u);
    // backup without --to and restore without --from are wrong usage, status 2.
    for (const QStringList& wrong : {QStringList{"backup", "--db", db}, QStringList{"restore", "--db", db}}) {
        run(wrong, {}, {}, &status);
        EXPECT_EQ(status, 2);
    }

    // Closed so the restore can replace the file, then reopened to count the rows.
    c.close();
    io = run(restore, {}, {}, &status);
    ASSERT_EQ(status, 0) << io.err.toStdString();
    c.open(db);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM Entry").toInt(), 1);
    // The journal as it was went into the folder first.
    const std::vector<BackupFileInfo> after = ListBackups(folder);
    ASSERT_EQ(after.size(), 2u);
    // One backup holds the single early entry and the one made by restore holds both, giving 1 + 2
    // = 3.
    EXPECT_EQ(CountJournal(after.front().path)->entries + CountJournal(after.back().path)->entries, 3);
}

/*
 * Tests for reading legacy Access journal files and importing them into the journal database. The
 * MdbReader tests check Jet date conversion and compare every readable cell of the sample files
 * with the CSV that the mdb-export tool prints, parsed by a small local reader. The LegacyText and
 * LegacyMask tests cover conversion back to single-byte text and recovery of the block mask from
 * enciphered rich text built by legacyRtf and underMask. LegacyImportTest opens a fresh database
 * under a fixed clock and scripted message boxes, imports journals built in memory, and then
 * checks the counts, the message texts, the deciphered stored texts and the month lookups.
 */
#include "JournalFixture.h"
#include "TestWaits.h"

#include "core/Clock.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "app/messages/JournalMessages.h"
#include "legacy/LegacyImportUnit.h"
#include "legacy/LegacyReader.h"
#include "mdb/MdbReader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace qlr;
using qlr::test::JournalFixture;
using qlr::test::ScriptedMessages;

namespace {

// Sample directory under the shared data path; tests that need these files skip when it or the
// file they use is absent.
const QString kSamples = QStringLiteral(QLR_SHARED_DIR "/mdb-samples");

// Rich text as the previous edition's editor wrote it.
QByteArray legacyRtf(int n, int paragraphs, bool trailingNul)
{
    QByteArray t =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (int p = 0; p < paragraphs; ++p)
        t += "Day " + QByteArray::number(n) + ", line " + QByteArray::number(p) + " of the journal\\par\r\n";
    t += "}\r\n";
    // A single zero byte after the closing brace; the import tests compare the stored text with
    // it, so the byte must survive the round trip.
    if (trailingNul)
        t += '\0';
    return t;
}

// Enciphers text the way the legacy journal stored it, with a fresh cipher whose block mask is set
// before EncryptString.
QByteArray underMask(const std::array<std::uint8_t, 8>& mask, const QByteArray& text)
{
    TLbBlowfish k;
    k.SetBlockMask(mask);
    return k.EncryptString(text);
}

// The mask the LegacyMask tests expect DeriveLegacyMask to recover; other tests flip one bit of it
// to make a text that does not fit.
const std::array<std::uint8_t, 8> kMask = {0x3A, 0xC5, 0x91, 0x0F, 0x77, 0xE2, 0x5B, 0xD4};

// A minimal reader of what mdb-export writes: quoted fields, doubled quotes,
// line breaks inside quotes.
std::vector<QStringList> parseCsv(const QString& csv)
{
    // Each row is a list of fields; the first row is the header.
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    // True between an opening and a closing quote, where commas and newlines are field content.
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (quoted) {
            // A doubled quote inside quotes gives one quote character and skips the second, so
            // "a""b" reads as a"b.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.append(field);
            field.clear();
        } else if (c == '\n') {
            row.append(field);
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

}  // namespace

TEST(MdbReader, JetDatesAreDaysSinceTheEndOf1899)
{
    struct Case {
        double value;
        QDateTime at;
    };
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {40179.75, QDateTime(QDate(2010, 1, 1), QTime(18, 0))},
        {40122.98712962963, QDateTime(QDate(2009, 11, 5), QTime(23, 41, 28))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JetDateTime(c.value), c.at) << c.value;
    // A value far outside any calendar gives an invalid QDateTime rather than a wrapped date.
    EXPECT_FALSE(JetDateTime(1e300).isValid());
}

// Every text, memo, date and long of the real sample files reads as
// mdb-export shows it, with nothing cut or replaced.
TEST(MdbReader, SampleFilesReadLikeTheExportTool)
{
    const QString exporter = QStandardPaths::findExecutable("mdb-export");
    if (!QDir(kSamples).exists() || exporter.isEmpty())
        GTEST_SKIP() << "no sample files or no mdb-export";
    int files = 0, compared = 0;
    // Sorted by name so that failures come in a stable order.
    for (const QFileInfo& fi : QDir(kSamples).entryInfoList({"*.mdb"}, QDir::Files, QDir::Name)) {
        MdbFile file(fi.filePath());
        ++files;
        for (const QString& table : file.tableNames()) {
            QProcess p;
            // The date and time formats match the toString pattern used for DateTime columns
            // below, and "-b strip" keeps binary columns out of the text.
            p.start(exporter,
                    {"-D", "%Y-%m-%d %H:%M:%S", "-T", "%Y-%m-%d %H:%M:%S", "-b", "strip", fi.filePath(), table});
            // An export that never finishes ends this test instead of hanging the run.
            ASSERT_TRUE(p.waitForFinished(test::kHangGuardMs));
            const std::vector<QStringList> csv = parseCsv(QString::fromUtf8(p.readAllStandardOutput()));
            ASSERT_FALSE(csv.empty()) << fi.fileName().toStdString();
            auto reader = file.openTable(table);
            const auto& cols = reader->columns();
            // The header row must name exactly as many columns as the reader reports.
            ASSERT_EQ(csv[0].size(), qsizetype(cols.size()));
            QVariantList row;
            // Starts at 1 to step past the header row.
            std::size_t r = 1;
            while (reader->next(row)) {
                ASSERT_LT(r, csv.size()) << table.toStdString();
                for (std::size_t c = 0; c < cols.size(); ++c) {
                    const QString expected = csv[r][qsizetype(c)];
                    const std::string where = (fi.fileName() + " " + table + "." + cols[c].name).toStdString();
                    // A null cell exports as an empty field; Other columns are not compared, null
                    // or not.
                    if (row[c].isNull() && cols[c].type != MdbColumnType::Other) {
                        EXPECT_EQ(expected, "") << where;
                        continue;
                    }
                    switch (cols[c].type) {
                        case MdbColumnType::Text:
                        case MdbColumnType::Memo:
                            EXPECT_EQ(row[c].toString(), expected) << where;
                            ++compared;
                            break;
                        case MdbColumnType::Long:
                            EXPECT_EQ(QString::number(row[c].toInt()), expected) << where;
                            ++compared;
                            break;
                        case MdbColumnType::Boolean:
                            EXPECT_EQ(row[c].toBool() ? "1" : "0", expected) << where;
                            ++compared;
                            break;
                        case MdbColumnType::DateTime: {
                            // The tool shows whole seconds, rounded.
                            const QDateTime at = JetDateTime(row[c].toDouble()).addMSecs(500);
                            EXPECT_EQ(at.toString("yyyy-MM-dd HH:mm:ss"), expected) << where;
                            ++compared;
                            break;
                        }
                        case MdbColumnType::Other:
                            break;
                    }
                }
                ++r;
            }
            // The reader stops only after the last CSV row, so it gives neither more nor fewer
            // rows than the export.
            EXPECT_EQ(r, csv.size()) << table.toStdString();
            EXPECT_EQ(qint64(r - 1), reader->rowCount());
        }
    }
    // The sample directory is expected to hold exactly seven .mdb files, and more than 80 compared
    // cells keep the test from passing with nothing checked.
    EXPECT_EQ(files, 7);
    EXPECT_GT(compared, 80);
}

TEST(MdbReader, LongMemoReadsWhole)
{
    const QString path = kSamples + "/test2V2000.mdb";
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no sample files";
    MdbFile file(path);
    auto t = file.openTable("MSP_PROJECTS");
    const int author = t->columnIndex("PROJ_PROP_AUTHOR");
    ASSERT_GE(author, 0);
    EXPECT_EQ(t->columns()[std::size_t(author)].type, MdbColumnType::Memo);
    QVariantList row;
    ASSERT_TRUE(t->next(row));
    // A memo of 348 characters that must come back uncut.
    EXPECT_EQ(row[author].toString().size(), 348);
}

TEST(MdbReader, WhatCannotBeReadIsSaidPlainly)
{
    QTemporaryDir dir;
    // A file that does not exist throws LegacyError rather than yielding an empty file.
    EXPECT_THROW(MdbFile(dir.filePath("missing.mdb")), LegacyError);
    const QString empty = kSamples + "/empty.mdb";
    QFile sample(empty);
    // The first 5000 bytes of a real Jet file, a start with nothing after it; if the sample cannot
    // be opened this case is empty too.
    const QByteArray jetStart = sample.open(QIODevice::ReadOnly) ? sample.read(5000) : QByteArray();
    // Filler bytes, an empty file and a cut real file: each must be refused while opening.
    const QByteArray cases[] = {QByteArray(8192, 'x'), QByteArray(), jetStart};
    for (const QByteArray& bytes : cases) {
        const QString path = dir.filePath("chosen.mdb");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_THROW(MdbFile{path}, LegacyError) << bytes.size() << " bytes";
    }
    if (QFileInfo::exists(empty)) {
        MdbFile file(empty);
        EXPECT_TRUE(file.tableNames().isEmpty());
        try {
            // The BusyWork lives until the end of this full expression, which covers the whole
            // call.
            ReadLegacyJournal(empty, *std::make_unique<BusyWork>());
            ADD_FAILURE() << "read a journal from a file without tables";
        } catch (const LegacyError& e) {
            // With no tables the read names the first table it looks for.
            EXPECT_STREQ(e.what(), "there is no table OtherDocs");
        }
    }
}

TEST(LegacyText, EngineTextBackToTheWesternCodePage)
{
    // é, € and the curly quotes each become one byte of the Western code page; the literal is
    // split after \x80 so that the 5 is not read as another hex digit.
    EXPECT_EQ(LegacyTextBytes(QString::fromUtf8("{\\rtf1 caf\u00e9 \u20ac5 \u201cq\u201d}")),
              QByteArray("{\\rtf1 caf\xe9 \x80"
                         "5 \x93q\x94}"));
    // A character the code page lacks becomes '?'.
    EXPECT_EQ(LegacyTextBytes(QString::fromUtf8("\u4e2d")), QByteArray("?"));
}

TEST(LegacyMask, FoundFromRichTextStartAndFinalBlocks)
{
    LegacyJournal j;
    // Varied texts: i = 3 gives 4 paragraphs and a trailing NUL, so both the lengths and the final
    // blocks differ between entries.
    for (int i = 0; i < 40; ++i)
        j.entries.push_back({QString::number(20090101 + i), underMask(kMask, legacyRtf(i, 1 + i % 7, i % 3 == 0)), {}});
    // An unenciphered document and an empty one sit beside the enciphered entries and still leave
    // the mask found.
    j.documents.push_back({"Plain", "Notes", legacyRtf(99, 2, false), {}});
    j.documents.push_back({"Empty", "Notes", {}, {}});
    const auto m = DeriveLegacyMask(j);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, kMask);
}

TEST(LegacyMask, OneLongTextIsEnough)
{
    LegacyJournal j;
    // Sixty paragraphs in a single document are enough to find the mask.
    j.documents.push_back({"Only", "Notes", underMask(kMask, legacyRtf(1, 60, false)), {}});
    const auto m = DeriveLegacyMask(j);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, kMask);
}

TEST(LegacyMask, RefusedWhenAnyTextDoesNotFit)
{
    std::array<std::uint8_t, 8> other = kMask;
    // One bit of the third byte flipped makes a second key.
    other[2] ^= 0x40;
    struct Case {
        const char* name;
        QByteArray odd;
    };
    // Each case adds one text that the mask cannot account for: a text under another key, a text
    // that is not rich text, text that is not Base64, and Base64 that is not whole blocks.
    const Case cases[] = {
        {"another key", underMask(other, legacyRtf(7, 3, false))},
        {"not rich text", underMask(kMask, "Dear diary, this is no rich text at all.")},
        {"not Base64", "#### not base64 ####"},
        {"not whole blocks", QByteArray("QUJDRA==")},
    };
    for (const Case& c : cases) {
        LegacyJournal j;
        for (int i = 0; i < 5; ++i)
            j.entries.push_back({QString::number(20090101 + i), underMask(kMask, legacyRtf(i, 3, false)), {}});
        j.entries.push_back({"20090201", c.odd, {}});
        // Five fitting entries do not outweigh the odd one: no mask at all is returned.
        EXPECT_FALSE(DeriveLegacyMask(j).has_value()) << c.name;
    }
}

namespace {

class LegacyImportTest : public JournalFixture {
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        // A database that does not open stops the test before its body runs.
        ASSERT_TRUE(data->OpenDatabase());
    }
    QByteArray storedText(const QString& sql, const QVariantList& params)
    {
        // Reads one stored cell and deciphers it with the fixture's current key.
        return DecipherText(data->connection().scalar(sql, params).toByteArray(), current);
    }
    ScriptedMessages messages;
    // Every date the import stamps reads 2024-06-01 09:30:00.
    FixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 30, 0))};
    // Declared after clock, so the clock exists when it is installed and is destroyed only after
    // this member.
    ScopedClock useClock{clock};
    BusyWork quiet;
};

}  // namespace

TEST_F(LegacyImportTest, RowsAreImportedUnderTheCurrentKeyWithTheirDates)
{
    Connection& db = data->connection();
    // Rows already there, which the import must count as existing and leave alone.
    db.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES ('Recipes', 'Imported Docs', '')");
    db.exec("INSERT INTO OtherDocs (Name, Category, Entry) VALUES ('Trip', 'Travel', '')");
    db.exec("INSERT INTO Entry (sYYYYMMDD, Entry) VALUES (20090105, '')");
    // Registers the existing day so that January's lookup already holds 05 before the import.
    data->AddDayToMonthLookup("20090105");

    // About 90 KB of unenciphered text, short enough to be stored, unlike Huge below.
    const QByteArray big = "{\\rtf1 " + QByteArray(90000, 'x') + "}";
    LegacyJournal j;
    const QDateTime when(QDate(2008, 7, 4), QTime(20, 15, 0));
    j.documents = {
        {"Letters", "Family", underMask(kMask, legacyRtf(1, 4, true)), when},
        {"Recipes", "Kitchen", underMask(kMask, legacyRtf(2, 2, false)), {}},  // filed under Imported Docs
        {"Trip", "Travel", underMask(kMask, legacyRtf(3, 2, false)), {}},      // same category and name
        {"Huge", "Family", "{\\rtf1 " + QByteArray(300001, 'y') + "}", {}},    // too long to store
        {"Big", "Family", big, {}},
    };
    j.entries = {
        {"20090105", underMask(kMask, legacyRtf(4, 3, false)), {}},
        {"20090106", underMask(kMask, legacyRtf(5, 5, false)), when},
        {"2009013", underMask(kMask, legacyRtf(6, 1, false)), {}},
        {"20090217", "{\\rtf1\\ansi plain}", {}},
        {"20090218", {}, {}},
    };
    const auto n = ImportLegacyJournal(*data, j, quiet);
    ASSERT_TRUE(n.has_value());
    // Letters and Big are imported. Failed holds Huge plus the two existing documents, so existing
    // rows count as failures too; entries likewise: 20090105 existing plus the bad key 2009013
    // make two.
    EXPECT_EQ(n->documentsImported, 2);
    EXPECT_EQ(n->documentsFailed, 3);
    EXPECT_EQ(n->documentsExisting, 2);
    EXPECT_EQ(n->entriesImported, 3);
    EXPECT_EQ(n->entriesFailed, 2);
    EXPECT_EQ(n->entriesExisting, 1);

    // Documents are reported before entries; imported rows raise no message.
    ASSERT_EQ(messages.count(), 5);
    const auto& shown = messages.shown();
    EXPECT_EQ(shown[0].request.caption, "Entry Already Exists");
    EXPECT_EQ(shown[0].request.icon, MsgIcon::Information);
    EXPECT_EQ(shown[0].request.text,
              "This entry could not be imported because it already exists.          \r\n\r\n"
              "Name: Recipes\r\nCategory: Imported Docs");
    EXPECT_EQ(shown[1].request.text,
              "This entry could not be imported because it already exists.          \r\n\r\n"
              "Name: Trip\r\nCategory: Travel");
    EXPECT_EQ(shown[2].request.caption, "Import Error");
    EXPECT_EQ(shown[2].request.icon, MsgIcon::None);
    EXPECT_EQ(shown[2].request.text, "Error importing this document: Huge.     \r\nDocument was not imported.");
    EXPECT_EQ(shown[3].request.text,
              "This entry could not be imported because it already exists.          \r\n\r\n"
              "Entry: January  5, 2009");
    EXPECT_EQ(shown[4].request.caption, "Import Error");
    EXPECT_EQ(shown[4].request.text, "Error importing this journal entry: 2009013.     \r\nDocument was not imported.");

    EXPECT_EQ(storedText("SELECT Entry FROM OtherDocs WHERE Name = 'Letters' AND Category = 'Family'", {}),
              legacyRtf(1, 4, true));
    // Stored dates are text in yyyy-MM-dd HH:mm:ss form.
    EXPECT_EQ(db.scalar("SELECT ModifiedDateTime FROM OtherDocs WHERE Name = 'Letters'").toString(),
              "2008-07-04 20:15:00");
    EXPECT_EQ(storedText("SELECT Entry FROM OtherDocs WHERE Name = 'Big'", {}), big);
    EXPECT_EQ(storedText("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?", {20090106}), legacyRtf(5, 5, false));
    EXPECT_EQ(db.scalar("SELECT ModifiedDateTime FROM Entry WHERE sYYYYMMDD = 20090106").toString(),
              "2008-07-04 20:15:00");
    // Plain rich text is enciphered now; a row without a date gets the time of the import.
    const QByteArray plain = db.scalar("SELECT Entry FROM Entry WHERE sYYYYMMDD = 20090217").toByteArray();
    EXPECT_TRUE(IsEntryDecipherable(plain, current));
    EXPECT_EQ(DecipherText(plain, current), "{\\rtf1\\ansi plain}");
    EXPECT_EQ(db.scalar("SELECT ModifiedDateTime FROM Entry WHERE sYYYYMMDD = 20090217").toString(),
              "2024-06-01 09:30:00");
    // An empty text stays empty rather than being enciphered.
    EXPECT_EQ(db.scalar("SELECT Entry FROM Entry WHERE sYYYYMMDD = 20090218").toByteArray(), "");
    // The failed key 2009013 adds nothing; February gains both 17 and 18, including the day whose
    // text is empty.
    EXPECT_EQ(data->MonthDays("200901"), ";05;06;");
    EXPECT_EQ(data->MonthDays("200902"), ";17;18;");
}

TEST_F(LegacyImportTest, SecondImportOfTheSameRowsFindsEveryOneThere)
{
    LegacyJournal j;
    for (int i = 0; i < 4; ++i)
        j.entries.push_back({QString::number(20100301 + i), underMask(kMask, legacyRtf(i, 2, false)), {}});
    j.documents.push_back({"Ideas", "Work", underMask(kMask, legacyRtf(9, 3, false)), {}});
    // Whoever keeps a copy of the records hears that they may all have changed.
    int told = 0;
    // Counts only changes that mark every record as possibly changed.
    data->Changes().Listen([&told](const JournalChange& c) { told += c.kind == JournalChange::Kind::Everything; });
    ASSERT_TRUE(ImportLegacyJournal(*data, j, quiet).has_value());
    // A single such change for the whole first import, not one per row.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(messages.count(), 0);
    const auto again = ImportLegacyJournal(*data, j, quiet);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->entriesImported, 0);
    EXPECT_EQ(again->entriesExisting, 4);
    EXPECT_EQ(again->documentsExisting, 1);
    // The five messages all come from the second import: four existing entries and one existing
    // document.
    EXPECT_EQ(messages.count(), 5);
    EXPECT_EQ(data->connection().scalar("SELECT count(*) FROM Entry").toInt(), 4);
    // Existing rows show as failed here; the documents lines end in runs of spaces and lines are
    // joined with CRLF.
    EXPECT_EQ(ImportStatisticsText(*again),
              "Number of Calendar Entries Imported: 0\r\nNumber of Other Documents Imported: 0                 "
              "\r\n\r\nNumber of Calendar Entries Failed: 4\r\nNumber of Other Documents Failed: 1                 ");
}

TEST_F(LegacyImportTest, UnreadableLegacyTextsImportNothing)
{
    std::array<std::uint8_t, 8> other = kMask;
    // Flipping one bit of the first byte gives a key the first entry's mask does not match.
    other[0] ^= 0x01;
    LegacyJournal j;
    j.entries.push_back({"20100301", underMask(kMask, legacyRtf(1, 2, false)), {}});
    j.entries.push_back({"20100302", underMask(other, legacyRtf(2, 2, false)), {}});
    // One text that does not fit refuses the whole import: no result, one message, and no entry
    // stored, not even the fitting one.
    EXPECT_FALSE(ImportLegacyJournal(*data, j, quiet).has_value());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().caption, "Import Error");
    EXPECT_TRUE(messages.last().text.startsWith("error importing legacy data: "));
    EXPECT_EQ(data->connection().scalar("SELECT count(*) FROM Entry").toInt(), 0);
}

TEST_F(LegacyImportTest, AFileWithoutTheLegacyTablesEndsTheImport)
{
    const QString path = kSamples + "/V2000_with-password.mdb";
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no sample files";
    // A sample lacking the legacy tables ends the import with one message carrying the reader's
    // reason.
    EXPECT_FALSE(ImportLegacyFile(*data, path, quiet).has_value());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, "error importing legacy data: there is no table OtherDocs");
}

// The Windows edition's journal: its texts end in the entry marker, and it
// has a to-do list, which comes in with the rest.
TEST_F(LegacyImportTest, AWindowsEditionJournalBringsItsToDoListAndLosesTheMarker)
{
    LegacyJournal j;
    // The marker is appended before enciphering, so it is inside the stored cipher text and must
    // be removed after deciphering.
    j.entries.push_back({"20090105", underMask(kMask, legacyRtf(1, 2, false) + kEntryMarker), {}});
    j.entries.push_back({"20090106", underMask(kMask, legacyRtf(2, 3, true) + kEntryMarker), {}});
    j.hasToDoTable = true;
    j.toDos = {
        {"20090110", "High", "Renew the passport", false},
        {"99999999", "low", "Call Ann", true},            // done items come too
        {"2009-01-12", "Urgent", "Fix the gate", false},  // no day the list knows, no priority it has
        {"20090111", "Medium", "   ", false},             // nothing to do
    };
    // Rows in insertion order, with each field joined by "|" and Done shown as 0 or 1.
    auto toDos = [&] {
        QStringList rows;
        for (const Row& r :
             data->connection().query("SELECT YYYYMMDD, Priority, ToDo, Done FROM ToDo ORDER BY AutoNum"))
            rows.append(r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString() + "|" + r[3].toString());
        return rows;
    };

    const auto n = ImportLegacyJournal(*data, j, quiet);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->entriesImported, 2);
    EXPECT_EQ(storedText("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?", {20090105}), legacyRtf(1, 2, false));
    EXPECT_EQ(storedText("SELECT Entry FROM Entry WHERE sYYYYMMDD = ?", {20090106}), legacyRtf(2, 3, true));
    EXPECT_EQ(toDos(), (QStringList{"20090110|High|Renew the passport|0", "99999999|Low|Call Ann|1",
                                    "99999999|Medium|Fix the gate|0"}));
    EXPECT_EQ(n->toDosImported, 3);
    EXPECT_EQ(n->toDosFailed, 1);
    EXPECT_EQ(messages.count(), 0);  // to-do items are counted, not announced one by one
    EXPECT_EQ(ImportStatisticsText(*n),
              "Number of Calendar Entries Imported: 2\r\nNumber of Other Documents Imported: 0                 "
              "\r\n\r\nNumber of Calendar Entries Failed: 0\r\nNumber of Other Documents Failed: 0                 "
              "\r\n\r\nNumber of To-Do Items Imported: 3\r\nNumber of To-Do Items Failed: 1");

    // A second import finds every item in the list already.
    const auto again = ImportLegacyJournal(*data, j, quiet);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->toDosImported, 0);
    // All three imported items are found again; the failed one is neither imported nor counted as
    // existing.
    EXPECT_EQ(again->toDosExisting, 3);
    EXPECT_EQ(toDos().size(), 3);
}

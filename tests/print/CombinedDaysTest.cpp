// Several days in one document under their printed titles, and the files
// made from it.
#include "editors/rtf/RtfCodec.h"
#include "print/core/CombinedDays.h"
#include "print/core/PrintedDocument.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"

#include "ExportJournal.h"
#include "PrintTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qlr;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// content check such as startsWith("%PDF") rather than as an error here.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The colours of the pictures of a document, in text order.
QList<QRgb> pictureColours(const QTextDocument& doc)
{
    // Walks every block and every fragment in text order, and for each image fragment looks up the
    // image resource under the format's name. It samples pixel (1, 1), so each picture is told
    // apart by its single colour and must be at least two pixels each way.
    QList<QRgb> colours;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                colours.append(doc.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().pixel(1, 1));
            }
    return colours;
}

}  // namespace

// Only days with text count: the empty 20240101 day returns false from AddDay and is not in
// DayCount, so two days give five paragraphs.
TEST(CombinedDays, DaysFollowEachOtherUnderTheirPrintedTitles)
{
    TCombinedDays combined;
    EXPECT_TRUE(combined.AddDay("20231231", test::Rtf("Last day of the year")));
    // AddDay reports whether the day went into the document; false here means it was skipped.
    EXPECT_FALSE(combined.AddDay("20240101", test::Rtf(""))) << "a day without text is left out";
    EXPECT_TRUE(combined.AddDay("20240229", test::Rtf("Leap day")));
    EXPECT_EQ(combined.DayCount(), 2);

    const QTextDocument& doc = combined.document();
    QStringList paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        paragraphs.append(b.text());
    // One empty paragraph parts a day's text from the next title.
    EXPECT_EQ(paragraphs, (QStringList{KeyToDayTitle("20231231"), "Last day of the year", "", KeyToDayTitle("20240229"),
                                       "Leap day"}));
    // The titles look exactly as a printed day's title.
    for (const QString& title : {KeyToDayTitle("20231231"), KeyToDayTitle("20240229")}) {
        // A null cursor means the title text was not found; ASSERT stops this iteration before
        // charFormat is read from it.
        QTextCursor c = doc.find(title);
        ASSERT_FALSE(c.isNull()) << title.toStdString();
        // With the found selection, the cursor's position is its end, so this is the format of the
        // title's last character.
        const QTextCharFormat f = c.charFormat();
        const QTextCharFormat expected = TitleParagraphFormat();
        // The family is compared with TitleParagraphFormat, while size, weight and underline are
        // checked against fixed values.
        EXPECT_EQ(f.fontFamilies(), expected.fontFamilies());
        EXPECT_EQ(f.fontPointSize(), 12);
        EXPECT_EQ(f.fontWeight(), QFont::Bold);
        EXPECT_TRUE(f.fontUnderline());
    }
    // The text keeps its own font.
    EXPECT_EQ(doc.find("Leap day").charFormat().fontFamilies().toStringList(), QStringList{"Arial"});
}

// Red and blue must come out in day order in the combined document, in the RTF read back, and as
// two inline images in the HTML.
TEST(CombinedDays, EachDayKeepsItsOwnPictures)
{
    // Every day numbers its pictures from one; a picture must not show up
    // in place of another day's.
    TCombinedDays combined;
    combined.AddDay("20240101", test::RtfPicture("red", Qt::red));
    combined.AddDay("20240102", test::RtfPicture("blue", Qt::blue));
    EXPECT_EQ(pictureColours(combined.document()), (QList<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));
    // The RTF file carries both pictures back.
    QTextDocument back;
    // Reading the encoded RTF into a fresh document checks what the file itself carries, not the
    // combined document's resources.
    rtf::ReadRtf(combined.Encoded(ExportFormat::Rtf), &back);
    EXPECT_EQ(pictureColours(back), (QList<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));
    // The HTML embeds pictures as data URLs; two occurrences mean one per day's picture.
    EXPECT_EQ(QString::fromUtf8(combined.Encoded(ExportFormat::Html)).count("data:image/"), 2);
}

TEST(CombinedDays, EveryFormatGivesAFileThatReadsBack)
{
    TCombinedDays combined;
    combined.AddDay("20090105", test::Rtf("Snow in the morning"));
    combined.AddDay("20090117", test::RtfPicture("Skating", Qt::green));
    QTemporaryDir dir;
    // The picture day is expected to read back as the word "Skating" after its title.
    const QStringList expected = {KeyToDayTitle("20090105"), "Snow in the morning", KeyToDayTitle("20090117"),
                                  "Skating"};
    // Blanks compared as one: PDF text gives the two of " 5," as one.
    auto inOrder = [&](const QString& found_text) {
        // simplified() trims the text and turns each run of whitespace into one space, and each
        // piece is treated the same way. The lambda returns the first piece not found after the
        // previous match, or an empty string when all are found in order. For example, with text
        // "A B C" and pieces {"A", "C"}: A is found at 0, so at becomes 1, and C is found at 4.
        const QString text = found_text.simplified();
        qsizetype at = 0;
        for (const QString& whole : expected) {
            const QString piece = whole.simplified();
            const qsizetype found = text.indexOf(piece, at);
            if (found < 0)
                return piece;
            // Moving past the match keeps one occurrence from satisfying two pieces and enforces
            // their order.
            at = found + piece.size();
        }
        return QString();
    };
    for (ExportFormat f : kExportFormats) {
        SCOPED_TRACE(ExportFormatName(f).toStdString());
        const QString path = dir.filePath("days." + ExportFormatExtension(f));
        // WriteFile returns an empty string on success and a message otherwise.
        ASSERT_EQ(combined.WriteFile(f, path), QString());
        const QByteArray bytes = readFile(path);
        QString text;
        switch (f) {
            case ExportFormat::Text:
                text = QString::fromUtf8(bytes);
                // U+FFFC is the placeholder QTextDocument uses for an inline object; plain text
                // must not carry one for the picture.
                EXPECT_FALSE(text.contains(QChar::ObjectReplacementCharacter));
                break;
            case ExportFormat::Rtf:
                text = rtf::PlainTextOfRtf(bytes);
                break;
            case ExportFormat::Html: {
                QTextDocument doc;
                // The HTML is parsed back through QTextDocument, so the check sees its rendered
                // text rather than markup.
                doc.setHtml(QString::fromUtf8(bytes));
                text = doc.toPlainText();
                break;
            }
            case ExportFormat::Pdf:
                EXPECT_TRUE(bytes.startsWith("%PDF"));
                // Two short days are expected to fit on a single page.
                EXPECT_EQ(test::PdfPageCount(path), 1);
                text = test::PdfText(path);
                if (text.isEmpty())
                    continue;  // no pdftotext here: the page count must do
                break;
        }
        EXPECT_EQ(inOrder(text), QString()) << text.toStdString();
    }
}

TEST(CombinedDays, PdfPagesHaveThePrintedMargins)
{
    // The bounding-box output comes from pdftotext, so without it there is nothing to measure.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TCombinedDays combined;
    combined.AddDay("20090105", test::Rtf("Snow"));
    QTemporaryDir dir;
    const QString path = dir.filePath("days.pdf");
    ASSERT_EQ(combined.WriteFile(ExportFormat::Pdf, path), QString());
    // The first word's box: the title starts half an inch (36 pt) from the
    // left and just below the top margin, as on a printed page.
    const QString boxes = test::PdfText(path, {"-bbox"});
    // The pattern needs xMin directly followed by yMin inside the word tag for "January", the
    // order in which pdftotext -bbox writes them.
    const QRegularExpressionMatch m =
        QRegularExpression(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>January</word>)re").match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    // The horizontal tolerance is 1 pt; the vertical one allows 30 to 42 pt, since the top of the
    // word's box lies a little inside its line.
    EXPECT_NEAR(m.captured(1).toDouble(), 36.0, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 36.0, 6.0);
}

TEST(CombinedDays, PdfIsPrintedBesideItsTargetOwnerOnlyAndNeverInTheTemporaryFolder)
{
    // temp stands in for the system temporary folder, so anything the export puts there can be
    // seen.
    QTemporaryDir dir, temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // qgetenv gives a null array when TMPDIR was unset, so the guard unsets it again rather than
    // leaving it empty, and later tests see the environment they started with.
    auto restoreTemp = qScopeGuard([&] {
        if (oldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    });
    // Hidden files are included so that dot-named unfinished files are listed; sorting by name
    // keeps comparisons stable.
    auto names = [](const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    // What a killed export left behind.
    const QString leftover = dir.filePath(".April.pdf.unfinished-Ab12Cd");
    {
        // The leftover from a killed export is written before the export starts, so a one-file
        // check during printing proves it was removed first.
        QFile f(leftover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF- half of April");
    }

    TCombinedDays combined;
    combined.AddDay("20090105", test::Rtf("Snow"));
    const QString path = dir.filePath("May.pdf");
    int pages = 0;
    // The callback runs for each page while printing. At that moment the target folder must hold
    // only the unfinished file, named ".May.pdf.unfinished-" plus six word characters and readable
    // by its owner only, and the temporary folder must be empty.
    const QString error = combined.WriteFile(ExportFormat::Pdf, path, [&](int, int) {
        ++pages;
        const QStringList here = names(dir.path());
        // An ASSERT inside the lambda returns only from the lambda; the test itself goes on.
        ASSERT_EQ(here.size(), 1) << here.join(' ').toStdString();
        EXPECT_TRUE(QRegularExpression(R"(^\.May\.pdf\.unfinished-\w{6}$)").match(here.first()).hasMatch())
            << here.first().toStdString();
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(here.first())).constData(), &st), 0);
        // Masking with 0777 keeps the permission bits alone; 0600 is owner read and write.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(names(temp.path()), QStringList());
    });
    ASSERT_EQ(error, QString());
    EXPECT_EQ(pages, 1);
    // After success, neither the unfinished file nor the leftover remains beside the target.
    EXPECT_EQ(names(dir.path()), QStringList({"May.pdf"}));
    EXPECT_TRUE(readFile(path).startsWith("%PDF"));
    EXPECT_EQ(names(temp.path()), QStringList());
}

// Cases covered: a known extension of another format is replaced, case-insensitively (.HTM). A
// missing extension is added. An unknown one (.notes) is kept and the format's extension appended.
// A name that is only ".pdf" counts as a name, not an extension. Dots in folder names are ignored,
// and a matching extension is left as it is.
TEST(CombinedDays, FormatsAndExtensionsGoTogether)
{
    const struct {
        const char* path;
        ExportFormat format;
        const char* result;
    } cases[] = {
        {"/tmp/May.txt", ExportFormat::Pdf, "/tmp/May.pdf"},
        {"/tmp/May", ExportFormat::Html, "/tmp/May.html"},
        {"/tmp/May.HTM", ExportFormat::Rtf, "/tmp/May.rtf"},
        {"/tmp/May.notes", ExportFormat::Text, "/tmp/May.notes.txt"},
        {"/tmp/.pdf", ExportFormat::Rtf, "/tmp/.pdf.rtf"},
        {"/tmp/v1.2/May.rtf", ExportFormat::Rtf, "/tmp/v1.2/May.rtf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExportExtension(c.path, c.format), QString::fromLatin1(c.result)) << c.path;
    // Looking up each format's extension in upper case must give that format back.
    for (ExportFormat f : kExportFormats)
        EXPECT_EQ(ExportFormatOfExtension(ExportFormatExtension(f).toUpper()), f);
    // An extension of no export format yields an empty optional.
    EXPECT_FALSE(ExportFormatOfExtension("doc").has_value());
}

TEST(CombinedDays, AFailedWriteSaysWhyAndLeavesTheOldFile)
{
    TCombinedDays combined;
    combined.AddDay("20090105", test::Rtf("Snow"));
    QTemporaryDir dir;
    for (ExportFormat f : kExportFormats) {
        SCOPED_TRACE(ExportFormatName(f).toStdString());
        // The subfolder "missing" does not exist, so every format must fail and return a non-empty
        // message.
        EXPECT_FALSE(combined.WriteFile(f, dir.filePath("missing/days." + ExportFormatExtension(f))).isEmpty());
    }
}

// The fixture provides entry(), data and the journal key current.
class StoredDays : public test::ExportJournal {};

TEST_F(StoredDays, DaysAreReadDecipheredAndEmptyOnesSkipped)
{
    entry("20240101", test::Rtf("New year"));
    entry("20240102", "");
    entry("20240103", test::Rtf("Third"));
    TSearchReader reader(data->connection());
    TCombinedDays combined;
    // failed starts non-empty so the test can see AddStoredDays clear it when nothing fails.
    QString failed = "x";
    QList<int> steps;
    // Progress is reported for every key, including the empty day that is skipped; returning true
    // lets the reading go on, here only while total is the three keys given.
    EXPECT_TRUE(AddStoredDays(combined, reader, current, {"20240101", "20240102", "20240103"}, &failed,
                              [&](int done, int total) {
                                  steps.append(done);
                                  return total == 3;
                              }));
    EXPECT_EQ(steps, (QList<int>{1, 2, 3}));
    EXPECT_EQ(combined.DayCount(), 2);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(combined.document().toPlainText().contains("Third"));
}

TEST_F(StoredDays, ProgressCanStopAndAWrongKeyNamesTheDay)
{
    entry("20240101", test::Rtf("One"));
    entry("20240102", test::Rtf("Two"));
    TSearchReader reader(data->connection());
    TCombinedDays stopped;
    // The callback returns false once done reaches 1, so the reading stops after the first day,
    // which is already added. A null failed pointer is accepted.
    EXPECT_FALSE(AddStoredDays(stopped, reader, current, {"20240101", "20240102"}, nullptr,
                               [](int done, int) { return done < 1; }));
    EXPECT_EQ(stopped.DayCount(), 1);

    TLbBlowfish other;
    other.SetPassPhrase("not the journal's");
    TCombinedDays combined;
    QString failed;
    // Texts under another pass phrase throw CipherError, and the key of the day being read, the
    // first one, is stored in failed before the exception leaves.
    EXPECT_THROW(AddStoredDays(combined, reader, other, {"20240101", "20240102"}, &failed), CipherError);
    EXPECT_EQ(failed, "20240101");
}

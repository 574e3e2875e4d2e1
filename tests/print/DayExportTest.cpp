// The export of many days: pages laid out a stretch at a time come out as one
// document gives them, and a stop in any phase leaves no file behind.
#include "print/core/DayExport.h"
#include "print/core/PrintedDocument.h"
#include "storage/DateKeys.h"
#include "storage/SearchReader.h"

#include "ExportJournal.h"

#include <QDir>
#include <QFile>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>

using namespace qlr;

namespace {

// A4 less half an inch all round, in layout pixels: no page height in whole
// 1/64 pixels, so that the layout's own page pitch is what counts.
const QSizeF kPrintable((595 - 72) * 96 / 72.0, (842 - 72) * 96 / 72.0);

// The lines page `index` of a laid-out document shows, each with its height on
// the page: what printing the page draws.
QStringList pageLines(QTextDocument& doc, int index)
{
    const qreal pitch = PagePitch(&doc);
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = layout->position().y() + line.y();
            if (int(std::floor(top / pitch)) != index)
                continue;
            const QString text = b.text().mid(line.textStart(), line.textLength()).trimmed();
            if (!text.isEmpty())
                lines.append(QStringLiteral("%1 %2").arg(top - index * pitch, 0, 'f', 3).arg(text));
        }
    }
    return lines;
}

// Days of very different lengths: one line, a few paragraphs, several pages,
// a list, a larger font; in the order of the calendar.
std::vector<std::pair<QString, QByteArray>> variedDays()
{
    std::vector<std::pair<QString, QByteArray>> days;
    QDate d(2023, 1, 1);
    for (int i = 0; i < 90; ++i, d = d.addDays(1)) {
        QByteArray text = "Day " + QByteArray::number(i) + ":";
        const int words = (i * 37) % 23 == 0 ? 2500 : (i * 53) % 170;
        for (int w = 0; w < words; ++w)
            text += (w % 97 == 96) ? " end\\par " : " word" + QByteArray::number(w % 13);
        if (i % 11 == 5)
            text = "{\\fs40 " + text + "}";
        if (i % 17 == 3)
            text += "\\par{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}\\fi-360\\li720 first\\par second";
        days.emplace_back(DateToKey(d), test::Rtf(text));
    }
    days.emplace_back(DateToKey(d), test::Rtf(""));  // left out, as an empty day is
    return days;
}

}  // namespace

TEST(PageFlow, PagesRunOnAcrossStretchesExactlyAsInOneDocument)
{
    const auto days = variedDays();
    TCombinedDays whole;
    for (const auto& [key, rich] : days)
        whole.AddDay(key, rich);
    LayOutOnPages(&whole.document(), kPrintable);
    SettlePageLayout(&whole.document());
    std::vector<QStringList> expected;
    for (int p = 0; p < whole.document().pageCount(); ++p)
        expected.push_back(pageLines(whole.document(), p));
    ASSERT_GT(expected.size(), 20u);
    // A stretch for every day, one of a few days, and all days in one.
    for (const qsizetype stretch : {qsizetype(1), qsizetype(3000), qsizetype(1) << 30}) {
        SCOPED_TRACE(stretch);
        std::vector<QStringList> printed;
        TPageFlow flow(kPrintable, {[&](QTextDocument& doc, int index) {
                                        printed.push_back(pageLines(doc, index));
                                        return true;
                                    },
                                    {}});
        flow.setStretchBytes(stretch);
        for (const auto& [key, rich] : days)
            ASSERT_TRUE(flow.AddDay(key, rich));
        ASSERT_TRUE(flow.Finish());
        EXPECT_EQ(flow.DayCount(), whole.DayCount());
        EXPECT_EQ(flow.PageCount(), int(expected.size()));
        ASSERT_EQ(printed.size(), expected.size());
        for (size_t p = 0; p < expected.size(); ++p)
            ASSERT_EQ(printed[p].join('\n').toStdString(), expected[p].join('\n').toStdString()) << "page " << p + 1;
    }
}

class DayExport : public test::ExportJournal {
protected:
    std::vector<QString> writeDays(int count)
    {
        std::vector<QString> keys;
        QDate d(2024, 1, 1);
        for (int i = 0; i < count; ++i, d = d.addDays(1)) {
            keys.push_back(DateToKey(d));
            entry(keys.back(), test::Rtf("Day " + QByteArray::number(i) + QByteArray(" words and words").repeated(80)));
        }
        return keys;
    }
    QStringList files() const
    {
        return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QTemporaryDir out;
};

TEST_F(DayExport, AStopInAnyPhaseLeavesNoFileAndTheOldOneWhole)
{
    const std::vector<QString> keys = writeDays(30);
    TSearchReader reader(data->connection());
    const QString path = out.filePath("all.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    for (const ExportPhase phase : {ExportPhase::Reading, ExportPhase::LayingOut, ExportPhase::Printing}) {
        SCOPED_TRACE(int(phase));
        bool reached = false;
        const ExportResult r = ExportDays(reader, current, keys, ExportFormat::Pdf, path, [&](const ExportStep& s) {
            reached = reached || s.phase == phase;
            return !reached;
        });
        EXPECT_TRUE(reached);
        EXPECT_EQ(r.end, ExportResult::End::Stopped);
        EXPECT_EQ(files(), QStringList{"all.pdf"}) << "no unfinished file is left";
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "the old file");
    }
    // Left alone, the same export replaces it.
    const ExportResult r = ExportDays(reader, current, keys, ExportFormat::Pdf, path);
    EXPECT_EQ(r.end, ExportResult::End::Written);
    EXPECT_EQ(r.days, 30);
    EXPECT_GT(r.pages, 1);
    EXPECT_EQ(files(), QStringList{"all.pdf"});
    EXPECT_TRUE(test::PdfText(path).isEmpty() || test::PdfText(path).contains("Day 29 words"));
}

TEST_F(DayExport, AJobReadsThroughAConnectionOfItsOwnAndNamesWhatFailed)
{
    const std::vector<QString> keys = writeDays(2);
    const TextKey key(current);
    ExportJob job;
    job.journal = paths.database();
    job.key = &key;
    job.keys = keys;
    job.format = ExportFormat::Text;
    job.path = out.filePath("days.txt");
    ExportResult r = RunExportJob(job);
    EXPECT_EQ(r.end, ExportResult::End::Written);
    EXPECT_EQ(r.days, 2);

    // A text the key does not read names its day; nothing is written.
    TLbBlowfish other;
    other.SetPassPhrase("not the journal's");
    const TextKey wrong(other);
    job.key = &wrong;
    job.path = out.filePath("wrong.txt");
    r = RunExportJob(job);
    EXPECT_EQ(r.end, ExportResult::End::ReadFailed);
    EXPECT_EQ(r.failedKey, keys.front());
    EXPECT_FALSE(QFile::exists(job.path));

    // A journal that is not there fails without a day.
    job.journal = out.filePath("missing.db");
    job.key = &key;
    r = RunExportJob(job);
    EXPECT_EQ(r.end, ExportResult::End::ReadFailed);
    EXPECT_TRUE(r.failedKey.isEmpty());
    EXPECT_TRUE(r.failure != nullptr);
}

// The HTML an export writes, read as a browser and a validator read it.
#include "editors/rtf/RtfCodec.h"
#include "print/core/CombinedDays.h"
#include "print/core/HtmlExport.h"

#include "ExportJournal.h"
#include "HtmlCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace qlr;

namespace {

// Everything Qt's own HTML gets wrong in one text: a list (whose items Qt
// gives two style attributes), a centred paragraph, fonts by name only, a
// link of the text's own, typed addresses the editor shows as links, and a
// file address the editor shows but never opens.
const QByteArray kTroubleRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Calibri;}{\\f1 Courier New;}{\\f2 Georgia;}{\\f3 O'Neil Sans;}}"
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
    "\\pard\\qc\\f0\\fs22 Centred title\\par"
    "\\pard\\ls1\\fi-360\\li720\\f1 first item\\par"
    "\\pard\\ls1\\fi-360\\li720\\f2 second item\\par"
    "\\pard\\f3 Read {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/own\"}}{\\fldrslt see here}}, "
    "then www.example.com/a?b=1&c=2, write to mailto:ann@example.org; not file:///etc/passwd.\\par}";

std::optional<test::HtmlReport> checkExport(const QByteArray& html, QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size())
        return test::HtmlReport{{QStringLiteral("cannot write ") + path}, {}, {}};
    f.close();
    return test::CheckHtmlFile(path);
}

}  // namespace

TEST(HtmlExport, ATextFullOfQtsHabitsComesOutValidWithItsLinksAndTitle)
{
    QTextDocument doc;
    rtf::ReadRtf(kTroubleRtf, &doc);
    const QByteArray before = rtf::WriteRtf(&doc);
    const QByteArray html = ExportHtml(doc, "Diary & <notes>");
    QTemporaryDir dir;
    const auto report = checkExport(html, dir, "trouble.html");
    if (!report)
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(report->problems, QStringList()) << html.toStdString();
    EXPECT_EQ(report->title, "Diary & <notes>");
    EXPECT_EQ(report->hrefs,
              (QStringList{"https://example.org/own", "http://www.example.com/a?b=1&c=2", "mailto:ann@example.org"}));
    EXPECT_FALSE(html.contains("qrichtext"));
    EXPECT_FALSE(html.contains("-qt-"));

    // Nothing of the text is lost on the way, and the original is untouched.
    QTextDocument back;
    back.setHtml(QString::fromUtf8(html));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(rtf::WriteRtf(&doc), before);
}

TEST(HtmlExport, EveryFontListEndsInAGenericFamily)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"'Calibri'", "'Calibri', sans-serif"},
        {"'Courier New'", "'Courier New', monospace"},
        {"'Times New Roman'", "'Times New Roman', serif"},
        {"'DejaVu Sans Mono'", "'DejaVu Sans Mono', monospace"},
        {"'Noto Sans'", "'Noto Sans', sans-serif"},
        {"'Sans Serif'", "sans-serif"},  // Qt's stand-in is no face of its own
        {"'Monospace'", "monospace"},
        {"'Serif', 'Georgia'", "'Georgia', serif"},
        {"'Arial', sans-serif", "'Arial', sans-serif"},
        {"\"O'Neil Sans\"", "\"O'Neil Sans\", sans-serif"},
        {"Verdana", "'Verdana', sans-serif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithGenericFamily(c.in), c.out) << c.in;
}

// Export Entries writes its HTML through the combined days.
TEST(HtmlExport, CombinedDaysAreValidAndTitledByTheirDays)
{
    TCombinedDays combined;
    ASSERT_TRUE(combined.AddDay("20090105", kTroubleRtf));
    ASSERT_TRUE(combined.AddDay("20090301", test::RtfPicture("Snow at www.example.net", Qt::red)));
    QTemporaryDir dir;
    const QString path = dir.filePath("days.html");
    ASSERT_EQ(combined.WriteFile(ExportFormat::Html, path), QString());
    const auto report = test::CheckHtmlFile(path);
    if (!report)
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(report->problems, QStringList());
    EXPECT_EQ(report->title, "January 5, 2009 - March 1, 2009");
    EXPECT_EQ(report->hrefs.size(), 4);
    EXPECT_EQ(report->hrefs.value(3), "http://www.example.net");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("data:image/png;base64,"), 1);
}

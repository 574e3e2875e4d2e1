// Makes the user guide QLR.pdf from its Markdown source at build time, so the
// guide F1 opens always describes the commands of the program built with it.
// Each top-level heading starts a page of its own.
//
// usage: qlr_mkguide SOURCE.md OUTPUT.pdf
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "qlr_mkguide: %s\n", qPrintable(message));
    return 1;
}

void BreakPagesAtTopHeadings(QTextDocument& doc)
{
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() != 1)
            continue;
        if (!first) {
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).mergeBlockFormat(f);
        }
        first = false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts and the PDF writer need a GUI application, but nothing is shown:
    // the build runs on machines without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return Fail(QStringLiteral("usage: qlr_mkguide SOURCE.md OUTPUT.pdf"));

    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read ") + args[1]);
    const QString markdown = QString::fromUtf8(source.readAll());
    if (markdown.trimmed().isEmpty())
        return Fail(args[1] + QStringLiteral(" is empty"));

    QTextDocument doc;
    QFont body = doc.defaultFont();
    body.setPointSize(11);
    doc.setDefaultFont(body);
    doc.setMarkdown(markdown);
    BreakPagesAtTopHeadings(doc);

    // A failed build leaves the previous guide, never half a file.
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("cannot write ") + args[2]);
    {
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Quillary User Guide"));
        writer.setCreator(QStringLiteral("Quillary"));
        doc.print(&writer);
    }
    if (!out.commit())
        return Fail(QStringLiteral("cannot write ") + args[2]);
    return 0;
}

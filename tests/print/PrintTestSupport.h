#pragma once
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace qlr::test {

// The number of pages in a PDF file: its page objects.
inline int PdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(f.readAll());
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// A text of `pages` paragraphs, each after the first starting a new page.
inline void FillPages(QTextDocument* doc, int pages)
{
    QTextCursor c(doc);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.insertBlock(f);
        }
        c.insertText(QStringLiteral("Page %1 of the entry").arg(i + 1));
    }
}

}  // namespace qlr::test

#pragma once
// A fresh journal whose entries tests write directly, enciphered under the
// default key, for the export of a range of days.
#include "../storage/JournalFixture.h"
#include "TestWaits.h"
#include "core/DefaultPassPhrase.h"
#include "storage/EntryCipher.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace qlr::test {

class ExportJournal : public OpenJournalFixture {
protected:
    void TearDown() override
    {
        if (data)
            data->CloseDatabase();
    }
    // The day's row with `rich` stored as the program stores it; an empty
    // text is stored empty, as for a day opened and never written.
    void entry(const QString& key, const QByteArray& rich)
    {
        data->DayEntries().Ensure(key);
        data->DayEntries().Save(key, rich.isEmpty() ? QByteArray() : *EncipherText(rich, data->keys().current),
                                QStringLiteral("2024-01-01 10:00:00"));
    }
};

// An RTF text of one paragraph.
inline QByteArray Rtf(const QByteArray& text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text + "\\par}";
}

// An RTF text holding a small picture of one colour.
inline QByteArray RtfPicture(const QByteArray& text, Qt::GlobalColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return Rtf(text + " {\\pict\\pngblip\\picw4\\pich4 " + png.toHex() + "}");
}

// The text of a PDF file through pdftotext, with its layout; empty when the
// tool is not installed.
inline QString PdfText(const QString& path, const QStringList& options = {QStringLiteral("-layout")})
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, options + QStringList{path, QStringLiteral("-")});
    p.waitForFinished(kHangGuardMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace qlr::test

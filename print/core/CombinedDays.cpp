#include "print/core/CombinedDays.h"

#include "core/SafeFile.h"
#include "editors/rtf/RtfCodec.h"
#include "print/core/HtmlExport.h"
#include "print/core/PrintedDocument.h"
#include "storage/DateKeys.h"
#include "storage/StrongCipher.h"
#include "storage/SearchReader.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace qlr {

QString ExportFormatName(ExportFormat format)
{
    switch (format) {
        case ExportFormat::Pdf:
            return QStringLiteral("PDF");
        case ExportFormat::Html:
            return QStringLiteral("HTML");
        case ExportFormat::Rtf:
            return QStringLiteral("RTF");
        case ExportFormat::Text:
            break;
    }
    return QStringLiteral("Plain Text");
}

QString ExportFormatExtension(ExportFormat format)
{
    switch (format) {
        case ExportFormat::Pdf:
            return QStringLiteral("pdf");
        case ExportFormat::Html:
            return QStringLiteral("html");
        case ExportFormat::Rtf:
            return QStringLiteral("rtf");
        case ExportFormat::Text:
            break;
    }
    return QStringLiteral("txt");
}

std::optional<ExportFormat> ExportFormatOfExtension(const QString& extension)
{
    const QString e = extension.toLower();
    if (e == QLatin1String("htm"))
        return ExportFormat::Html;
    for (ExportFormat f : kExportFormats)
        if (e == ExportFormatExtension(f))
            return f;
    return std::nullopt;
}

QString WithExportExtension(const QString& path, ExportFormat format)
{
    const QFileInfo info(path);
    QString base = path;
    if (ExportFormatOfExtension(info.suffix()) && !info.completeBaseName().isEmpty())
        base.chop(info.suffix().size() + 1);
    return base + QLatin1Char('.') + ExportFormatExtension(format);
}

TCombinedDays::TCombinedDays() : doc_(std::make_unique<QTextDocument>())
{
    doc_->setUndoRedoEnabled(false);
}

TCombinedDays::~TCombinedDays() = default;

bool TCombinedDays::AddDay(const QString& dateKey, const QByteArray& richText)
{
    QTextDocument day;
    day.setUndoRedoEnabled(false);
    rtf::ReadRtf(richText, &day);
    if (day.isEmpty())
        return false;
    InsertTitleParagraph(&day, KeyToDayTitle(dateKey));

    // Every day numbers its pictures from 1: they get names of their own here,
    // with their images, so that one day's picture never shows in another.
    struct Picture {
        int position, length;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock b = day.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.push_back(
                    {it.fragment().position(), it.fragment().length(), it.fragment().charFormat().toImageFormat()});
    for (Picture& p : pictures) {
        const QString name = QStringLiteral("%1:%2").arg(QLatin1String(rtf::kPictureScheme)).arg(++pictures_);
        doc_->addResource(QTextDocument::ImageResource, QUrl(name),
                          day.resource(QTextDocument::ImageResource, QUrl(p.format.name())));
        p.format.setName(name);
        QTextCursor c(&day);
        c.setPosition(p.position);
        c.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
        c.setCharFormat(p.format);
    }

    QTextCursor c(doc_.get());
    c.movePosition(QTextCursor::End);
    if (days_ > 0) {
        // An empty plain paragraph, in the font the day ended with, between
        // one day's text and the next title.
        const QTextCharFormat before = c.charFormat();
        QTextCharFormat spacer;
        spacer.setFontFamilies(before.fontFamilies().toStringList());
        if (before.hasProperty(QTextFormat::FontPointSize))
            spacer.setFontPointSize(before.fontPointSize());
        c.insertBlock(QTextBlockFormat(), spacer);
        c.insertBlock(QTextBlockFormat(), spacer);
    }
    titles_.push_back(c.position());
    c.insertFragment(QTextDocumentFragment(&day));
    if (days_ == 0)
        firstKey_ = dateKey;
    lastKey_ = dateKey;
    ++days_;
    return true;
}

QString TCombinedDays::Title() const
{
    if (days_ == 0)
        return {};
    const QString first = KeyToLongDate(firstKey_).simplified();
    return days_ == 1 ? first : first + QStringLiteral(" - ") + KeyToLongDate(lastKey_).simplified();
}

QByteArray TCombinedDays::Encoded(ExportFormat format) const
{
    switch (format) {
        case ExportFormat::Html:
            return ExportHtml(*doc_, Title());
        case ExportFormat::Rtf:
            return rtf::WriteRtf(doc_.get());
        case ExportFormat::Text: {
            QString text = doc_->toPlainText();
            text.remove(QChar::ObjectReplacementCharacter);  // a picture has no text
            return text.toUtf8() + '\n';
        }
        case ExportFormat::Pdf:
            break;
    }
    return {};
}

QString TCombinedDays::WriteFile(ExportFormat format, const QString& path,
                                 const std::function<void(int done, int total)>& pagePrinted) const
{
    QString error;
    if (format != ExportFormat::Pdf) {
        if (!ReplaceFileContents(path, Encoded(format), &error))
            return error;
        return {};
    }
    // The printer writes its file as it goes. It writes beside the target, under a name
    // that says the file is unfinished and that only this user can read, so that the
    // journal's text never lands in a shared temporary folder and a failure (or a kill)
    // leaves the old file whole; the finished file then takes the target's place in one
    // rename. What killed runs left there goes first.
    RemoveUnfinishedFiles(QFileInfo(path).absolutePath());
    UnfinishedFile printed(path);
    if (!printed.create(&error))
        return error;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed.writerPath());
    printer.setDocName(QFileInfo(path).completeBaseName());
    LayOutOnPrinter(doc_.get(), &printer);
    error = PrintPages(doc_.get(), &printer, pagePrinted);
    if (!error.isEmpty())
        return error;
    if (!printed.finish(UnfinishedFile::Placing::Replace, 0644, &error))
        return error;
    return {};
}

bool AddStoredDays(TCombinedDays& combined, TSearchReader& reader, const TextKey& key, const std::vector<QString>& keys,
                   QString* failedKey, const std::function<bool(int done, int total)>& progress)
{
    const int total = int(keys.size());
    for (int i = 0; i < total; ++i) {
        const QString& k = keys[size_t(i)];
        if (failedKey)
            *failedKey = k;
        const QByteArray stored = reader.EntryText(k);
        if (!stored.isEmpty()) {
            // Under a wrong key deciphering gives noise; only the marker tells.
            const std::optional<QByteArray> rich = DecipherEntry(stored, key, TextIdentity::Day(k));
            if (!rich)
                throw CipherError("the text does not decipher under the pass phrase");
            combined.AddDay(k, *rich);
        }
        if (progress && !progress(i + 1, total))
            return false;
    }
    if (failedKey)
        failedKey->clear();
    return true;
}

}  // namespace qlr

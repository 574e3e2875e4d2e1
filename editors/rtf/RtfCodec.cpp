/*
 * Entry points between RTF bytes and a QTextDocument or plain text. ReadRtf runs the reader into a
 * document builder inside one edit block with undo off, and falls back to plain text when the
 * reader rejects the bytes. PlainTextOfRtf runs the reader in its text-writing mode, with a sink
 * that only closes the last paragraph.
 */
#include "editors/rtf/RtfCodec.h"

#include "editors/rtf/RtfCodePage.h"
#include "editors/rtf/RtfDocumentBuilder.h"
#include "editors/rtf/RtfReader.h"
#include "editors/rtf/RtfWriter.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

namespace qlr::rtf {

namespace {

// In plain mode the reader writes the text itself; the sink only ends an unfinished paragraph.
class PlainTextSink : public RtfSink {
public:
    explicit PlainTextSink(QString& out) : out_(out) {}
    void text(const QString&, const CharState&) override {}
    void paragraph(const ParaState&, const ListProps&, const CharState&) override {}
    void picture(const DecodedPicture&, const QByteArray&, const CharState&) override {}
    void finish(const ParaState&, const ListProps&, bool hasOpenParagraph) override
    {
        if (hasOpenParagraph)
            out_.append(u'\n');
    }

private:
    QString& out_;
};

// Bytes that are not RTF: UTF-8 when they are valid UTF-8, else the Windows code page.
QString DecodeNonRtf(const QByteArray& bytes)
{
    // Stateless, so hasError covers this one buffer; any invalid byte sends the whole input down
    // the Windows-1252 path, which cannot fail.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    codepage::AppendSingleByte(text, bytes.constData(), size_t(bytes.size()), 1252);
    return text;
}

}  // namespace

bool ReadRtf(const QByteArray& rtf, QTextDocument* doc)
{
    if (!doc)
        return false;
    const bool undo = doc->isUndoRedoEnabled();
    // Loading is not an undo step; the earlier setting comes back afterwards.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    RtfReader reader;
    RtfDocumentBuilder builder(doc, reader);
    bool ok;
    {
        QTextCursor batch(doc);
        batch.beginEditBlock();
        ok = reader.parse(rtf, builder);
        batch.endEditBlock();
    }
    // Whatever the reader inserted before failing is replaced.
    if (!ok)
        doc->setPlainText(DecodeNonRtf(rtf));
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    return ok;
}

QByteArray WriteRtf(const QTextDocument* doc)
{
    return RtfWriter().write(doc);
}

QString PlainTextOfRtf(const QByteArray& rtf)
{
    QString out;
    out.reserve(rtf.size());
    RtfReader reader(&out);
    PlainTextSink sink(out);
    if (!reader.parse(rtf, sink)) {
        out = DecodeNonRtf(rtf);
        // Normalised so that fallback lines end in '\n', just as parsed paragraphs do.
        out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (!out.isEmpty() && !out.endsWith(u'\n'))
            out.append(u'\n');
    }
    return out;
}

}  // namespace qlr::rtf

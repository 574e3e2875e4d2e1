/*
 * Builds RTF inputs and image bytes for the codec tests, reads RTF into a fresh QTextDocument, and
 * inspects what was read. Inspection covers the text with paragraph ends as '\n', the format at a
 * substring, and the pictures in document order with the images behind them. Images can be encoded
 * as PNG, as a bitmap without its file header, or as a metafile that carries that bitmap. Each
 * helper works from its arguments alone, so no state is shared between calls.
 */
#include "RtfTestSupport.h"

#include "editors/rtf/RtfCodec.h"

#include <QBuffer>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QtEndian>

namespace qlr::rtf::test {

QByteArray Rtf(const QByteArray& body)
{
    // body follows \pard\f0\fs20, so it starts as 10-point text in font 0; the outer group's
    // closing brace is appended after it, followed by CRLF.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
           "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fswiss\\fcharset238 Arial CE;}}\r\n"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
           "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
           + body + "}\r\n";
}

std::unique_ptr<QTextDocument> Read(const QByteArray& rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    ReadRtf(rtf, doc.get());
    return doc;
}

QString RawText(const QTextDocument& doc)
{
    // toRawText keeps no-break spaces and U+2028 as they are but ends paragraphs with U+2029,
    // which is turned into '\n' here.
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QTextCharFormat FormatAt(const QTextDocument& doc, const QString& needle)
{
    const qsizetype at = doc.toPlainText().indexOf(needle);
    if (at < 0)
        return {};
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // A cursor's charFormat is that of the character before its position, hence at + 1. The
    // plain-text index works as a position because a paragraph break is one character in both. A
    // needle that is not found gives an empty format.
    c.setPosition(int(at) + 1);
    return c.charFormat();
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex();
}

QByteArray Dib(const QImage& image)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&b, "BMP");
    // Drops the 14-byte BMP file header, leaving the info header and the pixels.
    return bytes.mid(14);
}

QByteArray MetafileWithDib(const QImage& image)
{
    QByteArray dib = Dib(image);
    // Metafile sizes are counted in 16-bit words, so the bitmap is padded to an even length.
    if (dib.size() % 2)
        dib.append('\0');
    // A 6-byte size and function prefix plus 22 zeroed parameter bytes, with the bitmap appended
    // after them.
    QByteArray record(6 + 22, '\0');
    qToLittleEndian<quint32>(quint32((record.size() + dib.size()) / 2), record.data());
    qToLittleEndian<quint16>(0x0F43, record.data() + 4);
    record.append(dib);
    QByteArray eof(6, '\0');
    qToLittleEndian<quint32>(3, eof.data());
    QByteArray header(18, '\0');
    qToLittleEndian<quint16>(1, header.data());
    // 9 is the header's own length in words: 18 bytes / 2.
    qToLittleEndian<quint16>(9, header.data() + 2);
    qToLittleEndian<quint16>(0x0300, header.data() + 4);
    // Total size and largest record size, both in words; the 6-byte end record counts as 3 words.
    qToLittleEndian<quint32>(quint32((header.size() + record.size() + eof.size()) / 2), header.data() + 6);
    qToLittleEndian<quint32>(quint32(record.size() / 2), header.data() + 12);
    return header + record + eof;
}

QImage TestImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Gives each pixel a distinct colour. For example, at x = 7, y = 4 red is 280 % 256 = 24 and
    // green is 240.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, 128));
    return image;
}

namespace {

QList<QTextImageFormat> Pictures(const QTextDocument& doc)
{
    QList<QTextImageFormat> out;
    // Adjacent identical images can share one fragment that spans several characters, so the
    // format is appended once per character.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    out.append(it.fragment().charFormat().toImageFormat());
    return out;
}

}  // namespace

QTextImageFormat PictureFormat(const QTextDocument& doc, int n)
{
    const auto all = Pictures(doc);
    // An n past the last picture gives a default format with no name.
    return n < all.size() ? all[n] : QTextImageFormat();
}

QImage PictureImage(const QTextDocument& doc, int n)
{
    // Gives an empty image when no QImage resource is stored under the format's name.
    return doc.resource(QTextDocument::ImageResource, QUrl(PictureFormat(doc, n).name())).value<QImage>();
}

int PictureCount(const QTextDocument& doc)
{
    return int(Pictures(doc).size());
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace qlr::rtf::test

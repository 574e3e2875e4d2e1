#include "editors/rtf/RtfCodec.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

namespace qlr::rtf {

// The document's HTML with every picture inlined as a data address. The pictures go into
// the HTML text in one pass, each encoded once, so the cost grows with the text.
QByteArray HtmlWithPictures(const QTextDocument& doc)
{
    QHash<QString, QByteArray> sources;  // picture name -> data address
    QHash<qint64, QByteArray> encoded;   // shared images (placeholders) encoded once
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QTextImageFormat image = f.toImageFormat();
            if (sources.contains(image.name()))
                continue;
            // Pictures that came as PNG or JPEG keep their own bytes.
            const QByteArray data = image.property(PictureDataProperty).toByteArray();
            if (!data.isEmpty()) {
                const QByteArray kind = image.property(PictureKindProperty).toString().toLatin1();
                sources.insert(image.name(), "data:image/" + kind + ";base64," + data.toBase64());
                continue;
            }
            const QImage picture = doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            if (picture.isNull())
                continue;
            auto known = encoded.constFind(picture.cacheKey());
            if (known == encoded.constEnd()) {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                picture.save(&buf, "PNG");
                known = encoded.insert(picture.cacheKey(), "data:image/png;base64," + png.toBase64());
            }
            sources.insert(image.name(), *known);
        }
    const QByteArray html = doc.toHtml().toUtf8();
    if (sources.isEmpty())
        return html;
    QByteArray out;
    out.reserve(html.size());
    const QByteArray marker = QByteArray("src=\"") + kPictureScheme + ':';
    qsizetype at = 0;
    for (qsizetype hit; (hit = html.indexOf(marker, at)) >= 0;) {
        const qsizetype nameStart = hit + 5;
        const qsizetype nameEnd = html.indexOf('"', nameStart);
        if (nameEnd < 0)
            break;
        out.append(html.constData() + at, nameStart - at);
        const auto source = sources.constFind(QString::fromUtf8(html.mid(nameStart, nameEnd - nameStart)));
        if (source != sources.constEnd())
            out.append(*source);
        else
            out.append(html.constData() + nameStart, nameEnd - nameStart);
        at = nameEnd;
    }
    out.append(html.constData() + at, html.size() - at);
    return out;
}

}  // namespace qlr::rtf

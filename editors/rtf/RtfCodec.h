#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace qlr::rtf {

// Replaces doc's content with what the RTF says. Never crashes or hangs on any input;
// returns false only when the bytes are not RTF at all (doc then holds them as plain text).
bool ReadRtf(const QByteArray& rtf, QTextDocument* doc);
// The document as RTF in the RichEdit dialect, starting "{\rtf1".
QByteArray WriteRtf(const QTextDocument* doc);
// The document as HTML with every picture inlined as a data address (PNG and JPEG pictures
// with their own bytes). Costs grow in proportion to the document.
QByteArray HtmlWithPictures(const QTextDocument& doc);
// Plain text of an RTF text without building a QTextDocument (for search); paragraphs end with '\n'.
QString PlainTextOfRtf(const QByteArray& rtf);

// Format properties the reader leaves on the document so that the writer can give back
// what it cannot express in Qt's own formats.
enum RtfProperty : int {
    // QTextImageFormat: the picture's original RTF group (a QByteArray), written back verbatim.
    KeptGroupProperty = QTextFormat::UserProperty + 0x5210,
    // QTextImageFormat: the picture's original PNG or JPEG bytes, written back unchanged.
    PictureDataProperty,
    // QTextImageFormat: "png" or "jpeg" for PictureDataProperty.
    PictureKindProperty,
    // QTextListFormat: first number of a numbered list (Qt 6.4 has no start value).
    ListStartProperty,
    // QTextCharFormat: the font size in points the text gave, where the document shows a
    // smaller one to stay within what can be laid out; written back instead of the shown size.
    OriginalFontSizeProperty,
};

// The resource scheme of the pictures the reader registers with doc->addResource.
inline constexpr char kPictureScheme[] = "rtfpict";

}  // namespace qlr::rtf

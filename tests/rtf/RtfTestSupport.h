#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextCharFormat>

#include <memory>

class QTextDocument;

namespace qlr::rtf::test {

// A small RichEdit-style document around body: fonts 0 Arial (cp1252), 1 Symbol, 2 a
// Central European font (\fcharset238); colours 1 red, 2 blue.
QByteArray Rtf(const QByteArray& body);
std::unique_ptr<QTextDocument> Read(const QByteArray& rtf);
// The document's characters as they are (no-break spaces, soft breaks), paragraphs ending in '\n'.
QString RawText(const QTextDocument& doc);
// The format of the first character of the first occurrence of needle in the document.
QTextCharFormat FormatAt(const QTextDocument& doc, const QString& needle);
QByteArray Png(const QImage& image);
QByteArray Hex(const QByteArray& bytes);
// A device-independent bitmap (no file header) and a metafile wrapping it in StretchDIB.
QByteArray Dib(const QImage& image);
QByteArray MetafileWithDib(const QImage& image);
QImage TestImage(int w, int h);
// The image behind the n-th picture (0-based) of the document, and its format.
QImage PictureImage(const QTextDocument& doc, int n);
QTextImageFormat PictureFormat(const QTextDocument& doc, int n);
int PictureCount(const QTextDocument& doc);
QByteArray ReadFile(const QString& path);

}  // namespace qlr::rtf::test

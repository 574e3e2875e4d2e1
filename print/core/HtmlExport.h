#pragma once
// The HTML file an export writes of a text. Qt's own HTML is meant for Qt to
// read back: it repeats attributes, names fonts that exist only inside Qt and
// has no title. This form is for browsers and validators.
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace qlr {

// `doc` as an HTML5 file titled `title`: pictures inlined, the addresses the
// editor shows as links (typed web and mail addresses) written as links, one
// style attribute per element, alignment in CSS, Qt's own properties left
// out, and every font family list ending in a generic family.
QByteArray ExportHtml(const QTextDocument& doc, const QString& title);

// A CSS font-family value with a generic family at its end: "'Calibri'" ->
// "'Calibri', sans-serif", "'Courier New'" -> "'Courier New', monospace". Qt's
// stand-in names ("Sans Serif", "Serif", "Monospace") become the generic ones.
QString WithGenericFamily(const QString& families);

}  // namespace qlr

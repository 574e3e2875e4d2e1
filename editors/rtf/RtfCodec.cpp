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

// Collects the text alone, as QTextDocument::toPlainText would give it, paragraphs ending in '\n'.
class PlainTextSink : public RtfSink {
 public:
  explicit PlainTextSink(QString& out) : out_(out) {}
  void text(const QString& run, const CharState&) override {
    const qsizetype old = out_.size();
    out_.append(run);
    QChar* d = out_.data();
    for (qsizetype i = old; i < out_.size(); ++i) {
      if (d[i].unicode() == 0x2028) d[i] = u'\n';
      else if (d[i].unicode() == 0x00A0) d[i] = u' ';
    }
  }
  void paragraph(const ParaState&, const ListProps&, const CharState&) override { out_.append(u'\n'); }
  void picture(const DecodedPicture&, const QByteArray&, const CharState&) override { out_.append(QChar(0xFFFC)); }
  void finish(const ParaState&, const ListProps&, bool hasOpenParagraph) override {
    if (hasOpenParagraph) out_.append(u'\n');
  }

 private:
  QString& out_;
};

// Bytes that are not RTF: UTF-8 when they are valid UTF-8, else the Windows code page.
QString DecodeNonRtf(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  text.clear();
  codepage::AppendSingleByte(text, bytes.constData(), size_t(bytes.size()), 1252);
  return text;
}

}  // namespace

bool ReadRtf(const QByteArray& rtf, QTextDocument* doc) {
  if (!doc) return false;
  const bool undo = doc->isUndoRedoEnabled();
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
  if (!ok) doc->setPlainText(DecodeNonRtf(rtf));
  doc->setUndoRedoEnabled(undo);
  doc->setModified(false);
  return ok;
}

QByteArray WriteRtf(const QTextDocument* doc) { return RtfWriter().write(doc); }

QString PlainTextOfRtf(const QByteArray& rtf) {
  QString out;
  out.reserve(rtf.size());
  RtfReader reader(/*plainMode=*/true);
  PlainTextSink sink(out);
  if (!reader.parse(rtf, sink)) {
    out = DecodeNonRtf(rtf);
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!out.isEmpty() && !out.endsWith(u'\n')) out.append(u'\n');
  }
  return out;
}

}  // namespace qlr::rtf

// libFuzzer target: the reader must survive any bytes and go as far as the program and the
// companion tool go with a text: lay it out at an editor's width, export it as HTML and as
// plain text; and what the writer makes of the result must read again.
#include "editors/rtf/RtfCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray rtf = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  (void)qlr::rtf::PlainTextOfRtf(rtf);
  QTextDocument doc;
  qlr::rtf::ReadRtf(rtf, &doc);
  doc.setTextWidth(600);  // about an editor's width
  (void)doc.documentLayout()->documentSize();
  (void)qlr::rtf::HtmlWithPictures(doc);
  const QByteArray written = qlr::rtf::WriteRtf(&doc);
  QTextDocument again;
  if (!qlr::rtf::ReadRtf(written, &again)) std::abort();  // our own output is always RTF
  return 0;
}

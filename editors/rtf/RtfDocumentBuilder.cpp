#include "editors/rtf/RtfDocumentBuilder.h"

#include "editors/rtf/RtfCodec.h"

#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace qlr::rtf {

namespace {

// Twips to the document's pixels at 96 dpi.
qreal Px(int32_t twips) { return twips / 15.0; }

QTextListFormat::Style QtStyle(ListProps::Style s) {
  switch (s) {
    case ListProps::Decimal: return QTextListFormat::ListDecimal;
    case ListProps::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case ListProps::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case ListProps::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListProps::UpperRoman: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDisc;
  }
}

}  // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument* doc, const RtfReader& reader)
    : doc_(doc), reader_(reader), cursor_(doc) {}

QColor RtfDocumentBuilder::color(int index) const {
  const auto& colors = reader_.colors();
  if (index <= 0 || index >= int(colors.size())) return {};
  return colors[size_t(index)];
}

const QTextCharFormat& RtfDocumentBuilder::charFormat(const CharState& chr) {
  if (haveChar_ && chr == lastChr_) return lastCharFormat_;
  QTextCharFormat f;
  const auto& fonts = reader_.fonts();
  const auto font = fonts.find(chr.font < 0 ? reader_.defaultFont() : chr.font);
  if (font != fonts.end() && !font->second.name.isEmpty()) f.setFontFamilies(QStringList{font->second.name});
  f.setFontPointSize(chr.halfPoints / 2.0);
  if (chr.bold) f.setFontWeight(QFont::Bold);
  if (chr.italic) f.setFontItalic(true);
  if (chr.strike) f.setFontStrikeOut(true);
  switch (chr.underline) {
    case UlNone: break;
    case UlDotted: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
    case UlDash: f.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
    case UlWave: f.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
    default: f.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;  // double, words, thick
  }
  if (const QColor fg = color(chr.fg); fg.isValid()) f.setForeground(fg);
  if (const QColor bg = color(chr.bg); bg.isValid()) f.setBackground(bg);
  if (chr.link > 0 && chr.link <= reader_.links().size()) {
    f.setAnchor(true);
    f.setAnchorHref(reader_.links()[chr.link - 1]);
  }
  haveChar_ = true;
  lastChr_ = chr;
  lastCharFormat_ = f;
  return lastCharFormat_;
}

void RtfDocumentBuilder::breakIfPending() {
  if (!pendingBreak_) return;
  cursor_.insertBlock();
  pendingBreak_ = false;
  blockEmpty_ = true;
}

void RtfDocumentBuilder::text(const QString& run, const CharState& chr) {
  breakIfPending();
  cursor_.insertText(run, charFormat(chr));
  blockEmpty_ = false;
}

void RtfDocumentBuilder::picture(const DecodedPicture& pic, const QByteArray& keptGroup, const CharState&) {
  breakIfPending();
  const QString name = QStringLiteral("%1:%2").arg(QLatin1String(kPictureScheme)).arg(++pictures_);
  doc_->addResource(QTextDocument::ImageResource, QUrl(name), pic.image);
  QTextImageFormat f;
  f.setName(name);
  f.setWidth(pic.widthPx);
  f.setHeight(pic.heightPx);
  if (!keptGroup.isEmpty()) f.setProperty(KeptGroupProperty, keptGroup);
  if (!pic.data.isEmpty()) {
    f.setProperty(PictureDataProperty, pic.data);
    f.setProperty(PictureKindProperty, QString::fromLatin1(pic.kind));
  }
  cursor_.insertImage(f);
  blockEmpty_ = false;
}

void RtfDocumentBuilder::applyParagraph(const ParaState& para, const ListProps& list) {
  if (!havePara_ || !(para == lastPara_)) {
    QTextBlockFormat f;
    switch (para.align) {
      case 1: f.setAlignment(Qt::AlignHCenter); break;
      case 2: f.setAlignment(Qt::AlignRight); break;
      case 3: f.setAlignment(Qt::AlignJustify); break;
      default: f.setAlignment(Qt::AlignLeft); break;
    }
    if (para.li) f.setLeftMargin(Px(para.li));
    if (para.ri) f.setRightMargin(Px(para.ri));
    if (para.fi) f.setTextIndent(Px(para.fi));
    if (para.sb) f.setTopMargin(Px(para.sb));
    if (para.sa) f.setBottomMargin(Px(para.sa));
    if (para.sl > 0 && para.slMult)
      f.setLineHeight(para.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (para.sl > 0)
      f.setLineHeight(Px(para.sl), QTextBlockFormat::MinimumHeight);
    else if (para.sl < 0)
      f.setLineHeight(Px(-para.sl), QTextBlockFormat::FixedHeight);
    if (para.tabCount) {
      QList<QTextOption::Tab> tabs;
      for (int i = 0; i < para.tabCount; ++i) {
        static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::RightTab,
                                                     QTextOption::CenterTab, QTextOption::DelimiterTab};
        tabs.append(QTextOption::Tab(Px(para.tabs[size_t(i)]), types[para.tabTypes[size_t(i)] & 3]));
      }
      f.setTabPositions(tabs);
    }
    havePara_ = true;
    lastPara_ = para;
    lastBlockFormat_ = f;
  }
  cursor_.setBlockFormat(lastBlockFormat_);

  if (list.style == ListProps::None) {
    list_ = nullptr;
    return;
  }
  if (list_ && list == listProps_) {
    list_->add(cursor_.block());
    return;
  }
  QTextListFormat lf;
  lf.setStyle(QtStyle(list.style));
  // Without a left indent of its own the marker needs the list's indent to show.
  lf.setIndent(para.li > 0 ? 0 : 1);
  if (list.style != ListProps::Bullet) {
    lf.setNumberPrefix(list.prefixText());
    lf.setNumberSuffix(list.suffixText());
    if (list.start != 1) lf.setProperty(ListStartProperty, list.start);
  }
  list_ = cursor_.createList(lf);
  listProps_ = list;
}

void RtfDocumentBuilder::paragraph(const ParaState& para, const ListProps& list, const CharState& chr) {
  breakIfPending();
  applyParagraph(para, list);
  // An empty paragraph keeps its font, so that its height stays what it was.
  if (blockEmpty_) cursor_.setBlockCharFormat(charFormat(chr));
  pendingBreak_ = true;
}

void RtfDocumentBuilder::finish(const ParaState& para, const ListProps& list, bool hasOpenParagraph) {
  if (hasOpenParagraph) {
    breakIfPending();
    applyParagraph(para, list);
  }
}

}  // namespace qlr::rtf

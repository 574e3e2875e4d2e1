#include "editors/rtf/RtfDocumentBuilder.h"

#include "editors/rtf/RtfCodec.h"

#include <QTextDocument>

#include <algorithm>
#include <QTextList>
#include <QUrl>

namespace qlr::rtf {

namespace {

// Twips to the document's pixels at 96 dpi.
qreal Px(int32_t twips)
{
    return twips / 15.0;
}

// Qt's text layout stops working (it never finishes) once a document is some eight million
// pixels tall. A stored text can ask for far more: huge fonts, spacing or pictures repeated
// over 300000 characters. Past this estimated height the rest is shown at bounded sizes
// (fonts at most 12 points, no paragraph spacing, pictures within 32 pixels); font sizes
// are still written back as the text gave them.
constexpr double kHeightBudgetPx = 3'000'000;
constexpr int kBoundedHalfPoints = 24;
constexpr double kBoundedPicturePx = 32;
// Lines are assumed no wider than this, and each 1.6 ems tall: more than any layout gives.
constexpr double kNarrowWidthPx = 300;
constexpr double kLineEms = 1.6;

constexpr int kMaxListItems = 256;

double EmPx(int halfPoints)
{
    return halfPoints * 2.0 / 3.0;
}

QTextListFormat::Style QtStyle(ListProps::Style s)
{
    switch (s) {
        case ListProps::Decimal:
            return QTextListFormat::ListDecimal;
        case ListProps::LowerAlpha:
            return QTextListFormat::ListLowerAlpha;
        case ListProps::UpperAlpha:
            return QTextListFormat::ListUpperAlpha;
        case ListProps::LowerRoman:
            return QTextListFormat::ListLowerRoman;
        case ListProps::UpperRoman:
            return QTextListFormat::ListUpperRoman;
        default:
            return QTextListFormat::ListDisc;
    }
}

}  // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument* doc, const RtfReader& reader)
    : doc_(doc), reader_(reader), cursor_(doc)
{
}

QColor RtfDocumentBuilder::color(int index) const
{
    const auto& colors = reader_.colors();
    if (index <= 0 || index >= int(colors.size()))
        return {};
    return colors[size_t(index)];
}

const QTextCharFormat& RtfDocumentBuilder::charFormat(const CharState& chr)
{
    if (haveChar_ && chr == lastChr_)
        return lastCharFormat_;
    QTextCharFormat f;
    const auto& fonts = reader_.fonts();
    const auto font = fonts.find(chr.font < 0 ? reader_.defaultFont() : chr.font);
    if (font != fonts.end() && !font->second.name.isEmpty())
        f.setFontFamilies(QStringList{font->second.name});
    if (bounded_ && chr.halfPoints > kBoundedHalfPoints) {
        f.setFontPointSize(kBoundedHalfPoints / 2.0);
        f.setProperty(OriginalFontSizeProperty, chr.halfPoints / 2.0);
    } else {
        f.setFontPointSize(chr.halfPoints / 2.0);
    }
    if (chr.bold)
        f.setFontWeight(QFont::Bold);
    if (chr.italic)
        f.setFontItalic(true);
    if (chr.strike)
        f.setFontStrikeOut(true);
    switch (chr.underline) {
        case UlNone:
            break;
        case UlDotted:
            f.setUnderlineStyle(QTextCharFormat::DotLine);
            break;
        case UlDash:
            f.setUnderlineStyle(QTextCharFormat::DashUnderline);
            break;
        case UlWave:
            f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            break;
        default:
            f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            break;  // double, words, thick
    }
    if (const QColor fg = color(chr.fg); fg.isValid())
        f.setForeground(fg);
    if (const QColor bg = color(chr.bg); bg.isValid())
        f.setBackground(bg);
    if (chr.link > 0 && chr.link <= reader_.links().size()) {
        f.setAnchor(true);
        f.setAnchorHref(reader_.links()[chr.link - 1]);
    }
    haveChar_ = true;
    lastChr_ = chr;
    lastCharFormat_ = f;
    return lastCharFormat_;
}

void RtfDocumentBuilder::breakIfPending()
{
    if (!pendingBreak_)
        return;
    cursor_.insertBlock();
    pendingBreak_ = false;
    blockEmpty_ = true;
}

void RtfDocumentBuilder::addHeight(double px)
{
    height_ += px;
    if (!bounded_ && height_ + paragraphLinePx_ > kHeightBudgetPx) {
        bounded_ = true;
        haveChar_ = havePara_ = false;  // the cached formats were made unbounded
    }
}

void RtfDocumentBuilder::text(const QString& run, const CharState& chr)
{
    breakIfPending();
    blockEmpty_ = false;
    // In pieces, so that a long run of line breaks in a huge font is bounded where it passes
    // the budget, not after.
    constexpr qsizetype kPiece = 1024;
    for (qsizetype at = 0; at < run.size(); at += kPiece) {
        const QString piece = run.mid(at, kPiece);
        cursor_.insertText(piece, charFormat(chr));
        const double em = EmPx(bounded_ ? std::min(chr.halfPoints, kBoundedHalfPoints) : chr.halfPoints);
        const double lines = piece.size() * em / kNarrowWidthPx + piece.count(QChar(0x2028));
        paragraphLines_ += lines;
        paragraphLinePx_ += lines * em * kLineEms;
        paragraphEm_ = std::max(paragraphEm_, em);
        addHeight(0);
    }
}

void RtfDocumentBuilder::picture(const DecodedPicture& pic, const QByteArray& keptGroup, const CharState&)
{
    breakIfPending();
    const QString name = QStringLiteral("%1:%2").arg(QLatin1String(kPictureScheme)).arg(++pictures_);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), pic.image);
    double w = pic.widthPx, h = pic.heightPx;
    if (bounded_) {
        const double fit = std::min({1.0, kBoundedPicturePx / w, kBoundedPicturePx / h});
        w = std::max(w * fit, 1.0);
        h = std::max(h * fit, 1.0);
    }
    addHeight(h);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(w);
    f.setHeight(h);
    if (!keptGroup.isEmpty())
        f.setProperty(KeptGroupProperty, keptGroup);
    if (!pic.data.isEmpty()) {
        f.setProperty(PictureDataProperty, pic.data);
        f.setProperty(PictureKindProperty, QString::fromLatin1(pic.kind));
    }
    cursor_.insertImage(f);
    blockEmpty_ = false;
}

void RtfDocumentBuilder::applyParagraph(const ParaState& para, const ListProps& list)
{
    if (!havePara_ || !(para == lastPara_)) {
        QTextBlockFormat f;
        switch (para.align) {
            case 1:
                f.setAlignment(Qt::AlignHCenter);
                break;
            case 2:
                f.setAlignment(Qt::AlignRight);
                break;
            case 3:
                f.setAlignment(Qt::AlignJustify);
                break;
            default:
                f.setAlignment(Qt::AlignLeft);
                break;
        }
        if (para.li)
            f.setLeftMargin(Px(para.li));
        if (para.ri)
            f.setRightMargin(Px(para.ri));
        if (para.fi)
            f.setTextIndent(Px(para.fi));
        if (!bounded_) {
            if (para.sb)
                f.setTopMargin(Px(para.sb));
            if (para.sa)
                f.setBottomMargin(Px(para.sa));
            if (para.sl > 0 && para.slMult)
                f.setLineHeight(para.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
            else if (para.sl > 0)
                f.setLineHeight(Px(para.sl), QTextBlockFormat::MinimumHeight);
            else if (para.sl < 0)
                f.setLineHeight(Px(-para.sl), QTextBlockFormat::FixedHeight);
        }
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
    // Qt's list bookkeeping grows with the square of a list's length, so a very long list goes
    // on as a new list of the same kind (what is written back is the same).
    if (list_ && list == listProps_ && list_->count() < kMaxListItems) {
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
        if (list.start != 1)
            lf.setProperty(ListStartProperty, list.start);
    }
    list_ = cursor_.createList(lf);
    listProps_ = list;
}

void RtfDocumentBuilder::paragraph(const ParaState& para, const ListProps& list, const CharState& chr)
{
    breakIfPending();
    // The paragraph's height: its lines (at least one, in its largest font or its own line
    // spacing) and the space around it.
    const double em =
        std::max(paragraphEm_, EmPx(bounded_ ? std::min(chr.halfPoints, kBoundedHalfPoints) : chr.halfPoints));
    double lines = paragraphLines_ + 1, linePx = paragraphLinePx_ + em * kLineEms;
    if (!bounded_) {
        if (para.sl > 0 && para.slMult)
            linePx *= std::max(1.0, para.sl / 240.0);
        else if (para.sl != 0)
            linePx = std::max(linePx, lines * Px(std::abs(para.sl)));
        linePx += Px(std::max(para.sb, 0)) + Px(std::max(para.sa, 0));
    }
    paragraphLines_ = paragraphLinePx_ = paragraphEm_ = 0;
    addHeight(linePx);
    applyParagraph(para, list);
    // An empty paragraph keeps its font, so that its height stays what it was.
    if (blockEmpty_)
        cursor_.setBlockCharFormat(charFormat(chr));
    pendingBreak_ = true;
}

void RtfDocumentBuilder::finish(const ParaState& para, const ListProps& list, bool hasOpenParagraph)
{
    if (hasOpenParagraph) {
        breakIfPending();
        applyParagraph(para, list);
    }
}

}  // namespace qlr::rtf

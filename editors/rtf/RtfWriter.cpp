/*
 * Serialises a QTextDocument to an RTF byte string in one pass over its blocks. write() resets the
 * per-call state and sends every block through writeBlock, which writes paragraph properties
 * (writeParaStart, writeListText), hyperlink field groups, pictures and formatted text runs. Runs
 * and paragraphs are written as differences from the last written state held in last_ and
 * lastPara_. Fonts and colours are numbered as they are first met, so the body is produced first
 * and the font and colour tables are put in front of it once it is complete. needDelim_ records
 * whether the last output was a control word, so that following literal text gets the separating
 * space RTF needs.
 */
#include "editors/rtf/RtfWriter.h"

#include "editors/rtf/RtfCodePage.h"
#include "editors/rtf/RtfCodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <cmath>

namespace qlr::rtf {

namespace {

// Lower-case hex digits indexed by a nibble, used for \'hh escapes and for picture data.
constexpr char kHex[] = "0123456789abcdef";

// Converts a length to twips at 15 per unit, that is 1440 twips per inch over 96 units per inch;
// e.g. 10.2 gives 153.
int Twips(qreal px)
{
    return int(std::lround(px * 15.0));
}

// Builds a lower-case Roman numeral by greedy subtraction over the table, e.g. 1994 takes m, cm,
// xc, iv to give "mcmxciv". Values outside 1..3999 fall back to decimal digits.
QString Roman(int n, bool upper)
{
    static const std::pair<int, const char*> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                        {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                        {5, "v"},    {4, "iv"},   {1, "i"}};
    QString s;
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    for (const auto& [v, t] : parts)
        while (n >= v) {
            s += QLatin1String(t);
            n -= v;
        }
    return upper ? s.toUpper() : s;
}

// Bijective base-26 letters: 1 gives a, 26 gives z, 27 gives aa. Decrementing before each digit is
// what removes the zero digit. Tracing 28: 27 % 26 = 1 gives b and n becomes 1, then 0 % 26 gives
// a, so the result is "ab". Zero and negative numbers come out as decimal.
QString Alpha(int n, bool upper)
{
    if (n <= 0)
        return QString::number(n);
    QString s;
    while (n > 0) {
        --n;
        s.prepend(QChar((upper ? 'A' : 'a') + n % 26));
        n /= 26;
    }
    return s;
}

// Qt shows "1." while a list has no suffix of its own.
QString NumberSuffix(const QTextListFormat& f)
{
    // hasProperty tells an unset suffix from one set to an empty string, and an empty suffix stays
    // empty.
    return f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
}

bool IsBullet(QTextListFormat::Style s)
{
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare;
}

// Prefers the first non-empty entry of the families list and only then the single-family property.
// An empty result makes callers use the document's default family.
QString FamilyOf(const QTextCharFormat& f)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return f.property(QTextFormat::FontFamily).toString();
}

// The encoded bytes of a document image resource, as PNG unless it already is PNG or JPEG.
QByteArray EncodedResource(const QVariant& resource, QByteArray& kind)
{
    // Bytes with a PNG or JPEG signature pass through untouched. Any other bytes are decoded and
    // encoded again as PNG through the QImage branch, and bytes that decode to nothing give an
    // empty result.
    if (resource.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = resource.toByteArray();
        if (bytes.startsWith("\x89PNG")) {
            kind = "png";
            return bytes;
        }
        if (bytes.startsWith("\xFF\xD8")) {
            kind = "jpeg";
            return bytes;
        }
        return EncodedResource(QImage::fromData(bytes), kind);
    }
    QImage image;
    if (resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    // Anything that is not bytes, an image or a pixmap, or that is a null image, yields an empty
    // result and leaves kind as it was, so the caller drops the picture.
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    kind = "png";
    return png;
}

}  // namespace

// needDelim_ is set because a following letter, digit or space would otherwise be read as part of
// this control word.
void RtfWriter::word(const char* w)
{
    out_.append('\\').append(w);
    needDelim_ = true;
}

void RtfWriter::word(const char* w, long long n)
{
    out_.append('\\').append(w).append(QByteArray::number(n));
    needDelim_ = true;
}

// Font numbers are positions in fonts_ in first-use order, matched by exact family string. They
// become the \fN indices of the font table written at the end.
int RtfWriter::fontIndex(const QString& family)
{
    const qsizetype i = fonts_.indexOf(family);
    if (i >= 0)
        return int(i);
    fonts_.append(family);
    return int(fonts_.size() - 1);
}

// Colours are compared without alpha. The index is 1-based because the colour table opens with an
// empty entry, which leaves 0 for the default colour that Run uses when no brush is set.
int RtfWriter::colorIndex(const QColor& c)
{
    const QRgb rgb = c.rgb() & 0xFFFFFF;
    const qsizetype i = colors_.indexOf(rgb);
    if (i >= 0)
        return int(i) + 1;
    colors_.append(rgb);
    return int(colors_.size());
}

void RtfWriter::writeText(QStringView text, QByteArray& out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            switch (c) {
                case u'\\':
                    out.append("\\\\");
                    needDelim_ = false;
                    continue;
                case u'{':
                    out.append("\\{");
                    needDelim_ = false;
                    continue;
                case u'}':
                    out.append("\\}");
                    needDelim_ = false;
                    continue;
                case u'\t':
                    out.append("\\tab");
                    needDelim_ = true;
                    continue;
                default:
                    break;
            }
            // Other C0 control characters, CR and LF among them, are dropped. Paragraph breaks
            // come from writeBlock's \par, not from the text.
            if (c < 0x20)
                continue;
            // Readers swallow this delimiter space, so it never appears in the text.
            if (needDelim_)
                out.append(' ');
            needDelim_ = false;
            out.append(char(c));
            continue;
        }
        // Line separator, no-break space, soft hyphen and non-breaking hyphen map to their RTF
        // equivalents. The object replacement character is dropped because writeBlock writes
        // pictures itself, and the paragraph separator is dropped as well.
        switch (c) {
            case 0x2028:
                out.append("\\line");
                needDelim_ = true;
                continue;
            case 0x00A0:
                out.append("\\~");
                needDelim_ = false;
                continue;
            case 0x00AD:
                out.append("\\-");
                needDelim_ = false;
                continue;
            case 0x2011:
                out.append("\\_");
                needDelim_ = false;
                continue;
            case 0xFFFC:
            case 0x2029:
                continue;
            default:
                break;
        }
        needDelim_ = false;
        if (const unsigned char b = codepage::ToWindows1252(c)) {
            out.append("\\'").append(kHex[b >> 4]).append(kHex[b & 15]);
        } else {
            // One \uN? per UTF-16 unit: characters above U+FFFF go as their surrogate pair.
            out.append("\\u").append(QByteArray::number(int(int16_t(c)))).append('?');
        }
    }
}

RtfWriter::Run RtfWriter::runOf(const QTextCharFormat& f)
{
    Run r;
    const QString family = FamilyOf(f);
    // An empty family falls back to the document default, so every run gets a real font-table
    // entry.
    r.font = fontIndex(family.isEmpty() ? defaultFamily_ : family);
    // OriginalFontSizeProperty takes precedence over the point size, and a format with neither
    // uses the document's default size.
    const double size = f.hasProperty(OriginalFontSizeProperty)     ? f.doubleProperty(OriginalFontSizeProperty)
                        : f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                    : defaultSize_;
    // RTF \fs counts half points, so 10.5 pt gives 21. The floor of 1 keeps tiny or zero sizes
    // valid.
    r.halfPoints = std::max(1, int(std::lround(size * 2)));
    // Weights from DemiBold upward count as bold, and lighter non-normal weights are written as
    // not bold.
    r.bold = f.fontWeight() >= QFont::DemiBold;
    r.italic = f.fontItalic();
    r.strike = f.fontStrikeOut();
    r.underline = f.underlineStyle();
    // A spell-check underline is written as no underline.
    if (r.underline == QTextCharFormat::SpellCheckUnderline)
        r.underline = QTextCharFormat::NoUnderline;
    // No brush leaves index 0, the default colour, and adds no table entry.
    if (f.foreground().style() != Qt::NoBrush)
        r.fg = colorIndex(f.foreground().color());
    if (f.background().style() != Qt::NoBrush)
        r.bg = colorIndex(f.background().color());
    return r;
}

void RtfWriter::writeRunFormat(const QTextCharFormat& f)
{
    const Run r = runOf(f);
    // Only properties that differ from last_ are written. This relies on last_ matching the
    // reader's current state at this point in the output, which is why write() resets it and
    // closeLink() restores it. The initial font and size of -1 force \f and \fs on the first run.
    if (r == last_)
        return;
    if (r.font != last_.font)
        word("f", r.font);
    if (r.halfPoints != last_.halfPoints)
        word("fs", r.halfPoints);
    if (r.fg != last_.fg)
        word("cf", r.fg);
    if (r.bg != last_.bg)
        word("highlight", r.bg);
    if (r.bold != last_.bold)
        word(r.bold ? "b" : "b0");
    if (r.italic != last_.italic)
        word(r.italic ? "i" : "i0");
    if (r.underline != last_.underline) {
        switch (r.underline) {
            case QTextCharFormat::NoUnderline:
                word("ulnone");
                break;
            case QTextCharFormat::DotLine:
                word("uld");
                break;
            case QTextCharFormat::DashUnderline:
                word("uldash");
                break;
            case QTextCharFormat::WaveUnderline:
                word("ulwave");
                break;
            default:
                word("ul");
                break;
        }
    }
    if (r.strike != last_.strike)
        word(r.strike ? "strike" : "strike0");
    last_ = r;
}

RtfWriter::Para RtfWriter::paraOf(const QTextBlock& block) const
{
    const QTextBlockFormat f = block.blockFormat();
    Para p;
    const Qt::Alignment a = f.alignment();
    // Alignment codes index the align table in writeParaStart: 1 centre, 2 right, 3 justify, and 0
    // left, which is written as nothing. Centre is tested first, so a value carrying both the
    // centre and right bits is centred.
    if (a & Qt::AlignHCenter)
        p.align = 1;
    else if (a & (Qt::AlignRight | Qt::AlignTrailing))
        p.align = 2;
    else if (a & Qt::AlignJustify)
        p.align = 3;
    // The RTF left indent adds the block's margin, its indent level and the list's indent level,
    // each level worth the document's indentWidth.
    qreal left = f.leftMargin() + f.indent() * doc_->indentWidth();
    p.list = block.textList();
    if (p.list)
        left += p.list->format().indent() * doc_->indentWidth();
    p.li = Twips(left);
    p.ri = Twips(f.rightMargin());
    p.fi = Twips(f.textIndent());
    p.sb = Twips(f.topMargin());
    p.sa = Twips(f.bottomMargin());
    switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // Proportional spacing becomes a multiple of 240 with \slmult1, so 150% gives 360. A
            // value of 100% is left out because it is the default.
            if (std::abs(f.lineHeight() - 100) > 0.01) {
                p.sl = int(std::lround(f.lineHeight() * 240 / 100));
                p.slMult = true;
            }
            break;
        case QTextBlockFormat::FixedHeight:
            // A negative \sl means exactly that height, a positive one means at least that height.
            p.sl = -Twips(f.lineHeight());
            break;
        case QTextBlockFormat::MinimumHeight:
            p.sl = Twips(f.lineHeight());
            break;
        default:
            break;
    }
    p.tabs = f.tabPositions();
    return p;
}

// The font of a list number: that of the paragraph's first character, as RichEdit does.
int RtfWriter::numberFont(const QTextBlock& block)
{
    const QTextBlock::iterator first = block.begin();
    // An empty paragraph has no fragment, so the block's own character format is used.
    const QTextCharFormat f = first.atEnd() ? block.charFormat() : first.fragment().charFormat();
    const QString family = FamilyOf(f);
    return fontIndex(family.isEmpty() ? defaultFamily_ : family);
}

void RtfWriter::writeListText(const QTextBlock& block)
{
    // Requires block to be in a list. For bullets symbolFont_ must already be set, which
    // writeParaStart does before its first call here.
    const QTextList* list = block.textList();
    const QTextListFormat lf = list->format();
    if (IsBullet(lf.style())) {
        out_.append("{\\pntext\\f").append(QByteArray::number(symbolFont_)).append("\\'B7\\tab}");
        return;
    }
    // Numbers count from ListStartProperty (1 by default) plus the 0-based item position. Start 1
    // and the third item give 3, written with the default suffix as "3.".
    const int start = lf.hasProperty(ListStartProperty) ? lf.intProperty(ListStartProperty) : 1;
    const int n = start + list->itemNumber(block);
    QString number;
    switch (lf.style()) {
        case QTextListFormat::ListLowerAlpha:
            number = Alpha(n, false);
            break;
        case QTextListFormat::ListUpperAlpha:
            number = Alpha(n, true);
            break;
        case QTextListFormat::ListLowerRoman:
            number = Roman(n, false);
            break;
        case QTextListFormat::ListUpperRoman:
            number = Roman(n, true);
            break;
        default:
            number = QString::number(n);
            break;
    }
    out_.append("{\\pntext\\f").append(QByteArray::number(numberFont(block)));
    // Set by hand because \fN was appended without word(). It is cleared after "\tab}", since a
    // closing brace needs no delimiter.
    needDelim_ = true;
    writeText(QString(lf.numberPrefix() + number + NumberSuffix(lf)), out_);
    out_.append("\\tab}");
    needDelim_ = false;
}

void RtfWriter::writeParaStart(const Para& p, const QTextBlock& block)
{
    // \pard resets every paragraph property, so everything non-default is written again after it
    // and properties at zero can simply be left out.
    word("pard");
    if (p.list) {
        const QTextListFormat lf = p.list->format();
        const bool bullet = IsBullet(lf.style());
        // The Symbol font enters the table only once, at the first bullet paragraph. Its index
        // also gives it charset 2 in the font table.
        if (bullet && symbolFont_ < 0)
            symbolFont_ = fontIndex(QStringLiteral("Symbol"));
        // The \pntext group carries the visible number or bullet for readers that skip the
        // ignorable \*\pn group that follows.
        writeListText(block);
        if (bullet) {
            out_.append("{\\*\\pn\\pnlvlblt\\pnf").append(QByteArray::number(symbolFont_));
            out_.append("\\pnindent0{\\pntxtb\\'B7}}");
        } else {
            const int start = lf.hasProperty(ListStartProperty) ? lf.intProperty(ListStartProperty) : 1;
            out_.append("{\\*\\pn\\pnlvlbody\\pnf").append(QByteArray::number(numberFont(block)));
            // A list that goes on after other paragraphs starts again at the number it had reached.
            out_.append("\\pnindent0\\pnstart").append(QByteArray::number(start + p.list->itemNumber(block)));
            switch (lf.style()) {
                case QTextListFormat::ListLowerAlpha:
                    out_.append("\\pnlcltr");
                    break;
                case QTextListFormat::ListUpperAlpha:
                    out_.append("\\pnucltr");
                    break;
                case QTextListFormat::ListLowerRoman:
                    out_.append("\\pnlcrm");
                    break;
                case QTextListFormat::ListUpperRoman:
                    out_.append("\\pnucrm");
                    break;
                default:
                    out_.append("\\pndec");
                    break;
            }
            // Prefix and suffix each get their own group only when non-empty. needDelim_ makes
            // writeText put a space after the tag.
            for (const auto& [tag, text] :
                 {std::pair{"pntxtb", lf.numberPrefix()}, std::pair{"pntxta", NumberSuffix(lf)}}) {
                if (text.isEmpty())
                    continue;
                out_.append("{\\").append(tag);
                needDelim_ = true;
                writeText(text, out_);
                out_.append('}');
            }
            out_.append('}');
        }
        // Every list group ends on a brace, so no delimiter is pending.
        needDelim_ = false;
    }
    if (p.fi)
        word("fi", p.fi);
    if (p.li)
        word("li", p.li);
    if (p.ri)
        word("ri", p.ri);
    if (p.sb)
        word("sb", p.sb);
    if (p.sa)
        word("sa", p.sa);
    // \slmult must follow \sl: with 1, \sl is a multiple of single spacing, and with 0 it is a
    // height in twips.
    if (p.sl) {
        word("sl", p.sl);
        word("slmult", p.slMult ? 1 : 0);
    }
    static const char* const align[] = {nullptr, "qc", "qr", "qj"};
    if (p.align)
        word(align[p.align]);
    // The tab kind word has to come before the \tx it qualifies. Left tabs are the default and
    // take only \tx.
    for (const QTextOption::Tab& t : p.tabs) {
        if (t.type == QTextOption::RightTab)
            word("tqr");
        else if (t.type == QTextOption::CenterTab)
            word("tqc");
        else if (t.type == QTextOption::DelimiterTab)
            word("tqdec");
        word("tx", Twips(t.position));
    }
}

void RtfWriter::writePicture(const QTextImageFormat& f)
{
    // A group kept verbatim from reading is copied out byte for byte and wins over any image data.
    const QByteArray kept = f.property(KeptGroupProperty).toByteArray();
    if (!kept.isEmpty()) {
        out_.append(kept);
        needDelim_ = false;
        return;
    }
    // Stored data is used only when its kind is png or jpeg. Otherwise the image resource named by
    // the format is encoded again, and an image with no usable data is left out entirely.
    QByteArray data = f.property(PictureDataProperty).toByteArray();
    QByteArray kind = f.property(PictureKindProperty).toString().toLatin1();
    if (data.isEmpty() || (kind != "png" && kind != "jpeg"))
        data = EncodedResource(doc_->resource(QTextDocument::ImageResource, QUrl(f.name())), kind);
    if (data.isEmpty())
        return;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // \picw and \pich are the pixel size read from the image header. The goal sizes use the
    // format's width and height when they are set, otherwise those pixel sizes, converted to
    // twips.
    const QSize pixels = QImageReader(&buffer).size();
    const double w = f.width() > 0 ? f.width() : pixels.width();
    const double h = f.height() > 0 ? f.height() : pixels.height();
    out_.append(kind == "jpeg" ? "{\\pict\\jpegblip" : "{\\pict\\pngblip");
    out_.append("\\picw").append(QByteArray::number(pixels.width()));
    out_.append("\\pich").append(QByteArray::number(pixels.height()));
    out_.append("\\picwgoal").append(QByteArray::number(Twips(w)));
    out_.append("\\pichgoal").append(QByteArray::number(Twips(h)));
    out_.append("\r\n");
    const qsizetype old = out_.size();
    // The hex dump puts a CRLF after every 64 input bytes and after the last one. The buffer grows
    // by two characters per byte plus two per line, so 100 bytes make 2 lines and 204 characters,
    // and the loop fills it without reallocating.
    const qsizetype lines = (data.size() + 63) / 64;
    out_.resize(old + data.size() * 2 + lines * 2);
    char* d = out_.data() + old;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        *d++ = kHex[b >> 4];
        *d++ = kHex[b & 15];
        if (i % 64 == 63 || i == data.size() - 1) {
            *d++ = '\r';
            *d++ = '\n';
        }
    }
    out_.append('}');
    needDelim_ = false;
}

void RtfWriter::closeLink()
{
    if (openLink_.isEmpty())
        return;
    // Closes the innermost text group, the \fldrslt group and the \field group opened in
    // writeBlock. Formatting changed inside the link ends with those groups, so last_ goes back to
    // the state from before the link.
    out_.append("}}}");
    needDelim_ = false;
    last_ = beforeLink_;
    openLink_.clear();
}

void RtfWriter::writeBlock(const QTextBlock& block)
{
    const Para p = paraOf(block);
    // A new \pard is written for the first paragraph, when paragraph properties change, and at the
    // first item of a list so that its numbering starts again. A later item of the same list with
    // the same properties only needs its \pntext.
    if (!havePara_ || !(p == lastPara_) || (p.list && block.textList()->itemNumber(block) == 0)) {
        writeParaStart(p, block);
    } else if (p.list) {
        writeListText(block);
    }
    havePara_ = true;
    lastPara_ = p;

    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const QTextCharFormat f = frag.charFormat();
        const QString href = f.isAnchor() ? f.anchorHref() : QString();
        // A link is opened or switched whenever the fragment's href differs from the open one.
        // closeLink does nothing when no link is open.
        if (href != openLink_) {
            closeLink();
            if (!href.isEmpty()) {
                beforeLink_ = last_;
                out_.append("{\\field{\\*\\fldinst{HYPERLINK \"");
                needDelim_ = false;
                // The URL goes through writeText, so backslashes and braces in it are escaped.
                writeText(href, out_);
                out_.append("\"}}{\\fldrslt{");
                openLink_ = href;
            }
        }
        // An image fragment writes one picture per U+FFFC in its text, and no run format or text.
        if (f.isImageFormat()) {
            const QString text = frag.text();
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i].unicode() == 0xFFFC)
                    writePicture(f.toImageFormat());
            continue;
        }
        writeRunFormat(f);
        writeText(frag.text(), out_);
    }
    // Links are closed before \par, so a field group never spans paragraphs.
    closeLink();
    // length() counts the block's separator, so 1 means an empty paragraph. Writing its character
    // format keeps that empty line's font and size.
    if (block.length() <= 1)
        writeRunFormat(block.charFormat());
    out_.append("\\par\r\n");
    needDelim_ = false;
}

QByteArray RtfWriter::write(const QTextDocument* doc)
{
    // Clears the state left by any earlier call.
    doc_ = doc;
    out_.clear();
    fonts_.clear();
    colors_.clear();
    symbolFont_ = -1;
    last_ = Run{};
    havePara_ = false;
    openLink_.clear();
    // A null document still gives a valid RTF document with one empty paragraph.
    if (!doc)
        return QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\pard\\par\r\n}\r\n");
    const QFont font = doc->defaultFont();
    defaultFamily_ = font.family();
    // A font sized in pixels reports no point size, and 12 is used in that case.
    defaultSize_ = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    out_.reserve(doc->characterCount() * 2 + 1024);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        writeBlock(b);
    // The body comes first because the font and colour tables are only known once every run is
    // written. out_ is then reused for the header.
    const QByteArray body = std::move(out_);

    out_ = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        out_.append("{\\f").append(QByteArray::number(i));
        // The Symbol font is declared with charset 2, every other font with charset 0.
        out_.append(i == symbolFont_ ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
        needDelim_ = false;
        // needDelim_ is cleared because the charset word already ends in a space.
        writeText(fonts_[i], out_);
        out_.append(";}");
    }
    out_.append("}\r\n");
    if (!colors_.isEmpty()) {
        // The leading ';' is the empty entry 0 that colorIndex's 1-based numbers skip.
        out_.append("{\\colortbl ;");
        for (const QRgb c : colors_) {
            out_.append("\\red").append(QByteArray::number(qRed(c)));
            out_.append("\\green").append(QByteArray::number(qGreen(c)));
            out_.append("\\blue").append(QByteArray::number(qBlue(c))).append(';');
        }
        out_.append("}\r\n");
    }
    out_.append("{\\*\\generator Quillary;}\\viewkind4\\uc1");
    out_.append(body);
    out_.append("}\r\n");
    return std::move(out_);
}

}  // namespace qlr::rtf

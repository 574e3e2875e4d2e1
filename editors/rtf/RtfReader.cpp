/*
 * Reads RTF bytes token by token and reports body text runs, paragraph ends, pictures and a final
 * call to an RtfSink. A stack of Group records holds each brace level's destination, character and
 * paragraph state and code page; a new group copies its parent's state, and when a group that owns
 * a destination closes, its result (a hyperlink target, list numbering, a decoded picture) is
 * handed to the parent or the sink. Body bytes are decoded through the group's code page and
 * gathered while the character state stays the same, then flushed before any format change,
 * paragraph end or picture. The font, color and list tables fill maps that later text and
 * paragraphs look up. In plain mode paragraph ends become newlines in the gathered text instead of
 * sink calls, and pictures are not decoded.
 */
#include "editors/rtf/RtfReader.h"

#include "editors/rtf/RtfCodePage.h"

#include <algorithm>
#include <cstring>

namespace qlr::rtf {

namespace {

// 1440 twips make an inch, so this is 22 inches; Twips clamps indents, spacing and line spacing to
// this range in either sign, and tab stops use it as their upper bound.
constexpr int32_t kMaxTwips = 31680;  // 22 inches: more is never meant

int32_t Twips(int32_t v)
{
    return std::clamp(v, -kMaxTwips, kMaxTwips);
}

// The array is zero-terminated unless all 8 units are used, so the scan stops at the first zero or
// at the array's end.
QString Chars(const std::array<char16_t, 8>& a)
{
    qsizetype n = 0;
    while (n < qsizetype(a.size()) && a[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(a.data()), n);
}

// Only the first 7 units are copied, so the last always stays zero and Chars finds an end;
// "1234567890" is kept as "1234567".
void SetChars(std::array<char16_t, 8>& a, const QString& s)
{
    a.fill(0);
    for (qsizetype i = 0; i < s.size() && i < qsizetype(a.size()) - 1; ++i)
        a[i] = s[i].unicode();
}

// The line separator 0x2028 is not in this set, so \line survives as a break within the paragraph.
bool Unwanted(char16_t c)
{
    // Qt keeps these for its own structure; from a file they would break the document.
    return (c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1;
}

// The target of a field instruction such as HYPERLINK "https://..." or HYPERLINK \l "anchor".
QString HyperlinkTarget(const QString& inst)
{
    // Traced: HYPERLINK \l "top" gives prefix "#" and target "top", so "#top"; an unquoted target
    // is its first word; a missing closing quote takes the rest of the text; 9 is the length of
    // "HYPERLINK". An empty target gives a null string, which callers treat as no link.
    const QString s = inst.trimmed();
    if (!s.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    QString rest = s.mid(9).trimmed();
    QString prefix;
    if (rest.startsWith(QLatin1String("\\l"))) {
        prefix = QStringLiteral("#");
        rest = rest.mid(2).trimmed();
    }
    QString target;
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.indexOf(u'"', 1);
        target = rest.mid(1, end < 0 ? -1 : end - 1);
    } else {
        target = rest.section(u' ', 0, 0);
    }
    return target.isEmpty() ? QString() : prefix + target;
}

// Maps a \levelnfc code to a list style; every code not listed here, including 0, numbers in
// decimal.
ListProps::Style StyleOfNfc(int nfc)
{
    switch (nfc) {
        case 1:
            return ListProps::UpperRoman;
        case 2:
            return ListProps::LowerRoman;
        case 3:
            return ListProps::UpperAlpha;
        case 4:
            return ListProps::LowerAlpha;
        case 23:
            return ListProps::Bullet;
        case 255:
            return ListProps::None;
        default:
            return ListProps::Decimal;
    }
}

}  // namespace

QString ListProps::prefixText() const
{
    return Chars(prefix);
}
QString ListProps::suffixText() const
{
    return Chars(suffix);
}

// Returns false, without calling the sink, unless the text starts with {\rtf after an optional
// byte-order mark and whitespace; otherwise it reads to the end or to the brace that closes the
// outermost group and calls finish exactly once.
bool RtfReader::parse(const QByteArray& rtf, RtfSink& sink)
{
    qsizetype begin = 0;
    if (rtf.startsWith("\xEF\xBB\xBF"))
        begin = 3;
    while (begin < rtf.size() && (rtf[begin] == ' ' || rtf[begin] == '\t' || rtf[begin] == '\r' || rtf[begin] == '\n'))
        ++begin;
    if (rtf.size() - begin < 5 || std::memcmp(rtf.constData() + begin, "{\\rtf", 5) != 0)
        return false;

    sink_ = &sink;
    input_ = &rtf;
    // The tokenizer's offsets count from begin; base_ keeps that start so a group's offsets can
    // slice its original bytes out of input_.
    RtfTokenizer tok(rtf.constData() + begin, size_t(rtf.size() - begin));
    tok_ = &tok;
    base_ = begin;
    stack_.reserve(64);
    if (!plain_)
        run_.reserve(4096);

    while (!done_) {
        RtfTokenizer::Token t = tok.next();
        if (t.type == RtfTokenizer::Type::End)
            break;
        if (ucSkip_ > 0) {
            // The characters after \uN stand in for readers without Unicode: skip \ucN of them.
            switch (t.type) {
                case RtfTokenizer::Type::GroupStart:
                case RtfTokenizer::Type::GroupEnd:
                    ucSkip_ = 0;
                    break;
                case RtfTokenizer::Type::Text: {
                    const size_t n = std::min<size_t>(t.text.size(), size_t(ucSkip_));
                    ucSkip_ -= int(n);
                    t.text.remove_prefix(n);
                    if (t.text.empty())
                        continue;
                    break;
                }
                case RtfTokenizer::Type::ControlWord:
                    // \bin bytes must be taken from the tokenizer even when skipped, or they would
                    // be read as RTF.
                    if (t.text == "bin")
                        tok.binary(t.hasParam ? t.param : 0);
                    --ucSkip_;
                    continue;
                default:
                    --ucSkip_;
                    continue;
            }
        }
        switch (t.type) {
            case RtfTokenizer::Type::GroupStart:
                // A nested group starts with its parent's state but owns no destination and has no
                // pending \*, so closing it never repeats the parent's destination work; start
                // marks where its original bytes begin.
                if (stack_.empty()) {
                    stack_.push_back(Group{});
                } else if (overflow_ > 0 || int(stack_.size()) >= kMaxDepth) {
                    ++overflow_;  // too deep: the group is read past, not into
                } else {
                    // Pending double-byte input is decoded before the new group can change the
                    // code page.
                    flushPending();
                    Group g = top();
                    g.ownsDest = false;
                    g.starred = false;
                    g.start = t.offset;
                    stack_.push_back(g);
                }
                break;
            case RtfTokenizer::Type::GroupEnd:
                if (overflow_ > 0) {
                    --overflow_;
                    break;
                }
                // The offset past the closing brace makes a kept group's bytes include that brace.
                onGroupEnd(t.offset + 1);
                if (stack_.empty())
                    done_ = true;  // whatever follows the last brace is not RTF
                break;
            case RtfTokenizer::Type::ControlWord:
                if (overflow_ > 0 || stack_.empty()) {
                    if (t.text == "bin")
                        tok.binary(t.hasParam ? t.param : 0);
                    break;
                }
                onWord(t);
                break;
            case RtfTokenizer::Type::ControlSymbol:
                if (overflow_ == 0 && !stack_.empty())
                    onSymbol(t.byte);
                break;
            case RtfTokenizer::Type::HexByte:
                if (overflow_ == 0 && !stack_.empty())
                    onBytes(reinterpret_cast<const char*>(&t.byte), 1);
                break;
            case RtfTokenizer::Type::Text:
                if (overflow_ == 0 && !stack_.empty())
                    onBytes(t.text.data(), t.text.size());
                break;
            default:
                break;
        }
    }
    // A truncated text: close what is still open.
    while (!stack_.empty())
        onGroupEnd(tok.position());
    flushRun();
    // finalPara_ is the paragraph state that the outermost group had when it closed, which lets
    // the sink format text that had no closing \par.
    sink.finish(finalPara_, listOf(finalPara_), openParagraph_);
    tok_ = nullptr;
    return true;
}

// Marking ownership is what makes onGroupEnd act on this destination; child groups inherit dest
// but not ownership.
void RtfReader::setDestination(Dest d)
{
    top().dest = d;
    top().ownsDest = true;
}

bool RtfReader::bodyLike() const
{
    return stack_.back().dest == Dest::Body;
}

// A font index below zero means the \deff font; a font with no code page of its own, or an unknown
// font, falls back to the document code page. With \ansicpg1251 and a font without \fcharset, text
// decodes in 1251.
void RtfReader::updateCodePage()
{
    Group& g = top();
    const auto it = fonts_.find(g.chr.font < 0 ? defaultFont_ : g.chr.font);
    g.codePage = it != fonts_.end() && it->second.codePage ? it->second.codePage : ansiCodePage_;
}

// Outside plain mode each gathered run has a single character state: a change sends the text so
// far to the sink before the new text is added. A tab owed by a previous cell is written here, so
// it only appears once more of the row follows.
void RtfReader::prepareRun()
{
    if (!plain_) {
        const CharState& c = top().chr;
        if (!(c == runChr_)) {
            flushRun();
            runChr_ = c;
        }
    }
    if (cellPending_) {
        cellPending_ = false;
        text_->append(u'\t');
    }
    openParagraph_ = true;
}

void RtfReader::flushRun()
{
    if (plain_ || run_.isEmpty())
        return;
    sink_->text(run_, runChr_);
    run_.truncate(0);
}

// Single-byte path: the text grows by n, filtered characters are written in place, then it is cut
// to what was kept; bytes decoding to "a", a control character and "b" leave "ab". The double-byte
// path decodes first and compacts in place, checking only characters outside the common range
// against Unwanted.
void RtfReader::appendDecoded(const char* p, size_t n, int cp)
{
    prepareRun();
    QString& t = *text_;
    const qsizetype old = t.size();
    if (!codepage::IsDoubleByte(cp)) {
        // Decode and filter in one pass: this loop carries most of every text. Single-byte code
        // pages hold no Qt structure characters, only control characters to drop.
        const char16_t* table = codepage::SingleByteTable(cp);
        t.resize(old + qsizetype(n));
        QChar* const begin = t.data() + old;
        QChar* d = begin;
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = table[static_cast<unsigned char>(p[i])];
            // 0xA0 is the non-breaking space; plain mode turns it into an ordinary space.
            if (c >= 0x20 && c != 0xA0)
                *d++ = QChar(c);
            else if (c == 0xA0)
                *d++ = QChar(plain_ ? u' ' : c);
            else if (c == u'\t')
                *d++ = QChar(c);
        }
        t.truncate(old + (d - begin));
        return;
    }
    codepage::Append(t, p, n, cp);
    QChar* d = t.data();
    qsizetype out = old;
    for (qsizetype i = old; i < t.size(); ++i) {
        const char16_t c = d[i].unicode();
        if (c >= 0x20 && c != 0xA0 && c < 0x2029) {
            d[out++] = d[i];
        } else if (!Unwanted(c)) {
            d[out++] = plain_ && c == 0xA0 ? QChar(u' ') : d[i];
        }
    }
    t.truncate(out);
}

void RtfReader::flushPending()
{
    if (pending_.empty())
        return;
    appendDecoded(pending_.data(), pending_.size(), pendingCodePage_);
    pending_.clear();
}

// Routes one character by destination: field instructions and numbering text collect in destText_,
// font names follow their raw bytes (decoded first to keep the order, up to 256 characters), and
// only body text reaches the document; every other destination drops it.
void RtfReader::body(char16_t c)
{
    Group& g = top();
    if (g.dest == Dest::FieldInst || g.dest == Dest::PnTxtA || g.dest == Dest::PnTxtB) {
        destText_.append(QChar(c));
        return;
    }
    if (g.dest == Dest::FontTable) {
        decodeFontName();
        if (!Unwanted(c) && fontNameText_.size() < 256)
            fontNameText_.append(QChar(c));
        return;
    }
    if (g.dest != Dest::Body || Unwanted(c))
        return;
    flushPending();
    prepareRun();
    if (plain_ && c == 0x2028)
        c = u'\n';
    else if (plain_ && c == 0xA0)
        c = u' ';
    text_->append(QChar(c));
}

// Traced: "a\cell b\cell\row" gives "a", then b writes the owed tab for "a\tb", and \row clears
// the last one so no tab trails the row. Two \cell in a row write the tab here, so empty cells
// keep their separators.
void RtfReader::bodyCell()
{
    // Cells come out as tab-separated text; the tab is written only when more follows in the row.
    if (top().dest != Dest::Body)
        return;
    flushPending();
    if (cellPending_) {
        prepareRun();  // writes the pending tab
    }
    cellPending_ = true;
    openParagraph_ = true;
}

// Pending bytes and the gathered run go out first so the paragraph's text reaches the sink before
// its end; list numbering is resolved from the paragraph state at this moment.
void RtfReader::endParagraph()
{
    if (top().dest != Dest::Body)
        return;
    flushPending();
    flushRun();
    cellPending_ = false;
    if (plain_)
        text_->append(u'\n');
    else
        sink_->paragraph(top().para, listOf(top().para), top().chr);
    openParagraph_ = false;
}

// prepareRun writes any owed cell tab and opens the paragraph; the run is flushed so text before
// the picture reaches the sink before it.
void RtfReader::emitPicture(const DecodedPicture& pic, const QByteArray& kept)
{
    flushPending();
    prepareRun();
    if (plain_) {
        text_->append(QChar(0xFFFC));  // one character, as the document counts a picture
        return;
    }
    flushRun();
    sink_->picture(pic, kept, top().chr);
}

// Name bytes decode with the code page of the entry's \fcharset when that came before them, else
// the document code page.
void RtfReader::decodeFontName()
{
    if (fontName_.empty())
        return;
    const auto it = fonts_.find(fontEntry_);
    const int cp = it != fonts_.end() && it->second.codePage ? it->second.codePage : ansiCodePage_;
    codepage::Append(fontNameText_, fontName_.data(), fontName_.size(), cp);
    fontName_.clear();
}

// Runs on ';', on a new \f and when the table closes; an empty name leaves the entry's name as it
// was.
void RtfReader::finishFontEntry()
{
    if (fontEntry_ >= 0) {
        decodeFontName();
        const QString name = fontNameText_.trimmed();
        if (!name.isEmpty())
            fonts_[fontEntry_].name = name;
    }
    fontName_.clear();
    fontNameText_.clear();
}

// An old-style \pn numbering wins; otherwise \ls finds an override, the override finds a list, and
// \ilvl picks a level, clamped to the last one defined, so \ilvl5 on a three-level list uses level
// 2. Numbered styles get a "." after the number; any missing link in the chain means no list.
ListProps RtfReader::listOf(const ParaState& p) const
{
    if (p.pn.style != ListProps::None)
        return p.pn;
    if (p.ls <= 0)
        return {};
    const auto o = overrides_.find(p.ls);
    if (o == overrides_.end())
        return {};
    const auto l = lists_.find(o->second);
    if (l == lists_.end() || l->second.empty())
        return {};
    const ListLevelDef& def = l->second[std::min<size_t>(size_t(p.ilvl), l->second.size() - 1)];
    ListProps props;
    props.style = def.style;
    props.start = def.start;
    props.level = p.ilvl;
    if (def.style != ListProps::Bullet && def.style != ListProps::None)
        SetChars(props.suffix, QStringLiteral("."));
    return props;
}

void RtfReader::onBytes(const char* p, size_t n)
{
    Group& g = top();
    switch (g.dest) {
        case Dest::Body:
            // A lead byte may come as \'hh and its trail byte as plain text, so bytes are gathered
            // until something else happens; a change of code page flushes the earlier bytes first.
            if (codepage::IsDoubleByte(g.codePage)) {
                // Double-byte characters may be split over \'hh and plain bytes: decode them together.
                if (pendingCodePage_ != g.codePage)
                    flushPending();
                pendingCodePage_ = g.codePage;
                pending_.append(p, n);
            } else {
                flushPending();
                appendDecoded(p, n, g.codePage);
            }
            break;
        case Dest::FontTable:
            for (size_t i = 0; i < n; ++i) {
                if (p[i] == ';')
                    finishFontEntry();
                else if (fontName_.size() < 256)
                    fontName_.push_back(p[i]);
            }
            break;
        case Dest::ColorTable:
            // Each ';' ends a color entry: one with no \red, \green or \blue is an invalid QColor,
            // and missing components count as 0, so "\red255;" gives (255, 0, 0). Past
            // kMaxTableEntries, entries are dropped.
            for (size_t i = 0; i < n; ++i) {
                if (p[i] != ';')
                    continue;
                if (colors_.size() < kMaxTableEntries)
                    colors_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                                          ? QColor()
                                          : QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)));
                red_ = green_ = blue_ = -1;
            }
            break;
        case Dest::Picture:
            if (plain_)
                break;
            // Characters other than hex digits, such as line breaks, are passed over; digits pair
            // up high nibble first, and a lone last digit never reaches the data.
            for (size_t i = 0; i < n; ++i) {
                const char c = p[i];
                int v;
                if (c >= '0' && c <= '9')
                    v = c - '0';
                else if (c >= 'a' && c <= 'f')
                    v = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    v = c - 'A' + 10;
                else
                    continue;
                if (nibble_ < 0) {
                    nibble_ = v;
                } else {
                    pict_.data.append(char(nibble_ * 16 + v));
                    nibble_ = -1;
                }
            }
            break;
        case Dest::FieldInst:
        case Dest::PnTxtA:
        case Dest::PnTxtB:
            // Instruction and numbering bytes stop being added once destText_ reaches 4096
            // characters.
            if (destText_.size() < 4096)
                codepage::Append(destText_, p, n, g.codePage);
            break;
        default:
            break;
    }
}

// \* marks the group so the next control word is checked as a destination. Escaped braces and
// backslashes go through onBytes so they follow the destination's rules like any other byte.
void RtfReader::onSymbol(unsigned char c)
{
    Group& g = top();
    if (g.dest == Dest::Skip)
        return;
    switch (c) {
        case '*':
            g.starred = true;
            break;
        case '~':
            body(0x00A0);
            break;
        case '-':
            body(0x00AD);
            break;
        case '_':
            body(0x2011);
            break;
        case '\\':
        case '{':
        case '}':
            onBytes(reinterpret_cast<const char*>(&c), 1);
            break;
        case '\t':
            body(u'\t');
            break;
        default:
            break;
    }
}

// \bin is handled before the Skip check because its binary data has to be consumed from the
// tokenizer in every destination, or the bytes would be read as RTF.
void RtfReader::onWord(const RtfTokenizer::Token& t)
{
    flushPending();
    const ControlWord cw = LookUpControlWord(t.text);
    Group& g = top();
    const int32_t p = t.hasParam ? t.param : cw.defaultParam;
    if (cw.word == Word::Bin) {
        const RtfTokenizer::Token data = tok_->binary(p);
        if (g.dest == Dest::Picture && !plain_)
            pict_.data.append(data.text.data(), qsizetype(data.text.size()));
        g.starred = false;
        return;
    }
    if (g.dest == Dest::Skip)
        return;
    if (g.starred) {
        // {\*\word ...}: a destination this reader does not know is passed over whole.
        g.starred = false;
        // A known destination word after \* goes on as though it had no star.
        if (cw.kind != WordKind::Destination || cw.word == Word::SkipDestination) {
            setDestination(Dest::Skip);
            return;
        }
    }
    CharState& c = g.chr;
    ParaState& para = g.para;
    switch (cw.word) {
        case Word::Ansi:
            // These words set the document code page and recompute the current group's, which text
            // decodes with from then on.
            ansiCodePage_ = 1252;
            updateCodePage();
            break;
        case Word::Mac:
            ansiCodePage_ = 10000;
            updateCodePage();
            break;
        case Word::Pc:
            ansiCodePage_ = 437;
            updateCodePage();
            break;
        case Word::Pca:
            ansiCodePage_ = 850;
            updateCodePage();
            break;
        case Word::AnsiCpg:
            if (p > 0)
                ansiCodePage_ = p;
            updateCodePage();
            break;
        case Word::Deff:
            defaultFont_ = p;
            break;
        case Word::Uc:
            g.uc = std::clamp(p, 0, 16);
            break;
        case Word::U:
            body(char16_t(uint16_t(p & 0xFFFF)));
            ucSkip_ = g.uc;
            break;
        case Word::F:
            // In the font table a \f finishes the previous entry and starts a fresh one; past
            // kMaxTableEntries a new font number is ignored, while a font number already present
            // can still be redefined.
            if (g.dest == Dest::FontTable) {
                finishFontEntry();
                fontEntry_ = -1;
                if (fonts_.size() < kMaxTableEntries || fonts_.count(p)) {
                    fontEntry_ = p;
                    fonts_[p] = FontEntry{};
                }
            } else {
                c.font = p;
                updateCodePage();
            }
            break;
        case Word::FCharset:
            if (g.dest == Dest::FontTable && fontEntry_ >= 0) {
                FontEntry& f = fonts_[fontEntry_];
                f.charset = p;
                f.codePage = codepage::FromCharset(p);
            }
            break;
        case Word::Red:
            red_ = std::clamp(p, 0, 255);
            break;
        case Word::Green:
            green_ = std::clamp(p, 0, 255);
            break;
        case Word::Blue:
            blue_ = std::clamp(p, 0, 255);
            break;
        case Word::Plain: {
            // The link index is kept because it lives on the field's character state, not on the
            // text's formatting.
            const int32_t link = c.link;
            c = CharState{};
            c.link = link;  // \plain inside a link's result does not end the link
            updateCodePage();
            break;
        }
        case Word::B:
            c.bold = p != 0;
            break;
        case Word::I:
            c.italic = p != 0;
            break;
        case Word::Ul:
            c.underline = p ? UlSingle : UlNone;
            break;
        case Word::UlNone:
            c.underline = UlNone;
            break;
        case Word::UlD:
            c.underline = p ? UlDotted : UlNone;
            break;
        case Word::UlDb:
            c.underline = p ? UlDouble : UlNone;
            break;
        case Word::UlW:
            c.underline = p ? UlWords : UlNone;
            break;
        case Word::UlDash:
            c.underline = p ? UlDash : UlNone;
            break;
        case Word::UlWave:
            c.underline = p ? UlWave : UlNone;
            break;
        case Word::UlTh:
            c.underline = p ? UlThick : UlNone;
            break;
        case Word::Strike:
        case Word::StrikeD:
            c.strike = p != 0;
            break;
        case Word::Fs:
            // Half points: 0 or a negative size means 24 (12 points), and sizes are capped at
            // 3276.
            c.halfPoints = p <= 0 ? 24 : std::min(p, 3276);
            break;
        case Word::Cf:
            c.fg = std::max(p, 0);
            break;
        case Word::Highlight:
        case Word::Cb:
        case Word::ChCbPat:
            c.bg = std::max(p, 0);
            break;
        case Word::Pard:
            // \pard resets all paragraph state, including tab stops and list numbering.
            para = ParaState{};
            break;
        case Word::Li:
            para.li = Twips(p);
            break;
        case Word::Ri:
            para.ri = Twips(p);
            break;
        case Word::Fi:
            para.fi = Twips(p);
            break;
        case Word::Sa:
            para.sa = Twips(p);
            break;
        case Word::Sb:
            para.sb = Twips(p);
            break;
        case Word::Sl:
            para.sl = Twips(p);
            break;
        case Word::SlMult:
            para.slMult = p != 0;
            break;
        case Word::Ql:
            para.align = 0;
            break;
        case Word::Qc:
            para.align = 1;
            break;
        case Word::Qr:
            para.align = 2;
            break;
        case Word::Qj:
            para.align = 3;
            break;
        case Word::Tx:
            // A tab type word applies to the next \tx only; stops beyond kMaxTabs are dropped, but
            // the type is still reset.
            if (para.tabCount < ParaState::kMaxTabs) {
                para.tabs[para.tabCount] = std::clamp(p, 0, kMaxTwips);
                para.tabTypes[para.tabCount] = para.nextTabType;
                ++para.tabCount;
            }
            para.nextTabType = 0;
            break;
        case Word::Tqr:
            para.nextTabType = 1;
            break;
        case Word::Tqc:
            para.nextTabType = 2;
            break;
        case Word::Tqdec:
            para.nextTabType = 3;
            break;
        case Word::InTbl:
            para.inTable = true;
            break;
        case Word::Ls:
            if (g.dest == Dest::ListOverride)
                overrideLs_ = p;
            else
                para.ls = p;
            break;
        case Word::Ilvl:
            para.ilvl = std::clamp(p, 0, 8);
            break;
        // Page, section and row ends all end the paragraph; a row also drops its pending cell tab
        // there.
        case Word::Par:
        case Word::Page:
        case Word::Sect:
        case Word::Row:
            endParagraph();
            break;
        case Word::Cell:
        case Word::NestCell:
            bodyCell();
            break;
        case Word::Line:
            body(0x2028);
            break;
        case Word::Tab:
            body(u'\t');
            break;
        case Word::EmDash:
            body(0x2014);
            break;
        case Word::EnDash:
            body(0x2013);
            break;
        case Word::LQuote:
            body(0x2018);
            break;
        case Word::RQuote:
            body(0x2019);
            break;
        case Word::LDblQuote:
            body(0x201C);
            break;
        case Word::RDblQuote:
            body(0x201D);
            break;
        case Word::Bullet:
            body(0x2022);
            break;
        case Word::EmSpace:
            body(0x2003);
            break;
        case Word::EnSpace:
            body(0x2002);
            break;
        case Word::QmSpace:
            body(0x2005);
            break;
        case Word::Zwj:
            body(0x200D);
            break;
        case Word::Zwnj:
            body(0x200C);
            break;
        case Word::LtrMark:
            body(0x200E);
            break;
        case Word::RtlMark:
            body(0x200F);
            break;
        case Word::PnLvlBlt:
            // A bullet set by \pnlvlblt is kept against later number formats; only \pnlvlbody
            // turns it back into decimal.
            para.pn.style = ListProps::Bullet;
            break;
        case Word::PnLvlBody:
            if (para.pn.style == ListProps::None || para.pn.style == ListProps::Bullet)
                para.pn.style = ListProps::Decimal;
            break;
        case Word::PnDec:
            if (para.pn.style != ListProps::Bullet)
                para.pn.style = ListProps::Decimal;
            break;
        case Word::PnUcLtr:
            if (para.pn.style != ListProps::Bullet)
                para.pn.style = ListProps::UpperAlpha;
            break;
        case Word::PnLcLtr:
            if (para.pn.style != ListProps::Bullet)
                para.pn.style = ListProps::LowerAlpha;
            break;
        case Word::PnUcRm:
            if (para.pn.style != ListProps::Bullet)
                para.pn.style = ListProps::UpperRoman;
            break;
        case Word::PnLcRm:
            if (para.pn.style != ListProps::Bullet)
                para.pn.style = ListProps::LowerRoman;
            break;
        case Word::PnStart:
            para.pn.start = std::clamp(p, 0, 32767);
            break;
        case Word::LevelNfc:
            if (g.dest == Dest::ListLevel && !listLevels_.empty())
                listLevels_.back().style = StyleOfNfc(p);
            break;
        case Word::LevelStartAt:
            if (g.dest == Dest::ListLevel && !listLevels_.empty())
                listLevels_.back().start = std::clamp(p, 0, 32767);
            break;
        case Word::ListId:
            if (g.dest == Dest::List)
                listId_ = p;
            else if (g.dest == Dest::ListOverride)
                overrideListId_ = p;
            break;
        case Word::PngBlip:
            if (g.dest == Dest::Picture)
                pict_.kind = PictureSource::Kind::Png;
            break;
        case Word::JpegBlip:
            if (g.dest == Dest::Picture)
                pict_.kind = PictureSource::Kind::Jpeg;
            break;
        case Word::DiBitmap:
            if (g.dest == Dest::Picture)
                pict_.kind = PictureSource::Kind::Dib;
            break;
        case Word::WBitmap:
            if (g.dest == Dest::Picture)
                pict_.kind = PictureSource::Kind::WBitmap;
            break;
        case Word::WMetafile:
            if (g.dest == Dest::Picture)
                pict_.kind = PictureSource::Kind::WMetafile;
            break;
        case Word::EmfBlip:
            if (g.dest == Dest::Picture)
                pict_.kind = PictureSource::Kind::Emf;
            break;
        case Word::MacPict:
        case Word::PmMetafile:
            if (g.dest == Dest::Picture)
                pict_.kind = PictureSource::Kind::Other;
            break;
        case Word::PicW:
            // The picture size words write pict_ in any destination; \pict resets pict_, so only
            // those after it count.
            pict_.picW = std::clamp(p, 0, 1000000);
            break;
        case Word::PicH:
            pict_.picH = std::clamp(p, 0, 1000000);
            break;
        case Word::PicWGoal:
            pict_.goalW = std::clamp(p, 0, 1000000);
            break;
        case Word::PicHGoal:
            pict_.goalH = std::clamp(p, 0, 1000000);
            break;
        case Word::PicScaleX:
            pict_.scaleX = std::clamp(p, 1, 10000);
            break;
        case Word::PicScaleY:
            pict_.scaleY = std::clamp(p, 1, 10000);
            break;
        case Word::WbmBitsPixel:
            // The bit depth is not clamped here; only 1, 8, 24 and 32 decode, and other values
            // leave a placeholder.
            pict_.wbmBitsPixel = p;
            break;
        case Word::WbmWidthBytes:
            pict_.wbmWidthBytes = std::clamp(p, 0, 1000000);
            break;
        case Word::ObjW:
            // The object's size and scale are used only when its result has no picture to show.
            objW_ = std::clamp(p, 0, 1000000);
            break;
        case Word::ObjH:
            objH_ = std::clamp(p, 0, 1000000);
            break;
        case Word::ObjScaleX:
            objScaleX_ = std::clamp(p, 1, 10000);
            break;
        case Word::ObjScaleY:
            objScaleY_ = std::clamp(p, 1, 10000);
            break;
        case Word::FontTbl:
            setDestination(Dest::FontTable);
            fontEntry_ = -1;
            fontName_.clear();
            fontNameText_.clear();
            break;
        case Word::ColorTbl:
            setDestination(Dest::ColorTable);
            colors_.clear();
            red_ = green_ = blue_ = -1;
            break;
        case Word::Pict:
            // Pictures are read only in the body or inside an object's result; anywhere else the
            // group is skipped whole.
            if (g.dest == Dest::Body || g.dest == Dest::ObjectResult) {
                setDestination(Dest::Picture);
                pict_ = PictureSource{};
                nibble_ = -1;
            } else {
                setDestination(Dest::Skip);
            }
            break;
        case Word::Object:
            if (g.dest == Dest::Body) {
                setDestination(Dest::Object);
                haveObjectPicture_ = false;
                objectPicture_ = DecodedPicture{};
                objW_ = objH_ = 0;
                objScaleX_ = objScaleY_ = 100;
            } else {
                setDestination(Dest::Skip);
            }
            break;
        case Word::Result:
            if (g.dest == Dest::Object)
                setDestination(Dest::ObjectResult);
            break;
        case Word::FldInst:
            setDestination(Dest::FieldInst);
            destText_.clear();
            break;
        case Word::Pn:
            if (g.dest == Dest::Body) {
                setDestination(Dest::Pn);
                para.pn = ListProps{};
            } else {
                setDestination(Dest::Skip);
            }
            break;
        // The text of \pntxta becomes the suffix after the number and that of \pntxtb the prefix
        // before it.
        case Word::PnTxtA:
        case Word::PnTxtB:
            if (g.dest == Dest::Pn) {
                setDestination(cw.word == Word::PnTxtA ? Dest::PnTxtA : Dest::PnTxtB);
                destText_.clear();
            } else {
                setDestination(Dest::Skip);
            }
            break;
        case Word::ListTable:
        // Both tables share one destination; the \list and \listoverride groups inside decide what
        // is stored.
        case Word::ListOverrideTable:
            setDestination(Dest::ListTable);
            break;
        case Word::List:
            if (g.dest == Dest::ListTable) {
                setDestination(Dest::List);
                listLevels_.clear();
                listId_ = 0;
            } else {
                setDestination(Dest::Skip);
            }
            break;
        case Word::ListLevel:
            // A list keeps at most 9 levels, matching the \ilvl range; further levels are skipped.
            if (g.dest == Dest::List && listLevels_.size() < 9) {
                setDestination(Dest::ListLevel);
                listLevels_.push_back(ListLevelDef{});
            } else {
                setDestination(Dest::Skip);
            }
            break;
        case Word::ListOverride:
            if (g.dest == Dest::ListTable) {
                setDestination(Dest::ListOverride);
                overrideLs_ = overrideListId_ = 0;
            } else {
                setDestination(Dest::Skip);
            }
            break;
        case Word::PnText:
        case Word::ListText:
        case Word::NonShpPict:
        case Word::ShpInst:
        case Word::SkipDestination:
            setDestination(Dest::Skip);
            break;
        default:
            break;  // \field, \fldrslt, \shppict, \shprslt and unknown words: the body goes on
    }
}

// Pending bytes are decoded with the closing group's code page before it is popped; the group is
// copied because top() refers into the stack. A font table finishes its last entry whether it owns
// the destination or only inherited it.
void RtfReader::onGroupEnd(size_t endOffset)
{
    flushPending();
    const Group g = top();
    stack_.pop_back();
    if (g.dest == Dest::FontTable)
        finishFontEntry();
    if (stack_.empty()) {
        finalPara_ = g.para;
        return;
    }
    if (!g.ownsDest)
        return;
    Group& parent = top();
    switch (g.dest) {
        // Fonts may now have code pages, so the parent's code page is recomputed.
        case Dest::FontTable:
            if (parent.dest != Dest::FontTable)
                updateCodePage();
            break;
        case Dest::Picture: {
            if (parent.dest != Dest::Body && parent.dest != Dest::ObjectResult)
                break;
            DecodedPicture pic;
            // Decoding draws on pixelBudget_, so once earlier pictures have used it, later ones
            // come out as placeholders. The hex data is cleared after each picture to free its
            // memory.
            if (!plain_)
                pic = DecodePicture(pict_, &pixelBudget_);
            pict_.data.clear();
            if (parent.dest == Dest::ObjectResult) {
                // The first picture of an object's result is kept, and later ones replace it only
                // when they render, so a rendered picture wins over a placeholder.
                if (!haveObjectPicture_ || pic.rendered)
                    objectPicture_ = pic;
                haveObjectPicture_ = true;
            } else {
                QByteArray kept;
                // For a picture that could not be shown, the sink receives the group's original
                // bytes, from its opening brace through its closing one.
                if (!plain_ && !pic.rendered)
                    kept = input_->mid(base_ + qsizetype(g.start), qsizetype(endOffset - g.start));
                emitPicture(pic, kept);
            }
            break;
        }
        case Dest::Object: {
            if (parent.dest != Dest::Body)
                break;
            DecodedPicture pic;
            if (!plain_) {
                // A rendered result picture is shown without its own bytes, since the whole object
                // group is kept; a placeholder result is used as it is when the object gives no
                // size; otherwise a placeholder is sized from \objw, \objh and the object's scale.
                if (haveObjectPicture_ && objectPicture_.rendered) {
                    pic = objectPicture_;
                    pic.data.clear();  // the object itself is written back, not its picture
                    pic.kind.clear();
                } else if (haveObjectPicture_ && (objW_ <= 0 || objH_ <= 0)) {
                    pic = objectPicture_;
                } else {
                    PictureSource size;  // a placeholder as large as the object says it is
                    size.goalW = objW_;
                    size.goalH = objH_;
                    size.scaleX = objScaleX_;
                    size.scaleY = objScaleY_;
                    pic = DecodePicture(size);
                }
            }
            const QByteArray kept =
                plain_ ? QByteArray() : input_->mid(base_ + qsizetype(g.start), qsizetype(endOffset - g.start));
            emitPicture(pic, kept);
            break;
        }
        case Dest::FieldInst: {
            const QString target = HyperlinkTarget(destText_);
            destText_.clear();
            if (!target.isEmpty()) {
                // Links are numbered from 1 into links_, and 0 means no link; the index is set on
                // the \field group's state, so the following \fldrslt group inherits it and the
                // link ends when the field closes.
                links_.append(target);
                parent.chr.link = int32_t(links_.size());
            }
            break;
        }
        case Dest::Pn:
            // The \pn group's own words changed its copy of the paragraph, so its numbering is
            // copied back to the body paragraph.
            if (parent.dest == Dest::Body)
                parent.para.pn = g.para.pn;
            break;
        case Dest::PnTxtA:
            if (parent.dest == Dest::Pn)
                SetChars(parent.para.pn.suffix, destText_);
            destText_.clear();
            break;
        case Dest::PnTxtB:
            if (parent.dest == Dest::Pn)
                SetChars(parent.para.pn.prefix, destText_);
            destText_.clear();
            break;
        case Dest::List:
            // A list is stored under its \listid, replacing any earlier one with the same id; past
            // kMaxTableEntries new ids are dropped.
            if (lists_.size() < kMaxTableEntries || lists_.count(listId_))
                lists_[listId_] = listLevels_;
            listLevels_.clear();
            break;
        case Dest::ListOverride:
            // Overrides are stored only for a positive \ls, since listOf treats \ls of zero or
            // below as no list.
            if (overrideLs_ > 0 && (overrides_.size() < kMaxTableEntries || overrides_.count(overrideLs_)))
                overrides_[overrideLs_] = overrideListId_;
            break;
        default:
            break;
    }
}

}  // namespace qlr::rtf

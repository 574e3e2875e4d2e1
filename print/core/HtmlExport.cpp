/*
 * Turns a QTextDocument into HTML meant for browsers. ExportHtml first finds addresses typed as
 * plain text that the editor would open, and on a clone turns them into anchors, leaving the
 * caller's const document as it is; rtf::HtmlWithPictures then writes the HTML, and MendHtml
 * reworks those bytes. MendHtml walks the bytes tag by tag without a full parser: it puts in the
 * HTML5 doctype, adds a title before the first </head>, drops Qt's qrichtext meta and rewrites
 * each start tag through MendTag and WriteTag. Text, end tags, comments and style-sheet bodies
 * pass through unchanged, and style attributes lose Qt's private properties while font lists gain
 * a generic fallback.
 */
#include "print/core/HtmlExport.h"

#include "core/LinkText.h"
#include "core/ProgramTitle.h"
#include "editors/rtf/RtfCodec.h"

#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qlr {
namespace {

// ---- CSS --------------------------------------------------------------------

// Splits at `sep` where it is neither quoted nor inside parentheses (url(...)).
QStringList SplitOutside(const QString& s, QChar sep)
{
    // Example: "a:url(x;y);b:'p;q'" gives "a:url(x;y)" and "b:'p;q'"; a trailing separator leaves
    // a last empty part.
    QStringList parts;
    QString current;
    // The open quote character, null while outside quotes; depth counts the parentheses still
    // open.
    QChar quote;
    int depth = 0;
    for (const QChar c : s) {
        // Inside quotes everything, separators and parentheses included, is text until the same
        // quote character comes back.
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && depth > 0)
            --depth;
        else if (c == sep && depth == 0) {
            parts.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.append(current);
    return parts;
}

bool IsGenericFamily(const QString& lower)
{
    static const QStringList generic = {
        QStringLiteral("serif"),      QStringLiteral("sans-serif"),    QStringLiteral("monospace"),
        QStringLiteral("cursive"),    QStringLiteral("fantasy"),       QStringLiteral("system-ui"),
        QStringLiteral("ui-serif"),   QStringLiteral("ui-sans-serif"), QStringLiteral("ui-monospace"),
        QStringLiteral("ui-rounded"), QStringLiteral("math"),          QStringLiteral("emoji"),
        QStringLiteral("fangsong")};
    return generic.contains(lower);
}

// The names Qt and the font configuration use for their default faces.
QString StandInGeneric(const QString& lower)
{
    // Compared after lower-casing and simplifying, so "Sans  Serif" maps too; WithGenericFamily
    // applies this mapping to quoted names as well.
    if (lower == QLatin1String("sans serif") || lower == QLatin1String("sans") || lower == QLatin1String("sansserif")
        || lower == QLatin1String("sans-serif"))
        return QStringLiteral("sans-serif");
    if (lower == QLatin1String("serif"))
        return QStringLiteral("serif");
    if (lower == QLatin1String("monospace") || lower == QLatin1String("mono"))
        return QStringLiteral("monospace");
    return {};
}

// The generic family a browser without the named face should use instead.
QString GenericFor(const QString& family)
{
    const QString f = family.toLower();
    const auto any = [&f](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (f.contains(QLatin1String(w)))
                return true;
        return false;
    };
    // Monospace words are tested first, so a name holding both "mono" and "serif" is monospace.
    if (any({"mono", "courier", "consol", "typewriter", "fixed", "terminal", "code"}))
        return QStringLiteral("monospace");
    // Any name containing "sans" falls through to sans-serif even when it also contains "serif";
    // so does an empty name, which is what WithGenericFamily passes when no named family was
    // given.
    if (!f.contains(QLatin1String("sans"))
        && any({"serif", "times", "roman", "georgia", "garamond", "cambria", "book", "palatino", "century",
                "baskerville", "bodoni", "didot", "minion", "constantia", "mincho", "ming", "song", "batang"}))
        return QStringLiteral("serif");
    return QStringLiteral("sans-serif");
}

QString QuotedFamily(const QString& name)
{
    // A name holding a single quote goes in double quotes with its own double quotes
    // backslash-escaped: O'Brien becomes "O'Brien".
    if (!name.contains(u'\''))
        return u'\'' + name + u'\'';
    QString escaped = name;
    escaped.replace(u'"', QLatin1String("\\\""));
    return u'"' + escaped + u'"';
}

// Keeps the declarations a browser reads; Qt's own (-qt-...) go, and every
// font list gets its generic fallback.
QString CleanStyle(const QString& style)
{
    QStringList kept;
    for (const QString& declaration : SplitOutside(style, u';')) {
        // A declaration without a colon is dropped; the property is lower-cased, but the value
        // keeps its case.
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        QString value = declaration.mid(colon + 1).trimmed();
        if (property == QLatin1String("-qt-list-indent")) {
            // Qt indents a list by its level; a browser pads it by 40px of its own.
            kept.append(QStringLiteral("padding-left:%1px").arg(40 * std::max(0, value.toInt())));
            continue;
        }
        if (property.isEmpty() || value.isEmpty() || property.startsWith(QLatin1String("-qt-")))
            continue;
        if (property == QLatin1String("font-family"))
            value = WithGenericFamily(value);
        kept.append(property + u':' + value);
    }
    // Joined with "; " and closed with ';', or empty so that MendTag can remove the attribute.
    return kept.isEmpty() ? QString() : kept.join(QLatin1String("; ")) + u';';
}

// ---- Tags -------------------------------------------------------------------

QString DecodeEntities(const QByteArray& raw)
{
    const QString s = QString::fromUtf8(raw);
    if (!s.contains(u'&'))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An entity is read only when a ';' follows within 10 characters of the '&'; otherwise the
        // '&' is copied as text.
        const qsizetype end = s.at(i) == u'&' ? s.indexOf(u';', i) : -1;
        if (end < 0 || end - i > 10) {
            out += s.at(i);
            continue;
        }
        const QString name = s.mid(i + 1, end - i - 1);
        char32_t code = 0;
        if (name == QLatin1String("amp"))
            code = u'&';
        else if (name == QLatin1String("lt"))
            code = u'<';
        else if (name == QLatin1String("gt"))
            code = u'>';
        else if (name == QLatin1String("quot"))
            code = u'"';
        else if (name == QLatin1String("apos"))
            code = u'\'';
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            // Example: "&#x41;" is read in base 16 from after "#x", "&#65;" in base 10; zero,
            // values above 0x10FFFF and numbers that do not parse give up.
            code = char32_t(name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10));
            if (!ok || code == 0 || code > 0x10FFFF)
                code = 0;
        }
        // Unknown names such as "&nbsp;" are left as they stand: the '&' is copied and the rest
        // follows as plain text, character by character.
        if (code == 0) {
            out += s.at(i);
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        // Jumps to the ';', and the loop's ++i then steps past it.
        i = end;
    }
    return out;
}

// Keeps the raw bytes, so an attribute left alone is written back exactly as read; set() switches
// value() from decoding raw to returning the new text.
struct Attribute {
    QByteArray name;   // lower case
    QByteArray raw;    // the value as written, entities and all
    char quote = '"';  // 0: written without quotes
    // False for a bare attribute such as checked, which WriteTag writes without '='.
    bool hasValue = false;
    QString text;  // the value to write instead, when `changed`
    bool changed = false;

    QString value() const { return changed ? text : DecodeEntities(raw); }
    void set(const QString& v)
    {
        text = v;
        changed = true;
        hasValue = true;
    }
};

struct StartTag {
    QByteArray name;  // lower case
    QList<Attribute> attributes;
    bool selfClosing = false;

    // Returns the first attribute of that name; the pointer points into the list and should not be
    // held across an append or a remove.
    Attribute* find(const char* attribute)
    {
        for (Attribute& a : attributes)
            if (a.name == attribute)
                return &a;
        return nullptr;
    }
    void remove(const char* attribute)
    {
        attributes.removeIf([attribute](const Attribute& a) { return a.name == attribute; });
    }
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Reads the start tag that begins at html[at] == '<'; returns the position
// after its '>', or -1 when the tag does not end.
qsizetype ReadStartTag(const QByteArray& html, qsizetype at, StartTag& tag)
{
    const qsizetype size = html.size();
    qsizetype i = at + 1;
    // The tag name runs to whitespace, '>' or '/'.
    while (i < size && !IsSpace(html[i]) && html[i] != '>' && html[i] != '/')
        ++i;
    tag.name = html.mid(at + 1, i - at - 1).toLower();
    while (i < size) {
        const char c = html[i];
        if (IsSpace(c)) {
            ++i;
        } else if (c == '>') {
            return i + 1;
        } else if (c == '/') {
            tag.selfClosing = true;
            ++i;
        } else {
            Attribute a;
            const qsizetype nameStart = i;
            while (i < size && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/')
                ++i;
            a.name = html.mid(nameStart, i - nameStart).toLower();
            // Without an '=', j is thrown away and i stays just after the name, so the attribute
            // is kept bare.
            qsizetype j = i;
            while (j < size && IsSpace(html[j]))
                ++j;
            if (j < size && html[j] == '=') {
                ++j;
                while (j < size && IsSpace(html[j]))
                    ++j;
                a.hasValue = true;
                if (j < size && (html[j] == '"' || html[j] == '\'')) {
                    a.quote = html[j];
                    const qsizetype end = html.indexOf(a.quote, j + 1);
                    // A quoted value with no closing quote makes the whole tag unreadable.
                    if (end < 0)
                        return -1;
                    a.raw = html.mid(j + 1, end - j - 1);
                    j = end + 1;
                } else {
                    a.quote = 0;
                    const qsizetype valueStart = j;
                    // An unquoted value runs to whitespace or '>', so a '/' stays inside it
                    // (href=a/b).
                    while (j < size && !IsSpace(html[j]) && html[j] != '>')
                        ++j;
                    a.raw = html.mid(valueStart, j - valueStart);
                }
                i = j;
            }
            // A '/' counts as self-closing only when no attribute follows it.
            tag.selfClosing = false;
            tag.attributes.append(a);
        }
    }
    // Running out of bytes before '>' gives -1; MendHtml then copies the rest as it stands.
    return -1;
}

// Puts the tag right for a browser and a validator: a repeated attribute once
// (repeated styles joined), alignment as CSS, whole-pixel picture sizes.
void MendTag(StartTag& tag)
{
    QList<Attribute> once;
    for (const Attribute& a : tag.attributes) {
        // The first occurrence of a name wins; a repeated style is appended after ';', so
        // style="a" style="b" becomes "a;b", which CleanStyle later splits.
        auto seen = std::find_if(once.begin(), once.end(), [&a](const Attribute& o) { return o.name == a.name; });
        if (seen == once.end())
            once.append(a);
        else if (a.name == "style")
            seen->set(seen->value() + u';' + a.value());
    }
    tag.attributes = once;

    if (Attribute* align = tag.find("align")) {
        const QString side = align->value().trimmed().toLower();
        QString css;
        // Example: <p align="center"> gets style "text-align:center"; on img, left and right
        // become float and any other side becomes vertical-align.
        if (tag.name != "img")
            css = QStringLiteral("text-align:") + side;
        else if (side == QLatin1String("left") || side == QLatin1String("right"))
            css = QStringLiteral("float:") + side;
        else
            css = QStringLiteral("vertical-align:") + side;
        tag.remove("align");
        if (Attribute* style = tag.find("style"))
            style->set(style->value() + u';' + css);
        else {
            Attribute s;
            s.name = "style";
            s.set(css);
            tag.attributes.append(s);
        }
    }
    if (tag.name == "img")
        for (const char* size : {"width", "height"})
            if (Attribute* a = tag.find(size); a && a->raw.contains('.')) {
                bool ok = false;
                const double v = a->value().toDouble(&ok);
                if (ok && v >= 0)
                    a->set(QString::number(std::llround(v)));
            }
    // Cleaning comes last, so the joined styles and the alignment CSS added above go through
    // CleanStyle too.
    if (Attribute* style = tag.find("style")) {
        const QString clean = CleanStyle(style->value());
        if (clean.isEmpty())
            tag.remove("style");
        else
            style->set(clean);
    }
}

void WriteTag(const StartTag& tag, QByteArray& out)
{
    out += '<';
    out += tag.name;
    for (const Attribute& a : tag.attributes) {
        out += ' ';
        out += a.name;
        if (!a.hasValue)
            continue;
        out += '=';
        // New or unquoted values are HTML-escaped and double-quoted; untouched quoted values go
        // back byte for byte inside their original quote.
        if (a.changed || a.quote == 0) {
            out += '"';
            out += a.value().toHtmlEscaped().toUtf8();
            out += '"';
        } else {
            out += a.quote;
            out += a.raw;
            out += a.quote;
        }
    }
    out += tag.selfClosing ? " />" : ">";
}

QByteArray MendHtml(const QByteArray& html, const QString& title)
{
    QByteArray out;
    out.reserve(html.size() + 1024);
    qsizetype pos = 0;
    // Only a DOCTYPE at the very start, matched case-sensitively, is skipped; without its '>' the
    // whole input counts as doctype.
    if (html.startsWith("<!DOCTYPE")) {
        const qsizetype end = html.indexOf('>');
        pos = end < 0 ? html.size() : end + 1;
    }
    out += "<!DOCTYPE html>";
    bool titled = false;
    const qsizetype size = html.size();
    while (pos < size) {
        const qsizetype lt = html.indexOf('<', pos);
        if (lt < 0) {
            out.append(html.constData() + pos, size - pos);
            break;
        }
        out.append(html.constData() + pos, lt - pos);
        // End tags, comments and declarations are copied up to their '>' without being read.
        if (lt + 1 < size && (html[lt + 1] == '/' || html[lt + 1] == '!')) {
            const qsizetype gt = html.indexOf('>', lt);
            const qsizetype end = gt < 0 ? size : gt + 1;
            // The title goes just before the first </head>, once; HTML without a </head> gets
            // none.
            if (!titled && html.mid(lt, end - lt).compare("</head>", Qt::CaseInsensitive) == 0) {
                // A page must have a title, and an empty one is none.
                const QString text = title.simplified().isEmpty() ? kProgramTitle : title.simplified();
                out += "<title>" + text.toHtmlEscaped().toUtf8() + "</title>";
                titled = true;
            }
            out.append(html.constData() + lt, end - lt);
            pos = end;
            continue;
        }
        StartTag tag;
        // A start tag that never ends stops the walk, and the rest of the input is copied raw.
        const qsizetype end = ReadStartTag(html, lt, tag);
        if (end < 0) {
            out.append(html.constData() + lt, size - lt);
            break;
        }
        pos = end;
        // Qt's marker for its own reader means nothing to anyone else.
        if (tag.name == "meta") {
            const Attribute* name = tag.find("name");
            if (name && name->value() == QLatin1String("qrichtext"))
                continue;
        }
        MendTag(tag);
        WriteTag(tag, out);
        // A style sheet is text up to its end tag, whatever it holds.
        if (tag.name == "style" && !tag.selfClosing) {
            qsizetype close = html.indexOf("</style", pos);
            if (close < 0)
                close = size;
            // The body is copied up to "</style", or to the end when that is missing; the end tag
            // itself then passes through the end-tag branch.
            out.append(html.constData() + pos, close - pos);
            pos = close;
        }
    }
    return out;
}

// ---- Links ------------------------------------------------------------------

struct LinkRange {
    int start, length;
    QString href;
};

// The addresses the editor shows as links and would open, that are not part
// of a link already.
std::vector<LinkRange> TypedLinks(const QTextDocument& doc)
{
    std::vector<LinkRange> links;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Each block is matched on its own, so an address cannot run across a paragraph break.
        auto it = LinkPattern().globalMatch(b.text());
        while (it.hasNext()) {
            const auto m = it.next();
            const auto url = OpenableLink(m.captured());
            if (!url)
                continue;
            // Block position plus offset in the block gives a position in the whole document,
            // which is what the cursor in ExportHtml needs.
            const int start = b.position() + int(m.capturedStart());
            const int end = start + int(m.capturedLength());
            bool linked = false;
            // A match that even partly overlaps an anchor fragment counts as linked and is skipped
            // whole.
            for (auto f = b.begin(); !f.atEnd() && !linked; ++f) {
                const QTextFragment fragment = f.fragment();
                linked = fragment.position() < end && fragment.position() + fragment.length() > start
                         && fragment.charFormat().isAnchor();
            }
            if (!linked)
                links.push_back({start, end - start, url->toString(QUrl::FullyEncoded)});
        }
    }
    return links;
}

}  // namespace

QString WithGenericFamily(const QString& families)
{
    QStringList named, generic;
    QString first;
    for (const QString& item : SplitOutside(families, u',')) {
        // Matching outer quotes are stripped; a name that ends up empty is skipped.
        QString name = item.trimmed();
        const bool quoted =
            name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"') && name.back() == name.front();
        if (quoted)
            name = name.mid(1, name.size() - 2);
        if (name.isEmpty())
            continue;
        const QString lower = name.simplified().toLower();
        QString g = StandInGeneric(lower);
        if (g.isEmpty() && !quoted && IsGenericFamily(lower))
            g = lower;
        if (!g.isEmpty()) {
            // A generic family given twice is kept once.
            if (!generic.contains(g))
                generic.append(g);
            continue;
        }
        // The first named family decides the fallback when no generic family is given.
        if (first.isEmpty())
            first = name;
        named.append(QuotedFamily(name));
    }
    // A generic family always matches, so it goes last.
    if (generic.isEmpty())
        generic.append(GenericFor(first));
    // Example: "Foo Mono, sans" gives "'Foo Mono', sans-serif"; "Foo Mono" alone gives "'Foo
    // Mono', monospace"; an empty list gives "sans-serif".
    return (named + generic).join(QLatin1String(", "));
}

QByteArray ExportHtml(const QTextDocument& doc, const QString& title)
{
    const std::vector<LinkRange> links = TypedLinks(doc);
    std::unique_ptr<QTextDocument> linked;
    if (!links.empty()) {
        // The clone is made only when there are links to add, so the usual case writes from doc
        // directly.
        linked.reset(doc.clone());
        for (const LinkRange& l : links) {
            QTextCursor c(linked.get());
            c.setPosition(l.start);
            // The positions come from doc and still hold in the clone, since adding formats does
            // not change the text.
            c.setPosition(l.start + l.length, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setAnchor(true);
            f.setAnchorHref(l.href);
            // Merging adds the anchor and keeps the range's existing character formatting.
            c.mergeCharFormat(f);
        }
    }
    return MendHtml(rtf::HtmlWithPictures(linked ? *linked : doc), title);
}

}  // namespace qlr

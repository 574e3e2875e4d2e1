#include "settings/IniFile.h"

#include "core/SafeFile.h"
#include "core/Windows1252.h"

#include <QFile>
#include <QStringDecoder>

namespace qlr {

// The file as lines, each with the line end it came with, so that lines the program does
// not change are written back byte for byte. A file that is not UTF-8 is an older one in
// Windows-1252; changed lines are written in the file's own encoding.
struct detail::IniLine {
    QString text;    // without its line end
    QByteArray end;  // "\r\n", "\n", or empty for a last line without one
    QByteArray raw;  // the bytes read; empty once the line changes
    bool changed = true;
};

struct detail::IniLines {
    QList<IniLine> lines;
    QByteArray eol = "\n";  // for new lines: the file's first line end
    bool bom = false;
    bool windows1252 = false;
    bool unreadable = false;  // the file is there but could not be read
};

struct IniFile::Pending {
    detail::IniLines doc;
    int depth = 0;
    bool dirty = false;
};

namespace {

using Lines = detail::IniLines;
using Line = detail::IniLine;

Line newLine(const QString& text)
{
    return Line{text, {}, {}, true};
}

Lines readLines(const QString& path)
{
    Lines doc;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        doc.unreadable = f.exists();
        return doc;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString probe = utf8.decode(bytes);
    doc.windows1252 = utf8.hasError();
    bool firstEnd = true;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype nl = bytes.indexOf('\n', at);
        Line line;
        line.changed = false;
        if (nl < 0) {
            line.raw = bytes.mid(at);
            at = bytes.size();
        } else {
            const bool cr = nl > at && bytes.at(nl - 1) == '\r';
            line.raw = bytes.mid(at, nl - at - (cr ? 1 : 0));
            line.end = cr ? QByteArray("\r\n") : QByteArray("\n");
            at = nl + 1;
            if (firstEnd) {
                doc.eol = line.end;
                firstEnd = false;
            }
        }
        line.text = doc.windows1252 ? FromWindows1252(line.raw) : QString::fromUtf8(line.raw);
        doc.lines.append(line);
    }
    return doc;
}

std::optional<QByteArray> encodeLine(const Lines& doc, const Line& line)
{
    if (!line.changed)
        return line.raw;
    if (doc.windows1252)
        return ToWindows1252(line.text);
    return line.text.toUtf8();
}

bool writeLines(const QString& path, const Lines& doc)
{
    // Writing would replace a file we could not read with a single key.
    if (doc.unreadable)
        return false;
    QByteArray out;
    if (doc.bom)
        out += "\xEF\xBB\xBF";
    bool windows1252 = doc.windows1252;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines.at(i);
        std::optional<QByteArray> bytes = encodeLine(doc, line);
        if (!bytes && windows1252) {
            // A new value Windows-1252 cannot hold: the whole file becomes UTF-8 rather than
            // lose a character (the older lines keep their characters, not their bytes).
            Lines utf8 = doc;
            utf8.windows1252 = false;
            for (Line& l : utf8.lines)
                l.changed = true;
            return writeLines(path, utf8);
        }
        out += *bytes;
        // A last line that came without a line end keeps it that way until it changes.
        if (!line.end.isEmpty())
            out += line.end;
        else if (i + 1 < doc.lines.size() || line.changed)
            out += doc.eol;
    }
    return ReplaceFileContents(path, out);
}

// "[Name]" gives Name; anything else gives a null string.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// The key of a "key=value" line, or a null string for other lines.
QString keyOf(const QString& line)
{
    if (isComment(line))
        return {};
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    return line.left(eq).trimmed();
}

QString valueOf(const QString& line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

struct Range {
    qsizetype header = -1;  // -1: no such section
    qsizetype end = -1;     // first line after the section
};

Range findSection(const QList<Line>& lines, const QString& section, qsizetype from = 0)
{
    Range r;
    for (qsizetype i = from; i < lines.size(); ++i) {
        const QString name = sectionName(lines.at(i).text);
        if (name.isNull())
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(name, section))
            r.header = i;
    }
    if (r.header >= 0)
        r.end = lines.size();
    return r;
}

qsizetype findKey(const QList<Line>& lines, const Range& r, const QString& key)
{
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        const QString k = keyOf(lines.at(i).text);
        if (!k.isNull() && sameName(k, key))
            return i;
    }
    return -1;
}

// A value or key never spans lines: a line break in it would start a new
// line of the file and could forge other keys.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}
IniFile::~IniFile() = default;
IniFile::IniFile(const IniFile& other) : path_(other.path_) {}

IniFile& IniFile::operator=(const IniFile& other)
{
    path_ = other.path_;
    pending_.reset();
    return *this;
}

Lines IniFile::load() const
{
    return pending_ ? pending_->doc : readLines(path_);
}

bool IniFile::store(const Lines& doc)
{
    if (!pending_)
        return writeLines(path_, doc);
    pending_->doc = doc;
    pending_->dirty = true;
    return true;
}

IniFile::Batch::Batch(IniFile& ini) : ini_(ini)
{
    if (!ini_.pending_) {
        ini_.pending_ = std::make_unique<Pending>();
        ini_.pending_->doc = readLines(ini_.path_);
    }
    ++ini_.pending_->depth;
}

IniFile::Batch::~Batch()
{
    commit();
}

bool IniFile::Batch::commit()
{
    if (done_)
        return true;
    done_ = true;
    if (--ini_.pending_->depth > 0)
        return true;  // the outermost batch writes
    const std::unique_ptr<Pending> pending = std::move(ini_.pending_);
    return !pending->dirty || writeLines(ini_.path_, pending->doc);
}

bool IniFile::exists() const
{
    return QFile::exists(path_);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Lines doc = load();
    const Range r = findSection(doc.lines, section);
    if (r.header < 0)
        return def;
    const qsizetype i = findKey(doc.lines, r, key);
    return i < 0 ? def : valueOf(doc.lines.at(i).text);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const int v = readString(section, key, QString()).toInt(&ok, 10);
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QStringList IniFile::readSectionValues(const QString& section) const
{
    const Lines doc = load();
    const Range r = findSection(doc.lines, section);
    QStringList values;
    for (qsizetype i = r.header + 1; r.header >= 0 && i < r.end; ++i)
        if (!keyOf(doc.lines.at(i).text).isNull())
            values.append(valueOf(doc.lines.at(i).text));
    return values;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const Lines doc = load();
    const Range r = findSection(doc.lines, section);
    return r.header >= 0 && findKey(doc.lines, r, key) >= 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Lines doc = load();
    const QString k = oneLine(key).trimmed();
    const QString v = oneLine(value);
    const Range r = findSection(doc.lines, section);
    if (r.header < 0) {
        doc.lines.append(newLine(QLatin1Char('[') + oneLine(section) + QLatin1Char(']')));
        doc.lines.append(newLine(k + QLatin1Char('=') + v));
        return store(doc);
    }
    const qsizetype i = findKey(doc.lines, r, key);
    if (i >= 0) {
        // Keep the key as it is spelt in the file.
        const QString& line = doc.lines.at(i).text;
        const QString changed = line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + v;
        if (changed == line)
            return true;
        doc.lines[i].text = changed;
        doc.lines[i].changed = true;
    } else {
        // After the section's last non-blank line, so blank separators stay put.
        qsizetype at = r.end;
        while (at > r.header + 1 && doc.lines.at(at - 1).text.trimmed().isEmpty())
            --at;
        doc.lines.insert(at, newLine(k + QLatin1Char('=') + v));
    }
    return store(doc);
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    Lines doc = load();
    const Range r = findSection(doc.lines, section);
    const qsizetype i = r.header < 0 ? -1 : findKey(doc.lines, r, key);
    if (i < 0)
        return true;
    doc.lines.removeAt(i);
    return store(doc);
}

bool IniFile::eraseSection(const QString& section)
{
    Lines doc = load();
    bool changed = false;
    for (Range r = findSection(doc.lines, section); r.header >= 0; r = findSection(doc.lines, section, r.header)) {
        doc.lines.remove(r.header, r.end - r.header);
        changed = true;
    }
    return !changed || store(doc);
}

bool IniFile::deleteFile()
{
    return !QFile::exists(path_) || QFile::remove(path_);
}

}  // namespace qlr

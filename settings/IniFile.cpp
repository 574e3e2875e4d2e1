#include "settings/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace qlr {

// The file as lines without their line ends; written back the way it came.
struct detail::IniLines {
    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool bom = false;
    bool unreadable = false;  // the file is there but could not be read
};

struct IniFile::Pending {
    detail::IniLines doc;
    int depth = 0;
    bool dirty = false;
};

namespace {

using Lines = detail::IniLines;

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
    const QString text = QString::fromUtf8(bytes);
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    if (nl > 0 && text.at(nl - 1) == QLatin1Char('\r'))
        doc.eol = QStringLiteral("\r\n");
    doc.lines = text.split(QLatin1Char('\n'));
    if (!doc.lines.isEmpty() && doc.lines.last().isEmpty())
        doc.lines.removeLast();
    for (QString& line : doc.lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return doc;
}

bool writeLines(const QString& path, const Lines& doc)
{
    // Writing would replace a file we could not read with a single key.
    if (doc.unreadable)
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    if (doc.bom)
        out += "\xEF\xBB\xBF";
    for (const QString& line : doc.lines) {
        out += line.toUtf8();
        out += doc.eol.toUtf8();
    }
    return f.write(out) == out.size() && f.commit();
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

Range findSection(const QStringList& lines, const QString& section, qsizetype from = 0)
{
    Range r;
    for (qsizetype i = from; i < lines.size(); ++i) {
        const QString name = sectionName(lines.at(i));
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

qsizetype findKey(const QStringList& lines, const Range& r, const QString& key)
{
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        const QString k = keyOf(lines.at(i));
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
    return i < 0 ? def : valueOf(doc.lines.at(i));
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
        if (!keyOf(doc.lines.at(i)).isNull())
            values.append(valueOf(doc.lines.at(i)));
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
        doc.lines.append(QLatin1Char('[') + oneLine(section) + QLatin1Char(']'));
        doc.lines.append(k + QLatin1Char('=') + v);
        return store(doc);
    }
    const qsizetype i = findKey(doc.lines, r, key);
    if (i >= 0) {
        // Keep the key as it is spelt in the file.
        const QString& line = doc.lines.at(i);
        doc.lines[i] = line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + v;
    } else {
        // After the section's last non-blank line, so blank separators stay put.
        qsizetype at = r.end;
        while (at > r.header + 1 && doc.lines.at(at - 1).trimmed().isEmpty())
            --at;
        doc.lines.insert(at, k + QLatin1Char('=') + v);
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
    for (Range r = findSection(doc.lines, section); r.header >= 0;
         r = findSection(doc.lines, section, r.header)) {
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

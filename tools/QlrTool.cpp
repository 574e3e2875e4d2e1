#include "tools/QlrTool.h"

#include "editors/rtf/RtfCodec.h"
#include "storage/DateKeys.h"
#include "storage/EntryCipher.h"
#include "storage/LbBlowfish.h"
#include "storage/Table.h"
#include "tools/SafeNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace qlr {
namespace {

const char kUsage[] =
    "usage: qlrtool COMMAND [OPTIONS]\n"
    "\n"
    "  encipher                 standard input -> stored form on standard output\n"
    "  decipher                 stored form on standard input -> rich text on standard output\n"
    "  check --db PATH          check that every text deciphers and the month lists agree\n"
    "  export --db PATH --to DIR [--format rtf|txt|html]\n"
    "                           write every entry and document as a file under DIR\n"
    "\n"
    "The pass phrase comes from the environment variable QLR_PASSPHRASE\n"
    "(unset or empty: the journal's default pass phrase). Use COMMAND --help for details.\n";

const char kEncipherHelp[] =
    "usage: qlrtool encipher < text > stored\n"
    "Turns rich text into the journal's stored form under QLR_PASSPHRASE.\n"
    "Texts over 80000 characters are passed through as plain rich text; over 300000 are refused.\n";
const char kDecipherHelp[] =
    "usage: qlrtool decipher < stored > text\n"
    "Turns a stored form back into rich text under QLR_PASSPHRASE.\n";
const char kCheckHelp[] =
    "usage: qlrtool check --db PATH\n"
    "Opens the journal read-only, checks that every stored text deciphers under\n"
    "QLR_PASSPHRASE and that the month day lists agree with the entries.\n"
    "Exit status 0 only when all is well.\n";
const char kExportHelp[] =
    "usage: qlrtool export --db PATH --to DIR [--format rtf|txt|html]\n"
    "Writes DIR/entries/YYYY-MM-DD.EXT and DIR/documents/CATEGORY/NAME.EXT, deciphered.\n"
    "Existing files are never overwritten.\n";

struct Options {
    QString db, to, format = QStringLiteral("rtf");
    bool help = false;
    QString error;
};

Options parseOptions(const QStringList& args, const QStringList& allowed)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            continue;
        }
        if (!allowed.contains(a)) {
            o.error = QStringLiteral("unknown option: ") + a;
            return o;
        }
        if (i + 1 >= args.size()) {
            o.error = a + QStringLiteral(" needs a value");
            return o;
        }
        const QString v = args[++i];
        if (a == QLatin1String("--db"))
            o.db = v;
        else if (a == QLatin1String("--to"))
            o.to = v;
        else if (a == QLatin1String("--format"))
            o.format = v;
    }
    return o;
}

TLbBlowfish keyFor(const ToolIo& io)
{
    TLbBlowfish key;
    const QString p = QString::fromUtf8(io.passPhrase);
    key.SetPassPhrase(p.isEmpty() ? kDefaultPassPhrase : p);
    return key;
}

int usageError(ToolIo& io, const QString& message, const char* help)
{
    io.err += "qlrtool: " + message.toUtf8() + "\n" + help;
    return 2;
}

int fail(ToolIo& io, const QString& message)
{
    io.out.clear();
    io.err += "qlrtool: " + message.toUtf8() + "\n";
    return 1;
}

int encipher(ToolIo& io)
{
    if (io.in.size() > kMaxStoredLength)
        return fail(io, QStringLiteral("the text is longer than %1 characters").arg(kMaxStoredLength));
    const std::optional<QByteArray> stored = EncipherText(io.in, keyFor(io));
    if (!stored)
        return fail(io, QStringLiteral("texts over %1 characters are stored as plain rich text and must begin \"{\\rtf\"")
                            .arg(kMaxEncipheredLength));
    io.out = *stored;
    return 0;
}

int decipher(ToolIo& io)
{
    try {
        io.out = DecipherText(io.in, keyFor(io));
    } catch (const CipherError& e) {
        return fail(io, QString::fromUtf8(e.what()));
    }
    return 0;
}

bool openJournal(Connection& c, const QString& path, ToolIo& io)
{
    if (!QFileInfo::exists(path)) {
        io.err += "qlrtool: no such journal: " + path.toUtf8() + "\n";
        return false;
    }
    try {
        c.open(path, true);
        for (const char* t : {"Entry", "OtherDocs", "MonthLookup"})
            if (!c.hasTable(QString::fromLatin1(t)))
                throw DbError(std::string("the journal has no table ") + t);
    } catch (const DbError& e) {
        io.err += "qlrtool: " + path.toUtf8() + ": " + e.what() + "\n";
        return false;
    }
    return true;
}

// Days ("05") listed in a MonthLookup day list.
QSet<QString> daysOfList(const QString& days)
{
    QSet<QString> set;
    for (const QString& d : days.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        set.insert(d);
    return set;
}

int check(const Options& o, ToolIo& io)
{
    Connection c;
    if (!openJournal(c, o.db, io))
        return 1;
    const TLbBlowfish key = keyFor(io);
    QStringList problems;
    int enciphered = 0, plain = 0, empty = 0;
    auto checkText = [&](const QString& what, const QVariant& value) {
        const QByteArray stored = value.toByteArray();
        if (stored.isEmpty())
            ++empty;
        else if (!IsEncipheredText(stored))
            ++plain;
        else if (IsEntryDecipherable(stored, key))
            ++enciphered;
        else
            problems.append(what + QStringLiteral(": does not decipher under the pass phrase"));
    };
    try {
        QMap<QString, QSet<QString>> entryDays;
        const auto entries = c.query(QStringLiteral("SELECT sYYYYMMDD, Entry FROM Entry ORDER BY sYYYYMMDD"));
        for (const Row& r : entries) {
            const QString k = r[0].toString();
            checkText(QStringLiteral("entry ") + k, r[1]);
            entryDays[MonthKeyOf(k)].insert(DayDigitsOf(k));
        }
        const auto docs = c.query(QStringLiteral("SELECT Category, Name, Entry FROM OtherDocs ORDER BY Category, Name"));
        for (const Row& r : docs)
            checkText(QStringLiteral("document ") + r[1].toString() + QStringLiteral(" (") + r[0].toString()
                          + QLatin1Char(')'),
                      r[2]);
        QMap<QString, QSet<QString>> listed;
        for (const Row& r : c.query(QStringLiteral("SELECT YearMonth, Days FROM MonthLookup")))
            listed[r[0].toString()].unite(daysOfList(r[1].toString()));
        QSet<QString> months(entryDays.keyBegin(), entryDays.keyEnd());
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            months.insert(it.key());
        QStringList sorted(months.begin(), months.end());
        sorted.sort();
        for (const QString& m : sorted) {
            QStringList missing(entryDays.value(m).begin(), entryDays.value(m).end());
            QStringList extra;
            for (const QString& d : listed.value(m))
                if (!entryDays.value(m).contains(d))
                    extra.append(d);
            missing.erase(std::remove_if(missing.begin(), missing.end(),
                                         [&](const QString& d) { return listed.value(m).contains(d); }),
                          missing.end());
            missing.sort();
            extra.sort();
            for (const QString& d : missing)
                problems.append(QStringLiteral("day ") + m + d + QStringLiteral(": has an entry but is not in its month's day list"));
            for (const QString& d : extra)
                problems.append(QStringLiteral("day ") + m + d + QStringLiteral(": is in its month's day list but has no entry"));
        }
        io.out += QStringLiteral("entries: %1, documents: %2\n").arg(entries.size()).arg(docs.size()).toUtf8();
        io.out += QStringLiteral("enciphered: %1, plain: %2, empty: %3\n").arg(enciphered).arg(plain).arg(empty).toUtf8();
    } catch (const DbError& e) {
        return fail(io, QString::fromUtf8(e.what()));
    }
    for (const QString& p : problems)
        io.out += "problem: " + p.toUtf8() + "\n";
    io.out += problems.isEmpty() ? "OK\n" : QStringLiteral("%1 problem(s)\n").arg(problems.size()).toUtf8();
    return problems.isEmpty() ? 0 : 1;
}

// The document's HTML with every picture inlined as a data address.
QByteArray htmlWithPictures(QTextDocument& doc)
{
    QList<QPair<QTextFragment, QTextImageFormat>> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.append({it.fragment(), it.fragment().charFormat().toImageFormat()});
    for (auto& [fragment, format] : pictures) {
        const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QImage image = res.value<QImage>();
        if (image.isNull())
            image = QImage::fromData(res.toByteArray());
        if (image.isNull())
            continue;
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "PNG");
        format.setName(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        QTextCursor cur(&doc);
        cur.setPosition(fragment.position());
        cur.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cur.setCharFormat(format);
    }
    return doc.toHtml().toUtf8();
}

QByteArray render(const QByteArray& rich, const QString& format)
{
    if (format == QLatin1String("rtf") || rich.isEmpty())
        return rich;
    // The codec gives the text with every paragraph ended, as the file wants it.
    if (format == QLatin1String("txt"))
        return rtf::PlainTextOfRtf(rich).toUtf8();
    QTextDocument doc;
    rtf::ReadRtf(rich, &doc);
    return htmlWithPictures(doc);
}

int exportJournal(const Options& o, ToolIo& io)
{
    Connection c;
    if (!openJournal(c, o.db, io))
        return 1;
    const QString root = QDir::cleanPath(QFileInfo(o.to).absoluteFilePath());
    if (!QDir().mkpath(root))
        return fail(io, QStringLiteral("cannot make the folder ") + root);
    const TLbBlowfish key = keyFor(io);
    int written = 0, problems = 0;

    auto writeOne = [&](const QString& folder, const QString& name, const QVariant& stored) {
        const QString dir = root + QLatin1Char('/') + folder;
        const QString path = dir + QLatin1Char('/') + name + QLatin1Char('.') + o.format;
        if (!IsInsideFolder(path, root)) {
            io.err += "qlrtool: refused a name that leaves the folder: " + name.toUtf8() + "\n";
            ++problems;
            return;
        }
        if (QFileInfo::exists(path)) {
            io.err += "qlrtool: not overwriting " + path.toUtf8() + "\n";
            ++problems;
            return;
        }
        QByteArray rich;
        try {
            rich = DecipherText(stored.toByteArray(), key);
        } catch (const CipherError& e) {
            io.err += "qlrtool: " + path.toUtf8() + ": " + e.what() + "\n";
            ++problems;
            return;
        }
        QDir().mkpath(dir);
        QFile f(path);
        // NewOnly: a file that appeared meanwhile is still not overwritten.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(render(rich, o.format)) < 0) {
            io.err += "qlrtool: cannot write " + path.toUtf8() + "\n";
            ++problems;
            return;
        }
        ++written;
    };

    try {
        for (const Row& r : c.query(QStringLiteral("SELECT sYYYYMMDD, Entry FROM Entry ORDER BY sYYYYMMDD"))) {
            const QDate d = KeyToDate(r[0].toString());
            const QString name = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : SafeFileName(r[0].toString());
            writeOne(QStringLiteral("entries"), name, r[1]);
        }
        for (const Row& r : c.query(QStringLiteral("SELECT Category, Name, Entry FROM OtherDocs ORDER BY Category, Name")))
            writeOne(QStringLiteral("documents/") + SafeFileName(r[0].toString()), SafeFileName(r[1].toString()), r[2]);
    } catch (const DbError& e) {
        return fail(io, QString::fromUtf8(e.what()));
    }
    io.out += QStringLiteral("written: %1, problems: %2\n").arg(written).arg(problems).toUtf8();
    return problems == 0 ? 0 : 1;
}

}  // namespace

bool ToolNeedsGui(const QStringList& args)
{
    return args.value(0) == QLatin1String("export");
}

int RunQlrTool(const QStringList& args, ToolIo& io)
{
    const QString cmd = args.value(0);
    if (cmd.isEmpty() || cmd == QLatin1String("--help") || cmd == QLatin1String("-h")) {
        (cmd.isEmpty() ? io.err : io.out) += kUsage;
        return cmd.isEmpty() ? 2 : 0;
    }
    if (cmd == QLatin1String("encipher") || cmd == QLatin1String("decipher")) {
        const char* help = cmd == QLatin1String("encipher") ? kEncipherHelp : kDecipherHelp;
        if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
            io.out += help;
            return 0;
        }
        if (args.size() > 1)
            return usageError(io, QStringLiteral("%1 takes no arguments; the pass phrase comes from QLR_PASSPHRASE").arg(cmd), help);
        return cmd == QLatin1String("encipher") ? encipher(io) : decipher(io);
    }
    if (cmd == QLatin1String("check")) {
        const Options o = parseOptions(args, {QStringLiteral("--db")});
        if (o.help) {
            io.out += kCheckHelp;
            return 0;
        }
        if (!o.error.isEmpty() || o.db.isEmpty())
            return usageError(io, o.error.isEmpty() ? QStringLiteral("check needs --db PATH") : o.error, kCheckHelp);
        return check(o, io);
    }
    if (cmd == QLatin1String("export")) {
        const Options o = parseOptions(args, {QStringLiteral("--db"), QStringLiteral("--to"), QStringLiteral("--format")});
        if (o.help) {
            io.out += kExportHelp;
            return 0;
        }
        if (!o.error.isEmpty() || o.db.isEmpty() || o.to.isEmpty())
            return usageError(io, o.error.isEmpty() ? QStringLiteral("export needs --db PATH and --to DIR") : o.error,
                              kExportHelp);
        if (!QStringList{QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("html")}.contains(o.format))
            return usageError(io, QStringLiteral("unknown format: ") + o.format, kExportHelp);
        return exportJournal(o, io);
    }
    return usageError(io, QStringLiteral("unknown command: ") + cmd, kUsage);
}

}  // namespace qlr

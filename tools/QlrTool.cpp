/*
 * Runs the qlrtool command line. RunQlrTool takes the command word, checks QLR_PASSPHRASE and
 * hands off to one handler per command; each handler writes its results into the ToolIo buffers
 * and returns an exit status: 0 for success, 1 for failure, 2 for wrong usage. The handlers share
 * a few helpers. parseOptions turns "--name value" pairs into Options, openJournal, openForWriting
 * and openHeldJournal open the database and report what it lacks, and keysOf builds from the pass
 * phrase the standard key and, for a journal in the strong form, the strong key. The reading
 * commands (check, export, search) open the journal read-only unless an interrupted write must
 * first be rolled back. The writing commands (import, passwd, backup, restore) first take the lock
 * file beside the journal so that the program cannot hold it at the same time.
 */
#include "tools/QlrTool.h"

#include "core/Clock.h"
#include "ui/MessageBox.h"
#include "editors/rtf/RtfCodec.h"
#include "print/core/CombinedDays.h"
#include "print/core/DayRange.h"
#include "print/core/DayExport.h"
#include "print/core/HtmlExport.h"
#include "search/engine/QuickSearch.h"
#include "search/engine/SearchEngine.h"
#include "core/AppPaths.h"
#include "storage/DatabaseUnit.h"
#include "storage/DateKeys.h"
#include "storage/DayEntryStore.h"
#include "storage/EntryCipher.h"
#include "storage/JournalAudit.h"
#include "storage/JournalBackups.h"
#include "storage/JournalKeys.h"
#include "storage/JournalLock.h"
#include "storage/LbBlowfish.h"
#include "app/messages/JournalMessages.h"
#include "legacy/LegacyImportUnit.h"
#include "storage/PassPhraseDigest.h"
#include "storage/SearchReader.h"
#include "storage/Connection.h"
#include "storage/WindowsEdition.h"
#include "tools/SafeNames.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace qlr {
namespace {

// Goes to standard output with status 0 for a bare --help or -h. It goes to standard error with
// status 2 when no command is given, and after the message of an unknown command.
const char kUsage[] =
    "usage: qlrtool COMMAND [OPTIONS]\n"
    "\n"
    "  encipher                 standard input -> stored form on standard output\n"
    "  decipher                 stored form on standard input -> rich text on standard output\n"
    "  check --db PATH          check that every text deciphers and the month lists agree\n"
    "  export --db PATH (--dir DIR | --single FILE) [--from YYYY-MM-DD] [--to YYYY-MM-DD]\n"
    "         [--format rtf|txt|html|pdf]\n"
    "                           write the entries and documents as files under DIR,\n"
    "                           or the entries of a range of days into one file\n"
    "  search --db PATH [--calendar-only | --documents-only] [--days 30|90|365] [--case]\n"
    "         [--whole-words] TEXT\n"
    "                           list the hits of a search, one tab-separated line each\n"
    "  import --db PATH --from FILE\n"
    "                           import the entries and documents of a previous edition's journal\n"
    "  passwd --db PATH         set, change or remove the journal's password\n"
    "  backup --db PATH --to FOLDER\n"
    "                           copy the journal into FOLDER under a backup's name\n"
    "  restore --db PATH --from FILE [--backups FOLDER]\n"
    "                           put a backup in the journal's place, the journal backed up first\n"
    "\n"
    "The pass phrase comes from the environment variable QLR_PASSPHRASE\n"
    "(unset or empty: the journal's default pass phrase). Use COMMAND --help for details.\n";

// The limits this text states are not computed from the constants encipher checks
// (kMaxStoredLength, kMaxEncipheredLength), so changing either constant leaves this text stale.
const char kEncipherHelp[] =
    "usage: qlrtool encipher < text > stored\n"
    "Turns rich text into the standard stored form under QLR_PASSPHRASE.\n"
    "Texts over 80000 characters are passed through as plain rich text; over 300000 are refused.\n";
const char kDecipherHelp[] =
    "usage: qlrtool decipher < stored > text\n"
    "Turns a text of the standard stored form back into rich text under QLR_PASSPHRASE.\n"
    "A text of the strong form belongs to its journal and row: export or search reads it.\n";
// The exit status it promises is check's own return value: 0 only when the problem list stays
// empty.
const char kCheckHelp[] =
    "usage: qlrtool check --db PATH\n"
    "Opens the journal read-only, tells the form its texts are stored in, checks that\n"
    "every stored text deciphers under QLR_PASSPHRASE and that the month day lists agree\n"
    "with the entries.\n"
    "Exit status 0 only when all is well.\n";
// Each help text is printed on its own for --help, and after the message of a usage error for that
// command.
const char kPasswdHelp[] =
    "usage: qlrtool passwd --db PATH\n"
    "Sets, changes or removes the journal's password, as the program's \"Set/Change Password\"\n"
    "does. The password in force comes from QLR_PASSPHRASE (unset or empty: none), the new one\n"
    "from QLR_NEW_PASSPHRASE, which must be set: empty removes the password.\n"
    "A password puts every text into the strong form (XChaCha20-Poly1305 under a key derived\n"
    "from it by Argon2id with a new salt); no password returns every text to the standard form.\n"
    "All or nothing: if anything fails, nothing is changed. When a text does not decipher under\n"
    "QLR_PASSPHRASE it is named on standard error and nothing is changed.\n"
    "The journal must not be open in the program meanwhile.\n";
// The older "--to DIR" form described at the end is recognised in exportRequest, not in
// parseOptions.
const char kExportHelp[] =
    "usage: qlrtool export --db PATH (--dir DIR | --single FILE) [--from YYYY-MM-DD]\n"
    "                      [--to YYYY-MM-DD] [--format rtf|txt|html|pdf]\n"
    "With --dir, writes DIR/entries/YYYY-MM-DD.EXT and DIR/documents/CATEGORY/NAME.EXT,\n"
    "deciphered (rtf, txt or html).\n"
    "With --single, writes the entries into the one FILE, oldest first, each under its\n"
    "date title as the program prints it; the format is FILE's extension (.rtf, .txt,\n"
    ".html or .htm, .pdf) unless --format names it.\n"
    "--from and --to limit the entries to those days (both included); documents are\n"
    "left out when either is given.\n"
    "Existing files are never overwritten.\n"
    "The older form \"export --db PATH --to DIR\" (no other date or destination option,\n"
    "DIR not shaped like a date) still names the folder.\n";

// search parses its own arguments, so the options listed here are checked in search and not in
// parseOptions.
const char kSearchHelp[] =
    "usage: qlrtool search --db PATH [--calendar-only | --documents-only] [--days 30|90|365]\n"
    "                      [--case] [--whole-words | --quick] TEXT\n"
    "Searches the entries (newest first) and the documents (by name) as the program's\n"
    "search dialog does; TEXT is its search text, a comma or blank separated list of\n"
    "terms, \"quoted\" to keep blanks. Without --days every entry is searched.\n"
    "--quick matches as the quick search on the results panel does: letter case and\n"
    "accents ignored in every script, a quoted phrase across line ends and tabs, every\n"
    "occurrence a hit, a term of one or two letters only where a word starts.\n"
    "One line per hit: location, type, entry title, text offset, excerpt, separated by tabs.\n"
    "A search lists a bounded number of hits; past that it stops and says so on\n"
    "standard error.\n"
    "Exit status 0 with hits, 1 with none (or an error), 2 for wrong usage.\n";

const char kImportHelp[] =
    "usage: qlrtool import --db PATH --from FILE\n"
    "Imports the entries and documents of a previous edition's journal FILE (.mdb) into\n"
    "the journal, as the program's \"Import Entries From Previous Version\" does: a day or\n"
    "document the journal has already is left as it is and counted as failed. The texts\n"
    "are stored under QLR_PASSPHRASE, which must be the journal's own; the journal must\n"
    "not be open in the program meanwhile.\n"
    "Each row not imported is told on standard error, the counts on standard output.\n"
    "Exit status 0 when every row was imported, 1 when any failed or on an error.\n";

const char kBackupHelp[] =
    "usage: qlrtool backup --db PATH --to FOLDER\n"
    "Copies the journal, consistent even while it is written, into the existing FOLDER\n"
    "as \"Quillary YYYY-MM-DD HHMM.db\" (a number after the time when that name is taken).\n"
    "The copy is written beside its place and takes its name only when whole and on disk.\n"
    "Nothing is thinned: the program does that in its own backup folder.\n"
    "The journal must not be open in the program meanwhile.\n";

const char kRestoreHelp[] =
    "usage: qlrtool restore --db PATH --from FILE [--backups FOLDER]\n"
    "Puts the backup FILE in the journal's place, as the program's \"Restore From Backup...\"\n"
    "does. FILE must be a journal whose pages are whole (PRAGMA integrity_check) and whose\n"
    "texts decipher under QLR_PASSPHRASE, its own pass phrase; otherwise nothing changes.\n"
    "The journal as it is is backed up first into FOLDER (by default \"Backups\" beside\n"
    "the journal), then the copy of FILE takes its place in one rename.\n"
    "The journal must not be open in the program meanwhile.\n";

// The parsed options of check, export, import, passwd, backup and restore; search, encipher and
// decipher do not use it. A repeated option keeps its last value. A string left empty counts as
// not given.
struct Options {
    // format starts as rtf. formatGiven tells that default apart from an explicit --format, so
    // export can take the format from the extension of --single instead.
    QString db, to, format = QStringLiteral("rtf");
    QString from, dir, single, backups;
    bool formatGiven = false;
    bool help = false;
    // Set on the first unknown option or on an option that has no value. Parsing stops there, so
    // later options stay unset.
    QString error;
};

// args[0] is the command word and is skipped. --help or -h may stand anywhere and takes no value.
// Every other word must be in allowed and is followed by its value, so a stray bare word is
// reported as an unknown option. The word after an option is always taken as its value, even one
// that looks like an option. Example: {"check","--db"} gives the error "--db needs a value";
// {"check","--db","x.db","-h"} gives db x.db with help set.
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
        else if (a == QLatin1String("--format")) {
            o.format = v;
            o.formatGiven = true;
        } else if (a == QLatin1String("--from"))
            o.from = v;
        else if (a == QLatin1String("--dir"))
            o.dir = v;
        else if (a == QLatin1String("--single"))
            o.single = v;
        else if (a == QLatin1String("--backups"))
            o.backups = v;
    }
    return o;
}

// The standard key from QLR_PASSPHRASE, read as UTF-8. An unset or empty pass phrase means
// kDefaultPassPhrase, the pass phrase formOf treats as a journal without a password.
TLbBlowfish keyFor(const ToolIo& io)
{
    TLbBlowfish key;
    const QString p = QString::fromUtf8(io.passPhrase);
    key.SetPassPhrase(p.isEmpty() ? kDefaultPassPhrase : p);
    return key;
}

// What a command reads a journal's texts with under QLR_PASSPHRASE: the standard key,
// and the strong key of a journal in the strong form when the pass phrase opens it.
struct ToolKeys {
    TLbBlowfish standard;
    // Present only when the journal holds a pass phrase key record; formOf reports such a journal
    // as being in the strong form.
    std::optional<PassPhraseKeyRecord> record;  // the strong form's
    // Null for a journal in the standard form, and also when the pass phrase does not open the
    // record.
    std::unique_ptr<SecretKey> strong;
    QString problem;  // why the journal's texts cannot be read at all; empty when they can

    // The TextKey is built from the raw pointer owned by strong, so callers keep the ToolKeys for
    // as long as they use the key.
    TextKey key() const { return TextKey(standard, strong.get()); }
};

// Cipher and database errors do not escape: their message goes into problem, and each command
// decides what to do with it. check lists it among its problems; the other commands stop. The
// standard key is set first, so it exists even when the record cannot be read. An empty
// QLR_PASSPHRASE never opens a journal that has a record: the strong key stays null and problem
// says the password is missing.
std::unique_ptr<ToolKeys> keysOf(Connection& c, const ToolIo& io)
{
    auto keys = std::make_unique<ToolKeys>();
    keys->standard = keyFor(io);
    try {
        keys->record = ReadPassPhraseKeyRecord(c);
        if (keys->record) {
            const QString p = QString::fromUtf8(io.passPhrase);
            if (!p.isEmpty())
                keys->strong = OpenPassPhraseKey(p, *keys->record);
            if (!keys->strong)
                keys->problem = QStringLiteral(
                    "the journal is protected by a password, and QLR_PASSPHRASE does not "
                    "hold it");
        }
    } catch (const CipherError& e) {
        keys->problem = QString::fromUtf8(e.what());
    } catch (const DbError& e) {
        keys->problem = QString::fromUtf8(e.what());
    }
    return keys;
}

// The form the journal's texts are stored in, in words.
QString formOf(Connection& c, const ToolKeys& keys)
{
    // With a key record the form is strong, and the Argon2id cost is shown with it. memLimit is
    // divided by 1024*1024 to give MiB, so 67108864 shows as 64.
    if (keys.record)
        return QStringLiteral(
                   "strong (XChaCha20-Poly1305 under a key derived from the password by Argon2id, "
                   "%1 passes over %2 MiB)")
            .arg(keys.record->limits.opsLimit)
            .arg(double(keys.record->limits.memLimit) / (1024 * 1024));
    // Without a record the texts are in the standard form. Whether they open under the default
    // pass phrase tells a journal without a password from the older form keyed by a password.
    // QLR_PASSPHRASE plays no part in this test.
    TLbBlowfish byDefault;
    byDefault.SetPassPhrase(kDefaultPassPhrase);
    if (KeyOpensStoredTexts(c, byDefault))
        return QStringLiteral("standard, no password");
    return QStringLiteral(
        "standard under a password (the older form; the program gives it the strong form "
        "when it next opens it)");
}

// A stored row's identity, to which a text of the strong form is bound.
TextIdentity entryIdentity(const Row& keys)
{
    // Column 0 of an entry's keys is its day key. check also splits that key into a month key and
    // day digits.
    return TextIdentity::Day(keys.value(0).toString());
}

// Documents are read with their keys as "Category, Name".
TextIdentity documentIdentity(const Row& keys)
{
    // Column 1, the name, is passed first and column 0, the category, second.
    return TextIdentity::Document(keys.value(1).toString(), keys.value(0).toString());
}

// A pass phrase whose characters the key cannot hold: they would all turn into "?", so
// the key is not the one the user believes. Empty when the pass phrase can be used.
QString passPhraseProblem(const ToolIo& io)
{
    const QString unusable = UnusablePassPhraseCharacters(QString::fromUtf8(io.passPhrase));
    if (unusable.isEmpty())
        return {};
    return QStringLiteral("QLR_PASSPHRASE holds characters a pass phrase cannot hold (") + unusable
           + QStringLiteral(
               "); only Windows-1252 characters can be used. A journal keyed when such "
               "characters were typed opens with a \"?\" for each of them.");
}

// Status 2 marks wrong usage. The command's help follows the message so the user sees the right
// form. Unlike fail, it leaves standard output alone.
int usageError(ToolIo& io, const QString& message, const char* help)
{
    io.err += "qlrtool: " + message.toUtf8() + "\n" + help;
    return 2;
}

// Status 1 for a failure. Standard output is cleared so that part of a result, such as half of a
// deciphered text, is not taken for the whole. What is already on standard error stays.
int fail(ToolIo& io, const QString& message)
{
    io.out.clear();
    io.err += "qlrtool: " + message.toUtf8() + "\n";
    return 1;
}

int encipher(ToolIo& io)
{
    // Input over kMaxStoredLength is refused before any work. The test counts bytes of io.in.
    if (io.in.size() > kMaxStoredLength)
        return fail(io, QStringLiteral("the text is longer than %1 characters").arg(kMaxStoredLength));
    // Only the standard key from QLR_PASSPHRASE is used, so encipher produces the standard form
    // and never the strong one. When EncipherText gives nothing, the text is too long to encipher
    // and also does not begin as rich text, so it cannot be passed through plain either.
    const std::optional<QByteArray> stored = EncipherText(io.in, keyFor(io));
    if (!stored)
        return fail(io,
                    QStringLiteral("texts over %1 characters are stored as plain rich text and must begin \"{\\rtf\"")
                        .arg(kMaxEncipheredLength));
    io.out = *stored;
    return 0;
}

int decipher(ToolIo& io)
{
    // Line ends after the stored form come from the shell or a query tool, not from the text.
    QByteArray stored = io.in;
    // Example: "abc\r\n" becomes "abc"; any number of trailing CR and LF characters is removed.
    while (stored.endsWith('\n') || stored.endsWith('\r'))
        stored.chop(1);
    // The length limit applies after trimming, so trailing line ends do not push an input over it.
    if (stored.size() > kMaxToolInput)
        return fail(io, QStringLiteral("the input is longer than %1 bytes").arg(kMaxToolInput));
    // Strong texts are refused before any key is tried. They need a row's identity and a journal's
    // strong key, and decipher has neither.
    if (IsStrongCipherText(stored))
        return fail(io, QStringLiteral("a text of the strong form belongs to its journal and row; "
                                       "read it with export or search --db"));
    const TLbBlowfish key = keyFor(io);
    try {
        // A CipherError is reported as it is, and fail discards whatever io.out held.
        io.out = DecipherText(stored, key);
    } catch (const CipherError& e) {
        return fail(io, QString::fromUtf8(e.what()));
    }
    // Under a wrong pass phrase deciphering "works" and gives noise; only the marker tells.
    if (!stored.isEmpty() && IsEncipheredText(stored) && !IsEntryDecipherable(stored, key))
        return fail(io, QStringLiteral("the text does not decipher under this pass phrase (wrong QLR_PASSPHRASE?)"));
    return 0;
}

// Without these there is nothing to check or export.
const QStringList kTextTables = {QStringLiteral("Entry"), QStringLiteral("OtherDocs"), QStringLiteral("MonthLookup")};

// Opens the journal and lists the required tables it lacks. A write that was interrupted (a
// crash, a power cut) leaves a rollback journal beside the file that only a connection that
// may write can roll back; the journal is then opened for writing so that SQLite recovers
// it, and nothing else is changed.
bool openJournal(Connection& c, const QString& path, ToolIo& io, QStringList& missing, bool write = false)
{
    // Checked before the engine is involved, so a wrong path gets this plain message rather than
    // the engine's.
    if (!QFileInfo::exists(path)) {
        io.err += "qlrtool: no such journal: " + path.toUtf8() + "\n";
        return false;
    }
    // The engine would only say "not a database"; the user needs to know what it is.
    if (IsJetDatabaseFile(path)) {
        // Every double CRLF in the explanation becomes one newline, so it reads as separate lines
        // on a terminal.
        io.err +=
            "qlrtool: " + WindowsEditionJournalText(path).replace(CRLF + CRLF, QStringLiteral("\n")).toUtf8() + "\n";
        return false;
    }
    // SQLite names its rollback journal after the database path with "-journal" appended.
    const bool interrupted = QFileInfo::exists(path + QStringLiteral("-journal"));
    try {
        // The second argument is true for read-only. The journal is opened read-only only when the
        // caller did not ask to write and no rollback is pending.
        c.open(path, !write && !interrupted);
        // The tables the program needs: a journal without one of them does not open in it.
        missing = MissingJournalTables(c);
    } catch (const DbError& e) {
        io.err += "qlrtool: " + path.toUtf8() + ": " + e.what() + "\n";
        // When the open fails and a rollback is pending, the likely cause is missing write access,
        // so the hint tells how to let the rollback happen.
        if (interrupted)
            io.err +=
                "qlrtool: a write to the journal was interrupted and must be rolled back first; "
                "open it once in Quillary, or run this again with write access to the journal "
                "and its folder\n";
        return false;
    }
    return true;
}

// Names a row in messages: by its day key, or by its rowid when its keys could not be read.
QString entryName(const StoredRow& r)
{
    return r.keys.isEmpty() ? QStringLiteral("entry in row %1").arg(r.rowid)
                            : QStringLiteral("entry ") + r.keys[0].toString();
}

// Example: keys ("Letters", "May") give "document May (Letters)"; a row without keys gives
// "document in row 7".
QString documentName(const StoredRow& r)
{
    return r.keys.isEmpty() ? QStringLiteral("document in row %1").arg(r.rowid)
                            : QStringLiteral("document ") + r.keys[1].toString() + QStringLiteral(" (")
                                  + r.keys[0].toString() + QLatin1Char(')');
}

// Days ("05") listed in a MonthLookup day list.
QSet<QString> daysOfList(const QString& days)
{
    QSet<QString> set;
    for (const QString& d : days.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        set.insert(d);
    return set;
}

// Reports instead of stopping. Every finding is gathered in problems and printed after the counts.
// Only a failure to open the journal ends the check early, with status 1 and the reason on
// standard error. It does not use fail, so the lines it has written stay.
int check(const Options& o, ToolIo& io)
{
    Connection c;
    QStringList missing;
    if (!openJournal(c, o.db, io, missing))
        return 1;
    // A key problem does not stop the check. It becomes one more problem, and the texts are still
    // tried with whatever key there is.
    const std::unique_ptr<ToolKeys> keys = keysOf(c, io);
    const TextKey key = keys->key();
    QStringList problems;
    for (const QString& t : missing)
        problems.append(QStringLiteral("the journal has no table ") + t);
    JournalAudit audit(c);
    // What the database engine itself finds: damaged pages, broken indexes.
    try {
        // The engine's integrity check runs even when tables are missing, so a damaged file is
        // still described.
        for (const QString& p : audit.IntegrityProblems())
            problems.append(QStringLiteral("database: ") + p);
    } catch (const DbError& e) {
        problems.append(QStringLiteral("database: ") + QString::fromUtf8(e.what()));
    }
    // All three text tables must be present. Without them a single problem takes the place of the
    // text checks, the month comparison and the counts.
    bool textTables = true;
    for (const QString& t : kTextTables)
        textTables = textTables && !missing.contains(t);
    int enciphered = 0, plain = 0, empty = 0;
    // Each stored text lands in exactly one bucket: unreadable row (a problem), empty, plain rich
    // text, enciphered and deciphering, or enciphered but not deciphering (a problem). Only
    // enciphered texts are tried against the key.
    auto checkText = [&](const QString& what, const StoredRow& r, const TextIdentity& identity) {
        if (!r.error.isEmpty())
            problems.append(what + QStringLiteral(": cannot be read: ") + r.error);
        else if (r.text.isEmpty())
            ++empty;
        else if (!IsEncipheredText(r.text))
            ++plain;
        else if (DecipherEntry(r.text, key, identity))
            ++enciphered;
        else
            problems.append(what + QStringLiteral(": does not decipher under the pass phrase"));
    };
    try {
        // Thrown into the catch below so that its message joins the problem list and the summary
        // lines are skipped.
        if (!textTables)
            throw DbError("the journal's texts cannot be checked without its tables");
        // The form is printed before any problem line, and it is printed even when the key problem
        // is listed next.
        io.out += "form: " + formOf(c, *keys).toUtf8() + "\n";
        if (!keys->problem.isEmpty())
            problems.append(keys->problem);
        QMap<QString, QSet<QString>> entryDays;
        const auto entries = audit.Entries();
        // A row without keys still has its text checked, but it cannot be placed in a month.
        for (const StoredRow& r : entries) {
            checkText(entryName(r), r, entryIdentity(r.keys));
            if (r.keys.isEmpty())
                continue;
            const QString k = r.keys[0].toString();
            // Gathers, per month key, the day digits that have an entry, in the same shape as the
            // entries of a month's day list.
            entryDays[MonthKeyOf(k)].insert(DayDigitsOf(k));
        }
        const auto docs = audit.Documents(JournalAudit::DocumentOrder::Stored);
        for (const StoredRow& r : docs)
            checkText(documentName(r), r, documentIdentity(r.keys));
        QMap<QString, QSet<QString>> listed;
        // A month can have more than one list row; their days are merged.
        for (const auto& [month, days] : audit.MonthLists())
            listed[month].unite(daysOfList(days));
        // Every month that has entries or a list is compared. A month with a list but no entries
        // reports all its listed days as extra; a month with entries but no list reports all its
        // days as missing.
        QSet<QString> months(entryDays.keyBegin(), entryDays.keyEnd());
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            months.insert(it.key());
        // Month keys are sorted as strings so the output order does not depend on hashing.
        QStringList sorted(months.begin(), months.end());
        sorted.sort();
        for (const QString& m : sorted) {
            // Starts from all the days that have an entry and then removes the listed ones,
            // leaving the days that have an entry but no listing.
            QStringList missingDays(entryDays.value(m).begin(), entryDays.value(m).end());
            QStringList extra;
            for (const QString& d : listed.value(m))
                if (!entryDays.value(m).contains(d))
                    extra.append(d);
            missingDays.erase(std::remove_if(missingDays.begin(), missingDays.end(),
                                             [&](const QString& d) { return listed.value(m).contains(d); }),
                              missingDays.end());
            // Both lists are sorted so the problem lines come out in day order within each month.
            missingDays.sort();
            extra.sort();
            for (const QString& d : missingDays)
                problems.append(QStringLiteral("day ") + m + d
                                + QStringLiteral(": has an entry but is not in its month's day list"));
            for (const QString& d : extra)
                problems.append(QStringLiteral("day ") + m + d
                                + QStringLiteral(": is in its month's day list but has no entry"));
        }
        // The counts print only when the text checks ran. entries.size() counts every row,
        // including those that could not be read.
        io.out += QStringLiteral("entries: %1, documents: %2\n").arg(entries.size()).arg(docs.size()).toUtf8();
        io.out +=
            QStringLiteral("enciphered: %1, plain: %2, empty: %3\n").arg(enciphered).arg(plain).arg(empty).toUtf8();
    } catch (const DbError& e) {
        problems.append(QString::fromUtf8(e.what()));
    }
    for (const QString& p : problems)
        io.out += "problem: " + p.toUtf8() + "\n";
    // Example: two problems print two "problem:" lines, then "2 problem(s)", and give status 1.
    io.out += problems.isEmpty() ? "OK\n" : QStringLiteral("%1 problem(s)\n").arg(problems.size()).toUtf8();
    return problems.isEmpty() ? 0 : 1;
}

// `title` names the text in an HTML file.
QByteArray render(const QByteArray& rich, const QString& format, const QString& title)
{
    // rtf is passed through as stored. An empty text comes back empty in every format, so an empty
    // record gives an empty file.
    if (format == QLatin1String("rtf") || rich.isEmpty())
        return rich;
    // The codec gives the text with every paragraph ended, as the file wants it.
    if (format == QLatin1String("txt"))
        return rtf::PlainTextOfRtf(rich).toUtf8();
    // For html the rich text is first laid out in a QTextDocument, and ExportHtml writes that
    // document under title. pdf never reaches this point, because exportRequest allows pdf only
    // with --single.
    QTextDocument doc;
    rtf::ReadRtf(rich, &doc);
    return ExportHtml(doc, title);
}

// An export as asked for, its options checked.
struct ExportRequest {
    // Once exportRequest accepts a request, exactly one of dir and single is non-empty.
    QString db, dir, single, format;
    DayRange range;        // open ends where no date was given
    bool limited = false;  // --from or --to given: entries of those days only
};

// Checks the export options; empty, or what is wrong with them.
QString exportRequest(const Options& o, ExportRequest& r)
{
    if (o.db.isEmpty())
        return QStringLiteral("export needs --db PATH");
    r.db = o.db;
    // "--to DIR" named the folder before dates came; alone, and not shaped
    // like a date, it still does.
    static const QRegularExpression dateShape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // Example: "--to out" alone names the folder out. "--to" with a YYYY-MM-DD value alone is a
    // date, so no destination is left and the --dir/--single message follows. "--dir out --to foo"
    // reads foo as a date and fails to parse it.
    const bool olderForm = !o.to.isEmpty() && o.from.isEmpty() && o.dir.isEmpty() && o.single.isEmpty()
                           && !dateShape.match(o.to).hasMatch();
    r.dir = olderForm ? o.to : o.dir;
    r.single = o.single;
    const QString toDate = olderForm ? QString() : o.to;
    // Equal emptiness means both were given or neither was.
    if (r.dir.isEmpty() == r.single.isEmpty())
        return r.dir.isEmpty() ? QStringLiteral("export needs --dir DIR or --single FILE")
                               : QStringLiteral("--dir and --single exclude each other");
    // The assignment inside the condition stores the parsed day in the range. An end left out
    // stays an invalid date, which is the open end.
    if (!o.from.isEmpty() && !(r.range.from = ParseIsoDate(o.from)).isValid())
        return QStringLiteral("--from takes a day as YYYY-MM-DD, not ") + o.from;
    if (!toDate.isEmpty() && !(r.range.to = ParseIsoDate(toDate)).isValid())
        return QStringLiteral("--to takes a day as YYYY-MM-DD, not ") + toDate;
    // Equal days pass: both ends are included, so the range is a single day.
    if (r.range.from.isValid() && r.range.to.isValid() && r.range.from > r.range.to)
        return QStringLiteral("--from %1 lies after --to %2").arg(o.from, toDate);
    // Set from the options, not from the range, so documents are left out whenever any date was
    // given.
    r.limited = !o.from.isEmpty() || !toDate.isEmpty();
    r.format = o.format;
    // A file whose extension names no format would get a format its name
    // does not show; without --format that is a mistake of the caller's.
    if (!o.formatGiven && !r.single.isEmpty()) {
        const QString extension = QFileInfo(r.single).suffix();
        const auto f = ExportFormatOfExtension(extension);
        if (!f)
            return (extension.isEmpty() ? QStringLiteral("%1 has no extension").arg(r.single)
                                        : QStringLiteral("unknown extension .%1 of %2").arg(extension, r.single))
                   + QStringLiteral(": name a .rtf, .txt, .html or .pdf file, or give --format");
        // Replaces the extension as written with the format's own name, so the list test below
        // accepts it.
        r.format = ExportFormatExtension(*f);
    }
    // An explicit --format is checked here and wins over the extension: "--single a.txt --format
    // html" writes HTML into a.txt.
    if (!QStringList{QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("pdf")}
             .contains(r.format))
        return QStringLiteral("unknown format: ") + r.format;
    // The folder export renders each record itself through render, which has no pdf path.
    if (r.format == QLatin1String("pdf") && r.single.isEmpty())
        return QStringLiteral("--format pdf needs --single FILE");
    return {};
}

// The entries of the range in one file, as the program's Export Entries writes them.
int exportSingle(const ExportRequest& r, ToolIo& io)
{
    Connection c;
    QStringList missing;
    if (!openJournal(c, r.db, io, missing))
        return 1;
    if (missing.contains(QStringLiteral("Entry")))
        return fail(io, r.db + QStringLiteral(": the journal has no table Entry"));
    // Made absolute first so that the existence checks and the messages name the same path. A
    // dangling symbolic link is refused too, because exists() follows the link and would miss it.
    const QFileInfo target(QFileInfo(r.single).absoluteFilePath());
    if (target.exists() || target.isSymLink())
        return fail(io, target.filePath() + QStringLiteral(" exists; existing files are never overwritten"));
    // The folder is not created here, unlike in the folder export.
    if (!target.absoluteDir().exists())
        return fail(io, QStringLiteral("no such folder: ") + target.absolutePath());
    const std::unique_ptr<ToolKeys> keys = keysOf(c, io);
    // Key problems stop the command before any reading, so a wrong pass phrase writes no file.
    if (!keys->problem.isEmpty())
        return fail(io, keys->problem + QStringLiteral("; nothing written"));
    ExportResult result;
    try {
        TSearchReader reader(c);
        const std::vector<QString> days = EntryKeysInRange(reader, r.range);
        // exportRequest has already accepted r.format, which is why the optional from
        // ExportFormatOfExtension is dereferenced unchecked.
        result = ExportDays(reader, keys->key(), days, *ExportFormatOfExtension(r.format), target.filePath());
    } catch (const DbError& e) {
        return fail(io, QString::fromUtf8(e.what()) + QStringLiteral("; nothing written"));
    }
    switch (result.end) {
        case ExportResult::End::Written:
            break;
        case ExportResult::End::ReadFailed:
            try {
                // The stored exception is rethrown only to get its message; the failed day's key
                // comes separately in result.failedKey.
                std::rethrow_exception(result.failure);
            } catch (const std::exception& e) {
                return fail(io, QStringLiteral("entry ") + result.failedKey + QStringLiteral(": ")
                                    + QString::fromUtf8(e.what()) + QStringLiteral("; nothing written"));
            } catch (...) {
                // An exception not derived from std::exception carries no message, so only the key
                // is named.
                return fail(
                    io, QStringLiteral("entry ") + result.failedKey + QStringLiteral(": unreadable; nothing written"));
            }
        // Both ends get the same message: the range held no entry with text to write.
        case ExportResult::End::NoText:
        case ExportResult::End::Stopped:
            return fail(io, QStringLiteral("no entries with text in the range; nothing written"));
        case ExportResult::End::WriteFailed:
            // result.error holds the reason the file could not be written.
            return fail(io, QStringLiteral("cannot write ") + target.filePath() + QStringLiteral(": ") + result.error);
    }
    io.out += QStringLiteral("written: %1 entries into %2\n").arg(result.days).arg(target.filePath()).toUtf8();
    return 0;
}

// Unlike exportSingle, it keeps going past bad records. Each one goes to standard error and counts
// as a problem, and the status is 1 if any occurred, while the files already written stay.
int exportJournal(const ExportRequest& o, ToolIo& io)
{
    Connection c;
    QStringList missing;
    if (!openJournal(c, o.db, io, missing))
        return 1;
    for (const QString& t : {QStringLiteral("Entry"), QStringLiteral("OtherDocs")})
        if (missing.contains(t))
            return fail(io, o.db + QStringLiteral(": the journal has no table ") + t);
    // cleanPath removes "." and ".." parts, so every file is placed below one plain root.
    const QString root = QDir::cleanPath(QFileInfo(o.dir).absoluteFilePath());
    const std::unique_ptr<ToolKeys> keys = keysOf(c, io);
    if (!keys->problem.isEmpty())
        return fail(io, keys->problem + QStringLiteral("; nothing written"));
    // The folder is made only after the keys pass, so a wrong pass phrase leaves no new empty
    // folder behind.
    if (!QDir().mkpath(root))
        return fail(io, QStringLiteral("cannot make the folder ") + root);
    const TextKey key = keys->key();
    int written = 0, problems = 0;
    auto problem = [&](const QString& text) {
        io.err += "qlrtool: " + text.toUtf8() + "\n";
        ++problems;
    };

    // Every record that can be read is written; each one that cannot is listed.
    auto writeOne = [&](const QStringList& folders, const QString& name, const QString& what, const QString& title,
                        const StoredRow& r, const TextIdentity& identity) {
        // relative only names the file in messages. The write itself gets the folders and the file
        // name separately.
        const QString relative = folders.join(QLatin1Char('/')) + QLatin1Char('/') + name + QLatin1Char('.') + o.format;
        if (!r.error.isEmpty())
            return problem(what + QStringLiteral(": cannot be read: ") + r.error);
        // An oversized record is skipped before it is deciphered.
        if (r.text.size() > kMaxToolInput)
            return problem(what + QStringLiteral(": longer than %1 bytes, not exported").arg(kMaxToolInput));
        QByteArray rich;
        try {
            rich = DecipherText(r.text, key, identity);
        } catch (const CipherError& e) {
            return problem(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        // As in decipher, a wrong key can give noise without an exception, so DecipherEntry is the
        // test that tells.
        if (IsEncipheredText(r.text) && !r.text.isEmpty() && !DecipherEntry(r.text, key, identity))
            return problem(what + QStringLiteral(": does not decipher under the pass phrase"));
        QString error;
        // An existing file is not overwritten. The failure and its reason come back in error and
        // are listed as a problem.
        if (!WriteNewFileBelow(root, folders, name + QLatin1Char('.') + o.format, render(rich, o.format, title),
                               &error))
            return problem(QStringLiteral("cannot write ") + relative + QStringLiteral(": ") + error);
        ++written;
    };

    try {
        JournalAudit audit(c);
        for (const StoredRow& r : audit.Entries()) {
            // A row whose key cannot be read cannot be placed; it is listed as a problem.
            if (o.limited && !r.keys.isEmpty() && !KeyInRange(r.keys[0].toString(), o.range))
                continue;
            // A day key that is not a date becomes the file name through SafeFileName and serves
            // as its own title.
            const QString k = r.keys.isEmpty() ? QStringLiteral("row %1").arg(r.rowid) : r.keys[0].toString();
            const QDate d = KeyToDate(k);
            // Valid days are named yyyy-MM-dd so that the files sort by date, and they are titled
            // by KeyToDayTitle.
            writeOne({QStringLiteral("entries")},
                     d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : SafeFileName(k), entryName(r),
                     d.isValid() ? KeyToDayTitle(k) : k, r, entryIdentity(r.keys));
        }
        // The order the document list shows: category, then name, case ignored.
        // Documents belong to no day: a range leaves them out.
        const std::vector<StoredRow> docs =
            o.limited ? std::vector<StoredRow>() : audit.Documents(JournalAudit::DocumentOrder::AsListed);
        for (const StoredRow& r : docs) {
            // A document without keys goes into the folder "_" under the name "row N".
            const QString category = r.keys.isEmpty() ? QStringLiteral("_") : SafeFileName(r.keys[0].toString());
            const QString name =
                r.keys.isEmpty() ? QStringLiteral("row %1").arg(r.rowid) : SafeFileName(r.keys[1].toString());
            // The title is the raw document name, not the name made safe for the file system.
            writeOne({QStringLiteral("documents"), category}, name, documentName(r),
                     r.keys.isEmpty() ? name : r.keys[1].toString(), r, documentIdentity(r.keys));
        }
    } catch (const DbError& e) {
        // A database failure midway counts as one problem. The files written before it stay, and
        // the summary still prints.
        problem(QString::fromUtf8(e.what()));
    }
    io.out += QStringLiteral("written: %1, problems: %2\n").arg(written).arg(problems).toUtf8();
    return problems == 0 ? 0 : 1;
}

// A field of a tab-separated line: tabs and line ends become blanks.
QByteArray field(QString text)
{
    // Example: "a\tb\r\nc" becomes "a b  c". Each character is replaced one for one, so a CR LF
    // pair gives two blanks.
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(QChar::LineSeparator)
            || c == QChar(QChar::ParagraphSeparator))
            c = u' ';
    return text.toUtf8();
}

// The quick search over an index read for the purpose: the same matching and rows as the program's.
int quickSearch(TSearchReader& reader, const TextKey& key, const SearchOptions& options, ToolIo& io)
{
    TQuickIndex index;
    try {
        BuildQuickIndex(index, reader, key);
    } catch (const DbError& e) {
        io.err += "qlrtool: " + QByteArray(e.what()) + "\n";
        return 1;
    }
    const qint64 cutOff = SearchCutOffKey(Today(), options.range);
    std::vector<QuickRecordPtr> records;
    for (const QuickRecordPtr& r : index.Snapshot()) {
        const bool entry = r->kind == SearchHitKind::Entry;
        // Entry keys are compared with the cut-off as numbers, not as strings.
        if (entry ? options.entries && r->key.toLongLong() > cutOff : options.documents)
            records.push_back(r);
    }
    // The hit cap is the row limit of a default SearchLimits.
    const QuickResult result = QuickSearchRecords(records, options.text, Today(), QuickLimits{SearchLimits{}.rows});
    // Rows of one record share its type and title. A row with an ordinal starts a record and is
    // remembered for the rows after it.
    const SearchHit* first = nullptr;
    for (const SearchHit& h : result.hits) {
        if (!h.ordinal.isEmpty())
            first = &h;
        io.out += field(h.location) + '\t' + field(first->type) + '\t' + field(first->entry) + '\t'
                  + h.textOffset.toUtf8() + '\t' + field(h.excerpt) + '\n';
    }
    if (result.more)
        io.err += QStringLiteral("qlrtool: too many matches, listing the first %1 excerpts\n")
                      .arg(result.hits.size())
                      .toUtf8();
    // Status 1 with no hits, as in the full search.
    return result.hits.empty() ? 1 : 0;
}

// Parses its own arguments because TEXT is a bare word, which parseOptions would reject. --help is
// acted on when reached, before the words after it are looked at. A search text that begins with
// "--" cannot be given.
int search(const QStringList& args, ToolIo& io)
{
    SearchOptions options;
    options.range = SearchRange::All;
    QString db;
    bool haveText = false, calendarOnly = false, documentsOnly = false, quick = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            io.out += kSearchHelp;
            return 0;
        }
        if (a == QLatin1String("--db") || a == QLatin1String("--days")) {
            if (i + 1 >= args.size())
                return usageError(io, a + QStringLiteral(" needs a value"), kSearchHelp);
            const QString v = args[++i];
            if (a == QLatin1String("--db")) {
                db = v;
            } else if (v == QLatin1String("30")) {
                options.range = SearchRange::Days30;
            } else if (v == QLatin1String("90")) {
                options.range = SearchRange::Days90;
            } else if (v == QLatin1String("365")) {
                options.range = SearchRange::Year;
            } else {
                return usageError(io, QStringLiteral("--days takes 30, 90 or 365"), kSearchHelp);
            }
        } else if (a == QLatin1String("--calendar-only")) {
            calendarOnly = true;
        } else if (a == QLatin1String("--documents-only")) {
            documentsOnly = true;
        } else if (a == QLatin1String("--case")) {
            options.caseSensitive = true;
        } else if (a == QLatin1String("--whole-words")) {
            options.wholeWords = true;
        } else if (a == QLatin1String("--quick")) {
            quick = true;
        } else if (a.startsWith(QLatin1String("--")) || haveText) {
            return usageError(
                io,
                haveText ? QStringLiteral("one search text only: quote it") : QStringLiteral("unknown option: ") + a,
                kSearchHelp);
        } else {
            options.text = a;
            haveText = true;
        }
    }
    if (db.isEmpty() || !haveText)
        return usageError(io, QStringLiteral("search needs --db PATH and TEXT"), kSearchHelp);
    if (calendarOnly && documentsOnly)
        return usageError(io, QStringLiteral("--calendar-only and --documents-only exclude each other"), kSearchHelp);
    // The quick search has its own matching rules, so the options of the full search are refused
    // with it.
    if (quick && (options.caseSensitive || options.wholeWords))
        return usageError(io, QStringLiteral("--quick takes neither --case nor --whole-words"), kSearchHelp);
    // Both kinds are searched by default; each "-only" flag turns the other kind off.
    options.entries = !documentsOnly;
    options.documents = !calendarOnly;

    Connection c;
    QStringList missing;
    if (!openJournal(c, db, io, missing))
        return 1;
    for (const QString& t : {QStringLiteral("Entry"), QStringLiteral("OtherDocs")})
        if (missing.contains(t))
            return fail(io, db + QStringLiteral(": the journal has no table ") + t);
    const std::unique_ptr<ToolKeys> keys = keysOf(c, io);
    // A key problem stops the search before any text is read.
    if (!keys->problem.isEmpty())
        return fail(io, keys->problem);
    TSearchReader reader(c);
    if (quick)
        return quickSearch(reader, keys->key(), options, io);
    TJournalSearch run(reader, keys->key(), options, Today());
    int hits = 0;
    TJournalSearch::Sink sink;
    // Each record's rows go out as found; the first row names the record.
    sink.hitsFound = [&](const std::vector<SearchHit>& rows, int, int) {
        // front() assumes the sink is called with at least one row.
        const SearchHit& first = rows.front();
        for (const SearchHit& h : rows) {
            io.out += field(h.location) + '\t' + field(first.type) + '\t' + field(first.entry) + '\t'
                      + h.textOffset.toUtf8() + '\t' + field(h.excerpt) + '\n';
            ++hits;
        }
    };
    // A failure ends the search; the hits listed before it stay listed.
    try {
        run.Run(sink);
        // The cap is reported on standard error so that standard output holds only hit lines; the
        // status stays 0 when hits were listed.
        if (run.stoppedAtLimit())
            io.err += QStringLiteral("qlrtool: too many matches, listing the first %1 excerpts\n").arg(hits).toUtf8();
    } catch (const DbError& e) {
        // io.err is written directly instead of calling fail, which would clear the hits already
        // on standard output.
        io.err += "qlrtool: " + QByteArray(e.what()) + "\n";
        return 1;
    } catch (const CipherError& e) {
        io.err += "qlrtool: " + QByteArray(e.what()) + "\n";
        return 1;
    }
    return hits > 0 ? 0 : 1;
}

// What the import would show in message boxes goes to standard error, a line each.
class ToolMessages final : public MessageBoxSeam {
public:
    // Installs itself as the message box seam when constructed and puts the previous seam back
    // when destroyed, so it catches the boxes shown while it lives. Copying is deleted because a
    // copy would put the seam back a second time.
    explicit ToolMessages(ToolIo& io) : io_(io), previous_(SetMessageBoxSeam(this)) {}
    ~ToolMessages() override { SetMessageBoxSeam(previous_); }
    ToolMessages(const ToolMessages&) = delete;
    ToolMessages& operator=(const ToolMessages&) = delete;

    // Every box is answered with its default button, so a question asked during the import takes
    // the default choice without waiting for anyone.
    MsgAnswer show(QWidget*, const MessageRequest& r) override
    {
        // simplified() folds the text's line breaks and runs of blanks into single blanks, keeping
        // each box on one line.
        io_.err += "qlrtool: " + r.caption.toUtf8() + ": " + r.text.simplified().toUtf8() + "\n";
        return r.defaultButton;
    }

private:
    ToolIo& io_;
    MessageBoxSeam* previous_;
};

// The program holds its journal (QLR.db) with the lock file beside it; so does a command
// that writes to it. Empty, or why it cannot.
QString holdJournal(const QFileInfo& journal, std::optional<JournalLock>& lock)
{
    // Only a file with the program's database name gets a lock; any other path is used without
    // one.
    if (journal.fileName() != kDatabaseName)
        return {};
    lock.emplace(AppPaths::inFolder(journal.absolutePath()).lockFile());
    qint64 holder = 0;
    // The command stops only when taking the lock fails and the probe finds a holder. Any other
    // failure to take it lets the command go on. The lock stays in the caller's optional until
    // that is destroyed, so the caller keeps it for the whole command.
    if (!lock->acquire() && lock->probe(&holder) == JournalLock::State::Held)
        return QStringLiteral("the journal is open in the program (process %1); close it first").arg(holder);
    return {};
}

// Opens the journal for a command that writes to it: the file exists, the
// program does not hold it, and it has the tables the command needs. 0 when
// open; otherwise the exit status, with the reason on standard error.
int openForWriting(const QString& db, const QStringList& tables, ToolIo& io, std::optional<JournalLock>& lock,
                   Connection& c)
{
    const QFileInfo journal(db);
    if (!journal.exists())
        return fail(io, QStringLiteral("no such journal: ") + db);
    // The lock is taken before the database is opened.
    if (const QString held = holdJournal(journal, lock); !held.isEmpty())
        return fail(io, held);
    QStringList missing;
    // Opened for writing, so a pending rollback is also handled here.
    if (!openJournal(c, db, io, missing, true))
        return 1;
    for (const QString& t : tables)
        if (missing.contains(t))
            return fail(io, db + QStringLiteral(": the journal has no table ") + t);
    return 0;
}

int importLegacy(const Options& o, ToolIo& io)
{
    std::optional<JournalLock> lock;
    Connection c;
    // The lock must live as long as the connection's writes, which is why both are declared here
    // rather than inside the helper.
    if (const int status = openForWriting(o.db, kTextTables, io, lock, c); status != 0)
        return status;
    // The keys are read only after the lock is held.
    const std::unique_ptr<ToolKeys> keys = keysOf(c, io);
    if (!keys->problem.isEmpty())
        return fail(io, keys->problem + QStringLiteral("; nothing imported"));
    const TextKey key = keys->key();
    try {
        // Judged as the program judges a pass phrase: texts imported under
        // another key could never be read again in the program.
        if (!KeyOpensStoredTexts(c, key.standard()))
            return fail(io, QStringLiteral("the journal's texts do not decipher under this pass phrase "
                                           "(wrong QLR_PASSPHRASE?); nothing imported"));
        DayEntryStore days(c);
        // Declared before the import call so that every box the import shows lands on standard
        // error, and the previous seam returns when the try block ends.
        ToolMessages messages(io);
        BusyWork quiet;
        const std::optional<LegacyImportCounts> n =
            ImportLegacyFile(LegacyImportTarget{c, days, key}, QFileInfo(o.from).absoluteFilePath(), quiet);
        if (!n)
            return 1;  // the reason is on standard error already
        io.out += QStringLiteral(
                      "entries imported: %1\ndocuments imported: %2\n"
                      "entries failed: %3 (%4 existed)\ndocuments failed: %5 (%6 existed)\n")
                      .arg(n->entriesImported)
                      .arg(n->documentsImported)
                      .arg(n->entriesFailed)
                      .arg(n->entriesExisting)
                      .arg(n->documentsFailed)
                      .arg(n->documentsExisting)
                      .toUtf8();
        // Rows that already existed count as failed, so running the same import a second time ends
        // with status 1.
        return n->entriesFailed + n->documentsFailed == 0 ? 0 : 1;
    } catch (const DbError& e) {
        return fail(io, o.db + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// Sets, changes or removes the password as the program's dialog does: every text from the
// keys of QLR_PASSPHRASE to those of QLR_NEW_PASSPHRASE in one transaction.
int changePassword(const Options& o, ToolIo& io)
{
    // newPassPhrase is optional: unset is a usage error, while set but empty removes the password.
    if (!io.newPassPhrase)
        return usageError(io, QStringLiteral("QLR_NEW_PASSPHRASE must be set; set it empty to remove the password"),
                          kPasswdHelp);
    const QString wanted = QString::fromUtf8(*io.newPassPhrase);
    // The new password is checked before the journal is opened or locked.
    if (const QString unusable = UnusablePassPhraseCharacters(wanted); !unusable.isEmpty())
        return fail(io, QStringLiteral("QLR_NEW_PASSPHRASE holds characters a password cannot hold (") + unusable
                            + QStringLiteral("); only Windows-1252 characters can be used"));
    std::optional<JournalLock> lock;
    Connection c;
    if (const int status = openForWriting(o.db, {QStringLiteral("Entry"), QStringLiteral("OtherDocs")}, io, lock, c);
        status != 0)
        return status;
    const std::unique_ptr<ToolKeys> from = keysOf(c, io);
    // The keys in force must open the journal, or nothing can be re-enciphered.
    if (!from->problem.isEmpty())
        return fail(io, from->problem + QStringLiteral("; nothing changed"));
    try {
        // A text the keys in force do not read would be lost for good under new ones.
        int unreadable = 0;
        JournalAudit audit(c);
        // Entries first, then documents in stored order. Every unreadable text is named before the
        // command gives up.
        for (const bool isEntry : {true, false})
            for (const StoredRow& r :
                 isEntry ? audit.Entries() : audit.Documents(JournalAudit::DocumentOrder::Stored)) {
                const QString what = isEntry ? entryName(r) : documentName(r);
                // A row without keys counts as unreadable: without them its identity, and so its
                // strong text, cannot be known.
                if (!r.error.isEmpty() || r.keys.isEmpty())
                    io.err += "qlrtool: " + what.toUtf8() + ": cannot be read\n";
                else if (!DecipherEntry(r.text, from->key(),
                                        isEntry ? entryIdentity(r.keys) : documentIdentity(r.keys)))
                    io.err += "qlrtool: " + what.toUtf8() + ": does not decipher under QLR_PASSPHRASE\n";
                else
                    continue;
                ++unreadable;
            }
        // One unreadable text is enough to stop before anything is written.
        if (unreadable > 0)
            return fail(io, QStringLiteral("%1 text(s) do not decipher under QLR_PASSPHRASE (wrong pass phrase?); "
                                           "nothing changed")
                                .arg(unreadable));
        // No password is the default pass phrase and the standard form; a password, the strong form.
        const QString next = wanted.isEmpty() ? kDefaultPassPhrase : wanted;
        TLbBlowfish standard;
        standard.SetPassPhrase(next);
        std::optional<NewPassPhraseKey> made;
        if (next != kDefaultPassPhrase)
            made = MakePassPhraseKey(next);
        BusyWork quiet;
        // The old keys read each text, and the new standard key and strong key, if any, write it.
        // The new record is passed only with a password.
        ReEncipherJournal(c, from->key(), TextKey(standard, made ? made->key.get() : nullptr),
                          made ? &made->record : nullptr, quiet);
        // Which message is printed depends on whether a strong key was made.
        io.out += made ? "password set: every text is in the strong form\n"
                       : "password removed: every text is in the standard form\n";
        return 0;
    } catch (const std::runtime_error& e) {
        return fail(io,
                    o.db + QStringLiteral(": ") + QString::fromUtf8(e.what()) + QStringLiteral("; nothing changed"));
    }
}

// Opens the journal to be copied or replaced: it exists, the program does not
// hold it, and it is a journal. 0 when open; otherwise the exit status.
int openHeldJournal(const QString& db, ToolIo& io, std::optional<JournalLock>& lock, Connection& c)
{
    const QFileInfo journal(db);
    // isFile, unlike exists, also refuses a folder at the path.
    if (!journal.isFile())
        return fail(io, QStringLiteral("no such journal: ") + db);
    if (const QString held = holdJournal(journal, lock); !held.isEmpty())
        return fail(io, held);
    try {
        // Opened read-only; copying the journal and putting another in its place need no writes
        // through this connection.
        c.open(db, true);
        // Here missing tables mean the file is not a journal at all and stop the command, whereas
        // openJournal leaves that judgement to the command.
        if (const QStringList missing = MissingJournalTables(c); !missing.isEmpty())
            return fail(io, db + QStringLiteral(": not a journal (no table ") + missing.join(QStringLiteral(", "))
                                + QStringLiteral(")"));
    } catch (const DbError& e) {
        return fail(io, db + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    return 0;
}

int backupJournal(const Options& o, ToolIo& io)
{
    std::optional<JournalLock> lock;
    Connection c;
    if (const int status = openHeldJournal(o.db, io, lock, c); status != 0)
        return status;
    try {
        BusyWork quiet;
        // BackupJournalInto gives the path of the copy it made under the backup name built from
        // the time Now() gives.
        const QString path = BackupJournalInto(c, o.to, Now(), quiet);
        io.out += "backed up to: " + path.toUtf8() + "\n";
        return 0;
    } catch (const DbError& e) {
        return fail(io, QStringLiteral("no backup made: ") + QString::fromUtf8(e.what()));
    }
}

int restoreJournal(const Options& o, ToolIo& io)
{
    std::optional<JournalLock> lock;
    Connection c;
    if (const int status = openHeldJournal(o.db, io, lock, c); status != 0)
        return status;
    try {
        BackupCandidate candidate(o.from);
        // Each verdict other than Readable stops the command with the candidate's detail, before
        // the journal is touched.
        switch (candidate.verdict()) {
            case BackupCandidate::Verdict::NotAJournal:
                return fail(io, o.from + QStringLiteral(": not a journal (") + candidate.detail()
                                    + QStringLiteral("); nothing changed"));
            case BackupCandidate::Verdict::Damaged:
                return fail(io, o.from + QStringLiteral(": damaged (") + candidate.detail()
                                    + QStringLiteral("); nothing changed"));
            case BackupCandidate::Verdict::Readable:
                break;
        }
        // An empty QLR_PASSPHRASE stands for the default pass phrase, as in keyFor. The backup is
        // tested with the pass phrase it will have to be opened with.
        const QString passPhrase = io.passPhrase.isEmpty() ? kDefaultPassPhrase : QString::fromUtf8(io.passPhrase);
        if (!candidate.opensWithPassPhrase(passPhrase))
            return fail(io, o.from
                                + QStringLiteral(": its texts do not decipher under QLR_PASSPHRASE (give the "
                                                 "backup's own pass phrase); nothing changed"));
        // The flag is passed along, so RestoreJournal knows whether the folder is the default one
        // or one the user named.
        const bool defaultFolder = o.backups.isEmpty();
        const QString folder =
            defaultFolder ? DefaultBackupFolder(AppPaths::inFolder(QFileInfo(o.db).absolutePath())) : o.backups;
        BusyWork quiet;
        // RestoreJournal gets a callback that closes c, so the connection opened by
        // openHeldJournal can be dropped before the file is replaced. The lock stays held until
        // the function returns. The returned path names the backup of the journal as it was.
        const QString before = RestoreJournal(
            c, QFileInfo(o.db).absoluteFilePath(), [&c] { c.close(); }, o.from, folder, defaultFolder, Now(), quiet);
        io.out += "restored: " + o.from.toUtf8() + "\nthe journal as it was: " + before.toUtf8() + "\n";
        return 0;
    } catch (const std::runtime_error& e) {
        return fail(io, QStringLiteral("nothing restored: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

// Looks only at the command word, so "export --help" also counts as export.
bool ToolNeedsGui(const QStringList& args)
{
    return args.value(0) == QLatin1String("export") || args.value(0) == QLatin1String("search");
}

int RunQlrTool(const QStringList& args, ToolIo& io)
{
    // args[0] is the command word; the options follow it.
    const QString cmd = args.value(0);
    // No command at all is a usage error with status 2; a bare --help or -h is a request and gets
    // status 0.
    if (cmd.isEmpty() || cmd == QLatin1String("--help") || cmd == QLatin1String("-h")) {
        (cmd.isEmpty() ? io.err : io.out) += kUsage;
        return cmd.isEmpty() ? 2 : 0;
    }
    // A help request anywhere in the line skips the pass phrase check, so help works even with a
    // QLR_PASSPHRASE that could not be used.
    const bool wantsHelp = args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
    if (!wantsHelp) {
        if (const QString problem = passPhraseProblem(io); !problem.isEmpty())
            return fail(io, problem);
    }
    if (cmd == QLatin1String("encipher") || cmd == QLatin1String("decipher")) {
        const char* help = cmd == QLatin1String("encipher") ? kEncipherHelp : kDecipherHelp;
        // encipher and decipher accept only a lone --help or -h. Anything else after them,
        // "encipher --help x" included, is refused.
        if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
            io.out += help;
            return 0;
        }
        if (args.size() > 1)
            return usageError(
                io, QStringLiteral("%1 takes no arguments; the pass phrase comes from QLR_PASSPHRASE").arg(cmd), help);
        return cmd == QLatin1String("encipher") ? encipher(io) : decipher(io);
    }
    if (cmd == QLatin1String("check")) {
        // check accepts only --db; the --help test comes before the error test, so "check -h"
        // needs no --db.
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
        const Options o =
            parseOptions(args, {QStringLiteral("--db"), QStringLiteral("--to"), QStringLiteral("--format"),
                                QStringLiteral("--from"), QStringLiteral("--dir"), QStringLiteral("--single")});
        if (o.help) {
            io.out += kExportHelp;
            return 0;
        }
        if (!o.error.isEmpty())
            return usageError(io, o.error, kExportHelp);
        ExportRequest r;
        if (const QString problem = exportRequest(o, r); !problem.isEmpty())
            return usageError(io, problem, kExportHelp);
        // --single chooses the one-file export; otherwise the folder export runs.
        return r.single.isEmpty() ? exportJournal(r, io) : exportSingle(r, io);
    }
    // search reads the raw arguments itself.
    if (cmd == QLatin1String("search"))
        return search(args, io);
    if (cmd == QLatin1String("import")) {
        const Options o = parseOptions(args, {QStringLiteral("--db"), QStringLiteral("--from")});
        if (o.help) {
            io.out += kImportHelp;
            return 0;
        }
        // Both paths are required; a missing one is a usage error, not a failure.
        if (!o.error.isEmpty() || o.db.isEmpty() || o.from.isEmpty())
            return usageError(io,
                              o.error.isEmpty() ? QStringLiteral("import needs --db PATH and --from FILE") : o.error,
                              kImportHelp);
        return importLegacy(o, io);
    }
    if (cmd == QLatin1String("passwd")) {
        const Options o = parseOptions(args, {QStringLiteral("--db")});
        if (o.help) {
            io.out += kPasswdHelp;
            return 0;
        }
        if (!o.error.isEmpty() || o.db.isEmpty())
            return usageError(io, o.error.isEmpty() ? QStringLiteral("passwd needs --db PATH") : o.error, kPasswdHelp);
        return changePassword(o, io);
    }
    if (cmd == QLatin1String("backup") || cmd == QLatin1String("restore")) {
        const bool backup = cmd == QLatin1String("backup");
        const char* help = backup ? kBackupHelp : kRestoreHelp;
        const Options o = parseOptions(
            args, backup ? QStringList{QStringLiteral("--db"), QStringLiteral("--to")}
                         : QStringList{QStringLiteral("--db"), QStringLiteral("--from"), QStringLiteral("--backups")});
        if (o.help) {
            io.out += help;
            return 0;
        }
        // backup needs --to and restore needs --from, each besides --db. The parse error, if any,
        // is reported first.
        if (!o.error.isEmpty() || o.db.isEmpty() || (backup ? o.to : o.from).isEmpty())
            return usageError(io,
                              !o.error.isEmpty() ? o.error
                              : backup           ? QStringLiteral("backup needs --db PATH and --to FOLDER")
                                                 : QStringLiteral("restore needs --db PATH and --from FILE"),
                              help);
        return backup ? backupJournal(o, io) : restoreJournal(o, io);
    }
    // An unknown command gets the general usage rather than a command's help.
    return usageError(io, QStringLiteral("unknown command: ") + cmd, kUsage);
}

}  // namespace qlr

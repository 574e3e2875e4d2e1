/*
 * Writes and reads the signed release manifest, hashes a downloaded file so it can be compared
 * with the manifest, and orders dotted version strings. ManifestText and ParseManifest share one
 * fixed layout: a header line, a version line, then a size-and-hash line for the program file and
 * one for the user guide, in that order. DescribeFile produces the same size and SHA-256 pair from
 * a device, so a file matches its entry when the two ManifestFile values compare equal.
 * ParseManifest, CompareVersions and IsNewerVersion all use the same version-shape check.
 */
#include "update/UpdateManifest.h"

#include "update/UpdateRules.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QList>
#include <QRegularExpression>

namespace qlr {
namespace {

const QByteArray kHeader = "QLR update manifest 1";
const QByteArray kProgramName = "update.dat";
const QByteArray kGuideName = "QLR.pdf";

QByteArray fileLine(const QByteArray& name, const ManifestFile& f)
{
    // toHex gives lowercase digits, the only form parseFileLine accepts, so a written line always
    // reads back; a size of 2005344 gives "update.dat 2005344 " followed by 64 hex digits.
    return name + ' ' + QByteArray::number(f.size) + ' ' + f.sha256.toHex();
}

std::optional<ManifestFile> parseFileLine(const QByteArray& line, const QByteArray& name)
{
    // The whole line must match: single spaces between fields, a size of 1 to 15 decimal digits
    // (so toLongLong cannot overflow a qint64), and exactly 64 lowercase hex digits, which is 32
    // bytes. The name must equal the expected one, so the two file lines cannot swap places.
    static const QRegularExpression kShape(QStringLiteral("\\A(\\S+) ([0-9]{1,15}) ([0-9a-f]{64})\\z"));
    const QRegularExpressionMatch m = kShape.match(QString::fromLatin1(line));
    if (!m.hasMatch() || m.captured(1).toLatin1() != name)
        return std::nullopt;
    return ManifestFile{m.captured(2).toLongLong(), QByteArray::fromHex(m.captured(3).toLatin1())};
}

bool isDottedVersion(const QString& v)
{
    static const QRegularExpression kVersion(QStringLiteral("\\A[0-9]+(\\.[0-9]+)*\\z"));
    // The length limit is checked before the pattern, so with kVersionTextLimit at 32, a
    // 33-character run of digits is refused even though it matches.
    return v.size() <= kVersionTextLimit && kVersion.match(v).hasMatch();
}

}  // namespace

QByteArray ManifestText(const UpdateManifest& m)
{
    return kHeader + '\n' + "version " + m.version.toLatin1() + '\n' + fileLine(kProgramName, m.program) + '\n'
           + fileLine(kGuideName, m.userGuide) + '\n';
}

std::optional<UpdateManifest> ParseManifest(const QByteArray& text)
{
    QByteArray body = text;
    // Only one trailing newline is dropped; a second one leaves an empty fifth line, and the count
    // of four below fails.
    if (body.endsWith('\n'))
        body.chop(1);
    const QList<QByteArray> lines = body.split('\n');
    // Lines ending in "\r\n" keep the '\r', so the header comparison fails and such text is
    // refused.
    if (lines.size() != 4 || lines[0] != kHeader || !lines[1].startsWith("version "))
        return std::nullopt;
    UpdateManifest m;
    // Everything after the eight characters of "version " is taken; a trailing space makes
    // isDottedVersion refuse the whole manifest.
    m.version = QString::fromLatin1(lines[1].mid(8));
    const std::optional<ManifestFile> program = parseFileLine(lines[2], kProgramName);
    const std::optional<ManifestFile> guide = parseFileLine(lines[3], kGuideName);
    if (!isDottedVersion(m.version) || !program || !guide)
        return std::nullopt;
    m.program = *program;
    m.userGuide = *guide;
    return m;
}

std::optional<ManifestFile> DescribeFile(QIODevice& device)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is hashed in 64 KiB pieces, so a file of any size never sits in memory whole; the
    // buffer is overwritten on each round and needs no initial contents.
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        const qint64 got = device.read(piece.data(), piece.size());
        // A negative return is a read error and discards the partial hash; zero ends the loop.
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        hash.addData(QByteArrayView(piece.constData(), got));
        size += got;
    }
    return ManifestFile{size, hash.result()};
}

std::optional<int> CompareVersions(const QString& a, const QString& b)
{
    if (!isDottedVersion(a) || !isDottedVersion(b))
        return std::nullopt;
    const QStringList x = a.split(QLatin1Char('.')), y = b.split(QLatin1Char('.'));
    // A missing part counts as "0", so "5.1" equals "5.1.0". With "5.10" against "5.9", the second
    // parts "10" and "9" differ in length, so the result is 1.
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        // Compared as numbers of any length: leading zeros off, then length, then digits.
        QString p = x.value(i, QStringLiteral("0")), q = y.value(i, QStringLiteral("0"));
        while (p.size() > 1 && p.startsWith(QLatin1Char('0')))
            p.remove(0, 1);
        while (q.size() > 1 && q.startsWith(QLatin1Char('0')))
            q.remove(0, 1);
        if (p.size() != q.size())
            return p.size() < q.size() ? -1 : 1;
        // Once leading zeros are gone, digit strings of equal length compare like numbers under
        // character order.
        if (const int c = p.compare(q); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

bool IsNewerVersion(const QString& version)
{
    // trimmed() removes the line end that ReadVersionFile keeps, so "5.0.9\n" is compared as
    // 5.0.9; a version that does not parse gives false.
    const std::optional<int> c = CompareVersions(version.trimmed(), kProgramVersion);
    return c && *c > 0;
}

bool IsAcceptableUpdateUrl(const QUrl& url)
{
    // A URL with no host, such as a local file URL, is refused whatever its scheme.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

}  // namespace qlr

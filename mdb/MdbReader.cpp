/*
 * Reads the tables of a Jet 3 or Jet 4 file through libmdb, but decodes each value itself from the
 * bytes libmdb leaves in its page buffer. MdbFile opens the file and reads its table catalogue
 * once; openTable builds a Table that borrows the file's MdbHandle, reads its columns, rewinds it
 * and hands it to an MdbTableReader. The reader maps each libmdb column type to an MdbColumnType
 * once. Each call to next has libmdb fetch a row, then decodes every column from the page at the
 * start and length libmdb reported, through jet3Text or jet4Text and, for memos, memoBytes. Only
 * Handle closes the libmdb handle, so readers must be dropped before the MdbFile that made them.
 */
#include "mdb/MdbReader.h"

#include <mdbtools.h>

#include <QDateTime>
#include <QFileInfo>

#include <cstring>

namespace qlr {

namespace {

// Top bit of a memo's first word: the value's bytes follow the header inside the row itself.
constexpr std::uint32_t kInlineMemo = 0x80000000u;
// Next bit down: the value sits whole in one page row, addressed by the header's second word.
constexpr std::uint32_t kSinglePageMemo = 0x40000000u;
// Once neither form above applies, any bit left in the top byte marks a form this code does not
// read.
constexpr std::uint32_t kMemoFlags = 0xFF000000u;
// More pages than any value can span: a chain that runs on is damaged.
constexpr int kMaxMemoPages = 1 << 20;

// Little-endian whatever the host's byte order: bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t u32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Jet 4 texts are UTF-16, some "compressed": after FF FE, runs of one byte per
// character (the high byte zero) alternate with runs of two, each run ended
// by a zero byte.
QString jet4Text(const unsigned char* p, std::size_t n)
{
    std::u16string units;
    // Decoding starts in one-byte mode. For example, FF FE 41 00 3A 04 gives U+0041, then the zero
    // switches to two-byte runs and 3A 04 gives U+043A.
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        // n bytes never yield more than n units, so one reservation covers the whole text.
        units.reserve(n);
        bool compressed = true;
        std::size_t i = 2;
        while (i < n) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                units.push_back(char16_t(p[i]));
                ++i;
            } else if (i + 1 < n) {
                units.push_back(char16_t(p[i] | p[i + 1] << 8));
                i += 2;
            } else {
                // A lone last byte in a two-byte run cannot form a unit and is dropped.
                break;
            }
        }
    } else {
        // Without the marker the bytes are plain little-endian UTF-16; n / 2 rounds down, so an
        // odd last byte is ignored.
        units.resize(n / 2);
        for (std::size_t i = 0; i + 1 < n; i += 2)
            units[i / 2] = char16_t(p[i] | p[i + 1] << 8);
    }
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

// Jet 3 texts are single bytes in the writer's code page, Western as a rule.
QString jet3Text(const unsigned char* p, std::size_t n)
{
    // Bytes 0x80 to 0x9F are looked up in k1252 at the byte minus 0x80; every other byte becomes
    // the character with the same code.
    static const char16_t k1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // One character per byte, so the string is sized to n and filled in place.
    QString s(qsizetype(n), Qt::Uninitialized);
    for (std::size_t i = 0; i < n; ++i)
        s[qsizetype(i)] = (p[i] >= 0x80 && p[i] < 0xA0) ? QChar(k1252[p[i] - 0x80]) : QChar(p[i]);
    return s;
}

}  // namespace

// Sole owner of the libmdb handle: Table copies the pointer but never closes it.
struct MdbFile::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

// Owns the table definition; mdb is borrowed from the MdbFile's Handle and shares its page buffer.
struct MdbTableReader::Table {
    MdbHandle* mdb = nullptr;
    MdbTableDef* def = nullptr;
    ~Table()
    {
        if (def)
            mdb_free_tabledef(def);
    }

    // The file's Jet version decides how every text and memo byte run is decoded.
    QString text(const unsigned char* p, std::size_t n) const { return IS_JET3(mdb) ? jet3Text(p, n) : jet4Text(p, n); }

    // A memo's stored bytes: in the row, on one page of its own, or in a
    // chain of pages, each starting with the address of the next.
    QByteArray memoBytes(int start, int len) const
    {
        // A value too short for the memo header yields an empty array, which decodes to an empty
        // string.
        if (len < MDB_MEMO_OVERHEAD)
            return {};
        // start is an offset into the page buffer as the last fetch left it.
        const unsigned char* row = mdb->pg_buf + start;
        const std::uint32_t head = u32(row);
        // The low 30 bits hold the value's full length; the two bits above them are the inline and
        // single-page flags.
        const std::uint32_t length = head & 0x3FFFFFFFu;
        // For an inline memo the byte count comes from the row's length minus the header, not from
        // the header's length field.
        if (head & kInlineMemo)
            return QByteArray(reinterpret_cast<const char*>(row + MDB_MEMO_OVERHEAD), len - MDB_MEMO_OVERHEAD);
        std::uint32_t pageRow = u32(row + 4);
        void* buf = nullptr;
        int offset = 0;
        size_t size = 0;
        if (head & kSinglePageMemo) {
            if (mdb_find_pg_row(mdb, int(pageRow), &buf, &offset, &size) != 0)
                throw LegacyError("a memo value points to a page that cannot be read");
            // Copies no more than the header's length, even when the page row holds more.
            return QByteArray(static_cast<const char*>(buf) + offset, qsizetype(std::min<size_t>(size, length)));
        }
        if (head & kMemoFlags)
            throw LegacyError("a memo value has an unknown form");
        QByteArray out;
        out.reserve(qsizetype(length));
        // A link of 0 ends the chain.
        for (int pages = 0; pageRow != 0; ++pages) {
            // The page counter stops a chain that loops; a row shorter than four bytes cannot hold
            // the next page's address.
            if (pages > kMaxMemoPages || mdb_find_pg_row(mdb, int(pageRow), &buf, &offset, &size) != 0 || size < 4)
                throw LegacyError("a memo value's pages cannot be followed");
            const auto* p = static_cast<const unsigned char*>(buf) + offset;
            out.append(reinterpret_cast<const char*>(p + 4), qsizetype(size - 4));
            pageRow = u32(p);
            // Stops once the stated length is reached, even if the link still points on.
            if (std::uint32_t(out.size()) >= length)
                break;
        }
        // The last page can carry more than is needed: a length of 5000 across two pages of 4000
        // data bytes gathers 8000, which is cut back to 5000.
        if (std::uint32_t(out.size()) > length)
            out.truncate(qsizetype(length));
        return out;
    }
};

MdbFile::MdbFile(const QString& path) : h_(std::make_unique<Handle>())
{
    // A missing path gets its own message before mdb_open is tried.
    if (!QFileInfo(path).isFile())
        throw LegacyError((path + QStringLiteral(" does not exist")).toStdString());
    // libmdb is given the absolute path in the local 8-bit encoding.
    h_->mdb = mdb_open(QFileInfo(path).absoluteFilePath().toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!h_->mdb)
        throw LegacyError((path + QStringLiteral(" is not a database that can be read")).toStdString());
    // tableNames walks the catalogue read here; a file without one is refused at once.
    if (!mdb_read_catalog(h_->mdb, MDB_TABLE))
        throw LegacyError((path + QStringLiteral(" has no table list that can be read")).toStdString());
}

MdbFile::~MdbFile() = default;

QStringList MdbFile::tableNames() const
{
    QStringList names;
    for (unsigned i = 0; i < h_->mdb->num_catalog; ++i) {
        const auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h_->mdb->catalog, i));
        const QString name = QString::fromUtf8(e->object_name);
        // Only table entries are kept, and names starting with MSys in any letter case are left
        // out.
        if (e->object_type == MDB_TABLE && !name.startsWith(QStringLiteral("MSys"), Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

std::unique_ptr<MdbTableReader> MdbFile::openTable(const QString& name)
{
    auto t = std::make_unique<MdbTableReader::Table>();
    // A borrowed pointer: the MdbFile must outlive the reader returned.
    t->mdb = h_->mdb;
    QByteArray n = name.toUtf8();
    t->def = mdb_read_table_by_name(h_->mdb, n.data(), MDB_TABLE);
    if (!t->def)
        throw LegacyError(("there is no table " + name).toStdString());
    // The reader's constructor walks def->columns, so the columns must be read first.
    if (!mdb_read_columns(t->def))
        throw LegacyError(("the columns of table " + name + " cannot be read").toStdString());
    // Rewinding makes the first call to next return the first row.
    mdb_rewind_table(t->def);
    // Built with new because the constructor is private and reachable only through friendship.
    return std::unique_ptr<MdbTableReader>(new MdbTableReader(std::move(t)));
}

MdbTableReader::MdbTableReader(std::unique_ptr<Table> t) : t_(std::move(t))
{
    // Nothing is bound: every fetch leaves each value's place in the page,
    // and the values are taken from there.
    for (unsigned i = 0; i < t_->def->num_cols; ++i) {
        const auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t_->def->columns, i));
        MdbColumnInfo info;
        info.name = QString::fromUtf8(c->name);
        // Any type other than these five becomes Other, whose values next always reports as null.
        // columns_ keeps libmdb's column order, which next relies on to pair the two lists by
        // index.
        switch (c->col_type) {
            case MDB_TEXT:
                info.type = MdbColumnType::Text;
                break;
            case MDB_MEMO:
                info.type = MdbColumnType::Memo;
                break;
            case MDB_DATETIME:
                info.type = MdbColumnType::DateTime;
                break;
            case MDB_LONGINT:
                info.type = MdbColumnType::Long;
                break;
            case MDB_BOOL:
                info.type = MdbColumnType::Boolean;
                break;
            default:
                info.type = MdbColumnType::Other;
                break;
        }
        columns_.push_back(info);
    }
}

MdbTableReader::~MdbTableReader() = default;

// Names match in any letter case and the first match wins.
int MdbTableReader::columnIndex(const QString& name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

qint64 MdbTableReader::rowCount() const
{
    // This comes from the table definition, not from counting the rows next returns.
    return t_->def->num_rows;
}

bool MdbTableReader::next(QVariantList& row)
{
    // The fetch sets each column's cur_value_start and cur_value_len for the row.
    if (!mdb_fetch_row(t_->def))
        return false;
    row.clear();
    row.reserve(qsizetype(columns_.size()));
    const unsigned char* page = t_->mdb->pg_buf;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t_->def->columns, i));
        const int start = c->cur_value_start;
        const int len = c->cur_value_len;
        // A yes/no value lives in the row's null mask; libmdb reports a set
        // bit (yes) as a value of length 0 and a clear one as length 1.
        if (columns_[i].type == MdbColumnType::Boolean) {
            row.append(QVariant(len == 0));
            continue;
        }
        // A zero length is an empty value; a start or end outside the page would read past the
        // buffer, so it is treated as empty too.
        if (len <= 0 || start < 0 || start + len > int(t_->mdb->fmt->pg_size)) {
            row.append(QVariant());
            continue;
        }
        switch (columns_[i].type) {
            case MdbColumnType::Text:
                row.append(t_->text(page + start, std::size_t(len)));
                break;
            case MdbColumnType::Memo: {
                const QByteArray bytes = t_->memoBytes(start, len);
                row.append(
                    t_->text(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size())));
                break;
            }
            case MdbColumnType::DateTime: {
                double d = 0;
                if (len < 8) {
                    row.append(QVariant());
                    break;
                }
                std::memcpy(&d, page + start, 8);  // stored little-endian, as this machine holds it
                row.append(d);
                break;
            }
            case MdbColumnType::Long:
                // The four little-endian bytes are taken as signed: FF FF FF FF gives -1.
                row.append(len < 4 ? QVariant() : QVariant(int(u32(page + start))));
                break;
            case MdbColumnType::Boolean:
            case MdbColumnType::Other:
                row.append(QVariant());
                break;
        }
    }
    return true;
}

}  // namespace qlr

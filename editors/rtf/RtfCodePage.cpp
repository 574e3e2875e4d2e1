/*
 * Turns bytes in a Windows code page into UTF-16 for RTF text, and maps characters back to
 * Windows-1252 bytes. Single-byte code pages go through a 256-entry table per code page. Each
 * table is built once through iconv, byte by byte, and cached under a mutex; Windows-1252 and code
 * page 0 share one table made from Latin-1 plus the row below. Double-byte code pages are
 * converted through iconv on every call, and Append picks between the two paths.
 */
#include "editors/rtf/RtfCodePage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qlr::rtf::codepage {

namespace {

using Table = std::array<char16_t, 256>;

// The 0x80-0x9F row of Windows-1252; the rest of its upper half equals Latin-1.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The iconv name of a code page, or nullptr for any code page not listed. For example 1254 falls
// in 1250-1258 and gives names[4], "CP1254".
const char* IconvName(int cp)
{
    switch (cp) {
        case 437:
            return "CP437";
        case 850:
            return "CP850";
        case 874:
            return "CP874";
        case 932:
            return "CP932";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        case 1361:
            return "JOHAB";
        case 10000:
            return "MACINTOSH";
        default:
            break;
    }
    if (cp >= 1250 && cp <= 1258) {
        static const char* const names[] = {"CP1250", "CP1251", "CP1252", "CP1253", "CP1254",
                                            "CP1255", "CP1256", "CP1257", "CP1258"};
        return names[cp - 1250];
    }
    return nullptr;
}

Table MakeWindows1252()
{
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = char16_t(i);
    for (int i = 0; i < 32; ++i)
        t[0x80 + i] = kWindows1252High[i];
    return t;
}

const Table& Windows1252()
{
    static const Table table = MakeWindows1252();
    return table;
}

// One UTF-16 unit per byte through iconv; bytes the code page leaves undefined keep their value.
Table MakeTable(const char* name)
{
    // The Windows-1252 copy survives only when iconv has no converter for the name; otherwise the
    // loop overwrites all 256 entries.
    Table t = Windows1252();
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == iconv_t(-1))
        return t;
    for (int i = 0; i < 256; ++i) {
        char in = char(i);
        char outBuf[8];
        char* inp = &in;
        char* outp = outBuf;
        size_t inLeft = 1, outLeft = sizeof outBuf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Accepted only when the byte became exactly one UTF-16 unit: 2 output bytes, put together
        // little-endian. An error, no output or a surrogate pair leaves the byte as its own value.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == sizeof outBuf - 2)
            t[i] = char16_t(uint8_t(outBuf[0]) | (uint8_t(outBuf[1]) << 8));
        else
            t[i] = char16_t(i);
    }
    iconv_close(cd);
    return t;
}

const Table& TableFor(int cp)
{
    // Code page 0, what FromCharset gives for unlisted charsets, shares the Windows-1252 table
    // without taking the lock.
    if (cp == 1252 || cp == 0)
        return Windows1252();
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<Table>> tables;
    std::lock_guard lock(mutex);
    // operator[] makes an empty slot on first request, so each code page is built once. Entries
    // are never removed, so the reference returned after the lock is released stays valid.
    auto& slot = tables[cp];
    if (!slot) {
        const char* name = IconvName(cp);
        slot = std::make_unique<Table>(name ? MakeTable(name) : Windows1252());
    }
    return *slot;
}

void AppendDoubleByte(QString& out, const char* bytes, size_t n, int cp)
{
    iconv_t cd = iconv_open("UTF-16LE", IconvName(cp));
    if (cd == iconv_t(-1)) {
        AppendSingleByte(out, bytes, n, 1252);
        return;
    }
    // Room for n + 4 units per pass. When iconv still runs out of room it fails with E2BIG; the
    // units made so far are appended and the loop runs again.
    std::u16string buf(n + 4, u'\0');
    char* inp = const_cast<char*>(bytes);
    size_t inLeft = n;
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(buf.data());
        size_t outLeft = buf.size() * 2;
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        const size_t units = (buf.size() * 2 - outLeft) / 2;
        out.append(reinterpret_cast<const QChar*>(buf.data()), qsizetype(units));
        if (r == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // A byte that does not start a character, or a lead byte cut off at the end.
            out.append(QChar(0xFFFD));
            // Skips a single byte, so a stray byte costs one U+FFFD and the next byte starts
            // afresh; the reset clears any partial shift state.
            ++inp;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
}

}  // namespace

// Unlisted charsets give 0, which TableFor decodes as Windows-1252. For example 204 gives 1251, a
// single-byte page, and 128 gives 932, which IsDoubleByte accepts.
int FromCharset(int charset)
{
    switch (charset) {
        case 0:
            return 1252;
        case 2:
            return 1252;  // Symbol: shown through the nearest Latin glyphs
        case 77:
            return 10000;
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return 0;
    }
}

const char16_t* SingleByteTable(int cp)
{
    return TableFor(cp).data();
}

bool IsDoubleByte(int cp)
{
    return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361;
}

void AppendSingleByte(QString& out, const char* bytes, size_t n, int cp)
{
    const Table& t = TableFor(cp);
    const qsizetype old = out.size();
    // Resized once and filled in place, since each byte gives exactly one character; the uint8_t
    // cast keeps bytes above 0x7F from indexing negatively.
    out.resize(old + qsizetype(n));
    QChar* dst = out.data() + old;
    for (size_t i = 0; i < n; ++i)
        dst[i] = QChar(t[uint8_t(bytes[i])]);
}

void Append(QString& out, const char* bytes, size_t n, int cp)
{
    if (n == 0)
        return;
    if (IsDoubleByte(cp))
        AppendDoubleByte(out, bytes, n, cp);
    else
        AppendSingleByte(out, bytes, n, cp);
}

// 0xA0-0xFF pass through unchanged. Below that, only row entries above 0xFF are matched, giving
// 0x80 plus their index; every other character gives 0.
unsigned char ToWindows1252(char16_t c)
{
    if (c >= 0xA0 && c <= 0xFF)
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == c && c > 0xFF)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

}  // namespace qlr::rtf::codepage

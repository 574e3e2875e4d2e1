#include "storage/LbBlowfish.h"

#include "storage/EntryCipher.h"
#include "storage/PassPhraseDigest.h"

#include <QVarLengthArray>

#include <bit>
#include <cstring>

namespace qlr {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

inline std::uint64_t loadBigEndian64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap64(v);
    return v;
}

// Two Base64 characters for every 12-bit value, so three bytes take two look-ups.
struct PairTable {
    std::array<char, 2 * 4096> chars{};
    constexpr PairTable()
    {
        for (int v = 0; v < 4096; ++v) {
            chars[2 * v] = kAlphabet[v >> 6];
            chars[2 * v + 1] = kAlphabet[v & 63];
        }
    }
    const char* operator[](std::uint64_t v) const { return &chars[2 * (v & 0xFFF)]; }
};
constexpr PairTable kPairs;

// Each character's six bits already shifted into place for each of the four
// places of a group, so a group is four look-ups and an OR. Anything not in
// the alphabet, "=" included (handled where it may stand), sets kBad.
// Characters between "+" and "z" that are not in the alphabet are no more
// valid than those outside that range.
constexpr std::uint32_t kBad = 0x80000000u;
struct DecodeTable {
    std::array<std::array<std::uint32_t, 256>, 4> place{};
    constexpr DecodeTable()
    {
        for (auto& table : place)
            for (auto& v : table)
                v = kBad;
        for (std::uint32_t i = 0; i < 64; ++i) {
            const auto c = static_cast<unsigned char>(kAlphabet[i]);
            place[0][c] = i << 18;
            place[1][c] = i << 12;
            place[2][c] = i << 6;
            place[3][c] = i;
        }
    }
    std::uint32_t group(const unsigned char* s) const
    {
        return place[0][s[0]] | place[1][s[1]] | place[2][s[2]] | place[3][s[3]];
    }
    bool valid(unsigned char c) const { return (place[3][c] & kBad) == 0; }
};
constexpr DecodeTable kDecode;

[[noreturn]] void throwBadCharacter()
{
    throw CipherError("Invalid Base64 Character");
}

[[noreturn]] void throwBadFormat()
{
    throw CipherError("Invalid file format");
}

// Encodes n bytes at o and returns the end. Only a last piece may have a
// length that is not a multiple of three.
char* encodeBase64(const std::uint8_t* in, std::size_t n, char* o)
{
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3, o += 4) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(o, kPairs[v >> 12], 2);
        std::memcpy(o + 2, kPairs[v], 2);
    }
    if (n - i == 1) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = o[3] = '=';
        o += 4;
    } else if (n - i == 2) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = '=';
        o += 4;
    }
    return o;
}

// 24 bytes (three blocks) to 32 characters, six bytes per 8-byte load; the
// input has room for 32 bytes.
inline char* encodeBase64Run24(const std::uint8_t* in, char* o)
{
    for (int i = 0; i < 24; i += 6, o += 8) {
        const std::uint64_t v = loadBigEndian64(in + i);
        std::memcpy(o, kPairs[v >> 52], 2);
        std::memcpy(o + 2, kPairs[v >> 40], 2);
        std::memcpy(o + 4, kPairs[v >> 28], 2);
        std::memcpy(o + 6, kPairs[v >> 16], 2);
    }
    return o;
}

// Decodes groups of four characters into out (room for 3 bytes a group);
// returns the number of bytes. "=" may stand in the third place of a group
// (one byte, the fourth character not counting) or in the fourth (two bytes); a group
// so shortened may be followed by more groups. A text that stops inside a
// group is truncated.
std::size_t decodeBase64(const char* in, std::size_t n, std::uint8_t* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    std::uint8_t* o = out;
    const std::size_t whole = n / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        const std::uint32_t v = kDecode.group(s + i);
        if ((v & kBad) == 0) {
            o[0] = std::uint8_t(v >> 16);
            o[1] = std::uint8_t(v >> 8);
            o[2] = std::uint8_t(v);
            o += 3;
            continue;
        }
        if (!kDecode.valid(s[i]) || !kDecode.valid(s[i + 1]))
            throwBadCharacter();
        const std::uint32_t ab = kDecode.place[0][s[i]] | kDecode.place[1][s[i + 1]];
        if (s[i + 2] == '=' && (s[i + 3] == '=' || kDecode.valid(s[i + 3]))) {
            // "=" in the third place ends the group after one byte, whatever follows it.
            *o++ = std::uint8_t(ab >> 16);
        } else if (kDecode.valid(s[i + 2]) && s[i + 3] == '=') {
            const std::uint32_t v2 = ab | kDecode.place[2][s[i + 2]];
            o[0] = std::uint8_t(v2 >> 16);
            o[1] = std::uint8_t(v2 >> 8);
            o += 2;
        } else {
            throwBadCharacter();
        }
    }
    if (whole != n) {
        for (std::size_t i = whole; i < n; ++i)
            if (!kDecode.valid(s[i]) && s[i] != '=')
                throwBadCharacter();
        throwBadFormat();
    }
    return std::size_t(o - out);
}

// The mask of a P-array: every round value cancels, leaving the even entries
// on the left word and the odd ones on the right.
void blockMask(const std::array<std::uint32_t, 18>& p, std::uint32_t& left, std::uint32_t& right)
{
    left = right = 0;
    for (std::size_t i = 0; i < 18; i += 2) {
        left ^= p[i];
        right ^= p[i + 1];
    }
}

const TLbBlowfish::Key& defaultKey()
{
    static const TLbBlowfish::Key key = DerivePassPhraseKey(PassPhraseBytes(kDefaultPassPhrase));
    return key;
}

}  // namespace

TLbBlowfish::TLbBlowfish()
{
    SetKey(defaultKey());
}

void TLbBlowfish::SetPassPhrase(const QString& passPhrase)
{
    SetKey(DerivePassPhraseKey(PassPhraseBytes(passPhrase)));
}

void TLbBlowfish::SetKey(const Key& key)
{
    key_ = key;

    std::array<std::uint32_t, 18> p;
    const auto& pi = PiFractionWords();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::size_t j = 4 * i;
        p[i] = pi[i]
               ^ (std::uint32_t(key[j % 16]) << 24 | std::uint32_t(key[(j + 1) % 16]) << 16
                  | std::uint32_t(key[(j + 2) % 16]) << 8 | key[(j + 3) % 16]);
    }
    // Encipher a zero block with the array as it stands and write the result
    // back, pair by pair. The chain goes on through the S-boxes, but they
    // never reach a result and are not kept.
    std::uint32_t l = 0, r = 0;
    for (std::size_t i = 0; i < p.size(); i += 2) {
        std::uint32_t ml, mr;
        blockMask(p, ml, mr);
        l ^= ml;
        r ^= mr;
        p[i] = l;
        p[i + 1] = r;
    }

    std::uint32_t ml, mr;
    blockMask(p, ml, mr);
    const std::uint8_t bytes[8] = {std::uint8_t(ml),       std::uint8_t(ml >> 8), std::uint8_t(ml >> 16),
                                   std::uint8_t(ml >> 24), std::uint8_t(mr),      std::uint8_t(mr >> 8),
                                   std::uint8_t(mr >> 16), std::uint8_t(mr >> 24)};
    std::memcpy(&mask_, bytes, 8);
}

void TLbBlowfish::SetBlockMask(const std::array<std::uint8_t, 8>& mask)
{
    key_ = Key{};
    std::memcpy(&mask_, mask.data(), 8);
}

void TLbBlowfish::EncryptBlock(std::uint8_t* block8) const
{
    std::uint64_t v;
    std::memcpy(&v, block8, 8);
    v ^= mask_;
    std::memcpy(block8, &v, 8);
}

void TLbBlowfish::DecryptBlock(std::uint8_t* block8) const
{
    EncryptBlock(block8);
}

QByteArray TLbBlowfish::EncryptString(const QByteArray& plain) const
{
    return EncryptString(QByteArrayView(plain), QByteArrayView());
}

QByteArray TLbBlowfish::EncryptString(QByteArrayView text, QByteArrayView suffix) const
{
    const std::size_t n = std::size_t(text.size() + suffix.size());
    const std::size_t total = n / 8 * 8 + 8;
    QByteArray out(qsizetype((total + 2) / 3 * 4), Qt::Uninitialized);
    char* o = out.data();

    // Runs of three whole blocks of the text make whole Base64 groups, so
    // they go straight from the text to the output.
    const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t body = std::size_t(text.size()) / 24 * 24;
    std::uint8_t run[32] = {};  // the last load reads two bytes past the run
    for (std::size_t i = 0; i < body; i += 24) {
        std::memcpy(run, in + i, 24);
        EncryptBlock(run);
        EncryptBlock(run + 8);
        EncryptBlock(run + 16);
        o = encodeBase64Run24(run, o);
    }

    // The rest of the text, the suffix, and the final block with the count.
    QVarLengthArray<std::uint8_t, 64> rest(qsizetype(total - body));
    const std::size_t textRest = std::size_t(text.size()) - body;
    if (textRest)
        std::memcpy(rest.data(), in + body, textRest);
    if (!suffix.isEmpty())
        std::memcpy(rest.data() + textRest, suffix.data(), std::size_t(suffix.size()));
    std::memset(rest.data() + (n - body), 0, total - n);
    rest[rest.size() - 1] = std::uint8_t(n % 8);
    for (qsizetype i = 0; i < rest.size(); i += 8)
        EncryptBlock(rest.data() + i);
    encodeBase64(rest.data(), std::size_t(rest.size()), o);
    return out;
}

QByteArray TLbBlowfish::DecryptString(const QByteArray& base64) const
{
    bool countValid = false;
    return DecryptString(base64, countValid);
}

QByteArray TLbBlowfish::DecryptString(const QByteArray& base64, bool& countValid) const
{
    const std::size_t n = std::size_t(base64.size());
    QByteArray out(qsizetype(n / 4 * 3), Qt::Uninitialized);
    auto* b = reinterpret_cast<std::uint8_t*>(out.data());
    const std::size_t m = decodeBase64(base64.constData(), n, b);
    // Bytes that do not fill a last whole block are a damaged text, not
    // something to drop quietly.
    if (m < 8 || m % 8 != 0)
        throwBadFormat();
    for (std::size_t i = 0; i < m; i += 8)
        DecryptBlock(b + i);
    const std::uint8_t count = b[m - 1];
    countValid = count <= 7;
    out.truncate(qsizetype(m - 8 + (countValid ? count : 0)));
    return out;
}

}  // namespace qlr

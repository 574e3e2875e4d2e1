#include "storage/LbBlowfish.h"

#include "storage/EntryCipher.h"
#include "storage/PassPhraseDigest.h"

#include <cstring>

namespace qlr {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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
};
constexpr PairTable kPairs;

// Six-bit value of each character; kBad for anything else, "=" included (it is
// handled where it may stand). Characters between "+" and "z" that are not in
// the alphabet are no more valid than those outside that range.
constexpr std::uint32_t kBad = 0x100;
struct DecodeTable {
    std::array<std::uint32_t, 256> value{};
    constexpr DecodeTable()
    {
        for (auto& v : value)
            v = kBad;
        for (std::uint32_t i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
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

QByteArray encodeBase64(const std::uint8_t* in, std::size_t n)
{
    QByteArray out(qsizetype((n + 2) / 3 * 4), Qt::Uninitialized);
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3, o += 4) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(o, &kPairs.chars[2 * (v >> 12)], 2);
        std::memcpy(o + 2, &kPairs.chars[2 * (v & 0xFFF)], 2);
    }
    if (n - i == 1) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = o[3] = '=';
    } else if (n - i == 2) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = '=';
    }
    return out;
}

// Decodes groups of four characters into out (room for 3 bytes a group);
// returns the number of bytes. "=" may stand in the third place of a group
// (then also in the fourth: one byte) or in the fourth (two bytes); a group
// so shortened may be followed by more groups. A text that stops inside a
// group is truncated.
std::size_t decodeBase64(const char* in, std::size_t n, std::uint8_t* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    std::uint8_t* o = out;
    const std::size_t whole = n / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        const std::uint32_t a = kDecode.value[s[i]], b = kDecode.value[s[i + 1]],
                            c = kDecode.value[s[i + 2]], d = kDecode.value[s[i + 3]];
        if (((a | b | c | d) & kBad) == 0) {
            const std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
            o[0] = std::uint8_t(v >> 16);
            o[1] = std::uint8_t(v >> 8);
            o[2] = std::uint8_t(v);
            o += 3;
            continue;
        }
        if ((a | b) & kBad)
            throwBadCharacter();
        if (s[i + 2] == '=' && s[i + 3] == '=') {
            *o++ = std::uint8_t(a << 2 | b >> 4);
        } else if ((c & kBad) == 0 && s[i + 3] == '=') {
            const std::uint32_t v = a << 18 | b << 12 | c << 6;
            o[0] = std::uint8_t(v >> 16);
            o[1] = std::uint8_t(v >> 8);
            o += 2;
        } else {
            throwBadCharacter();
        }
    }
    if (whole != n) {
        for (std::size_t i = whole; i < n; ++i)
            if ((kDecode.value[s[i]] & kBad) && s[i] != '=')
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
        p[i] = pi[i] ^ (std::uint32_t(key[j % 16]) << 24 | std::uint32_t(key[(j + 1) % 16]) << 16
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
    const std::uint8_t bytes[8] = {std::uint8_t(ml), std::uint8_t(ml >> 8), std::uint8_t(ml >> 16),
                                   std::uint8_t(ml >> 24), std::uint8_t(mr), std::uint8_t(mr >> 8),
                                   std::uint8_t(mr >> 16), std::uint8_t(mr >> 24)};
    std::memcpy(&mask_, bytes, 8);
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
    const std::size_t n = std::size_t(plain.size());
    const std::size_t whole = n / 8 * 8;
    QByteArray buffer(qsizetype(whole + 8), Qt::Uninitialized);
    auto* b = reinterpret_cast<std::uint8_t*>(buffer.data());
    std::memcpy(b, plain.constData(), n);
    std::memset(b + n, 0, whole + 8 - n);
    b[whole + 7] = std::uint8_t(n % 8);
    for (std::size_t i = 0; i <= whole; i += 8)
        EncryptBlock(b + i);
    return encodeBase64(b, whole + 8);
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

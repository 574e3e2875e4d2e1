/*
 * Turns a pass phrase into the entry cipher's 16-byte key. PassPhraseBytes maps each character to
 * one Windows-1252 byte through cp1252Byte. DerivePassPhraseKey XORs those bytes, then a pad, into
 * two buffers at once: a 256-byte digest seeded from kPiFraction, and a 16-byte accumulator that
 * mix stirs after every eighth byte. The accumulator then keys DigestCipher, which enciphers the
 * digest's first 16 bytes, and those become the key. UnusablePassPhraseCharacters uses the same
 * mapping to report which characters would collapse to "?".
 */
#include "storage/PassPhraseDigest.h"

#include <cstring>

namespace qlr {
namespace {

// Kept as words; DerivePassPhraseKey writes each word into the digest most significant byte first.
constexpr std::array<std::uint32_t, 64> kPiFraction = {
    0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344, 0xA4093822, 0x299F31D0, 0x082EFA98, 0xEC4E6C89,
    0x452821E6, 0x38D01377, 0xBE5466CF, 0x34E90C6C, 0xC0AC29B7, 0xC97C50DD, 0x3F84D5B5, 0xB5470917,
    0x9216D5D9, 0x8979FB1B, 0xD1310BA6, 0x98DFB5AC, 0x2FFD72DB, 0xD01ADFB7, 0xB8E1AFED, 0x6A267E96,
    0xBA7C9045, 0xF12C7F99, 0x24A19947, 0xB3916CF7, 0x0801F2E2, 0x858EFC16, 0x636920D8, 0x71574E69,
    0xA458FEA3, 0xF4933D7E, 0x0D95748F, 0x728EB658, 0x718BCD58, 0x82154AEE, 0x7B54A41D, 0xC25A59B5,
    0x9C30D539, 0x2AF26013, 0xC5D1B023, 0x286085F0, 0xCA417918, 0xB8DB38EF, 0x8E79DCB0, 0x603A180E,
    0x6C9E0E8B, 0xB01E8A3E, 0xD71577C1, 0xBD314B27, 0x78AF2FDA, 0x55605C60, 0xE65525F3, 0xAA55AB94,
    0x57489862, 0x63E81440, 0x55CA396A, 0x2AAB10B6, 0xB4CC5C34, 0x1141E8CE, 0xA15486AF, 0x7C72E993,
};

// Windows-1252 bytes 0x80 to 0x9F. Zero marks the bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D); Windows maps those to and from
// the same-numbered control characters, and so do we.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ASCII and 0xA0 to 0xFF have the same number in Unicode and Windows-1252, so they pass straight
// through. Only 0x80 to 0x9F is searched in kCp1252High, where a zero entry stands for its own
// index, so U+20AC gives 0x80 and U+0081 gives 0x81. Anything else, including the U+FFFD that
// callers put in for a lone surrogate, gives '?'.
char cp1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        const char32_t mapped = kCp1252High[i] ? kCp1252High[i] : char32_t(0x80 + i);
        if (mapped == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Byte-by-byte little-endian loads and stores make the key and block words the same on any host
// byte order.
inline std::uint32_t loadLe(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline void storeLe(std::uint8_t* p, std::uint32_t w)
{
    p[0] = std::uint8_t(w);
    p[1] = std::uint8_t(w >> 8);
    p[2] = std::uint8_t(w >> 16);
    p[3] = std::uint8_t(w >> 24);
}

struct Words4 {
    std::uint32_t a, b, c, d;
};

// The mixing step shared by the key accumulator and the digest block cipher.
// Line 7 shifts DD, not CC: stored keys depend on it.
inline void mix(Words4& w)
{
    // Each step adds one word into the next or xor-shifts it; unsigned arithmetic wraps modulo
    // 2^32.
    auto& [aa, bb, cc, dd] = w;
    aa += dd;
    dd += aa;
    aa ^= aa >> 7;
    bb += aa;
    aa += bb;
    bb ^= bb << 13;
    cc += bb;
    bb += cc;
    cc ^= cc >> 17;
    dd += cc;
    cc += dd;
    dd ^= dd << 9;
    aa += dd;
    dd += aa;
    aa ^= aa >> 3;
    bb += aa;
    aa += bb;
    bb ^= bb << 7;
    cc += bb;
    bb += cc;
    cc ^= dd >> 15;
    dd += cc;
    cc += dd;
    dd ^= dd << 11;
}

// 128-bit block cipher over the digest, keyed by 16 bytes.
class DigestCipher {
public:
    // Rounds are clamped to 4 to 16 because each round takes two round-key words and roundKeys_
    // holds 32. Four passes, each seeding the four key words interleaved with one constant
    // pattern, run eight shuffles and yield eight words apiece: 4 × 8 = 32.
    DigestCipher(const std::uint8_t* key16, int rounds) : rounds_(rounds < 4 ? 4 : rounds > 16 ? 16 : rounds)
    {
        const std::uint32_t w0 = loadLe(key16), w1 = loadLe(key16 + 4), w2 = loadLe(key16 + 8), w3 = loadLe(key16 + 12);
        std::size_t n = 0;
        for (const std::uint32_t s : {0x55555555u, 0xAAAAAAAAu, 0x33333333u, 0xCCCCCCCCu}) {
            std::uint32_t a = w0, b = s, c = w1, d = s, e = w2, f = s, g = w3, h = s;
            for (int i = 0; i < 8; ++i) {
                a ^= b << 11;
                d += a;
                b += c;
                b ^= c >> 2;
                e += b;
                c += d;
                c ^= d << 8;
                f += c;
                d += e;
                d ^= e >> 16;
                g += d;
                e += f;
                e ^= f << 10;
                h += e;
                f += g;
                f ^= g >> 4;
                a += f;
                g += h;
                g ^= h << 8;
                b += g;
                h += a;
                h ^= a >> 9;
                c += h;
                a += b;
            }
            for (const std::uint32_t v : {a, b, c, d, e, f, g, h})
                roundKeys_[n++] = v;
        }
    }

    // A Feistel network on two 64-bit halves: the first 8 bytes are the right half, the last 8 the
    // left. Each round mixes the right half with two key words, swaps word pairs, mixes again,
    // XORs the result into the left half and swaps the halves. The halves are written back left
    // first.
    void encipher(std::uint8_t* block16) const
    {
        std::uint32_t right0 = loadLe(block16), right1 = loadLe(block16 + 4);
        std::uint32_t left0 = loadLe(block16 + 8), left1 = loadLe(block16 + 12);
        for (int r = 0; r < rounds_; ++r) {
            // Round r uses key words 2r and 2r+1, which stay below 32 because rounds_ is at most
            // 16.
            Words4 w{right0, roundKeys_[2 * r], right1, roundKeys_[2 * r + 1]};
            mix(w);
            w = {w.c, w.d, w.a, w.b};
            mix(w);
            const std::uint32_t work0 = left0 ^ w.a ^ w.b, work1 = left1 ^ w.c ^ w.d;
            left0 = right0;
            left1 = right1;
            right0 = work0;
            right1 = work1;
        }
        storeLe(block16, left0);
        storeLe(block16 + 4, left1);
        storeLe(block16 + 8, right0);
        storeLe(block16 + 12, right1);
    }

private:
    int rounds_;
    std::array<std::uint32_t, 32> roundKeys_{};
};

}  // namespace

// Returns the same table the digest is seeded from, so every user sees identical words.
const std::array<std::uint32_t, 64>& PiFractionWords()
{
    return kPiFraction;
}

QByteArray PassPhraseBytes(const QString& passPhrase)
{
    QByteArray bytes;
    bytes.reserve(passPhrase.size());
    for (qsizetype i = 0; i < passPhrase.size(); ++i) {
        const QChar ch = passPhrase.at(i);
        char32_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < passPhrase.size() && passPhrase.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(ch, passPhrase.at(++i));  // one character, one "?"
        else if (ch.isSurrogate())
            c = 0xFFFD;
        bytes.append(cp1252Byte(c));
    }
    return bytes;
}

// Walks the phrase as PassPhraseBytes does and keeps each character whose byte would be '?', both
// units of a pair together. A literal "?" is not reported because it maps to itself. A lone
// surrogate is reported as that single unit.
QString UnusablePassPhraseCharacters(const QString& passPhrase)
{
    QString unusable;
    for (qsizetype i = 0; i < passPhrase.size(); ++i) {
        const QChar ch = passPhrase.at(i);
        QString one(ch);
        char32_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < passPhrase.size() && passPhrase.at(i + 1).isLowSurrogate()) {
            one += passPhrase.at(i + 1);
            c = QChar::surrogateToUcs4(ch, passPhrase.at(++i));
        } else if (ch.isSurrogate()) {
            c = 0xFFFD;
        }
        if (c != U'?' && cp1252Byte(c) == '?' && !unusable.contains(one))
            unusable += one;
    }
    return unusable;
}

// Empty input still yields a key, because the pad alone (a 1 and seven zeros) fills one group and
// mixes. Digest bytes past index 15 never affect the result.
TLbBlowfish::Key DerivePassPhraseKey(const QByteArray& bytes)
{
    std::array<std::uint8_t, 256> digest;
    for (std::size_t i = 0; i < kPiFraction.size(); ++i) {
        const std::uint32_t w = kPiFraction[i];
        digest[4 * i] = std::uint8_t(w >> 24);
        digest[4 * i + 1] = std::uint8_t(w >> 16);
        digest[4 * i + 2] = std::uint8_t(w >> 8);
        digest[4 * i + 3] = std::uint8_t(w);
    }
    std::array<std::uint8_t, 16> key;
    // The accumulator starts as sixteen 0x55 bytes.
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = 0x55;
    std::size_t digestIndex = 0, keyIndex = 0;

    // Every byte goes into both buffers. The digest index wraps at 256, so longer input folds back
    // over the start. Input lands only in the accumulator's first eight bytes; the mix spreads it
    // over all sixteen.
    auto feed = [&](std::uint8_t b) {
        digest[digestIndex] ^= b;
        digestIndex = (digestIndex + 1) & 255;
        key[keyIndex] ^= b;
        if (++keyIndex == 8) {
            // Words are loaded in reverse order (bytes 12 to 15 as aa) and stored back in forward
            // order, so each group also permutes the words; changing either order changes every
            // derived key.
            Words4 w{loadLe(&key[12]), loadLe(&key[8]), loadLe(&key[4]), loadLe(&key[0])};
            for (int i = 0; i < 4; ++i)
                mix(w);
            storeLe(&key[0], w.a);
            storeLe(&key[4], w.b);
            storeLe(&key[8], w.c);
            storeLe(&key[12], w.d);
            keyIndex = 0;
        }
    };

    for (const char b : bytes)
        feed(static_cast<std::uint8_t>(b));
    // The pad's first byte is 1 and at least one byte goes in, so the last
    // one always completes a group of eight and mixes.
    const std::size_t padLength = 8 - keyIndex;
    for (std::size_t i = 0; i < padLength; ++i)
        feed(i == 0 ? 1 : 0);

    // The digest is enciphered block by block in codebook mode and only its
    // first 16 bytes become the key, so its first block is all that counts.
    const DigestCipher cipher(key.data(), 8);
    cipher.encipher(digest.data());

    TLbBlowfish::Key result;
    // Only the enciphered first block is copied out.
    std::memcpy(result.data(), digest.data(), result.size());
    return result;
}

}  // namespace qlr

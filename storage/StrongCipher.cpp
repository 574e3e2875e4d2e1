/*
 * Stores texts under the strong key with libsodium's XChaCha20-Poly1305. Each text is sealed with
 * a fresh random nonce and the text's identity as associated data, then written as
 * kStrongTextPrefix followed by Base64 of the nonce, cipher text and tag. The identity ties a
 * sealed text to its day, document or named value, so a text under another identity fails its tag.
 * EncipherText, DecipherText and DecipherEntry take the strong path only when the key has a strong
 * part or the stored form carries the prefix; otherwise they hand over to the standard-key
 * overloads.
 */
#include "storage/StrongCipher.h"

#include "storage/LbBlowfish.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <new>

namespace qlr {
namespace {

constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(SecretKey::kSize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// sodium_init runs once, in a static initialiser. Its result is kept, so after a failure every
// later call throws as well.
void ensureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw CipherError("The cipher library could not be initialised.");
}

// Base64 of our own: the library's codecs are built for secrets and take ten
// times as long, and a stored text is no secret. Strict: whole groups of the
// standard alphabet, "=" only as padding.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time: every byte maps to 0xFF except the 64 alphabet characters, which map to 0
// to 63; '=' maps to 0xFF too.
struct DecodeTable {
    std::array<std::uint8_t, 256> value{};
    constexpr DecodeTable()
    {
        for (auto& v : value)
            v = 0xFF;
        for (int i = 0; i < 64; ++i)
            value[std::uint8_t(kAlphabet[i])] = std::uint8_t(i);
    }
};
constexpr DecodeTable kDecode;

// Writes 4 characters for every 3 bytes and pads the last group with one or two '='. out must hold
// (n + 2) / 3 * 4 characters, and no terminator is written. For example, 4 bytes give one full
// group plus one group ending "==", 8 characters.
void encodeBase64(const std::uint8_t* in, std::size_t n, char* out)
{
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t w = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        *out++ = kAlphabet[w >> 18];
        *out++ = kAlphabet[(w >> 12) & 63];
        *out++ = kAlphabet[(w >> 6) & 63];
        *out++ = kAlphabet[w & 63];
    }
    if (i < n) {
        const bool two = i + 2 == n;
        const std::uint32_t w = std::uint32_t(in[i]) << 16 | (two ? std::uint32_t(in[i + 1]) << 8 : 0);
        *out++ = kAlphabet[w >> 18];
        *out++ = kAlphabet[(w >> 12) & 63];
        *out++ = two ? kAlphabet[(w >> 6) & 63] : '=';
        *out++ = '=';
    }
}

// Lengths that are not a multiple of 4 are rejected, and padding is read from the last two
// characters only. Errors are ORed into bad and checked once after all groups, so the loop has no
// branch per character. A '=' anywhere else decodes to 0xFF and fails.
std::optional<QByteArray> decodeBase64(const char* in, std::size_t n)
{
    if (n % 4 != 0)
        return std::nullopt;
    if (n == 0)
        return QByteArray();
    // For example, a 12-character input ending "==" yields 9 − 2 = 7 bytes.
    const std::size_t pad = in[n - 1] != '=' ? 0 : in[n - 2] != '=' ? 1 : 2;
    QByteArray out(qsizetype(n / 4 * 3 - pad), Qt::Uninitialized);
    auto* o = reinterpret_cast<std::uint8_t*>(out.data());
    const auto* p = reinterpret_cast<const std::uint8_t*>(in);
    // whole leaves out the padded last group, which is decoded on its own below.
    const std::size_t whole = n / 4 - (pad ? 1 : 0);
    std::uint32_t bad = 0;
    for (std::size_t g = 0; g < whole; ++g, p += 4, o += 3) {
        const std::uint32_t a = kDecode.value[p[0]], b = kDecode.value[p[1]], c = kDecode.value[p[2]],
                            d = kDecode.value[p[3]];
        bad |= a | b | c | d;
        const std::uint32_t w = a << 18 | b << 12 | c << 6 | d;
        o[0] = std::uint8_t(w >> 16);
        o[1] = std::uint8_t(w >> 8);
        o[2] = std::uint8_t(w);
    }
    if (pad) {
        const std::uint32_t a = kDecode.value[p[0]], b = kDecode.value[p[1]];
        const std::uint32_t c = pad == 1 ? kDecode.value[p[2]] : 0;
        bad |= a | b | c;
        const std::uint32_t w = a << 18 | b << 12 | c << 6;
        o[0] = std::uint8_t(w >> 16);
        if (pad == 1)
            o[1] = std::uint8_t(w >> 8);
    }
    // Every valid value is below 64; 0xFF marks a character outside the alphabet.
    if (bad & 0x80)
        return std::nullopt;
    return out;
}

const unsigned char* bytesOf(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// Only the start is checked: "{\rtf".
bool isPlainRichText(const QByteArray& text)
{
    return text.startsWith("{\\rtf");
}

}  // namespace

// The key bytes live in libsodium's guarded allocation and start zeroed. A failed allocation
// throws bad_alloc instead of leaving a null key.
SecretKey::SecretKey()
{
    ensureSodium();
    bytes_ = static_cast<unsigned char*>(sodium_malloc(kSize));
    if (!bytes_)
        throw std::bad_alloc();
    sodium_memzero(bytes_, kSize);
}

SecretKey::~SecretKey()
{
    // Wipes the bytes before the memory goes back.
    sodium_free(bytes_);
}

// Each kind of identity has its own prefix, so a day, a document and a named value never give the
// same bytes.
TextIdentity TextIdentity::Day(const QString& dateKey)
{
    return TextIdentity(QByteArrayLiteral("day:") + dateKey.toUtf8());
}

TextIdentity TextIdentity::Document(const QString& name, const QString& category)
{
    // The name's length first, so no name and category can read as another pair.
    const QByteArray n = name.toUtf8();
    QByteArray b = QByteArrayLiteral("document:");
    // A 5-byte name gives the bytes 00 00 00 05 after the prefix, most significant first.
    const quint32 length = quint32(n.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((length >> shift) & 0xFF));
    return TextIdentity(b + n + category.toUtf8());
}

TextIdentity TextIdentity::Named(const QByteArray& purpose)
{
    return TextIdentity(QByteArrayLiteral("value:") + purpose);
}

bool IsStrongCipherText(const QByteArray& stored)
{
    return stored.startsWith(kStrongTextPrefix);
}

// The raw buffer holds the nonce, then cipher text as long as the input, then the tag; encryption
// writes straight after the nonce. For example, a 100-byte text seals to 24 + 100 + 16 = 140
// bytes, which become 188 Base64 characters after the prefix.
QByteArray StrongEncipher(const QByteArray& richText, const SecretKey& key, const TextIdentity& identity)
{
    ensureSodium();
    const std::size_t sealed = kNonceBytes + std::size_t(richText.size()) + kTagBytes;
    QByteArray raw(qsizetype(sealed), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(raw.data());
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &written, bytesOf(richText), richText.size(),
                                               bytesOf(identity.bytes()), identity.bytes().size(), nullptr, nonce,
                                               key.data());
    // Sized with the same (n + 2) / 3 * 4 rule that encodeBase64 writes.
    QByteArray stored(kStrongTextPrefix.size() + qsizetype((sealed + 2) / 3 * 4), Qt::Uninitialized);
    std::copy(kStrongTextPrefix.begin(), kStrongTextPrefix.end(), stored.begin());
    encodeBase64(reinterpret_cast<const std::uint8_t*>(raw.constData()), sealed,
                 stored.data() + kStrongTextPrefix.size());
    return stored;
}

// Returns none for a missing prefix, bad Base64, a body shorter than nonce plus tag, or a failed
// tag check. The tag check fails the same way for a wrong key, an altered text and a wrong
// identity.
std::optional<QByteArray> StrongDecipher(const QByteArray& stored, const SecretKey& key, const TextIdentity& identity)
{
    if (!IsStrongCipherText(stored))
        return std::nullopt;
    ensureSodium();
    const std::optional<QByteArray> raw = decodeBase64(stored.constData() + kStrongTextPrefix.size(),
                                                       std::size_t(stored.size() - kStrongTextPrefix.size()));
    if (!raw || std::size_t(raw->size()) < kNonceBytes + kTagBytes)
        return std::nullopt;
    // sealed counts the cipher text and the tag; the plain text is that length minus the tag.
    const std::size_t sealed = std::size_t(raw->size()) - kNonceBytes;
    QByteArray text(qsizetype(sealed - kTagBytes), Qt::Uninitialized);
    unsigned long long length = 0;
    const unsigned char* nonce = bytesOf(*raw);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(text.data()), &length, nullptr,
                                                   nonce + kNonceBytes, sealed, bytesOf(identity.bytes()),
                                                   identity.bytes().size(), nonce, key.data())
        != 0)
        return std::nullopt;
    return text;
}

// Without a strong key the standard overload does the work and these length checks are not made
// here. Under a strong key, none is returned for a text longer than kMaxStoredLength, or longer
// than kMaxEncipheredLength that does not start as rich text.
std::optional<QByteArray> EncipherText(const QByteArray& richText, const TextKey& key, const TextIdentity& identity)
{
    if (!key.strong())
        return EncipherText(richText, key.standard());
    if (richText.size() > kMaxStoredLength)
        return std::nullopt;
    if (richText.size() > kMaxEncipheredLength && !isPlainRichText(richText))
        return std::nullopt;
    return StrongEncipher(richText, *key.strong(), identity);
}

QByteArray DecipherText(const QByteArray& stored, const TextKey& key, const TextIdentity& identity)
{
    // Only a standard key with an unprefixed text takes the standard overload's rules.
    if (!key.strong() && !IsStrongCipherText(stored))
        return DecipherText(stored, key.standard());
    // Under the user's pass phrase no text is shown unless it proves itself:
    // a strong text by its tag, a standard one by its marker.
    if (std::optional<QByteArray> text = DecipherEntry(stored, key, identity))
        return *std::move(text);
    throw CipherError(kNotDecipherableMessage);
}

// A prefixed text needs the strong key and is none without one; it is never tried under the
// standard key. An unprefixed text always goes to the standard key, even when a strong key is set.
std::optional<QByteArray> DecipherEntry(const QByteArray& stored, const TextKey& key, const TextIdentity& identity)
{
    if (IsStrongCipherText(stored))
        return key.strong() ? StrongDecipher(stored, *key.strong(), identity) : std::nullopt;
    return DecipherEntry(stored, key.standard());
}

}  // namespace qlr

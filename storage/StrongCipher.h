#pragma once
// The strong form of a stored text, used while the journal is protected by the
// user's own pass phrase: XChaCha20-Poly1305 under a key derived with Argon2id
// (storage/JournalKeys.h), a random nonce per text, and the record's identity
// bound as associated data. The standard form (storage/EntryCipher.h) stays for
// journals without a password and for every journal written before.
#include "storage/EntryCipher.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace qlr {

class TLbBlowfish;

// A 32-byte key in memory of its own: locked so that it is never paged out,
// fenced by guard pages, and wiped when the object goes.
class SecretKey {
public:
    static constexpr std::size_t kSize = 32;

    // All zero; throws std::bad_alloc when no such memory can be had.
    SecretKey();
    ~SecretKey();
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;

    unsigned char* data() { return bytes_; }
    const unsigned char* data() const { return bytes_; }

private:
    unsigned char* bytes_ = nullptr;
};

// Which record a stored text belongs to: a day, or a document by name and
// category. It is bound to the text, so a text copied into another row fails
// authentication there.
class TextIdentity {
public:
    static TextIdentity Day(const QString& dateKey);
    static TextIdentity Document(const QString& name, const QString& category);
    // For values that belong to no row (the key check of the key record).
    static TextIdentity Named(const QByteArray& purpose);

    const QByteArray& bytes() const { return bytes_; }

private:
    explicit TextIdentity(QByteArray bytes) : bytes_(std::move(bytes)) {}
    QByteArray bytes_;
};

// Begins every text of the strong form. "!" is neither a Base64 character nor
// the start of rich text, so no text of the standard form begins so; a reader
// that knows only the standard form refuses it ("Invalid Base64 Character")
// instead of showing noise.
inline const QByteArray kStrongTextPrefix = "!xc1:";

bool IsStrongCipherText(const QByteArray& stored);

// Rich text -> strong form: the prefix, then one line of Base64 of a random
// 24-byte nonce, the enciphered text and its 16-byte tag.
QByteArray StrongEncipher(const QByteArray& richText, const SecretKey& key, const TextIdentity& identity);
// The text, or nullopt when the stored form fails authentication under this
// key and identity (another key, another row, a changed byte) or is not of the
// strong form at all.
std::optional<QByteArray> StrongDecipher(const QByteArray& stored, const SecretKey& key, const TextIdentity& identity);

// What stored texts are read and written with: the standard form's key, and
// while the user's pass phrase protects the journal, its strong key too.
// Copied freely; it refers to keys that outlive it.
class TextKey {
public:
    // Implicit: a standard key alone is a TextKey of the standard form.
    TextKey(const TLbBlowfish& standard, const SecretKey* strong = nullptr) : standard_(&standard), strong_(strong) {}
    // It would outlive a key made for the call.
    TextKey(const TLbBlowfish&&, const SecretKey* = nullptr) = delete;

    const TLbBlowfish& standard() const { return *standard_; }
    const SecretKey* strong() const { return strong_; }

private:
    const TLbBlowfish* standard_;
    const SecretKey* strong_;
};

// The message of a text that the key in force cannot read.
inline constexpr char kNotDecipherableMessage[] = "The stored text cannot be deciphered with the password in force.";

// Rich text -> stored form. With a strong key every text goes into the strong
// form, whatever its length; the limits of the standard form still apply (a
// text one form can hold, the other can too). nullopt when it cannot be stored.
std::optional<QByteArray> EncipherText(const QByteArray& richText, const TextKey& key, const TextIdentity& identity);
// Stored form -> rich text. Texts of the standard form as DecipherText of
// EntryCipher.h; a strong text that does not authenticate (or with no strong
// key in force) throws CipherError(kNotDecipherableMessage): never noise.
QByteArray DecipherText(const QByteArray& stored, const TextKey& key, const TextIdentity& identity);
// Stored form -> rich text only when the key reads it (empty and plain rich
// text as they are); nullopt otherwise. Never throws.
std::optional<QByteArray> DecipherEntry(const QByteArray& stored, const TextKey& key, const TextIdentity& identity);

}  // namespace qlr

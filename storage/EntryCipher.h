#pragma once
#include "core/DefaultPassPhrase.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace qlr {

class TLbBlowfish;

// A stored text that cannot be deciphered; what() is the message shown.
struct CipherError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Texts up to kMaxEncipheredLength characters are stored enciphered; longer
// ones up to kMaxStoredLength as the rich text itself; anything longer is
// refused.
inline constexpr int kMaxEncipheredLength = 80000;
inline constexpr int kMaxStoredLength = 300000;

// Appended to every text before it is enciphered; finding it again after
// deciphering is the only sign that the key was right.
inline const QByteArray kEntryMarker = "qlr";

// Rich text -> stored form. nullopt when the text cannot be stored: over
// kMaxStoredLength characters, or too long to encipher and not rich text (it
// could not be told from cipher text when read back). The caller reports it.
std::optional<QByteArray> EncipherText(const QByteArray& richText, const TLbBlowfish& key);

// Stored form -> rich text: empty stays empty, rich text is returned as it is,
// cipher text is deciphered and loses its last three characters (the marker
// is not checked). Throws CipherError on malformed cipher text.
QByteArray DecipherText(const QByteArray& stored, const TLbBlowfish& key);

// False only for plain rich text.
bool IsEncipheredText(const QByteArray& stored);

// Whether the stored form is cipher text of the right shape (Base64 of whole
// blocks), whatever the key: damaged text is not.
bool IsWellFormedCipherText(const QByteArray& stored);

// Stored form -> rich text, deciphered once, when this key reads it: empty
// and plain rich text as they are, cipher text only when it ends with the
// entry marker. nullopt for cipher text under another key or damaged.
std::optional<QByteArray> DecipherEntry(const QByteArray& stored, const TLbBlowfish& key);

// Whether the stored form deciphers under this key to a text ending with the
// entry marker. Never throws; empty, plain and malformed texts give false.
bool IsEntryDecipherable(const QByteArray& stored, const TLbBlowfish& key);

}  // namespace qlr

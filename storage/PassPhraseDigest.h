#pragma once
#include "storage/LbBlowfish.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace qlr {

// The pass phrase as the bytes the stored journals were keyed with: the
// Windows-1252 code page, one byte per character, "?" for a character that
// code page cannot hold.
QByteArray PassPhraseBytes(const QString& passPhrase);

// The characters of a pass phrase that Windows-1252 cannot hold, each once, in
// the order they first occur; empty when every character can be used. Such
// characters all become "?" in the key, so a new pass phrase must not hold them.
QString UnusablePassPhraseCharacters(const QString& passPhrase);

// The 16-byte cipher key of a pass phrase's bytes: the first 16 bytes of a
// 2048-bit digest of them.
TLbBlowfish::Key DerivePassPhraseKey(const QByteArray& bytes);

// The first 2048 bits of the hexadecimal fraction of pi as 64 words, most
// significant first. The digest starts from them and the block schedule
// starts from the first 18.
const std::array<std::uint32_t, 64>& PiFractionWords();

}  // namespace qlr

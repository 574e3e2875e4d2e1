#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

namespace qlr {

// The entry cipher's key object: a 16-byte key and its schedule, always in
// electronic-codebook mode. The round function only ever sees the block as it
// arrived, so every round value cancels and the whole block function comes to
// an XOR with a 64-bit mask fixed by the schedule; that mask is what is kept.
class TLbBlowfish {
public:
    using Key = std::array<std::uint8_t, 16>;

    // Holds the key of the default pass phrase, so it is always usable.
    TLbBlowfish();

    void SetKey(const Key& key);
    void SetPassPhrase(const QString& passPhrase);
    // Installs a block mask found some other way (the previous edition's
    // texts); key() is then all zero, as no key is known.
    void SetBlockMask(const std::array<std::uint8_t, 8>& mask);
    const Key& key() const { return key_; }

    // In place on 8 bytes. Both directions are the same XOR.
    void EncryptBlock(std::uint8_t* block8) const;
    void DecryptBlock(std::uint8_t* block8) const;

    // Whole 8-byte blocks, then a final block holding the remaining bytes and
    // their count in byte 7, all as one line of Base64.
    QByteArray EncryptString(const QByteArray& plain) const;
    // The same for text followed by suffix, without joining them first.
    QByteArray EncryptString(QByteArrayView text, QByteArrayView suffix) const;
    // The reverse; throws CipherError on a character that is not Base64
    // ("Invalid Base64 Character") or a length that is not whole blocks
    // ("Invalid file format").
    QByteArray DecryptString(const QByteArray& base64) const;
    // As above; countValid tells whether the final block's count was 0 to 7.
    // A larger count (a wrong key) takes no bytes from the final block.
    QByteArray DecryptString(const QByteArray& base64, bool& countValid) const;

private:
    Key key_{};
    std::uint64_t mask_ = 0;  // the 8 mask bytes in block order, loaded natively
};

}  // namespace qlr

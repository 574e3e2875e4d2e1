/*
 * Signs and verifies with libsodium's Ed25519ph. Every entry point initialises the library once
 * and rejects keys or signatures of the wrong size. It then streams the message through a pre-hash
 * state in 64 KiB pieces before finalising. The byte-array variants wrap the data in a QBuffer and
 * take the same stream path, so both give identical signatures for the same bytes. The
 * static_asserts tie the header's size constants to the library's.
 */
#include "update/Signature.h"

#include <QBuffer>
#include <QIODevice>

#include <sodium.h>

#include <stdexcept>

namespace qlr {
namespace {

void EnsureSodium()
{
    // The function-local static runs sodium_init once, and C++ makes that initialisation
    // thread-safe. The result is cached, so a failed initialisation throws on every later call.
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("The signature library could not be initialised.");
}

const unsigned char* Bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// Feeds the rest of the device into the pre-hash, a piece at a time;
// false when a read fails.
bool Digest(QIODevice& message, crypto_sign_ed25519ph_state& state)
{
    crypto_sign_ed25519ph_init(&state);
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // Reading starts at the device's current position. A negative count is an error and zero
        // is the end.
        const qint64 got = message.read(piece.data(), piece.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // Only the bytes actually read are hashed, so a short last piece is handled. A 150 KiB
        // device feeds 64, 64 and 22 KiB, then stops at 0.
        crypto_sign_ed25519ph_update(&state, reinterpret_cast<const unsigned char*>(piece.constData()),
                                     static_cast<unsigned long long>(got));
    }
}

// Base64 of the release key's public half; the secret half never leaves
// the releaser's own key file (see tools/qlrsign).
constexpr char kReleasePublicKey[] = "VQZagsmxNSzxTib0kRjkB34A6jVNBAvk4KkLHzpCMj4=";

}  // namespace

SigningKeyPair GenerateSigningKeyPair()
{
    EnsureSodium();
    SigningKeyPair pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray SignStream(QIODevice& message, const QByteArray& secretKey)
{
    EnsureSodium();
    // A wrong-size key returns before the device is read at all.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_ed25519ph_state state;
    if (!Digest(message, state))
        return {};
    QByteArray signature(crypto_sign_BYTES, '\0');
    // Passing nullptr skips the length output, since the signature is always crypto_sign_BYTES
    // long.
    crypto_sign_ed25519ph_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                                       Bytes(secretKey));
    return signature;
}

bool VerifyStream(QIODevice& message, const QByteArray& signature, const QByteArray& publicKey)
{
    EnsureSodium();
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    crypto_sign_ed25519ph_state state;
    if (!Digest(message, state))
        return false;
    // The library returns 0 only for a valid signature.
    return crypto_sign_ed25519ph_final_verify(&state, Bytes(signature), Bytes(publicKey)) == 0;
}

QByteArray SignDetached(const QByteArray& message, const QByteArray& secretKey)
{
    QBuffer buffer;
    buffer.setData(message);
    buffer.open(QIODevice::ReadOnly);
    return SignStream(buffer, secretKey);
}

bool VerifyDetached(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey)
{
    QBuffer buffer;
    buffer.setData(message);
    buffer.open(QIODevice::ReadOnly);
    return VerifyStream(buffer, signature, publicKey);
}

QByteArray ReleasePublicKey()
{
    return QByteArray::fromBase64(kReleasePublicKey);
}

// The build fails if the header's constants ever differ from the library's sizes.
static_assert(kSignPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(kSignSecretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(kSignatureBytes == crypto_sign_BYTES);

}  // namespace qlr

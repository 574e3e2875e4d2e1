#include "update/Signature.h"

#include <sodium.h>

#include <stdexcept>

namespace qlr {
namespace {

void EnsureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("The signature library could not be initialised.");
}

const unsigned char* Bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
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

QByteArray SignDetached(const QByteArray& message, const QByteArray& secretKey)
{
    EnsureSodium();
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, Bytes(message),
                         static_cast<unsigned long long>(message.size()), Bytes(secretKey));
    return signature;
}

bool VerifyDetached(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey)
{
    EnsureSodium();
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(Bytes(signature), Bytes(message),
                                       static_cast<unsigned long long>(message.size()), Bytes(publicKey)) == 0;
}

QByteArray ReleasePublicKey()
{
    return QByteArray::fromBase64(kReleasePublicKey);
}

static_assert(kSignPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(kSignSecretKeyBytes == crypto_sign_SECRETKEYBYTES);
static_assert(kSignatureBytes == crypto_sign_BYTES);

}  // namespace qlr

#pragma once
#include <QByteArray>

namespace qlr {

// Ed25519 detached signatures: a release's program file is signed with a
// secret key the releaser keeps; the program holds only the public half.
inline constexpr int kSignPublicKeyBytes = 32;
inline constexpr int kSignSecretKeyBytes = 64;
inline constexpr int kSignatureBytes = 64;

struct SigningKeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};

SigningKeyPair GenerateSigningKeyPair();
// An empty result when the key is not a secret key.
QByteArray SignDetached(const QByteArray& message, const QByteArray& secretKey);
// False for a wrong signature, a wrong key, or a key or signature of the wrong size.
bool VerifyDetached(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey);

// The public key of the program's releases.
QByteArray ReleasePublicKey();

}  // namespace qlr

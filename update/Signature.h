#pragma once
#include <QByteArray>

class QIODevice;

namespace qlr {

// Release signatures: Ed25519 in its pre-hashed form (Ed25519ph), so a file
// of any size is signed and checked in pieces, never held in memory whole.
// A release's program file is signed with a secret key the releaser keeps;
// the program holds only the public half. tools/qlrsign makes them the
// same way.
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

// The same, reading an open device to its end in pieces. Signing gives an
// empty result, and verifying false, also when the device cannot be read.
QByteArray SignStream(QIODevice& message, const QByteArray& secretKey);
bool VerifyStream(QIODevice& message, const QByteArray& signature, const QByteArray& publicKey);

// The public key of the program's releases.
QByteArray ReleasePublicKey();

}  // namespace qlr

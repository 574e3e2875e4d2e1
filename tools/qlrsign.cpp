// Signs a release's program file for the update download. The secret key
// file stays with the releaser; only the public half goes into the program
// (update/Signature.cpp). Signatures are Ed25519ph, made and checked over
// the payload read in pieces, exactly as the program checks a download.
#include "update/Signature.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int Usage()
{
    std::fputs("usage: qlrsign keygen <secret-key-file> <public-key-file>\n"
               "       qlrsign sign <secret-key-file> <payload> [<signature-file>]\n"
               "       qlrsign verify <public-key-file> <payload> [<signature-file>]\n"
               "The signature file defaults to the payload's name + \".sig\".\n",
               stderr);
    return 2;
}

int Fail(const QString& text)
{
    std::fprintf(stderr, "qlrsign: %s\n", qPrintable(text));
    return 1;
}

bool ReadAll(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return true;
}

// A key file holds the key in Base64 on one line.
bool ReadKey(const QString& path, int size, QByteArray& key)
{
    QByteArray text;
    if (!ReadAll(path, text))
        return false;
    key = QByteArray::fromBase64(text.trimmed());
    return key.size() == size;
}

bool WriteNew(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions) && f.write(data) == data.size() &&
           f.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return Usage();
    const QString command = args[0];

    if (command == QLatin1String("keygen") && args.size() == 3) {
        const qlr::SigningKeyPair pair = qlr::GenerateSigningKeyPair();
        if (!WriteNew(args[1], pair.secretKey.toBase64() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return Fail(args[1] + QStringLiteral(" could not be created (it must not exist yet)."));
        if (!WriteNew(args[2], pair.publicKey.toBase64() + '\n',
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther))
            return Fail(args[2] + QStringLiteral(" could not be created (it must not exist yet)."));
        std::printf("%s\n", pair.publicKey.toBase64().constData());
        return 0;
    }
    if ((command == QLatin1String("sign") || command == QLatin1String("verify")) && args.size() <= 4) {
        const QString signaturePath = args.size() == 4 ? args[3] : args[2] + QStringLiteral(".sig");
        QFile payload(args[2]);
        if (!payload.open(QIODevice::ReadOnly))
            return Fail(args[2] + QStringLiteral(" could not be read."));
        if (command == QLatin1String("sign")) {
            QByteArray secret;
            if (!ReadKey(args[1], qlr::kSignSecretKeyBytes, secret))
                return Fail(args[1] + QStringLiteral(" holds no secret key."));
            const QByteArray signature = qlr::SignStream(payload, secret);
            if (signature.isEmpty())
                return Fail(args[2] + QStringLiteral(" could not be read."));
            QFile out(signaturePath);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(signature) != signature.size())
                return Fail(signaturePath + QStringLiteral(" could not be written."));
            return 0;
        }
        QByteArray publicKey, signature;
        if (!ReadKey(args[1], qlr::kSignPublicKeyBytes, publicKey))
            return Fail(args[1] + QStringLiteral(" holds no public key."));
        if (!ReadAll(signaturePath, signature))
            return Fail(signaturePath + QStringLiteral(" could not be read."));
        if (!qlr::VerifyStream(payload, signature, publicKey))
            return Fail(QStringLiteral("the signature does not match."));
        std::puts("good signature");
        return 0;
    }
    return Usage();
}

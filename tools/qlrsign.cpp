// Signs a release for the update download: a manifest naming the release's
// version and the size and SHA-256 of "update.dat" and "QLR.pdf", signed with
// the releaser's secret key. The secret key file stays with the releaser and
// never enters the repository; only the public half goes into the program
// (update/Signature.cpp). Signatures are Ed25519ph, made and checked over the
// payload read in pieces, exactly as the program checks them.
#include "update/Signature.h"
#include "update/UpdateManifest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// Prints the four command forms to standard error and returns 2, the status every malformed
// command line ends with.
int Usage()
{
    std::fputs(
        "usage: qlrsign keygen <secret-key-file> <public-key-file>\n"
        "       qlrsign manifest <secret-key-file> <version> <update.dat> <QLR.pdf> [<manifest-file>]\n"
        "       qlrsign sign <secret-key-file> <payload> [<signature-file>]\n"
        "       qlrsign verify <public-key-file> <payload> [<signature-file>]\n"
        "manifest writes the release's manifest (default: update.manifest beside update.dat)\n"
        "and its signature; the program downloads nothing a signed manifest does not name.\n"
        "The signature file defaults to the payload's name + \".sig\".\n",
        stderr);
    return 2;
}

// Puts the program's name before the message on standard error and returns 1, the status of every
// failed step.
int Fail(const QString& text)
{
    std::fprintf(stderr, "qlrsign: %s\n", qPrintable(text));
    return 1;
}

// Reads the whole file into out; false only when it cannot be opened, so an empty file gives true
// with an empty out.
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
    // The trailing newline the key files end with is trimmed before decoding; fromBase64 skips
    // characters it does not recognise instead of failing, so the size check below is what rejects
    // a file that holds no key.
    key = QByteArray::fromBase64(text.trimmed());
    return key.size() == size;
}

// NewOnly makes open fail when the path already exists, so keygen never replaces a key file; the
// permissions apply to the file it creates, and success needs every byte written and the flush to
// succeed.
bool WriteNew(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions) && f.write(data) == data.size() && f.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program name is dropped; every command takes at least two arguments after its own name,
    // so fewer than three words is a usage error.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return Usage();
    const QString command = args[0];

    // The secret key is written readable and writable by its owner alone, the public key also
    // readable by others; the public key is then printed in Base64 so it can be copied into the
    // program.
    if (command == QLatin1String("keygen") && args.size() == 3) {
        const qlr::SigningKeyPair pair = qlr::GenerateSigningKeyPair();
        if (!WriteNew(args[1], pair.secretKey.toBase64() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return Fail(args[1] + QStringLiteral(" could not be created (it must not exist yet)."));
        if (!WriteNew(
                args[2], pair.publicKey.toBase64() + '\n',
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
            return Fail(args[2] + QStringLiteral(" could not be created (it must not exist yet)."));
        std::printf("%s\n", pair.publicKey.toBase64().constData());
        return 0;
    }
    if (command == QLatin1String("manifest") && (args.size() == 5 || args.size() == 6)) {
        QByteArray secret;
        if (!ReadKey(args[1], qlr::kSignSecretKeyBytes, secret))
            return Fail(args[1] + QStringLiteral(" holds no secret key."));
        qlr::UpdateManifest manifest;
        manifest.version = args[2];
        // Each pair binds an input file to the manifest entry it fills, so one loop describes
        // update.dat as the program and QLR.pdf as the user guide.
        for (const auto& [path, entry] :
             {std::pair{args[3], &manifest.program}, std::pair{args[4], &manifest.userGuide}}) {
            QFile f(path);
            std::optional<qlr::ManifestFile> described;
            if (!f.open(QIODevice::ReadOnly) || !(described = qlr::DescribeFile(f)))
                return Fail(path + QStringLiteral(" could not be read."));
            *entry = *described;
        }
        const QByteArray text = qlr::ManifestText(manifest);
        // The text is parsed back as the program parses it; a failure is reported as a bad
        // version, the one field typed by hand.
        if (!qlr::ParseManifest(text))
            return Fail(args[2] + QStringLiteral(" is not a version of dotted numbers."));
        // Without a sixth argument, "qlrsign manifest k 1.2 out/update.dat out/QLR.pdf" writes
        // out/update.manifest and out/update.manifest.sig.
        const QString manifestPath =
            args.size() == 6 ? args[5] : QFileInfo(args[3]).dir().filePath(QStringLiteral("update.manifest"));
        // The manifest is signed whole from memory with SignDetached, while sign and verify use
        // the streaming calls over an open file.
        const QByteArray signature = qlr::SignDetached(text, secret);
        QFile out(manifestPath), sig(manifestPath + QStringLiteral(".sig"));
        // Unlike keygen, existing manifest and signature files are truncated and replaced.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() || !out.flush())
            return Fail(manifestPath + QStringLiteral(" could not be written."));
        if (!sig.open(QIODevice::WriteOnly | QIODevice::Truncate) || sig.write(signature) != signature.size()
            || !sig.flush())
            return Fail(sig.fileName() + QStringLiteral(" could not be written."));
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    // Both commands take the key file and the payload, then optionally the signature path; by
    // default update.dat pairs with update.dat.sig.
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
            // An empty signature from SignStream is taken as a failure to read the payload.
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
        // The signature file is read whole without a size check; VerifyStream alone decides
        // whether it matches the payload.
        if (!ReadAll(signaturePath, signature))
            return Fail(signaturePath + QStringLiteral(" could not be read."));
        if (!qlr::VerifyStream(payload, signature, publicKey))
            return Fail(QStringLiteral("the signature does not match."));
        std::puts("good signature");
        return 0;
    }
    // Any unknown command, or a known one with the wrong count of arguments, ends here.
    return Usage();
}

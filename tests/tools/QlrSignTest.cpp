/*
 * Runs the signing tool built at QLRSIGN_PATH as a separate process and checks its results against
 * the program's own verification code. RunSign returns the exit code, or -1 when the process does
 * not finish within kHangGuardMs, and can collect standard output and error together. The first
 * test covers key generation, signing a payload and verifying it, both in process with
 * VerifyDetached and through the tool. The second signs a manifest of two release files and parses
 * it back with ParseManifest.
 */
#include "update/Signature.h"
#include "update/UpdateManifest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestWaits.h"

namespace {

int RunSign(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(QLRSIGN_PATH), args);
    // -1 marks a run that did not end in time; its output is then not read.
    if (!p.waitForFinished(qlr::test::kHangGuardMs))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, so the later comparisons fail instead of
    // throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The releaser's round: a key pair, a signature the program accepts, and a
// payload changed afterwards that it refuses.
TEST(QlrSign, SignsWhatTheProgramVerifies)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("release.key"), pub = dir.filePath("release.pub");
    const QString payload = dir.filePath("update.dat");
    ASSERT_EQ(RunSign({"keygen", secret, pub}), 0);
    // Masking with the group and other read bits must leave nothing set: the secret key file stays
    // readable by its owner only.
    EXPECT_EQ(QFileInfo(secret).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_NE(RunSign({"keygen", secret, dir.filePath("other.pub")}), 0);  // an existing key is never replaced

    // More than one piece of the pre-hashed signature.
    const QByteArray program = "new program" + QByteArray(100000, 'p');
    QFile f(payload);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(program);
    f.close();
    ASSERT_EQ(RunSign({"sign", secret, payload}), 0);
    const QByteArray signature = Read(payload + ".sig");
    // The public key file holds Base64 text, possibly with a trailing newline, so it is trimmed
    // and decoded to raw bytes for VerifyDetached.
    const QByteArray publicKey = QByteArray::fromBase64(Read(pub).trimmed());
    EXPECT_TRUE(qlr::VerifyDetached(program, signature, publicKey));
    EXPECT_EQ(RunSign({"verify", pub, payload}), 0);

    // Appending one byte after signing changes the payload, so the tool's verify must fail and
    // report that the signature does not match.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("!");
    f.close();
    QString said;
    EXPECT_NE(RunSign({"verify", pub, payload}, &said), 0);
    EXPECT_TRUE(said.contains("does not match")) << said.toStdString();
    EXPECT_NE(RunSign({"sign", pub, payload}), 0);  // a public key cannot sign
}

// The release's manifest: what the program checks every download against.
TEST(QlrSign, SignsAManifestOfTheReleaseFiles)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("release.key"), pub = dir.filePath("release.pub");
    ASSERT_EQ(RunSign({"keygen", secret, pub}), 0);
    const QByteArray program = "new program" + QByteArray(100000, 'p');
    const QByteArray guide = "%PDF the guide";
    // There are two release files, the program payload and the guide, and the manifest must record
    // the size and SHA-256 hash of each.
    for (const auto& [name, bytes] : {std::pair{"update.dat", program}, std::pair{"QLR.pdf", guide}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // No output path is given, so the test expects update.manifest and update.manifest.sig in the
    // same folder as the files.
    ASSERT_EQ(RunSign({"manifest", secret, "5.1.0", dir.filePath("update.dat"), dir.filePath("QLR.pdf")}), 0);
    const QByteArray text = Read(dir.filePath("update.manifest"));
    const QByteArray publicKey = QByteArray::fromBase64(Read(pub).trimmed());
    EXPECT_TRUE(qlr::VerifyDetached(text, Read(dir.filePath("update.manifest.sig")), publicKey));
    EXPECT_EQ(RunSign({"verify", pub, dir.filePath("update.manifest")}), 0);
    const std::optional<qlr::UpdateManifest> m = qlr::ParseManifest(text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->version, "5.1.0");
    EXPECT_EQ(m->program.size, program.size());
    EXPECT_EQ(m->program.sha256, QCryptographicHash::hash(program, QCryptographicHash::Sha256));
    EXPECT_EQ(m->userGuide.size, guide.size());
    EXPECT_EQ(m->userGuide.sha256, QCryptographicHash::hash(guide, QCryptographicHash::Sha256));

    QString said;
    // A version with a suffix is refused: the message asks for dotted numbers, and nothing is
    // written at the output path given.
    EXPECT_NE(RunSign({"manifest", secret, "5.1.0-beta", dir.filePath("update.dat"), dir.filePath("QLR.pdf"),
                       dir.filePath("beta.manifest")},
                      &said),
              0);
    EXPECT_TRUE(said.contains("dotted numbers")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("beta.manifest")));
    // The public key given in place of the secret one cannot sign a manifest either.
    EXPECT_NE(RunSign({"manifest", pub, "5.1.0", dir.filePath("update.dat"), dir.filePath("QLR.pdf")}), 0);
}

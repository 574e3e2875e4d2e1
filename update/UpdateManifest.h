#pragma once
// The release manifest: what the release signer vouches for. It names the
// release's version and the size and SHA-256 of each file the download brings;
// the program applies a download only when the manifest's signature checks out,
// its version is newer than the running program's, and every file matches it.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QIODevice;

namespace qlr {

struct ManifestFile {
    qint64 size = 0;
    QByteArray sha256;  // 32 bytes
    friend bool operator==(const ManifestFile&, const ManifestFile&) = default;
};

struct UpdateManifest {
    QString version;         // dotted numbers
    ManifestFile program;    // "update.dat"
    ManifestFile userGuide;  // "QLR.pdf"
    friend bool operator==(const UpdateManifest&, const UpdateManifest&) = default;
};

// The manifest as it is signed, one item a line:
//   QLR update manifest 1
//   version 5.1.0
//   update.dat <size> <SHA-256 in hexadecimal>
//   QLR.pdf <size> <SHA-256 in hexadecimal>
QByteArray ManifestText(const UpdateManifest& manifest);
// Exactly that form (a last line end or none); nullopt for anything else.
std::optional<UpdateManifest> ParseManifest(const QByteArray& text);

// The size and SHA-256 of a device read to its end in pieces; nullopt when it
// cannot be read.
std::optional<ManifestFile> DescribeFile(QIODevice& device);

// Orders two versions of dotted numbers (5.1 is 5.1.0; numbers of any length):
// below, equal or above zero. nullopt when either is no such version.
std::optional<int> CompareVersions(const QString& a, const QString& b);
// Whether `version` (a line end after it aside) is newer than the running program's.
bool IsNewerVersion(const QString& version);

// The update server is asked only over https; plain http only on this machine's
// own 127.0.0.1, where the tests and a local test server answer.
bool IsAcceptableUpdateUrl(const QUrl& url);

}  // namespace qlr

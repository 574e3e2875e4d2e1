#pragma once
#include "update/UpdateFiles.h"
#include "update/UpdateRules.h"

#include <QByteArray>
#include <QThread>
#include <QUrl>

namespace qlr {

// Everything the download needs, copied into the thread at its start.
struct DownloadJob {
    QUrl program;
    QUrl manifest;
    QUrl manifestSignature;
    QUrl userGuide;
    UpdateFiles files;
    QByteArray publicKey;  // the manifest must carry this key's signature
    QString agent;         // the agent string of the requests
    int transferTimeoutMs = 30000;
    DownloadLimits limits;
};

// Downloads the release's signed manifest, the new program and the user guide
// in a thread of its own. It shares nothing with the window: it writes only its
// own files and reports through queued signals carrying plain values, while
// the window watches the size of "update.dat" on disk.
//
// Nothing is downloaded unless the manifest's signature checks out against the
// public key and it names a version newer than the running program's (an older
// release, however well signed, is refused: no rollback). "update.done" is
// written only when the program file arrived whole with HTTP 200 and matches the
// manifest's size and SHA-256; the user guide replaces the old one only when it
// matches too. Any failure removes the partial program file and reports why. A
// file larger than its limit or than the manifest says is refused as soon as the
// server announces it or the bytes pass it, before anything past it is written.
// Only https addresses are asked (UpdateManifest.h), redirects included.
class TDownloadUpdateThread : public QThread {
    Q_OBJECT
public:
    explicit TDownloadUpdateThread(DownloadJob job, QObject* parent = nullptr);
    ~TDownloadUpdateThread() override;

signals:
    // The server told the size of the program file.
    void programSizeKnown(qint64 bytes);
    void downloadFinished();
    void downloadFailed(const QString& reason);

protected:
    void run() override;

private:
    const DownloadJob job_;
};

}  // namespace qlr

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
    QUrl signature;
    QUrl userGuide;
    UpdateFiles files;
    QByteArray publicKey;  // the program file must carry this key's signature
    QString agent;         // the agent string of the requests
    int transferTimeoutMs = 30000;
    DownloadLimits limits;
};

// Downloads the new program, its signature and the user guide in a thread
// of its own. It shares nothing with the window: it writes only its own
// files and reports through queued signals carrying plain values, while the
// window watches the size of "update.dat" on disk.
//
// "update.done" is written only when the program file arrived whole with
// HTTP 200 and its signature checks out against the public key. Any failure
// removes the partial program file and reports why. A file larger than its
// limit is refused as soon as the server announces it or the bytes pass the
// limit, before anything past the limit is written.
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

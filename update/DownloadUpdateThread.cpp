#include "update/DownloadUpdateThread.h"

#include "update/Signature.h"
#include "update/UpdateManifest.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <functional>
#include <memory>

namespace qlr {
namespace {

QString InsecureText(const QUrl& url)
{
    return QStringLiteral("%1 is not a secure (https) address; updates are fetched over https only.")
        .arg(url.toDisplayString());
}

QString NoMatchText(const QString& file)
{
    return QStringLiteral("%1 does not match the release's signed manifest.").arg(file);
}

QString TooLargeText(const QUrl& url, qint64 limit)
{
    return QStringLiteral("%1 is larger than an update may be (more than %2).")
        .arg(url.fileName(), QLocale().formattedDataSize(limit, 0));
}

// One GET of at most `limit` bytes, blocking this thread; `sink` takes the
// body as it arrives and returns false to stop. Returns an empty text on
// success, else why not.
QString Fetch(QNetworkAccessManager& network, const DownloadJob& job, const QUrl& url, qint64 limit, QThread& thread,
              const std::function<bool(const QByteArray&)>& sink, const std::function<void(qint64)>& sizeKnown = {})
{
    if (!IsAcceptableUpdateUrl(url))
        return InsecureText(url);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, job.agent);
    // A redirect may never leave https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(job.transferTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // Unread bytes wait in the socket, not in memory.
    reply->setReadBufferSize(256 * 1024);

    QString failure;
    qint64 received = 0;
    auto stop = [&](const QString& why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > limit)
            return stop(TooLargeText(url, limit));
        if (sizeKnown && length > 0)
            sizeKnown(length);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (!failure.isEmpty())
            return;
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        // Checked before the bytes are kept, whatever the server announced.
        if (received > limit)
            return stop(TooLargeText(url, limit));
        if (!sink(chunk))
            stop(QStringLiteral("The file could not be written."));
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The program may end while a download runs: stop at once when asked.
    QTimer interruption;
    QObject::connect(&interruption, &QTimer::timeout, &loop, [&] {
        if (thread.isInterruptionRequested())
            stop(QStringLiteral("The download was stopped."));
    });
    interruption.start(50);
    if (!reply->isFinished())
        loop.exec();

    if (!failure.isEmpty())
        return failure;
    if (!IsAcceptableUpdateUrl(reply->url()))
        return InsecureText(reply->url());
    const QByteArray rest = reply->readAll();
    received += rest.size();
    if (received > limit)
        return TooLargeText(url, limit);
    if (!rest.isEmpty() && !sink(rest))
        return QStringLiteral("The file could not be written.");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0)
        return reply->errorString();
    if (status != 200)
        return QStringLiteral("The server answered %1 for %2.").arg(status).arg(url.path());
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != received)
        return QStringLiteral("The download of %1 was cut short.").arg(url.path());
    return {};
}

}  // namespace

TDownloadUpdateThread::TDownloadUpdateThread(DownloadJob job, QObject* parent) : QThread(parent), job_(std::move(job))
{
}

TDownloadUpdateThread::~TDownloadUpdateThread()
{
    requestInterruption();
    wait();
}

void TDownloadUpdateThread::run()
{
    QNetworkAccessManager network;
    const UpdateFiles& files = job_.files;
    QFile::remove(files.done());

    auto fail = [&](const QString& reason) {
        QFile::remove(files.program());
        QFile::remove(files.done());
        emit downloadFailed(reason);
    };
    auto collect = [](QByteArray& into) {
        return [&into](const QByteArray& chunk) {
            into += chunk;
            return true;
        };
    };

    // The manifest first: nothing is fetched for a release the signer does not vouch
    // for, nor for one that is not newer than this program.
    QByteArray manifestText, signature;
    QString failure = Fetch(network, job_, job_.manifest, job_.limits.manifest, *this, collect(manifestText));
    if (failure.isEmpty())
        failure = Fetch(network, job_, job_.manifestSignature, job_.limits.signature, *this, collect(signature));
    if (!failure.isEmpty())
        return fail(failure);
    if (!VerifyDetached(manifestText, signature, job_.publicKey))
        return fail(QStringLiteral("The release's manifest does not carry a valid signature."));
    const std::optional<UpdateManifest> manifest = ParseManifest(manifestText);
    if (!manifest)
        return fail(QStringLiteral("The release's manifest cannot be read."));
    if (!IsNewerVersion(manifest->version))
        return fail(QStringLiteral("The release offered (%1) is not newer than this program (%2).")
                        .arg(manifest->version, kProgramVersion));

    QFile program(files.program());
    if (!program.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("%1 could not be written.").arg(files.program()));
    // Flushed as it arrives, so the window sees the file grow.
    failure = Fetch(
        network, job_, job_.program, qMin(job_.limits.program, manifest->program.size), *this,
        [&program](const QByteArray& chunk) { return program.write(chunk) == chunk.size() && program.flush(); },
        [this](qint64 bytes) { emit programSizeKnown(bytes); });
    program.close();
    if (!failure.isEmpty())
        return fail(failure);
    if (!program.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 could not be read.").arg(files.program()));
    // Read back in pieces: what is checked is what the apply step moves.
    const std::optional<ManifestFile> received = DescribeFile(program);
    program.close();
    if (!received || *received != manifest->program)
        return fail(NoMatchText(QStringLiteral("update.dat")));

    // The user guide replaces the old one only once it has arrived whole and matches.
    QSaveFile guide(files.userGuide());
    if (!guide.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 could not be written.").arg(files.userGuide()));
    QCryptographicHash guideHash(QCryptographicHash::Sha256);
    qint64 guideSize = 0;
    failure = Fetch(network, job_, job_.userGuide, qMin(job_.limits.userGuide, manifest->userGuide.size), *this,
                    [&](const QByteArray& chunk) {
                        guideHash.addData(chunk);
                        guideSize += chunk.size();
                        return guide.write(chunk) == chunk.size();
                    });
    if (failure.isEmpty() && ManifestFile{guideSize, guideHash.result()} != manifest->userGuide)
        failure = NoMatchText(QStringLiteral("QLR.pdf"));
    if (!failure.isEmpty()) {
        guide.cancelWriting();
        return fail(failure);
    }
    // A write that only filled the buffer fails at the flush (a full disk); commit alone
    // would not notice and put an empty or cut-off file in place of the old one.
    if (!guide.flush() || !guide.commit())
        return fail(QStringLiteral("%1 could not be written.").arg(files.userGuide()));

    QFile done(files.done());
    if (!done.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 could not be written.").arg(files.done()));
    done.close();
    emit downloadFinished();
}

}  // namespace qlr

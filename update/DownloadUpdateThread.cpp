#include "update/DownloadUpdateThread.h"

#include "update/Signature.h"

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
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, job.agent);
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

TDownloadUpdateThread::TDownloadUpdateThread(DownloadJob job, QObject* parent)
    : QThread(parent), job_(std::move(job))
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

    QFile program(files.program());
    if (!program.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("%1 could not be written.").arg(files.program()));
    // Flushed as it arrives, so the window sees the file grow.
    QString failure = Fetch(
        network, job_, job_.program, job_.limits.program, *this,
        [&program](const QByteArray& chunk) { return program.write(chunk) == chunk.size() && program.flush(); },
        [this](qint64 bytes) { emit programSizeKnown(bytes); });
    program.close();
    if (!failure.isEmpty())
        return fail(failure);

    QByteArray signature;
    failure = Fetch(network, job_, job_.signature, job_.limits.signature, *this, [&signature](const QByteArray& chunk) {
        signature += chunk;
        return true;
    });
    if (!failure.isEmpty())
        return fail(failure);

    if (!program.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 could not be read.").arg(files.program()));
    // Read back in pieces: what is checked is what the apply step moves.
    const bool genuine = VerifyStream(program, signature, job_.publicKey);
    program.close();
    if (!genuine)
        return fail(QStringLiteral("The downloaded program does not carry a valid signature."));

    // The user guide replaces the old one only once it has arrived whole.
    QSaveFile guide(files.userGuide());
    if (!guide.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 could not be written.").arg(files.userGuide()));
    failure = Fetch(network, job_, job_.userGuide, job_.limits.userGuide, *this,
                    [&guide](const QByteArray& chunk) { return guide.write(chunk) == chunk.size(); });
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

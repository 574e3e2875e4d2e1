#include "update/VersionCheck.h"

#include "update/UpdateManifest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qlr {
namespace {

// What has arrived, at most `most` bytes; read() would set aside `most` at once.
QByteArray takeUpTo(QNetworkReply& reply, qint64 most)
{
    return reply.read(qMin(reply.bytesAvailable(), most));
}

}  // namespace

TVersionCheck::TVersionCheck(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

TVersionCheck::~TVersionCheck()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool TVersionCheck::start(const QUrl& versionFile, qint64 sizeLimit)
{
    if (reply_)
        return false;
    sizeLimit_ = sizeLimit;
    body_.clear();
    tooLong_ = false;
    QNetworkRequest request(versionFile);
    request.setHeader(QNetworkRequest::UserAgentHeader, kVersionCheckAgent);
    // Always the server's current copy, never a cached one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setTransferTimeout(20000);
    reply_ = network_->get(request);
    // Qt holds no more than this much unread (and reserves it at once); the
    // body is taken as it comes.
    reply_->setReadBufferSize(qMin<qint64>(sizeLimit_ + 1, 64 * 1024));
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        if (reply_ && !tooLong_ && reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong() > sizeLimit_)
            refuse();
    });
    connect(reply_, &QNetworkReply::readyRead, this, &TVersionCheck::bodyArrived);
    connect(reply_, &QNetworkReply::finished, this, &TVersionCheck::replyFinished);
    return true;
}

void TVersionCheck::bodyArrived()
{
    if (!reply_ || tooLong_)
        return;
    body_ += takeUpTo(*reply_, sizeLimit_ + 1 - body_.size());
    if (body_.size() > sizeLimit_)
        refuse();
}

void TVersionCheck::refuse()
{
    // The reply reports its end from abort(): nothing may touch it after this.
    tooLong_ = true;
    body_.clear();
    reply_->abort();
}

CheckResult TVersionCheck::resultOf(int httpStatus, const QByteArray& body)
{
    CheckResult result;
    const VersionFileInfo info = ReadVersionFile(VersionBodyText(body));
    if (httpStatus != 200 || !info.usable)
        result.kind = CheckResult::Unusable;
    else if (IsNewerVersion(info.version))
        result.kind = CheckResult::NewerVersion;
    else
        result.kind = CheckResult::UpToDate;
    result.version = info.version;
    return result;
}

void TVersionCheck::replyFinished()
{
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!tooLong_ && status.isValid()) {
        body_ += takeUpTo(*reply, sizeLimit_ + 1 - body_.size());
        tooLong_ = body_.size() > sizeLimit_;
    }
    CheckResult result;
    if (tooLong_) {
        result.kind = CheckResult::Unusable;
    } else if (status.isValid()) {
        // The server answered: an error page is no version file.
        result = resultOf(status.toInt(), body_);
    } else {
        result.kind = CheckResult::Unreachable;
        result.error = reply->errorString();
    }
    emit finished(result);
}

}  // namespace qlr

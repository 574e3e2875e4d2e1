#include "update/VersionCheck.h"

#include "update/UpdateRules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qlr {

TVersionCheck::TVersionCheck(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

TVersionCheck::~TVersionCheck()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool TVersionCheck::start(const QUrl& versionFile)
{
    if (reply_)
        return false;
    QNetworkRequest request(versionFile);
    request.setHeader(QNetworkRequest::UserAgentHeader, kVersionCheckAgent);
    // Always the server's current copy, never a cached one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setTransferTimeout(20000);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::finished, this, &TVersionCheck::replyFinished);
    return true;
}

CheckResult TVersionCheck::resultOf(int httpStatus, const QByteArray& body)
{
    CheckResult result;
    const VersionFileInfo info = ReadVersionFile(VersionBodyText(body));
    if (httpStatus != 200 || !info.usable)
        result.kind = CheckResult::Unusable;
    else if (IsOtherVersion(info.version))
        result.kind = CheckResult::OtherVersion;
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
    CheckResult result;
    if (status.isValid()) {
        // The server answered: an error page is no version file.
        result = resultOf(status.toInt(), reply->readAll());
    } else {
        result.kind = CheckResult::Unreachable;
        result.error = reply->errorString();
    }
    emit finished(result);
}

}  // namespace qlr

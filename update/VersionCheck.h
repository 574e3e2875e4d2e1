#pragma once
#include "update/UpdateRules.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace qlr {

struct CheckResult {
    enum Kind {
        Unreachable,   // no answer from the server: `error` says why
        Unusable,      // an answer that is no version file (no "QLR" and version, too long, or an HTTP error)
        UpToDate,      // the program's own version or an older one
        NewerVersion,  // `version` is offered
    };
    Kind kind = Unreachable;
    QString version;
    QString error;
};

// Fetches the version file without blocking the window and says what it holds.
// A body longer than the limit (announced or as it arrives) is no version
// file: the fetch stops there and the result is Unusable.
class TVersionCheck : public QObject {
    Q_OBJECT
public:
    explicit TVersionCheck(QObject* parent = nullptr);
    ~TVersionCheck() override;

    // One fetch at a time; false while one runs.
    bool start(const QUrl& versionFile, qint64 sizeLimit = kVersionFileLimit);
    bool running() const { return reply_ != nullptr; }

    static CheckResult resultOf(int httpStatus, const QByteArray& body);

signals:
    void finished(const qlr::CheckResult& result);

private:
    void replyFinished();
    void bodyArrived();
    void refuse();

    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    qint64 sizeLimit_ = kVersionFileLimit;
    QByteArray body_;
    bool tooLong_ = false;
};

// The agent string of the version check.
inline const QString kVersionCheckAgent = QStringLiteral("Quillary Update Check");

}  // namespace qlr

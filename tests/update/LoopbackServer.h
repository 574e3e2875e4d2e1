#pragma once
// A small HTTP server on 127.0.0.1 for the update tests: serves fixed
// answers by path and records what was asked.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace qlr::test {

struct Answer {
    int status = 200;
    QByteArray body;
    // Announces this many bytes more than it sends, then closes: a transfer cut short.
    int missingBytes = 0;
    // Sends the headers and the body but never ends the answer.
    bool stall = false;
    // Closes the connection without any answer.
    bool hangUp = false;
    // Announces no length: the body runs until the connection closes.
    bool noLength = false;
};

class LoopbackServer : public QObject {
    Q_OBJECT
public:
    LoopbackServer();
    QString address() const;  // "http://127.0.0.1:<port>"
    QUrl url(const QString& path) const { return QUrl(address() + path); }

    void serve(const QString& path, Answer answer) { answers_.insert(path, std::move(answer)); }
    const QStringList& requested() const { return requested_; }
    const QStringList& agents() const { return agents_; }

private:
    void handle(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Answer> answers_;
    QStringList requested_;
    QStringList agents_;
};

}  // namespace qlr::test

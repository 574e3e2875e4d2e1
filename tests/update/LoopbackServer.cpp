/*
 * Serves fixed HTTP answers on the local interface. Each accepted socket buffers its request until
 * the blank line that ends the headers. handle then records the path and the User-Agent and writes
 * the answer registered for that path, or a 404, shaped by the Answer flags.
 */
#include "LoopbackServer.h"

#include <QTcpSocket>

namespace qlr::test {

LoopbackServer::LoopbackServer()
{
    // Port 0 lets the system pick a free port, which address() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so all of them are drained.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void LoopbackServer::handle(QTcpSocket* socket)
{
    // A request may arrive in pieces: it is kept on the socket until whole.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    socket->setProperty("request", end < 0 ? request : QByteArray());
    if (end < 0)
        return;
    const QList<QByteArray> lines = request.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromUtf8(first.value(1));
    requested_.append(path);
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:"))
            agents_.append(QString::fromUtf8(line.mid(11).trimmed()));

    const auto found = answers_.constFind(path);
    const Answer answer = found != answers_.constEnd() ? *found : Answer{404, "not found"};
    if (answer.hangUp) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    if (!answer.noLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size() + answer.missingBytes) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + answer.body);
    if (!answer.stall)
        socket->disconnectFromHost();
}

}  // namespace qlr::test

/*
 * Lets a second start of the program ask the copy already running on the same journal folder to
 * show itself, over a local socket. Both sides derive the socket name with ServerName, so two
 * paths to one folder meet at the same server. The exchange is one line each way: the asker writes
 * kShowRequest and waits for kShownReply, and the listener runs the stored show callback, replies,
 * and disconnects.
 */
#include "app/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace qlr {
namespace {

const QByteArray kShowRequest = "show\n";
const QByteArray kShownReply = "shown\n";

}  // namespace

TInstanceChannel::TInstanceChannel(QObject* parent) : QObject(parent) {}

QString TInstanceChannel::ServerName(const QString& journalFolder)
{
    // canonicalFilePath is empty for a folder that does not exist, and then the cleaned absolute
    // path is used instead.
    QString folder = QFileInfo(journalFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QFileInfo(journalFolder).absoluteFilePath());
    // The name is a fixed prefix plus the first 24 hex digits of the path's SHA-256, so it has the
    // same length for any folder.
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("quillary-") + QString::fromLatin1(hash.left(24));
}

bool TInstanceChannel::AskRunningToShow(const QString& journalFolder, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName(journalFolder));
    // Every failed wait returns false: no server, a stalled write, or a missing reply.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    // Reading stops at a newline or at a timed-out wait, and only the exact reply counts as shown.
    while (!reply.contains('\n') && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    return reply == kShownReply;
}

bool TInstanceChannel::Listen(const QString& journalFolder, std::function<void()> show)
{
    show_ = std::move(show);
    // Calling Listen again drops the earlier server.
    delete server_;
    server_ = new QLocalServer(this);
    // Only this user's programs may ask.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ServerName(journalFolder);
    // This program holds the journal's lock, so a socket of that name is a crashed one's.
    QLocalServer::removeServer(name);
    if (!server_->listen(name))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Until a whole line has arrived, the data stays buffered for the next readyRead.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kShowRequest) {
                    if (show_)
                        show_();
                    socket->write(kShownReply);
                    socket->flush();
                }
                // Any line, recognized or not, ends the connection, and the socket deletes itself
                // once it disconnects.
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

}  // namespace qlr

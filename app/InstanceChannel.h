#pragma once
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace qlr {

// How a second start on the same journal reaches the program that has it open: a local
// socket named after the journal's folder. The holder listens and comes to the front when
// asked; the second start asks and ends.
class TInstanceChannel : public QObject {
public:
    explicit TInstanceChannel(QObject* parent = nullptr);

    // The socket's name for a journal folder (short enough for any socket path).
    static QString ServerName(const QString& journalFolder);
    // Asks the program holding the journal to show its window; true when it answered.
    static bool AskRunningToShow(const QString& journalFolder, int timeoutMs = 3000);

    // Starts answering requests for this journal folder; each one calls show.
    bool Listen(const QString& journalFolder, std::function<void()> show);

private:
    QLocalServer* server_ = nullptr;
    std::function<void()> show_;
};

}  // namespace qlr

#include "app/MainUnit.h"
#include "app/Startup.h"

#include <QDialog>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A termination signal (logout, kill) ends the program as the user would: a running
// program closes its main window, so that open texts are saved and the journal's lock
// file goes; during start-up the open dialog is answered as if cancelled, which ends the
// start cleanly.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[0], &c, 1);
}

void handleTerminationSignals(QObject* context, std::function<void()> onSignal)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[1], &c, 1);
        onSignal();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    qlr::QlrApplication app(argc, argv);
    // Installed before anything can show a dialog.
    std::unique_ptr<qlr::Startup> startup;
    bool running = false, stopped = false;
    handleTerminationSignals(&app, [&] {
        if (running) {
            startup->mainForm().close();
            return;
        }
        stopped = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    });
    startup = std::make_unique<qlr::Startup>(qlr::AppPaths::fromApplication());
    if (stopped)
        return 1;
    if (!startup->Run())
        return startup->exitStatus();
    if (stopped)
        return 1;
    running = true;
    return app.exec();
}

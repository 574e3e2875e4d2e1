#include "app/MainUnit.h"
#include "app/Startup.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A termination signal (logout, kill) closes the main window as the user
// would, so that open texts are saved and the journal's lock file goes.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[0], &c, 1);
}

void closeOnTerminationSignals(QObject* context, QWidget* mainWindow)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, mainWindow, [mainWindow] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[1], &c, 1);
        mainWindow->close();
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
    qlr::Startup startup(qlr::AppPaths::fromApplication());
    if (!startup.Run())
        return startup.endedForUpdate() ? 0 : 1;
    closeOnTerminationSignals(&app, &startup.mainForm());
    return app.exec();
}

// SIGINT and SIGTERM end the program like a normal end of its message loop, so that the
// windows are destroyed, the song's playback stops with every note off and the devices close
// (a WAV target gets its final header). The handler does the one async-signal-safe thing,
// a write to a pipe; everything else happens on the user-interface thread.
#include "termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "ui/application.h"

namespace {

int pipeFds[2] = {-1, -1};
QSocketNotifier* watcher = nullptr;

void OnSignal(int signo)
{
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &b, 1);
    errno = saved;
}

void SetAction(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

void WatchTerminationSignals(TApplication& app)
{
    if (watcher) return;
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    watcher = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read);
    QObject::connect(watcher, &QSocketNotifier::activated, watcher, [&app] {
        unsigned char b = 0;
        if (::read(pipeFds[0], &b, 1) != 1) return;
        app.Terminated(b);
        // Ends the modal loops too (a box open at that moment answers as if closed).
        QCoreApplication::exit(128 + b);
    });
    SetAction(&OnSignal);
}

void StopWatchingTerminationSignals()
{
    if (!watcher) return;
    SetAction(SIG_DFL);
    delete watcher;
    watcher = nullptr;
}

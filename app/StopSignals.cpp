#include "app/StopSignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace lantern {

namespace {

int StopPipe[2] = {-1, -1};
bool Stopping = false;
int LastSignal = 0;

// Only async-signal-safe work here: the event loop, or the program's next look, does the rest.
void OnStopSignal(int Signal)
{
    const char byte = char(Signal);
    [[maybe_unused]] const auto written = ::write(StopPipe[1], &byte, 1);
}

// The signals that arrived since the last look.
void TakePendingSignals()
{
    char bytes[16];
    ssize_t count;
    while ((count = ::read(StopPipe[0], bytes, sizeof bytes)) > 0) {
        Stopping = true;
        LastSignal = bytes[count - 1];
    }
}

bool OpenStopPipe()
{
    if (StopPipe[0] >= 0 || ::pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM})
        ::sigaction(signal, &action, nullptr);
    return true;
}

} // namespace

void InstallStopSignals()
{
    if (!OpenStopPipe())
        return;
    auto* notifier = new QSocketNotifier(StopPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        TakePendingSignals();
        QApplication::closeAllWindows();
    });
}

void InstallPolledStopSignals()
{
    OpenStopPipe();
}

bool StopRequested()
{
    if (StopPipe[0] >= 0)
        TakePendingSignals();
    return Stopping;
}

int StopSignal()
{
    StopRequested();
    return LastSignal;
}

} // namespace lantern

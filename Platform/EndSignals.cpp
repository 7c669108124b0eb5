// Modal dialogs open when the request arrives are ended the same way: the
// toolkit's dialogs are rejected, the layer's own modal loops ended with
// IDCANCEL.
#include "Platform/EndSignals.h"

#include "Platform/DialogHook.h"
#include "Platform/Menu.h"
#include "Platform/WinApp.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

volatile sig_atomic_t theRequested = 0;
volatile sig_atomic_t theRequests = 0;
int thePipe[2] = { -1, -1 };
std::function<void()> theHook;
QPointer<QSocketNotifier> theNotifier;

void OnEndSignal(int)
{
    const int saved = errno;
    theRequested = 1;
    theRequests = theRequests + 1;
    const char byte = 0;
    if (write(thePipe[1], &byte, 1) < 0) {
        // The pipe is full: a wake-up is pending already.
    }
    errno = saved;
}

void DismissDialogs()
{
    EndMenu();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
    }
    AfxEndModalLoops(IDCANCEL);
}

void OnWake()
{
    char bytes[64];
    while (read(thePipe[0], bytes, sizeof bytes) > 0) {
    }
    DismissDialogs();
    if (theHook)
        theHook();
}

} // namespace

void AfxInstallEndSignals(std::function<void()> onEnd)
{
    theHook = std::move(onEnd);
    if (thePipe[0] < 0 && pipe2(thePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    AfxWatchEndSignals();
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        sigaddset(&action.sa_mask, sig);
    for (int sig : kSignals)
        sigaction(sig, &action, nullptr);
}

void AfxWatchEndSignals()
{
    if (thePipe[0] < 0 || theNotifier || !QCoreApplication::instance())
        return;
    // Parented to the application, the notifier goes with it.
    theNotifier = new QSocketNotifier(thePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(theNotifier.data(), &QSocketNotifier::activated, OnWake);
}

bool AfxEndRequested() { return theRequested != 0; }

int AfxEndRequests() { return int(theRequests); }

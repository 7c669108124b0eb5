// The signals that ask the program to end: TERM, INT and HUP. They never end
// it where it is: the program ends as after File > Exit left unanswered, once
// the work under way is done, so nothing is left half-written.
//
// The handler only notes the request and wakes the main thread through a
// pipe; nothing else is safe in a handler. The main thread's event
// processing, wherever it runs (the main loop, a modal loop, or a long task
// that keeps the windows painted), closes the menu open, dismisses the
// dialogs open and calls the hook. These handlers stand apart from the crash
// reporter's, which take the fatal signals; a program started from the
// process gets the default actions back when it is executed.
#pragma once

#include <functional>

// Takes the three signals over, for the rest of the process (the program's
// entry calls it; test programs do not); the hook runs in the main thread
// on each request. A second call only replaces the hook.
void AfxInstallEndSignals(std::function<void()> onEnd);
// Starts watching for the requests once the toolkit's application exists
// (AfxWinMain calls it); a request that came before is acted on then.
void AfxWatchEndSignals();
// True once one of the signals arrived. From then on every modal dialog and
// message box is answered at once, as if closed unanswered: IDCANCEL, or
// IDOK for a box with one button.
bool AfxEndRequested();
// How many of the signals arrived so far: a wait that sees it grow was
// asked to end while it waited.
int AfxEndRequests();

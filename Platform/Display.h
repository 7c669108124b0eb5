// The display the toolkit draws on: whether the toolkit can start on it,
// asked before it starts (it aborts the process when it cannot), its own
// failure at start, and the end of the program when the display goes away.
#pragma once

#include <string>

// True when the toolkit will draw on an X display: its platform is left to
// its default or names xcb (QT_QPA_PLATFORM). The offscreen and minimal
// platforms need no display.
bool AfxOnXDisplay();
// The display named by DISPLAY, or "" when it is unset.
const char* AfxXDisplayName();
// True when an X server answered on that display at the first call and has
// the screen it names: a connection is made once a process, at its start
// (the crash reporter's installer and main both ask), and held until the
// toolkit has its own (AfxToolkitStarted), so that a server with no other
// client never resets in between and drops the toolkit's.
bool AfxXDisplayAnswers();
// Settles the platform the toolkit starts on: a QT_QPA_PLATFORM naming
// none that this build has gives way to xcb when an X display answers.
// Empty when the toolkit can start then; else the line that says why not,
// naming the display or the platform.
std::string AfxToolkitStartProblem();
// From this call on, what the toolkit says while it starts is held back
// until AfxToolkitStarted, and a fatal failure of its start ends the
// program with one line naming the display or the platform, status 1.
// Later, the toolkit ends the process through exit() when its X connection
// breaks, and so runs every exit-time teardown in the middle of an event;
// the program ends then at once instead: one line naming the display on
// the standard error, status 1, nothing written. A write to a closed
// connection (SIGPIPE) ends it the same way, never silently.
void AfxEndOnDisplayLoss();
// The toolkit's application exists, connected to its display: the check's
// connection is closed, and what the toolkit said while starting is passed
// on. Called by AfxWinMain.
void AfxToolkitStarted();
// Sends what the toolkit has queued for the display (the unmapping of the
// windows closed last, say) to the server now, so that it shows it while
// the process goes on without an event loop. Does nothing off X.
void AfxFlushDisplay();

// Repaints while a long task holds the program's only thread, and keeps a
// close request of the main window from tearing down what the task stands on.
//
// Repainting runs the toolkit's event processing, which also delivers the
// window manager's close request, at once and inside the task. So every task
// that keeps the windows painted (a project's load or save, a script, the
// help export) lives inside a PaintedWork, and the main window, while one
// lives, only holds a close request (HoldClose). When the outermost work ends
// a held close is posted to the window as WM_CLOSE and handled as any other.
// Work that can end early (a script) is Stoppable: the window may ask it to
// stop (RequestStop) before it holds the close; it ends at its next chance.
// Work inside it that has chances of its own (the help export's pages and
// its compile) asks StopNow at each, which also gives the stoppable work's
// own question (a script's "Stop the script?") its turn.
// The program's own work (work that runs to its end: an export, a save, a
// load) done while stoppable work is under way is timed, so that stoppable
// work that times itself (a script) leaves that time out of its own.
#pragma once

#include "Platform/Types.h"

#include <chrono>
#include <functional>

// Lets the windows repaint what is due, at most every kProcessWaitMs; input
// waits in the message queue until the task is done. Cheap to call often.
void KeepPainted();

// Invariants: the work under way nests, each inside the one made before it;
// a held close and a stop request last until the outermost work ends, and
// none is left when no work lives.
class PaintedWork {
public:
    enum Kind { RunsToItsEnd, Stoppable };

    // question, for Stoppable work, is asked by StopNow while this is the
    // innermost stoppable work; true requests the stop.
    explicit PaintedWork(Kind kind = RunsToItsEnd, std::function<bool()> question = nullptr);
    ~PaintedWork();
    PaintedWork(const PaintedWork&) = delete;
    PaintedWork& operator=(const PaintedWork&) = delete;

    static bool Busy();
    // The time spent in work that runs to its end while stoppable work was
    // under way, in total up to now, the one still running included; work
    // nested in such work counts once.
    static std::chrono::steady_clock::duration OwnWorkTime();
    // True while stoppable work is under way, whatever runs inside it.
    static bool StoppableBusy();
    // Every stoppable work under way ends at its next chance.
    static void RequestStop();
    static bool StopRequested();
    // StopRequested, after the innermost stoppable work's question when no
    // stop is requested yet.
    static bool StopNow();
    // Posts WM_CLOSE to the window when the outermost work ends.
    static void HoldClose(HWND window);
    static bool CloseHeld();

private:
    const Kind kind_;
    const std::function<bool()> question_;
    const PaintedWork* outerStoppable_ = nullptr;
};

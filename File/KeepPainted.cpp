/*
 * Every PaintedWork changes shared counters: the constructor raises them and the destructor lowers
 * them, so works must end in the reverse order they began. Stoppable works form a chain through
 * outerStoppable_, and its innermost member answers StopNow. Work that runs to its end inside
 * stoppable work starts a clock only at the outermost such level. When the depth returns to zero,
 * the stop request is cleared and any held close is posted.
 */
#include "File/KeepPainted.h"

#include "Platform/Messages.h"
#include "Platform/Process.h"
#include "Platform/Wnd.h"

#include <cassert>
#include <chrono>
#include <utility>

namespace {

int theDepth = 0;
int theStoppableDepth = 0;
bool theStopRequested = false;
HWND theHeldClose = nullptr;
const PaintedWork* theInnermostStoppable = nullptr;
// Work that runs to its end under stoppable work: how deep it nests, when
// the outermost began, and the time of those that ended.
int theOwnDepth = 0;
std::chrono::steady_clock::time_point theOwnStart;
std::chrono::steady_clock::duration theOwnTime{};

} // namespace

void KeepPainted()
{
    // Shared by all callers. It starts at the clock's epoch, so the first call always goes
    // through.
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < std::chrono::milliseconds(kProcessWaitMs))
        return;
    last = now;
    MSG msg;
    // PM_NOREMOVE takes nothing from the queue, so input waits there until the task is done.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

PaintedWork::PaintedWork(Kind kind, std::function<bool()> question) : kind_(kind), question_(std::move(question))
{
    ++theDepth;
    if (kind_ == Stoppable) {
        ++theStoppableDepth;
        outerStoppable_ = theInnermostStoppable;
        theInnermostStoppable = this;
    } else if (theOwnDepth > 0 || theStoppableDepth > 0) {
        if (theOwnDepth++ == 0)
            theOwnStart = std::chrono::steady_clock::now();
    }
}

PaintedWork::~PaintedWork()
{
    assert(theDepth > 0 && theStoppableDepth <= theDepth);
    if (kind_ == Stoppable) {
        --theStoppableDepth;
        theInnermostStoppable = outerStoppable_;
    } else if (theOwnDepth > 0 && --theOwnDepth == 0) {
        theOwnTime += std::chrono::steady_clock::now() - theOwnStart;
    }
    if (--theDepth > 0)
        return;
    theStopRequested = false;
    // The handle is cleared before posting, so no held close is left once the outermost work has
    // ended.
    if (const HWND window = theHeldClose) {
        theHeldClose = nullptr;
        PostMessage(window, WM_CLOSE, 0, 0);
    }
}

bool PaintedWork::Busy() { return theDepth > 0; }

std::chrono::steady_clock::duration PaintedWork::OwnWorkTime()
{
    return theOwnDepth > 0 ? theOwnTime + (std::chrono::steady_clock::now() - theOwnStart) : theOwnTime;
}

bool PaintedWork::StoppableBusy() { return theStoppableDepth > 0; }

void PaintedWork::RequestStop()
{
    if (theStoppableDepth > 0)
        theStopRequested = true;
}

bool PaintedWork::StopRequested() { return theStopRequested; }

bool PaintedWork::StopNow()
{
    const PaintedWork* asker = theInnermostStoppable;
    // The question is asked only while no stop is requested yet. RequestStop then sets the flag,
    // because stoppable work is under way.
    if (!theStopRequested && asker && asker->question_ && asker->question_())
        RequestStop();
    return theStopRequested;
}

void PaintedWork::HoldClose(HWND window)
{
    // With no work under way, a close is not held and is left to the caller.
    if (theDepth > 0)
        theHeldClose = window;
}

bool PaintedWork::CloseHeld() { return theHeldClose != nullptr; }

#include "File/KeepPainted.h"

#include "Platform/Messages.h"
#include "Platform/Process.h"
#include "Platform/Wnd.h"

#include <cassert>
#include <chrono>

namespace {

int theDepth = 0;
HWND theHeldClose = nullptr;

} // namespace

void KeepPainted()
{
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < std::chrono::milliseconds(kProcessWaitMs))
        return;
    last = now;
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

PaintedWork::PaintedWork() { ++theDepth; }

PaintedWork::~PaintedWork()
{
    assert(theDepth > 0);
    if (--theDepth > 0)
        return;
    if (const HWND window = theHeldClose) {
        theHeldClose = nullptr;
        PostMessage(window, WM_CLOSE, 0, 0);
    }
}

bool PaintedWork::Busy() { return theDepth > 0; }

void PaintedWork::HoldClose(HWND window)
{
    if (theDepth > 0)
        theHeldClose = window;
}

bool PaintedWork::CloseHeld() { return theHeldClose != nullptr; }

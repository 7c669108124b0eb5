#include "File/KeepPainted.h"

#include "Platform/Process.h"
#include "Platform/Wnd.h"

#include <chrono>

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

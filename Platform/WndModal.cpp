// Modal loops run on a nested Qt event loop; the same filter and dispatch
// as the main loop apply, with the classic idle messages in between.
#include "Platform/WinApp.h"
#include "Platform/WndData.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace {

// The windows whose modal loops run, innermost last.
std::vector<HWND> theModalWindows;

} // namespace

int CWnd::RunModalLoop(DWORD dwFlags)
{
    // Returns -1 without running when the window is gone or already runs its own loop; loops nest
    // only across different windows.
    if (!WndData::From(m_hWnd) || m_modalLoop)
        return -1;
    QEventLoop loop;
    m_modalLoop = &loop;
    m_modalDone = false;
    m_nModalResult = -1;
    HWND self = m_hWnd;
    LPARAM idleCount = 0;
    bool shown = !(dwFlags & MLF_SHOWONIDLE);
    QMetaObject::Connection idle;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        // aboutToBlock is emitted each time the dispatcher is about to wait for events, which is
        // this loop's idle point. The handler checks self before touching this, since any message
        // it sends can destroy the window.
        idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&]() {
            if (!WndData::From(self) || !ContinueModal())
                return;
            if (!shown) {
                shown = true;
                ShowWindow(SW_SHOWNORMAL);
            }
            if (!(dwFlags & MLF_NOIDLEMSG)) {
                if (CWnd* parent = GetParent())
                    parent->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(self));
            }
            // Checked again because the parent's WM_ENTERIDLE handler can destroy this window;
            // lParam counts idle passes 0, 1, 2 and so on.
            if (!(dwFlags & MLF_NOKICKIDLE) && WndData::From(self))
                SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++);
        });
    }
    theModalWindows.push_back(self);
    if (ContinueModal())
        loop.exec();
    theModalWindows.erase(std::find(theModalWindows.begin(), theModalWindows.end(), self));
    QObject::disconnect(idle);
    m_modalLoop = nullptr;
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return m_modalLoop && !m_modalDone; }

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    m_modalDone = true;
    if (m_modalLoop)
        m_modalLoop->exit(nResult);
}

void AfxEndModalLoops(int result)
{
    // Loops over a copy, so changes to theModalWindows during the calls cannot upset it; each
    // outer loop returns only after the loops nested in it unwind.
    for (HWND window : std::vector<HWND>(theModalWindows)) {
        if (CWnd* wnd = WndData::From(window) ? CWnd::FromHandle(window) : nullptr)
            wnd->EndModalLoop(result);
    }
}

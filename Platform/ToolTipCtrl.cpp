/*
 * Keeps a list of tools (window handle, id, a rectangle or the whole client area, text) and works
 * out from the relayed mouse messages which tool the pointer is on. Moving onto a different tool
 * pops any shown tip and starts the show timer for m_delay. When that timer fires, ShowTip sizes
 * the pop-up to the text, places it below the pointer inside the work area, and starts the track
 * timer, which pops the tip once the pointer leaves the tool or the tool's window hides. Each
 * shown control is also entered in a process-wide list, so Wnd::HideTips can pop every tip at
 * once; Pop and the destructor take the control out of that list.
 */
#include "Platform/ToolTipCtrl.h"

#include "Platform/Dc.h"
#include "Platform/DialogHook.h"
#include "Platform/SysColors.h"
#include "Platform/WndData.h"

#include <QCursor>

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BEGIN_MESSAGE_MAP(CToolTipCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// One-shot: OnTimer kills it before showing, so a tip shows once for each rest on a tool.
const UINT_PTR kShowTimer = 1;
// While a tip shows, it checks this often that the pointer still rests on
// its tool: a pointer that leaves the tool's window sends that window no
// more moves to relay.
const UINT_PTR kTrackTimer = 2;
// In milliseconds, so a tip can outlast the pointer's leaving by up to about a tenth of a second.
const UINT kTrackInterval = 100;

// A function-local static, so it is built on first use whichever caller comes first. ShowTip adds
// a control only when it is absent, so each control appears at most once.
std::vector<CToolTipCtrl*>& ShownTips()
{
    static std::vector<CToolTipCtrl*> tips;
    return tips;
}

// Erases every entry for tip and does nothing when tip is absent, so Pop and the destructor may
// both call it freely.
void Forget(CToolTipCtrl* tip)
{
    auto& tips = ShownTips();
    tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
}

// Where the pointer is: the desktop's pointer, which moves on outside the
// program's windows too; without a display, the last position the layer saw.
CPoint PointerNow()
{
    // Without a display, Qt's cursor is not consulted; the platform's GetCursorPos supplies the
    // position instead.
    if (AfxHeadless()) {
        CPoint at;
        ::GetCursorPos(&at);
        return at;
    }
    const QPoint at = QCursor::pos();
    return CPoint(at.x(), at.y());
}

} // namespace

void Wnd::HideTips()
{
    // Walks a copy because Pop calls Forget, which erases from the live vector; iterating the live
    // vector would leave its iterators invalid.
    const std::vector<CToolTipCtrl*> shown = ShownTips();
    for (CToolTipCtrl* tip : shown)
        tip->Pop();
}

// Without this, HideTips could call Pop on a control that has already been freed.
CToolTipCtrl::~CToolTipCtrl() { Forget(this); }

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // Transparent: the pointer's input goes to what lies under the tip.
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT, nullptr, "", WS_POPUP | WS_BORDER | dwStyle,
                  0, 0, 1, 1, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    // ShowTip and OnPaint both select GetFont(), so the text is measured with the same font it is
    // painted in.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)));
    return TRUE;
}

// Linear search. The pointer it returns points into m_tools and stays valid only until AddTool or
// DelTool next changes the vector.
CToolTipCtrl::Tool* CToolTipCtrl::Find(HWND wnd, UINT_PTR id)
{
    for (Tool& tool : m_tools) {
        if (tool.wnd == wnd && tool.id == id)
            return &tool;
    }
    return nullptr;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    // Removing first keeps each (window, id) pair to a single tool, so adding a tool again
    // replaces its text and rectangle. It also pops the tip if that tool was showing one.
    DelTool(pWnd, nIDTool);
    // A null rectangle sets wholeClient, so every hit test uses the window's current client size
    // rather than a size taken now.
    m_tools.push_back({ pWnd->GetSafeHwnd(), nIDTool, lpRectTool ? CRect(*lpRectTool) : CRect(), !lpRectTool,
                        CString(lpszText ? lpszText : "") });
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    const HWND wnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    auto gone = std::find_if(m_tools.begin(), m_tools.end(),
                             [&](const Tool& t) { return t.wnd == wnd && t.id == nIDTool; });
    if (gone == m_tools.end())
        return;
    // m_current is an index into m_tools, and erasing shifts the indices after it. It is therefore
    // reset even when another tool was current; the next relayed move finds that tool again.
    if (m_current == int(gone - m_tools.begin()))
        Pop();
    m_current = -1;
    m_tools.erase(gone);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    if (Tool* tool = Find(pWnd ? pWnd->GetSafeHwnd() : nullptr, nIDTool)) {
        tool->rect = lpRect ? CRect(*lpRect) : CRect();
        tool->wholeClient = !lpRect;
    }
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (Tool* tool = Find(pWnd ? pWnd->GetSafeHwnd() : nullptr, nIDTool))
        tool->text = lpszText ? lpszText : "";
}

int CToolTipCtrl::GetToolCount() const { return int(m_tools.size()); }

void CToolTipCtrl::Activate(BOOL bActivate)
{
    m_active = bActivate != FALSE;
    if (!m_active)
        Pop();
}

void CToolTipCtrl::SetDelayTime(UINT nDelay) { m_delay = nDelay; }

// When rectangles overlap, the tool added first wins. point is in wnd's client coordinates, as
// WM_MOUSEMOVE gives them.
int CToolTipCtrl::ToolAt(HWND wnd, CPoint point) const
{
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& tool = m_tools[i];
        if (tool.wnd != wnd)
            continue;
        CRect rect = tool.rect;
        if (tool.wholeClient)
            CWnd::FromHandle(wnd)->GetClientRect(&rect);
        if (rect.PtInRect(point))
            return int(i);
    }
    return -1;
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    if (!lpMsg || !m_hWnd)
        return;
    switch (lpMsg->message) {
    case WM_MOUSEMOVE: {
        const int tool = ToolAt(lpMsg->hwnd, CPoint(GET_X_LPARAM(lpMsg->lParam), GET_Y_LPARAM(lpMsg->lParam)));
        // A move within the same tool changes nothing, so the pending show timer is not restarted.
        if (tool == m_current)
            return;
        // Entering another tool, or no tool (-1), hides the old tip and cancels its pending show.
        // An inactive control keeps tracking the pointer but starts no timer.
        Pop();
        m_current = tool;
        if (tool >= 0 && m_active)
            SetTimer(kShowTimer, m_delay);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        Pop();
        return;
    default:
        return;
    }
}

void CToolTipCtrl::Pop()
{
    // Done before the m_hWnd check, so a control whose window is gone still leaves the shown list.
    Forget(this);
    // The pointer's next rest on a tool, this one included, shows its tip.
    m_current = -1;
    if (!m_hWnd)
        return;
    // Both timers stop: a pending show must not bring the tip back, and tracking has nothing left
    // to follow.
    KillTimer(kShowTimer);
    KillTimer(kTrackTimer);
    if (IsWindowVisible())
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CToolTipCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTrackTimer) {
        if (!OnCurrentTool())
            Pop();
        return;
    }
    // Timers with any other id are ignored.
    if (nIDEvent != kShowTimer)
        return;
    KillTimer(kShowTimer);
    ShowTip();
}

bool CToolTipCtrl::OnCurrentTool() const
{
    // The bounds check covers the -1 state and a tool erased after this index was taken.
    if (m_current < 0 || m_current >= int(m_tools.size()))
        return false;
    const Tool& tool = m_tools[size_t(m_current)];
    // A tool whose window was destroyed or hidden counts as left, so the tip pops.
    if (!::IsWindow(tool.wnd) || !::IsWindowVisible(tool.wnd))
        return false;
    CWnd* owner = CWnd::FromHandle(tool.wnd);
    CRect rect = tool.rect;
    if (tool.wholeClient)
        owner->GetClientRect(&rect);
    // The rectangle is converted to screen coordinates because PointerNow reports a screen
    // position.
    owner->ClientToScreen(&rect);
    return rect.PtInRect(PointerNow()) != FALSE;
}

void CToolTipCtrl::ShowTip()
{
    // Checked again when the timer fires, because during the delay the control may have been
    // deactivated, the tool removed, or its window destroyed.
    if (!m_active || m_current < 0 || m_current >= int(m_tools.size()) || !::IsWindow(m_tools[size_t(m_current)].wnd))
        return;
    const CString& text = m_tools[size_t(m_current)].text;
    SetWindowText(text);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    // Empty text is measured as one space, so the pop-up still gets the height of a line.
    const CSize extent = dc.GetTextExtent(text.IsEmpty() ? " " : static_cast<LPCTSTR>(text));
    dc.SelectObject(old);
    CPoint at;
    ::GetCursorPos(&at);
    // For example, a pointer at (100, 200) and a 60 by 13 text give (100, 220)-(168, 239) before
    // AfxFitToWorkArea moves the rectangle into the work area. The added 8 and 6 cover OnPaint's
    // margins of 3 and 2 on each side, with 2 more each way.
    const CRect placed = AfxFitToWorkArea(CRect(CPoint(at.x, at.y + 20), CSize(extent.cx + 8, extent.cy + 6)));
    SetWindowPos(&wndTopMost, placed.left, placed.top, placed.Width(), placed.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (std::find(ShownTips().begin(), ShownTips().end(), this) == ShownTips().end())
        ShownTips().push_back(this);
    // Tracking starts only once the tip is visible; Pop stops it again.
    SetTimer(kTrackTimer, kTrackInterval);
}

void CToolTipCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_INFOBK));
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(GetFont());
    char text[512];
    // The text is read back from the window text that ShowTip set. At most 511 bytes are drawn.
    GetWindowText(text, sizeof text);
    client.DeflateRect(3, 2);
    // DT_NOPREFIX draws '&' as it stands instead of as an underline marker.
    dc.DrawText(text, &client, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    dc.SelectObject(old);
}

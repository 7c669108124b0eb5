// Sending, posting and dispatching messages; the message-map lookup of
// windows; command and notification routing with reflection to controls.
#include "Platform/MessageMap.h"
#include "Platform/WinApp.h"
#include "Platform/MenuTrack.h"
#include "Platform/WndData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <deque>

#include <string>
#include <unordered_map>

namespace {

// The message being handled now, for Default().
MSG g_current = {};

// One Qt event type is registered on first use and shared by every post; the event holds its own
// copy of the message.
class PostedMessage : public QEvent {
public:
    static QEvent::Type Kind()
    {
        static const auto kind = QEvent::Type(QEvent::registerEventType());
        return kind;
    }
    explicit PostedMessage(const MSG& m) : QEvent(Kind()), msg(m) {}
    MSG msg;
};

// A posted message whose window died between post and delivery is dropped; the rest go through
// Pump without keys, so key state stays as the last input message left it.
class PostTarget : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != PostedMessage::Kind())
            return QObject::event(e);
        MSG msg = static_cast<PostedMessage*>(e)->msg;
        if (WndData::From(msg.hwnd))
            Wnd::Pump(msg);
        return true;
    }
};

// One receiver serves the whole program and is created at the first post; Qt keeps the order of
// events posted to a single receiver.
PostTarget* Poster()
{
    static PostTarget* target = new PostTarget;
    return target;
}

} // namespace

// Calls the window procedure synchronously. g_current is saved and restored around it, so after a
// nested Send the outer handler's Default still sees its own message; the time and point fields
// are left from the outer message. d must not be null.
LRESULT Wnd::Send(WndData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(d->handle());
    const MSG saved = g_current;
    g_current.hwnd = d->handle();
    g_current.message = message;
    g_current.wParam = wParam;
    g_current.lParam = lParam;
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    g_current = saved;
    return result;
}

namespace {

// Messages collected for a loop of the program's own (GetMessage and
// PeekMessage) while one runs; input messages with their key state.
struct Collected {
    MSG msg;
    // Whether keys holds a snapshot; only input messages carry one.
    bool input;
    // Copied when the message is queued, so later key changes do not alter it.
    Wnd::KeyStates keys;
};
std::deque<Collected> g_queue;
// Depth of GetMessage and PeekMessage calls running now; while it is above zero, Pump queues
// messages instead of dispatching them.
int g_collecting = 0;

// A null hWnd matches every window, otherwise the window or one of its children; a filter of 0 to
// 0 matches every message, otherwise the range is inclusive.
bool Matches(const MSG& m, HWND hWnd, UINT first, UINT last)
{
    if (hWnd && m.hwnd != hWnd && !::IsChild(hWnd, m.hwnd))
        return false;
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

// Stops as soon as a handler starts a new GetMessage or PeekMessage, leaving the rest for that
// loop; messages for dead windows are skipped.
void DispatchLeftovers()
{
    while (g_collecting == 0 && !g_queue.empty()) {
        Collected c = g_queue.front();
        g_queue.pop_front();
        if (WndData::From(c.msg.hwnd))
            Wnd::Pump(c.msg, c.input ? &c.keys : nullptr);
    }
}

void EndCollecting()
{
    // Leftovers go out from a zero-delay timer in the outer event loop, after the caller of
    // GetMessage has handled the message it got.
    if (--g_collecting == 0 && !g_queue.empty())
        QTimer::singleShot(0, [] { DispatchLeftovers(); });
}

// Takes the first match in queue order. A peek without removal leaves the message and its keys in
// place, while removal installs the message's key snapshot so GetKeyState matches it.
bool Take(LPMSG lpMsg, HWND hWnd, UINT first, UINT last, bool remove)
{
    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (Matches(it->msg, hWnd, first, last)) {
            *lpMsg = it->msg;
            if (remove) {
                if (it->input)
                    Wnd::HandlingKeys(it->keys);
                g_queue.erase(it);
            }
            return true;
        }
    }
    return false;
}

} // namespace

// Returns false only when pre-translation consumed the message; a queued message counts as true.
bool Wnd::Pump(MSG& msg, const KeyStates* keys)
{
    if (g_collecting > 0) {
        g_queue.push_back({ msg, keys != nullptr, keys ? *keys : KeyStates{} });
        return true;
    }
    if (keys)
        HandlingKeys(*keys);
    if (AfxPreTranslateMessage(&msg))
        return false;
    DispatchMessage(&msg);
    return true;
}

// Modal loops run on nested Qt loops; menu tracking and bar dragging wait
// in GetMessage.
bool AfxInNestedLoop()
{
    // A loop level above 1 means a nested QEventLoop, as modal dialogs run.
    return g_collecting > 0 || QThread::currentThread()->loopLevel() > 1;
}

// Waits on Qt events, which route input through Pump into the queue; a pending quit is checked
// before each wait and ends the call with WM_QUIT and FALSE.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    ++g_collecting;
    while (!Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
        if (int code; AfxTakeQuitMessage(&code)) {
            *lpMsg = MSG{ nullptr, WM_QUIT, WPARAM(code), 0, GetMessageTime(), {} };
            EndCollecting();
            return FALSE;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EndCollecting();
    return TRUE;
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    ++g_collecting;
    // Handles pending events once without waiting, then looks; only the PM_REMOVE bit of
    // wRemoveMsg is read.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const bool found = Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0);
    EndCollecting();
    return found;
}

BOOL TranslateMessage(const MSG* lpMsg)
{
    // No characters are made here, since RouteKey already queued them; TRUE only for key-down
    // messages.
    return lpMsg && (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN);
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WndData* d = WndData::From(hWnd);
    // Unknown handles answer 0.
    return d ? Wnd::Send(d, message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!WndData::From(hWnd))
        return FALSE;
    // Time and cursor are stamped when the message is posted, not when it is delivered.
    MSG msg = { hWnd, message, wParam, lParam, GetMessageTime(), {} };
    GetCursorPos(&msg.pt);
    QCoreApplication::postEvent(Poster(), new PostedMessage(msg));
    return TRUE;
}

LRESULT DispatchMessage(const MSG* pMsg)
{
    // A timer message carrying a callback in lParam calls that callback directly instead of the
    // window, passing the current input time.
    if (pMsg->message == WM_TIMER && pMsg->lParam) {
        reinterpret_cast<TIMERPROC>(pMsg->lParam)(pMsg->hwnd, WM_TIMER, UINT_PTR(pMsg->wParam), GetMessageTime());
        return 0;
    }
    return SendMessage(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

// Ids run from 0xC000 upward in registration order and the same string always gets the same id:
// the first name gets 0xC000, the second 0xC001; null or empty names and names past 0xFFFF get 0.
UINT RegisterWindowMessage(LPCTSTR lpString)
{
    static std::unordered_map<std::string, UINT> names;
    if (!lpString || !*lpString)
        return 0;
    auto it = names.find(lpString);
    if (it != names.end())
        return it->second;
    const UINT id = UINT(0xC000 + names.size());
    if (id > 0xFFFF)
        return 0;
    names.emplace(lpString, id);
    return id;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Walks a copy of the child list. bOnlyPerm limits sending to windows with permanent objects, but
// the descent uses FromHandle, so children without one are still descended into.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return;
    for (HWND child : std::vector<HWND>(d->children)) {
        if (!WndData::From(child))
            continue;
        if (CWnd* w = bOnlyPerm ? FromHandlePermanent(child) : FromHandle(child))
            w->SendMessage(message, wParam, lParam);
        if (bDeep) {
            if (CWnd* w = FromHandle(child))
                w->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
        }
    }
}

// Points at shared state that changes with every Send.
const MSG* CWnd::GetCurrentMessage() { return &g_current; }

LRESULT CWnd::Default()
{
    // Defaults the message being handled, not the handler's arguments, so changed parameters are
    // ignored.
    return DefWindowProc(g_current.message, g_current.wParam, g_current.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// A class procedure, when set, takes the place of the default procedure.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return 0;
    if (d->classProc)
        return d->classProc(m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    (void)pMsg;
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Walks from the message's window up through its parents and stops after hWndStop has been
    // asked; only windows with permanent objects get a say.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = FromHandlePermanent(h)) {
            if (w->PreTranslateMessage(pMsg))
                return TRUE;
        }
        if (h == hWndStop)
            break;
    }
    return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    // A handled command answers 1.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        // A notification without a header pointer is not handled.
        if (!lParam || !OnNotify(wParam, lParam, &result))
            return FALSE;
        if (pResult)
            *pResult = result;
        return TRUE;
    }

    UINT lookup = message;
    UINT code = 0;
    // The colour messages share one map entry with the offset as the code: WM_CTLCOLOREDIT gives
    // code 1; the reflected forms work the same way under WM_REFLECT_BASE.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        code = message - WM_CTLCOLORMSGBOX;
    } else if (message >= WM_REFLECT_BASE + WM_CTLCOLORMSGBOX && message <= WM_REFLECT_BASE + WM_CTLCOLORSTATIC) {
        lookup = WM_REFLECT_BASE + WM_CTLCOLOR;
        code = message - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX;
    }
    // Entries are looked up by message only, with both ids 0.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(lookup, 0, 0);
    if (!entry)
        return FALSE;
    AFX_MSGCALL call = { message, wParam, lParam, 0, code, nullptr, 0 };
    if (!entry->pfn(this, call))
        return FALSE;
    if (pResult)
        *pResult = call.result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    // A disabled command counts as handled, so it does nothing and does not fall to the default
    // procedure.
    if (!hWndCtrl) {
        // A menu or accelerator command: a command its update handler
        // disabled is refused before it is routed.
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else {
        // The control gets the command reflected first, and if it handles it the parent's map is
        // not asked; a control command with id 0 is not handled.
        if (CWnd* child = FromHandlePermanent(hWndCtrl)) {
            if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
                return TRUE;
        }
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    (void)wParam;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    const HWND hWndCtrl = header->hwndFrom;
    // The id comes from the live window, or from idFrom when hwndFrom names no window; the map
    // code carries the notification code low and WM_NOTIFY high.
    const UINT nID = IsWindow(hWndCtrl) ? UINT(::GetDlgCtrlID(hWndCtrl)) : UINT(header->idFrom);
    if (CWnd* child = FromHandlePermanent(hWndCtrl)) {
        if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
            return TRUE;
    }
    AFX_NOTIFY notify = { pResult, header };
    return OnCmdMsg(nID, int(MAKELONG(WORD(header->code), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Commands and notifications come back to the control's own map with id 0 and a reflected code;
// the listed messages go through OnWndMsg with WM_REFLECT_BASE added; any other message is not
// reflected.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
        return OnCmdMsg(0, int(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND)), nullptr, nullptr);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify = { pResult, header };
        return OnCmdMsg(0, int(MAKELONG(WORD(header->code), WM_REFLECT_BASE + WM_NOTIFY)), &notify, nullptr);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
        return FALSE;
    }
}

// Reads g_current, so it only works inside the handler of the message being reflected.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child)
        return FALSE;
    const MSG msg = g_current;
    return child->OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    WndData* d = WndData::From(m_hWnd);
    if (!d || !pTarget)
        return;
    for (HWND child : std::vector<HWND>(d->children)) {
        CWnd* control = FromHandle(child);
        const UINT id = control ? UINT(control->GetDlgCtrlID()) : 0;
        // Id 0 and 0xFFFF (static controls) are skipped.
        if (!id || id == 0xFFFF)
            continue;
        CCmdUI state;
        state.m_nID = id;
        state.m_pOther = control;
        // Only push buttons are disabled for want of a handler.
        const DWORD kind = control->GetStyle() & 0x0F;
        // Style kinds 0 and 1 are BS_PUSHBUTTON and BS_DEFPUSHBUTTON; check boxes and radio
        // buttons keep their state when no handler exists.
        const bool pushButton = (control->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) && kind <= 1;
        state.DoUpdate(pTarget, bDisableIfNoHndler && pushButton);
    }
}

void CWnd::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    (void)pTarget;
    (void)bDisableIfNoHndler;
}

// CWnd's own table: owner-draw, colour and scroll requests go back to the
// control that asked before the default handling.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    VEXAL_MSG_ENTRY(WM_CTLCOLOR, 0, 0, 0,
                    if (!CWnd::ReflectLastMsg(reinterpret_cast<HWND>(call.lParam), &call.result))
                        call.result = self->Default();
                    return TRUE;)
    VEXAL_MSG_ENTRY(WM_DELETEITEM, 0, 0, 0,
                    auto* item = reinterpret_cast<LPDELETEITEMSTRUCT>(call.lParam);
                    if (!item || !CWnd::ReflectLastMsg(item->hwndItem, &call.result))
                        call.result = self->Default();
                    return TRUE;)
END_MESSAGE_MAP()

// Default handlers: each gives the message being handled its default.
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnNcPaint() { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return BOOL(Default()); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return int(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return BOOL(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // Sent to the scroll bar control first, when there is one; a window's own scroll bars fall to
    // the default.
    if (pScrollBar && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}

// A menu item goes to the permanent object of the menu that holds it:
// named by the request when drawn, the one being measured when measured.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For menus, hwndItem carries the HMENU.
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
            menu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // Measuring requests name no menu, so the menu MenuTrack is measuring receives them.
        if (CMenu* menu = CMenu::FromHandlePermanent(MenuTrack::MeasuringMenu())) {
            menu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else {
        // The control is found by its id, since the measure request carries no window handle.
        CWnd* child = GetDlgItem(nIDCtl);
        if (child && ReflectLastMsg(child->m_hWnd))
            return;
    }
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    // The reflected result is the brush.
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

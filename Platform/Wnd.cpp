// Window objects, handles, creation and destruction, families, text and styles.
#include "Platform/WndData.h"
#include "Platform/DestroyedWindows.h"
#include "Platform/TextConv.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// The live windows by handle. Never destroyed: window objects of static
// storage ask it at exit.
std::unordered_map<HWND, WndData*>& LiveWindows()
{
    static auto* live = new std::unordered_map<HWND, WndData*>;
    return *live;
}

// The class record that AfxRegisterWndClass (style, cursor, background) and AfxRegisterClassProc
// (proc) fill under one name. CreateEx copies these fields into each new window, so a later change
// to a class does not reach windows that already exist.
struct WndClass {
    UINT style = 0;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    WNDPROC proc = nullptr;
};

// Class records by name; operator[] makes an empty record on the first write, so a proc and a
// style registered under the same name end up in one record.
std::unordered_map<std::string, WndClass>& Classes()
{
    static std::unordered_map<std::string, WndClass> classes;
    return classes;
}

} // namespace

// A null handle skips the lookup. A null handle, an unknown handle and a destroyed window's handle
// all give nullptr, which is how callers test whether a window survived a message they sent.
WndData* WndData::From(HWND h)
{
    const auto it = h ? LiveWindows().find(h) : LiveWindows().end();
    return it != LiveWindows().end() ? it->second : nullptr;
}

HWND WndData::NewHandle()
{
    // Clear of the special places (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST...).
    static uintptr_t last = 0x10000;
    // Handles come from a counter that only grows by 4 from 0x10000 (0x10004, 0x10008, ...), so a
    // destroyed window's handle is not handed to a later window.
    last += 4;
    return reinterpret_cast<HWND>(last);
}

bool WndData::isVisible() const
{
    // A window counts as visible only when it and each parent up the child chain carry WS_VISIBLE.
    // The walk stops at the first window that is not a child, so a top-level window's owner is
    // never consulted; it also stops at a parent handle that is no longer live.
    for (const WndData* d = this; d; d = d->isChild() ? From(d->parent) : nullptr) {
        if (!(d->style & WS_VISIBLE))
            return false;
    }
    return true;
}

CRect WndData::windowInScreen() const
{
    // A child's window rectangle is kept in its parent's client coordinates. For example, a child
    // at (10,20) in a parent whose client area starts at screen (100,50) is at (110,70). A
    // top-level rectangle is already in screen coordinates.
    CRect r = window;
    if (isChild()) {
        if (WndData* p = From(parent)) {
            const CRect pc = p->clientInScreen();
            r.OffsetRect(pc.left, pc.top);
        }
    }
    return r;
}

CRect WndData::clientInScreen() const
{
    // The client rectangle is relative to the window's top-left corner. With the window at screen
    // (110,70), a client at (3,3) lands at (113,73).
    CRect r = client;
    const CRect w = windowInScreen();
    r.OffsetRect(w.left, w.top);
    return r;
}

// Keyed by handle, so the WndData must already hold its handle; after Unregister, From gives
// nullptr for that handle.
void Wnd::Register(WndData* d) { LiveWindows().emplace(d->handle(), d); }
void Wnd::Unregister(WndData* d) { LiveWindows().erase(d->handle()); }

std::vector<HWND>& Wnd::TopLevels()
{
    // Top-level windows, newest first (CreateEx inserts at the front). GetWindow uses this list as
    // the sibling list of windows without a parent, and DestroyWindow scans it for owned windows.
    static std::vector<HWND> tops;
    return tops;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Keeps the returned names alive. Nodes of an unordered_set do not move when it rehashes, so
    // each c_str() handed out stays valid for the run.
    static std::unordered_set<std::string> names;
    char name[96];
    // The name is built from the arguments, so the same arguments give the same name and update
    // the same record. The icon only enters the name; it is not stored.
    std::snprintf(name, sizeof name, "Vexal:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                  static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    WndClass& c = Classes()[name];
    c.style = nClassStyle;
    c.cursor = hCursor;
    c.background = hbrBackground;
    return names.insert(name).first->c_str();
}

// Delivers the pending deferred-delete events now, which frees the frame widgets that
// DestroyWindow handed to deleteLater.
void AfxFreeDestroyedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void AfxRegisterClassProc(LPCTSTR lpszClassName, WNDPROC proc)
{
    // A null class name is filed under "", the name CreateEx uses for a null class, so this proc
    // becomes the plain window's default behaviour.
    Classes()[lpszClassName ? lpszClassName : ""].proc = proc;
}

QWidget* WndFrameWidget(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    return d ? d->frame : nullptr;
}

QWidget* WndClientWidget(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    return d ? d->clientWidget : nullptr;
}

// These objects only carry the special place values, built through the private constructor.
// NewHandle starts above those values, so no live window matches them and their destructors
// destroy nothing.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Destroys a window that is still live. DestroyWindow clears m_hWnd of the object before the
    // object goes, so a window destroyed earlier is not destroyed twice.
    if (WndData::From(m_hWnd))
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    if (!d)
        return nullptr;
    // A window without an object gets a plain CWnd made on demand. The window owns it: Finish
    // deletes it, and Attach replaces it.
    if (!d->wnd) {
        d->wnd = new CWnd;
        d->wnd->m_hWnd = hWnd;
        d->plainWnd = true;
    }
    return d->wnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    // Only objects attached through CreateEx or Attach count; plain objects give nullptr.
    return d && !d->plainWnd ? d->wnd : nullptr;
}

BOOL CWnd::Attach(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    // Fails for a dead handle, for an object that already holds a window, and for a window that
    // already has another permanent object.
    if (!d || m_hWnd)
        return FALSE;
    if (d->wnd && d->wnd != this) {
        if (!d->plainWnd)
            return FALSE;
        // The plain object loses its handle before deletion, so its destructor does not destroy
        // the window it served.
        d->wnd->m_hWnd = nullptr;
        delete d->wnd;
    }
    d->wnd = this;
    d->plainWnd = false;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (WndData* d = WndData::From(h)) {
        // The link is cleared only when this object is the window's. The window lives on without
        // an object, and the next FromHandle makes a plain one for it.
        if (d->wnd == this)
            d->wnd = nullptr;
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    // Attach comes first, so PreSubclassWindow already sees m_hWnd set.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // Fails without a parent, and when the parent has no child with that id (Attach refuses the
    // null handle).
    return pParent && SubclassWindow(::GetDlgItem(pParent->m_hWnd, int(nID)));
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    (void)cs;
    // An override may change cs. CreateEx reads the class, style, parent, menu and position back
    // from cs afterwards; FALSE stops creation before any window exists.
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is always added, so Create makes only child windows, and CreateEx refuses them
    // without a live parent.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    const bool child = (dwStyle & WS_CHILD) != 0;
    // nID travels as the HMENU only for a child; for a top-level window it is dropped and no menu
    // is set.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    child ? reinterpret_cast<HMENU>(uintptr_t(nID)) : nullptr, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // One object holds one window; creating a second one through the same object fails.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = LONG(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
        return FALSE;

    // The parent is looked up only after PreCreateWindow, which may have changed hwndParent.
    WndData* parent = WndData::From(cs.hwndParent);
    const bool child = (DWORD(cs.style) & WS_CHILD) != 0;
    if (child && !parent)
        return FALSE;

    Wnd::WatchApplication();
    auto* d = new WndData;
    d->className = cs.lpszClass ? cs.lpszClass : "";
    auto cls = Classes().find(d->className);
    if (cls != Classes().end()) {
        d->classStyle = cls->second.style;
        d->classCursor = cls->second.cursor;
        d->classProc = cls->second.proc;
        d->classBrush = cls->second.background;
    }
    d->style = DWORD(cs.style);
    d->exStyle = cs.dwExStyle;
    d->text = cs.lpszName ? cs.lpszName : "";
    if (child) {
        d->parent = cs.hwndParent;
        d->id = UINT(reinterpret_cast<uintptr_t>(cs.hMenu));
    } else {
        // An owner is always a top-level window.
        WndData* owner = parent;
        // For example, a top-level window created with a dialog's button as its parent ends up
        // owned by the dialog.
        while (owner && owner->isChild())
            owner = WndData::From(owner->parent);
        d->owner = owner ? owner->handle() : nullptr;
        d->menu = cs.hMenu;
    }
    // CW_USEDEFAULT in x chooses both coordinates: (40,40) for a top-level window, (0,0) for a
    // child. The y value passed in is then ignored, and likewise cy is tied to cx.
    if (cs.x == CW_USEDEFAULT) {
        cs.x = child ? 0 : 40;
        cs.y = child ? 0 : 40;
    }
    if (cs.cx == CW_USEDEFAULT) {
        cs.cx = child ? 0 : 800;
        cs.cy = child ? 0 : 600;
    }
    // Negative sizes count as 0: a width of -5 gives an empty rectangle starting at x.
    d->window = CRect(cs.x, cs.y, cs.x + std::max(cs.cx, 0), cs.y + std::max(cs.cy, 0));
    d->normal = d->window;
    // The client area starts as the whole window at (0,0). RecalcFrame narrows it after
    // WM_NCCREATE.
    d->client = CRect(0, 0, d->window.Width(), d->window.Height());
    d->wnd = this;
    // The handle is set and registered before any message, so handlers can use m_hWnd and From.
    m_hWnd = d->handle();
    Wnd::Register(d);

    QWidget* parentWidget = nullptr;
    Qt::WindowFlags flags = Qt::Widget;
    if (child) {
        parentWidget = parent->clientWidget;
        // The new child goes to the front of its parent's list, so GW_CHILD returns the newest
        // child.
        parent->children.insert(parent->children.begin(), m_hWnd);
    } else {
        WndData* owner = WndData::From(d->owner);
        // An owned top-level window becomes a Qt child window of its owner's frame, not of the
        // client widget of the window it was given as parent.
        parentWidget = owner ? owner->frame : nullptr;
        if (d->style & WS_POPUP)
            flags = Qt::Tool | Qt::FramelessWindowHint;
        else
            flags = Qt::Window;
        if (d->exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (d->exStyle & WS_EX_TRANSPARENT)
            flags |= Qt::WindowTransparentForInput;
        Wnd::TopLevels().insert(Wnd::TopLevels().begin(), m_hWnd);
    }
    d->frame = new WndWidget(d, false, parentWidget, flags);
    // Hidden explicitly: a child widget not yet hidden would be shown with its
    // parent, covering what the parent paints although its style says hidden.
    d->frame->hide();
    d->clientWidget = new WndWidget(d, true, d->frame, Qt::Widget);
    if (!d->text.empty() && !child)
        d->frame->setWindowTitle(QString::fromStdString(CutMiddle(d->text, kLineShownChars)));
    d->frame->setEnabled(!(d->style & WS_DISABLED));

    if (!child) {
        int cx = d->window.Width(), cy = d->window.Height();
        Wnd::ClampSize(d, &cx, &cy);
        // ClampSize can run code that destroys the window, so the handle is checked again here.
        if (!WndData::From(m_hWnd))
            return FALSE;
        d->window.right = d->window.left + cx;
        d->window.bottom = d->window.top + cy;
        d->client = CRect(0, 0, cx, cy);
    }
    // The messages go out in a fixed order: WM_NCCREATE, the frame computation, WM_CREATE,
    // WM_SIZE, WM_MOVE, then the show. Any handler may destroy the window, so liveness is checked
    // after each step.
    SendMessage(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (!WndData::From(m_hWnd))
        return FALSE;
    Wnd::RecalcFrame(d, false);
    // A WM_CREATE handler returning -1 refuses the window; it is destroyed and creation fails.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (!WndData::From(m_hWnd))
        return FALSE;
    // The sizes are cut to 16 bits each, so a width above 65535 arrives wrapped.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(d->client.Width()), WORD(d->client.Height())));
    SendMessage(WM_MOVE, 0, MAKELPARAM(WORD(d->window.left + d->client.left), WORD(d->window.top + d->client.top)));
    // The bit is cleared so that ShowWindow receives a window whose style says hidden and brings
    // it to visible itself, as a later ShowWindow call would.
    if (d->style & WS_VISIBLE) {
        d->style &= ~WS_VISIBLE;
        ShowWindow(SW_SHOW);
    }
    // TRUE only when the window survived its creation messages.
    return WndData::From(m_hWnd) != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    WndData* d = WndData::From(m_hWnd);
    // The destroying flag makes a reentrant call (from WM_DESTROY, or from the loop over owned
    // windows) return FALSE instead of destroying the window twice.
    if (!d || d->destroying)
        return FALSE;
    d->destroying = true;
    HWND self = m_hWnd;

    // Owned windows go first, whole.
    for (HWND top : std::vector<HWND>(Wnd::TopLevels())) {
        WndData* t = WndData::From(top);
        if (t && t->owner == self && !t->destroying)
            CWnd::FromHandle(top)->DestroyWindow();
    }
    if (d->style & WS_VISIBLE)
        ShowWindow(SW_HIDE);
    Wnd::ForgetWindow(d);

    // WM_DESTROY runs parent first, then the children; WM_NCDESTROY last.
    struct Walk {
        // The children list is copied before the walk, because Finish of each child erases that
        // child from the list.
        static void Destroy(HWND h)
        {
            WndData* w = WndData::From(h);
            if (!w)
                return;
            w->destroying = true;
            Wnd::Send(w, WM_DESTROY, 0, 0);
            for (HWND c : std::vector<HWND>(w->children))
                Destroy(c);
            // A timer may be the one whose signal is running now.
            for (auto& t : w->timers) {
                t.second.timer->stop();
                t.second.timer->deleteLater();
            }
            w->timers.clear();
            Wnd::Send(w, WM_NCDESTROY, 0, 0);
            Finish(w);
        }
        // Finish unregisters the window so From gives nullptr from now on. It unhooks both widgets
        // from the data so late Qt events find none, and leaves the frame to deleteLater rather
        // than deleting it during event delivery.
        static void Finish(WndData* w)
        {
            HWND h = w->handle();
            if (WndData* p = WndData::From(w->parent)) {
                auto& list = p->children;
                list.erase(std::remove(list.begin(), list.end(), h), list.end());
            }
            auto& tops = Wnd::TopLevels();
            tops.erase(std::remove(tops.begin(), tops.end(), h), tops.end());
            Wnd::ForgetWindow(w);
            Wnd::Unregister(w);
            w->clientWidget->data = nullptr;
            w->frame->data = nullptr;
            w->frame->hide();
            w->frame->setParent(nullptr);
            w->frame->deleteLater();
            // The object and its kind are read before the WndData that holds them is deleted.
            CWnd* obj = w->wnd;
            const bool plain = w->plainWnd;
            delete w;
            if (obj) {
                // m_hWnd is cleared before PostNcDestroy, so an object that deletes itself there
                // finds no window in its destructor.
                obj->m_hWnd = nullptr;
                if (plain)
                    delete obj;
                else
                    obj->PostNcDestroy();
            }
        }
    };
    Walk::Destroy(self);
    return TRUE;
}

DWORD CWnd::GetStyle() const
{
    WndData* d = WndData::From(m_hWnd);
    // 0 when the object holds no live window.
    return d ? d->style : 0;
}

DWORD CWnd::GetExStyle() const
{
    WndData* d = WndData::From(m_hWnd);
    return d ? d->exStyle : 0;
}

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    WndData* d = WndData::From(hWnd);
    if (!d)
        return FALSE;
    STYLESTRUCT ss = { d->style, (d->style & ~dwRemove) | dwAdd };
    // An unchanged style gives FALSE and sends no messages.
    if (ss.styleNew == ss.styleOld)
        return FALSE;
    // A change to WS_VISIBLE is taken back out of the new style, so the style messages see the old
    // visibility and ShowWindow makes the change. For example, removing WS_VISIBLE from a visible
    // window keeps the bit through both messages, then hides the window.
    const DWORD shown = (ss.styleNew ^ ss.styleOld) & WS_VISIBLE;
    ss.styleNew ^= shown;
    // A WM_STYLECHANGING handler may edit ss.styleNew; whatever it leaves is applied.
    Wnd::Send(d, WM_STYLECHANGING, WPARAM(GWL_STYLE), reinterpret_cast<LPARAM>(&ss));
    if (!WndData::From(hWnd))
        return FALSE;
    d->style = ss.styleNew;
    // The frame's enabled state is touched only when WS_DISABLED actually changed.
    if (ss.styleOld & ~ss.styleNew & WS_DISABLED || ss.styleNew & ~ss.styleOld & WS_DISABLED)
        d->frame->setEnabled(!(d->style & WS_DISABLED));
    Wnd::Send(d, WM_STYLECHANGED, WPARAM(GWL_STYLE), reinterpret_cast<LPARAM>(&ss));
    // A window destroyed in WM_STYLECHANGED still gives TRUE, because the style was already
    // applied.
    if (!WndData::From(hWnd))
        return TRUE;
    if (shown)
        CWnd::FromHandle(hWnd)->ShowWindow(dwAdd & WS_VISIBLE ? SW_SHOWNA : SW_HIDE);
    if (CWnd* w = nFlags ? CWnd::FromHandle(hWnd) : nullptr)
        w->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    WndData* d = WndData::From(hWnd);
    if (!d)
        return FALSE;
    STYLESTRUCT ss = { d->exStyle, (d->exStyle & ~dwRemove) | dwAdd };
    if (ss.styleNew == ss.styleOld)
        return FALSE;
    Wnd::Send(d, WM_STYLECHANGING, WPARAM(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss));
    if (!WndData::From(hWnd))
        return FALSE;
    d->exStyle = ss.styleNew;
    // A window destroyed here gives nullptr from FromHandle, so the SetWindowPos step is skipped.
    Wnd::Send(d, WM_STYLECHANGED, WPARAM(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss));
    if (CWnd* w = nFlags ? CWnd::FromHandle(hWnd) : nullptr)
        w->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // A null text is sent as an empty one; going through WM_SETTEXT lets the window's handlers see
    // and store it.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    // The call goes through WM_GETTEXT, so the window's handlers decide what is copied and which
    // count is returned.
    return int(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, WPARAM(nMaxCount),
                                                    reinterpret_cast<LPARAM>(lpszStringBuf)));
}

int CWnd::GetWindowTextLength() const
{
    return int(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    WndData* d = WndData::From(m_hWnd);
    WndData* np = WndData::From(pWndNewParent ? pWndNewParent->m_hWnd : nullptr);
    // Only a child window can be moved, and only to a live parent; otherwise nothing changes and
    // nullptr is returned.
    if (!d || !d->isChild() || !np)
        return nullptr;
    WndData* old = WndData::From(d->parent);
    if (old) {
        auto& list = old->children;
        list.erase(std::remove(list.begin(), list.end(), m_hWnd), list.end());
    }
    d->parent = np->handle();
    np->children.insert(np->children.begin(), m_hWnd);
    d->frame->setParent(np->clientWidget);
    // The geometry is applied again because the position is kept in the new parent's client
    // coordinates. Qt hides a widget when its parent changes, so a visible window is shown again.
    Wnd::ApplyGeometry(d);
    if (d->style & WS_VISIBLE)
        d->frame->show();
    return old ? FromHandle(old->handle()) : nullptr;
}

CWnd* CWnd::GetOwner() const
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return nullptr;
    // A child without an owner reports its parent as owner.
    return FromHandle(d->owner ? d->owner : d->parent);
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (WndData* d = WndData::From(m_hWnd))
        d->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    WndData* d = WndData::From(m_hWnd);
    // The walk climbs parents to the top-level window, then owners to the last one. For example, a
    // button in a dialog owned by the main frame gives the main frame.
    while (d && d->isChild())
        d = WndData::From(d->parent);
    while (d && d->owner)
        d = WndData::From(d->owner);
    return d ? FromHandle(d->handle()) : nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd ? pWnd->m_hWnd : nullptr); }

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    while (d && d->isChild()) {
        if (d->parent == hWndParent)
            return TRUE;
        d = WndData::From(d->parent);
    }
    return FALSE;
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    CWnd* item = GetDlgItem(nID);
    if (!item) {
        // Without such a child the buffer is emptied, when it has room, and 0 is returned.
        if (lpStr && nMaxCount > 0)
            *lpStr = 0;
        return 0;
    }
    return item->GetWindowText(lpStr, nMaxCount);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

int CWnd::SetDlgCtrlID(int nID)
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return 0;
    // The old id is returned, and 0 when there is no window.
    const int old = int(d->id);
    d->id = UINT(nID);
    return old;
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return nullptr;
    // GW_CHILD gives the front of the list, the child created or reparented most recently;
    // GW_HWNDNEXT moves toward older windows.
    if (nCmd == GW_CHILD)
        return d->children.empty() ? nullptr : FromHandle(d->children.front());
    if (nCmd == GW_OWNER)
        return FromHandle(d->owner);
    const std::vector<HWND>* siblings = &Wnd::TopLevels();
    if (WndData* p = WndData::From(d->parent))
        siblings = &p->children;
    if (siblings->empty())
        return nullptr;
    // A window missing from its sibling list gives nullptr for GW_HWNDNEXT and GW_HWNDPREV.
    auto it = std::find(siblings->begin(), siblings->end(), m_hWnd);
    switch (nCmd) {
    case GW_HWNDFIRST:
        return FromHandle(siblings->front());
    case GW_HWNDLAST:
        return FromHandle(siblings->back());
    case GW_HWNDNEXT:
        return it != siblings->end() && it + 1 != siblings->end() ? FromHandle(*(it + 1)) : nullptr;
    case GW_HWNDPREV:
        return it != siblings->end() && it != siblings->begin() ? FromHandle(*(it - 1)) : nullptr;
    default:
        return nullptr;
    }
}

CWnd* CWnd::GetTopWindow() const { return GetWindow(GW_CHILD); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return GetWindow(nFlag); }

BOOL IsWindow(HWND hWnd) { return WndData::From(hWnd) != nullptr; }

BOOL IsWindowVisible(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    return d && d->isVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    // Only the window's own style counts; a disabled parent does not make the child report
    // disabled.
    return d && !(d->style & WS_DISABLED);
}

HWND GetParent(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    if (!d)
        return nullptr;
    if (d->isChild())
        return d->parent;
    // A popup reports its owner as parent; other top-level windows report none.
    return (d->style & WS_POPUP) ? d->owner : nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    WndData* d = WndData::From(hWnd);
    // Top-level windows report id 0, since their id field is not read.
    return d && d->isChild() ? int(d->id) : 0;
}

HWND GetDlgItem(HWND hDlg, int nID)
{
    WndData* d = WndData::From(hDlg);
    if (!d)
        return nullptr;
    // Only direct children are searched, in list order (newest first), so with a duplicate id the
    // latest child wins.
    for (HWND c : d->children) {
        WndData* w = WndData::From(c);
        if (w && int(w->id) == nID)
            return c;
    }
    return nullptr;
}

LONG GetWindowLong(HWND hWnd, int nIndex)
{
    WndData* d = WndData::From(hWnd);
    if (!d)
        return 0;
    switch (nIndex) {
    case GWL_STYLE:
        return LONG(d->style);
    case GWL_EXSTYLE:
        return LONG(d->exStyle);
    case GWL_ID:
        return LONG(d->id);
    case GWL_USERDATA:
        return d->userData;
    default:
        return 0;
    }
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong)
{
    WndData* d = WndData::From(hWnd);
    if (!d)
        return 0;
    // The old value is read first so it can be returned. Styles go through ModifyStyle, removing
    // every bit and adding the new ones, so the style messages are sent; with nFlags 0 the frame
    // is not recomputed.
    const LONG old = GetWindowLong(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE:
        CWnd::ModifyStyle(hWnd, ~DWORD(0), DWORD(dwNewLong), 0);
        break;
    case GWL_EXSTYLE:
        CWnd::ModifyStyleEx(hWnd, ~DWORD(0), DWORD(dwNewLong), 0);
        break;
    case GWL_ID:
        d->id = UINT(dwNewLong);
        break;
    case GWL_USERDATA:
        d->userData = dwNewLong;
        break;
    default:
        // An unknown index changes nothing and gives 0.
        return 0;
    }
    return old;
}

// The list box: its lines, selection, scrolling and painting, kept by the
// class procedure in a table of list states by window.
#include "Platform/ListBox.h"

#include "Platform/CString.h"
#include "Platform/ControlData.h"
#include "Platform/Dc.h"
#include "Platform/SysColors.h"
#include "Platform/TextConv.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The list box control: each window's lines, selection, caret and top line live in a ListState
// made at WM_NCCREATE and erased at WM_NCDESTROY, and ListProc answers the LB_ messages, painting,
// clicks, the wheel and the scroll bar from it. The CListBox methods shown only send those
// messages, so they reach the state through ListProc. Changes to the lines, the size or the font
// pass through UpdateScroll, which clamps the top line, resets the scroll bar and repaints. The
// class is registered once, on the first Create.
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

// One line of the list: its text, the item data the caller sets and reads back, and whether it is
// selected.
struct Line {
    std::string text;
    DWORD_PTR data = 0;
    bool selected = false;
};

// top is the index of the first line shown; anchor is where a Shift-click range starts; caret is
// the current line that LB_GETCURSEL reports; -1 means none.
struct ListState {
    std::vector<Line> lines;
    int top = 0;
    int anchor = -1;
    int caret = -1;
    // Created with WS_VSCROLL: the style goes while every line fits, and
    // the bar comes back once they do not.
    bool scrolls = false;
};

std::unordered_map<HWND, ListState>& States()
{
    // Allocated once and never deleted, so the table is not destroyed at static teardown while
    // windows may still send messages.
    static auto* states = new std::unordered_map<HWND, ListState>;
    return *states;
}

ListState* StateOf(HWND hWnd)
{
    auto it = States().find(hWnd);
    return it == States().end() ? nullptr : &it->second;
}

// Measures the window's font, or the default one, in a memory DC; the result is at least 1, so
// callers can divide by it.
int ItemHeight(HWND hWnd)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* font = wnd->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old)
        dc.SelectObject(old);
    return std::max(1, int(tm.tmHeight));
}

int VisibleLines(HWND hWnd)
{
    CRect client;
    CWnd::FromHandle(hWnd)->GetClientRect(&client);
    return std::max(1, client.Height() / ItemHeight(hWnd));
}

// Keeps the top index in range and the scroll bar in step with the lines.
void UpdateScroll(HWND hWnd, ListState& s)
{
    const int count = int(s.lines.size());
    const int visible = VisibleLines(hWnd);
    // For example, 10 lines with 4 visible allow a top of 0 to 6; with fewer lines than fit, the
    // top is 0.
    s.top = std::max(0, std::min(s.top, count - visible));
    CWnd* wnd = CWnd::FromHandle(hWnd);
    if (s.scrolls) {
        // The range runs from 0 to the last line, with one page as many lines as fit and the
        // position at the top line; an empty list gives a range of 0 to 0.
        SCROLLINFO info = { sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, count - 1), UINT(visible), s.top, 0 };
        if (wnd->GetStyle() & LBS_DISABLENOSCROLL)
            info.fMask |= SIF_DISABLENOSCROLL;
        wnd->SetScrollInfo(SB_VERT, &info, TRUE);
    }
    wnd->Invalidate();
}

void Paint(HWND hWnd, ListState& s)
{
    CWnd* wnd = CWnd::FromHandle(hWnd);
    CPaintDC dc(wnd);
    CRect client;
    wnd->GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    CFont* font = wnd->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    const int h = ItemHeight(hWnd);
    // Lines are drawn from the top line down until the lines run out or the next one would start
    // below the client area.
    for (int i = s.top, y = 0; i < int(s.lines.size()) && y < client.bottom; ++i, y += h) {
        const Line& line = s.lines[size_t(i)];
        CRect r(0, y, client.right, y + h);
        if (line.selected)
            dc.FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(line.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        r.left += 2;
        // Only the shown text is cut in the middle; the stored text and what LB_GETTEXT returns
        // stay whole.
        const std::string shown = CutMiddle(line.text, kLineShownChars);
        dc.DrawText(shown.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The focus rectangle marks the caret line only while the list has the focus.
        if (i == s.caret && ::GetFocus() == hWnd)
            dc.DrawFocusRect(CRect(0, y, client.right, y + h));
    }
    if (old)
        dc.SelectObject(old);
}

bool Multiple(HWND hWnd) { return (CWnd::FromHandle(hWnd)->GetStyle() & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }

// The line comes from the top line plus the click's height in lines; a click below the last line
// changes nothing and sends no notification.
void Click(HWND hWnd, ListState& s, WPARAM keys, int y)
{
    const int index = s.top + y / ItemHeight(hWnd);
    if (index < 0 || index >= int(s.lines.size()))
        return;
    // A single-selection list, or a click without Ctrl or Shift, leaves just the clicked line
    // selected and makes it the anchor.
    if (!Multiple(hWnd) || !(keys & (MK_CONTROL | MK_SHIFT))) {
        for (Line& line : s.lines)
            line.selected = false;
        s.lines[size_t(index)].selected = true;
        s.anchor = index;
    } else if (keys & MK_SHIFT) {
        // The range runs between the anchor (0 when none) and the clicked line: anchor 2 and a
        // Shift-click on 5 select 2 to 5; with Ctrl held too, earlier selections outside the range
        // stay.
        const int from = std::min(std::max(s.anchor, 0), index), to = std::max(std::max(s.anchor, 0), index);
        for (int i = 0; i < int(s.lines.size()); ++i)
            s.lines[size_t(i)].selected = (i >= from && i <= to) || ((keys & MK_CONTROL) && s.lines[size_t(i)].selected);
    } else {
        // Ctrl alone toggles the clicked line and moves the anchor there.
        s.lines[size_t(index)].selected = !s.lines[size_t(index)].selected;
        s.anchor = index;
    }
    s.caret = index;
    CWnd::FromHandle(hWnd)->Invalidate();
    if (CWnd::FromHandle(hWnd)->GetStyle() & LBS_NOTIFY)
        NotifyParent(hWnd, LBN_SELCHANGE);
}

// Any top value is accepted here; UpdateScroll clamps it, so SB_BOTTOM passing the line count ends
// on the last page.
void Scroll(HWND hWnd, ListState& s, int top)
{
    s.top = top;
    UpdateScroll(hWnd, s);
}

LRESULT Insert(HWND hWnd, ListState& s, int index, LPCTSTR text)
{
    // An index below 0 or past the end appends, which is how LB_ADDSTRING passes -1; the result is
    // the index used.
    if (index < 0 || index > int(s.lines.size()))
        index = int(s.lines.size());
    Line line;
    line.text = text ? text : "";
    s.lines.insert(s.lines.begin() + index, std::move(line));
    // The caret moves down with the line it was on when a line is inserted at or above it.
    if (s.caret >= index)
        ++s.caret;
    UpdateScroll(hWnd, s);
    return index;
}

LRESULT ListProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is made here, before any other message, with the scroll flag taken from the
    // creation style.
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        States()[hWnd] = ListState();
        States()[hWnd].scrolls = cs && (cs->style & WS_VSCROLL);
    }
    ListState* s = StateOf(hWnd);
    // Messages before WM_NCCREATE or after WM_NCDESTROY go to the default procedure.
    if (!s)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    const int count = int(s->lines.size());
    // wParam is read as a line index for every message; valid matters only to those that take one.
    const int index = int(wParam);
    const bool valid = index >= 0 && index < count;
    switch (message) {
    case WM_NCDESTROY:
        States().erase(hWnd);
        return 0;
    case WM_PAINT:
        Paint(hWnd, *s);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        UpdateScroll(hWnd, *s);
        return 0;
    case WM_SETFONT:
        ::DefWindowProc(hWnd, message, wParam, lParam);
        UpdateScroll(hWnd, *s);
        return 0;
    case LB_ADDSTRING:
        return Insert(hWnd, *s, -1, reinterpret_cast<LPCTSTR>(lParam));
    case LB_INSERTSTRING:
        return Insert(hWnd, *s, index, reinterpret_cast<LPCTSTR>(lParam));
    case LB_DELETESTRING:
        if (!valid)
            return LB_ERR;
        s->lines.erase(s->lines.begin() + index);
        // When the caret was on the last line it moves to the new last line: with 5 lines and the
        // caret on 4, deleting gives 4 lines and a caret of 3. The result is the new count.
        s->caret = s->caret >= count - 1 ? count - 2 : s->caret;
        s->anchor = std::min(s->anchor, count - 2);
        UpdateScroll(hWnd, *s);
        return count - 1;
    case LB_RESETCONTENT:
        *s = ListState{ {}, 0, -1, -1, s->scrolls };
        UpdateScroll(hWnd, *s);
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETTEXTLEN:
        return valid ? LRESULT(s->lines[size_t(index)].text.size()) : LB_ERR;
    case LB_GETTEXT:
        if (!valid)
            return LB_ERR;
        // The buffer must hold the text and its terminator; GetText with a CString sizes it from
        // LB_GETTEXTLEN.
        std::strcpy(reinterpret_cast<char*>(lParam), s->lines[size_t(index)].text.c_str());
        return LRESULT(s->lines[size_t(index)].text.size());
    case LB_GETITEMDATA:
        return valid ? LRESULT(s->lines[size_t(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid)
            return LB_ERR;
        s->lines[size_t(index)].data = DWORD_PTR(lParam);
        return 0;
    case LB_SETSEL: {
        const int which = int(lParam);
        // A line of -1 applies the change to every line.
        if (which < -1 || which >= count)
            return LB_ERR;
        for (int i = 0; i < count; ++i) {
            if (which == -1 || i == which)
                s->lines[size_t(i)].selected = wParam != 0;
        }
        CWnd::FromHandle(hWnd)->Invalidate();
        return 0;
    }
    case LB_GETSEL:
        return valid ? (s->lines[size_t(index)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
        return std::count_if(s->lines.begin(), s->lines.end(), [](const Line& l) { return l.selected; });
    case LB_SETCURSEL:
        // Every other line loses its selection; an index out of range, such as -1, clears them
        // all, drops the caret and returns LB_ERR.
        for (int i = 0; i < count; ++i)
            s->lines[size_t(i)].selected = i == index;
        s->caret = valid ? index : -1;
        CWnd::FromHandle(hWnd)->Invalidate();
        return valid ? index : LB_ERR;
    case LB_GETCURSEL:
        return s->caret;
    case LB_GETTOPINDEX:
        return s->top;
    case LB_SETTOPINDEX:
        if (!valid)
            return LB_ERR;
        Scroll(hWnd, *s, index);
        return 0;
    case LB_GETITEMHEIGHT:
        return ItemHeight(hWnd);
    case WM_LBUTTONDOWN:
        CWnd::FromHandle(hWnd)->SetFocus();
        Click(hWnd, *s, wParam, GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEWHEEL:
        // Each WHEEL_DELTA of turn moves three lines; turning forward, a positive delta, moves the
        // top line up.
        Scroll(hWnd, *s, s->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_VSCROLL: {
        const int visible = VisibleLines(hWnd);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: Scroll(hWnd, *s, s->top - 1); break;
        case SB_LINEDOWN: Scroll(hWnd, *s, s->top + 1); break;
        case SB_PAGEUP: Scroll(hWnd, *s, s->top - visible); break;
        case SB_PAGEDOWN: Scroll(hWnd, *s, s->top + visible); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            Scroll(hWnd, *s, CWnd::FromHandle(hWnd)->GetThumbPosition(SB_VERT, HIWORD(wParam)));
            break;
        case SB_TOP: Scroll(hWnd, *s, 0); break;
        case SB_BOTTOM: Scroll(hWnd, *s, count); break;
        default: break;
        }
        return 0;
    }
    default:
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterListBoxClass()
{
    // The once flag makes registration happen a single time, even with Create called from several
    // threads.
    static std::once_flag registered;
    std::call_once(registered, [] { AfxRegisterClassProc(WC_LISTBOX, ListProc); });
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    RegisterListBoxClass();
    if (!CWnd::Create(WC_LISTBOX, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The state exists since WM_NCCREATE; this sets the scroll bar and top line for the size the
    // window was created at.
    if (ListState* s = StateOf(m_hWnd))
        UpdateScroll(m_hWnd, *s);
    return TRUE;
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return int(SendMessage(LB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}

int CListBox::DeleteString(UINT nIndex) { return int(SendMessage(LB_DELETESTRING, nIndex)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return int(::SendMessage(m_hWnd, LB_GETCOUNT)); }

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return int(::SendMessage(m_hWnd, LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    const int length = GetTextLen(nIndex);
    // A negative length is LB_ERR for a missing line, which gives an empty string.
    if (length < 0) {
        rString.Empty();
        return;
    }
    // One byte more than the text, for the terminator LB_GETTEXT writes.
    std::string buffer(size_t(length) + 1, '\0');
    GetText(nIndex, buffer.data());
    rString = buffer.c_str();
}

int CListBox::GetTextLen(int nIndex) const { return int(::SendMessage(m_hWnd, LB_GETTEXTLEN, WPARAM(nIndex))); }
int CListBox::SetSel(int nIndex, BOOL bSelect) { return int(SendMessage(LB_SETSEL, WPARAM(bSelect), LPARAM(nIndex))); }
int CListBox::GetSel(int nIndex) const { return int(::SendMessage(m_hWnd, LB_GETSEL, WPARAM(nIndex))); }
int CListBox::GetSelCount() const { return int(::SendMessage(m_hWnd, LB_GETSELCOUNT)); }
int CListBox::GetCurSel() const { return int(::SendMessage(m_hWnd, LB_GETCURSEL)); }
int CListBox::SetCurSel(int nSelect) { return int(SendMessage(LB_SETCURSEL, WPARAM(nSelect))); }
int CListBox::GetTopIndex() const { return int(::SendMessage(m_hWnd, LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(nIndex))); }
int CListBox::GetItemHeight(int nIndex) const { return int(::SendMessage(m_hWnd, LB_GETITEMHEIGHT, WPARAM(nIndex))); }
DWORD_PTR CListBox::GetItemData(int nIndex) const { return DWORD_PTR(::SendMessage(m_hWnd, LB_GETITEMDATA, WPARAM(nIndex))); }

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return int(SendMessage(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}

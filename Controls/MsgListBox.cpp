/*
 * A list box whose lines can be selected, copied to the clipboard as text, cut, deleted and
 * selected all at once. The edit commands arrive through the message map and go to Copy,
 * DeleteSelected and SelectAll, which walk the lines by index. Cut deletes only after Copy
 * succeeds, so a clipboard failure keeps the lines. The right-click menu takes its four entries
 * from the shared command-image registry, and its choices come back to this window through the
 * same map. The wheel is handled only when the lines overflow and neither Shift nor Ctrl is held.
 */
#include "Controls/MsgListBox.h"

#include "Controls/CommandImageList.h"
#include "Controls/ExtMenu.h"
#include "Platform/CString.h"
#include "Platform/Clipboard.h"
#include "Platform/CommandIds.h"
#include "Platform/GlobalMemory.h"
#include "Platform/MessageMap.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CMsgListBox, CListBox)

BEGIN_MESSAGE_MAP(CMsgListBox, CListBox)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_COMMAND(ID_EDIT_CUT, OnCut)
    ON_COMMAND(ID_EDIT_DELETE, OnDelete)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

BOOL CMsgListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CListBox::Create(dwStyle | LBS_EXTENDEDSEL | LBS_DISABLENOSCROLL, rect, pParentWnd, nID))
        return FALSE;
    ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    return TRUE;
}

bool CMsgListBox::Copy()
{
    // When the clipboard cannot be opened, nothing is changed and false is returned.
    if (!OpenClipboard(m_hWnd))
        return false;
    std::string text;
    for (int i = 0; i < GetCount(); ++i) {
        // GetSel is positive for a selected line; zero or negative lines are skipped.
        if (GetSel(i) > 0) {
            CString line;
            GetText(i, line);
            text += static_cast<LPCTSTR>(line);
            text += "\r\n";
        }
    }
    // One byte more for the terminator: selecting "a" and "b" gives "a\r\nb\r\n", 6 bytes, so 7
    // are allocated; with no selection only the terminator is stored.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE, text.size() + 1);
    if (!block) {
        CloseClipboard();
        return false;
    }
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // The clipboard is emptied only after the allocation succeeded, so a failed copy leaves its
    // old content in place.
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    return true;
}

// Backwards, so that the lines still to visit keep their indexes.
void CMsgListBox::DeleteSelected()
{
    // Locking stops a repaint after each deletion.
    LockWindowUpdate();
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (GetSel(i) > 0)
            DeleteString(UINT(i));
    }
    UnlockWindowUpdate();
}

void CMsgListBox::SelectAll()
{
    LockWindowUpdate();
    for (int i = 0; i < GetCount(); ++i)
        SetSel(i, TRUE);
    UnlockWindowUpdate();
}

void CMsgListBox::OnCopy() { Copy(); }

void CMsgListBox::OnCut()
{
    if (Copy())
        DeleteSelected();
}

void CMsgListBox::OnDelete() { DeleteSelected(); }
void CMsgListBox::OnSelectAll() { SelectAll(); }

void CMsgListBox::OnRButtonUp(UINT, CPoint point)
{
    SetFocus();
    // The popup menu takes screen coordinates.
    ClientToScreen(&point);
    CExtMenu menu;
    menu.CreatePopupMenu();
    CCommandImageList& registry = GetCommandImages();
    for (UINT id : { ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL }) {
        CommandImageInfo info{};
        // Each item takes its name and id from the registry, so its command reaches this window's
        // message map.
        registry.Lookup(id, info);
        menu.AppendItem(info.name, 0, info.id);
    }
    menu.LoadImages(&registry);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, this);
}

BOOL CMsgListBox::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // Returning FALSE leaves Shift and Ctrl wheel moves unhandled here.
    if (nFlags & (MK_SHIFT | MK_CONTROL))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // max(1, ...) avoids dividing by zero; a 100-pixel client with 16-pixel lines shows 6, so a
    // list of 6 lines or fewer ignores the wheel.
    const int visible = client.Height() / std::max(1, GetItemHeight(0));
    if (GetCount() <= visible)
        return FALSE;
    CListBox::OnMouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

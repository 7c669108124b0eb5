/*
 * Edits a date in an option-tree row through a date-picker child of the tree's list window.
 * CreateEditor makes it hidden; while it lacks focus the row paints the control's text itself in
 * DrawValue, and ActivateEditor shows and focuses it. m_bFocus is set on focus gain and cleared on
 * focus loss, and it decides whether DrawValue paints. Focus moving into the picker's drop-down
 * calendar does not end editing; any other focus loss commits the change.
 */
#include "Controls/OptionTreeDateItem.h"

#include "Controls/OptionTree.h"
#include "Platform/SysColors.h"

BEGIN_MESSAGE_MAP(COptionTreeDateItem, CDateTimeCtrl)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

COptionTreeDateItem::COptionTreeDateItem() { SetType(OT_ITEM_DATE); }

COptionTreeDateItem::~COptionTreeDateItem()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL COptionTreeDateItem::CreateEditor(LPCTSTR lpszFormat, DWORD dwDateStyle)
{
    // Refuses when the item is not in a tree or the control already exists, so a second call
    // cannot create a second window.
    if (!GetOptionTree() || GetSafeHwnd())
        return FALSE;
    if (!Create(dwDateStyle | WS_CHILD | WS_VISIBLE, GetValueRect(), GetOptionTree()->GetListWnd(), GetItemID()))
        return FALSE;
    SetFont(COptionTree::GetNormalFont(), TRUE);
    SetFormat(lpszFormat);
    // The drop button fills the picker's right side: the picker stops short
    // of the grid's right border, as the row's value does.
    PlaceEditor(this, 0, OT_RIGHT_BORDER);
    ShowWindow(SW_HIDE);
    return TRUE;
}

void COptionTreeDateItem::DrawValue(CDC* pDC, CRect rcValue)
{
    // While focused, the visible control shows the date itself, so the row draws nothing
    // underneath.
    if (m_bFocus || !GetOptionTree() || !GetSafeHwnd())
        return;
    // The hidden control is repositioned on every paint, so it is already in place when
    // ActivateEditor shows it.
    PlaceEditor(this, 0, OT_RIGHT_BORDER);
    const int saved = pDC->SaveDC();
    pDC->SelectObject(COptionTree::GetNormalFont());
    // The text is greyed when the item is read-only or the whole tree is disabled.
    const bool grey = IsReadOnly() || !GetOptionTree()->IsWindowEnabled();
    pDC->SetTextColor(grey ? GetSysColor(COLOR_GRAYTEXT) : GetValueTextColor());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(GetValueBackColor());
    char text[256];
    // The displayed text is the control's window text, cut to 255 characters by the fixed buffer.
    GetWindowText(text, sizeof text);
    pDC->DrawText(text, &rcValue, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    pDC->RestoreDC(saved);
}

void COptionTreeDateItem::ActivateEditor()
{
    if (!GetSafeHwnd())
        return;
    ShowWindow(SW_SHOW);
    PlaceEditor(this, 0, OT_RIGHT_BORDER);
    SetFocus();
}

void COptionTreeDateItem::MoveEditor()
{
    RefreshEditor();
    // A move hides the picker unless it has focus, leaving the row to paint the value.
    if (GetSafeHwnd() && !m_bFocus)
        ShowWindow(SW_HIDE);
}

void COptionTreeDateItem::RefreshEditor()
{
    if (GetSafeHwnd())
        PlaceEditor(this, 0, OT_RIGHT_BORDER);
}

void COptionTreeDateItem::CommitEditor() { HideWindowEditor(this); }

void COptionTreeDateItem::DestroyEditor() { DestroyWindowEditor(this); }

void COptionTreeDateItem::OnDeselect() { HideWindowEditor(this); }

void COptionTreeDateItem::OnSetFocus(CWnd* pOldWnd)
{
    m_bFocus = TRUE;
    CDateTimeCtrl::OnSetFocus(pOldWnd);
}

void COptionTreeDateItem::OnKillFocus(CWnd* pNewWnd)
{
    const CWnd* calendar = GetMonthCalCtrl();
    // Opening the calendar moves focus to it, which must not count as finishing the edit; a null
    // new window does not commit either.
    if (GetOptionTree() && pNewWnd && pNewWnd != calendar && pNewWnd != this) {
        m_bFocus = FALSE;
        CommitChanges(TRUE);
    }
    CDateTimeCtrl::OnKillFocus(pNewWnd);
}

/*
 * Edits one option-tree row as text or a number through an edit control child of the tree's list
 * window. m_dwOptions holds the multiline, password and numeric options: CreateEditor maps them to
 * edit styles, and ApplyOptions re-applies them and resizes the row when SetOption changes them.
 * Numbers are stored as text and parsed back only when the numeric option is on and the text
 * passes IsNumericText. ActivateEditor saves the text so Escape can restore it; Enter and focus
 * loss commit through CommitChanges. A right-click menu sends the edit commands back to this
 * control.
 */
#include "Controls/OptionTreeEditItem.h"

#include "Controls/CommandImageList.h"
#include "Controls/ExtMenu.h"
#include "Controls/OptionTree.h"
#include "Platform/CommandIds.h"

#include <cstdlib>
#include <cstring>

namespace {

// Any of these characters makes the text non-numeric. '-' is listed, so "-5" fails, while '.' and
// spaces are not, so "1.5" passes.
const char kNotNumeric[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ`~[]{}-_=+\\|'/?>,<";

// Counts characters in UTF-8 text by skipping continuation bytes (10xxxxxx). For example "é" is
// stored as the two bytes C3 A9 and counts as 1.
int CharCount(const char* text)
{
    int n = 0;
    for (; *text; ++text)
        n += (BYTE(*text) & 0xC0) != 0x80;
    return n;
}

} // namespace

BEGIN_MESSAGE_MAP(COptionTreeEditItem, CEdit)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_RBUTTONUP()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
END_MESSAGE_MAP()

COptionTreeEditItem::COptionTreeEditItem() { SetType(OT_ITEM_EDIT); }

COptionTreeEditItem::~COptionTreeEditItem()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL COptionTreeEditItem::CreateEditor(DWORD dwOptions, DWORD dwAddStyle)
{
    COptionTree* grid = GetOptionTree();
    if (!grid || GetSafeHwnd())
        return FALSE;
    // WS_VISIBLE is stripped so the control is always created hidden, whatever the caller passes.
    DWORD style = WS_CHILD | ES_AUTOHSCROLL | (dwAddStyle & ~WS_VISIBLE);
    if (dwOptions & OT_EDIT_MULTILINE)
        style |= ES_MULTILINE;
    if (dwOptions & OT_EDIT_PASSWORD)
        style |= ES_PASSWORD;
    if (dwOptions & OT_EDIT_NUMERIC)
        style |= ES_NUMBER;
    if (!Create(style, GetValueRect(), grid->GetListWnd(), GetItemID()))
        return FALSE;
    // The client edge is added after creation, and SWP_FRAMECHANGED makes the window recompute its
    // frame so the border appears.
    ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    m_dwOptions = dwOptions;
    SetSel(0, 0);
    if (dwOptions & OT_EDIT_MULTILINE)
        SetHeight(OT_EDIT_MULTILINE_HEIGHT);
    SettleEditor(this);
    return TRUE;
}

CString COptionTreeEditItem::WindowText() const
{
    const int length = GetWindowTextLength();
    CString text;
    // GetBuffer reserves length characters, and GetWindowText gets length + 1 to leave room for
    // the terminator; ReleaseBuffer then fixes the length.
    GetWindowText(text.GetBuffer(length), length + 1);
    text.ReleaseBuffer(length);
    return text;
}

void COptionTreeEditItem::SetValue(int nValue)
{
    CString text;
    text.Format("%d", nValue);
    SetWindowText(text);
}

void COptionTreeEditItem::SetValue(long lValue) { SetValue(int(lValue)); }
void COptionTreeEditItem::SetValue(UINT nValue) { SetValue(int(nValue)); }

void COptionTreeEditItem::SetValue(double dValue)
{
    CString text;
    // No decimals are kept, so 3.7 is shown as "4".
    text.Format("%.0f", dValue);
    SetWindowText(text);
}

void COptionTreeEditItem::SetValue(float fValue) { SetValue(double(fValue)); }

bool COptionTreeEditItem::IsNumericText() const
{
    const CString text = WindowText();
    // Needs at least one digit and none of kNotNumeric. For example "12" passes, while "" (no
    // digit) and "12a" fail.
    return std::strpbrk(text, "1234567890") && !std::strpbrk(text, kNotNumeric);
}

namespace {

// Writes the converted text, or 0 when the check failed, to a non-null output, and returns the
// check result. So a caller passing null only tests validity.
template <class T, class Convert>
BOOL Numeric(bool ok, const CString& text, T* value, Convert convert)
{
    if (value)
        *value = ok ? T(convert(text)) : T(0);
    return ok;
}

} // namespace

BOOL COptionTreeEditItem::GetValue(int* pValue)
{
    // For example "1.5" passes: the int getters give 1 through atoi and the double getter gives
    // 1.5.
    const bool ok = GetSafeHwnd() && GetOption(OT_EDIT_NUMERIC) && IsNumericText();
    return Numeric(ok, WindowText(), pValue, [](const char* s) { return std::atoi(s); });
}

BOOL COptionTreeEditItem::GetValue(long* pValue)
{
    const bool ok = GetSafeHwnd() && GetOption(OT_EDIT_NUMERIC) && IsNumericText();
    return Numeric(ok, WindowText(), pValue, [](const char* s) { return std::atol(s); });
}

BOOL COptionTreeEditItem::GetValue(UINT* pValue)
{
    const bool ok = GetSafeHwnd() && GetOption(OT_EDIT_NUMERIC) && IsNumericText();
    return Numeric(ok, WindowText(), pValue, [](const char* s) { return std::atoi(s); });
}

BOOL COptionTreeEditItem::GetValue(double* pValue)
{
    const bool ok = GetSafeHwnd() && GetOption(OT_EDIT_NUMERIC) && IsNumericText();
    return Numeric(ok, WindowText(), pValue, [](const char* s) { return std::atof(s); });
}

BOOL COptionTreeEditItem::GetValue(float* pValue)
{
    const bool ok = GetSafeHwnd() && GetOption(OT_EDIT_NUMERIC) && IsNumericText();
    return Numeric(ok, WindowText(), pValue, [](const char* s) { return std::atof(s); });
}

void COptionTreeEditItem::SetOption(DWORD dwOption, BOOL bSet)
{
    if (bSet)
        m_dwOptions |= dwOption;
    else
        m_dwOptions &= ~dwOption;
    // ApplyOptions also runs before the control exists, so the row height and label placement
    // follow the options immediately.
    ApplyOptions();
}

void COptionTreeEditItem::ApplyOptions()
{
    const bool multi = GetOption(OT_EDIT_MULTILINE);
    SetLabelAtTop(multi);
    SetHeight(multi ? OT_EDIT_MULTILINE_HEIGHT : OT_ROW_HEIGHT);
    if (!GetSafeHwnd())
        return;
    const auto style = [this](DWORD option, DWORD bit) {
        if (GetOption(option))
            ModifyStyle(0, bit);
        else
            ModifyStyle(bit, 0);
    };
    style(OT_EDIT_MULTILINE, ES_MULTILINE);
    style(OT_EDIT_PASSWORD, ES_PASSWORD);
    style(OT_EDIT_NUMERIC, ES_NUMBER);
}

int COptionTreeEditItem::GetValueInt() { return GetSafeHwnd() ? std::atoi(WindowText()) : 0; }

LPCTSTR COptionTreeEditItem::GetValueText()
{
    // The text is kept in m_strValue so the returned pointer stays valid until the next call.
    m_strValue = GetSafeHwnd() ? WindowText() : CString();
    return m_strValue;
}

void COptionTreeEditItem::DrawValue(CDC* pDC, CRect rcValue)
{
    if (m_bFocus || !GetOptionTree() || !GetSafeHwnd())
        return;
    PlaceEditor(this);
    CString text = WindowText();
    if (GetStyle() & ES_PASSWORD)
        text = CString('*', CharCount(text));
    CFont* old = pDC->SelectObject(COptionTree::GetNormalFont());
    pDC->SetTextColor(ValueTextColor());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetBkColor(GetValueBackColor());
    // Multiline values omit DT_SINGLELINE, so lines break only at newline characters in the text.
    const UINT format = GetOption(OT_EDIT_MULTILINE) ? DT_NOPREFIX
                                                     : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    pDC->DrawText(text, &rcValue, format);
    pDC->SelectObject(old);
}

void COptionTreeEditItem::ActivateEditor()
{
    if (!GetSafeHwnd())
        return;
    // The text at the start of editing is what Escape restores.
    m_strAtBegin = WindowText();
    SetSel(0, 0);
    ActivateWindow(this);
}

void COptionTreeEditItem::MoveEditor() { MoveWindowEditor(this); }

void COptionTreeEditItem::RefreshEditor() { RefreshWindowEditor(this); }

void COptionTreeEditItem::CommitEditor() { HideWindowEditor(this); }

void COptionTreeEditItem::DestroyEditor() { DestroyWindowEditor(this); }

void COptionTreeEditItem::OnDeselect() { CommitEditor(); }

// DLGC_WANTALLKEYS makes Enter and Escape reach OnKeyDown instead of being taken by dialog
// navigation.
UINT COptionTreeEditItem::OnGetDlgCode() { return UINT(Default()) | DLGC_WANTALLKEYS; }

void COptionTreeEditItem::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN && !(GetStyle() & ES_WANTRETURN)) {
        // Enter commits only when the edit does not want returns, and it passes whether the text
        // was modified.
        CommitChanges(GetModify());
        return;
    }
    if (nChar == VK_ESCAPE) {
        SetWindowText(m_strAtBegin);
        CommitChanges(FALSE);
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void COptionTreeEditItem::OnSetFocus(CWnd* pOldWnd)
{
    m_bFocus = TRUE;
    CEdit::OnSetFocus(pOldWnd);
}

void COptionTreeEditItem::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // Focus loss commits only when focus moves to a known window inside a tree.
    if (!GetOptionTree() || !pNewWnd)
        return;
    m_bFocus = FALSE;
    CommitChanges(GetModify());
}

void COptionTreeEditItem::OnRButtonUp(UINT, CPoint point)
{
    // Focus is taken first so the menu commands act on this control's text and selection.
    SetFocus();
    ClientToScreen(&point);
    CExtMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CCommandImageList& registry = GetCommandImages();
    for (UINT id : { ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL }) {
        CommandImageInfo info{};
        registry.Lookup(id, info);
        // Each menu entry is labelled from the command image registry and routes its id back here
        // through the ON_COMMAND handlers.
        menu.AppendItem(info.name, 0, id, -1);
    }
    menu.LoadImages(&registry);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void COptionTreeEditItem::OnEditCopy() { Copy(); }
void COptionTreeEditItem::OnEditCut() { Cut(); }
void COptionTreeEditItem::OnEditPaste() { Paste(); }

void COptionTreeEditItem::OnEditDelete()
{
    int start = 0, end = 0;
    GetSel(start, end);
    // With no selection, Delete removes the character after the caret. The selection is widened by
    // one byte plus any following UTF-8 continuation bytes; for "é" after the caret, next moves 2
    // bytes. At the end of the text nothing is selected, so Clear deletes nothing.
    if (start == end) {
        const CString text = WindowText();
        int next = end;
        if (next < text.GetLength()) {
            ++next;
            while (next < text.GetLength() && (BYTE(text[next]) & 0xC0) == 0x80)
                ++next;
        }
        SetSel(start, next, TRUE);
    }
    Clear();
}

void COptionTreeEditItem::OnEditSelectAll() { SetSel(0, -1); }

void COptionTreeEditItem::OnEditUndo()
{
    if (CanUndo())
        Undo();
}

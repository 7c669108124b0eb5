// The metaclass filter lists every registered metaclass; in element mode only
// those with a category (an MMC other than MMC_NONE).
#include "App/SearchDlg.h"

#include "App/MainFrm.h"
#include "Controls/CommandImageList.h"
#include "MemDB/ModelChanges.h"
#include "Platform/ControlIds.h"
#include "Platform/MessageMap.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

#include <algorithm>
#include <cstdio>
#include <string>

IMPLEMENT_DYNAMIC(CSearchDlg, CDialog)

namespace {

// A window without a handle gives an empty string. The buffer has one extra byte for the
// terminator, and building the CString from c_str drops it.
CString WindowText(const CWnd& window)
{
    if (!window.GetSafeHwnd())
        return CString();
    std::string text(size_t(window.GetWindowTextLength()) + 1, '\0');
    window.GetWindowText(text.data(), int(text.size()));
    return CString(text.c_str());
}

} // namespace

BEGIN_MESSAGE_MAP(CSearchDlg, CDialog)
    ON_CBN_EDITCHANGE(IDC_SEARCH_TEXT, OnSearchTextChange)
    ON_CBN_SELCHANGE(IDC_SEARCH_TEXT, OnSearchTextSelect)
    ON_CBN_SELCHANGE(IDC_SEARCH_FILTER, OnFilterChange)
    ON_BN_CLICKED(IDC_SEARCH_IN_DIAGRAM, OnSearchInDiagram)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CSearchDlg::Create(CWnd* pParentWnd) { return CDialog::Create(IDD_SEARCH, pParentWnd); }

BOOL CSearchDlg::OnInitDialog()
{
    LOGFONT lf{};
    lf.lfHeight = -16;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    m_font.CreateFontIndirect(&lf);
    // The font is made before the controls exist. If any control cannot be subclassed,
    // initialisation stops here with the layout undone.
    CDialog::OnInitDialog();
    if (!m_count.SubclassDlgItem(IDC_SEARCH_COUNT, this) || !m_text.SubclassDlgItem(IDC_SEARCH_TEXT, this) ||
        !m_filter.SubclassDlgItem(IDC_SEARCH_FILTER, this) ||
        !m_inDiagram.SubclassDlgItem(IDC_SEARCH_IN_DIAGRAM, this) || !m_path.SubclassDlgItem(IDC_SEARCH_PATH, this))
        return TRUE;

    CRect r;
    GetClientRect(&r);
    CRect box;
    m_inDiagram.GetWindowRect(&box);
    const int boxWidth = box.Width();
    // Layout uses 8-pixel margins and 20-pixel rows. For a client width of 400 and a 100-wide
    // check box, the box sits at x 292, the count spans 8 to 284, the text also spans 8 to 284
    // (textRight 284), and the filter runs from 292 for 100 pixels. The filter is always 100 wide,
    // because its width is r.right-8-(r.right-116+8).
    m_inDiagram.MoveWindow(r.right - 8 - boxWidth, r.top + 8, boxWidth, 20);
    m_count.MoveWindow(r.left + 8, r.top + 8, std::max(0, r.right - 8 - boxWidth - 8 - (r.left + 8)), 20);
    const int textRight = r.right - 116;
    m_text.MoveWindow(r.left + 8, r.top + 36, textRight - (r.left + 8), 20);
    m_filter.MoveWindow(textRight + 8, r.top + 36, r.right - 8 - (textRight + 8), 20);
    m_path.MoveWindow(r.left + 8, r.bottom - 28, r.Width() - 16, 20);

    m_list.SetRowHeight(16);
    // The list fills the space from the second row down to one pixel above the path line.
    const CRect listRect(r.left + 8, r.top + 64, r.right - 8, r.bottom - 28 - 1);
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | 0x0808, listRect, this, IDC_SEARCH_RESULTS))
        return TRUE;
    m_list.SetImageList(&GetCommandImages());
    m_inDiagram.SetFont(&m_font);
    m_count.SetFont(&m_font);
    m_path.SetFont(&m_font);
    FillMetaclassFilter(m_inDiagram.GetCheck() != BST_CHECKED);
    return TRUE;
}

void CSearchDlg::Show(bool show)
{
    if (show) {
        // Entry 0 is the blank entry FillMetaclassFilter adds first, so every fresh showing starts
        // with no metaclass filter, empty text and a forced search.
        m_filter.SetCurSel(0);
        m_text.SetWindowText("");
        m_text.SetFocus();
        RunSearch(true);
    }
    ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSearchDlg::RunSearch(bool force)
{
    if (!m_list.GetSafeHwnd())
        return;
    const CString text = WindowText(m_text);
    const CString metaclass = WindowText(m_filter);
    const int hits = m_list.Search(text.GetString(), metaclass.GetString(), force);
    // The list finds elements unless it searches the diagram's symbols.
    const bool elements = m_inDiagram.GetCheck() != BST_CHECKED;
    // The noun is singular only for exactly one hit, for example "Found: 1 symbol" and "Found: 0
    // elements".
    const char* noun = elements ? (hits == 1 ? "element" : "elements") : (hits == 1 ? "symbol" : "symbols");
    char count[64];
    std::snprintf(count, sizeof count, "Found: %d %s", hits, noun);
    m_count.SetWindowText(count);
    UpdateStatus();
}

void CSearchDlg::ShowModelChanges(const ModelChanges::Set& changes)
{
    // A hidden dialog ignores changes. This loses nothing, because Show runs a forced search each
    // time the dialog is shown again.
    if (!GetSafeHwnd() || !IsWindowVisible())
        return;
    const bool symbols = m_inDiagram.GetCheck() == BST_CHECKED;
    // Symbol changes matter only while the diagram's symbols are searched; element and tree
    // changes always do.
    if (changes.everything || changes.tree || !changes.elements.empty() || (symbols && !changes.symbols.empty()))
        RunSearch(true);
}

void CSearchDlg::FillMetaclassFilter(bool elementMode)
{
    m_filter.ResetContent();
    m_filter.AddString("");
    for (CSymbol* prototype : GetSortedMetaclasses()) {
        // Metaclasses with an empty name never appear, and the blank first entry stands for no
        // filter.
        if (!prototype->GetMetaName()[0] || (elementMode && prototype->GetMmc() == MMC_NONE))
            continue;
        m_filter.AddString(prototype->GetMetaName());
    }
}

void CSearchDlg::UpdateStatus()
{
    if (m_path.GetSafeHwnd())
        m_path.SetWindowText(m_list.GetSelectedPath());
}

CString CSearchDlg::GetCountText() const { return WindowText(m_count); }

CString CSearchDlg::GetPathText() const { return WindowText(m_path); }

void CSearchDlg::OnSearchTextChange() { RunSearch(false); }

void CSearchDlg::OnSearchTextSelect() { RunSearch(false); }

void CSearchDlg::OnFilterChange() { RunSearch(false); }

void CSearchDlg::OnSearchInDiagram()
{
    const bool elementMode = m_inDiagram.GetCheck() != BST_CHECKED;
    FillMetaclassFilter(elementMode);
    m_list.SetMode(elementMode);
    RunSearch(true);
}

void CSearchDlg::Remember(const CString& text)
{
    // Empty text and text already in the history, found by exact match over the whole list, are
    // not added again.
    if (text.IsEmpty() || m_text.FindStringExact(-1, text) != CB_ERR)
        return;
    // Once the history holds MaxHistory entries, the one at index 0 is removed first, so the count
    // never grows past MaxHistory.
    if (m_text.GetCount() >= MaxHistory)
        m_text.DeleteString(0);
    m_text.AddString(text);
}

BOOL CSearchDlg::PreTranslateMessage(MSG* pMsg)
{
    // Keys are caught for the dialog and every child of it, so Enter and Escape act the same from
    // any control.
    if (pMsg->message == WM_KEYDOWN && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        if (pMsg->wParam == VK_RETURN) {
            Remember(WindowText(m_text));
            // Whether a row was selected is read before OpenHit and the hiding, because it decides
            // below whether the focus moves.
            const bool hit = m_list.GetSelectedId() != 0;
            m_list.OpenHit();
            OnOK();
            // Hiding the dialog leaves the keys nowhere; they go to the row just located.
            CMainFrame* frame = GetMainFrame();
            if (hit && frame)
                frame->GetModelBrowser().SetFocus();
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            OnClose();
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CSearchDlg::OnOK() { Show(false); }

// Cancel does nothing; Escape already hides the dialog through OnClose in PreTranslateMessage.
void CSearchDlg::OnCancel() {}

void CSearchDlg::OnClose() { Show(false); }

// A hit is a row whose Name (element mode) or Text (diagram mode) contains the
// search text, by the engine's "in" condition; in element mode an element
// whose metaclass has no icon in the registry is counted but not listed.
#include "App/FindResultList.h"

#include "App/MainFrm.h"
#include "App/SearchDlg.h"
#include "App/ShellServices.h"
#include "Controls/BufferDC.h"
#include "Controls/CommandImageList.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbError.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "Platform/MessageMap.h"
#include "Platform/SysColors.h"
#include "UML/Model/ElementPath.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFindResultList, CWnd)

namespace {

// The limit counts bytes of UTF-8 text, not characters.
const size_t kMaxRowText = 128;
// Pixels kept free above the first row and below the last; row rectangles also end this far from
// the right edge.
const int kMargin = 4;
// COLORREF is laid out 0x00BBGGRR, so this selection fill is pure blue.
const COLORREF kSelectedFill = 0xFF0000;

// The text cut to the limit without splitting a UTF-8 character.
std::string Cut(const char* text)
{
    std::string s = text ? text : "";
    if (s.size() <= kMaxRowText)
        return s;
    // The cut is made at s[end]: a byte of the form 10xxxxxx continues a character, so step back
    // to that character's lead byte. For example, with a two-byte character at bytes 127 and 128,
    // end moves to 127 and the whole character is dropped.
    size_t end = kMaxRowText;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return s.substr(0, end);
}

int IconOf(const char* type, bool& known)
{
    CSymbol* prototype = nullptr;
    // The prototype is read only when the metaclass is found; an unknown type yields icon -1.
    known = FindMetaclass(type, prototype);
    return known ? prototype->GetIconIndex() : -1;
}

} // namespace

BEGIN_MESSAGE_MAP(CFindResultList, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CFindResultList::CFindResultList() { m_rows.reserve(40); }

CFindResultList::~CFindResultList() = default;

BOOL CFindResultList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    const CRect r(rect);
    if (!CWnd::Create(nullptr, nullptr, (dwStyle & ~WS_BORDER) | WS_VSCROLL, r, pParentWnd, nID))
        return FALSE;
    // The page size is fixed here from the current row height. For example, a height of 200 with
    // 16-pixel rows gives (200 - 8) / 16 = 12 rows; it is never below 1.
    m_rowsPerPage = std::max(1, (r.Height() - 2 * kMargin) / m_rowHeight);
    UpdateScrollBar();
    return TRUE;
}

CCommandImageList* CFindResultList::SetImageList(CCommandImageList* icons)
{
    CCommandImageList* previous = m_icons;
    m_icons = icons;
    return previous;
}

int CFindResultList::Search(const char* text, const char* metaclass, bool force)
{
    const std::string typed = text ? text : "";
    const std::string kind = metaclass ? metaclass : "";
    // An unforced repeat keeps the loaded page and the first hit. ScrollTo forces a reload because
    // only the first hit has changed.
    if (!force && typed == m_lastText && kind == m_lastMetaclass)
        return m_hitCount;
    m_rows.clear();
    m_lastText = typed;
    m_lastMetaclass = kind;

    // Both texts are values of the condition, never part of its text.
    dbQueryText query;
    if (!m_lastMetaclass.empty())
        query.Append(dbFragText, "Type=").Append(dbFragString, m_lastMetaclass.c_str());
    if (!m_lastText.empty()) {
        if (!m_lastMetaclass.empty())
            query.Append(dbFragText, " and ");
        query.Append(dbFragString, m_lastText.c_str()).Append(dbFragText, m_elementMode ? " in Name" : " in Text");
    }
    // Fills the shown page from the hits; an element shows only with an icon
    // the registry knows.
    auto showPage = [this, &query](auto& hits, auto textOf, bool knownOnly) {
        // Select returns the count of all hits, but only one page of them is read into m_rows.
        m_hitCount = hits.Select(query, dbCursorViewOnly);
        if (m_hitCount <= 0)
            return;
        // A shorter result than before, for example 5 hits after scrolling to hit 30, restarts
        // from the first hit.
        if (m_firstHit >= m_hitCount)
            m_firstHit = 0;
        bool more = hits.Skip(m_firstHit);
        // The loop stops at a full page or at the end of the hits. Hits skipped for an unknown
        // icon do not fill the page, so in element mode it can read past m_firstHit +
        // m_rowsPerPage.
        for (; more && int(m_rows.size()) < m_rowsPerPage; more = hits.Next() != nullptr) {
            bool known = false;
            const int icon = IconOf(hits->Type, known);
            if (known || !knownOnly)
                m_rows.push_back({ hits->ID, icon, Cut(textOf(*hits.GetRecord())) });
        }
    };
    try {
        if (m_elementMode) {
            dbTypedCursor<ModelT> hits(&ModelT::TableInfo);
            showPage(hits, [](const ModelT& r) { return r.Name; }, true);
        } else {
            dbTypedCursor<SymbolT> hits(&SymbolT::TableInfo);
            showPage(hits, [](const SymbolT& r) { return r.Text; }, false);
        }
    } catch (const dbException& e) {
        OutputMessage(std::string("The search failed: ") + e.what());
        m_rows.clear();
        m_hitCount = 0;
    }
    // Keeps the first-hit invariant when there is nothing to show. The selection is pulled back to
    // row 0 whenever it no longer points into the loaded rows.
    if (m_hitCount <= 0)
        m_firstHit = 0;
    if (m_selected < 0 || m_selected >= int(m_rows.size()))
        m_selected = 0;
    UpdateScrollBar();
    // Search can run before Create, while there is no window yet to repaint.
    if (GetSafeHwnd())
        Invalidate(TRUE);
    return m_hitCount;
}

void CFindResultList::UpdateScrollBar()
{
    if (!GetSafeHwnd())
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL keeps the bar visible but disabled when all hits fit on one page. With
    // no hits the range is 0 to -1.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = m_hitCount - 1;
    info.nPage = UINT(m_rowsPerPage);
    // The scroll position is a hit index, not a row index, so the thumb reflects where the loaded
    // page sits among all hits.
    info.nPos = m_firstHit;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

CString CFindResultList::GetSelectedPath() const
{
    const int id = GetSelectedId();
    if (!id)
        return CString();
    // The dialog's status line shows a deep path by its topmost and lowest
    // names.
    const int kStatusPathChars = 80;
    const std::string path = m_elementMode ? GetShortElementPath(id, kStatusPathChars)
                                           : GetShortSymbolPagePath(id, kStatusPathChars);
    return CString(path.c_str());
}

int CFindResultList::GetSelectedId() const
{
    // 0 doubles as "no selection", because Search sets m_selected to 0 even when there are no
    // rows.
    return m_selected >= 0 && m_selected < int(m_rows.size()) ? m_rows[size_t(m_selected)].id : 0;
}

std::vector<int> CFindResultList::GetLoadedIds() const
{
    std::vector<int> ids;
    for (const Row& row : m_rows)
        ids.push_back(row.id);
    return ids;
}

// A symbol is found on its page: locating the page opens its diagram there.
void CFindResultList::OpenHit()
{
    const int id = GetSelectedId();
    CMainFrame* frame = GetMainFrame();
    if (!id || !frame)
        return;
    if (m_elementMode) {
        frame->LocateElement(id);
        return;
    }
    SymbolT symbol;
    // A symbol that can no longer be fetched opens nothing.
    if (FetchSymbolById(id, symbol))
        frame->LocateElement(symbol.PID);
}

// OnPaint fills the whole client area, so the default erase is skipped.
BOOL CFindResultList::OnEraseBkgnd(CDC*) { return TRUE; }

void CFindResultList::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CBufferDC dc(&paint, client);
    // Two nested 3D rectangles draw a sunken two-pixel border around the white list area.
    dc.Draw3dRect(&client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect inner = client;
    inner.DeflateRect(1, 1);
    dc.Draw3dRect(&inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE));
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    int iconWidth = 0, iconHeight = 0;
    if (m_icons)
        ImageList_GetIconSize(m_icons->GetSafeHandle(), &iconWidth, &iconHeight);
    int top = kMargin;
    for (size_t i = 0; i < m_rows.size(); ++i, top += m_rowHeight) {
        // Rows that would start inside the bottom margin are not drawn, even if they are loaded.
        if (top >= client.bottom - kMargin)
            break;
        const Row& row = m_rows[i];
        const bool selected = int(i) == m_selected;
        // Text starts after the icon's width plus 5 pixels when an icon is drawn, else 4 pixels
        // in. The selection fill covers only this text rectangle, not the icon.
        CRect text(client.left + (row.icon >= 0 && m_icons ? iconWidth + 5 : 4), top, client.right - kMargin,
                   top + m_rowHeight);
        if (selected)
            dc.FillSolidRect(&text, kSelectedFill);
        if (row.icon >= 0 && m_icons)
            m_icons->Draw(&dc, row.icon, CPoint(client.left + kMargin, top), ILD_TRANSPARENT);
        dc.SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc.DrawText(row.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

int CFindResultList::RowAt(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return 0;
    // Rows are drawn from the top margin down; the margin belongs to the first.
    const int row = std::max(0, point.y - kMargin) / m_rowHeight;
    return row < int(m_rows.size()) ? row : 0;
}

void CFindResultList::Select(int row)
{
    if (row == m_selected)
        return;
    m_selected = row;
    // Repaints without erasing, then lets the search dialog refresh its status line for the new
    // selection.
    Invalidate(FALSE);
    TellParent();
}

void CFindResultList::TellParent()
{
    if (auto* dialog = DYNAMIC_DOWNCAST(CSearchDlg, GetParent()))
        dialog->UpdateStatus();
}

void CFindResultList::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    Select(RowAt(point));
}

void CFindResultList::OnLButtonDblClk(UINT, CPoint point)
{
    Select(RowAt(point));
    OpenHit();
}

BOOL CFindResultList::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // When every hit fits on one page, the wheel does nothing but still reports the message as
    // handled.
    if (m_hitCount < m_rowsPerPage + 1)
        return TRUE;
    SetFocus();
    // Each notch moves about a quarter page. With 40 rows per page that is 41 / 4 = 10 hits, sent
    // as a thumb move so OnVScroll treats it as an absolute position.
    const int quarter = (m_rowsPerPage + 1) / 4;
    OnVScroll(SB_THUMBTRACK, UINT(std::max(0, m_firstHit + (zDelta > 0 ? -quarter : quarter))), nullptr);
    return TRUE;
}

// Without this, the dialog would take Enter and the arrow keys for its own navigation before the
// list sees them.
UINT CFindResultList::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void CFindResultList::OnKeyDown(UINT nChar, UINT, UINT)
{
    const int last = int(m_rows.size()) - 1;
    switch (nChar) {
    case VK_RETURN:
        OpenHit();
        break;
    case VK_PRIOR:
        ScrollTo(m_firstHit - m_rowsPerPage);
        break;
    case VK_NEXT:
        ScrollTo(m_firstHit + m_rowsPerPage);
        break;
    case VK_UP:
        if (m_selected > 0)
            Select(m_selected - 1);
        else
            ScrollTo(m_firstHit - 1);
        break;
    case VK_DOWN:
        if (m_selected < last)
            Select(m_selected + 1);
        else {
            // Down on the last row keeps the selection on the last row and scrolls one hit
            // forward, so the highlight stays put while the hits move under it.
            m_selected = std::max(0, last);
            ScrollTo(m_firstHit + 1);
        }
        break;
    default:
        break;
    }
}

// More hits than the 16 bits a scroll message carries: the thumb's whole
// position comes from the bar.
void CFindResultList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int page = m_rowsPerPage;
    int position = m_firstHit;
    switch (nSBCode) {
    case SB_LINEUP: position -= 1; break;
    case SB_LINEDOWN: position += 1; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = GetThumbPosition(SB_VERT, nPos); break;
    case SB_TOP: position = 0; break;
    // This may come out negative; ScrollTo clamps it to 0.
    case SB_BOTTOM: position = m_hitCount - page; break;
    default: return;
    }
    ScrollTo(position);
    SetFocus();
}

void CFindResultList::ScrollTo(int position)
{
    // The clamp uses the number of loaded rows. For example, 100 hits with 40 loaded rows allow
    // first hits from 0 to 60.
    position = std::max(0, std::min(position, m_hitCount - int(m_rows.size())));
    if (position == m_firstHit)
        return;
    m_firstHit = position;
    SetScrollPos(SB_VERT, m_firstHit);
    const std::string text = m_lastText, metaclass = m_lastMetaclass;
    // Forced, because the text and metaclass are the same as before and only m_firstHit moved.
    Search(text.c_str(), metaclass.c_str(), true);
    TellParent();
}

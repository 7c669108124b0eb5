// The tab control: layout of the tabs, painting, selection and slide-in.
#include "Controls/CoolTabCtrl.h"

#include "Platform/Cursor.h"
#include "Platform/Dc.h"
#include "Platform/Dialog.h"
#include "Platform/Icon.h"
#include "Platform/MessageMap.h"
#include "Platform/ResourceId.h"
#include "Platform/SysColors.h"
#include "Platform/TextConv.h"

#include <algorithm>

// Keeps an ordered list of TabPage records, each holding a child window, title, icon and tab
// rectangle, and shows one page at a time inside a framed area above or below the tab strip.
// LayOut computes every tab rectangle and moves each page window into the page area. SelectPage
// hides the old page and either shows the new one in place or starts a timer whose ticks slide it
// in from the left. OnPaint draws the frame and the unselected tabs, then the selected one on top,
// and clicks select the tab under the point. Pages are freed by OnDestroy or the destructor,
// whichever runs first.
IMPLEMENT_DYNCREATE(CCoolTabCtrl, CWnd)

BEGIN_MESSAGE_MAP(CCoolTabCtrl, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Height reserved for the tab strip at the top or bottom of the client area.
const int kStripHeight = 23;
const int kBorder = 3;  // border style plus 1

} // namespace

CCoolTabCtrl::CCoolTabCtrl() = default;

CCoolTabCtrl::~CCoolTabCtrl()
{
    // Destroying the window runs OnDestroy, which already frees the pages; the call below then
    // finds the list empty.
    if (m_hWnd)
        DestroyWindow();
    FreePages();
}

void CCoolTabCtrl::FreePages()
{
    while (!m_pages.IsEmpty()) {
        auto* page = static_cast<TabPage*>(m_pages.RemoveHead());
        // Only owned pages have their window destroyed and deleted; a window passed to AddPage
        // stays with its caller.
        if (page->owned && page->window) {
            page->window->DestroyWindow();
            delete page->window;
        }
        if (page->icon)
            DestroyIcon(page->icon);
        delete page;
    }
}

BOOL CCoolTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // For example, WS_CHILD|TCS_COOL_BOTTOM gives m_tabStyle 2 and a window style without the low
    // bits. With no low bits set, the tabs go on top.
    m_tabStyle = (dwStyle & 0x0F) ? (dwStyle & 0x0F) : TCS_COOL_TOP;
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                                            static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // Clipping children keeps the painting of tabs and frame off the page windows.
    if (!CWnd::Create(cls, nullptr, (dwStyle & ~DWORD(0x0F)) | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, pParentWnd,
                      nID))
        return FALSE;
    // A 12-pixel normal-weight font, selected again in LayOut and OnPaint for measuring and
    // drawing.
    m_font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 134, 3, 2, 1, 2, "\xE5\xAE\x8B\xE4\xBD\x93");
    SetFont(&m_font);
    return TRUE;
}

TabPage* CCoolTabCtrl::Page(int index) const
{
    // Negative indices, such as the -1 of no selection, and indices past the end give null.
    const POSITION pos = index >= 0 ? m_pages.FindIndex(index) : nullptr;
    return pos ? static_cast<TabPage*>(m_pages.GetAt(pos)) : nullptr;
}

const TabPage* CCoolTabCtrl::GetPage(int index) const { return Page(index); }

CWnd* CCoolTabCtrl::GetPageWindow(int index) const
{
    const TabPage* page = GetPage(index);
    return page ? page->window : nullptr;
}

CRect CCoolTabCtrl::PageArea() const
{
    CRect r;
    GetClientRect(&r);
    if (m_tabStyle & TCS_COOL_BOTTOM) {
        // Leaves 2 pixels on three sides and the strip height on the tab side; with neither
        // position bit the area is the whole client rectangle.
        r.DeflateRect(2, 2, 2, kStripHeight);
    } else if (m_tabStyle & TCS_COOL_TOP) {
        r.DeflateRect(2, kStripHeight, 2, 2);
    }
    return r;
}

CRect CCoolTabCtrl::ShrunkPageArea() const
{
    CRect r = PageArea();
    // Page windows sit kBorder inside the page area, clear of the frame lines OnPaint draws there.
    r.DeflateRect(kBorder, kBorder);
    return r;
}

TabPage* CCoolTabCtrl::AddPage(CWnd* window, LPCTSTR title, UINT iconId)
{
    auto* page = new TabPage;
    page->window = window;
    // A null title becomes empty; iconId 0 means no icon.
    page->title = title ? title : "";
    page->icon = iconId ? LoadIcon(nullptr, MAKEINTRESOURCE(iconId)) : nullptr;
    // A window without a handle is left alone until LayOut places it.
    if (window && window->GetSafeHwnd()) {
        window->MoveWindow(ShrunkPageArea());
        // New pages start hidden; only SelectPage and the slide show one.
        window->ShowWindow(SW_HIDE);
    }
    m_pages.AddTail(page);
    return page;
}

BOOL CCoolTabCtrl::AddDialogPage(const CRuntimeClass* dialogClass, UINT templateId, LPCTSTR title, UINT iconId)
{
    if (!dialogClass || !dialogClass->IsDerivedFrom(RUNTIME_CLASS(CDialog)))
        return FALSE;
    // CreateObject gives null when the class does not support dynamic creation.
    auto* dialog = static_cast<CDialog*>(dialogClass->CreateObject());
    if (!dialog)
        return FALSE;
    if (!dialog->Create(templateId, this)) {
        delete dialog;
        return FALSE;
    }
    // Marked owned so FreePages destroys and deletes the dialog.
    AddPage(dialog, title, iconId)->owned = 1;
    return TRUE;
}

int CCoolTabCtrl::NaturalWidth(CDC* dc, const TabPage& page) const
{
    // Example: a 40-pixel title gets 67 with an icon and 49 without.
    return dc->GetTextExtent(page.title).cx + (page.icon ? 27 : 9);
}

void CCoolTabCtrl::LayOut(bool repaint)
{
    if (m_pages.IsEmpty() || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    CRect strip;
    // Bottom tabs are inset 6 on both sides and end one pixel above the bottom; top tabs start 2
    // from the left.
    if (m_tabStyle & TCS_COOL_BOTTOM)
        strip = CRect(client.left + 6, client.bottom - kStripHeight, client.right - 6, client.bottom - 1);
    else
        strip = CRect(client.left + 2, client.top, client.right - 6, client.top + kStripHeight);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    const int n = GetPageCount();
    const bool equal = (m_tabStyle & TCS_COOL_EQUALWIDTHS) != 0;
    int x = strip.left;
    for (int i = 0; i < n; ++i) {
        TabPage* page = Page(i);
        // Equal widths split the strip evenly, so 300 pixels and 4 pages give 75 each. The
        // rectangle ends at x+w-1, leaving a one-pixel gap.
        const int w = equal ? strip.Width() / n : NaturalWidth(&dc, *page);
        page->tab = CRect(x, strip.top, x + w - 1, strip.bottom);
        x += w;
        // Every page window with a handle is resized to the page area here, not only the selected
        // one.
        if (page->window && page->window->GetSafeHwnd())
            page->window->MoveWindow(ShrunkPageArea());
    }
    // On overflow, a second pass compares each page's natural width with the width of the tab laid
    // out just before it; the first page uses the last tab from the first pass. Example: strip 200
    // and three 100-pixel titles. The first tab sees 99 < 100 and gets 66, and each later tab then
    // sees 66 and also gets 66.
    if (!equal && x - strip.left > strip.Width()) {
        x = strip.left;
        for (int i = 0; i < n; ++i) {
            const int natural = NaturalWidth(&dc, *Page(i));
            const CRect& before = Page(i == 0 ? n - 1 : i - 1)->tab;
            const int w = before.Width() < natural ? strip.Width() / n : natural;
            Page(i)->tab = CRect(x, strip.top, x + w, strip.bottom);
            x += w + 1;
        }
    }
    // Restores the font before the client DC is released.
    dc.SelectObject(old);
    if (repaint)
        Invalidate();
}

void CCoolTabCtrl::UpdateLayout()
{
    // Lays out without invalidating, then reselects the current page, or the first if none is
    // selected.
    LayOut(false);
    if (!m_pages.IsEmpty())
        SelectPage(m_selected < 0 ? 0 : m_selected);
    Invalidate();
}

void CCoolTabCtrl::SelectPage(int index)
{
    // Reselecting the current page does nothing, so it neither re-shows the page nor restarts a
    // slide.
    if (index == m_selected)
        return;
    // The old page is hidden before the new index is checked, so an invalid index leaves no page
    // shown and m_selected unchanged.
    if (CWnd* previous = GetPageWindow(m_selected))
        previous->ShowWindow(SW_HIDE);
    CWnd* next = GetPageWindow(index);
    if (!next)
        return;
    m_selected = index;
    if (m_tabStyle & TCS_COOL_SLIDEIN) {
        // A selection during a slide starts the slide again for the new page.
        m_slideCounter = 10;
        // The page stays hidden until the first tick shows it.
        SetTimer(TAB_SLIDE_TIMER, 15);
    } else {
        next->MoveWindow(ShrunkPageArea());
        next->ShowWindow(SW_SHOW);
    }
}

void CCoolTabCtrl::PlaceSlidingPage(int left, int right)
{
    CWnd* window = GetPageWindow(m_selected);
    if (!window)
        return;
    const CRect area = ShrunkPageArea();
    // left and right are offsets from the page area's left edge; the window keeps the area's top
    // and height.
    window->MoveWindow(area.left + left, area.top, right - left, area.Height());
    window->RedrawWindow();
}

void CCoolTabCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TAB_SLIDE_TIMER) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A slide runs counter values 10, then 9 to 1, then 0. Example with W = 200: the step is 20
    // and the first tick spans -189..10. Counter 9 spans -179..20 and counter 1 spans -19..180.
    // The final tick restores the full area.
    const int W = ShrunkPageArea().Width();
    CWnd* window = GetPageWindow(m_selected);
    if (m_slideCounter == 10) {
        m_slideStep = W / 10;
        // Erasing is off during the slide, so the area the page has not yet covered is not
        // refilled on each move.
        m_fillBackground = false;
        PlaceSlidingPage(11 - W, 10);
        if (window)
            window->ShowWindow(SW_SHOW);
        m_slideCounter = 9;
    } else if (m_slideCounter > 0) {
        PlaceSlidingPage(1 - m_slideCounter * m_slideStep, W - m_slideCounter * m_slideStep);
        --m_slideCounter;
    } else {
        // Back to the idle value of 10, which the next SelectPage and the first-tick test rely on.
        m_slideCounter = 10;
        KillTimer(TAB_SLIDE_TIMER);
        m_fillBackground = true;
        // Restores the exact area, since the sliding window was one pixel narrower.
        if (window)
            window->MoveWindow(ShrunkPageArea());
    }
}

void CCoolTabCtrl::SetSlideIn(BOOL on)
{
    // Changes only the bit; it takes effect at the next selection.
    m_tabStyle = on ? (m_tabStyle | TCS_COOL_SLIDEIN) : (m_tabStyle & ~UINT(TCS_COOL_SLIDEIN));
}

void CCoolTabCtrl::SetTabPosition(int position)
{
    if (position == 2)
        m_tabStyle = (m_tabStyle | TCS_COOL_BOTTOM) & ~UINT(TCS_COOL_TOP);
    else
        m_tabStyle = (m_tabStyle | TCS_COOL_TOP) & ~UINT(TCS_COOL_BOTTOM);
    UpdateLayout();
}

void CCoolTabCtrl::SetEqualWidths(BOOL on)
{
    m_tabStyle = on ? (m_tabStyle | TCS_COOL_EQUALWIDTHS) : (m_tabStyle & ~UINT(TCS_COOL_EQUALWIDTHS));
    UpdateLayout();
}

BOOL CCoolTabCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Page notifications reach the parent with wParam and the header unchanged; the base handler
    // is never called.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, wParam, lParam);
    *pResult = 0;
    return TRUE;
}

BOOL CCoolTabCtrl::OnEraseBkgnd(CDC* pDC)
{
    // Returns TRUE either way, so the background counts as erased even while a slide skips the
    // fill.
    if (m_fillBackground) {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    }
    return TRUE;
}

void CCoolTabCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Repaints so the tabs and pages follow the new size.
    LayOut(true);
}

CString CCoolTabCtrl::FitTitle(CDC* dc, const CString& title, int width) const
{
    // Works on raw bytes; bytes of the form 10xxxxxx are treated as continuation bytes, as in
    // UTF-8.
    std::string text = static_cast<LPCTSTR>(title);
    // Drops the last two bytes, and the rest of a character they cut into;
    // never past empty.
    auto dropTwoBytes = [&text] {
        size_t end = text.size() > 2 ? text.size() - 2 : 0;
        // Example: "ab" followed by a three-byte character. end starts at 3, inside the character,
        // and steps back to 2, leaving "ab".
        while (end > 0 && (BYTE(text[end]) & 0xC0) == 0x80)
            --end;
        text.resize(end);
    };
    bool cut = false;
    // Example: a 30-byte ASCII title that fits once 6 bytes are gone loses 2 bytes in each of 3
    // passes. It then loses 2 more and ends as 22 bytes plus "...".
    for (int i = 0; i < 10 && !text.empty() && dc->GetTextExtent(text.c_str()).cx > width; ++i) {
        dropTwoBytes();
        cut = true;
    }
    if (cut) {
        dropTwoBytes();
        text += "...";
    }
    return CString(text.c_str());
}

void CCoolTabCtrl::DrawTab(CDC* dc, TabPage& page, bool selected)
{
    CRect r = page.tab;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255)), black(PS_SOLID, 1, RGB(0, 0, 0)),
        shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* old = dc->SelectObject(&white);
    // The selected bottom tab is filled two pixels higher so it covers the frame edge and joins
    // the page, while the others are one pixel shorter.
    if (m_tabStyle & TCS_COOL_BOTTOM) {
        if (selected) {
            dc->FillSolidRect(r.left, r.top - 2, r.Width(), r.Height() + 2, face);
            r.top -= 1;
        } else {
            r.bottom -= 1;
        }
        dc->FillSolidRect(&r, face);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.left, r.bottom - 1);
        dc->SelectObject(&shadow);
        dc->MoveTo(r.left + 1, r.bottom - 2);
        dc->LineTo(r.left + 1, r.bottom - 1);
        dc->LineTo(r.right - 1, r.bottom - 1);
        dc->MoveTo(r.right - 2, r.bottom - 2);
        dc->LineTo(r.right - 1, r.bottom - 2);
        dc->LineTo(r.right - 1, r.top - 1);
        dc->SelectObject(&black);
        dc->MoveTo(r.left + 2, r.bottom);
        dc->LineTo(r.right - 2, r.bottom);
        dc->LineTo(r.right, r.bottom - 2);
        dc->MoveTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom - 1);
    } else {
        // The selected top tab is filled one pixel lower, over the frame's top line, while the
        // others start two pixels down.
        if (selected)
            dc->FillSolidRect(r.left, r.top, r.Width(), r.Height() + 1, face);
        else {
            r.top += 2;
            dc->FillSolidRect(&r, face);
        }
        dc->MoveTo(r.left, r.bottom);
        dc->LineTo(r.left, r.top + 2);
        dc->LineTo(r.left + 2, r.top);
        dc->LineTo(r.right, r.top);
        dc->SelectObject(&shadow);
        dc->MoveTo(r.right - 1, r.top);
        dc->LineTo(r.right - 1, r.bottom);
        dc->SelectObject(&black);
        dc->MoveTo(r.right, r.top + 1);
        dc->LineTo(r.right, r.bottom);
    }
    dc->SelectObject(old);
    CRect text(r.left + 5, r.top, r.right - 2, r.bottom);
    // The icon takes 18 pixels (16 of image, 2 of gap), so it is drawn only when the text area is
    // wider than that.
    if (text.Width() > 18 && page.icon) {
        DrawIconEx(dc->GetSafeHdc(), text.left, text.top + 2, page.icon, 16, 16, 0, nullptr, DI_NORMAL);
        text.left += 18;
    }
    if (!page.title.IsEmpty()) {
        dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        // Ten cuts may not be enough: the tab clips what is left.
        const CString shown = FitTitle(dc, page.title, text.Width());
        // Text starts 5 pixels below the tab top and is clipped to the text rectangle.
        dc->ExtTextOut(text.left, text.top + 5, ETO_CLIPPED, &text, shown, UINT(shown.GetLength()), nullptr);
    }
}

void CCoolTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    CRect area = PageArea();
    dc.Draw3dRect(&area, RGB(0xE6, 0xE6, 0xE6), RGB(0x32, 0x32, 0x32));
    // Border style 2 adds a face-and-shadow frame one pixel inside the outer one.
    if (m_borderStyle == 2) {
        area.DeflateRect(1, 1);
        dc.Draw3dRect(&area, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
    }
    // The selected tab is drawn last so its extended fill lies over the frame line and its
    // neighbours' edges.
    for (int i = 0; i < GetPageCount(); ++i) {
        if (i != m_selected)
            DrawTab(&dc, *Page(i), false);
    }
    if (TabPage* selected = Page(m_selected))
        DrawTab(&dc, *selected, true);
    dc.SelectObject(oldFont);
}

void CCoolTabCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        // The first tab whose rectangle holds the point is selected; the click goes on to CWnd
        // either way.
        if (Page(i)->tab.PtInRect(point)) {
            SelectPage(i);
            // Invalidates even when the tab was already selected.
            Invalidate();
            break;
        }
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CCoolTabCtrl::OnDestroy()
{
    // Stops any slide in progress; FreePages then empties the list, so the destructor's later call
    // finds nothing.
    KillTimer(TAB_SLIDE_TIMER);
    FreePages();
    m_font.DeleteObject();
    CWnd::OnDestroy();
}

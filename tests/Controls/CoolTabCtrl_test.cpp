// The tab control: tab layout, cut titles, selection, the slide-in timer,
// forwarded notifications and the painted strip.
#include "Controls/CoolTabCtrl.h"
#include "Platform/Dc.h"
#include "Platform/MessageMap.h"
#include "Platform/Dialog.h"
#include "Platform/ResourceTable.h"
#include "Platform/ResourceTemplates.h"
#include "Platform/SysColors.h"
#include "OwnTimers.h"
#include "PngFile.h"
#include "TestIcons.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A coloured disc on white (transparent).
std::vector<BYTE> Disc(COLORREF colour)
{
    // Each pixel whose squared distance from (8, 8) is under 40 takes the colour, the rest white:
    // (8, 13) gives 25 and is coloured, (8, 15) gives 49 and is white.
    return IconBmp([colour](int x, int y) {
        return (x - 8) * (x - 8) + (y - 8) * (y - 8) < 40 ? colour : RGB(255, 255, 255);
    });
}

// A child dialog template with one check box.
constexpr UINT kPageTemplate = 900;

// Icons 158 and 159 and the page template in a module of the test's own.
struct Icons {
    Icons()
    {
        // These are statics because the entries table below holds raw pointers into their bytes,
        // which must outlive the constructor; they are built once and shared by every Icons
        // object.
        static const std::vector<BYTE> chm = Disc(RGB(0, 128, 0)), diagram = Disc(RGB(0, 0, 200));
        static const DialogItemSpec box[] = {
            { "BUTTON", "Grid", 0, 1001, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0, CRect(5, 5, 80, 17) } };
        static const std::vector<BYTE> page =
            BuildDialogTemplate({ WS_CHILD | DS_SETFONT, 0, CRect(0, 0, 120, 60), "", 8, "Arial", box, 1 });
        // Three entries, matching the count passed to AfxSetResourceTable below, so the two icon
        // ids and the page template all resolve from this table.
        static const RESOURCE_ENTRY entries[] = { { 3, 158, chm.data(), DWORD(chm.size()) },
                                                  { 3, 159, diagram.data(), DWORD(diagram.size()) },
                                                  { 5, kPageTemplate, page.data(), DWORD(page.size()) } };
        // The table is registered under the test's own handle, and that handle becomes the
        // resource handle, so lookups made while the control is created and pages are added find
        // these entries.
        AfxSetResourceTable(Module(), entries, 3);
        AfxSetResourceHandle(Module());
    }
    // Undoes the constructor in reverse order: the resource handle is cleared first, then the
    // table is dropped.
    ~Icons()
    {
        AfxSetResourceHandle(nullptr);
        AfxSetResourceTable(Module(), nullptr, 0);
    }
    // The address of a function-local static gives the same handle value on every call, distinct
    // from any real module.
    static HINSTANCE Module()
    {
        static int tag;
        return reinterpret_cast<HINSTANCE>(&tag);
    }
};

// A parent that records the notifications it gets.
class Parent : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> notes;

protected:
    // Records every notification, then reports it handled with a result of 0.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        notes.emplace_back(wParam, lParam);
        *pResult = 0;
        return TRUE;
    }
};

// Members are built in declaration order, so the Icons constructor has registered the resources
// before the constructor body creates the control and adds pages.
struct Tabs {
    Parent parent;
    CCoolTabCtrl tabs;
    CWnd pages[3];
    Icons icons;
    // The parent is 20 pixels wider than the control and 240 high; a null titles pointer uses the
    // built-in list, and count must not exceed the three page slots.
    explicit Tabs(DWORD tabStyle, int width = 300, const char* const* titles = nullptr, int count = 2)
    {
        parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 10, 10, width + 20, 240, nullptr, nullptr);
        EXPECT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | tabStyle, CRect(0, 0, width, 200), &parent, 1025));
        static const char* const kTitles[] = { "Diagram settings", "CHM Settings", "Third" };
        for (int i = 0; i < count; ++i) {
            pages[i].Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &tabs, 100 + UINT(i));
            // The first page gets icon 159, the second 158, and a third gets 0.
            tabs.AddPage(&pages[i], (titles ? titles : kTitles)[i], i == 0 ? 159 : i == 1 ? 158 : 0);
        }
        // The tab rectangles and page placement that the tests read are set by this call after
        // every page has been added.
        tabs.UpdateLayout();
    }
    ~Tabs() { parent.DestroyWindow(); }
    // Returns the page's window rectangle in the tab control's client coordinates, so it can be
    // compared with tab and page-area rectangles.
    CRect PageRect(int i) const
    {
        CRect r;
        pages[i].GetWindowRect(&r);
        tabs.ScreenToClient(&r);
        return r;
    }
};

} // namespace

TEST(CoolTabCtrl, TabsLieAlongTheStrip)
{
    Tabs bottom(2);
    CClientDC dc(&bottom.tabs);
    CFont* old = dc.SelectObject(bottom.tabs.GetFont());
    // Each tab is its title's text width in the control's font plus 27 pixels.
    const int first = dc.GetTextExtent("Diagram settings").cx + 27;
    const int second = dc.GetTextExtent("CHM Settings").cx + 27;
    dc.SelectObject(old);
    // Tab rectangles include their right column: the first spans columns 6 to 6+first-1 and rows
    // 177 to 199, 23 high, and the second starts one column later.
    EXPECT_EQ(bottom.tabs.GetPage(0)->tab, CRect(6, 200 - 23, 6 + first - 1, 199));
    EXPECT_EQ(bottom.tabs.GetPage(1)->tab, CRect(6 + first, 177, 6 + first + second - 1, 199));
    // The page sits in the page area less the border.
    EXPECT_EQ(bottom.PageRect(0), CRect(2 + 3, 2 + 3, 300 - 2 - 3, 200 - 23 - 3));

    // The page area then starts below the 23-high strip plus the 3-pixel inset, at y 26, and ends
    // at 200-2-3 = 195.
    Tabs top(0);  // no bits: at the top
    EXPECT_EQ(top.tabs.GetTabStyle(), UINT(TCS_COOL_TOP));
    EXPECT_EQ(top.tabs.GetPage(0)->tab.top, 0);
    EXPECT_EQ(top.tabs.GetPage(0)->tab.left, 2);
    EXPECT_EQ(top.PageRect(0), CRect(5, 23 + 3, 295, 200 - 2 - 3));

    Tabs equal(TCS_COOL_BOTTOM | TCS_COOL_EQUALWIDTHS);
    // Equal widths split the strip of 300-12 = 288 pixels in half, so the second tab starts at
    // 6+144 = 150.
    EXPECT_EQ(equal.tabs.GetPage(1)->tab.left, 6 + (300 - 12) / 2);

    // Too wide together: they share the strip.
    Tabs narrow(2, 120);
    // In 120 pixels the two natural widths do not fit, so the first tab shrinks to columns 6 to
    // 60.
    EXPECT_EQ(narrow.tabs.GetPage(0)->tab, CRect(6, 177, 6 + 54, 199));
    EXPECT_EQ(narrow.tabs.GetPage(1)->tab.left, 6 + 54 + 1);
}

TEST(CoolTabCtrl, TitlesAreCutAtWholeCharacters)
{
    Tabs t(2);
    CClientDC dc(&t.tabs);
    CFont* old = dc.SelectObject(t.tabs.GetFont());
    struct Case {
        const char* title;
        int width;
        const char* shown;
    };
    // Width is the room passed to FitTitle and shown is what it must return, ellipsis included;
    // the last case's 26 letters lose 20 bytes over ten cuts and 2 more, leaving 4.
    const Case cases[] = {
        { "Short", 500, "Short" },
        { "Diagram settings", dc.GetTextExtent("Diagram set").cx, "Diagram ..." },  // two bytes a cut
        { "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", dc.GetTextExtent("\xC3\xA9\xC3\xA9").cx, "\xC3\xA9..." },
        // A cut into a three-byte character takes all of it.
        { "ab\xE4\xB8\xAD\xE4\xB8\xAD", dc.GetTextExtent("ab\xE4\xB8\xAD").cx, "ab..." },
        { "ab", 0, "..." },  // never past empty
        { "abcdefghijklmnopqrstuvwxyz", 0, "abcd..." },  // ten cuts at most, then one more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_STREQ(t.tabs.FitTitle(&dc, c.title, c.width), c.shown);
    }
    dc.SelectObject(old);
}

namespace {

// Counts the page dialogs alive, to see that owned pages are deleted.
class PageDialog : public CDialog {
    // The dynamic-creation macros let the control make a PageDialog from its CRuntimeClass alone.
    DECLARE_DYNCREATE(PageDialog)
public:
    PageDialog() { ++alive; }
    ~PageDialog() override { --alive; }
    // Shared by every test; it must be back to 0 once the control that owns a dialog page is gone.
    static int alive;
};
int PageDialog::alive = 0;
IMPLEMENT_DYNCREATE(PageDialog, CDialog)

} // namespace

TEST(CoolTabCtrl, DialogPagesAreMadeFromTheirClassAndOwned)
{
    {
        Tabs t(2);
        // The new page is index 2, after the two plain windows added by Tabs.
        EXPECT_TRUE(t.tabs.AddDialogPage(RUNTIME_CLASS(PageDialog), kPageTemplate, "Page", 0));
        ASSERT_EQ(t.tabs.GetPageCount(), 3);
        CWnd* page = t.tabs.GetPageWindow(2);
        ASSERT_TRUE(page && page->IsKindOf(RUNTIME_CLASS(PageDialog)));
        EXPECT_EQ(page->GetParent(), &t.tabs);
        // Control 1001 exists only if the dialog was built from the registered template.
        EXPECT_NE(page->GetDlgItem(1001), nullptr);
        EXPECT_EQ(t.tabs.GetPage(2)->owned, 1);
        t.tabs.UpdateLayout();
        t.tabs.SelectPage(2);
        EXPECT_TRUE(page->IsWindowVisible());
        CRect r;
        page->GetWindowRect(&r);
        t.tabs.ScreenToClient(&r);
        // A dialog page is placed in the same area as the plain pages: 2+3 in from each side and 3
        // above the strip top of 177.
        EXPECT_EQ(r, CRect(5, 5, 295, 174));
        EXPECT_EQ(PageDialog::alive, 1);
    }
    // Leaving the scope destroyed the control, which deleted the dialog it owned.
    EXPECT_EQ(PageDialog::alive, 0);

    // Nothing is added when the dialog cannot be made.
    Tabs t(2);
    struct Case {
        const CRuntimeClass* cls;
        UINT templateId;
    };
    // Three failures: template 901 is not in the table, the control's own class is not a dialog,
    // and the class is null; each leaves two pages and no live dialog.
    for (const Case& c : { Case{ RUNTIME_CLASS(PageDialog), 901 }, Case{ RUNTIME_CLASS(CCoolTabCtrl), kPageTemplate },
                           Case{ nullptr, kPageTemplate } }) {
        EXPECT_FALSE(t.tabs.AddDialogPage(c.cls, c.templateId, "Page", 0));
        EXPECT_EQ(t.tabs.GetPageCount(), 2);
        EXPECT_EQ(PageDialog::alive, 0);
    }
}

TEST(CoolTabCtrl, SelectionShowsOnePage)
{
    Tabs t(2);
    EXPECT_EQ(t.tabs.GetSelected(), 0);
    EXPECT_TRUE(t.pages[0].IsWindowVisible());
    EXPECT_FALSE(t.pages[1].IsWindowVisible());
    const CPoint onSecond = t.tabs.GetPage(1)->tab.CenterPoint();
    // The tab's centre, in client coordinates, is packed into the click message as two 16-bit
    // words.
    t.tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(onSecond.x), WORD(onSecond.y)));
    EXPECT_EQ(t.tabs.GetSelected(), 1);
    EXPECT_FALSE(t.pages[0].IsWindowVisible());
    EXPECT_TRUE(t.pages[1].IsWindowVisible());
    // A click on the tab that is already selected keeps its page shown.
    t.tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(onSecond.x), WORD(onSecond.y)));
    EXPECT_TRUE(t.pages[1].IsWindowVisible());
    t.tabs.SelectPage(5);  // beyond the pages: the previous one hides, none shows
    EXPECT_FALSE(t.pages[0].IsWindowVisible());
    EXPECT_FALSE(t.pages[1].IsWindowVisible());
    // An index past the last page yields no window.
    EXPECT_EQ(t.tabs.GetPageWindow(5), nullptr);
}

TEST(CoolTabCtrl, SlideInTakesElevenTicks)
{
    // OwnTimers lets the test deliver each timer tick itself by sending WM_TIMER.
    OwnTimers timers;
    Tabs t(2);
    t.tabs.SetSlideIn(TRUE);
    t.tabs.SelectPage(1);
    // Selecting with slide-in records exactly one interval of 15 for the slide timer.
    EXPECT_EQ(OwnTimers::Intervals(TAB_SLIDE_TIMER), std::vector<UINT>(1, 15));
    const CRect area(5, 5, 295, 174);
    // With the area 290 wide, step is 29: tick 1 places the page at -279..10 relative to the area,
    // ticks 2 to 10 at -260..29 up to -28..261, and tick 11 at 0..290.
    const int W = area.Width(), step = W / 10;
    // The newly selected page stays hidden until the first tick.
    EXPECT_FALSE(t.pages[1].IsWindowVisible());
    std::vector<std::pair<int, int>> expected = { { 11 - W, 10 } };
    for (int c = 9; c >= 1; --c)
        expected.emplace_back(1 - c * step, W - c * step);
    expected.emplace_back(0, W);
    for (size_t tick = 0; tick < expected.size(); ++tick) {
        SCOPED_TRACE(tick + 1);
        t.tabs.SendMessage(WM_TIMER, TAB_SLIDE_TIMER);
        const CRect r = t.PageRect(1);
        EXPECT_TRUE(t.pages[1].IsWindowVisible());
        EXPECT_EQ(r.left - area.left, expected[tick].first);
        EXPECT_EQ(r.right - area.left, expected[tick].second);
        EXPECT_EQ(r.top, area.top);
        EXPECT_EQ(r.Height(), area.Height());
    }
}

TEST(CoolTabCtrl, ASelectionMidSlideStartsTheSlideAgain)
{
    OwnTimers timers;
    // Two controls show that the slide position is kept per control, not shared.
    Tabs a(2), b(2);
    a.tabs.SetSlideIn(TRUE);
    b.tabs.SetSlideIn(TRUE);
    a.tabs.SelectPage(1);
    for (int i = 0; i < 4; ++i)
        a.tabs.SendMessage(WM_TIMER, TAB_SLIDE_TIMER);
    // Another control's slide starts at its own first tick.
    b.tabs.SelectPage(1);
    b.tabs.SendMessage(WM_TIMER, TAB_SLIDE_TIMER);
    // b's first tick gives the fresh-slide offset 11-290, although a is already four ticks into
    // its slide.
    EXPECT_EQ(b.PageRect(1).left, 5 + 11 - 290);
    a.tabs.SelectPage(0);
    // Reselecting mid-slide hides the sliding page at once.
    EXPECT_FALSE(a.pages[1].IsWindowVisible());
    a.tabs.SendMessage(WM_TIMER, TAB_SLIDE_TIMER);
    EXPECT_TRUE(a.pages[0].IsWindowVisible());
    EXPECT_EQ(a.PageRect(0).left, 5 + 11 - 290);
    // Ten further ticks complete the restarted slide, eleven in all, ending in the full page area.
    for (int i = 0; i < 10; ++i)
        a.tabs.SendMessage(WM_TIMER, TAB_SLIDE_TIMER);
    EXPECT_EQ(a.PageRect(0), CRect(5, 5, 295, 174));
}

TEST(CoolTabCtrl, NotificationsOfPagesReachTheParent)
{
    Tabs t(2);
    // The notification names the page as its source; its code is an arbitrary value.
    NMHDR note = { t.pages[0].m_hWnd, 100, UINT(-2) };
    // Sent to the tab control, the page's parent; the parent window must receive the same wParam
    // and the same NMHDR pointer.
    t.pages[0].GetParent()->SendMessage(WM_NOTIFY, 100, reinterpret_cast<LPARAM>(&note));
    ASSERT_EQ(t.parent.notes.size(), 1u);
    EXPECT_EQ(t.parent.notes[0].first, WPARAM(100));
    EXPECT_EQ(t.parent.notes[0].second, reinterpret_cast<LPARAM>(&note));
}

TEST(CoolTabCtrl, PaintsTheStripAsPng)
{
    // The second title is far wider than its tab can be in a 200-wide control, exercising the cut
    // titles.
    static const char* const kCut[] = { "Diagram settings", "A title far too long for its tab", "Third" };
    struct Case {
        DWORD style;
        int width;
        const char* const* titles;
        int count;
        const char* file;
    };
    const Case cases[] = {
        { TCS_COOL_BOTTOM, 300, nullptr, 2, "tabs_bottom.png" },
        { TCS_COOL_TOP, 300, nullptr, 3, "tabs_top.png" },
        { TCS_COOL_BOTTOM, 200, kCut, 3, "tabs_cut.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Tabs t(c.style, c.width, c.titles, c.count);
        // The pages are hidden so they cover neither the border nor the strip; only page slots
        // that were created have a window.
        for (CWnd& page : t.pages) {
            if (page.m_hWnd)
                page.ShowWindow(SW_HIDE);
        }
        // The strip is repainted before its pixels are read through the client DC.
        t.tabs.RedrawWindow();
        CClientDC dc(&t.tabs);
        EXPECT_TRUE(WritePng(dc, c.width, 200, c.file));
        // The selected tab is raised in the button face; the page border's
        // outer light line runs along the page area.
        const CRect tab = t.tabs.GetPage(0)->tab;
        // This point, 2 pixels in from the selected tab's left edge and 2 below its middle, must
        // be the button face.
        EXPECT_EQ(dc.GetPixel(tab.left + 2, (tab.top + tab.bottom) / 2 + 2), GetSysColor(COLOR_BTNFACE));
        // The border's outer light line is row 2 when the strip is at the bottom, and row 23, just
        // below the 23-high strip, when it is at the top.
        const int borderY = c.style & TCS_COOL_BOTTOM ? 2 : 23;
        EXPECT_EQ(dc.GetPixel(c.width / 2, borderY), RGB(0xE6, 0xE6, 0xE6));
        // Titles stay inside their tabs: each tab's shadow edge is whole and
        // the strip past the last tab is bare.
        const CRect last = t.tabs.GetPage(t.tabs.GetPageCount() - 1)->tab;
        for (int i = 0; i < t.tabs.GetPageCount(); ++i) {
            const CRect r = t.tabs.GetPage(i)->tab;
            // Rows 4 from the top and 4 from the bottom are skipped, so the tab corners are not
            // tested.
            for (int y = r.top + 4; y < r.bottom - 3; ++y)
                ASSERT_EQ(dc.GetPixel(r.right - 1, y), GetSysColor(COLOR_BTNSHADOW)) << "tab " << i << " y " << y;
        }
        // From the column after the last tab up to 6 short of the right edge, the strip must be
        // plain face colour.
        for (int y = last.top + 4; y < last.bottom - 3; ++y)
            for (int x = last.right + 1; x < c.width - 6; ++x)
                ASSERT_EQ(dc.GetPixel(x, y), GetSysColor(COLOR_BTNFACE)) << "past the last tab, x " << x << " y " << y;
    }
}

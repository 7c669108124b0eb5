// Window lifetime, positions, painting, non-client areas, scroll bars and
// timers.
#include "WndFixture.h"

#include "Platform/ScrollView.h"
#include "Platform/SysColors.h"
#include "Platform/TextConv.h"
#include "Platform/WndData.h"

#include <QDir>
#include <QScrollBar>

namespace {

// Records position messages and can rewrite a position request.
class PositionWnd : public CWnd {
public:
    // Each position message the window receives, in order.
    Log log;
    // When nonzero, the changing handler replaces the requested width and cancels the move.
    int forcedWidth = 0;

protected:
    // Logs the request before rewriting it, so the log shows what the caller asked for while the
    // window takes the rewritten values.
    void OnWindowPosChanging(WINDOWPOS* pos)
    {
        log.push_back(Fmt("changing %d,%d %dx%d", pos->x, pos->y, pos->cx, pos->cy));
        if (forcedWidth) {
            pos->cx = forcedWidth;
            // SWP_NOMOVE keeps the old position, so only a size message follows.
            pos->flags |= SWP_NOMOVE;
        }
    }
    void OnSize(UINT, int cx, int cy) { log.push_back(Fmt("size %dx%d", cx, cy)); }
    void OnMove(int x, int y) { log.push_back(Fmt("move %d,%d", x, y)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PositionWnd, CWnd)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
    ON_WM_MOVE()
END_MESSAGE_MAP()

TEST(WindowPos, HandlerMayRewriteTheRequest)
{
    CWnd top;
    CreateTop(top, 0, 0, 300, 300);
    PositionWnd w;
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 1));
    w.log.clear();
    w.forcedWidth = 80;
    // The request for 30,30 at 100x50 becomes 80 wide with no move. The window keeps its corner at
    // 10,10 and spans 80x50, hence 10,10 to 90,60 on the screen, as top sits at the origin.
    w.SetWindowPos(nullptr, 30, 30, 100, 50, SWP_NOZORDER);
    EXPECT_EQ((Log{ "changing 30,30 100x50", "size 80x50" }), w.log);
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(CRect(10, 10, 90, 60), r);

    w.log.clear();
    w.forcedWidth = 0;
    // With SWP_NOSIZE the changing message still carries the current 80x50, and only a move is
    // logged.
    w.SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ((Log{ "changing 5,6 80x50", "move 5,6" }), w.log);
}

TEST(WindowPos, ClientCoordinatesFollowTheParents)
{
    CWnd top, child;
    CreateTop(top, 40, 50, 200, 200, WS_POPUP | WS_BORDER | WS_VISIBLE);
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 70), &top, 7));
    CPoint p(3, 4);
    child.ClientToScreen(&p);
    // top's WS_BORDER adds one pixel before its client area. Client point 3,4 of the child is
    // therefore 40+1+10+3, 50+1+20+4 on the screen.
    EXPECT_EQ(CPoint(40 + 1 + 10 + 3, 50 + 1 + 20 + 4), p);
    child.ScreenToClient(&p);
    EXPECT_EQ(CPoint(3, 4), p);
    EXPECT_EQ(&child, top.GetDlgItem(7));
    top.SetDlgItemText(7, "seven");
    // Eight bytes hold the five letters and a terminator. The x shows that an unknown id
    // overwrites the buffer with an empty string and returns 0.
    char text[8] = "x";
    EXPECT_EQ(5, top.GetDlgItemText(7, text, sizeof text));
    EXPECT_STREQ("seven", text);
    EXPECT_EQ(0, top.GetDlgItemText(8, text, sizeof text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(5, top.SendDlgItemMessage(7, WM_GETTEXTLENGTH));
    EXPECT_TRUE(top.IsChild(&child));
    EXPECT_EQ(&top, child.GetParent());
    EXPECT_EQ(&child, CWnd::WindowFromPoint(CPoint(40 + 1 + 15, 50 + 1 + 25)));

    // Z-order: the newest child is on top until another place is asked for.
    CWnd second;
    ASSERT_TRUE(second.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 70), &top, 8));
    EXPECT_EQ(&second, top.GetTopWindow());
    EXPECT_EQ(&second, CWnd::WindowFromPoint(CPoint(40 + 1 + 15, 50 + 1 + 25)));
    // wndBottom with no move and no size only reorders, so child is again on top and wins the hit
    // test at the shared point.
    second.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(&child, top.GetTopWindow());
    EXPECT_EQ(&second, child.GetNextWindow());
    EXPECT_EQ(&child, CWnd::WindowFromPoint(CPoint(40 + 1 + 15, 50 + 1 + 25)));
}

// Deletes itself in PostNcDestroy and reports the deletion through a flag the test owns.
class SelfDeleting : public CWnd {
public:
    explicit SelfDeleting(bool* deleted) : m_deleted(deleted) {}
    ~SelfDeleting() override { *m_deleted = true; }
    // The object must have been made with new; once DestroyWindow returns, it is gone.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};

// Counts WM_USER + 1, the message posted to the destroyed window, so the test can show that no
// later window receives it.
class PrivateCounter : public CWnd {
public:
    int received = 0;

protected:
    LRESULT OnPrivate(WPARAM, LPARAM)
    {
        ++received;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PrivateCounter, CWnd)
    ON_MESSAGE(WM_USER + 1, OnPrivate)
END_MESSAGE_MAP()

TEST(Lifetime, SelfDeletingWindowAndStaleHandles)
{
    bool deleted = false;
    auto* w = new SelfDeleting(&deleted);
    CreateTop(*w, 0, 0, 20, 20);
    HWND h = w->GetSafeHwnd();
    // Posted while the window lives and left queued as the window goes.
    EXPECT_TRUE(PostMessage(h, WM_USER + 1, 0, 0));
    w->DestroyWindow();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(nullptr, CWnd::FromHandle(h));
    // Sending to a dead handle returns 0.
    EXPECT_EQ(0, SendMessage(h, WM_GETTEXTLENGTH));

    // Windows made later never take over the handle, nor the message
    // posted to it before the window went.
    PrivateCounter later[4];
    for (PrivateCounter& l : later) {
        CreateTop(l, 0, 0, 20, 20);
        EXPECT_NE(h, l.GetSafeHwnd());
    }
    EXPECT_FALSE(IsWindow(h));
    // Processing events delivers what was queued; none of the new windows counts the old message.
    QApplication::processEvents();
    for (const PrivateCounter& l : later)
        EXPECT_EQ(0, l.received);
}

// A title of a megabyte keeps its text, and the window manager is given its
// start and end alone to measure and draw.
TEST(Lifetime, AHugeTitleShowsItsStartAndEnd)
{
    CWnd top;
    CreateTop(top, 0, 0, 50, 50);
    // 1,048,576 copies of a followed by end, so the start and the end of the text differ.
    const std::string huge = std::string(1 << 20, 'a') + "end";
    top.SetWindowText(huge.c_str());
    EXPECT_EQ(int(huge.size()), top.GetWindowTextLength());
    const std::string shown = WndData::From(top.GetSafeHwnd())->frame->windowTitle().toStdString();
    EXPECT_EQ(shown, CutMiddle(huge, kLineShownChars));
}

TEST(Lifetime, TextStylesAndSubclassing)
{
    CWnd top;
    CreateTop(top, 0, 0, 50, 50);
    top.SetWindowText("Model");
    char text[4];
    // GetWindowText stops at the buffer: four bytes take three characters and the terminator. It
    // returns the count copied, while the length stays 5.
    EXPECT_EQ(3, top.GetWindowText(text, sizeof text));
    EXPECT_STREQ("Mod", text);
    EXPECT_EQ(5, top.GetWindowTextLength());
    // ModifyStyle returns true only when the style changes, so adding a bit that is already set
    // returns false.
    EXPECT_TRUE(top.ModifyStyle(0, WS_CLIPCHILDREN));
    EXPECT_TRUE(top.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_FALSE(top.ModifyStyle(0, WS_CLIPCHILDREN));

    // A window without an object gets a plain one; subclassing replaces it.
    CWnd maker;
    ASSERT_TRUE(maker.Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &top, 3));
    // Detach leaves the window alive with no object attached, so FromHandlePermanent finds none.
    HWND h = maker.Detach();
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
    Log log;
    LoggingWnd logger(log, "sub");
    // SubclassDlgItem finds the child by id 3 under top and attaches logger. After that, messages
    // sent to the bare handle reach logger's map.
    ASSERT_TRUE(logger.SubclassDlgItem(3, &top));
    EXPECT_EQ(&logger, CWnd::FromHandlePermanent(h));
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2));
    EXPECT_EQ((Log{ "sub down 1 1,2" }), log);
}

// Paints its update area red and counts erase requests.
class PaintWnd : public CWnd {
public:
    // Erase requests seen.
    int erased = 0;
    // Paint messages handled.
    int painted = 0;
    // The update rectangle of the last paint.
    CRect lastPaint;

protected:
    // Returning TRUE reports the background as erased without drawing anything.
    BOOL OnEraseBkgnd(CDC*)
    {
        ++erased;
        return TRUE;
    }
    // Fills the whole client red; the paint context clips the fill to the update area, so only the
    // invalid part changes.
    void OnPaint()
    {
        CPaintDC dc(this);
        ++painted;
        lastPaint = dc.m_ps.rcPaint;
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 0, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

QRgb BufferPixel(CWnd& w, int x, int y) { return WndBackBuffer(w.GetSafeHwnd())->pixel(x, y) & 0xFFFFFF; }

TEST(Paint, OnlyTheUpdateRegionIsPaintedAndErasedOnRequest)
{
    CWnd top;
    CreateTop(top, 0, 0, 100, 100);
    PaintWnd w;
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 30), &top, 1));
    // The first update paints the new window whole and erases it once.
    w.UpdateWindow();
    EXPECT_EQ(1, w.painted);
    EXPECT_EQ(1, w.erased);

    // Paint what is invalid only, clipped to it, with erasing as asked.
    WndBackBuffer(w.GetSafeHwnd())->fill(Qt::white);
    const CRect part(5, 5, 10, 10);
    // FALSE asks for no erase, so erased stays 1 while painted becomes 2. Pixel 7,7 inside the
    // part turns red; 20,20 outside keeps the white fill.
    w.InvalidateRect(&part, FALSE);
    w.UpdateWindow();
    EXPECT_EQ(2, w.painted);
    EXPECT_EQ(1, w.erased);
    EXPECT_EQ(part, w.lastPaint);
    EXPECT_EQ(0xFF0000u, BufferPixel(w, 7, 7));
    EXPECT_EQ(0xFFFFFFu, BufferPixel(w, 20, 20));

    // Nothing invalid, nothing painted; redraw suppressed keeps it pending.
    w.UpdateWindow();
    EXPECT_EQ(2, w.painted);
    // With redraw off, the invalid area is kept but not painted; turning redraw on lets the next
    // update paint it.
    w.SetRedraw(FALSE);
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_EQ(2, w.painted);
    w.SetRedraw(TRUE);
    w.UpdateWindow();
    EXPECT_EQ(3, w.painted);
    QImage shot = WndFrameWidget(top.GetSafeHwnd())->grab().toImage();
    QDir().mkpath(VEXAL_TEST_OUTPUT);
    shot.save(QString(VEXAL_TEST_OUTPUT) + "/wnd_paint.png");
    // The grab of top's frame shows the child's red at 10,10, which lies inside the child's 40x30.
    EXPECT_EQ(QColor(Qt::red).rgb(), shot.pixel(10, 10));
}

// A child made hidden while its parent was hidden stays hidden when the
// parent is shown: it neither shows nor covers what the parent paints.
TEST(Paint, AHiddenChildStaysHiddenWhenItsParentIsShown)
{
    CWnd top;
    CreateTop(top, 0, 0, 100, 100, WS_POPUP);
    PaintWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    CWnd hidden;
    // Created without WS_VISIBLE while top itself is still hidden.
    ASSERT_TRUE(hidden.Create(nullptr, "", WS_CHILD, CRect(10, 10, 50, 50), &parent, 2));
    top.ShowWindow(SW_SHOW);
    parent.UpdateWindow();
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_FALSE(WndFrameWidget(hidden.GetSafeHwnd())->isVisible());
    // Pixel 30,30 lies under the hidden child and shows the parent's red.
    EXPECT_EQ(QColor(Qt::red).rgb(), WndFrameWidget(top.GetSafeHwnd())->grab().toImage().pixel(30, 30));
}

TEST(Paint, LockAndSetRedrawDoNotUndoEachOther)
{
    CWnd top;
    CreateTop(top, 0, 0, 100, 100);
    PaintWnd w;
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 30), &top, 1));
    w.UpdateWindow();
    ASSERT_EQ(1, w.painted);

    // Redraw turned back on inside a lock leaves the lock in force.
    ASSERT_TRUE(w.LockWindowUpdate());
    w.SetRedraw(FALSE);
    w.SetRedraw(TRUE);
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_EQ(1, w.painted);
    w.UnlockWindowUpdate();
    w.UpdateWindow();
    EXPECT_EQ(2, w.painted);

    // A later lock holds as the first did.
    ASSERT_TRUE(w.LockWindowUpdate());
    w.Invalidate();
    w.UpdateWindow();
    EXPECT_EQ(2, w.painted);
    w.UnlockWindowUpdate();

    // The lock ends with its window.
    {
        CWnd other;
        CreateTop(other, 200, 0, 20, 20);
        ASSERT_TRUE(other.LockWindowUpdate());
        other.DestroyWindow();
    }
    // Succeeds only because no lock is left held, neither the one released above nor the destroyed
    // window's.
    EXPECT_TRUE(w.LockWindowUpdate());
    w.UnlockWindowUpdate();
}

TEST(Paint, TrackerInvertsOverTheChildrenAndErasesItself)
{
    CWnd top;
    CreateTop(top, 0, 0, 100, 60);
    PaintWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), &top, 1));
    child.UpdateWindow();
    QWidget* frame = WndFrameWidget(top.GetSafeHwnd());
    auto invert = [&] {
        // A cached window context taken with DCX_LOCKWINDOWUPDATE on top draws over the child's
        // area.
        HDC hdc = GetDCEx(top.GetSafeHwnd(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
        ASSERT_NE(nullptr, hdc);
        // DSTINVERT turns the child's red into cyan; a second inversion brings the red back, so
        // the tracker erases itself.
        CDC::FromHandle(hdc)->PatBlt(10, 10, 20, 4, DSTINVERT);
        ReleaseDC(top.GetSafeHwnd(), hdc);
    };
    invert();
    QImage shot = frame->grab().toImage();
    shot.save(QString(VEXAL_TEST_OUTPUT) + "/wnd_tracker.png");
    // 15,11 lies in the 20x4 band starting at 10,10; 15,20 is below it and stays red.
    EXPECT_EQ(QColor(Qt::cyan).rgb(), shot.pixel(15, 11));
    EXPECT_EQ(QColor(Qt::red).rgb(), shot.pixel(15, 20));
    invert();
    EXPECT_EQ(QColor(Qt::red).rgb(), frame->grab().toImage().pixel(15, 11));
}

// A non-client area of its own: a 5-pixel green frame with a 10-pixel
// grip strip on top that answers HTCAPTION.
class FramedWnd : public LoggingWnd {
public:
    using LoggingWnd::LoggingWnd;

protected:
    // Shrinks the proposed window rectangle into the client rectangle: 5 on the left, right and
    // bottom, and 15 on top for the frame plus the strip.
    void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
    {
        CRect& r = *reinterpret_cast<CRect*>(&params->rgrc[0]);
        r.DeflateRect(5, 15, 5, 5);
    }
    // The top 15 rows, frame and strip together, answer HTCAPTION; every other point goes to the
    // base class.
    LRESULT OnNcHitTest(CPoint screen)
    {
        CRect w;
        GetWindowRect(&w);
        if (screen.y < w.top + 15)
            return HTCAPTION;
        return CWnd::OnNcHitTest(screen);
    }
    // Fills the whole window green in window coordinates; the client area is erased afterwards, so
    // only the frame stays green.
    void OnNcPaint()
    {
        CWindowDC dc(this);
        CRect w;
        GetWindowRect(&w);
        dc.FillSolidRect(0, 0, w.Width(), w.Height(), RGB(0, 160, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FramedWnd, LoggingWnd)
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

TEST(NonClient, OwnFrameIsLaidOutPaintedAndHitTested)
{
    Log log;
    CWnd top;
    CreateTop(top, 0, 0, 200, 200);
    FramedWnd w(log, "w");
    // The class background (a system colour + 1) erases the client after the frame.
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1)));
    ASSERT_TRUE(w.Create(cls, "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 80), &top, 1));
    CRect client;
    w.GetClientRect(&client);
    // 100x60 minus 5+5 across and 15+5 down leaves 90x40.
    EXPECT_EQ(CRect(0, 0, 90, 40), client);
    w.UpdateWindow();
    // RGB(0, 160, 0) reads as 0x00A000 in the buffer. Corners 2,2 and 99,59 are frame. 50,30 is
    // client, erased by the class brush, which this test expects to be white.
    EXPECT_EQ(0x00A000u, BufferPixel(w, 2, 2));
    EXPECT_EQ(0x00A000u, BufferPixel(w, 99, 59));
    EXPECT_EQ(0xFFFFFFu, BufferPixel(w, 50, 30));

    log.clear();
    // w's window starts at screen 20,20, so the press at 60,25 is five rows down, in the strip,
    // and logs ncdown with HTCAPTION. The release there logs nothing. The press at 60,50 is client
    // point 60-20-5 = 35, 50-20-15 = 15.
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(60, 25), Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(60, 25), Qt::NoButton);
    SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(60, 50), Qt::LeftButton);
    EXPECT_EQ((Log{ Fmt("w ncdown %d 60,25", HTCAPTION), "w down 1 35,15" }), log);
}

// Each probe is relative to the window's top-left corner. It is turned into screen coordinates and
// packed into two 16-bit words, as WM_NCHITTEST expects.
TEST(NonClient, DefaultFrameFromStyles)
{
    struct Case {
        DWORD style, exStyle;
        CRect client;
        CPoint probe;  // window-relative
        LRESULT hit;
    } cases[] = {
        { 0, 0, CRect(0, 0, 100, 60), CPoint(0, 0), HTCLIENT },
        { WS_BORDER, 0, CRect(0, 0, 98, 58), CPoint(0, 30), HTBORDER },
        { 0, WS_EX_CLIENTEDGE, CRect(0, 0, 96, 56), CPoint(1, 1), HTBORDER },
        { WS_BORDER | WS_VSCROLL, 0, CRect(0, 0, 82, 58), CPoint(90, 30), HTVSCROLL },
        { WS_THICKFRAME, 0, CRect(0, 0, 92, 52), CPoint(99, 59), HTBOTTOMRIGHT },
        { WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, CRect(0, 0, 94, 38), CPoint(30, 5), HTCAPTION },
        { WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, CRect(0, 0, 94, 38), CPoint(88, 8), HTCLOSE },
    };
    CWnd top;
    CreateTop(top, 0, 0, 300, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(Fmt("style %lx ex %lx", long(c.style), long(c.exStyle)));
        CWnd w;
        // Every case is 100x60. For example, WS_BORDER takes one pixel per side, leaving 98x58,
        // and WS_EX_CLIENTEDGE takes two, leaving 96x56.
        ASSERT_TRUE(w.CreateEx(c.exStyle, nullptr, "", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 110, 70), &top, 1));
        CRect client;
        w.GetClientRect(&client);
        EXPECT_EQ(c.client, client);
        CRect r;
        w.GetWindowRect(&r);
        EXPECT_EQ(c.hit, w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(WORD(r.left + c.probe.x), WORD(r.top + c.probe.y))));
        // Each style's default frame is painted once, though only the sizes and hits are checked.
        w.UpdateWindow();
    }
}

// Builds on PositionWnd so the scroll tests also see the resize that showing or hiding a bar
// causes.
class ScrollingWnd : public PositionWnd {
public:
    Log scrolls;
    std::vector<int> thumbs;  // GetThumbPosition of each request

protected:
    void OnVScroll(UINT code, UINT pos, CScrollBar*)
    {
        scrolls.push_back(Fmt("vscroll %u %u", code, pos));
        // GetThumbPosition is given the message's 16-bit position and returns the value the window
        // should use.
        thumbs.push_back(GetThumbPosition(SB_VERT, pos));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScrollingWnd, PositionWnd)
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

TEST(ScrollBars, RangeShowsAndHidesTheBarAndResizesTheClient)
{
    CWnd top;
    CreateTop(top, 0, 0, 300, 300);
    ScrollingWnd w;
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &top, 1));
    w.log.clear();
    // Range 0 to 199 with a page of 80 and a position of 500. The bar appears, the client loses 16
    // pixels of width, and the position clamps to 199 - 80 + 1 = 120.
    SCROLLINFO si = { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 199, 80, 500, 0 };
    w.SetScrollInfo(SB_VERT, &si);
    EXPECT_TRUE(w.GetStyle() & WS_VSCROLL);
    // The window rectangle stays 100x80; only the client shrinks to 84 wide.
    EXPECT_EQ((Log{ "changing 0,0 100x80", "size 84x80" }), w.log);
    EXPECT_EQ(120, w.GetScrollPos(SB_VERT));  // clamped to max - page + 1
    EXPECT_EQ(120, w.GetScrollLimit(SB_VERT));

    // The user's request is reported; the position is the window's to set.
    auto* bar = WndFrameWidget(w.GetSafeHwnd())->findChild<QScrollBar*>();
    ASSERT_NE(nullptr, bar);
    // A line-up click is reported as code 0 but leaves the position at 120. SetScrollPos returns
    // the old 120 and moves the Qt bar to 10.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ((Log{ "vscroll 0 0" }), w.scrolls);
    EXPECT_EQ(120, w.GetScrollPos(SB_VERT));
    EXPECT_EQ(120, w.SetScrollPos(SB_VERT, 10));
    EXPECT_EQ(10, bar->value());

    w.log.clear();
    // Max 50 with a page of 80 fits the whole range on one page, so the bar hides and the client
    // gets its width back.
    si.nMax = 50;
    w.SetScrollInfo(SB_VERT, &si);
    EXPECT_FALSE(w.GetStyle() & WS_VSCROLL);
    EXPECT_EQ((Log{ "changing 0,0 100x80", "size 100x80" }), w.log);

    // SIF_DISABLENOSCROLL keeps the unneeded bar shown but disabled.
    si.fMask = SIF_RANGE | SIF_DISABLENOSCROLL;
    w.SetScrollInfo(SB_VERT, &si);
    EXPECT_TRUE(w.GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(bar->isEnabled());
}

// A thumb dragged past 65,535 is reported with the low 16 bits of its
// position, which the bar's track position completes; a request sent
// without the bar stands as it is.
TEST(ScrollBars, AThumbPositionPastSixteenBitsIsWhole)
{
    CWnd top;
    CreateTop(top, 0, 0, 300, 300);
    ScrollingWnd w;
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &top, 1));
    // A range up to 199,999 goes past what the 16 bits of a scroll message hold.
    SCROLLINFO si = { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 199999, 80, 0, 0 };
    w.SetScrollInfo(SB_VERT, &si);
    auto* bar = WndFrameWidget(w.GetSafeHwnd())->findChild<QScrollBar*>();
    ASSERT_NE(nullptr, bar);
    bar->setSliderPosition(100000);
    // 100,000 in 16 bits is 100000 - 65536 = 34464, and code 5 is SB_THUMBTRACK. The first message
    // comes from the bar and is completed to 100,000. The second is sent by hand with no bar
    // action behind it and stays 34464.
    w.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 34464), 0);
    EXPECT_EQ((Log{ "vscroll 5 34464", "vscroll 5 34464" }), w.scrolls);
    EXPECT_EQ((std::vector<int>{ 100000, 34464 }), w.thumbs);
}

class BigView : public CScrollView {
protected:
    // Draws nothing; only the scroll positions matter here.
    void OnDraw(CDC*) override {}
};

// A view whose content is far larger than the 16 bits of a scroll message
// hold: either thumb dragged anywhere along its bar scrolls the view there.
TEST(ScrollBars, AViewsThumbsReachItsWholeContent)
{
    CWnd top;
    CreateTop(top, 0, 0, 300, 300);
    auto* view = new BigView;  // a view deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &top, 1));
    // 300,000 by 200,000 pixels gives both bars a range past 65,535.
    view->SetScrollSizes(MM_TEXT, CSize(300000, 200000));
    const QList<QScrollBar*> bars = WndFrameWidget(view->GetSafeHwnd())->findChildren<QScrollBar*>();
    ASSERT_EQ(bars.size(), 2);
    for (QScrollBar* bar : bars) {
        const bool vertical = bar->orientation() == Qt::Vertical;
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        // Both the far end and 65,636, just past 16 bits, must give exactly that scroll position.
        // A bare 16-bit thumb value would have wrapped.
        for (const int at : {bar->maximum(), 65536 + 100}) {
            bar->setSliderPosition(at);
            const CPoint position = view->GetDeviceScrollPosition();
            EXPECT_EQ(vertical ? position.y : position.x, at);
        }
    }
    // Destroying top takes the view's window with it, and the view then deletes itself.
    top.DestroyWindow();
}

// Releasing a context shows again what it could touch: a client context
// leaves the scroll bars beside the client area unpainted, a window context
// covers them.
TEST(ScrollBars, ReleasingAClientContextLeavesTheBarsAlone)
{
    CWnd top;
    CreateTop(top, 0, 0, 300, 300);
    ScrollingWnd w;
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &top, 1));
    SCROLLINFO si = { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 199, 80, 0, 0 };
    w.SetScrollInfo(SB_VERT, &si);
    auto* bar = WndFrameWidget(w.GetSafeHwnd())->findChild<QScrollBar*>();
    ASSERT_NE(nullptr, bar);
    // Several rounds of events let the bar's pending paints finish, so they are not counted below.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    // Counts paint events reaching the bar without blocking any.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The comparison adds 1 for each paint event and 0 for anything else.
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    struct Case {
        // GetDC gives a client context and GetWindowDC a window context; only the window context
        // should repaint the bar on release.
        HDC (*get)(HWND);
        bool barPainted;
    } const cases[] = {{GetDC, false}, {GetWindowDC, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barPainted ? "window context" : "client context");
        counter.paints = 0;
        HDC hdc = c.get(w.GetSafeHwnd());
        ASSERT_NE(nullptr, hdc);
        // The 20x20 red square at 10,10 lies in the client, so both cases must show red at 15,15
        // after release.
        CDC::FromHandle(hdc)->FillSolidRect(10, 10, 20, 20, RGB(255, 0, 0));
        ReleaseDC(w.GetSafeHwnd(), hdc);
        QApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, c.barPainted);
        EXPECT_EQ(QColor(Qt::red).rgb(), WndFrameWidget(w.GetSafeHwnd())->grab().toImage().pixel(15, 15));
    }
    bar->removeEventFilter(&counter);
}

class TimerWnd : public CWnd {
public:
    // Fire counts for ids 0 to 2.
    int fired[3] = {};
    bool destroyOnTimer = false;

protected:
    void OnTimer(UINT_PTR id)
    {
        // Other ids are counted nowhere, which keeps the index inside the array.
        if (id < 3)
            ++fired[id];
        // Destroying from inside the timer message must stop any further timer messages, as the
        // self-destroying test checks.
        if (destroyOnTimer)
            DestroyWindow();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(Timers, FireByIdAndStopWhenKilled)
{
    TimerWnd w;
    CreateTop(w, 0, 0, 10, 10);
    // For a window timer, SetTimer returns the id it was given.
    EXPECT_EQ(1u, w.SetTimer(1, 10));
    EXPECT_EQ(2u, w.SetTimer(2, 10));
    ASSERT_TRUE(SpinUntil([&] { return w.fired[1] >= 3 && w.fired[2] >= 1; }));
    EXPECT_TRUE(w.KillTimer(1));
    // A second kill of the same id fails because the timer is already gone.
    EXPECT_FALSE(w.KillTimer(1));
    const int stopped = w.fired[1];
    const int running = w.fired[2];
    // Timer 2 firing three more times gives timer 1 room to fire again, yet its count stays as it
    // was.
    ASSERT_TRUE(SpinUntil([&] { return w.fired[2] >= running + 3; }));
    EXPECT_EQ(stopped, w.fired[1]);
    w.DestroyWindow();
    QApplication::processEvents();
}

} // namespace

namespace {

TEST(Timers, WindowMayDestroyItselfFromItsTimer)
{
    TimerWnd w;
    CreateTop(w, 0, 0, 10, 10);
    w.destroyOnTimer = true;
    w.SetTimer(1, 10);
    // GetSafeHwnd becomes null once destruction from inside OnTimer has finished.
    ASSERT_TRUE(SpinUntil([&] { return w.GetSafeHwnd() == nullptr; }));
    EXPECT_EQ(1, w.fired[1]);
    // A condition that never holds just waits out the limit, giving a stray timer time to fire;
    // the count stays 1.
    SpinUntil([] { return false; }, 50);
    EXPECT_EQ(1, w.fired[1]);
}

} // namespace

namespace {

TEST(Caret, ShownOverThePictureWithoutTouchingTheBuffer)
{
    CWnd top;
    CreateTop(top, 0, 0, 60, 40);
    PaintWnd w;
    ASSERT_TRUE(w.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 40), &top, 1));
    w.UpdateWindow();
    QWidget* widget = WndFrameWidget(w.GetSafeHwnd());
    // A 2 by 10 solid caret placed at 5,6 covers columns 5 and 6 and rows 6 to 15. So 5,8 is
    // inside it and 7,8 just beside it.
    w.CreateSolidCaret(2, 10);
    CWnd::SetCaretPos(CPoint(5, 6));
    EXPECT_EQ(CPoint(5, 6), CWnd::GetCaretPos());
    // Created hidden; one show shows it, each hide needs its own show.
    EXPECT_EQ(QColor(Qt::red).rgb(), widget->grab().toImage().pixel(5, 8));
    w.ShowCaret();
    // The shown caret inverts red to cyan in the grabbed picture, while the back buffer keeps its
    // red, so the window's own drawing never has to erase it.
    EXPECT_EQ(QColor(Qt::cyan).rgb(), widget->grab().toImage().pixel(5, 8));
    EXPECT_EQ(QColor(Qt::red).rgb(), widget->grab().toImage().pixel(7, 8));
    EXPECT_EQ(0xFF0000u, BufferPixel(w, 5, 8));
    // Two hides need two shows; the first show after them still leaves the caret hidden.
    w.HideCaret();
    w.HideCaret();
    w.ShowCaret();
    EXPECT_EQ(QColor(Qt::red).rgb(), widget->grab().toImage().pixel(5, 8));
    w.ShowCaret();
    EXPECT_EQ(QColor(Qt::cyan).rgb(), widget->grab().toImage().pixel(5, 8));
    // The caret goes with its window.
    w.DestroyWindow();
    POINT p;
    // With its window gone there is no caret, so GetCaretPos fails.
    EXPECT_FALSE(GetCaretPos(&p));
}

} // namespace

namespace {

// COLORREF keeps red in the low byte, the reverse of QRgb, so the channels are moved one by one.
// qRgb also sets full alpha to match grabbed pixels.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST(NonClient, DefaultFrameIsDrawnInTheClassicLook)
{
    CWnd owner, tool;
    CreateTop(owner, 0, 0, 300, 200);
    ASSERT_TRUE(tool.CreateEx(WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE, nullptr, "Model",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                              20, 20, 160, 120, owner.GetSafeHwnd(), nullptr));
    tool.UpdateWindow();
    QImage shot = WndFrameWidget(tool.GetSafeHwnd())->grab().toImage();
    shot.save(QString(VEXAL_TEST_OUTPUT) + "/wnd_nonclient.png");
    // The frame width from the system metrics places each probe relative to the window's outer
    // edge.
    const int frame = GetSystemMetrics(SM_CXFRAME);
    // The tool window is active: its caption strip has the active caption colour.
    EXPECT_EQ(Rgb(GetSysColor(COLOR_ACTIVECAPTION)), shot.pixel(frame + 60, frame + 3));
    // Two pixels in from the frame's inner side at mid height is the frame face colour.
    EXPECT_EQ(Rgb(GetSysColor(COLOR_BTNFACE)), shot.pixel(frame - 2, 60));
    CRect client;
    tool.GetClientRect(&client);
    const int edge = GetSystemMetrics(SM_CXEDGE), bar = GetSystemMetrics(SM_CXVSCROLL);
    // The client is the window less the frame and client edge on each side, the small caption
    // height, and one scroll bar on each axis.
    EXPECT_EQ(CRect(0, 0, 160 - 2 * (frame + edge) - bar, 120 - 2 * (frame + edge) - GetSystemMetrics(SM_CYSMCAPTION) - bar),
              client);

    // A tool window shows active along with its owner; another window takes that away.
    owner.SetActiveWindow();
    tool.UpdateWindow();
    shot = WndFrameWidget(tool.GetSafeHwnd())->grab().toImage();
    EXPECT_EQ(Rgb(GetSysColor(COLOR_ACTIVECAPTION)), shot.pixel(frame + 60, frame + 3));
    CWnd other;
    CreateTop(other, 400, 0, 20, 20);
    // Activating an unrelated top-level window turns the tool's caption inactive.
    other.SetActiveWindow();
    tool.UpdateWindow();
    shot = WndFrameWidget(tool.GetSafeHwnd())->grab().toImage();
    EXPECT_EQ(Rgb(GetSysColor(COLOR_INACTIVECAPTION)), shot.pixel(frame + 60, frame + 3));
}

} // namespace

namespace {

// A pane without a caption that draws a close box of its own and answers HTCLOSE.
class ClosePane : public CWnd {
protected:
    // Answers HTCLOSE everywhere, though the pane has no caption; a click on it must leave the
    // pane alive.
    LRESULT OnNcHitTest(CPoint) { return HTCLOSE; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ClosePane, CWnd)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

TEST(NonClient, OnlyTheOwnCaptionsCloseBoxCloses)
{
    CWnd tool;
    ASSERT_TRUE(tool.CreateEx(WS_EX_TOOLWINDOW, nullptr, "Tool", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 600, 0,
                              100, 60, nullptr, nullptr));
    CRect r;
    tool.GetWindowRect(&r);
    // Eight pixels in from the top-right corner is the caption's close box, which the assert
    // checks before clicking.
    const QPoint closeBox(r.right - 8, r.top + 8);
    ASSERT_EQ(HTCLOSE, tool.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(WORD(closeBox.x()), WORD(closeBox.y()))));
    SendMouse(tool, QEvent::MouseButtonPress, Qt::LeftButton, closeBox, Qt::LeftButton);
    SendMouse(tool, QEvent::MouseButtonRelease, Qt::LeftButton, closeBox, Qt::NoButton);
    // Press and release on the caption's close box destroy the tool window.
    EXPECT_EQ(nullptr, tool.GetSafeHwnd());

    CWnd top;
    CreateTop(top, 0, 0, 100, 100);
    ClosePane pane;
    ASSERT_TRUE(pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1));
    SendMouse(pane, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 10), Qt::LeftButton);
    SendMouse(pane, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(10, 10), Qt::NoButton);
    EXPECT_NE(nullptr, pane.GetSafeHwnd());
}

} // namespace

namespace {

class LimitedWnd : public CWnd {
protected:
    void OnGetMinMaxInfo(MINMAXINFO* mmi)
    {
        // The smallest and largest size a top-level window may take.
        mmi->ptMinTrackSize = { 60, 40 };
        mmi->ptMaxTrackSize = { 200, 150 };
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LimitedWnd, CWnd)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

TEST(WindowPos, TopLevelSizesKeepWithinTheMinMaxInfo)
{
    LimitedWnd w;
    CreateTop(w, 0, 0, 10, 10);
    CRect r;
    w.GetWindowRect(&r);
    // The 10x10 request at creation is raised to the 60x40 minimum.
    EXPECT_EQ(CSize(60, 40), r.Size());
    w.SetWindowPos(nullptr, 0, 0, 500, 100, SWP_NOMOVE | SWP_NOZORDER);
    w.GetWindowRect(&r);
    // Width 500 is capped to 200; height 100 is within range and kept.
    EXPECT_EQ(CSize(200, 100), r.Size());
    // Children are not limited.
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD, CRect(0, 0, 2, 2), &w, 1));
    child.GetWindowRect(&r);
    // A child is created at its requested 2x2 despite the 60x40 minimum.
    EXPECT_EQ(CSize(2, 2), r.Size());
}

} // namespace

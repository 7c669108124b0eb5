// Frames: the command route (view, frame, application), the layout of bars
// and view, idle processing and the end of the message loop.
#include "WndFixture.h"

#include "Platform/FrameWnd.h"
#include "Platform/WinApp.h"

#include <QTimer>

namespace {

// Shared by the route handlers of every test below, so each test clears it just before the command
// whose entries it checks.
Log g_log;

// Sits at the head of the route and maps only command 10, which the frame maps too, so a "view 10"
// entry shows the view was asked before the frame.
class RouteView : public CWnd {
protected:
    void OnCmd10() { g_log.push_back("view 10"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteView, CWnd)
    ON_COMMAND(10, OnCmd10)
END_MESSAGE_MAP()

class RouteFrame : public CFrameWnd {
protected:
    // Reached for command 10 only when no active view takes it; command 11 is mapped by the
    // application as well, so "frame 11" shows the frame is asked before the application.
    void OnCmd10() { g_log.push_back("frame 10"); }
    void OnCmd11() { g_log.push_back("frame 11"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteFrame, CFrameWnd)
    ON_COMMAND(10, OnCmd10)
    ON_COMMAND(11, OnCmd11)
END_MESSAGE_MAP()

class RouteApp : public CWinApp {
public:
    RouteApp() : CWinApp("Vexal") {}
    int idles = 0;
    // Counts each call but keeps the base class's answer, so the tests can see that idle
    // processing ran without changing whether more idle work is asked for.
    BOOL OnIdle(LONG count) override
    {
        ++idles;
        return CWinApp::OnIdle(count);
    }
    // Run and AfxWinMain below are expected to return 7, which shows their result is this value.
    int ExitInstance() override { return 7; }

protected:
    // Command 11 never reaches here while the frame maps it; command 12 is mapped only here, so it
    // shows the route ends at the application.
    void OnCmd11() { g_log.push_back("app 11"); }
    void OnCmd12() { g_log.push_back("app 12"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteApp, CWinApp)
    ON_COMMAND(11, OnCmd11)
    ON_COMMAND(12, OnCmd12)
END_MESSAGE_MAP()

TEST(Frame, CommandsGoToTheViewThenTheFrameThenTheApplication)
{
    RouteApp app;
    auto* frame = new RouteFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Vexal", WS_POPUP, CRect(0, 0, 200, 100)));
    RouteView view;
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    // Making the view active is what puts it at the head of the frame's route; its parent is the
    // frame, so both parent-frame lookups give the frame, while the top frame has none.
    frame->SetActiveView(&view);
    EXPECT_EQ(frame, view.GetParentFrame());
    EXPECT_EQ(frame, view.GetTopLevelFrame());
    EXPECT_EQ(nullptr, frame->GetParentFrame());
    const struct {
        UINT id;
        Log expected;
    } cases[] = { { 10, { "view 10" } }, { 11, { "frame 11" } }, { 12, { "app 12" } }, { 13, {} } };
    for (const auto& c : cases) {
        g_log.clear();
        frame->SendMessage(WM_COMMAND, c.id);
        EXPECT_EQ(c.expected, g_log) << c.id;
    }
    frame->DestroyWindow();
}

class SelfDeletingView : public RouteView {
public:
    // Deletes the object once its window is gone, so the frame is left holding a pointer to freed
    // memory unless it drops the view from its route.
    void PostNcDestroy() override { delete this; }
};

TEST(Frame, ViewThatGoesLeavesTheRouteAndTheFocusToTheFrame)
{
    RouteApp app;
    auto* frame = new RouteFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Vexal", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100)));
    auto* view = new SelfDeletingView;
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    frame->SetActiveView(view);
    view->DestroyWindow();
    // The frame forgets its active view when that view's window is destroyed, so command 10 below
    // falls through to the frame's own handler.
    EXPECT_EQ(nullptr, frame->GetActiveView());
    g_log.clear();
    frame->SendMessage(WM_COMMAND, 10);
    EXPECT_EQ((Log{ "frame 10" }), g_log);
    frame->SetFocus();
    EXPECT_EQ(frame, CWnd::GetFocus());
    frame->DestroyWindow();
}

// A bar that takes a strip of the frame's client area for itself.
class StripBar : public CWnd {
public:
    StripBar(bool top, int height) : m_top(top), m_height(height) {}

protected:
    // Carves m_height off the top or bottom of the space left in layout->rect, adds it to
    // sizeTotal.cy and places the bar in the carved strip. For example, a top bar of 20 given
    // (0,0,200,100) takes (0,0,200,20) and leaves (0,20,200,100) for those after it.
    LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        CRect r(layout->rect);
        if (m_top) {
            r.bottom = r.top + m_height;
            layout->rect.top += m_height;
        } else {
            r.top = r.bottom - m_height;
            layout->rect.bottom -= m_height;
        }
        layout->sizeTotal.cy += m_height;
        AfxRepositionWindow(layout, m_hWnd, &r);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    bool m_top;
    int m_height;
};
BEGIN_MESSAGE_MAP(StripBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CRect ChildRect(CWnd& w)
{
    CRect r;
    w.GetWindowRect(&r);
    // The window rect is in screen coordinates; converting it to the parent's client coordinates
    // makes it comparable with the rects the layout hands out.
    w.GetParent()->ScreenToClient(&r);
    return r;
}

TEST(Frame, BarsTakeTheirStripsAndTheViewTheRest)
{
    RouteApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Vexal", WS_POPUP, CRect(0, 0, 200, 100)));
    app.m_pMainWnd = frame;
    StripBar toolbar(true, 20), status(false, 10);
    CWnd view;
    ASSERT_TRUE(toolbar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), frame, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(status.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), frame, AFX_IDW_STATUS_BAR));
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(), frame, AFX_IDW_PANE_FIRST));

    // The 200x100 client loses 20 at the top to the toolbar and 10 at the bottom to the status
    // bar, so the view gets (0,20,200,90).
    frame->RecalcLayout();
    EXPECT_EQ(CRect(0, 0, 200, 20), ChildRect(toolbar));
    EXPECT_EQ(CRect(0, 90, 200, 100), ChildRect(status));
    EXPECT_EQ(CRect(0, 20, 200, 90), ChildRect(view));

    // A query moves nothing.
    CRect left;
    const CRect bigger(0, 0, 300, 300);
    // The id range covers both bars; given a 300x300 rectangle, the query takes the same strips
    // and reports (0,20,300,290) for the pane, while the view keeps its old place.
    frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &left, &bigger);
    EXPECT_EQ(CRect(0, 20, 300, 290), left);
    EXPECT_EQ(CRect(0, 20, 200, 90), ChildRect(view));

    // Resizing the frame lays it out again; a delayed layout waits for idle.
    frame->SetWindowPos(nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    // At height 150 the status bar moves to 140..150 and the view grows to (0,20,200,140).
    EXPECT_EQ(CRect(0, 20, 200, 140), ChildRect(view));
    frame->m_rectBorder = CRect(5, 5, 5, 5);
    frame->DelayRecalcLayout();
    // Nothing moves until idle: the delayed layout is only marked here.
    EXPECT_EQ(CRect(0, 20, 200, 140), ChildRect(view));
    app.OnIdle(0);
    // The 5-pixel border shrinks the space to (5,5,195,145); the strips of 20 and 10 then leave
    // (5,25,195,135) for the view.
    EXPECT_EQ(CRect(5, 25, 195, 135), ChildRect(view));
    frame->DestroyWindow();
    // Destroying the main window clears m_pMainWnd and leaves a quit message with code 0, which is
    // taken here so it does not end a later loop.
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    int code = -1;
    EXPECT_TRUE(AfxTakeQuitMessage(&code));
    EXPECT_EQ(0, code);
}

TEST(Frame, RunIdlesUntilTheMainWindowGoes)
{
    RouteApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Vexal", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50)));
    app.m_pMainWnd = frame;
    // The posted close is handled inside Run's loop; destroying the main window ends it, and Run
    // returns ExitInstance's 7 after at least one idle call.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(7, app.Run());
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_GT(app.idles, 0);
}

} // namespace

namespace {

// Ends its modal loop on the third idle kick.
class ModalWnd : public CWnd {
public:
    int kicks = 0;
    Log seen;

protected:
    LRESULT OnKickIdle(WPARAM, LPARAM count)
    {
        ++kicks;
        // Idle counts start at 0, so the third kick ends the loop with IDCANCEL_TEST, which
        // RunModalLoop then returns.
        if (count == 2)
            EndModalLoop(IDCANCEL_TEST);
        return 0;
    }
    LRESULT OnPrivate(WPARAM wp, LPARAM)
    {
        seen.push_back(Fmt("private %d", int(wp)));
        return 0;
    }
    DECLARE_MESSAGE_MAP()

public:
    static constexpr int IDCANCEL_TEST = 2;
};
BEGIN_MESSAGE_MAP(ModalWnd, CWnd)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_MESSAGE(WM_USER + 5, OnPrivate)
END_MESSAGE_MAP()

TEST(ModalLoop, RunsWithIdleKicksUntilEnded)
{
    ModalWnd w;
    CreateTop(w, 0, 0, 20, 20);
    // Posted before the loop starts, so it is dispatched by the modal loop itself and shows up in
    // seen.
    w.PostMessage(WM_USER + 5, 1);
    EXPECT_EQ(ModalWnd::IDCANCEL_TEST, w.RunModalLoop());
    EXPECT_EQ(3, w.kicks);
    EXPECT_EQ((Log{ "private 1" }), w.seen);
}

// The application's idle work runs while GetMessage waits; it must see a
// loop inside the message loop there.
TEST(MessageQueue, AWaitInGetMessageCountsAsANestedLoop)
{
    ModalWnd a;
    CreateTop(a, 0, 0, 20, 20);
    bool nested = false;
    // Fires only while GetMessage waits, so it samples AfxInNestedLoop from inside that wait, then
    // posts the message the wait is filtered for so the wait can end.
    QTimer::singleShot(0, [&] {
        nested = AfxInNestedLoop();
        a.PostMessage(WM_USER + 5, 1);
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, a.GetSafeHwnd(), WM_USER + 5, WM_USER + 5));
    EXPECT_TRUE(nested);
    // Once GetMessage has returned, the nesting it counted is over.
    EXPECT_FALSE(AfxInNestedLoop());
}

TEST(MessageQueue, OwnLoopTakesMessagesAndLeavesTheRestDispatched)
{
    ModalWnd a, b;
    CreateTop(a, 0, 0, 20, 20);
    CreateTop(b, 50, 0, 20, 20);
    a.PostMessage(WM_USER + 5, 1);
    b.PostMessage(WM_USER + 5, 2);
    a.PostMessage(WM_USER + 6, 3);
    MSG msg;
    // Only a's messages in the private range are taken here.
    ASSERT_TRUE(GetMessage(&msg, a.GetSafeHwnd(), WM_USER + 5, WM_USER + 6));
    EXPECT_EQ(UINT(WM_USER + 5), msg.message);
    EXPECT_EQ(1u, msg.wParam);
    // After taking a's first message, a's WM_USER+6 (wParam 3) is still queued and seen with an
    // open filter; after it is removed, a has nothing left.
    EXPECT_TRUE(PeekMessage(&msg, a.GetSafeHwnd(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_TRUE(PeekMessage(&msg, a.GetSafeHwnd(), 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, a.GetSafeHwnd(), 0, 0, PM_REMOVE));
    // b's message was queued too; it is dispatched once the loop is done.
    EXPECT_TRUE(b.seen.empty());
    ASSERT_TRUE(SpinUntil([&] { return !b.seen.empty(); }));
    EXPECT_EQ((Log{ "private 2" }), b.seen);
    EXPECT_TRUE(a.seen.empty());
}

} // namespace

namespace {

class StartApp : public RouteApp {
public:
    BOOL succeed = TRUE;
    // Posts the close before returning, so on success the loop ends at once; on failure the frame
    // is left with m_pMainWnd set for AfxWinMain to deal with.
    BOOL InitInstance() override
    {
        auto* frame = new CFrameWnd;
        if (!frame->Create(nullptr, "Vexal", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 40)))
            return FALSE;
        m_pMainWnd = frame;
        frame->PostMessage(WM_CLOSE);
        return succeed;
    }
};

TEST(WinMain, RunsTheLoopOrEndsAtOnceWhenStartFails)
{
    char name[] = "vexal";
    char* argv[] = { name, nullptr };
    // In both runs AfxWinMain returns ExitInstance's 7 and leaves m_pMainWnd null, while idle
    // calls happen only when InitInstance succeeded and the loop ran.
    for (BOOL succeed : { TRUE, FALSE }) {
        StartApp app;
        app.succeed = succeed;
        EXPECT_EQ(7, AfxWinMain(1, argv));
        EXPECT_EQ(nullptr, app.m_pMainWnd);
        EXPECT_EQ(succeed ? 1 : 0, app.idles > 0 ? 1 : 0);
        int code;
        // After a successful run the loop has consumed its quit message; after a failed start, any
        // quit left behind is taken here so the next run does not see it.
        EXPECT_FALSE(AfxTakeQuitMessage(&code) && succeed);
    }
    // Lets the events left by the two runs run here rather than during a later test.
    QApplication::processEvents();
}

} // namespace

namespace {

class IdleFrame : public CFrameWnd {
public:
    int updates = 0;

protected:
    // Counts the idle update messages this frame gets; each test frame starts at zero.
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++updates;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(IdleFrame, CFrameWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

TEST(Frame, IdleUpdatesReachTheMainWindowAndVisibleFloatingFrames)
{
    RouteApp app;
    auto* main = new IdleFrame;
    auto* floating = new IdleFrame;
    auto* hidden = new IdleFrame;
    ASSERT_TRUE(main->Create(nullptr, "Vexal", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(floating->Create(nullptr, "Bar", WS_POPUP | WS_VISIBLE, CRect(60, 0, 90, 30), main));
    ASSERT_TRUE(hidden->Create(nullptr, "Bar", WS_POPUP, CRect(60, 0, 90, 30), main));
    app.m_pMainWnd = main;
    // The first idle pass does the update work and asks for more; the second, with count 1, asks
    // for none. Updates reach the main window and the visible frame it owns, but not the hidden
    // one.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(1, main->updates);
    EXPECT_EQ(1, floating->updates);
    EXPECT_EQ(0, hidden->updates);
    main->DestroyWindow();
    int code;
    // Destroying the main window left a quit message, taken here so it does not end a later loop.
    EXPECT_TRUE(AfxTakeQuitMessage(&code));
}

} // namespace

// A top-level window's rectangles follow where the desktop puts it: the
// window rectangle is the toolkit window's inner geometry, and whatever
// decoration the desktop draws lies outside it.
#include "WndFixture.h"

#include <QWidget>

namespace {

TEST(TopLevelGeometry, FollowsAMoveByTheDesktopWhateverItsDecoration)
{
    Log log;
    LoggingWnd top(log, "top");
    CreateTop(top, 100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    QWidget* frame = WndFrameWidget(top.GetSafeHwnd());
    // The desktop moves the decorated window by its outer corner.
    frame->move(240, 160);
    ASSERT_TRUE(SpinUntil([&] {
        CRect r;
        top.GetWindowRect(&r);
        return r.left != 100;
    }));
    const QPoint inner = frame->mapToGlobal(QPoint(0, 0));
    CRect window;
    top.GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(inner.x(), inner.y()));
    EXPECT_EQ(window.Size(), CSize(frame->width(), frame->height()));

    const QPoint client = WndClientWidget(top.GetSafeHwnd())->mapToGlobal(QPoint(0, 0));
    CPoint origin(0, 0);
    top.ClientToScreen(&origin);
    EXPECT_EQ(origin, CPoint(client.x(), client.y()));
    log.clear();
    SendMouse(top, QEvent::MouseButtonPress, Qt::LeftButton, client + QPoint(5, 7), Qt::LeftButton);
    EXPECT_EQ(log, (Log{ "top down 1 5,7" }));
    EXPECT_EQ(::WindowFromPoint(POINT{ client.x() + 5, client.y() + 7 }), top.GetSafeHwnd());
    top.DestroyWindow();
}

} // namespace

// Floating a pane out of the main window by dragging it, the floating frame
// it lands in, and docking it back by a double click or a drag.
#include "DockFrame.h"

namespace {

// Packed as signed 16-bit values, so points to the left of or above the pane keep their sign.
LPARAM ClientPoint(CWnd& w, CPoint screen)
{
    w.ScreenToClient(&screen);
    return MAKELPARAM(WORD(short(screen.x)), WORD(short(screen.y)));
}

// Presses on the pane's caption strip and drags it to a screen point; the
// drag loop takes the queued moves and the release.
void DragCaption(CCoolDockBar& pane, CPoint to)
{
    CRect w;
    pane.GetWindowRect(&w);
    const CPoint press = w.TopLeft() + CSize(20, 8);
    // The moves and the release are queued before the press is sent, because the send runs the
    // drag loop and returns only when that loop ends.
    pane.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(pane, press + CSize(5, 5)));
    pane.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(pane, to));
    pane.PostMessage(WM_LBUTTONUP, 0, ClientPoint(pane, to));
    pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(pane, press));
}

CSCBMiniDockFrameWnd* FloatingFrameOf(CControlBar& bar)
{
    // Null while docked, and also when the frame above the bar is not of this mini frame type.
    return bar.IsFloating() ? DYNAMIC_DOWNCAST(CSCBMiniDockFrameWnd, bar.GetParentFrame()) : nullptr;
}

TEST(SCBMiniDockFrameWnd, ADragFloatsThePaneInAFrameWithoutCaption)
{
    DockFrame f;
    EXPECT_TRUE(f.Picture("float_before.png"));
    DragCaption(f.properties, CPoint(1300, 700));
    f.Idle();
    CSCBMiniDockFrameWnd* floating = FloatingFrameOf(f.properties);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->IsWindowVisible());
    // A frame holding the pane has no caption, no system menu and no MFS_4THICKFRAME style.
    EXPECT_EQ(floating->GetStyle() & (WS_CAPTION | WS_SYSMENU | MFS_4THICKFRAME), 0u);
    EXPECT_EQ(f.properties.GetDockSide(), UINT(AFX_IDW_DOCKBAR_FLOAT));
    // The frame fits the pane: its client area is the floating size less 4.
    CRect client;
    floating->GetClientRect(&client);
    EXPECT_EQ(client.Size(), f.properties.GetSizeFloat() - CSize(4, 4));
    CRect window;
    floating->GetWindowRect(&window);
    // The frame lands over the drop point.
    EXPECT_TRUE(window.PtInRect(CPoint(1300, 700)));
    // The right side is left to the others; its dock bar keeps the pane's place.
    EXPECT_EQ(f.InFrame(*f.DockBar(AFX_IDW_DOCKBAR_RIGHT)).Width(), 0);
    // FindBar gives a positive index for the placeholder that stands in for the pane.
    EXPECT_GT(f.DockBar(AFX_IDW_DOCKBAR_RIGHT)->FindBar(static_cast<CControlBar*>(AfxPlaceHolderOf(&f.properties))), 0);
    EXPECT_TRUE(f.Picture("float_main.png"));
    EXPECT_TRUE(DockFrame::SavePicture(*floating, "float_frame.png"));
}

TEST(SCBMiniDockFrameWnd, ItsSizeIsThePanesFloatingSizeAndItsMinimumThePanes)
{
    DockFrame f;
    f.frame->FloatControlBar(&f.properties, CPoint(900, 200));
    f.Idle();
    CSCBMiniDockFrameWnd* floating = FloatingFrameOf(f.properties);
    ASSERT_NE(floating, nullptr);
    CRect window, client;
    floating->GetWindowRect(&window);
    floating->GetClientRect(&client);
    // The frame's border sizes, added below to the wanted 300 by 200 client.
    const CSize borders = window.Size() - client.Size();
    floating->SetWindowPos(nullptr, 0, 0, 300 + borders.cx, 200 + borders.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    f.Idle();
    // The floating size follows the resize and is 4 larger than the client each way.
    EXPECT_EQ(f.properties.GetSizeFloat(), CSize(304, 204));
    floating->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(300, 200));

    MINMAXINFO mmi = {};
    floating->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The minimum track size works out to 41 by 36, and a resize to 5 by 5 is raised to exactly
    // that.
    EXPECT_EQ(mmi.ptMinTrackSize.x, 37 - 4 + 8);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 32 - 4 + 8);
    floating->SetWindowPos(nullptr, 0, 0, 5, 5, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    floating->GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(41, 36));
}

TEST(SCBMiniDockFrameWnd, ADoubleClickDocksThePaneBackInItsPlace)
{
    DockFrame f;
    const CRect docked = f.InFrame(f.properties);
    f.frame->FloatControlBar(&f.properties, CPoint(900, 200));
    f.Idle();
    ASSERT_NE(FloatingFrameOf(f.properties), nullptr);
    const HWND floating = FloatingFrameOf(f.properties)->GetSafeHwnd();
    // A double click in the floating pane docks it back and destroys the floating frame.
    f.properties.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 2));
    f.Idle();
    EXPECT_FALSE(f.properties.IsFloating());
    EXPECT_FALSE(IsWindow(floating));
    EXPECT_EQ(f.properties.GetDockSide(), UINT(AFX_IDW_DOCKBAR_RIGHT));
    // The pane is back in the same rectangle on the right, and its placeholder is gone from the
    // dock bar.
    EXPECT_EQ(f.InFrame(f.properties), docked);
    EXPECT_EQ(f.DockBar(AFX_IDW_DOCKBAR_RIGHT)->FindBar(static_cast<CControlBar*>(AfxPlaceHolderOf(&f.properties))), -1);
    EXPECT_TRUE(f.Picture("float_after_double_click.png"));
}

TEST(SCBMiniDockFrameWnd, ADragOntoTheRightEdgeDocksThePaneThere)
{
    DockFrame f;
    f.frame->FloatControlBar(&f.properties, CPoint(900, 200));
    f.Idle();
    ASSERT_NE(FloatingFrameOf(f.properties), nullptr);
    CRect frame, top;
    f.frame->GetWindowRect(&frame);
    f.DockBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&top);
    // Dropped 10 pixels in from the frame's right and 30 pixels below the top dock bar.
    DragCaption(f.properties, CPoint(frame.right - 10, top.bottom + 30));
    f.Idle();
    EXPECT_FALSE(f.properties.IsFloating());
    EXPECT_EQ(f.properties.GetDockSide(), UINT(AFX_IDW_DOCKBAR_RIGHT));
    // Docked on the right, its right edge sits at kWidth + 2.
    EXPECT_EQ(f.InFrame(f.properties).right, DockFrame::kWidth + 2);
    EXPECT_TRUE(f.Picture("float_after_drag.png"));
}

TEST(SCBMiniDockFrameWnd, AFrameHoldingAnotherBarKeepsItsCaption)
{
    DockFrame f;
    f.frame->FloatControlBar(&f.toolbar, CPoint(900, 200));
    f.Idle();
    auto* floating = DYNAMIC_DOWNCAST(CSCBMiniDockFrameWnd, f.toolbar.GetParentFrame());
    ASSERT_NE(floating, nullptr);
    // A toolbar's floating frame keeps its caption and holds no size bar.
    EXPECT_EQ(floating->GetStyle() & WS_CAPTION, DWORD(WS_CAPTION));
    EXPECT_EQ(floating->GetSizeBar(), nullptr);
}

} // namespace

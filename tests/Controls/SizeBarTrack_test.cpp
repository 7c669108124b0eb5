// Dragging a docked pane's edge with the mouse: thickness and length along
// the row, the limits, the ways a drag ends and the tracker.
#include "DockFrame.h"

#include "Platform/Dc.h"

#include <functional>

namespace {

// A point on the middle of one edge of a bar, inside its visible part.
CPoint OnEdge(CWnd& bar, UINT hit)
{
    // Points lie 4 pixels in from the right or bottom and 3 from the left or top; any other hit
    // code is taken as the bottom edge.
    CRect w;
    bar.GetWindowRect(&w);
    switch (hit) {
    case HTRIGHT: return CPoint(w.right - 4, w.CenterPoint().y);
    case HTLEFT: return CPoint(w.left + 3, w.CenterPoint().y);
    case HTTOP: return CPoint(w.CenterPoint().x, w.top + 3);
    default: return CPoint(w.CenterPoint().x, w.bottom - 4);
    }
}

void Drag(CWnd& bar, UINT hit, CSize by, bool release = true)
{
    const CPoint from = OnEdge(bar, hit);
    // The move before the press puts the pointer over the edge first; the two moves then go
    // halfway and then the full distance.
    PlayMouse(WM_MOUSEMOVE, from);
    PlayMouse(WM_LBUTTONDOWN, from);
    PlayMouse(WM_MOUSEMOVE, from + CSize(by.cx / 2, by.cy / 2));
    PlayMouse(WM_MOUSEMOVE, from + by);
    // Without the release the drag stays open for the test to end.
    if (release)
        PlayMouse(WM_LBUTTONUP, from + by);
}

// The Properties pane docked below the Model pane, on the Model pane's row.
void StackOnTheLeft(DockFrame& f)
{
    f.properties.DockBeside(&f.model, AFX_IDW_DOCKBAR_BOTTOM);
    // The layout is redone before the test reads any size.
    f.frame->RecalcLayout();
    f.Idle();
}

TEST(SizeBarTrack, MovesToSizesWithinTheLimits)
{
    // The model pane starts 200 thick, so +30 gives 230 and -50 gives 150; the room allows 200 +
    // 248 - 2 = 446, and 33 is its minimum. The right pane also starts at 200, so moving its left
    // edge 40 to the left gives 240. When stacked, 440 is two panes of 220 each.
    struct Case {
        const char* name;
        bool stacked;
        CCoolDockBar DockFrame::*pane;
        UINT hit;
        CSize by;
        std::function<int(DockFrame&)> size;
        int expected;
    };
    // The middle of the frame is 640 - 2 * (200 - 4) = 248 wide, less 2 of room.
    const Case cases[] = {
        { "left pane wider", false, &DockFrame::model, HTRIGHT, CSize(30, 0), [](DockFrame& f) { return int(f.model.GetSizeVert().cx); }, 230 },
        { "left pane narrower", false, &DockFrame::model, HTRIGHT, CSize(-50, 0), [](DockFrame& f) { return int(f.model.GetSizeVert().cx); }, 150 },
        { "at most the room", false, &DockFrame::model, HTRIGHT, CSize(1000, 0), [](DockFrame& f) { return int(f.model.GetSizeVert().cx); }, 446 },
        { "at least the minimum", false, &DockFrame::model, HTRIGHT, CSize(-1000, 0), [](DockFrame& f) { return int(f.model.GetSizeVert().cx); }, 33 },
        { "right pane by its left edge", false, &DockFrame::properties, HTLEFT, CSize(-40, 0), [](DockFrame& f) { return int(f.properties.GetSizeVert().cx); }, 240 },
        { "bottom pane by its top edge", false, &DockFrame::messages, HTTOP, CSize(0, -60), [](DockFrame& f) { return int(f.messages.GetSizeHorz().cy); }, 260 },
        { "along the row: length moves over", true, &DockFrame::model, HTBOTTOM, CSize(0, 40),
          [](DockFrame& f) { return int(f.model.GetSizeVert().cy + f.properties.GetSizeVert().cy); }, -1 },
        { "along the row: the lower pane stops at its minimum", true, &DockFrame::model, HTBOTTOM, CSize(0, 1000),
          [](DockFrame& f) { return int(f.properties.GetSizeVert().cy); }, 32 },
        { "along the row: both panes take the new thickness", true, &DockFrame::properties, HTRIGHT, CSize(20, 0),
          [](DockFrame& f) { return int(f.model.GetSizeVert().cx + f.properties.GetSizeVert().cx); }, 440 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockFrame f;
        if (c.stacked)
            StackOnTheLeft(f);
        // The member pointer picks which pane of this fresh frame is dragged.
        CCoolDockBar& pane = f.*c.pane;
        // Lengths are read before the drag for the case whose expected value is -1: the model pane
        // must gain 40 and the Properties pane lose the same 40.
        const int modelLength = f.model.GetSizeVert().cy, propertiesLength = f.properties.GetSizeVert().cy;
        Drag(pane, c.hit, c.by);
        // The release has ended tracking in every case.
        EXPECT_FALSE(pane.IsTracking());
        if (c.expected >= 0) {
            EXPECT_EQ(c.size(f), c.expected);
        } else {
            EXPECT_EQ(f.model.GetSizeVert().cy, modelLength + 40);
            EXPECT_EQ(f.properties.GetSizeVert().cy, propertiesLength - 40);
        }
        f.Idle();
    }
}

TEST(SizeBarTrack, TheLayoutWaitsForTheEndOfTheDrag)
{
    DockFrame f;
    const CRect before = f.InFrame(f.model);
    Drag(f.model, HTRIGHT, CSize(30, 0), false);
    // While the button is held the size already follows the move, 200 + 30, but the panes are not
    // laid out again until the release.
    EXPECT_TRUE(f.model.IsTracking());
    EXPECT_EQ(f.model.GetSizeVert().cx, 230);
    EXPECT_EQ(f.InFrame(f.model), before);
    PlayMouse(WM_LBUTTONUP, OnEdge(f.model, HTRIGHT) + CSize(30, 0));
    f.Idle();
    EXPECT_EQ(f.InFrame(f.model).Width(), 230);
    EXPECT_TRUE(f.Picture("dock_frame_left_wider.png"));
}

TEST(SizeBarTrack, ARightPressOrALostCaptureEndsTheDragKeepingTheSizes)
{
    struct Case {
        const char* name;
        std::function<void(DockFrame&)> end;
    };
    // Either a right press or another window taking the capture ends the drag.
    const Case cases[] = {
        { "right press", [](DockFrame& f) { PlayMouse(WM_RBUTTONDOWN, OnEdge(f.model, HTRIGHT)); PlayMouse(WM_RBUTTONUP, OnEdge(f.model, HTRIGHT)); } },
        { "capture taken", [](DockFrame& f) { f.children[1].SetCapture(); ReleaseCapture(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockFrame f;
        Drag(f.model, HTRIGHT, CSize(25, 0), false);
        ASSERT_TRUE(f.model.IsTracking());
        c.end(f);
        EXPECT_FALSE(f.model.IsTracking());
        EXPECT_NE(CWnd::GetCapture(), &f.model);
        // The 225 reached by the last move, 200 + 25, is kept.
        EXPECT_EQ(f.model.GetSizeVert().cx, 225);
        // Lets go of the left button that the drag pressed, so the next case starts with it up.
        PlayMouse(WM_LBUTTONUP, CPoint(0, 0));
    }
}

// In a main window too small for its panes, or for a pane below its
// minimum, the edge cannot move that way; the limits never cross.
TEST(SizeBarTrack, NoRoomAndNoSpareLeaveTheEdgeWhereItIs)
{
    struct Case {
        const char* name;
        int frameWidth;
        int thickness;
        CSize by;
        int expected;
    };
    // In a 300-wide frame a 200 pane has no room to grow but can shrink by 40; a 20 pane, under
    // its minimum, cannot shrink further but may grow to 30.
    const Case cases[] = {
        { "no room to grow", 300, 200, CSize(40, 0), 200 },
        { "no room, shrinking", 300, 200, CSize(-40, 0), 160 },
        { "below its minimum", 640, 20, CSize(-10, 0), 20 },
        { "below its minimum, growing", 640, 20, CSize(10, 0), 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockFrame f(c.frameWidth, 300);
        f.model.SetSizeVert(CSize(c.thickness, f.model.GetSizeVert().cy));
        f.frame->RecalcLayout();
        Drag(f.model, HTRIGHT, c.by, false);
        ASSERT_TRUE(f.model.IsTracking());
        // The lower limit never passes the upper one, even with no room.
        EXPECT_LE(f.model.GetTrackMin(), f.model.GetTrackMax());
        // The release at (0,0) is far off, yet the size stays what the last move gave.
        PlayMouse(WM_LBUTTONUP, CPoint(0, 0));
        EXPECT_EQ(f.model.GetSizeVert().cx, c.expected);
    }
}

TEST(SizeBarTrack, TheTrackerDrawnTwiceLeavesTheOverlayAsItWas)
{
    DockFrame f;
    Drag(f.model, HTRIGHT, CSize(20, 0), false);
    ASSERT_TRUE(f.model.IsTracking());
    CRect frame, edge;
    f.frame->GetWindowRect(&frame);
    f.model.GetWindowRect(&edge);
    // The tracker stands 20 pixels right of the edge, across the dock bar.
    const CPoint at(edge.right - 3 + 20 - frame.left, edge.CenterPoint().y - frame.top);
    // Reads through a whole-window DC, which is why at is measured from the frame's window origin,
    // and counts how many of the three neighbouring pixels there are not black.
    auto lit = [&] {
        CDC* dc = f.frame->GetDCEx(nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
            n += dc->GetPixel(at.x + dx, at.y) != RGB(0, 0, 0);
        f.frame->ReleaseDC(dc);
        return n;
    };
    EXPECT_GT(lit(), 0);
    EXPECT_TRUE(f.Picture("dock_tracker.png"));
    // Each DrawTracker toggles the overlay: once more takes it away, and a second call brings it
    // back.
    f.model.DrawTracker();
    EXPECT_EQ(lit(), 0);
    f.model.DrawTracker();
    EXPECT_GT(lit(), 0);
    // Ending the drag takes the tracker down.
    PlayMouse(WM_LBUTTONUP, OnEdge(f.model, HTRIGHT));
    EXPECT_EQ(lit(), 0);
}

} // namespace

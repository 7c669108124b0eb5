// Pixel tests of CDC: edges, pens, arcs, mapping, raster operations, clipping.
#include "DcFixture.h"
#include "Platform/SysColors.h"

#include <functional>
#include <vector>
#include <string>

namespace {

// The tests expect a fresh DcCanvas to read kWhite everywhere and the default pen to draw kBlack,
// so these two constants stand for untouched and inked pixels throughout.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// The outline of Rectangle(5, 4, 25, 20) covers x 5..24 and y 4..19. The right and bottom
// coordinates lie one past the last pixel, for a cosmetic pen, a one-pixel pen and an ellipse
// alike.
TEST(DcShapes, RectangleAndEllipseExcludeRightAndBottomEdges)
{
    struct Case {
        const char* name;
        bool ellipse;
        int width; // pen width
    };
    // Width 0 is the cosmetic pen; both pen widths must give the same one-pixel outline.
    const Case cases[] = {{"rect_cosmetic", false, 0}, {"rect_one", false, 1}, {"ellipse_cosmetic", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DcCanvas canvas(40, 30);
        CPen pen(PS_SOLID, c.width, kBlack);
        canvas.dc.SelectObject(&pen);
        // With the hollow brush only the outline is drawn, so an inside pixel such as (6, 5) must
        // stay white.
        canvas.dc.SelectStockObject(NULL_BRUSH);
        if (c.ellipse)
            canvas.dc.Ellipse(5, 4, 25, 20);
        else
            canvas.dc.Rectangle(5, 4, 25, 20);
        canvas.Save(std::string("dc_") + c.name);
        // A QRect built from two points includes both corners, so this is the 20 x 16 pixel box
        // from (5, 4) to (24, 19).
        EXPECT_EQ(canvas.InkBox(), QRect(QPoint(5, 4), QPoint(24, 19)));
        // An ellipse does not touch the corners of its bounding box, so for it only the ink box is
        // checked.
        if (!c.ellipse) {
            EXPECT_EQ(canvas.Pixel(5, 4), kBlack);
            EXPECT_EQ(canvas.Pixel(24, 19), kBlack);
            EXPECT_EQ(canvas.Pixel(6, 5), kWhite);
        }
    }
}

// With no pen only the fill is drawn, and it ends two short of right and bottom. Rectangle(2, 2,
// 12, 12) fills x and y 2..10, one pixel less each way than the outlined box 2..11 in the test
// above.
TEST(DcShapes, NullPenRectangleFillsOneLessEachWay)
{
    DcCanvas canvas(30, 30);
    CBrush brush(RGB(0, 0, 255));
    canvas.dc.SelectStockObject(NULL_PEN);
    canvas.dc.SelectObject(&brush);
    canvas.dc.Rectangle(2, 2, 12, 12);
    EXPECT_EQ(canvas.InkBox(), QRect(QPoint(2, 2), QPoint(10, 10)));
}

// LineTo inks its start point and every pixel toward the end point, but not the end point itself,
// in each direction. For 2,5 -> 12,5 the last ink is at x 11 and x 12 stays white; for 12,5 -> 2,5
// the last ink is at x 3.
TEST(DcLines, LineExcludesItsEndPoint)
{
    struct Case {
        int x0, y0, x1, y1;
        QPoint last, excluded;
    };
    const Case cases[] = {
        {2, 5, 12, 5, {11, 5}, {12, 5}},
        {12, 5, 2, 5, {3, 5}, {2, 5}},
        {4, 1, 4, 11, {4, 10}, {4, 11}},
        {1, 1, 9, 9, {8, 8}, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        DcCanvas canvas(16, 16);
        canvas.dc.MoveTo(c.x0, c.y0);
        canvas.dc.LineTo(c.x1, c.y1);
        EXPECT_EQ(canvas.Pixel(c.x0, c.y0), kBlack);
        EXPECT_EQ(canvas.Pixel(c.last.x(), c.last.y()), kBlack);
        EXPECT_EQ(canvas.Pixel(c.excluded.x(), c.excluded.y()), kWhite);
        // The current position moves to the end point, so a following LineTo starts at the pixel
        // this line left out.
        EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(c.x1, c.y1));
    }
}

// A cosmetic PS_DOT line alternates three pixels on and three off from its start: x 0..2 black,
// 3..5 gap, 6..8 black, which is what (x / 3) % 2 computes. The gaps take the background colour in
// OPAQUE mode and keep whatever lies underneath in TRANSPARENT mode.
TEST(DcLines, DottedPenAlternatesThreeOnThreeOffAndFillsGapsWhenOpaque)
{
    for (int mode : {OPAQUE, TRANSPARENT}) {
        SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
        DcCanvas canvas(40, 8);
        // Red underneath tells transparent gaps apart from the green that opaque gaps take.
        canvas.dc.FillSolidRect(0, 0, 40, 8, RGB(255, 0, 0));
        CPen dotted(PS_DOT, 0, kBlack);
        canvas.dc.SelectObject(&dotted);
        canvas.dc.SetBkMode(mode);
        canvas.dc.SetBkColor(RGB(0, 255, 0));
        canvas.dc.MoveTo(0, 3);
        canvas.dc.LineTo(30, 3);
        canvas.Save(mode == OPAQUE ? "dc_dot_opaque" : "dc_dot_transparent");
        const COLORREF gap = mode == OPAQUE ? RGB(0, 255, 0) : RGB(255, 0, 0);
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(canvas.Pixel(x, 3), (x / 3) % 2 == 0 ? kBlack : gap) << "x=" << x;
        // The row above the line stays red, so a cosmetic dotted line is one pixel high.
        EXPECT_EQ(canvas.Pixel(5, 2), RGB(255, 0, 0));
    }
}

// Under MM_HIMETRIC 2540 logical units make 96 device pixels. A line from x 0 to 2540 therefore
// lands on pixels 0..95, with its end pixel 96 left out, and a width-0 pen stays one pixel high
// however the units scale.
TEST(DcLines, CosmeticPenStaysOnePixelUnderHimetric)
{
    DcCanvas canvas(100, 60);
    canvas.dc.SetMapMode(MM_HIMETRIC);
    CPen cosmetic(PS_SOLID, 0, kBlack);
    canvas.dc.SelectObject(&cosmetic);
    canvas.dc.MoveTo(0, -1000);
    canvas.dc.LineTo(2540, -1000);
    const QRect ink = canvas.InkBox();
    EXPECT_EQ(ink.height(), 1);
    EXPECT_EQ(ink.left(), 0);
    EXPECT_EQ(ink.right(), 95);
}

// At 96 pixels per inch, 2540 hundredths of a millimetre give 96 pixels, and logical y grows
// upward, so negative logical y maps to positive device y. Worked: 1270 gives 48, and -254 gives
// 254 * 96 / 2540 = 9.6, rounded to 10.
TEST(DcMapping, HimetricCountsHundredthsOfMillimetresWithYUp)
{
    DcCanvas canvas(120, 120);
    CDC& dc = canvas.dc;
    // SetMapMode returns the mode it replaces, which is MM_TEXT for a new canvas.
    EXPECT_EQ(dc.SetMapMode(MM_HIMETRIC), MM_TEXT);
    POINT points[] = {{0, 0}, {2540, -2540}, {1270, -254}};
    dc.LPtoDP(points, 3);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[1].x, 96);
    EXPECT_EQ(points[1].y, 96);
    EXPECT_EQ(points[2].x, 48);
    EXPECT_EQ(points[2].y, 10);
    dc.DPtoLP(points + 1, 1);
    EXPECT_EQ(points[1].x, 2540);
    EXPECT_EQ(points[1].y, -2540);
    SIZE size{96, 48};
    // Converting a SIZE scales the extents without flipping their sign: 96 x 48 pixels give 2540 x
    // 1270, both positive.
    dc.DPtoLP(&size);
    EXPECT_EQ(size.cx, 2540);
    EXPECT_EQ(size.cy, 1270);

    // Origins: the viewport origin moves the device picture, the window origin the logical one.
    dc.SetViewportOrg(10, 20);
    // Logical (-2540, 2540) now sits at the viewport origin, so logical (0, 0) lies 2540 units
    // right and 2540 units lower. That is 96 pixels each way from (10, 20).
    dc.SetWindowOrg(-2540, 2540);
    POINT p{0, 0};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, 10 + 96);
    EXPECT_EQ(p.y, 20 + 96);

    // A rectangle given top-down in y-up units lands with its top on the screen's top.
    dc.SetViewportOrg(0, 0);
    // Both origins go back to zero so that the rectangle below maps the same way as the points
    // above.
    dc.SetWindowOrg(0, 0);
    CBrush brush(RGB(0, 0, 200));
    dc.SelectObject(&brush);
    dc.SelectStockObject(NULL_PEN);
    // Device x runs 10..96 and device y 10..48, since -254 gives 10 and -1270 gives 48. With no
    // pen the fill ends two short, so the ink box reaches (94, 46).
    dc.Rectangle(254, -254, 2540, -1270);
    canvas.Save("dc_himetric");
    EXPECT_EQ(canvas.InkBox(), QRect(QPoint(10, 10), QPoint(94, 46)));
}

// The arc follows the circle counter-clockwise from the ray through the start point to the ray
// through the end point, so swapping the two points draws the other three quarters.
TEST(DcShapes, ArcRunsCounterClockwiseFromStartToEnd)
{
    // East to north is the upper-right quarter; north to east the other three.
    struct Case {
        POINT start, end;
        bool upperRight, lowerRight, upperLeft;
    };
    // The circle is centred on (24, 24) with radius 20. (60, 20) points east, a little above the
    // centre, and (20, 0) points north, a little left of it.
    const Case cases[] = {
        {{60, 20}, {20, 0}, true, false, false},
        {{20, 0}, {60, 20}, false, true, true},
    };
    for (const Case& c : cases) {
        DcCanvas canvas(48, 48);
        canvas.dc.Arc(4, 4, 44, 44, c.start.x, c.start.y, c.end.x, c.end.y);
        canvas.Save(c.upperRight ? "dc_arc_quarter" : "dc_arc_three_quarters");
        // After rounding, the arc passes within a few pixels of each probe point, so any ink in
        // the 7 x 7 square around it counts.
        auto inkNear = [&](int x0, int y0) {
            for (int y = y0 - 3; y <= y0 + 3; ++y)
                for (int x = x0 - 3; x <= x0 + 3; ++x)
                    if (canvas.IsInk(x, y))
                        return true;
            return false;
        };
        // Points on the circle at 45 degrees in each quadrant.
        EXPECT_EQ(inkNear(38, 10), c.upperRight);
        EXPECT_EQ(inkNear(38, 38), c.lowerRight);
        EXPECT_EQ(inkNear(10, 10), c.upperLeft);
    }
}

// Pen and brush share one colour, so every pixel XORed on the first call is XORed back on the
// second.
TEST(DcRaster, XorPenDrawingTwiceRestoresThePicture)
{
    DcCanvas canvas(40, 30);
    // Only the left half is green, so the rectangle crosses both green and white.
    canvas.dc.FillSolidRect(0, 0, 20, 30, RGB(10, 200, 30));
    canvas.dc.SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 0, RGB(0x0A, 0x1E, 0x1E));
    CBrush brush(RGB(0x0A, 0x1E, 0x1E));
    canvas.dc.SelectObject(&pen);
    canvas.dc.SelectObject(&brush);
    canvas.dc.Rectangle(5, 5, 35, 25);
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(10 ^ 0x0A, 200 ^ 0x1E, 30 ^ 0x1E));
    // The edge pixel (5, 5) shows a single XOR as well. The outline and the fill do not both paint
    // it; if they did, the two XORs would cancel there.
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(10 ^ 0x0A, 200 ^ 0x1E, 30 ^ 0x1E));
    // (30, 10) lies over white, so each channel becomes 255 XOR the pen's channel.
    EXPECT_EQ(canvas.Pixel(30, 10), RGB(255 ^ 0x0A, 255 ^ 0x1E, 255 ^ 0x1E));
    canvas.Save("dc_xor_once");
    canvas.dc.Rectangle(5, 5, 35, 25);
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(10, 200, 30));
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(10, 200, 30));
    // (30, 24) is the bottom edge row, because bottom 25 lies one past it; over white it returns
    // to white.
    EXPECT_EQ(canvas.Pixel(30, 24), kWhite);

    // R2_NOT ignores the pen colour and inverts what is there: green (10, 200, 30) becomes (245,
    // 55, 225), and white becomes black.
    canvas.dc.SetROP2(R2_NOT);
    canvas.dc.MoveTo(0, 28);
    canvas.dc.LineTo(40, 28);
    EXPECT_EQ(canvas.Pixel(3, 28), RGB(245, 55, 225));
    EXPECT_EQ(canvas.Pixel(30, 28), kBlack);
}

// Source, destination and pattern have different bit patterns in each channel, so each raster
// operation yields a distinct expected colour. Bitwise operators on COLORREF act per channel
// because each channel is its own byte.
TEST(DcRaster, BlockTransfersApplyTheirRasterOperation)
{
    const COLORREF src = RGB(0xF0, 0x0F, 0x55);
    const COLORREF dst = RGB(0x3C, 0xC3, 0xAA);
    const COLORREF pat = RGB(0x66, 0x99, 0x0F);
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    // NOTSRCCOPY and DSTINVERT mask with 0xFFFFFF because ~ also sets the unused top byte of a
    // COLORREF.
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, src},
        {"SRCAND", SRCAND, src & dst},
        {"SRCPAINT", SRCPAINT, src | dst},
        {"SRCINVERT", SRCINVERT, src ^ dst},
        {"NOTSRCCOPY", NOTSRCCOPY, ~src & 0xFFFFFF},
        {"PATCOPY", PATCOPY, pat},
        {"PATINVERT", PATINVERT, pat ^ dst},
        {"DSTINVERT", DSTINVERT, ~dst & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
        {"MERGECOPY", MERGECOPY, src & pat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DcCanvas from(8, 8), to(8, 8);
        from.dc.FillSolidRect(0, 0, 8, 8, src);
        to.dc.FillSolidRect(0, 0, 8, 8, dst);
        CBrush brush(pat);
        to.dc.SelectObject(&brush);
        // These operations read no source, so they go through PatBlt; the rest take their source
        // from the other canvas.
        if (c.rop == PATCOPY || c.rop == PATINVERT || c.rop == DSTINVERT || c.rop == BLACKNESS || c.rop == WHITENESS)
            EXPECT_TRUE(to.dc.PatBlt(2, 2, 4, 4, c.rop));
        else
            EXPECT_TRUE(to.dc.BitBlt(2, 2, 4, 4, &from.dc, 0, 0, c.rop));
        // The 4 x 4 block at (2, 2) covers x and y 2..5. (6, 6) and (1, 1) lie outside it and must
        // keep the destination colour.
        EXPECT_EQ(to.Pixel(3, 3), c.expected);
        EXPECT_EQ(to.Pixel(6, 6), dst);
        EXPECT_EQ(to.Pixel(1, 1), dst);
    }
}

// A monochrome mask blitted onto colour takes the destination's text colour
// for black and background colour for white; the two ternary codes the
// disabled-image painters use then pick brush or destination by the mask.
TEST(DcRaster, MonochromeMaskSelectsBrushOrDestination)
{
    CDC maskDc;
    maskDc.CreateCompatibleDC(nullptr);
    CBitmap mask;
    // One plane of one bit per pixel makes this 8 x 1 bitmap monochrome.
    mask.CreateBitmap(8, 1, 1, 1, nullptr);
    CBitmap* oldMask = maskDc.SelectObject(&mask);
    maskDc.FillSolidRect(0, 0, 8, 1, kWhite);
    maskDc.SetPixel(1, 0, kBlack);
    // A dark colour written into the monochrome bitmap reads back as black, while the rest of the
    // row stays white.
    maskDc.SetPixel(2, 0, RGB(10, 10, 10));
    EXPECT_EQ(maskDc.GetPixel(2, 0), kBlack);
    EXPECT_EQ(maskDc.GetPixel(3, 0), kWhite);

    const COLORREF dest = RGB(100, 150, 200), brushColor = RGB(255, 0, 0);
    struct Case {
        DWORD rop;
        COLORREF fore, back; // text and background colours of the destination
        COLORREF onBlack, onWhite;
    };
    // The two codes are used with text and background colours swapped. Either way the brush must
    // land where the mask is black (x 1 and 2), and the destination must stay where the mask is
    // white (x 4).
    const Case cases[] = {
        {0x00E20746u, kWhite, kBlack, brushColor, dest},
        {0x00B8074Au, kBlack, kWhite, brushColor, dest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rop);
        DcCanvas canvas(8, 1);
        canvas.dc.FillSolidRect(0, 0, 8, 1, dest);
        canvas.dc.SetTextColor(c.fore);
        canvas.dc.SetBkColor(c.back);
        CBrush brush(brushColor);
        canvas.dc.SelectObject(&brush);
        canvas.dc.BitBlt(0, 0, 8, 1, &maskDc, 0, 0, c.rop);
        EXPECT_EQ(canvas.Pixel(1, 0), c.onBlack);
        EXPECT_EQ(canvas.Pixel(2, 0), c.onBlack);
        EXPECT_EQ(canvas.Pixel(4, 0), c.onWhite);
    }

    // Colour to monochrome: the source's background colour becomes white,
    // into a monochrome bitmap or a one-bit device-independent one alike.
    BITMAPINFO info{};
    // The header describes an 8 x 1 image with one plane, one bit per pixel, BI_RGB and two
    // colours counted in biClrUsed.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 8, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    // bits starts non-null, so the check below shows that CreateDIBSection wrote nullptr into it.
    void* bits = &info;
    CBitmap dib;
    ASSERT_TRUE(dib.Attach(CreateDIBSection(maskDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)));
    EXPECT_EQ(bits, nullptr);
    BITMAP dibInfo;
    dib.GetBitmap(&dibInfo);
    EXPECT_EQ(dibInfo.bmBitsPixel, 1);
    // With four bits per pixel the same header is refused and no section is made.
    info.bmiHeader.biBitCount = 4;
    EXPECT_EQ(CreateDIBSection(maskDc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    DcCanvas colour(8, 1);
    // The row is button face except for one pixel at x 5. With the background colour set to button
    // face, x 4 must turn white and x 5 black in each one-bit target.
    colour.dc.FillSolidRect(0, 0, 8, 1, GetSysColor(COLOR_BTNFACE));
    colour.dc.SetPixel(5, 0, RGB(1, 2, 3));
    colour.dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    for (CBitmap* target : {&mask, &dib}) {
        // Selecting the next target takes the previous one out of maskDc.
        maskDc.SelectObject(target);
        maskDc.BitBlt(0, 0, 8, 1, &colour.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(maskDc.GetPixel(4, 0), kWhite);
        EXPECT_EQ(maskDc.GetPixel(5, 0), kBlack);
    }
    // This puts back maskDc's first bitmap, so neither mask nor dib is still selected when they go
    // out of scope.
    maskDc.SelectObject(oldMask);
}

// Drag feedback is drawn twice: once to show it and once to take it away.
TEST(DcRaster, ReversibleFeedbackRestoresThePicture)
{
    // An 8 x 8 monochrome bitmap takes two bytes per row, so only every other byte is set. 0xAA
    // and 0x55 alternate by row to form a checkerboard.
    BYTE halftone[16] = {};
    for (int i = 0; i < 8; ++i)
        halftone[2 * i] = BYTE(i % 2 ? 0x55 : 0xAA);
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, halftone);
    CBrush halftoneBrush;
    halftoneBrush.CreatePatternBrush(&pattern);
    // The R2_NOT drawing sets the mix mode back to R2_COPYPEN afterwards, so its second call
    // starts from the same state as its first.
    const std::function<void(CDC&)> feedback[] = {
        [](CDC& dc) { CRect r(3, 4, 27, 17); dc.DrawFocusRect(&r); },
        [](CDC& dc) { CRect r(3, 4, 27, 17); dc.InvertRect(&r); },
        [&](CDC& dc) { dc.SelectObject(&halftoneBrush); dc.PatBlt(2, 2, 20, 11, PATINVERT); },
        [](CDC& dc) { dc.SetROP2(R2_NOT); dc.Rectangle(5, 5, 25, 15); dc.SetROP2(R2_COPYPEN); },
    };
    int n = 0;
    for (const auto& draw : feedback) {
        SCOPED_TRACE(n);
        DcCanvas canvas(30, 20);
        // Only the left half is blue, so each drawing crosses two colours.
        canvas.dc.FillSolidRect(0, 0, 15, 20, RGB(10, 120, 200));
        // copy() takes a snapshot that the drawing below cannot change.
        const QImage before = BitmapFromHandle(canvas.bitmap.m_hObject)->image.copy();
        draw(canvas.dc);
        canvas.Save("dc_feedback_" + std::to_string(n++));
        EXPECT_NE(BitmapFromHandle(canvas.bitmap.m_hObject)->image, before);
        draw(canvas.dc);
        EXPECT_EQ(BitmapFromHandle(canvas.bitmap.m_hObject)->image, before);
    }
}

// A blit within one bitmap, as a scroll makes, reads the source as it was
// before the blit wrote over it, down and up.
TEST(DcRaster, ABlitWithinOneBitmapCopiesTheOldPixels)
{
    // span is 37 rows: shifting by 3 either way leaves 37 rows whose source lies inside the 40-row
    // bitmap.
    const int height = 40, span = height - 3;
    for (const int shift : {3, -3}) {
        SCOPED_TRACE(shift);
        DcCanvas canvas(4, height);
        // Column 1 gets a distinct colour per row; y * 6 peaks at 234 for y 39, so no channel
        // leaves 0..255.
        for (int y = 0; y < height; ++y)
            canvas.dc.SetPixel(1, y, RGB(y * 6, 0, 255 - y * 6));
        std::vector<COLORREF> before;
        for (int y = 0; y < height; ++y)
            before.push_back(canvas.dc.GetPixel(1, y));
        // For shift 3, rows 0..36 are copied to 3..39; for -3, rows 3..39 are copied to 0..36.
        // Source and destination overlap by 34 rows.
        const int to = std::max(shift, 0);
        EXPECT_TRUE(canvas.dc.BitBlt(0, to, 4, span, &canvas.dc, 0, std::max(-shift, 0), SRCCOPY));
        // Each row y must hold the colour row y - shift had before the blit. For shift 3, row 6
        // must show old row 3, not a colour the blit had already written into row 3.
        for (int y = to; y < to + span; ++y)
            EXPECT_EQ(canvas.dc.GetPixel(1, y), before[size_t(y - shift)]) << y;
    }
}

// Scaling 4 x 2 to 16 x 8 is a factor of 4 each way. Source pixel (0, 0) fills 0..3 in x and y, so
// (3, 3) is red, and (4, 3) takes white from source (1, 0). Source (3, 1) fills x 12..15 and y
// 4..7.
TEST(DcRaster, StretchBltScalesTheSource)
{
    DcCanvas from(4, 2), to(16, 8);
    from.dc.SetPixel(0, 0, RGB(255, 0, 0));
    from.dc.SetPixel(3, 1, RGB(0, 0, 255));
    EXPECT_TRUE(to.dc.StretchBlt(0, 0, 16, 8, &from.dc, 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(to.Pixel(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(to.Pixel(4, 3), RGB(255, 255, 255));
    EXPECT_EQ(to.Pixel(15, 7), RGB(0, 0, 255));
    EXPECT_EQ(to.Pixel(12, 4), RGB(0, 0, 255));
}

TEST(DcFill, FrameControlsShowTheirState)
{
    DcCanvas canvas(60, 20);
    CRect unchecked(2, 2, 15, 15), checked(20, 2, 33, 15), pushed(40, 2, 58, 18);
    canvas.dc.DrawFrameControl(&unchecked, DFC_BUTTON, DFCS_BUTTONCHECK);
    canvas.dc.DrawFrameControl(&checked, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    canvas.dc.DrawFrameControl(&pushed, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED);
    canvas.Save("dc_frame_controls");
    // inkInside counts pixels of one colour inside the rect shrunk by 3 on each side, which leaves
    // out the frame.
    auto inkInside = [&](const CRect& r, COLORREF colour) {
        int count = 0;
        for (int y = r.top + 3; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 3; ++x)
                count += canvas.Pixel(x, y) == colour;
        return count;
    };
    // An unchecked box has no black inside; a checked one must show its mark as more than ten
    // black pixels.
    EXPECT_EQ(inkInside(unchecked, RGB(0, 0, 0)), 0);
    EXPECT_GT(inkInside(checked, RGB(0, 0, 0)), 10);
    EXPECT_EQ(canvas.Pixel(2, 2), GetSysColor(COLOR_BTNSHADOW)); // sunken box edge
    EXPECT_EQ(canvas.Pixel(40, 2), GetSysColor(COLOR_BTNSHADOW)); // pushed button edge
    EXPECT_GT(inkInside(pushed, GetSysColor(COLOR_BTNTEXT)), 3);  // the arrow
}

// A spinner's half buttons are 15 x 10: their arrows must still show a
// direction (rows widening away from the tip) and grey out when inactive.
TEST(DcFill, ScrollArrowsAreVisibleInSmallButtons)
{
    struct Case {
        CRect button;
        UINT state;
        COLORREF ink;
    };
    // Inactive arrows are expected in COLOR_GRAYTEXT, and active ones, pushed or not, in
    // COLOR_BTNTEXT.
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), grey = GetSysColor(COLOR_GRAYTEXT);
    const Case cases[] = {
        { CRect(0, 0, 15, 10), DFCS_SCROLLUP, text },
        { CRect(0, 0, 15, 10), DFCS_SCROLLDOWN | DFCS_INACTIVE, grey },
        { CRect(0, 0, 15, 10), DFCS_SCROLLDOWN | DFCS_PUSHED, text },
        { CRect(0, 0, 17, 17), DFCS_SCROLLUP | DFCS_INACTIVE, grey },
        { CRect(0, 0, 40, 40), DFCS_SCROLLDOWN, text },
    };
    for (const Case& c : cases) {
        DcCanvas canvas(c.button.Width(), c.button.Height());
        CRect r = c.button;
        canvas.dc.DrawFrameControl(&r, DFC_SCROLL, c.state);
        std::vector<int> widths;  // ink width of each row that has ink, top to bottom
        // Two pixels are skipped on each side so that the button's edge does not count as arrow
        // ink.
        for (int y = 2; y < c.button.bottom - 2; ++y) {
            int n = 0;
            for (int x = 2; x < c.button.right - 2; ++x)
                n += canvas.Pixel(x, y) == c.ink;
            if (n > 0)
                widths.push_back(n);
        }
        SCOPED_TRACE(testing::Message() << c.button.Width() << "x" << c.button.Height() << " state " << c.state);
        // At least three rows of ink are needed to show a direction, and at most half the button
        // height; a 15 x 10 button allows 5 rows.
        ASSERT_GE(widths.size(), 3u);
        EXPECT_LE(int(widths.size()), c.button.Height() / 2);
        // Masking with 0x0F drops the DFCS_INACTIVE and DFCS_PUSHED flags, leaving only the arrow
        // kind.
        const bool up = (c.state & 0x0F) == DFCS_SCROLLUP;
        // From the top down, an up arrow's rows each widen by 2 and a down arrow's narrow by 2,
        // for example 1, 3, 5 or 5, 3, 1.
        for (size_t i = 1; i < widths.size(); ++i)
            EXPECT_EQ(widths[i], up ? widths[i - 1] + 2 : widths[i - 1] - 2);
    }
}

// The diagonal hatch is placed from the device origin, not from the rect's corner at (3, 3). (8,
// 8) and (9, 9) lie on one blue hatch line, (9, 8) beside it shows the yellow background, and (2,
// 2) outside the rect stays white.
TEST(DcFill, HatchedAndPatternBrushesLineUpWithTheDevice)
{
    DcCanvas canvas(24, 24);
    CBrush hatch(HS_FDIAGONAL, RGB(0, 0, 255));
    canvas.dc.SetBkColor(RGB(255, 255, 0));
    RECT r{3, 3, 19, 19};
    canvas.dc.FillRect(&r, &hatch);
    canvas.Save("dc_hatch");
    EXPECT_EQ(canvas.Pixel(8, 8), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(9, 1 + 8), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(9, 8), RGB(255, 255, 0));
    EXPECT_EQ(canvas.Pixel(2, 2), kWhite);

    // An 8x8 monochrome pattern takes the text and background colours.
    BYTE rows[16] = {}; // rows of 16 bits, 1 bits white
    // With 0xAA on even rows, x 0 of row 0 is a 1 bit and takes the background colour, while x 1
    // is a 0 bit and takes the text colour.
    for (int i = 0; i < 8; ++i)
        rows[2 * i] = BYTE(i % 2 ? 0x55 : 0xAA);
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, rows);
    CBrush patternBrush;
    ASSERT_TRUE(patternBrush.CreatePatternBrush(&pattern));
    DcCanvas checker(8, 8);
    checker.dc.SetTextColor(RGB(200, 0, 0));
    checker.dc.SetBkColor(RGB(0, 0, 200));
    RECT all{0, 0, 8, 8};
    checker.dc.FillRect(&all, &patternBrush);
    EXPECT_EQ(checker.Pixel(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(checker.Pixel(1, 0), RGB(200, 0, 0));
}

TEST(DcFill, SolidRectsAndThreeDFrames)
{
    DcCanvas canvas(30, 30);
    CDC& dc = canvas.dc;
    // FillSolidRect leaves its colour set as the background colour, as the next check expects.
    dc.FillSolidRect(2, 2, 10, 10, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    // Draw3dRect(14, 14, 10, 8, ...) frames x 14..23 and y 14..21. Top and left take the first
    // colour, right and bottom the second, and the corners (23, 14) and (14, 21) belong to the
    // second.
    dc.Draw3dRect(14, 14, 10, 8, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(14, 14), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(22, 14), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(23, 14), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(14, 21), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(24, 14), kWhite);
    EXPECT_EQ(canvas.Pixel(15, 15), kWhite);

    CRect edge(2, 16, 12, 28);
    // EDGE_RAISED draws two rings: on top and left, 3D light outside and highlight inside; on
    // right and bottom, dark shadow outside and shadow inside. BF_ADJUST then shrinks the rect
    // past both rings, 2 pixels a side.
    dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
    canvas.Save("dc_frames");
    EXPECT_EQ(canvas.Pixel(2, 16), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.Pixel(3, 17), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.Pixel(11, 27), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.Pixel(10, 26), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(edge, CRect(4, 18, 10, 26));
}

TEST(DcClip, ClipRegionsBoundEveryPrimitive)
{
    DcCanvas canvas(40, 40);
    CDC& dc = canvas.dc;
    // Intersecting with 10..30 and then cutting out 15..20 leaves a ring. That is a complex
    // region, and its clip box is still 10..30.
    dc.IntersectClipRect(10, 10, 30, 30);
    dc.ExcludeClipRect(15, 15, 20, 20);
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(CRect(box), CRect(10, 10, 30, 30));
    // Both the fill and the invert are clipped. Inside the ring, green (0, 128, 0) inverts to
    // (255, 127, 255); outside, in the hole, and at the exclusive edge (30, 30) the canvas stays
    // white.
    dc.FillSolidRect(0, 0, 40, 40, RGB(0, 128, 0));
    dc.PatBlt(0, 0, 40, 40, DSTINVERT);
    canvas.Save("dc_clip");
    EXPECT_EQ(canvas.Pixel(5, 5), kWhite);
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 127, 255));
    EXPECT_EQ(canvas.Pixel(16, 16), kWhite);
    EXPECT_EQ(canvas.Pixel(30, 30), kWhite);
    EXPECT_FALSE(dc.PtVisible(17, 17));
    EXPECT_TRUE(dc.PtVisible(29, 29));

    // With no clip region, SetPixel reaches (1, 1) and returns the colour it set. RestoreDC brings
    // back the ring, so (2, 2) is outside again and SetPixel returns CLR_INVALID.
    const int saved = dc.SaveDC();
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.SetPixel(1, 1, RGB(1, 1, 1)), RGB(1, 1, 1));
    dc.RestoreDC(saved);
    EXPECT_EQ(dc.SetPixel(2, 2, RGB(1, 1, 1)), CLR_INVALID);

    // An exclusion alone leaves the rest of the bitmap, not of the plane.
    DcCanvas whole(40, 40);
    // The clip starts as the whole 40 x 40 bitmap, so removing x 0..30 leaves the simple strip x
    // 30..40.
    whole.dc.ExcludeClipRect(0, 0, 30, 40);
    EXPECT_EQ(whole.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(30, 0, 40, 40));
}

TEST(DcObjects, SelectReturnsThePreviousAndDeletingASelectedObjectWaits)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // A new memory context already has a pen selected, and SelectObject hands it back when the
    // first new pen goes in.
    CPen* first = dc.GetCurrentPen();
    ASSERT_NE(first, nullptr);
    HPEN red;
    {
        CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        red = pen;
        EXPECT_EQ(dc.SelectObject(&pen), first);
        EXPECT_EQ(dc.GetCurrentPen()->m_hObject, red);
    } // the wrapper deletes a pen that is still selected
    // While still selected, the pen outlives its wrapper: its handle keeps type OBJ_PEN and its
    // LOGPEN still reads red.
    EXPECT_EQ(GetObjectType(red), DWORD(OBJ_PEN));
    LOGPEN lp;
    EXPECT_EQ(GetObject(red, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
    dc.SelectObject(first);
    // Once the pen is deselected, the pending deletion happens and the handle has no type.
    EXPECT_EQ(GetObjectType(red), 0u);

    // RestoreDC to the saved level brings back the mapping mode, text colour and brush. The level
    // is used up by that, so restoring it a second time fails.
    const int level = dc.SaveDC();
    CBrush brush(RGB(1, 2, 3));
    dc.SelectObject(&brush);
    dc.SetMapMode(MM_HIMETRIC);
    dc.SetTextColor(RGB(9, 9, 9));
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_NE(dc.GetCurrentBrush()->m_hObject, brush.m_hObject);
    EXPECT_FALSE(dc.RestoreDC(level));
}

TEST(DcObjects, MemoryContextsReportTheScreenAndTheirBitmapsDepth)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // A memory context reports the screen's resolution and technology, but the depth of the bitmap
    // selected into it. Compatible bitmaps follow that depth: 1 bit with the initial bitmap, 32
    // after a 32-bit bitmap is selected.
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 1); // the initial monochrome bitmap
    CBitmap mono, colour;
    EXPECT_TRUE(mono.CreateCompatibleBitmap(&dc, 8, 8));
    BITMAP info;
    mono.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    colour.CreateBitmap(8, 8, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&colour);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
    CBitmap compatible;
    compatible.CreateCompatibleBitmap(&dc, 8, 8);
    compatible.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A bitmap lives in one memory context at a time.
    CDC other;
    other.CreateCompatibleDC(nullptr);
    // While colour is selected into dc, other refuses it and returns nullptr; once dc puts back
    // its old bitmap, other accepts it.
    EXPECT_EQ(other.SelectObject(&colour), nullptr);
    dc.SelectObject(old);
    EXPECT_NE(other.SelectObject(&colour), nullptr);
}

// MulDiv rounds half away from zero: 10 * 3 / 4 = 7.5 gives 8, and -7.5 gives -8. A zero divisor
// gives -1, as does a result past int, such as 0x40000000 * 4 / 2 = 2^31. 2540 * 96 / 2540 returns
// exactly 96.
TEST(DcObjects, MulDivRoundsAndRejectsZeroDivisor)
{
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {{10, 3, 4, 8}, {-10, 3, 4, -8}, {7, 1, 2, 4}, {-7, 1, 2, -4},
                          {5, 5, 0, -1}, {0x40000000, 4, 2, -1}, {2540, 96, 2540, 96}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

} // namespace

/*
 * Tests CDiagramController against one model database that every test shares. The fixture's
 * helpers insert element, page and symbol rows. A controller is then looked up by diagram kind,
 * attached to a diagram, and made to open a page before any page-dependent call. Results are read
 * from the globals thePageState and HotSpotList, from the database rows, and from the pixels of a
 * PageCanvas. The zoom is a process-wide setting, so it is reset around each test; the painting
 * suite builds its rows only once across its three zoom instances.
 */
#include "UML/Model/DiagramController.h"

#include "MemDB/dbCursor.h"
#include "ModelEnvironment.h"
#include "PageCanvas.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/GestureStage.h"
#include "UML/Model/HotSpotList.h"
#include "UML/Model/PageState.h"
#include "UML/Model/SymbolRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Pages are built from rows with numbers of their own range per test, as
// every test shares one database.
class PageFixture : public ::testing::Test {
protected:
    // Restores defaults and a zoom of 1.0 before each test, so no test inherits the 0.5 or 2.0
    // left behind by a painting instance.
    void SetUp() override
    {
        theSysConfig.SetDefaults();
        SetZoom(1.0f);
    }
    void TearDown() override { SetZoom(1.0f); }

    // fid is the parent element and sn the sibling order. Pages are ordered by SN, not ID: in the
    // first test, 1001 with SN 1 comes before 1002 with SN 2.
    static void AddElement(int id, int fid, int sn, const char* type, const char* name, int itemState = 0)
    {
        ModelT e;
        e.ID = id;
        e.FID = fid;
        e.SN = sn;
        e.Type = type;
        e.Name = name;
        e.ItemState = static_cast<int16_t>(itemState);
        theModelDb.InsertRecord(&ModelT::TableInfo, &e);
    }
    // A page takes two rows with the same ID: a ModelT row of type "Page" under the diagram, and a
    // ModelPage row holding size and margins. The usable area is the size minus both edges, e.g.
    // 8000 - 2*500 = 7000 wide.
    static void AddPage(int id, int diagram, int sn, int width = 8000, int height = 5000, int edge = 500)
    {
        AddElement(id, diagram, sn, "Page", "Page");
        ModelPage p;
        p.ID = id;
        p.PageWidth = width;
        p.PageHeight = height;
        p.EdgeX = p.EdgeY = static_cast<int16_t>(edge);
        theModelDb.InsertRecord(&ModelPage::TableInfo, &p);
    }
    // fid links a child symbol to its parent symbol, as a Lifelinestop to its Lifeline. Both text
    // anchor points sit 150 units inside the box's top-left corner.
    static void AddSymbol(int id, int page, int fid, const char* type, RECT box, const char* text = "",
                          int itemState = 0, COLORREF colour = 0)
    {
        SymbolT s;
        s.ID = id;
        s.PID = page;
        s.FID = fid;
        s.Type = type;
        s.Text = text;
        s.x1 = box.left;
        s.y1 = box.top;
        s.x2 = box.right;
        s.y2 = box.bottom;
        s.tx1 = box.left + 150;
        s.ty1 = box.top + 150;
        s.tx2 = box.left + 150;
        s.ty2 = box.top + 150;
        s.ItemState = static_cast<int16_t>(itemState);
        s.Color = static_cast<int32_t>(colour);
        theModelDb.InsertRecord(&SymbolT::TableInfo, &s);
    }
    // A kind with no registered controller records a test failure and returns null.
    static CDiagramController* Controller(const char* kind)
    {
        CDiagramController* c = nullptr;
        EXPECT_TRUE(FindDiagramController(kind, c));
        return c;
    }
    // Returns "?" when the row is missing or its Syntax is null, so a failure shows up in the
    // comparison rather than crashing.
    static std::string SyntaxOf(int symbolId)
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        return c.SelectByKey("ID", symbolId) > 0 && c->Syntax ? c->Syntax : "?";
    }
    // Returns -1 when no ModelPage row has this ID.
    static int ParsedOf(int pageId)
    {
        dbTypedCursor<ModelPage> c(&ModelPage::TableInfo);
        return c.SelectByKey("ID", pageId) > 0 ? c->Parsed : -1;
    }
};

TEST_F(PageFixture, PagesAreChosenInSiblingOrder)
{
    AddElement(1000, 0, 1000, "Classdiagram", "Orders");
    AddPage(1002, 1000, 2, 10000, 6000, 1000);
    // Added after 1002 but with SN 1, so opening page 0 (the first page) lands here.
    AddPage(1001, 1000, 1);
    // Counted as a page, but it has no ModelPage row, so it cannot be opened or turned to.
    AddElement(1003, 1000, 3, "Page", "Locked", ITEM_FIXED);
    AddSymbol(1010, 1002, 0, "Class", RECT{100, 100, 900, 900}, "Order");
    AddElement(1090, 0, 1090, "Classdiagram", "Empty");

    CDiagramController* c = Controller("Classdiagram");
    c->Attach(0, 1000, nullptr);
    EXPECT_EQ(thePageState.DiagramId, 1000);
    EXPECT_EQ(c->OpenPage(1000, 0), 0);
    EXPECT_EQ(thePageState.PageId, 1001);
    EXPECT_EQ(thePageState.PageCount, 3);
    // 8000 - 2*500 for the default page.
    EXPECT_EQ(thePageState.UsableWidth, 7000);

    // The second page is still unparsed: opening it rebuilds its colour runs once.
    EXPECT_EQ(ParsedOf(1002), 0);
    EXPECT_EQ(c->OpenPage(1000, 1002), 1);
    EXPECT_EQ(ParsedOf(1002), 1);
    EXPECT_EQ(SyntaxOf(1010), "0000000");
    // 10000 - 2*1000 = 8000 wide and 6000 - 2*1000 = 4000 high, from this page's larger edge.
    EXPECT_EQ(thePageState.UsableWidth, 8000);
    EXPECT_EQ(thePageState.UsableHeight, 4000);
    EXPECT_EQ(thePageState.ReadOnlyPage, 0);

    // A page that is not the diagram's is no page and leaves the state; an
    // empty diagram has none.
    EXPECT_EQ(c->OpenPage(1000, 4242), -1);
    EXPECT_EQ(thePageState.PageId, 1002);
    EXPECT_EQ(c->OpenPage(1090, 0), -1);
    EXPECT_EQ(thePageState.PageCount, 0);
    EXPECT_EQ(thePageState.PageId, 1002);

    // Turning pages; the third has no ModelPage row, so it is never made current.
    c->Attach(0, 1000, nullptr);
    EXPECT_EQ(c->OpenPage(1000, 1001), 0);
    EXPECT_FALSE(c->PrevPage());
    EXPECT_TRUE(c->NextPage());
    EXPECT_EQ(thePageState.PageIndex, 1);
    EXPECT_FALSE(c->NextPage());
    EXPECT_EQ(thePageState.PageIndex, 1);
    EXPECT_TRUE(c->PrevPage());
    EXPECT_EQ(thePageState.PageId, 1001);
    // Three pages give indexes 0 to 2, so 3 is out of range.
    EXPECT_FALSE(c->GoToPage(3));
}

TEST_F(PageFixture, ReadOnlyPagesStayReadOnlyWhileTurning)
{
    AddElement(1100, 0, 1100, "Classdiagram", "Fixed");
    AddPage(1101, 1100, 1);
    AddPage(1102, 1100, 2);
    // The page is made fixed through an update cursor after insertion. The row is copied, changed
    // and written back under the cursor's oid.
    dbTypedCursor<ModelT> page(&ModelT::TableInfo, dbCursorForUpdate);
    ASSERT_GT(page.SelectByKey("ID", 1101), 0);
    ModelT row = *page.GetRecord();
    row.ItemState = ITEM_FIXED;
    theModelDb.UpdateRecord(page.GetCurrentOid(), &ModelT::TableInfo, &row);

    CDiagramController* c = Controller("Classdiagram");
    c->Attach(0, 1100, nullptr);
    EXPECT_EQ(c->OpenPage(1100, 1101), 0);
    EXPECT_EQ(thePageState.ReadOnlyPage, 1);
    // The flag set on 1101 is expected to survive the turn to 1102, whose own row is not fixed.
    EXPECT_TRUE(c->GoToPage(1));
    EXPECT_EQ(thePageState.ReadOnlyPage, 1);
}

// Pages added to or removed from the diagram shown count at once: the count
// and the current page's place follow, and the pages can be turned to.
TEST_F(PageFixture, ThePageCountFollowsTheDiagramsPages)
{
    AddElement(1150, 0, 1150, "Classdiagram", "Grows");
    AddPage(1151, 1150, 2);
    CDiagramController* c = Controller("Classdiagram");
    c->Attach(0, 1150, nullptr);
    EXPECT_EQ(c->OpenPage(1150, 0), 0);
    EXPECT_EQ(thePageState.PageCount, 1);
    // False when the diagram's pages have not changed since the page was opened.
    EXPECT_FALSE(c->CountPages());

    // SN 1 sorts before the current page (SN 2), so 1151 moves from index 0 to index 1.
    AddPage(1152, 1150, 1);
    AddPage(1153, 1150, 3);
    EXPECT_TRUE(c->CountPages());
    EXPECT_EQ(thePageState.PageCount, 3);
    EXPECT_EQ(thePageState.PageIndex, 1) << "a page was put before the current one";
    EXPECT_TRUE(c->NextPage());
    EXPECT_EQ(thePageState.PageId, 1153);

    dbTypedCursor<ModelT> removed(&ModelT::TableInfo, dbCursorForUpdate);
    ASSERT_GT(removed.SelectByKey("ID", 1152), 0);
    // After removal, 1151 and 1153 remain, and the current page 1153 keeps index 1.
    ASSERT_TRUE(theModelDb.RemoveRecord(&ModelT::TableInfo, removed.GetCurrentOid()));
    EXPECT_TRUE(c->CountPages());
    EXPECT_EQ(thePageState.PageCount, 2);
    EXPECT_EQ(thePageState.PageIndex, 1);
    EXPECT_TRUE(c->PrevPage());
    EXPECT_EQ(thePageState.PageId, 1151);
}

TEST_F(PageFixture, TheTopmostSymbolIsHitPerKind)
{
    AddElement(1200, 0, 1200, "Sequencediagram", "Talk");
    AddPage(1201, 1200, 1);
    // The message is older than the lifeline it crosses.
    AddSymbol(1210, 1201, 0, "Message", RECT{500, 1500, 4000, 1600});
    AddSymbol(1211, 1201, 0, "Lifeline", RECT{1000, 200, 2000, 4000}, "shop");
    AddSymbol(1212, 1201, 1211, "Lifelinestop", RECT{1300, 3500, 1700, 3900});
    // Covers the whole page, so any point would hit it if unknown kinds counted.
    AddSymbol(1213, 1201, 0, "Nosuchkind", RECT{0, 0, 7000, 4000});
    struct Case {
        const char* kind;
        POINT p;
        bool hit;
        int id;
    } const cases[] = {
        {"Sequencediagram", {1500, 1550}, true, 1210}, // messages over lifelines
        {"Classdiagram", {1500, 1550}, true, 1211},    // the higher ID otherwise
        {"Sequencediagram", {1500, 3600}, true, 1211}, // a child is found through its parent
        {"Sequencediagram", {6000, 3000}, false, 0},   // unknown kinds are never hit
    };
    for (const auto& k : cases) {
        CDiagramController* c = Controller(k.kind);
        c->Attach(0, 1200, nullptr);
        // HitTest needs an opened page, so a failed open stops the test.
        ASSERT_EQ(c->OpenPage(1200, 0), 0);
        HitSymbol out;
        // Preset to 77 so a miss is seen to reset the ID to 0.
        out.rec.ID = 77;
        EXPECT_EQ(c->HitTest(k.p, out), k.hit) << k.kind << " " << k.p.x << "," << k.p.y;
        EXPECT_EQ(out.rec.ID, k.id) << k.kind;
    }
}

TEST_F(PageFixture, RelayingOutAnElementsSymbolsTellsWhetherOneIsShown)
{
    AddElement(1400, 0, 1400, "Classdiagram", "Types");
    AddPage(1401, 1400, 1);
    AddPage(1402, 1400, 2);
    ModelT element;
    element.ID = element.SN = 1490;
    element.Type = "Class";
    // The symbol is tied to this element by GUID; its FID is left unset.
    element.GUID = "RelayoutElement0000003";
    theModelDb.InsertRecord(&ModelT::TableInfo, &element);
    SymbolT s;
    s.ID = 1410;
    s.PID = 1402;
    s.Type = "Class";
    s.GUID = element.GUID;
    s.Text = "Types";
    // Marked for automatic layout. The 100..9000 box is oversized, so a relayout visibly shrinks
    // x2.
    s.ItemState = SYMBOL_AUTOLAYOUT;
    s.x1 = s.y1 = 100;
    s.x2 = s.y2 = 9000;
    theModelDb.InsertRecord(&SymbolT::TableInfo, &s);

    PageCanvas canvas(20, 20);
    PrepareSymbolDC(&canvas.dc);
    CDiagramController* c = Controller("Classdiagram");
    c->Attach(0, 1400, nullptr);
    ASSERT_EQ(c->OpenPage(1400, 1401), 0);
    // False because the open page 1401 does not show the symbol. The row check below still expects
    // it laid out.
    EXPECT_FALSE(c->RelayoutElementSymbols(1490, &canvas.dc));
    dbTypedCursor<SymbolT> row(&SymbolT::TableInfo);
    ASSERT_GT(row.SelectByKey("ID", 1410), 0);
    EXPECT_LT(row->x2, 9000) << "laid out although on another page";
    ASSERT_EQ(c->OpenPage(1400, 1402), 1);
    EXPECT_TRUE(c->RelayoutElementSymbols(1490, &canvas.dc));
    // An element with no symbols reports false.
    EXPECT_FALSE(c->RelayoutElementSymbols(424242, &canvas.dc));
}

TEST_F(PageFixture, TrackingOverlayFollowsTheGestureMode)
{
    // Tracking runs from (1000, 1000) to (3000, 2000); the mouse is at (4000, 500).
    struct Case {
        int mode, hotHandle;
        RECT box; // ink extent in page units; empty for none
    } const cases[] = {
        {1, -1, {1000, 1000, 3000, 2000}}, // rubber band
        {8, 0, {1000, 1000, 3000, 2000}},  // resized box
        {6, 1, {1000, 500, 4000, 1000}},   // a line end: one stroke to the mouse
        {6, 2, {1000, 500, 4000, 2000}},   // a bend point: on to its other neighbour
        {7, 1, {1000, 500, 4000, 1000}},   // a new line
        {12, -1, {0, 0, 0, 0}},            // idle
    };
    // The pen is dotted: an end may fall in a gap of a few pixels.
    const int gap = 4;
    CDiagramController* c = Controller("Classdiagram");
    for (const auto& k : cases) {
        // A fresh canvas for each case, so ink from one gesture cannot widen the next case's box.
        PageCanvas canvas(PageCanvas::Device(5000), PageCanvas::Device(3000));
        // Writes the controller's gesture state directly, in place of feeding it mouse events.
        GestureStage::Mode(*c) = k.mode;
        GestureStage::HotHandle(*c) = k.hotHandle;
        GestureStage::Tracking(*c) = RECT{1000, 1000, 3000, 2000};
        GestureStage::CurrentPoint(*c) = POINT{4000, 500};
        c->DrawTracking(&canvas.dc);
        const QRect ink = canvas.InkBox();
        // A right edge of 0 marks the idle case, which must leave no ink.
        if (k.box.right == 0) {
            EXPECT_TRUE(ink.isEmpty()) << k.mode;
            continue;
        }
        EXPECT_NEAR(ink.left(), PageCanvas::Device(k.box.left), gap) << k.mode << "/" << k.hotHandle;
        EXPECT_NEAR(ink.top(), PageCanvas::Device(k.box.top), gap) << k.mode << "/" << k.hotHandle;
        EXPECT_NEAR(ink.right(), PageCanvas::Device(k.box.right), gap) << k.mode << "/" << k.hotHandle;
        EXPECT_NEAR(ink.bottom(), PageCanvas::Device(k.box.bottom), gap) << k.mode << "/" << k.hotHandle;
    }
    // A band whose corners coincide draws nothing.
    PageCanvas canvas(PageCanvas::Device(5000), PageCanvas::Device(3000));
    GestureStage::Mode(*c) = 1;
    GestureStage::Tracking(*c) = RECT{1000, 1000, 1000, 1000};
    c->DrawTracking(&canvas.dc);
    EXPECT_TRUE(canvas.InkBox().isEmpty());
    // Attaching to diagram 0 ends the test with the controller on no diagram.
    c->Attach(0, 0, nullptr);
}

// Runs the painting test once per zoom factor given to INSTANTIATE_TEST_SUITE_P.
class PagePainting : public PageFixture, public ::testing::WithParamInterface<float> {
};

TEST_P(PagePainting, BorderTitleNumberSymbolsAndHandles)
{
    // Rows go in only on the first zoom instance, since the shared database would otherwise
    // receive the same IDs three times.
    static bool built = false;
    if (!built) {
        built = true;
        AddElement(1300, 0, 1300, "Activitydiagram", "Checkout");
        // Usable area is 12160 - 1000 = 11160 wide and 7080 - 1000 = 6080 high.
        AddPage(1301, 1300, 1, 12160, 7080, 500);
        AddPage(1302, 1300, 2);
        AddPage(1303, 1300, 3);
        // An action, then a partition created later over it, then a selected
        // package with a nested class.
        AddSymbol(1310, 1301, 0, "Action", RECT{1000, 1500, 3000, 2500}, "pay", 0, RGB(0, 0, 255));
        // The partition's higher ID puts it above the action by ID order. The point (2000, 2000)
        // lies inside both boxes.
        AddSymbol(1311, 1301, 0, "Partition", RECT{500, 1000, 5000, 5500}, "Shop", 0, RGB(255, 0, 0));
        AddSymbol(1312, 1301, 0, "Package", RECT{6000, 1000, 10000, 5000}, "billing", SYMBOL_CHECKED);
        AddSymbol(1313, 1301, 1312, "Class", RECT{6500, 2000, 9000, 4000}, "Invoice");
    }
    SetZoom(GetParam());
    const std::string zoom = std::to_string(int(GetParam() * 100));
    std::strcpy(thePageState.Title, "Checkout");
    for (const char* kind : {"Activitydiagram", "Classdiagram"}) {
        CDiagramController* c = Controller(kind);
        c->Attach(0, 1300, nullptr);
        ASSERT_EQ(c->OpenPage(1300, 1301), 0);
        // Written again after OpenPage, so the title drawn is "Checkout" whatever OpenPage left
        // there.
        std::strcpy(thePageState.Title, "Checkout");
        // The canvas covers exactly the usable area in device pixels at the current zoom.
        PageCanvas canvas(PageCanvas::Device(thePageState.UsableWidth), PageCanvas::Device(thePageState.UsableHeight));
        c->DrawPage(&canvas.dc);
        // Saved per kind and zoom percent, e.g. page_Classdiagram_50.
        canvas.Save(std::string("page_") + kind + "_" + zoom);

        // Partitions lie beneath on activity diagrams only.
        const COLORREF overlap = canvas.Pixel(PageCanvas::Device(2000), PageCanvas::Device(2000));
        // Blue means the action is on top of the partition, and red means the partition covers it.
        EXPECT_EQ(overlap, std::strcmp(kind, "Activitydiagram") == 0 ? RGB(0, 0, 255) : RGB(255, 0, 0)) << kind;

        // The outline stays inside the picture on all four sides.
        const QRect ink = canvas.InkBox();
        EXPECT_EQ(ink.left(), 0);
        EXPECT_EQ(ink.top(), 0);
        EXPECT_GE(ink.right(), PageCanvas::Device(thePageState.UsableWidth) - 3);
        EXPECT_GE(ink.bottom(), PageCanvas::Device(thePageState.UsableHeight) - 3);

        // The selected package's handles are registered where they are drawn.
        EXPECT_EQ(HotSpotList::Count(), 2);
        EXPECT_EQ(HotSpotList::Hit(POINT{6000, 1000}), 0);
        EXPECT_EQ(HotSpotList::Hit(POINT{10000, 5000}), 1);
        EXPECT_TRUE(canvas.IsInk(PageCanvas::Device(5950), PageCanvas::Device(950)));
        EXPECT_TRUE(canvas.IsInk(PageCanvas::Device(10050), PageCanvas::Device(5050)));

        // Title at the top left, "1/3" at the top right, both in their colours.
        // The number ends four pixels (in page units) left of the border at every zoom.
        bool title = false, number = false;
        int numberRight = 0;
        // Scans the top 600 units, skipping the outermost pixel column on each side and row 0,
        // where the border lies.
        const int band = PageCanvas::Device(600), width = PageCanvas::Device(thePageState.UsableWidth);
        for (int y = 1; y < band; ++y)
            for (int x = 1; x < width - 1; ++x) {
                const COLORREF px = canvas.Pixel(x, y);
                // Blue must exceed red by 60 and be over 100, so black text and the red partition
                // are not counted.
                const bool bluish = GetBValue(px) > GetRValue(px) + 60 && GetBValue(px) > 100;
                if (bluish && x < PageCanvas::Device(3000))
                    title = true;
                if (bluish && x > PageCanvas::Device(thePageState.UsableWidth - 3000)) {
                    number = true;
                    numberRight = std::max(numberRight, x);
                }
            }
        EXPECT_TRUE(title) << kind;
        EXPECT_TRUE(number) << kind;
        // With the right end counted in page units, the number ends 4 * PixelSize short of the
        // usable width; 3 pixels of slack allow for rounding.
        const int numberEnd = PageCanvas::Device(thePageState.UsableWidth - 4 * DrawResources::PixelSize);
        EXPECT_LE(numberRight, numberEnd) << kind;
        EXPECT_GE(numberRight, numberEnd - 3) << kind;
    }
}

// 0.5, 1.0 and 2.0 cover shrinking, identity and enlarging device mappings.
INSTANTIATE_TEST_SUITE_P(Zooms, PagePainting, ::testing::Values(0.5f, 1.0f, 2.0f));

} // namespace

namespace {

// Row by row, so two vectors compare equal only if every pixel matches at the same place.
std::vector<COLORREF> Pixels(const PageCanvas& canvas, int width, int height)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(canvas.Pixel(x, y));
    return pixels;
}

TEST_F(PageFixture, TheTrackingFigureShowsOnAnyFillAndUndrawsItself)
{
    const int w = PageCanvas::Device(5000), h = PageCanvas::Device(3000);
    PageCanvas canvas(w, h);
    // Half the band runs over a dark fill, half over white.
    canvas.dc.SaveDC();
    canvas.dc.SetMapMode(MM_TEXT);
    canvas.dc.FillSolidRect(0, 0, w / 2, h, RGB(0, 0, 128));
    canvas.dc.RestoreDC(-1);
    const std::vector<COLORREF> before = Pixels(canvas, w, h);
    CDiagramController* c = Controller("Classdiagram");
    GestureStage::Mode(*c) = CDiagramController::RubberBand;
    GestureStage::Tracking(*c) = RECT{500, 500, 4500, 2500};
    c->DrawTracking(&canvas.dc);
    canvas.Save("tracking-xor");
    const int top = PageCanvas::Device(500);
    int darkInk = 0, lightInk = 0;
    for (int x = 0; x < w; ++x) {
        // The left half is the dark fill and the right half white, matching the fill above.
        const COLORREF ground = x < w / 2 ? RGB(0, 0, 128) : RGB(255, 255, 255);
        if (canvas.Pixel(x, top) != ground)
            ++(x < w / 2 ? darkInk : lightInk);
    }
    EXPECT_GT(darkInk, 10) << "visible on the dark fill";
    EXPECT_GT(lightInk, 10) << "visible on white";
    // A second draw over the first must return every pixel, so the figure can be erased by drawing
    // it again.
    c->DrawTracking(&canvas.dc);
    EXPECT_TRUE(Pixels(canvas, w, h) == before) << "drawn twice, the pixels are restored";
    // Attaching to diagram 0 ends the test with the controller on no diagram.
    c->Attach(0, 0, nullptr);
}

} // namespace

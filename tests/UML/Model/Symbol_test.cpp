/*
 * Tests CSymbol prototypes, fetched by metaclass key, against a prepared drawing context and the
 * in-memory model database. The behaviours covered are text layout, stereotype measurement, hit
 * testing, border attach points, default names, clamping to the page, and the links between symbol
 * rows and model elements. The fixture resets the system configuration, sets zoom to 1.0 and
 * prepares a 40 by 40 canvas before each test. This lets the test's own MeasureText calls and the
 * expected font sizes match what the prototypes compute internally.
 */
#include "UML/Model/Symbol.h"

#include "MemDB/dbCursor.h"
#include "ModelEnvironment.h"
#include "PageCanvas.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/PageState.h"
#include "UML/Model/SymbolText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the prototype registered for key. A failed FindMetaclass records a non-fatal failure
// that names the key, so later expectations in the same test still run and report.
CSymbol* Prototype(const char* key)
{
    CSymbol* p = nullptr;
    EXPECT_TRUE(FindMetaclass(key, p)) << key;
    return p;
}

class SymbolBase : public ::testing::Test {
protected:
    // Defaults come first because the stereotype test reads m_nSmallFontSize and m_nFontSize, and
    // the layout test measures text with the same DC that Layout receives.
    void SetUp() override
    {
        theSysConfig.SetDefaults();
        SetZoom(1.0f);
        PrepareSymbolDC(&canvas.dc);
    }
    PageCanvas canvas{40, 40};
};

// Layout adds a 300 margin around the measured text and centres it. With autolayout, x2 becomes
// 1000 + w + 300, so tx1 = (1000 + 1000 + w + 300 - w) >> 1 = 1150. Without autolayout, x2 stays
// 9000 and tx1 = (10000 - w) >> 1. In both cases y2 grows to 2000 + h + 300, and the text and
// stereotype start at 2150, half the margin below y1.
TEST_F(SymbolBase, LayoutFitsTheTextExactlyOnlyWithAutolayout)
{
    CSymbol* p = Prototype("Class");
    int w = 0, h = 0;
    MeasureText(&canvas.dc, w, h, "Invoice");
    for (bool autolayout : {false, true}) {
        SymbolT row;
        row.Text = "Invoice";
        row.x1 = 1000;
        row.y1 = 2000;
        row.x2 = 9000;
        row.y2 = 2100;
        row.ItemState = autolayout ? SYMBOL_AUTOLAYOUT : 0;
        EXPECT_EQ(p->Layout(row, &canvas.dc, nullptr), 1);
        EXPECT_EQ(row.x2, autolayout ? 1000 + w + 300 : 9000) << autolayout;
        EXPECT_EQ(row.y2, 2000 + h + 300) << autolayout;
        EXPECT_EQ(row.tx1, (row.x1 + row.x2 - w) >> 1);
        EXPECT_EQ(row.tx2, row.tx1 + w);
        EXPECT_EQ(row.sterey, 2150);
        EXPECT_EQ(row.ty1, 2150);
        EXPECT_EQ(row.ty2, 2150 + h);
    }
    SymbolT line;
    line.x1 = 0;
    line.x2 = 5000;
    // A Dependency prototype lays out nothing and returns 0, so the row's y2 stays at 0.
    EXPECT_EQ(Prototype("Dependency")->Layout(line, &canvas.dc, nullptr), 0);
    EXPECT_EQ(line.y2, 0);
}

TEST_F(SymbolBase, AModelsMetaclassLendsItsStereotype)
{
    // Actor carries the default stereotype "person" in the test metamodel.
    SymbolT row;
    row.Text = "Clerk";
    row.Model = "Actor";
    int w = 0, h = 0;
    // The width expected here is the per-character figure passed as the last argument times 10,
    // scaled by the small font size over the normal font size. The height is one small-font line.
    Prototype("Class")->MeasureStereotype(w, h, row, 100);
    EXPECT_EQ(h, theSysConfig.m_nSmallFontSize);
    EXPECT_EQ(w, (6 * 100 + 4 * 100) * theSysConfig.m_nSmallFontSize / theSysConfig.m_nFontSize);
    // With no model metaclass there is no stereotype to lend, so both sizes stay 0.
    row.Model = "";
    w = h = 0;
    Prototype("Class")->MeasureStereotype(w, h, row, 100);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(w, 0);
}

// Both the box and the separate text box hit inclusively on their edges, at 1000, 2000, 2600 and
// 1200. One unit outside either one is a miss, and a miss leaves out.rec.ID at 0.
TEST_F(SymbolBase, HitsIncludeEdgesAndTheTextBox)
{
    SymbolT row;
    row.Type = "Class";
    row.ID = 5;
    row.x1 = 1000;
    row.y1 = 1000;
    row.x2 = 2000;
    row.y2 = 2000;
    row.tx1 = 2100;
    row.ty1 = 1000;
    row.tx2 = 2600;
    row.ty2 = 1200;
    struct Case {
        int x, y;
        bool hit;
    } const cases[] = {{1000, 1000, true}, {2000, 2000, true}, {2001, 1500, false}, {2600, 1200, true},
                       {2601, 1100, false}, {999, 1500, false}};
    for (const auto& c : cases) {
        HitSymbol out;
        EXPECT_EQ(Prototype("Class")->HitTest(POINT{c.x, c.y}, row, out), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(out.rec.ID, c.hit ? 5 : 0);
    }
    HitSymbol out;
    Prototype("Class")->HitTest(POINT{1500, 1500}, row, out);
    // EXPECT_EQ compares these as pointers, so after a copy, type must point at the same place as
    // the copy's own rec.Type.
    HitSymbol copy = out;
    EXPECT_STREQ(copy.rec.Type, "Class");
    EXPECT_EQ(copy.rec.Type, copy.type);
}

// The returned side follows the cases: 1 is x1, 2 is y1, 3 is x2 and 4 is y2. For example, the
// line from (2000,1500) toward (4000,3500) has slope 1 and reaches y2 = 2000 at x = 2500, so the
// side is 4.
TEST_F(SymbolBase, AttachPointsOnTheBorder)
{
    SymbolT box;
    box.x1 = 1000;
    box.y1 = 1000;
    box.x2 = 3000;
    box.y2 = 2000;
    struct Case {
        int px, py, ax, ay;
        int side, x, y;
    } const cases[] = {
        {2000, 1500, 2005, 5000, 4, 2000, 2000}, // nearly vertical, towards the bottom
        {2000, 1500, 2009, -900, 2, 2000, 1000},
        {5000, 1500, 5005, 1500, 2, 1000, 1000}, // vertical outside the box: to x1
        {2000, 1500, 9000, 1500, 3, 3000, 1500}, // horizontal: the right side
        {2000, 1500, -6000, 1500, 1, 1000, 1500},
        {2000, 1500, 4000, 3500, 4, 2500, 2000}, // a slope through the bottom edge
        {9000, 9000, 9500, 9100, 3, 3000, 2000}, // no crossing: the nearest side, right before bottom
    };
    for (const auto& c : cases) {
        // x and y go in as the line's inner point and come back as the point on the border.
        int x = c.px, y = c.py;
        EXPECT_EQ(Prototype("Class")->GetAttachPoint(box, x, y, c.ax, c.ay), c.side) << c.ax << "," << c.ay;
        EXPECT_EQ(x, c.x) << c.ax << "," << c.ay;
        EXPECT_EQ(y, c.y) << c.ax << "," << c.ay;
    }
}

TEST_F(SymbolBase, NamesCountPerKeyAndPointsStayOnThePage)
{
    char name[65];
    CSymbol* initial = Prototype("Initial");
    CSymbol* start = Prototype("Start");
    // Each prototype keeps its own counter. Two names made by Initial raise only Initial's counter
    // by 2, while Start's stays where it was.
    const int i0 = initial->GetNameCounter(), s0 = start->GetNameCounter();
    initial->MakeDefaultName(name, sizeof name);
    initial->MakeDefaultName(name, sizeof name);
    EXPECT_EQ(initial->GetNameCounter(), i0 + 2);
    EXPECT_EQ(start->GetNameCounter(), s0);
    Prototype("Class")->MakeDefaultName(name, sizeof name);
    EXPECT_EQ(std::string(name).substr(0, 5), "Class");

    // The page state is reset before the case table is built, so UsableWidth and UsableHeight in
    // the table hold the reset values.
    ResetPageState();
    const int p = DrawResources::PixelSize;
    struct Case {
        int x, y, ex, ey;
    } const cases[] = {{0, 0, p, p},
                       {thePageState.UsableWidth, 500, thePageState.UsableWidth - p, 500},
                       {-40, thePageState.UsableHeight + 9, p, thePageState.UsableHeight - p},
                       {700, 800, 700, 800}};
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        // ClampToPage keeps a point at least one PixelSize inside the page. For example, 0 becomes
        // p, UsableWidth becomes UsableWidth - p, and -40 becomes p, while an interior point such
        // as (700,800) is unchanged.
        Prototype("Class")->ClampToPage(x, y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
}

TEST_F(SymbolBase, OwnersAndElementsByRow)
{
    ModelT owner;
    owner.ID = owner.SN = 3001;
    owner.Type = "Package";
    owner.GUID = "OwnerElement0000000003";
    theModelDb.InsertRecord(&ModelT::TableInfo, &owner);
    ModelT shown;
    shown.ID = shown.SN = 3002;
    shown.FID = 3001;
    shown.Type = "Class";
    shown.GUID = "ShownElement0000000003";
    theModelDb.InsertRecord(&ModelT::TableInfo, &shown);
    SymbolT row;
    row.GUID = shown.GUID;
    row.MMC = MMC_CLASS;
    // FID 0 marks a top-level symbol, for which the default argument 77 is returned.
    EXPECT_EQ(Prototype("Class")->GetOwnerElement(row, 77), 77) << "a top-level symbol";
    row.FID = 9;
    // When FID is non-zero, the element is found by the row's GUID and its owner FID, 3001, is
    // returned.
    EXPECT_EQ(Prototype("Class")->GetOwnerElement(row, 77), 3001);
    row.MMC = MMC_NONE;
    // MMC_NONE makes the same row fall back to the default as well.
    EXPECT_EQ(Prototype("Class")->GetOwnerElement(row, 77), 77);

    // DeleteElement depends on the prototype. Initial leaves element 3002 in place, and Class
    // removes it.
    Prototype("Initial")->DeleteElement(3002);
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    EXPECT_GT(c.SelectByKey("ID", 3002), 0) << "a kind without elements deletes none";
    Prototype("Class")->DeleteElement(3002);
    EXPECT_EQ(c.SelectByKey("ID", 3002), 0);

    const char* syntax = Prototype("Class")->MakeSyntax(row, 0);
    EXPECT_STREQ(syntax, "0000000");
}

TEST_F(SymbolBase, NamesPassBetweenSymbolAndElementOnlyWhenTheyDiffer)
{
    ModelT element;
    element.ID = element.SN = 3101;
    element.Type = "Class";
    element.Name = "Order";
    element.GUID = "RenamedElement00000003";
    theModelDb.InsertRecord(&ModelT::TableInfo, &element);
    SymbolT symbol;
    symbol.ID = 3110;
    symbol.Type = "Class";
    symbol.Text = "Order";
    symbol.GUID = element.GUID;
    theModelDb.InsertRecord(&SymbolT::TableInfo, &symbol);
    auto elementName = [] {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        return c.SelectByKey("ID", 3101) > 0 ? std::string(c->Name) : std::string("?");
    };
    auto symbolRow = [](SymbolT& row) {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        EXPECT_GT(c.SelectByKey("ID", 3110), 0);
        row = *c.GetRecord();
        return c.GetCurrentOid();
    };
    CSymbol* p = Prototype("Class");

    // RenameElement writes only when the symbol text differs from the element's Name. It returns
    // false for an equal name and for a symbol whose GUID matches no element.
    EXPECT_FALSE(p->RenameElement(symbol)) << "same name";
    symbol.Text = "Invoice";
    EXPECT_TRUE(p->RenameElement(symbol));
    EXPECT_EQ(elementName(), "Invoice");
    SymbolT orphan;
    orphan.Text = "Lost";
    EXPECT_FALSE(p->RenameElement(orphan)) << "no element";

    // The stored symbol still says Order: the element's name and stereotype
    // come back into it, once.
    ModelT renamed;
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        ASSERT_GT(c.SelectByKey("ID", 3101), 0);
        renamed = *c.GetRecord();
    }
    // The stereotype is set only on this local copy, so the sync below must take its values from
    // the element it is passed, not from the database.
    renamed.Stereotype = "StereotypeGuid00000003";
    SymbolT row;
    // symbolRow re-reads the stored row and its oid, so the assertions see what SyncFromElement
    // stored.
    oid_t oid = symbolRow(row);
    EXPECT_NE(p->SyncFromElement(renamed, row, oid), 0);
    oid = symbolRow(row);
    EXPECT_STREQ(row.Text, "Invoice");
    EXPECT_STREQ(row.Stereotype, "StereotypeGuid00000003");
    // A second sync finds nothing different and reports 0 changes.
    EXPECT_EQ(p->SyncFromElement(renamed, row, oid), 0);
}

} // namespace

/*
 * Tests the diagram controller's mouse, selection, delete, context menu and browser drop gestures
 * on page 3 of a class diagram, with symbol and element rows inserted straight into the database.
 * Each test builds rows through the fixture helpers, sets the selection or the gesture stage, and
 * often paints onto an off-screen canvas. It then calls OnMouseDown, OnMouseMove and OnMouseUp
 * directly and checks the returned results, the controller's mode and the stored rows.
 * PlacementTool is reset after every test, so a palette kind or drag begun in one test is cleared
 * before the next.
 */
#include "ClassDiagram.h"
#include "MemDB/dbCursor.h"
#include "Platform/Messages.h"
#include "TestSymbols.h"
#include "UML/Model/GestureStage.h"
#include "UML/Model/PageCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A class diagram page with rows made directly; the controller is driven
// without a window.
class Gestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here stops SetUp, and gtest then skips the test body.
        controller = OpenClassDiagram(1);
        ASSERT_NE(controller, nullptr);
        // Ids made by the controller during a test start at 100, above the small ids the tests
        // insert by hand.
        theNextElementId = 100;
        theNextSymbolId = 100;
    }
    void TearDown() override { PlacementTool::Reset(); }

    // Inserts an element row of class MMC_CLASS; state carries item flags such as ITEM_FIXED.
    static void AddElement(int id, int fid, const char* type, const char* guid, int state = 0)
    {
        InsertElement(id, fid, type, guid, MMC_CLASS, state);
    }
    // Inserts a box on page 3; fid is the parent symbol's id (0 for none), sguid the symbol's own
    // guid and guid the element it shows, empty when it shows none.
    static void AddBox(int id, int fid, const char* sguid, const char* guid, RECT r, const char* type = "Class")
    {
        InsertSymbol({3, id, fid, type, sguid, guid, r});
    }
    static void AddLine(int id, const char* src, const char* dest, RECT r, const char* nodes)
    {
        // Inserts a line symbol on page 3 whose src and dest are the SGUIDs of the boxes at its
        // ends and whose nodes text holds its bend points.
        InsertSymbol({3, id, 0, "Association", "G-LINE", "", r, MSC_LINE, 0, src, dest, nodes});
    }
    static bool Exists(int id) { return SymbolExists(id); }
    static SymbolT Row(int id) { return SymbolRow(id); }
    // Counts the line symbols on page 3 by testing each row's MSC.
    int Lines()
    {
        int n = 0;
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        // The do-while is entered only when the select found rows, so an empty page gives 0.
        if (c.SelectByKey("PID", 3) > 0)
            do
                n += c->MSC == MSC_LINE;
            while (c.Next());
        return n;
    }
    // Draws the page onto the off-screen canvas, as a window would before the mouse input that
    // follows.
    void Paint() { controller->DrawPage(&canvas.dc); }

    CDiagramController* controller = nullptr;
    PageCanvas canvas{700, 1020};
};

TEST_F(Gestures, AHandleActsOnTheSymbolThatDrewIt)
{
    AddBox(1, 0, "G-X", "", RECT{1000, 1000, 3000, 2000});
    AddBox(2, 0, "G-Y", "", RECT{6000, 1000, 8000, 2000});
    // Selects every symbol on page 3, so both boxes are selected.
    controller->SetSelection(3, true, -1);
    ASSERT_EQ(controller->GetSelectionCount(), 2);
    // The stage is pointed at B first, so the test shows that the press replaces it with the box
    // whose handle was hit.
    GestureStage::Current(*controller).Set(Row(2));
    Paint();
    // The press is 20 units inside A's bottom-right corner at 3000,2000.
    EXPECT_EQ(controller->OnMouseDown(MK_LBUTTON, POINT{2980, 1980}, &canvas.dc), 0);
    EXPECT_EQ(controller->GetMode(), CDiagramController::ResizeBox);
    EXPECT_EQ(GestureStage::Current(*controller).rec.ID, 1);
    controller->OnMouseMove(MK_LBUTTON, POINT{4000, 2500}, &canvas.dc);
    EXPECT_EQ(controller->OnMouseUp(0, POINT{4000, 2500}, &canvas.dc), CDiagramController::ModelChanged);
    // Only A's right edge follows the mouse; B, though selected, keeps x2 at 8000.
    EXPECT_EQ(Row(1).x2, 4000);
    EXPECT_EQ(Row(2).x2, 8000);
}

TEST_F(Gestures, ASymbolInsideASelectedOneMovesOnce)
{
    AddBox(1, 0, "G-OUTER", "", RECT{1000, 1000, 5000, 5000});
    // The inner box has the outer one as parent, and both are selected below.
    AddBox(2, 1, "G-INNER", "", RECT{2000, 2000, 3000, 3000});
    controller->SetSelection(3, true, -1);
    // Both rows move by exactly 500: 1000 becomes 1500 and 2000 becomes 2500, so the inner box is
    // not shifted a second time through its parent.
    EXPECT_TRUE(controller->MoveSelection(&canvas.dc, 500, 0));
    EXPECT_EQ(Row(1).x1, 1500);
    EXPECT_EQ(Row(2).x1, 2500);
    // Against the right edge a symbol stops with x2 on the usable width.
    EXPECT_TRUE(controller->MoveSelection(&canvas.dc, 90000, 0));
    EXPECT_EQ(Row(1).x2, thePageState.UsableWidth);
}

// A corner dragged past an edge of the page stops on that edge, as a moved
// box does: the stored box is the one the page can show.
TEST_F(Gestures, AResizeStopsAtThePagesEdge)
{
    // Each case presses a handle 40 units inside a corner and drags it past the page. In the
    // first, the box w-3000..w-1000 is dragged to w+2000,h+1500 and stored with right w and bottom
    // h. In the third, the top-left corner goes to -2000,-1500 and stops at 0,0, while the
    // opposite corner stays at 3000,3000.
    const int w = thePageState.UsableWidth, h = thePageState.UsableHeight;
    const struct Case {
        const char* name;
        RECT box;
        POINT handle;
        POINT to;
        RECT stored;
    } cases[] = {
        {"bottom right past both edges", {w - 3000, h - 3000, w - 1000, h - 1000}, {w - 1040, h - 1040},
         {w + 2000, h + 1500}, {w - 3000, h - 3000, w, h}},
        {"bottom right past the right edge", {w - 3000, 1000, w - 1000, 3000}, {w - 1040, 2960}, {w + 500, 4000},
         {w - 3000, 1000, w, 4000}},
        {"top left past both edges", {1000, 1000, 3000, 3000}, {1040, 1040}, {-2000, -1500}, {0, 0, 3000, 3000}},
    };
    // Each case adds its own box with the next id; boxes from earlier cases stay on the page.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        AddBox(id, 0, ("G-" + std::to_string(id)).c_str(), "", c.box);
        // Clears the whole selection, then selects only this case's box, so the press can only hit
        // its handle.
        controller->SetSelection(3, false, -1);
        controller->SetSelection(3, true, id);
        Paint();
        controller->OnMouseDown(MK_LBUTTON, c.handle, &canvas.dc);
        ASSERT_EQ(controller->GetMode(), CDiagramController::ResizeBox);
        ASSERT_EQ(GestureStage::Current(*controller).rec.ID, id);
        controller->OnMouseMove(MK_LBUTTON, c.to, &canvas.dc);
        EXPECT_EQ(controller->OnMouseUp(0, c.to, &canvas.dc), CDiagramController::ModelChanged);
        const SymbolT r = Row(id);
        // Compared as vectors, so a failure prints all four edges at once.
        EXPECT_EQ((std::vector<int>{r.x1, r.y1, r.x2, r.y2}),
                  (std::vector<int>{c.stored.left, c.stored.top, c.stored.right, c.stored.bottom}));
    }
}

TEST_F(Gestures, ANewLineNeedsASourceAcceptedByItsOwnPress)
{
    AddElement(10, 1, "Class", "G-EA");
    AddElement(11, 1, "Class", "G-EB");
    AddBox(1, 0, "G-A", "G-EA", RECT{1000, 1000, 3000, 2000});
    AddBox(2, 0, "G-B", "G-EB", RECT{8000, 1000, 10000, 2000});
    CSymbol* line = nullptr;
    ASSERT_TRUE(FindMetaclass("Association", line));
    // An earlier gesture left A remembered as a source.
    ASSERT_TRUE(line->CanConnect(Row(1), true));
    struct Case {
        const char* name;
        POINT press;
        int lines;
    } const cases[] = {
        {"a press on empty space starts nothing", POINT{5000, 8000}, 0},
        {"a press on A starts the line", POINT{2000, 1500}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The palette kind is one above the metaclass index.
        PlacementTool::SelectKind(line->GetMetaIndex() + 1);
        // Both presses report SymbolCreated and start a line, even the one on empty space.
        EXPECT_EQ(controller->OnMouseDown(MK_LBUTTON, c.press, &canvas.dc), CDiagramController::SymbolCreated);
        EXPECT_EQ(PlacementTool::GetMode(), PlacementTool::LineStarted);
        // Released inside B at 9000,1500; only a line whose press landed on A is stored.
        EXPECT_EQ(controller->OnMouseUp(0, POINT{9000, 1500}, &canvas.dc), CDiagramController::SymbolCreated);
        EXPECT_EQ(PlacementTool::GetMode(), PlacementTool::None);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(Gestures, DeletingWithElementsNeverLeavesASelectedSymbol)
{
    // The fixed element is shown by S1; S3 and S4 both show the free element.
    AddElement(10, 1, "Class", "G-FIXED", ITEM_FIXED);
    AddElement(11, 1, "Class", "G-FREE");
    AddBox(1, 0, "G-S1", "G-FIXED", RECT{1000, 1000, 3000, 2000});
    AddBox(2, 0, "G-S2", "", RECT{4000, 1000, 6000, 2000}, "Comment");
    AddBox(3, 0, "G-S3", "G-FREE", RECT{7000, 1000, 9000, 2000});
    AddBox(4, 0, "G-S4", "G-FREE", RECT{7000, 5000, 9000, 6000});
    // S5 is a comment nested in S1.
    AddBox(5, 1, "G-S5", "", RECT{1500, 1500, 2000, 1800}, "Comment");
    // Selects all five symbols before the delete with elements.
    controller->SetSelection(3, true, -1);
    UndoLog::NewGroup();
    // Every symbol goes, whatever it shows; of the elements, only the unfixed one is removed.
    EXPECT_TRUE(controller->DeleteSelection(true, &canvas.dc));
    for (int id : {1, 2, 3, 4, 5})
        EXPECT_FALSE(Exists(id)) << id;
    EXPECT_TRUE(ElementExists("G-FIXED")) << "a fixed element stays";
    EXPECT_FALSE(ElementExists("G-FREE"));
    EXPECT_EQ(controller->GetSelectionCount(), 0);
    // With an empty selection the delete returns false.
    EXPECT_FALSE(controller->DeleteSelection(true, &canvas.dc)) << "nothing selected";
}

TEST_F(Gestures, CursorsAndResultsWhileHovering)
{
    AddBox(1, 0, "G-A", "", RECT{1000, 1000, 3000, 2000});
    AddBox(2, 0, "G-B", "", RECT{8000, 1000, 10000, 2000});
    // The line joins A and B and carries one bend point in its nodes text.
    AddLine(3, "G-A", "G-B", RECT{3000, 1500, 8000, 1500}, "157C,BB8");
    struct Case {
        const char* name;
        int selected;
        UINT flags;
        POINT at;
        int cursor;
    } const cases[] = {
        {"a box corner", 1, 0, POINT{2990, 1990}, 8},
        {"a line end", 3, 0, POINT{8000, 1500}, 6},
        {"a bend point", 3, 0, POINT{5500, 3000}, 6},
        {"Ctrl over a bend point", 3, MK_CONTROL, POINT{5500, 3000}, 3},
        {"Ctrl over the line", 3, MK_CONTROL, POINT{4000, 2100}, 2},
        {"nothing", 3, 0, POINT{4000, 9000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared selection with only its own symbol selected and staged.
        controller->SetSelection(3, false, -1);
        controller->SetSelection(3, true, c.selected);
        GestureStage::Current(*controller).Set(Row(c.selected));
        Paint();
        // Hovering changes no model and returns 0; only the cursor index differs.
        EXPECT_EQ(controller->OnMouseMove(c.flags, c.at, &canvas.dc), 0);
        EXPECT_EQ(controller->GetCursorIndex(), c.cursor);
    }
    // With the mode forced to Idle, a move with the left button held reports ModelChanged.
    GestureStage::Mode(*controller) = CDiagramController::Idle;
    EXPECT_EQ(controller->OnMouseMove(MK_LBUTTON, POINT{100, 100}, &canvas.dc), CDiagramController::ModelChanged);
}

TEST_F(Gestures, BrowserDropsFollowTheDiagramKindsRules)
{
    AddElement(10, 1, "Class", "G-DROPPED");
    AddElement(11, 1, "Package", "G-PACKAGE");
    // The attribute's parent is the class element 10.
    AddElement(12, 10, "Attribute", "G-MEMBER");
    CDiagramController* anatomy = nullptr;
    ASSERT_TRUE(FindDiagramController("Anatomydiagram", anatomy));
    CSymbol* package = nullptr;
    ASSERT_TRUE(FindMetaclass("Packagediagram", package));
    // The anatomy controller's kind prototype is the package diagram metaclass, so its drops
    // follow that kind's rules.
    EXPECT_EQ(anatomy->GetKindPrototype(), package) << "an anatomy diagram follows the package diagram's rules";
    struct Case {
        CDiagramController* kind;
        int element;
        const char* metaclass;
        int mode;
    } const cases[] = {
        {controller, 10, "Class", CDiagramController::DropAllowed},
        {controller, 11, "Package", CDiagramController::DropAllowed},
        {controller, 12, "Attribute", CDiagramController::DropAllowed},
        {controller, 2, "Classdiagram", CDiagramController::DropRefused},
        {anatomy, 11, "Package", CDiagramController::DropAllowed},
        {anatomy, 12, "Attribute", CDiagramController::DropRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metaclass);
        // Each case attaches and opens its controller, since consecutive cases switch between the
        // two controllers.
        c.kind->Attach(1, 2, nullptr);
        c.kind->OpenPage(2, 3);
        PlacementTool::BeginDrag(c.element, c.metaclass);
        EXPECT_EQ(PlacementTool::GetDraggedElement(), c.element);
        // A move during a browser drag returns 0; the verdict shows only in the mode and cursor.
        EXPECT_EQ(c.kind->OnMouseMove(MK_LBUTTON, POINT{5000, 9000}, &canvas.dc), 0);
        EXPECT_EQ(c.kind->GetMode(), c.mode);
        // The test relies on the cursor index matching the drop mode value.
        EXPECT_EQ(c.kind->GetCursorIndex(), c.mode);
        // Ends the drag so the next case starts from none.
        PlacementTool::Reset();
    }
    // Released on an empty spot of the anatomy diagram, a package is shown.
    PlacementTool::BeginDrag(11, "Package");
    anatomy->OnMouseMove(MK_LBUTTON, POINT{5000, 9000}, &canvas.dc);
    // Released with DropAllowed, the drop creates a symbol and clears the placement mode.
    EXPECT_EQ(anatomy->OnMouseUp(0, POINT{5000, 9000}, &canvas.dc), CDiagramController::SymbolCreated);
    EXPECT_EQ(PlacementTool::GetMode(), PlacementTool::None);
    dbTypedCursor<SymbolT> shown(&SymbolT::TableInfo);
    // No box was added in this test, so the first row on page 3 is the dropped one.
    EXPECT_GT(shown.SelectByKey("PID", 3), 0);
    EXPECT_STREQ(shown->Type, "Package");
}

} // namespace

namespace {

// Flattens a menu into ids: an item without a command, such as a submenu header, is listed by its
// caption string id, followed by the command ids of its submenu.
std::vector<unsigned> Commands(const std::vector<ContextMenuItem>& items)
{
    std::vector<unsigned> out;
    for (const ContextMenuItem& i : items) {
        out.push_back(i.commandId ? i.commandId : i.captionStringId);
        for (const ContextMenuItem& sub : i.submenu)
            out.push_back(sub.commandId);
    }
    return out;
}

TEST_F(Gestures, TheContextMenuAndDoubleClickFollowWhatIsUnderTheMouse)
{
    AddElement(10, 1, "Class", "G-EA");
    AddElement(11, 1, "Attribute", "G-EB");
    {
        // Element 11 is given a Use of element 10's guid, so Ctrl on its symbol can show the
        // element it uses.
        ModelT typed;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo, dbCursorForUpdate);
        ASSERT_GT(c.SelectByKey("ID", 11), 0);
        typed = *c.GetRecord();
        typed.Use = "G-EA";
        theModelDb.UpdateRecord(c.GetCurrentOid(), &ModelT::TableInfo, &typed);
    }
    AddBox(1, 0, "G-A", "G-EB", RECT{1000, 1000, 3000, 2000}, "Interface");
    int located = 0;
    // The hook lambda takes no captures, so it reaches the local counter through this static
    // pointer, which is set before the hook is installed.
    static int* where = nullptr;
    where = &located;
    theShellHooks.LocateElement = [](int id) { *where = id; };
    struct Case {
        POINT at;
        std::vector<unsigned> menu;
        UINT flags;
        int located;
    } const cases[] = {
        {POINT{2000, 1500}, {57634, 57635, 57637, 32773, 57642, 61505, 32787, 32788, 32789}, 0, 11},
        {POINT{2000, 1500}, {57634, 57635, 57637, 32773, 57642, 61505, 32787, 32788, 32789}, MK_CONTROL, 10},
        {POINT{9000, 9000}, {57637, 57642, 61505, 32787, 32788, 32789}, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared per case, so a case that locates nothing must leave it at 0.
        located = 0;
        EXPECT_TRUE(controller->OnContextMenu(c.flags, c.at, &canvas.dc, nullptr, POINT{0, 0}));
        EXPECT_EQ(Commands(controller->GetContextMenu()), c.menu);
        if (c.located) {
            EXPECT_TRUE(Row(1).ItemState & SYMBOL_CHECKED) << "the menu selects the symbol under it";
        }
        controller->OnDoubleClick(c.flags, c.at, &canvas.dc);
        EXPECT_EQ(located, c.located) << "Ctrl shows the element it uses";
    }
    // Restores the hooks, so none writes through where after located goes out of scope.
    ResetShellHooks();
}

} // namespace

namespace {

TEST_F(Gestures, LabelsMoveAndBendPointsGoWithCtrl)
{
    AddBox(1, 0, "G-A", "", RECT{1000, 1000, 3000, 2000});
    AddBox(2, 0, "G-B", "", RECT{8000, 1000, 10000, 2000});
    // The line is laid out automatically and carries one bend point.
    InsertSymbol({3, 3, 0, "Association", "G-LINE", "", RECT{3000, 1500, 8000, 1500}, MSC_LINE,
                  SYMBOL_AUTOLAYOUT, "G-A", "G-B", "157C,BB8"});
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo, dbCursorForUpdate);
        ASSERT_GT(c.SelectByKey("ID", 3), 0);
        SymbolT row = *c.GetRecord();
        // Gives the line a label box of 5000,800 to 6000,1100.
        row.tx1 = 5000;
        row.ty1 = 800;
        row.tx2 = 6000;
        row.ty2 = 1100;
        theModelDb.UpdateRecord(c.GetCurrentOid(), &SymbolT::TableInfo, &row);
    }
    // 5500,900 lies inside the label box, so the press selects the line and starts a label move.
    EXPECT_EQ(controller->OnMouseDown(MK_LBUTTON, POINT{5500, 900}, &canvas.dc), CDiagramController::SelectionChanged);
    EXPECT_EQ(controller->GetMode(), CDiagramController::MoveLabel);
    controller->OnMouseMove(MK_LBUTTON, POINT{5700, 600}, &canvas.dc);
    EXPECT_EQ(controller->OnMouseUp(0, POINT{5700, 600}, &canvas.dc), CDiagramController::ModelChanged);
    const SymbolT moved = Row(3);
    // The drag from 5500,900 to 5700,600 is +200,-300, so tx1 goes from 5000 to 5200 and ty1 from
    // 800 to 500.
    EXPECT_EQ(moved.tx1, 5200);
    EXPECT_EQ(moved.ty1, 500);
    EXPECT_FALSE(moved.ItemState & SYMBOL_AUTOLAYOUT) << "a moved label keeps its place";

    Paint();
    // A Ctrl press on the bend point removes it, leaving the nodes text empty.
    EXPECT_EQ(controller->OnMouseDown(MK_LBUTTON | MK_CONTROL, POINT{5500, 3000}, &canvas.dc),
              CDiagramController::BendPointRemoved);
    controller->OnMouseUp(MK_CONTROL, POINT{5500, 3000}, &canvas.dc);
    EXPECT_STREQ(Row(3).Nodes, "");

    controller->SetSelection(3, false, -1);
    // Two boxes and the line give a count of 3; a second SelectAll finds nothing new and returns
    // false.
    EXPECT_TRUE(controller->SelectAll());
    EXPECT_EQ(controller->GetSelectionCount(), 3);
    EXPECT_FALSE(controller->SelectAll()) << "nothing left to select";
}

} // namespace

// The model browser in the running shell: its rows and expand boxes, the
// selection by clicks and keys, dropping rows onto rows and onto the
// diagram view, renaming in place and scrolling.
#include "BrowserDriver.h"

#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "Controls/OptionTreeEditItem.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "Platform/CommonDialogs.h"
#include "Platform/Dc.h"
#include "Platform/SysColors.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/PageState.h"
#include "Platform/Menu.h"
#include "Platform/Playback.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>

namespace {

// Command IDs sent through BrowserDriver::Command as the menu would send them; the value of
// kLoadLibrary also appears in the context-menu expectations further down.
const UINT kSelectAll = 57642, kUndo = 57643, kLoadLibrary = 32800;

// The model of every Browser test that keeps the default: Pkg owning Alpha and Beta, then Gamma,
// then diagram D with page P1, all under the Model root. Each element carries its own GUID, so
// later checks can find a symbol by GUID: G13 is Gamma and G11 is Alpha.
const char* kElements = "<Package Name=\"Pkg\" GUID=\"G10\">\r\n"
                        "<Class Name=\"Alpha\" GUID=\"G11\"/>\r\n"
                        "<Class Name=\"Beta\" GUID=\"G12\"/>\r\n"
                        "</Package>\r\n"
                        "<Class Name=\"Gamma\" GUID=\"G13\"/>\r\n"
                        "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                        "<Page Name=\"P1\" GUID=\"G7\"/>\r\n"
                        "</Classdiagram>\r\n";

// Starts a shell on a project named Tree built from Elements(), then opens the project and Model
// rows. Subclasses change only Elements() to get a larger tree, and keep the same start.
class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here stops SetUp, and gtest then skips the test body, so no case runs
        // against a shell that did not start.
        ASSERT_TRUE(shell.Start({shell.MakeProject("Tree", Elements())}));
        // A fixed frame size keeps the pane's size the same from run to run, which the geometry
        // and scrolling checks rely on.
        shell.Frame()->MoveWindow(0, 0, 1000, 800);
        // Lets the resize messages be handled before any row is measured or clicked.
        shell.Pump();
        // The order matters: the Model row exists only once the project root is open. Expand
        // clicks a box only when the row is closed, so calling it again is harmless.
        ui.Expand(theProjectRootId);
        ui.Expand(theModelRootId);
    }
    // Virtual so that BrowserScrolling and BrowserLongLabel can supply other elements. It is
    // called from SetUp, not from a constructor, so the override is the one used.
    virtual std::string Elements() const { return kElements; }

    CModelBrowser& browser() const { return ui.Browser(); }
    static int Id(const char* name) { return BrowserDriver::Id(name); }

    // The members are built in declaration order, so ui is bound to a shell that already exists.
    // It is also destroyed first, which resets the tick source before the shell goes away.
    ShellHarness shell;
    BrowserDriver ui{shell};
};

// The width and height of a label in the browser's font.
CSize LabelSize(CWnd* window, const char* text)
{
    // The font is built here rather than taken from the window. The geometry checks compare
    // against a 16-pixel Arial, which must match what the browser draws.
    LOGFONT lf{};
    lf.lfHeight = 16;
    SafeStrCopy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName);
    CFont font;
    font.CreateFontIndirect(&lf);
    CClientDC dc(window);
    // The old font is put back before the DC is released, so the temporary CFont is not still
    // selected when it is destroyed at the end of the function.
    CFont* old = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent(text);
    dc.SelectObject(old);
    return size;
}

TEST_F(Browser, RowsLieIndentedOneBelowTheOtherWithIconsAndSubtreeEnds)
{
    // Opening Pkg adds Alpha and Beta, which gives the nine rows listed below.
    ui.Expand(Id("Pkg"));
    struct Expected {
        const char* name;
        int depth;
        bool last;
        bool children;
        const char* subtreeEndsBefore; // null: at the row's own bottom; "": at the end
    } const rows[] = {
        {"Tree", 0, true, true, ""},           {"Model", 1, false, true, "Library"},
        {"Pkg", 2, false, true, "Gamma"},       {"Alpha", 3, false, false, nullptr},
        {"Beta", 3, true, false, nullptr},      {"Gamma", 2, false, false, nullptr},
        {"D", 2, true, true, nullptr},          {"Library", 1, false, false, nullptr},
        {"Predefined", 1, true, true, nullptr},
    };
    const auto& all = browser().GetRows();
    // Checked before the loop, so that rows[i] and all[i] are never read past the shorter list.
    ASSERT_EQ(all.size(), std::size(rows));
    // Rows are as tall as a label in the 16-pixel font, but never shorter than 16 pixels.
    const int height = std::max(int(LabelSize(&browser(), "Tree").cy), 16);
    // The bottom of the last row, where a line drawn to "the end" stops. With 16-pixel rows and
    // nine rows this is 1 + 144 = 145.
    const int end = 1 + height * int(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const Expected& e = rows[i];
        SCOPED_TRACE(e.name);
        const CModelBrowser::Row& r = all[i];
        const ModelT element = BrowserDriver::Element(r.id);
        ASSERT_EQ(BrowserDriver::Name(r.id), e.name);
        // Rows start one pixel down and one pixel in, and each depth indents by 16. Alpha, at
        // depth 3 and index 3 with 16-pixel rows, gets left 49 and top 49.
        const int left = 1 + 16 * e.depth, top = 1 + height * int(i);
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.bottom, top + height);
        // The label starts 36 pixels past the row's left edge. For Alpha that is 49 + 36 = 85.
        EXPECT_EQ(r.textX, left + 18 + 16 + 2) << "the icon stands between the tree line and the label";
        // The row's right edge is its left edge plus the label width plus 40, which is the 36
        // pixels before the label and 4 more after it.
        EXPECT_EQ(r.right, left + LabelSize(&browser(), e.name).cx + 20 + 16 + 2 + 2);
        // There are three kinds of line end. A null entry means the row's own bottom. A name means
        // the top of that row; Pkg's line, for example, runs to Gamma's top. An empty string means
        // the bottom of the last row.
        const int lineEnd = !e.subtreeEndsBefore ? r.bottom : *e.subtreeEndsBefore ? ui.RowOf(Id(e.subtreeEndsBefore)).top : end;
        EXPECT_EQ(r.lineEnd, lineEnd);
        // State bit 16 must be set exactly on the rows the table marks last: Tree, Beta, D and
        // Predefined.
        EXPECT_EQ((element.ItemState & 16) != 0, e.last);
        EXPECT_EQ((element.ItemState & ITEM_HAS_CHILDREN) != 0, e.children);
    }
}

// A closed row with children shows a box with a plus; a click in it opens
// the row without touching the selection; once the children are gone the
// box goes.
TEST_F(Browser, ExpandBoxesOpenAndCloseRowsAndGoWithTheLastChild)
{
    const int pkg = Id("Pkg");
    // Selecting Gamma first lets the box clicks below show that they leave the selection alone.
    ui.Click(ui.Label(Id("Gamma")));
    ASSERT_EQ(ui.Selected(), std::vector<std::string>{"Gamma"});
    // Repaints before each read, because GetPixel returns only what has already been drawn. The
    // offsets are taken from the centre of Pkg's box at its current position.
    auto pixel = [&](int dx, int dy) {
        ui.Paint();
        const POINT box = ui.Box(pkg);
        CClientDC dc(&browser());
        return dc.GetPixel(box.x + dx, box.y + dy);
    };
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_EQ(pixel(0, -2), black) << "the plus bar of a closed row";
    EXPECT_EQ(pixel(-3, -4), GetSysColor(COLOR_BTNSHADOW)) << "the box's top edge";
    ui.Click(ui.Box(pkg));
    EXPECT_TRUE(BrowserDriver::Element(pkg).ItemState & ITEM_EXPANDED);
    EXPECT_GE(browser().RowOf(Id("Alpha")), 0);
    // Once the row is open, the pixel above the centre is no longer black: only the horizontal bar
    // of the minus is drawn.
    EXPECT_NE(pixel(0, -2), black) << "a minus only";
    EXPECT_EQ(ui.Selected(), std::vector<std::string>{"Gamma"});
    ui.Click(ui.Box(pkg));
    EXPECT_FALSE(BrowserDriver::Element(pkg).ItemState & ITEM_EXPANDED);
    EXPECT_LT(browser().RowOf(Id("Alpha")), 0);

    // Removes both children of Pkg directly in the model. RefreshModelTree then rebuilds the rows,
    // so Pkg's has-children flag is worked out again.
    DeleteElementTree(Id("Alpha"), false);
    DeleteElementTree(Id("Beta"), false);
    RefreshModelTree();
    EXPECT_FALSE(BrowserDriver::Element(pkg).ItemState & ITEM_HAS_CHILDREN);
    // With no children the box is not drawn, and the pixel that was its top edge shows the window
    // background.
    EXPECT_EQ(pixel(-3, -4), GetSysColor(COLOR_WINDOW)) << "no box";
}

TEST_F(Browser, SelectAllTakesNoRootNorLibraryNorPredefinedRow)
{
    // A one-class library file. It starts with the UTF-8 byte order mark.
    shell.WriteFile("Tree/lib.uml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                    "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                                    "<Class Name=\"Shelf\"/>\r\n</uml>\r\n");
    // Answers the File Open dialog that the load command shows by writing the file's full path
    // into its buffer. snprintf is bounded by nMaxFile, so a long path is cut short rather than
    // written past the buffer.
    shell.Queue({DialogKind::FileOpen, IDOK, [&](DialogRequest& request) {
                     auto* ofn = static_cast<OPENFILENAME*>(request.data);
                     std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", (shell.Folder() + "Tree/lib.uml").c_str());
                 }});
    ui.Command(kLoadLibrary);
    ASSERT_GT(Id("Shelf"), 0);
    // Opens every group, including the library's and the predefined rows, so Select All has all of
    // them to choose from; closed rows would show nothing about what it skips.
    for (int id : {Id("Pkg"), Id("D"), theLibraryRootId, Id("lib"), thePredefinedRootId})
        ui.Expand(id);
    // An index above zero shows that the library's class is a shown row, so it is left out of the
    // selection below by choice, not because it is hidden.
    ASSERT_GT(browser().RowOf(Id("Shelf")), 0);
    ui.Command(kSelectAll);
    // Only the Model root's descendants are selected, in row order. Shelf, the roots and the
    // predefined rows are all left out.
    EXPECT_EQ(ui.Selected(), (std::vector<std::string>{"Pkg", "Alpha", "Beta", "Gamma", "D", "P1"}));
}

TEST_F(Browser, ShiftAndCtrlClicksSelectRunsAndAddRows)
{
    ui.Expand(Id("Pkg"));
    ui.Expand(thePredefinedRootId);
    struct Click {
        const char* name; // null: below every row
        UINT keys;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        std::vector<std::string> selected;
    } const cases[] = {
        {"a click selects the row alone", {{"Alpha", 0}, {"Gamma", 0}}, {"Gamma"}},
        {"Ctrl adds the row", {{"Alpha", 0}, {"Gamma", MK_CONTROL}}, {"Alpha", "Gamma"}},
        {"Shift takes the run downwards", {{"Alpha", 0}, {"D", MK_SHIFT}}, {"Alpha", "Beta", "Gamma", "D"}},
        {"Shift takes the run upwards", {{"Gamma", 0}, {"Pkg", MK_SHIFT}}, {"Pkg", "Alpha", "Beta", "Gamma"}},
        {"a run stops before the Library root", {{"Gamma", 0}, {"Integer", MK_SHIFT}}, {"Gamma", "D"}},
        {"Shift without a selection selects the row", {{nullptr, 0}, {"Beta", MK_SHIFT}}, {"Beta"}},
        {"a click on no row unchecks all", {{"Alpha", 0}, {"Beta", MK_CONTROL}, {nullptr, 0}}, {}},
    };
    // The "below every row" click goes 5 pixels above the pane's bottom edge, a point the cases
    // assume lies under the last row.
    CRect client;
    browser().GetClientRect(&client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Select(0, 0) empties the selection, so each case starts with nothing selected.
        browser().Select(0, 0);
        for (const Click& click : c.clicks) {
            ui.Paint();
            // Label works from the row geometry just painted, so each click lands on the current
            // label even after earlier clicks changed the rows.
            const POINT p = click.name ? ui.Label(Id(click.name)) : POINT{5, client.bottom - 5};
            // Click moves the test clock on by a second before pressing, so every press is later
            // than any before it.
            ui.Click(p, click.keys);
        }
        EXPECT_EQ(ui.Selected(), c.selected);
        // Each selected entry's element must also carry ITEM_CHECKED in the model, so the
        // browser's selection and the stored flag agree.
        for (const CModelBrowser::Entry& e : browser().GetSelection())
            EXPECT_TRUE(BrowserDriver::Element(e.id).ItemState & ITEM_CHECKED);
    }
}

// Each drop as the mouse makes it: a press on the first selected row, a
// move past the drag delay onto the target and the release there.
TEST_F(Browser, DropRulesDecideWhetherTheSelectionMoves)
{
    ui.Expand(Id("Pkg"));
    ui.Expand(thePredefinedRootId);
    struct Case {
        const char* name;
        std::vector<const char*> selection;
        const char* target; // "Model" is the Model root
        std::vector<const char*> moved;
        // By default the hold is 200 ms. The last case releases after 100 ms, under the 120 ms its
        // name gives, so no drag starts.
        DWORD hold = 200;
    } const cases[] = {
        {"onto itself", {"Alpha"}, "Alpha", {}},
        {"onto its own descendant", {"Pkg"}, "Beta", {}},
        {"no rule lets a class own a package", {"Pkg"}, "Gamma", {}},
        {"a fixed row", {"Gamma"}, "Predefined", {}},
        {"the fixed Model root accepts", {"Alpha"}, "Model", {"Alpha"}},
        {"a fixed element of the selection stays", {"Gamma", "Integer"}, "Pkg", {"Gamma"}},
        {"a release within 120 ms is no drag", {"Beta"}, "Model", {}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        browser().Select(0, 0);
        std::vector<int> owners;
        for (const char* name : c.selection) {
            // SelectKeep adds each row without dropping the ones before. Each element's owner
            // (FID) is recorded before the drag, to compare against afterwards.
            browser().Select(Id(name), CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
            owners.push_back(BrowserDriver::Element(Id(name)).FID);
        }
        // "Model" is mapped to theModelRootId rather than looked up by name.
        const int target = std::string(c.target) == "Model" ? theModelRootId : Id(c.target);
        ui.Paint();
        // The press goes to the first selected row, so the drag carries the whole selection.
        ui.Drag(Id(c.selection.front()), target, c.hold);
        // Every case, refused drops included, must leave the browser Idle rather than stuck in a
        // drag.
        EXPECT_EQ(browser().GetState(), CModelBrowser::Idle);
        for (size_t i = 0; i < c.selection.size(); ++i) {
            // An element listed as moved must now be owned by the target; every other element
            // keeps the owner recorded before. In the mixed case Gamma goes under Pkg and the
            // fixed Integer stays where it was.
            const bool moved = std::find(c.moved.begin(), c.moved.end(), std::string(c.selection[i])) != c.moved.end();
            EXPECT_EQ(BrowserDriver::Element(Id(c.selection[i])).FID, moved ? target : owners[i]) << c.selection[i];
        }
    }
}

TEST_F(Browser, ADropIsUndoneAsOneStep)
{
    const int gamma = Id("Gamma"), pkg = Id("Pkg");
    // Clears the modified flag first, so the check after the drop shows that the drop itself set
    // it.
    ModifiedUnits::Mark(theModelRootId, 0);
    // Selects Gamma, so the drag that follows starts on a selected row.
    ui.Click(ui.Label(gamma));
    ui.Drag(gamma, pkg);
    ASSERT_EQ(BrowserDriver::Element(gamma).FID, pkg);
    EXPECT_TRUE(ModifiedUnits::IsModified(theModelRootId));
    // A single undo must bring the owner back, which shows the drop was recorded as one step.
    ui.Command(kUndo);
    EXPECT_EQ(BrowserDriver::Element(gamma).FID, theModelRootId);
    EXPECT_GE(browser().RowOf(gamma), 0) << "the tree was rebuilt";
}

// A gesture reaches the rows through the one delivery of its changes: one
// that changes the tree rebuilds them once, a rename of a shown row measures
// that row again and rebuilds none; either way the rows are those a fresh
// build makes. Every gesture rebuilt the rows by hand and again at idle.
TEST_F(Browser, AGestureRebuildsTheRowsAtMostOnceAndARenameNotAtAll)
{
    ui.Expand(Id("Pkg"));
    const int alpha = Id("Alpha"), beta = Id("Beta"), gamma = Id("Gamma"), pkg = Id("Pkg");
    // Clears the selection and then clicks, so the one row clicked is the only row selected.
    auto select = [&](int id) {
        browser().Select(0, 0);
        ui.Click(ui.Label(id));
    };
    // Opens the editor and loads text without committing. The commit happens in the case's act, so
    // only the commit is counted.
    auto rename = [&](const char* name) {
        ui.Key(VK_F2);
        browser().GetEditor().LoadText(name, -1);
    };
    // The pane's Name row edited and committed as Enter commits it; the
    // views learn of it at the idle after.
    auto renameInPane = [&](const char* name) {
        // The root's first child holds the property rows, and the Name row is found by its key. If
        // there is no such group the loop never runs and the ASSERT below fails.
        COptionTreeItem* base = thePropertyPane->GetRootItem()->GetFirstChild();
        COptionTreeEditItem* row = nullptr;
        for (COptionTreeItem* r = base ? base->GetFirstChild() : nullptr; r && !row; r = r->GetNextSibling())
            if (r->GetKey() && std::string(r->GetKey()) == "Name")
                row = dynamic_cast<COptionTreeEditItem*>(r);
        ASSERT_NE(row, nullptr);
        // BeginEdit, SetWindowText and CommitChanges(TRUE) stand for opening the editor, typing,
        // and pressing Enter.
        row->BeginEdit();
        row->SetWindowText(name);
        row->CommitChanges(TRUE);
        // Pumping lets the idle delivery reach the views, which is the path being counted.
        shell.Pump();
        ModelT element;
        // Checks that the commit reached the database, so a rebuild count of zero cannot come from
        // a write that never happened.
        ASSERT_TRUE(FetchElementById(alpha, element));
        EXPECT_STREQ(element.Name, name);
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
        // Each case depends on the state the one before it left. The undo cases reverse the action
        // just above them, and the counts hold only in this order.
        unsigned rebuilds;
    } const cases[] = {
        {"F2 on a row, a longer name", [&] { select(alpha); rename("Alpha the longer"); },
         [&] { ui.Key(VK_RETURN); }, 0},
        {"F2 on a row, a shorter name", [&] { select(alpha); rename("A"); }, [&] { ui.Key(VK_RETURN); }, 0},
        {"Undo of the rename", [] {}, [&] { ui.Command(kUndo); }, 0},
        {"a rename in the pane's Name row", [&] { select(alpha); }, [&] { renameInPane("Alpha from the pane"); }, 0},
        {"Undo of the pane's rename", [] {}, [&] { ui.Command(kUndo); }, 0},
        {"Move Up", [&] { select(beta); }, [&] { ui.Command(ID_EDIT_MOVE_UP); }, 1},
        {"a drop onto another row", [&] { select(gamma); }, [&] { ui.Drag(gamma, pkg); }, 1},
        {"Undo of the drop", [] {}, [&] { ui.Command(kUndo); }, 1},
        {"Copy, then Paste", [&] { select(gamma); ui.Command(ID_EDIT_COPY); select(pkg); },
         [&] { ui.Command(ID_EDIT_PASTE); }, 1},
        {"Delete", [&] { select(gamma); }, [&] { ui.Command(ID_EDIT_DELETE); }, 1},
    };
    // Rows count as the same when their geometry, prototype and id all match.
    auto same = [](const CModelBrowser::Row& a, const CModelBrowser::Row& b) {
        return std::tie(a.textX, a.left, a.top, a.right, a.bottom, a.lineEnd, a.prototype, a.id) ==
               std::tie(b.textX, b.left, b.top, b.right, b.bottom, b.lineEnd, b.prototype, b.id);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // The count is read after prepare, so rebuilds caused by selecting or opening the editor
        // are not counted.
        const unsigned before = browser().GetRebuildCount();
        c.act();
        EXPECT_EQ(browser().GetRebuildCount() - before, c.rebuilds);
        // A copy, because Refresh(true) below builds the rows anew and the comparison needs the
        // rows as they were before it.
        const std::vector<CModelBrowser::Row> shown = browser().GetRows();
        int low = 0, wide = 0, freshWide = 0;
        // The top of the horizontal scroll range follows the widest row. Comparing it before and
        // after a forced rebuild catches a rename that left the width stale.
        browser().GetScrollRange(SB_HORZ, &low, &wide);
        browser().Refresh(true);
        browser().GetScrollRange(SB_HORZ, &low, &freshWide);
        EXPECT_EQ(wide, freshWide) << "the widest row";
        // Sizes are compared first, so that std::equal never reads past the end of the fresh rows.
        ASSERT_EQ(shown.size(), browser().GetRows().size());
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), browser().GetRows().begin(), same));
    }
}

// The drag leaves the browser: the view takes the moves and the release,
// and its page places a symbol of the dragged element.
TEST_F(Browser, ADragOntoTheViewPlacesASymbolOfTheElement)
{
    const int gamma = Id("Gamma");
    ui.Paint();
    // Moves the clock on so the double-click message below is later than any earlier press.
    BrowserDriver::Wait(1000);
    // A double-click message on D, sent on its own, opens that diagram in the main view.
    ui.Mouse(WM_LBUTTONDBLCLK, ui.Label(Id("D")));
    ASSERT_GT(GetMainView()->GetDiagramId(), 0) << "a double click opened the diagram";
    shell.SizeView(700, 600);
    // The page of the opened diagram, where the dropped symbol is looked for.
    const int page = thePageState.PageId;
    // Gamma is selected first, so the press that follows starts a drag from a selected row.
    ui.Click(ui.Label(gamma));
    ui.Mouse(WM_MOUSEMOVE, ui.Label(gamma));
    ui.Mouse(WM_LBUTTONDOWN, ui.Label(gamma));
    // Held past the drag delay; the drop cases show that a release under 120 ms is no drag.
    BrowserDriver::Wait(200);
    ui.Mouse(WM_MOUSEMOVE, ui.Label(Id("Pkg")));
    // Moving onto another browser row is what turns the press into a drag.
    ASSERT_EQ(browser().GetState(), CModelBrowser::Dragging);
    // The move and the release go to the view, so the view, not the browser, takes the drop.
    shell.ViewMouse(WM_MOUSEMOVE, POINT{5000, 5000});
    shell.ViewMouse(WM_LBUTTONUP, POINT{5000, 5000});
    // G13 is Gamma's GUID in kElements.
    EXPECT_TRUE(ElementHasSymbolOnPage("G13", page));
    EXPECT_EQ(BrowserDriver::Element(gamma).FID, theModelRootId) << "the element itself stays";
}

// The second click of a double-click on a selected row lands on the rename
// editor its first click opened: the rename is dropped and the row opens its
// diagram. A double-click in an editor already clicked into stays its own.
TEST_F(Browser, ADoubleClickOnTheSelectedRowOpensItsDiagram)
{
    const int diagram = Id("D");
    // The sequence of messages a double-click makes: down, up, double-click, up.
    const auto doubleClick = [&](POINT at) {
        BrowserDriver::Wait(1000);
        ui.Paint();
        ui.Mouse(WM_LBUTTONDOWN, at);
        ui.Mouse(WM_LBUTTONUP, at);
        ui.Mouse(WM_LBUTTONDBLCLK, at);
        ui.Mouse(WM_LBUTTONUP, at);
    };
    ui.Click(ui.Label(diagram));
    ASSERT_EQ(ui.Selected(), std::vector<std::string>{"D"});
    // Checks that no diagram is open yet, so opening one later can only come from the
    // double-click.
    ASSERT_EQ(GetMainView()->GetDiagramId(), 0);
    // On a selected row the first click opens the rename editor. The double-click must then drop
    // that rename and open the diagram.
    doubleClick(ui.Label(diagram));
    EXPECT_EQ(GetMainView()->GetDiagramId(), diagram);
    EXPECT_EQ(browser().GetState(), CModelBrowser::Idle);
    EXPECT_FALSE(browser().GetEditor().IsWindowVisible());
    EXPECT_EQ(BrowserDriver::Name(diagram), "D");

    CloseDiagram(0);
    ASSERT_EQ(GetMainView()->GetDiagramId(), 0);
    // A second click on the selected row opens the editor without a double-click.
    ui.Click(ui.Label(diagram));
    ASSERT_EQ(browser().GetState(), CModelBrowser::Renaming);
    // This click lands inside the open editor, so the double-click that follows belongs to the
    // editor: it stays Renaming and no diagram opens.
    ui.Mouse(WM_LBUTTONDOWN, ui.Label(diagram));
    ui.Mouse(WM_LBUTTONUP, ui.Label(diagram));
    doubleClick(ui.Label(diagram));
    EXPECT_EQ(browser().GetState(), CModelBrowser::Renaming);
    EXPECT_EQ(GetMainView()->GetDiagramId(), 0);
}

TEST_F(Browser, RenamingByClickOrF2CommitsOnEnterAndCancelsOnEsc)
{
    ui.Expand(Id("Pkg"));
    ui.Expand(thePredefinedRootId);
    const int alpha = Id("Alpha");
    struct Case {
        const char* name;
        const char* row;
        bool byKey;
        const char* typed; // null: the text left as it is
        UINT end;
        bool editorOpened;
        const char* result;
        bool written;
    } const cases[] = {
        {"a click on the checked label, Enter", "Alpha", false, "Omega", VK_RETURN, true, "Omega", true},
        {"F2, Esc", "Omega", true, "Nothing", VK_ESCAPE, true, "Omega", false},
        {"F2, Enter on the same text", "Omega", true, nullptr, VK_RETURN, true, "Omega", false},
        {"a control character is refused", "Omega", true, "Om\x01" "ega", VK_RETURN, true, "Omega", false},
        {"an empty name is taken", "Omega", true, "", VK_RETURN, true, "", true},
        {"a fixed element keeps its name", "Integer", true, "Float2", VK_RETURN, false, "Integer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "Omega" means Alpha under its new name: the first case renames Alpha to Omega, and the
        // later cases go on from that.
        const int id = std::string(c.row) == "Omega" ? alpha : Id(c.row);
        browser().Select(0, 0);
        ui.Click(ui.Label(id));
        // Clears the modified flag and starts a new undo group before the edit, so both checks
        // below measure only this case's commit.
        ModifiedUnits::Mark(theModelRootId, 0);
        UndoLog::NewGroup();
        const size_t depth = UndoLog::UndoDepth();
        // The editor opens either with F2 or with a second click on the label the first click
        // selected.
        if (c.byKey)
            ui.Key(VK_F2);
        else
            ui.Click(ui.Label(id));
        EXPECT_EQ(browser().GetState() == CModelBrowser::Renaming, c.editorOpened);
        // A null typed value keeps the editor's text, so Enter commits the same name and nothing
        // is written.
        if (c.typed)
            browser().GetEditor().LoadText(c.typed, -1);
        // Enter commits and Esc cancels; either way the browser must be Idle afterwards.
        ui.Key(c.end);
        EXPECT_EQ(browser().GetState(), CModelBrowser::Idle);
        EXPECT_EQ(BrowserDriver::Name(id), c.result);
        // The undo depth grows and the unit is marked modified only when a name was written. The
        // refused control character and the fixed Integer write nothing.
        EXPECT_EQ(UndoLog::UndoDepth() > depth, c.written);
        EXPECT_EQ(ModifiedUnits::IsModified(theModelRootId) != 0, c.written);
    }
}

// F2 opens the editor with the whole name selected, so that what is typed
// replaces it; a click on the selected label opens it with the caret where
// the click fell. F2 left the caret after the name: "Alpha" became
// "AlphaSales".
TEST_F(Browser, F2SelectsTheWholeNameAndAClickPlacesTheCaret)
{
    ui.Expand(Id("Pkg"));
    const int alpha = Id("Alpha");
    browser().Select(0, 0);
    ui.Click(ui.Label(alpha));
    ui.Key(VK_F2);
    ASSERT_EQ(browser().GetState(), CModelBrowser::Renaming);
    // Because F2 selected the whole name, the typed text replaces "Alpha" completely.
    PlayText("Sales");
    ui.Key(VK_RETURN);
    EXPECT_EQ(BrowserDriver::Name(alpha), "Sales");

    ui.Paint();
    // A point the width of "Sal" past the label's start, which falls inside "Sales", so the caret
    // must land between its first and last letters.
    const POINT between{ui.RowOf(alpha).textX - browser().GetScrollOffset().x + LabelSize(&browser(), "Sal").cx,
                        ui.Label(alpha).y};
    ui.Click(between);
    ASSERT_EQ(browser().GetState(), CModelBrowser::Renaming);
    const EditPos caret = browser().GetEditor().GetCaret(), anchor = browser().GetEditor().GetAnchor();
    // The caret and the anchor are equal, so a click selects nothing and only places the caret.
    EXPECT_EQ(caret.column, anchor.column) << "nothing selected";
    EXPECT_GT(caret.column, 0);
    EXPECT_LT(caret.column, 5);
    PlayText("X");
    ui.Key(VK_RETURN);
    const std::string name = BrowserDriver::Name(alpha);
    // One letter inserted inside "Sales", as in "SalXes", gives six characters with the first and
    // last letters unchanged.
    EXPECT_EQ(name.size(), 6u) << name;
    EXPECT_EQ(name.front(), 'S') << name;
    EXPECT_EQ(name.back(), 's') << name;
}

// An open rename ends, on the element it was opened for, before anything
// moves the selection, removes that element or closes the project; the
// editor is hidden then and the keys no longer reach it.
TEST_F(Browser, ARenameEndsOnItsOwnElementBeforeItsRowIsLeft)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        bool renamed;  // Alpha took the typed name
    } const cases[] = {
        {"Search locates another element", [&] { shell.Frame()->LocateElement(Id("Gamma")); }, true},
        {"the element is deleted elsewhere",
         [&] {
             DeleteElementTree(Id("Alpha"), false);
             RefreshModelTree();
         },
         false},
        {"the project is closed",
         [&] {
             // Answers No to the save question that closing asks. Unanswered reaching zero then
             // shows the question was asked, and so that the rename counted as a change.
             shell.Queue({DialogKind::MessageBox, IDNO, {}});
             ASSERT_TRUE(shell.Frame()->CloseProject());
             EXPECT_EQ(shell.Unanswered(), 0u) << "the rename is a change to save";
         },
         false},
    };
    const std::string project = shell.Folder() + "Tree/Tree.fup";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left changes behind, and reopening asks to save them. No drops
        // them, so each case starts from the saved project.
        if (ProjectStore::IsModified())
            shell.Queue({DialogKind::MessageBox, IDNO, {}});
        // Reopening gives a fresh Alpha for each case, even after a case deleted it or closed the
        // project.
        shell.Frame()->OpenProject(project, false);
        ASSERT_EQ(shell.Unanswered(), 0u);
        // The rows are opened again as in SetUp, so Alpha's label can be clicked.
        ui.Expand(theProjectRootId);
        ui.Expand(theModelRootId);
        ui.Expand(Id("Pkg"));
        const int alpha = Id("Alpha");
        browser().Select(0, 0);
        // The first click selects Alpha and the second, on the selected label, opens the editor.
        ui.Click(ui.Label(alpha));
        ui.Click(ui.Label(alpha));
        ASSERT_EQ(browser().GetState(), CModelBrowser::Renaming);
        // The typed text stays uncommitted until the case's action decides what happens to it.
        browser().GetEditor().LoadText("Typed", -1);
        c.action();
        EXPECT_EQ(browser().GetState(), CModelBrowser::Idle);
        EXPECT_FALSE(browser().GetEditor().IsWindowVisible());
        // Enter after the action must not reach the hidden editor. A rename not already committed
        // stays uncommitted.
        ui.Key(VK_RETURN);
        // With the project closed there are no elements to look up.
        if (ProjectStore::IsClosed())
            continue;
        EXPECT_NE(Id("Gamma"), 0);
        // "Typed" is found as Alpha only where the action committed the rename, which happens in
        // the Search case alone.
        EXPECT_EQ(Id("Typed") == alpha, c.renamed);
    }
}

TEST_F(Browser, UpAndDownSelectTheNeighbouringRow)
{
    struct Case {
        const char* start; // "Tree" is the project root
        UINT key;
        const char* selected;
    } const cases[] = {
        {"Gamma", VK_DOWN, "D"},
        {"D", VK_DOWN, "Library"},
        {"Library", VK_DOWN, "Predefined"},
        {"Predefined", VK_DOWN, "Predefined"},
        {"Gamma", VK_UP, "Pkg"},
        {"Tree", VK_UP, "Tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.key == VK_UP ? " up" : " down"));
        const std::string start = c.start;
        // The roots are looked up by their fixed IDs, not by name.
        const int id = start == "Tree"      ? theProjectRootId
                       : start == "Library" ? theLibraryRootId
                       : start == "Predefined" ? thePredefinedRootId
                                               : Id(c.start);
        browser().Select(0, 0);
        ui.Click(ui.Label(id));
        ui.Key(c.key);
        const std::vector<std::string> selected = ui.Selected();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected.front(), c.selected);
    }
    browser().Select(0, 0);
    ui.Key(VK_DOWN);
    // A key with nothing selected selects nothing.
    EXPECT_TRUE(browser().GetSelection().empty()) << "nothing without a selection";
}

class BrowserScrolling : public Browser {
protected:
    std::string Elements() const override
    {
        // Replaces the default elements entirely: one package, Many, holding Class0 to Class199,
        // each with its own GUID from GC0 to GC199.
        std::string classes = "<Package Name=\"Many\" GUID=\"GM\">\r\n";
        for (int i = 0; i < 200; ++i)
            classes += "<Class Name=\"Class" + std::to_string(i) + "\" GUID=\"GC" + std::to_string(i) + "\"/>\r\n";
        return classes + "</Package>\r\n";
    }
};

TEST_F(BrowserScrolling, ScrollBarsWheelAndPageKeysMoveWithinTheContent)
{
    const int many = Id("Many");
    // With Many open there are 205 rows, far more than the pane can show.
    ui.Expand(many);
    CRect client;
    browser().GetClientRect(&client);
    const auto& rows = browser().GetRows();
    // The height of the content: rows start at y = 1, so the last bottom minus one. With 16-pixel
    // rows this is 205 * 16 = 3280.
    const int height = rows.back().bottom - 1;
    const int page = client.Height() - 1;
    // The largest vertical offset: the content height less one page.
    const int limit = height - page;
    ASSERT_GT(limit, page) << "the rows are far taller than the pane";
    struct Case {
        const char* name;
        UINT message;
        UINT code; // or the key
        int position;
        int expected;
    } const cases[] = {
        {"line down", WM_VSCROLL, SB_LINEDOWN, 0, 5},
        {"line up", WM_VSCROLL, SB_LINEUP, 0, 0},
        {"line up at the top stays", WM_VSCROLL, SB_LINEUP, 0, 0},
        {"page down", WM_VSCROLL, SB_PAGEDOWN, 0, page},
        {"thumb", WM_VSCROLL, SB_THUMBTRACK, 40, 40},
        {"bottom", WM_VSCROLL, SB_BOTTOM, 0, limit},
        {"past the end stays at the end", WM_VSCROLL, SB_LINEDOWN, 0, limit},
        {"top", WM_VSCROLL, SB_TOP, 0, 0},
        {"wheel towards the user", WM_MOUSEWHEEL, 0, -120, page / 8},
        {"wheel away", WM_MOUSEWHEEL, 0, 120, 0},
        {"Page Down key", WM_KEYDOWN, VK_NEXT, 0, page},
        {"Page Up key", WM_KEYDOWN, VK_PRIOR, 0, 0},
    };
    // The cases run in order, each starting from the offset the one before left. "line up at the
    // top stays" relies on the line up just before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.message == WM_KEYDOWN) {
            browser().SetFocus();
            ui.Key(c.code);
        } else if (c.message == WM_MOUSEWHEEL) {
            // The wheel delta goes in the high word of wParam as a signed short. -120 is one notch
            // towards the user and scrolls one eighth of a page down.
            browser().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(c.position))), 0);
        } else {
            // The high word carries the position that SB_THUMBTRACK uses; the other codes ignore
            // it.
            browser().SendMessage(WM_VSCROLL, MAKEWPARAM(WORD(c.code), WORD(c.position)), 0);
        }
        EXPECT_EQ(browser().GetScrollOffset().y, c.expected);
    }
    browser().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    ui.Paint();
    const int last = browser().RowOf(Id("Class199"));
    // At the bottom offset, the client point of Class199's label hit-tests to its row, so hit
    // testing takes the scroll offset into account.
    EXPECT_EQ(browser().HitTest(ui.Label(Id("Class199"))), last) << "hit testing follows the offset";
    browser().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    // Closing Many leaves rows that fit in the pane, so the offset goes back to the origin.
    ui.Click(ui.Box(many));
    EXPECT_EQ(browser().GetScrollOffset(), CPoint(0, 0)) << "every row fits again";
}

// The pane made ten rows high: rows 0 to 9 show wholly at the top. The
// rows are the root, "Model", "Many", Class0 to Class199, "Library" and
// "Predefined", 16 pixels each from y = 1.
class BrowserTenRows : public BrowserScrolling {
protected:
    void SetUp() override
    {
        BrowserScrolling::SetUp();
        ui.Expand(Id("Many"));
        CRect window, client;
        browser().GetWindowRect(&window);
        // MoveWindow takes parent client coordinates, so the screen rectangle is converted first.
        browser().GetParent()->ScreenToClient(&window);
        browser().GetClientRect(&client);
        // Keeps the borders and adds the difference between the client height wanted and the
        // current one. A client 600 high in a window 604 high gives 604 + 161 - 600 = 165.
        browser().MoveWindow(window.left, window.top, window.Width(), window.Height() + kHeight - client.Height());
        ui.Paint();
    }
    // One pixel for the top margin plus ten rows of 16 pixels.
    static constexpr int kHeight = 161;

    // The first row wholly in view.
    int FirstShown() const
    {
        const auto& rows = browser().GetRows();
        const int y = browser().GetScrollOffset().y;
        // The first row whose top is at or below the offset. An offset of 17 gives row 1, which
        // has top 17.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].top >= y)
                return int(i);
        return -1;
    }
};

// Each key selects a row and scrolls just enough to show it: Page Down to
// the last row in view, then a page on; Page Up the mirror; Home and End
// the ends. The keys left the selection out of view, and Page Up and Down
// moved the pane alone.
TEST_F(BrowserTenRows, KeysSelectARowAndScrollJustEnoughToShowIt)
{
    CRect client;
    browser().GetClientRect(&client);
    ASSERT_EQ(client.Height(), kHeight);
    const auto& rows = browser().GetRows();
    // 205 rows: the root, Model, Many, the 200 classes, Library and Predefined.
    ASSERT_EQ(rows.size(), 205u);
    struct Case {
        const char* name;
        int selected;  // -1: none
        int firstShown;
        UINT key;
        int expectedSelected;
        int expectedFirstShown;
    } const cases[] = {
        {"Down from the last row in view", 9, 0, VK_DOWN, 10, 1},
        {"Up from the first row in view", 5, 5, VK_UP, 4, 4},
        {"Up from a row below the view", 60, 0, VK_UP, 59, 50},
        {"Down from a row above the view", 3, 40, VK_DOWN, 4, 4},
        {"Up at the first row", 0, 0, VK_UP, 0, 0},
        {"Down at the last row", 204, 195, VK_DOWN, 204, 195},
        {"Page Down to the last row in view", 3, 0, VK_NEXT, 9, 0},
        {"Page Down from the last row in view", 9, 0, VK_NEXT, 18, 9},
        {"Page Down from a row below the view", 50, 0, VK_NEXT, 59, 50},
        {"Page Down near the end", 200, 195, VK_NEXT, 204, 195},
        {"Page Up to the first row in view", 9, 0, VK_PRIOR, 0, 0},
        {"Page Up from the first row in view", 12, 12, VK_PRIOR, 3, 3},
        {"Page Up from a row above the view", 30, 100, VK_PRIOR, 21, 21},
        {"Home", 100, 95, VK_HOME, 0, 0},
        {"End", 100, 95, VK_END, 204, 195},
        {"Page Down without a selection scrolls alone", -1, 0, VK_NEXT, -1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Id 0 clears the selection for the case that wants none.
        browser().Select(c.selected < 0 ? 0 : rows[size_t(c.selected)].id, CModelBrowser::SelectCheck);
        // Scrolls so that the firstShown row's top is exactly the offset. The position is a WORD,
        // and every row top here, at most 205 * 16, fits in one.
        browser().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, WORD(rows[size_t(c.firstShown)].top)), 0);
        ASSERT_EQ(FirstShown(), c.firstShown);
        browser().SetFocus();
        ui.Key(c.key);
        // The index of the row of the checked element, or -1 when nothing is selected.
        const int selected = browser().GetSelection().empty() ? -1 : browser().RowOf(browser().GetCheckedModel());
        EXPECT_EQ(selected, c.expectedSelected);
        EXPECT_EQ(FirstShown(), c.expectedFirstShown);
        EXPECT_EQ(browser().GetSelection().size(), c.expectedSelected < 0 ? 0u : 1u);
        if (selected >= 0) {
            const int y = browser().GetScrollOffset().y;
            // The selected row must lie wholly within the offset and offset plus kHeight. In "Down
            // from the last row in view", row 10 spans 161 to 177 and needs an offset of 17, so
            // row 1 becomes the first shown.
            EXPECT_TRUE(rows[size_t(selected)].top >= y && rows[size_t(selected)].bottom <= y + kHeight)
                << "the selected row shows wholly";
        }
    }
}

class BrowserLongLabel : public BrowserScrolling {
protected:
    std::string Elements() const override
    {
        // Adds the long-named class at Model level after Many, so its row follows Class199 when
        // Many is open.
        return BrowserScrolling::Elements() + "<Class Name=\"ANameFarLongerThanThePaneIsWide\" GUID=\"GL\"/>\r\n";
    }
};

// F2 renames the selected row wherever it lies: the pane scrolls its label
// into view and the editor opens there. It did nothing unless the whole
// label was inside the pane.
TEST_F(BrowserLongLabel, F2RenamesARowThePaneCuts)
{
    const int many = Id("Many"), shown = Id("ANameFarLongerThanThePaneIsWide");
    CRect client;
    browser().GetClientRect(&client);
    // Checked once before the cases: the label runs past the pane's right edge.
    ASSERT_GT(ui.RowOf(shown).right, client.right) << "the pane cuts the label";
    struct Case {
        const char* name;
        bool manyOpen;
        UINT bar;
        UINT code;
    } const cases[] = {
        {"the label runs past the right side", false, WM_VSCROLL, SB_TOP},
        {"the row lies below the view", true, WM_VSCROLL, SB_TOP},
        {"the label starts left of the view", false, WM_HSCROLL, SB_PAGEDOWN},
    };
    int renamed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Toggles Many only when its state differs from what the case wants. Opening it puts 200
        // rows above the long row and pushes that row below the view.
        if (((BrowserDriver::Element(many).ItemState & ITEM_EXPANDED) != 0) != c.manyOpen)
            ui.Click(ui.Box(many));
        browser().Select(0, 0);
        browser().Select(shown, CModelBrowser::SelectCheck);
        // Sideways scrolling is reset to 0 first, so each case starts from the scroll its own
        // message sets.
        browser().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
        browser().SendMessage(c.bar, MAKEWPARAM(WORD(c.code), 0), 0);
        browser().SetFocus();
        ui.Key(VK_F2);
        ASSERT_EQ(browser().GetState(), CModelBrowser::Renaming);
        browser().GetClientRect(&client); // the scroll bars come and go with the rows
        EXPECT_TRUE(client.PtInRect(ui.Label(shown))) << "the label's start is in view";
        // A different name for each case (Renamed1, Renamed2, Renamed3), so every commit is a real
        // change whose result can be checked.
        const std::string name = "Renamed" + std::to_string(++renamed);
        browser().GetEditor().LoadText(name.c_str(), -1);
        ui.Key(VK_RETURN);
        EXPECT_EQ(BrowserDriver::Name(shown), name);
    }
}

// A key scrolls the pane sideways only where the selected label starts
// outside it: to the label's start when it is cut, not for a label that
// starts in view and runs past the right side.
TEST_F(BrowserLongLabel, KeysScrollSidewaysOnlyToALabelStartingOutsideThePane)
{
    ui.Expand(Id("Many"));
    const int longRow = Id("ANameFarLongerThanThePaneIsWide");
    // Class199's row is just above the long row, so Down from Class199 selects the long row and Up
    // from the long row selects Class199.
    const int last = Id("Class199");
    CRect client;
    browser().GetClientRect(&client);
    ASSERT_GT(ui.RowOf(longRow).right, client.right) << "the pane cuts the label";
    struct Case {
        const char* name;
        int from;
        // The thumb position is clamped by the pane, so 10000 leaves the view scrolled as far
        // right as it goes.
        int scrollX;  // clamped: 10000 is as far right as the pane goes
        UINT key;
        int expectedScrollX;  // -1: the label's start
    } const cases[] = {
        {"a label starting in view and cut on the right", last, 0, VK_DOWN, 0},
        {"a label starting left of the view", longRow, 10000, VK_UP, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        browser().Select(c.from, CModelBrowser::SelectCheck);
        browser().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, WORD(c.scrollX)), 0);
        // Checks the starting point: the offset lies past the row's label start exactly when the
        // case scrolled right.
        ASSERT_EQ(browser().GetScrollOffset().x > ui.RowOf(c.from).textX, c.scrollX > 0);
        browser().SetFocus();
        ui.Key(c.key);
        const int selected = browser().GetCheckedModel();
        // The key must have moved the selection, otherwise the sideways offset would show nothing.
        ASSERT_NE(selected, c.from);
        EXPECT_EQ(browser().GetScrollOffset().x, c.expectedScrollX < 0 ? ui.RowOf(selected).textX : c.expectedScrollX);
    }
}

// The context menu as the right button's release tracks it, read from the
// menu handed to the dialog hook; the answer is the command chosen.
struct ContextMenu {
    // Top-level item IDs in menu order, with 0 where an item opens a submenu.
    std::vector<UINT> ids;     // the top level; 0 for the "New" submenu
    std::vector<UINT> created; // the "New" submenu
};

// Opens the row's context menu with the right button. Through the dialog hook it reads the menu's
// items and answers with choose, so a non-zero choose runs that item's command.
ContextMenu RightClick(BrowserDriver& ui, int id, UINT choose = 0)
{
    ContextMenu seen;
    // Only popup-menu requests are taken; every other kind gets false.
    DialogHook previous = AfxSetDialogHook([&](DialogRequest& request, INT_PTR* answer) {
        if (request.kind != DialogKind::PopupMenu)
            return false;
        CMenu* menu = CMenu::FromHandle(static_cast<PopupMenuRequest*>(request.data)->menu);
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            CMenu* sub = menu->GetSubMenu(i);
            seen.ids.push_back(sub ? 0 : menu->GetMenuItemID(i));
            for (int j = 0; sub && j < sub->GetMenuItemCount(); ++j)
                seen.created.push_back(sub->GetMenuItemID(j));
        }
        *answer = choose;
        return true;
    });
    ui.Paint();
    ui.Mouse(WM_RBUTTONDOWN, ui.Label(id));
    ui.Mouse(WM_RBUTTONUP, ui.Label(id));
    // The previous hook is restored before returning. The hook captures seen by reference, and
    // seen does not outlive this call.
    AfxSetDialogHook(previous);
    return seen;
}

UINT NewCommand(const char* metaclass)
{
    CSymbol* prototype = nullptr;
    // A fixed base plus the prototype's meta index, so each metaclass gets its own New item ID.
    // Returns 0 when FindMetaclass finds nothing.
    return FindMetaclass(metaclass, prototype) ? 2024 + UINT(prototype->GetMetaIndex()) : 0;
}

// The "Library" root offers Load library, a library also Remove library,
// which the menu's choice carries out.
TEST_F(Browser, TheLibraryRowsOfferTheLibraryCommands)
{
    shell.WriteFile("Tree/lib.uml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                    "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                                    "<Class Name=\"Shelf\" GUID=\"G50\"/>\r\n</uml>\r\n");
    // Loaded directly rather than through the menu, so only the library rows' menus are under
    // test.
    ASSERT_TRUE(ProjectStore::LoadNewLibrary((shell.Folder() + "Tree/lib.uml").c_str()));
    // Rebuilds the rows so the Library root shows its new child.
    browser().Refresh(true);
    ui.Expand(theLibraryRootId);
    EXPECT_EQ(RightClick(ui, theLibraryRootId).ids, std::vector<UINT>{32800});
    ui.Expand(Id("lib"));
    EXPECT_EQ(RightClick(ui, Id("Shelf")).ids, std::vector<UINT>{57634}) << "a library's class may be copied";
    // Choosing the lib row's third entry, which the comment above calls Remove library, takes the
    // library away, so neither lib nor Shelf can be found afterwards.
    EXPECT_EQ(RightClick(ui, Id("lib"), 32801).ids, (std::vector<UINT>{57634, 32800, 32801}));
    EXPECT_EQ(Id("lib"), 0);
    EXPECT_EQ(Id("Shelf"), 0);
}

TEST_F(Browser, TheContextMenuOffersWhatTheRowAllowsAndCreatesElements)
{
    // Opening Predefined makes the Integer row available to right-click.
    ui.Expand(thePredefinedRootId);
    // The trailing 0 in each list is the New submenu. The package list has one entry more than the
    // class list, the one its message calls storing as a unit.
    const std::vector<UINT> model{57637, 57642, 32800, 0};
    const std::vector<UINT> package{57634, 57635, 57637, 32773, 57604, 32790, 32791, 57642, 32800, 0};
    const std::vector<UINT> klass{57634, 57635, 57637, 32773, 32790, 32791, 57642, 32800, 0};
    EXPECT_EQ(RightClick(ui, theModelRootId).ids, model) << "the fixed Model root: Paste, Select All, Load, New";
    EXPECT_EQ(RightClick(ui, Id("Pkg")).ids, package) << "a package may be stored as a unit";
    EXPECT_EQ(RightClick(ui, Id("Gamma")).ids, klass);
    // A fixed element offers Copy alone, and its paste is a writable copy.
    const int integer = Id("Integer");
    EXPECT_EQ(RightClick(ui, integer, 57634).ids, std::vector<UINT>{57634});
    // Picks the Model root's first entry, which its message calls Paste, to paste the Integer just
    // copied.
    RightClick(ui, theModelRootId, 57637);
    ModelT copy;
    // The paste is the last child of the Model root.
    ASSERT_TRUE(FetchElementById(ChildElementIds(theModelRootId).back(), copy));
    EXPECT_STREQ(copy.Name, "Integer");
    EXPECT_NE(copy.ID, integer);
    EXPECT_EQ(copy.ItemState & ITEM_FIXED, 0);
    // Gamma's New submenu offers Attribute but not Package.
    const std::vector<UINT> created = RightClick(ui, Id("Gamma")).created;
    EXPECT_NE(std::find(created.begin(), created.end(), NewCommand("Attribute")), created.end());
    EXPECT_EQ(std::find(created.begin(), created.end(), NewCommand("Package")), created.end());

    const int pkg = Id("Pkg");
    // A new class joins Alpha and Beta under Pkg, and the selection stays on Pkg.
    RightClick(ui, pkg, NewCommand("Class"));
    EXPECT_EQ(ChildElementIds(pkg).size(), 3u);
    EXPECT_EQ(ui.Selected(), std::vector<std::string>{"Pkg"});
    // The new diagram is Pkg's fourth child, and it opens in the main view at once.
    RightClick(ui, pkg, NewCommand("Classdiagram"));
    const std::vector<int> children = ChildElementIds(pkg);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(GetMainView()->GetDiagramId(), children.back()) << "a new diagram opens at once";
}

// The main window with a sample project: the tree open, a diagram shown
// and one of its symbols selected with its properties.
TEST_F(Browser, ScreenshotOfTheMainWindowWithAProject)
{
    ui.Expand(Id("Pkg"));
    ui.Expand(Id("D"));
    ui.Click(ui.Label(Id("Gamma")));
    BrowserDriver::Wait(1000);
    // The double-click message opens D, so the view has a page to drop on.
    ui.Mouse(WM_LBUTTONDBLCLK, ui.Label(Id("D")));
    ASSERT_GT(GetMainView()->GetDiagramId(), 0);
    // The same drag as the drop test, with Alpha carried onto the view, which places the symbol
    // with GUID G11.
    ui.Click(ui.Label(Id("Alpha")));
    ui.Mouse(WM_LBUTTONDOWN, ui.Label(Id("Alpha")));
    BrowserDriver::Wait(200);
    ui.Mouse(WM_MOUSEMOVE, ui.Label(Id("Beta")));
    shell.ViewMouse(WM_MOUSEMOVE, POINT{4000, 4000});
    shell.ViewMouse(WM_LBUTTONUP, POINT{4000, 4000});
    ASSERT_TRUE(ElementHasSymbolOnPage("G11", thePageState.PageId));
    BrowserDriver::Wait(1000);
    // A click just beside the drop point, which the test's comment says leaves one of the
    // diagram's symbols selected for the screenshot.
    shell.ViewMouse(WM_LBUTTONDOWN, POINT{4100, 4100});
    shell.ViewMouse(WM_LBUTTONUP, POINT{4100, 4100});
    ui.Paint();
    // Screenshot reports whether the image was taken.
    EXPECT_TRUE(shell.Screenshot("MainWindowWithProject"));
}

} // namespace

// Shift+F10 and the Menu key open the focused browser's context menu at the
// selected row; after File > New the model's root row is selected, with the
// focus in the browser, so its New menu is a key away.
TEST_F(Browser, ShiftF10AndTheMenuKeyOpenTheMenuOfTheSelectedRow)
{
    struct Seen {
        std::vector<UINT> ids;
        POINT at;
    };
    auto keyMenu = [&](UINT vk, UINT keys) {
        // The point starts at (-1, -1), so a menu that never opened stands out.
        Seen seen{{}, {-1, -1}};
        DialogHook previous = AfxSetDialogHook([&](DialogRequest& request, INT_PTR* answer) {
            if (request.kind != DialogKind::PopupMenu)
                return false;
            const auto* popup = static_cast<PopupMenuRequest*>(request.data);
            CMenu* menu = CMenu::FromHandle(popup->menu);
            for (int i = 0; i < menu->GetMenuItemCount(); ++i)
                seen.ids.push_back(menu->GetSubMenu(i) ? 0 : menu->GetMenuItemID(i));
            seen.at = popup->point;
            *answer = 0;
            return true;
        });
        // The key goes to the focused window while the hook is in place. The hook is then
        // restored, because it captures seen by reference.
        ui.Key(vk, keys);
        AfxSetDialogHook(previous);
        return seen;
    };
    const std::vector<UINT> klass{57634, 57635, 57637, 32773, 32790, 32791, 57642, 32800, 0};
    const std::vector<UINT> model{57637, 57642, 32800, 0};
    const struct Key {
        UINT vk, keys;
    } keys[] = {{VK_F10, MK_SHIFT}, {VK_APPS, 0}};
    const int gamma = Id("Gamma");
    // Selecting Gamma puts the focus in the browser and gives both keys a selected row.
    ui.Click(ui.Label(gamma));
    for (const Key& key : keys) {
        SCOPED_TRACE(key.vk);
        const Seen seen = keyMenu(key.vk, key.keys);
        EXPECT_EQ(seen.ids, klass);
        CPoint at = seen.at;
        browser().ScreenToClient(&at);
        // A point 4 pixels right of and above the menu's point still hits Gamma's row, so the menu
        // opens at the selected row.
        EXPECT_EQ(browser().HitTest(CPoint(at.x + 4, at.y - 4)), browser().RowOf(gamma));
    }

    const std::string path = shell.Folder() + "Fresh/Fresh.fup";
    // The directory is created because the save dialog's answer points into it.
    std::filesystem::create_directories(shell.Folder() + "Fresh");
    // Answers the save dialog that the new-project command shows, writing the path into its
    // buffer, bounded as in the open case above.
    shell.Queue({DialogKind::FileSave, IDOK, [path](DialogRequest& request) {
                     auto* ofn = static_cast<OPENFILENAME*>(request.data);
                     std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", path.c_str());
                 }});
    // Moves the focus to the message list first, so the focus check below shows that the new
    // project moved it to the browser.
    shell.Frame()->GetMessageList().SetFocus();
    // The command the comment above calls File > New; it uses the save answer just queued.
    shell.Command(57600);
    ASSERT_FALSE(ProjectStore::IsClosed());
    EXPECT_EQ(CWnd::GetFocus(), &browser());
    EXPECT_EQ(ui.Selected(), std::vector<std::string>{BrowserDriver::Name(theModelRootId)});
    // With the model root selected, the Menu key alone brings up that root's menu, New submenu
    // included.
    EXPECT_EQ(keyMenu(VK_APPS, 0).ids, model) << "with the New submenu";
}

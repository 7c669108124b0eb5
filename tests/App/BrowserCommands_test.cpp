// The model browser's commands in the running shell: Delete, Copy, Cut and
// Paste through the element clipboard, Move Up and Down, Save As, loading
// and removing libraries, and the answer without a selection.
#include "BrowserDriver.h"

#include "App/ElementClipboard.h"
#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalApp.h"
#include "App/VexalView.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbEngine.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Clipboard.h"
#include "Platform/GlobalMemory.h"
#include "Pub/Paths.h"
#include "SpecialFiles.h"
#include "TestFolder.h"
#include "UML/Model/ModelConsistency.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRows.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

namespace {

// Command identifiers that the tests send through the browser driver, the shell or WM_COMMAND;
// each name tells what the test expects the command to do.
const UINT kDelete = 32773, kCopy = 57634, kCut = 57635, kPaste = 57637, kUndo = 57643, kRedo = 57644, kMoveUp = 32790,
           kMoveDown = 32791, kSaveAs = 57604, kLoadLibrary = 32800, kRemoveLibrary = 32801;
// The model unit of most tests: Pkg holding Alpha (with a1) and Beta, Sub kept in its own file
// sub.uml, a top-level Gamma, Holder holding diagram D, and Order holding A, B, C and D4 for the
// move tests. Every GUID is distinct, so a test can tell a copy from its original.
const char* kElements = "<Package Name=\"Pkg\" GUID=\"G10\">\r\n"
                        "<Class Name=\"Alpha\" GUID=\"G11\">\r\n"
                        "<Attribute Name=\"a1\" GUID=\"G14\"/>\r\n"
                        "</Class>\r\n"
                        "<Class Name=\"Beta\" GUID=\"G12\"/>\r\n"
                        "</Package>\r\n"
                        "<Package Name=\"Sub\" GUID=\"G20\" File=\"sub.uml\"/>\r\n"
                        "<Class Name=\"Gamma\" GUID=\"G13\"/>\r\n"
                        "<Package Name=\"Holder\" GUID=\"G30\">\r\n"
                        "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                        "<Page Name=\"P1\" GUID=\"G7\"/>\r\n"
                        "</Classdiagram>\r\n"
                        "</Package>\r\n"
                        "<Package Name=\"Order\" GUID=\"G40\">\r\n"
                        "<Class Name=\"A\" GUID=\"G41\"/>\r\n"
                        "<Class Name=\"B\" GUID=\"G42\"/>\r\n"
                        "<Class Name=\"C\" GUID=\"G43\"/>\r\n"
                        "<Class Name=\"D4\" GUID=\"G44\"/>\r\n"
                        "</Package>\r\n";

// Starts the shell on a project folder named Tree. Its model unit comes from ModelElements() and
// the unit of Sub from SubUnitElements(); subclasses override these two to change the project.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sub.uml has to exist before the shell starts, because the model unit names it through
        // File="sub.uml".
        shell.WriteFile("Tree/sub.uml", UnitFile(SubUnitElements()));
        // lib.uml is written here but not loaded; the library tests load it with kLoadLibrary.
        shell.WriteFile("Tree/lib.uml", UnitFile("<Class Name=\"Shelf\" GUID=\"G50\"/>\r\n"));
        ASSERT_TRUE(shell.Start({shell.MakeProject("Tree", ModelElements())}));
        // Inner lies only in sub.uml, so finding it shows that the unit of Sub was read. In
        // IncompleteSub it is still found, although that unit counts as not loaded whole.
        ASSERT_GT(Id("Inner"), 0);
        // The browser takes the focus, so the commands the tests send act on it.
        browser().SetFocus();
    }
    // The model unit's elements and those of sub.uml, the unit of "Sub".
    virtual const char* ModelElements() const { return kElements; }
    virtual const char* SubUnitElements() const { return "<Class Name=\"Inner\" GUID=\"G21\"/>\r\n"; }
    // Counts every row of the table of Row whose ID is above 0, using a view-only select, in the
    // same way as the project benchmark.
    template <class Row>
    static int CountRows()
    {
        dbQueryText all;
        all.Append(dbFragText, "ID>0");
        dbTypedCursor<Row> c(&Row::TableInfo);
        return c.Select(all, dbCursorViewOnly);
    }
    CModelBrowser& browser() const { return ui.Browser(); }
    static int Id(const char* name) { return BrowserDriver::Id(name); }
    // Select(0, 0) clears the selection first, and each ID is then added with SelectKeep, so the
    // earlier ones stay selected; an empty list leaves nothing selected.
    void SelectOnly(std::vector<int> ids)
    {
        browser().Select(0, 0);
        for (int id : ids)
            browser().Select(id, CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
    }
    // Names of the owner's children in the order ChildElementIds gives them, the model's order,
    // which may differ from the rows the browser shows.
    std::vector<std::string> Children(int owner) const
    {
        std::vector<std::string> names;
        for (int id : ChildElementIds(owner))
            names.push_back(BrowserDriver::Name(id));
        return names;
    }
    // The owner's children from top to bottom as the browser shows them,
    // the owner's row opened.
    std::vector<std::string> Shown(int owner) const
    {
        // The project root, the model root and the owner are expanded, so the children get rows in
        // the browser; any child still without a row is left out.
        ui.Expand(theProjectRootId);
        ui.Expand(theModelRootId);
        ui.Expand(owner);
        std::vector<std::pair<int, std::string>> rows;
        for (int id : ChildElementIds(owner))
            if (browser().RowOf(id) >= 0)
                rows.emplace_back(ui.RowOf(id).top, BrowserDriver::Name(id));
        // Pairs sort by the top coordinate of the row first, so the names come out in screen
        // order; rows that share a top are ordered by name.
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> names;
        for (const auto& row : rows)
            names.push_back(row.second);
        return names;
    }
    // Queues an IDOK answer for the next dialog of this kind, writing path into the dialog's file
    // buffer; snprintf cuts the path at nMaxFile.
    void ChooseFile(DialogKind kind, const std::string& path)
    {
        shell.Queue({kind, IDOK, [path](DialogRequest& request) {
                         auto* ofn = static_cast<OPENFILENAME*>(request.data);
                         std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", path.c_str());
                     }});
    }
    // Replaces what the clipboard holds with these raw bytes under the model clipboard format, so
    // a test can paste a block it has changed by hand.
    void PutOnClipboard(const std::vector<char>& bytes) const
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        SetClipboardData(theMdlClipboardFormat, block);
        CloseClipboard();
    }

    // shell is declared before ui, so it is built first; ui is made from it, and members are
    // initialised in declaration order.
    ShellHarness shell;
    BrowserDriver ui{shell};
};

// Diagrams open inside a deleted package close with it; fixed elements of
// the selection stay; an undo brings the package back.
TEST_F(Commands, DeleteRemovesTheSubtreesAndClosesTheirDiagrams)
{
    // Integer is a predefined element. It is selected together with the others to show that Delete
    // leaves it and still deletes the rest.
    const int holder = Id("Holder"), diagram = Id("D"), gamma = Id("Gamma"), integer = Id("Integer");
    ASSERT_TRUE(OpenDiagram(diagram, 0));
    ASSERT_EQ(GetMainView()->GetDiagramId(), diagram);
    // The model unit's modified mark is cleared first, so the check below shows that the Delete
    // itself marked it.
    ModifiedUnits::Mark(theModelRootId, 0);
    SelectOnly({holder, gamma, integer});
    ui.Command(kDelete);
    EXPECT_EQ(Id("Holder"), 0);
    EXPECT_EQ(Id("D"), 0);
    EXPECT_EQ(Id("Gamma"), 0);
    EXPECT_EQ(Id("Integer"), integer) << "a predefined element stays";
    EXPECT_EQ(GetMainView()->GetDiagramId(), 0);
    EXPECT_TRUE(shell.Frame()->GetOpenDiagramList().empty());
    EXPECT_TRUE(browser().GetSelection().empty());
    EXPECT_TRUE(ModifiedUnits::IsModified(theModelRootId));
    // A single Undo brings back both the package and the diagram inside it.
    ui.Command(kUndo);
    EXPECT_GT(Id("Holder"), 0);
    EXPECT_GT(Id("D"), 0);
}

// Predefined elements are read-only; their copies are not.
TEST_F(Commands, CopyTakesReadOnlyElementsAndPasteMakesWritableElementsUnderTheTarget)
{
    const int holder = Id("Holder");
    // The copies go in after the existing child D; this is why indexes 1 and 2 below name the two
    // copies.
    SelectOnly({Id("Integer"), Id("Float")});
    ui.Command(kCopy);
    SelectOnly({holder});
    ui.Command(kPaste);
    ASSERT_EQ(Children(holder), (std::vector<std::string>{"D", "Integer", "Float"}));
    for (int id : {ChildElementIds(holder)[1], ChildElementIds(holder)[2]}) {
        const ModelT e = BrowserDriver::Element(id);
        EXPECT_FALSE(e.ItemState & ITEM_FIXED);
        // rfind with position 0 tests only for the prefix: a copy's GUID must not start as the
        // predefined GUIDs do.
        EXPECT_NE(std::string(e.GUID).rfind("VxType", 0), 0u) << e.GUID;
        EXPECT_EQ(ModifiedUnits::FindUnitRoot(id), theModelRootId);
        EXPECT_TRUE(ElementTreeDeletable(id));
    }

    const int pkg = Id("Pkg"), sub = Id("Sub"), gamma = Id("Gamma");
    SelectOnly({sub, gamma});
    ui.Command(kCopy);
    SelectOnly({pkg});
    ui.Command(kPaste);
    // The same clipboard is pasted twice, so Pkg gets two copies each of Sub and Gamma after Alpha
    // and Beta.
    ui.Command(kPaste);
    EXPECT_EQ(Children(pkg), (std::vector<std::string>{"Alpha", "Beta", "Sub", "Gamma", "Sub", "Gamma"}));
    std::set<int> ids;
    // The set starts with the GUIDs of the two originals, and the loop adds those of Alpha, Beta
    // and the four copies. That makes 8 only when every copy differs from its original and from
    // every other copy.
    std::set<std::string> guids{"G20", "G13"};
    for (int id : ChildElementIds(pkg)) {
        const ModelT e = BrowserDriver::Element(id);
        ids.insert(e.ID);
        guids.insert(e.GUID);
        // The original Sub names sub.uml as its file, but its copies become plain elements of the
        // model unit.
        EXPECT_STREQ(e.File, "") << "a pasted element is no unit root";
        EXPECT_FALSE(e.ItemState & ITEM_CHECKED);
        EXPECT_EQ(ModifiedUnits::FindUnitRoot(id), theModelRootId);
    }
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(guids.size(), 8u) << "every copy has a GUID of its own";
    // The copies of Sub sit at indexes 2 and 4. Each must hold Inner, so copying a unit root
    // carries along what its unit holds.
    for (int copy : {ChildElementIds(pkg)[2], ChildElementIds(pkg)[4]})
        EXPECT_EQ(Children(copy), std::vector<std::string>{"Inner"}) << "the children come along";
}

// A selected element that another selected one owns comes with that one; a
// block with an element the target may not own pastes nothing.
TEST_F(Commands, PasteRefusesABlockWithAnElementTheTargetMayNotOwn)
{
    const int beta = Id("Beta"), pkg = Id("Pkg");
    // a1 is owned by Alpha, which is also selected, so it travels inside Alpha's copy and is not
    // pasted a second time beside it.
    SelectOnly({Id("Alpha"), Id("a1"), beta});
    ui.Command(kCopy);
    SelectOnly({pkg});
    ui.Command(kPaste);
    EXPECT_EQ(Children(pkg), (std::vector<std::string>{"Alpha", "Beta", "Alpha", "Beta"}));
    EXPECT_EQ(Children(ChildElementIds(pkg)[2]), std::vector<std::string>{"a1"});

    // Without Alpha, a1 would land directly under the package. The whole block is refused, so Beta
    // is not pasted either, and the count of children stays the same.
    SelectOnly({beta, Id("a1")});
    ui.Command(kCopy);
    SelectOnly({pkg});
    const size_t rows = ChildElementIds(pkg).size();
    ui.Command(kPaste);
    EXPECT_EQ(ChildElementIds(pkg).size(), rows);
    EXPECT_EQ(shell.Messages().back(), "Cannot paste into \"Pkg\": Package may not own Attribute \"a1\"");

    // Pasted under a class, the attribute is accepted; the check below looks for its row in the
    // ModelAttribute table too.
    SelectOnly({Id("a1")});
    ui.Command(kCopy);
    SelectOnly({beta});
    ui.Command(kPaste);
    ASSERT_EQ(Children(beta), std::vector<std::string>{"a1"});
    dbTypedCursor<ModelAttribute> extension(&ModelAttribute::TableInfo);
    EXPECT_GT(extension.SelectByKey("ID", ChildElementIds(beta).front()), 0) << "with its extension row";
}

TEST_F(Commands, PasteRefusesReadOnlyAndIncompleteTargetsAndBlocksOfOtherRuns)
{
    SelectOnly({Id("Gamma")});
    ui.Command(kCopy);
    std::vector<char> block = BrowserDriver::ClipboardBlock();
    // The block has to be longer than DbNameSize, so that it holds more than its first DbNameSize
    // bytes and byte 0 can be changed.
    ASSERT_GT(block.size(), size_t(DbNameSize));
    struct Case {
        const char* name;
        int target;
        bool otherRun;
        size_t pasted;
        std::string message; // "" for none
        bool incomplete = false;
    } const cases[] = {
        {"a predefined element", Id("Integer"), false, 0, "Cannot paste into \"Integer\": it is read-only"},
        {"the Predefined root", thePredefinedRootId, false, 0, "Cannot paste into \"Predefined\": it is read-only"},
        {"the Model root", theModelRootId, false, 1, ""},
        {"a block of another run", theModelRootId, true, 0, ""},
        {"a unit that did not load whole", Id("Inner"), false, 0,
         "Cannot paste into \"Inner\": its unit did not load whole", true},
    };
    // The cases run in order on one project: the Model root case leaves a pasted Gamma behind, and
    // the case that marks Sub incomplete comes last, so it cannot affect the earlier ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes = block;
        // For the case of another run, the first byte of a fresh copy of the block is changed by
        // one bit; every other case pastes the block unchanged.
        bytes[0] = c.otherRun ? char(bytes[0] ^ 1) : bytes[0];
        PutOnClipboard(bytes);
        if (c.incomplete)
            ModifiedUnits::SetIncomplete(Id("Sub"));
        const size_t before = ChildElementIds(c.target).size();
        const size_t lines = shell.Messages().size();
        SelectOnly({c.target});
        ui.Command(kPaste);
        EXPECT_EQ(ChildElementIds(c.target).size() - before, c.pasted);
        const std::vector<std::string> messages = shell.Messages();
        // Adding the bool counts exactly one new line when a message is expected and none
        // otherwise. This includes the block of another run, which pastes nothing and says
        // nothing.
        EXPECT_EQ(messages.size(), lines + !c.message.empty());
        if (!c.message.empty() && !messages.empty()) {
            EXPECT_EQ(messages.back(), c.message);
        }
    }
}

// Bytes that are no whole block of model rows paste nothing: the block is
// read whole and checked before anything is written.
TEST_F(Commands, PasteRefusesADamagedBlockWhole)
{
    SelectOnly({Id("Gamma"), Id("Holder")});
    ui.Command(kCopy);
    const std::vector<char> block = BrowserDriver::ClipboardBlock();
    // The block must reach past index DbNameSize, because the byte there is overwritten below.
    ASSERT_GT(block.size(), size_t(DbNameSize) + 1);
    std::vector<char> unknownKind = block;
    unknownKind[DbNameSize] = char(100);
    std::vector<char> secondUnknown = block;
    secondUnknown.push_back(char(100));
    // Three damaged blocks: one byte short, the byte at DbNameSize changed to 100, and one byte of
    // 100 appended at the end.
    const std::vector<std::vector<char>> damaged = {
        std::vector<char>(block.begin(), block.end() - 1),
        unknownKind,
        secondUnknown,
    };
    const int elements = CountRows<ModelT>();
    for (const std::vector<char>& bytes : damaged) {
        PutOnClipboard(bytes);
        SelectOnly({Id("Order")});
        ui.Command(kPaste);
        // The element count stays the same for every damaged block, which shows that nothing is
        // written before the whole block has been checked.
        EXPECT_EQ(CountRows<ModelT>(), elements);
        EXPECT_EQ(shell.Messages().back(), "Cannot paste into \"Order\": the clipboard holds no whole model elements");
    }
}

// A row no paste would take keeps the whole Copy, or Cut, back: the
// clipboard keeps what it held, and the Messages pane says why.
TEST_F(Commands, ACopyWithARowNoPasteTakesLeavesTheClipboardAsItWas)
{
    SelectOnly({Id("Beta")});
    ui.Command(kCopy);
    const std::vector<char> before = BrowserDriver::ClipboardBlock();
    ASSERT_GT(before.size(), size_t(DbNameSize));
    ModelT odd;
    // The odd row takes a fresh number as both ID and SN. It is inserted straight into the model
    // database under Gamma, with a type no paste takes, so no command ever checks it.
    odd.ID = odd.SN = ++theNextElementId;
    odd.FID = Id("Gamma");
    odd.Name = "Odd";
    odd.Type = "Gadget";
    odd.GUID = "G99";
    ASSERT_TRUE(theModelDb.InsertRecord(&ModelT::TableInfo, &odd));
    // Copy and Cut of Gamma must both fail, because of the child they would carry: the clipboard
    // bytes stay as they were, and after the Cut Gamma is still there.
    for (UINT command : {kCopy, kCut}) {
        SCOPED_TRACE(command);
        SelectOnly({Id("Gamma")});
        ui.Command(command);
        EXPECT_TRUE(BrowserDriver::ClipboardBlock() == before) << "the clipboard changed";
        EXPECT_GT(Id("Gamma"), 0);
        EXPECT_EQ(shell.Messages().back(), std::string(command == kCopy ? "Cannot copy" : "Cannot cut") +
                                               " \"Gamma\": \"Odd\" is of no kind that a paste takes");
    }
}

TEST_F(Commands, CutMovesTheElementsThroughTheClipboard)
{
    const int gamma = Id("Gamma"), pkg = Id("Pkg");
    SelectOnly({gamma});
    ui.Command(kCut);
    EXPECT_EQ(Id("Gamma"), 0);
    SelectOnly({pkg});
    ui.Command(kPaste);
    // A cut element pasted into a package goes in after the children already there.
    EXPECT_EQ(Children(pkg), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// sub.uml holds a tag that names no metaclass: the unit did not load whole,
// so Delete keeps the package "Sub" and all it holds.
class IncompleteSub : public Commands {
protected:
    // The extra <Gadget/> tag names no metaclass, which marks the whole unit of Sub as not loaded
    // whole while Inner is still read.
    const char* SubUnitElements() const override { return "<Class Name=\"Inner\" GUID=\"G21\"/>\r\n<Gadget/>\r\n"; }
};

// Cut puts on the clipboard only what it deletes: a selection Delete keeps
// whole leaves the clipboard as it was, and of a mixed one only what goes
// is pasted again.
TEST_F(IncompleteSub, CutTakesOnlyWhatDeleteTakes)
{
    const int sub = Id("Sub");
    SelectOnly({Id("Beta")});
    ui.Command(kCopy);
    const std::vector<char> before = BrowserDriver::ClipboardBlock();
    ASSERT_FALSE(before.empty());
    // Cut of Sub alone is refused, so the clipboard keeps Beta's block, and Sub and Inner both
    // stay.
    SelectOnly({sub});
    ui.Command(kCut);
    EXPECT_TRUE(BrowserDriver::ClipboardBlock() == before) << "the clipboard changed";
    EXPECT_EQ(Id("Sub"), sub);
    EXPECT_GT(Id("Inner"), 0);
    // In the mixed selection Gamma is deleted and Sub stays; the paste below brings back only
    // Gamma.
    SelectOnly({Id("Gamma"), sub});
    ui.Command(kCut);
    EXPECT_EQ(Id("Gamma"), 0);
    EXPECT_EQ(Id("Sub"), sub);
    const int pkg = Id("Pkg");
    SelectOnly({pkg});
    ui.Command(kPaste);
    EXPECT_EQ(Children(pkg), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// Rows of a unit that did not load whole are read-only everywhere; Copy
// rescues them as writable elements of the target's unit.
TEST_F(IncompleteSub, CopyOfARowThatDidNotLoadWholePastesAWritableCopy)
{
    // Inner belongs to the incomplete unit, so it is read-only, yet Copy still takes it.
    SelectOnly({Id("Inner")});
    ui.Command(kCopy);
    const int pkg = Id("Pkg");
    SelectOnly({pkg});
    ui.Command(kPaste);
    ASSERT_EQ(Children(pkg), (std::vector<std::string>{"Alpha", "Beta", "Inner"}));
    const ModelT copy = BrowserDriver::Element(ChildElementIds(pkg)[2]);
    EXPECT_FALSE(copy.ItemState & ITEM_FIXED);
    EXPECT_FALSE(ModifiedUnits::WithinIncomplete(copy.ID));
    EXPECT_STRNE(copy.GUID, "G21");
    EXPECT_TRUE(ElementTreeDeletable(copy.ID));
}

// Customer uses Order twice; Shop holds Order; Dest takes pastes.
const char* const kShop = "<Class Name=\"Customer\" GUID=\"G1\">\r\n"
                          "<Attribute Name=\"order\" GUID=\"G2\" Use=\"G4\"/>\r\n"
                          "<Association Name=\"places\" GUID=\"G3\" Use=\"G4\"/>\r\n"
                          "</Class>\r\n"
                          "<Package Name=\"Shop\" GUID=\"G5\">\r\n"
                          "<Class Name=\"Order\" GUID=\"G4\"/>\r\n"
                          "</Package>\r\n"
                          "<Package Name=\"Dest\" GUID=\"G6\"/>\r\n"
                          "<Package Name=\"Sub\" GUID=\"G20\" File=\"sub.uml\"/>\r\n";

class Move : public Commands {
protected:
    const char* ModelElements() const override { return kShop; }

    // Turns a null text field into an empty string, so that a missing Use or Stereotype compares
    // equal to "".
    static std::string Text(const char* text) { return text ? text : ""; }
    static std::string Use(const char* name) { return Text(BrowserDriver::Element(Id(name)).Use); }
    static std::string Owner(const char* name) { return BrowserDriver::Name(BrowserDriver::Element(Id(name)).FID); }
    void Cut(const char* name)
    {
        SelectOnly({Id(name)});
        ui.Command(kCut);
    }
    void PasteInto(const char* name)
    {
        SelectOnly({Id(name)});
        ui.Command(kPaste);
    }
    // Checks that both the attribute order and the association places refer to the given GUID; an
    // empty GUID means the reference is cleared.
    static void ExpectUses(const std::string& guid)
    {
        EXPECT_EQ(Use("order"), guid);
        EXPECT_EQ(Use("places"), guid);
    }
};

// Cut and Paste of Order, then of the package holding it, is a move: both
// uses follow Order, through Save All and a reopen.
TEST_F(Move, CutAndPasteKeepTheReferencesToWhatMoved)
{
    // The cut clears both references to Order and the paste sets them again; cutting Dest, which
    // holds Order, clears them again until Dest is pasted into Shop.
    Cut("Order");
    ExpectUses("");
    PasteInto("Dest");
    Cut("Dest");
    ExpectUses("");
    PasteInto("Shop");
    auto expectMoved = [] {
        EXPECT_EQ(Text(BrowserDriver::Element(Id("Order")).GUID), "G4");
        EXPECT_EQ(Owner("Order"), "Dest");
        EXPECT_EQ(Owner("Dest"), "Shop");
        ExpectUses("G4");
    };
    expectMoved();
    const size_t lines = shell.Messages().size();
    ASSERT_TRUE(shell.Frame()->SaveAll());
    // The saved model unit must hold the reference in its written form, not only in memory.
    const std::string model = TestFolder::Read(shell.Folder() + "Tree/Tree.uml");
    EXPECT_NE(model.find("<Attribute Name=\"order\" GUID=\"G2\" Use=\"G4\""), std::string::npos) << model;
    ASSERT_TRUE(shell.Frame()->OpenProject(shell.Folder() + "Tree/Tree.fup", false));
    // Reopening must add no Messages line, so the references read back without any complaint.
    EXPECT_EQ(shell.Messages().size(), lines) << ::testing::PrintToString(shell.Messages());
    expectMoved();
}

// Undo and Redo of the cut and of the paste each give back the state before
// them. Only the first paste of a cut moves: a later one, or one after the
// cut was undone, is a copy with GUIDs of its own.
TEST_F(Move, UndoAndRedoOfCutAndPasteAndLaterPastesCopy)
{
    Cut("Order");
    PasteInto("Dest");
    ExpectUses("G4");
    // The first Undo takes back the paste, so Order is gone again and the uses are cleared as the
    // cut left them; the second Undo takes back the cut.
    ui.Command(kUndo);
    EXPECT_EQ(Id("Order"), 0);
    ExpectUses("");
    ui.Command(kUndo);
    EXPECT_EQ(Owner("Order"), "Shop");
    ExpectUses("G4");
    ui.Command(kRedo);
    EXPECT_EQ(Id("Order"), 0);
    ExpectUses("");
    ui.Command(kRedo);
    EXPECT_EQ(Owner("Order"), "Dest");
    ExpectUses("G4");

    // This is a second paste of the same cut, so it makes a copy with a new GUID; the moved Order
    // stays in Dest.
    PasteInto("Shop");
    ASSERT_EQ(Children(Id("Shop")), std::vector<std::string>{"Order"});
    EXPECT_NE(Text(BrowserDriver::Element(ChildElementIds(Id("Shop")).front()).GUID), "G4");
    // These three Undos take back the copy, the moving paste and the cut, leaving Order in Shop.
    ui.Command(kUndo);
    ui.Command(kUndo);
    ui.Command(kUndo);
    ASSERT_EQ(Owner("Order"), "Shop");
    // The cut has been undone, so this paste copies: the copy gets a new GUID, and the uses still
    // point to the original G4.
    PasteInto("Dest");
    ASSERT_EQ(Children(Id("Dest")), std::vector<std::string>{"Order"});
    EXPECT_NE(Text(BrowserDriver::Element(ChildElementIds(Id("Dest")).front()).GUID), "G4");
    ExpectUses("G4");
}

// A use whose holder is gone, and every use when the block goes into another
// project, stays cleared as the cut left it; one line counts them.
TEST_F(Move, UsesThatCannotFollowAreCounted)
{
    Cut("Order");
    // The attribute order, which holds one of the two uses, is deleted between the cut and the
    // paste, so only places gets G4 back and one line counts the lost use.
    SelectOnly({Id("order")});
    ui.Command(kDelete);
    PasteInto("Dest");
    EXPECT_EQ(Text(BrowserDriver::Element(Id("Order")).GUID), "G4");
    EXPECT_EQ(Use("places"), "G4");
    EXPECT_EQ(shell.Messages().back(),
              "1 reference could not follow the cut elements: what held them is gone (\"order\")");

    Cut("Order");
    // The cut left the project modified, so closing it asks about saving; the queued No answers
    // that question.
    shell.Queue({DialogKind::MessageBox, IDNO, {}});
    ASSERT_TRUE(shell.Frame()->CloseProject());
    ASSERT_TRUE(shell.Frame()->OpenProject(shell.MakeProject("Other", "<Package Name=\"Far\" GUID=\"G7\"/>\r\n"),
                                           false));
    // Pasted into another project, Order gets a new GUID and the use held by places cannot follow.
    PasteInto("Far");
    ASSERT_EQ(Children(Id("Far")), std::vector<std::string>{"Order"});
    EXPECT_NE(Text(BrowserDriver::Element(Id("Order")).GUID), "G4");
    EXPECT_EQ(shell.Messages().back(),
              "1 reference could not follow the cut elements: the project they were cut from was closed (\"places\")");
    const size_t lines = shell.Messages().size();
    PasteInto("Far");
    // A second paste of the same block adds no Messages line, so the lost use is reported only
    // once.
    EXPECT_EQ(shell.Messages().size(), lines) << "counted once";
}

// Order is shown on P1 with an association line from Customer, and Entity,
// applied to Customer with a value, is shown on P2 in a class box. Bill, Card
// and Deal in Ledger carry Entity too; Audit is a second stereotype.
class MoveShown : public Move {
protected:
    const char* ModelElements() const override
    {
        return "<Stereotype Name=\"Entity\" GUID=\"G34\" Use=\"Class\">\r\n"
               "<Attribute Name=\"table\" GUID=\"G35\"/>\r\n"
               "</Stereotype>\r\n"
               "<Stereotype Name=\"Audit\" GUID=\"G36\" Use=\"Class\"/>\r\n"
               "<Package Name=\"Ledger\" GUID=\"G37\">\r\n"
               "<Class Name=\"Bill\" GUID=\"G38\" Stereotype=\"G34\"/>\r\n"
               "<Class Name=\"Card\" GUID=\"G39\" Stereotype=\"G34\"/>\r\n"
               "<Class Name=\"Deal\" GUID=\"G40\" Stereotype=\"G34\"/>\r\n"
               "</Package>\r\n"
               "<Class Name=\"Customer\" GUID=\"G1\" Stereotype=\"G34\">\r\n"
               "<Stereo SSGUID=\"G35\" Value=\"v\"/>\r\n"
               "<Association Name=\"places\" GUID=\"G3\" Use=\"G4\"/>\r\n"
               "</Class>\r\n"
               "<Package Name=\"Shop\" GUID=\"G5\">\r\n"
               "<Class Name=\"Order\" GUID=\"G4\"/>\r\n"
               "</Package>\r\n"
               "<Package Name=\"Dest\" GUID=\"G6\"/>\r\n"
               "<Package Name=\"Sub\" GUID=\"G20\" File=\"sub.uml\"/>\r\n"
               "<Classdiagram Name=\"D1\" GUID=\"G7\">\r\n<Page Name=\"P1\" GUID=\"G8\">\r\n"
               "<Class sid=\"S1\" mid=\"G1\" area=\"7D0,7D0,1F40,1770\"/>\r\n"
               "<Class sid=\"S2\" mid=\"G4\" area=\"2EE0,7D0,3A98,1770\"/>\r\n"
               "<Association sid=\"S3\" mid=\"G3\" src=\"S1\" dest=\"S2\" area=\"1F40,FA0,2EE0,FA0\"/>\r\n"
               "</Page>\r\n</Classdiagram>\r\n"
               "<Classdiagram Name=\"D2\" GUID=\"G9\">\r\n<Page Name=\"P2\" GUID=\"G10\">\r\n"
               "<Class sid=\"S4\" mid=\"G1\" area=\"7D0,7D0,1F40,1770\"/>\r\n"
               "</Page>\r\n</Classdiagram>\r\n";
    }
    // Counts the symbol rows whose SGUID is the given one: 0 once a box or line is gone, 1 while
    // it is shown.
    static int Symbols(const char* sguid)
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        return c.SelectByKey("SGUID", sguid);
    }
    static std::string Stereotype(const char* name) { return Text(BrowserDriver::Element(Id(name)).Stereotype); }
    void Delete(const char* name)
    {
        SelectOnly({Id(name)});
        ui.Command(kDelete);
    }
    static void PaneWrite(const char* name, const std::function<void(ModelT&)>& change)
    {
        ASSERT_TRUE(BrowserDriver::PaneWrite(Id(name), change)) << name;
    }
    // Sets the element's Stereotype field through the property pane; an empty GUID takes the
    // stereotype away.
    static void GiveStereotype(const char* name, const char* stereotypeGuid)
    {
        PaneWrite(name, [stereotypeGuid](ModelT& row) { row.Stereotype = stereotypeGuid; });
    }
    // The project as its files hold it, whatever was done to it.
    void Reopen()
    {
        // No is queued only when the project is modified, because only then does the close ask; an
        // extra queued answer would be left unused.
        if (ProjectStore::IsModified())
            shell.Queue({DialogKind::MessageBox, IDNO, {}});
        ASSERT_TRUE(shell.Frame()->CloseProject());
        ASSERT_TRUE(shell.Frame()->OpenProject(shell.Folder() + "Tree/Tree.fup", false));
    }
};

// What the cut took comes back where its page, line end or carrier is
// still there; what cannot is counted by kind in one line.
TEST_F(MoveShown, WhatCannotFollowAMoveIsCountedByKind)
{
    // Cutting Order removes its box S2 on P1 and the line S3 that ends at it; the paste brings
    // both back.
    Cut("Order");
    ASSERT_EQ(Symbols("S2") + Symbols("S3"), 0);
    PasteInto("Dest");
    EXPECT_EQ(Symbols("S2") + Symbols("S3"), 2);
    EXPECT_EQ(Use("places"), "G4");
    // Undo takes back only the paste, so the cut still stands; the next paste still moves Order,
    // as the G4 check shows, but D1 is gone, so its box and line cannot come back.
    ui.Command(kUndo);
    Delete("D1");
    PasteInto("Dest");
    EXPECT_EQ(Symbols("S2") + Symbols("S3"), 0);
    EXPECT_EQ(Use("places"), "G4");
    EXPECT_EQ(shell.Messages().back(), "1 box and 1 line could not follow the cut elements: a page or line end was "
                                       "deleted meanwhile (\"Order\" and \"places\")");

    // Cutting the stereotype Entity clears it from Customer; deleting Customer then leaves it no
    // carrier when the paste comes.
    Cut("Entity");
    EXPECT_EQ(Stereotype("Customer"), "");
    Delete("Customer");
    PasteInto("Dest");
    // S4 is Customer's box on P2, which went with Customer.
    EXPECT_EQ(Symbols("S4"), 0);
    EXPECT_EQ(shell.Messages().back(),
              "1 applied stereotype could not follow the cut elements: what held them is gone (\"Entity\" on "
              "\"Customer\")");
    // Two Undos take back the paste and the delete of Customer; the cut of Entity still stands, so
    // pasting it into Shop gives Customer its stereotype back.
    ui.Command(kUndo);
    ui.Command(kUndo);
    PasteInto("Shop");
    EXPECT_EQ(Stereotype("Customer"), "G34");
    EXPECT_EQ(Symbols("S4"), 1);
}

// What could not follow a move, by reason: each reason met gets one line,
// which counts what the user made (a stereotype applied to a class with
// its value and the links of its boxes is one) and names it.
TEST_F(MoveShown, EachReasonThatKeepsARowFromFollowingHasALineNamingWhatItKept)
{
    const std::string follow = " could not follow the cut elements: ";
    const std::string page = "a page or line end was deleted meanwhile", gone = "what held them is gone",
                      another = "an element given another stereotype meanwhile keeps that one and its values",
                      closed = "the project they were cut from was closed";
    // Each case cuts the named elements, runs meanwhile, pastes into target and lists the exact
    // Messages lines the paste must add.
    const struct {
        const char* what;
        std::vector<const char*> cut;
        std::function<void()> meanwhile;
        const char* target;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing in the way", {"Order"}, [] {}, "Dest", {}},
        {"the page deleted", {"Order"}, [this] { Delete("D1"); }, "Dest",
         {"1 box and 1 line" + follow + page + " (\"Order\" and \"places\")"}},
        {"a line's other end deleted: the box of Customer on P1",
         {"Order"},
         [] {
             // Only Customer's box S1 is deleted, in its own undo group, and Customer itself
             // stays. The line S3 ends at S1, so the line cannot follow but the box of Order can.
             dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
             ASSERT_EQ(c.SelectByKey("SGUID", "S1"), 1);
             UndoLog::NewGroup();
             DeleteSymbol(c->ID, false);
         },
         "Dest",
         {"1 line" + follow + page + " (\"places\")"}},
        {"the holder of a use deleted, with its line", {"Order"}, [this] { Delete("places"); }, "Dest",
         {"1 reference" + follow + gone + " (\"places\")"}},
        {"a carrier deleted, with its boxes", {"Entity"}, [this] { Delete("Customer"); }, "Dest",
         {"1 applied stereotype" + follow + gone + " (\"Entity\" on \"Customer\")"}},
        {"a carrier given another stereotype, then renamed",
         {"Entity"},
         [] {
             GiveStereotype("Customer", "G36");
             // The rename comes after the other stereotype has been given, so the line names the
             // carrier by its current name, Client.
             PaneWrite("Customer", [](ModelT& row) { row.Name = "Client"; });
         },
         "Dest",
         {"1 applied stereotype" + follow + another + " (\"Entity\" on \"Client\")"}},
        {"carriers that lost it again carry it back", {"Entity"},
         [] {
             // Customer gets Audit and then loses it again, so it is bare when the paste comes and
             // takes Entity back without any line.
             GiveStereotype("Customer", "G36");
             GiveStereotype("Customer", "");
         },
         "Dest", {}},
        {"three reasons at once, four carriers",
         {"Order", "Entity"},
         [this] {
             Delete("D1");
             Delete("places");
             // Four carriers are given Audit. The line names the first three by name, Bill, Card
             // and Customer, in that order, although they are given Audit in a different order,
             // and counts the fourth as "1 more".
             for (const char* carrier : {"Customer", "Deal", "Card", "Bill"})
                 GiveStereotype(carrier, "G36");
         },
         "Dest",
         {"1 box" + follow + page + " (\"Order\")", "1 reference" + follow + gone + " (\"places\")",
          "4 applied stereotypes" + follow + another +
              " (\"Entity\" on \"Bill\", \"Entity\" on \"Card\", \"Entity\" on \"Customer\" and 1 more)"}},
        {"another project",
         {"Order"},
         [this] {
             // Closing the modified project asks about saving, and No answers it; the paste into
             // Far then counts the lost reference, box and line in one line.
             shell.Queue({DialogKind::MessageBox, IDNO, {}});
             ASSERT_TRUE(shell.Frame()->CloseProject());
             ASSERT_TRUE(shell.Frame()->OpenProject(
                 shell.MakeProject("Other", "<Package Name=\"Far\" GUID=\"G70\"/>\r\n"), false));
         },
         "Far",
         {"1 reference, 1 box and 1 line" + follow + closed + " (\"places\", \"Order\" and \"places\")"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the files of the project, so nothing done by an earlier case
        // carries over.
        Reopen();
        std::vector<int> ids;
        for (const char* name : c.cut)
            ids.push_back(Id(name));
        SelectOnly(ids);
        ui.Command(kCut);
        c.meanwhile();
        const size_t before = shell.Messages().size();
        PasteInto(c.target);
        const std::vector<std::string> messages = shell.Messages();
        // Only the lines added by the paste are compared, which is why the count is taken just
        // before it.
        EXPECT_EQ(std::vector<std::string>(messages.begin() + long(before), messages.end()), c.lines);
        // Whatever was kept back, the model must stay consistent after every case.
        EXPECT_EQ(ModelInconsistencies(), std::vector<std::string>{});
    }
}

// Each gesture refused on a row of the damaged unit writes one line naming
// the element and why, and changes nothing.
TEST_F(IncompleteSub, ARefusedGestureSaysWhyOnce)
{
    // Beta's block is put on the clipboard, so the Paste case gets as far as checking its target.
    SelectOnly({Id("Beta")});
    ui.Command(kCopy);
    const struct {
        const char* element;
        std::function<void(const BrowserDriver&)> gesture;
        const char* line;
    } cases[] = {
        {"Inner", [](const BrowserDriver& b) { b.Key(VK_F2); }, "Cannot rename \"Inner\": its unit did not load whole"},
        {"Inner", [](const BrowserDriver& b) { b.Command(kDelete); }, "Cannot delete \"Inner\": its unit did not load whole"},
        {"Inner", [](const BrowserDriver& b) { b.Command(kCut); }, "Cannot cut \"Inner\": its unit did not load whole"},
        {"Inner", [](const BrowserDriver& b) { b.Command(kPaste); },
         "Cannot paste into \"Inner\": its unit did not load whole"},
        {"Sub", [](const BrowserDriver& b) { b.Command(kDelete); }, "Cannot delete \"Sub\": its unit did not load whole"},
    };
    const std::vector<std::string> rows = Children(Id("Sub"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SelectOnly({Id(c.element)});
        const size_t lines = shell.Messages().size();
        c.gesture(ui);
        const std::vector<std::string> messages = shell.Messages();
        // Exactly one new line: the refusal is said once and nowhere else.
        ASSERT_EQ(messages.size(), lines + 1) << ::testing::PrintToString(messages);
        EXPECT_EQ(messages.back(), c.line);
        // After a refused F2 the browser is Idle, so no rename edit was started.
        EXPECT_EQ(browser().GetState(), CModelBrowser::Idle);
        EXPECT_EQ(Children(Id("Sub")), rows);
        EXPECT_EQ(ui.Selected(), std::vector<std::string>{c.element}) << "the selection changed";
        // The refused row stays selected and checked; the Copy below relies on this.
        EXPECT_TRUE(BrowserDriver::Element(Id(c.element)).ItemState & ITEM_CHECKED);
    }
    // The row a refused Delete left selected is what Copy takes.
    SelectOnly({Id("Inner")});
    // The Delete is refused, and Inner stays selected; the Copy that follows adds no line and
    // pastes Inner under Pkg.
    ui.Command(kDelete);
    const size_t lines = shell.Messages().size();
    ui.Command(kCopy);
    EXPECT_EQ(shell.Messages().size(), lines) << shell.Messages().back();
    SelectOnly({Id("Pkg")});
    ui.Command(kPaste);
    EXPECT_EQ(Children(Id("Pkg")).back(), "Inner");
}

// A class with members, a package holding a stereotype, classes with an
// association and a class diagram showing them, and a package that is a
// unit of its own holding a class and a diagram.
const char* const kCarried = "<Package Name=\"Pkg\" GUID=\"G10\"/>\r\n"
                             "<Class Name=\"Alpha\" GUID=\"G11\">\r\n"
                             "<Attribute Name=\"a1\" GUID=\"G14\" Use=\"G12\"/>\r\n"
                             "<Operation Name=\"op1\" GUID=\"G15\"/>\r\n"
                             "</Class>\r\n"
                             "<Class Name=\"Beta\" GUID=\"G12\"/>\r\n"
                             "<Package Name=\"Holder\" GUID=\"G30\">\r\n"
                             "<Stereotype Name=\"Entity\" GUID=\"G34\" Use=\"Class\">\r\n"
                             "<Attribute Name=\"table\" GUID=\"G35\"/>\r\n"
                             "</Stereotype>\r\n"
                             "<Class Name=\"Left\" GUID=\"G31\" Stereotype=\"G34\">\r\n"
                             "<Stereo SSGUID=\"G35\" Value=\"LEFT\"/>\r\n"
                             "<Association Name=\"to\" GUID=\"G33\" Use=\"G32\"/>\r\n"
                             "</Class>\r\n"
                             "<Class Name=\"Right\" GUID=\"G32\"/>\r\n"
                             "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                             "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                             "<Class sid=\"S1\" mid=\"G31\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                             "<Class sid=\"S2\" mid=\"G32\" area=\"3A98,7D0,4E20,1770\"/>\r\n"
                             "<Association sid=\"S3\" mid=\"G33\" src=\"S1\" dest=\"S2\" area=\"2710,FA0,3A98,FA0\"/>\r\n"
                             "</Page>\r\n"
                             "</Classdiagram>\r\n"
                             "</Package>\r\n"
                             "<Package Name=\"Sub\" GUID=\"G20\" File=\"sub.uml\"/>\r\n";
// The unit of Sub for Carry: Inner with an attribute, and a diagram whose page shows Inner in one
// box.
const char* const kCarriedSub = "<Class Name=\"Inner\" GUID=\"G21\">\r\n"
                                "<Attribute Name=\"i1\" GUID=\"G22\"/>\r\n"
                                "</Class>\r\n"
                                "<Classdiagram Name=\"SubD\" GUID=\"G23\">\r\n"
                                "<Page Name=\"SP\" GUID=\"G24\">\r\n"
                                "<Class sid=\"S9\" mid=\"G21\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                                "</Page>\r\n"
                                "</Classdiagram>\r\n";

class Carry : public Commands {
protected:
    const char* ModelElements() const override { return kCarried; }
    const char* SubUnitElements() const override { return kCarriedSub; }

    // The child of owner named so; 0 for none.
    static int Child(int owner, const char* name)
    {
        for (int id : ChildElementIds(owner))
            if (BrowserDriver::Name(id) == name)
                return id;
        return 0;
    }
    static std::string Guid(int id) { return BrowserDriver::Element(id).GUID; }
    template <class Row>
    static bool HasRow(const char* key, int value)
    {
        dbTypedCursor<Row> c(&Row::TableInfo);
        return c.SelectByKey(key, value) > 0;
    }
    // Gives the symbol rows of a page in ID order. Select leaves the cursor on the first row when
    // it finds any, so do...while reads that row before calling Next.
    static std::vector<SymbolT> Symbols(int page)
    {
        std::vector<SymbolT> rows;
        dbQueryText q;
        q.Append(dbFragText, "PID=").Append(dbFragInt4, &page).Append(dbFragText, " order by ID");
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0)
            do
                rows.push_back(*c.GetRecord());
            while (c.Next());
        return rows;
    }
    void ExpectAlpha(int alpha) const
    {
        ASSERT_EQ(Children(alpha), (std::vector<std::string>{"a1", "op1"}));
        // Beta lies outside the moved tree, so the reference to it keeps Beta's GUID.
        EXPECT_STREQ(BrowserDriver::Element(Child(alpha, "a1")).Use, "G12") << "Beta lies outside: the type stays";
        EXPECT_TRUE(HasRow<ModelClass>("ID", alpha));
        EXPECT_TRUE(HasRow<ModelAttribute>("ID", Child(alpha, "a1")));
        EXPECT_TRUE(HasRow<ModelOperation>("ID", Child(alpha, "op1")));
    }
    // Every reference among Holder's rows names the rows under holder.
    void ExpectHolder(int holder) const
    {
        ASSERT_EQ(Children(holder), (std::vector<std::string>{"Entity", "Left", "Right", "D"}));
        const int entity = Child(holder, "Entity"), left = Child(holder, "Left"), right = Child(holder, "Right");
        const int tag = Child(entity, "table"), to = Child(left, "to");
        EXPECT_EQ(BrowserDriver::Element(left).Stereotype, Guid(entity));
        EXPECT_EQ(BrowserDriver::Element(to).Use, Guid(right));
        EXPECT_STREQ(BrowserDriver::Element(entity).Use, "Class");
        dbTypedCursor<StereotypeT> value(&StereotypeT::TableInfo);
        // Left's stereotype value row and its stereotype link must each exist exactly once, found
        // by Left's ID.
        ASSERT_EQ(value.SelectByKey("OID", left), 1);
        EXPECT_EQ(value->SSGUID, Guid(tag));
        EXPECT_STREQ(value->Value, "LEFT");
        dbTypedCursor<StereotypeObj> link(&StereotypeObj::TableInfo);
        ASSERT_EQ(link.SelectByKey("OID", left), 1);
        EXPECT_EQ(link->StereotypeGUID, Guid(entity));
        const int page = Child(Child(holder, "D"), "P1");
        EXPECT_TRUE(HasRow<ModelPage>("ID", page));
        const std::vector<SymbolT> symbols = Symbols(page);
        // The boxes of Left and Right and the line of to, in ID order. The line's ends are given
        // by the SGUIDs of the two boxes.
        ASSERT_EQ(symbols.size(), 3u);
        EXPECT_EQ(symbols[0].GUID, Guid(left));
        EXPECT_EQ(symbols[1].GUID, Guid(right));
        EXPECT_EQ(symbols[2].GUID, Guid(to));
        EXPECT_STREQ(symbols[2].SrcID, symbols[0].SGUID);
        EXPECT_STREQ(symbols[2].DestID, symbols[1].SGUID);
    }
    // A pasted Sub is no longer a unit root. It holds in the model unit what sub.uml held, with
    // Inner's box on SP.
    void ExpectSub(int sub) const
    {
        EXPECT_STREQ(BrowserDriver::Element(sub).File, "");
        EXPECT_EQ(ModifiedUnits::FindUnitRoot(sub), theModelRootId);
        ASSERT_EQ(Children(sub), (std::vector<std::string>{"Inner", "SubD"}));
        const int inner = Child(sub, "Inner");
        EXPECT_EQ(Children(inner), std::vector<std::string>{"i1"});
        const std::vector<SymbolT> symbols = Symbols(Child(Child(sub, "SubD"), "SP"));
        ASSERT_EQ(symbols.size(), 1u);
        EXPECT_EQ(symbols[0].GUID, Guid(inner));
    }
    void ExpectCarried(int pkg) const
    {
        ASSERT_EQ(Children(pkg), (std::vector<std::string>{"Alpha", "Holder", "Sub"}));
        ExpectAlpha(Child(pkg, "Alpha"));
        ExpectHolder(Child(pkg, "Holder"));
        ExpectSub(Child(pkg, "Sub"));
    }
};

// Each element cut and pasted under Pkg arrives with all it owns, and keeps
// it through Save All and a reopen, the unit it was part of loading whole.
TEST_F(Carry, CutAndPasteMoveWhatAnElementOwnsThroughSaveAndReopen)
{
    // Each of the three is cut and then pasted under Pkg on its own, one after another.
    for (const char* name : {"Alpha", "Holder", "Sub"}) {
        SCOPED_TRACE(name);
        SelectOnly({Id(name)});
        ui.Command(kCut);
        EXPECT_EQ(Id(name), 0);
        SelectOnly({Id("Pkg")});
        ui.Command(kPaste);
    }
    ExpectCarried(Id("Pkg"));
    // Each of these names appears exactly once, so the cut originals are gone and nothing was
    // pasted twice.
    for (const char* name : {"a1", "Left", "Inner", "SP"}) {
        dbTypedCursor<ModelT> named(&ModelT::TableInfo);
        EXPECT_EQ(named.SelectByKey("Name", name), 1) << name << ": the original is gone";
    }
    const size_t lines = shell.Messages().size();
    ASSERT_TRUE(shell.Frame()->SaveAll());
    const std::string model = TestFolder::Read(shell.Folder() + "Tree/Tree.uml");
    // The model unit no longer names sub.uml; Inner is written inline in its place.
    EXPECT_EQ(model.find("sub.uml"), std::string::npos) << "the pasted package is no unit of its own";
    EXPECT_NE(model.find("<Class Name=\"Inner\""), std::string::npos) << model;
    ASSERT_TRUE(shell.Frame()->OpenProject(shell.Folder() + "Tree/Tree.fup", false));
    EXPECT_EQ(shell.Messages().size(), lines) << ::testing::PrintToString(shell.Messages());
    // After reopening, the model unit counts as loaded whole and Pkg holds the same tree.
    EXPECT_FALSE(ModifiedUnits::IsIncomplete(theModelRootId));
    ExpectCarried(Id("Pkg"));
}

// A copy leaves the original as it was; its references follow the copy,
// and one Undo takes a whole paste back.
TEST_F(Carry, CopyAndPasteMakeACopyWhoseReferencesFollowItAndUndoTakesItBackWhole)
{
    const int holder = Id("Holder"), pkg = Id("Pkg");
    SelectOnly({holder});
    ui.Command(kCopy);
    SelectOnly({pkg});
    ui.Command(kPaste);
    ASSERT_EQ(Children(pkg), std::vector<std::string>{"Holder"});
    // After the paste the original Holder is unchanged: Left keeps its GUID G31, and its
    // references still name its own rows.
    ExpectHolder(holder);
    EXPECT_EQ(Guid(Child(holder, "Left")), "G31");
    ExpectHolder(Child(pkg, "Holder"));
    const int elements = CountRows<ModelT>(), symbols = CountRows<SymbolT>();
    ui.Command(kPaste);
    // A second paste adds 8 elements (Holder, Entity, table, Left, to, Right, D, P1) and 3 symbols
    // (S1, S2, S3).
    EXPECT_EQ(CountRows<ModelT>(), elements + 8);
    EXPECT_EQ(CountRows<SymbolT>(), symbols + 3);
    // A single Undo takes back both the elements and the symbols of that paste.
    ui.Command(kUndo);
    EXPECT_EQ(CountRows<ModelT>(), elements);
    EXPECT_EQ(CountRows<SymbolT>(), symbols);
    ExpectHolder(Child(pkg, "Holder"));
}

// Order holds A, B, C, D4; each case starts from that order.
TEST_F(Commands, MoveUpAndDownSwapWithTheNeighbouringSibling)
{
    const int order = Id("Order");
    const std::vector<int> original = ChildElementIds(order);
    std::vector<int> sns;
    for (int id : original)
        sns.push_back(BrowserDriver::Element(id).SN);
    struct Case {
        const char* name;
        std::vector<const char*> selection;
        UINT command;
        std::vector<std::string> result;
        bool moved;
    } const cases[] = {
        {"up one step", {"B"}, kMoveUp, {"B", "A", "C", "D4"}, true},
        {"the first stays", {"A"}, kMoveUp, {"A", "B", "C", "D4"}, false},
        {"two adjacent keep their order", {"B", "C"}, kMoveUp, {"B", "C", "A", "D4"}, true},
        {"a block at the top stays", {"A", "B"}, kMoveUp, {"A", "B", "C", "D4"}, false},
        {"down one step", {"C"}, kMoveDown, {"A", "B", "D4", "C"}, true},
        {"the last stays", {"D4"}, kMoveDown, {"A", "B", "C", "D4"}, false},
        {"two adjacent down", {"B", "C"}, kMoveDown, {"A", "D4", "B", "C"}, true},
    };
    // Every case starts from A, B, C, D4. The order numbers are written back straight into the
    // database, because moves cannot be undone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < original.size(); ++i) {
            ModelT row;
            oid_t oid = 0;
            ASSERT_TRUE(FetchElementById(original[i], row, &oid));
            row.SN = sns[i];
            theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &row);
        }
        std::vector<int> ids;
        for (const char* name : c.selection)
            ids.push_back(Id(name));
        SelectOnly(ids);
        // The modified mark is cleared, and the undo depth taken, so the checks below see only
        // what the command did.
        ModifiedUnits::Mark(theModelRootId, 0);
        const size_t depth = UndoLog::UndoDepth();
        ui.Command(c.command);
        EXPECT_EQ(Children(order), c.result);
        // "two adjacent keep their order": B and C moved up give B, C, A, D4, and the undo depth
        // stays the same.
        EXPECT_EQ(UndoLog::UndoDepth(), depth) << "a move is not undoable";
        EXPECT_EQ(ModifiedUnits::IsModified(theModelRootId) != 0, c.moved);
    }
}

// Move Up and Down stay out of the undo log, so an Undo right after one
// would take back an older step the user no longer sees: it does nothing
// and says so; the next Undo takes that step back.
TEST_F(Commands, AnUndoRightAfterAMoveDoesNothingAndSaysSo)
{
    const struct Case {
        UINT move;
        Via via;
    } cases[] = {{kMoveUp, Via::Key}, {kMoveDown, Via::Menu}, {kMoveUp, Via::ToolBar}};
    CStatusBar& status = shell.Frame()->GetStatusBar();
    // The same sequence runs for each way of giving Undo: by key, from the menu and from the
    // toolbar.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.via));
        SelectOnly({Id("Gamma")});
        // The Delete goes in its own undo group, so the Undo after the refused one takes back
        // exactly this Delete.
        UndoLog::NewGroup();
        ui.Command(kDelete);
        ASSERT_EQ(Id("Gamma"), 0);
        SelectOnly({Id("B")});
        const std::vector<std::string> before = Children(Id("Order"));
        ui.Command(c.move);
        ASSERT_NE(Children(Id("Order")), before);
        // The status text is cleared first, so the check reads the text left by this Undo.
        shell.Frame()->SetMessageText("");
        browser().SetFocus();
        shell.Give(kUndo, c.via, 'Z', MK_CONTROL);
        EXPECT_EQ(Id("Gamma"), 0) << "the delete before the move stays";
        EXPECT_EQ(std::string(status.GetPaneText(0).GetString()), "Move Up and Move Down cannot be undone");
        // The second Undo is no longer right after a move, so it restores Gamma.
        shell.Give(kUndo, c.via, 'Z', MK_CONTROL);
        EXPECT_NE(Id("Gamma"), 0);
    }
}

// Cut B, paste it back into Order (the move), Move Up the pasted B, then
// three Undos, the first refused after the move: A took B's number by the
// move, and B comes back where it was cut, right after A. Each sibling then
// moves, the browser shows the order the numbers give, and Save All and a
// fresh open keep it.
TEST_F(Commands, AnElementGivenBackAfterAMoveTakesThePlaceItWasCutFrom)
{
    using Names = std::vector<std::string>;
    const int order = Id("Order");
    auto shown = [this, order] { return Shown(order); };
    SelectOnly({Id("B")});
    ui.Command(kCut);
    SelectOnly({order});
    ui.Command(kPaste);
    // The moving paste puts B back in its old place, after A.
    ASSERT_EQ(Children(order), (Names{"A", "B", "C", "D4"}));
    SelectOnly({Id("B")});
    ui.Command(kMoveUp);
    ASSERT_EQ(Children(order), (Names{"B", "A", "C", "D4"}));
    // The first Undo is refused because it comes right after the move; the next two take back the
    // paste and the cut, leaving the undo log empty.
    for (int undo = 0; undo < 3; ++undo)
        ui.Command(kUndo);
    ASSERT_EQ(UndoLog::UndoDepth(), 0u);
    EXPECT_EQ(ModelInconsistencies(), Names{});
    // Although A took B's number in the move, B comes back right after A, and the browser shows
    // the same order.
    EXPECT_EQ(Children(order), (Names{"A", "B", "C", "D4"}));
    EXPECT_EQ(shown(), Children(order));
    const struct Case {
        const char* name;
        UINT command;
        Names result;
    } cases[] = {
        {"B", kMoveUp, {"B", "A", "C", "D4"}},
        {"A", kMoveUp, {"A", "B", "C", "D4"}},
        {"A", kMoveDown, {"B", "A", "C", "D4"}},
        {"B", kMoveDown, {"A", "B", "C", "D4"}},
        {"C", kMoveUp, {"A", "C", "B", "D4"}},
    };
    // The cases build on one another: each starts from the order the one before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.command == kMoveUp ? " up" : " down"));
        SelectOnly({Id(c.name)});
        ui.Command(c.command);
        EXPECT_EQ(Children(order), c.result);
        EXPECT_EQ(shown(), c.result);
    }
    ASSERT_TRUE(shell.Frame()->SaveAll());
    ASSERT_TRUE(shell.Frame()->OpenProject(shell.Folder() + "Tree/Tree.fup", false));
    // The last case leaves A, C, B, D4, and saving and reopening keep that order.
    EXPECT_EQ(Children(Id("Order")), (Names{"A", "C", "B", "D4"}));
}

// A move that cannot go a step says why in the Messages pane; siblings that
// share an order number (a model written before numbers were kept apart)
// still move past each other.
TEST_F(Commands, MoveUpAndDownMoveTheRowOrSayWhyNot)
{
    using Names = std::vector<std::string>;
    const int order = Id("Order");
    ModelT b;
    oid_t oid = 0;
    ASSERT_TRUE(FetchElementById(Id("B"), b, &oid));
    // B is given A's order number, so the two siblings share one; the browser still shows A before
    // B.
    b.SN = BrowserDriver::Element(Id("A")).SN;
    theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &b);
    ASSERT_EQ(Shown(order), (Names{"A", "B", "C", "D4"}));
    const struct Case {
        const char* name;
        UINT command;
        Names result;
        const char* said;  // the Messages line, "" for none
    } cases[] = {
        {"B", kMoveUp, {"B", "A", "C", "D4"}, ""},
        {"B", kMoveUp, {"B", "A", "C", "D4"}, "Cannot move \"B\" up: it is already the first of its siblings"},
        {"D4", kMoveDown, {"B", "A", "C", "D4"}, "Cannot move \"D4\" down: it is already the last of its siblings"},
        {"Integer", kMoveUp, {"B", "A", "C", "D4"}, "Cannot move \"Integer\" up: it is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t lines = shell.Messages().size();
        SelectOnly({Id(c.name)});
        ui.Command(c.command);
        EXPECT_EQ(Shown(order), c.result);
        const Names messages = shell.Messages();
        EXPECT_EQ(messages.size(), lines + (*c.said ? 1 : 0)) << ::testing::PrintToString(messages);
        // Checking the size first keeps back() from being read on an empty list.
        if (*c.said && messages.size() > lines) {
            EXPECT_EQ(messages.back(), c.said);
        }
    }
    EXPECT_EQ(ModelInconsistencies(), Names{});
}

TEST_F(Commands, SaveAsStoresTheElementAnywhereButInAFileOfTheProject)
{
    // Loading lib.uml first gives the "a library" case a loaded library to run into.
    ChooseFile(DialogKind::FileOpen, shell.Folder() + "Tree/lib.uml");
    ui.Command(kLoadLibrary);
    ASSERT_GT(Id("Shelf"), 0);
    const std::string dir = shell.Folder() + "Tree/";
    struct Case {
        const char* name;
        std::string path;
        std::string file;   // the element's File after
        std::string reason; // the end of the message, "" for none
        bool incomplete = false; // the model unit did not load whole
        size_t lines = 1;        // Messages lines written
    };
    // For a file inside the project folder the element's File becomes a path relative to it, such
    // as "parts/pkg.uml"; elsewhere.uml, outside the folder, is kept as a full path.
    std::vector<Case> cases = {
        {"outside the folder", shell.Folder() + "elsewhere.uml", shell.Folder() + "elsewhere.uml", ""},
        {"the project file", dir + "Tree.fup", "", "it is the project file"},
        {"the model unit", dir + "Tree.uml", "", "it is the file of the unit \"Model\""},
        {"another unit, through dots", dir + "parts/../sub.uml", "", "it is the file of the unit \"Sub\""},
        {"a library", dir + "lib.uml", "", "it is the file of the library \"lib\""},
        {"the predefined unit", shell.Folder() + "cfg/predefined.uml", "", "it is the file of the predefined unit"},
        {"a name differing in case only is another file", dir + "SUB.uml", "SUB.uml", ""},
        {"a file of its own", dir + "parts/pkg.uml", "parts/pkg.uml", ""},
        // A file is what it is, whatever names it.
        {"a symbolic link to the model unit", dir + "alias.uml", "", "it is the file of the unit \"Model\""},
        {"through a link to the project folder", shell.Folder() + "here/Tree.uml", "",
         "it is the file of the unit \"Model\""},
        {"a hard link to another unit", dir + "hard.uml", "", "it is the file of the unit \"Sub\""},
        {"the project file through a link", dir + "project.uml", "", "it is the project file"},
        {"a link to a fresh name", dir + "to-fresh.uml", "to-fresh.uml", ""},
    };
    // The links are made after the list, but every case that names them comes later in the loop.
    std::filesystem::create_symlink("Tree.uml", dir + "alias.uml");
    std::filesystem::create_directory_symlink("Tree", shell.Folder() + "here");
    std::filesystem::create_hard_link(dir + "sub.uml", dir + "hard.uml");
    std::filesystem::create_symlink(dir + "Tree.fup", dir + "project.uml");
    std::filesystem::create_symlink("parts/fresh.uml", dir + "to-fresh.uml");
    // Neither waited on nor changed.
    if (MakeSpecialFile(SpecialFile::Fifo, dir + "fifo.uml"))
        cases.push_back({"a FIFO", dir + "fifo.uml", "", "it is a FIFO, not a regular file"});
    if (MakeSpecialFile(SpecialFile::DeviceLink, dir + "device.uml"))
        cases.push_back({"a link to a device node", dir + "device.uml", "", "it is a device, not a regular file"});
    // The save fails at the new file: nothing on disk changes.
    cases.push_back({"into a folder that does not exist", dir + "units/pkg.uml", "",
                     "its file could not be written, so it stays in its unit", false, 2});
    cases.push_back(
        {"from a unit that did not load whole", dir + "parts/other.uml", "", "its unit did not load whole", true});
    const std::string fifoBefore = DescribeFile(dir + "fifo.uml"), deviceBefore = DescribeFile(dir + "device.uml");
    // The save dialog gives folders that exist.
    std::filesystem::create_directories(dir + "parts");
    const int pkg = Id("Pkg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pkg is reset to a plain element of the model unit, and the mark cleared, so every case
        // starts alike.
        ModifiedUnits::SetUnitFile(pkg, "");
        ModifiedUnits::Mark(theModelRootId, 0);
        SelectOnly({pkg});
        // Only the last case sets this, and the model unit stays incomplete after it.
        if (c.incomplete)
            ModifiedUnits::SetIncomplete(theModelRootId);
        const size_t lines = shell.Messages().size();
        const std::string modelBefore = TestFolder::Read(dir + "Tree.uml");
        ChooseFile(DialogKind::FileSave, c.path);
        {
            AlarmGuard guard;
            browser().SendMessage(WM_COMMAND, kSaveAs);
        }
        EXPECT_STREQ(BrowserDriver::Element(pkg).File, c.file.c_str());
        const std::vector<std::string> messages = shell.Messages();
        if (c.reason.empty()) {
            // Both files are written at once: the new unit, and the model
            // unit that names it.
            EXPECT_EQ(messages.size(), lines) << ::testing::PrintToString(messages);
            EXPECT_FALSE(ModifiedUnits::IsModified(theModelRootId));
            EXPECT_FALSE(ModifiedUnits::IsModified(pkg));
            const std::string unit = TestFolder::Read(PathJoin(theProjectDir, c.file.c_str()).GetString());
            EXPECT_NE(unit.find("<Class Name=\"Alpha\""), std::string::npos);
            const std::string model = TestFolder::Read(dir + "Tree.uml");
            EXPECT_NE(model.find("File=\"" + c.file + "\""), std::string::npos) << model;
        } else {
            ASSERT_EQ(messages.size(), lines + c.lines) << ::testing::PrintToString(messages);
            EXPECT_EQ(messages.back(), "Cannot save \"Pkg\" as " + c.path + ": " + c.reason);
            EXPECT_FALSE(ModifiedUnits::IsModified(theModelRootId));
            // A refused Save As leaves the model unit's file the same, byte for byte.
            EXPECT_EQ(TestFolder::Read(dir + "Tree.uml"), modelBefore);
        }
    }
    // Once all cases have run, the FIFO and the device link must still be as they were.
    EXPECT_EQ(DescribeFile(dir + "fifo.uml"), fifoBefore);
    EXPECT_EQ(DescribeFile(dir + "device.uml"), deviceBefore);
}

TEST_F(Commands, ALibraryLoadsOnceAndRemovingItLeavesItsFile)
{
    const std::string dir = shell.Folder() + "Tree/";
    // The same library twice, once through "./", and then the model unit's own file: the library
    // root holds "lib" each time.
    for (const std::string& path : {dir + "lib.uml", dir + "lib.uml", dir + "./lib.uml", dir + "Tree.uml"}) {
        SCOPED_TRACE(path);
        ChooseFile(DialogKind::FileOpen, path);
        ui.Command(kLoadLibrary);
        EXPECT_EQ(Children(theLibraryRootId), std::vector<std::string>{"lib"});
    }
    EXPECT_EQ(Children(Id("Pkg")), (std::vector<std::string>{"Alpha", "Beta"})) << "the model unit was not loaded again";

    // Remove library with a model element selected does nothing; Gamma is still there after it.
    SelectOnly({Id("Gamma")});
    ui.Command(kRemoveLibrary);
    EXPECT_GT(Id("Gamma"), 0) << "a model element is no library";
    ModifiedUnits::Mark(theProjectRootId, 0);
    // The property pane follows the removal at once.
    PropertyPaneShow(Id("lib"), true);
    ASSERT_EQ(thePropertyPane->GetShownId(), Id("lib"));
    SelectOnly({Id("lib")});
    ui.Command(kRemoveLibrary);
    EXPECT_LE(thePropertyPane->GetShownId(), 0);
    EXPECT_TRUE(Children(theLibraryRootId).empty());
    EXPECT_EQ(Id("Shelf"), 0);
    EXPECT_TRUE(ModifiedUnits::IsModified(theProjectRootId));
    // Removing the library leaves its file on disk.
    EXPECT_TRUE(std::filesystem::exists(dir + "lib.uml"));
}

// File > Load library and Remove library act on the browser from any
// pane, and a removed library loads again.
TEST_F(Commands, LibraryCommandsActFromAnyPaneAndALibraryLoadsAgain)
{
    CMainFrame* frame = shell.Frame();
    CWnd* const panes[] = {&browser(), GetMainView(), &frame->GetMessageList(), thePropertyPane->GetListWnd()};
    for (CWnd* pane : panes) {
        SCOPED_TRACE(pane->GetRuntimeClass()->m_lpszClassName);
        pane->SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), pane);
        ChooseFile(DialogKind::FileOpen, shell.Folder() + "Tree/lib.uml");
        shell.Command(kLoadLibrary);
        ASSERT_EQ(Children(theLibraryRootId), std::vector<std::string>{"lib"});
        EXPECT_GT(Id("Shelf"), 0);
        SelectOnly({Id("lib")});
        pane->SetFocus();
        shell.Command(kRemoveLibrary);
        EXPECT_TRUE(Children(theLibraryRootId).empty());
        EXPECT_EQ(Id("Shelf"), 0);
    }
    // Every dialog answer queued in the loop was used, so each load asked for its file.
    EXPECT_EQ(shell.Unanswered(), 0u);
}

// A library that does not load leaves nothing behind: no element, no mark,
// no entry in the project file. One beside the project folder is named
// from it, and loads again when the project opens.
TEST_F(Commands, ALibraryIsStoredFromTheProjectFolderAndAFailedOneNowhere)
{
    // broken.uml cannot be read, and twin.uml repeats Beta's GUID G12; neither of them may load.
    shell.WriteFile("Tree/broken.uml", "<uml");
    shell.WriteFile("Tree/twin.uml", UnitFile("<Class Name=\"Twin\" GUID=\"G12\"/>\r\n"));
    shell.WriteFile("Shared/common.uml", UnitFile("<Class Name=\"Common\" GUID=\"G60\"/>\r\n"));
    // The project mark is cleared, so each failed load can be checked to leave it unset.
    ModifiedUnits::Mark(theProjectRootId, 0);
    for (const std::string& failing : {shell.Folder() + "Tree/broken.uml", shell.Folder() + "Tree/twin.uml"}) {
        SCOPED_TRACE(failing);
        const size_t lines = shell.Messages().size();
        ChooseFile(DialogKind::FileOpen, failing);
        shell.Command(kLoadLibrary);
        EXPECT_TRUE(Children(theLibraryRootId).empty());
        EXPECT_FALSE(ModifiedUnits::IsModified(theProjectRootId));
        EXPECT_GT(shell.Messages().size(), lines) << "the reason is said";
    }
    EXPECT_EQ(Id("Twin"), 0);
    EXPECT_GT(Id("Beta"), 0) << "the element whose GUID it repeats stays";

    ChooseFile(DialogKind::FileOpen, shell.Folder() + "Shared/common.uml");
    shell.Command(kLoadLibrary);
    // common.uml lies in a folder next to the project folder, so it is named from the project
    // folder through "..".
    EXPECT_STREQ(BrowserDriver::Element(Id("common")).File, "../Shared/common.uml");
    shell.Command(32783);
    const std::string project = TestFolder::Read(shell.Folder() + "Tree/Tree.fup");
    EXPECT_NE(project.find("<Library file=\"../Shared/common.uml\"/>"), std::string::npos) << project;
    EXPECT_EQ(project.find("broken"), std::string::npos);
    EXPECT_EQ(project.find("twin"), std::string::npos);
    // Reopening the project loads common.uml again from its relative path.
    ASSERT_TRUE(shell.Frame()->OpenProject(shell.Folder() + "Tree/Tree.fup", false));
    EXPECT_GT(Id("Common"), 0);
}

TEST_F(Commands, UnitFileDialogsOpenInTheProjectFolder)
{
    ASSERT_FALSE(theProjectDir.IsEmpty());
    const std::pair<UINT, DialogKind> dialogs[] = {{kSaveAs, DialogKind::FileSave}, {kLoadLibrary, DialogKind::FileOpen}};
    for (const auto& [command, kind] : dialogs) {
        SCOPED_TRACE(command);
        SelectOnly({Id("Pkg")});
        // The placeholder stays if no dialog is shown, so a command that never asked fails the
        // comparison.
        std::string folder = "<not asked>";
        // IDCANCEL closes each dialog after its initial folder has been read, so neither command
        // changes anything.
        shell.Queue({kind, IDCANCEL, [&folder](DialogRequest& request) {
                         const auto* ofn = static_cast<OPENFILENAME*>(request.data);
                         folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
                     }});
        browser().SendMessage(WM_COMMAND, command);
        EXPECT_EQ(folder, theProjectDir.GetString());
    }
}

TEST_F(Commands, CommandsThatNeedASelectionSaySo)
{
    const int gamma = Id("Gamma");
    for (UINT command : {kDelete, kCut, kCopy, kPaste, kMoveUp, kMoveDown, kRemoveLibrary}) {
        SCOPED_TRACE(command);
        // The selection is cleared before each command, so every one of them meets an empty
        // selection.
        browser().Select(0, 0);
        const size_t lines = shell.Messages().size();
        ui.Command(command);
        const std::vector<std::string> messages = shell.Messages();
        // Each command writes exactly one line, and Gamma is left untouched.
        ASSERT_EQ(messages.size(), lines + 1);
        EXPECT_EQ(messages.back(), "Please select an item");
        EXPECT_EQ(Id("Gamma"), gamma);
    }
}

} // namespace


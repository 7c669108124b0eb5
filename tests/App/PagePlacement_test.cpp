// What a page may hold, through the element clipboard and scripts: a paste
// refuses a block whose symbols its pages may not hold, and whatever a paste
// or a script places comes back whole from Save All and a new open.
#include "BrowserDriver.h"

#include "App/MainFrm.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/FlatImage.h"
#include "MemDB/db.h"
#include "MemDB/dbQueryText.h"
#include "UML/Model/PageState.h"
#include "UML/Model/ScriptColumns.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const UINT kCopy = 57634, kPaste = 57637;

template <class Row>
int CountRows()
{
    dbQueryText all;
    all.Append(dbFragText, "ID>0");
    dbTypedCursor<Row> c(&Row::TableInfo);
    return c.Select(all, dbCursorViewOnly);
}

class Placement : public ::testing::Test {
protected:
    void Start(const std::string& elements)
    {
        ASSERT_TRUE(shell.Start({shell.MakeProject("Pages", elements)}));
        ui.Browser().SetFocus();
    }
    static int Id(const char* name) { return BrowserDriver::Id(name); }
    void SelectOnly(int id)
    {
        ui.Browser().Select(0, 0);
        ui.Browser().Select(id, CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
    }
    void CopyTo(const char* from, const char* into)
    {
        SelectOnly(Id(from));
        ui.Command(kCopy);
        SelectOnly(Id(into));
        ui.Command(kPaste);
    }
    bool Reopen()
    {
        return shell.Frame()->SaveAll() && shell.Frame()->OpenProject(shell.Folder() + "Pages/Pages.fup", false) &&
               !ModifiedUnits::IsIncomplete(theModelRootId);
    }

    ShellHarness shell;
    BrowserDriver ui{shell};
};

// A class diagram and a use case diagram whose symbols their diagrams draw,
// and the targets of the pastes.
const char* const kSource = "<Package Name=\"Src\" GUID=\"G1\">\r\n"
                            "<Class Name=\"Alpha\" GUID=\"G2\">\r\n"
                            "<Attribute Name=\"a1\" GUID=\"G3\"/>\r\n"
                            "</Class>\r\n"
                            "<Interface Name=\"Iface\" GUID=\"G4\"/>\r\n"
                            "<Classdiagram Name=\"CD\" GUID=\"G5\">\r\n"
                            "<Page Name=\"P1\" GUID=\"G6\">\r\n"
                            "<Class sid=\"S1\" mid=\"G2\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                            "<Comment sid=\"S2\" area=\"3A98,7D0,4E20,1770\" text=\"note\"/>\r\n"
                            "</Page>\r\n"
                            "</Classdiagram>\r\n"
                            "<Usecasediagram Name=\"UD\" GUID=\"G7\">\r\n"
                            "<Page Name=\"P2\" GUID=\"G8\">\r\n"
                            "<Actor sid=\"S4\" area=\"7D0,7D0,2710,1770\" text=\"user\"/>\r\n"
                            "</Page>\r\n"
                            "</Usecasediagram>\r\n"
                            "</Package>\r\n"
                            "<Package Name=\"Into\" GUID=\"G20\"/>\r\n"
                            "<Package Name=\"Other\" GUID=\"G21\">\r\n"
                            "<Classdiagram Name=\"CD2\" GUID=\"G22\"/>\r\n"
                            "<Interaction Name=\"Talk\" GUID=\"G23\">\r\n"
                            "<Sequencediagram Name=\"SD\" GUID=\"G24\"/>\r\n"
                            "</Interaction>\r\n"
                            "</Package>\r\n";

// Changes the symbol of that SGUID behind every check; gives back the row as
// it was, as an image: the row's texts live in the engine's storage, which
// later writes may reuse.
std::vector<char> EditSymbol(const char* sguid, const std::function<void(SymbolT&)>& edit)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    EXPECT_EQ(c.SelectByKey("SGUID", sguid), 1) << sguid;
    SymbolT row = *c.GetRecord();
    std::vector<char> before(MemDbImageSize(&SymbolT::TableInfo, &row));
    MemDbFlatten(&SymbolT::TableInfo, &row, before.data());
    edit(row);
    theModelDb.UpdateRecord(c.GetCurrentOid(), &SymbolT::TableInfo, &row);
    return before;
}

void PutBack(const std::vector<char>& image)
{
    SymbolT row;
    ASSERT_TRUE(MemDbReadImage(&SymbolT::TableInfo, image.data(), image.size(), &row));
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    ASSERT_EQ(c.SelectByKey("ID", row.ID), 1);
    theModelDb.UpdateRecord(c.GetCurrentOid(), &SymbolT::TableInfo, &row);
}

// Each tree holds a symbol its page may not hold, where it lies or where a
// paste would put it. Copy and Cut refuse a tree that no paste would take
// back where it came from: the clipboard keeps what it held and nothing is
// deleted. A paste refuses a block that its target's pages may not hold.
// Either names the symbol and writes nothing. Without the checks, Copy took
// each tree, Cut deleted it for good, and the paste refused it.
TEST_F(Placement, CopyAndPasteRefuseSymbolsTheirPageMayNotHold)
{
    Start(kSource);
    const UINT kCut = 57635;
    const struct {
        const char* what;
        const char* sguid; // the symbol changed before the copy, and put back after it
        std::function<void(SymbolT&)> edit;
        const char* from;
        const char* into; // null: Copy and Cut refuse the tree
        const char* said;
    } cases[] = {
        {"a diagram's kind", "S1", [](SymbolT& s) { s.Type = "Classdiagram"; }, "Src", nullptr,
         "Classdiagram may not show Classdiagram symbols of Class elements"},
        {"a page's kind", "S2", [](SymbolT& s) { s.Type = "Page"; }, "Src", nullptr,
         "Classdiagram may not show Page symbols"},
        {"a page's kind inside a box", "S2",
         [](SymbolT& s) {
             s.Type = "Page";
             dbTypedCursor<SymbolT> box(&SymbolT::TableInfo);
             if (box.SelectByKey("SGUID", "S1") == 1)
                 s.FID = box->ID;
         },
         "Src", nullptr, "Class may not show Page symbols"},
        {"a lifeline on a class diagram", "S1", [](SymbolT& s) { s.Type = "Lifeline"; }, "Src", nullptr,
         "Classdiagram may not show Lifeline symbols of Class elements"},
        {"an attribute at a use case diagram's top", "S4",
         [](SymbolT& s) {
             s.Type = "Attribute";
             s.GUID = "G3";
         },
         "Src", nullptr, "Usecasediagram may not show Attribute symbols of Attribute elements"},
        {"a class box showing an interface", "S1", [](SymbolT& s) { s.GUID = "G4"; }, "Src", nullptr,
         "Classdiagram may not show Class symbols of Interface elements"},
        {"a class box showing an interface, its page copied alone", "S1", [](SymbolT& s) { s.GUID = "G4"; }, "P1", nullptr,
         "Classdiagram may not show Class symbols of Interface elements"},
        {"a class diagram's page onto a sequence diagram", "S1", [](SymbolT&) {}, "P1", "SD",
         "Sequencediagram may not show Class symbols of Class elements"},
        {"a use case diagram's page onto a class diagram", "S4", [](SymbolT&) {}, "P2", "CD2",
         "Classdiagram may not show Actor symbols"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<char> before = EditSymbol(c.sguid, c.edit);
        const int elements = CountRows<ModelT>(), symbols = CountRows<SymbolT>();
        const std::vector<char> held = BrowserDriver::ClipboardBlock();
        for (UINT command : {kCopy, kCut}) {
            SelectOnly(Id(c.from));
            ui.Command(command);
            if (c.into)
                break;
            EXPECT_EQ(BrowserDriver::ClipboardBlock(), held);
            EXPECT_EQ(CountRows<ModelT>(), elements);
            EXPECT_EQ(CountRows<SymbolT>(), symbols);
            ASSERT_FALSE(shell.Messages().empty());
            EXPECT_EQ(shell.Messages().back(), std::string(command == kCopy ? "Cannot copy \"" : "Cannot cut \"") +
                                                   c.from + "\": " + c.said + ", so no paste would take it back");
        }
        PutBack(before);
        if (!c.into)
            continue;
        SelectOnly(Id(c.into));
        ui.Command(kPaste);
        EXPECT_EQ(CountRows<ModelT>(), elements);
        EXPECT_EQ(CountRows<SymbolT>(), symbols);
        ASSERT_FALSE(shell.Messages().empty());
        EXPECT_EQ(shell.Messages().back(), "Cannot paste into \"" + std::string(c.into) + "\": " + c.said);
    }
    // The same blocks, as their pages may hold them, paste whole.
    const int symbols = CountRows<SymbolT>();
    CopyTo("Src", "Into");
    CopyTo("P1", "CD2");
    EXPECT_EQ(CountRows<SymbolT>(), symbols + 5);
    EXPECT_TRUE(Reopen());
    EXPECT_EQ(CountRows<SymbolT>(), symbols + 5);
}

// The symbol kinds each diagram kind draws at its page's top, by the
// metamodel's rules, in the order the rules give them.
std::map<std::string, std::vector<std::string>> DrawnKinds()
{
    std::map<std::string, std::vector<std::string>> kinds;
    dbQueryText all;
    all.Append(dbFragText, "ID>=0 order by ID");
    dbTypedCursor<MetaEle> rules(&MetaEle::TableInfo);
    if (rules.Select(all, dbCursorViewOnly) > 0)
        do {
            CDiagramController* controller = nullptr;
            if (rules->Symbol && *rules->Symbol && FindDiagramController(rules->Parent, controller))
                kinds[rules->Parent].push_back(rules->Symbol);
        } while (rules.Next());
    return kinds;
}

// The element kind that may own a diagram of that kind and that a package
// may own; empty when a package owns the diagram itself.
std::string OwnerKind(const std::string& diagram)
{
    if (RuleAllows("Package", diagram.c_str()))
        return "";
    dbTypedCursor<MetaEle> rules(&MetaEle::TableInfo);
    if (rules.SelectByKey("Parent", "Package") > 0)
        do
            if (rules->Model && *rules->Model && RuleAllows(rules->Model, diagram.c_str()))
                return rules->Model;
        while (rules.Next());
    return "";
}

int NewElement(const std::string& kind, int owner, const std::string& name)
{
    static int made = 0;
    const std::string guid = "GN" + std::to_string(++made);
    CSymbol* prototype = nullptr;
    return FindMetaclass(kind.c_str(), prototype)
               ? prototype->CreateElement(owner, name.c_str(), guid.c_str(), nullptr)
               : 0;
}

// A symbol as a script's insertSymbol makes it, through the same check.
int ScriptSymbol(const std::string& kind, const ColumnValueList& pairs)
{
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(kind.c_str(), prototype))
        return 0;
    const ScriptRefusal refusal = ScriptMayWriteSymbol(*prototype, 0, pairs);
    EXPECT_FALSE(refusal) << kind << ": " << refusal.column << " " << (refusal.reason ? refusal.reason : "");
    return refusal ? 0 : prototype->InsertSymbolFields(pairs);
}

std::string SguidOf(int symbolId)
{
    SymbolT row;
    return FetchSymbolById(symbolId, row) && row.SGUID ? row.SGUID : "";
}

// The symbol kinds on the pages under the element, each with its diagram's kind.
std::multiset<std::pair<std::string, std::string>> ShownKinds(int ownerId)
{
    std::multiset<std::pair<std::string, std::string>> shown;
    std::vector<std::pair<int, std::string>> open{{ownerId, ""}};
    while (!open.empty()) {
        const auto [id, diagram] = open.back();
        open.pop_back();
        const ModelT row = BrowserDriver::Element(id);
        dbTypedCursor<SymbolT> symbols(&SymbolT::TableInfo);
        if (row.MMC == MMC_PAGE && symbols.SelectByKey("PID", id) > 0)
            do
                shown.emplace(diagram, symbols->Type);
            while (symbols.Next());
        for (int child : ChildElementIds(id))
            open.emplace_back(child, row.Type ? row.Type : "");
    }
    return shown;
}

// Every symbol kind each diagram kind draws, placed by a script on a page of
// that kind (a line between two comments), then copied and pasted: Save All
// writes both and a new open loads them whole. Property of the one rule:
// what a script or a paste may place, the reader takes back.
TEST_F(Placement, WhatScriptsAndPastesPlaceLoadsBackWhole)
{
    Start("<Package Name=\"All\" GUID=\"G1\"/>\r\n<Package Name=\"Again\" GUID=\"G2\"/>\r\n");
    const int all = Id("All");
    std::multiset<std::pair<std::string, std::string>> placed;
    for (const auto& [diagram, kinds] : DrawnKinds()) {
        SCOPED_TRACE(diagram);
        const std::string ownerKind = OwnerKind(diagram);
        const int owner = ownerKind.empty() ? all : NewElement(ownerKind, all, "of " + diagram);
        const int diagramId = NewElement(diagram, owner, diagram);
        const int page = NewElement("Page", diagramId, "on " + diagram);
        ASSERT_GT(page, 0);
        const std::string pid = std::to_string(page);
        const ColumnValueList box = {"PID", pid.c_str(), "x1", "1000", "y1", "1000", "x2", "3000", "y2", "2000"};
        const std::string from = SguidOf(ScriptSymbol("Comment", box)), to = SguidOf(ScriptSymbol("Comment", box));
        ASSERT_FALSE(from.empty() || to.empty());
        placed.emplace(diagram, "Comment");
        placed.emplace(diagram, "Comment");
        for (const std::string& kind : kinds) {
            CSymbol* prototype = nullptr;
            ASSERT_TRUE(FindMetaclass(kind.c_str(), prototype)) << kind;
            ColumnValueList pairs = box;
            if (prototype->GetMsc() == MSC_LINE)
                pairs.insert(pairs.end(), {"SrcID", from.c_str(), "DestID", to.c_str()});
            EXPECT_GT(ScriptSymbol(kind, pairs), 0) << kind;
            placed.emplace(diagram, kind);
        }
    }
    ASSERT_EQ(ShownKinds(all), placed);
    CopyTo("All", "Again");
    ASSERT_EQ(ShownKinds(Id("Again")), placed) << ::testing::PrintToString(shell.Messages());
    const size_t lines = shell.Messages().size();
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(shell.Messages().size(), lines) << ::testing::PrintToString(shell.Messages());
    EXPECT_EQ(ShownKinds(Id("All")), placed);
    EXPECT_EQ(ShownKinds(Id("Again")), placed);
}

} // namespace

namespace {

std::vector<std::string> TypesOnPage(int pageId)
{
    std::vector<std::string> types;
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey("PID", pageId) > 0)
        do
            types.push_back(c->Type ? c->Type : "");
        while (c.Next());
    std::sort(types.begin(), types.end());
    return types;
}

} // namespace

// The diagram's own Paste places by the rule the element paste follows: the
// Class box copied from a class diagram stays off a use case diagram, with
// one line saying why, while the Comment beside it comes along; so every
// page it makes is one that Copy takes and Cut and Paste give back whole.
// Without the rule the box was pasted, and Cut of the use case diagram then
// deleted it for good: no paste took the block back.
TEST_F(Placement, TheDiagramsPastePlacesByTheSameRule)
{
    Start(kSource);
    const UINT kSelectAll = 57642, kCut = 57635;
    ASSERT_TRUE(OpenDiagram(Id("CD"), 0));
    GetMainView()->SetFocus();
    shell.Command(kSelectAll);
    shell.Command(kCopy);
    ASSERT_TRUE(OpenDiagram(Id("UD"), 0));
    GetMainView()->SetFocus();
    shell.Command(kPaste);
    EXPECT_EQ(TypesOnPage(Id("P2")), (std::vector<std::string>{"Actor", "Comment"}));
    ASSERT_FALSE(shell.Messages().empty());
    EXPECT_EQ(shell.Messages().back(),
              "Cannot paste onto \"UD\": Usecasediagram may not show Class symbols of Class elements");
    ASSERT_TRUE(OpenDiagram(Id("CD"), 0));
    GetMainView()->SetFocus();
    shell.Command(kPaste);
    EXPECT_EQ(TypesOnPage(Id("P1")), (std::vector<std::string>{"Class", "Class", "Comment", "Comment"}));

    const int symbols = CountRows<SymbolT>();
    SelectOnly(Id("UD"));
    ui.Command(kCut);
    ASSERT_EQ(Id("UD"), 0);
    SelectOnly(Id("Src"));
    ui.Command(kPaste);
    ASSERT_GT(Id("UD"), 0) << ::testing::PrintToString(shell.Messages());
    EXPECT_EQ(TypesOnPage(Id("P2")), (std::vector<std::string>{"Actor", "Comment"}));
    EXPECT_EQ(CountRows<SymbolT>(), symbols);
    EXPECT_TRUE(Reopen());
    EXPECT_EQ(TypesOnPage(Id("P2")), (std::vector<std::string>{"Actor", "Comment"}));
}

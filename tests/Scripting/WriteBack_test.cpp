// Write-backs onto a model that moved on since their image was taken: the
// first paste of a Cut gives a stereotype's rows back only to an owner that
// still carries it, a script's run is an undo step of its own so that an
// Undo never overwrites it unseen, and the page on view shows what a paste
// gave back at once. After every gesture the model is consistent
// (UML/Model/ModelConsistency.h).
#include "ScriptShell.h"

#include "../App/BrowserDriver.h"
#include "App/ShellServices.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/EachRow.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbQueryText.h"
#include "TestFolder.h"
#include "UML/Model/ModelConsistency.h"
#include "UML/Model/PageState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

const UINT kDelete = 32773, kCut = 57635, kPaste = 57637, kUndo = 57643, kRedo = 57644, kMoveUp = 32790,
           kMoveDown = 32791;

std::string Text(const char* text) { return text ? text : ""; }

const char* const kModel =
    "<Stereotype Name=\"St\" GUID=\"GS0\" Use=\"Class\">\r\n<Attribute Name=\"tag\" GUID=\"GT0\"/>\r\n</Stereotype>\r\n"
    "<Stereotype Name=\"St2\" GUID=\"GS1\" Use=\"Class\">\r\n<Attribute Name=\"tag2\" GUID=\"GT1\"/>\r\n</Stereotype>\r\n"
    "<Package Name=\"K0\" GUID=\"GK0\">\r\n"
    "<Class Name=\"X\" GUID=\"GC0\"/>\r\n"
    "<Class Name=\"B\" GUID=\"GC2\">\r\n<Association Name=\"r\" GUID=\"GR0\" Use=\"GC0\"/>\r\n</Class>\r\n"
    "</Package>\r\n"
    "<Class Name=\"E\" GUID=\"GC1\" Stereotype=\"GS0\">\r\n<Stereo SSGUID=\"GT0\" Value=\"eval\"/>\r\n</Class>\r\n"
    "<Package Name=\"K1\" GUID=\"GK1\">\r\n"
    "<Class Name=\"C3\" GUID=\"GC3\" Stereotype=\"GS1\">\r\n<Stereo SSGUID=\"GT1\" Value=\"v3\"/>\r\n</Class>\r\n"
    "</Package>\r\n"
    "<Package Name=\"Dest\" GUID=\"GK2\"/>\r\n"
    "<Classdiagram Name=\"D\" GUID=\"GD0\">\r\n<Page Name=\"P\" GUID=\"GP0\">\r\n"
    "<Class sid=\"S0\" mid=\"GC0\" area=\"7D0,7D0,1F40,1770\"/>\r\n"
    "<Class sid=\"S1\" mid=\"GC2\" area=\"2EE0,7D0,3A98,1770\"/>\r\n"
    "<Class sid=\"S2\" mid=\"GC1\" area=\"7D0,2710,1F40,3A98\"/>\r\n"
    "<Association sid=\"S3\" mid=\"GR0\" src=\"S1\" dest=\"S0\" area=\"1F40,FA0,2EE0,FA0\"/>\r\n"
    "</Page>\r\n</Classdiagram>\r\n";

// The model by GUID and SGUID: each element's owner, order number, metaclass,
// name, use and stereotype under its GUID; symbols, stereotype links and
// values as lines.
struct ModelState {
    std::map<std::string, std::vector<std::string>> elements;
    std::multiset<std::string> lines;
};

ModelState Model()
{
    std::map<int, std::string> guidOf{{theModelRootId, "model"}}, sguidOf;
    EachRow<ModelT>("ID>0", [&](const ModelT& e) {
        if (e.ID != theModelRootId)
            guidOf[e.ID] = Text(e.GUID);
    });
    EachRow<SymbolT>("ID>0", [&](const SymbolT& s) { sguidOf[s.ID] = Text(s.SGUID); });
    ModelState model;
    EachRow<ModelT>("ID>0", [&](const ModelT& e) {
        if (e.ID == theModelRootId || e.FID == theLibraryRootId || e.ID == theLibraryRootId || (e.ItemState & ITEM_FIXED))
            return;
        const std::vector<std::string> fields{guidOf[e.FID], std::to_string(e.SN), Text(e.Type),
                                              Text(e.Name),  Text(e.Use),          Text(e.Stereotype)};
        if (!model.elements.emplace(Text(e.GUID), fields).second)
            model.lines.insert("second element " + Text(e.GUID));
    });
    EachRow<SymbolT>("ID>0", [&](const SymbolT& s) {
        model.lines.insert("symbol " + Text(s.SGUID) + " on " + guidOf[s.PID] + " in " + sguidOf[s.FID] + " of " +
                           Text(s.GUID) + " " + Text(s.SrcID) + "-" + Text(s.DestID) + " st=" + Text(s.Stereotype));
    });
    auto owner = [&](int oid) { return oid > 0 ? guidOf[oid] : sguidOf[-oid]; };
    EachRow<StereotypeObj>("OID>0 or OID<0", [&](const StereotypeObj& l) {
        model.lines.insert("link " + owner(l.OID) + " " + Text(l.StereotypeGUID));
    });
    EachRow<StereotypeT>("OID>0 or OID<0", [&](const StereotypeT& v) {
        model.lines.insert("value " + owner(v.OID) + " " + Text(v.SSGUID) + "=" + Text(v.Value));
    });
    return model;
}

std::multiset<std::string> Lines(const ModelState& model)
{
    std::multiset<std::string> lines = model.lines;
    for (const auto& [guid, fields] : model.elements) {
        std::string line = "element " + guid;
        for (const std::string& field : fields)
            line += " | " + field;
        lines.insert(line);
    }
    return lines;
}

std::vector<std::string> Difference(const ModelState& a, const ModelState& b)
{
    const std::multiset<std::string> la = Lines(a), lb = Lines(b);
    std::vector<std::string> only;
    std::set_symmetric_difference(la.begin(), la.end(), lb.begin(), lb.end(), std::back_inserter(only));
    return only;
}

// The place of the order number among an element's fields.
const size_t kOrder = 1;

// The model a replay of a step should leave, the step having taken the
// model from source to target: each element field the step changed has
// target's value, every other field stays as it now is, and the rows the
// step removed or brought are gone or back as target holds them. The log
// never writes the order number of a row that stays: it is a Move Up's, or
// that of a sibling that made room for a row given back.
ModelState Replayed(const ModelState& now, const ModelState& source, const ModelState& target)
{
    ModelState expected = now;
    for (const auto& [guid, fields] : source.elements)
        if (!target.elements.count(guid))
            expected.elements.erase(guid);
    for (const auto& [guid, fields] : target.elements) {
        const auto from = source.elements.find(guid);
        const auto at = expected.elements.find(guid);
        if (from == source.elements.end())
            expected.elements[guid] = fields;
        else if (at != expected.elements.end())
            for (size_t i = 0; i < fields.size(); ++i)
                if (from->second[i] != fields[i] && i != kOrder)
                    at->second[i] = fields[i];
    }
    std::vector<std::string> gone, back;
    std::set_difference(source.lines.begin(), source.lines.end(), target.lines.begin(), target.lines.end(),
                        std::back_inserter(gone));
    std::set_difference(target.lines.begin(), target.lines.end(), source.lines.begin(), source.lines.end(),
                        std::back_inserter(back));
    for (const std::string& line : gone)
        if (expected.lines.count(line))
            expected.lines.erase(expected.lines.find(line));
    expected.lines.insert(back.begin(), back.end());
    return expected;
}

// The model with each element's order number replaced by its place among
// its siblings. Numbers order the siblings; where two share one, as a
// replay's expected model may have them, an element the replay placed
// (brought back, or given another owner or number than it had before) goes
// after the one that stayed.
ModelState Placed(ModelState model, const ModelState& before)
{
    std::map<std::string, std::vector<std::tuple<long long, bool, std::string>>> siblings;
    for (const auto& [guid, fields] : model.elements) {
        const auto was = before.elements.find(guid);
        const bool placed = was == before.elements.end() || was->second[0] != fields[0] ||
                            was->second[kOrder] != fields[kOrder];
        siblings[fields[0]].emplace_back(std::stoll(fields[kOrder]), placed, guid);
    }
    for (auto& [owner, children] : siblings) {
        std::sort(children.begin(), children.end());
        for (size_t i = 0; i < children.size(); ++i)
            model.elements[std::get<2>(children[i])][kOrder] = "#" + std::to_string(i);
    }
    return model;
}

int IdOf(const std::string& guid)
{
    ModelT row;
    return FetchElementByGuid(guid.c_str(), row) ? row.ID : 0;
}

// The owner's stereotype rows: "link <stereotype>" and "<tag>=<value>".
std::vector<std::string> StereotypeRows(int owner)
{
    std::vector<std::string> rows;
    dbTypedCursor<StereotypeObj> links(&StereotypeObj::TableInfo);
    if (links.SelectByKey("OID", owner) > 0)
        do
            rows.push_back("link " + Text(links->StereotypeGUID));
        while (links.Next());
    dbTypedCursor<StereotypeT> values(&StereotypeT::TableInfo);
    if (values.SelectByKey("OID", owner) > 0)
        do
            rows.push_back(Text(values->SSGUID) + "=" + Text(values->Value));
        while (values.Next());
    std::sort(rows.begin(), rows.end());
    return rows;
}

class WriteBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start({shell.MakeProject("Wb", kModel)}));
        browser().SetFocus();
        ASSERT_EQ(ModelInconsistencies(), std::vector<std::string>{});
    }
    CModelBrowser& browser() const { return ui.Browser(); }
    void SelectOnly(const std::vector<int>& ids)
    {
        browser().Select(0, 0);
        for (int id : ids)
            browser().Select(id, CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
    }
    // A write of the element's row as the property pane makes it; values
    // are then given to the tags of the stereotype it carries.
    static bool PaneWrite(int id, const std::function<void(ModelT&)>& change,
                          const std::vector<std::pair<std::string, std::string>>& values = {})
    {
        const bool written = BrowserDriver::PaneWrite(id, change);
        for (const auto& [tag, value] : values) {
            StereotypeT row{id, tag.c_str(), value.c_str()};
            if (written)
                MemDbInsert(&StereotypeT::TableInfo, &row);
        }
        return written;
    }
    // A Tools script that writes the columns of the class.
    std::vector<std::string> ScriptWrite(int id, const std::string& column, const std::string& value)
    {
        return shell.Run("var d = new Database(); d.setColumn('" + column + "', '" + value + "');\n"
                         "print(d.updateModel('Class', " + std::to_string(id) + "));");
    }
    void Command(UINT id) const { ui.Command(id); }

    ScriptShell shell;
    BrowserDriver ui{shell};
};

// X and St are cut; E is given St2 with a value and renamed before the
// paste. The paste leaves E2 with St2 and its value alone and names what it
// could not give back and why; deleting the moved St then takes nothing of E2's, and
// the unit stores no value of St for it.
TEST_F(WriteBack, APasteGivesAStereotypesRowsOnlyToAnOwnerCarryingIt)
{
    const int e = IdOf("GC1");
    SelectOnly({IdOf("GC0"), IdOf("GS0")});
    Command(kCut);
    ASSERT_EQ(IdOf("GS0"), 0);
    EXPECT_EQ(StereotypeRows(e), std::vector<std::string>{});
    ASSERT_TRUE(PaneWrite(e, [](ModelT& row) { row.Stereotype = "GS1"; }, {{"GT1", "v2new"}}));
    ASSERT_TRUE(PaneWrite(e, [](ModelT& row) { row.Name = "E2"; }));
    const std::vector<std::string> own{"GT1=v2new", "link GS1"};
    ASSERT_EQ(StereotypeRows(e), own);

    SelectOnly({IdOf("GK2")});
    Command(kPaste);
    ASSERT_GT(IdOf("GS0"), 0);
    EXPECT_EQ(Text(BrowserDriver::Element(e).Stereotype), "GS1");
    EXPECT_EQ(StereotypeRows(e), own);
    EXPECT_EQ(ModelInconsistencies(), std::vector<std::string>{});
    ASSERT_FALSE(shell.Messages().empty());
    EXPECT_EQ(shell.Messages().back(),
              "1 applied stereotype could not follow the cut elements: an element given another stereotype meanwhile "
              "keeps that one and its values (\"St\" on \"E2\")");

    SelectOnly({IdOf("GS0")});
    Command(kDelete);
    ASSERT_EQ(IdOf("GS0"), 0);
    EXPECT_EQ(Text(BrowserDriver::Element(e).Stereotype), "GS1");
    EXPECT_EQ(StereotypeRows(e), own);
    ASSERT_TRUE(shell.Frame()->SaveAll());
    const std::string unit = TestFolder::Read(shell.Folder() + "Wb/Wb.uml");
    EXPECT_NE(unit.find("<Stereo SSGUID=\"GT1\" Value=\"v2new\""), std::string::npos) << unit;
    EXPECT_EQ(unit.find("SSGUID=\"GT0\""), std::string::npos) << unit;
}

// An owner that carries the cut stereotype again when the paste comes, or
// never lost it, gets its link and value back.
TEST_F(WriteBack, APasteGivesAStereotypesRowsBackToAnOwnerThatCarriesIt)
{
    const int e = IdOf("GC1");
    SelectOnly({IdOf("GS0")});
    Command(kCut);
    ASSERT_TRUE(PaneWrite(e, [](ModelT& row) { row.Stereotype = "GS1"; }));
    ASSERT_TRUE(PaneWrite(e, [](ModelT& row) { row.Stereotype = ""; }));
    SelectOnly({IdOf("GK2")});
    Command(kPaste);
    EXPECT_EQ(Text(BrowserDriver::Element(e).Stereotype), "GS0");
    EXPECT_EQ(StereotypeRows(e), (std::vector<std::string>{"GT0=eval", "link GS0"}));
    EXPECT_EQ(ModelInconsistencies(), std::vector<std::string>{});
}

// B is renamed B1, then a script gives B1 St2: Undo takes back the script's
// run whole, leaving B1 without St2 and without a link to it, through Save
// All and a reopen; the next Undo takes back the rename.
TEST_F(WriteBack, AnUndoTakesBackAScriptsRunBeforeTheGestureAheadOfIt)
{
    const int b = IdOf("GC2");
    ASSERT_TRUE(PaneWrite(b, [](ModelT& row) { row.Name = "B1"; }));
    ASSERT_EQ(ScriptWrite(b, "Stereotype", "GS1"), std::vector<std::string>{"true"});
    ASSERT_EQ(StereotypeRows(b), std::vector<std::string>{"link GS1"});
    Command(kUndo);
    EXPECT_EQ(BrowserDriver::Name(b), "B1");
    EXPECT_EQ(Text(BrowserDriver::Element(b).Stereotype), "");
    EXPECT_EQ(StereotypeRows(b), std::vector<std::string>{});
    EXPECT_EQ(ModelInconsistencies(), std::vector<std::string>{});
    ASSERT_TRUE(shell.Frame()->SaveAll());
    ASSERT_TRUE(shell.Frame()->OpenProject(shell.Folder() + "Wb/Wb.fup", false));
    const int reopened = IdOf("GC2");
    EXPECT_EQ(BrowserDriver::Name(reopened), "B1");
    EXPECT_EQ(Text(BrowserDriver::Element(reopened).Stereotype), "");
    EXPECT_EQ(StereotypeRows(reopened), std::vector<std::string>{});

    ASSERT_TRUE(PaneWrite(reopened, [](ModelT& row) { row.Name = "B2"; }));
    ASSERT_EQ(ScriptWrite(reopened, "Name", "B3"), std::vector<std::string>{"true"});
    Command(kUndo);
    EXPECT_EQ(BrowserDriver::Name(reopened), "B2");
    Command(kUndo);
    EXPECT_EQ(BrowserDriver::Name(reopened), "B1");
    Command(kRedo);
    Command(kRedo);
    EXPECT_EQ(BrowserDriver::Name(reopened), "B3");
}

// A save leaves out a tag value of a stereotype its owner does not carry,
// however it came into the model.
TEST_F(WriteBack, ASaveStoresNoValueOfAStereotypeTheOwnerDoesNotCarry)
{
    StereotypeT stray{IdOf("GC3"), "GT0", "stray"};
    MemDbInsert(&StereotypeT::TableInfo, &stray);
    ModifiedUnits::Mark(IdOf("GC3"), ModifiedUnits::UnitModified);
    EXPECT_EQ(ModelInconsistencies().size(), 1u);
    ASSERT_TRUE(shell.Frame()->SaveAll());
    const std::string unit = TestFolder::Read(shell.Folder() + "Wb/Wb.uml");
    EXPECT_NE(unit.find("Value=\"v3\""), std::string::npos) << unit;
    EXPECT_EQ(unit.find("stray"), std::string::npos) << unit;
}

// The page on view shows the box and line a move's paste gave back at once.
TEST_F(WriteBack, ThePageOnViewShowsWhatAPasteGaveBack)
{
    ASSERT_TRUE(OpenDiagram(IdOf("GD0"), 0));
    shell.SizeView(700, 500);
    // The pixels of X's box and of the line's middle.
    auto shown = [this] {
        std::vector<COLORREF> pixels;
        const POINT from = shell.PageToClient({1900, 1900});
        const POINT to = shell.PageToClient({12100, 6100});
        for (int y = from.y; y <= to.y; y += 2)
            for (int x = from.x; x <= to.x; x += 2)
                pixels.push_back(shell.ViewPixel(x, y));
        return pixels;
    };
    const std::vector<COLORREF> before = shown();
    SelectOnly({IdOf("GC0")});
    Command(kCut);
    ASSERT_NE(shown(), before);
    SelectOnly({IdOf("GK2")});
    Command(kPaste);
    EXPECT_EQ(shown(), before);
    shell.ViewScreenshot("WriteBack-pasted");
}

// Random gestures: pane and script writes, Cut, Paste, drag, Delete, Move Up
// and Move Down in the browser, stereotypes applied and cleared, Undo and
// Redo, and a Cut pasted back with a Move Up of it before three Undos.
// After every step the model is consistent, siblings' order numbers
// distinct among it; an Undo gives back what the step it takes back (a
// script's run being one) changed as it was before the step, a Redo as it
// was after, and both leave the order Move Up and Down set since, outside
// the log, as it is (a row given back may renumber its siblings, keeping
// their order); undoing every step gives back the model at the start but
// for those moves.
class Interleavings : public WriteBack, public ::testing::WithParamInterface<unsigned> {};

TEST_P(Interleavings, EveryStepLeavesAConsistentModelAndEveryUndoTheOneBefore)
{
    std::mt19937 random(GetParam());
    auto pick = [&random](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    // The GUIDs of the rows of a kind (first letter after G) now in the model.
    auto rows = [](const std::string& kinds) {
        std::vector<std::string> found;
        EachRow<ModelT>("ID>0", [&](const ModelT& e) {
            if (e.GUID && e.GUID[0] == 'G' && kinds.find(e.GUID[1]) != std::string::npos && !(e.ItemState & ITEM_FIXED))
                found.push_back(e.GUID);
        });
        std::sort(found.begin(), found.end());
        return found;
    };
    // A step on either side: replaying it takes the model from source to
    // target where the step's own changes go.
    struct Step {
        ModelState source, target;
    };
    std::vector<Step> undone, redone;
    std::string trail;
    std::deque<size_t> sequel;
    std::string cut;
    int cutFrom = 0;
    // Replays the top step of from and checks the model it leaves.
    auto replayed = [&](const ModelState& was, std::vector<Step>& from, std::vector<Step>& to) {
        ASSERT_FALSE(from.empty());
        const ModelState now = Model();
        ASSERT_EQ(Difference(Placed(now, was), Placed(Replayed(was, from.back().source, from.back().target), was)),
                  std::vector<std::string>{});
        to.push_back({now, was});
        from.pop_back();
    };
    for (int step = 0; step < 60; ++step) {
        const ModelState was = Model();
        const size_t depth = UndoLog::UndoDepth();
        const std::vector<std::string> classes = rows("C"), owners = rows("K"), any = rows("CKS");
        const std::string name = "n" + std::to_string(step);
        // Deletes and cuts are rarer than what brings rows back, and a Redo
        // is likelier right after an Undo. A cut of the sequence (12) is
        // followed by its paste into the owner it was cut from (13), a Move
        // Up of the pasted element (14) and three Undos.
        static const size_t kWeights[] = {2, 2, 2, 2, 2, 3, 3, 1, 3, 1, 2, 2, 2};
        size_t gesture = 0;
        for (size_t n = pick(27); n >= kWeights[gesture]; n -= kWeights[gesture++]) {
        }
        if (trail.size() >= 2 && trail.compare(trail.size() - 2, 2, "8 ") == 0 && pick(2) == 0)
            gesture = 9;
        if (!sequel.empty()) {
            gesture = sequel.front();
            sequel.pop_front();
        }
        trail += std::to_string(gesture) + " ";
        SCOPED_TRACE(trail);
        bool replay = false;
        switch (gesture) {
        case 0:
            if (!classes.empty())
                PaneWrite(IdOf(classes[pick(classes.size())]), [&](ModelT& row) { row.Name = name.c_str(); });
            break;
        case 1:
            if (!classes.empty()) {
                const std::vector<std::string> stereotypes = rows("S");
                const size_t chosen = pick(stereotypes.size() + 1);
                const std::string guid = chosen < stereotypes.size() ? stereotypes[chosen] : "";
                std::vector<std::pair<std::string, std::string>> values;
                if (!guid.empty())
                    values.emplace_back("GT" + guid.substr(2), name);
                PaneWrite(IdOf(classes[pick(classes.size())]), [&](ModelT& row) { row.Stereotype = guid.c_str(); },
                          values);
            }
            break;
        case 2:
        case 3:
            if (!classes.empty()) {
                const std::vector<std::string> stereotypes = rows("S");
                const int id = IdOf(classes[pick(classes.size())]);
                const std::string value =
                    gesture == 2 ? name : stereotypes.empty() || pick(3) == 0 ? "" : stereotypes[pick(stereotypes.size())];
                const std::vector<std::string> said = ScriptWrite(id, gesture == 2 ? "Name" : "Stereotype", value);
                if (said == std::vector<std::string>{"true"}) {
                    const ModelT row = BrowserDriver::Element(id);
                    EXPECT_EQ(gesture == 2 ? Text(row.Name) : Text(row.Stereotype), value) << "the script's write";
                }
            }
            break;
        case 4:
            if (!any.empty()) {
                SelectOnly({IdOf(any[pick(any.size())])});
                Command(kCut);
            }
            break;
        case 12:
            if (!any.empty()) {
                cut = any[pick(any.size())];
                cutFrom = BrowserDriver::Element(IdOf(cut)).FID;
                SelectOnly({IdOf(cut)});
                Command(kCut);
                sequel = {13, 14, 8, 8, 8};
            }
            break;
        case 13:
            SelectOnly({cutFrom});
            Command(kPaste);
            break;
        case 14:
            if (IdOf(cut) != 0) {
                SelectOnly({IdOf(cut)});
                Command(kMoveUp);
            }
            break;
        case 5: {
            const int target = pick(owners.size() + 1) < owners.size() ? IdOf(owners[pick(owners.size())]) : theModelRootId;
            SelectOnly({target});
            Command(kPaste);
            break;
        }
        case 6:
            if (!any.empty() && !owners.empty()) {
                const int from = IdOf(any[pick(any.size())]);
                const int onto = IdOf(owners[pick(owners.size())]);
                ui.Expand(theProjectRootId);
                ui.Expand(theModelRootId);
                for (int round = 0; round < 2; ++round)
                    for (const std::string& owner : owners)
                        if (browser().RowOf(IdOf(owner)) >= 0)
                            ui.Expand(IdOf(owner));
                SelectOnly({from});
                if (browser().RowOf(from) >= 0 && browser().RowOf(onto) >= 0 && browser().AcceptsDrop(onto))
                    ui.Drag(from, onto);
            }
            break;
        case 7:
            if (!any.empty()) {
                SelectOnly({IdOf(any[pick(any.size())])});
                Command(kDelete);
            }
            break;
        case 8:
            replay = true;
            Command(kUndo);
            break;
        case 9:
            replay = true;
            Command(kRedo);
            break;
        case 10:
        case 11:
            if (!any.empty()) {
                SelectOnly({IdOf(any[pick(any.size())])});
                Command(gesture == 10 ? kMoveUp : kMoveDown);
            }
            break;
        }
        ASSERT_EQ(ModelInconsistencies(), std::vector<std::string>{}) << ::testing::PrintToString(shell.Messages());
        if (replay && gesture == 8 && UndoLog::UndoDepth() < depth) {
            ASSERT_NO_FATAL_FAILURE(replayed(was, undone, redone));
        } else if (replay && gesture == 9 && UndoLog::UndoDepth() > depth) {
            ASSERT_NO_FATAL_FAILURE(replayed(was, redone, undone));
        } else if (replay) {
            ASSERT_EQ(Difference(Model(), was), std::vector<std::string>{}) << "a refused replay writes nothing";
        } else if (UndoLog::UndoDepth() != depth) {
            undone.push_back({Model(), was});
            redone.clear();
        }
    }
    // The first Undo after a move is refused; the next goes through.
    for (int tries = 0; !undone.empty() && tries < 200; ++tries) {
        const ModelState was = Model();
        const size_t depth = UndoLog::UndoDepth();
        Command(kUndo);
        ASSERT_EQ(ModelInconsistencies(), std::vector<std::string>{});
        if (UndoLog::UndoDepth() < depth) {
            ASSERT_NO_FATAL_FAILURE(replayed(was, undone, redone));
        }
    }
    EXPECT_EQ(UndoLog::UndoDepth(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Interleavings, ::testing::Range(1u, 13u));

} // namespace

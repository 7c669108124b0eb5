// Faults the node and state symbols must not have: colouring a half-typed
// state name writes nothing, and the name is taken on commit or when a page
// is completed; names with quotes are compared as values; a user story
// without its story child draws as one that never had it; use case and
// junction rows apply to what they show; a use case file cannot reshape its
// element; boxes without width or height attach and hit sanely; partitions
// are hit after what is drawn over them; an action's text typed in place is
// stored as typed.
#include "MemDB/ModelStore/ModelStoreFixture.h"
#include "EditingFixture.h"
#include "SymbolFixture.h"
#include "TestFolder.h"
#include "UnitFile.h"

#include "Controls/ColorEdit.h"
#include "Controls/OptionTree.h"
#include "Controls/OptionTreeCheckBoxItem.h"
#include "Platform/Messages.h"
#include "Platform/Wnd.h"
#include "Pub/SyntaxRunCodec.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/PageZoom.h"
#include "UML/Symbols/ExtendedElement.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using modelstore::SameTables;
using modelstore::Snapshot;
using modelstore::TakeSnapshot;

// The first-run colours these tests expect: kFound when a name finds its state or a junction finds
// its partner, kGrey when it does not.
const int kFound = 0xC02040, kGrey = 0x969696;

// Decimal text for the string field lists that InsertSymbolFields and UpdateSymbolFields take.
std::string Num(int v)
{
    return std::to_string(v);
}

// Colour of the first run in runs, or -1 when the codec yields none, so text with no runs never
// reads as colour 0.
int FirstColour(const char* runs)
{
    SyntaxRunCodec reader;
    reader.Attach(runs);
    int offset = 0, colour = -1;
    return reader.NextRun(offset, colour) ? colour : -1;
}

// GUID of the element with that id, or "" when its GUID is null. A failed fetch is reported as a
// test failure and does not stop the test.
std::string GuidOf(int elementId)
{
    ModelT e;
    EXPECT_TRUE(FetchElementById(elementId, e));
    return e.GUID ? e.GUID : "";
}

// A timing lane typed by class T, whose state machine has the states Id,
// Idle and it's, holding one time state; the page's controller edits texts
// with an offscreen editor.
class StateNames : public EditingFixture {
protected:
    StateNames() : EditingFixture("Timingdiagram") {}

    void SetUp() override
    {
        EditingFixture::SetUp();
        // The state names are what the time state's text is matched against: Id is a prefix of
        // Idle, and it's holds a quote.
        const int type = Prototype("Class")->CreateElement(owner, "T", NewGuid(true).c_str(), nullptr);
        const int machine = Prototype("Statemachine")->CreateElement(type, "M", NewGuid(true).c_str(), nullptr);
        id = Prototype("State")->CreateElement(machine, "Id", NewGuid(true).c_str(), nullptr);
        idle = Prototype("State")->CreateElement(machine, "Idle", NewGuid(true).c_str(), nullptr);
        quoted = Prototype("State")->CreateElement(machine, "it's", NewGuid(true).c_str(), nullptr);
        ASSERT_GT(quoted, 0);
        // The lane is placed on the page itself, and setting its element's Use field to T's GUID
        // types the lane by T.
        lane = Place("Timelifeline", RECT{0, 1000, 100, 1100}, 0, "l");
        ASSERT_TRUE(Prototype("Timelifeline")->UpdateElementFields(ElementOf(lane).ID, {"Use", GuidOf(type).c_str()}));
        // The time state starts as Run, which no state of M is named, and sits inside the lane.
        state = Place("Timestate", RECT{1000, 2000, 2000, 2500}, lane, "Run");
        ASSERT_GT(state, 0);
        // Relayout sets the state's text rectangle, which Open aims its clicks at.
        RelayoutSymbol(lane, &canvas.dc);
    }

    // A click on the state's text selects it; a second opens the editor on
    // it.
    void Open()
    {
        // Aims at the centre of the text rectangle rather than the symbol's box, so the second
        // click lands on the text.
        const SymbolT row = Row(state);
        const POINT p{(row.tx1 + row.tx2) / 2, (row.ty1 + row.ty2) / 2};
        // Each press and release share one undo group, as in a click from the view. After both
        // clicks the controller must report the state as the symbol being edited.
        for (int click = 0; click < 2; ++click) {
            UndoLog::NewGroup();
            controller->OnMouseDown(MK_LBUTTON, p, &canvas.dc);
            controller->OnMouseUp(0, p, &canvas.dc);
        }
        ASSERT_EQ(controller->GetEditSymbolId(), state);
    }
    // Empties the open editor and types text a key at a time, each
    // keystroke coloured as the editor colours it.
    void Type(const char* text)
    {
        // Selects from the start of the first line to the end of the last and replaces it with
        // nothing, so typing starts from an empty editor.
        const CString old = editor.GetBuffer().GetJoinedText();
        editor.SetSelection(0, 0, old.GetLength(), editor.GetBuffer().GetLineCount() - 1);
        editor.InsertText("");
        // After each key, a copy of the row takes the editor's joined text and is coloured with
        // owner 0, as the editor does. The result is dropped, so only side effects of the
        // colouring can show in the tables.
        for (const char* c = text; *c; ++c) {
            editor.InsertText(std::string(1, *c).c_str());
            SymbolT typed = Row(state);
            const CString joined = editor.GetBuffer().GetJoinedText();
            typed.Text = joined;
            Prototype("Timestate")->MakeSyntax(typed, 0);
        }
        // Closes the typing's undo group before the test commits or cancels.
        UndoLog::NewGroup();
    }

    // Element ids of the three states, and symbol ids of the lane and the time state.
    int id = 0, idle = 0, quoted = 0, lane = 0, state = 0;
};

// On its way to Idle the typing passes through Id, the name of another state. The snapshot is
// taken after Open, so any row written by the per-key colouring or by the cancelled edit shows as
// a difference.
TEST_F(StateNames, TypingThenEscapeLeavesEveryRowAsItWas)
{
    Open();
    const Snapshot before = TakeSnapshot();
    Type("Idle");
    controller->CommitTextEdit(nullptr);  // Esc
    EXPECT_TRUE(SameTables(TakeSnapshot(), before));
}

// Committing binds the time state to Idle by GUID while Id and Idle keep their names, so neither
// the half-typed Id nor the commit renamed an element.
TEST_F(StateNames, CommittingTakesTheNamedStateAndRenamesNone)
{
    Open();
    Type("Idle");
    ASSERT_TRUE(controller->CommitTextEdit(&canvas.dc));
    const SymbolT row = Row(state);
    EXPECT_STREQ(row.Text, "Idle");
    EXPECT_EQ(row.GUID, GuidOf(idle));
    ModelT e;
    ASSERT_TRUE(FetchElementById(id, e));
    EXPECT_STREQ(e.Name, "Id");
    ASSERT_TRUE(FetchElementById(idle, e));
    EXPECT_STREQ(e.Name, "Idle");
}

// Each pass sets the text directly and clears the GUID, so only CompletePageSymbols can bind it.
// it's must be found despite its quote, and its first run then takes kFound.
TEST_F(StateNames, PageCompletionKeepsTheStateItTakes)
{
    for (const char* name : {"Idle", "it's"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(UpdateSymbolFields(state, {"Text", name, "GUID", ""}));
        CompletePageSymbols(page);
        const SymbolT row = Row(state);
        EXPECT_EQ(row.GUID, GuidOf(std::string(name) == "Idle" ? idle : quoted));
        EXPECT_EQ(FirstColour(row.Syntax), kFound);
    }
    // A name that no state has, quote included, leaves the GUID empty and colours grey.
    ASSERT_TRUE(UpdateSymbolFields(state, {"Text", "Nowhere's", "GUID", ""}));
    CompletePageSymbols(page);
    EXPECT_STREQ(Row(state).GUID, "");
    EXPECT_EQ(FirstColour(Row(state).Syntax), kGrey);
}

// Junctions labelled alike belong together across the pages of one
// diagram; one on another diagram is no partner.
// Actions on an activity page, edited in place.
class ActionTexts : public EditingFixture {
protected:
    ActionTexts() : EditingFixture("Activitydiagram") {}
};

TEST_F(ActionTexts, AreStoredAsTypedWithoutTheJoiningLineBreak)
{
    // stored is the Text the row must hold after the commit.
    struct Case {
        std::vector<const char*> lines;  // typed with Enter between them
        const char* stored;
    };
    // Each Enter becomes one "\n" between lines, with no "\r": A, Enter, B is stored as A\nB. A
    // final Enter with nothing after it leaves a trailing newline.
    const Case cases[] = {
        { { "A", "B" }, "A\nB" },
        { { "A", "B", "" }, "A\nB\n" },  // an Enter typed at the end stays
        { { "A" }, "A" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case places a fresh action, so no case sees another's text.
        const int action = Place("Action", RECT{1000, 1000, 1100, 1100}, 0, "x");
        ASSERT_GT(action, 0);
        // Opens the editor on the action directly, without the two clicks that StateNames uses.
        controller->BeginTextEdit(0, POINT{1000, 1000}, Row(action), &canvas.dc, Prototype("Action"));
        ASSERT_EQ(controller->GetEditSymbolId(), action);
        // Selects the single character x on the first line, so the first insert replaces it.
        editor.SetSelection(0, 0, 1, 0);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // Enter goes in as the character a keypress sends, before every line except the first.
            if (i > 0)
                editor.SendMessage(WM_CHAR, '\r', 0);
            editor.InsertText(c.lines[i]);
        }
        UndoLog::NewGroup();
        ASSERT_TRUE(controller->CommitTextEdit(&canvas.dc));
        EXPECT_STREQ(Row(action).Text, c.stored);
        // As tall as the same text laid out from the row.
        const int placed = Place("Action", RECT{5000, 1000, 5100, 1100}, 0, c.stored);
        // The comparison action is laid out from its stored row, so equal heights mean the
        // committed edit lays out its text as the row does.
        RelayoutSymbol(placed, &canvas.dc);
        EXPECT_EQ(Row(action).y2 - Row(action).y1, Row(placed).y2 - Row(placed).y1);
    }
}

// Activity pages holding junctions inserted straight into the symbol table, with no element behind
// them.
class Junctions : public SymbolFixture {
protected:
    Junctions() : SymbolFixture("Activitydiagram") {}

    // Inserts a junction 500 units square at 1000,1000 on page onPage with text label, and returns
    // its symbol id.
    int Junction(int onPage, const char* label)
    {
        return Prototype("Junction")->InsertSymbolFields(
            {"PID", Num(onPage).c_str(), "Text", label, "x1", "1000", "y1", "1000", "x2", "1500", "y2", "1500"});
    }
    // Colour of the junction's first run, computed from its current row with owner 0.
    int Colour(int junction) { return FirstColour(Prototype("Junction")->MakeSyntax(Row(junction), 0)); }
};

// With no flow ending at it, the junction's first run has colour 0. Once a Flow names its SGUID as
// destination it turns grey, and it stays grey until a partner exists.
TEST_F(Junctions, ALabelWithAQuoteFindsItsPartnerOnAnotherPageOnly)
{
    const int first = Junction(page, "it's");
    EXPECT_EQ(Colour(first), 0) << "no line ends here";
    const std::string sguid = Row(first).SGUID;
    ASSERT_GT(Prototype("Flow")->InsertSymbolFields({"PID", Num(page).c_str(), "DestID", sguid.c_str()}), 0);
    EXPECT_EQ(Colour(first), kGrey);

    // A second activity diagram gets exactly one page on creation. A junction labelled it's on
    // that page is no partner.
    const int other = Prototype("Activitydiagram")->CreateElement(owner, "other", NewGuid(true).c_str(), nullptr);
    const std::vector<int> otherPages = ChildElements(other);
    ASSERT_EQ(otherPages.size(), 1u);
    Junction(otherPages[0], "it's");
    EXPECT_EQ(Colour(first), kGrey) << "another diagram's junction";

    // On a second page of the same diagram, its without the quote is no match while it's is, so
    // labels are compared as whole values.
    const int second = Prototype("Page")->CreateElement(diagram, "p2", NewGuid(true).c_str(), nullptr);
    ASSERT_GT(second, 0);
    Junction(second, "its");
    EXPECT_EQ(Colour(first), kGrey);
    Junction(second, "it's");
    EXPECT_EQ(Colour(first), kFound);
}

// Use case pages, with a property grid inside a hidden popup pane for the row tests.
class UseCases : public SymbolFixture {
protected:
    UseCases() : SymbolFixture("Usecasediagram") {}
    void SetUp() override
    {
        SymbolFixture::SetUp();
        ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_POPUP, 0, 0, 320, 600, nullptr, nullptr));
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 600), &pane, 0, 1, 90));
    }
    CWnd pane;
    COptionTree grid;
};

// The ItemState bit that ticking the story check sets, as the second test shows.
const int kStory = 2;

// A pasted user story keeps the has-children bit without its story.
TEST_F(UseCases, AUserStoryWithoutItsStoryDrawsAsOneThatNeverHadIt)
{
    const int id = Place("Usecase", RECT{1000, 1000, 1100, 1100}, 0, "Pay");
    SymbolT row = Row(id);
    // The row exists only in memory. Setting the story bit without any child matches a pasted
    // story.
    row.ItemState = static_cast<int16_t>(kStory | SYMBOL_AUTOLAYOUT);
    PageCanvas plain(300, 300), pasted(300, 300);
    // The first pass draws into plain before SYMBOL_HAS_CHILDREN is added and the second draws
    // into pasted after it, so the two images differ only by that bit.
    for (PageCanvas* picture : {&plain, &pasted}) {
        PrepareSymbolDC(&picture->dc);
        Prototype("Usecase")->Draw(row, &picture->dc);
        row.ItemState = static_cast<int16_t>(row.ItemState | SYMBOL_HAS_CHILDREN);
    }
    pasted.Save("symbols/usecase-story-missing");
    EXPECT_TRUE(BitmapFromHandle(plain.bitmap.m_hObject)->image == BitmapFromHandle(pasted.bitmap.m_hObject)->image);

    // Now the row is stored with the story bit and a real Comment child, and relayout must set
    // SYMBOL_HAS_CHILDREN from that child.
    ASSERT_TRUE(UpdateSymbolFields(id, {"ItemState", Num(kStory | SYMBOL_AUTOLAYOUT).c_str()}));
    const int story = Place("Comment", RECT{1200, 2000, 1300, 2100}, id, "As a buyer");
    ASSERT_GT(story, 0);
    RelayoutSymbol(id, &canvas.dc);
    row = Row(id);
    EXPECT_TRUE(row.ItemState & SYMBOL_HAS_CHILDREN);
    PageCanvas told(300, 300);
    PrepareSymbolDC(&told.dc);
    Prototype("Usecase")->Draw(row, &told.dc);
    told.Save("symbols/usecase-story");
    // Some ink must fall inside the child's text rectangle, which shows that the story text is
    // drawn.
    const SymbolT text = Row(story);
    bool inked = false;
    for (int y = PageCanvas::Device(text.ty1); y <= PageCanvas::Device(text.ty2); ++y)
        for (int x = PageCanvas::Device(text.tx1); x <= PageCanvas::Device(text.tx2); ++x)
            inked = inked || told.IsInk(x, y);
    EXPECT_TRUE(inked);
}

TEST_F(UseCases, AUseCaseSwitchesToAStoryInItsRowsAndAJunctionKeepsItsStereotypeRow)
{
    const int usecase = Place("Usecase", RECT{1000, 1000, 1100, 1100}, 0, "Pay");
    SymbolT row = Row(usecase);
    // The returned category's children are searched for the row keyed Showstory.
    COptionTreeItem* category = Prototype("Usecase")->AddSymbolProperties(row, &grid);
    ASSERT_NE(category, nullptr);
    COptionTreeItem* story = nullptr;
    for (COptionTreeItem* r = category->GetFirstChild(); r; r = r->GetNextSibling())
        if (r->GetKey() && std::string(r->GetKey()) == "Showstory")
            story = r;
    ASSERT_NE(story, nullptr);
    // Applying an untouched grid reports no change. After Showstory is ticked it reports one and
    // sets kStory in row, which ApplySymbolProperties updates in place.
    EXPECT_FALSE(Prototype("Usecase")->ApplySymbolProperties(usecase, row, category)) << "untouched";
    dynamic_cast<COptionTreeCheckBoxItem*>(story)->SetCheck(TRUE);
    EXPECT_TRUE(Prototype("Usecase")->ApplySymbolProperties(usecase, row, category));
    EXPECT_TRUE(row.ItemState & kStory);

    grid.DeleteAllItems();
    // A junction's grid has no Showstory row, and applying that grid must leave ItemState exactly
    // as it was read.
    const int junction = Prototype("Junction")->InsertSymbolFields(
        {"PID", Num(page).c_str(), "Text", "j", "x1", "3000", "y1", "1000", "x2", "3500", "y2", "1500"});
    row = Row(junction);
    const int16_t state = row.ItemState;
    category = Prototype("Junction")->AddSymbolProperties(row, &grid);
    ASSERT_NE(category, nullptr);
    for (COptionTreeItem* r = category->GetFirstChild(); r; r = r->GetNextSibling())
        EXPECT_FALSE(r->GetKey() && std::string(r->GetKey()) == "Showstory");
    Prototype("Junction")->ApplySymbolProperties(junction, row, category);
    EXPECT_EQ(row.ItemState, state) << "the stereotype row is not the story check";
}

TEST_F(UseCases, AUnitFileCannotMoveRetypeOrRecategoriseAUseCase)
{
    TestFolder folder("usecase-unit");
    const std::string path = folder.path + "u.xml";
    {
        // Besides the use case's own fields, the unit file tries to set its FID, ID, Type and MMC.
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">"
               "<Usecase Name=\"Pay\" GUID=\""
            << NewGuid(true)
            << "\" FID=\"3E7\" Type=\"Class\" MMC=\"9\" ID=\"7\" Abstract=\"1\" EstimatedSize=\"5\" "
               "Author=\"Ann\"/></uml>\n";
    }
    // ReadUnit loads the file under owner, and exactly one element must come of it.
    const std::vector<int> loaded = ReadUnit(path, owner);
    ASSERT_EQ(loaded.size(), 1u);
    ModelT e;
    ASSERT_TRUE(FetchElementById(loaded[0], e));
    // FID, Type and MMC follow where the element is loaded and what it is, not the file's
    // attributes, while Name is kept.
    EXPECT_EQ(e.FID, owner);
    EXPECT_STREQ(e.Type, "Usecase");
    EXPECT_EQ(e.MMC, MMC_OPERATION);
    EXPECT_STREQ(e.Name, "Pay");
    // Both extensions are filled: the use case's own fields, and Abstract from the operation
    // extension, which the element also has.
    ModelUsecase u;
    ASSERT_TRUE(FetchExtension(e.ID, u));
    EXPECT_EQ(u.EstimatedSize, 5);
    EXPECT_STREQ(u.Author, "Ann");
    ModelOperation o;
    ASSERT_TRUE(FetchExtension(e.ID, o));
    EXPECT_EQ(o.Abstract, 1);
}

// Boxes without width or height: lines attach at the nearest edge middle,
// a choice is hit within 150 of its bounds.
TEST(FlatBoxes, AttachAtTheNearestEdgeMiddle)
{
    // Each case gives a box with zero width or height, the point a line comes from, and where the
    // line must attach. The vertical action at x 1000 attaches at 1000,1500 from the right and at
    // its lower end 1000,2000 from below, and a choice of zero size attaches at its point.
    const struct {
        const char* key;
        RECT box;
        POINT ref;
        POINT at;
    } cases[] = {
        {"Action", {1000, 1000, 1000, 2000}, {5000, 1500}, {1000, 1500}},
        {"Action", {1000, 1000, 1000, 2000}, {1000, 9000}, {1000, 2000}},
        {"Action", {1000, 1000, 3000, 1000}, {2000, -4000}, {2000, 1000}},
        {"Choice", {1000, 1000, 3000, 1000}, {-5000, 1200}, {1000, 1000}},
        {"Choice", {1000, 1000, 1000, 1000}, {1000, 900}, {1000, 1000}},
    };
    for (const auto& c : cases) {
        SymbolT row;
        row.Type = c.key;
        row.x1 = c.box.left;
        row.y1 = c.box.top;
        row.x2 = c.box.right;
        row.y2 = c.box.bottom;
        int x = c.ref.x, y = c.ref.y;
        // x and y start at the reference point and are overwritten with the attach point.
        Prototype(c.key)->GetAttachPoint(row, x, y, c.ref.x, c.ref.y);
        EXPECT_EQ(x, c.at.x) << c.key << " towards " << c.ref.x << "," << c.ref.y;
        EXPECT_EQ(y, c.at.y) << c.key << " towards " << c.ref.x << "," << c.ref.y;
    }
    SymbolT flat;
    flat.Type = "Choice";
    flat.x1 = 1000;
    flat.x2 = 3000;
    flat.y1 = flat.y2 = 1000;
    HitSymbol out;
    // The tolerance is 150 on each axis. 850,850 lies 150 outside both the left and the top bound,
    // about 212 away diagonally, and still hits, while 1151 below misses.
    EXPECT_TRUE(Prototype("Choice")->HitTest(POINT{2000, 1150}, flat, out));
    EXPECT_TRUE(Prototype("Choice")->HitTest(POINT{850, 850}, flat, out));
    EXPECT_FALSE(Prototype("Choice")->HitTest(POINT{2000, 1151}, flat, out));
}

class Partitions : public SymbolFixture {
protected:
    Partitions() : SymbolFixture("Activitydiagram") {}
};

TEST_F(Partitions, AreHitAfterWhatIsDrawnOverThem)
{
    // The page is shown without an editor, since only HitTest is used.
    CDiagramController* controller = ShowPage();
    ASSERT_NE(controller, nullptr);
    // The actions are placed on the page, not in the lane, but inside the lane's area, so lane and
    // actions overlap.
    const int lane = Place("Partition", RECT{1000, 1000, 9000, 20000}, 0, "Lane");
    const int first = Place("Action", RECT{2000, 3000, 2100, 3100}, 0, "a = 1");
    const int second = Place("Action", RECT{6000, 3000, 6100, 3100}, 0, "b = 2");
    const int flow = Connect("Flow", first, second);
    ASSERT_GT(flow, 0);
    const SymbolT a = Row(first), f = Row(flow), l = Row(lane);
    // Clicks at the action's centre and the flow's centre must find them rather than the lane
    // under them. A point 500 above the lane's bottom, clear of both, finds the lane.
    const struct {
        POINT at;
        int found;
    } clicks[] = {{{(a.x1 + a.x2) / 2, (a.y1 + a.y2) / 2}, first},
                  {{(f.x1 + f.x2) / 2, (f.y1 + f.y2) / 2}, flow},
                  {{(l.x1 + l.x2) / 2, l.y2 - 500}, lane}};
    for (const auto& c : clicks) {
        HitSymbol out;
        ASSERT_TRUE(controller->HitTest(c.at, out));
        EXPECT_EQ(out.rec.ID, c.found) << out.rec.Type;
    }
}

} // namespace

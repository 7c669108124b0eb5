// The property pane in the running shell: which categories a selection
// shows and in which order, the expanded set, and what a commit writes,
// marks and records for undo.
#include "ElementNamed.h"
#include "ShellHarness.h"

#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "Controls/OptionTreeColorItem.h"
#include "Controls/OptionTreeComboBoxItem.h"
#include "Controls/OptionTreeEditItem.h"
#include "File/ModifiedUnits.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "Platform/Playback.h"
#include "Platform/Resource.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/SymbolRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A class with a symbol, an initial node without element, and two
// stereotypes of classes with a tag each; B carries S1 with a value.
const char* kElements =
    "<Class Name=\"A\" GUID=\"GA\"/>\r\n"
    "<Class Name=\"B\" GUID=\"GB\" Stereotype=\"ST1\">\r\n"
    "<Stereo SSGUID=\"T1\" Value=\"v1\"/>\r\n"
    "</Class>\r\n"
    "<Stereotype Name=\"S1\" GUID=\"ST1\" Use=\"Class\">\r\n"
    "<Attribute Name=\"t1\" GUID=\"T1\"/>\r\n"
    "</Stereotype>\r\n"
    "<Stereotype Name=\"S2\" GUID=\"ST2\" Use=\"Class\">\r\n"
    "<Attribute Name=\"t2\" GUID=\"T2\"/>\r\n"
    "</Stereotype>\r\n"
    "<Classdiagram Name=\"D\" GUID=\"GD\">\r\n"
    "<Page Name=\"P\" GUID=\"GP\">\r\n"
    "<Class sid=\"S1\" mid=\"GA\" area=\"7D0,7D0,2710,1770\" text=\"A\"/>\r\n"
    "<Initial sid=\"S2\" area=\"2EE0,7D0,3070,960\" text=\"\"/>\r\n"
    "</Page>\r\n"
    "</Classdiagram>\r\n";

int SymbolOfType(const char* type)
{
    dbQueryText q;
    q.Append(dbFragText, "Type=").AppendString(type);
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return c.Select(q, dbCursorViewOnly) > 0 ? c->ID : 0;
}

std::vector<std::string> Categories(CPropertyPane& pane)
{
    std::vector<std::string> labels;
    for (COptionTreeItem* row = pane.GetRootItem()->GetFirstChild(); row; row = row->GetNextSibling())
        labels.push_back(row->GetLabelText().GetString());
    return labels;
}

COptionTreeItem* Category(CPropertyPane& pane, const char* label)
{
    for (COptionTreeItem* row = pane.GetRootItem()->GetFirstChild(); row; row = row->GetNextSibling()) {
        if (row->GetLabelText() == label)
            return row;
    }
    return nullptr;
}

COptionTreeItem* RowKeyed(COptionTreeItem* category, const char* key)
{
    for (COptionTreeItem* row = category ? category->GetFirstChild() : nullptr; row; row = row->GetNextSibling()) {
        if (row->GetKey() && std::string(row->GetKey()) == key)
            return row;
    }
    return nullptr;
}

// Renames the element as a script's write does: straight to the model,
// told to the views at the next idle.
void RenameInModel(int id, const char* name)
{
    ModelT element;
    oid_t oid = 0;
    ASSERT_TRUE(FetchElementById(id, element, &oid));
    element.Name = name;
    ASSERT_TRUE(MemDbUpdate(&ModelT::TableInfo, &element, oid));
}

std::string NameOf(int id)
{
    ModelT element;
    return FetchElementById(id, element) && element.Name ? element.Name : "";
}

std::vector<std::string> ValuesOf(int owner)
{
    std::vector<std::string> values;
    dbTypedCursor<StereotypeT> c(&StereotypeT::TableInfo);
    for (int n = c.SelectByKey("OID", owner); n > 0; --n, c.Next())
        values.push_back(std::string(c->SSGUID) + "=" + c->Value);
    return values;
}

class PropertyPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        thePropertyExpandBits = 0;
        ASSERT_TRUE(shell.Start({ shell.MakeProject("Props", kElements) }));
        pane = thePropertyPane;
        ASSERT_NE(pane, nullptr);
        classSymbol = SymbolOfType("Class");
        initialSymbol = SymbolOfType("Initial");
        ASSERT_GT(classSymbol, 0);
        ASSERT_GT(initialSymbol, 0);
    }

    // An edit of the row: its editor opened, the value set as the user
    // would, and committed; the grid tells the main window, which hands the
    // commit to the pane.
    template <class Row>
    static void Edit(Row* row, std::function<void(Row*)> set)
    {
        row->BeginEdit();
        set(row);
        row->CommitChanges(TRUE);
    }

    COptionTreeItem* BaseRow(const char* key) { return RowKeyed(Category(*pane, "Base properties"), key); }
    std::string ShownName() { return BaseRow("Name")->GetValueText(); }

    ShellHarness shell;
    CPropertyPane* pane = nullptr;
    int classSymbol = 0, initialSymbol = 0;
};

TEST_F(PropertyPane, ASymbolShowsItsElementsRowsFirstAndOneWithoutElementOnlyItsOwn)
{
    PropertyPaneShow(classSymbol, false);
    std::vector<std::string> categories = Categories(*pane);
    ASSERT_GE(categories.size(), 2u);
    EXPECT_EQ(categories.front(), "Base properties");
    EXPECT_EQ(categories.back(), "Symbol Property");
    EXPECT_EQ(std::string(RowKeyed(Category(*pane, "Base properties"), "Name")->GetValueText()), "A");

    PropertyPaneShow(initialSymbol, false);
    EXPECT_EQ(Categories(*pane), (std::vector<std::string>{ "Symbol Property" }));

    PropertyPaneShow(ElementNamed("A"), true);
    categories = Categories(*pane);
    EXPECT_EQ(categories.front(), "Base properties");
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Symbol Property"), 0);

    pane->ShowItem(999999, true);
    EXPECT_TRUE(Categories(*pane).empty());
}

// An element numbered like the symbol shown is another item: its rows
// replace the symbol's.
TEST_F(PropertyPane, AnElementNumberedLikeTheShownSymbolReplacesItsRows)
{
    ModelT element;
    ASSERT_TRUE(FetchElementById(classSymbol, element)) << "the fixture numbers elements past the symbols";
    PropertyPaneShow(classSymbol, false);
    PropertyPaneShow(classSymbol, true);
    EXPECT_TRUE(pane->IsShowing(classSymbol, true));
    EXPECT_EQ(std::string(RowKeyed(Category(*pane, "Base properties"), "Name")->GetValueText()), element.Name);
    EXPECT_EQ(Category(*pane, "Symbol Property"), nullptr);
}

TEST_F(PropertyPane, TheExpandedCategoriesFollowTheUser)
{
    PropertyPaneShow(classSymbol, false);
    COptionTreeItem* symbolRows = Category(*pane, "Symbol Property");
    ASSERT_NE(symbolRows, nullptr);
    EXPECT_FALSE(symbolRows->IsExpanded());
    symbolRows->Expand(TRUE);

    PropertyPaneShow(initialSymbol, false);
    EXPECT_TRUE(Category(*pane, "Symbol Property")->IsExpanded());
    EXPECT_EQ(thePropertyExpandBits, PROPERTY_SYMBOL);

    Category(*pane, "Symbol Property")->Expand(FALSE);
    PropertyPaneShow(classSymbol, false);
    EXPECT_FALSE(Category(*pane, "Symbol Property")->IsExpanded());
    EXPECT_EQ(thePropertyExpandBits, 0);
}

TEST_F(PropertyPane, ACommitWithoutChangeWritesNothingAndPushesNoUndoRecord)
{
    PropertyPaneShow(classSymbol, false);
    UndoLog::Clear();
    pane->CommitEdit();
    Edit<COptionTreeItem>(RowKeyed(Category(*pane, "Base properties"), "Name"), [](COptionTreeItem*) {});
    EXPECT_EQ(UndoLog::UndoDepth(), 0u);
    EXPECT_EQ(ModifiedUnits::IsModified(-1), 0);
}

// The colour is the symbol's own: its diagram's unit must be saved.
TEST_F(PropertyPane, AColourCommitWritesTheSymbolAndMarksItsUnit)
{
    PropertyPaneShow(classSymbol, false);
    auto* colour = dynamic_cast<COptionTreeColorItem*>(Category(*pane, "Symbol Property")->GetFirstChild()->GetNextSibling());
    ASSERT_NE(colour, nullptr);
    ASSERT_EQ(ModifiedUnits::IsModified(-1), 0);
    Edit<COptionTreeColorItem>(colour, [](COptionTreeColorItem* row) { row->SetColor(RGB(10, 20, 30)); });

    SymbolT row;
    ASSERT_TRUE(FetchSymbolById(classSymbol, row));
    EXPECT_EQ(COLORREF(row.Color), RGB(10, 20, 30));
    EXPECT_EQ(ModifiedUnits::IsModified(ModifiedUnits::FindUnitRoot(row.PID)), 1);
    EXPECT_GT(UndoLog::UndoDepth(), 0u);
    ASSERT_EQ(UndoLog::Undo(), 1);
    ASSERT_TRUE(FetchSymbolById(classSymbol, row));
    EXPECT_NE(COLORREF(row.Color), RGB(10, 20, 30));
}

// The page as last painted, every second pixel of every second line.
std::vector<COLORREF> PagePixels()
{
    CVexalView* view = GetMainView();
    view->UpdateWindow();
    CClientDC dc(view);
    CRect client;
    view->GetClientRect(&client);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// A commit of the pane reaches the open page by the delivery alone: the
// box shows its new colour, and the class's new name laid out, as the page
// opened afresh shows them.
TEST_F(PropertyPane, TheOpenPageShowsAPaneCommitAtTheNextDelivery)
{
    ASSERT_TRUE(OpenDiagram(ElementNamed("D"), 0));
    shell.SizeView(600, 400);
    thePropertyExpandBits = PROPERTY_BASE | PROPERTY_SYMBOL;
    const std::function<void()> edits[] = {
        [&] {
            auto* colour = dynamic_cast<COptionTreeColorItem*>(
                Category(*pane, "Symbol Property")->GetFirstChild()->GetNextSibling());
            ASSERT_NE(colour, nullptr);
            Edit<COptionTreeColorItem>(colour, [](COptionTreeColorItem* row) { row->SetColor(RGB(200, 40, 40)); });
        },
        [&] {
            Edit<COptionTreeEditItem>(dynamic_cast<COptionTreeEditItem*>(BaseRow("Name")),
                                      [](COptionTreeEditItem* row) { row->SetWindowText("ARenamedInThePaneAtLength"); });
            ASSERT_GT(ElementNamed("ARenamedInThePaneAtLength"), 0);
        },
    };
    for (size_t i = 0; i < std::size(edits); ++i) {
        SCOPED_TRACE(i);
        PropertyPaneShow(classSymbol, false);
        shell.Pump();
        const std::vector<COLORREF> before = PagePixels();
        edits[i]();
        shell.Pump();
        const std::vector<COLORREF> shown = PagePixels();
        EXPECT_NE(shown, before) << "the page did not follow the commit";
        CVexalView* view = GetMainView();
        const int diagram = view->GetDiagramId(), page = thePageState.PageId;
        view->CloseDiagram();
        view->OpenDiagram(diagram, page);
        shell.Pump();
        EXPECT_EQ(PagePixels(), shown) << "the page differs from one opened afresh";
    }
}

// A value with a character no file can store is refused, with a message,
// and nothing is written.
TEST_F(PropertyPane, AValueWithAControlCharacterIsRefused)
{
    PropertyPaneShow(classSymbol, false);
    UndoLog::Clear();
    const size_t before = shell.Messages().size();
    Edit<COptionTreeEditItem>(dynamic_cast<COptionTreeEditItem*>(RowKeyed(Category(*pane, "Base properties"), "Name")),
                              [](COptionTreeEditItem* row) { row->SetWindowText("A\x1B[1m"); });
    EXPECT_GT(ElementNamed("A"), 0);
    EXPECT_EQ(UndoLog::UndoDepth(), 0u);
    EXPECT_EQ(ModifiedUnits::IsModified(-1), 0);
    const std::vector<std::string> messages = shell.Messages();
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(messages.back(), "A text that holds a control character cannot be stored and is refused");
}

TEST_F(PropertyPane, AStereotypeChangeDropsTheOldValuesAndTheSameOneKeepsThem)
{
    const int b = ElementNamed("B");
    ASSERT_EQ(ValuesOf(b), (std::vector<std::string>{ "T1=v1" }));
    struct Case {
        const char* chosen;
        std::vector<std::string> values;
    };
    const Case cases[] = { { "S1", { "T1=v1" } }, { "S2", {} } };
    for (const Case& c : cases) {
        PropertyPaneReload(b, true);
        auto* chooser = dynamic_cast<COptionTreeComboBoxItem*>(RowKeyed(Category(*pane, "Base properties"), "Stereotype"));
        ASSERT_NE(chooser, nullptr);
        const int entry = chooser->FindStringExact(-1, c.chosen);
        ASSERT_NE(entry, CB_ERR);
        Edit<COptionTreeComboBoxItem>(chooser, [entry](COptionTreeComboBoxItem* row) { row->SetCurSel(entry); });
        EXPECT_EQ(ValuesOf(b), c.values) << c.chosen;
    }
    ModelT element;
    ASSERT_TRUE(FetchElementById(b, element));
    EXPECT_STREQ(element.Stereotype, "ST2");
    EXPECT_EQ(ModifiedUnits::IsModified(ModifiedUnits::FindUnitRoot(b)), 1);
}

// After another stereotype is chosen the pane shows the new one's tags, so
// that a value typed next is written; it showed the old one's until the
// element was selected again, and what was typed there was dropped.
TEST_F(PropertyPane, AChosenStereotypeShowsItsOwnTagsAndTakesTheirValues)
{
    const int b = ElementNamed("B");
    PropertyPaneReload(b, true);
    auto chooser = [this] {
        return dynamic_cast<COptionTreeComboBoxItem*>(RowKeyed(Category(*pane, "Base properties"), "Stereotype"));
    };
    auto tags = [&chooser] {
        std::vector<std::string> keys;
        for (COptionTreeItem* row = chooser()->GetFirstChild(); row; row = row->GetNextSibling())
            keys.push_back(row->GetKey() ? row->GetKey() : "");
        return keys;
    };
    ASSERT_NE(chooser(), nullptr);
    ASSERT_EQ(tags(), (std::vector<std::string>{ "T1" }));
    const int entry = chooser()->FindStringExact(-1, "S2");
    ASSERT_NE(entry, CB_ERR);
    Edit<COptionTreeComboBoxItem>(chooser(), [entry](COptionTreeComboBoxItem* row) { row->SetCurSel(entry); });
    shell.Pump();
    ASSERT_EQ(tags(), (std::vector<std::string>{ "T2" }));
    auto* value = dynamic_cast<COptionTreeEditItem*>(chooser()->GetFirstChild());
    ASSERT_NE(value, nullptr);
    Edit<COptionTreeEditItem>(value, [](COptionTreeEditItem* row) { row->SetWindowText("v2"); });
    EXPECT_EQ(ValuesOf(b), (std::vector<std::string>{ "T2=v2" }));
}

// A write the pane has not shown yet leaves its row stale; committing
// another row must not write the stale one back over it.
TEST_F(PropertyPane, ACommitWritesOnlyTheRowsTheUserChanged)
{
    const int a = ElementNamed("A");
    for (const bool viaSymbol : { false, true }) {
        PropertyPaneReload(viaSymbol ? classSymbol : a, !viaSymbol);
        RenameInModel(a, viaSymbol ? "BySymbolScript" : "ByScript");
        auto* visibility = dynamic_cast<COptionTreeComboBoxItem*>(BaseRow("Visibility"));
        ASSERT_NE(visibility, nullptr);
        const int other = visibility->GetCurSel() == 0 ? 1 : 0;
        Edit<COptionTreeComboBoxItem>(visibility, [other](COptionTreeComboBoxItem* row) { row->SetCurSel(other); });
        ModelT element;
        ASSERT_TRUE(FetchElementById(a, element));
        EXPECT_STREQ(element.Name, viaSymbol ? "BySymbolScript" : "ByScript");
        EXPECT_EQ(element.Visibility, other);
    }
}

// The pane's own commit and a later write reach the views together when a
// command runs before the loop idles: both show.
TEST_F(PropertyPane, AWriteRightAfterThePanesOwnCommitShows)
{
    const int a = ElementNamed("A");
    PropertyPaneShow(a, true);
    Edit<COptionTreeEditItem>(dynamic_cast<COptionTreeEditItem*>(BaseRow("Name")),
                              [](COptionTreeEditItem* row) { row->SetWindowText("PaneName"); });
    ASSERT_EQ(NameOf(a), "PaneName");
    RenameInModel(a, "ByScript");
    shell.Pump();
    EXPECT_EQ(ShownName(), "ByScript");

    auto* visibility = dynamic_cast<COptionTreeComboBoxItem*>(BaseRow("Visibility"));
    const int other = visibility->GetCurSel() == 0 ? 1 : 0;
    Edit<COptionTreeComboBoxItem>(visibility, [other](COptionTreeComboBoxItem* row) { row->SetCurSel(other); });
    EXPECT_EQ(NameOf(a), "ByScript");
}

// A change delivered while the user holds the button down on a row waits
// for the release: the rows under the press stay the ones aimed at.
TEST_F(PropertyPane, NoRebuildUnderAPress)
{
    const int a = ElementNamed("A");
    thePropertyExpandBits = PROPERTY_BASE;
    PropertyPaneShow(a, true);
    pane->GetListWnd()->UpdateWindow();
    COptionTreeItem* aimed = BaseRow("Type");
    ASSERT_TRUE(aimed && pane->IsShown(aimed));
    CPoint label(40, aimed->GetLocation().y - pane->GetScrollOffset() + aimed->GetHeight() / 2);
    pane->GetListWnd()->ClientToScreen(&label);
    PlayMouse(WM_LBUTTONDOWN, label);
    RenameInModel(a, "WhilePressed");
    shell.Idle();
    EXPECT_EQ(pane->GetFocusedItem(), aimed);
    EXPECT_EQ(BaseRow("Type"), aimed);
    PlayMouse(WM_LBUTTONUP, label);
    shell.Pump();
    EXPECT_EQ(ShownName(), "WhilePressed");
}

TEST_F(PropertyPane, AFixedElementShowsReadOnlyRows)
{
    const int a = ElementNamed("A");
    ModelT element;
    oid_t oid = 0;
    ASSERT_TRUE(FetchElementById(a, element, &oid));
    element.ItemState |= ITEM_FIXED;
    ASSERT_TRUE(MemDbUpdate(&ModelT::TableInfo, &element, oid));
    PropertyPaneShow(a, true);
    COptionTreeItem* category = Category(*pane, "Base properties");
    ASSERT_NE(category, nullptr);
    int rows = 0;
    for (COptionTreeItem* row = category->GetFirstChild(); row; row = row->GetNextSibling(), ++rows)
        EXPECT_TRUE(row->IsReadOnly()) << row->GetLabelText().GetString();
    EXPECT_GT(rows, 2);
}

} // namespace

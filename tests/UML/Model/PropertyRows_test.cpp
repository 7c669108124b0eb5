/*
 * Tests the rows a property grid shows for elements and symbols, and how edits in those rows are
 * written back to the model. Each test builds a COptionTree in an owner window and fills it
 * through a prototype's AddElementProperties or AddSymbolProperties, or through the free row
 * helpers. It then edits rows as a user would and calls the matching apply function. Rows are
 * matched to table columns by key, so one category can be applied to several row types. Read-only
 * rows and combos with no selection leave their fields alone. A stereotype chooser holds child
 * rows for the chosen stereotype's tag values. thePropertyExpandBits decides which categories
 * start expanded.
 */
#include "UML/Model/PropertyRows.h"

#include "Controls/OptionTree.h"
#include "Controls/OptionTreeCheckBoxItem.h"
#include "Controls/OptionTreeColorItem.h"
#include "Controls/OptionTreeComboBoxItem.h"
#include "Controls/OptionTreeEditItem.h"
#include "HookRecorder.h"
#include "TypeModel.h"
#include "UML/Model/ScriptColumns.h"
#include "UML/Model/StereotypeRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A grid in an owner window, as the property pane holds it.
struct Grid {
    // The tree is created as a child of a popup owner window, as the property pane holds it.
    CWnd owner;
    COptionTree tree;
    Grid()
    {
        EXPECT_TRUE(owner.CreateEx(0, nullptr, "pane", WS_POPUP, 0, 0, 320, 400, nullptr, nullptr));
        EXPECT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &owner, 0, 1, 90));
    }
};

// Lists the direct children of a row in sibling order. A null parent gives an empty list.
std::vector<COptionTreeItem*> Children(COptionTreeItem* parent)
{
    std::vector<COptionTreeItem*> rows;
    for (COptionTreeItem* r = parent ? parent->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        rows.push_back(r);
    return rows;
}

// Returns the texts of a combo row's entries. Any other row gives an empty list.
std::vector<std::string> Entries(COptionTreeItem* row)
{
    auto* combo = dynamic_cast<COptionTreeComboBoxItem*>(row);
    std::vector<std::string> entries;
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        entries.push_back(text.GetString());
    }
    return entries;
}

// Returns the selected entry's text, or "(none)" when the row is not a combo or nothing is
// selected.
std::string Selected(COptionTreeItem* row)
{
    auto* combo = dynamic_cast<COptionTreeComboBoxItem*>(row);
    if (!combo || combo->GetCurSel() < 0)
        return "(none)";
    CString text;
    combo->GetLBText(combo->GetCurSel(), text);
    return text.GetString();
}

// Null when the row is not a combo.
COptionTreeComboBoxItem* Combo(COptionTreeItem* row)
{
    return dynamic_cast<COptionTreeComboBoxItem*>(row);
}

// A stereotype «entity» of classes with the tags id and table, and a second
// one, «boundary», with the tag screen.
class PropertyRows : public TypeModel {
protected:
    void SetUp() override
    {
        TypeModel::SetUp();
        // Clearing the expand bits makes every category and chooser start collapsed unless a test
        // sets a bit.
        thePropertyExpandBits = 0;
        entity = Add(predefined, "Stereotype", "entity", "Class");
        tagTable = Add(entity, "Attribute", "table");
        tagId = Add(entity, "Attribute", "id");
        // SN 1 puts id before table in the chooser's value rows, although table was added first.
        ModelT first = Element(tagId);
        first.SN = 1;
        theModelDb.UpdateRecord(ElementOid(tagId), &ModelT::TableInfo, &first);
        boundary = Add(predefined, "Stereotype", "boundary", "Class");
        tagScreen = Add(boundary, "Attribute", "screen");
        // A stereotype whose Use names Actor, so it is listed only for actors.
        Add(predefined, "Stereotype", "actorOnly", "Actor");
    }
    // Returns the value the owner holds for the tag, matched by the tag's GUID, or "(none)" when
    // the owner has no value row for it.
    static std::string Value(int owner, int tag)
    {
        dbTypedCursor<StereotypeT> c(&StereotypeT::TableInfo);
        if (c.SelectByKey("OID", owner) > 0)
            do
                if (Guid(tag) == c->SSGUID)
                    return c->Value;
            while (c.Next());
        return "(none)";
    }
    static void SetValue(int owner, int tag, const char* value)
    {
        const std::string guid = Guid(tag);
        StereotypeT row{owner, guid.c_str(), value};
        theModelDb.InsertRecord(&StereotypeT::TableInfo, &row);
    }
    // Counts the stereotype link rows of the owner. A negative owner stands for a symbol.
    static int Links(int owner)
    {
        dbTypedCursor<StereotypeObj> c(&StereotypeObj::TableInfo);
        return c.SelectByKey("OID", owner);
    }
    int entity = 0, tagTable = 0, tagId = 0, boundary = 0, tagScreen = 0;
};

TEST_F(PropertyRows, ElementRowsEditAndApplyByColumnName)
{
    const int order = Add(geo, "Class", "Order", "", VISIBILITY_PACKAGE, Guid(entity).c_str());
    SetValue(order, tagId, "42");
    Grid g;
    ModelT e = Element(order);
    COptionTreeItem* category = Prototype("Class")->AddElementProperties(e, false, &g.tree);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(std::string(category->GetLabelText()), "Base properties");
    // Class elements have no File row, so the four rows are Name, Type, Stereotype and Visibility.
    const std::vector<COptionTreeItem*> rows = Children(category);
    ASSERT_EQ(rows.size(), 4u); // Class is not kept in units of its own
    struct Row {
        const char* label;
        const char* key;
        bool readOnly;
    } const expected[] = {
        {"Name", "Name", false}, {"Type", "Type", true}, {"Stereotype", "Stereotype", false},
        {"Visibility", "Visibility", false}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(std::string(rows[i]->GetLabelText()), expected[i].label);
        EXPECT_STREQ(rows[i]->GetKey(), expected[i].key);
        EXPECT_EQ(bool(rows[i]->IsReadOnly()), expected[i].readOnly) << expected[i].label;
    }
    EXPECT_STREQ(rows[0]->GetValueText(), "Order");
    EXPECT_STREQ(rows[1]->GetValueText(), "Class");
    // The chooser lists an empty entry first, then only the stereotypes whose Use is Class;
    // actorOnly is left out.
    EXPECT_EQ(Entries(rows[2]), (std::vector<std::string>{"", "boundary", "entity"}));
    EXPECT_EQ(Selected(rows[2]), "entity");
    EXPECT_EQ(Selected(rows[3]), "package");
    // The value rows of the tags, in SN order, keyed by the tags' GUIDs.
    const std::vector<COptionTreeItem*> values = Children(rows[2]);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(std::string(values[0]->GetLabelText()), "id");
    EXPECT_STREQ(values[0]->GetKey(), Guid(tagId).c_str());
    EXPECT_STREQ(values[0]->GetValueText(), "42");
    EXPECT_STREQ(values[1]->GetValueText(), "");

    // The Type row is read-only, so the "Package" typed into it must not reach the element.
    dynamic_cast<COptionTreeEditItem*>(rows[0])->SetWindowText("Invoice");
    dynamic_cast<COptionTreeEditItem*>(rows[1])->SetWindowText("Package");
    // Visibility combo entries are indexed by their codes, so selecting VISIBILITY_PUBLIC selects
    // that code.
    Combo(rows[3])->SetCurSel(VISIBILITY_PUBLIC);
    UndoLog::NewGroup();
    // The apply returns 1 here, after writing Name and Visibility, and 0 below when nothing
    // changes.
    EXPECT_EQ(Prototype("Class")->ApplyElementProperties(ElementOid(order), e, g.tree.GetRootItem()), 1);
    EXPECT_STREQ(Element(order).Name, "Invoice");
    EXPECT_STREQ(Element(order).Type, "Class");
    EXPECT_EQ(Element(order).Visibility, VISIBILITY_PUBLIC);
    EXPECT_EQ(Element(order).Stereotype, Guid(entity));

    // Nothing selected leaves a field alone.
    Combo(rows[3])->SetCurSel(-1);
    Combo(rows[2])->SetCurSel(-1);
    e = Element(order);
    EXPECT_EQ(Prototype("Class")->ApplyElementProperties(ElementOid(order), e, g.tree.GetRootItem()), 0);
    EXPECT_EQ(Element(order).Visibility, VISIBILITY_PUBLIC);
    EXPECT_EQ(Element(order).Stereotype, Guid(entity));

    Grid empty;
    // An empty grid has no rows to apply and changes nothing.
    EXPECT_EQ(Prototype("Class")->ApplyElementProperties(ElementOid(order), e, empty.tree.GetRootItem()), 0);
}

TEST_F(PropertyRows, ValueRowsUpdateInsertAndKeepEmptiedValues)
{
    const int order = Add(geo, "Class", "Order", "", 0, Guid(entity).c_str());
    SetValue(order, tagId, "42");
    Grid g;
    COptionTreeItem* category = AddCategoryRow(&g.tree, "Base properties", PROPERTY_BASE);
    // Builds only the stereotype chooser, with its value rows for id and table, without the rest
    // of the element's rows.
    COptionTreeItem* chooser = AddStereotypeRow(category, &g.tree, "Class", order, Guid(entity).c_str(), false);
    std::vector<COptionTreeItem*> values = Children(chooser);
    ASSERT_EQ(values.size(), 2u);
    UndoLog::NewGroup();
    // Nothing edited yet, so the apply reports no change.
    EXPECT_FALSE(ApplyStereotypeRows(order, chooser));
    dynamic_cast<COptionTreeEditItem*>(values[0])->SetWindowText("43");
    dynamic_cast<COptionTreeEditItem*>(values[1])->SetWindowText("orders");
    // The id value row already exists and is updated, while table had no row and one is inserted.
    EXPECT_TRUE(ApplyStereotypeRows(order, chooser));
    EXPECT_EQ(Value(order, tagId), "43");
    EXPECT_EQ(Value(order, tagTable), "orders");
    dynamic_cast<COptionTreeEditItem*>(values[0])->SetWindowText("");
    // Emptying a value keeps its row with an empty text rather than deleting it: Value returns ""
    // and not "(none)".
    EXPECT_TRUE(ApplyStereotypeRows(order, chooser));
    EXPECT_EQ(Value(order, tagId), "");
    // Undone as one gesture: the first value back, the inserted one gone.
    ASSERT_EQ(UndoLog::Undo(), 1);
    EXPECT_EQ(Value(order, tagId), "42");
    EXPECT_EQ(Value(order, tagTable), "(none)");

    // The stereotype bit makes the chooser start expanded.
    thePropertyExpandBits = PROPERTY_STEREOTYPE;
    Grid readOnly;
    category = AddCategoryRow(&readOnly.tree, "Base properties", PROPERTY_BASE);
    // Built read-only, its value rows ignore edits, and the apply reports no change.
    chooser = AddStereotypeRow(category, &readOnly.tree, "Class", order, Guid(entity).c_str(), true);
    EXPECT_TRUE(chooser->IsExpanded());
    values = Children(chooser);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[0]->IsReadOnly());
    dynamic_cast<COptionTreeEditItem*>(values[0])->SetWindowText("99");
    EXPECT_FALSE(ApplyStereotypeRows(order, chooser));
    EXPECT_EQ(Value(order, tagId), "42");
}

TEST_F(PropertyRows, ReadOnlyElementsAndTheFileRow)
{
    // The actor's stereotype "GONE" names no element.
    const int clerk = Add(geo, "Actor", "Clerk", "", 0, "GONE");
    ModelT e = Element(clerk);
    e.File = "units/clerk.uml";
    Grid g;
    // With readOnly set, every row is read-only. Because File is set, a fifth row shows it.
    COptionTreeItem* category = Prototype("Actor")->AddElementProperties(e, true, &g.tree);
    const std::vector<COptionTreeItem*> rows = Children(category);
    ASSERT_EQ(rows.size(), 5u);
    for (COptionTreeItem* row : rows)
        EXPECT_TRUE(row->IsReadOnly()) << row->GetLabelText().GetString();
    EXPECT_STREQ(rows[4]->GetKey(), "File");
    EXPECT_STREQ(rows[4]->GetValueText(), "units/clerk.uml");
    // A stereotype that names nothing: no entry selected, no value rows.
    EXPECT_EQ(Entries(rows[2]), (std::vector<std::string>{"", "actorOnly"}));
    EXPECT_EQ(Selected(rows[2]), "(none)");
    EXPECT_TRUE(Children(rows[2]).empty());

    Grid editable;
    // The same element in an editable grid: only the Name row is changed before applying.
    Prototype("Actor")->AddElementProperties(e, false, &editable.tree);
    ModelT stored = Element(clerk);
    dynamic_cast<COptionTreeEditItem*>(Children(editable.tree.GetRootItem()->GetFirstChild())[0])
        ->SetWindowText("Teller");
    Prototype("Actor")->ApplyElementProperties(ElementOid(clerk), stored, editable.tree.GetRootItem());
    EXPECT_STREQ(Element(clerk).Name, "Teller");
    // The chooser has nothing selected, since GONE matches no entry, so the dangling stereotype is
    // kept.
    EXPECT_STREQ(Element(clerk).Stereotype, "GONE");
}

TEST_F(PropertyRows, RowKindsWriteTheirFieldTypes)
{
    Grid g;
    // Only the extended category starts expanded, as the check on the Symbol-flagged category
    // below shows.
    thePropertyExpandBits = PROPERTY_EXTENDED;
    COptionTreeItem* category = AddCategoryRow(&g.tree, "Extended properties", PROPERTY_EXTENDED);
    EXPECT_TRUE(category->IsExpanded());
    // Number rows show their value as text, and the second row is read-only.
    AddNumberRow(category, &g.tree, "EstimatedSize", "Size", 42, false);
    AddNumberRow(category, &g.tree, "ActualSize", "Fixed", 7, true);
    AddEditRow(category, &g.tree, "Author", "Author", "Ann", false, true);
    AddTextRow(category, &g.tree, "Note", "shown only");
    const std::vector<COptionTreeItem*> rows = Children(category);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[0]->GetValueText(), "42");
    EXPECT_TRUE(dynamic_cast<COptionTreeEditItem*>(rows[2])->GetOption(OT_EDIT_MULTILINE));
    dynamic_cast<COptionTreeEditItem*>(rows[0])->SetWindowText("-12");
    dynamic_cast<COptionTreeEditItem*>(rows[1])->SetWindowText("99");
    ModelUsecase usecase{};
    // Applying to a zeroed use-case row parses "-12" into EstimatedSize and leaves ActualSize at
    // 0, because the read-only row's "99" is not written. The Note text row has no column to
    // write.
    ApplyPropertyRows(&ModelUsecase::TableInfo, &usecase, category);
    EXPECT_EQ(usecase.EstimatedSize, -12);
    EXPECT_EQ(usecase.ActualSize, 0);
    EXPECT_STREQ(usecase.Author, "Ann");

    COptionTreeItem* codes = AddCategoryRow(&g.tree, "Codes", PROPERTY_SYMBOL);
    EXPECT_FALSE(codes->IsExpanded());
    // Code rows select the entry at their code: virtuality 2 shows "finalized", direction 1 shows
    // "in" and aggregation 3 shows "composite". Index 0 is the empty entry.
    AddVirtualityRow(codes, &g.tree, "Virtuality", 2, false);
    AddDirectionRow(codes, &g.tree, "Direction", 1, false);
    AddAggregationRow(codes, &g.tree, "Associationkind", 3, false);
    AddCheckRow(codes, &g.tree, "Static", "Static", true, false);
    AddColorRow(codes, &g.tree, "Colour", 0x123456, false);
    const std::vector<COptionTreeItem*> coded = Children(codes);
    ASSERT_EQ(coded.size(), 5u);
    EXPECT_EQ(Selected(coded[0]), "finalized");
    EXPECT_EQ(Selected(coded[1]), "in");
    EXPECT_EQ(Selected(coded[2]), "composite");
    EXPECT_EQ(Entries(coded[2]), (std::vector<std::string>{"", "reference", "shared", "composite"}));
    EXPECT_EQ(coded[3]->GetValueInt(), 1);
    EXPECT_EQ(std::string(dynamic_cast<COptionTreeCheckBoxItem*>(coded[3])->GetCheckedText()), "Yes");
    EXPECT_EQ(coded[4]->GetValueInt(), 0x123456);
    // The colour row has an empty key, so the apply calls below write no column from it.
    EXPECT_STREQ(coded[4]->GetKey(), "");
    Combo(coded[0])->SetCurSel(3);
    dynamic_cast<COptionTreeCheckBoxItem*>(coded[3])->SetCheck(FALSE);
    ModelOperation operation;
    operation.Static = 1;
    // The same category is applied to three row types, and each takes only the keys it has a
    // column for: operations get Virtuality and Static, attributes get Associationkind, parameters
    // get Direction.
    ApplyPropertyRows(&ModelOperation::TableInfo, &operation, codes);
    EXPECT_EQ(operation.Virtuality, 3);
    EXPECT_EQ(operation.Static, 0);
    ModelAttribute attribute;
    ApplyPropertyRows(&ModelAttribute::TableInfo, &attribute, codes);
    EXPECT_EQ(attribute.Associationkind, 3);
    ModelParameter parameter;
    ApplyPropertyRows(&ModelParameter::TableInfo, &parameter, codes);
    EXPECT_EQ(parameter.Direction, 1);
}

TEST_F(PropertyRows, TypeChooserListsTheCurrentTypeAlways)
{
    const int elsewhere = Add(0, "Package", "Elsewhere");
    const int hiddenType = Add(elsewhere, "Class", "Far");
    Grid g;
    COptionTreeItem* category = AddCategoryRow(&g.tree, "Base properties", PROPERTY_BASE);
    // Two editable rows name a listed type and an unlisted one. Two read-only rows name a type and
    // no type.
    AddTypeRow(category, &g.tree, "Use", "Type", Guid(circle).c_str(), area, false);
    AddTypeRow(category, &g.tree, "Use", "Type", Guid(hiddenType).c_str(), area, false);
    AddTypeRow(category, &g.tree, "Use", "Type", Guid(circle).c_str(), area, true);
    AddTypeRow(category, &g.tree, "Use", "Type", "", area, true);
    const std::vector<COptionTreeItem*> rows = Children(category);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string> listed = Entries(rows[0]);
    EXPECT_EQ(listed.front(), "");
    for (const char* name : {"Shape", "Circle", "Integer", "Vector"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    EXPECT_EQ(Selected(rows[0]), "Circle");
    EXPECT_STREQ(rows[0]->GetValueText(), Guid(circle).c_str());
    EXPECT_EQ(Selected(rows[1]), "Far");
    // Far lies in a package the list does not cover, so it is added as one extra entry because it
    // is the current type.
    EXPECT_EQ(Entries(rows[1]).size(), listed.size() + 1);
    // A read-only row lists only the current type, and a read-only row without a type lists
    // nothing.
    EXPECT_EQ(Entries(rows[2]), (std::vector<std::string>{"Circle"}));
    EXPECT_TRUE(Entries(rows[3]).empty());

    ModelT typed;
    typed.Use = "old";
    ApplyPropertyRows(&ModelT::TableInfo, &typed, category);
    EXPECT_STREQ(typed.Use, Guid(hiddenType).c_str()); // the last editable row wins; read-only rows stay out
}

TEST_F(PropertyRows, SymbolRowsAndTheirStereotypes)
{
    HookRecorder hooks;
    // The symbol lies on page 5, which the hook recorder later sees marked.
    const int box = AddSymbol(5, "Class", "Box");
    SymbolT s = Symbol(box);
    s.ItemState = SYMBOL_AUTOLAYOUT;
    s.Color = 0x00FF00;
    Grid g;
    COptionTreeItem* category = Prototype("Class")->AddSymbolProperties(s, &g.tree);
    EXPECT_EQ(std::string(category->GetLabelText()), "Symbol Property");
    std::vector<COptionTreeItem*> rows = Children(category);
    // Three rows: Autolayout, colour and the stereotype chooser. The symbol's GUID is empty, so it
    // has no element to hold the stereotype for it.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_STREQ(rows[0]->GetKey(), "Autolayout");
    EXPECT_EQ(rows[0]->GetValueInt(), 1);
    EXPECT_EQ(rows[1]->GetValueInt(), 0x00FF00);
    EXPECT_EQ(Entries(rows[2]), (std::vector<std::string>{"", "boundary", "entity"}));

    dynamic_cast<COptionTreeCheckBoxItem*>(rows[0])->SetCheck(FALSE);
    dynamic_cast<COptionTreeColorItem*>(rows[1])->SetColor(0x0000FF);
    Combo(rows[2])->SetCurSel(2);
    UndoLog::NewGroup();
    // ApplySymbolProperties writes the edits into s and links the entity stereotype to -box. The
    // test then stores s itself, so the grid built next reads the new stereotype.
    EXPECT_TRUE(Prototype("Class")->ApplySymbolProperties(box, s, category));
    EXPECT_EQ(s.ItemState & SYMBOL_AUTOLAYOUT, 0);
    EXPECT_EQ(s.Color, 0x0000FF);
    EXPECT_EQ(std::string(s.Stereotype), Guid(entity));
    EXPECT_EQ(Links(-box), 1);
    dbTypedCursor<SymbolT> stored(&SymbolT::TableInfo);
    stored.SelectByKey("ID", box);
    MemDbUpdate(&SymbolT::TableInfo, &s, stored.GetCurrentOid());

    // The grid shown anew: editing only a tag value writes it and marks the page's unit.
    s = Symbol(box);
    Grid again;
    category = Prototype("Class")->AddSymbolProperties(s, &again.tree);
    rows = Children(category);
    std::vector<COptionTreeItem*> values = Children(rows[2]);
    ASSERT_EQ(values.size(), 2u);
    dynamic_cast<COptionTreeEditItem*>(values[1])->SetWindowText("orders");
    // Only a tag value changed, so the symbol row is reported unchanged. The value is still
    // stored, and the page's unit is marked through the hook.
    EXPECT_FALSE(Prototype("Class")->ApplySymbolProperties(box, s, category));
    EXPECT_EQ(Value(-box, tagTable), "orders");
    EXPECT_TRUE(hooks.Has("mark 5 1"));

    // Another stereotype: the old stereotype's rows, still shown, are not
    // stored under the new one, and the old values go.
    Combo(rows[2])->SetCurSel(1);
    dynamic_cast<COptionTreeEditItem*>(values[0])->SetWindowText("7");
    // Entry 1 is boundary. The "7" typed into entity's id row is not stored under boundary, and
    // entity's table value is removed with the old stereotype.
    EXPECT_TRUE(Prototype("Class")->ApplySymbolProperties(box, s, category));
    EXPECT_EQ(std::string(s.Stereotype), Guid(boundary));
    EXPECT_EQ(Value(-box, tagTable), "(none)");
    EXPECT_EQ(Value(-box, tagId), "(none)");
    dbTypedCursor<StereotypeT> left(&StereotypeT::TableInfo);
    EXPECT_EQ(left.SelectByKey("OID", -box), 0);

    // The empty entry removes the link and the values.
    SetValue(-box, tagScreen, "main");
    // Entry 0 is the empty stereotype: the link and every tag value of the symbol are removed,
    // including the screen value just added.
    Combo(rows[2])->SetCurSel(0);
    EXPECT_TRUE(Prototype("Class")->ApplySymbolProperties(box, s, category));
    EXPECT_STREQ(s.Stereotype, "");
    EXPECT_EQ(Links(-box), 0);
    EXPECT_EQ(Value(-box, tagScreen), "(none)");
}

TEST_F(PropertyRows, SymbolKindsShowTheirRows)
{
    Grid g;
    struct Case {
        const char* type;
        int msc, mmc;
        const char* guid;
        int itemState;
        std::vector<std::string> keys;
        bool readOnly;
    } const cases[] = {
        {"Class", MSC_RECTANGLE, MMC_CLASS, "", 0, {"Autolayout", "", "Stereotype"}, false},
        {"Class", MSC_RECTANGLE, MMC_CLASS, "E1", 0, {"Autolayout", ""}, false},
        {"Dependency", MSC_LINE, MMC_RELATION, "E1", 0, {"Autolayout"}, false},
        {"Initial", MSC_ELLIPSE, MMC_NONE, "", SYMBOL_READONLY, {"Autolayout", "", "Stereotype", "Type"}, true},
    };
    // One grid is reused and cleared before each case. A symbol that shows an element (GUID set)
    // gets no Stereotype row, a line gets no colour row, and a read-only symbol without a model
    // category gets a Type row. The Type row is always read-only.
    for (const Case& c : cases) {
        SymbolT s;
        s.ID = 90;
        s.Type = c.type;
        s.MSC = static_cast<int8_t>(c.msc);
        s.MMC = static_cast<int8_t>(c.mmc);
        s.GUID = c.guid;
        s.ItemState = static_cast<int16_t>(c.itemState);
        g.tree.DeleteAllItems();
        COptionTreeItem* category = Prototype(c.type)->AddSymbolProperties(s, &g.tree);
        std::vector<std::string> keys;
        for (COptionTreeItem* row : Children(category)) {
            keys.push_back(row->GetKey());
            EXPECT_EQ(bool(row->IsReadOnly()), c.readOnly || keys.back() == "Type") << c.type;
        }
        EXPECT_EQ(keys, c.keys) << c.type;
    }
}

// A class whose base category holds Name, read-only when asked, and
// Visibility unless left out.
class EditedRows : public CSymbol {
public:
    EditedRows(bool nameReadOnly, bool withVisibility) : nameReadOnly(nameReadOnly), withVisibility(withVisibility)
    {
        SetMetaName("Class");
    }
    // Builds the base category through PaneRows instead of grid calls. The test expects the pane's
    // grid and the script check to follow the rows it states.
    PaneRows::Group AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows) override
    {
        const PaneRows::Group category = rows.Category("Base properties", PROPERTY_BASE);
        rows.Text(category, "Name", "Name", element.Name, readOnly || nameReadOnly, false);
        if (withVisibility)
            rows.Code(category, "Visibility", "Visibility", element.Visibility, readOnly);
        return category;
    }
    const bool nameReadOnly, withVisibility;
};

// A row made read-only or left out where the metaclass states its rows is
// so in the pane's grid and for a script's write alike.
TEST_F(PropertyRows, ThePaneAndAScriptReadOneStatementOfTheRows)
{
    const int order = Add(geo, "Class", "Order");
    const ModelT e = Element(order);
    const struct {
        bool nameReadOnly, withVisibility;
    } cases[] = {{false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nameReadOnly) + std::to_string(c.withVisibility));
        EditedRows prototype(c.nameReadOnly, c.withVisibility);
        Grid g;
        const std::vector<COptionTreeItem*> rows = Children(prototype.AddElementProperties(e, false, &g.tree));
        const auto editable = [&rows](const char* key) {
            return std::any_of(rows.begin(), rows.end(), [key](COptionTreeItem* row) {
                return std::string(row->GetKey() ? row->GetKey() : "") == key && !row->IsReadOnly();
            });
        };
        EXPECT_EQ(editable("Name"), !c.nameReadOnly);
        // ScriptMayWriteElement returns a non-zero result when the script's write is refused. It
        // refuses Name when Name is read-only, and Visibility when the Visibility row is left out.
        EXPECT_EQ(bool(ScriptMayWriteElement(prototype, order, {"Name", "Renamed"})), c.nameReadOnly);
        EXPECT_EQ(editable("Visibility"), c.withVisibility);
        EXPECT_EQ(bool(ScriptMayWriteElement(prototype, order, {"Visibility", "1"})), !c.withVisibility);
    }
}

} // namespace

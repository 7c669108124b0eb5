// The other members of the classifier family: enumerations with their
// literals, stereotype definitions, parameters, and the behaviour members'
// help pages beside those of classes, attributes and operations.
#include "PageFile.h"
#include "SymbolFixture.h"
#include "TestFolder.h"

#include "Controls/OptionTree.h"
#include "Controls/OptionTreeComboBoxItem.h"
#include "Controls/OptionTreeEditItem.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/StereotypeValues.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolText.h"
#include "UML/Model/TypeResolution.h"
#include "UML/Symbols/ClassifierSymbols.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The texts of a combo row's entries in list order.
std::vector<std::string> Entries(COptionTreeComboBoxItem* combo)
{
    // Copies each entry by its list index, so the result compares directly with a plain vector of
    // strings; an empty combo gives an empty vector.
    std::vector<std::string> texts;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        texts.emplace_back(static_cast<const char*>(text));
    }
    return texts;
}

// Walks only the direct children of category and compares keys with strcmp. A row without a key
// compares as the empty string. A null category, or no matching key, returns null. When two rows
// share a key, the first one wins.
COptionTreeItem* RowByKey(COptionTreeItem* category, const char* key)
{
    for (COptionTreeItem* r = category ? category->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        if (std::strcmp(r->GetKey() ? r->GetKey() : "", key) == 0)
            return r;
    return nullptr;
}

// Helpers used across this file: finding the model element behind a placed symbol, copying an
// element's fields back into its symbol row, and the two layout units that every expected size is
// built from.
class ClassifierFamily : public SymbolFixture {
protected:
    // Looks the element up by the GUID stored on the symbol row, not by ID. If no element matches,
    // the failed expectation is recorded and a default-constructed ModelT is returned.
    ModelT ElementOf(int symbolId)
    {
        ModelT element;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        EXPECT_GT(c.SelectByKey("GUID", Row(symbolId).GUID), 0);
        if (c.GetRecord())
            element = *c.GetRecord();
        return element;
    }
    // Reads the current symbol row with its database oid, then lets the prototype of the row's
    // type copy the element's fields into that row, as happens after an element is edited; asserts
    // the row exists.
    void Resync(int id)
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        ASSERT_GT(c.SelectByKey("ID", id), 0);
        const SymbolT row = *c.GetRecord();
        const oid_t oid = c.GetCurrentOid();
        const ModelT element = ElementOf(id);
        Prototype(row.Type)->SyncFromElement(element, row, oid);
    }
    // P is the pixel unit of the drawing resources and F the configured font size; the geometry
    // expectations below are sums of multiples of these two.
    int P() const { return DrawResources::PixelSize; }
    int F() const { return theSysConfig.m_nFontSize; }
};

TEST_F(ClassifierFamily, AnEnumerationHasNoMinimumWidthAndOneLiteralCompartment)
{
    // Placed 100 wide, the enumeration is measured to fit: the wider of name and stereotype line,
    // plus 4P of padding and 300, with no fixed minimum width.
    const int id = Place("Enumeration", RECT{1000, 1000, 1100, 1100}, 0, "E");
    SymbolT box = Row(id);
    int tw = 0, th = 0;
    MeasureText(&canvas.dc, tw, th, "E");
    // The stereotype line uses the small font, so sh starts at that font's height;
    // MeasureStereotype fills in the stereotype width sw from the row and the name width tw.
    int sw = 0, sh = theSysConfig.m_nSmallFontSize;
    Prototype("Enumeration")->MeasureStereotype(sw, sh, box, tw);
    EXPECT_EQ(box.x2 - box.x1, std::max(tw, sw) + 4 * P() + 300);

    // The literal is placed with a zero rectangle inside the enumeration; Relayout gives it its
    // position.
    const int red = Place("Literal", RECT{0, 0, 0, 0}, id, "Red");
    ASSERT_GT(red, 0);
    Relayout(id);
    box = Row(id);
    const SymbolT literal = Row(red);
    // The literal sits 150 in from the box's left edge and 3P below the name's bottom ty2. The box
    // ends one band of 2F + 2P, plus a closing P, below the last literal.
    EXPECT_EQ(literal.x1, box.x1 + 150);
    EXPECT_EQ(literal.y1, box.ty2 + 3 * P());
    EXPECT_EQ(box.y2, literal.y2 + 2 * F() + 2 * P() + P());
    // The literal's element is parented by the enumeration's element through FID and carries the
    // literal metaclass code.
    EXPECT_EQ(ElementOf(red).FID, ElementOf(id).ID);
    EXPECT_EQ(ElementOf(red).MMC, MMC_LITERAL);

    HitSymbol out;
    // A point on the last literal's bottom edge, right of its text, already lies in the insertion
    // band. It yields a Literal record with ID 0 whose FID is the enumeration: a place for a new
    // literal, not an existing one.
    ASSERT_TRUE(Prototype("Enumeration")->HitTest(POINT{box.x2 - 200, literal.y2}, box, out));
    EXPECT_STREQ(out.rec.Type, "Literal") << "the last line's bottom already is the band";
    EXPECT_EQ(out.rec.ID, 0);
    EXPECT_EQ(out.rec.FID, id);
    // A point inside the literal's own rectangle hits the literal itself.
    ASSERT_TRUE(Prototype("Enumeration")->HitTest(POINT{literal.x1 + 10, literal.y1 + 10}, box, out));
    EXPECT_EQ(out.rec.ID, red);
    // A literal with no owning box is refused, and Place returns 0.
    EXPECT_EQ(Place("Literal", RECT{0, 0, 0, 0}, 0, "Loose"), 0);
}

// Collapsed, an enumeration and a stereotype are plain boxes: no band that
// would take a member never shown, and no compartment drawn.
TEST_F(ClassifierFamily, CollapsedSingleCompartmentBoxesArePlainBoxes)
{
    // Each single-compartment box type, paired with the kind of member it holds.
    const struct {
        const char* key;
        const char* member;
    } boxes[] = {{"Enumeration", "Literal"}, {"Stereotype", "Attribute"}};
    // The boxes are placed 6000 apart so they do not overlap one another.
    int x = 1000;
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.key);
        const int id = Place(b.key, RECT{x, 1000, x + 100, 1100}, 0, "Folded");
        x += 6000;
        // ItemState 3 adds the collapse flag to the Autolayout value 1 that the other tests use
        // alone.
        UpdateSymbolFields(id, {"ItemState", "3"});
        Relayout(id);
        const SymbolT box = Row(id);
        // Collapsed, the box ends 3P + P below the name for both types, leaving no room for a
        // member band.
        EXPECT_EQ(box.y2, box.ty2 + 3 * P() + (std::string(b.key) == "Enumeration" ? P() : P()));
        // Probes every 20 units from the top edge to the bottom edge; every hit must be the box
        // itself, never a band that would create a member.
        for (int y = box.y1; y <= box.y2; y += 20) {
            HitSymbol out;
            ASSERT_TRUE(Prototype(b.key)->HitTest(POINT{box.x1 + 100, y}, box, out));
            EXPECT_EQ(out.rec.ID, id) << "at " << y;
        }
        // The box is drawn on its own 600 by 600 canvas and saved, so the picture can also be
        // inspected by eye.
        PageCanvas picture{600, 600};
        PrepareSymbolDC(&picture.dc);
        Prototype(b.key)->Draw(box, &picture.dc);
        picture.Save(std::string("symbols/collapsed-") + b.key);
        // Scans one device row P below the name's bottom. A compartment line there would differ
        // from the fill colour sampled 2 pixels in from the left edge. The scan keeps 3 pixels
        // clear of each side so the border is not counted.
        const int below = PageCanvas::Device(box.ty2 + P());
        const COLORREF fill = picture.Pixel(PageCanvas::Device(box.x1) + 2, below);
        for (int dx = 3; dx < PageCanvas::Device(box.x2 - box.x1) - 3; ++dx)
            EXPECT_EQ(picture.Pixel(PageCanvas::Device(box.x1) + dx, below), fill) << "compartment line at " << dx;
    }
}

TEST_F(ClassifierFamily, AStereotypeShowsItsBaseTypeAndIsClearedEverywhereWhenDeleted)
{
    const int id = Place("Stereotype", RECT{1000, 1000, 1100, 1100}, 0, "Persistent");
    // The height before a base type is set, kept to compare with the height once the Use line
    // appears.
    const int before = Row(id).y2 - Row(id).y1;
    const ModelT stereotype = ElementOf(id);
    // Setting Use only updates the element. Resync copies it into the symbol's Stereotype field,
    // and Relayout then grows the box by one line.
    ASSERT_TRUE(Prototype("Stereotype")->UpdateElementFields(stereotype.ID, {"Use", "Class"}));
    Resync(id);
    Relayout(id);
    EXPECT_STREQ(Row(id).Stereotype, "Class");
    // The extra line is one small-font height tall.
    EXPECT_EQ(Row(id).y2 - Row(id).y1, before + theSysConfig.m_nSmallFontSize) << "a second guillemet line";

    // Two carriers of the stereotype. The class carries it on its element. The comment carries it
    // only on its symbol, and its link row is keyed by the negated symbol ID.
    const int cls = Place("Class", RECT{9000, 1000, 9100, 1100}, 0, "Carrier");
    const int carrier = ElementOf(cls).ID;
    const int bare = Place("Comment", RECT{9000, 6000, 9100, 6100}, 0, "note");
    const std::string guid = stereotype.GUID;
    ASSERT_TRUE(Prototype("Class")->UpdateElementFields(carrier, {"Stereotype", guid.c_str()}));
    LinkElementStereotype(carrier, guid.c_str());
    LinkElementStereotype(-bare, guid.c_str());
    UpdateSymbolFields(bare, {"Stereotype", guid.c_str()});
    // Recorded hook calls are cleared so that only those made by the deletion are checked below.
    HookRecorder::calls.clear();

    // One deletion must remove the element, empty the Stereotype field of both the carrier element
    // and the bare symbol, mark the carrier's unit for saving, and remove both link rows.
    Prototype("Stereotype")->DeleteElement(stereotype.ID);
    ModelT gone, cleared;
    EXPECT_FALSE(FetchElementById(stereotype.ID, gone));
    ASSERT_TRUE(FetchElementById(carrier, cleared));
    EXPECT_STREQ(cleared.Stereotype ? cleared.Stereotype : "", "");
    // The hook text is "mark", the carrier's element ID and 1.
    EXPECT_TRUE(hooks.Has("mark " + std::to_string(carrier) + " 1")) << "the carrier's unit is saved again";
    EXPECT_STREQ(Row(bare).Stereotype ? Row(bare).Stereotype : "", "");
    dbTypedCursor<StereotypeObj> links(&StereotypeObj::TableInfo);
    EXPECT_LE(links.SelectByKey("OID", carrier), 0);
    EXPECT_LE(links.SelectByKey("OID", -bare), 0);
}

// The base-type chooser lists every metaclass in byte order; the choice is
// stored in Use and offers the stereotype to that metaclass's elements only.
TEST_F(ClassifierFamily, TheBaseTypeChooserListsTheMetaclassesAndAReadOnlyOneItsOwn)
{
    // A hidden popup window hosts the option tree, which is created as its child.
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_POPUP, 0, 0, 320, 400, nullptr, nullptr));
    COptionTree grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &pane, 0, 1, 90));
    // The stereotype is created directly as an element under the fixture's owner, with no symbol.
    const std::string guid = NewGuid(true);
    const int id = Prototype("Stereotype")->CreateElement(owner, "Persistent", guid.c_str(), nullptr);
    ModelT element;
    ASSERT_TRUE(FetchElementById(id, element));
    // Passing false asks for editable rows; the last part of this test passes true and gets a
    // read-only chooser.
    COptionTreeItem* category = Prototype("Stereotype")->AddElementProperties(element, false, &grid);
    ASSERT_NE(category, nullptr);
    EXPECT_STREQ(static_cast<const char*>(category->GetLabelText()), "Base properties");
    std::vector<std::string> keys;
    for (COptionTreeItem* r = category->GetFirstChild(); r; r = r->GetNextSibling())
        keys.emplace_back(r->GetKey() ? r->GetKey() : "");
    // The base category holds exactly Name, Type and Use, in that order, and Type cannot be
    // edited.
    EXPECT_EQ(keys, (std::vector<std::string>{"Name", "Type", "Use"}));
    EXPECT_TRUE(RowByKey(category, "Type")->IsReadOnly());
    auto* chooser = dynamic_cast<COptionTreeComboBoxItem*>(RowByKey(category, "Use"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_STREQ(static_cast<const char*>(chooser->GetLabelText()), "Base type of stereotype ");
    // The expected entries are the metaclass names in GetSortedMetaclasses order; is_sorted
    // confirms that this is plain string order.
    std::vector<std::string> expected;
    for (CSymbol* prototype : GetSortedMetaclasses())
        expected.emplace_back(prototype->GetMetaName());
    EXPECT_EQ(Entries(chooser), expected);
    EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()));
    // An index of -1 means nothing is selected, as Use is still empty.
    EXPECT_EQ(chooser->GetValueInt(), -1) << "an empty Use selects nothing";

    const std::vector<std::string> listed = Entries(chooser);
    // Selects the position of "Class" in the listed order. The grid is then applied to the element
    // fetched again together with its oid.
    chooser->SetCurSel(static_cast<int>(std::find(listed.begin(), listed.end(), "Class") - listed.begin()));
    oid_t oid = 0;
    ASSERT_TRUE(FetchElementById(id, element, &oid));
    EXPECT_TRUE(Prototype("Stereotype")->ApplyElementProperties(oid, element, grid.GetRootItem()));
    ASSERT_TRUE(FetchElementById(id, element));
    EXPECT_STREQ(element.Use, "Class");

    // A stereotype based on Class must appear in a class's Stereotype row and must not appear in
    // an interface's.
    const struct {
        const char* key;
        bool offered;
    } carriers[] = {{"Class", true}, {"Interface", false}};
    for (const auto& c : carriers) {
        SCOPED_TRACE(c.key);
        // The grid is cleared before each carrier, so the root's first category belongs to that
        // carrier.
        grid.DeleteAllItems();
        const int carrier = Prototype(c.key)->CreateElement(owner, "Carrier", NewGuid(true).c_str(), nullptr);
        ModelT row;
        ASSERT_TRUE(FetchElementById(carrier, row));
        Prototype(c.key)->AddElementProperties(row, false, &grid);
        auto* stereotypes =
            dynamic_cast<COptionTreeComboBoxItem*>(RowByKey(grid.GetRootItem()->GetFirstChild(), "Stereotype"));
        ASSERT_NE(stereotypes, nullptr);
        const std::vector<std::string> offered = Entries(stereotypes);
        EXPECT_EQ(std::find(offered.begin(), offered.end(), "Persistent") != offered.end(), c.offered);
    }

    // Read-only, the chooser lists only the stored base type, so its single entry is selected at
    // index 0.
    grid.DeleteAllItems();
    ASSERT_TRUE(FetchElementById(id, element));
    chooser = dynamic_cast<COptionTreeComboBoxItem*>(
        RowByKey(Prototype("Stereotype")->AddElementProperties(element, true, &grid), "Use"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->IsReadOnly());
    EXPECT_EQ(Entries(chooser), std::vector<std::string>{"Class"});
    EXPECT_EQ(chooser->GetValueInt(), 0);
}

// Applying the rows keeps a type the type row cannot list: a template
// parameter's word "type" and a class the attribute's scope cannot see.
TEST_F(ClassifierFamily, ATypeTheRowCannotListSurvivesApplyingOtherRows)
{
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_POPUP, 0, 0, 320, 400, nullptr, nullptr));
    COptionTree grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &pane, 0, 1, 90));
    // Holder is a class on the page, while Hidden is a class inside a separate top-level package.
    // The assertion only fails if resolving "Hidden" from Holder succeeds with at least one match.
    const int holder = ElementOf(Place("Class", RECT{1000, 1000, 1100, 1100}, 0, "Holder")).ID;
    const int elsewhere = Prototype("Package")->CreateElement(0, "Elsewhere", NewGuid(true).c_str(), nullptr);
    const std::string hidden = NewGuid(true);
    ASSERT_GT(Prototype("Class")->CreateElement(elsewhere, "Hidden", hidden.c_str(), nullptr), 0);
    TypeMatchList seen;
    ASSERT_FALSE(ResolveTypeName(holder, MMC_CLASS, nullptr, "Hidden", &seen) && !seen.empty());
    const struct {
        const char* key;
        const char* use;
    } cases[] = {{"Attribute", hidden.c_str()}, {"Parameter", "type"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // CreateElement's fourth argument becomes the element's Use, as the final check compares.
        const int id = Prototype(c.key)->CreateElement(holder, "before", NewGuid(true).c_str(), c.use);
        ModelT element;
        oid_t oid = 0;
        ASSERT_TRUE(FetchElementById(id, element, &oid));
        grid.DeleteAllItems();
        Prototype(c.key)->AddElementProperties(element, false, &grid);
        auto* name = dynamic_cast<COptionTreeEditItem*>(RowByKey(grid.GetRootItem()->GetFirstChild(), "Name"));
        ASSERT_NE(name, nullptr);
        // Only the Name row is edited. Applying must still leave Use as it was created, even
        // though the type row had no entry that could show it.
        name->SetWindowText("after");
        Prototype(c.key)->ApplyElementProperties(oid, element, grid.GetRootItem());
        ASSERT_TRUE(FetchElementById(id, element));
        EXPECT_STREQ(element.Name, "after");
        EXPECT_STREQ(element.Use, c.use);
    }
}

TEST_F(ClassifierFamily, AParameterChangeReachesItsOperationsLine)
{
    const int box = Place("Class", RECT{1000, 1000, 1100, 1100}, 0, "Shape");
    const int integer = Place("Class", RECT{9000, 1000, 9100, 1100}, 0, "Integer");
    const int line = Place("Operation", RECT{0, 0, 0, 0}, box, "op(a)");
    SymbolT row = Row(line);
    // RenameElement parses "op(a)" into the operation and its parameter. Resync writes back the
    // rebuilt text, which gains the default visibility '-'.
    Prototype("Operation")->RenameElement(row);
    Resync(line);
    EXPECT_STREQ(Row(line).Text, "-op(a)");
    const int operation = ElementOf(line).ID;
    // Parsing the signature created exactly one parameter element under the operation.
    std::vector<int> parameters = ChildElements(operation);
    ASSERT_EQ(parameters.size(), 1u);
    const std::string type = ElementOf(integer).GUID;
    // The parameter's Use takes the type's GUID, and Direction 1 is rebuilt as "in".
    ASSERT_TRUE(Prototype("Parameter")->UpdateElementFields(parameters[0], {"Use", type.c_str(), "Direction", "1"}));
    ModelT parameter;
    ASSERT_TRUE(FetchElementById(parameters[0], parameter));
    // Syncing the parameter, with an empty row and oid 0, rebuilds the text of its operation's
    // line, as the next check shows.
    Prototype("Parameter")->SyncFromElement(parameter, SymbolT(), 0);
    EXPECT_STREQ(Row(line).Text, "-op(in a:Integer)");

    // The type changed in the grid reaches the line at once.
    const int real = Place("Class", RECT{9000, 6000, 9100, 6100}, 0, "Real");
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_POPUP, 0, 0, 320, 400, nullptr, nullptr));
    COptionTree grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &pane, 0, 1, 90));
    ASSERT_TRUE(FetchElementById(parameters[0], parameter));
    COptionTreeItem* base = Prototype("Parameter")->AddElementProperties(parameter, false, &grid);
    ASSERT_NE(base, nullptr);
    COptionTreeComboBoxItem* typeRow = nullptr;
    // The type row is the Use row of the first category under the root.
    for (COptionTreeItem* r = grid.GetRootItem()->GetFirstChild()->GetFirstChild(); r; r = r->GetNextSibling())
        if (std::string(r->GetKey() ? r->GetKey() : "") == "Use")
            typeRow = dynamic_cast<COptionTreeComboBoxItem*>(r);
    ASSERT_NE(typeRow, nullptr);
    int entry = -1;
    // Finds the index of "Real" among the type row's entries; the last match wins, and -1 is left
    // when there is none.
    for (int i = 0; i < typeRow->GetCount(); ++i) {
        CString text;
        typeRow->GetLBText(i, text);
        if (std::string(static_cast<const char*>(text)) == "Real")
            entry = i;
    }
    ASSERT_GE(entry, 0);
    typeRow->SetCurSel(entry);
    oid_t oid = 0;
    ASSERT_TRUE(FetchElementById(parameters[0], parameter, &oid));
    // Applying the grid alone is enough to rebuild the operation line with the new type's name.
    EXPECT_TRUE(Prototype("Parameter")->ApplyElementProperties(oid, parameter, grid.GetRootItem()));
    EXPECT_STREQ(Row(line).Text, "-op(in a:Real)");
    (void)real;
}

TEST_F(ClassifierFamily, HelpPagesEscapeNamesAndListTheExtensionRows)
{
    // The output folder is emptied first, so pages left by earlier runs cannot satisfy the checks.
    const std::string folder = std::string(VEXAL_TEST_OUTPUT) + "/symbols/html-family/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The class name holds <, & and a double quote, which every page must write as entities.
    const int box = Place("Class", RECT{1000, 1000, 1100, 1100}, 0, "A<&\"B");
    const int owner = ElementOf(box).ID;
    // Each element kind paired with a row label its page must contain.
    const struct {
        const char* key;
        const char* label;  // a row the page must hold
    } pages[] = {{"Class", "Active"},    {"Attribute", "Multiplicity"}, {"Operation", "Query"},
                 {"Signal", "Static"}, {"Parameter", "Direction"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.key);
        // The Class page is written for the class itself. Every other kind gets a new element
        // under the class, whose name again needs escaping.
        int id = owner;
        if (std::string(p.key) != "Class")
            id = Prototype(p.key)->CreateElement(owner, "x<&\"y", NewGuid(true).c_str(), nullptr);
        ModelT element;
        ASSERT_TRUE(FetchElementById(id, element));
        ASSERT_TRUE(Prototype(p.key)->WriteHtmlPage(folder.c_str(), element));
        // A page's file name is the key, then the element ID, then ".htm".
        const std::string page = TestFolder::Read(folder + p.key + std::to_string(id) + ".htm");
        // The escaped sequence must appear, and the raw characters must not.
        EXPECT_NE(page.find("&lt;&amp;&quot;"), std::string::npos);
        EXPECT_EQ(page.find("<&\""), std::string::npos);
        EXPECT_NE(page.find(p.label), std::string::npos);
        EXPECT_NE(page.find("Extended properties"), std::string::npos);
    }
}

// A box shown without element offers the chooser after Collapse: choosing a
// stereotype stores it and leaves the box as it was; Collapse is read by its key.
TEST_F(ClassifierFamily, TheSymbolRowsReadCollapseAndTheChooserByKey)
{
    const std::string guid = NewGuid(true);
    // The stereotype is based on Interface, so an interface's chooser lists it.
    const int stereotype = Prototype("Stereotype")->CreateElement(owner, "boundary", guid.c_str(), nullptr);
    ASSERT_TRUE(Prototype("Stereotype")->UpdateElementFields(stereotype, {"Use", "Interface"}));
    // The interface symbol is inserted with no element: only its page, text and ItemState 1, which
    // is Autolayout without collapse.
    const int id = Prototype("Interface")->InsertSymbolFields({"PID", std::to_string(page).c_str(), "Text", "Bare",
                                                               "ItemState", "1"});
    CWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_POPUP, 0, 0, 320, 400, nullptr, nullptr));
    COptionTree grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &pane, 0, 1, 90));
    SymbolT row = Row(id);
    COptionTreeItem* category = Prototype("Interface")->AddSymbolProperties(row, &grid);
    ASSERT_NE(category, nullptr);
    std::vector<COptionTreeItem*> rows;
    for (COptionTreeItem* r = category->GetFirstChild(); r; r = r->GetNextSibling())
        rows.push_back(r);
    // There are four symbol rows: Autolayout first, Collapse third and the stereotype chooser
    // last. The second row's key is not checked.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[0]->GetKey(), "Autolayout");
    EXPECT_STREQ(rows[2]->GetKey(), "Collapse");
    EXPECT_STREQ(rows[3]->GetKey(), "Stereotype");
    auto* chooser = dynamic_cast<COptionTreeComboBoxItem*>(rows[3]);
    ASSERT_NE(chooser, nullptr);
    int entry = -1;
    for (int i = 0; i < chooser->GetCount(); ++i) {
        CString text;
        chooser->GetLBText(i, text);
        if (std::string(static_cast<const char*>(text)) == "boundary")
            entry = i;
    }
    ASSERT_GE(entry, 0);
    chooser->SetCurSel(entry);
    // With a stereotype chosen, applying must leave BOX_COLLAPSED clear and store the stereotype's
    // GUID on the row. Reading Collapse by its key keeps the chooser's selection from being taken
    // for it.
    EXPECT_TRUE(Prototype("Interface")->ApplySymbolProperties(id, row, category));
    EXPECT_EQ(row.ItemState & BOX_COLLAPSED, 0) << "the chooser is not read as Collapse";
    EXPECT_STREQ(row.Stereotype, guid.c_str());
}

} // namespace

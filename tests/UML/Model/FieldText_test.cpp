/*
 * Tests reading and writing record columns by name as text, script inserts and updates of elements
 * and symbols, and building element and page paths. GetFieldText and SetFieldText match column
 * names in any case, and numbers are cut to the field's width. The insert and update functions
 * refuse changes to identity, type, file, unknown rows, and owners or pages that break the model's
 * shape. A refused change writes nothing and marks no unit, and a taken change marks the old and
 * new unit through the hook HookRecorder captures. The fixture adds owner rules to the metamodel
 * and removes them in TearDown, before the base fixture's teardown runs.
 */
#include "UML/Model/FieldText.h"

#include "HookRecorder.h"
#include "ModelFixture.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbTableInfo.h"
#include "UML/Model/ElementPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class Fields : public ModelRows {
protected:
    void TearDown() override
    {
        // Each rule added by LetPackagesOwnClasses is removed by its oid so the next test sees the
        // metamodel without it.
        for (const oid_t rule : rules_)
            theModelDb.RemoveRecord(&MetaEle::TableInfo, rule);
        ModelRows::TearDown();
    }
    // The test metamodel has no packages: lets a package own a class.
    void LetPackagesOwnClasses()
    {
        // Parent names the owner metaclass and Name the metaclass it may hold.
        MetaEle rule;
        rule.Parent = "Package";
        rule.Name = "Class";
        rule.Model = "Class";
        rules_.push_back(theModelDb.InsertRecord(&MetaEle::TableInfo, &rule));
    }
    // ItemState is overwritten with ITEM_FIXED alone, not or-ed in, and File is set with it in one
    // update.
    static int AddFixed(int owner, const char* type, const char* name, const char* file = "")
    {
        const int id = Add(owner, type, name);
        ModelT row = Element(id);
        row.ItemState = ITEM_FIXED;
        row.File = file;
        theModelDb.UpdateRecord(ElementOid(id), &ModelT::TableInfo, &row);
        return id;
    }
    // Every column of the row as text, to see that a refusal wrote nothing.
    template <class Row>
    static std::string Columns(const Row& row)
    {
        std::string text;
        // The column list is a ring; the do-while walks it once from the first column.
        const dbFieldInfo* fd = Row::TableInfo.columns;
        do {
            // Starts empty so a column GetFieldText leaves untouched adds nothing.
            char buffer[256] = "";
            GetFieldText(fd->name, &Row::TableInfo, &row, buffer, sizeof buffer);
            text += std::string(fd->name) + "=" + buffer + ";";
        } while ((fd = fd->next) != Row::TableInfo.columns);
        return text;
    }

private:
    std::vector<oid_t> rules_;
};

TEST_F(Fields, ReadByColumnNameInAnyCaseAndEveryWidth)
{
    ModelT e;
    e.Name = "Shape";
    e.Visibility = 3;
    e.ItemState = -2;
    e.FID = 70000;
    SymbolT s;
    s.MSC = static_cast<int8_t>(MSC_NONE);
    s.Text = nullptr;
    ModelAttribute a;
    a.Multiplicity = "0..*";
    struct Case {
        const char* column;
        dbTableInfo* table;
        const void* record;
        const char* text;
        int result;
    } const cases[] = {
        {"name", &ModelT::TableInfo, &e, "Shape", 32},
        {"NAME", &ModelT::TableInfo, &e, "Shape", 32},
        {"Visibility", &ModelT::TableInfo, &e, "3", 1},
        {"ItemState", &ModelT::TableInfo, &e, "-2", 2},
        {"fid", &ModelT::TableInfo, &e, "70000", 5},
        // The shape code of a page symbol is a signed byte.
        {"MSC", &SymbolT::TableInfo, &s, "-1", 2},
        {"Text", &SymbolT::TableInfo, &s, "", 32},
        {"multiplicity", &ModelAttribute::TableInfo, &a, "0..*", 32},
        {"Navigable", &ModelAttribute::TableInfo, &a, "1", 1},
    };
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_EQ(GetFieldText(c.column, c.table, c.record, buffer, sizeof buffer), c.result) << c.column;
        EXPECT_STREQ(buffer, c.text) << c.column;
    }
    char buffer[4] = "old";
    // An unknown column returns 0 and leaves the buffer as it was.
    EXPECT_EQ(GetFieldText("Nothing", &ModelT::TableInfo, &e, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "old");
    // A 4-byte buffer holds three characters and the terminator, so "Shape" is cut to "Sha" and
    // the result is the buffer size.
    EXPECT_EQ(GetFieldText("Name", &ModelT::TableInfo, &e, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Sha");
}

TEST_F(Fields, WriteByColumnNameCutsNumbersToTheFieldWidth)
{
    ModelT e;
    const char* name = "Box";
    EXPECT_TRUE(SetFieldText("name", name, &ModelT::TableInfo, &e));
    // SetFieldText stores the given pointer in the record; the caller's text must outlive the
    // record.
    EXPECT_EQ(e.Name, name); // the pointer itself
    // 259 becomes 3, which is 259 minus 256, so Visibility keeps eight bits.
    EXPECT_TRUE(SetFieldText("Visibility", "259", &ModelT::TableInfo, &e));
    EXPECT_EQ(e.Visibility, 3);
    // 70000 becomes 70000 minus 65536, 4464, in the 16-bit ItemState.
    EXPECT_TRUE(SetFieldText("ItemState", "70000", &ModelT::TableInfo, &e));
    EXPECT_EQ(e.ItemState, static_cast<int16_t>(70000));
    // Text that does not start with a digit stores 0 rather than being refused.
    EXPECT_TRUE(SetFieldText("FID", "x12", &ModelT::TableInfo, &e));
    EXPECT_EQ(e.FID, 0);
    EXPECT_FALSE(SetFieldText("Colour", "1", &ModelT::TableInfo, &e));
}

TEST_F(Fields, InsertingAnElementTakesTheMetaclassAndMakesAnIdentifier)
{
    // The rule is needed because the new class is given a Package as owner.
    LetPackagesOwnClasses();
    const std::string owner = std::to_string(Add(0, "Package", "Model"));
    const size_t undoDepth = UndoLog::UndoDepth();
    // The given Type and the unknown Colour are dropped. Type, and MMC 1, come from the Class
    // prototype, SN is set to the new id, and a 22-character GUID is made because none was given.
    const int id =
        Prototype("Class")->InsertElementFields({"Name", "Box", "Type", "Package", "Colour", "red", "FID", owner.c_str()});
    const ModelT e = Element(id);
    EXPECT_STREQ(e.Name, "Box");
    EXPECT_STREQ(e.Type, "Class");
    EXPECT_EQ(e.MMC, 1);
    EXPECT_EQ(e.SN, id);
    EXPECT_EQ(std::strlen(e.GUID), 22u);
    // Undoable, as the pane's writes are: undo takes the element back.
    EXPECT_GT(UndoLog::UndoDepth(), undoDepth);
    ASSERT_EQ(UndoLog::Undo(), 1);
    EXPECT_FALSE(Exists(id));

    // A GUID or MMC given in the pairs is kept in place of the made ones.
    const int given = Prototype("Class")->InsertElementFields({"GUID", "given", "MMC", "5", "FID", owner.c_str()});
    EXPECT_STREQ(Element(given).GUID, "given");
    EXPECT_EQ(Element(given).MMC, 5);
}

TEST_F(Fields, UpdatingAnElementKeepsItsNumberAndRefusesALoop)
{
    const int root = Add(0, "Package", "Model");
    const int geo = Add(root, "Package", "Geo");
    const int shape = Add(geo, "Class", "Shape");
    CSymbol* p = Prototype("Class");
    // ID is not writable: the element keeps its number and no element 999 appears.
    EXPECT_TRUE(p->UpdateElementFields(shape, {"Name", "Figure", "ID", "999", "Visibility", "2"}));
    EXPECT_STREQ(Element(shape).Name, "Figure");
    EXPECT_EQ(Element(shape).Visibility, 2);
    EXPECT_FALSE(Exists(999));

    const std::string self = std::to_string(geo), below = std::to_string(shape);
    // Moving a package under itself or under one of its own descendants is refused.
    EXPECT_FALSE(p->UpdateElementFields(geo, {"FID", self.c_str()}));
    EXPECT_FALSE(p->UpdateElementFields(geo, {"Name", "Moved", "FID", below.c_str()}));
    // A refused call writes none of its pairs, so Name stays "Geo" though it came first.
    EXPECT_EQ(Element(geo).FID, root);
    EXPECT_STREQ(Element(geo).Name, "Geo");
    LetPackagesOwnClasses();
    EXPECT_TRUE(p->UpdateElementFields(shape, {"FID", std::to_string(root).c_str()}));
    EXPECT_EQ(Element(shape).FID, root);
    // An id with no element is refused.
    EXPECT_FALSE(p->UpdateElementFields(12345, {"Name", "x"}));
}

// What a script may not write, on a project's roots: each refused change
// leaves every row as it was and marks no unit; its neighbours go through
// and mark the unit that held the row and the one that holds it now.
TEST_F(Fields, ScriptsWriteOnlyWhatTheBrowserAndThePaneAllow)
{
    // Records each hook call as text such as "mark <unit> 1", so a case can compare the units it
    // marked.
    HookRecorder hooks;
    LetPackagesOwnClasses();
    const int project = AddFixed(0, "Package", "Project", "Demo.fup");
    const int model = AddFixed(project, "Package", "Model", "Demo.uml");
    const int library = AddFixed(project, "Package", "Library");
    const int predefined = AddFixed(project, "Package", "Predefined");
    // project, library and predefined are the roots the rules below test against.
    SetModelRoots(project, library, predefined);
    const int base = AddFixed(library, "Package", "Base", "lib/Base.uml");
    const int shared = AddFixed(base, "Class", "Shared");
    const int types = Add(predefined, "Package", "Types");
    const int core = Add(model, "Package", "Core");
    const int other = Add(model, "Package", "Other");
    const int locked = AddFixed(core, "Package", "Locked");
    const int alpha = Add(core, "Class", "Alpha");
    const int beta = Add(core, "Class", "Beta");
    // Its owner 4242 has no element, so Stray is outside the tree.
    const int stray = Add(4242, "Package", "Stray");
    const int diagram = Add(core, "Activitydiagram", "Flow");
    const int page1 = Add(diagram, "Page", "P1");
    const int page2 = Add(diagram, "Page", "P2");
    // A page in a second diagram, for the move a symbol may not make.
    const int elsewhere = Add(Add(core, "Activitydiagram", "Else"), "Page", "P");
    const int box = AddSymbol(page1, "Class", "Beta", Guid(beta));
    const int next = AddSymbol(page1, "Class", "Alpha", Guid(alpha));
    const auto id = [](int n) { return std::to_string(n); };
    CSymbol* classes = Prototype("Class");
    // Beta may be renamed and given its own type or GUID. It may not change its type, take a File,
    // take another's GUID, or move under a root, a library or predefined package, a fixed package,
    // a stray one or a class. The fixed Shared may not move at all. Moves mark the old owner, then
    // the new.
    const struct {
        int element;
        std::vector<std::string> pairs;
        bool taken;
        std::vector<int> marked;
    } elementCases[] = {
        {beta, {"Name", "Gamma"}, true, {core}},
        {beta, {"Type", "Nosuchtype"}, false, {}},
        {beta, {"Type", "Package"}, false, {}},
        {beta, {"Type", "Class", "Name", "Beta"}, true, {core}},
        {beta, {"File", "Split.uml"}, false, {}},
        {beta, {"File", "lib/Base.uml"}, false, {}},
        {beta, {"GUID", Guid(alpha)}, false, {}},
        {beta, {"GUID", Guid(beta)}, true, {core}},
        {beta, {"FID", id(library)}, false, {}},
        {beta, {"FID", id(predefined)}, false, {}},
        {beta, {"FID", id(project)}, false, {}},
        {beta, {"FID", id(base)}, false, {}},
        {beta, {"FID", id(types)}, false, {}},
        {beta, {"FID", id(locked)}, false, {}},
        {beta, {"FID", id(stray)}, false, {}},
        {beta, {"FID", id(alpha)}, false, {}},
        {shared, {"FID", id(core)}, false, {}},
        {beta, {"FID", id(other)}, true, {core, other}},
        {beta, {"FID", id(model)}, true, {other, model}},
    };
    // Each case snapshots every column, clears the recorder and updates. It then compares the
    // marks, and for a refusal the whole row. The cases run in order on the same rows, so a taken
    // move changes Beta's owner for the next.
    for (const auto& c : elementCases) {
        ColumnValueList pairs;
        for (const std::string& text : c.pairs)
            pairs.push_back(text.c_str());
        const std::string before = Columns(Element(c.element));
        HookRecorder::calls.clear();
        EXPECT_EQ(classes->UpdateElementFields(c.element, pairs), c.taken) << c.pairs[0] << " " << c.pairs[1];
        std::vector<std::string> marks;
        for (const int unit : c.marked)
            marks.push_back("mark " + id(unit) + " 1");
        EXPECT_EQ(HookRecorder::calls, marks) << c.pairs[0] << " " << c.pairs[1];
        if (!c.taken) {
            EXPECT_EQ(Columns(Element(c.element)), before) << c.pairs[0] << " " << c.pairs[1];
        }
    }

    // Box moves between its diagram's pages only. It cannot take another type or SGUID. Once it is
    // enclosed in Next (FID) it may no longer change page, and it cannot enclose itself or an
    // unknown symbol. Page moves mark both pages; a change of enclosure marks the page.
    const struct {
        std::vector<std::string> pairs;
        bool taken;
        std::vector<int> marked;
    } symbolCases[] = {
        {{"PID", id(page2)}, true, {page1, page2}},
        {{"PID", id(elsewhere)}, false, {}},
        {{"PID", id(alpha)}, false, {}},
        {{"PID", "999999"}, false, {}},
        {{"Type", "Attribute"}, false, {}},
        {{"SGUID", Symbol(next).SGUID}, false, {}},
        {{"PID", id(page1), "Text", "Back"}, true, {page2, page1}},
        {{"FID", id(next)}, true, {page1}},
        {{"PID", id(page2)}, false, {}},
        {{"FID", id(box)}, false, {}},
        {{"FID", "999999"}, false, {}},
    };
    for (const auto& c : symbolCases) {
        ColumnValueList pairs;
        for (const std::string& text : c.pairs)
            pairs.push_back(text.c_str());
        const std::string before = Columns(Symbol(box));
        HookRecorder::calls.clear();
        EXPECT_EQ(UpdateSymbolFields(box, pairs), c.taken) << c.pairs[0] << " " << c.pairs[1];
        std::vector<std::string> marks;
        for (const int unit : c.marked)
            marks.push_back("mark " + id(unit) + " 1");
        EXPECT_EQ(HookRecorder::calls, marks) << c.pairs[0] << " " << c.pairs[1];
        if (!c.taken) {
            EXPECT_EQ(Columns(Symbol(box)), before) << c.pairs[0] << " " << c.pairs[1];
        }
    }

    // A symbol that encloses another moves to another page only alone.
    EXPECT_FALSE(UpdateSymbolFields(next, {"PID", id(page2).c_str()}));
    // FID 0 takes Box back out of Next, after which Next can move alone.
    EXPECT_TRUE(UpdateSymbolFields(box, {"FID", "0"}));
    EXPECT_TRUE(UpdateSymbolFields(next, {"PID", id(page2).c_str()}));

    // New rows: an owner and a page as for a change, no File, no GUID or
    // SGUID another row holds; no counter moves for a refusal.
    const int elements = theNextElementId, symbols = theNextSymbolId;
    const std::string guid = Guid(alpha), sguid = Symbol(next).SGUID;
    const std::string coreId = id(core), libraryId = id(library), page = id(page1);
    HookRecorder::calls.clear();
    // Refused in turn: no owner, a root as owner, a File, a GUID already held; then a symbol whose
    // PID is not a page, and an SGUID already held.
    EXPECT_EQ(classes->InsertElementFields({"Name", "N"}), 0);
    EXPECT_EQ(classes->InsertElementFields({"FID", libraryId.c_str()}), 0);
    EXPECT_EQ(classes->InsertElementFields({"FID", coreId.c_str(), "File", "New.uml"}), 0);
    EXPECT_EQ(classes->InsertElementFields({"FID", coreId.c_str(), "GUID", guid.c_str()}), 0);
    EXPECT_EQ(classes->InsertSymbolFields({"PID", coreId.c_str()}), 0);
    EXPECT_EQ(classes->InsertSymbolFields({"PID", page.c_str(), "SGUID", sguid.c_str()}), 0);
    EXPECT_EQ(theNextElementId, elements);
    EXPECT_EQ(theNextSymbolId, symbols);
    EXPECT_EQ(HookRecorder::calls, std::vector<std::string>{});
    // An empty GUID is not a clash and is taken, giving a new id above zero.
    EXPECT_GT(classes->InsertElementFields({"FID", coreId.c_str(), "GUID", ""}), 0);
    EXPECT_GT(classes->InsertSymbolFields({"PID", page.c_str()}), 0);
}

TEST_F(Fields, InsertingASymbolTakesThePrototypesCodes)
{
    const int page = Add(Add(0, "Activitydiagram", "Flow"), "Page", "P");
    const std::string pid = std::to_string(page);
    CSymbol* dependency = Prototype("Dependency");
    // Type comes from the Dependency prototype, not the pairs, and so do MSC and MMC when the
    // pairs give none; a 22-character SGUID is made when none is given.
    const int id = dependency->InsertSymbolFields({"Text", "uses", "PID", pid.c_str(), "Type", "Class"});
    SymbolT s = Symbol(id);
    EXPECT_STREQ(s.Type, "Dependency");
    EXPECT_STREQ(s.Text, "uses");
    EXPECT_EQ(s.PID, page);
    EXPECT_EQ(s.MSC, MSC_LINE);
    EXPECT_EQ(s.MMC, MMC_RELATION);
    EXPECT_EQ(std::strlen(s.SGUID), 22u);

    // MSC, MMC and SGUID given in the pairs override the prototype's.
    const int other = dependency->InsertSymbolFields({"MSC", "0", "MMC", "0", "SGUID", "mine", "PID", pid.c_str()});
    s = Symbol(other);
    EXPECT_EQ(s.MSC, 0);
    EXPECT_EQ(s.MMC, 0);
    EXPECT_STREQ(s.SGUID, "mine");

    // ID is ignored as for elements, while x1 and Color are written; an unknown symbol id is
    // refused.
    EXPECT_TRUE(UpdateSymbolFields(other, {"x1", "100", "ID", "77", "Color", "255"}));
    s = Symbol(other);
    EXPECT_EQ(s.x1, 100);
    EXPECT_EQ(s.Color, 255);
    EXPECT_EQ(s.ID, other);
    EXPECT_FALSE(UpdateSymbolFields(9999, {"x1", "1"}));
}

TEST_F(Fields, ElementAndPagePaths)
{
    const int root = Add(0, "Package", "Model");
    const int geo = Add(root, "Package", "Geo");
    const int shape = Add(geo, "Class", "Shape");
    const int page = Add(shape, "Page", "Main");
    const int symbol = AddSymbol(page, "Class", "Shape");
    struct Case {
        int id;
        const char* start;
        const char* path;
    } const cases[] = {
        {shape, "", "Model/Geo/Shape"},
        {geo, "x", "Model/Geo/x"},
        {0, "kept", "kept"},
        {4242, "", ""},
    };
    for (const Case& c : cases) {
        std::string path = c.start;
        GetElementPath(path, c.id);
        EXPECT_EQ(path, c.path) << c.id;
    }
    std::string path;
    // A symbol's path ends with its page: Model/Geo/Shape/Main.
    GetSymbolPagePath(path, symbol);
    EXPECT_EQ(path, "Model/Geo/Shape/Main");
    path.clear();
    GetSymbolPagePath(path, 5555);
    EXPECT_EQ(path, "");

    // Owners that loop end the path at the first repeated one.
    const int a = Add(0, "Package", "A");
    const int b = Add(a, "Package", "B");
    // A is made owned by B, so walking up from B reaches B again after A, and the walk stops
    // there.
    ModelT loop = Element(a);
    loop.FID = b;
    theModelDb.UpdateRecord(ElementOid(a), &ModelT::TableInfo, &loop);
    path.clear();
    GetElementPath(path, b);
    EXPECT_EQ(path, "A/B");
}

// A path shortened to one line is the whole path when it fits the room, and
// its topmost and lowest names when not, at any depth.
TEST_F(Fields, ShortPathsOfElementsAndPages)
{
    const int root = Add(0, "Package", "Model");
    const int geo = Add(root, "Package", "Geo");
    const int shape = Add(geo, "Class", "Shape");
    const int page = Add(shape, "Page", "Main");
    const int symbol = AddSymbol(page, "Class", "Shape");
    const std::string dots = "\xE2\x80\xA6";
    struct Case {
        int id;
        int room;
        std::string path;
    } const cases[] = {
        { shape, 60, "Model/Geo/Shape" },
        { shape, 15, "Model/Geo/Shape" },
        { shape, 13, "Model/" + dots + "/Shape" },
        { geo, 60, "Model/Geo" },
        { 0, 60, "" },
        { 4242, 60, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetShortElementPath(c.id, c.room), c.path) << c.id << " in " << c.room;
    EXPECT_EQ(GetShortSymbolPagePath(symbol, 60), "Model/Geo/Shape/Main");
    EXPECT_EQ(GetShortSymbolPagePath(5555, 60), "");

    int owner = root;
    // A hundred thousand levels, to check that shortening works at a depth far beyond what is
    // shown.
    for (int level = 0; level < 100000; ++level)
        owner = Add(owner, "Package", ("L" + std::to_string(level)).c_str());
    const int deepest = Add(owner, "Class", "Deepest");
    // The short path keeps as many of the lowest names as fit in 40; adding L99996/ would pass 40.
    EXPECT_EQ(GetShortElementPath(deepest, 40), "Model/" + dots + "/L99997/L99998/L99999/Deepest");

    // Owners that loop end the path at the first repeated one.
    ModelT loop = Element(root);
    // Root is made owned by Geo, a loop; the short form of the looped path equals the full path
    // when the room is wide.
    loop.FID = geo;
    theModelDb.UpdateRecord(ElementOid(root), &ModelT::TableInfo, &loop);
    std::string whole;
    GetElementPath(whole, shape);
    EXPECT_EQ(GetShortElementPath(shape, 60), whole);
}

} // namespace

// Pages as elements of unit files and scripts: the page values read whole and
// checked, the symbols carried inside the page's element, the shipped
// predefined unit, and the page's help page.
#include "PageFile.h"
#include "SymbolFixture.h"
#include "TestFolder.h"
#include "UnitFile.h"

#include "Pub/Log.h"
#include "Pub/ModuleDir.h"
#include "Pub/SYSConfig.h"
#include "Pub/TextHelpers.h"

#include <filesystem>

namespace {

// Builds the file path for a unit under the test output's symbols folder, so "round-1" becomes
// "<output>/symbols/round-1.uml". The same name always gives the same path, so each case needs a
// name of its own to keep its file apart.
std::string UnitPath(const std::string& name)
{
    return std::string(VEXAL_TEST_OUTPUT) + "/symbols/" + name + ".uml";
}

// Looks up the ModelPage row whose ID is the given element ID. It returns false and leaves out
// untouched when SelectByKey finds no row; otherwise it copies the current record out, so the
// caller keeps it after the cursor is gone.
bool FetchPage(int id, ModelPage& out)
{
    dbTypedCursor<ModelPage> c(&ModelPage::TableInfo);
    if (c.SelectByKey("ID", id) <= 0)
        return false;
    out = *c.GetRecord();
    return true;
}

class PageElement : public SymbolFixture {
protected:
    // Each call makes a new Package element named Loaded with a new GUID, so each unit read lands
    // under an owner of its own and its elements can't mix with the fixture's.
    int NewOwner() { return Prototype("Package")->CreateElement(0, "Loaded", NewGuid(true).c_str(), nullptr); }
};

TEST_F(PageElement, ThePredefinedUnitLoadsFixed)
{
    const int root = NewOwner();
    // Reads the unit shipped in the source tree with ITEM_FIXED. Exactly nine top-level elements
    // must come back, in file order, so the index pairs each ID with its expected name.
    const std::vector<int> loaded = ReadUnit(VEXAL_SOURCE_DIR "/cfg/predefined.uml", root, ITEM_FIXED);
    ASSERT_EQ(loaded.size(), 9u);
    const char* names[] = {"Integer", "Float", "Boolean", "Char", "String", "import", "access", "include", "extend"};
    for (size_t i = 0; i < loaded.size(); ++i) {
        ModelT element;
        ASSERT_TRUE(FetchElementById(loaded[i], element));
        EXPECT_STREQ(element.Name, names[i]);
        // Every loaded element must hang directly under the new owner and keep the fixed state it
        // was read with.
        EXPECT_EQ(element.FID, root);
        EXPECT_EQ(element.ItemState, ITEM_FIXED);
    }
}

TEST_F(PageElement, ADiagramWithItsPageAndSymbolsRoundTripsThroughAUnit)
{
    // Builds Outer > Inner > leaf plus a two-line top-level Comment: four symbols on the fixture's
    // page, the count later expected on the loaded page.
    const int outer = Place("Package", RECT{1000, 1000, 20000, 20000}, 0, "Outer");
    const int inner = Place("Package", RECT{2000, 2000, 9000, 9000}, outer, "Inner");
    const int leaf = Place("Initial", RECT{3000, 3000, 3400, 3400}, inner);
    Place("Comment", RECT{22000, 1000, 22100, 1100}, 0, "two\r\nlines");
    // The tagged value row is stored under the negated ID of the leaf. The written unit is
    // expected to carry it as a Stereo element with its SSGUID and value.
    StereotypeT value{-leaf, "TagIdentifier000000003", "tagged"};
    theModelDb.InsertRecord(&StereotypeT::TableInfo, &value);
    // Script-sets width 30000 and EdgeY 2000. The writer puts page values in hexadecimal (30000 as
    // 7530, 2000 as 7D0), while height and EdgeX keep the page's defaults.
    ASSERT_TRUE(Prototype("Page")->UpdateElementFields(page, {"PageWidth", "30000", "EdgeY", "2000"}));

    // The second file is written from the reloaded copy and must equal the first byte for byte, so
    // nothing may be lost or reordered on the way through.
    const std::string first = UnitPath("round-1"), second = UnitPath("round-2");
    ASSERT_TRUE(WriteUnit(first, owner));
    const std::string text = TestFolder::Read(first);
    EXPECT_NE(text.find("<Page Name=\"Page"), std::string::npos);
    EXPECT_NE(text.find(" PageWidth=\"7530\" PageHeight=\"7404\" EdgeX=\"5DC\" EdgeY=\"7D0\">"), std::string::npos);
    EXPECT_NE(text.find("<Stereo SSGUID=\"TagIdentifier000000003\" Value=\"tagged\"/>"), std::string::npos);

    // The copy is read under a new owner, so its elements are new rows and not the originals.
    const int copy = NewOwner();
    const std::vector<int> loaded = ReadUnit(first, copy);
    ASSERT_FALSE(loaded.empty());
    ASSERT_TRUE(WriteUnit(second, copy));
    EXPECT_EQ(TestFolder::Read(second), text);

    // Finds the loaded diagram by its type. If several loaded elements were Classdiagrams the last
    // would win; with none it stays 0 and the page lookup below finds nothing.
    int loadedDiagram = 0;
    for (int id : loaded) {
        ModelT element;
        if (FetchElementById(id, element) && std::string(element.Type) == "Classdiagram")
            loadedDiagram = id;
    }
    const std::vector<int> pages = ChildElements(loadedDiagram);
    ASSERT_EQ(pages.size(), 1u);
    ModelPage values;
    ASSERT_TRUE(FetchPage(pages[0], values));
    // The page values must come from the file, not from defaults, and Parsed must read 0 after
    // loading.
    EXPECT_EQ(values.PageWidth, 30000);
    EXPECT_EQ(values.EdgeY, 2000);
    EXPECT_EQ(values.Parsed, 0);
    // All four placed symbols must sit on the loaded page, with nesting kept under their new page
    // ID.
    EXPECT_EQ(CountSymbols("PID", pages[0]), 4);
}

TEST_F(PageElement, PageValuesOutsideTheLimitsTakeTheDefaultsOnLoad)
{
    // Each case is a page start tag with the given attributes, read on its own. Values within the
    // limits are kept (first case: width 30000, EdgeX 1000, with absent height and EdgeY at 29700
    // and 1500). A width above 42000, an EdgeX of 70000, a zero or negative edge, or a width too
    // small for its edge leaves the whole page at 21000 × 29700 with edges of 1500. A Parsed
    // attribute is not taken, while the height of 59384 in the same case is kept.
    const struct {
        const char* attributes;
        int width, height, edgeX, edgeY;
    } cases[] = {
        {" PageWidth=\"7530\" EdgeX=\"3E8\"", 30000, 29700, 1000, 1500},
        {" PageWidth=\"A411\"", 21000, 29700, 1500, 1500},                          // 42001
        {" EdgeX=\"11170\"", 21000, 29700, 1500, 1500},                            // 70000, not 4464
        {" EdgeY=\"0\"", 21000, 29700, 1500, 1500},                                // a zero edge
        {" EdgeX=\"-5\"", 21000, 29700, 1500, 1500},
        {" PageWidth=\"BB8\" EdgeX=\"5DC\"", 21000, 29700, 1500, 1500},            // no usable width
        {" Parsed=\"1\" PageHeight=\"E7F8\"", 21000, 59384, 1500, 1500},
    };
    // Numbers the files so each case reads its own unit and not one left by an earlier case.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::string path = UnitPath("values-" + std::to_string(n++));
        // The unit holds one diagram and one page with a single Fork, so exactly one element must
        // load and its page must carry one symbol.
        TestFolder::Write(path, std::string("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                    "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                                    "<Classdiagram Name=\"D\"><Page Name=\"P\"") +
                            c.attributes + "><Fork sid=\"f\" area=\"0,0,C8,1F4\"/></Page></Classdiagram>\r\n</uml>\r\n");
        const std::vector<int> loaded = ReadUnit(path, NewOwner());
        ASSERT_EQ(loaded.size(), 1u);
        const std::vector<int> pages = ChildElements(loaded[0]);
        ASSERT_EQ(pages.size(), 1u);
        ModelPage values;
        ASSERT_TRUE(FetchPage(pages[0], values));
        EXPECT_EQ(values.PageWidth, c.width);
        EXPECT_EQ(values.PageHeight, c.height);
        EXPECT_EQ(values.EdgeX, c.edgeX);
        EXPECT_EQ(values.EdgeY, c.edgeY);
        EXPECT_EQ(values.Parsed, 0);
        EXPECT_EQ(CountSymbols("PID", pages[0]), 1);
    }
    // Flushes the log first so the pending lines are in log.txt before it is read.
    theLog.FlushPending();
    const std::string log = TestFolder::Read(std::string(theModuleDir) + "log.txt");
    // The line names the page "P" and lists the values as read. For the EdgeX case the absent
    // width and height show at 21000 and 29700, and EdgeX shows 70000.
    EXPECT_NE(log.find("P: page values out of limits (21000, 29700, 70000, 1500)"), std::string::npos) << log;
}

// Pages made now take the page size of the options; a page read from a unit
// without a size keeps the fixed one, whatever the options say.
TEST_F(PageElement, NewPagesTakeTheConfiguredSize)
{
    // The options are saved and put back right after the read, before any ASSERT can return early,
    // so a failure can't leave the next test with a swapped page size.
    const int savedWidth = theSysConfig.m_nPageWidth, savedHeight = theSysConfig.m_nPageHeight;
    theSysConfig.m_nPageWidth = 29700;
    theSysConfig.m_nPageHeight = 21000;
    // Creating a Classdiagram makes one page along with it, and that page must also take the
    // options' size.
    const int diagram = Prototype("Classdiagram")->CreateElement(owner, "Wide", NewGuid(true).c_str(), nullptr);
    const std::vector<int> diagramPages = ChildElements(diagram);
    const int added = Prototype("Page")->CreateElement(diagram, "Second", NewGuid(true).c_str(), nullptr);
    // The script path for making a page must follow the options just like CreateElement.
    const int scripted = Prototype("Page")->InsertElementFields({"FID", std::to_string(diagram).c_str(), "Name", "S"});
    const std::string path = UnitPath("values-unsized");
    TestFolder::Write(path, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                            "<Classdiagram Name=\"D\"><Page Name=\"P\"></Page></Classdiagram>\r\n</uml>\r\n");
    // The unit's page has no size attributes. It must come out 21000 × 29700 even though the
    // options are set to 29700 × 21000 at this point.
    const std::vector<int> loaded = ReadUnit(path, NewOwner());
    theSysConfig.m_nPageWidth = savedWidth;
    theSysConfig.m_nPageHeight = savedHeight;
    ASSERT_EQ(diagramPages.size(), 1u);
    ASSERT_EQ(loaded.size(), 1u);
    const struct {
        int page, width, height;
    } cases[] = {
        {diagramPages[0], 29700, 21000},
        {added, 29700, 21000},
        {scripted, 29700, 21000},
        {ChildElements(loaded[0]).at(0), 21000, 29700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ModelPage values;
        ASSERT_TRUE(FetchPage(c.page, values));
        EXPECT_EQ(values.PageWidth, c.width);
        EXPECT_EQ(values.PageHeight, c.height);
    }
}

TEST_F(PageElement, ScriptsAreRefusedValuesOutsideTheLimits)
{
    CSymbol* pages = Prototype("Page");
    // Scripts are refused an EdgeX of 70000, the same value the loader replaces with defaults.
    EXPECT_FALSE(pages->UpdateElementFields(page, {"EdgeX", "70000"}));
    // A call that mixes a refused width with a rename is refused whole, and the name check below
    // shows it wrote nothing.
    EXPECT_FALSE(pages->UpdateElementFields(page, {"PageWidth", "3000", "Name", "Renamed"}));
    ModelT element;
    ASSERT_TRUE(FetchElementById(page, element));
    EXPECT_STRNE(element.Name, "Renamed") << "a refused call writes nothing";
    // 42000 is the largest width taken. Parsed is given 1 but must stay 0, so a script can't set
    // it.
    EXPECT_TRUE(pages->UpdateElementFields(page, {"PageWidth", "42000", "Name", "Renamed", "Parsed", "1"}));
    ModelPage values;
    ASSERT_TRUE(FetchPage(page, values));
    EXPECT_EQ(values.PageWidth, 42000);
    EXPECT_EQ(values.Parsed, 0);
    ASSERT_TRUE(FetchElementById(page, element));
    EXPECT_STREQ(element.Name, "Renamed");
    // GetElementField writes the field as decimal text into the buffer, up to its size, and
    // returns a positive count when it has a value.
    char text[32];
    EXPECT_GT(pages->GetElementField(element, "PageWidth", text, sizeof text), 0);
    EXPECT_STREQ(text, "42000");
    EXPECT_GT(pages->GetElementField(element, "Name", text, sizeof text), 0);
    EXPECT_STREQ(text, "Renamed");

    // On insert, a height of 59401 makes no page and returns 0, while 59400, the largest height
    // taken, returns the new element's ID.
    EXPECT_EQ(pages->InsertElementFields({"Name", "Big", "FID", std::to_string(diagram).c_str(), "PageHeight", "59401"}),
              0);
    const int made = pages->InsertElementFields({"Name", "Big", "FID", std::to_string(diagram).c_str(), "PageHeight", "59400"});
    ASSERT_GT(made, 0);
    ASSERT_TRUE(FetchPage(made, values));
    EXPECT_EQ(values.PageHeight, 59400);
}

TEST_F(PageElement, TheSymbolsAreWrittenEvenWithoutPageValues)
{
    // Places one Fork, then deletes the page's ModelPage row, so only the element and its symbols
    // remain.
    Place("Fork", RECT{1000, 1000, 2000, 1050});
    {
        // The block ends the cursor's life before the unit is written.
        dbTypedCursor<ModelPage> c(&ModelPage::TableInfo);
        ASSERT_GT(c.SelectByKey("ID", page), 0);
        theModelDb.RemoveRecord(&ModelPage::TableInfo, c.GetCurrentOid());
    }
    const std::string path = UnitPath("no-values");
    ASSERT_TRUE(WriteUnit(path, owner));
    const std::string text = TestFolder::Read(path);
    // Without a ModelPage row no page values are written, but the symbol must still be written.
    EXPECT_EQ(text.find("PageWidth"), std::string::npos);
    EXPECT_NE(text.find("<Fork sid="), std::string::npos);
}

TEST_F(PageElement, TheHelpPageListsTheValues)
{
    const std::string folder = std::string(VEXAL_TEST_OUTPUT) + "/symbols/html-page/";
    // Makes the output folder first; create_directories does nothing if it already exists.
    std::filesystem::create_directories(folder);
    ModelT element;
    ASSERT_TRUE(FetchElementById(page, element));
    ASSERT_TRUE(Prototype("Page")->WriteHtmlPage(folder.c_str(), element));
    // The help file is named "Page" plus the element ID plus ".htm" inside the given folder.
    const std::string text = TestFolder::Read(folder + "Page" + std::to_string(page) + ".htm");
    EXPECT_EQ(text.rfind("<html><head>", 0), 0u);
    EXPECT_NE(text.find("<td>Page</td>"), std::string::npos);
    // Each value is one table row with a grey label cell and its decimal value, here the fixture
    // page's default width of 21000 and EdgeY of 1500.
    EXPECT_NE(text.find("<tr><td bgcolor='lightgrey'>PageWidth</td><td>21000</td></tr>\r\n"), std::string::npos);
    EXPECT_NE(text.find("<tr><td bgcolor='lightgrey'>EdgeY</td><td>1500</td></tr>\r\n"), std::string::npos);
    // The file must end with the table and document closing tags. A file shorter than 24
    // characters makes substr throw, which fails the test.
    EXPECT_EQ(text.substr(text.size() - 24), "</table></body></html>\r\n");
}

} // namespace

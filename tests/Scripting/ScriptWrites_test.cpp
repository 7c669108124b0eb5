// What a script may write, run in the main window on a project with a
// nested unit, a nested unit whose file is missing, a library and three
// diagrams: the changes the browser and the property pane refuse are
// refused through the Database and Parser calls too, leaving every row and
// every file as it was; what they take reads back after a reopen; and a save
// never leaves a row out of its file silently.
#include "ScriptShell.h"

#include "../App/BrowserDriver.h"
#include "App/PropertyPane.h"
#include "Controls/OptionTreeCheckBoxItem.h"
#include "Controls/OptionTreeComboBoxItem.h"
#include "Controls/OptionTreeEditItem.h"

#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbQueryText.h"
#include "MemDB/dbTableInfo.h"
#include "Pub/XmlChars.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/PageState.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string kHeader = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

class ScriptWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.WriteFile("Demo/Demo.fup", kHeader + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n"
                                                   "<Model file=\"Demo.uml\"/>\r\n<Library file=\"lib/Base.uml\"/>\r\n"
                                                   "</Project>\r\n");
        shell.WriteFile("Demo/Demo.uml",
                        UnitFile("<Package Name=\"Core\" GUID=\"P1\">\r\n"
                             "<Class Name=\"Alpha\" GUID=\"C1\"/>\r\n"
                             "<Class Name=\"Beta\" GUID=\"C2\"/>\r\n"
                             "<Class Name=\"Customer\" GUID=\"C3\"/>\r\n"
                             "<Class Name=\"Gamma\" GUID=\"C4\">\r\n"
                             "<Attribute Name=\"size\" GUID=\"A1\"/>\r\n"
                             "<Operation Name=\"run\" GUID=\"O1\">\r\n"
                             "<Parameter Name=\"arg\" GUID=\"R1\"/>\r\n"
                             "</Operation>\r\n"
                             "</Class>\r\n"
                             "<Stereotype Name=\"Entity\" GUID=\"T1\"/>\r\n"
                             "<Usecase Name=\"Pay\" GUID=\"U1\"/>\r\n"
                             "<Dependency Name=\"uses\" GUID=\"E1\"/>\r\n"
                             "</Package>\r\n"
                             "<Package Name=\"Billing\" File=\"Billing.uml\" GUID=\"P2\"/>\r\n"
                             "<Package Name=\"Broken\" File=\"Broken.uml\" GUID=\"P3\"/>\r\n"
                             "<Package Name=\"Sub\" File=\"Sub.uml\" GUID=\"P4\"/>\r\n"
                             "<Classdiagram Name=\"D\" GUID=\"D1\">\r\n"
                             "<Page Name=\"Page1\" GUID=\"G1\">\r\n"
                             "<Class sid=\"S1\" mid=\"C1\" area=\"7D0,7D0,2710,1770\" txtarea=\"7D0,7D0,2710,1770\" "
                             "text=\"Alpha\"/>\r\n"
                             "<Class sid=\"S2\" mid=\"C2\" area=\"3A98,7D0,4E20,1770\" txtarea=\"3A98,7D0,4E20,1770\" "
                             "text=\"Beta\"/>\r\n"
                             "<Class sid=\"S4\" mid=\"C3\" area=\"7D0,2710,2710,3A98\" txtarea=\"7D0,2710,2710,3A98\" "
                             "text=\"Customer\"/>\r\n"
                             "<Dependency sid=\"S3\" mid=\"E1\" area=\"1770,1770,1770,2710\" txtarea=\"1770,1770,1770,2710\" "
                             "src=\"S1\" dest=\"S4\"/>\r\n"
                             "</Page>\r\n"
                             "<Page Name=\"Page2\" GUID=\"G2\"/>\r\n"
                             "</Classdiagram>\r\n"
                             "<Classdiagram Name=\"E\" GUID=\"D2\">\r\n"
                             "<Page Name=\"Other\" GUID=\"G3\"/>\r\n"
                             "</Classdiagram>\r\n"));
        shell.WriteFile("Demo/Billing.uml", UnitFile("<Class Name=\"Invoice\" GUID=\"I1\"/>\r\n"
                                                 "<Classdiagram Name=\"B\" GUID=\"D3\">\r\n"
                                                 "<Page Name=\"BillPage\" GUID=\"G4\">\r\n"
                                                 "<Class sid=\"S5\" mid=\"C1\" area=\"7D0,7D0,2710,1770\" "
                                                 "txtarea=\"7D0,7D0,2710,1770\" text=\"Alpha\"/>\r\n"
                                                 "</Page>\r\n"
                                                 "</Classdiagram>\r\n"));
        // Sub.uml loads but for a tag that names no metaclass: it did not load whole.
        shell.WriteFile("Demo/Sub.uml", UnitFile("<Class Name=\"S\" GUID=\"SC\"/>\r\n"
                                             "<Classdiagram Name=\"SD\" GUID=\"SD1\">\r\n"
                                             "<Page Name=\"SubPage\" GUID=\"SG\">\r\n"
                                             "<Class sid=\"S6\" mid=\"SC\" area=\"7D0,7D0,2710,1770\" "
                                             "txtarea=\"7D0,7D0,2710,1770\" text=\"S\"/>\r\n"
                                             "<Class sid=\"S7\" mid=\"C4\" area=\"3A98,7D0,4E20,1770\" "
                                             "txtarea=\"3A98,7D0,4E20,1770\" text=\"Gamma\"/>\r\n"
                                             "</Page>\r\n"
                                             "</Classdiagram>\r\n"
                                             "<Gadget/>\r\n"));
        shell.WriteFile("Demo/lib/Base.uml", UnitFile("<Package Name=\"Shared\" GUID=\"L1\">\r\n"
                                                  "<Class Name=\"Money\" GUID=\"L2\"/>\r\n"
                                                  "</Package>\r\n"));
        ASSERT_TRUE(shell.Start({ shell.Folder() + "Demo/Demo.fup" }));
        ASSERT_EQ(shell.Run("print('open')"), Lines{ "open" });
        ASSERT_FALSE(ProjectStore::IsModified());
    }

    // A case may end with changes unsaved; the next one starts from a
    // project store that holds none of them.
    void TearDown() override { ProjectStore::Close(); }

    static int ElementId(const char* name)
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        return c.SelectByKey("Name", name) == 1 ? c->ID : 0;
    }
    static int SymbolId(const char* sguid)
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        return c.SelectByKey("SGUID", sguid) == 1 ? c->ID : 0;
    }
    static std::string Id(const char* name) { return std::to_string(ElementId(name)); }

    // Every column of every row, in ID order.
    template <class Row>
    static std::string Table()
    {
        std::string text;
        dbQueryText q;
        q.Append(dbFragText, "order by ID");
        dbTypedCursor<Row> c(&Row::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0)
            do {
                const dbFieldInfo* fd = Row::TableInfo.columns;
                do {
                    char buffer[256] = "";
                    GetFieldText(fd->name, &Row::TableInfo, c.GetRecord(), buffer, sizeof buffer);
                    text += std::string(fd->name) + "=" + buffer + ";";
                } while ((fd = fd->next) != Row::TableInfo.columns);
                text += "\n";
            } while (c.Next());
        return text;
    }
    static std::string Model()
    {
        return Table<ModelT>() + Table<SymbolT>() + Table<ModelPage>() + Table<ModelClass>() + Table<ModelAttribute>() +
               Table<ModelOperation>() + Table<ModelParameter>() + Table<ModelUsecase>();
    }

    // Every file of the project folder, by path, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(shell.Folder() + "Demo"))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                files[entry.path().string()] = bytes.str();
            }
        return files;
    }

    // A row as the script host names it, by the identifier that survives a
    // reopen: an element by its GUID, a symbol by its SGUID.
    struct Row {
        bool element;
        std::string identifier;
        bool operator<(const Row& o) const { return std::tie(element, identifier) < std::tie(o.element, o.identifier); }
    };
    using Written = std::map<std::pair<Row, std::string>, std::string>;

    static std::string Text(const char* text) { return text ? text : ""; }
    // The roots take a new GUID at each open: they go by their name.
    static std::string ElementGuid(int id)
    {
        ModelT row;
        if (!FetchElementById(id, row))
            return "";
        return Text(row.Type) == "Syspackage" ? "root " + Text(row.Name) : Text(row.GUID);
    }
    static std::string SymbolGuid(int id)
    {
        SymbolT row;
        return FetchSymbolById(id, row) ? Text(row.SGUID) : "";
    }
    static int IdOf(const Row& row)
    {
        if (row.element) {
            ModelT found;
            return FetchElementByGuid(row.identifier.c_str(), found) ? found.ID : 0;
        }
        return SymbolId(row.identifier.c_str());
    }
    static bool IsColumn(const std::string& column, const char* name) { return strcasecmp(column.c_str(), name) == 0; }

    // What the column of the row reads; FID and PID read as the identifier
    // of the row they name, which survives a reopen.
    static std::string ReadBack(const Row& row, const std::string& column)
    {
        char buffer[512] = "";
        if (row.element) {
            ModelT element;
            CSymbol* prototype = nullptr;
            if (!FetchElementByGuid(row.identifier.c_str(), element) || !FindMetaclass(element.Type, prototype))
                return "<missing>";
            if (IsColumn(column, "FID"))
                return ElementGuid(element.FID);
            prototype->GetElementField(element, column.c_str(), buffer, sizeof buffer);
            return buffer;
        }
        SymbolT symbol;
        if (!FetchSymbolById(SymbolId(row.identifier.c_str()), symbol))
            return "<missing>";
        if (IsColumn(column, "PID"))
            return ElementGuid(symbol.PID);
        if (IsColumn(column, "FID"))
            return SymbolGuid(symbol.FID);
        if (IsColumn(column, "ItemState"))
            return StoredState(std::to_string(symbol.ItemState));
        GetFieldText(column.c_str(), &SymbolT::TableInfo, &symbol, buffer, sizeof buffer);
        return buffer;
    }
    // A symbol's ItemState bits from 16 up hold its state of the moment
    // (nested symbols, read-only, selected), which no file keeps.
    static std::string StoredState(const std::string& value) { return std::to_string(std::atoi(value.c_str()) & 15); }
    // What a value written into the column reads as, named as ReadBack names it.
    static std::string AsRead(const Row& row, const std::string& column, const std::string& value)
    {
        if (IsColumn(column, "PID") || (row.element && IsColumn(column, "FID")))
            return ElementGuid(std::atoi(value.c_str()));
        if (IsColumn(column, "FID"))
            return SymbolGuid(std::atoi(value.c_str()));
        if (!row.element && IsColumn(column, "ItemState"))
            return StoredState(value);
        return value;
    }

    // Every integer and text column of the tables.
    static std::vector<std::string> Columns(const std::vector<dbTableInfo*>& tables)
    {
        std::vector<std::string> columns;
        for (dbTableInfo* table : tables) {
            const dbFieldInfo* fd = table->columns;
            do
                if (FindColumn(table, fd->name) == fd)
                    columns.push_back(fd->name);
            while ((fd = fd->next) != table->columns);
        }
        return columns;
    }

    // Each metaclass of elements once, with its prototype and the first
    // element of the fixture that may own one; a metaclass none may own is
    // left out. The registry lists a metaclass again each time a shell of
    // the process reads the metamodel.
    struct ElementKind {
        std::string key;
        CSymbol* prototype;
        int owner;
    };
    static std::vector<ElementKind> ElementKinds()
    {
        std::vector<int> owners{ theModelRootId };
        for (const char* name : { "Core", "Gamma", "run", "size", "D", "Page1", "Pay", "uses" })
            owners.push_back(ElementId(name));
        std::vector<ElementKind> kinds;
        for (const std::string& key : std::set<std::string>(GetMetaclassNames().begin(), GetMetaclassNames().end())) {
            CSymbol* prototype = nullptr;
            if (!FindMetaclass(key.c_str(), prototype) || prototype->GetMmc() == MMC_NONE)
                continue;
            const auto owner =
                std::find_if(owners.begin(), owners.end(), [&](int id) { return prototype->CanBeChildOf(id); });
            if (owner != owners.end())
                kinds.push_back({ key, prototype, *owner });
        }
        return kinds;
    }

    // Closes and opens the project again: every unit but the one whose file
    // is missing loads whole, and every value written reads back.
    void ReopenAndReadBack(const Written& written)
    {
        ClearMessages();
        const size_t before = shell.Messages().size();
        const Lines out = shell.Run("var a = new Application(); print(a.closeProject(), a.openProject('" +
                                    shell.Folder() + "Demo/Demo.fup'))");
        ASSERT_FALSE(out.empty());
        ASSERT_EQ(out.back(), "true true");
        const Lines messages = shell.Messages();
        for (size_t i = before; i < messages.size(); ++i)
            EXPECT_TRUE(messages[i].find("Fail to load") == std::string::npos ||
                        messages[i].find("Broken.uml") != std::string::npos ||
                        messages[i].find("Sub.uml") != std::string::npos)
                << messages[i];
        for (const auto& [at, value] : written)
            EXPECT_EQ(ReadBack(at.first, at.second), value)
                << (at.first.element ? "element " : "symbol ") << at.first.identifier << " " << at.second;
    }

    void RandomWrites(unsigned seed, int batches, int writes, const std::vector<std::string>& moreElements,
                      const std::vector<std::string>& moreSymbols);

    // The Messages pane keeps its last 300 lines; a long case empties it so
    // that the lines a script adds can be told.
    void ClearMessages() { shell.Frame()->GetMessageList().ResetContent(); }

    // Runs the settings and the call, then a save; whether the call took the
    // write. A refused write leaves the model and every file as they were.
    bool Write(const std::string& settings, const std::string& call, const std::string& what)
    {
        ClearMessages();
        const std::string model = Model();
        const std::map<std::string, std::string> files = Files();
        const Lines out = shell.Run("var d = new Database(); var p = new Parser(); var a = new Application();\n" +
                                    settings + "\nprint(" + call + ", a.saveProject())");
        const std::string answer = out.empty() ? "" : out.back();
        if (answer == "true true")
            return true;
        EXPECT_EQ(answer, "false true") << what;
        EXPECT_EQ(Model(), model) << what;
        EXPECT_EQ(Files(), files) << what;
        return false;
    }

    ScriptShell shell;
};

// Each repro of a change the browser and the pane refuse: the call answers
// false (or 0), the save that follows answers true with nothing to write,
// and the model and every file stay byte for byte as they were.
TEST_F(ScriptWrites, RefusedChangesLeaveTheModelAndEveryFileAsTheyWere)
{
    const std::string core = Id("Core"), alpha = Id("Alpha"), customer = Id("Customer"), broken = Id("Broken");
    const std::string integer = Id("Integer"), page1 = Id("Page1");
    const std::string s1 = std::to_string(SymbolId("S1")), s2 = std::to_string(SymbolId("S2"));
    const std::string s3 = std::to_string(SymbolId("S3"));
    const struct {
        const char* what;
        std::string call; // the settings, then the call whose answer is printed
        const char* answer;
    } cases[] = {
        { "Type no metaclass", "d.setColumn('Type', 'NoSuchType'); d.updateModel('Package', " + core + ")", "false" },
        { "Type another metaclass", "d.setColumn('Type', 'Class'); d.updateModel('Package', " + core + ")", "false" },
        { "PID a class", "d.setColumn('PID', " + alpha + "); d.updateSymbol(" + s1 + ")", "false" },
        { "PID missing", "d.setColumn('PID', 999999); d.updateSymbol(" + s1 + ")", "false" },
        { "PID another diagram's page", "d.setColumn('PID', " + Id("Other") + "); d.updateSymbol(" + s1 + ")", "false" },
        { "PID on insert", "d.setColumn('PID', " + alpha + ", 'x2', 10, 'y2', 10); d.insertSymbol('Class')", "0" },
        { "FID a library package", "d.setColumn('FID', " + Id("Shared") + "); d.updateModel('Class', " + customer + ")",
          "false" },
        { "FID the library", "d.setColumn('FID', a.libraryId); d.updateModel('Class', " + customer + ")", "false" },
        { "FID the predefined elements", "d.setColumn('FID', a.predefinedId); d.updateModel('Class', " + customer + ")",
          "false" },
        { "FID the project root", "d.setColumn('FID', " + std::to_string(theProjectRootId) + "); d.updateModel('Class', " +
                                      customer + ")",
          "false" },
        { "FID a library element moved out", "d.setColumn('FID', " + core + "); d.updateModel('Class', " + Id("Money") + ")",
          "false" },
        { "FID an owner of other metaclasses", "d.setColumn('FID', " + alpha + "); d.updateModel('Class', " + Id("Billing") + ")",
          "false" },
        { "FID on insert", "d.setColumn('Name', 'Lost', 'FID', a.libraryId); d.insertModel('Class')", "0" },
        { "GUID on insert", "d.setColumn('Name', 'Twin', 'FID', " + core + ", 'GUID', 'C2'); d.insertModel('Class')", "0" },
        { "GUID on update", "d.setColumn('GUID', 'C2'); d.updateModel('Class', " + alpha + ")", "false" },
        { "SGUID on update", "d.setColumn('SGUID', 'S2'); d.updateSymbol(" + s1 + ")", "false" },
        { "File onto another unit's file", "d.setColumn('File', 'Billing.uml'); d.updateModel('Class', " + customer + ")",
          "false" },
        { "File of a new unit", "d.setColumn('File', 'Split.uml'); d.updateModel('Package', " + core + ")", "false" },
        { "File on insert", "d.setColumn('Name', 'Unit', 'FID', " + core + ", 'File', 'Billing.uml'); d.insertModel('Package')",
          "0" },
        { "ItemState of a predefined class", "d.setColumn('ItemState', 0); d.updateModel('Class', " + integer + ")", "false" },
        { "FID of a predefined class", "d.setColumn('FID', " + core + "); d.updateModel('Class', " + integer + ")", "false" },
        { "Name of a predefined class", "d.setColumn('Name', 'IntegerRenamed'); d.updateModel('Class', " + integer + ")",
          "false" },
        { "Name of a library class", "d.setColumn('Name', 'MoneyRenamed'); d.updateModel('Class', " + Id("Money") + ")",
          "false" },
        { "ItemState of a library class", "d.setColumn('ItemState', 0); d.updateModel('Class', " + Id("Money") + ")",
          "false" },
        { "GUID emptied", "d.setColumn('GUID', ''); d.updateModel('Class', " + alpha + ")", "false" },
        { "GUID changed", "d.setColumn('GUID', 'Fresh'); d.updateModel('Class', " + alpha + ")", "false" },
        { "SGUID emptied", "d.setColumn('SGUID', ''); d.updateSymbol(" + s1 + ")", "false" },
        { "SGUID changed", "d.setColumn('SGUID', 'Fresh'); d.updateSymbol(" + s1 + ")", "false" },
        { "ID", "d.setColumn('ID', 5); d.updateModel('Class', " + alpha + ")", "false" },
        { "MMC", "d.setColumn('MMC', 0); d.updateModel('Class', " + alpha + ")", "false" },
        { "MSC", "d.setColumn('MSC', 3); d.updateSymbol(" + s1 + ")", "false" },
        { "a column no row has", "d.setColumn('Colour', 'red'); d.updateModel('Class', " + alpha + ")", "false" },
        { "another metaclass's handler", "d.setColumn('Name', 'Twin'); d.updateModel('Package', " + alpha + ")", "false" },
        { "Visibility 127", "d.setColumn('Visibility', 127); d.updateModel('Class', " + alpha + ")", "false" },
        { "Visibility -128", "d.setColumn('Visibility', -128); d.updateModel('Class', " + alpha + ")", "false" },
        { "Visibility not a number", "d.setColumn('Visibility', 'public'); d.updateModel('Class', " + alpha + ")", "false" },
        { "Associationkind 127", "d.setColumn('Associationkind', 127); d.updateModel('Attribute', " + Id("size") + ")",
          "false" },
        { "Virtuality -128", "d.setColumn('Virtuality', -128); d.updateModel('Operation', " + Id("run") + ")", "false" },
        { "Abstract 2", "d.setColumn('Abstract', 2); d.updateModel('Class', " + alpha + ")", "false" },
        { "Stereotype no stereotype", "d.setColumn('Stereotype', 'C2'); d.updateModel('Class', " + alpha + ")", "false" },
        { "Use naming nothing", "d.setColumn('Use', 'Nothing'); d.updateModel('Attribute', " + Id("size") + ")", "false" },
        { "Text of a symbol of an element", "d.setColumn('Text', 'Other'); d.updateSymbol(" + s1 + ")", "false" },
        { "ItemState bit no pane row shows", "d.setColumn('ItemState', 64); d.updateSymbol(" + s1 + ")", "false" },
        { "FID a unit that did not load whole", "d.setColumn('FID', " + broken + "); d.updateModel('Class', " + customer + ")",
          "false" },
        { "insert into a unit that did not load whole", "d.setColumn('Name', 'Lost', 'FID', " + broken + "); d.insertModel('Class')",
          "0" },
        { "insertItem name with a control character", "p; p.insertItem('Class', " + core + ", 'a\\u0001b', '')", "0" },
        { "insertItem GUID with a control character", "p; p.insertItem('Class', " + core + ", 'Lost', 'G\\u0002')", "0" },
        { "insertItem used GUID naming nothing", "p; p.insertItem('Attribute', " + alpha + ", 'n', '', 'Nothing')", "0" },
        { "insertItem name with a NUL", "p; p.insertItem('Class', " + core + ", 'a\\u0000b', '', '')", "0" },
        { "insertItem name with a lone high surrogate", "p; p.insertItem('Class', " + core + ", 'x\\ud800y', '', '')", "0" },
        { "insertItem name with a lone low surrogate", "p; p.insertItem('Class', " + core + ", 'x\\udc00', '', '')", "0" },
        { "insertItem GUID with a lone surrogate", "p; p.insertItem('Class', " + core + ", 'Lost', 'G\\ud800')", "0" },
        { "insertItem name with a line break", "p; p.insertItem('Class', " + core + ", 'a\\nb', '')", "0" },
        { "insertItem name with a tab", "p; p.insertItem('Class', " + core + ", 'a\\tb', '')", "0" },
        { "insertItem used GUID a package", "p; p.insertItem('Attribute', " + alpha + ", 'n', '', 'P1')", "0" },
        { "Name with a line break", "d.setColumn('Name', 'a\\r\\nb'); d.updateModel('Class', " + alpha + ")", "false" },
        { "Name with DEL", "d.setColumn('Name', 'a\\u007fb'); d.updateModel('Class', " + alpha + ")", "false" },
        { "Name with NEL", "d.setColumn('Name', 'a\\u0085b'); d.updateModel('Class', " + alpha + ")", "false" },
        { "Multiplicity with a tab", "d.setColumn('Multiplicity', '0..\\t1'); d.updateModel('Attribute', " + Id("size") + ")",
          "false" },
        { "insertModel Name with a line break", "d.setColumn('Name', 'a\\nb', 'FID', " + core + "); d.insertModel('Class')", "0" },
        { "Use a package", "d.setColumn('Use', 'P1'); d.updateModel('Attribute', " + Id("size") + ")", "false" },
        { "Use a diagram", "d.setColumn('Use', 'D1'); d.updateModel('Attribute', " + Id("size") + ")", "false" },
        { "Use a page", "d.setColumn('Use', 'G1'); d.updateModel('Attribute', " + Id("size") + ")", "false" },
        { "Use an operation", "d.setColumn('Use', 'O1'); d.updateModel('Parameter', " + Id("arg") + ")", "false" },
        { "Use a stereotype", "d.setColumn('Use', 'T1'); d.updateModel('Parameter', " + Id("arg") + ")", "false" },
        { "insertSymbol Page", "d.setColumn('PID', " + page1 + ", 'x2', 10, 'y2', 10); d.insertSymbol('Page')", "0" },
        { "insertSymbol Classdiagram", "d.setColumn('PID', " + page1 + ", 'x2', 10, 'y2', 10); d.insertSymbol('Classdiagram')",
          "0" },
        { "insertSymbol Parameter", "d.setColumn('PID', " + page1 + ", 'x2', 10, 'y2', 10); d.insertSymbol('Parameter')", "0" },
        { "insertSymbol of an element another symbol kind shows",
          "d.setColumn('PID', " + page1 + ", 'x2', 10, 'y2', 10, 'GUID', 'P1'); d.insertSymbol('Class')", "0" },
        { "insertSymbol of a missing element",
          "d.setColumn('PID', " + page1 + ", 'x2', 10, 'y2', 10, 'GUID', 'Nothing'); d.insertSymbol('Class')", "0" },
        { "line end on another page", "d.setColumn('SrcID', 'S5'); d.updateSymbol(" + s3 + ")", "false" },
        { "line end naming nothing", "d.setColumn('DestID', 'Nothing'); d.updateSymbol(" + s3 + ")", "false" },
        { "line end emptied", "d.setColumn('SrcID', ''); d.updateSymbol(" + s3 + ")", "false" },
        { "line moved off its ends' page", "d.setColumn('PID', " + Id("Page2") + "); d.updateSymbol(" + s3 + ")", "false" },
        { "a line's end box moved to another page", "d.setColumn('PID', " + Id("Page2") + "); d.updateSymbol(" +
                                                        std::to_string(SymbolId("S4")) + ")",
          "false" },
        { "line inserted without ends", "d.setColumn('PID', " + page1 + ", 'x2', 10, 'y2', 10); d.insertSymbol('Dependency')",
          "0" },
        { "ends on a box", "d.setColumn('SrcID', 'S2'); d.updateSymbol(" + s1 + ")", "false" },
        { "a box into a line", "d.setColumn('FID', " + s3 + "); d.updateSymbol(" + s2 + ")", "false" },
        { "a box into another class's box", "d.setColumn('FID', " + s1 + "); d.updateSymbol(" + s2 + ")", "false" },
        { "Use on a class", "d.setColumn('Use', 'C2'); d.updateModel('Class', " + alpha + ")", "false" },
        { "Navigable on an attribute", "d.setColumn('Navigable', 1); d.updateModel('Attribute', " + Id("size") + ")",
          "false" },
        { "Name in a unit that did not load whole", "d.setColumn('Name', 'T'); d.updateModel('Class', " + Id("S") + ")",
          "false" },
        { "Name of the root of a unit that did not load whole",
          "d.setColumn('Name', 'T'); d.updateModel('Package', " + Id("Sub") + ")", "false" },
        { "a box moved on a page of a unit that did not load whole",
          "d.setColumn('x1', 100); d.updateSymbol(" + std::to_string(SymbolId("S6")) + ")", "false" },
        { "a box onto a page of a unit that did not load whole",
          "d.setColumn('PID', " + Id("SubPage") + ", 'x2', 10, 'y2', 10); d.insertSymbol('Class')", "0" },
    };
    const std::string model = Model();
    const std::map<std::string, std::string> files = Files();
    shell.Run("var d = new Database(); var a = new Application(); var p = new Parser();");
    for (const auto& c : cases) {
        const size_t last = c.call.rfind("; ") + 2;
        const Lines out = shell.Run(c.call.substr(0, last) + "print(" + c.call.substr(last) + ", a.saveProject())");
        EXPECT_EQ(out.empty() ? "" : out.back(), std::string(c.answer) + " true") << c.what;
        EXPECT_FALSE(ProjectStore::IsModified()) << c.what;
        EXPECT_EQ(Model(), model) << c.what;
        EXPECT_EQ(Files(), files) << c.what;
    }
}

// The neighbours that go through: a move into the model's root and a
// symbol moved to another page of its diagram are saved with the units
// that held them and hold them now, and come back so after a reopen.
TEST_F(ScriptWrites, AllowedMovesAreSavedWhole)
{
    EXPECT_EQ(shell.Run("var d = new Database(); var a = new Application();\n"
                        "d.setColumn('FID', a.modelId); var moved = d.updateModel('Class', " + Id("Customer") + ");\n"
                        "d.setColumn('PID', " + Id("Page2") + "); print(moved, d.updateSymbol(" +
                        std::to_string(SymbolId("S2")) + "), a.saveProject())"),
              Lines{ "true true true" });
    EXPECT_EQ(shell.Run("print(a.closeProject(), a.openProject('" + shell.Folder() + "Demo/Demo.fup'))"),
              (Lines{ "Fail to load Broken.uml: the file does not exist",
                      "Fail to load Sub.uml: the tag \"Gadget\" names no metaclass", "true true" }));
    dbTypedCursor<ModelT> customer(&ModelT::TableInfo);
    ASSERT_EQ(customer.SelectByKey("Name", "Customer"), 1);
    EXPECT_EQ(customer->FID, theModelRootId);
    dbTypedCursor<SymbolT> beta(&SymbolT::TableInfo);
    ASSERT_EQ(beta.SelectByKey("SGUID", "S2"), 1);
    EXPECT_EQ(beta->PID, ElementId("Page2"));
    EXPECT_GT(ElementId("Invoice"), 0);
    EXPECT_GT(ElementId("Money"), 0);
}

// A row no file would hold, made here behind the scripts' back, is named in
// Messages; the save answers false and writes no unit that would lose it.
TEST_F(ScriptWrites, ASaveThatWouldLeaveARowOutIsRefused)
{
    {
        dbTypedCursor<ModelT> cursor(&ModelT::TableInfo, dbCursorForUpdate);
        ASSERT_EQ(cursor.SelectByKey("Name", "Core"), 1);
        ModelT row = *cursor.GetRecord();
        row.Type = "NoSuchType";
        theModelDb.UpdateRecord(cursor.GetCurrentOid(), &ModelT::TableInfo, &row);
        theModelDb.Commit();
    }
    const std::map<std::string, std::string> files = Files();
    EXPECT_EQ(shell.Run("var d = new Database(); d.setColumn('Name', 'Renamed');\n"
                        "print(d.updateModel('Class', " + Id("Alpha") + "), new Application().saveProject())"),
              (Lines{ "Not written: the element \"Core\" (ID " + Id("Core") +
                          ") has the type \"NoSuchType\", which names no metaclass; no file would hold it",
                      "Not saved " + shell.Folder() + "Demo/Demo.uml: the save would leave out rows named above; the "
                                                      "file was left as it was",
                      "true false" }));
    EXPECT_EQ(Files(), files);
    EXPECT_TRUE(ProjectStore::IsModified());
}


// Every column of every table the script host writes, on an element of each
// kind (the library's and a predefined one among them), a box and a line,
// and on new rows: each write either reads back after the save and a
// reopen, or answers false (or 0) with the model and every file unchanged.
// The values are those a script tries first and those that broke files.
TEST_F(ScriptWrites, EveryColumnReadsBackAfterAReopenOrChangesNothing)
{
    const std::vector<std::string> texts{ "Changed", "", "C2", "S2", "T1" };
    const std::vector<std::string> numbers{ "0", "1", "127", "-128" };
    // For the columns that name rows: an owner, a unit, one that did not
    // load whole, a page, the library's package, a box.
    const std::vector<std::string> places{ Id("Core"),  Id("Billing"), Id("Broken"),
                                           Id("Page2"), Id("Shared"),  std::to_string(SymbolId("S2")) };
    const auto valuesOf = [&](const std::vector<dbTableInfo*>& tables, const std::string& column) {
        std::vector<std::string> values;
        for (dbTableInfo* table : tables)
            if (const dbFieldInfo* fd = FindColumn(table, column.c_str()))
                values = fd->appType == dbFieldInfo::tpString ? texts : numbers;
        if (IsColumn(column, "FID") || IsColumn(column, "PID"))
            values.insert(values.end(), places.begin(), places.end());
        return values;
    };
    const struct {
        const char* handler; // "" for a symbol
        const char* identifier;
        std::vector<dbTableInfo*> tables;
    } rows[] = {
        { "Class", "C1", { &ModelT::TableInfo, &ModelClass::TableInfo } },
        { "Package", "P1", { &ModelT::TableInfo } },
        { "Classdiagram", "D1", { &ModelT::TableInfo } },
        { "Page", "G1", { &ModelT::TableInfo, &ModelPage::TableInfo } },
        { "Attribute", "A1", { &ModelT::TableInfo, &ModelAttribute::TableInfo } },
        { "Operation", "O1", { &ModelT::TableInfo, &ModelOperation::TableInfo } },
        { "Parameter", "R1", { &ModelT::TableInfo, &ModelParameter::TableInfo } },
        { "Usecase", "U1", { &ModelT::TableInfo, &ModelOperation::TableInfo, &ModelUsecase::TableInfo } },
        { "Class", "L2", { &ModelT::TableInfo, &ModelClass::TableInfo } },
        { "Class", "VxTypeInteger000000003", { &ModelT::TableInfo, &ModelClass::TableInfo } },
        { "", "S1", { &SymbolT::TableInfo } },
        { "", "S3", { &SymbolT::TableInfo } },
    };
    Written written;
    for (const auto& r : rows) {
        const Row row{ *r.handler != 0, r.identifier };
        for (const std::string& column : Columns(r.tables))
            for (const std::string& value : valuesOf(r.tables, column)) {
                const std::string id = std::to_string(IdOf(row));
                const std::string call = row.element ? "d.updateModel('" + std::string(r.handler) + "', " + id + ")"
                                                     : "d.updateSymbol(" + id + ")";
                const std::string what = std::string(r.identifier) + " " + column + "=" + value;
                const std::string expected = AsRead(row, column, value);
                if (Write("d.setColumn('" + column + "', '" + value + "');", call, what))
                    written[{ row, column }] = expected;
            }
    }
    // New rows, each under a GUID or SGUID of its own unless the column
    // written is that one; the box of a new symbol is laid out when its
    // page loads, so its place is not compared.
    const std::string core = Id("Core"), page1 = Id("Page1");
    int made = 0;
    for (const std::string& column : Columns({ &ModelT::TableInfo, &ModelClass::TableInfo }))
        for (const std::string& value : valuesOf({ &ModelT::TableInfo, &ModelClass::TableInfo }, column)) {
            const std::string own = "N" + std::to_string(++made);
            const Row row{ true, IsColumn(column, "GUID") ? value : own };
            const std::string expected = AsRead(row, column, value);
            if (Write("d.setColumn('FID', " + core + ", 'GUID', '" + own + "', '" + column + "', '" + value + "');",
                      "d.insertModel('Class') > 0", "new class " + column + "=" + value) &&
                !row.identifier.empty())
                written[{ row, column }] = expected;
        }
    for (const std::string& column : Columns({ &SymbolT::TableInfo }))
        for (const std::string& value : valuesOf({ &SymbolT::TableInfo }, column)) {
            const std::string own = "M" + std::to_string(++made);
            const Row row{ false, IsColumn(column, "SGUID") ? value : own };
            const std::string expected = AsRead(row, column, value);
            if (Write("d.setColumn('PID', " + page1 + ", 'x2', 100, 'y2', 100, 'SGUID', '" + own + "', '" + column +
                          "', '" + value + "');",
                      "d.insertSymbol('Class') > 0", "new box " + column + "=" + value) &&
                !row.identifier.empty() && !IsColumn(column, "x1") && !IsColumn(column, "y1") &&
                !IsColumn(column, "x2") && !IsColumn(column, "y2"))
                written[{ row, column }] = expected;
        }
    for (const char* metaclass : { "Class", "Package", "Stereotype", "Attribute", "Operation", "Parameter", "Page",
                                   "Classdiagram" }) {
        const std::string own = "K" + std::to_string(++made);
        if (Write("d.setColumn('PID', " + page1 + ", 'x2', 100, 'y2', 100, 'SGUID', '" + own + "');",
                  "d.insertSymbol('" + std::string(metaclass) + "') > 0", std::string("new symbol ") + metaclass))
            written[{ Row{ false, own }, "Type" }] = metaclass;
    }
    EXPECT_FALSE(written.empty());
    ReopenAndReadBack(written);
}

// Random writes through the script host on the fixture: a random row of any
// table, a random column of its tables and a random value, including those
// that broke files. After each batch the project is saved and opened again:
// every unit but the two that did not load whole loads whole, and every
// value taken reads back.
void ScriptWrites::RandomWrites(unsigned seed, int batches, int writes, const std::vector<std::string>& moreElements,
                                const std::vector<std::string>& moreSymbols)
{
    std::mt19937 random(seed);
    const auto pick = [&random](const auto& from) { return from[random() % from.size()]; };
    std::vector<std::string> elements{ "P1", "C1", "C2", "C3", "C4", "A1", "O1", "R1", "T1", "U1", "E1", "P2",
                                       "P3", "D1", "G1", "G2", "D2", "G3", "I1", "D3", "G4", "L1", "L2",
                                       "VxTypeInteger000000003" };
    std::vector<std::string> symbols{ "S1", "S2", "S3", "S4", "S5" };
    elements.insert(elements.end(), moreElements.begin(), moreElements.end());
    symbols.insert(symbols.end(), moreSymbols.begin(), moreSymbols.end());
    const std::vector<std::string> columns =
        Columns({ &ModelT::TableInfo, &ModelPage::TableInfo, &ModelClass::TableInfo, &ModelAttribute::TableInfo,
                  &ModelOperation::TableInfo, &ModelParameter::TableInfo, &ModelUsecase::TableInfo });
    const std::vector<std::string> symbolColumns = Columns({ &SymbolT::TableInfo });
    const std::vector<std::string> words{ "",   "X",  "C1", "C2", "S1", "S2", "S5", "T1", "Class", "Broken.uml",
                                          "-1", "0",  "1",  "2",  "3",  "4",  "127", "-128", "32767", "100000",
                                          "-2147483648", "VxTypeInteger000000003" };
    const std::vector<std::string> handlers{ "Class", "Package", "Page", "Attribute", "Usecase" };
    Written written;
    for (int batch = 0; batch < batches; ++batch) {
        // Row IDs change with each reopen; values that name rows are drawn
        // from this batch's IDs.
        std::vector<std::string> values = words;
        for (const std::string& guid : elements)
            values.push_back(std::to_string(IdOf({ true, guid })));
        for (const std::string& sguid : symbols)
            values.push_back(std::to_string(SymbolId(sguid.c_str())));
        struct Try {
            Row row;
            std::string column, value;
        };
        std::vector<Try> tries;
        std::string script = "var d = new Database(); var r = [];\n";
        for (int i = 0; i < writes; ++i) {
            const int kind = int(random() % 10);
            const std::string value = pick(values);
            if (kind < 5) {
                const Row row{ true, pick(elements) };
                ModelT element;
                FetchElementByGuid(row.identifier.c_str(), element);
                const std::string column = pick(columns);
                const std::string handler = kind == 0 ? pick(handlers) : Text(element.Type);
                script += "d.setColumn('" + column + "', '" + value + "'); r.push(d.updateModel('" + handler + "', " +
                          std::to_string(element.ID) + ") ? 1 : 0);\n";
                tries.push_back({ row, column, value });
            } else if (kind < 9) {
                const Row row{ false, pick(symbols) };
                const std::string column = pick(symbolColumns);
                script += "d.setColumn('" + column + "', '" + value + "'); r.push(d.updateSymbol(" +
                          std::to_string(SymbolId(row.identifier.c_str())) + ") ? 1 : 0);\n";
                tries.push_back({ row, column, value });
            } else {
                // A new row, not compared: the save and the reopen must hold it.
                script += random() % 2 ? "d.setColumn('FID', '" + pick(values) + "', '" + pick(columns) + "', '" + value +
                                             "'); d.insertModel('" + pick(handlers) + "');\n"
                                       : "d.setColumn('PID', '" + pick(values) + "', '" + pick(symbolColumns) + "', '" +
                                             value + "'); d.insertSymbol('" + pick(handlers) + "');\n";
            }
        }
        ClearMessages();
        Lines out = shell.Run(script + "print(r.join(''), new Application().saveProject());");
        if (!out.empty() && out.back().find(" more refused writes of this run are not named") != std::string::npos)
            out.pop_back();
        ASSERT_FALSE(out.empty());
        const std::string answers = out.back().substr(0, tries.size());
        ASSERT_EQ(out.back(), answers + " true") << "batch " << batch;
        for (size_t i = 0; i < tries.size(); ++i)
            if (answers[i] == '1')
                written[{ tries[i].row, tries[i].column }] = AsRead(tries[i].row, tries[i].column, tries[i].value);
        ReopenAndReadBack(written);
        if (HasFailure())
            FAIL() << "batch " << batch;
    }
}

// Seed 20261212, 20 batches of 500 writes.
TEST_F(ScriptWrites, RandomWritesKeepEveryUnitWholeAndReadBack)
{
    RandomWrites(20261212u, 20, 500, {}, {});
}

// A second seed, in fewer batches, with the rows of the unit that did not
// load whole among those written: every write to them is refused, so no
// save fails.
TEST_F(ScriptWrites, RandomWritesWithAUnitThatDidNotLoadWholeKeepEverySave)
{
    RandomWrites(20261213u, 4, 300, { "P4", "SC", "SD1", "SG" }, { "S6" });
}

// A row moved behind the scripts' back into the package whose unit did not
// load whole would be written to no file: the save names it, answers false
// and writes no unit.
TEST_F(ScriptWrites, ARowMovedIntoAUnitThatDidNotLoadWholeHoldsBackTheSave)
{
    {
        dbTypedCursor<ModelT> cursor(&ModelT::TableInfo, dbCursorForUpdate);
        ASSERT_EQ(cursor.SelectByKey("Name", "Customer"), 1);
        ModelT row = *cursor.GetRecord();
        row.FID = ElementId("Broken");
        theModelDb.UpdateRecord(cursor.GetCurrentOid(), &ModelT::TableInfo, &row);
        theModelDb.Commit();
    }
    const std::map<std::string, std::string> files = Files();
    const Lines out = shell.Run("var d = new Database(); d.setColumn('Name', 'Renamed');\n"
                                "print(d.updateModel('Class', " + Id("Alpha") + "), new Application().saveProject())");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "Not written: the element \"Customer\" (ID " + Id("Customer") +
                               ") lies in Broken.uml, a unit that did not load whole; no file would hold it");
    EXPECT_EQ(out.back(), "true false");
    EXPECT_EQ(Files(), files);
}

// Deleting Alpha takes its boxes from the page of the nested unit Billing
// too: that unit is saved without them.
TEST_F(ScriptWrites, ADeleteMarksEveryUnitItTookSymbolsFrom)
{
    ASSERT_GT(DeleteElementTree(ElementId("Alpha"), false), 0);
    EXPECT_EQ(shell.Run("print(new Application().saveProject())"), Lines{ "true" });
    const std::map<std::string, std::string> files = Files();
    const std::string billing = files.at(shell.Folder() + "Demo/Billing.uml");
    EXPECT_EQ(billing.find("mid=\"C1\""), std::string::npos) << billing;
    EXPECT_NE(billing.find("Name=\"BillPage\""), std::string::npos) << billing;
    EXPECT_EQ(files.at(shell.Folder() + "Demo/Demo.uml").find("\"C1\""), std::string::npos);
}

// A line whose file names an end that is missing, or one on another page,
// is named in Messages when the project opens, as a box of a missing
// element is.
TEST_F(ScriptWrites, ALoadedLineWhoseEndIsOffItsPageIsNamed)
{
    std::string unit = Files().at(shell.Folder() + "Demo/Demo.uml");
    const std::string line = "src=\"S1\" dest=\"S4\"";
    ASSERT_NE(unit.find(line), std::string::npos);
    unit.replace(unit.find(line), line.size(), "src=\"S5\" dest=\"Gone\"");
    shell.WriteFile("Demo/Demo.uml", unit);
    const size_t before = shell.Messages().size();
    const Lines out = shell.Run("var a = new Application(); print(a.closeProject(), a.openProject('" + shell.Folder() +
                                "Demo/Demo.fup'))");
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out.back(), "true true");
    const Lines messages = shell.Messages();
    const Lines added(messages.begin() + long(before), messages.end());
    const auto named = [&added](const std::string& text) {
        return std::find(added.begin(), added.end(), text) != added.end();
    };
    EXPECT_TRUE(named("Symbol Dependency S3 on page Page1 ends at symbol S5, which lies on another page")) << added.size();
    EXPECT_TRUE(named("Symbol Dependency S3 on page Page1 ends at symbol Gone, which is missing"));
}

// The keys of the rows the property pane shows as editable for the element,
// with the row that shows each.
std::map<std::string, COptionTreeItem*> EditableRows(CPropertyPane& pane, int elementId)
{
    pane.ShowItem(elementId, true);
    std::map<std::string, COptionTreeItem*> rows;
    std::vector<COptionTreeItem*> open{ pane.GetRootItem() };
    while (!open.empty()) {
        COptionTreeItem* item = open.back();
        open.pop_back();
        for (COptionTreeItem* row = item->GetFirstChild(); row; row = row->GetNextSibling()) {
            if (!row->IsReadOnly() && row->GetKey() && *row->GetKey())
                rows[row->GetKey()] = row;
            open.push_back(row);
        }
    }
    return rows;
}

// Every metaclass of elements: a new element of it under the first element
// of the fixture that may own it, then each column of its rows written
// once. A column its property pane offers as editable is taken and reads
// back after Save All and a fresh open; every other column (the owner and
// the GUID aside, which the browser and new rows write) is refused and
// changes nothing.
TEST_F(ScriptWrites, EachMetaclassWritesWhatItsPaneOffersAndNothingElse)
{
    CPropertyPane& pane = shell.Frame()->GetPropertyPane();
    shell.Run("var d = new Database();");
    Written written;
    int kinds = 0, taken = 0, refused = 0, made = 0;
    for (const auto& [key, prototype, owner] : ElementKinds()) {
        const std::string guid = "K" + std::to_string(++made);
        ClearMessages();
        const Lines inserted = shell.Run("d.setColumn('FID', " + std::to_string(owner) + ", 'GUID', '" + guid +
                                         "'); print(d.insertModel('" + key + "') > 0)");
        if (inserted != Lines{ "true" })
            continue;
        SCOPED_TRACE(key);
        ++kinds;
        const Row row{ true, guid };
        const int id = IdOf(row);
        // The rows' kinds, read before the script's writes build the pane's
        // rows again.
        struct Offered {
            bool combo;
            bool check;
        };
        std::map<std::string, Offered> offered;
        for (const auto& [column, item] : EditableRows(pane, id))
            offered[column] = {dynamic_cast<COptionTreeComboBoxItem*>(item) != nullptr,
                               dynamic_cast<COptionTreeCheckBoxItem*>(item) != nullptr};
        std::vector<dbTableInfo*> tables{ &ModelT::TableInfo };
        for (dbTableInfo* table : { prototype->GetExtensionTable(), prototype->GetSecondExtensionTable() })
            if (table)
                tables.push_back(table);
        for (const std::string& column : Columns(tables)) {
            if (IsColumn(column, "FID") || IsColumn(column, "GUID"))
                continue;
            const auto shown = offered.find(column);
            const bool text = std::any_of(tables.begin(), tables.end(), [&](dbTableInfo* t) {
                const dbFieldInfo* fd = FindColumn(t, column.c_str());
                return fd && fd->appType == dbFieldInfo::tpString;
            });
            std::string value = text ? "Changed" : "1";
            if (shown != offered.end()) {
                if (IsColumn(column, "Stereotype")) {
                    // A stereotype of the metaclass, as the chooser offers.
                    shell.Run("d.setColumn('Use', '" + key + "'); d.updateModel('Stereotype', " + Id("Entity") + ");");
                    value = "T1";
                }
                else if (IsColumn(column, "Use"))
                    value = key == "Stereotype" ? "Class" : "C2";
                else if (shown->second.combo)
                    value = "2";
                else if (IsColumn(column, "PageWidth") || IsColumn(column, "PageHeight"))
                    value = "20000";
                else if (!text && !shown->second.check)
                    value = "7";
            }
            const std::string before = ReadBack(row, column);
            ClearMessages();
            const Lines out = shell.Run("d.setColumn('" + column + "', '" + value + "'); print(d.updateModel('" + key +
                                        "', " + std::to_string(id) + "))");
            const std::string answer = out.empty() ? "" : out.back();
            if (shown != offered.end()) {
                EXPECT_EQ(answer, "true") << column << "=" << value;
                written[{ row, column }] = value;
                ++taken;
            } else {
                EXPECT_EQ(answer, "false") << column << "=" << value;
                EXPECT_EQ(ReadBack(row, column), before) << column;
                ++refused;
            }
        }
    }
    EXPECT_GT(kinds, 30);
    EXPECT_GT(taken, 60);
    EXPECT_GT(refused, 100);
    EXPECT_EQ(shell.Run("print(new Application().saveProject())"), Lines{ "true" });
    ReopenAndReadBack(written);
}

std::string TextOf(const char* text) { return text ? text : ""; }

// The row the pane shows for the element keyed so, at any depth; null for none.
COptionTreeItem* PaneRow(CPropertyPane& pane, int elementId, const std::string& key)
{
    const std::map<std::string, COptionTreeItem*> rows = EditableRows(pane, elementId);
    const auto row = rows.find(key);
    return row == rows.end() ? nullptr : row->second;
}

// Sets the row to the value as its editor would and commits it: an edit row
// takes the text, a check box 0 or 1, a combo of a text column the entry
// whose item data is the value, one of a number column the entry at that
// index. False, with nothing committed, when the editor cannot show it.
// held takes the text the editor holds as it commits.
bool EditRow(COptionTreeItem* row, const std::string& value, bool textColumn, std::string* held = nullptr)
{
    if (!row)
        return false;
    row->BeginEdit();
    if (auto* edit = dynamic_cast<COptionTreeEditItem*>(row))
        edit->SetWindowText(value.c_str());
    else if (auto* check = dynamic_cast<COptionTreeCheckBoxItem*>(row))
        check->SetCheck(std::atoi(value.c_str()) ? BST_CHECKED : BST_UNCHECKED);
    else if (auto* combo = dynamic_cast<COptionTreeComboBoxItem*>(row)) {
        int entry = textColumn ? -1 : std::atoi(value.c_str());
        for (int i = 0; textColumn && i < combo->GetCount(); ++i) {
            const char* data = reinterpret_cast<const char*>(combo->GetItemData(i));
            if (data && value == data)
                entry = i;
        }
        if (entry < 0 || entry >= combo->GetCount())
            return false;
        combo->SetCurSel(entry);
    } else
        return false;
    if (held)
        *held = row->GetValueText();
    row->CommitChanges(TRUE);
    return true;
}

// The column of the metaclass's tables named so; null for none (a tag's row).
const dbFieldInfo* ColumnOf(CSymbol& prototype, const std::string& column)
{
    for (dbTableInfo* table : { &ModelT::TableInfo, prototype.GetExtensionTable(), prototype.GetSecondExtensionTable() })
        if (const dbFieldInfo* fd = table ? FindColumn(table, column.c_str()) : nullptr)
            return fd;
    return nullptr;
}

// Every column of the rows of table keyed by key = value but the
// identifiers, one line per row, sorted.
std::string RowsOf(dbTableInfo* table, const char* key, int value, const std::vector<std::string>& skipped)
{
    std::vector<std::string> lines;
    std::vector<char> record(table->appSize);
    dbRecordCursor c(table, dbCursorViewOnly, record.data());
    if (c.SelectByKey(key, value) > 0)
        do {
            std::string line;
            const dbFieldInfo* fd = table->columns;
            do {
                if (std::find(skipped.begin(), skipped.end(), fd->name) != skipped.end())
                    continue;
                char buffer[512] = "";
                GetFieldText(fd->name, table, c.GetRecord(), buffer, sizeof buffer);
                line += std::string(fd->name) + "=" + buffer + ";";
            } while ((fd = fd->next) != table->columns);
            lines.push_back(line);
        } while (c.Next());
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// What a write leaves of the element: its rows but its identifiers, its
// stereotype links and values, and the text and stereotype its symbols show.
std::string ElementState(int id)
{
    ModelT element;
    CSymbol* prototype = nullptr;
    if (!FetchElementById(id, element) || !FindMetaclass(element.Type, prototype))
        return "<missing>";
    std::string state = RowsOf(&ModelT::TableInfo, "ID", id, { "ID", "SN", "GUID" });
    for (dbTableInfo* table : { prototype->GetExtensionTable(), prototype->GetSecondExtensionTable() })
        if (table)
            state += RowsOf(table, "ID", id, { "ID" });
    state += RowsOf(&StereotypeObj::TableInfo, "OID", id, { "OID" });
    state += RowsOf(&StereotypeT::TableInfo, "OID", id, { "OID" });
    dbTypedCursor<SymbolT> symbols(&SymbolT::TableInfo);
    if (symbols.SelectByKey("GUID", element.GUID) > 0)
        do
            state += "symbol " + TextOf(symbols->Text) + " " + TextOf(symbols->Stereotype) + "\n";
        while (symbols.Next());
    return state;
}

// Every element's stereotype names an element.
void NoStereotypeDangles(const char* when)
{
    dbQueryText q;
    q.Append(dbFragText, "order by ID");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    ModelT stereotype;
    if (c.Select(q, dbCursorViewOnly) > 0)
        do
            EXPECT_TRUE(!c->Stereotype || !*c->Stereotype || FetchElementByGuid(c->Stereotype, stereotype))
                << when << ": " << TextOf(c->Type) << " " << TextOf(c->Name) << " names " << c->Stereotype;
        while (c.Next());
}

// Every metaclass of elements, as twins made alike with a stereotype of
// their metaclass and a tag value: each row the pane offers as editable is
// written into one twin by the pane's editor and into the other by a
// script, and the twins stay alike in rows, links, values and symbols. The
// stereotypes deleted in the browser then leave no element naming one,
// neither in the model nor after Save All and a fresh open.
TEST_F(ScriptWrites, APanesWriteAndTheSameScriptWriteLeaveTheSameModel)
{
    CPropertyPane& pane = shell.Frame()->GetPropertyPane();
    const std::string core = Id("Core"), page2 = Id("Page2");
    // The Messages pane keeps its last 300 lines: each run starts it empty.
    const auto run = [&](const std::string& script) {
        ClearMessages();
        return shell.Run(script);
    };
    run("var d = new Database();");
    const auto make = [&](const std::string& settings, const std::string& key) {
        const Lines out = run("d.setColumn(" + settings + "); print(d.insertModel('" + key + "'))");
        return out.empty() ? 0 : std::atoi(out.back().c_str());
    };
    std::vector<std::string> stereotypes;
    int kinds = 0, rows = 0;
    for (const auto& [key, prototype, owner] : ElementKinds()) {
        SCOPED_TRACE(key);
        // Two stereotypes of the metaclass, each with a tag.
        for (const std::string which : { "A", "B" }) {
            const int stereotype = make("'FID', " + core + ", 'Name', '" + which + key + "', 'GUID', 'S" + which + key +
                                            "', 'Use', '" + key + "'",
                                        "Stereotype");
            ASSERT_GT(stereotype, 0);
            ASSERT_GT(make("'FID', " + std::to_string(stereotype) + ", 'Name', 'tag', 'GUID', 'T" + which + key + "'",
                           "Attribute"),
                      0);
            stereotypes.push_back("S" + which + key);
        }
        int twins[2] = {};
        for (int& twin : twins) {
            twin = make("'FID', " + std::to_string(owner) + ", 'Name', 'Twin'", key);
            if (!twin)
                break;
            ModelT element;
            ASSERT_TRUE(FetchElementById(twin, element));
            run("d.setColumn('PID', " + page2 + ", 'x2', 3000, 'y2', 2000, 'GUID', '" + Text(element.GUID) +
                      "'); d.insertSymbol('" + key + "');");
            if (PaneRow(pane, twin, "Stereotype")) {
                run("d.setColumn('Stereotype', 'SA" + key + "'); d.updateModel('" + key + "', " +
                          std::to_string(twin) + ");");
                ASSERT_TRUE(EditRow(PaneRow(pane, twin, "TA" + key), "value", true));
            }
        }
        if (!twins[1])
            continue;
        ++kinds;
        const std::string pair = std::to_string(twins[0]) + " and " + std::to_string(twins[1]);
        ASSERT_EQ(ElementState(twins[0]), ElementState(twins[1])) << pair;
        std::vector<std::string> keys;
        for (const auto& offered : EditableRows(pane, twins[0]))
            keys.push_back(offered.first);
        // A commit builds the rows anew: each is looked up again.
        for (const std::string& column : keys) {
            COptionTreeItem* shown = PaneRow(pane, twins[0], column);
            const dbFieldInfo* fd = ColumnOf(*prototype, column);
            if (!shown || !fd)
                continue;
            const bool text = fd->appType == dbFieldInfo::tpString;
            std::string value = text ? "Changed" : "1";
            if (IsColumn(column, "Stereotype"))
                value = "SB" + key;
            else if (IsColumn(column, "Use"))
                value = key == "Stereotype" ? "Class" : "C2";
            else if (!text && dynamic_cast<COptionTreeComboBoxItem*>(shown))
                value = "2";
            else if (IsColumn(column, "PageWidth") || IsColumn(column, "PageHeight"))
                value = "20000";
            else if (!text && !dynamic_cast<COptionTreeCheckBoxItem*>(shown))
                value = "7";
            if (!EditRow(shown, value, text))
                continue;
            ++rows;
            EXPECT_EQ(run("d.setColumn('" + column + "', '" + value + "'); print(d.updateModel('" + key + "', " +
                                std::to_string(twins[1]) + "))"),
                      Lines{ "true" })
                << column << "=" << value;
            EXPECT_EQ(ElementState(twins[0]), ElementState(twins[1])) << column << "=" << value << " on " << pair;
        }
    }
    EXPECT_GT(kinds, 30);
    EXPECT_GT(rows, 100);
    BrowserDriver browser(shell);
    for (const std::string& guid : stereotypes) {
        ModelT stereotype;
        ASSERT_TRUE(FetchElementByGuid(guid.c_str(), stereotype));
        browser.Browser().Select(stereotype.ID, CModelBrowser::SelectCheck);
        browser.Command(ID_EDIT_DELETE);
        ASSERT_FALSE(FetchElementByGuid(guid.c_str(), stereotype)) << guid;
    }
    NoStereotypeDangles("after the deletes");
    EXPECT_EQ(run("print(new Application().saveProject())"), Lines{ "true" });
    for (const auto& [path, bytes] : Files())
        EXPECT_EQ(bytes.find("Stereotype=\"S"), std::string::npos) << path;
    ReopenAndReadBack({});
    NoStereotypeDangles("after a reopen");
}

// The stereotype row takes what its chooser offers, from a script as from
// the pane: none, a stereotype whose base type is the element's metaclass,
// or the one the element carries now, kept though its base type changed.
// The pane's chooser lists no other, and a script's write of one is refused
// with its reason in Messages.
TEST_F(ScriptWrites, AStereotypeRowTakesWhatItsChooserOffers)
{
    CPropertyPane& pane = shell.Frame()->GetPropertyPane();
    const std::string core = Id("Core");
    const Lines made = shell.Run("var d = new Database();\n"
                                 "d.setColumn('Use', 'Class'); d.updateModel('Stereotype', " + Id("Entity") + ");\n"
                                 "d.setColumn('FID', " + core + ", 'Name', 'import', 'GUID', 'TI', 'Use', 'Dependency');\n"
                                 "d.insertModel('Stereotype');\n"
                                 "d.setColumn('FID', " + core + ", 'Name', 'Old', 'GUID', 'TO', 'Use', 'Class');\n"
                                 "var old = d.insertModel('Stereotype');\n"
                                 "d.setColumn('Stereotype', 'TO'); d.updateModel('Class', " + Id("Alpha") + ");\n"
                                 "d.setColumn('Use', 'Interface'); print(d.updateModel('Stereotype', old));");
    ASSERT_EQ(made, Lines{ "true" });
    const struct {
        const char* element;
        const char* stereotype;
        bool taken;
    } cases[] = {
        { "Beta", "T1", true },       // extends Class
        { "Beta", "TI", false },      // «import» extends Dependency
        { "uses", "TI", true },
        { "uses", "T1", false },
        { "Alpha", "TO", true },      // carried now, though it extends Interface since
        { "Beta", "TO", false },
        { "Alpha", "", true },
        { "Beta", "C2", false },      // a class, no stereotype
    };
    for (const auto& c : cases) {
        const int id = ElementId(c.element);
        ModelT element;
        ASSERT_TRUE(FetchElementById(id, element));
        const std::string type = Text(element.Type), before = Text(element.Stereotype);
        const bool carried = before == c.stereotype;
        auto* chooser = dynamic_cast<COptionTreeComboBoxItem*>(PaneRow(pane, id, "Stereotype"));
        ASSERT_NE(chooser, nullptr) << c.element;
        bool listed = false;
        for (int i = 0; i < chooser->GetCount(); ++i)
            listed = listed || std::string(reinterpret_cast<const char*>(chooser->GetItemData(i))) == c.stereotype;
        EXPECT_EQ(listed || carried, c.taken) << c.element << " " << c.stereotype;
        ClearMessages();
        const Lines out = shell.Run("var d = new Database(); d.setColumn('Stereotype', '" + std::string(c.stereotype) +
                                    "'); print(d.updateModel('" + type + "', " + std::to_string(id) + "))");
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), c.taken ? "true" : "false") << c.element << " " << c.stereotype;
        ASSERT_TRUE(FetchElementById(id, element));
        EXPECT_EQ(Text(element.Stereotype), c.taken ? c.stereotype : before) << c.element << " " << c.stereotype;
        if (!c.taken) {
            EXPECT_EQ(out.front(), "updateModel refused: " + type + " \"" + c.element + "\" (ID " + std::to_string(id) +
                                       "), Stereotype: the value is not allowed");
        }
    }
}

// A text row takes what its editor holds, from a script as from the pane:
// a one-line name no control character and no line or paragraph separator,
// a note's several-line name line feeds, carriage returns and tabs besides,
// and nothing else the one-line row refuses.
TEST_F(ScriptWrites, ATextRowTakesWhatItsEditorHolds)
{
    CPropertyPane& pane = shell.Frame()->GetPropertyPane();
    const Lines made = shell.Run("var d = new Database(); d.setColumn('FID', " + Id("Core") +
                                 ", 'Name', 'note'); print(d.insertModel('Comment'))");
    ASSERT_FALSE(made.empty());
    const int note = std::atoi(made.back().c_str()), alpha = ElementId("Alpha");
    ASSERT_GT(note, 0);
    const struct {
        const char* script; // the text as a script writes it
        const char* text;   // the same text as UTF-8
        bool oneLine, severalLines;
    } cases[] = {
        { "plain \\u00e9\\u20ac", "plain \xC3\xA9\xE2\x82\xAC", true, true },
        { "two\\nlines", "two\nlines", false, true },
        { "cr\\r\\n\\tand tab", "cr\r\n\tand tab", false, true },
        { "del\\u007f", "del\x7F", false, false },
        { "c1\\u0080", "c1\xC2\x80", false, false },
        { "nel\\u0085", "nel\xC2\x85", false, false },
        { "c1\\u009f", "c1\xC2\x9F", false, false },
        { "line\\u2028sep", "line\xE2\x80\xA8sep", false, false },
        { "para\\u2029sep", "para\xE2\x80\xA9sep", false, false },
    };
    for (const auto& c : cases)
        for (const int id : { alpha, note }) {
            const bool taken = id == note ? c.severalLines : c.oneLine;
            const std::string what = std::string(c.script) + (id == note ? " in the note" : " in the class");
            const std::string type = id == note ? "Comment" : "Class";
            const std::string before = "before";
            ASSERT_EQ(shell.Run("var d = new Database(); d.setColumn('Name', 'before'); print(d.updateModel('" + type +
                                "', " + std::to_string(id) + "))"),
                      Lines{ "true" });
            ClearMessages();
            std::string held;
            ASSERT_TRUE(EditRow(PaneRow(pane, id, "Name"), c.text, true, &held)) << what;
            // The note's editor keeps a line or paragraph separator as a line break.
            const bool kept = held == c.text;
            EXPECT_TRUE(kept || (id == note && held.find('\n') != std::string::npos)) << "pane, " << what;
            EXPECT_EQ(BrowserDriver::Name(id), !kept || taken ? held : before) << "pane, " << what;
            EXPECT_EQ(shell.Messages(), !kept || taken ? Lines{} : Lines{ kForbiddenXmlCharRefused }) << "pane, " << what;
            ASSERT_EQ(shell.Run("var d = new Database(); d.setColumn('Name', 'before'); d.updateModel('" + type +
                                "', " + std::to_string(id) + ")"),
                      Lines{});
            const Lines out = shell.Run("var d = new Database(); d.setColumn('Name', '" + std::string(c.script) +
                                        "'); print(d.updateModel('" + type + "', " + std::to_string(id) + "))");
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.back(), taken ? "true" : "false") << "script, " << what;
            EXPECT_EQ(BrowserDriver::Name(id), taken ? c.text : before) << "script, " << what;
        }
}

// A comment keeps only its text: Visibility, Use and Stereotype written
// into a new one are refused, each named in Messages with the call, the
// row, the column, the reason and the script's line. A run names its first
// 20 refusals, then counts the rest in one line.
TEST_F(ScriptWrites, ARefusalIsNamedInMessagesWithItsReason)
{
    const std::string core = Id("Core");
    EXPECT_EQ(shell.Run("var d = new Database();\n"
                        "d.setColumn('FID', " + core + ", 'Name', 'note', 'Visibility', 1);\n"
                        "print(d.insertModel('Comment'));\n"
                        "d.setColumn('Name', 'T'); d.updateModel('Class', " + Id("S") + ");\n"
                        "d.setColumn('Stereotype', 'C2'); d.updateModel('Class', " + Id("Alpha") + ");",
                        "refusals.js"),
              (Lines{ "insertModel refused: a new Comment, Visibility: the column is not writable for this metaclass",
                      shell.Folder() + "refusals.js,line 3, errorNumber 124", "0",
                      "updateModel refused: Class \"S\" (ID " + Id("S") + "): it lies in a unit that did not load whole",
                      shell.Folder() + "refusals.js,line 4, errorNumber 124",
                      "updateModel refused: Class \"Alpha\" (ID " + Id("Alpha") +
                          "), Stereotype: the value is not allowed",
                      shell.Folder() + "refusals.js,line 5, errorNumber 124" }));
    const Lines many = shell.Run("var d = new Database();\n"
                                 "for (var i = 0; i < 25; ++i) { d.setColumn('Use', 'C2'); d.updateModel('Class', " +
                                 Id("Alpha") + "); }\nprint('done')");
    ASSERT_EQ(many.size(), 2u * 20 + 2);
    EXPECT_EQ(many[0], "updateModel refused: Class \"Alpha\" (ID " + Id("Alpha") +
                           "), Use: the column is not writable for this metaclass");
    EXPECT_EQ(many[40], "done");
    EXPECT_EQ(many[41], "5 more refused writes of this run are not named");
}

// The unit Sub.uml did not load whole: the browser takes no rename, New,
// drop, paste or delete in it (nor a delete of a class shown on its page), its page opens read-only in the diagram, the
// property pane shows its rows read-only, and a script's rename is refused;
// Save All then answers true and writes nothing.
TEST_F(ScriptWrites, AUnitThatDidNotLoadWholeIsReadOnlyEverywhere)
{
    const int sub = ElementId("Sub"), s = ElementId("S"), alpha = ElementId("Alpha");
    const std::map<std::string, std::string> files = Files();
    const std::vector<int> held = ChildElementIds(sub);
    BrowserDriver browser(shell);
    CModelBrowser& tree = browser.Browser();
    tree.LocateElement(s);
    browser.Paint();
    browser.Key(VK_F2);
    EXPECT_NE(tree.GetState(), CModelBrowser::Renaming);
    browser.Key(VK_ESCAPE);
    tree.LocateElement(ElementId("SubPage"));
    EXPECT_EQ(thePageState.PageId, ElementId("SubPage"));
    EXPECT_EQ(thePageState.ReadOnlyPage, 1) << "no moves, no new symbols";
    // Opened, the page's symbols have their colour runs, which no file keeps.
    const std::string symbols = Table<SymbolT>();
    EXPECT_TRUE(EditableRows(shell.Frame()->GetPropertyPane(), s).empty());
    EXPECT_TRUE(EditableRows(shell.Frame()->GetPropertyPane(), sub).empty());
    tree.Select(alpha, CModelBrowser::SelectCheck);
    EXPECT_FALSE(tree.AcceptsDrop(sub));
    EXPECT_FALSE(tree.AcceptsDrop(ElementId("SD")));
    browser.Command(ID_EDIT_COPY);
    tree.Select(sub, CModelBrowser::SelectCheck);
    browser.Command(ID_EDIT_PASTE);
    CSymbol* prototype = nullptr;
    for (int index = 1; FindMetaclassByIndex(index, prototype); ++index)
        if (std::string(prototype->GetMetaName()) == "Class")
            browser.Command(ID_NEW_SYMBOL_FIRST + UINT(index) - 1);
    tree.Select(s, CModelBrowser::SelectCheck);
    browser.Command(ID_EDIT_DELETE);
    // Gamma's box lies on the unit's page: deleting Gamma would take it.
    tree.Select(ElementId("Gamma"), CModelBrowser::SelectCheck);
    browser.Command(ID_EDIT_DELETE);
    EXPECT_GT(ElementId("Gamma"), 0);
    EXPECT_EQ(ChildElementIds(sub), held);
    EXPECT_EQ(BrowserDriver::Name(s), "S");
    EXPECT_EQ(shell.Run("var d = new Database(); d.setColumn('Name', 'T');\n"
                        "print(d.updateModel('Class', " + std::to_string(s) + "), new Application().saveProject())")
                  .back(),
              "false true");
    EXPECT_EQ(BrowserDriver::Name(s), "S");
    EXPECT_EQ(Table<SymbolT>(), symbols);
    EXPECT_FALSE(ProjectStore::IsModified());
    EXPECT_EQ(Files(), files);
}

} // namespace

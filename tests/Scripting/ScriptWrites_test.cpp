// What a script may write, run in the main window on a project with a
// nested unit, a library and two diagrams: the changes the browser and the
// property pane refuse are refused through the Database calls too, leaving
// every row and every file as it was, and a save never leaves a row out of
// its file silently.
#include "ScriptShell.h"

#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbQueryText.h"
#include "MemDB/dbTableInfo.h"
#include "UML/Model/FieldText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

const std::string kHeader = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::string Unit(const std::string& elements)
{
    return kHeader + "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n" + elements + "</uml>\r\n";
}

class ScriptWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell.WriteFile("Demo/Demo.fup", kHeader + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n"
                                                   "<Model file=\"Demo.uml\"/>\r\n<Library file=\"lib/Base.uml\"/>\r\n"
                                                   "</Project>\r\n");
        shell.WriteFile("Demo/Demo.uml",
                        Unit("<Package Name=\"Core\" GUID=\"P1\">\r\n"
                             "<Class Name=\"Alpha\" GUID=\"C1\"/>\r\n"
                             "<Class Name=\"Beta\" GUID=\"C2\"/>\r\n"
                             "<Class Name=\"Customer\" GUID=\"C3\"/>\r\n"
                             "</Package>\r\n"
                             "<Package Name=\"Billing\" File=\"Billing.uml\" GUID=\"P2\"/>\r\n"
                             "<Classdiagram Name=\"D\" GUID=\"D1\">\r\n"
                             "<Page Name=\"Page1\" GUID=\"G1\">\r\n"
                             "<Class sid=\"S1\" mid=\"C1\" area=\"7D0,7D0,2710,1770\" text=\"Alpha\"/>\r\n"
                             "<Class sid=\"S2\" mid=\"C2\" area=\"3A98,7D0,4E20,1770\" text=\"Beta\"/>\r\n"
                             "</Page>\r\n"
                             "<Page Name=\"Page2\" GUID=\"G2\"/>\r\n"
                             "</Classdiagram>\r\n"
                             "<Classdiagram Name=\"E\" GUID=\"D2\">\r\n"
                             "<Page Name=\"Other\" GUID=\"G3\"/>\r\n"
                             "</Classdiagram>\r\n"));
        shell.WriteFile("Demo/Billing.uml", Unit("<Class Name=\"Invoice\" GUID=\"I1\"/>\r\n"));
        shell.WriteFile("Demo/lib/Base.uml", Unit("<Package Name=\"Shared\" GUID=\"L1\">\r\n"
                                                  "<Class Name=\"Money\" GUID=\"L2\"/>\r\n"
                                                  "</Package>\r\n"));
        ASSERT_TRUE(shell.Start({ shell.Folder() + "Demo/Demo.fup" }));
        ASSERT_EQ(shell.Run("print('open')"), Lines{ "open" });
        ASSERT_FALSE(ProjectStore::IsModified());
    }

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
    static std::string Model() { return Table<ModelT>() + Table<SymbolT>(); }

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

    ScriptShell shell;
};

// Each repro of a change the browser and the pane refuse: the call answers
// false (or 0), the save that follows answers true with nothing to write,
// and the model and every file stay byte for byte as they were.
TEST_F(ScriptWrites, RefusedChangesLeaveTheModelAndEveryFileAsTheyWere)
{
    const std::string core = Id("Core"), alpha = Id("Alpha"), customer = Id("Customer");
    const std::string s1 = std::to_string(SymbolId("S1"));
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
    };
    const std::string model = Model();
    const std::map<std::string, std::string> files = Files();
    shell.Run("var d = new Database(); var a = new Application();");
    for (const auto& c : cases) {
        const size_t last = c.call.rfind("; ") + 2;
        EXPECT_EQ(shell.Run(c.call.substr(0, last) + "print(" + c.call.substr(last) + ", a.saveProject())"),
                  Lines{ std::string(c.answer) + " true" })
            << c.what;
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
              Lines{ "true true" });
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

} // namespace

// The Database class on the fixture project: its methods with good, missing
// and bad arguments, and its rows read and written against the engine's
// own cursors.
#include "ScriptFixture.h"

#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/UndoLog.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbQueryText.h"
#include "MemDB/dbTableInfo.h"
#include "UML/Model/FieldText.h"

#include <algorithm>

namespace {

using DatabaseTest = ScriptFixture;

// Command identifiers that shell.Command passes to the window as Undo and Redo below.
const UINT kUndoCommand = 57643, kRedoCommand = 57644;

// Selects the single row whose column equals value, recording a failure unless exactly one row
// matches, and returns a copy of that record.
template <class Row>
Row Fetch(const char* column, const char* value)
{
    dbTypedCursor<Row> cursor(&Row::TableInfo);
    EXPECT_EQ(cursor.SelectByKey(column, value), 1) << value;
    return *cursor.GetRecord();
}

TEST_F(DatabaseTest, MethodsTakeGoodMissingAndBadArguments)
{
    // Runs share one context in order. The query orders by Name, so lowercase "note" sorts after
    // "Beta". Positions start at 0; nextRecorder returns false at the last row without moving, so
    // the position stays 2. gotoRecorder with 3 or -1 returns false and leaves the position as it
    // was; with no argument or with 'x' it goes to 0. Column names match case-insensitively, and
    // 'MMC' reads 1, the value of Database.MMC_CLASS. Where output follows the "@1", the method
    // returned false and the script went on; where it does not, the warning ended the run.
    RunCases({
        { "var d = new Database(); print(d, d.number, d.curPosition, d.isQueryInModel)",
          { "JSDatabase:total 0,current 0 0 0 false" } },
        // A selection of three, walked.
        { "print(d.queryModel(\"Name='Alpha' or Name='Beta' or Name='note' order by Name\"), d.isQueryInModel, d.getColumn('name'))",
          { "3 true Alpha" } },
        { "print(d.nextRecorder(), d.nextRecorder(), d.nextRecorder(), d.curPosition, d.isLastRecorder())",
          { "true true false 2 true" } },
        { "print(d.getColumn('NAME'), d.gotoRecorder(3), d.curPosition, d.gotoRecorder(-1), d.gotoRecorder(1), d.getColumn('Name'))",
          { "note false 2 false true Beta" } },
        { "print(d.gotoRecorder(), d.curPosition, d.gotoRecorder('x'), d.isLastRecorder(), d)",
          { "true 0 true false JSDatabase:total 3,current 0" } },
        { "print(d.getColumn('Nothing'), d.getColumn('MMC'), d.getColumn('Type'))", { "null 1 Class" } },
        { "d.getColumn();\nprint('after')", { "Column name should be prompted", "@1" } },
        // Nothing selected: getColumn does not look at its argument.
        { "print(d.queryModel(\"Name='none'\"), d.getColumn(), d.nextRecorder(), d.isLastRecorder(), d.gotoRecorder(0))",
          { "0 null false false false" } },
        { "print(d.querySymbol(''), d.isQueryInModel)", { "0 false" } },
        { "d.queryModel();", { "Condition should be prompted", "@1" } },
        { "d.querySymbol(Symbol());", { "Condition should be prompted", "@1" } },
        { "d.queryModel(\"Name='Alpha'\"); print(d.reset(), d.number, d.curPosition, d.getColumn('Name'))",
          { "true 0 0 null" } },
        // Queued settings.
        { "d.setColumn('Name');", { "Column name and value should be prompted", "@1" } },
        { "d.insertModel('Class');", { "No column has been set", "@1" } },
        { "d.setColumn('Name', 'Gamma', 'FID', new Application().modelId, 'Dangling'); d.insertModel();",
          { "Meta name should be prompted", "@1" } },
        { "d.insertModel('Nothing');", { "Meta name is invalid", "@1" } },
        { "var made = d.insertModel('Class'); d.queryModel('ID=' + made); print(d.getColumn('Name'), d.getColumn('SN') == made)",
          { "Gamma true" } },
        { "d.setColumn('Name', 'Delta');\nd.updateModel('Class');", { "Meta name and model id should be prompted", "@2" } },
        { "d.updateModel('Class', 'x');", { "Invalid model id", "@1" } },
        { "d.updateModel('Class', -1);", { "Invalid model id", "@1" } },
        { "print(d.updateModel('Class', made), d.getColumn('Name'))", { "true Delta" } },
        { "d.setColumn('Name', 'Nobody'); print(d.updateModel('Class', 999999))",
          { "updateModel refused: no element has the ID 999999", "@1", "false" } },
        { "d.updateSymbol(1);", { "No column has been set", "@1" } },
        { "d.setColumn('Text', 'T'); d.updateSymbol();", { "Symbol id should be prompted", "@1" } },
        { "d.updateSymbol(-3);", { "Invalid symbol id", "@1" } },
        { "print(d.updateSymbol(999999))", { "updateSymbol refused: no symbol has the ID 999999", "@1", "false" } },
        // A condition the engine rejects is a warning with its message.
        { "d.queryModel('Name = = 1');\nprint('after')", { "operand expected in position 7", "@1" } },
        { "d.queryModel('area((0, 288888888888888888888., 5, 1)) > 1');\nprint('after')",
          { "Bad rectangle constant in position 40", "@1" } },
        { "d.queryModel('current = 4294967297');\nprint('after')", { "Integer overflow", "@1" } },
        // Methods refuse an object of another class and the prototype.
        { "Database.prototype.getColumn.call(new Application(), 'Name');", { "JSDatabase has not been initialized", "@1" } },
        { "Database.prototype.queryModel('');", { "JSDatabase has not been initialized", "@1" } },
        { "print(Database.prototype.number);", { "JSDatabase has not been initialized", "@1" } },
        { "Database.prototype.toString.call({});", { "JSDatabase has not been initialized", "@1" } },
        // Read-only properties and constants, in strict code too.
        { "'use strict'; d.number = 5; d.isQueryInModel = true; print(d.number, d.isQueryInModel)",
          { "1 true" } },
        { "Database.MMC_CLASS = 7; print(Database.MMC_CLASS, Database.MMC_COMMENT, Database.MSC_BAR, Database.SYMBOL_CHECKED, "
          "Database.ITEM_FIXED, Database.PARAMETER_DIR_INOUT, Database.START_ID)",
          { "1 10 8 128 32 3 0" } },
        { "print(Database().toString(), new Database() instanceof Database)", { "JSDatabase:total 0,current 0 true" } },
    });
}

// A warning ends the script at once: no catch, no finally, nothing after.
TEST_F(DatabaseTest, AWarningEndsTheScriptPastCatchAndFinally)
{
    // The second case shows that the shell runs scripts again after a warning has ended one.
    RunCases({
        { "var d = new Database();\ntry {\n  d.queryModel();\n} catch (e) {\n  print('caught');\n} finally {\n"
          "  print('finally');\n}\nprint('after');",
          { "Condition should be prompted", "@3" } },
        { "print('next run')", { "next run" } },
    });
}

// Every column of every element row reads as the engine's cursor gives it;
// symbol rows likewise.
TEST_F(DatabaseTest, GetColumnReadsEveryColumnAsTheCursorsDo)
{
    // The script and the expected lines walk the same circular column list from columns until it
    // comes back to the start. A column is kept only when FindColumn resolves its name to that
    // same field, so each name appears once and both sides list the same columns in the same
    // order.
    const int alpha = ElementId("Alpha");
    ASSERT_GT(alpha, 0);
    Lines expected;
    std::string script = "var d = new Database(); d.queryModel('order by ID');\nvar columns = [";
    const dbFieldInfo* fd = ModelT::TableInfo.columns;
    do {
        if (FindColumn(&ModelT::TableInfo, fd->name) == fd)
            script += std::string("'") + fd->name + "',";
    } while ((fd = fd->next) != ModelT::TableInfo.columns);
    // The do/while prints the current row before moving on, so the first row is printed too; this
    // relies on the query being non-empty.
    script += "];\ndo { print(columns.map(function (c) { return d.getColumn(c); }).join('|')); } while (d.nextRecorder());";

    dbTypedCursor<ModelT> rows(&ModelT::TableInfo);
    dbQueryText order;
    order.Append(dbFragText, "order by ID");
    // The engine's own cursor reads the rows in the same ID order, and GetFieldText renders each
    // field as text for comparison.
    for (bool more = rows.Select(order, dbCursorViewOnly) > 0; more; more = rows.Next() != nullptr) {
        std::string line;
        fd = ModelT::TableInfo.columns;
        do {
            // In a do/while, continue jumps to the condition, so fd still advances past a skipped
            // column.
            if (FindColumn(&ModelT::TableInfo, fd->name) != fd)
                continue;
            char text[512];
            GetFieldText(fd->name, &ModelT::TableInfo, rows.GetRecord(), text, sizeof text);
            line += std::string(line.empty() ? "" : "|") + text;
        } while ((fd = fd->next) != ModelT::TableInfo.columns);
        expected.push_back(line);
    }
    // At least five rows, so the comparison covers several element kinds and not just one row.
    ASSERT_GE(expected.size(), 5u);
    EXPECT_EQ(shell.Run(script), expected);

    // An extension column of an attribute, and a symbol row's columns.
    EXPECT_EQ(shell.Run("d.queryModel(\"Name='count'\"); print(d.getColumn('Navigable'), d.getColumn('Multiplicity'))"),
              Lines{ "1 " });
}

TEST_F(DatabaseTest, InsertModelNeedsAnOpenProject)
{
    // The project is closed in the same run; the insert on the script's second line then warns and
    // ends the run.
    RunCases({
        { "new Application().closeProject(); var d = new Database(); d.setColumn('Name', 'Orphan');\nd.insertModel('Class');",
          { "No project is open", "@2" } },
    });
    // ElementId gives 0 when no element has the name, so nothing was inserted.
    EXPECT_EQ(ElementId("Orphan"), 0);
}

// A run's writes, through Database and Parser alike, are one undo step of
// their own: Undo takes back exactly them, and Redo writes them again; the
// unit that stores them is marked modified.
TEST_F(DatabaseTest, ARunsWritesAreOneUndoStep)
{
    const int beta = ElementId("Beta");
    const int core = ElementId("Core");
    // The depth is taken before the run, so the checks below measure only what the run added.
    const size_t undo = UndoLog::UndoDepth();
    EXPECT_EQ(shell.Run("var d = new Database(); d.setColumn('Name', 'Made', 'FID', " + std::to_string(core) +
                        "); var id = d.insertModel('Class');\n"
                        "d.setColumn('Name', 'Renamed'); var p = new Parser();\n"
                        "print(d.updateModel('Class', " + std::to_string(beta) + "), id > 5, p.insertItem('Class', " +
                        std::to_string(core) + ", 'Parsed', '') > 5)"),
              Lines{ "true true true" });
    EXPECT_GT(UndoLog::UndoDepth(), undo);
    EXPECT_TRUE(ProjectStore::IsModified());
    const ModelT made = Fetch<ModelT>("Name", "Made");
    EXPECT_STREQ(made.Type, "Class");
    // A new element's SN equals its ID, as the argument checks also show with SN == made.
    EXPECT_EQ(made.SN, made.ID);
    EXPECT_EQ(ElementId("Renamed"), beta);

    shell.Frame()->GetModelBrowser().SetFocus();
    shell.Command(kUndoCommand);
    // Undo goes back to the depth from before the run, so every write of the run, Parser's insert
    // included, formed one undo step.
    EXPECT_EQ(UndoLog::UndoDepth(), undo);
    // Each missing name gives 0, so a sum of 0 means all three names are gone, with Beta's name
    // restored.
    EXPECT_EQ(ElementId("Made") + ElementId("Parsed") + ElementId("Renamed"), 0);
    EXPECT_EQ(ElementId("Beta"), beta);
    shell.Command(kRedoCommand);
    EXPECT_GT(ElementId("Made"), 0);
    EXPECT_GT(ElementId("Parsed"), 0);
    EXPECT_EQ(ElementId("Renamed"), beta);
}

// A new owner must exist and be able to own the element; a refusal
// writes nothing.
TEST_F(DatabaseTest, UpdateModelRefusesAnOwnerThatCannotOwnTheElement)
{
    // The cases run in order against the same Beta, and before is reread each time, so a refused
    // case is checked against whatever owner the previous case left.
    const int beta = ElementId("Beta");
    const int core = ElementId("Core");
    const struct {
        int owner;
        bool taken;
    } cases[] = {
        { 999999, false },                  // no such element
        { ElementId("count"), false },      // an attribute owns no class
        { beta, false },                    // itself
        { ElementId("Alpha"), true },
        { core, true },
    };
    for (const auto& c : cases) {
        const int before = Fetch<ModelT>("Name", "Beta").FID;
        const Lines out = shell.Run("var d = new Database(); d.setColumn('FID', " + std::to_string(c.owner) +
                                    "); print(d.updateModel('Class', " + std::to_string(beta) + "))");
        // The last printed line is updateModel's result; a refusal adds a warning before it.
        EXPECT_EQ(out.empty() ? "" : out.back(), c.taken ? "true" : "false") << c.owner;
        EXPECT_EQ(Fetch<ModelT>("Name", "Beta").FID, c.taken ? c.owner : before) << c.owner;
    }
}

// A symbol's box must lie on its page, here 21000 by 29700, or on the
// largest page when its page is missing. A box off it is refused with a
// warning; the script goes on. A row that is no page takes no symbol.
TEST_F(DatabaseTest, SymbolBoxesOffTheirPageAreRefused)
{
    // Builds a diagram named D under Core and a page named P inside it, then a 10 by 10 Class
    // symbol on that page whose identifier the update cases reuse.
    ASSERT_EQ(shell.Run("var d = new Database(); d.setColumn('Name', 'D', 'FID', " + std::to_string(ElementId("Core")) +
                        "); d.setColumn('Name', 'P', 'FID', d.insertModel('Classdiagram')); var page = d.insertModel('Page');\n"
                        "d.setColumn('PID', page, 'x2', 10, 'y2', 10); var shown = d.insertSymbol('Class'); print(shown > 0)"),
              Lines{ "true" });
    // A box off the page is refused with a warning, and the print still runs, printing false.
    const Lines taken{ "true" }, offPage{ "Symbol coordinates outside the page are refused", "@1", "false" };
    const struct {
        const char* pairs;
        const Lines& answer;
    } cases[] = {
        { "'x1', 0, 'y1', 0, 'x2', 100, 'y2', 100", taken },
        { "'x1', 20000, 'y1', 28000, 'x2', 21000, 'y2', 29700", taken },
        { "'x2', 21001", offPage },
        { "'y2', 29701", offPage },
        { "'y1', -1", offPage },
        { "'x1', 2147483647", offPage },
        { "'x1', -2147483648, 'x2', -2147483000", offPage },

        { "'PID', 999999, 'x2', 42001", offPage },
    };
    // Each bound runs twice, through insertSymbol and through updateSymbol on the shown symbol,
    // and both must give the same answer.
    std::vector<ScriptCase> runs;
    for (const auto& c : cases) {
        const Lines& answer = c.answer;
        const std::string set = "d.setColumn('PID', page, " + std::string(c.pairs) + "); ";
        runs.push_back({ set + "print(d.insertSymbol('Class') > 0)", answer });
        runs.push_back({ set + "print(d.updateSymbol(shown))", answer });
    }
    // The missing page falls back to the largest page: 42001 is off it in the case above, while
    // 42000 by 59400 passes the box check here and is refused only because PID names no page.
    const std::string noPage = "d.setColumn('PID', 999999, 'x2', 42000, 'y2', 59400); ";
    runs.push_back({ noPage + "print(d.insertSymbol('Class') > 0)",
                     { "insertSymbol refused: a new Class symbol, PID: the value is not allowed", "@1", "false" } });
    RunCases(runs);
}

// A value that holds a character an XML file cannot hold is refused where
// the script sets it; the script goes on and nothing is queued. A tab, which
// the one-line Name row cannot hold, is refused by the write; a note's
// several-line Name keeps its line break.
TEST_F(DatabaseTest, SetColumnRefusesControlCharacters)
{
    // The cases share d in order; a refused setColumn queues nothing, so an updateModel that
    // follows it in the same run warns that no column has been set, and that warning ends the run.
    const int id = ElementId("Beta");
    const std::string beta = std::to_string(id), note = std::to_string(ElementId("note"));
    RunCases({
        { "var d = new Database(); print(d.setColumn('Name', 'a\\u0001b'))",
          { "The value of Name holds a control character; nothing is set", "@1", "false" } },
        { "print(d.setColumn('Name', 'x', 'Stereotype', '\\u001b[0m'))",
          { "The value of Stereotype holds a control character; nothing is set", "@1", "false" } },
        { "print(d.setColumn('Name', '\\uffff'), d.updateModel('Class', " + beta + "))",
          { "The value of Name holds a control character; nothing is set", "@1", "No column has been set", "@1" } },
        { "print(d.setColumn('Name', 'a\\u0000b'), d.updateModel('Class', " + beta + "))",
          { "The value of Name holds a NUL or a lone surrogate; nothing is set", "@1", "No column has been set", "@1" } },
        { "print(d.setColumn('Name', '\\ud800'))",
          { "The value of Name holds a NUL or a lone surrogate; nothing is set", "@1", "false" } },
        { "print(d.setColumn('Name', 'x\\udc00y'))",
          { "The value of Name holds a NUL or a lone surrogate; nothing is set", "@1", "false" } },
        { "print(d.setColumn('Name', '\\ud83d\\ude00'), d.updateModel('Class', " + beta + "))", { "true true" } },
        { "print(d.setColumn('Name', 'tab\\there'), d.updateModel('Class', " + beta + "))",
          { "updateModel refused: Class \"\xF0\x9F\x98\x80\" (ID " + beta + "), Name: the value is not allowed", "@1",
            "true false" } },
        { "print(d.setColumn('Name', 'two\\nlines'), d.updateModel('Comment', " + note + "))", { "true true" } },
    });
    // The surrogate-pair case renamed Beta, and the tab case left that name in place.
    EXPECT_EQ(ElementId("\xF0\x9F\x98\x80"), id);
    EXPECT_EQ(ElementId("two\nlines"), std::stoi(note));
    EXPECT_EQ(ElementId("a"), 0);
}

// A text of any length reads whole, so writing it back keeps its end.
TEST_F(DatabaseTest, LongTextsReadWholeAndWriteBackWhole)
{
    const int note = ElementId("note");
    // A Name of 2001 characters is written, read back whole (length 2001, ending "yyy"), and
    // written again with '!' appended.
    EXPECT_EQ(shell.Run("var d = new Database(); d.setColumn('Name', '" + std::string("x").append(2000, 'y') + "');\n"
                        "d.updateModel('Comment', " + std::to_string(note) + "); d.queryModel('ID=" + std::to_string(note) +
                        "');\nvar t = d.getColumn('Name'); print(t.length, t.slice(-3));\n"
                        "d.setColumn('Name', t + '!'); d.updateModel('Comment', " + std::to_string(note) + ");"),
              Lines{ "2001 yyy" });
    dbTypedCursor<ModelT> cursor(&ModelT::TableInfo);
    ASSERT_EQ(cursor.SelectByKey("ID", note), 1);
    // The stored text has all 2002 characters, so neither the read nor the write cut it.
    EXPECT_EQ(std::string(cursor->Name), "x" + std::string(2000, 'y') + "!");
}

// A stored text that is not UTF-8 reaches the script with U+FFFD for each
// bad byte; a well-formed character stays whole.
TEST_F(DatabaseTest, TextsNotInUtf8ReachScriptsWithReplacementCharacters)
{
    {
        // Writes the Name straight through the engine, bypassing the script's checks, and commits,
        // so the next run's query sees bytes no script could set.
        dbTypedCursor<ModelT> cursor(&ModelT::TableInfo, dbCursorForUpdate);
        ASSERT_EQ(cursor.SelectByKey("Name", "Beta"), 1);
        ModelT row = *cursor.GetRecord();
        row.Name = "a\xFF\xC3\xA9\xE2\x82z";
        theModelDb.UpdateRecord(cursor.GetCurrentOid(), &ModelT::TableInfo, &row);
        theModelDb.Commit();
    }
    // n.length counts the UTF-16 units of the decoded text, one for each replacement character and
    // one for each well-formed character.
    EXPECT_EQ(shell.Run("var d = new Database(); d.queryModel('ID=" + std::to_string(ElementId("a\xFF\xC3\xA9\xE2\x82z")) +
                        "');\nvar n = d.getColumn('Name'); print(n, n.length)"),
              Lines{ "a\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBDz 6" });
}

// The selection keeps record identifiers: a row removed since the query
// reads null, the others still read.
TEST_F(DatabaseTest, ARowRemovedSinceTheQueryReadsNull)
{
    // The selection keeps Alpha at position 0 and Beta at position 1.
    EXPECT_EQ(shell.Run("var d = new Database(); print(d.queryModel(\"Name='Alpha' or Name='Beta' order by Name\"))"), Lines{ "2" });
    {
        dbTypedCursor<ModelT> cursor(&ModelT::TableInfo, dbCursorForUpdate);
        ASSERT_EQ(cursor.SelectByKey("Name", "Alpha"), 1);
        // Removed through a separate cursor after the query, so the script's selection still holds
        // Alpha's record identifier.
        cursor.RemoveCurrent();
        theModelDb.Commit();
    }
    // The current row no longer exists and reads null; nextRecorder still moves on, to Beta.
    EXPECT_EQ(shell.Run("print(d.getColumn('Name'), d.nextRecorder(), d.getColumn('Name'))"), Lines{ "null true Beta" });
}

TEST_F(DatabaseTest, PrintMetaListsTheMetaclassesWithTheirCategories)
{
    // printMeta writes its table and returns true, which print adds as the last line.
    const Lines lines = shell.Run("print(Database.printMeta())");
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Name                             Meta model class");
    EXPECT_EQ(lines[1], "---------                        --------------");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Class                            MMC_CLASS"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Comment                          MMC_COMMENT"), lines.end());
    EXPECT_EQ(lines.back(), "true");
}

TEST_F(DatabaseTest, PrintMetaTableListsTheColumnsOfTheTables)
{
    // Called without print, so no result line follows; the listing covers the model table and then
    // the symbol table for the metaclass.
    const Lines lines = shell.Run("Database.printMetaTable('Attribute')");
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Model table fields(Attribute):");
    EXPECT_EQ(lines[1], "Name                             Index type   Type");
    EXPECT_EQ(lines[2], "---------                        ----------   --------");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Navigable                        none         int1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Symbol table fields(Attribute):"), lines.end());
    RunCases({
        { "Database.printMetaTable();", { "Meta name must be prompted", "@1" } },
        { "Database.printMetaTable('Nothing');", { "Meta doesn't exist", "@1" } },
    });
}

} // namespace

// No edit is lost to a command: a menu choice, a key or a toolbar button
// leaves the focus in the property pane's editor, so the editor's own
// focus-loss commit never comes; the commands that save, close, open or run
// a script end it first. Undo and Redo commit the open edit first, so it is
// an undo step of its own, and read the pane's rows again afterwards, so a
// stale row is never written back over the replayed values; the editor's own
// text undo leaves the rows and the edit as they are.
#include "BrowserDriver.h"
#include "ElementNamed.h"
#include "ShellHarness.h"

#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Platform/Playback.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/SymbolRows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const UINT kUndo = 57643, kRedo = 57644;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string NameOf(int id)
{
    ModelT element;
    return FetchElementById(id, element) && element.Name ? element.Name : "";
}

COptionTreeItem* RowKeyed(const char* key)
{
    for (COptionTreeItem* category = thePropertyPane->GetRootItem()->GetFirstChild(); category;
         category = category->GetNextSibling()) {
        for (COptionTreeItem* row = category->GetFirstChild(); row; row = row->GetNextSibling()) {
            if (row->GetKey() && std::string(row->GetKey()) == key)
                return row;
        }
    }
    return nullptr;
}

COptionTreeItem* NameRow() { return RowKeyed("Name"); }

// The project Demo with class A, whose rows the pane shows with the base
// category expanded; the browser has A checked and the focus.
class OpenEdit : public ::testing::Test {
protected:
    void StartWith(const std::vector<std::string>& scripts = {})
    {
        for (const std::string& script : scripts)
            shell.WriteFile("Script/menu_" + script + ".js", "");
        thePropertyExpandBits = PROPERTY_BASE;
        ASSERT_TRUE(shell.Start({ shell.MakeProject("Demo", "<Class Name=\"A\" GUID=\"GA\"/>\r\n") }));
        a = ElementNamed("A");
        ASSERT_GT(a, 0);
        shell.Frame()->LocateElement(a);
        PropertyPaneShow(a, true);
        shell.Frame()->GetModelBrowser().SetFocus();
        shell.Pump();
        UndoLog::Clear();
    }

    // The user clicks the Name row's value and types before the name; the
    // editor keeps the focus and nothing is committed yet.
    void TypeIntoName(const char* typed)
    {
        const std::string before = NameOf(a);
        ASSERT_NO_FATAL_FAILURE(ClickValue(NameRow()));
        PlayText(typed);
        shell.Pump();
        ASSERT_EQ(NameOf(a), before);
    }

    void ClickValue(COptionTreeItem* row) { BrowserDriver::ClickPaneValue(shell, row); }

    std::string PaneName() { return NameRow() ? NameRow()->GetValueText() : "<no row>"; }

    ShellHarness shell;
    int a = 0;
};

struct CommandCase {
    const char* name;
    UINT id;
    Via via;
    UINT vk, keys;
    bool closes;   // the project closes after the save question's Yes
};

// New, Open and Run Javascript are answered by a cancelled file dialog: the
// edit is in the model whatever the dialog's answer. Save All has no key of
// its own here: its key belongs to the focused pane, and no pane saves.
const CommandCase kCommands[] = {
    { "Save", 57603, Via::Menu, 0, 0, false },
    { "Save", 57603, Via::Key, 'S', MK_CONTROL, false },
    { "Save", 57603, Via::ToolBar, 0, 0, false },
    { "SaveAll", 32783, Via::Menu, 0, 0, false },
    { "SaveAll", 32783, Via::ToolBar, 0, 0, false },
    { "Close", 57602, Via::Menu, 0, 0, true },
    { "Close", 57602, Via::Key, 'W', MK_CONTROL, true },
    { "Exit", 57665, Via::Menu, 0, 0, true },
    { "New", 57600, Via::Menu, 0, 0, false },
    { "New", 57600, Via::Key, 'N', MK_CONTROL, false },
    { "Open", 57601, Via::Menu, 0, 0, false },
    { "Open", 57601, Via::Key, 'O', MK_CONTROL, false },
    { "RunJavascript", 32795, Via::Menu, 0, 0, false },
    { "ScriptItem", 1042, Via::Menu, 0, 0, false },
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name << " via " << int(c.via); }

class CommandsCommitTheOpenEdit : public OpenEdit, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandsCommitTheOpenEdit, Once)
{
    const CommandCase& c = GetParam();
    StartWith({ "Check" });
    const std::string unit = shell.Folder() + "Demo/Demo.uml";
    TypeIntoName("Z");
    if (c.closes)
        shell.Queue({ DialogKind::MessageBox, IDYES, {} });
    shell.Give(c.id, c.via, c.vk, c.keys);

    const bool saves = c.id == 57603 || c.id == 32783 || c.closes;
    if (saves) {
        EXPECT_NE(Read(unit).find("Name=\"ZA\""), std::string::npos) << Read(unit);
    }
    if (c.closes) {
        EXPECT_TRUE(ProjectStore::IsClosed());
        EXPECT_EQ(shell.Unanswered(), 0u);
        return;
    }
    EXPECT_EQ(NameOf(a), "ZA");
    EXPECT_EQ(UndoLog::UndoDepth(), 1u);
    EXPECT_FALSE(NameRow()->IsEditing());
    EXPECT_NE(CWnd::GetFocus(), dynamic_cast<CWnd*>(NameRow())) << "a hidden editor would take the next keys";
    EXPECT_EQ(PaneName(), "ZA");
    // The editor's focus loss later commits nothing more.
    shell.Frame()->GetModelBrowser().SetFocus();
    shell.Pump();
    EXPECT_EQ(UndoLog::UndoDepth(), 1u);
    EXPECT_EQ(ProjectStore::IsModified() != FALSE, !saves);
}

std::string CaseName(const ::testing::TestParamInfo<CommandCase>& info)
{
    static const char* const kVia[] = { "Menu", "Key", "ToolBar" };
    return std::string(info.param.name) + "By" + kVia[int(info.param.via)];
}

INSTANTIATE_TEST_SUITE_P(Table, CommandsCommitTheOpenEdit, ::testing::ValuesIn(kCommands), CaseName);

// After an undo the pane shows the undone value; a commit of the pane then
// writes nothing back, and a redo shows the redone one.
TEST_F(OpenEdit, UndoAndRedoReloadThePaneSoNoStaleRowIsWrittenBack)
{
    struct Case {
        Via via;
        UINT undoKey, redoKey;
    };
    const Case cases[] = { { Via::Menu, 0, 0 }, { Via::Key, 'Z', 'Y' }, { Via::ToolBar, 0, 0 } };
    StartWith();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.via));
        UndoLog::Clear();
        PropertyPaneReload(a, true);
        ASSERT_NO_FATAL_FAILURE(TypeIntoName("Z"));
        PlayKey(VK_RETURN);
        shell.Frame()->GetModelBrowser().SetFocus();
        shell.Pump();
        ASSERT_EQ(NameOf(a), "ZA");

        shell.Give(kUndo, c.via, c.undoKey, MK_CONTROL);
        EXPECT_EQ(NameOf(a), "A");
        EXPECT_EQ(PaneName(), "A");
        thePropertyPane->CommitEdit();
        EXPECT_EQ(NameOf(a), "A");

        shell.Give(kRedo, c.via, c.redoKey, MK_CONTROL);
        EXPECT_EQ(NameOf(a), "ZA");
        EXPECT_EQ(PaneName(), "ZA");
        thePropertyPane->CommitEdit();
        EXPECT_EQ(NameOf(a), "ZA");

        // Back to the fixture's name for the next way of giving the commands.
        shell.Give(kUndo, c.via, c.undoKey, MK_CONTROL);
        ASSERT_EQ(NameOf(a), "A");
    }
}

enum class Focus { Browser, View };

struct ReplayCase {
    const char* name;
    Via via;
    UINT undoKey, redoKey;
    Focus focus;   // the editor lost the focus to no window first
};

// With the editor focused the Edit menu, the keys and the toolbar go to the
// editor's own text undo (EditorAnswers). An editor that lost the focus to
// no window stays open while the browser or the view takes the focus back.
const ReplayCase kReplays[] = {
    { "KeyInTheBrowser", Via::Key, 'Z', 'Y', Focus::Browser },
    { "MenuInTheBrowser", Via::Menu, 0, 0, Focus::Browser },
    { "KeyInTheView", Via::Key, 'Z', 'Y', Focus::View },
    { "ToolBarInTheView", Via::ToolBar, 0, 0, Focus::View },
};

void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.name; }

// Undo and Redo commit the pane's open edit as leaving the field would, so
// the typed value is an undo step of its own.
class ReplayWithAnOpenEdit : public OpenEdit, public ::testing::WithParamInterface<ReplayCase> {
protected:
    // Types before the name and leaves the editor open, the focus where the
    // case wants it.
    void TypeAndStay(const char* typed)
    {
        ASSERT_NO_FATAL_FAILURE(TypeIntoName(typed));
        ::SetFocus(nullptr);
        if (GetParam().focus == Focus::Browser)
            shell.Frame()->GetModelBrowser().SetFocus();
        else
            GetMainView()->SetFocus();
        shell.Pump();
        ASSERT_TRUE(NameRow()->IsEditing());
    }

    void Give(UINT id)
    {
        const ReplayCase& c = GetParam();
        shell.Give(id, c.via, id == kUndo ? c.undoKey : c.redoKey, MK_CONTROL);
    }
};

// Undo takes back the typed value alone, Redo gives it back, and the change
// before it stays a step of its own.
TEST_P(ReplayWithAnOpenEdit, UndoTakesBackTheTypedValueAlone)
{
    StartWith();
    ASSERT_NO_FATAL_FAILURE(TypeIntoName("Z"));
    PlayKey(VK_RETURN);
    shell.Pump();
    ASSERT_EQ(NameOf(a), "ZA");
    ASSERT_NO_FATAL_FAILURE(TypeAndStay("Y"));

    Give(kUndo);
    EXPECT_EQ(NameOf(a), "ZA");
    EXPECT_FALSE(NameRow()->IsEditing());
    EXPECT_EQ(PaneName(), "ZA");
    EXPECT_TRUE(shell.Screenshot(TestName() + "-undone"));

    Give(kRedo);
    EXPECT_EQ(NameOf(a), "YZA");
    EXPECT_EQ(PaneName(), "YZA");

    Give(kUndo);
    Give(kUndo);
    EXPECT_EQ(NameOf(a), "A");
    EXPECT_EQ(PaneName(), "A");
}

// A typed value is a new change: Redo keeps it and has nothing left to redo.
TEST_P(ReplayWithAnOpenEdit, RedoKeepsTheTypedValue)
{
    StartWith();
    ASSERT_NO_FATAL_FAILURE(TypeIntoName("Z"));
    PlayKey(VK_RETURN);
    shell.Frame()->GetModelBrowser().SetFocus();
    shell.Pump();
    shell.Give(kUndo, Via::Menu);
    ASSERT_EQ(NameOf(a), "A");
    ASSERT_EQ(UndoLog::RedoDepth(), 1u);
    ASSERT_NO_FATAL_FAILURE(TypeAndStay("X"));

    Give(kRedo);
    EXPECT_EQ(NameOf(a), "XA");
    EXPECT_FALSE(NameRow()->IsEditing());
    EXPECT_EQ(PaneName(), "XA");
    EXPECT_EQ(UndoLog::RedoDepth(), 0u);

    Give(kUndo);
    EXPECT_EQ(NameOf(a), "A");
    EXPECT_EQ(PaneName(), "A");
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayWithAnOpenEdit, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return info.param.name; });

struct WritingCommandCase {
    const char* name;
    UINT id;
    Via via;
    UINT vk, keys;
};

// The browser's commands that take A away, from the menu and by their keys.
const WritingCommandCase kWritingCommands[] = {
    { "DeleteByMenu", 32773, Via::Menu, 0, 0 },
    { "DeleteByKey", 32773, Via::Key, VK_DELETE, 0 },
    { "CutByMenu", 57635, Via::Menu, 0, 0 },
    { "CutByKey", 57635, Via::Key, 'X', MK_CONTROL },
};

void PrintTo(const WritingCommandCase& c, std::ostream* out) { *out << c.name; }

class WritingCommandWithAnOpenEdit : public OpenEdit, public ::testing::WithParamInterface<WritingCommandCase> {};

// A command that writes the model, given to the browser while the pane's
// editor is open, sees the model after the edit's commit: the typed name is
// a step of its own before the command's, and A comes back with it.
TEST_P(WritingCommandWithAnOpenEdit, ActsAfterTheEditIsCommitted)
{
    const WritingCommandCase& c = GetParam();
    StartWith();
    ASSERT_NO_FATAL_FAILURE(TypeIntoName("Z"));
    ::SetFocus(nullptr);
    shell.Frame()->GetModelBrowser().SetFocus();
    shell.Pump();
    ASSERT_TRUE(NameRow()->IsEditing());

    shell.Give(c.id, c.via, c.vk, c.keys);
    EXPECT_EQ(ElementNamed("A"), 0);
    EXPECT_EQ(ElementNamed("ZA"), 0) << "the command did not take A away";
    shell.Give(kUndo, Via::Menu);
    EXPECT_GT(ElementNamed("ZA"), 0) << "the typed name was lost";
    shell.Give(kUndo, Via::Menu);
    EXPECT_GT(ElementNamed("A"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, WritingCommandWithAnOpenEdit, ::testing::ValuesIn(kWritingCommands),
                         [](const ::testing::TestParamInfo<WritingCommandCase>& info) { return info.param.name; });

struct EditorCommandCase {
    const char* name;
    UINT id;
    Via via;
    UINT vk;
    const char* text;   // the editor's text after the command
};

// The editor's own undo takes back the typing since the caret last moved; it
// has no redo of its own, so Redo given to it changes nothing.
const EditorCommandCase kEditorCommands[] = {
    { "UndoByKey", kUndo, Via::Key, 'Z', "YZA" },
    { "UndoByMenu", kUndo, Via::Menu, 0, "YZA" },
    { "UndoByToolBar", kUndo, Via::ToolBar, 0, "YZA" },
    { "RedoByKey", kRedo, Via::Key, 'Y', "YQWZA" },
};

void PrintTo(const EditorCommandCase& c, std::ostream* out) { *out << c.name; }

class EditorAnswers : public OpenEdit, public ::testing::WithParamInterface<EditorCommandCase> {};

// A command the focused editor answers changes no model value: the pane keeps
// its rows and the open edit, the log keeps the step to undo and the one to
// redo, and the editor's text is stored when the edit is committed.
TEST_P(EditorAnswers, ThePaneKeepsTheTyping)
{
    const EditorCommandCase& c = GetParam();
    StartWith();
    // Z stored, X stored and undone.
    for (const char* typed : { "Z", "X" }) {
        ASSERT_NO_FATAL_FAILURE(TypeIntoName(typed));
        PlayKey(VK_RETURN);
        shell.Pump();
    }
    shell.Give(kUndo, Via::ToolBar);
    ASSERT_EQ(NameOf(a), "ZA");
    ASSERT_NO_FATAL_FAILURE(TypeIntoName("Y"));
    PlayKey(VK_LEFT);
    PlayKey(VK_RIGHT);
    PlayText("QW");
    shell.Pump();
    COptionTreeItem* const row = NameRow();
    ASSERT_STREQ(row->GetValueText(), "YQWZA");
    ASSERT_EQ(CWnd::GetFocus(), dynamic_cast<CWnd*>(row));

    shell.Give(c.id, c.via, c.vk, MK_CONTROL);
    ASSERT_EQ(NameRow(), row) << "the pane's rows were built again";
    EXPECT_TRUE(row->IsEditing());
    EXPECT_EQ(CWnd::GetFocus(), dynamic_cast<CWnd*>(row));
    EXPECT_STREQ(row->GetValueText(), c.text);
    EXPECT_EQ(NameOf(a), "ZA");
    EXPECT_EQ(UndoLog::UndoDepth(), 1u);
    EXPECT_EQ(UndoLog::RedoDepth(), 1u);
    EXPECT_TRUE(shell.Screenshot(TestName()));

    PlayKey(VK_RETURN);
    shell.Pump();
    EXPECT_EQ(NameOf(a), c.text);
    EXPECT_EQ(PaneName(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, EditorAnswers, ::testing::ValuesIn(kEditorCommands),
                         [](const ::testing::TestParamInfo<EditorCommandCase>& info) { return info.param.name; });

// Page P, whose class symbol reaches x 10000 and y 6000.
const char* kPageWithAClass = "<Class Name=\"A\" GUID=\"GA\"/>\r\n"
                              "<Classdiagram Name=\"D\" GUID=\"GD\">\r\n"
                              "<Page Name=\"P\" GUID=\"GP\">\r\n"
                              "<Class sid=\"S1\" mid=\"GA\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                              "</Page>\r\n"
                              "</Classdiagram>\r\n";

// A value the pane refuses is refused as leaving the field refuses it, with
// its message once and nothing stored; the Undo, given from the browser while
// the editor stays open, then goes on to the step before.
TEST_F(OpenEdit, UndoWithARefusedEditSaysWhyAndUndoesTheStepBefore)
{
    thePropertyExpandBits = PROPERTY_BASE | PROPERTY_EXTENDED;
    ASSERT_TRUE(shell.Start({ shell.MakeProject("Demo", kPageWithAClass) }));
    a = ElementNamed("P");
    ASSERT_GT(a, 0);
    PropertyPaneShow(a, true);
    shell.Pump();
    UndoLog::Clear();
    ASSERT_NO_FATAL_FAILURE(TypeIntoName("Q"));
    PlayKey(VK_RETURN);
    shell.Pump();
    ASSERT_EQ(NameOf(a), "QP");
    ASSERT_NO_FATAL_FAILURE(ClickValue(RowKeyed("PageWidth")));
    PlayKey('A', MK_CONTROL);
    PlayText("5000");
    ::SetFocus(nullptr);
    shell.Frame()->GetModelBrowser().SetFocus();
    shell.Pump();
    ASSERT_TRUE(RowKeyed("PageWidth")->IsEditing());

    shell.Give(kUndo, Via::ToolBar);
    EXPECT_EQ(shell.Messages(), std::vector<std::string>{ "Can't be smaller than (13000, 9000)" });
    EXPECT_EQ(NameOf(a), "P");
    EXPECT_STREQ(RowKeyed("PageWidth")->GetValueText(), "21000");
    EXPECT_EQ(UndoLog::UndoDepth(), 0u);
}

// The page rows show what is stored, and a size taken applies to the open
// view at once.
TEST_F(OpenEdit, APageSizeRowShowsWhatIsStoredAndResizesTheOpenView)
{
    thePropertyExpandBits = PROPERTY_BASE | PROPERTY_EXTENDED;
    ASSERT_TRUE(shell.Start({ shell.MakeProject("Demo", kPageWithAClass) }));
    a = ElementNamed("P");
    ASSERT_TRUE(OpenDiagram(ElementNamed("D"), 0));
    PropertyPaneShow(a, true);
    shell.Pump();
    const struct {
        const char* typed;
        int stored;
    } cases[] = { { "60000", 21000 }, { "42000", 42000 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(ClickValue(RowKeyed("PageWidth")));
        PlayKey('A', MK_CONTROL);
        PlayText(c.typed);
        PlayKey(VK_RETURN);
        shell.Pump();
        EXPECT_STREQ(RowKeyed("PageWidth")->GetValueText(), std::to_string(c.stored).c_str());
        EXPECT_EQ(thePageState.PageWidth, c.stored);
    }
    const CSize total = GetMainView()->GetTotalSize();
    ASSERT_TRUE(OpenDiagram(ElementNamed("D"), 0));
    EXPECT_EQ(GetMainView()->GetTotalSize(), total) << "as when the diagram is opened again";
}

// Esc ends the edit with the value the row showed, in a text row, a number
// row and a row of many lines: what was typed is no change, so the next
// commit, of any row, writes none of it.
TEST_F(OpenEdit, AValueCancelledWithEscIsNotWrittenByTheNextCommit)
{
    thePropertyExpandBits = PROPERTY_BASE | PROPERTY_EXTENDED;
    ASSERT_TRUE(shell.Start(
        { shell.MakeProject("Demo", std::string(kPageWithAClass) + "<Comment Name=\"Note\" GUID=\"GN\"/>\r\n") }));
    ASSERT_TRUE(OpenDiagram(ElementNamed("D"), 0));
    const struct {
        const char* element;
        const char* key;
        const char* typed;
        const char* shown;
    } rows[] = { { "P", "Name", "Q", "P" }, { "P", "PageWidth", "42000", "21000" }, { "Note", "Name", "Q", "Note" } };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.element) + " " + row.key);
        a = ElementNamed(row.element);
        ASSERT_GT(a, 0);
        PropertyPaneShow(a, true);
        shell.Pump();
        UndoLog::Clear();
        ASSERT_NO_FATAL_FAILURE(ClickValue(RowKeyed(row.key)));
        PlayKey('A', MK_CONTROL);
        PlayText(row.typed);
        PlayKey(VK_ESCAPE);
        shell.Pump();
        EXPECT_FALSE(RowKeyed(row.key)->IsEditing());
        EXPECT_STREQ(RowKeyed(row.key)->GetValueText(), row.shown);
        thePropertyPane->CommitEdit();
        EXPECT_EQ(NameOf(a), row.element);
        EXPECT_EQ(thePageState.PageWidth, 21000);
        EXPECT_EQ(UndoLog::UndoDepth(), 0u);
    }
}

} // namespace

// The browser's rename editor open on A, then a rename typed in the pane:
// the browser's editor ended when the pane took the focus, so a later click
// in the tree writes no stale text over the pane's name.
TEST_F(OpenEdit, ARenameInThePaneOutlastsTheBrowsersEditor)
{
    StartWith();
    BrowserDriver ui(shell);
    CModelBrowser& browser = shell.Frame()->GetModelBrowser();
    ui.Key(VK_F2);
    ASSERT_EQ(browser.GetState(), CModelBrowser::Renaming);
    ASSERT_NO_FATAL_FAILURE(TypeIntoName("Z"));
    EXPECT_EQ(browser.GetState(), CModelBrowser::Idle);
    EXPECT_FALSE(browser.GetEditor().IsWindowVisible());
    PlayKey(VK_RETURN);
    shell.Pump();
    ASSERT_EQ(NameOf(a), "ZA");
    CRect client;
    browser.GetClientRect(&client);
    ui.Click(POINT{client.CenterPoint().x, client.bottom - 3});
    EXPECT_EQ(NameOf(a), "ZA");
}

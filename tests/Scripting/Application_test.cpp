// The Application class in the main window on the fixture project: its
// methods with good, missing and bad arguments, the project commands, the
// message box through the dialog hook and the help export.
#include "ScriptFixture.h"
#include "SpecialFiles.h"

#include "File/ChmArchive.h"
#include "File/ProjectStore.h"
#include "MemDB/dbCursor.h"
#include "Platform/DialogHook.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using ApplicationTest = ScriptFixture;

TEST_F(ApplicationTest, MethodsTakeGoodMissingAndBadArguments)
{
    // Locating Beta makes it the checked model, which the first case expects as checkedModel,
    // ahead of the three root identifiers.
    shell.Frame()->LocateElement(ElementId("Beta"));
    const std::string roots = std::to_string(ElementId("Beta")) + " " + std::to_string(theModelRootId) + " " +
                              std::to_string(theLibraryRootId) + " " + std::to_string(thePredefinedRootId);
    // The cases run in order in one script context, so later cases use the variable a from the
    // first. "@1" follows a warning and names the script line it came from; when nothing comes
    // after it, the warning ended that run.
    RunCases({
        { "var a = new Application();\n"
          "print(a.projectOpened, a.checkedModel, a.modelId, a.libraryId, a.predefinedId)",
          { "true " + roots } },
        { "'use strict'; a.projectOpened = false; a.modelId = 1; print(a.projectOpened, a.modelId > 1)", { "true true" } },
        { "print(Application.prototype.modelId)", { "JSApplication has not been initialized", "@1" } },
        { "Application.prototype.outputCHM.call(new Database(), 1);", { "JSApplication has not been initialized", "@1" } },
        { "a.outputCHM();", { "Model ID should be prompted", "@1" } },
        { "a.outputCHM(Symbol());", { "Model ID should be prompted", "@1" } },
        { "a.outputCHM(0);", { "Invalid Model ID prompted", "@1" } },
        { "a.outputCHM(-4);", { "Invalid Model ID prompted", "@1" } },
        // These three work on any object.
        { "print(a.refreshModelTree(), a.refreshDiagram(), a.refreshDiagram(5), a.closeDiagram(), a.closeDiagram(3),\n"
          "      Application.prototype.refreshModelTree(), Application.prototype.closeDiagram.call({}))",
          { "undefined undefined undefined true true undefined true" } },
        { "a.closeDiagram(Symbol());", { "It is a invalid diagram ID", "@1" } },
        { "a.openProject();", { "Project file name should be prompted", "@1" } },
        { "a.newProject(Symbol());", { "Invalid project name", "@1" } },
        { "Application.prototype.openProject('x.fup');", { "JSApplication has not been initialized", "@1" } },
        { "Application.prototype.closeProject();", { "JSApplication has not been initialized", "@1" } },
        { "Application.prototype.saveProject();", { "JSApplication has not been initialized", "@1" } },
        { "Application.messageBox();", { "Message text should be prompted", "@1" } },
        { "Application.messageBox(Symbol());", { "Invalid message text", "@1" } },
        { "Application.messageBox.call({}, 'text');", { "JSApplication has not been initialized", "@1" } },
        { "Application.MB_OK = 9; print(Application.MB_OK, Application.MB_YESNOCANCEL, Application.MB_ICONQUESTION,\n"
          "      Application.MB_ICONINFORMATION, Application.IDOK, Application.IDCANCEL, Application.IDNO)",
          { "0 3 32 64 1 2 7" } },
    });
}

// The box is the main window's, with the title as caption unless one is
// given; the answer is the button's identifier.
TEST_F(ApplicationTest, MessageBoxAsksThroughTheDialogHook)
{
    // Records each message box's caption and style, then passes the request on to the previous
    // hook, which answers from the answers queued in Run.
    std::vector<std::pair<std::string, UINT>> boxes;
    // previous is declared before it is assigned, so the lambda captures it by reference and can
    // chain to the hook it replaces.
    DialogHook previous;
    previous = AfxSetDialogHook([&](DialogRequest& request, INT_PTR* answer) {
        if (request.kind == DialogKind::MessageBox)
            boxes.emplace_back(request.title ? request.title : "", request.style);
        return previous(request, answer);
    });
    // Three boxes take the three queued answers in order. The instance has no messageBox, because
    // it is a static of the class.
    EXPECT_EQ(shell.Run("print(Application.messageBox('Hello'),\n"
                        "      Application.messageBox('Sure?', '', Application.MB_YESNO),\n"
                        "      new Application().messageBox === undefined,\n"
                        "      Application.messageBox('Go', 'Mine', Application.MB_OKCANCEL | Application.MB_ICONSTOP))",
                        "script.js",
                        { { DialogKind::MessageBox, IDOK, nullptr }, { DialogKind::MessageBox, IDNO, nullptr },
                          { DialogKind::MessageBox, IDCANCEL, nullptr } }),
              Lines{ "1 7 true 2" });
    // Restored before boxes and previous go out of scope, because the installed lambda refers to
    // both.
    AfxSetDialogHook(previous);
    // An empty title falls back to the application's title, just as a missing one does. Style 0 is
    // the default; 4 is MB_YESNO; 17 is MB_OKCANCEL (1) combined with MB_ICONSTOP (16).
    const std::vector<std::pair<std::string, UINT>> expected = { { "Vexal", 0 }, { "Vexal", 4 }, { "Mine", 17 } };
    EXPECT_EQ(boxes, expected);
}

TEST_F(ApplicationTest, ProjectCommandsGoThroughTheMainWindow)
{
    // A second project whose one class, Elsewhere, shows below which model is loaded after
    // openProject.
    const std::string other = shell.MakeProject("Other", "<Class Name=\"Elsewhere\"/>\r\n");
    const std::string made = shell.Folder() + "Made/Made.fup";
    fs::create_directories(shell.Folder() + "Made");
    // No answers are queued, and the fixture project has no unsaved change, so the close completes
    // and returns true.
    EXPECT_EQ(shell.Run("var a = new Application();\nprint(a.closeProject(), a.projectOpened)"), Lines{ "true false" });
    EXPECT_TRUE(ProjectStore::IsClosed());
    // The model root of the newly opened project has the same identifier, theModelRootId.
    EXPECT_EQ(shell.Run("print(a.openProject('" + other + "'), a.projectOpened, a.modelId)"),
              Lines{ "true true " + std::to_string(theModelRootId) });
    EXPECT_GT(ElementId("Elsewhere"), 0);
    // newProject writes both the .fup project file and its .uml unit beside it, and saveProject
    // then succeeds on the new project.
    EXPECT_EQ(shell.Run("print(a.newProject('" + made + "'), a.saveProject(), a.projectOpened)"), Lines{ "true true true" });
    EXPECT_TRUE(fs::exists(made));
    EXPECT_TRUE(fs::exists(shell.Folder() + "Made/Made.uml"));
    // A name that is no regular file: refused at once, and left as it was.
    const std::string fifo = shell.Folder() + "Fifo.fup";
    // On POSIX, opening a FIFO for writing can block until a reader appears; the expected message
    // shows that the name is refused before any write reaches it.
    ASSERT_TRUE(MakeSpecialFile(SpecialFile::Fifo, fifo));
    {
        AlarmGuard guard;
        EXPECT_EQ(shell.Run("print(a.newProject('" + fifo + "'), a.projectOpened)"),
                  (Lines{ "Cannot create the project " + fifo + ": it is a FIFO, not a regular file", "false true" }));
    }
    // The FIFO is still a FIFO, so the refusal did not replace it with a regular file.
    EXPECT_EQ(DescribeFile(fifo), "FIFO");
    // A file that cannot be read: the request fails, the shell says why, and
    // the open project stays.
    EXPECT_EQ(shell.Run("print(a.openProject('" + shell.Folder() + "none.fup'), a.projectOpened)"),
              (Lines{ "Fail to open " + shell.Folder() + "none.fup: the file does not exist", "false true" }));
}

// Reads the file whole and in binary mode, so the CRLF line ends the save writes stay as they are
// for the searches below.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a script writes through Database marks the units that store it: Save
// writes it, and closing asks first. Each row is one change, saved before
// the next.
TEST_F(ApplicationTest, ScriptChangesAreSavedWithTheirUnit)
{
    const std::string core = std::to_string(ElementId("Core"));
    const std::string alpha = std::to_string(ElementId("Alpha"));
    const std::string beta = std::to_string(ElementId("Beta"));
    // Each case holds a script that makes one change, a text the saved unit must contain
    // afterwards, and a text it must no longer contain; an empty text skips that last check.
    const struct {
        std::string script;
        std::string inFile;
        std::string goneFromFile;
    } cases[] = {
        { "d.setColumn('Name', 'Renamed'); d.updateModel('Class', " + alpha + ")", "Name=\"Renamed\"", "\"Alpha\"" },
        { "d.setColumn('Name', 'Added', 'FID', " + core + "); d.insertModel('Class')", "Name=\"Added\"", "" },
        { "d.setColumn('FID', " + alpha + "); d.updateModel('Class', " + beta + ")",
          "<Class Name=\"Beta\" GUID=\"C2\"/>\r\n</Class>", "" },
    };
    const std::string unit = shell.Folder() + "Demo/Demo.uml";
    // Defines d and a once; every later run in this test reuses them.
    shell.Run("var d = new Database(); var a = new Application();");
    for (const auto& c : cases) {
        EXPECT_EQ(shell.Run(c.script), Lines{}) << c.script;
        EXPECT_TRUE(ProjectStore::IsModified()) << c.script;
        EXPECT_EQ(shell.Run("print(a.saveProject())"), Lines{ "true" }) << c.script;
        EXPECT_FALSE(ProjectStore::IsModified()) << c.script;
        const std::string text = ReadText(unit);
        EXPECT_NE(text.find(c.inFile), std::string::npos) << c.script << "\n" << text;
        if (!c.goneFromFile.empty()) {
            EXPECT_EQ(text.find(c.goneFromFile), std::string::npos) << c.script;
        }
    }

    // Closing after a change asks; Cancel keeps the project open and says so.
    shell.Run("d.setColumn('Name', 'Again'); d.updateModel('Class', " + alpha + ")");
    // The one queued Cancel answers the save question, so closeProject returns false and the
    // project stays open.
    EXPECT_EQ(shell.Run("print(a.closeProject(), a.projectOpened)", "script.js",
                        { { DialogKind::MessageBox, IDCANCEL, nullptr } }),
              Lines{ "false true" });
    // No answer is left over, so exactly the one box was asked.
    EXPECT_EQ(shell.Unanswered(), 0u);
    EXPECT_FALSE(ProjectStore::IsClosed());
}

TEST_F(ApplicationTest, OutputChmCompilesTheElementsHelp)
{
    const int core = ElementId("Core");
    // The second argument is a work folder; the archive is expected one level up, named after the
    // element. back() is used because the run may print other lines before the result.
    EXPECT_EQ(shell.Run("print(new Application().outputCHM(" + std::to_string(core) + ", '" + shell.Folder() + "help/work'))")
                  .back(),
              "true");
    ChmArchive archive;
    // The .hhc entry is the HTML Help table of contents, so its presence shows the archive was
    // compiled with a contents list.
    ASSERT_TRUE(archive.Open(shell.Folder() + "help/Core.chm"));
    EXPECT_TRUE(archive.Contains("/Core.hhc"));
}

// The help file is never put over a file of the project, whatever names it:
// here a link where it goes ends at the model unit.
TEST_F(ApplicationTest, OutputChmWritesOverNoFileOfTheProject)
{
    const std::string unit = shell.Folder() + "Demo/Demo.uml";
    const std::string before = ReadText(unit);
    const std::string target = shell.Folder() + "help/Core.chm";
    fs::create_directories(shell.Folder() + "help");
    // A symbolic link placed where the archive goes, pointing at the model unit, so a write
    // through that path would overwrite the unit.
    fs::create_symlink(unit, target);
    const Lines lines = shell.Run("print(new Application().outputCHM(" + std::to_string(ElementId("Core")) + ", '" +
                                  shell.Folder() + "help/work'))");
    EXPECT_EQ(lines.back(), "false");
    // The refusal names the unit "Model", whose file Demo.uml the link reaches.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Can't write \"" + target + "\": it is the file of the unit \"Model\""),
              lines.end())
        << ::testing::PrintToString(lines);
    // The unit's bytes are unchanged, so nothing was written through the link.
    EXPECT_EQ(ReadText(unit), before);
}

} // namespace

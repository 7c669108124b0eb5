// The host itself: print, the two-line reports of errors, the one global
// object shared by every run, and how files are read.
#include "HangGuard.h"
#include "ProcessWatch.h"
#include "ScratchFolder.h"
#include "ScriptShell.h"

#include "App/ScriptSeam.h"
#include "Platform/ProgressWindow.h"
#include "Scripting/ScriptHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <thread>

using Lines = std::vector<std::string>;

namespace {

// The location line of a report on the script the shell wrote.
std::string At(const ScriptShell& shell, int line, int errorNumber)
{
    return shell.Folder() + "script.js,line " + std::to_string(line) + ", errorNumber " + std::to_string(errorNumber);
}

ScriptHost* PatientHost(int milliseconds)
{
    ScriptHost* host = ScriptHostInit();
    if (host)
        host->patience = std::chrono::milliseconds(milliseconds);
    return host;
}

long long Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

} // namespace

// Every argument, joined by a blank, whole: a long text is not dropped and
// the last argument does not replace the others.
TEST(ScriptHost, PrintWritesAllItsArgumentsWhole)
{
    ScriptShell shell;
    ASSERT_TRUE(shell.Start());
    const struct {
        const char* script;
        std::string line;
    } cases[] = {
        { "print()", "" },
        { "print('a', 1, null, undefined, {}, [2, 3])", "a 1 null undefined [object Object] 2,3" },
        { "print('x'.repeat(1023))", std::string(1023, 'x') },
        { "print('y'.repeat(5000), 'z')", std::string(5000, 'y') + " z" },
        { "print('\\u00e9t\\u00e9', '\\ud83d\\ude00')", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell.Run(c.script), Lines{ c.line }) << c.script;
}

// An error of the script is the engine's message and the location line;
// nothing after it runs.
TEST(ScriptHost, ErrorsReportTheEnginesMessageAndTheLocation)
{
    ScriptShell shell;
    ASSERT_TRUE(shell.Start());
    const struct {
        const char* script;
        const char* message;
        int line;
        int errorNumber;
    } cases[] = {
        { "print('a');\nvar = ;", "SyntaxError: missing variable name", 2, 256 },
        { "print('a');\n\nx.y = 1;\nprint('b');", "ReferenceError: x is not defined", 3, 1 },
        { "throw 'boom';\nprint('b');", "uncaught exception: boom", 1, 135 },
        { "try { throw new Error('in'); } finally { print('f'); }", "Error: in", 1, 0 },
        { "function deep(n) { return deep(n + 1) + 1; }\ndeep(0);\nprint('b');", "InternalError: too much recursion",
          1, 132 },
    };
    for (const auto& c : cases) {
        const Lines lines = shell.Run(c.script);
        ASSERT_GE(lines.size(), 2u) << c.script;
        EXPECT_EQ(lines[lines.size() - 2], c.message) << c.script;
        EXPECT_EQ(lines.back(), At(shell, c.line, c.errorNumber)) << c.script;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "b"), 0) << c.script;
    }
}

// One global object for every run: a function or variable defined by one
// script is there for the next, and a script that fails keeps what it
// defined before the failure.
TEST(ScriptHost, DefinitionsLiveIntoTheNextRun)
{
    ScriptShell shell;
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(shell.Run("function twice(n) { return 2 * n; }\nvar count = 1;", "define.js"), Lines{});
    EXPECT_EQ(shell.Run("count += 1; print(twice(21), count)"), Lines{ "42 2" });
    shell.Run("var kept = 'yes'; missing();");
    EXPECT_EQ(shell.Run("print(kept, count)"), Lines{ "yes 2" });
}

TEST(ScriptHost, AMissingFileIsReportedAndChangesNothing)
{
    ScriptShell shell;
    ASSERT_TRUE(shell.Start());
    shell.Run("var state = 'before';");
    const std::string path = shell.Folder() + "absent.js";
    EXPECT_EQ(shell.RunPath(path),
              (Lines{ "Error: can't open " + path + ": No such file or directory", ",line 0, errorNumber 122" }));
    EXPECT_EQ(shell.Run("print(state)"), Lines{ "before" });
}

// Only a regular file is run: a FIFO nobody writes to, a device or a folder
// is refused at once with the open's message instead of holding the program.
TEST(ScriptHost, OnlyARegularFileIsRun)
{
    ScriptShell shell;
    ASSERT_TRUE(shell.Start());
    const std::string fifo = shell.Folder() + "pipe.js";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        { fifo, "Invalid argument" },
        { "/dev/zero", "Invalid argument" },
        { shell.Folder(), "Is a directory" },
    };
    for (const auto& c : cases) {
        HangGuard guard("running " + c.path);
        EXPECT_EQ(shell.RunPath(c.path),
                  (Lines{ "Error: can't open " + c.path + ": " + c.reason, ",line 0, errorNumber 122" }));
    }
}

// A file that is not UTF-8 is read a byte per character; a UTF-8 file is
// read as UTF-8.
TEST(ScriptHost, FilesAreReadAsUtf8OrAByteACharacter)
{
    ScriptShell shell;
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(shell.Run("print('\xE9t\xE9', '\xE9t\xE9'.length)"), Lines{ "\xC3\xA9t\xC3\xA9 3" });
    EXPECT_EQ(shell.Run("print('\xC3\xA9t\xC3\xA9', '\xC3\xA9t\xC3\xA9'.length)"), Lines{ "\xC3\xA9t\xC3\xA9 3" });
}

// A script that runs on is stopped when the user says so: asked after the
// host's patience, No lets it go on until the next question, Yes ends it
// past its finally as an error at the line it was on. The host runs the
// next script as before, with what the stopped one left.
TEST(ScriptHost, TheUserStopsAScriptThatRunsOn)
{
    ScriptShell shell;
    theScriptSeam.Init = [] { return PatientHost(300); };
    ASSERT_TRUE(shell.Start());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(shell.Run("var n = 0;\ntry { for (;;) ++n; } finally { print('finally'); }", "script.js",
                        { { DialogKind::MessageBox, IDNO, nullptr }, { DialogKind::MessageBox, IDYES, nullptr } }),
              (Lines{ "Script stopped by the user", At(shell, 2, 75) }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
    std::vector<std::string> boxes;
    for (const Question& question : shell.Questions()) {
        if (question.kind == DialogKind::MessageBox)
            boxes.push_back(question.text);
    }
    EXPECT_EQ(boxes, Lines(2, "The script has been running for a long time.\nStop the script?"));
    EXPECT_EQ(shell.Unanswered(), 0u);
    EXPECT_EQ(shell.Run("print(n > 0)"), Lines{ "true" });
}

// A help export that the script started runs as long as it takes without
// the script's question: the time is the program's, not the script's. Its
// progress window's Stop, pressed a second into the compile (past the host's
// patience), kills chmcmd and what it started, the export leaves nothing
// behind, and the script goes on; its own running brings the question.
TEST(ScriptHost, AHelpExportTheScriptStartedStopsFromItsProgress)
{
    ScratchFolder scratch;
    const std::string pids = scratch / "pids";
    ScratchFolder::Write(scratch / "bin/chmcmd", "#!/bin/sh\necho $$ > \"" + pids + "\"\n/bin/sleep 30 &\necho $! >> \"" +
                                                     pids + "\"\nwait\n");
    std::filesystem::permissions(scratch / "bin/chmcmd", std::filesystem::perms::owner_all);
    ScriptShell shell;
    theScriptSeam.Init = [] { return PatientHost(300); };
    ASSERT_TRUE(shell.Start({ shell.MakeProject("Demo", "<Class Name=\"Alpha\" GUID=\"C1\"/>\r\n") }));
    std::vector<std::string> shown;
    int boxesAtStop = -1;
    std::chrono::steady_clock::time_point compiling;
    const auto watcher = CProgressWindow::SetWatcher([&](const char* title, const char* text, int done, int total) {
        const std::string line = std::string(title) + ": " + text + " " + std::to_string(done) + "/" +
                                 std::to_string(total);
        if (shown.empty() || shown.back() != line)
            shown.push_back(line);
        const auto now = std::chrono::steady_clock::now();
        if (std::string(text) != "Compiling the help file")
            return false;
        if (compiling == std::chrono::steady_clock::time_point())
            compiling = now;
        if (now - compiling < std::chrono::seconds(1))
            return false;
        boxesAtStop = 0;
        for (const Question& question : shell.Questions())
            boxesAtStop += question.kind == DialogKind::MessageBox;
        return true;
    });
    const std::string path = std::getenv("PATH");
    setenv("PATH", (scratch / "bin").c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    const Lines lines = shell.Run("var d = new Database();\nd.queryModel(\"Name='Alpha'\");\n"
                                  "new Application().outputCHM(d.getColumn('ID'), '" + scratch / "out" + "');\n"
                                  "for (;;) {}\n",
                                  "script.js", { { DialogKind::MessageBox, IDYES, nullptr } });
    setenv("PATH", path.c_str(), 1);
    CProgressWindow::SetWatcher(watcher);
    // Well short of the compiler's 30 s, however loaded the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(shown, (Lines{ "Help export: Writing pages: 1 of 1 1/1", "Help export: Compiling the help file 0/0" }));
    EXPECT_EQ(boxesAtStop, 0) << "the progress's Stop was not pressed, or the script's question came before";
    ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(Lines(lines.end() - 4, lines.end() - 1),
              (Lines{ "Start compiling CHM", "The help export was stopped", "Script stopped by the user" }));
    EXPECT_EQ(shell.Unanswered(), 0u);
    const std::vector<int> started = WaitForPids(pids, 2);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(AllEnd(started));
    EXPECT_FALSE(std::filesystem::exists(scratch / "out"));
}

// The time a user spends in a dialog that the script opened is not the
// script's: a dialog answered long after the host's patience brings no
// question, which comes only once the script's own running reaches it.
TEST(ScriptHost, TimeInTheScriptsOwnDialogsDoesNotCount)
{
    ScriptShell shell;
    theScriptSeam.Init = [] { return PatientHost(300); };
    ASSERT_TRUE(shell.Start());
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point opened, answered, asked;
    const auto late = [&](DialogRequest&) {
        opened = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        answered = std::chrono::steady_clock::now();
    };
    const auto ask = [&](DialogRequest&) { asked = std::chrono::steady_clock::now(); };
    EXPECT_EQ(shell.Run("Application.messageBox('Go on?');\nvar n = 0; for (;;) ++n;", "script.js",
                        { { DialogKind::MessageBox, IDOK, late }, { DialogKind::MessageBox, IDYES, ask } }),
              (Lines{ "Script stopped by the user", At(shell, 2, 75) }));
    EXPECT_GE(Milliseconds((asked - start) - (answered - opened)), 300) << "the script's own time";
    std::vector<std::string> boxes;
    for (const Question& question : shell.Questions()) {
        if (question.kind == DialogKind::MessageBox)
            boxes.push_back(question.text);
    }
    EXPECT_EQ(boxes, (Lines{ "Go on?", "The script has been running for a long time.\nStop the script?" }));
    EXPECT_EQ(shell.Unanswered(), 0u);
}

// The script's own time is counted in total: spells of work between its
// dialogs add up to the host's patience, however short each spell and
// however long each dialog stays open, and the question comes; spells that
// stay short of it in all bring none. The watchdog looks at the time only
// now and then, so each total keeps well clear of the patience.
TEST(ScriptHost, TheScriptsOwnTimeIsCountedInTotalAcrossItsDialogs)
{
    const struct {
        const char* name;
        const char* spells;  // milliseconds of work, a dialog between two
        bool asked;
    } cases[] = {
        { "a dialog after every short spell", "[200, 200, 200, 200, 200]", true },
        { "a long spell, a dialog, a longer one", "[450, 550]", true },
        { "short spells in all", "[100, 100]", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptShell shell;
        theScriptSeam.Init = [] { return PatientHost(600); };
        ASSERT_TRUE(shell.Start());
        const auto start = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration inDialogs{};
        std::chrono::steady_clock::time_point asked{};
        const Answer answer{ DialogKind::MessageBox, IDYES, [&](DialogRequest& request) {
                                if (std::string(request.text) != "Go on?") {
                                    asked = std::chrono::steady_clock::now();
                                    return;
                                }
                                const auto opened = std::chrono::steady_clock::now();
                                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                                inDialogs += std::chrono::steady_clock::now() - opened;
                            } };
        const Lines lines = shell.Run(std::string("var spells = ") + c.spells +
                                          ";\n"
                                          "for (var i = 0; i < spells.length; ++i) {\n"
                                          "    if (i > 0) Application.messageBox('Go on?');\n"
                                          "    for (var end = Date.now() + spells[i]; Date.now() < end;) {}\n"
                                          "}\n"
                                          "print('done');",
                                      "script.js", std::vector<Answer>(7, answer));
        if (c.asked) {
            ASSERT_FALSE(lines.empty());
            ASSERT_EQ(lines[0], "Script stopped by the user");
            ASSERT_NE(asked, std::chrono::steady_clock::time_point{}) << "stopped without the question";
            EXPECT_GE(Milliseconds((asked - start) - inDialogs), 600) << "the script's own time";
        } else {
            EXPECT_EQ(lines, Lines{ "done" });
        }
    }
}

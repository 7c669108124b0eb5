// What the export does around chmcmd: names that read like its options, the
// cause of a failed compile and nothing left behind, windows painted while it
// runs.
#include "ExportFixture.h"

#include "File/ChmArchive.h"
#include "Platform/Dc.h"

#include <algorithm>

namespace {

class ExportCompile : public ExportFixture {};

// Each name starts with a dash, as chmcmd's options do, yet the export must still compile it. The
// archive is looked for at dir + name + ".chm", beside the given "out" folder.
TEST_F(ExportCompile, NamesThatReadLikeOptionsCompile)
{
    for (const char* name : {"-x", "-h", "--help", "--verbosity"}) {
        // The model and counters are reset for each name, so each class gets ID 1 and its page is
        // always "Class1.htm".
        MemDbClearModel();
        ResetModelCounters();
        theMessages.clear();
        const int cls = Add(0, "Class", name);
        EXPECT_TRUE(::ExportChm(cls, (dir + "out").c_str())) << name << ::testing::PrintToString(theMessages);
        ChmArchive archive;
        ASSERT_TRUE(archive.Open(dir + name + ".chm")) << name;
        EXPECT_TRUE(archive.Contains("/Class1.htm")) << name;
    }
}

// Each script stands in for chmcmd and is expected to fail. The second-to-last message must give
// the script's own reason, and the last one the general failure.
TEST_F(ExportCompile, AFailedCompileSaysWhyAndLeavesNothing)
{
    struct Case {
        const char* script;
        const char* reason;
    } const cases[] = {
        {"echo 'An unhandled exception occurred at $000000000041825D:'\necho 'EAccessViolation: Access "
         "violation'\n: > Doc.chm\n",
         "it wrote no help file"},
        {"echo 'Writing CHM Doc.chm'\necho 'no help file' > Doc.chm\n", "it wrote no help file"},
        {"echo 'Error: no index'\nprintf ITSF > Doc.chm\n", "it reported \"Error: no index\""},
        {": > Doc.chm\nexit 217\n", "it ended with code 217"},
        {"exit 0\n", "it wrote no help file"},
        {"kill -SEGV $$\n", "it ended with code 139"},
        // What it wrote under a name of its own goes too.
        {"printf ITSF > ' Doc.chm'\nprintf ITSF > Doc.chm.tmp\nexit 1\n", "it ended with code 1"},
    };
    const int cls = Add(0, "Class", "Doc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        theMessages.clear();
        // The folders made to hold the work folder go too.
        EXPECT_FALSE(ExportWithPath(FakeCompiler(c.script), cls, dir + "made/out"));
        // Guarding the size keeps the size() - 2 index below from wrapping when fewer than two
        // messages arrive.
        ASSERT_GE(theMessages.size(), 2u);
        EXPECT_EQ(theMessages[theMessages.size() - 2],
                  "chmcmd failed on \"" + dir + "made/out/Doc.hhp\": " + c.reason);
        EXPECT_EQ(theMessages.back(), "Fail to compile the CHM");
        // Neither "made" nor "made/out" existed before, so the export made both and must remove
        // both on failure.
        EXPECT_FALSE(std::filesystem::exists(dir + "made"));
    }
}

// Records the last Messages line at each of its paints.
class PaneWnd : public CWnd {
public:
    std::vector<std::string> seen;
    void OnPaint()
    {
        CPaintDC dc(this);
        // An empty string stands for a paint that happens before any message has arrived.
        seen.push_back(theMessages.empty() ? std::string() : theMessages.back());
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaneWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

PaneWnd* thePane = nullptr;

TEST_F(ExportCompile, TheWindowsRepaintWhileChmcmdRuns)
{
    PaneWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr));
    thePane = &pane;
    // This hook replaces the fixture's hook. It still records each message but also invalidates
    // the pane, so a paint is queued after every line.
    theShellHooks.OutputMessage = [](const char* text) {
        theMessages.push_back(text);
        thePane->Invalidate();
    };
    const int cls = Add(0, "Class", "Doc");
    // The sleep holds chmcmd between "working" and "done". "working" can reach pane.seen only if
    // paints are handled while the compiler is still running. Exit 1 makes the export return
    // false.
    EXPECT_FALSE(ExportWithPath(FakeCompiler("echo working\n/bin/sleep 1\necho done\nexit 1\n"), cls, dir + "out"));
    thePane = nullptr;
    EXPECT_NE(std::find(pane.seen.begin(), pane.seen.end(), "working"), pane.seen.end())
        << ::testing::PrintToString(pane.seen);
    pane.DestroyWindow();
}

} // namespace

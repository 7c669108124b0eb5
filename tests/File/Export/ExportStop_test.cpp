// A stop requested while the export runs, between its pages or while chmcmd
// compiles, by the window on its way to closing, by the answer to the
// stoppable work's own question or by the progress window's Stop: the export ends at once, chmcmd and what it
// started are killed, nothing the export made stays, and Messages says it
// was stopped and nothing of a failure.
#include "ExportFixture.h"
#include "ProcessWatch.h"

#include "File/KeepPainted.h"
#include "Platform/ProgressWindow.h"

#include <chrono>

namespace {

enum Way { WindowRequest, QuestionYes, ProgressStop };

// The Messages line at which the stop comes, and how.
std::string theStopLine;
Way theWay = WindowRequest;
bool theQuestionSaysYes = false;
bool theProgressStops = false;

void RecordAndStopAt(const char* text)
{
    theMessages.push_back(text);
    if (text != theStopLine)
        return;
    if (theWay == WindowRequest)
        PaintedWork::RequestStop();
    else if (theWay == QuestionYes)
        theQuestionSaysYes = true;
    else
        theProgressStops = true;
}

class ExportStop : public ExportFixture {
protected:
    // Exports id with the compiler in bin, inside stoppable work, with a stop
    // at the Messages line stopLine; the seconds it took.
    double ExportStopped(Way way, const std::string& stopLine, const std::string& bin, int id)
    {
        theMessages.clear();
        theStopLine = stopLine;
        theWay = way;
        theQuestionSaysYes = false;
        theProgressStops = false;
        theShellHooks.OutputMessage = RecordAndStopAt;
        const auto watcher = CProgressWindow::SetWatcher([](const char*, const char*, int, int) { return theProgressStops; });
        const auto start = std::chrono::steady_clock::now();
        {
            const PaintedWork script(PaintedWork::Stoppable, [] { return theQuestionSaysYes; });
            EXPECT_FALSE(ExportWithPath(bin, id, dir + "out"));
        }
        CProgressWindow::SetWatcher(watcher);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(ExportStop, BetweenPagesNoFurtherPageIsWrittenAndNothingStays)
{
    const int package = Add(0, "Package", "Doc");
    for (int i = 0; i < 20; ++i)
        Add(package, "Class", ("C" + std::to_string(i)).c_str());
    const std::string bin = FakeCompiler(": > \"" + dir + "compiled\"\n");
    for (const Way way : {WindowRequest, QuestionYes, ProgressStop}) {
        SCOPED_TRACE(way);
        ExportStopped(way, "Class4", bin, package);
        EXPECT_EQ(theMessages, (std::vector<std::string>{"Class2", "Class3", "Class4", "The help export was stopped"}));
        EXPECT_FALSE(std::filesystem::exists(dir + "out"));
        EXPECT_FALSE(std::filesystem::exists(dir + "compiled"));
    }
}

TEST_F(ExportStop, WhileCompilingChmcmdAndItsChildrenAreKilledAndNothingStays)
{
    const int cls = Add(0, "Class", "Doc");
    const std::string pids = dir + "pids";
    const std::string bin = FakeCompiler("echo $$ > \"" + pids + "\"\n/bin/sleep 30 &\necho $! >> \"" + pids +
                                         "\"\n: > Doc.chm\necho compiling\nwait\n");
    for (const Way way : {WindowRequest, QuestionYes, ProgressStop}) {
        SCOPED_TRACE(way);
        std::filesystem::remove(pids);
        // Well short of the compiler's 30 s, however loaded the machine.
        EXPECT_LT(ExportStopped(way, "compiling", bin, cls), 20.0);
        EXPECT_EQ(theMessages, (std::vector<std::string>{"Class1", "Start compiling CHM", "compiling",
                                                         "The help export was stopped"}));
        const std::vector<int> started = WaitForPids(pids, 2);
        ASSERT_EQ(started.size(), 2u);
        EXPECT_TRUE(AllEnd(started));
        EXPECT_FALSE(std::filesystem::exists(dir + "out"));
        EXPECT_FALSE(std::filesystem::exists(dir + "Doc.chm"));
    }
}

} // namespace

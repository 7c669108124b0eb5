// A close request that the toolkit delivers while a script runs (the
// script's interrupt lets the window repaint): the window asks first whether
// to stop the script. Yes ends the script at that interrupt and the close
// goes on after it, to the question whether to save what the script changed;
// No lets the script run to its end in the open window.
#include "ScriptShell.h"

#include "File/ProjectStore.h"
#include "Platform/WndData.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const char kStopQuestion[] = "A script is running.\nStop the script and close the window?";
const char kSaveQuestion[] = "The project files were changed, save it or not?";

struct CloseCase {
    const char* name;
    // The answers to the boxes after the script's own: the stop question's,
    // then Cancel to the save question, which keeps the window open.
    std::vector<INT_PTR> answers;
    const char* line;    // the first line the run writes
    Lines boxes;         // the message boxes asked, the script's own first
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseDuringScript : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseDuringScript, AsksToStopTheScriptFirst)
{
    const CloseCase c = GetParam();
    ScriptShell shell;
    ASSERT_TRUE(shell.Start({ shell.MakeProject("Demo", "<Class Name=\"Alpha\" GUID=\"C1\"/>\r\n") }));
    const HWND frame = shell.Frame()->GetSafeHwnd();
    // The script's own box is answered while the window manager asks the
    // window to close; the request reaches it at the script's next interrupt.
    const auto requestClose = [frame](DialogRequest&) {
        QCoreApplication::postEvent(WndFrameWidget(frame), new QCloseEvent);
    };
    std::vector<Answer> answers{ { DialogKind::MessageBox, IDOK, requestClose } };
    for (const INT_PTR answer : c.answers)
        answers.push_back({ DialogKind::MessageBox, answer, nullptr });
    const Lines lines = shell.Run("var d = new Database();\n"
                                  "d.queryModel(\"Name='Alpha'\");\n"
                                  "d.setColumn('Name', 'Gamma');\n"
                                  "d.updateModel('Class', d.getColumn('ID'));\n"
                                  "Application.messageBox('Go on?');\n"
                                  "var end = new Date().getTime() + 600;\n"
                                  "while (new Date().getTime() < end) {}\n"
                                  "print('done');\n",
                                  "script.js", answers);
    ASSERT_NE(shell.Frame(), nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.line);
    Lines boxes;
    for (const Question& question : shell.Questions()) {
        if (question.kind == DialogKind::MessageBox)
            boxes.push_back(question.text);
    }
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(shell.Unanswered(), 0u);
    ASSERT_TRUE(ProjectStore::IsModified());
    shell.Queue({ DialogKind::MessageBox, IDNO, nullptr });
    EXPECT_TRUE(shell.Frame()->CloseProject());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseDuringScript,
    ::testing::Values(CloseCase{ "Stop", { IDYES, IDCANCEL }, "Script stopped by the user",
                                 { "Go on?", kStopQuestion, kSaveQuestion } },
                      CloseCase{ "GoOn", { IDNO }, "done", { "Go on?", kStopQuestion } }),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

} // namespace

// A script's own dialogs on the real desktop: the time the user spends in a
// message box that a script from the Tools menu opened is not the script's
// running time, so answering it after the host's five seconds of patience
// brings no question whether to stop the script, which goes on to its end.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(ScriptTimer, AMessageBoxAnsweredLateDoesNotAskToStopTheScript)
{
    DesktopSession desk;
    const std::string done = desk.Folder() + "done.txt";
    desk.WriteFile("Script/menu_ask.js", "Application.messageBox('Import the headers now?', 'Header import', 1);\n"
                                         "var n = 0;\n"
                                         "for (var i = 0; i < 1000000; ++i) n += i;\n"
                                         "var f = new File();\n"
                                         "f.open('" + done + "', 'w');\n"
                                         "f.write('done');\n"
                                         "f.close();\n");
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", "<Class Name=\"Order\" GUID=\"G1\"/>\r\n"),
                                        Placement::AsOpened);
    ASSERT_NE(main, 0u);
    // The script menu's only item is the last of the Tools menu.
    layout::ChooseLastToolsItem(desk);
    const XWindow box = desk.WaitWindow("Header import");
    ASSERT_NE(box, 0u) << "the script's message box did not show";
    // The script started before its box showed: this is past its patience.
    std::this_thread::sleep_for(std::chrono::milliseconds(5200));
    desk.Settle();
    desk.Shot("script-box");
    desk.Key("Return");
    EXPECT_TRUE(desk.WaitFor([&] { return desk.ReadFile("done.txt") == "done"; })) << "the script did not end";
    const XWindow other = desk.WaitOtherWindow({ main }, 1500);
    desk.Shot("after-box");
    EXPECT_EQ(other, 0u) << "a window showed after the script's box: " << desk.Title(other);
}

} // namespace

// A help export started from the Tools menu of the real program that runs
// well past a script's five seconds of patience: it shows its progress in a
// window of its own, asks no question whether to stop the script, and ends
// with the help file in place.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

TEST(HelpExport, ALongExportShowsItsProgressAndAsksNoQuestion)
{
    DesktopSession desk;
    // 9,500 classes: the pages and the packaged chmcmd's full-text
    // index take well over five seconds.
    std::string elements = "<Package Name=\"Big\" GUID=\"P0\">\r\n";
    for (int i = 1; i <= 9500; ++i)
        elements += "<Class Name=\"C" + std::to_string(i) + "\" GUID=\"G" + std::to_string(i) + "\"/>\r\n";
    elements += "</Package>\r\n";
    const std::string done = desk.Folder() + "done.txt";
    desk.WriteFile("Script/menu_export.js", "var d = new Database();\n"
                                            "d.queryModel(\"Name='Big'\");\n"
                                            "var ok = new Application().outputCHM(d.getColumn('ID'), '" +
                                                desk.Folder() + "out');\n"
                                            "var f = new File();\n"
                                            "f.open('" + done + "', 'w');\n"
                                            "f.write(ok ? 'exported' : 'failed');\n"
                                            "f.close();\n");
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", elements), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    const auto start = std::chrono::steady_clock::now();
    // The script menu's only item is the last of the Tools menu.
    layout::ChooseLastToolsItem(desk);
    const XWindow progress = desk.WaitWindow("Help export");
    ASSERT_NE(progress, 0u) << "the export showed no progress";
    // Its text and its Stop button, painted while the export holds the thread.
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), desk.ClientRect(progress)) > 150; }))
        << "the progress window stayed blank";
    desk.Shot("progress");
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.ReadFile("done.txt").empty(); }, 240000))
        << "the export did not end: a question may wait";
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the export was too short to tell";
    EXPECT_EQ(desk.ReadFile("done.txt"), "exported");
    const XWindow other = desk.WaitOtherWindow({ main }, 1500);
    desk.Shot("after-export");
    EXPECT_EQ(other, 0u) << "a window stayed after the export: " << desk.Title(other);
}

} // namespace

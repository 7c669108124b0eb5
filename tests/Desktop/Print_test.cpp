// File > Print through the real print dialog: a PDF output file that is a
// FIFO is refused while the dialog is open, before the dialog's own check
// would open it and wait for a reader for good.
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// The dialog offers a PDF file named print.pdf in the home folder, which
// the program's environment places in its own folder.
TEST(PrintDialog, AFifoAsTheOutputFileIsRefusedWhileTheDialogIsOpen)
{
    DesktopSession desk;
    const std::string home = desk.Folder() + "home/";
    std::filesystem::create_directories(home);
    const std::string fifo = home + "print.pdf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kPackageWithTwoBoxes), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 1, &box));

    desk.Key("ctrl+p");
    const XWindow dialog = desk.WaitOtherWindow({main});
    ASSERT_NE(dialog, 0u);
    desk.Settle();
    desk.Shot("print-dialog");
    desk.Key("Return");
    const XWindow refusal = desk.WaitOtherWindow({main, dialog});
    ASSERT_NE(refusal, 0u) << "no refusal: the dialog waits on the FIFO";
    desk.Settle();
    desk.Shot("refused");
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.WaitOtherWindow({main}, 1000) == dialog; })) << "the dialog stays open";
    desk.Key("Escape");
    EXPECT_TRUE(desk.WaitFor([&] { return desk.WaitOtherWindow({main}, 500) == 0; })) << "the dialog was cancelled";
    EXPECT_TRUE(desk.VexalRunning());
    struct stat status;
    ASSERT_EQ(stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace

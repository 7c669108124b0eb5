// File > Print through the real print dialog: a PDF output file that is a
// FIFO is refused while the dialog is open, before the dialog's own check
// would open it and wait for a reader for good; a print draws no selection
// marks.
#include "App/PdfSheets.h"
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// The diagram printed to the dialog's PDF file with nothing selected, then
// with Klass's box selected: both sheets draw the same, the box without its
// corners.
TEST(PrintDialog, APrintDrawsNoSelectionMarks)
{
    DesktopSession desk;
    const std::string home = desk.Folder() + "home/";
    std::filesystem::create_directories(home);
    const std::string pdf = home + "print.pdf";
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kPackageWithTwoBoxes), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 1, &box));
    const auto print = [&](const std::string& step) {
        std::filesystem::remove(pdf);
        desk.Key("ctrl+p");
        const XWindow dialog = desk.WaitOtherWindow({ main });
        EXPECT_NE(dialog, 0u) << "no print dialog";
        desk.Settle();
        desk.Key("Return");
        EXPECT_TRUE(desk.WaitFor([&] { return std::filesystem::exists(pdf); })) << "nothing printed";
        EXPECT_TRUE(desk.WaitFor([&] { return desk.WaitOtherWindow({ main }, 500) == 0; }));
        desk.Settle();
        desk.Shot(step);
        const std::vector<PdfSheet> sheets = ReadPdfSheets(pdf);
        return sheets.empty() ? std::string() : sheets[0].content;
    };

    desk.Click({ box.x + 20, box.y + 250 });
    desk.Settle();
    const std::string plain = print("printed-unselected");
    ASSERT_FALSE(plain.empty());
    desk.Click({ box.x + 20, box.y + 20 });
    desk.Settle();
    const std::string selected = print("printed-selected");
    EXPECT_TRUE(selected == plain) << "the print drew the selection's marks";
}

} // namespace

// Libraries through the menus under the real mouse and keyboard: File >
// Load library with the diagram focused, then the browser's own menu
// removes the library and loads it again.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout::Holds;

const std::string kProject = "Sample/Sample.fup";
const std::string kLibraryEntry = "<Library file=\"lib.uml\"/>";

// One class, then the class diagram D whose page shows it: the rows under
// the root are Model (its elements Shown and D below it), Library and
// Predefined.
const char* const kClassAndADiagram = "<Class Name=\"Shown\" GUID=\"G3\"/>\r\n"
                                      "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                                      "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                                      "<Class sid=\"S1\" mid=\"G3\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                                      "</Page>\r\n"
                                      "</Classdiagram>\r\n";
// The "Library" row, below Model's two elements, and its first library.
const ScreenPoint kLibraryRow{ 64, layout::kFirstElement.y + 2 * layout::kRowHeight };
const ScreenPoint kLibraryExpandBox{ layout::kModelExpandBox.x, kLibraryRow.y };
const ScreenPoint kFirstLibrary{ layout::kFirstElement.x, kLibraryRow.y + layout::kRowHeight };
// From the top left corner of Shown's box, an empty spot of the page.
const int kBelowTheBox = 250;

// Chooses the file in the open dialog the last command opened; false when
// no dialog came or got the keys, it stayed, or the main window did not
// get the keys back.
bool ChooseInFileDialog(DesktopSession& desk, XWindow main, const std::string& path)
{
    if (layout::DialogWithTheKeys(desk, { main }) == 0)
        return false;
    desk.Settle();
    desk.Type(path);
    desk.Key("Return");
    return layout::BackToTheMainWindow(desk, main);
}

// The "Library" row's expand box as the screen shows it: there is none
// while the row holds no library.
QImage LibraryBox(DesktopSession& desk, XWindow main)
{
    const ScreenPoint box = desk.InClient(main, kLibraryExpandBox);
    return desk.Grab().copy(box.x - 6, box.y - 6, 13, 13);
}

// Chooses the library file in the open dialog the last command opened and
// waits until the browser shows it loaded (the box changed from before): on
// a busy machine a key pressed while the program takes the keys back from
// the closing dialog can be lost, so the Save waits for the load to show.
bool LoadedFromFileDialog(DesktopSession& desk, XWindow main, const QImage& before)
{
    return ChooseInFileDialog(desk, main, desk.Folder() + "Sample/lib.uml") &&
           desk.WaitFor([&] { return LibraryBox(desk, main) != before; });
}

// Saves with the key and waits until the project file holds the library's
// entry or not.
bool SavedWithLibrary(DesktopSession& desk, bool listed)
{
    desk.Key("ctrl+shift+a");
    return desk.WaitFor([&] {
        const std::string project = desk.ReadFile(kProject);
        return Holds(project, "</Project>") && Holds(project, kLibraryEntry) == listed;
    });
}

TEST(Libraries, LoadFromTheFileMenuAnywhereAndRemoveAndLoadFromTheBrowsersMenu)
{
    DesktopSession desk;
    desk.WriteFile("Sample/lib.uml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                     "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                                     "<Class Name=\"Shelf\" GUID=\"G50\"/>\r\n</uml>\r\n");
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kClassAndADiagram), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 1, &box));
    desk.Click({ box.x + 20, box.y + kBelowTheBox });
    desk.Settle();

    // File > Load library, the menu's seventh item from its end.
    const QImage unloaded = LibraryBox(desk, main);
    layout::OpenFileMenu(desk);
    for (int i = 0; i < 7; ++i)
        desk.Key("Up");
    desk.Key("Return");
    ASSERT_TRUE(LoadedFromFileDialog(desk, main, unloaded)) << "no file dialog, or the library did not show";
    EXPECT_TRUE(SavedWithLibrary(desk, true)) << "the library was not loaded";
    desk.Click(desk.InClient(main, kLibraryExpandBox));
    const ScreenPoint library = desk.InClient(main, kFirstLibrary);
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), { library.x - 4, library.y - 6, 30, 12 }) > 10; }));
    desk.Settle();
    desk.Shot("loaded");

    // The library's menu: Load library, Remove library.
    ASSERT_TRUE(layout::ChooseFromRowMenu(desk, main, kFirstLibrary, 1)) << "no menu";
    EXPECT_TRUE(SavedWithLibrary(desk, false)) << "the library was not removed";
    desk.Settle();
    desk.Shot("removed");

    // The "Library" row's menu: Load library only; the same file again.
    const QImage removed = LibraryBox(desk, main);
    ASSERT_TRUE(layout::ChooseFromRowMenu(desk, main, kLibraryRow, 1)) << "no menu";
    ASSERT_TRUE(LoadedFromFileDialog(desk, main, removed)) << "no file dialog, or the library did not show again";
    EXPECT_TRUE(SavedWithLibrary(desk, true)) << "the removed library did not load again";
    desk.Settle();
    desk.Shot("loaded-again");
}

} // namespace

// Menus and keys under the real mouse and keyboard: a submenu opened by a
// click on its item takes the mouse as one opened by resting there, and
// Ctrl+Shift+A, Alt+F5, Alt+F6 and F1 act from whichever pane has the focus.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using layout::Holds;

const std::string kUnit = "Sample/Sample.uml";

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ContextSubmenu : public ::testing::TestWithParam<Placement> {};

// Right-click the package's row, click New (the menu's last item), move
// into the submenu onto Package (its first item) and click: the menu
// closes, and a package is made in the one clicked on. Whether the
// desktop reports the submenu where it does not show depends on timing,
// so the gesture is made several times.
TEST_P(ContextSubmenu, AClickOnNewThenOnPackageMakesAPackage)
{
    const int kRounds = 5;
    DesktopSession desk;
    const XWindow main =
        desk.OpenVexal(desk.MakeProject("Sample", "<Package Name=\"Pkg\" GUID=\"G1\"/>\r\n"), GetParam());
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenPoint row = desk.InClient(main, layout::ElementRow(0));
    int made = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        desk.Click(row, 3);
        ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().size() == 1; }));
        desk.Settle();
        const ScreenRect menu = desk.Popups().back();
        const ScreenPoint item{ menu.x + 30, menu.Bottom() - 12 };
        desk.Click(item);
        ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().size() == 2; }));
        desk.Settle();
        ScreenRect submenu;
        for (const ScreenRect& r : desk.Popups()) {
            if (r.x != menu.x)
                submenu = r;
        }
        ASSERT_GE(submenu.x, menu.Right() - 4);
        const ScreenPoint package{ submenu.x + 40, submenu.y + 13 };
        desk.MoveTo({ submenu.x + 10, item.y });
        desk.MoveTo(package);
        desk.Settle();
        desk.Shot("on-package");
        desk.Click(package);
        if (desk.WaitFor([&] { return desk.Popups().empty(); })) {
            ++made;
        } else {
            ADD_FAILURE() << "the menu stayed open";
            desk.Shot("still-open");
            desk.Key("Escape");
            desk.Key("Escape");
            ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
        }
        desk.Settle();
    }
    desk.Shot("made");
    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_EQ(Count(saved, "<Package "), size_t(1 + made));
}

INSTANTIATE_TEST_SUITE_P(Desktop, ContextSubmenu, ::testing::Values(Placement::AsOpened, Placement::Moved),
                         [](const auto& info) { return PlacementName(info.param); });

// Two classes, then the class diagram D whose page shows a third: the
// browser's rows under "Model" are First, Second, Shown, D.
const char* const kTwoClassesAndADiagram = "<Class Name=\"First\" GUID=\"G1\"/>\r\n"
                                           "<Class Name=\"Second\" GUID=\"G2\"/>\r\n"
                                           "<Class Name=\"Shown\" GUID=\"G3\"/>\r\n"
                                           "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                                           "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                                           "<Class sid=\"S1\" mid=\"G3\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                                           "</Page>\r\n"
                                           "</Classdiagram>\r\n";
// From the top left corner of Shown's box, an empty spot of the page.
const int kBelowTheBox = 250;

// A class deleted in the browser, then Ctrl+Shift+A with the browser
// focused writes the unit without it; the next one deleted, then the key
// with the diagram focused (a click on an empty spot of its page) writes
// the unit again.
TEST(SaveAllKey, SavesFromTheBrowserAndFromTheDiagram)
{
    struct Case {
        const char* pane;
        bool clickThePage;
        const char* gone;
        const char* kept;
    };
    const Case cases[] = {
        { "browser", false, "Name=\"First\"", "Name=\"Second\"" },
        { "diagram", true, "Name=\"Second\"", "Name=\"Shown\"" },
    };
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kTwoClassesAndADiagram), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 3, &box));
    desk.Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        desk.Click(desk.InClient(main, layout::ElementRow(0)));
        desk.Key("Delete");
        if (c.clickThePage)
            desk.Click({ box.x + 20, box.y + kBelowTheBox });
        desk.Settle();
        const std::string before = desk.ReadFile(kUnit);
        desk.Key("ctrl+shift+a");
        const std::string saved = layout::WaitSaved(desk, kUnit, before);
        desk.Shot(c.pane);
        EXPECT_FALSE(saved.empty()) << "Ctrl+Shift+A wrote nothing";
        EXPECT_FALSE(Holds(saved, c.gone));
        EXPECT_TRUE(Holds(saved, c.kept));
    }
}

// The diagram open, then a click on a row of the browser: Alt+F5 closes
// the diagram, as Window > Close does; open again, Alt+F6 closes it as
// Close All does. Each round clicks another row, so that no click lands
// on the selected row's label, which would start a rename.
TEST(WindowKeys, AltF5AndAltF6CloseTheDiagramFromTheBrowser)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kTwoClassesAndADiagram), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    const ScreenRect client = desk.ClientRect(main);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const char* const keys[] = { "alt+F5", "alt+F6" };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(keys[round]);
        ScreenPoint box;
        ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 3, &box));
        desk.Click(desk.InClient(main, layout::ElementRow(round)));
        desk.Settle();
        desk.Key(keys[round]);
        EXPECT_TRUE(desk.WaitFor([&] { return !FindColour(desk.Grab(), client, layout::kSymbolFill, &box); }))
            << "the diagram stayed open";
        desk.Settle();
        desk.Shot(keys[round]);
        EXPECT_TRUE(desk.VexalRunning());
    }
}

// A click on Shown's box, then F1 with the property pane focused, and again
// with the Messages pane focused: the help opens at the class's topic both
// times, as it does from the diagram.
TEST(HelpKey, OpensTheSelectedClassTopicFromThePropertyPaneAndTheMessages)
{
    DesktopSession desk;
    const std::filesystem::path program(VEXAL_PROGRAM);
    std::filesystem::copy_file(program.parent_path() / "help.chm", desk.Folder() + "help.chm");
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kTwoClassesAndADiagram), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 3, &box));
    desk.Click({ box.x + 20, box.y + 20 });
    ASSERT_TRUE(layout::FocusPropertyPane(desk, main)) << "the pane shows no rows";
    const ScreenRect messages = layout::MessagesArea(desk, main);
    const char* const panes[] = { "property pane", "Messages" };
    for (const char* pane : panes) {
        SCOPED_TRACE(pane);
        if (pane == panes[1])
            desk.Click({ messages.x + 20, messages.y + 20 });
        desk.Settle();
        desk.Key("F1");
        const XWindow viewer = desk.WaitWindow("Vexal Help");
        ASSERT_NE(viewer, 0u) << "no help window";
        EXPECT_TRUE(desk.WaitFor([&] { return desk.Title(viewer) == "Vexal Help - Class"; })) << desk.Title(viewer);
        desk.Settle();
        desk.Shot(pane);
        desk.RequestClose(viewer);
        EXPECT_TRUE(desk.WaitFor([&] { return desk.WaitWindow("Vexal Help", 0) == 0; })) << "the help stayed open";
    }
}

} // namespace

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

// The title of the menu bar's n-th item (File 0 ... Window 4), found on the
// screen: the titles are runs of dark pixels along the bar, parted by
// gaps wider than any between letters.
ScreenPoint BarTitle(DesktopSession& desk, XWindow main, int n)
{
    const QImage shot = desk.Grab();
    const ScreenPoint origin = desk.InClient(main, { 0, 0 });
    const ScreenRect band{ origin.x, origin.y + 3, 400, 12 };
    int title = -1, lastInk = -100;
    for (int x = band.x; x < band.Right(); ++x) {
        if (DarkPixels(shot, { x, band.y, 1, band.height }) == 0)
            continue;
        if (x - lastInk > 6 && ++title == n)
            return { x + 8, band.y + band.height / 2 };
        lastInk = x;
    }
    return { -1, -1 };
}

enum class Opening { ClickOnWindow, AltW, ClickOnFile };

struct EscapeCase {
    const char* name;
    Opening opening;
    bool windowManager;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class AfterEscape : public ::testing::TestWithParam<EscapeCase> {};

// Book selected, a menu of the bar opened and closed with Escape, then a
// click on Author and F2, "Writer", Enter: Author is renamed and Book
// keeps its name, however the menu was opened and whether or not a window
// manager runs. The click once went to the bar left selected after Escape,
// and the keys then renamed Book.
TEST_P(AfterEscape, AClickOnAnotherRowThenF2RenamesThatRow)
{
    const EscapeCase c = GetParam();
    DesktopSession desk(c.windowManager);
    const XWindow main = desk.OpenVexal(
        desk.MakeProject("Sample", "<Class Name=\"Book\" GUID=\"G1\"/>\r\n<Class Name=\"Author\" GUID=\"G2\"/>\r\n"),
        Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    // Without a window manager the server cannot tell a menu from the main
    // window: a menu shows where the area below the bar's titles changed.
    const ScreenPoint origin = desk.InClient(main, { 0, 0 });
    const ScreenRect belowTheBar{ origin.x, origin.y + 24, 450, 100 };
    const auto below = [&] { return desk.Grab().copy(belowTheBar.x, belowTheBar.y, belowTheBar.width, belowTheBar.height); };
    QImage closed = below();
    const auto menuShows = [&] { return c.windowManager ? !desk.Popups().empty() : below() != closed; };
    if (c.opening == Opening::AltW) {
        desk.Key("alt+w");
    } else {
        const ScreenPoint title = BarTitle(desk, main, c.opening == Opening::ClickOnFile ? 0 : 4);
        ASSERT_GE(title.x, 0) << "the bar shows too few titles";
        desk.Click(title);
    }
    ASSERT_TRUE(desk.WaitFor(menuShows)) << "no menu opened";
    desk.Settle();
    desk.Shot("menu");
    desk.Key("Escape");
    ASSERT_TRUE(desk.WaitFor([&] { return !menuShows(); })) << "Escape left the menu open";
    desk.Settle();
    desk.Shot("escaped");

    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    desk.Shot("author-clicked");
    layout::RenameWithF2(desk, "Writer");
    desk.Settle();
    desk.Shot("renamed");
    // File > Save All, the menu waited for as above.
    const std::string before = desk.ReadFile(kUnit);
    closed = below();
    desk.Key("alt+f");
    ASSERT_TRUE(desk.WaitFor(menuShows)) << "the File menu did not open";
    for (int i = 0; i < 4; ++i)
        desk.Key("Up");
    desk.Key("Return");
    const std::string saved = layout::WaitSaved(desk, kUnit, before);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Class Name=\"Writer\" GUID=\"G2\"")) << saved;
    EXPECT_TRUE(Holds(saved, "<Class Name=\"Book\" GUID=\"G1\"")) << saved;
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, AfterEscape,
    ::testing::Values(EscapeCase{ "ClickOnWindow", Opening::ClickOnWindow, true },
                      EscapeCase{ "AltW", Opening::AltW, true },
                      EscapeCase{ "ClickOnFile", Opening::ClickOnFile, true },
                      EscapeCase{ "ClickOnWindowWithoutAWindowManager", Opening::ClickOnWindow, false },
                      EscapeCase{ "AltWWithoutAWindowManager", Opening::AltW, false },
                      EscapeCase{ "ClickOnFileWithoutAWindowManager", Opening::ClickOnFile, false }),
    [](const auto& info) { return std::string(info.param.name); });


} // namespace

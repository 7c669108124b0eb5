// The property pane against writes it did not make, with the real keys and
// mouse: a Name typed in the pane and left open, a command from a menu that
// writes the same element, then a tick of another row of the pane. The
// pane shows the command's result at once, and the tick writes the tick
// alone.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout::Holds;

const char* const kRenamed = "ByScriptRenamedLonger";

// The pane's rows of a class: the Base category with Name, Type,
// Stereotype and Visibility, then the Extended category with Abstract
// first. Row centres lie 21 pixels apart; values right of the divider.
const int kPaneRow = 21;
const int kValueFromRight = 100;

ScreenPoint PaneLabel(const ScreenRect& client, int row)
{
    return { client.Right() - layout::kBaseCategoryFromRight, client.y + layout::kBaseCategoryY + row * kPaneRow };
}

ScreenPoint PaneValue(const ScreenRect& client, int row)
{
    return { client.Right() - kValueFromRight + 20, client.y + layout::kBaseCategoryY + row * kPaneRow };
}

// The ink of the Name row's value.
int NameInk(DesktopSession& desk, const ScreenRect& client)
{
    const ScreenRect value{ client.Right() - kValueFromRight, client.y + layout::kBaseCategoryY + kPaneRow - 7, 90,
                            14 };
    return layout::InkExtent(desk.Grab(), value);
}

} // namespace

// A is selected; "P" is typed into Name without Enter, the Tools menu's script renames A; the pane
// shows the long name before anything else is done. Abstract is ticked and
// the tick committed by a click on Base: Save All writes the script's name
// and the tick.
TEST(PaneWrites, AScriptsRenameAfterAnOpenPaneEditStaysAndShows)
{
    DesktopSession desk;
    desk.WriteFile("Script/menu_rename.js", std::string("var d = new Database();\n"
                                                        "d.queryModel(\"GUID='GA'\");\n"
                                                        "d.setColumn('Name', '") +
                                                kRenamed +
                                                "');\n"
                                                "print(d.updateModel('Class', d.getColumn('ID')));\n");
    const XWindow main =
        desk.OpenVexal(desk.MakeProject("Renamed", "<Class Name=\"A\" GUID=\"GA\"/>\r\n"), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    ASSERT_TRUE(layout::FocusPropertyPane(desk, main)) << "the pane shows no rows";
    const ScreenRect client = desk.ClientRect(main);
    desk.Click(PaneValue(client, 1));
    desk.Settle();
    for (const char* key : { "End", "shift+Home" }) {
        desk.Key(key);
        desk.Settle();
    }
    desk.Type("P");
    desk.Settle();
    desk.Shot("typed");
    const int typedInk = NameInk(desk, client);
    ASSERT_GE(typedInk, 0) << "the Name row shows nothing";

    ASSERT_TRUE(layout::ChooseLastToolsItem(desk));
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
    EXPECT_TRUE(desk.WaitFor([&] { return NameInk(desk, client) > typedInk + 30; }))
        << "the pane does not show the script's name";
    desk.Settle();
    desk.Shot("script-ran");

    desk.Click(PaneLabel(client, 5));
    desk.Settle();
    desk.Key("Right");
    desk.Settle();
    desk.Shot("extended-open");
    desk.Click(PaneValue(client, 6));
    desk.Settle();
    desk.Click(PaneLabel(client, 0));
    desk.Settle();
    desk.Shot("ticked");

    const std::string saved = layout::SaveAllAndWait(desk, "Renamed/Renamed.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, std::string("Name=\"") + kRenamed + "\"")) << saved;
    EXPECT_TRUE(Holds(saved, "Abstract=\"1\"")) << "the tick was not written: " << saved;
}

// The property pane against writes it did not make, with the real keys and
// mouse: a Name typed in the pane and left open, a command from a menu that
// writes the same element, then a tick of another row of the pane. The
// pane shows the command's result at once, and the tick writes the tick
// alone.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Types the text over the Name row's value; the editor stays open.
void TypeName(DesktopSession& desk, const ScreenRect& client, const char* text)
{
    desk.Click(PaneValue(client, 1));
    desk.Settle();
    for (const char* key : { "End", "shift+Home" }) {
        desk.Key(key);
        desk.Settle();
    }
    desk.Type(text);
}

// Ticks Abstract, first row of the Extended category, and commits the tick
// by a click on Base; then Save All. What the unit at relative holds then,
// or empty when it was not written.
std::string TickAbstractAndSaveAll(DesktopSession& desk, const ScreenRect& client, const std::string& relative)
{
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
    return layout::SaveAllAndWait(desk, relative);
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
    TypeName(desk, client, "P");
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

    const std::string saved = TickAbstractAndSaveAll(desk, client, "Renamed/Renamed.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, std::string("Name=\"") + kRenamed + "\"")) << saved;
    EXPECT_TRUE(Holds(saved, "Abstract=\"1\"")) << "the tick was not written: " << saved;
}

namespace {

const char* const kTyped = "PaneNameTypedLonger";

// Edit menu items, counted in Down presses from the opened menu.
const int kUndoDowns = 1, kRedoDowns = 2, kCopyDowns = 4, kPasteDowns = 5;

void ChooseEditItem(DesktopSession& desk, int downs)
{
    ASSERT_TRUE(layout::OpenMenu(desk, "alt+e")) << "the Edit menu did not show";
    for (int i = 0; i < downs; ++i)
        desk.Key("Down");
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
    desk.Settle();
}

struct EditCase {
    const char* name;
    const char* key;             // Return commits the typed name, Escape cancels it; none leaves it open
    bool inBrowser;              // the commands go to the browser, "Model" selected
    std::vector<int> commands;   // Edit menu items chosen after it, in Downs
    const char* saved;           // the name Save All then writes
    int classes;                 // classes the unit then holds
};

// Undo and Redo from the menu after a committed edit act on the model; Paste
// after an open one goes to the editor the focus is in, and the clipboard
// holds no text, so no class is pasted and the typed name stays to commit;
// with the browser focused, Paste puts the copy into the model. A name
// cancelled with Escape is no change for the tick to write.
const EditCase kEditCases[] = {
    { "EnterThenUndo", "Return", false, { kUndoDowns }, "A", 1 },
    { "EnterThenUndoThenRedo", "Return", false, { kUndoDowns, kRedoDowns }, kTyped, 1 },
    { "OpenThenPaste", nullptr, false, { kPasteDowns }, kTyped, 1 },
    { "OpenThenPasteInTheBrowser", nullptr, true, { kPasteDowns }, kTyped, 2 },
    { "EscapeThenTheTick", "Escape", false, {}, "A", 1 },
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class PaneEditThenEditMenu : public ::testing::TestWithParam<EditCase> {};

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// A is copied, then a name typed into the pane; an Edit menu command follows.
// The pane shows the command's result, a tick of Abstract then writes the
// tick alone, and Save All writes what the model holds.
TEST_P(PaneEditThenEditMenu, TheTickWritesNoStaleName)
{
    const EditCase& c = GetParam();
    DesktopSession desk;
    const XWindow main =
        desk.OpenVexal(desk.MakeProject("Edited", "<Class Name=\"A\" GUID=\"GA\"/>\r\n"), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    ASSERT_NO_FATAL_FAILURE(ChooseEditItem(desk, kCopyDowns));
    ASSERT_TRUE(layout::FocusPropertyPane(desk, main)) << "the pane shows no rows";
    const ScreenRect client = desk.ClientRect(main);
    const int shortInk = NameInk(desk, client);
    TypeName(desk, client, kTyped);
    desk.Settle();
    const int typedInk = NameInk(desk, client);
    ASSERT_GT(typedInk, shortInk + 30) << "the Name row does not show the typed name";
    if (c.key) {
        desk.Key(c.key);
        desk.Settle();
    }
    if (c.inBrowser) {
        desk.Click(desk.InClient(main, layout::ElementRow(-1, -1)));
        desk.Settle();
    }

    for (int downs : c.commands)
        ASSERT_NO_FATAL_FAILURE(ChooseEditItem(desk, downs));
    if (c.inBrowser) {
        desk.Click(desk.InClient(main, layout::ElementRow(0)));
        ASSERT_TRUE(desk.WaitFor([&] { return NameInk(desk, client) > shortInk + 30; })) << "A's rows did not show";
        desk.Settle();
    }
    const bool typedShows = std::string(c.saved) == kTyped;
    EXPECT_TRUE(desk.WaitFor([&] {
        const int ink = NameInk(desk, client);
        return typedShows ? ink > shortInk + 30 : ink < typedInk - 30;
    })) << "the pane does not show the command's result";
    desk.Shot("command-given");

    const std::string saved = TickAbstractAndSaveAll(desk, client, "Edited/Edited.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, std::string("Name=\"") + c.saved + "\"")) << saved;
    EXPECT_TRUE(Holds(saved, "Abstract=\"1\"")) << "the tick was not written: " << saved;
    EXPECT_EQ(Count(saved, "<Class "), size_t(c.classes)) << saved;
}

INSTANTIATE_TEST_SUITE_P(Desktop, PaneEditThenEditMenu, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The model browser's rows under real input: an element at the end of a
// chain of packages 100,000 deep is found by Search and by a double-click
// on its symbol, its row shown and selected in the pane; F2 renames a row
// whose label the pane cuts, and what is typed after F2 replaces the name;
// the keys that move the selection keep its row in the pane.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The Model pane's rows, in client pixels, and the whole pane down to the
// Messages pane; a selected row's label is filled with kSelectedFill.
const ScreenRect kBrowserRows{ 4, 60, 180, 680 };
const ScreenRect kWholePane{ 4, 60, 150, 700 };
const QRgb kSelectedFill = qRgb(0, 0x14, 0xFF);

// The topmost point of the selected fill in the area; y = -1 when none shows.
ScreenPoint SelectedFill(DesktopSession& desk, XWindow main, const ScreenRect& area = kBrowserRows)
{
    ScreenPoint at{ -1, -1 };
    if (!FindColour(desk.Grab(), desk.InClientRect(main, area), kSelectedFill, &at))
        return { -1, -1 };
    return at;
}

// Each search keystroke, and each locate, walks the 100,000 owners: a
// sanitizer build takes many times the release build's seconds for them.
constexpr int kDeepWaitMs = 120000;

// Packages L0 to L99999, each inside the one before; the innermost holds
// the class (Deepest unless named) and the class diagram DeepDiagram whose
// page shows it.
std::string DeepChain(const std::string& className = "Deepest")
{
    const int depth = 100000;
    std::string chain;
    for (int level = 0; level < depth; ++level)
        chain += "<Package Name=\"L" + std::to_string(level) + "\" GUID=\"C" + std::to_string(level) + "\">\r\n";
    chain += "<Class Name=\"" + className + "\" GUID=\"G2\"/>\r\n"
             "<Classdiagram Name=\"DeepDiagram\" GUID=\"G6\">\r\n"
             "<Page Name=\"P1\" GUID=\"G7\">\r\n"
             "<Class sid=\"S1\" mid=\"G2\" area=\"7D0,7D0,2710,1770\" text=\"Deepest\"/>\r\n"
             "</Page>\r\n"
             "</Classdiagram>\r\n";
    for (int level = 0; level < depth; ++level)
        chain += "</Package>\r\n";
    return chain;
}

// Search (F7) and Enter on the diagram at the end of the chain open it and
// select its row; a double-click on the class's box there selects the
// class's row, the one above. Each opened all 100,000 owners in the pane,
// which overflowed the stack at 20,000.
TEST(DeepTree, SearchAndADoubleClickOnASymbolShowTheDeepestRows)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Deep", DeepChain()), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::SearchAndOpen(desk, main, "DeepDiagram", kDeepWaitMs)) << "no Search dialog, or it stayed";
    ScreenPoint box{};
    const ScreenRect client = desk.ClientRect(main);
    ASSERT_TRUE(desk.WaitFor([&] { return FindColour(desk.Grab(), client, layout::kSymbolFill, &box); }, kDeepWaitMs))
        << "the diagram did not open";
    const bool shown = desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; }, kDeepWaitMs);
    desk.Settle();
    desk.Shot("diagram-located");
    ASSERT_TRUE(shown) << "no row shown selected";
    ASSERT_TRUE(desk.VexalRunning());
    const ScreenPoint diagramRow = SelectedFill(desk, main);

    desk.DoubleClick({ box.x + 20, box.y + 10 });
    EXPECT_TRUE(desk.WaitFor([&] {
        const ScreenPoint classRow = SelectedFill(desk, main);
        return classRow.y >= 0 && classRow.y < diagramRow.y;
    }, kDeepWaitMs)) << "the class's row, above the diagram's, was not selected";
    desk.Settle();
    desk.Shot("class-located");
    EXPECT_TRUE(desk.VexalRunning());
}

// With the diagram at the end of the chain open, the Window menu names it
// by a path of 100,000 names, shortened to its ends: the menu opens at once
// and stays narrow. It was as wide as the X server allows and took 15 to
// 35 s to open, each time, and the bar kept tracking it after Escape, so
// that F2 on the diagram's row seemed to freeze; F2 then opens the editor
// over the label, where the selection's fill showed.
TEST(DeepTree, TheWindowMenuOpensAtOnceAndF2OpensTheEditor)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Deep", DeepChain()), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::SearchAndOpen(desk, main, "DeepDiagram", kDeepWaitMs)) << "no Search dialog, or it stayed";
    const ScreenRect client = desk.ClientRect(main);
    ScreenPoint box{};
    ASSERT_TRUE(desk.WaitFor([&] { return FindColour(desk.Grab(), client, layout::kSymbolFill, &box); }, kDeepWaitMs))
        << "the diagram did not open";
    ASSERT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; }, kDeepWaitMs)) << "no row selected";
    desk.Settle(kDeepWaitMs);

    desk.Key("alt+w");
    const bool opened = desk.WaitFor([&] { return !desk.Popups().empty(); });
    desk.Shot("window-menu");
    ASSERT_TRUE(opened) << "the Window menu did not open";
    EXPECT_LT(desk.Popups().back().width, desk.Screen().width / 2);
    desk.Key("Escape");
    desk.Key("Escape");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); })) << "the Window menu stayed open";
    desk.Settle();

    const ScreenPoint row = SelectedFill(desk, main);
    ASSERT_GE(row.y, 0) << "the diagram's row lost its selection";
    desk.Click({ row.x - 10, row.y + 4 });
    desk.Settle();
    desk.Key("F2");
    const bool editing = desk.WaitFor([&] { return SelectedFill(desk, main).y < 0; });
    desk.Shot("editor-open");
    EXPECT_TRUE(editing) << "F2 opened no editor over the label";
    desk.Key("Escape");
    EXPECT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; })) << "Escape left the editor open";
    EXPECT_TRUE(desk.VexalRunning());
}

// F2 on the class at the end of the chain, named by a megabyte, opens the
// editor over its label at once, each time; what is typed replaces the
// name, and Save All writes exactly that. The editor took a window as wide
// as the whole name, and each F2 left the program not answering for
// seconds (some 40 s on a slower machine). The ceiling is only a hang
// guard, so a loaded machine passes; bench_browser_deep times the F2.
TEST(DeepTree, F2OnAMegabyteNameOpensTheEditorAtOnce)
{
    DesktopSession desk;
    const std::string longName(1 << 20, 'n');
    const XWindow main = desk.OpenVexal(desk.MakeProject("Deep", DeepChain(longName)), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::SearchAndOpen(desk, main, "nnnn", kDeepWaitMs)) << "no Search dialog, or it stayed";
    ASSERT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; }, kDeepWaitMs)) << "no row selected";
    desk.Settle(kDeepWaitMs);
    desk.Shot("class-located");

    // The editor hides the selection's fill; Escape brings it back.
    const int kRounds = 6;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeepWaitMs);
    auto left = [&] {
        using std::chrono::milliseconds;
        const auto ms = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        return std::max(0, int(ms.count()));
    };
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        desk.Key("F2");
        ASSERT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y < 0; }, left()))
            << kRounds << " F2 did not open the editor within " << kDeepWaitMs / 1000 << " s";
        if (round == kRounds)
            break;
        desk.Key("Escape");
        ASSERT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; }, left()))
            << "Escape left the editor open";
    }
    desk.Shot("editor-open");
    desk.Type("Short");
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; }, kDeepWaitMs))
        << "Enter left the editor open";
    desk.Settle(kDeepWaitMs);
    desk.Shot("renamed");
    const std::string saved = layout::SaveAllAndWait(desk, "Deep/Deep.uml", kDeepWaitMs);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing: the rename did not happen";
    EXPECT_TRUE(layout::Holds(saved, "<Class Name=\"Short\" GUID=\"G2\""));
    EXPECT_FALSE(layout::Holds(saved, "nnnn"));
    EXPECT_TRUE(desk.VexalRunning());
}

// The pane opens 190 pixels wide and cuts the class's label: F2 scrolls it
// into view and opens the editor, which takes the keys that follow. F2 did
// nothing there, and the keys went to the tree.
TEST(CutLabel, F2RenamesTheRow)
{
    DesktopSession desk;
    const std::string project =
        desk.MakeProject("Sample", "<Class Name=\"ANameFarLongerThanThePaneIsWide\" GUID=\"G2\"/>\r\n");
    const XWindow main = desk.OpenVexal(project, Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    ASSERT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; })) << "the row was not selected";
    desk.Settle();
    desk.Shot("selected");

    layout::RenameWithF2(desk, "Renamed");
    desk.Settle();
    desk.Shot("renamed");
    const std::string saved = layout::SaveAllAndWait(desk, "Sample/Sample.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing: the rename did not happen";
    EXPECT_TRUE(layout::Holds(saved, "<Class Name=\"Renamed\" GUID=\"G2\"")) << saved;
}

// Classes C00 to C<count - 1> under "Model".
std::string Classes(int count)
{
    std::string classes;
    for (int i = 0; i < count; ++i)
        classes += "<Class Name=\"C" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\" GUID=\"G" +
                   std::to_string(100 + i) + "\"/>\r\n";
    return classes;
}

// Down from the first element past the last row the pane shows, Up back
// past the first row it then shows, End and Home: after each the selected
// row is drawn in the pane, at the edge it was moved towards, where
// Delete and Cut, which act on it, show what they take. The selection
// walked out of the pane and the pane stayed.
TEST(BrowserKeys, MovingTheSelectionKeepsItsRowInThePane)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", Classes(90)), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    ASSERT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; })) << "the row was not selected";
    desk.Settle();
    desk.Shot("first-selected");
    const ScreenRect pane = desk.InClientRect(main, kWholePane);
    const int middle = pane.y + pane.height / 2;
    const int shownRows = pane.height / layout::kRowHeight;

    struct Step {
        const char* key;
        int presses;
        bool low;  // the row is drawn in the pane's lower half
    } const steps[] = {
        {"Down", shownRows + 8, true},
        {"Up", shownRows + 4, false},
        {"End", 1, true},
        {"Home", 1, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        for (int i = 0; i < step.presses; ++i)
            desk.Key(step.key);
        desk.Settle();
        desk.Shot(step.key);
        const ScreenPoint fill = SelectedFill(desk, main, kWholePane);
        ASSERT_GE(fill.y, 0) << "the selected row is not drawn in the pane";
        EXPECT_EQ(fill.y > middle, step.low) << "at " << fill.y << ", the pane's middle at " << middle;
    }
}

// F2, a name typed and Enter: the typed name replaces the old one, as F2
// opens the editor with the whole name selected. A click on the selected
// label then opens it with the caret where the click fell, and a letter
// typed goes in there. F2 left the caret after the old name: typing
// "Sales" on "Package1" gave "Package1Sales".
TEST(BrowserRename, TypingAfterF2ReplacesTheNameAndAClickPlacesTheCaret)
{
    DesktopSession desk;
    const std::string unit = "Sample/Sample.uml";
    const XWindow main =
        desk.OpenVexal(desk.MakeProject("Sample", "<Package Name=\"Package1\" GUID=\"G2\"/>\r\n"), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    ASSERT_TRUE(desk.WaitFor([&] { return SelectedFill(desk, main).y >= 0; })) << "the row was not selected";
    desk.Settle();
    desk.Key("F2");
    desk.Settle();
    desk.Shot("editor-open");
    desk.Type("Sales");
    desk.Key("Return");
    desk.Settle();
    desk.Shot("renamed");
    std::string saved = layout::SaveAllAndWait(desk, unit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing: the rename did not happen";
    EXPECT_TRUE(layout::Holds(saved, "<Package Name=\"Sales\" GUID=\"G2\"")) << saved;

    // Later than a double click would be, on the label's first letters.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    desk.Shot("clicked");
    desk.Type("X");
    desk.Key("Return");
    desk.Settle();
    saved = layout::SaveAllAndWait(desk, unit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing: the click did not rename";
    const size_t at = saved.find("<Package Name=\"");
    ASSERT_NE(at, std::string::npos) << saved;
    const std::string name = saved.substr(at + 15, saved.find('"', at + 15) - (at + 15));
    EXPECT_EQ(name.size(), 6u) << name;
    EXPECT_TRUE(name.find('X') != std::string::npos && name.front() == 'S' && name.back() == 's')
        << name << ": the letter went in where the click fell";
}

} // namespace

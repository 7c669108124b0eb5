// The Options dialog in the running shell: its tabs and rows, what OK,
// Cancel and Reset leave in the configuration, and the values it refuses.
#include "ShellHarness.h"

#include "Controls/OptionTreeColorItem.h"
#include "Controls/OptionTreeEditItem.h"
#include "Platform/Playback.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/DrawResources.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The command that shows the Options dialog; SetUp sends it once, and several tests send it again
// to reopen the dialog.
const UINT kOptions = 32798;

// The first row with the label; "Category/label" looks in that category only
// (the page and the symbol both have a "Background").
COptionTreeItem* RowLabelled(COptionTree& grid, const std::string& label)
{
    // The label is split at its first slash: "Page/Background" gives category "Page" and row
    // "Background", while "Border color" gives an empty category and the whole label as the row
    // name.
    const size_t slash = label.find('/');
    const std::string inCategory = slash == std::string::npos ? "" : label.substr(0, slash);
    const std::string name = slash == std::string::npos ? label : label.substr(slash + 1);
    // Only one level of rows under each category is searched, so a row nested below another row is
    // never found.
    for (COptionTreeItem* category = grid.GetRootItem()->GetFirstChild(); category;
         category = category->GetNextSibling()) {
        // An empty category searches every category in tree order and the first match wins, so a
        // plain "Background" finds the Page row before the Symbol row.
        if (!inCategory.empty() && category->GetLabelText().GetString() != inCategory)
            continue;
        for (COptionTreeItem* row = category->GetFirstChild(); row; row = row->GetNextSibling()) {
            if (row->GetLabelText().GetString() == name)
                return row;
        }
    }
    // A null result is how Grid decides that a label is not on the diagram grid.
    return nullptr;
}

// Flattens the tree into one list, with each category in brackets followed by its rows, so a test
// can check both names and order with a single comparison.
std::vector<std::string> Labels(COptionTree& grid)
{
    std::vector<std::string> labels;
    for (COptionTreeItem* category = grid.GetRootItem()->GetFirstChild(); category;
         category = category->GetNextSibling()) {
        labels.push_back(std::string("[") + category->GetLabelText().GetString() + "]");
        for (COptionTreeItem* row = category->GetFirstChild(); row; row = row->GetNextSibling())
            labels.push_back(row->GetLabelText().GetString());
    }
    return labels;
}

// Reads back the colour the shared border pen was created with, so a test can tell whether the
// drawing resources were rebuilt from the configuration.
COLORREF BorderPenColour()
{
    LOGPEN pen;
    DrawResources::BorderPen.GetObject(sizeof pen, &pen);
    return pen.lopnColor;
}

class OptionsDialog : public ::testing::Test {
protected:
    // Defaults are set before the dialog is shown, so the rows the tests read start from known
    // values such as a 21000 page width.
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start());
        dlg = &shell.Frame()->GetOptionsDialog();
        theSysConfig.SetDefaults();
        shell.Command(kOptions);
        ASSERT_TRUE(dlg->IsWindowVisible());
    }
    // The configuration is global; resetting it here keeps values accepted by one test out of the
    // next.
    void TearDown() override { theSysConfig.SetDefaults(); }

    // Labels are matched exactly, so "Width" misses the diagram grid's "Default width" and goes to
    // the help grid. A label present on both grids would resolve to the diagram grid.
    COptionTree& Grid(const char* label)
    {
        return RowLabelled(dlg->GetDiagramGrid(), label) ? dlg->GetDiagramGrid() : dlg->GetHelpGrid();
    }
    // The text goes straight into the row's editor as if typed. The configuration only changes
    // once a button is clicked.
    void Type(const char* label, const char* text)
    {
        // The cast returns null for a row that is not an edit row, and the assertion then ends the
        // calling test.
        auto* row = dynamic_cast<COptionTreeEditItem*>(RowLabelled(Grid(label), label));
        ASSERT_NE(row, nullptr) << label;
        row->SetWindowText(text);
    }
    void SetColour(const char* label, COLORREF colour)
    {
        auto* row = dynamic_cast<COptionTreeColorItem*>(RowLabelled(Grid(label), label));
        ASSERT_NE(row, nullptr) << label;
        row->SetColor(colour);
    }
    void Click(UINT button)
    {
        // The click goes to the dialog as its command message, and Pump lets the shell handle what
        // follows before anything is asserted.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        shell.Pump();
    }

    ShellHarness shell;
    COptionsDlg* dlg = nullptr;
};

TEST_F(OptionsDialog, ShowsTwoTabsOfRowsWithTheConfiguredValues)
{
    CCoolTabCtrl& tabs = dlg->GetTabs();
    ASSERT_EQ(tabs.GetPageCount(), 2);
    EXPECT_EQ(std::string(tabs.GetPage(0)->title.GetString()), "Diagram settings");
    EXPECT_EQ(std::string(tabs.GetPage(1)->title.GetString()), "CHM Settings");
    EXPECT_NE(tabs.GetPage(0)->icon, nullptr);
    EXPECT_NE(tabs.GetPage(1)->icon, nullptr);
    EXPECT_EQ(tabs.GetSelected(), 0);
    EXPECT_EQ(Labels(dlg->GetDiagramGrid()),
              (std::vector<std::string>{ "[Page]", "Default width", "Default height", "Background", "[Symbol]",
                                         "Background", "Border color" }));
    EXPECT_EQ(Labels(dlg->GetHelpGrid()),
              (std::vector<std::string>{ "[Position and size]", "Left", "Top", "Width", "Height", "Board width",
                                         "Record postion", "[Display]", "Display search", "Display bookmark",
                                         "Display plus icon", "Display line", "Hide button title" }));
    EXPECT_EQ(RowLabelled(dlg->GetDiagramGrid(), "Default width")->GetValueInt(), 21000);
    EXPECT_EQ(RowLabelled(dlg->GetHelpGrid(), "Board width")->GetValueInt(), 180);
    EXPECT_TRUE(dlg->GetDiagramGrid().GetRootItem()->GetFirstChild()->IsExpanded());

    // The screenshot goes to the test output folder, which may not exist yet.
    const std::string dir = std::string(VEXAL_TEST_OUTPUT) + "/App/";
    std::filesystem::create_directories(dir);
    // Any pending paint is done first, so the picture shows the finished rows.
    dlg->UpdateWindow();
    EXPECT_TRUE(SaveWindowPicture(dlg->GetSafeHwnd(), (dir + "OptionsDialog.png").c_str()));
}

// Each colour row shows a swatch of its colour, as in the property pane; the
// row editors, hidden until a row is clicked, do not cover it.
TEST_F(OptionsDialog, ColourRowsShowASwatchOfTheirColour)
{
    const struct {
        const char* label;
        COLORREF colour;
    } rows[] = { { "Page/Background", RGB(0xC0, 0x20, 0x20) }, { "Symbol/Background", RGB(0x20, 0xA0, 0x20) },
                 { "Border color", RGB(0x20, 0x20, 0xC0) } };
    for (const auto& r : rows)
        SetColour(r.label, r.colour);
    COptionTree& grid = dlg->GetDiagramGrid();
    // The list is invalidated and repainted so the swatches show the new colours before the
    // picture is taken.
    grid.GetListWnd()->Invalidate();
    dlg->UpdateWindow();
    const std::string path = std::string(VEXAL_TEST_OUTPUT) + "/App/OptionsDialog-colours.png";
    ASSERT_TRUE(SaveWindowPicture(dlg->GetSafeHwnd(), path.c_str()));
    const QImage shot(QString::fromStdString(path));
    CRect window;
    dlg->GetWindowRect(&window);
    for (const auto& r : rows) {
        CRect value = RowLabelled(grid, r.label)->GetValueRect();
        grid.GetListWnd()->ClientToScreen(&value);
        // The row rectangle is in screen coordinates and the picture starts at the window's
        // corner, so the window origin is subtracted. For example, a value at screen x 500 in a
        // window at x 300 is sampled at x 208. The offset of 8 right and 10 down is the point the
        // swatch is expected to cover.
        const QColor seen = shot.pixelColor(value.left + 8 - window.left, value.top + 10 - window.top);
        EXPECT_EQ(RGB(seen.red(), seen.green(), seen.blue()), r.colour) << r.label;
    }
}

// A page side must leave room inside its edges of 1500 and be no larger
// than a diagram's largest page; a help window must have a size; no number
// may exceed what an int holds. Each refused value is said, with the range,
// in the Messages pane and the old one stays; the values beside it are
// applied.
TEST_F(OptionsDialog, RefusesValuesOutsideTheirRange)
{
    struct Case {
        const char* label;
        const char* typed;
        // A pointer to member lets one table check different configuration fields.
        int CSysConfig::*value;
        int expected;
        const char* range;  // null when the value is taken
    };
    // "4294967297" is 2^32+1, which becomes 1 if cut to 32 bits, and "Width" would accept 1. The
    // case proves that overflow is refused rather than wrapped.
    const Case cases[] = {
        { "Default width", "0", &CSysConfig::m_nPageWidth, 21000, "from 3001 to 42000" },
        { "Default width", "-21000", &CSysConfig::m_nPageWidth, 21000, "from 3001 to 42000" },
        { "Default width", "3000", &CSysConfig::m_nPageWidth, 21000, "from 3001 to 42000" },
        { "Default width", "3001", &CSysConfig::m_nPageWidth, 3001, nullptr },
        { "Default width", "42000", &CSysConfig::m_nPageWidth, 42000, nullptr },
        { "Default width", "42001", &CSysConfig::m_nPageWidth, 21000, "from 3001 to 42000" },
        { "Default width", "99999999999", &CSysConfig::m_nPageWidth, 21000, "from 3001 to 42000" },
        { "Default height", "2999", &CSysConfig::m_nPageHeight, 29700, "from 3001 to 59400" },
        { "Default height", "42000", &CSysConfig::m_nPageHeight, 42000, nullptr },
        { "Default height", "59401", &CSysConfig::m_nPageHeight, 29700, "from 3001 to 59400" },
        { "Width", "0", &CSysConfig::m_nChmWidth, 800, "1 or more" },
        { "Width", "1", &CSysConfig::m_nChmWidth, 1, nullptr },
        { "Width", "4294967297", &CSysConfig::m_nChmWidth, 800, "1 or more" },
        { "Height", "-1", &CSysConfig::m_nChmHeight, 600, "1 or more" },
        { "Board width", "0", &CSysConfig::m_nChmBoardWidth, 180, "1 or more" },
        { "Left", "-10", &CSysConfig::m_nChmLeft, -10, nullptr },
        { "Left", "-99999999999", &CSysConfig::m_nChmLeft, 0, "from -2147483648 to 2147483647" },
        { "Top", "0", &CSysConfig::m_nChmTop, 0, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.typed);
        // Each case starts from defaults in a freshly shown dialog, so earlier cases leave nothing
        // behind.
        theSysConfig.SetDefaults();
        shell.Command(kOptions);
        // A valid neighbouring value is typed in every case. It must be applied even when the
        // other row is refused, which is checked unless the case is that row itself.
        Type("Default height", "30000");
        Type(c.label, c.typed);
        // Counting messages first shows that a refusal adds exactly one line and an accepted value
        // adds none.
        const size_t before = shell.Messages().size();
        Click(IDOK);
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_EQ(theSysConfig.*c.value, c.expected);
        if (std::string(c.label) != "Default height") {
            EXPECT_EQ(theSysConfig.m_nPageHeight, 30000) << "the other values are applied";
        }
        const std::vector<std::string> messages = shell.Messages();
        ASSERT_EQ(messages.size(), before + (c.range ? 1 : 0));
        if (c.range) {
            // For example: "Default width 0 is refused: it must be from 3001 to 42000; 21000 is
            // kept".
            EXPECT_EQ(messages.back(), std::string(c.label) + " " + c.typed + " is refused: it must be " + c.range +
                                           "; " + std::to_string(c.expected) + " is kept");
        }
    }
}

// The drawing resources follow the configuration only when OK changed it.
TEST_F(OptionsDialog, OkRebuildsTheDrawingResourcesOnlyWhenSomethingChanged)
{
    Click(IDOK);
    // The configuration is changed behind the dialog; the pen must not follow it unless OK applies
    // an edit.
    theSysConfig.m_clrSymbolBorder = RGB(0, 128, 0);
    const COLORREF drawn = BorderPenColour();
    ASSERT_NE(drawn, RGB(0, 128, 0));
    shell.Command(kOptions);
    Click(IDOK);
    // An OK with no edits leaves the resources untouched.
    EXPECT_EQ(BorderPenColour(), drawn);

    shell.Command(kOptions);
    // Without a category this sets the Page background. Applying it rebuilds the resources, so the
    // border colour set earlier now reaches the pen.
    SetColour("Background", RGB(1, 2, 3));
    Click(IDOK);
    EXPECT_EQ(theSysConfig.m_clrDiagramBg, RGB(1, 2, 3));
    EXPECT_EQ(BorderPenColour(), RGB(0, 128, 0));
}

TEST_F(OptionsDialog, ResetIsInForceEvenWhenCancelled)
{
    // These values are set before the dialog is shown, so its rows display them.
    theSysConfig.m_nPageWidth = 30000;
    theSysConfig.m_nChmBoardWidth = 99;
    shell.Command(kOptions);
    Type("Default height", "40000");
    Click(3);
    // The click writes defaults into the configuration at once and refreshes the rows, dropping
    // the typed 40000 height.
    EXPECT_EQ(theSysConfig.m_nPageWidth, 21000);
    EXPECT_EQ(RowLabelled(dlg->GetDiagramGrid(), "Default width")->GetValueInt(), 21000);
    EXPECT_EQ(RowLabelled(dlg->GetDiagramGrid(), "Default height")->GetValueInt(), 29700);
    // Cancel does not undo that reset; the board width stays at its default of 180, not 99.
    Click(IDCANCEL);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(theSysConfig.m_nPageWidth, 21000);
    EXPECT_EQ(theSysConfig.m_nChmBoardWidth, 180);
}

TEST_F(OptionsDialog, ShowingAgainDropsWhatWasTypedBeforeACancel)
{
    // Edits are typed on both tabs, then discarded.
    Type("Default width", "5000");
    Type("Left", "77");
    Click(IDCANCEL);
    EXPECT_EQ(theSysConfig.m_nPageWidth, 21000);
    // Showing the dialog again reloads its rows from the configuration, so 5000 and 77 are gone.
    shell.Command(kOptions);
    EXPECT_EQ(RowLabelled(dlg->GetDiagramGrid(), "Default width")->GetValueInt(), 21000);
    EXPECT_EQ(RowLabelled(dlg->GetHelpGrid(), "Left")->GetValueInt(), 0);
}

} // namespace

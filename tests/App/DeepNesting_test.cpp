// A model nested as deep as the loader takes goes through every gesture that
// walks a subtree: none of them spends a stack frame per level.
#include "BrowserDriver.h"

#include "App/MainFrm.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/db.h"
#include "MemDB/dbQueryText.h"
#include "Platform/WndData.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>

namespace {

const UINT kDelete = 32773, kCopy = 57634, kCut = 57635, kPaste = 57637, kUndo = 57643;

int CountElements()
{
    dbQueryText all;
    all.Append(dbFragText, "ID>0");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return c.Select(all, dbCursorViewOnly);
}

// The number of packages in the chain that starts at top, each the only child of the one before.
int ChainLength(int top)
{
    int length = 0;
    for (int id = top; id > 0; ++length) {
        const std::vector<int> children = ChildElementIds(id);
        id = children.size() == 1 ? children.front() : 0;
    }
    return length;
}

constexpr int kDepth = 100000;

// Packages L0 to L<kDepth - 1>, each inside the one before, the innermost
// holding inner.
std::string Chain(const std::string& inner = "")
{
    std::string chain;
    for (int level = 0; level < kDepth; ++level)
        chain += "<Package Name=\"L" + std::to_string(level) + "\" GUID=\"C" + std::to_string(level) + "\">\r\n";
    chain += inner;
    for (int level = 0; level < kDepth; ++level)
        chain += "</Package>\r\n";
    return chain;
}

// Packages nested 100,000 deep (the stack overflowed at 20,000): Copy,
// Paste, Delete, Undo, Cut, Paste, Save All and a new open each take the
// whole chain.
TEST(DeepNesting, AChainOfPackagesGoesThroughEveryGestureWhole)
{
    ShellHarness shell;
    BrowserDriver ui{shell};
    ASSERT_TRUE(shell.Start({shell.MakeProject("Deep", Chain() + "<Package Name=\"Into\" GUID=\"I1\"/>\r\n")}));
    const int top = BrowserDriver::Id("L0"), into = BrowserDriver::Id("Into");
    ASSERT_EQ(ChainLength(top), kDepth);
    const int loaded = CountElements();
    auto select = [&ui](int id) {
        ui.Browser().Select(0, 0);
        ui.Browser().Select(id, CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
    };
    ui.Browser().SetFocus();

    select(top);
    ui.Command(kCopy);
    select(into);
    ui.Command(kPaste);
    ASSERT_EQ(ChildElementIds(into).size(), 1u);
    EXPECT_EQ(ChainLength(ChildElementIds(into).front()), kDepth);

    select(top);
    ui.Command(kDelete);
    EXPECT_EQ(BrowserDriver::Id("Into"), into);
    EXPECT_EQ(CountElements(), loaded);
    ui.Command(kUndo);
    EXPECT_EQ(CountElements(), loaded + kDepth);
    EXPECT_EQ(ChainLength(top), kDepth);

    select(ChildElementIds(into).front());
    ui.Command(kCut);
    EXPECT_EQ(CountElements(), loaded);
    select(into);
    ui.Command(kPaste);
    EXPECT_EQ(CountElements(), loaded + kDepth);

    ASSERT_TRUE(shell.Frame()->SaveAll());
    ASSERT_TRUE(shell.Frame()->OpenProject(shell.Folder() + "Deep/Deep.fup", false));
    EXPECT_FALSE(ModifiedUnits::IsIncomplete(theModelRootId));
    EXPECT_EQ(CountElements(), loaded + kDepth);
    EXPECT_EQ(ChainLength(BrowserDriver::Id("L0")), kDepth);
    const int pasted = BrowserDriver::Id("Into");
    ASSERT_EQ(ChildElementIds(pasted).size(), 1u);
    EXPECT_EQ(ChainLength(ChildElementIds(pasted).front()), kDepth);
}

// Locating the element at the end of the chain (as Search's Enter and a
// double-click on its symbol do) opens every owner and shows its row
// selected in the pane; the row builder spent a stack frame per open level.
TEST(DeepNesting, LocatingTheDeepestElementShowsItsRow)
{
    ShellHarness shell;
    BrowserDriver ui{shell};
    ASSERT_TRUE(shell.Start({shell.MakeProject("Deep", Chain("<Class Name=\"Deepest\" GUID=\"D1\"/>\r\n"))}));
    const int deepest = BrowserDriver::Id("Deepest");
    shell.Frame()->LocateElement(deepest);
    ui.Paint();
    CModelBrowser& browser = ui.Browser();
    const int index = browser.RowOf(deepest);
    ASSERT_GT(index, kDepth) << "every owner has its row";
    EXPECT_EQ(ui.RowOf(deepest).left - ui.RowOf(BrowserDriver::Id("L0")).left, kDepth * 16) << "one indent a level";
    ASSERT_EQ(ui.Selected(), std::vector<std::string>{"Deepest"});
    CRect client;
    browser.GetClientRect(&client);
    EXPECT_TRUE(client.PtInRect(ui.Label(deepest)));
    EXPECT_EQ(browser.HitTest(ui.Label(deepest)), index) << "painted where it lies";

    // The rows run far past the 16 bits of a scroll message's position.
    for (QScrollBar* bar : WndFrameWidget(browser.GetSafeHwnd())->findChildren<QScrollBar*>()) {
        const bool vertical = bar->orientation() == Qt::Vertical;
        bar->setSliderPosition(100000);
        EXPECT_EQ(vertical ? browser.GetScrollOffset().y : browser.GetScrollOffset().x, 100000)
            << "dragged the " << (vertical ? "vertical" : "horizontal") << " thumb";
    }
}

} // namespace

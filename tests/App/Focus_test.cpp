// Where the keyboard focus goes and where commands land: a click gives its
// pane the focus, so the keys that follow act on what was clicked, and a
// context menu's command reaches the pane that opened the menu.
#include "BrowserDriver.h"
#include "ElementNamed.h"

#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalApp.h"
#include "App/VexalView.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "Platform/Clipboard.h"
#include "Platform/Playback.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/PageState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const UINT kDelete = 32773, kCut = 57635;

const POINT kOnKlass{3000, 2500};
const POINT kOnOther{16000, 2500};
const POINT kOnNothing{12000, 20000};

// The elements shown on the page, by name.
std::vector<std::string> Shown(int pageId)
{
    std::vector<std::string> names;
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    for (int n = c.SelectByKey("PID", pageId); n > 0; --n, c.Next()) {
        dbTypedCursor<ModelT> element(&ModelT::TableInfo);
        names.push_back(element.SelectByKey("GUID", c->GUID) > 0 && element->Name ? element->Name : "");
    }
    return names;
}

class Focus : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = shell.MakeProject("Focus", kPackageWithTwoBoxes);
        ASSERT_TRUE(shell.Start({project}));
        ASSERT_TRUE(OpenDiagram(ElementNamed("D"), 0));
        view = GetMainView();
        ASSERT_NE(view, nullptr);
        page = thePageState.PageId;
        shell.SizeView(1000, 1200);
        ui.Expand(theProjectRootId);
        ui.Expand(theModelRootId);
    }
    // A press and release on the page, later than any press before.
    void ClickPage(POINT p)
    {
        BrowserDriver::Wait(1000);
        shell.ViewMouse(WM_MOUSEMOVE, p);
        shell.ViewMouse(WM_LBUTTONDOWN, p);
        shell.ViewMouse(WM_LBUTTONUP, p);
    }
    void ClickWindow(CWnd& wnd)
    {
        CRect r;
        wnd.GetClientRect(&r);
        CPoint p = r.CenterPoint();
        wnd.ClientToScreen(&p);
        PlayMouse(WM_MOUSEMOVE, p);
        PlayMouse(WM_LBUTTONDOWN, p);
        PlayMouse(WM_LBUTTONUP, p);
        shell.Pump();
    }
    static bool Holds(CWnd& pane)
    {
        CWnd* focus = CWnd::GetFocus();
        return focus && (focus == &pane || pane.IsChild(focus));
    }

    ShellHarness shell;
    BrowserDriver ui{shell};
    std::string project;
    CVexalView* view = nullptr;
    int page = 0;
};

} // namespace

TEST_F(Focus, AClickOnAnyPaneGivesItTheFocus)
{
    CMainFrame* frame = shell.Frame();
    CWnd& browser = frame->GetModelBrowser();
    CWnd& messages = frame->GetMessageList();
    CWnd& grid = *thePropertyPane->GetListWnd();
    struct Target {
        const char* name;
        CWnd& pane;
        std::function<void()> click;
    } const targets[] = {
        {"the view", *view, [&] { ClickPage(kOnNothing); }},
        {"the browser", browser, [&] { ui.Click(ui.Label(theProjectRootId)); }},
        {"the message list", messages, [&] { ClickWindow(messages); }},
        {"the property grid", grid, [&] { ClickWindow(grid); }},
    };
    CWnd* const starts[] = {view, &browser, &messages, &grid};
    for (const Target& target : targets) {
        for (CWnd* start : starts) {
            if (start == &target.pane)
                continue;
            SCOPED_TRACE(std::string(target.name) + " clicked, " + start->GetRuntimeClass()->m_lpszClassName +
                         " focused");
            start->SetFocus();
            ASSERT_TRUE(Holds(*start));
            target.click();
            EXPECT_TRUE(Holds(target.pane));
        }
    }
}

// A package selected in the browser, then a click on a class's box: Delete
// takes that box off the page and nothing else.
TEST_F(Focus, DeleteAfterAClickOnABoxRemovesThatBoxOnly)
{
    shell.Frame()->LocateElement(ElementNamed("Pkg"));
    shell.Frame()->GetModelBrowser().SetFocus();
    ClickPage(kOnKlass);
    ASSERT_EQ(view->GetController()->GetSelectionCount(), 1);
    shell.Key(VK_DELETE);
    EXPECT_EQ(Shown(page), std::vector<std::string>{"Other"});
    EXPECT_NE(ElementNamed("Pkg"), 0);
    EXPECT_NE(ElementNamed("Klass"), 0) << "Delete takes the box, not the element";
}

// A box selected on the focused page, then the browser's context menu on
// another class: the command acts on that class, wherever the focus is when
// the chosen command arrives.
TEST_F(Focus, TheContextMenusCommandGoesToTheWindowThatOpenedIt)
{
    struct Case {
        UINT command;
        bool copied;
    } const cases[] = {{kDelete, false}, {kCut, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        ui.Expand(ElementNamed("Pkg"));
        const int klass = ElementNamed("Klass");
        ASSERT_NE(klass, 0);
        ClickPage(kOnOther);
        ASSERT_EQ(view->GetController()->GetSelectionCount(), 1);
        shell.Queue({DialogKind::PopupMenu, INT_PTR(c.command), [&](DialogRequest&) { view->SetFocus(); }});
        ui.Paint();
        ui.Mouse(WM_RBUTTONDOWN, ui.Label(klass));
        ui.Mouse(WM_RBUTTONUP, ui.Label(klass));
        ASSERT_EQ(shell.Unanswered(), 0u);
        EXPECT_EQ(ElementNamed("Klass"), 0);
        EXPECT_EQ(Shown(page), std::vector<std::string>{"Other"}) << "the diagram's selection stays";
        EXPECT_EQ(IsClipboardFormatAvailable(theMdlClipboardFormat) != FALSE, c.copied);
        shell.Queue({DialogKind::MessageBox, IDNO, {}});
        shell.Frame()->OpenProject(project, false);
        ASSERT_TRUE(OpenDiagram(ElementNamed("D"), 0));
        page = thePageState.PageId;
        ui.Expand(theProjectRootId);
        ui.Expand(theModelRootId);
    }
}

// A box's name open in the page's editor, then a click in the browser: the
// edit ends with the typed name, as Enter would end it.
TEST_F(Focus, ATextEditOnThePageEndsWhenAnotherPaneTakesTheFocus)
{
    dbTypedCursor<SymbolT> box(&SymbolT::TableInfo);
    ASSERT_GT(box.SelectByKey("GUID", "G2"), 0);
    const POINT name{(box->tx1 + box->tx2) / 2, (box->ty1 + box->ty2) / 2};
    ClickPage(name);
    ClickPage(name);
    CColorEdit& editor = view->GetEditor();
    ASSERT_TRUE(editor.IsWindowVisible());
    editor.LoadText("Renamed", -1);
    ui.Click(ui.Label(theProjectRootId));
    EXPECT_FALSE(editor.IsWindowVisible());
    EXPECT_NE(ElementNamed("Renamed"), 0);
    EXPECT_EQ(Shown(page), (std::vector<std::string>{"Renamed", "Other"}));
}

// A text edit on the page ends by a click on nothing, by Enter or by Esc:
// the editor hides and the view holds the focus, so that Undo and Redo
// reach the page and take back the edit before.
TEST_F(Focus, ATextEditOnThePageEndsWithTheFocusOnTheView)
{
    dbTypedCursor<SymbolT> box(&SymbolT::TableInfo);
    ASSERT_GT(box.SelectByKey("GUID", "G2"), 0);
    const POINT name{(box->tx1 + box->tx2) / 2, (box->ty1 + box->ty2) / 2};
    CColorEdit& editor = view->GetEditor();
    const std::function<void()> ends[] = {[&] { ClickPage(kOnNothing); }, [&] { shell.Key(VK_RETURN); },
                                          [&] { shell.Key(VK_ESCAPE); }};
    const char* const names[] = {"a click on nothing", "Enter", "Esc"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ClickPage(kOnNothing);
        ClickPage(name);
        ClickPage(name);
        ASSERT_TRUE(editor.IsWindowVisible());
        ASSERT_EQ(CWnd::GetFocus(), &editor);
        ends[i]();
        EXPECT_FALSE(editor.IsWindowVisible());
        EXPECT_EQ(CWnd::GetFocus(), view);
    }
    const int klass = ElementNamed("Klass");
    ASSERT_NE(klass, 0);
    ClickPage(name);
    ClickPage(name);
    editor.LoadText("Renamed", -1);
    shell.Key(VK_RETURN);
    ASSERT_EQ(ElementNamed("Renamed"), klass);
    ClickPage(kOnNothing);
    shell.Key('Z', MK_CONTROL);
    EXPECT_EQ(ElementNamed("Klass"), klass) << "Ctrl+Z undid the rename";
    shell.Key('Y', MK_CONTROL);
    EXPECT_EQ(ElementNamed("Renamed"), klass) << "Ctrl+Y redid it";
}

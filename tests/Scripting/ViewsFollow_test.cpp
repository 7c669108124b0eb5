// Every view shows what the model holds after every write. Random steps
// with a page open: renames of classes, packages, stereotypes and the
// diagram (by the pane, by F2 and by a script), stereotypes applied and
// cleared (by the pane and by a script), drags of packages kept in unit
// files of their own, Cut and Paste, Undo and Redo, and a row chosen for the
// pane, and a Name typed in the pane and committed by a click on another
// of its rows or by the menu command that runs a script renaming the
// element, then a click on another row, which must not write the typed
// name back. After each step the browser, the property pane, the page (box
// texts, stereotype names, the frame's title), the Window menu and the main
// window's title show what views built afresh from the model show.
#include "ScriptShell.h"

#include "../App/BrowserDriver.h"
#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "Controls/OptionTreeEditItem.h"
#include "MemDB/EachRow.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "Platform/Dc.h"
#include "Platform/Playback.h"
#include "UML/Model/ElementWrite.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PropertyRows.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const UINT kCut = 57635, kPaste = 57637, kUndo = 57643, kRedo = 57644;
const int kWindowMenu = 4;

// The GUID's second letter gives the kind: C class, K package, S
// stereotype, D diagram. U and F are packages in unit files of their own,
// F's in a subfolder.
const char* const kModel =
    "<Stereotype Name=\"St\" GUID=\"GS0\" Use=\"Class\">\r\n<Attribute Name=\"tag\" GUID=\"GT0\"/>\r\n</Stereotype>\r\n"
    "<Stereotype Name=\"St2\" GUID=\"GS1\" Use=\"Class\">\r\n<Attribute Name=\"tag2\" GUID=\"GT1\"/>\r\n</Stereotype>\r\n"
    "<Package Name=\"K0\" GUID=\"GK0\">\r\n"
    "<Class Name=\"X\" GUID=\"GC0\" Stereotype=\"GS0\">\r\n<Stereo SSGUID=\"GT0\" Value=\"x\"/>\r\n</Class>\r\n"
    "<Class Name=\"B\" GUID=\"GC2\"/>\r\n"
    "</Package>\r\n"
    "<Package Name=\"U\" File=\"U.uml\" GUID=\"GKU\"/>\r\n"
    "<Package Name=\"F\" File=\"sub/F.uml\" GUID=\"GKF\"/>\r\n"
    "<Classdiagram Name=\"D\" GUID=\"GD0\">\r\n<Page Name=\"P\" GUID=\"GP0\">\r\n"
    "<Class sid=\"S0\" mid=\"GC0\" area=\"7D0,7D0,2EE0,1770\"/>\r\n"
    "<Class sid=\"S1\" mid=\"GC2\" area=\"36B0,7D0,4E20,1770\"/>\r\n"
    "<Class sid=\"S2\" mid=\"GC4\" area=\"7D0,2710,2EE0,3A98\"/>\r\n"
    "</Page>\r\n</Classdiagram>\r\n";
const char* const kUnitU = "<Class Name=\"Y\" GUID=\"GC4\" Stereotype=\"GS1\"/>\r\n";

int IdOf(const std::string& guid)
{
    ModelT row;
    return FetchElementByGuid(guid.c_str(), row) ? row.ID : 0;
}

// The window's client area as last painted, every second pixel of every
// second line: a changed name changes far more.
std::vector<COLORREF> Pixels(CWnd* window)
{
    std::vector<COLORREF> pixels;
    if (!window || !window->GetSafeHwnd())
        return pixels;
    window->UpdateWindow();
    CClientDC dc(window);
    CRect client;
    window->GetClientRect(&client);
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// What the user sees of the model.
struct Shown {
    std::vector<COLORREF> browser, pane, page;
    std::vector<std::string> windowMenu;
    std::string title;
};

class ViewsFollow : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        const std::string project = shell.MakeProject("Vw", kModel);
        shell.WriteFile("Vw/U.uml", UnitFile(kUnitU));
        shell.WriteFile("Vw/sub/F.uml", UnitFile(""));
        ASSERT_TRUE(shell.Start({project}));
        ASSERT_TRUE(OpenDiagram(IdOf("GD0"), 0));
        shell.SizeView(640, 420);
        browser().SetFocus();
        ExpandAll();
    }
    CModelBrowser& browser() const { return ui.Browser(); }
    CPropertyPane& pane() const { return shell.Frame()->GetPropertyPane(); }
    void ExpandAll() const
    {
        thePropertyExpandBits |= PROPERTY_BASE;
        ui.Expand(theProjectRootId);
        ui.Expand(theModelRootId);
        for (int round = 0; round < 2; ++round)
            EachRow<ModelT>("Type='Package'", [&](const ModelT& e) {
                if (browser().RowOf(e.ID) >= 0)
                    ui.Expand(e.ID);
            });
    }
    void SelectOnly(int id) const
    {
        browser().Select(0, 0);
        browser().Select(id, CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
    }
    // A write of the element's row as the property pane's commit makes it.
    void PaneWrite(int id, const std::function<void(ModelT&)>& change) const
    {
        BrowserDriver::PaneWrite(id, change);
        shell.Pump();
    }
    void F2Rename(int id, const std::string& name) const
    {
        SelectOnly(id);
        browser().SetFocus();
        ui.Key(VK_F2);
        if (browser().GetState() != CModelBrowser::Renaming)
            return;
        PlayText(name.c_str());
        ui.Key(VK_RETURN);
    }
    // A press and release on the label of the pane's Base row keyed so.
    void ClickPaneRow(const char* key) const
    {
        COptionTreeItem* base = pane().GetRootItem()->GetFirstChild();
        for (COptionTreeItem* row = base ? base->GetFirstChild() : nullptr; row; row = row->GetNextSibling()) {
            if (!row->GetKey() || std::string(row->GetKey()) != key)
                continue;
            pane().GetListWnd()->UpdateWindow();
            CPoint label(40, row->GetLocation().y - pane().GetScrollOffset() + row->GetHeight() / 2);
            pane().GetListWnd()->ClientToScreen(&label);
            PlayMouse(WM_LBUTTONDOWN, label);
            PlayMouse(WM_LBUTTONUP, label);
            shell.Pump();
            return;
        }
    }
    // The Name typed into the pane's open editor of the shown element.
    bool TypeInPane(const std::string& name) const
    {
        COptionTreeItem* base = pane().GetRootItem()->GetFirstChild();
        auto* row = dynamic_cast<COptionTreeEditItem*>(base ? base->GetFirstChild() : nullptr);
        if (!row || row->IsReadOnly() || std::string(row->GetKey()) != "Name")
            return false;
        row->BeginEdit();
        row->SetWindowText(name.c_str());
        row->SetModify(TRUE);
        return true;
    }
    void Script(const std::string& metaclass, int id, const std::string& column, const std::string& value)
    {
        shell.Run("var d = new Database(); d.setColumn('" + column + "', '" + value + "');\n"
                  "d.updateModel('" + metaclass + "', " + std::to_string(id) + ");");
    }
    Shown Now() const
    {
        Shown shown;
        CMainFrame* frame = shell.Frame();
        shown.browser = Pixels(&browser());
        shown.pane = Pixels(pane().GetListWnd());
        shown.page = Pixels(GetMainView());
        for (const MenuItemState& item : shell.MenuItems({kWindowMenu}))
            shown.windowMenu.push_back(item.text);
        char title[256] = "";
        frame->GetWindowText(title, int(sizeof title));
        shown.title = title;
        return shown;
    }
    // Every view built again from the model, as a new start would.
    void BuildViewsAfresh() const
    {
        browser().Refresh(true);
        if (pane().GetShownId() > 0)
            pane().ShowItem(pane().GetShownId(), pane().IsShownElement());
        CVexalView* view = GetMainView();
        const int diagram = view->GetDiagramId(), page = thePageState.PageId;
        view->CloseDiagram();
        view->OpenDiagram(diagram, page);
        shell.Frame()->UpdateWindowMenu(0);
        shell.Pump();
    }

    mutable ScriptShell shell;
    BrowserDriver ui{shell};
};

TEST_P(ViewsFollow, EveryViewShowsWhatTheModelHoldsAfterEveryStep)
{
    std::mt19937 random(GetParam());
    auto pick = [&random](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    auto rows = [](const std::string& kinds) {
        std::vector<int> found;
        EachRow<ModelT>("ID>0", [&](const ModelT& e) {
            if (e.GUID && e.GUID[0] == 'G' && kinds.find(e.GUID[1]) != std::string::npos && !(e.ItemState & ITEM_FIXED))
                found.push_back(e.ID);
        });
        std::sort(found.begin(), found.end());
        return found;
    };
    std::string trail;
    for (int step = 0; step < 40; ++step) {
        const std::vector<int> classes = rows("C"), packages = rows("K"), stereotypes = rows("S");
        const std::vector<int> named = rows("CKSD"), movable = rows("CKS");
        const std::string name = "n" + std::to_string(step) + std::string(pick(12), 'w');
        const size_t gesture = pick(12);
        trail += std::to_string(gesture) + " ";
        SCOPED_TRACE(trail);
        switch (gesture) {
        case 0:
            PaneWrite(named[pick(named.size())], [&](ModelT& row) { row.Name = name.c_str(); });
            break;
        case 1:
            F2Rename(named[pick(named.size())], name);
            break;
        case 2: {
            const int id = named[pick(named.size())];
            Script(BrowserDriver::Element(id).Type, id, "Name", name);
            break;
        }
        case 3:
        case 4:
            if (!classes.empty()) {
                const size_t chosen = pick(stereotypes.size() + 1);
                const ModelT stereotype = BrowserDriver::Element(chosen < stereotypes.size() ? stereotypes[chosen] : 0);
                const std::string guid = stereotype.GUID ? stereotype.GUID : "";
                const int id = classes[pick(classes.size())];
                if (gesture == 3)
                    PaneWrite(id, [&](ModelT& row) { row.Stereotype = guid.c_str(); });
                else
                    Script("Class", id, "Stereotype", guid);
            }
            break;
        case 5: {
            if (movable.empty() || packages.empty())
                break;
            ExpandAll();
            const int from = movable[pick(movable.size())];
            const int onto = pick(3) == 0 ? theModelRootId : packages[pick(packages.size())];
            SelectOnly(from);
            if (browser().RowOf(from) >= 0 && browser().RowOf(onto) >= 0 && browser().AcceptsDrop(onto))
                ui.Drag(from, onto);
            break;
        }
        case 6:
            if (!movable.empty()) {
                SelectOnly(movable[pick(movable.size())]);
                ui.Command(kCut);
            }
            break;
        case 7:
            SelectOnly(packages.empty() || pick(3) == 0 ? theModelRootId : packages[pick(packages.size())]);
            ui.Command(kPaste);
            break;
        case 8:
            ui.Command(kUndo);
            break;
        case 9:
            ui.Command(kRedo);
            break;
        case 10: {
            const int id = named[pick(named.size())];
            SelectOnly(id);
            shell.Pump();
            if (!pane().IsShowing(id, true) || !TypeInPane(name))
                break;
            // Committed by a click on another row, or by Tools › Run Javascript
            // itself before its script runs.
            if (pick(2) == 0) {
                ClickPaneRow("Type");
                ASSERT_EQ(std::string(BrowserDriver::Element(id).Name), name) << "the pane's commit";
            }
            const std::string scripted = name + "s";
            Script(BrowserDriver::Element(id).Type, id, "Name", scripted);
            ClickPaneRow("Visibility");
            ASSERT_EQ(std::string(BrowserDriver::Element(id).Name), scripted) << "the script's rename";
            // The clicked row's mark is no part of what the model holds.
            pane().SelectAll(FALSE);
            pane().SetFocusedItem(nullptr);
            break;
        }
        default:
            SelectOnly(named[pick(named.size())]);
            break;
        }
        shell.Pump();
        const Shown shown = Now();
        BuildViewsAfresh();
        const Shown fresh = Now();
        ASSERT_TRUE(shown.browser == fresh.browser) << "the browser";
        ASSERT_TRUE(shown.pane == fresh.pane) << "the property pane";
        ASSERT_TRUE(shown.page == fresh.page) << "the page";
        ASSERT_EQ(shown.windowMenu, fresh.windowMenu) << "the Window menu";
        ASSERT_EQ(shown.title, fresh.title) << "the main window's title";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ViewsFollow, ::testing::Range(1u, 9u));

} // namespace

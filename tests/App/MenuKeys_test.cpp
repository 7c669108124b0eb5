// The keys the menus show, read from the menus themselves: each, pressed
// with any pane focused, does what its menu choice does with that pane
// focused, so a key is never a dead twin of its choice.
#include "BrowserDriver.h"
#include "ElementNamed.h"
#include "ShellHarness.h"

#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalApp.h"
#include "App/VexalView.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "Platform/Clipboard.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PageZoom.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One key read from a menu item: command is the item's id, vk the virtual key and keys the MK_
// modifier flags that shell.Key takes alongside it.
struct ShownKey {
    std::string text;   // as the menu shows it, "Ctrl+Shift+A"
    UINT command;
    UINT vk;
    UINT keys;
};

// The key of a menu text after its tab; vk 0 when the name is unknown.
ShownKey ParseKey(const std::string& text, UINT command)
{
    // Only the multi-letter names that are neither modifiers nor function keys; a one-character
    // part maps to its own character code, so "A" gives 'A' and "5" gives '5'.
    static const std::map<std::string, UINT> kNames = {
        { "Delete", VK_DELETE }, { "Add", VK_ADD }, { "Subtract", VK_SUBTRACT }, { "Divide", VK_DIVIDE },
    };
    ShownKey key{ text, command, 0, 0 };
    std::istringstream parts(text);
    // Each '+'-separated part is read in turn, for example "Ctrl+Shift+A" gives keys MK_CONTROL |
    // MK_SHIFT and vk 'A', and "F12" gives VK_F1 + 12 - 1, which is VK_F12.
    for (std::string part; std::getline(parts, part, '+');) {
        if (part == "Ctrl")
            key.keys |= MK_CONTROL;
        else if (part == "Shift")
            key.keys |= MK_SHIFT;
        else if (part == "Alt")
            key.keys |= MK_ALT;
        else if (part.size() == 1)
            key.vk = UINT(part[0]);
        else if (part[0] == 'F' && part.size() <= 3)
            key.vk = VK_F1 + UINT(std::stoi(part.substr(1))) - 1;
        else if (auto name = kNames.find(part); name != kNames.end())
            key.vk = name->second;
    }
    // A name found in no branch leaves vk at 0, which the test then reports with the key's text.
    return key;
}

// Walks the menus depth-first: path holds the item indexes from the menu bar down, and each level
// extends its own copy before descending.
void CollectKeys(const ShellHarness& shell, std::vector<int> path, std::vector<ShownKey>& keys)
{
    const std::vector<MenuItemState> items = shell.MenuItems(path);
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<int> inner = path;
        inner.push_back(int(i));
        // An item counts as a submenu when it has items of its own; only leaves add a key, and
        // only when their text holds a tab, the shown key being everything after it.
        if (!shell.MenuItems(inner).empty())
            CollectKeys(shell, inner, keys);
        else if (const size_t tab = items[i].text.find('\t'); tab != std::string::npos)
            keys.push_back(ParseKey(items[i].text.substr(tab + 1), items[i].id));
    }
}

// What a command may change, read after it.
struct Outcome {
    // The whole message log, so a command that adds or clears lines changes the outcome.
    std::vector<std::string> messages;
    // Only the questions asked since Reset recorded asked, each as its dialog kind and text.
    std::vector<std::string> questions;
    bool closed = false;
    bool modified = false;
    std::vector<int> openDiagrams;
    // Left at 0 when no diagram is open, as is selected.
    float zoom = 0;
    int symbols = 0;
    int selected = 0;
    bool klass = false;
    bool copied = false;
    bool modelBar = false;
    bool propertyBar = false;
    bool search = false;

    // Tuple of references used for equality; a field left out here is ignored by every comparison,
    // so a new field belongs both here and in operator<<.
    auto Tie() const
    {
        return std::tie(messages, questions, closed, modified, openDiagrams, zoom, symbols, selected, klass, copied,
                        modelBar, propertyBar, search);
    }
    bool operator==(const Outcome& other) const { return Tie() == other.Tie(); }
};

// Lets gtest print both outcomes when an EXPECT_EQ on them fails; the two bar flags print as two
// digits side by side.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << "messages:";
    for (const std::string& line : o.messages)
        out << " [" << line << "]";
    out << " questions:";
    for (const std::string& q : o.questions)
        out << " [" << q << "]";
    return out << " closed " << o.closed << " modified " << o.modified << " diagrams " << o.openDiagrams.size()
               << " zoom " << o.zoom << " symbols " << o.symbols << " selected " << o.selected << " Klass " << o.klass
               << " copied " << o.copied << " bars " << o.modelBar << o.propertyBar << " search " << o.search;
}

// Klass, Other and Third in a package, each with a box on D's page.
const char* const kThreeBoxes = "<Package Name=\"Pkg\" GUID=\"G1\">\r\n"
                                "<Class Name=\"Klass\" GUID=\"G2\"/>\r\n"
                                "<Class Name=\"Other\" GUID=\"G3\"/>\r\n"
                                "<Class Name=\"Third\" GUID=\"G4\"/>\r\n"
                                "</Package>\r\n"
                                "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                                "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                                "<Class sid=\"S1\" mid=\"G2\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                                "<Class sid=\"S2\" mid=\"G3\" area=\"3A98,7D0,4E20,1770\"/>\r\n"
                                "<Class sid=\"S3\" mid=\"G4\" area=\"7D0,2328,2710,32C8\"/>\r\n"
                                "</Page>\r\n"
                                "</Classdiagram>\r\n";

// The order matches kPaneNames, which is indexed by int(pane).
enum class Pane { View, Browser, Messages, Properties };
const Pane kPanes[] = { Pane::View, Pane::Browser, Pane::Messages, Pane::Properties };
const char* const kPaneNames[] = { "view", "browser", "Messages", "property grid" };

class MenuKeys : public ::testing::Test {
protected:
    // Only starts the shell; Reset builds the state each case needs, and its first call always
    // reopens, since the freshly started project is not modified.
    void SetUp() override
    {
        project = shell.MakeProject("Keys", kThreeBoxes);
        ASSERT_TRUE(shell.Start({ project }));
    }

    // The project as written, its diagram open at 125% with Klass's box
    // selected after Third's box was deleted (so that there is an Undo), the
    // Messages list holding three selected lines, the clipboard empty and
    // the pane focused.
    void Reset(Pane pane)
    {
        CMainFrame* frame = shell.Frame();
        // A command may hide a bar or show the search dialog; these are put back first because
        // Read reports their visibility.
        frame->GetSearchDialog().ShowWindow(SW_HIDE);
        frame->ShowControlBar(&frame->GetModelBar(), TRUE, FALSE);
        frame->ShowControlBar(&frame->GetPropertyBar(), TRUE, FALSE);
        // The project is opened again only when the model or its diagram
        // changed, which most commands do not.
        const Outcome now = Read();
        // After the Reset this code builds, the project is modified by the one deletion, one
        // diagram is open, the page holds two boxes, Klass exists and the undo depth is the one
        // recorded; any difference means the last command changed the model, the diagram or the
        // undo history.
        if (now.closed || !now.modified || now.openDiagrams.size() != 1 || now.symbols != 2 || !now.klass ||
            UndoLog::UndoDepth() != undoDepth) {
            if (!now.closed) {
                // Answers No to the close's save prompt, and the unanswered count proves that
                // prompt came.
                if (now.modified)
                    shell.Queue({ DialogKind::MessageBox, IDNO, {} });
                ASSERT_TRUE(frame->CloseProject());
                ASSERT_EQ(shell.Unanswered(), 0u);
            }
            // Writes the project's files again, since a Save command may have written the deletion
            // to disk.
            shell.MakeProject("Keys", kThreeBoxes);
            ASSERT_TRUE(frame->OpenProject(project, false));
            ASSERT_TRUE(OpenDiagram(ElementNamed("D"), 0));
            view = GetMainView();
            ASSERT_NE(view, nullptr);
            page = thePageState.PageId;
            shell.SizeView(1000, 1200);
            ClickPage({ 3000, 9500 });
            view->SendMessage(WM_COMMAND, ID_EDIT_DELETE);
            // Recorded after the delete, so a later Undo or a new edit changes the depth and
            // forces a reopen.
            undoDepth = UndoLog::UndoDepth();
        }
        // Compared exactly as a float; actual size and then one step in give the state every case
        // starts from.
        if (GetZoom() != 1.25f) {
            view->SendMessage(WM_COMMAND, ID_ZOOM_ACTUAL_SIZE);
            view->SendMessage(WM_COMMAND, ID_ZOOM_IN);
        }
        // Selects Klass's box on the page, and LocateElement below selects Klass in the browser,
        // so both the view and the browser hold a selection that Delete or Cut could take.
        ClickPage({ 3000, 2500 });
        ASSERT_EQ(view->GetController()->GetSelectionCount(), 1);
        frame->LocateElement(ElementNamed("Klass"));
        CMsgListBox& list = frame->GetMessageList();
        list.ResetContent();
        for (const char* line : { "one", "two", "three" })
            list.AddString(line);
        list.SelectAll();
        // Emptied so that copied in Outcome reflects only the command under test.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        // The focus is set last, because the clicks and LocateElement above move it.
        CWnd* focus = pane == Pane::View       ? static_cast<CWnd*>(view)
                      : pane == Pane::Browser  ? static_cast<CWnd*>(&frame->GetModelBrowser())
                      : pane == Pane::Messages ? static_cast<CWnd*>(&list)
                                               : static_cast<CWnd*>(thePropertyPane->GetListWnd());
        focus->SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), focus);
        // Marks where questions raised by the command under test begin.
        asked = shell.Questions().size();
    }

    void ClickPage(POINT p)
    {
        // Waits first so that this press comes later than any press before it.
        BrowserDriver::Wait(1000);
        shell.ViewMouse(WM_MOUSEMOVE, p);
        shell.ViewMouse(WM_LBUTTONDOWN, p);
        shell.ViewMouse(WM_LBUTTONUP, p);
    }

    Outcome Read()
    {
        CMainFrame* frame = shell.Frame();
        Outcome o;
        o.messages = shell.Messages();
        for (size_t i = asked; i < shell.Questions().size(); ++i)
            o.questions.push_back(std::to_string(int(shell.Questions()[i].kind)) + " " + shell.Questions()[i].text);
        o.closed = ProjectStore::IsClosed() != FALSE;
        // An open project only; a closed one reads as unmodified.
        o.modified = !o.closed && ProjectStore::IsModified() != FALSE;
        o.openDiagrams = frame->GetOpenDiagramList();
        CVexalView* now = GetMainView();
        if (now && !o.openDiagrams.empty()) {
            o.zoom = GetZoom();
            o.selected = now->GetController()->GetSelectionCount();
        }
        if (!o.closed) {
            dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
            // Counts boxes on the page id saved at the last reopen.
            o.symbols = c.SelectByKey("PID", page);
            o.klass = ElementNamed("Klass") != 0;
        }
        // Any of the three formats counts, so a copy of Messages lines as text shows up as well as
        // a copy of model elements or symbols.
        o.copied = IsClipboardFormatAvailable(theMdlClipboardFormat) || IsClipboardFormatAvailable(theSymClipboardFormat) ||
                   IsClipboardFormatAvailable(CF_TEXT);
        o.modelBar = frame->GetModelBar().IsWindowVisible() != FALSE;
        o.propertyBar = frame->GetPropertyBar().IsWindowVisible() != FALSE;
        o.search = frame->GetSearchDialog().IsWindowVisible() != FALSE;
        return o;
    }

    ShellHarness shell;
    std::string project;
    CVexalView* view = nullptr;
    int page = 0;
    size_t asked = 0;
    size_t undoDepth = 0;
};

} // namespace

// For every shown key and every pane: reset, run the menu choice and read, reset again, press the
// key and read; the two readings must match.
TEST_F(MenuKeys, EachKeyTheMenusShowActsAsItsChoiceFromEveryPane)
{
    std::vector<ShownKey> keys;
    CollectKeys(shell, {}, keys);
    // Guards against a menu walk that found nothing, which would pass the loop vacuously.
    ASSERT_GE(keys.size(), 18u);
    for (const ShownKey& key : keys) {
        ASSERT_NE(key.vk, 0u) << key.text;
        int acted = 0;
        for (Pane pane : kPanes) {
            SCOPED_TRACE(key.text + ", " + kPaneNames[int(pane)]);
            Reset(pane);
            const Outcome before = Read();
            shell.Command(key.command);
            const Outcome chosen = Read();
            Reset(pane);
            shell.Key(key.vk, key.keys);
            EXPECT_EQ(Read(), chosen);
            // Counts the panes where the choice changed anything, so a key and a choice that both
            // do nothing cannot pass unnoticed.
            acted += !(chosen == before);
        }
        // With nothing undone and an empty clipboard, Redo and Paste have
        // nothing to do; every other choice changes what Outcome reads.
        if (key.command != ID_EDIT_REDO && key.command != ID_EDIT_PASTE) {
            EXPECT_GT(acted, 0) << key.text << ": the comparison saw nothing";
        }
    }
}

// Delete and Cut, by their keys and their menu choices, take the diagram's
// selection from the view and the browser's from the browser; the property
// pane, without an open editor, leaves everything as it was, and the
// Messages list takes only its own lines.
TEST_F(MenuKeys, DeleteAndCutTakeNoSymbolFromThePropertyPaneOrTheMessages)
{
    // A way to give Delete or Cut: command non-zero sends that menu choice, otherwise vk and keys
    // are pressed.
    struct Give {
        const char* name;
        UINT command;   // a menu choice, or 0 for the key
        UINT vk;
        UINT keys;
    };
    const Give gives[] = {
        { "Delete", 0, VK_DELETE, 0 },       { "Shift+Delete", 0, VK_DELETE, MK_SHIFT },
        { "Ctrl+X", 0, 'X', MK_CONTROL },    { "Edit > Delete", ID_EDIT_DELETE, 0, 0 },
        { "Edit > Cut", ID_EDIT_CUT, 0, 0 },
    };
    for (const Give& give : gives) {
        for (Pane pane : kPanes) {
            SCOPED_TRACE(std::string(give.name) + ", " + kPaneNames[int(pane)]);
            Reset(pane);
            const Outcome before = Read();
            if (give.command)
                shell.Command(give.command);
            else
                shell.Key(give.vk, give.keys);
            const Outcome after = Read();
            const bool acts = pane == Pane::View || pane == Pane::Browser;
            // The page's box count must fall exactly when the view or the browser holds the focus,
            // and stay put from Messages and the property grid.
            EXPECT_EQ(after.symbols < before.symbols, acts);
            if (!acts) {
                EXPECT_TRUE(after.klass);
            }
            if (pane == Pane::Properties) {
                // From the property grid nothing at all may change: not the model, the clipboard,
                // the messages nor the questions.
                EXPECT_EQ(after, before);
            }
        }
    }
}

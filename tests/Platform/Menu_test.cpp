// Menus of the layer: item operations on the handle table, the template
// reader, popups tracked through the dialog hook or on queued input, and
// the menu bar in a frame's non-client area.
#include "WndFixture.h"

#include "Platform/DialogHook.h"
#include "Platform/FrameWnd.h"
#include "Platform/Menu.h"
#include "Platform/Playback.h"
#include "Platform/ResourceTemplates.h"
#include "Platform/SysColors.h"
#include "Platform/TextConv.h"

#include <QDir>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// A menu as "flags id text" per item, popups with their items in braces.
std::string Dump(HMENU menu)
{
    // FromHandle gives null for a handle that is not a menu, and the loop guard then gives an
    // empty dump rather than failing.
    CMenu* m = CMenu::FromHandle(menu);
    std::string out;
    for (int i = 0; m && i < m->GetMenuItemCount(); ++i) {
        const UINT state = m->GetMenuState(UINT(i), MF_BYPOSITION);
        CString text;
        m->GetMenuString(UINT(i), text, MF_BYPOSITION);
        if (!out.empty())
            out += " | ";
        // For a popup, the high byte of the state is its item count, so "P2" is a popup of two
        // items; its items follow in braces, dumped by recursion.
        if (state & MF_POPUP) {
            out += Fmt("P%u %s {%s}", state >> 8, static_cast<LPCTSTR>(text), Dump(GetSubMenu(menu, i)).c_str());
        } else {
            // Flags in hex: 800 a separator, 8 checked, 1 grayed, 100 owner-drawn. A separator has
            // id 0 and no text, which leaves a double space in the dump.
            out += Fmt("%X %u %s", state, m->GetMenuItemID(i), static_cast<LPCTSTR>(text));
        }
    }
    return out;
}

struct ItemCase {
    const char* name;
    // Each case gets the bar and the popup built in the loop below, so it can change either;
    // result is compared with what the operation returned.
    std::function<BOOL(CMenu&, CMenu&)> operation;  // on the menu and its popup
    BOOL result;
    const char* after;
};

} // namespace

TEST(Menu, ItemOperationsChangeTheItemsAsTheFlagsSay)
{
    // Start: "A" 1, separator, popup "P" { "C" 3 }, "B" 2 (grayed).
    const ItemCase cases[] = {
        { "append text", [](CMenu& m, CMenu&) { return m.AppendMenu(MF_STRING, 9, "Z"); }, TRUE,
          "0 1 A | 800 0  | P1 P {0 3 C} | 1 2 B | 0 9 Z" },
        { "insert before a command found in a popup", [](CMenu& m, CMenu&) { return m.InsertMenu(3, MF_BYCOMMAND, 7, "N"); },
          TRUE, "0 1 A | 800 0  | P2 P {0 7 N | 0 3 C} | 1 2 B" },
        { "insert by position", [](CMenu& m, CMenu&) { return m.InsertMenu(1, MF_BYPOSITION | MF_CHECKED, 7, "N"); },
          TRUE, "0 1 A | 8 7 N | 800 0  | P1 P {0 3 C} | 1 2 B" },
        { "modify by command keeps the place", [](CMenu& m, CMenu&) { return m.ModifyMenu(2, MF_BYCOMMAND, 5, "E"); },
          TRUE, "0 1 A | 800 0  | P1 P {0 3 C} | 0 5 E" },
        { "remove by command reaches into the popup", [](CMenu& m, CMenu&) { return m.RemoveMenu(3, MF_BYCOMMAND); },
          TRUE, "0 1 A | 800 0  | P0 P {} | 1 2 B" },
        { "delete a separator by position", [](CMenu& m, CMenu&) { return m.DeleteMenu(1, MF_BYPOSITION); }, TRUE,
          "0 1 A | P1 P {0 3 C} | 1 2 B" },
        { "a position past the end is refused", [](CMenu& m, CMenu&) { return m.RemoveMenu(4, MF_BYPOSITION); },
          FALSE, "0 1 A | 800 0  | P1 P {0 3 C} | 1 2 B" },
        { "an absent command is refused", [](CMenu& m, CMenu&) { return m.ModifyMenu(99, MF_BYCOMMAND, 5, "E"); },
          FALSE, "0 1 A | 800 0  | P1 P {0 3 C} | 1 2 B" },
        { "check returns the former state",
          [](CMenu& m, CMenu&) { return m.CheckMenuItem(3, MF_CHECKED) == MF_UNCHECKED; }, TRUE,
          "0 1 A | 800 0  | P1 P {8 3 C} | 1 2 B" },
        { "enable returns the former state",
          [](CMenu& m, CMenu&) { return m.EnableMenuItem(2, MF_ENABLED) == MF_GRAYED; }, TRUE,
          "0 1 A | 800 0  | P1 P {0 3 C} | 0 2 B" },
        { "owner-drawn items carry data, not text",
          [](CMenu&, CMenu& p) { return p.AppendMenu(MF_OWNERDRAW, 4, reinterpret_cast<LPCTSTR>(0x1234)); }, TRUE,
          "0 1 A | 800 0  | P2 P {0 3 C | 100 4 } | 1 2 B" },
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMenu menu, popup;
        ASSERT_TRUE(menu.CreateMenu());
        ASSERT_TRUE(popup.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 1, "A");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "P");
        menu.AppendMenu(MF_STRING | MF_GRAYED, 2, "B");
        popup.AppendMenu(MF_STRING, 3, "C");
        // Each case starts from a freshly built menu, so no case sees another's changes.
        EXPECT_EQ(c.operation(menu, popup), c.result);
        EXPECT_EQ(Dump(menu), c.after);
        // popup's object would otherwise also try to destroy the handle that menu's destruction
        // already takes down.
        popup.Detach();  // the bar destroys its popups
    }
}

TEST(Menu, StateItemInfoAndHandles)
{
    CMenu menu;
    menu.CreatePopupMenu();
    CMenu* sub = new CMenu;
    sub->CreatePopupMenu();
    sub->AppendMenu(MF_STRING, 5, "x");
    sub->AppendMenu(MF_STRING, 6, "y");
    menu.AppendMenu(MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(sub->m_hMenu), "Sub");
    menu.AppendMenu(MF_OWNERDRAW, 8, reinterpret_cast<LPCTSTR>(0x77));
    // The popup has two items, so its state is (2 << 8) together with MF_POPUP and MF_GRAYED.
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION), UINT((2 << 8) | MF_POPUP | MF_GRAYED));
    // A command absent from the menu gives all bits set, and a popup item has no command id, so
    // its id reads the same.
    EXPECT_EQ(menu.GetMenuState(42, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(menu.GetMenuItemID(0), UINT(-1));
    // The handle of sub has a permanent object, so the lookup returns that same object; the
    // owner-drawn item at position 1 has no submenu.
    EXPECT_EQ(menu.GetSubMenu(0), sub);
    EXPECT_EQ(menu.GetSubMenu(1), nullptr);

    CBitmap checked, unchecked;
    checked.CreateBitmap(8, 8, 1, 32, nullptr);
    unchecked.CreateBitmap(8, 8, 1, 32, nullptr);
    // The unchecked bitmap comes before the checked one in the arguments, and the info read back
    // keeps them apart.
    ASSERT_TRUE(menu.SetMenuItemBitmaps(8, MF_BYCOMMAND, &unchecked, &checked));
    MENUITEMINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS | MIIM_DATA | MIIM_ID;
    ASSERT_TRUE(menu.GetMenuItemInfo(8, &info));
    EXPECT_EQ(info.hbmpChecked, static_cast<HBITMAP>(checked.m_hObject));
    EXPECT_EQ(info.hbmpUnchecked, static_cast<HBITMAP>(unchecked.m_hObject));
    // The value passed in place of text for an owner-drawn item is kept as the item data.
    EXPECT_EQ(info.dwItemData, ULONG_PTR(0x77));
    EXPECT_EQ(info.wID, 8u);

    // Destroying a menu destroys its popups; the permanent object lets go.
    const HMENU outer = menu.m_hMenu, inner = sub->m_hMenu;
    ASSERT_TRUE(menu.DestroyMenu());
    EXPECT_FALSE(IsMenu(outer));
    EXPECT_FALSE(IsMenu(inner));
    // The permanent object is detached rather than deleted, so its handle reads null and the test
    // still deletes it itself.
    EXPECT_EQ(sub->m_hMenu, nullptr);
    EXPECT_EQ(CMenu::FromHandle(outer), nullptr);
    // A destroyed handle is no longer a menu, so the count reports -1.
    EXPECT_EQ(GetMenuItemCount(outer), -1);
    delete sub;

    // A plain object stands in for a menu without one and goes with it.
    const HMENU bare = CreatePopupMenu();
    // FromHandle makes an object for a handle that has none; it is not permanent, and a second
    // call returns the same one.
    CMenu* plain = CMenu::FromHandle(bare);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CMenu::FromHandlePermanent(bare), nullptr);
    EXPECT_EQ(CMenu::FromHandle(bare), plain);
    DestroyMenu(bare);
}

TEST(Menu, TemplateReaderTakesOnlyWholeTemplates)
{
    // MENU_TEMPLATE_POPUP marks an item that opens a submenu and has no id word; MENU_TEMPLATE_END
    // marks the last item of its level.
    const WORD P = MENU_TEMPLATE_POPUP, E = MENU_TEMPLATE_END;
    struct Case {
        const char* name;
        std::vector<WORD> words;
        bool ok;
        const char* items;  // "level flags id text" lines
    };
    const Case cases[] = {
        { "nested levels close with their last items",
          { 0, 0, P, 'F', 0, 0, 1, 'a', 0, P | E, 'S', 0, E, 2, 'b', 0, E, 3, 'c', 0 },
          true, "0 10 0 F;1 0 1 a;1 90 0 S;2 80 2 b;0 80 3 c;" },
        { "a header size skips the extra header", { 0, 2, 0xAAAA, E, 7, 'x', 0 }, true, "0 80 7 x;" },
        { "no item closes the bar", { 0, 0, 0, 1, 'a', 0 }, false, "" },
        { "an open popup at the end", { 0, 0, P | E, 'F', 0, 0, 1, 'a', 0 }, false, "" },
        { "a text without its terminator", { 0, 0, E, 1, 'a', 'b' }, false, "" },
        { "an id cut off", { 0, 0, E }, false, "" },
        { "a header size past the end", { 0, 40, E, 1, 0 }, false, "" },
        { "nothing at all", {}, false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with one default item, so a refused template must leave exactly that one item in
        // place.
        std::vector<MenuTemplateItem> items(1);
        // The size is passed in bytes, two per word.
        const bool ok = ReadMenuTemplate(c.words.data(), DWORD(c.words.size() * 2), &items);
        EXPECT_EQ(ok, c.ok);
        std::string got;
        for (const MenuTemplateItem& i : items)
            got += Fmt("%d %X %u %s;", i.level, i.flags, i.id, i.text.c_str());
        EXPECT_EQ(got, c.ok ? c.items : "0 0 0 ;");  // a refused template leaves the list alone
        // LoadMenuIndirect accepts exactly the templates the reader accepts.
        EXPECT_EQ(LoadMenuIndirect(c.words.data(), DWORD(c.words.size() * 2)) != nullptr, c.ok);
    }

    std::vector<WORD> deep = { 0, 0 };
    // One popup more than MENU_TEMPLATE_MAX_DEPTH, each closing its level, nests past the limit,
    // so the template is refused even though it is complete.
    for (int i = 0; i <= MENU_TEMPLATE_MAX_DEPTH; ++i)
        deep.insert(deep.end(), { WORD(P | E), 'p', 0 });
    deep.insert(deep.end(), { WORD(E), 1, 'x', 0 });
    std::vector<MenuTemplateItem> items;
    EXPECT_FALSE(ReadMenuTemplate(deep.data(), DWORD(deep.size() * 2), &items));
}

TEST(Menu, ProgramMenuLoadsWithItsPopups)
{
    CMenu menu;
    // Loads the program's menu resource 128, whose first item is the File popup; one command in it
    // is expected grayed and another carries its accelerator after a tab.
    ASSERT_TRUE(menu.LoadMenu(128));
    ASSERT_GE(menu.GetMenuItemCount(), 6);
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&File");
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_POPUP);
    EXPECT_EQ(menu.GetMenuState(32797, MF_BYCOMMAND), UINT(MF_GRAYED));
    menu.GetMenuString(57600, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "New\tCtrl+N");
    // An object that already holds a menu refuses to load another; an absent resource also fails.
    EXPECT_FALSE(menu.LoadMenu(128));  // already holds a menu
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(4242));
}

namespace {

// An owner that records the menu messages it gets and answers owner-draw
// requests for its items.
class MenuOwner : public CWnd {
public:
    Log log;
    LRESULT menuChar = 0;
    std::function<void()> onPing;

protected:
    // Logs the item count and index of each popup about to open; "init 5 0" is the file popup,
    // "init 2 2" the two-item submenu at position 2.
    void OnInitMenuPopup(CMenu* menu, UINT index, BOOL) { log.push_back(Fmt("init %d %u", menu->GetMenuItemCount(), index)); }
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT m)
    {
        log.push_back(Fmt("measure %u", m->itemID));
        // Every owner-drawn item is measured as 80x20; the arrow test below relies on the 20-pixel
        // rows.
        m->itemWidth = 80;
        m->itemHeight = 20;
    }
    void OnDrawItem(int, LPDRAWITEMSTRUCT d) { log.push_back(Fmt("draw %u %u", d->itemID, d->itemState)); }
    LRESULT OnMenuChar(UINT ch, UINT flags, CMenu*)
    {
        log.push_back(Fmt("menuchar %u %X", ch, flags));
        // Whatever the test set in menuChar becomes the menu's answer to a character no item
        // takes.
        return menuChar;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        log.push_back(Fmt("command %u", UINT(LOWORD(wParam))));
        return TRUE;
    }
    // Posted by the tests between queued input, so onPing runs inside the tracking loop once the
    // input before it has been handled.
    LRESULT OnPing(WPARAM, LPARAM)
    {
        if (onPing)
            onPing();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_MENUCHAR()
    ON_MESSAGE(WM_USER + 1, OnPing)
END_MESSAGE_MAP()

// A hook that answers popup menus with a command, or queues keys and declines.
struct PopupHook {
    // Installs the hook for the lifetime of the object and puts the previous one back on
    // destruction. A hook that returns true answers the request with *answer; one that returns
    // false lets the real popup run.
    PopupHook(std::function<bool(DialogRequest&, INT_PTR*)> f) { old = AfxSetDialogHook(std::move(f)); }
    ~PopupHook() { AfxSetDialogHook(old); }
    DialogHook old;
};

void QueueKeys(HWND owner, std::initializer_list<UINT> keys)
{
    for (UINT k : keys) {
        // Values from 0x100 up stand for characters: Char + 'x' is posted as WM_CHAR 'x'; smaller
        // values are virtual keys posted as WM_KEYDOWN.
        if (k >= 0x100)
            PostMessage(owner, WM_CHAR, k - 0x100, 0);
        else
            PostMessage(owner, WM_KEYDOWN, k, 0);
    }
}

// An owner with a file-like popup: "&Open" 10, separator, "&Recent" {
// "One" 21, "Two" 22 }, "&Gone" 30 grayed, "E&xit" 40.
struct FilePopup {
    MenuOwner owner;
    CMenu menu;
    CMenu recent;
    // Rows by position: 0 Open, 1 separator, 2 Recent, 3 Gone, 4 Exit; the mouse tests below
    // compute their rows from this order.
    FilePopup()
    {
        CreateTop(owner, 50, 50, 200, 100);
        menu.CreatePopupMenu();
        recent.CreatePopupMenu();
        recent.AppendMenu(MF_STRING, 21, "One");
        recent.AppendMenu(MF_STRING, 22, "Two");
        menu.AppendMenu(MF_STRING, 10, "&Open\tCtrl+O");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(recent.m_hMenu), "&Recent");
        menu.AppendMenu(MF_STRING | MF_GRAYED, 30, "&Gone");
        menu.AppendMenu(MF_STRING, 40, "E&xit");
    }
    ~FilePopup() { owner.DestroyWindow(); }
};

} // namespace

TEST(MenuTrack, TheHookAnswersInPlaceOfTracking)
{
    FilePopup popup;
    MenuOwner& owner = popup.owner;
    CMenu& menu = popup.menu;
    PopupMenuRequest seen{};
    PopupHook hook([&](DialogRequest& r, INT_PTR* answer) {
        if (r.kind != DialogKind::PopupMenu)
            return false;
        seen = *static_cast<PopupMenuRequest*>(r.data);
        *answer = 40;
        return true;
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 70, 80, &owner), 40);
    EXPECT_EQ(seen.menu, menu.m_hMenu);
    EXPECT_EQ(seen.flags, UINT(TPM_RETURNCMD | TPM_RIGHTBUTTON));
    EXPECT_EQ(seen.point.x, 70);
    EXPECT_TRUE(owner.log.empty());  // nothing sent with the return form

    // Without TPM_RETURNCMD the call returns nonzero and the command arrives later through the
    // owner's queue, so the test spins for it.
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 70, 80, &owner));
    EXPECT_TRUE(SpinUntil([&] { return !owner.log.empty(); }));
    EXPECT_EQ(owner.log, Log{ "command 40" });
}

TEST(MenuTrack, WithoutAHookOrADisplayThePopupIsCancelled)
{
    FilePopup popup;
    MenuOwner& owner = popup.owner;
    CMenu& menu = popup.menu;
    QueueKeys(owner.m_hWnd, { VK_RETURN });
    // The queued Return chooses nothing here: the tracking returns 0 and the owner gets no message
    // at all.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 70, 80, &owner), 0);
    EXPECT_TRUE(owner.log.empty());
}

TEST(MenuTrack, QueuedKeysDriveTheRealPopup)
{
    struct Case {
        const char* name;
        std::initializer_list<UINT> keys;
        int result;
    };
    const UINT Char = 0x100;
    const Case cases[] = {
        { "down skips the separator", { VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN }, 40 },
        { "up from nothing wraps to the last", { VK_UP, VK_RETURN }, 40 },
        { "right opens the submenu on its first item", { VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN }, 22 },
        { "left closes the submenu", { VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN }, 0 },
        { "escape in the submenu, then on", { VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_DOWN, VK_DOWN, VK_RETURN }, 40 },
        { "escape cancels", { VK_DOWN, VK_ESCAPE, VK_RETURN }, 0 },
        { "a mnemonic chooses", { Char + 'x' }, 40 },
        { "an upper-case mnemonic too", { Char + 'O' }, 10 },
        { "a mnemonic opens a submenu", { Char + 'r', VK_RETURN }, 21 },
        { "a grayed item chosen gives nothing", { Char + 'g' }, 0 },
        { "input running out cancels", { VK_DOWN }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePopup popup;
        MenuOwner& owner = popup.owner;
        CMenu& menu = popup.menu;
        PopupHook hook([&](DialogRequest& r, INT_PTR*) {
            // The keys are queued only once the popup is about to run, so each case's input
            // reaches this tracking; declining popup requests makes the real popup read them.
            QueueKeys(owner.m_hWnd, c.keys);
            return r.kind != DialogKind::PopupMenu;
        });
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 70, 80, &owner), c.result);
        ASSERT_FALSE(owner.log.empty());
        // The owner is told first, with the popup's 5 items and index 0.
        EXPECT_EQ(owner.log[0], "init 5 0");
    }
}

TEST(MenuTrack, OwnerDrawnItemsAreMeasuredDrawnAndAskedForCharacters)
{
    MenuOwner owner;
    CreateTop(owner, 50, 50, 200, 100);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_OWNERDRAW, 11, reinterpret_cast<LPCTSTR>(1));
    menu.AppendMenu(MF_OWNERDRAW | MF_CHECKED, 12, reinterpret_cast<LPCTSTR>(2));
    // Neither item has text, so the character goes to the owner, whose answer says to execute the
    // item at position 1, which is command 12.
    owner.menuChar = MAKELONG(1, MNC_EXECUTE);
    owner.onPing = [&] {
        // The popup under its first item, painted now.
        CWnd* popup = CWnd::WindowFromPoint(CPoint(75, 85));
        ASSERT_NE(popup, nullptr);
        popup->UpdateWindow();
    };
    PopupHook hook([&](DialogRequest&, INT_PTR*) {
        PostMessage(owner.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
        PostMessage(owner.m_hWnd, WM_USER + 1, 0, 0);
        PostMessage(owner.m_hWnd, WM_CHAR, 0xC3, 0);  // é, in two bytes
        PostMessage(owner.m_hWnd, WM_CHAR, 0xA9, 0);
        return false;
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 70, 80, &owner), 12);
    const Log expected = { "init 2 0",  "measure 11", "measure 12", "draw 11 0",
                           "draw 12 8", "draw 11 1",  "draw 12 8",  "menuchar 233 10" };
    EXPECT_EQ(owner.log, expected);
    owner.DestroyWindow();
}

namespace {

// A captioned window with a bar: "&File" { "&Open" 10, "E&xit" 40 },
// "&Edit" { "&Copy" 50, "&Paste" 60 }, "&Help" 70.
struct BarWindow {
    MenuOwner owner;
    CMenu bar;
    BarWindow()
    {
        bar.CreateMenu();
        CMenu file, edit;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, 10, "&Open");
        file.AppendMenu(MF_STRING, 40, "E&xit");
        edit.CreatePopupMenu();
        edit.AppendMenu(MF_STRING, 50, "&Copy\tCtrl+C");
        edit.AppendMenu(MF_STRING | MF_CHECKED, 60, "&Paste");
        // Detach hands the handles to the bar, so the local objects going out of scope leave the
        // popups alone.
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(edit.Detach()), "&Edit");
        bar.AppendMenu(MF_STRING, 70, "&Help");
        owner.CreateEx(0, nullptr, "Bar", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_BORDER, 100, 100, 300,
                       160, nullptr, nullptr);
    }
    ~BarWindow() { owner.DestroyWindow(); }
    // The screen point inside bar item i (the items follow the client's left side).
    CPoint BarPoint(int i) const
    {
        CRect client;
        owner.GetClientRect(&client);
        owner.ClientToScreen(&client);
        // The bar sits just above the client area: 8 pixels above its top and 8 plus 40 per item
        // from its left lands inside item i, assuming items of about 40 pixels.
        return CPoint(client.left + 8 + 40 * i, client.top - 8);
    }
    std::string Commands() const
    {
        std::string out;
        for (const std::string& line : owner.log) {
            // rfind at position 0 tests for a line starting with "command", skipping the init,
            // measure and draw entries.
            if (line.rfind("command", 0) == 0)
                out += line + ";";
        }
        return out;
    }
};

} // namespace

TEST(MenuBar, TakesItsHeightFromTheClientAreaAndHitTestsAsMenu)
{
    BarWindow w;
    CRect before;
    w.owner.GetClientRect(&before);
    ASSERT_TRUE(w.owner.SetMenu(&w.bar));
    EXPECT_EQ(w.owner.GetMenu(), &w.bar);
    CRect after;
    w.owner.GetClientRect(&after);
    // The bar takes SM_CYMENU plus one pixel from the client height, and removing the menu gives
    // it all back.
    EXPECT_EQ(before.Height() - after.Height(), GetSystemMetrics(SM_CYMENU) + 1);
    const CPoint p = w.BarPoint(0);
    EXPECT_EQ(w.owner.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(WORD(p.x), WORD(p.y))), HTMENU);
    w.owner.SetMenu(nullptr);
    CRect none;
    w.owner.GetClientRect(&none);
    EXPECT_EQ(none.Height(), before.Height());
}

TEST(MenuBar, KeysAndClicksChooseCommandsForTheOwner)
{
    struct Case {
        const char* name;
        std::function<void(BarWindow&)> start;
        std::initializer_list<UINT> queued;
        const char* commands;
    };
    const UINT Char = 0x100;
    const Case cases[] = {
        { "Alt+letter opens its popup", [](BarWindow& w) { w.owner.SendMessage(WM_SYSCHAR, 'e'); }, { VK_DOWN, VK_DOWN, VK_RETURN },
          "command 60;" },
        { "Alt alone selects the bar; right and down open the next",
          [](BarWindow& w) {
              w.owner.SendMessage(WM_SYSKEYDOWN, VK_MENU);
              w.owner.SendMessage(WM_SYSKEYUP, VK_MENU);
          },
          { VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN }, "command 50;" },
        { "F10 and a bar mnemonic of a plain item", [](BarWindow& w) { w.owner.SendMessage(WM_SYSKEYDOWN, VK_F10); },
          { Char + 'h' }, "command 70;" },
        { "left from the first popup wraps to the last bar item",
          [](BarWindow& w) { w.owner.SendMessage(WM_SYSCHAR, 'f'); }, { VK_LEFT, VK_RETURN }, "command 70;" },
        { "escape twice leaves the bar", [](BarWindow& w) { w.owner.SendMessage(WM_SYSCHAR, 'f'); },
          { VK_ESCAPE, VK_ESCAPE, VK_RETURN }, "" },
        { "after escape from a popup opened by a key the bar takes the next letter",
          [](BarWindow& w) { w.owner.SendMessage(WM_SYSCHAR, 'f'); }, { VK_ESCAPE, 'E', Char + 'e', VK_DOWN, VK_RETURN },
          "command 50;" },
        { "escape from a popup opened by a click leaves the bar",
          [](BarWindow& w) {
              const CPoint p = w.BarPoint(1);
              w.owner.SendMessage(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(WORD(p.x), WORD(p.y)));
          },
          { VK_ESCAPE, VK_RIGHT, VK_RETURN }, "" },
        { "a click on a bar item opens it",
          [](BarWindow& w) {
              const CPoint p = w.BarPoint(1);
              w.owner.SendMessage(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(WORD(p.x), WORD(p.y)));
          },
          { Char + 'c' }, "command 50;" },
        { "an unknown Alt+letter does nothing", [](BarWindow& w) { w.owner.SendMessage(WM_SYSCHAR, 'q'); },
          { VK_RETURN }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarWindow w;
        w.owner.SetMenu(&w.bar);
        // The input is queued before the start message, because that message enters the bar's
        // loop, which then reads the queued input.
        QueueKeys(w.owner.m_hWnd, c.queued);
        c.start(w);
        // A case that expects a command may wait long; one that expects none only waits briefly
        // for a wrong command to show.
        SpinUntil([&] { return !w.Commands().empty(); }, *c.commands ? 20000 : 100);
        EXPECT_EQ(w.Commands(), c.commands);
    }
}

// A popup of the bar closed by Escape gives the input back, however it was
// opened: a press away from the bar reaches the window it lands on, and a
// key that the bar has no use for reaches the window it is sent to, not the
// bar title that may still be selected.
TEST(MenuBar, AfterEscapeTheNextClickAndKeyActWhereTheyAreAimed)
{
    struct Case {
        const char* name;
        std::function<void(BarWindow&)> start;
        std::initializer_list<UINT> keys;  // before the click
        bool click;
    };
    const auto clickOnFile = [](BarWindow& w) {
        const CPoint p = w.BarPoint(0);
        w.owner.SendMessage(WM_NCLBUTTONDOWN, HTMENU, MAKELPARAM(WORD(p.x), WORD(p.y)));
    };
    const auto altF = [](BarWindow& w) { w.owner.SendMessage(WM_SYSCHAR, 'f'); };
    const auto altAlone = [](BarWindow& w) {
        w.owner.SendMessage(WM_SYSKEYDOWN, VK_MENU);
        w.owner.SendMessage(WM_SYSKEYUP, VK_MENU);
    };
    const Case cases[] = {
        { "opened by a click on its title, then a click", clickOnFile, { VK_ESCAPE }, true },
        { "opened by a click on its title, then a key", clickOnFile, { VK_ESCAPE }, false },
        { "opened by Alt+letter, then a click", altF, { VK_ESCAPE }, true },
        { "opened by Alt+letter, then a key", altF, { VK_ESCAPE }, false },
        { "opened by Alt and Down, then a click", altAlone, { VK_DOWN, VK_ESCAPE }, true },
        { "the bar selected by Alt, then a key", altAlone, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarWindow w;
        w.owner.SetMenu(&w.bar);
        Log log;
        LoggingWnd pane(log, "pane");
        ASSERT_TRUE(pane.Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), &w.owner, 1));
        QueueKeys(w.owner.m_hWnd, c.keys);
        if (c.click) {
            // The click and F2 are queued after the keys, so they arrive once Escape has closed
            // the popup; each must reach the pane and no command must be sent.
            PostMessage(pane.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
            PostMessage(pane.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
        }
        PostMessage(pane.m_hWnd, WM_KEYDOWN, VK_F2, 0);
        c.start(w);
        const std::string f2 = Fmt("pane keydown %u", unsigned(VK_F2));
        // F2 is the last queued input, so once the pane logs it everything before it has been
        // handled.
        SpinUntil([&] { return std::find(log.begin(), log.end(), f2) != log.end(); });
        const Log expected = c.click ? Log{ "pane down 1 5,6", "pane up 0 5,6", f2 } : Log{ f2 };
        EXPECT_EQ(log, expected);
        EXPECT_EQ(w.Commands(), "");
    }
}

TEST(MenuBar, PaintsTheBarWithAPopupOpen)
{
    BarWindow w;
    w.owner.SetMenu(&w.bar);
    w.owner.UpdateWindow();
    QImage shot;
    w.owner.onPing = [&] {
        CWnd* popup = CWnd::WindowFromPoint(w.BarPoint(1) + CPoint(4, 20));
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup, &w.owner);
        popup->UpdateWindow();
        // Repaints the frame's non-client area so the bar with its pressed item is in the back
        // buffer before both buffers are copied into the shot.
        w.owner.SendMessage(WM_NCPAINT, 1);
        CRect frame, inner;
        w.owner.GetWindowRect(&frame);
        popup->GetWindowRect(&inner);
        shot = QImage(frame.Width() + 40, frame.Height() + 60, QImage::Format_RGB32);
        shot.fill(Qt::white);
        QPainter p(&shot);
        p.drawImage(0, 0, *WndBackBuffer(w.owner.m_hWnd));
        // The popup's buffer is drawn at its offset from the frame's top-left corner, so the shot
        // shows both as on screen.
        p.drawImage(inner.left - frame.left, inner.top - frame.top, *WndBackBuffer(popup->m_hWnd));
    };
    // Down twice moves to the second popup item; the ping after them takes the shot while the
    // popup opened by Alt+E is still open.
    QueueKeys(w.owner.m_hWnd, { VK_DOWN, VK_DOWN });
    PostMessage(w.owner.m_hWnd, WM_USER + 1, 0, 0);
    w.owner.SendMessage(WM_SYSCHAR, 'e');
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(VEXAL_TEST_OUTPUT);
    shot.save(QString(VEXAL_TEST_OUTPUT) + "/menu_bar.png");

    // The open bar item is pressed (shadow on its top-left side); the hot
    // popup item (the second) is highlighted.
    CRect frame, client;
    w.owner.GetWindowRect(&frame);
    w.owner.GetClientRect(&client);
    w.owner.ClientToScreen(&client);
    const QColor shadow(GetRValue(GetSysColor(COLOR_BTNSHADOW)), GetGValue(GetSysColor(COLOR_BTNSHADOW)),
                        GetBValue(GetSysColor(COLOR_BTNSHADOW)));
    CRect item(w.BarPoint(1), CSize(1, 1));
    int left = item.left - frame.left;
    // Walks left from inside the Edit title to the first shadow-colored pixel; a pressed item has
    // its shadow on the left, so it is found right of the client's left edge.
    while (left > 0 && shot.pixelColor(left, item.top - frame.top) != shadow)
        --left;
    EXPECT_GT(left, client.left - frame.left);
    const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    const QColor highlight(GetRValue(hl), GetGValue(hl), GetBValue(hl));
    // The popup opens at the client's top, below the bar; 3 skips its border, and one menu row
    // plus 4 lands in the second item.
    const int popupTop = client.top - frame.top + 3;
    const int row = popupTop + GetSystemMetrics(SM_CYMENU) + 4;
    EXPECT_EQ(shot.pixelColor(left + 6, row), highlight);
    EXPECT_NE(shot.pixelColor(left + 6, popupTop + 4), highlight);
}

namespace {

class UpdateFrame : public CFrameWnd {
protected:
    void OnUpdate50(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdate60(CCmdUI* ui) { ui->Enable(FALSE); }
    void On50() {}
    void On60() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UpdateFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(50, OnUpdate50)
    ON_UPDATE_COMMAND_UI(60, OnUpdate60)
    ON_COMMAND(50, On50)
    ON_COMMAND(60, On60)
END_MESSAGE_MAP()

} // namespace

TEST(MenuBar, AFrameRunsTheUpdateHandlersOfAPopupAboutToOpen)
{
    auto* frame = new UpdateFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Vexal", WS_POPUP, CRect(0, 0, 200, 100)));
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 50, "Copy");
    popup.AppendMenu(MF_STRING, 60, "Paste");
    popup.AppendMenu(MF_STRING, 70, "No handler");
    popup.AppendMenu(MF_SEPARATOR);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);
    // The handler checks 50 and disables 60; 70 has no command handler at all and is grayed too,
    // while the separator is left as it is.
    EXPECT_EQ(popup.GetMenuState(50, MF_BYCOMMAND), UINT(MF_CHECKED));
    EXPECT_EQ(popup.GetMenuState(60, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(popup.GetMenuState(70, MF_BYCOMMAND), UINT(MF_GRAYED));
    frame->DestroyWindow();
}

TEST(MenuTrack, TheMouseChoosesAndAClickOutsideCancels)
{
    struct Case {
        const char* name;
        int hover;    // an item moved over first
        int release;  // the item released on; -1: a press outside instead
        int result;
    };
    const Case cases[] = {
        { "release on an item", 4, 4, 40 },
        { "over the submenu's item, then released elsewhere", 2, 0, 10 },
        { "release on a grayed item leaves the menu open until input runs out", 3, 3, 0 },
        { "release on the separator chooses nothing", 1, 1, 0 },
        { "a press outside cancels", 0, -1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePopup popup;
        MenuOwner& owner = popup.owner;
        owner.onPing = [&] {
            CWnd* wnd = CWnd::WindowFromPoint(CPoint(75, 85));
            ASSERT_NE(wnd, nullptr);
            // Rows from the top: the 3-pixel border, text items and a 9-pixel separator.
            const int h = GetSystemMetrics(SM_CYMENU);
            // Middles of the rows: the 3-pixel border, then Open, the separator, Recent, Gone and
            // Exit; the separator's entry is 4 pixels into its 9.
            const int middles[] = { 3 + h / 2, 3 + h + 4, 3 + h + 9 + h / 2, 3 + 2 * h + 9 + h / 2,
                                    3 + 3 * h + 9 + h / 2 };
            // The popup opened at (70,80), so the point (75,85) is just inside its top-left
            // corner.
            PostMessage(wnd->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, WORD(middles[c.hover])));
            if (c.release < 0)
                PostMessage(owner.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 90));
            else
                PostMessage(wnd->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, WORD(middles[c.release])));
        };
        PopupHook hook([&](DialogRequest&, INT_PTR*) {
            PostMessage(owner.m_hWnd, WM_USER + 1, 0, 0);
            return false;
        });
        EXPECT_EQ(popup.menu.TrackPopupMenu(TPM_RETURNCMD, 70, 80, &owner), c.result);
    }
}

// A click on a popup's item, through the desktop's input path while the
// menu runs, leaves the activation with the owner and the focus in the
// owner's child: the chosen command then reaches the window that had it.
TEST(MenuTrack, AClickOnThePopupLeavesTheActivationAndTheFocusWhereTheyWere)
{
    FilePopup popup;
    MenuOwner& owner = popup.owner;
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, owner.m_hWnd, nullptr));
    child.SetFocus();
    ASSERT_EQ(CWnd::GetActiveWindow(), &owner);
    ASSERT_EQ(CWnd::GetFocus(), &child);
    auto click = [] {
        CWnd* wnd = CWnd::WindowFromPoint(CPoint(75, 85));
        if (!wnd)
            return;
        const int h = GetSystemMetrics(SM_CYMENU);
        // The Exit row, in the popup's client coordinates, made screen coordinates for the played
        // input.
        CPoint exit(10, 3 + 3 * h + 9 + h / 2);
        wnd->ClientToScreen(&exit);
        PlayMouse(WM_MOUSEMOVE, exit);
        PlayMouse(WM_LBUTTONDOWN, exit);
        PlayMouse(WM_LBUTTONUP, exit);
    };
    PopupHook hook([&](DialogRequest&, INT_PTR*) {
        // Played from a timer so the clicks arrive while the tracking runs, not before it starts.
        QTimer::singleShot(0, click);
        return false;
    });
    EXPECT_EQ(popup.menu.TrackPopupMenu(TPM_RETURNCMD, 70, 80, &owner), 40);
    EXPECT_EQ(CWnd::GetActiveWindow(), &owner);
    EXPECT_EQ(CWnd::GetFocus(), &child);
    child.DestroyWindow();
}

// A submenu opened by resting on its item or by a click on it then takes
// the mouse, also where the desktop reports the fresh window at a place it
// does not show: a click on the open submenu's item keeps that submenu.
TEST(MenuTrack, ASubmenuTakesTheMouseWhereverTheDesktopSaysItIs)
{
    struct Case {
        const char* name;
        bool clickOnItem;    // a click on "Recent" after resting on it
        bool reportedMoved;  // the desktop reports the submenu at the screen's corner
    };
    const Case cases[] = {
        { "rested on", false, false },
        { "clicked", true, false },
        { "rested on, reported moved", false, true },
        { "clicked, reported moved", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePopup popup;
        MenuOwner& owner = popup.owner;
        const int h = GetSystemMetrics(SM_CYMENU);
        // Played input reaches the tracking from a timer; the ping comes
        // after the input the tracking has taken.
        auto toRecent = [&] {
            CWnd* wnd = CWnd::WindowFromPoint(CPoint(75, 85));
            ASSERT_NE(wnd, nullptr);
            // The Recent row's middle, under the separator.
            CPoint recent(10, 3 + h + 9 + h / 2);
            wnd->ClientToScreen(&recent);
            PlayMouse(WM_MOUSEMOVE, recent);
            if (c.clickOnItem) {
                PlayMouse(WM_LBUTTONDOWN, recent);
                PlayMouse(WM_LBUTTONUP, recent);
            }
            PostMessage(owner.m_hWnd, WM_USER + 1, 0, 0);
        };
        owner.onPing = [&] {
            WndData* sub = nullptr;
            for (HWND top : Wnd::TopLevels()) {
                WndData* d = WndData::From(top);
                // The popup itself opened at x 70, so the visible top-level window left of it more
                // than 75 is the submenu.
                if (!sub && top != owner.m_hWnd && IsWindowVisible(top) && d->windowInScreen().left > 75)
                    sub = d;
            }
            ASSERT_NE(sub, nullptr);
            const CRect placed = sub->windowInScreen();
            if (c.reportedMoved) {
                // Moves only the frame widget, so the desktop reports the submenu at the corner
                // while the click below still aims at where it was placed.
                sub->frame->move(0, 0);
                QCoreApplication::processEvents();
            }
            // The second row of the submenu, "Two"; the click must choose it, which gives 22.
            const CPoint two(placed.left + 10, placed.top + 3 + h + h / 2);
            QTimer::singleShot(0, [two] {
                PlayMouse(WM_MOUSEMOVE, two);
                PlayMouse(WM_LBUTTONDOWN, two);
                PlayMouse(WM_LBUTTONUP, two);
            });
        };
        PopupHook hook([&](DialogRequest&, INT_PTR*) {
            QTimer::singleShot(0, toRecent);
            return false;
        });
        EXPECT_EQ(popup.menu.TrackPopupMenu(TPM_RETURNCMD, 70, 80, &owner), 22);
        // The submenu was made once: the click kept it.
        EXPECT_EQ(std::count(owner.log.begin(), owner.log.end(), "init 2 2"), 1);
    }
}

namespace {

// An owner-drawn popup: a plain item (11) and one that opens a submenu
// (row 1), opened at the point; onOpen runs with the popup painted.
void TrackOwnerDrawn(POINT at, const std::function<void(CWnd& popup)>& onOpen)
{
    MenuOwner owner;
    CreateTop(owner, 50, 50, 200, 100);
    CMenu menu, sub;
    menu.CreatePopupMenu();
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 21, "One");
    menu.AppendMenu(MF_OWNERDRAW, 11, reinterpret_cast<LPCTSTR>(1));
    menu.AppendMenu(MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), reinterpret_cast<LPCTSTR>(2));
    owner.onPing = [&] {
        for (HWND top : Wnd::TopLevels()) {
            // The first visible top-level window other than the owner is taken as the popup; it is
            // painted before onOpen looks at it.
            if (top != owner.m_hWnd && IsWindowVisible(top)) {
                CWnd::FromHandle(top)->UpdateWindow();
                onOpen(*CWnd::FromHandle(top));
                return;
            }
        }
        ADD_FAILURE() << "no popup";
    };
    PopupHook hook([&](DialogRequest&, INT_PTR*) {
        PostMessage(owner.m_hWnd, WM_USER + 1, 0, 0);
        // Escape follows the ping, so the popup closes once onOpen has run.
        PostMessage(owner.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        return false;
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, &owner);
    owner.DestroyWindow();
}

// The width of the popup of one text item, shown and painted.
int TextPopupWidth(const std::string& text)
{
    MenuOwner owner;
    CreateTop(owner, 50, 50, 200, 100);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 11, text.c_str());
    int width = 0;
    owner.onPing = [&] {
        for (HWND top : Wnd::TopLevels()) {
            if (top != owner.m_hWnd && IsWindowVisible(top)) {
                CWnd::FromHandle(top)->UpdateWindow();
                CRect r;
                CWnd::FromHandle(top)->GetWindowRect(&r);
                // Records the width after painting, so any size fixed on paint is included.
                width = r.Width();
            }
        }
    };
    PopupHook hook([&](DialogRequest&, INT_PTR*) {
        PostMessage(owner.m_hWnd, WM_USER + 1, 0, 0);
        PostMessage(owner.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        return false;
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner);
    owner.DestroyWindow();
    return width;
}

} // namespace

// The layer draws the submenu arrow of an owner-drawn item after its owner,
// and on that item only.
TEST(MenuTrack, AnOwnerDrawnItemThatOpensASubmenuShowsItsArrow)
{
    int arrow[2] = { -1, -1 };
    TrackOwnerDrawn({ 70, 80 }, [&](CWnd& popup) {
        const QImage* picture = WndBackBuffer(popup.m_hWnd);
        ASSERT_NE(picture, nullptr);
        const COLORREF text = GetSysColor(COLOR_MENUTEXT);
        const QRgb dark = qRgb(GetRValue(text), GetGValue(text), GetBValue(text));
        CRect client;
        popup.GetClientRect(&client);
        // Counts pixels of the menu text color in the 13 pixels left of the right edge of each
        // 20-pixel row; the plain item must have none and the submenu item at least 10.
        for (int row = 0; row < 2; ++row) {
            arrow[row] = 0;
            // Items are 20 high below a 3-pixel border.
            for (int y = 3 + 20 * row; y < 3 + 20 * (row + 1); ++y) {
                for (int x = client.right - 16; x < client.right - 3; ++x)
                    arrow[row] += picture->pixel(x, y) == dark;
            }
        }
    });
    EXPECT_EQ(arrow[0], 0);
    EXPECT_GE(arrow[1], 10);
}

// A popup opened near the corner of the screen moves inside its work area.
TEST(MenuTrack, APopupOpenedNearTheScreensCornerLiesInsideTheWorkArea)
{
    const CRect area = AfxGetWorkArea(POINT{ 0, 0 });
    // One point is just inside the bottom-right corner and one is 30 pixels beyond the top-left;
    // both popups must be moved to lie wholly within the area.
    for (const POINT at : { POINT{ area.right - 5, area.bottom - 5 }, POINT{ area.left - 30, area.top - 30 } }) {
        SCOPED_TRACE(Fmt("%ld,%ld", long(at.x), long(at.y)));
        CRect placed;
        TrackOwnerDrawn(at, [&](CWnd& popup) { popup.GetWindowRect(&placed); });
        EXPECT_FALSE(placed.IsRectEmpty());
        EXPECT_GE(placed.left, area.left);
        EXPECT_GE(placed.top, area.top);
        EXPECT_LE(placed.right, area.right);
        EXPECT_LE(placed.bottom, area.bottom);
    }
}

// A label of a megabyte is measured and drawn as its start and end, so the
// popup is as wide as for the cut label alone.
TEST(MenuTrack, AHugeTextItemIsMeasuredAsItsShownPart)
{
    const std::string huge = std::string(1 << 20, 'n') + "end";
    // The label is over a million 'n's plus "end"; the cut label sets the width the full one must
    // match, kept below 1200.
    const int width = TextPopupWidth(CutMiddle(huge, kMenuLabelChars));
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 1200);
    EXPECT_EQ(TextPopupWidth(huge), width);
}

// The main window's default layout as the cases that edit a model use it:
// client points of the model browser's rows, the steps that browse to them
// and the File menu's items chosen with the keys.
// The browser's rows are 16 pixels high; the root row comes first, "Model"
// under it, then the model's elements in their file's order.
#pragma once

#include "DesktopSession.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace layout {

const ScreenPoint kRootExpandBox{ 15, 72 };
const ScreenRect kRowsUnderRoot{ 30, 84, 110, 40 };
const ScreenPoint kModelExpandBox{ 31, 88 };
const int kRowHeight = 16;
// A point on the label of the model's first element.
const ScreenPoint kFirstElement{ 80, 104 };
// The fill of a class or package box on a page.
const QRgb kSymbolFill = qRgb(243, 242, 255);

// The label of the n-th element row under "Model" (0 is the first), the
// elements above it collapsed, at the given depth below "Model"'s children.
inline ScreenPoint ElementRow(int n, int depth = 0)
{
    return { kFirstElement.x + depth * kRowHeight, kFirstElement.y + n * kRowHeight };
}
// The expand box of that row.
inline ScreenPoint ElementExpandBox(int n, int depth = 0)
{
    return { kModelExpandBox.x + 16 + depth * kRowHeight, kFirstElement.y + n * kRowHeight };
}

// Waits until the label of the n-th element row changed from what the shot
// held.
inline bool RowChanges(DesktopSession& desk, XWindow main, int n, const QImage& before)
{
    const ScreenPoint at = desk.InClient(main, ElementRow(n));
    const ScreenRect label{ at.x - 4, at.y - 6, 60, 12 };
    return desk.WaitFor([&] {
        return desk.Grab().copy(label.x, label.y, label.width, label.height) !=
               before.copy(label.x, label.y, label.width, label.height);
    });
}

// Expands the root row and "Model" so that the model's elements show;
// false when a row did not appear. Before "Model" expands, the row of its
// first element holds "Library": the row has changed once it has.
inline bool ShowModelElements(DesktopSession& desk, XWindow main)
{
    desk.Click(desk.InClient(main, kRootExpandBox));
    if (!desk.WaitFor([&] { return DarkPixels(desk.Grab(), desk.InClientRect(main, kRowsUnderRoot)) > 50; }))
        return false;
    desk.Settle();
    const ScreenPoint first = desk.InClient(main, kFirstElement);
    const ScreenRect row{ first.x - 40, first.y - 6, 100, 12 };
    const QImage before = desk.Grab().copy(row.x, row.y, row.width, row.height);
    desk.Click(desk.InClient(main, kModelExpandBox));
    const bool shown = desk.WaitFor([&] {
        const QImage now = desk.Grab();
        return now.copy(row.x, row.y, row.width, row.height) != before &&
               DarkPixels(now, { first.x - 4, first.y - 6, 30, 12 }) > 10;
    });
    desk.Settle();
    return shown;
}

// The property pane's Base category row, from the client's right edge.
const int kBaseCategoryFromRight = 185, kBaseCategoryY = 71;

// Clicks the property pane's Base category once the pane shows rows, so
// that the pane has the focus and no editor is open; false when it showed
// none.
inline bool FocusPropertyPane(DesktopSession& desk, XWindow main)
{
    const ScreenRect client = desk.ClientRect(main);
    const ScreenRect label{ client.Right() - kBaseCategoryFromRight + 12, client.y + kBaseCategoryY - 6, 100, 12 };
    if (!desk.WaitFor([&] { return DarkPixels(desk.Grab(), label) > 20; }))
        return false;
    desk.Click({ client.Right() - kBaseCategoryFromRight, client.y + kBaseCategoryY });
    desk.Settle();
    return true;
}

// Double-clicks the n-th element row, a diagram, and waits for a box of it
// in the main window's client area; `box` is a point of its fill. False
// when none showed.
inline bool OpenDiagramRow(DesktopSession& desk, XWindow main, int n, ScreenPoint* box)
{
    const ScreenRect client = desk.ClientRect(main);
    desk.DoubleClick(desk.InClient(main, ElementRow(n)));
    return desk.WaitFor([&] { return FindColour(desk.Grab(), client, kSymbolFill, box); });
}

// Waits until no window but the main one is open and the main window has
// the keys again: keys pressed before the window manager gives them back
// after a dialog go nowhere. False when either did not happen in time.
inline bool BackToTheMainWindow(DesktopSession& desk, XWindow main, int timeoutMs = DesktopSession::kPatienceMs)
{
    return desk.WaitFor([&] { return desk.WaitOtherWindow({ main }, 0) == 0 && desk.HasFocus(main); }, timeoutMs);
}

// The dialog that opens over the known windows, once it has the keys: keys
// typed before the window manager gives them to it go elsewhere. 0 when
// none opened, or it did not get the keys.
inline XWindow DialogWithTheKeys(DesktopSession& desk, const std::vector<XWindow>& known)
{
    const XWindow dialog = desk.WaitOtherWindow(known);
    return dialog != 0 && desk.WaitFor([&] { return desk.HasFocus(dialog); }) ? dialog : 0;
}

// Names path, a file that is there, in the save dialog opening over main,
// answers Yes when the dialog asks to replace it, and waits for the keys to
// come back to main. Empty when all went so, else the step that failed.
inline std::string ReplaceInSaveDialog(DesktopSession& desk, XWindow main, const std::string& path)
{
    const XWindow dialog = DialogWithTheKeys(desk, { main });
    if (dialog == 0)
        return "no file dialog with the keys: the main window did not have them";
    desk.Settle();
    desk.Type(path);
    desk.Key("Return");
    if (DialogWithTheKeys(desk, { main, dialog }) == 0)
        return "the dialog did not ask to replace the file";
    desk.Settle();
    desk.Key("y");
    return BackToTheMainWindow(desk, main) ? "" : "a dialog stayed or took the keys with it";
}

// Search (F7), the text typed and Enter on the selected hit; false when the
// dialog did not show, or stayed or kept the keys. The list of hits is
// saved as the step "found". timeoutMs bounds the wait for the dialog to
// go: a hit deep in a large model takes the program longer to open.
inline bool SearchAndOpen(DesktopSession& desk, XWindow main, const std::string& text,
                          int timeoutMs = DesktopSession::kPatienceMs)
{
    desk.Settle();
    desk.Key("F7");
    if (desk.WaitOtherWindow({ main }) == 0)
        return false;
    desk.Settle();
    desk.Type(text);
    desk.Settle();
    desk.Shot("found");
    desk.Key("Return");
    return BackToTheMainWindow(desk, main, timeoutMs);
}

// F2 on the selected row, the name typed over the old one and Enter, as
// keys alone; the open editor is saved as the step "editor-open".
inline void RenameWithF2(DesktopSession& desk, const std::string& name)
{
    desk.Key("F2");
    desk.Settle();
    desk.Shot("editor-open");
    desk.Key("shift+Home");
    desk.Type(name);
    desk.Key("Return");
}

// Opens a menu of the menu bar with its Alt key and waits for it: on a
// loaded machine the keys that follow could otherwise reach the program
// before its menu does. False when no menu showed.
inline bool OpenMenu(DesktopSession& desk, const char* altKey)
{
    desk.Key(altKey);
    return desk.WaitFor([&] { return !desk.Popups().empty(); });
}

inline void OpenFileMenu(DesktopSession& desk) { OpenMenu(desk, "alt+f"); }

// Opens the context menu of the row at the client point with a right click
// and chooses its item counted from the end with the keys; false when the
// menu did not show or did not close.
inline bool ChooseFromRowMenu(DesktopSession& desk, XWindow main, ScreenPoint row, int fromEnd)
{
    desk.Click(desk.InClient(main, row), 3);
    if (!desk.WaitFor([&] { return desk.Popups().size() == 1; }))
        return false;
    desk.Settle();
    for (int i = 0; i < fromEnd; ++i)
        desk.Key("Up");
    desk.Key("Return");
    return desk.WaitFor([&] { return desk.Popups().empty(); });
}

// The Tools menu's last item, chosen with the keys: the script menu's items
// follow Options and Run Javascript.
// False when the menu did not show; the keys are pressed all the same.
inline bool ChooseLastToolsItem(DesktopSession& desk)
{
    const bool shown = OpenMenu(desk, "alt+t");
    desk.Key("Up");
    desk.Key("Return");
    return shown;
}

// File > Save All, chosen with the keys: the menu's fourth item from its
// end.
inline void ChooseSaveAll(DesktopSession& desk)
{
    OpenFileMenu(desk);
    for (int i = 0; i < 4; ++i)
        desk.Key("Up");
    desk.Key("Return");
}

// File > Exit, the menu's last item.
inline void ChooseExit(DesktopSession& desk)
{
    OpenFileMenu(desk);
    desk.Key("Up");
    desk.Key("Return");
}

// Waits until a unit file of the program folder differs from the bytes and
// is written to its end; its bytes then, or "" on timeout.
inline std::string WaitSaved(DesktopSession& desk, const std::string& relative, const std::string& before,
                             int timeoutMs = DesktopSession::kPatienceMs)
{
    std::string now;
    const std::string end = "</uml>\r\n";
    const bool saved = desk.WaitFor([&] {
        now = desk.ReadFile(relative);
        return now != before && now.size() >= end.size() && now.compare(now.size() - end.size(), end.size(), end) == 0;
    }, timeoutMs);
    return saved ? now : "";
}

// Chooses File > Save All and waits for the unit at relative to be written
// anew; what it holds then, or empty when it was not written.
inline std::string SaveAllAndWait(DesktopSession& desk, const std::string& relative, int timeoutMs = DesktopSession::kPatienceMs)
{
    const std::string before = desk.ReadFile(relative);
    ChooseSaveAll(desk);
    return WaitSaved(desk, relative, before, timeoutMs);
}

// The Messages pane's text area: dark pixels there are a reported failure.
inline ScreenRect MessagesArea(const DesktopSession& desk, XWindow main)
{
    const ScreenRect client = desk.ClientRect(main);
    return { client.x + 20, client.Bottom() - 200, 500, 150 };
}

// The lines of text in the area: bands of rows holding a pixel darker than
// mid-grey, parted by rows holding none.
inline int TextLines(const QImage& shot, ScreenRect area)
{
    int lines = 0;
    bool inLine = false;
    for (int y = area.y; y < area.Bottom(); ++y) {
        const bool ink = DarkPixels(shot, { area.x, y, area.width, 1 }) > 0;
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

// The rightmost column of the area holding a pixel darker than mid-grey,
// relative to the area's left edge; -1 for none. A longer text reaches
// further.
inline int InkExtent(const QImage& shot, ScreenRect area)
{
    for (int x = area.Right() - 1; x >= area.x; --x) {
        if (DarkPixels(shot, { x, area.y, 1, area.height }) > 0)
            return x - area.x;
    }
    return -1;
}

// The status bar's text: "Ready" once the program waits for input, nothing
// while it loads a project.
inline ScreenRect StatusText(const DesktopSession& desk, XWindow main)
{
    const ScreenRect client = desk.ClientRect(main);
    return { client.x + 2, client.Bottom() - 16, 50, 14 };
}

// Drags the n-th element row onto the point as a hand does: pressed, held
// past the browser's drag delay once the press has selected the row, then
// moved there and released. False when the press selected no row.
inline bool DragRow(DesktopSession& desk, XWindow main, int n, ScreenPoint to)
{
    const ScreenPoint label = desk.InClient(main, ElementRow(n));
    const ScreenRect row{ label.x - 4, label.y - 7, 60, 14 };
    const QImage idle = desk.Grab().copy(row.x, row.y, row.width, row.height);
    desk.Press(label);
    const bool pressed = desk.WaitFor([&] { return desk.Grab().copy(row.x, row.y, row.width, row.height) != idle; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    desk.MoveTo({ label.x + 8, label.y });
    desk.MoveTo({ (label.x + to.x) / 2, (label.y + to.y) / 2 });
    desk.MoveTo(to);
    desk.Release();
    return pressed;
}

inline bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace layout

// The program's menus, keyboard tables and dialog templates, written in the
// classic layouts the menu, frame and dialog classes read.
#include "Platform/ProgramResources.h"

#include "Platform/CommandIds.h"
#include "Platform/ControlIds.h"
#include "Platform/CursorData.h"
#include "Platform/DialogHook.h"
#include "Platform/FrameWnd.h"
#include "Platform/Messages.h"
#include "Platform/ResourceTemplates.h"
#include "Platform/WindowStyles.h"

#include <vector>

namespace {

#include "Platform/ProgramIcons.inc"

// Short names for the menu flags, keeping each table row on one line: P marks a row that opens a
// submenu, G one shown grayed.
const WORD P = MENU_TEMPLATE_POPUP;
const WORD G = MENU_TEMPLATE_GRAYED;

// Each row is level, flags, command id and text, and belongs to the nearest earlier row one level
// up, so row order decides the nesting. No row sets the end flag: BuildMenuTemplate derives it
// from the levels. Popups carry id 0, as their id is not written, and a row with id 0 and no text
// becomes the classic separator. Text after a tab is only shown; the keys live in kMainKeys and
// kPaneKeys and are kept in step by hand.
const MenuItemSpec kMainMenu[] = {
    { 0, P, 0, "&File" },
    { 1, 0, ID_FILE_NEW, "New\tCtrl+N" },
    { 1, 0, ID_FILE_OPEN, "Open\tCtrl+O" },
    { 1, 0, ID_FILE_CLOSE, "Close\tCtrl+W" },
    { 1, P, 0, "Recent projects" },
    { 2, G, ID_FILE_RECENT, "Project list" },
    { 1, 0, 0, nullptr },
    { 1, 0, ID_FILE_LOAD_LIBRARY, "Load library" },
    { 1, 0, ID_FILE_REMOVE_LIBRARY, "Remove library" },
    { 1, 0, 0, nullptr },
    { 1, 0, ID_FILE_SAVE, "Save\tCtrl+S" },
    { 1, 0, ID_FILE_SAVE_ALL, "Save All\tCtrl+Shift+A" },
    { 1, 0, 0, nullptr },
    { 1, 0, ID_FILE_PRINT, "Print\tCtrl+P" },
    { 1, 0, ID_FILE_PRINT_SETUP, "Print Settings" },
    { 1, 0, 0, nullptr },
    { 1, 0, ID_APP_EXIT, "&Exit" },
    { 0, P, 0, "&Edit" },
    { 1, 0, ID_EDIT_UNDO, "Undo\tCtrl+Z" },
    { 1, 0, ID_EDIT_REDO, "Redo\tCtrl+Y" },
    { 1, 0, 0, nullptr },
    { 1, 0, ID_EDIT_CUT, "Cut\tCtrl+X" },
    { 1, 0, ID_EDIT_COPY, "Copy\tCtrl+C" },
    { 1, 0, ID_EDIT_PASTE, "Paste\tCtrl+V" },
    { 1, 0, ID_EDIT_DELETE, "Delete\tDelete" },
    { 1, 0, ID_EDIT_SELECT_ALL, "Select All  \tCtrl+A" },
    { 1, 0, 0, nullptr },
    { 1, 0, ID_EDIT_MOVE_UP, "Move Up" },
    { 1, 0, ID_EDIT_MOVE_DOWN, "Move Down" },
    { 1, 0, 0, nullptr },
    { 1, 0, ID_EDIT_SEARCH, "Search\tF7" },
    { 0, P, 0, "&View" },
    { 1, 0, AFX_IDW_TOOLBAR, "Tool Bar" },
    { 1, 0, AFX_IDW_STATUS_BAR, "Status Bar" },
    { 1, P, 0, "UML Bar" },
    { 2, 0, ID_VIEW_MODEL, "&Model\tF11" },
    { 2, 0, ID_VIEW_PROPERTIES, "&Properties\tF12" },
    { 2, 0, ID_VIEW_SYMBOL, "&Symbol" },
    { 2, 0, ID_VIEW_MESSAGES, "&Messages" },
    { 1, P, 0, "Zoom" },
    { 2, 0, ID_ZOOM_IN, "Zoom In\tCtrl+Add" },
    { 2, 0, ID_ZOOM_OUT, "Zoom Out\tCtrl+Subtract" },
    { 2, 0, ID_ZOOM_ACTUAL_SIZE, "Actual Size\tCtrl+Divide" },
    { 1, P, 0, "Page" },
    { 2, 0, ID_PAGE_NEXT, "Next page" },
    { 2, 0, ID_PAGE_PREV, "Fore page" },
    { 0, P, 0, "&Tools" },
    { 1, 0, ID_TOOLS_OPTIONS, "Options" },
    { 1, 0, ID_TOOLS_RUN_SCRIPT, "Run Javascript" },
    { 0, P, 0, "&Window" },
    { 1, 0, ID_WINDOW_CLOSE, "Close\tAlt+F5" },
    { 1, 0, ID_WINDOW_CLOSE_ALL, "Close All\tAlt+F6" },
    { 0, P, 0, "&Help" },
    { 1, 0, ID_HELP_TOPICS, "Help Topics" },
    { 1, 0, 0, nullptr },
    { 1, 0, ID_APP_ABOUT, "&About Vexal" },
};

// Keys are virtual-key codes, so letters are written as capitals, whose codes match. FNOINVERT
// keeps the matching top-level menu from being highlighted. One command may have several keys, as
// Ctrl+C and Ctrl+Insert both copy.
const BYTE K = FVIRTKEY | FNOINVERT;

// Keys of the main window.
const ACCEL kMainKeys[] = {
    { K | FCONTROL, 'N', ID_FILE_NEW },
    { K | FCONTROL, 'O', ID_FILE_OPEN },
    { K | FCONTROL, 'P', ID_FILE_PRINT },
    { K | FCONTROL, 'S', ID_FILE_SAVE },
    // Save All as the menu shows it: no pane answers it, so it is a key of
    // the main window, whichever pane has the focus.
    { K | FCONTROL | FSHIFT, 'A', ID_FILE_SAVE_ALL },
    // The Window and Zoom commands as the menus show them: the diagram's,
    // whichever pane has the focus.
    { K | FALT, VK_F5, ID_WINDOW_CLOSE },
    { K | FALT, VK_F6, ID_WINDOW_CLOSE_ALL },
    { K | FCONTROL, VK_ADD, ID_ZOOM_IN },
    { K | FCONTROL, VK_SUBTRACT, ID_ZOOM_OUT },
    { K | FCONTROL, VK_DIVIDE, ID_ZOOM_ACTUAL_SIZE },
    { K, VK_F1, ID_HELP_TOPICS },
    { K, VK_F11, ID_VIEW_MODEL },
    { K, VK_F12, ID_VIEW_PROPERTIES },
    { K, VK_F7, ID_EDIT_SEARCH },
    { K | FCONTROL, 'W', ID_FILE_CLOSE },
};

// Keys of the focused pane.
const ACCEL kPaneKeys[] = {
    { K | FCONTROL, 'A', ID_EDIT_SELECT_ALL },
    { K | FCONTROL, 'C', ID_EDIT_COPY },
    { K | FCONTROL, 'V', ID_EDIT_PASTE },
    { K | FALT, VK_BACK, ID_EDIT_UNDO },
    { K, VK_DELETE, ID_EDIT_DELETE },
    { K | FSHIFT, VK_DELETE, ID_EDIT_CUT },
    { K | FCONTROL, VK_INSERT, ID_EDIT_COPY },
    { K | FSHIFT, VK_INSERT, ID_EDIT_PASTE },
    { K | FCONTROL, 'X', ID_EDIT_CUT },
    { K | FCONTROL, 'Y', ID_EDIT_REDO },
    { K | FCONTROL, 'Z', ID_EDIT_UNDO },
};

// Every control is a child shown as soon as it is made; kTab adds a tab stop.
const DWORD kChild = WS_CHILD | WS_VISIBLE;
const DWORD kTab = kChild | WS_TABSTOP;
// Id for controls no code looks up, such as labels and group boxes; many share it, so it never
// identifies one. Rectangles below are left, top, right, bottom in dialog units, written out as
// position and size.
const WORD kNoId = 0xFFFF;

// About: the picture is the whole dialog.
const DialogItemSpec kAboutItems[] = {
    { "STATIC", nullptr, IDB_ABOUT, kNoId, kChild | SS_BITMAP, 0, CRect(0, 0, 272, 149) },
};

// Search: the controls' positions are laid out again at run time.
const DialogItemSpec kSearchItems[] = {
    { "STATIC", "", 0, IDC_SEARCH_COUNT, kChild, 0, CRect(4, 4, 150, 14) },
    { "BUTTON", "Search in diagram", 0, IDC_SEARCH_IN_DIAGRAM, kTab | BS_AUTOCHECKBOX, 0, CRect(200, 4, 284, 14) },
    { "COMBOBOX", "", 0, IDC_SEARCH_TEXT, kTab | WS_VSCROLL | CBS_DROPDOWN | ES_AUTOHSCROLL, 0,
      CRect(4, 18, 210, 120) },
    { "COMBOBOX", "", 0, IDC_SEARCH_FILTER, kTab | WS_VSCROLL | CBS_DROPDOWNLIST, 0, CRect(214, 18, 284, 120) },
    { "STATIC", "", 0, IDC_SEARCH_PATH, kChild, 0, CRect(4, 172, 284, 182) },
};

// Options: the tab control and the grids are made at run time.
const DialogItemSpec kOptionsItems[] = {
    { "BUTTON", "OK", 0, IDOK, kTab | BS_DEFPUSHBUTTON, 0, CRect(141, 130, 175, 141) },
    { "BUTTON", "Cancel", 0, IDCANCEL, kTab, 0, CRect(181, 130, 215, 141) },
    { "BUTTON", "Reset", 0, IDC_OPTIONS_RESET, kTab, 0, CRect(222, 130, 256, 141) },
};

// Font selection.
const DialogItemSpec kFontItems[] = {
    { "STATIC", "&Font:", 0, kNoId, kChild, 0, CRect(7, 7, 100, 16) },
    { "COMBOBOX", "", 0, IDC_OT_FS_FACE,
      kTab | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT, 0, CRect(7, 17, 105, 110) },
    { "STATIC", "Font st&yle:", 0, kNoId, kChild, 0, CRect(110, 7, 180, 16) },
    { "COMBOBOX", "", 0, IDC_OT_FS_STYLE, kTab | WS_VSCROLL | CBS_DROPDOWN, 0, CRect(110, 17, 184, 110) },
    { "STATIC", "&Size:", 0, kNoId, kChild, 0, CRect(189, 7, 225, 16) },
    { "COMBOBOX", "", 0, IDC_OT_FS_SIZE, kTab | WS_VSCROLL | CBS_DROPDOWN, 0, CRect(189, 17, 225, 110) },
    { "BUTTON", "Effects", 0, kNoId, kChild | BS_GROUPBOX, 0, CRect(7, 36, 105, 98) },
    { "BUTTON", "Stri&keout", 0, IDC_OT_FS_STRIKEOUT, kTab | BS_AUTOCHECKBOX, 0, CRect(13, 48, 100, 58) },
    { "BUTTON", "&Underline", 0, IDC_OT_FS_UNDERLINE, kTab | BS_AUTOCHECKBOX, 0, CRect(13, 61, 100, 71) },
    { "STATIC", "&Color:", 0, kNoId, kChild, 0, CRect(13, 75, 100, 84) },
    { "BUTTON", "", 0, IDC_OT_FS_COLOR, kTab | BS_OWNERDRAW, 0, CRect(13, 84, 100, 96) },
    { "BUTTON", "Sample", 0, kNoId, kChild | BS_GROUPBOX, 0, CRect(110, 36, 225, 98) },
    { "STATIC", "", 0, IDC_OT_FS_SAMPLE, kChild | SS_CENTER, 0, CRect(116, 46, 219, 80) },
    { "STATIC", "Sc&ript:", 0, kNoId, kChild, 0, CRect(116, 82, 150, 91) },
    { "COMBOBOX", "", 0, IDC_OT_FS_SCRIPT, kTab | WS_VSCROLL | CBS_DROPDOWNLIST, 0, CRect(150, 81, 219, 130) },
    { "BUTTON", "OK", 0, IDC_OT_FS_OK, kTab | BS_DEFPUSHBUTTON, 0, CRect(232, 7, 282, 21) },
    { "BUTTON", "Cancel", 0, IDC_OT_FS_CANCEL, kTab, 0, CRect(232, 24, 282, 38) },
    { "BUTTON", "&Apply", 0, IDC_OT_FS_APPLY, kTab, 0, CRect(232, 41, 282, 55) },
    { "BUTTON", "&Reset", 0, IDC_OT_FS_RESET, kTab, 0, CRect(232, 58, 282, 72) },
};

// The About box uses this alone, so it has no title bar or close box; the other dialogs get both
// from kCaptioned.
const DWORD kModal = WS_POPUP | DS_MODALFRAME;
const DWORD kCaptioned = kModal | WS_CAPTION | WS_SYSMENU;

// N comes from the array, so the written item count cannot drift from the list. The extended style
// is always 0, and a non-null face makes the writer set DS_SETFONT.
template <int N>
DialogSpec Dialog(DWORD style, CRect rect, const char* title, WORD points, const char* face,
                  const DialogItemSpec (&items)[N])
{
    return DialogSpec{ style, 0, rect, title, points, face, items, N };
}

// Owns the bytes of each resource built here and the entries pointing into them, kept for the rest
// of the run by the static in Program.
struct Store {
    // Entries point into these buffers, so a blob must not be changed or removed once added.
    std::vector<std::vector<BYTE>> blobs;
    std::vector<RESOURCE_ENTRY> entries;

    void Add(LPCTSTR type, WORD id, std::vector<BYTE> bytes)
    {
        // The bytes are moved in first and the pointer taken from the stored copy, so the entry
        // never points at the argument, which is gone on return.
        blobs.push_back(std::move(bytes));
        entries.push_back({ RESOURCE_ID(type), id, blobs.back().data(), DWORD(blobs.back().size()) });
    }

    Store()
    {
        // Room for the eleven blobs added below, so the outer vector does not reallocate
        // meanwhile.
        blobs.reserve(16);
        Add(RT_ICON, IDI_CHM_OPTIONS, std::vector<BYTE>(std::begin(kIcon158), std::end(kIcon158)));
        Add(RT_ICON, IDI_DIAGRAM_OPTIONS, std::vector<BYTE>(std::begin(kIcon159), std::end(kIcon159)));
        Add(RT_BITMAP, IDB_ABOUT, std::vector<BYTE>(std::begin(kBitmap164), std::end(kBitmap164)));
        // The menu and the main key table share IDR_MAINFRAME; entries differ by type as well as
        // id.
        Add(RT_MENU, IDR_MAINFRAME, BuildMenuTemplate(kMainMenu, int(std::size(kMainMenu))));
        Add(RT_ACCELERATOR, IDR_MAINFRAME, BuildAcceleratorTable(kMainKeys, int(std::size(kMainKeys))));
        Add(RT_ACCELERATOR, IDR_PANE_KEYS, BuildAcceleratorTable(kPaneKeys, int(std::size(kPaneKeys))));
        // The About box is the size of its picture and untitled. Its 9-point face is given as
        // UTF-8 bytes, which the template writer turns into UTF-16.
        Add(RT_DIALOG, IDD_ABOUTBOX,
            BuildDialogTemplate(Dialog(kModal, CRect(0, 0, 272, 149), "", 9, "\xE5\xAE\x8B\xE4\xBD\x93", kAboutItems)));
        Add(RT_DIALOG, IDD_SEARCH,
            BuildDialogTemplate(Dialog(kCaptioned, CRect(0, 0, 288, 188), "Search", 8, "System", kSearchItems)));
        Add(RT_DIALOG, IDD_OPTIONS,
            BuildDialogTemplate(Dialog(kCaptioned, CRect(0, 0, 262, 146), "Options", 8, "System", kOptionsItems)));
        Add(RT_BITMAP, IDB_OT_TRUETYPE, std::vector<BYTE>(std::begin(kBitmap32384), std::end(kBitmap32384)));
        // With Arial rather than System, DialogBaseUnits measures this dialog's units from the
        // font instead of using a fixed 8 by 16.
        Add(RT_DIALOG, IDD_OT_FONTSEL,
            BuildDialogTemplate(Dialog(kCaptioned, CRect(0, 0, 289, 140), "Font", 8, "Arial", kFontItems)));
        // Cursor entries are copied as they stand; their data pointers refer to bytes this store
        // does not hold.
        int cursors = 0;
        const RESOURCE_ENTRY* cursor = ProgramCursorResources(&cursors);
        entries.insert(entries.end(), cursor, cursor + cursors);
    }
};

// Built on the first call from either function below, so added entries always land after the built
// ones and the cursor entries.
Store& Program()
{
    static Store store;
    return store;
}

} // namespace

// Writes the entry count and returns the first entry. The pointer holds only until
// AfxAddProgramResources next appends, since that can move the vector's storage.
const RESOURCE_ENTRY* ProgramResources(int* count)
{
    Store& s = Program();
    *count = int(s.entries.size());
    return s.entries.data();
}

// Appends each entry whose type and id pair is not yet present, so a built resource wins over an
// added one. Of two duplicates in one call the first wins, as each is checked against those
// already appended. Only the entry is copied, not the bytes it points to.
void AfxAddProgramResources(const RESOURCE_ENTRY* entries, int count)
{
    Store& s = Program();
    for (int i = 0; i < count; ++i) {
        bool present = false;
        for (const RESOURCE_ENTRY& e : s.entries)
            present = present || (e.type == entries[i].type && e.id == entries[i].id);
        if (!present)
            s.entries.push_back(entries[i]);
    }
}

// The program's command ids: what a menu item, key, tool button or palette
// entry sends with WM_COMMAND. A command's prompt in the string table
// (status line, then the tip after the line feed) is filed under the same
// id, and the command image list keys the command's picture by it too.
// The tool bar and status bar toggles are the bars' own window ids,
// AFX_IDW_TOOLBAR and AFX_IDW_STATUS_BAR (Platform/FrameWnd.h).
#pragma once

// File menu.
#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_CLOSE 57602
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_FILE_PRINT_SETUP 57606
#define ID_FILE_PRINT 57607
#define ID_FILE_SAVE_ALL 32783
#define ID_FILE_EXPORT_CHM 32784
#define ID_FILE_RECENT 32797
#define ID_FILE_LOAD_LIBRARY 32800
#define ID_FILE_REMOVE_LIBRARY 32801
#define ID_APP_EXIT 57665

// Edit menu.
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_EDIT_SELECT_ALL 57642
#define ID_EDIT_UNDO 57643
#define ID_EDIT_REDO 57644
#define ID_EDIT_DELETE 32773
#define ID_EDIT_MOVE_UP 32790
#define ID_EDIT_MOVE_DOWN 32791
#define ID_EDIT_SEARCH 32799

// View menu: the panes' toggles are the panes' window ids.
#define ID_VIEW_PROPERTIES 32774
#define ID_VIEW_MODEL 32775
#define ID_VIEW_MESSAGES 32776
#define ID_VIEW_SYMBOL 32778
#define ID_ZOOM_IN 32787
#define ID_ZOOM_OUT 32788
#define ID_ZOOM_ACTUAL_SIZE 32789
#define ID_PAGE_NEXT 32793
#define ID_PAGE_PREV 32794

// Tools, Window and Help menus.
#define ID_TOOLS_RUN_SCRIPT 32795
#define ID_TOOLS_OPTIONS 32798
#define ID_WINDOW_CLOSE 32785
#define ID_WINDOW_CLOSE_ALL 32786
#define ID_HELP_TOPICS 57667
#define ID_APP_ABOUT 57664

// New-symbol commands of the palette and the browser's New menu: the first
// plus the metaclass's palette index, up to the last.
#define ID_NEW_SYMBOL_FIRST 2024
#define ID_NEW_SYMBOL_LAST 3024

// Keys the model root's picture in the command image list; no command
// sends it.
#define ID_WORKSPACE_IMAGE 3024

// The program's window resources and control ids: the menu and keyboard
// tables, icons, bitmaps and dialog templates of the program's resource
// table (Platform/ProgramResources.cpp), the controls of each dialog, and
// the ids the program gives the child windows it makes. A control id is
// unique among its parent's children only, so dialogs reuse numbers.
#pragma once

// The main window: its menu, its keyboard table and the document template
// strings. The focused pane's keys are a table of their own.
#define IDR_MAINFRAME 128
#define IDR_PANE_KEYS 160

// Icons of the Options dialog's tabs.
#define IDI_CHM_OPTIONS 158
#define IDI_DIAGRAM_OPTIONS 159

#define IDB_ABOUT 164
// The TrueType mark of the font selector's face list.
#define IDB_OT_TRUETYPE 32384

// About: the bitmap is the whole dialog.
#define IDD_ABOUTBOX 100

// Search. The result list is made at run time.
#define IDD_SEARCH 152
#define IDC_SEARCH_TEXT 1004
#define IDC_SEARCH_IN_DIAGRAM 1007
#define IDC_SEARCH_PATH 1008
#define IDC_SEARCH_COUNT 1009
#define IDC_SEARCH_FILTER 1014
#define IDC_SEARCH_RESULTS 1025

// Options: OK and Cancel are IDOK and IDCANCEL; the tabs and the grids are
// made at run time.
#define IDD_OPTIONS 156
#define IDC_OPTIONS_RESET 3
#define IDC_OPTIONS_TABS 1025
#define IDC_OPTIONS_GRID 1026

// The font selector.
#define IDD_OT_FONTSEL 32000
#define IDC_OT_FS_OK 139
#define IDC_OT_FS_CANCEL 140
#define IDC_OT_FS_APPLY 141
#define IDC_OT_FS_RESET 142
#define IDC_OT_FS_COLOR 143
#define IDC_OT_FS_STRIKEOUT 145
#define IDC_OT_FS_UNDERLINE 146
#define IDC_OT_FS_SAMPLE 152
#define IDC_OT_FS_FACE 154
#define IDC_OT_FS_STYLE 155
#define IDC_OT_FS_SIZE 156
// Its script list: a change of selection changes the sample.
#define IDC_OT_FS_SCRIPT 157

// Child windows the program makes: the property grid of the property pane,
// and the in-place text editor of the diagram view and of the model browser.
#define IDC_PROPERTY_GRID 102
#define IDC_INPLACE_EDITOR 1026

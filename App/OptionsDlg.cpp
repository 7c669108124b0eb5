// The rows of both grids come from tables (kDiagramRows, kChmRows) filled and
// read back in one order. On OK a value outside its bounds (the page size, the
// help window's placement) is refused with a Messages line and the value in
// force is kept.
#include "App/OptionsDlg.h"

#include "App/ShellServices.h"
#include "Platform/ControlIds.h"
#include "Platform/MessageMap.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Pub/PageLimits.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/PropertyRows.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

const DWORD kGridOptions = 0x18;

// The rows of a grid in their order, each category followed by its rows.
struct RowSpec {
    // A nonzero id starts a new category row in the grid, placed before this row.
    UINT category;  // 0: a row of the category above
    UINT label;
    // Picks the helper Fill uses to add the row, and whether Read parses the row's text as a
    // number.
    enum Kind { Number, Colour, Check } kind;
};

// Row i here belongs with pointer i of DiagramValues, so both lists must keep the same order and
// length.
const RowSpec kDiagramRows[] = {
    { IDS_OPTIONS_PAGE, IDS_OPTIONS_DEFAULT_WIDTH, RowSpec::Number },
    { 0, IDS_OPTIONS_DEFAULT_HEIGHT, RowSpec::Number },
    { 0, IDS_OPTIONS_PAGE_BACKGROUND, RowSpec::Colour },
    { IDS_OPTIONS_SYMBOL, IDS_OPTIONS_SYMBOL_BACKGROUND, RowSpec::Colour },
    { 0, IDS_OPTIONS_BORDER_COLOR, RowSpec::Colour },
};

// The eleven rows pair by index with the eleven pointers of ChmValues.
const RowSpec kChmRows[] = {
    { IDS_OPTIONS_POSITION, IDS_OPTIONS_LEFT, RowSpec::Number },
    { 0, IDS_OPTIONS_TOP, RowSpec::Number },
    { 0, IDS_OPTIONS_WIDTH, RowSpec::Number },
    { 0, IDS_OPTIONS_HEIGHT, RowSpec::Number },
    { 0, IDS_OPTIONS_BOARD_WIDTH, RowSpec::Number },
    { 0, IDS_OPTIONS_RECORD_POSITION, RowSpec::Check },
    { IDS_OPTIONS_DISPLAY, IDS_OPTIONS_SHOW_SEARCH, RowSpec::Check },
    { 0, IDS_OPTIONS_SHOW_BOOKMARK, RowSpec::Check },
    { 0, IDS_OPTIONS_SHOW_PLUS, RowSpec::Check },
    { 0, IDS_OPTIONS_SHOW_LINES, RowSpec::Check },
    { 0, IDS_OPTIONS_HIDE_BUTTON_TITLES, RowSpec::Check },
};

// The configuration values of the rows, in the rows' order.
std::vector<int*> DiagramValues(CSysConfig& c)
{
    // The colour fields are passed as int pointers so that one vector can carry every row's value;
    // Fill turns them back into COLORREF.
    return { &c.m_nPageWidth, &c.m_nPageHeight, reinterpret_cast<int*>(&c.m_clrDiagramBg),
             reinterpret_cast<int*>(&c.m_clrSymbolBg), reinterpret_cast<int*>(&c.m_clrSymbolBorder) };
}

std::vector<int*> ChmValues(CSysConfig& c)
{
    return { &c.m_nChmLeft,      &c.m_nChmTop,       &c.m_nChmWidth,     &c.m_nChmHeight,
             &c.m_nChmBoardWidth, &c.m_bRecPosition, &c.m_bShowSearch,   &c.m_bShowBookmark,
             &c.m_bShowPlus,     &c.m_bShowLine,     &c.m_bHideText };
}

template <size_t N>
void Fill(COptionTree& grid, const RowSpec (&rows)[N], const std::vector<int*>& values)
{
    // Redraw stays off while every row is deleted and added again, and comes back on before the
    // categories are expanded.
    grid.SetAutoRedraw(FALSE);
    grid.DeleteAllItems();
    COptionTreeItem* category = nullptr;
    for (size_t i = 0; i < N; ++i) {
        const RowSpec& row = rows[i];
        // The first row of each table names a category, so category is set before any row is added
        // to it.
        if (row.category)
            category = AddCategoryRow(&grid, LoadResString(row.category), 0);
        const CString label = LoadResString(row.label);
        switch (row.kind) {
        case RowSpec::Number: AddNumberRow(category, &grid, "", label, *values[i], false); break;
        case RowSpec::Colour: AddColorRow(category, &grid, label, COLORREF(*values[i]), false); break;
        case RowSpec::Check: AddCheckRow(category, &grid, "", label, *values[i] != 0, false); break;
        }
    }
    grid.SetAutoRedraw(TRUE);
    grid.ExpandAllItems();
}

// Reads the rows back in the same order; a row that is missing leaves its
// value. A number is kept in typed as it was typed, and in the value cut to
// what an int holds.
template <size_t N>
void Read(COptionTree& grid, const RowSpec (&rows)[N], const std::vector<int*>& values,
          std::map<const int*, long long>& typed)
{
    // i runs on across categories, so it indexes rows and values in the flat order of the table.
    size_t i = 0;
    for (COptionTreeItem* category = grid.GetRootItem()->GetFirstChild(); category;
         category = category->GetNextSibling()) {
        // The loop stops at the shorter of the table and the value list, so any extra grid rows
        // are left unread.
        for (COptionTreeItem* row = category->GetFirstChild(); row && i < values.size() && i < N;
             row = row->GetNextSibling(), ++i) {
            // Colour and check rows give their value directly as an int.
            if (rows[i].kind != RowSpec::Number) {
                *values[i] = row->GetValueInt();
                continue;
            }
            // Text that does not start with digits reads as 0. The entry is keyed by the field's
            // address in m_config, and RefuseBadValues finds it again by that address.
            const long long number = std::strtoll(row->GetValueText(), nullptr, 10);
            typed[values[i]] = number;
            *values[i] = int(std::clamp<long long>(number, INT_MIN, INT_MAX));
        }
    }
}

} // namespace

// Only the Reset button is mapped here; OK and Cancel reach the virtual OnOK and OnCancel.
BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
    ON_BN_CLICKED(IDC_OPTIONS_RESET, OnReset)
END_MESSAGE_MAP()

BOOL COptionsDlg::Create(CWnd* pParentWnd) { return CDialog::Create(IDD_OPTIONS, pParentWnd); }

BOOL COptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    // The tabs take the client area above the button row.
    CRect area;
    GetClientRect(&area);
    // 20 pixels are kept for the button row. When an OK button exists, the area also ends 4 pixels
    // above it.
    area.bottom -= 20;
    if (CWnd* ok = GetDlgItem(IDOK)) {
        CRect button;
        ok->GetWindowRect(&button);
        ScreenToClient(&button);
        area.bottom = std::min(area.bottom, button.top - 4);
    }
    if (!m_tabs.Create(WS_CHILD | WS_VISIBLE | TCS_COOL_BOTTOM, area, this, IDC_OPTIONS_TABS))
        return FALSE;
    const DWORD gridStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // The label column takes 40% of the width: 400 pixels gives a divider at 160.
    const long divider = long(area.Width() * 0.4);
    // Both grids share the same rectangle and control id as children of the tab control, and each
    // is then added as one of its pages.
    if (!m_diagramGrid.Create(gridStyle, area, &m_tabs, kGridOptions, IDC_OPTIONS_GRID, divider) ||
        !m_helpGrid.Create(gridStyle, area, &m_tabs, kGridOptions, IDC_OPTIONS_GRID, divider))
        return FALSE;
    m_tabs.AddPage(&m_diagramGrid, LoadResString(IDS_OPTIONS_DIAGRAM), IDI_DIAGRAM_OPTIONS);
    m_tabs.AddPage(&m_helpGrid, LoadResString(IDS_OPTIONS_CHM), IDI_CHM_OPTIONS);
    m_tabs.UpdateLayout();
    m_tabs.SelectPage(0);
    return TRUE;
}

void COptionsDlg::Show(bool show)
{
    if (show) {
        // m_config starts as a copy of the settings in force, so fields with no grid row pass
        // through OK unchanged.
        m_config.CopyFrom(theSysConfig);
        FillChmSettings();
        FillDiagramSettings();
    }
    ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Fill reads from theSysConfig, but Read writes to m_config, so the settings in force change only
// in OnOK.
void COptionsDlg::FillDiagramSettings() { Fill(m_diagramGrid, kDiagramRows, DiagramValues(theSysConfig)); }

void COptionsDlg::FillChmSettings() { Fill(m_helpGrid, kChmRows, ChmValues(theSysConfig)); }

void COptionsDlg::ReadDiagramSettings() { Read(m_diagramGrid, kDiagramRows, DiagramValues(m_config), m_typed); }

void COptionsDlg::ReadChmSettings() { Read(m_helpGrid, kChmRows, ChmValues(m_config), m_typed); }

void COptionsDlg::RefuseBadValues()
{
    // The member pointer lets one table check a field in m_config and fetch the same field from
    // theSysConfig.
    struct Bound {
        UINT label;
        int CSysConfig::*value;
        int least;
        int most;
    };
    // A page must be wider than its two edges together.
    const int pageLeast = 2 * CSysConfig::PageEdge + 1;
    const Bound bounds[] = {
        { IDS_OPTIONS_DEFAULT_WIDTH, &CSysConfig::m_nPageWidth, pageLeast, kMaxPageWidth },
        { IDS_OPTIONS_DEFAULT_HEIGHT, &CSysConfig::m_nPageHeight, pageLeast, kMaxPageHeight },
        { IDS_OPTIONS_LEFT, &CSysConfig::m_nChmLeft, INT_MIN, INT_MAX },
        { IDS_OPTIONS_TOP, &CSysConfig::m_nChmTop, INT_MIN, INT_MAX },
        { IDS_OPTIONS_WIDTH, &CSysConfig::m_nChmWidth, 1, INT_MAX },
        { IDS_OPTIONS_HEIGHT, &CSysConfig::m_nChmHeight, 1, INT_MAX },
        { IDS_OPTIONS_BOARD_WIDTH, &CSysConfig::m_nChmBoardWidth, 1, INT_MAX },
    };
    for (const Bound& bound : bounds) {
        int& value = m_config.*bound.value;
        const auto found = m_typed.find(&value);
        // A field with no typed entry is checked as it is stored.
        const long long typed = found != m_typed.end() ? found->second : value;
        if (typed >= bound.least && typed <= bound.most)
            continue;
        char range[64];
        // Width-like bounds read as "1 or more". Left and Top also get refused: a typed 3000000000
        // is over INT_MAX, so it gets "from -2147483648 to 2147483647" even though Read had
        // clamped the stored value.
        if (bound.most == INT_MAX && bound.least != INT_MIN)
            std::snprintf(range, sizeof range, "%d or more", bound.least);
        else
            std::snprintf(range, sizeof range, "from %d to %d", bound.least, bound.most);
        char line[200];
        std::snprintf(line, sizeof line, "%s %lld is refused: it must be %s; %d is kept",
                      LoadResString(bound.label).GetString(), typed, range, theSysConfig.*bound.value);
        OutputMessage(line);
        // Only the refused field goes back to the value in force; the other edits stay.
        value = theSysConfig.*bound.value;
    }
    // Cleared so that the next OK checks only the numbers its own reads typed.
    m_typed.clear();
}

void COptionsDlg::OnOK()
{
    // Both grids are read into m_config before any bound is checked. The settings are copied and
    // the drawing resources rebuilt only if something still differs after the refusals.
    ReadDiagramSettings();
    ReadChmSettings();
    RefuseBadValues();
    if (!m_config.IsSameAs(theSysConfig)) {
        theSysConfig.CopyFrom(m_config);
        RebuildDrawResources(nullptr);
    }
    Show(false);
}

// Nothing is written, and the next Show refills the grids from the settings in force, so the edits
// are lost.
void COptionsDlg::OnCancel() { Show(false); }

void COptionsDlg::OnReset()
{
    // Reset takes effect at once, without OK: the settings in force and the copy both get the
    // defaults, the grids are refilled and the drawing resources are rebuilt.
    theSysConfig.SetDefaults();
    m_config.SetDefaults();
    FillChmSettings();
    FillDiagramSettings();
    RebuildDrawResources(nullptr);
}

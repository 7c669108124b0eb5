// The model browser's rows, painting, selection, mouse, keys, scrolling and
// dragging.
#include "App/ModelBrowser.h"

#include "App/ShellServices.h"
#include "Controls/BufferDC.h"
#include "Controls/CommandImageList.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelChanges.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbEngine.h"
#include "MemDB/dbQueryText.h"
#include "Platform/CommandIds.h"
#include "Platform/ControlIds.h"
#include "Platform/Cursor.h"
#include "Platform/MessageMap.h"
#include "Platform/SysColors.h"
#include "Platform/TickCount.h"
#include "Pub/DiagramCursors.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/PlacementTool.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <utility>

namespace {

// A positive lfHeight asks for a character cell of this many logical units.
const int kFontHeight = 16;
// Pixels moved by one line step of either scroll bar, including each auto-scroll tick while
// dragging.
const int kLine = 5;
// Each level's rows start this many pixels to the right of their owner's row.
const int kIndent = 16;
// Offset from a row's left edge to its icon; a press left of it on a row with children toggles
// expansion instead of selecting.
const int kIconX = 18;
// Milliseconds that must pass after a press before moving the mouse starts a drag.
const DWORD kDragDelay = 120;
// Height of the bands at the top and bottom edges where a drag scrolls instead of choosing a drop
// target.
const int kScrollBand = 6;
// Interval in milliseconds of the auto-scroll timer.
const UINT kScrollTick = 40;
// Fill behind a checked row's label; the label is then drawn in white.
const COLORREF kCheckedFill = RGB(0, 0x14, 0xFF);
// Pen and brush colour of the drop-target rectangle, which is drawn with XOR.
const COLORREF kDropColour = RGB(0xFF, 0xFF, 0);
// Cursor index passed to GetDiagramCursor while the row under a drag accepts the drop.
const int kAcceptCursor = 9;
// The ItemState bit of an element that is the last of its siblings.
const int kLastSibling = 16;
// The ItemState bits that decide which rows there are and how they draw,
// besides the checked bit, which follows the selection.
const int kBuiltBits = ITEM_EXPANDED | ITEM_HAS_CHILDREN | kLastSibling;
// Cursor index passed to GetDiagramCursor while the row under a drag refuses the drop.
const int kRefuseCursor = 10;

// Ids of 0 or below are never looked up; 0 is the owner of the top-level rows.
bool FetchElement(int id, ModelT& row, oid_t* oid = nullptr) { return id > 0 && FetchElementById(id, row, oid); }

bool IsFixed(const ModelT& element) { return (element.ItemState & ITEM_FIXED) != 0; }

// Whether ancestorId is the element or one of its owners; a loop of owners ends.
bool IsWithin(int elementId, int ancestorId)
{
    std::set<int> visited;
    // The walk stops at an id of 0 or below, at an id already seen, or at a missing element, which
    // counts as not within.
    for (int id = elementId; id > 0 && visited.insert(id).second;) {
        if (id == ancestorId)
            return true;
        ModelT row;
        if (!FetchElement(id, row))
            return false;
        id = row.FID;
    }
    return false;
}

// A child of an owner as the row builder needs it: its order and engine id.
struct Child {
    int sn;
    int id;
    oid_t oid;
    // Ties in SN fall back to the id, so the order of the rows never depends on the cursor's
    // order.
    bool operator<(const Child& other) const { return sn != other.sn ? sn < other.sn : id < other.id; }
};

std::vector<Child> ChildrenOf(int ownerId)
{
    std::vector<Child> children;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    // SelectByKey returns the match count; the do/while visits every match only when there is at
    // least one.
    if (c.SelectByKey("FID", ownerId) > 0)
        do
            children.push_back({c->SN, c->ID, c.GetCurrentOid()});
        while (c.Next());
    std::sort(children.begin(), children.end());
    return children;
}

// A child that gets a row: its type names a metaclass.
struct Shown {
    Child child;
    CSymbol* prototype;
};

// Children whose record cannot be fetched or whose type names no metaclass get no row at all.
std::vector<Shown> ShownChildren(int ownerId)
{
    std::vector<Shown> shown;
    for (const Child& child : ChildrenOf(ownerId)) {
        ModelT row;
        CSymbol* prototype = nullptr;
        if (theModelDb.FetchRecord(child.oid, &ModelT::TableInfo, &row) && FindMetaclass(row.Type, prototype))
            shown.push_back({child, prototype});
    }
    return shown;
}

// An expanded owner whose children's rows are being made. The rows are
// built with a stack of these rather than the call stack, so a tree as deep
// as the loader takes builds.
struct Level {
    // The owner's children that get rows, in SN order.
    std::vector<Shown> shown;
    int x;              // where the children's rows start
    size_t next = 0;    // the child whose row comes next
    size_t row = 0;     // the current child's row, while its subtree is built
    int16_t state = 0;  // the current child's ItemState when its row was made
    int made = 0;       // rows made below the owner, closed children's subtrees counting 1
};

// This counts any child, even one ShownChildren drops; if such an element is expanded, its level
// is empty, its made count is 0, and finishChild clears its has-children bit.
bool HasChild(int ownerId)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return c.SelectByKey("FID", ownerId) > 0;
}

// GetKeyState sets the high bit, making the value negative, while the button is down.
bool LeftButtonDown() { return GetKeyState(VK_LBUTTON) < 0; }

} // namespace

IMPLEMENT_DYNAMIC(CModelBrowser, CWnd)

BEGIN_MESSAGE_MAP(CModelBrowser, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_EN_KILLFOCUS(IDC_INPLACE_EDITOR, OnEditorKillFocus)
    ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_COMMAND(ID_EDIT_MOVE_UP, OnMoveUp)
    ON_COMMAND(ID_EDIT_MOVE_DOWN, OnMoveDown)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_FILE_LOAD_LIBRARY, OnLoadLibrary)
    ON_COMMAND(ID_FILE_REMOVE_LIBRARY, OnRemoveLibrary)
    ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
    ON_COMMAND_RANGE(ID_NEW_SYMBOL_FIRST, ID_NEW_SYMBOL_LAST, OnNewElement)
END_MESSAGE_MAP()

CModelBrowser::CModelBrowser()
{
    // These only reserve capacity; neither vector is limited in size.
    m_rows.reserve(250);
    m_selection.reserve(20);
}

CModelBrowser::~CModelBrowser() = default;

BOOL CModelBrowser::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to reach OnLButtonDblClk.
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    // WS_BORDER is dropped in favour of the client-edge frame, and both scroll bars are always
    // asked for.
    if (!CWnd::CreateEx(WS_EX_CLIENTEDGE, cls, nullptr, (dwStyle & ~WS_BORDER) | WS_HSCROLL | WS_VSCROLL, rect,
                        pParentWnd, nID))
        return FALSE;
    LOGFONT font{};
    font.lfHeight = kFontHeight;
    SafeStrCopy(font.lfFaceName, "Arial", sizeof font.lfFaceName);
    m_font.CreateFontIndirect(&font);
    // A failed editor leaves creation successful; the browser just has no rename editor.
    if (m_editor.Create(WS_CHILD, this, CRect(0, 0, 0, 0), IDC_INPLACE_EDITOR, 4, font, 0))
        m_editor.HideEdit();
    return TRUE;
}

CCommandImageList* CModelBrowser::SetImageSource(CCommandImageList* icons)
{
    // After the swap icons holds the previous source, which is returned; a null source is allowed,
    // since measuring and painting check m_icons.
    std::swap(m_icons, icons);
    return icons;
}

BOOL CModelBrowser::Refresh(bool rebuild)
{
    // While refresh is disabled nothing is rebuilt or repainted and FALSE is returned.
    if (!m_refreshEnabled)
        return FALSE;
    if (rebuild)
        Rebuild();
    // Invalidate(FALSE) skips erasing; OnPaint fills the whole client itself.
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

void CModelBrowser::ShowModelChanges(const ModelChanges::Set& changes)
{
    if (!m_hWnd)
        return;
    // RelayRows returns false whenever rows would have to move, and the whole tree is then
    // rebuilt; if it relaid rows in place, a repaint is enough.
    if (changes.everything || changes.tree || !RelayRows(changes))
        Refresh(true);
    else if (!changes.elements.empty())
        Invalidate(FALSE);
}

void CModelBrowser::RebuildNow()
{
    const unsigned before = m_rebuilds;
    DeliverModelChanges();
    // If delivering pending changes already rebuilt the rows, the counter moved and a second
    // rebuild is skipped.
    if (m_rebuilds == before)
        Refresh(true);
}

// m_selection is kept in SN order, so this is the selected element with the lowest SN.
int CModelBrowser::GetCheckedModel() const { return m_selection.empty() ? 0 : m_selection.front().id; }

// ---- rows

void CModelBrowser::Rebuild()
{
    // m_building stops re-entry, for example from OnSize when the scroll bars appear or vanish.
    if (m_building || !m_hWnd)
        return;
    // A rename whose element no longer exists is cancelled before its row disappears.
    if (ModelT gone; m_state == Renaming && !FetchElement(m_renameId, gone))
        CancelRename();
    m_building = true;
    ++m_rebuilds;
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&m_font);
    GetClientRect(&m_client);
    m_rows.clear();
    m_rowStates.clear();
    // The selection is pruned before m_selectedIds is filled, so finishChild sets checked bits
    // from the pruned selection.
    PruneSelection();
    m_selectedIds.clear();
    for (const Entry& entry : m_selection)
        m_selectedIds.insert(entry.id);
    // The widest right edge and the total height start at zero and grow as BuildRows measures each
    // row.
    Extent extent{&dc, 0, 0};
    BuildRows(extent);
    dc.SelectObject(oldFont);
    UpdateScrollBars(extent.widest, extent.height);
    m_building = false;
}

void CModelBrowser::BuildRows(Extent& extent)
{
    // A deque: a level deeper never moves the levels above it.
    std::deque<Level> levels;
    // The top-level rows belong to owner 0 and start at x = 1; y also starts at 1.
    levels.push_back({ShownChildren(0), 1});
    int y = 1;
    // Ends the row of the level's current child, whose subtree reached y
    // with below rows under it (1 or 0 for a closed child with or without
    // children), and writes the bits the rows decide back to the element.
    auto finishChild = [&](Level& level, int below) {
        const size_t i = level.next++;
        // Only whether below is positive matters; made is not an exact row count, because a closed
        // subtree adds just 1.
        int state = below > 0 ? level.state | ITEM_HAS_CHILDREN : level.state & ~ITEM_HAS_CHILDREN;
        state = i + 1 == level.shown.size() ? state | kLastSibling : state & ~kLastSibling;
        const int id = m_rows[level.row].id;
        state = m_selectedIds.count(id) ? state | ITEM_CHECKED : state & ~ITEM_CHECKED;
        m_rows[level.row].lineEnd = y;
        // m_rowStates keeps only the built bits; RelayRows later compares the element against them
        // to tell whether the row would change.
        m_rowStates[level.row] = static_cast<int16_t>(state & kBuiltBits);
        level.made += 1 + below;
        // The record is written only when a bit differs from the ItemState read when the row was
        // made, so an unchanged tree causes no writes during a rebuild.
        if (state == level.state)
            return;
        ModelT current;
        // The record is fetched again because the row read in the main loop is gone by the time a
        // subtree finishes.
        if (theModelDb.FetchRecord(level.shown[i].child.oid, &ModelT::TableInfo, &current)) {
            current.ItemState = static_cast<int16_t>(state);
            theModelDb.UpdateRecord(level.shown[i].child.oid, &ModelT::TableInfo, &current);
        }
    };
    while (!levels.empty()) {
        Level& level = levels.back();
        // An exhausted level hands its made count to its owner's level as the owner's current
        // child's below; the top level has no owner.
        if (level.next == level.shown.size()) {
            const int below = level.made;
            levels.pop_back();
            if (!levels.empty())
                finishChild(levels.back(), below);
            continue;
        }
        ModelT row;
        // A child whose record has vanished is skipped without a row.
        if (!theModelDb.FetchRecord(level.shown[level.next].child.oid, &ModelT::TableInfo, &row)) {
            ++level.next;
            continue;
        }
        const int x = level.x;
        // level.row is set before the push, so it indexes the row about to be made.
        level.row = m_rows.size();
        level.state = row.ItemState;
        m_rows.push_back(MeasureRow(extent.dc, level.shown[level.next].prototype, row, x, y));
        // A placeholder until finishChild stores the row's built bits.
        m_rowStates.push_back(0);
        const Row& made = m_rows.back();
        // Each row starts at the previous row's bottom, so the rows lie edge to edge; KeyTarget
        // depends on this.
        y = made.bottom;
        extent.height += made.bottom - made.top;
        extent.widest = std::max(extent.widest, made.right);
        // An expanded child opens a deeper level, and the loop continues with that level; a closed
        // one is finished at once.
        if (row.ItemState & ITEM_EXPANDED)
            levels.push_back({ShownChildren(row.ID), x + kIndent});
        else
            finishChild(level, HasChild(row.ID) ? 1 : 0);
    }
}

// With x = 17, a 40-pixel label and a 16 by 16 icon, width is 40 + 20 + 18 = 78, textX is 17 + 18
// + 18 = 53 and right is 17 + 78 + 2 = 97.
CModelBrowser::Row CModelBrowser::MeasureRow(CDC* dc, CSymbol* prototype, const ModelT& element, int x, int y) const
{
    const char* label = prototype->GetLabel(element);
    CSize size(0, 0);
    // A null or empty label measures zero, so the row is only as tall as its icon, or 0 without
    // one.
    if (label && *label)
        size = dc->GetTextExtent(label);
    int width = size.cx + 20;
    int height = size.cy;
    int textX = x + kIconX;
    int iconWidth = 0, iconHeight = 0;
    // The icon counts only when its index is within the image list and GetIconSize succeeds, which
    // is the same test PaintRow makes before drawing it.
    if (prototype->GetIconIndex() >= 0 && m_icons && prototype->GetIconIndex() < m_icons->GetImageCount() &&
        m_icons->GetIconSize(&iconWidth, &iconHeight)) {
        width += iconWidth + 2;
        textX += iconWidth + 2;
        height = std::max(height, iconHeight);
    }
    // lineEnd starts at 0; BuildRows sets it when the row's subtree ends, and RelayRows copies it
    // over.
    return {textX, x, y, x + width + 2, y + height, 0, prototype, element.ID};
}

// A row keeps its place while its height, its kind and the bits the builder
// decided stay, and its checked bit agrees with the selection: then no other
// row moves, and only the widest right edge may change.
bool CModelBrowser::RelayRows(const ModelChanges::Set& changes)
{
    if (changes.elements.empty() || !m_refreshEnabled)
        return m_refreshEnabled;
    std::vector<size_t> changed;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (changes.elements.count(m_rows[i].id))
            changed.push_back(i);
    if (changed.empty())
        return true;
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&m_font);
    std::vector<Row> relaid;
    for (size_t i : changed) {
        const Row& row = m_rows[i];
        ModelT element;
        CSymbol* prototype = nullptr;
        // The first row that fails ends the loop, so relaid comes up short and the caller rebuilds
        // everything.
        if (!FetchElement(row.id, element) || !FindMetaclass(element.Type, prototype) || prototype != row.prototype ||
            (element.ItemState & kBuiltBits) != m_rowStates[i] ||
            bool(element.ItemState & ITEM_CHECKED) != IsSelected(row.id))
            break;
        Row measured = MeasureRow(&dc, prototype, element, row.left, row.top);
        // A new height would move every row below it.
        if (measured.bottom != row.bottom)
            break;
        measured.lineEnd = row.lineEnd;
        relaid.push_back(measured);
    }
    dc.SelectObject(oldFont);
    if (relaid.size() != changed.size())
        return false;
    // Rows are replaced only when every changed row passed, so m_rows is never left half relaid.
    for (size_t k = 0; k < changed.size(); ++k)
        m_rows[changed[k]] = relaid[k];
    // The widest edge is taken again over all rows, since a changed row may have shrunk.
    int widest = 0;
    for (const Row& row : m_rows)
        widest = std::max(widest, row.right);
    GetClientRect(&m_client);
    UpdateScrollBars(widest, m_contentHeight);
    return true;
}

bool CModelBrowser::IsSelected(int elementId) const
{
    return std::any_of(m_selection.begin(), m_selection.end(), [elementId](const Entry& e) { return e.id == elementId; });
}

// Entries whose element is gone, or whose record no longer has the checked bit, are dropped; the
// rest take the element's current SN and FID and are sorted by SN.
void CModelBrowser::PruneSelection()
{
    std::vector<Entry> kept;
    kept.reserve(m_selection.size());
    for (Entry& entry : m_selection) {
        ModelT row;
        if (!FetchElement(entry.id, row) || !(row.ItemState & ITEM_CHECKED))
            continue;
        entry.sn = row.SN;
        entry.fid = row.FID;
        kept.push_back(entry);
    }
    std::sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.sn < b.sn; });
    m_selection.swap(kept);
}

void CModelBrowser::UpdateScrollBars(int width, int height)
{
    m_contentWidth = width;
    m_contentHeight = height;
    // The vertical page is one less than the client height, the same value ScrollLimit and Scroll
    // use.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, height,
                    UINT(std::max(0, m_client.Height() - 1)), 0, 0};
    // When the page covers all the content the offset returns to 0; otherwise it is clamped to
    // ScrollLimit, which already reads the new content size. With content 500 high and a client
    // 201 high, the page is 200 and the limit is 300, so an offset of 350 becomes 300.
    if (int(info.nPage) >= height)
        m_scrollY = 0;
    m_scrollY = std::min(m_scrollY, ScrollLimit(SB_VERT));
    info.nPos = m_scrollY;
    SetScrollInfo(SB_VERT, &info, TRUE);
    // The same SCROLLINFO is reused for the horizontal bar, whose page is one more than the client
    // width.
    info.nMax = width;
    info.nPage = UINT(m_client.Width() + 1);
    if (int(info.nPage) >= width)
        m_scrollX = 0;
    m_scrollX = std::min(m_scrollX, ScrollLimit(SB_HORZ));
    info.nPos = m_scrollX;
    SetScrollInfo(SB_HORZ, &info, TRUE);
}

// -1 when the element has no row, such as when an owner is closed.
int CModelBrowser::RowOf(int elementId) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == elementId)
            return int(i);
    return -1;
}

// ---- painting

BOOL CModelBrowser::OnEraseBkgnd(CDC*) { return TRUE; }

void CModelBrowser::OnPaint()
{
    CPaintDC paint(this);
    // A drag released over another window never came back here: the
    // placement tool has moved on, and the highlight goes.
    if (m_state == Dragging && PlacementTool::GetMode() != PlacementTool::Dragging) {
        m_state = Idle;
        m_dropTarget = Row{};
        if (m_timer)
            KillTimer(m_timer);
        m_timer = 0;
    }
    GetClientRect(&m_client);
    CBufferDC dc(&paint, m_client);
    dc.FillSolidRect(&m_client, GetSysColor(COLOR_WINDOW));
    CFont* oldFont = dc.SelectObject(&m_font);
    CBrush window(GetSysColor(COLOR_WINDOW));
    CBrush* oldBrush = dc.SelectObject(&window);
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = dc.SelectObject(&shadow);
    dc.SetBkMode(TRANSPARENT);

    // Only rows painted now count for HitTest, which searches just from m_firstPainted to
    // m_lastPainted.
    m_firstPainted = m_lastPainted = -1;
    const int viewTop = m_scrollY, viewBottom = m_scrollY + m_client.Height();
    const int viewLeft = m_scrollX, viewRight = m_scrollX + m_client.Width();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        // Rows are in y order, so the first row below the view ends the loop.
        if (row.top > viewBottom)
            break;
        // A row above the view still draws the line down to its next sibling;
        // nothing a row draws lies outside its left and right, so the rows
        // of a deep tree beside the view cost no lookup.
        if (std::max(row.bottom, row.lineEnd) < viewTop || row.right < viewLeft || row.left > viewRight)
            continue;
        PaintRow(&dc, row, m_client, int(i));
    }

    if (m_dropTarget.id) {
        CPen pen(PS_SOLID, 1, kDropColour);
        CBrush brush(kDropColour);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        // XOR drawing with the yellow pen and brush keeps the row's label visible through the
        // highlight.
        const int rop = dc.SetROP2(R2_XORPEN);
        dc.Rectangle(m_dropTarget.left - m_scrollX, m_dropTarget.top - m_scrollY, m_dropTarget.right - m_scrollX,
                     m_dropTarget.bottom - m_scrollY);
        dc.SetROP2(rop);
        // The frame's pen and brush are selected back before the local ones are destroyed at the
        // end of the block.
        dc.SelectObject(&shadow);
        dc.SelectObject(&window);
    }
    if (m_timer) {
        // A strip 6 pixels high is painted at the edge the timer scrolls toward.
        const int top = m_timer == ScrollDownTimer ? m_client.bottom - 2 - 6 : m_client.top + 2;
        dc.FillSolidRect(m_client.left + 2, top, m_client.Width() - 4, 6, GetSysColor(COLOR_BTNFACE));
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldFont);
}

void CModelBrowser::PaintRow(CDC* dc, const Row& row, const CRect& client, int index)
{
    ModelT element;
    // A vanished element draws nothing, not even its tree lines.
    if (!FetchElement(row.id, element))
        return;
    const CRect r(row.left - m_scrollX, row.top - m_scrollY, row.right - m_scrollX, row.bottom - m_scrollY);
    // Only rows that meet the client set the painted range and draw an icon and label; a row
    // outside it still draws its tree lines.
    if (r.right >= client.left && r.left <= client.right && r.bottom >= client.top && r.top <= client.bottom) {
        if (m_firstPainted < 0)
            m_firstPainted = index;
        m_lastPainted = index;
        const int textX = row.textX - m_scrollX;
        if (row.prototype->GetIconIndex() >= 0 && m_icons && row.prototype->GetIconIndex() < m_icons->GetImageCount())
            m_icons->Draw(dc, row.prototype->GetIconIndex(), POINT{r.left + kIconX, r.top}, ILD_TRANSPARENT);
        // No checked fill is drawn while renaming.
        const bool checked = (element.ItemState & ITEM_CHECKED) && m_state != Renaming;
        if (checked)
            dc->FillSolidRect(textX, r.top, r.right - textX, r.Height(), kCheckedFill);
        dc->SetTextColor(checked ? RGB(255, 255, 255) : GetSysColor(COLOR_WINDOWTEXT));
        const char* label = row.prototype->GetLabel(element);
        if (label && *label)
            dc->TextOut(textX, r.top, label);
    }
    PaintTreeLines(dc, row, element, client);
}

// With row.left = 17 and a row from 100 to 116 at scroll 0, the line column is x = 26 and mid =
// 108, and the box spans 22 to 31 across and 104 to 113 down, centred on that column.
void CModelBrowser::PaintTreeLines(CDC* dc, const Row& row, const ModelT& element, const CRect& client)
{
    const int left = row.left - m_scrollX;
    const int top = row.top - m_scrollY;
    const int x = left + 9;
    const int mid = top + (row.bottom - row.top) / 2;
    // An element with an owner draws a line up to the top of its row.
    if (element.FID >= 1) {
        dc->MoveTo(x, top);
        dc->LineTo(x, mid);
    }
    // A sibling that is not last carries its line down to lineEnd, where its subtree ended and its
    // next sibling's row starts.
    if (!(element.ItemState & kLastSibling)) {
        dc->MoveTo(x, mid);
        dc->LineTo(x, row.lineEnd - m_scrollY);
    }
    dc->MoveTo(x, mid);
    dc->LineTo(left + kIconX, mid);
    const CRect box(left + 5, mid - 4, left + 14, mid + 5);
    // The box is drawn only for a row with children and only when it meets the client.
    if (!(element.ItemState & ITEM_HAS_CHILDREN) || box.right < client.left || box.left > client.right ||
        box.bottom < client.top || box.top > client.bottom)
        return;
    // The box uses the pen and brush that OnPaint selected.
    dc->Rectangle(&box);
    CGdiObject* pen = dc->SelectStockObject(BLACK_PEN);
    dc->MoveTo(left + 7, mid);
    dc->LineTo(left + 12, mid);
    if (!(element.ItemState & ITEM_EXPANDED)) {
        // A vertical stroke turns the minus into a plus for a closed row.
        dc->MoveTo(x, mid - 2);
        dc->LineTo(x, mid + 3);
    }
    dc->SelectObject(pen);
}

int CModelBrowser::HitTest(POINT client) const
{
    // The point is moved into content coordinates; until the first paint nothing hits.
    const int x = client.x + m_scrollX, y = client.y + m_scrollY;
    if (m_firstPainted < 0)
        return -1;
    // The bound is clamped because the rows may have shrunk since the last paint.
    const int last = std::min(m_lastPainted, int(m_rows.size()) - 1);
    for (int i = m_firstPainted; i <= last; ++i) {
        const Row& r = m_rows[size_t(i)];
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

// ---- selection

bool CModelBrowser::SetItemBits(int elementId, int set, int clear)
{
    ModelT row;
    oid_t oid = 0;
    if (!FetchElement(elementId, row, &oid))
        return false;
    // Set is applied before clear, so a bit in both ends up cleared.
    const int16_t state = static_cast<int16_t>((row.ItemState | set) & ~clear);
    // An unchanged state writes nothing and returns false, just like a missing element.
    if (state == row.ItemState)
        return false;
    row.ItemState = state;
    return theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &row);
}

void CModelBrowser::Uncheck(int elementId)
{
    // The entry leaves the selection even when the element is gone.
    SetItemBits(elementId, 0, ITEM_CHECKED);
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [elementId](const Entry& e) { return e.id == elementId; }),
                      m_selection.end());
}

void CModelBrowser::UncheckAll()
{
    for (const Entry& entry : m_selection)
        SetItemBits(entry.id, 0, ITEM_CHECKED);
    m_selection.clear();
}

void CModelBrowser::CheckEntry(const ModelT& element)
{
    SetItemBits(element.ID, ITEM_CHECKED, 0);
    // A null type is stored as an empty string.
    const Entry entry{element.SN, element.ID, element.FID, element.Type ? element.Type : ""};
    // upper_bound keeps the selection in SN order and puts a new entry after any with the same SN;
    // duplicates are not checked here, which is why Select checks first.
    auto at = std::upper_bound(m_selection.begin(), m_selection.end(), entry,
                               [](const Entry& a, const Entry& b) { return a.sn < b.sn; });
    m_selection.insert(at, entry);
}

void CModelBrowser::Select(int elementId, int mode)
{
    // A rename in progress is committed before the selection changes.
    CommitRename();
    if (elementId <= 0) {
        const bool had = !m_selection.empty();
        UncheckAll();
        if (had && m_hWnd)
            Invalidate(FALSE);
        return;
    }
    ModelT element;
    if (!FetchElement(elementId, element))
        return;
    if (!(mode & SelectKeep)) {
        // Iterates over a copy, because Uncheck erases from m_selection.
        for (const Entry& entry : std::vector<Entry>(m_selection))
            if (entry.id != elementId)
                Uncheck(entry.id);
    }
    const bool entered = std::any_of(m_selection.begin(), m_selection.end(),
                                     [elementId](const Entry& e) { return e.id == elementId; });
    // Checking an element already entered does nothing, not even showing its properties again.
    if ((mode & SelectCheck) && !entered) {
        CheckEntry(element);
        if (m_hWnd)
            Invalidate(FALSE);
        PropertyPaneShow(elementId, true);
    } else if (!(mode & SelectCheck) && (entered || (element.ItemState & ITEM_CHECKED))) {
        Uncheck(elementId);
        if (m_hWnd)
            Invalidate(FALSE);
    }
}

void CModelBrowser::SelectRun(int a, int b)
{
    UncheckAll();
    // If the model root has no row nothing is selected; a library root without a row lets the run
    // reach the last row.
    const int modelRow = RowOf(theModelRootId);
    int libraryRow = RowOf(theLibraryRootId);
    if (modelRow < 0)
        return;
    if (libraryRow < 0)
        libraryRow = int(m_rows.size());
    // The run covers the rows between a and b, both included, after the model root row and before
    // the library root row; with the model root at row 0, the library root at row 10, a = 12 and b
    // = 3, rows 3 to 9 are checked.
    for (int i = std::max(std::min(a, b), modelRow + 1); i <= std::max(a, b) && i < libraryRow; ++i) {
        ModelT element;
        if (!FetchElement(m_rows[size_t(i)].id, element))
            continue;
        SetItemBits(element.ID, ITEM_CHECKED, 0);
        m_selection.push_back({element.SN, element.ID, element.FID, element.Type ? element.Type : ""});
    }
    // Entries go in by row order and are then ordered by SN; the stable sort keeps row order among
    // equal SNs.
    std::stable_sort(m_selection.begin(), m_selection.end(), [](const Entry& x, const Entry& y) { return x.sn < y.sn; });
    Invalidate(FALSE);
}

void CModelBrowser::LocateElement(int elementId)
{
    ModelT element;
    CSymbol* prototype = nullptr;
    if (!FetchElement(elementId, element))
        return;
    // Refresh is held off while diagrams open and owners expand, so the rows are rebuilt once, in
    // RebuildNow.
    EnableRefresh(false);
    if (FindMetaclass(element.Type, prototype) && prototype->GetMmc() == MMC_DIAGRAM)
        OpenDiagram(elementId, 0);
    else if (prototype && prototype->GetMmc() == MMC_PAGE)
        OpenDiagram(element.FID, elementId);
    // One look-up per owner, and a write only where the owner was closed.
    std::unordered_set<int> visited;
    ModelT row;
    oid_t oid = 0;
    // The walk starts at the element itself, so it is expanded too; the visited set ends a loop of
    // owners.
    for (int id = elementId; id > 0 && visited.insert(id).second && FetchElement(id, row, &oid); id = row.FID) {
        if (row.ItemState & ITEM_EXPANDED)
            continue;
        row.ItemState = static_cast<int16_t>(row.ItemState | ITEM_EXPANDED);
        theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &row);
    }
    // Selected before refresh is enabled again, so the rebuild sees its checked bit.
    Select(elementId, SelectCheck);
    EnableRefresh(true);
    RebuildNow();
    ScrollIntoView(RowOf(elementId));
}

// ---- mouse

void CModelBrowser::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // A new undo group starts before this press changes anything.
    UndoLog::NewGroup();
    CommitRename();
    m_state = Idle;
    // Any drop highlight left from an earlier drag is cleared.
    SetDropTarget(-1);
    const int index = HitTest(point);
    if (index < 0) {
        // A press on no row clears the selection.
        Select(0, 0);
        return;
    }
    m_pressTime = GetTickCount();
    // A copy, because Refresh and Select may rebuild m_rows.
    const Row row = m_rows[size_t(index)];
    ModelT element;
    if (!FetchElement(row.id, element))
        return;
    // A press left of the icon on a row with children toggles its expanded bit and rebuilds,
    // without touching the selection.
    if ((element.ItemState & ITEM_HAS_CHILDREN) && point.x + m_scrollX < row.left + kIconX) {
        SetItemBits(row.id, (element.ItemState & ITEM_EXPANDED) ? 0 : ITEM_EXPANDED,
                    (element.ItemState & ITEM_EXPANDED) ? ITEM_EXPANDED : 0);
        Refresh(true);
        return;
    }
    m_state = Pressed;
    // A press on the label of a row that is already checked selects nothing yet; the release then
    // starts a rename unless a drag begins first.
    if ((element.ItemState & ITEM_CHECKED) && point.x + m_scrollX > row.textX) {
        m_state = PressedOnLabel;
        return;
    }
    // Shift extends a run from the row of the lowest-SN selected element, Control adds the row,
    // and a plain press makes it the only selection.
    if ((nFlags & MK_SHIFT) && !m_selection.empty())
        SelectRun(RowOf(m_selection.front().id), index);
    else if (nFlags & MK_CONTROL)
        Select(row.id, SelectCheck | SelectKeep);
    else
        Select(row.id, SelectCheck);
}

bool CModelBrowser::AcceptsDrop(int targetId) const
{
    // Nothing is accepted without a selection or with a target that no longer exists.
    ModelT target;
    if (m_selection.empty() || !FetchElement(targetId, target))
        return false;
    // No file would hold what a unit that did not load whole takes, and
    // its file keeps what leaves it.
    if ((IsFixed(target) && targetId != theModelRootId) || ModifiedUnits::WithinIncomplete(targetId))
        return false;
    for (const Entry& entry : m_selection) {
        ModelT moved;
        // The target may not be a selected element or lie within one, the rule for the two types
        // must allow it, and no moved element's current owner may lie within a unit that did not
        // load whole.
        if (IsWithin(targetId, entry.id) || !RuleAllows(target.Type, entry.type.c_str()) ||
            (FetchElement(entry.id, moved) && ModifiedUnits::WithinIncomplete(moved.FID)))
            return false;
    }
    return true;
}

void CModelBrowser::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    // Moves with the left button up do nothing.
    if (!(nFlags & MK_LBUTTON))
        return;
    // The unsigned DWORD difference stays right when the tick count wraps.
    if ((m_state == Pressed || m_state == PressedOnLabel) && !m_selection.empty() &&
        GetTickCount() - m_pressTime >= kDragDelay) {
        // The placement tool drags the lowest-SN selected element and its type.
        PlacementTool::BeginDrag(m_selection.front().id, m_selection.front().type.c_str());
        m_state = Dragging;
    }
    if (m_state != Dragging)
        return;
    GetClientRect(&m_client);
    // In the bottom band the view scrolls only while the last row is not yet painted; in either
    // band no drop target is chosen.
    if (point.y >= m_client.bottom - kScrollBand) {
        if (m_lastPainted < int(m_rows.size()) - 1)
            StartTimer(ScrollDownTimer);
        return;
    }
    if (point.y < m_client.top + kScrollBand) {
        if (m_scrollY > 0)
            StartTimer(ScrollUpTimer);
        return;
    }
    StopTimer();
    const int index = HitTest(point);
    const int id = index < 0 ? 0 : m_rows[size_t(index)].id;
    // The same accepting row skips the test; a move over no row is tested again each time and
    // shows the refusing cursor.
    if (id == m_dropTarget.id && id)
        return;
    const bool accepted = id && AcceptsDrop(id);
    SetDropTarget(accepted ? index : -1);
    SetCursor(GetDiagramCursor(accepted ? kAcceptCursor : kRefuseCursor));
}

void CModelBrowser::SetDropTarget(int rowIndex)
{
    const int old = m_dropTarget.id;
    // The row is copied, so the highlight survives m_rows being rebuilt.
    m_dropTarget = rowIndex < 0 ? Row{} : m_rows[size_t(rowIndex)];
    if (old != m_dropTarget.id && m_hWnd)
        Invalidate(FALSE);
}

void CModelBrowser::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    // A press that toggled expansion or missed every row left the state Idle, and the release does
    // nothing.
    if (m_state == Idle)
        return;
    CommitRename();
    SetFocus();
    UndoLog::NewGroup();
    PlacementTool::Advance();
    // The state is read before it is reset to Idle.
    const int state = m_state;
    m_state = Idle;
    StopTimer();
    SetDropTarget(-1);
    const int index = HitTest(point);
    if (index < 0) {
        if (state == Dragging)
            SetCursor(GetDiagramCursor(0));
        Select(0, 0);
        return;
    }
    const int id = m_rows[size_t(index)].id;
    if (state == Dragging) {
        // A drop on a refusing row moves nothing.
        if (AcceptsDrop(id))
            DropSelection(id);
        SetCursor(GetDiagramCursor(0));
    } else if (state == PressedOnLabel) {
        Select(id, SelectCheck);
        // Select is a no-op on a row that is already checked, so index still names the pressed
        // row.
        BeginRename(index, &point);
    }
}

void CModelBrowser::DropSelection(int targetId)
{
    bool moved = false;
    for (Entry& entry : m_selection) {
        ModelT element;
        oid_t oid = 0;
        // Fixed elements stay where they are.
        if (!FetchElement(entry.id, element, &oid) || IsFixed(element))
            continue;
        // The old owner's unit is marked before FID is overwritten; the element's SN is left as it
        // is.
        ModifiedUnits::Mark(element.FID, ModifiedUnits::UnitModified);
        element.FID = targetId;
        MemDbUpdate(&ModelT::TableInfo, &element, oid);
        entry.fid = targetId;
        moved = true;
    }
    // The target's unit is marked only once, and only if something moved.
    if (moved)
        ModifiedUnits::Mark(targetId, ModifiedUnits::UnitModified);
}

void CModelBrowser::OnLButtonDblClk(UINT, CPoint point)
{
    CommitRename();
    const int index = HitTest(point);
    if (index < 0)
        return;
    SetFocus();
    m_state = Idle;
    const Row row = m_rows[size_t(index)];
    Select(row.id, SelectCheck);
    ModelT element;
    if (!FetchElement(row.id, element))
        return;
    // A diagram opens itself, and a page opens its owning diagram at that page.
    if (row.prototype->GetMmc() == MMC_DIAGRAM) {
        OpenDiagram(row.id, 0);
        return;
    }
    if (row.prototype->GetMmc() == MMC_PAGE) {
        OpenDiagram(element.FID, row.id);
        return;
    }
    // Other elements with a GUID open every page that holds a symbol with the same GUID.
    if (!element.GUID || !*element.GUID)
        return;
    std::vector<int> pages;
    {
        // The cursor's block ends before any diagram opens.
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.SelectByKey("GUID", element.GUID) > 0)
            do
                pages.push_back(c->PID);
            while (c.Next());
    }
    for (int pageId : pages) {
        ModelT page;
        if (FetchElement(pageId, page))
            OpenDiagram(page.FID, pageId);
    }
}

// ---- timers and scrolling

void CModelBrowser::StartTimer(UINT_PTR id)
{
    // Asking for the timer already running does nothing; the other timer is stopped first, and the
    // repaint shows the band.
    if (m_timer == id)
        return;
    StopTimer();
    // SetTimer returns the id on success and 0 on failure, which leaves m_timer clear.
    m_timer = SetTimer(id, kScrollTick);
    Invalidate(FALSE);
}

void CModelBrowser::StopTimer()
{
    if (!m_timer)
        return;
    KillTimer(m_timer);
    m_timer = 0;
    Invalidate(FALSE);
}

// The drag may have ended over another window, which took the release.
void CModelBrowser::OnTimer(UINT_PTR nIDEvent)
{
    // The drop highlight goes, since the rows move under the mouse.
    m_dropTarget = Row{};
    const bool more = nIDEvent == ScrollDownTimer ? m_lastPainted < int(m_rows.size()) - 1 : m_scrollY > 0;
    // The timer stops when the drag is over, there is nothing further to scroll, or the button is
    // already up.
    if (m_state != Dragging || !more || !LeftButtonDown()) {
        StopTimer();
        return;
    }
    Scroll(SB_VERT, nIDEvent == ScrollDownTimer ? SB_LINEDOWN : SB_LINEUP, 0);
    // Painting at once updates m_lastPainted, which the next tick tests.
    UpdateWindow();
}

int CModelBrowser::ScrollLimit(int bar) const
{
    const int page = bar == SB_VERT ? m_client.Height() - 1 : m_client.Width() + 1;
    // A client 201 high gives a page of 200, so content 500 high can scroll to 300; content that
    // fits gives 0.
    return std::max(0, (bar == SB_VERT ? m_contentHeight : m_contentWidth) - page);
}

bool CModelBrowser::ScrollTo(int bar, int position)
{
    // The position is clamped to 0 through ScrollLimit; false means the offset did not change and
    // nothing is repainted.
    position = std::max(0, std::min(position, ScrollLimit(bar)));
    int& offset = bar == SB_VERT ? m_scrollY : m_scrollX;
    if (position == offset)
        return false;
    offset = position;
    SetScrollPos(bar, position, TRUE);
    return true;
}

void CModelBrowser::Scroll(int bar, UINT code, int trackPos)
{
    CommitRename();
    GetClientRect(&m_client);
    const int page = bar == SB_VERT ? m_client.Height() - 1 : m_client.Width() + 1;
    int position = bar == SB_VERT ? m_scrollY : m_scrollX;
    // SB_TOP and SB_BOTTOM work only on the vertical bar, and any other code, such as
    // SB_THUMBPOSITION or SB_ENDSCROLL, is ignored.
    switch (code) {
    case SB_LINEUP: position -= kLine; break;
    case SB_LINEDOWN: position += kLine; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK: position = trackPos; break;
    case SB_TOP:
        if (bar != SB_VERT)
            return;
        position = 0;
        break;
    case SB_BOTTOM:
        if (bar != SB_VERT)
            return;
        position = ScrollLimit(bar);
        break;
    default: return;
    }
    if (!ScrollTo(bar, position))
        return;
    SetFocus();
    Invalidate(FALSE);
}

void CModelBrowser::ScrollIntoView(int rowIndex, bool byKey)
{
    if (rowIndex < 0 || rowIndex >= int(m_rows.size()) || !m_hWnd)
        return;
    GetClientRect(&m_client);
    const Row& row = m_rows[size_t(rowIndex)];
    // The offset that shows from..to in a view span wide: all of it when it
    // fits, else its start.
    auto showing = [](int offset, int from, int to, int span) {
        // With offset 0, a row from 300 to 316 and a span of 200, the offset becomes 116; for a
        // row from 100 to 400, it becomes 200 and then falls back to 100, the row's start.
        if (to > offset + span)
            offset = to - span;
        return std::min(offset, from);
    };
    ScrollTo(SB_VERT, showing(m_scrollY, row.top, row.bottom, m_client.Height()));
    // Moving by key keeps the horizontal offset while the label's start is in view.
    if (!byKey || row.textX < m_scrollX || row.textX >= m_scrollX + m_client.Width())
        ScrollTo(SB_HORZ, showing(m_scrollX, row.textX, row.right, m_client.Width()));
    Invalidate(FALSE);
}

// A deep or long tree runs past the 16 bits a scroll message carries.
void CModelBrowser::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(SB_VERT, nSBCode, GetThumbPosition(SB_VERT, nPos));
}

void CModelBrowser::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    Scroll(SB_HORZ, nSBCode, GetThumbPosition(SB_HORZ, nPos));
}

BOOL CModelBrowser::OnMouseWheel(UINT, short zDelta, CPoint)
{
    GetClientRect(&m_client);
    // Content shorter than the client does not scroll.
    if (m_contentHeight < m_client.Height())
        return TRUE;
    // Each notch moves an eighth of the page, 25 pixels in a client 201 high, whatever the delta's
    // size; a negative delta scrolls down.
    const int step = (m_client.Height() - 1) / 8;
    Scroll(SB_VERT, SB_THUMBTRACK, zDelta < 0 ? m_scrollY + step : m_scrollY - step);
    return TRUE;
}

// The rows lie in content pixels: a new size moves only the scroll bars,
// whose showing or hiding sizes the window again from within.
void CModelBrowser::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Also skipped during Rebuild, which sets the scroll bars itself.
    if (m_building)
        return;
    m_building = true;
    GetClientRect(&m_client);
    UpdateScrollBars(m_contentWidth, m_contentHeight);
    m_building = false;
    Invalidate(FALSE);
}

// ---- keys

BOOL CModelBrowser::PreTranslateMessage(MSG* pMsg)
{
    // A message consumed by the editor check goes no further.
    if (m_editor.m_hWnd && pMsg->hwnd == m_editor.m_hWnd && RowDoubleClickInEditor(*pMsg))
        return TRUE;
    if (pMsg->message != WM_KEYDOWN)
        return CWnd::PreTranslateMessage(pMsg);
    const UINT key = UINT(pMsg->wParam);
    if (m_editor.m_hWnd && pMsg->hwnd == m_editor.m_hWnd) {
        UndoLog::NewGroup();
        // In the editor Return commits and Escape cancels; other keys reach the editor unchanged.
        if (key == VK_RETURN) {
            CommitRename();
            return TRUE;
        }
        if (key == VK_ESCAPE) {
            CancelRename();
            return TRUE;
        }
        return FALSE;
    }
    // Keys meant for any other window are left alone.
    if (pMsg->hwnd != m_hWnd)
        return FALSE;
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        SelectByKey(key);
        return TRUE;
    case VK_F2:
        if (!m_selection.empty())
            RenameByKey();
        // F2 starts a rename but still lets the key go on.
        return FALSE;
    default: return FALSE;
    }
}

void CModelBrowser::SelectByKey(UINT key)
{
    GetClientRect(&m_client);
    // With nothing selected, page keys just scroll; up and down then find no target.
    if (m_selection.empty() && (key == VK_PRIOR || key == VK_NEXT)) {
        Scroll(SB_VERT, key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return;
    }
    const int index = m_selection.empty() ? -1 : RowOf(m_selection.front().id);
    const int target = KeyTarget(key, index);
    if (target < 0)
        return;
    // Even when the target is the selected row, it is scrolled into view.
    if (target != index)
        Select(m_rows[size_t(target)].id, SelectCheck);
    ScrollIntoView(target, true);
}

int CModelBrowser::KeyTarget(UINT key, int index) const
{
    const int last = int(m_rows.size()) - 1;
    if (key == VK_HOME || key == VK_END)
        return key == VK_HOME ? std::min(0, last) : last;
    if (index < 0 || index > last)
        return -1;
    const int page = m_client.Height();
    const int viewTop = m_scrollY, viewBottom = m_scrollY + page;
    const Row& from = m_rows[size_t(index)];
    const bool inView = from.top >= viewTop && from.bottom <= viewBottom;
    // The last row from the selection on that ends by y, the first that
    // starts from y (the rows lie edge to edge).
    auto lastEndingBy = [&](int y) {
        int i = index;
        while (i < last && m_rows[size_t(i + 1)].bottom <= y)
            ++i;
        return i;
    };
    auto firstStartingFrom = [&](int y) {
        int i = index;
        while (i > 0 && m_rows[size_t(i - 1)].top >= y)
            --i;
        return i;
    };
    switch (key) {
    case VK_UP: return std::max(0, index - 1);
    case VK_DOWN: return std::min(last, index + 1);
    case VK_NEXT: {
        // With rows 16 high starting at y = 1 and a view from 0 to 200, Page Down from row 3 goes
        // to row 11, the last ending by 200; from row 11 the same test gives row 11, so it goes to
        // the last row ending by 177 + 200, row 22.
        const int target = inView ? lastEndingBy(viewBottom) : index;
        return target != index ? target : std::min(last, std::max(index + 1, lastEndingBy(from.top + page)));
    }
    case VK_PRIOR: {
        // Page Up mirrors Page Down: first the first row starting in view, then one page above the
        // selected row's bottom, and always at least one row up.
        const int target = inView ? firstStartingFrom(viewTop) : index;
        return target != index ? target : std::max(0, std::min(index - 1, firstStartingFrom(from.bottom - page)));
    }
    default: return -1;
    }
}

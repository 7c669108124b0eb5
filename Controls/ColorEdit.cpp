// The editor window's half: metrics and layout, painting, focus and input,
// scrolling and the clipboard commands. Each painted line keeps a signature of
// what it showed (its text and coloured segments), so a change repaints only
// the visible lines that would now look different; a paint goes through an
// off-screen buffer (Controls/BufferDC.h).
#include "Controls/ColorEdit.h"

#include "Controls/BufferDC.h"
#include "Controls/CommandImageList.h"
#include "Controls/EditChars.h"
#include "Controls/ExtMenu.h"
#include "Pub/SyntaxRunCodec.h"
#include "Platform/Clipboard.h"
#include "Platform/CommandIds.h"
#include "Platform/Cursor.h"
#include "Platform/Dc.h"
#include "Platform/GlobalMemory.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The commands of the editor, as the Edit accelerators and the context menu send them.
const UINT kMenuCommands[] = { ID_EDIT_COPY,       ID_EDIT_CUT,  ID_EDIT_PASTE, ID_EDIT_DELETE,
                               ID_EDIT_SELECT_ALL, ID_EDIT_UNDO, ID_EDIT_REDO };

// Create forces these styles onto every editor window, whatever style the caller passes, after
// clearing them and both scroll-bar bits, so only the ColorEditHScroll and ColorEditVScroll
// options can add scroll bars.
const DWORD kFixedStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;

// The signature of a line past the text's end.
const uint64_t kNoLine = 0;

// One mixing step: xor the value in, then multiply. The order of the values therefore matters, so
// the same parts in a different order give a different signature.
uint64_t Mix(uint64_t hash, uint64_t value)
{
    return (hash ^ value) * 0x100000001B3ull;
}

// Accumulates what a line shows, its text and its segments, into hash; the
// line's end segment stores it. Equal signatures paint equal pixels.
void AddToSignature(uint64_t& hash, std::unordered_map<int, uint64_t>& into, int line, const CString& text,
                    const CColorEdit::EditSegment& segment)
{
    // A segment starting at column 0 is the first of its line, so the hash restarts from a fixed
    // seed and takes in every byte of the line's text. An empty line has only its end segment {0,
    // 0}, which also passes here.
    if (segment.from == 0) {
        hash = 0xCBF29CE484222325ull;
        for (int i = 0; i < text.GetLength(); ++i)
            hash = Mix(hash, static_cast<unsigned char>(text[i]));
    }
    // Each segment then adds its end column, colour and selection flag. Its start needs no hashing
    // because it is the previous segment's end.
    hash = Mix(Mix(Mix(hash, uint64_t(segment.to)), segment.colour), segment.selected);
    // WalkLines closes every line with an empty segment at the line's length, so this is where the
    // line's finished signature is stored. Setting the low bit keeps an existing line apart from
    // one past the text's end.
    if (segment.from == segment.to)
        into[line] = hash | 1; // never kNoLine
}

// A character's bytes (at most four) as one key.
unsigned CharKey(const char* text, int length)
{
    // The key starts from the length before the bytes are shifted in. For example, the one-byte
    // "A" gives (1 << 8) | 0x41 = 0x141.
    unsigned key = unsigned(length);
    for (int i = 0; i < length; ++i)
        key = (key << 8) | static_cast<unsigned char>(text[i]);
    return key;
}

} // namespace

IMPLEMENT_DYNAMIC(CColorEdit, CWnd)

BEGIN_MESSAGE_MAP(CColorEdit, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_COMMAND(ID_EDIT_CUT, OnCut)
    ON_COMMAND(ID_EDIT_PASTE, OnPaste)
    ON_COMMAND(ID_EDIT_DELETE, OnDelete)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnSelectAll)
    ON_COMMAND(ID_EDIT_UNDO, OnUndo)
    ON_COMMAND(ID_EDIT_REDO, OnRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedo)
END_MESSAGE_MAP()

CColorEdit::CColorEdit() : m_text(this) {}

// If this editor made a caret, UpdateCaret(false) hides and destroys it; only then is the window
// destroyed.
CColorEdit::~CColorEdit()
{
    UpdateCaret(false);
    DestroyWindow();
}

// The unnamed int parameter is not used. The font is created before the window, so a font failure
// returns FALSE with no window made.
BOOL CColorEdit::Create(DWORD style, CWnd* parent, const RECT& rect, UINT id, int, const LOGFONT& font,
                        DWORD options)
{
    m_options = options;
    m_id = id;
    style = (style & ~(kFixedStyle | WS_HSCROLL | WS_VSCROLL)) | kFixedStyle;
    if (options & ColorEditHScroll)
        style |= WS_HSCROLL;
    if (options & ColorEditVScroll)
        style |= WS_VSCROLL;
    if (!m_font.CreateFontIndirect(&font))
        return FALSE;
    // A class of its own: the null class delivers no double clicks.
    static const LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_IBEAM));
    // The registered class asks for double clicks and the I-beam cursor.
    if (!CWnd::Create(windowClass, nullptr, style, rect, parent, id))
        return FALSE;
    // Layout grows the window from this rectangle's top-left corner when the text outgrows it.
    m_placeRect = rect;
    m_text.SetWantReturn((options & ColorEditWantReturn) != 0);
    m_text.Reset();
    m_dragging = false;
    // The metrics can be measured only now, because BeginMeasure needs the window.
    FontChanged();
    return TRUE;
}

void CColorEdit::SetTextFont(LPCTSTR face, int height)
{
    // The LOGFONT is zeroed, so every field not set here takes its zero default, and the face name
    // is already terminated before the copy.
    LOGFONT font;
    std::memset(&font, 0, sizeof font);
    font.lfHeight = height;
    font.lfCharSet = DEFAULT_CHARSET;
    // Copies MbFitLength(face, 31) bytes into the zeroed name.
    if (face)
        std::memcpy(font.lfFaceName, face, size_t(MbFitLength(face, 31)));
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&font);
    FontChanged();
}

int CColorEdit::SetMapMode(int mode)
{
    // Any mode other than MM_HIMETRIC becomes MM_TEXT. The old mode is returned so the caller can
    // restore it. Widths measured in the other unit are dropped by FontChanged.
    const int old = m_mapMode;
    m_mapMode = mode == MM_HIMETRIC ? MM_HIMETRIC : MM_TEXT;
    FontChanged();
    return old;
}

void CColorEdit::SetBkColor(COLORREF colour)
{
    // Line signatures hold the segment colours but not the background or selection colours.
    // InvalidateChangedLines would therefore see no change, so the whole window is repainted.
    m_bkColor = colour;
    Invalidate();
}

void CColorEdit::SetSelBkColor(COLORREF colour)
{
    m_selBkColor = colour;
    Invalidate();
}

void CColorEdit::SetSelTextColor(COLORREF colour)
{
    m_selTextColor = colour;
    Invalidate();
}

void CColorEdit::MoveToRect(const RECT& rect, BOOL repaint)
{
    // Before the window exists this does nothing, and m_placeRect keeps its old value too.
    if (!m_hWnd)
        return;
    m_placeRect = rect;
    MoveWindow(&rect, repaint);
}

// Drops any drag in progress. Layout runs before the whole window is invalidated, so the new text
// is painted at its final size and scroll range.
void CColorEdit::LoadText(LPCTSTR text, int colourKey)
{
    m_dragging = false;
    m_text.Load(text, colourKey);
    Layout();
    Invalidate();
    UpdateCaret(true);
}

void CColorEdit::MoveCaretTo(int column, int line)
{
    // Only lines whose painted look changed, through the selection, are repainted.
    m_text.MoveCaretTo(column, line);
    UpdateCaret(true);
    InvalidateChangedLines();
}

void CColorEdit::SetSelection(int anchorColumn, int anchorLine, int caretColumn, int caretLine)
{
    // The anchor is placed first and the caret second, so the selection runs from the anchor to
    // the caret position.
    m_text.MoveAnchorTo(anchorColumn, anchorLine);
    m_text.MoveCaretTo(caretColumn, caretLine);
    UpdateCaret(true);
    InvalidateChangedLines();
}

void CColorEdit::SetCaretFromPoint(int x, int y)
{
    // x and y are text coordinates in logical units. Unlike PositionOfPoint, no scroll offset is
    // added.
    const EditPos pos = PositionOfLogical(x, y);
    MoveCaretTo(pos.column, pos.line);
}

void CColorEdit::SetAnchorFromPoint(int x, int y)
{
    const EditPos pos = PositionOfLogical(x, y);
    m_text.MoveAnchorTo(pos.column, pos.line);
    UpdateCaret(true);
    InvalidateChangedLines();
}

void CColorEdit::ReplaceLine(LPCTSTR text, int line)
{
    // ReplaceLine and InsertText share the path every edit takes: layout, repaint of the changed
    // lines, then the caret.
    m_text.ReplaceLine(text, line);
    AfterEdit();
}

void CColorEdit::InsertText(LPCTSTR text)
{
    m_text.Paste(text);
    AfterEdit();
}

void CColorEdit::BeginEdit(LPCTSTR text, const RECT& rect, const RECT* limit, POINT point, int colourKey)
{
    // Without a limit, the editor may grow only within its own starting rectangle.
    m_limitRect = limit ? *limit : rect;
    // The text is loaded before the window is placed, so the second Layout below measures the new
    // text.
    LoadText(text, colourKey);
    EnableWindow(TRUE);
    // A label wider than the limit (a long name) covers only what the limit
    // shows: a window as wide as the whole text would need a buffer as large.
    CRect place(rect);
    // Example: rect (100,50)-(400,70) within limit (0,0)-(300,200) gives place (100,50)-(300,70).
    // With no overlap the window becomes zero-sized at rect's top-left corner.
    place &= m_limitRect;
    MoveToRect(place.IsRectEmpty() ? CRect(CPoint(rect.left, rect.top), CSize(0, 0)) : place, TRUE);
    // The Layout inside LoadText ran with the old m_placeRect. This one grows the window from the
    // new place, still clipped to the limit.
    Layout();
    ShowWindow(SW_SHOW);
    // The focus must come before the caret is set, because UpdateCaret makes a caret only while
    // the editor has the focus.
    SetFocus();
    SetCaretFromPoint(point.x, point.y);
    // The anchor goes to the same point as the caret, so the edit starts with an empty selection
    // at the clicked point.
    SetAnchorFromPoint(point.x, point.y);
}

BOOL CColorEdit::EndEdit(CString& text)
{
    // A disabled or missing window means no edit is under way. text is left untouched and FALSE
    // returned.
    if (!m_hWnd || !IsWindowEnabled())
        return FALSE;
    text = m_text.Buffer().GetJoinedText();
    // HideEdit disables the window, so a second EndEdit returns FALSE.
    HideEdit();
    return TRUE;
}

void CColorEdit::HideEdit()
{
    if (!m_hWnd)
        return;
    // Being disabled is what marks the editor as idle for EndEdit.
    EnableWindow(FALSE);
    ShowWindow(SW_HIDE);
}

std::vector<ColorEditMenuItem> CColorEdit::GetContextMenuItems() const
{
    std::vector<ColorEditMenuItem> items;
    // One item per command, in kMenuCommands order. The name comes from the command images when
    // the command has one, and from the command's tip otherwise.
    for (UINT id : kMenuCommands) {
        CommandImageInfo info;
        if (GetCommandImages().Lookup(id, info))
            items.push_back(ColorEditMenuItem{ id, info.name });
        else
            items.push_back(ColorEditMenuItem{ id, CCommandImageList::GetCommandTip(id) });
    }
    return items;
}

// Listener: every line a change touches is measured again at the next layout.

void CColorEdit::LineInserted(int line)
{
    // -1 means not yet measured. An index equal to the size appends; other out-of-range lines are
    // ignored, and LineWidth rebuilds the cache when its size disagrees with the buffer.
    if (line >= 0 && line <= int(m_lineWidths.size()))
        m_lineWidths.insert(m_lineWidths.begin() + line, -1);
}

void CColorEdit::LineRemoved(int line)
{
    if (line >= 0 && line < int(m_lineWidths.size()))
        m_lineWidths.erase(m_lineWidths.begin() + line);
}

void CColorEdit::LineChanged(int line)
{
    if (line >= 0 && line < int(m_lineWidths.size()))
        m_lineWidths[size_t(line)] = -1;
}

void CColorEdit::TextChanged()
{
    // Loading replaces the lines without telling each one.
    if (int(m_lineWidths.size()) != m_text.Buffer().GetLineCount())
        m_lineWidths.assign(size_t(m_text.Buffer().GetLineCount()), -1);
    // The parent gets EN_CHANGE, synchronously, after every text change.
    NotifyParent(EN_CHANGE);
}

void CColorEdit::ShowLine(int line)
{
    if (!(m_options & ColorEditVScroll) || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int height = std::max(1, ToDevice(m_lineHeight));
    const int top = m_vOffset / height, bottom = (m_vOffset + client.Height()) / height;
    if (line < top || line > bottom)
        ScrollToLine(line);
}

void CColorEdit::NotifyParent(UINT code)
{
    if (!m_hWnd)
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id & 0xFFFF, code), reinterpret_cast<LPARAM>(m_hWnd));
}

// Metrics and layout.

CDC* CColorEdit::BeginMeasure()
{
    // Null before the window exists. The measuring functions then fall back to the average width
    // and cache nothing. Every non-null result must go to EndMeasure.
    if (!m_hWnd)
        return nullptr;
    CDC* dc = GetDC();
    if (!dc)
        return nullptr;
    // The same map mode and font as PaintRect selects, so measured widths match drawn ones.
    dc->SetMapMode(m_mapMode);
    dc->SelectObject(&m_font);
    return dc;
}

void CColorEdit::EndMeasure(CDC* dc)
{
    if (dc)
        ReleaseDC(dc);
}

void CColorEdit::FontChanged()
{
    // Every cache depends on the font and unit. Signatures are cleared too, because equal text now
    // paints different pixels.
    m_charWidths.clear();
    m_lineWidths.assign(size_t(m_text.Buffer().GetLineCount()), -1);
    m_signatures.clear();
    MeasureMetrics();
    Invalidate();
}

void CColorEdit::MeasureMetrics()
{
    CDC* dc = BeginMeasure();
    // Without a window the earlier metrics stay.
    if (!dc)
        return;
    TEXTMETRIC tm;
    std::memset(&tm, 0, sizeof tm);
    dc->GetTextMetrics(&tm);
    // A tiny zoomed font can measure 0; every division needs at least 1.
    m_charWidth = std::max(1, int(tm.tmAveCharWidth));
    m_lineHeight = std::max(1, int(std::abs(tm.tmHeight)));
    EndMeasure(dc);
}

int CColorEdit::ToDevice(int logical) const
{
    // 2540 hundredths of a millimetre per inch at 96 pixels per inch. Example: 1000 logical units
    // → 37.8 → 38 pixels, and 38 pixels → 1005 units back, so a round trip is not exact.
    return m_mapMode == MM_HIMETRIC ? int(std::lround(logical * 96.0 / 2540.0)) : logical;
}

int CColorEdit::ToLogical(int device) const
{
    return m_mapMode == MM_HIMETRIC ? int(std::lround(device * 2540.0 / 96.0)) : device;
}

int CColorEdit::CharWidth(CDC* dc, const char* text, int length)
{
    // Widths are cached per character's bytes and are valid only for the current font; FontChanged
    // clears them.
    const unsigned key = CharKey(text, length);
    auto found = m_charWidths.find(key);
    if (found != m_charWidths.end())
        return found->second;
    // Without a context the average character width is returned and not cached.
    if (!dc)
        return m_charWidth;
    const int width = std::abs(int(dc->GetTextExtent(text, length).cx));
    m_charWidths.emplace(key, width);
    return width;
}

int CColorEdit::LineWidth(CDC* dc, int line)
{
    // Precondition: line is an existing line. The cache is rebuilt, all unmeasured, when its size
    // no longer matches the buffer.
    if (int(m_lineWidths.size()) != m_text.Buffer().GetLineCount())
        m_lineWidths.assign(size_t(m_text.Buffer().GetLineCount()), -1);
    int& cached = m_lineWidths[size_t(line)];
    if (cached >= 0)
        return cached;
    const CString& text = m_text.Buffer().LineAt(line);
    const int length = text.GetLength();
    int width = 0;
    // An empty line is as wide as one space, so it still has a width for the caret and the layout.
    if (length == 0)
        width = CharWidth(dc, " ", 1);
    for (int pos = 0; pos < length;) {
        const int n = EditCharLength(text, pos);
        width += CharWidth(dc, text.GetString() + pos, n);
        pos += n;
    }
    // Only a width measured with a context is cached; an average-width estimate is recomputed next
    // time.
    if (dc)
        cached = width;
    return width;
}

CSize CColorEdit::TextSize()
{
    const CEditLineBuffer& buffer = m_text.Buffer();
    const int count = buffer.GetLineCount();
    // Empty text measures two average characters wide and one line high, without a context.
    if (count == 0 || (count == 1 && buffer.LineAt(0).IsEmpty()))
        return CSize(2 * m_charWidth, m_lineHeight);
    CDC* dc = BeginMeasure();
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, LineWidth(dc, i));
    EndMeasure(dc);
    return CSize(widest, count * m_lineHeight);
}

// A bar scrolls over the text only when the text is larger than the client area.
void CColorEdit::SetScrollExtent(int bar, int text, int client)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    // Example: text 500 pixels, client 300: nMax 499 and page 300 give positions 0 to 200. When
    // the text fits, range and page are 0 and the bar cannot scroll.
    info.nMax = text > client ? text - 1 : 0;
    info.nPage = UINT(text > client ? client : 0);
    SetScrollInfo(bar, &info);
}

void CColorEdit::Layout()
{
    // MoveToRect below resizes the window, and OnSize calls Layout again. The flag stops that
    // nested call.
    if (!m_hWnd || m_inLayout)
        return;
    m_inLayout = true;
    const CSize logical = TextSize();
    const CSize size(ToDevice(logical.cx), ToDevice(logical.cy));
    CRect client;
    GetClientRect(&client);
    // Without scroll bars the window grows from m_placeRect's top-left to the text size, clipped
    // to the limit. It never shrinks here.
    if (!(m_options & (ColorEditHScroll | ColorEditVScroll))) {
        if (client.Width() < size.cx || client.Height() < size.cy) {
            CRect grown(m_placeRect.TopLeft(), size);
            if (!m_limitRect.IsRectEmpty())
                grown &= m_limitRect;
            MoveToRect(grown, TRUE);
        }
    }
    if (m_options & ColorEditHScroll)
        SetScrollExtent(SB_HORZ, size.cx, client.Width());
    if (m_options & ColorEditVScroll) {
        SetScrollExtent(SB_VERT, size.cy, client.Height());
        // Keeps the caret's line visible after the extents change.
        ShowLine(m_text.GetCaret().line);
    }
    m_inLayout = false;
}

// Positions and points.

EditPos CColorEdit::PositionOfPoint(CPoint device)
{
    // Client pixels plus the scroll offsets are text pixels, converted to logical units.
    return PositionOfLogical(ToLogical(device.x + m_hOffset), ToLogical(device.y + m_vOffset));
}

// The first character boundary whose left edge is at or right of x; a point
// above the text maps to its start, one below it to the last line.
EditPos CColorEdit::PositionOfLogical(int x, int y)
{
    const CEditLineBuffer& buffer = m_text.Buffer();
    const int count = buffer.GetLineCount();
    if (y < 0 || count == 0)
        return EditPos{};
    const int line = y / m_lineHeight;
    if (line >= count)
        return EditPos{ 0, count - 1 };
    const CString& text = buffer.LineAt(line);
    const int length = text.GetLength();
    CDC* dc = BeginMeasure();
    int left = 0, pos = 0;
    // Stops at the first boundary at or right of x. With 10-unit characters and x = 15, the second
    // character's end (20) is the first such boundary, giving column 2. x past the line's end
    // gives the end; x ≤ 0 gives 0.
    while (pos < length && left < x) {
        const int n = EditCharLength(text, pos);
        left += CharWidth(dc, text.GetString() + pos, n);
        pos += n;
    }
    EndMeasure(dc);
    return EditPos{ pos, line };
}

CPoint CColorEdit::PointOfPosition(EditPos pos)
{
    const CEditLineBuffer& buffer = m_text.Buffer();
    // A line outside the text gives (-1, -1).
    if (pos.line < 0 || pos.line >= buffer.GetLineCount())
        return CPoint(-1, -1);
    const CString& text = buffer.LineAt(pos.line);
    CDC* dc = BeginMeasure();
    int x = 0;
    // A column past the line's end stops at the end.
    for (int i = 0; i < pos.column && i < text.GetLength();) {
        const int n = EditCharLength(text, i);
        x += CharWidth(dc, text.GetString() + i, n);
        i += n;
    }
    EndMeasure(dc);
    // Returned in client pixels, with the scroll offsets taken off.
    return CPoint(ToDevice(x) - m_hOffset, ToDevice(pos.line * m_lineHeight) - m_vOffset);
}

int CColorEdit::PageLines()
{
    if (!m_hWnd)
        return 1;
    CRect client;
    GetClientRect(&client);
    const int height = std::max(1, ToDevice(m_lineHeight));
    // Counts the lines meeting the client area, partial ones included. Example: height 20, offset
    // 30, client 100 → 130/20 - 30/20 + 1 = 6 - 1 + 1 = 6. KeyDown receives this as the page size.
    return (m_vOffset + client.Height()) / height - m_vOffset / height + 1;
}

// The caret exists only while the editor has the focus.
void CColorEdit::UpdateCaret(bool show)
{
    if (!m_hWnd)
        return;
    if (!show) {
        if (m_caretExists) {
            HideCaret();
            ::DestroyCaret();
            m_caretExists = false;
        }
        return;
    }
    // With the focus elsewhere nothing is made now; OnSetFocus calls this again.
    if (GetFocus() != this)
        return;
    const CPoint point = PointOfPosition(m_text.GetCaret());
    if (!m_caretExists) {
        // The caret is made once, 2 pixels wide and one line high; later calls only move it.
        CreateSolidCaret(2, std::max(1, ToDevice(m_lineHeight)));
        ShowCaret();
        m_caretExists = true;
    }
    SetCaretPos(point);
}

void CColorEdit::RefreshSelectionState()
{
    const bool selected = m_text.HasSelection();
    // Repaints only when the selection appears or disappears.
    if (selected != m_hadSelection)
        InvalidateChangedLines();
    m_hadSelection = selected;
}

// Repaints only the visible lines that would now paint differently from what
// they showed at their last paint.
void CColorEdit::InvalidateChangedLines()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // One extra line on each side, as PaintRect uses, so the range compared matches the range
    // painted.
    const int first = std::max(0, ToLogical(m_vOffset) / m_lineHeight - 1);
    const int last = ToLogical(m_vOffset + client.bottom) / m_lineHeight + 1;
    std::unordered_map<int, uint64_t> now;
    // Every line in range starts as kNoLine, so lines past the text's end compare as empty.
    for (int line = first; line <= last; ++line)
        now[line] = kNoLine;
    uint64_t hash = 0;
    WalkLines(first, last, [&](int line, const CString& text, const EditSegment& segment) {
        AddToSignature(hash, now, line, text, segment);
    });
    for (int line = first; line <= last; ++line) {
        const auto painted = m_signatures.find(line);
        // A line unchanged since its last paint is skipped. A line never painted has no entry and
        // is always repainted. m_signatures itself changes only when DrawLines paints.
        if (painted != m_signatures.end() && painted->second == now[line])
            continue;
        // The band reaches one pixel beyond the line on each side to cover rounding from metric
        // units.
        const CRect band(client.left, ToDevice(line * m_lineHeight) - m_vOffset - 1, client.right,
                         ToDevice((line + 1) * m_lineHeight) - m_vOffset + 1);
        InvalidateRect(&band, FALSE);
    }
}

void CColorEdit::AfterEdit()
{
    // Layout comes first: it may resize or scroll, clearing signatures. The changed lines and the
    // caret are then worked out against the final offsets.
    Layout();
    InvalidateChangedLines();
    UpdateCaret(true);
}

// Painting.

BOOL CColorEdit::OnEraseBkgnd(CDC*)
{
    // PaintRect fills the whole clip itself in the buffer, so erasing first would only add
    // flicker.
    return TRUE;
}

void CColorEdit::OnPaint()
{
    CPaintDC dc(this);
    const CRect clip(dc.m_ps.rcPaint);
    if (!clip.IsRectEmpty())
        PaintRect(&dc, clip);
}

void CColorEdit::PaintRect(CDC* dc, const CRect& clip)
{
    CBufferDC buffer(dc, clip);
    buffer.FillSolidRect(&clip, m_bkColor);
    buffer.SetMapMode(m_mapMode);
    buffer.SetWindowOrg(0, 0);
    // The buffer covers only the clip, so its origin is moved by the clip corner and the scroll
    // offsets. Logical (0,0) is then the text's first line start.
    buffer.SetViewportOrg(-clip.left - m_hOffset, -clip.top - m_vOffset);
    CFont* oldFont = buffer.SelectObject(&m_font);
    buffer.SetBkMode(TRANSPARENT);
    // Lines meeting the clip, one more on each side for the rounding of metric units.
    const int first = ToLogical(clip.top + m_vOffset) / m_lineHeight - 1;
    const int last = ToLogical(clip.bottom + m_vOffset) / m_lineHeight + 1;
    // Two line heights each side in logical units, so characters straddling the clip's left or
    // right edge are still measured and drawn.
    const int margin = 2 * m_lineHeight;
    DrawLines(&buffer, std::max(0, first), last, ToLogical(clip.left + m_hOffset) - margin,
              ToLogical(clip.right + m_hOffset) + margin);
    buffer.SelectObject(oldFont);
}

// Walks lines first..last (existing lines only) as they are painted: visit
// gets each line's segments, characters of one colour and selection state; a
// character outside the basic plane (four bytes) is a segment of its own.
// The runs are read from the start as the whole-text walk reads them: every
// run whose offset a character start has reached takes over in turn, and a
// run below the current run's offset ends the reading. Before the first run
// the text is black.
template <class Visit> void CColorEdit::WalkLines(int first, int last, Visit&& visit)
{
    const CEditLineBuffer& buffer = m_text.Buffer();
    // Lines past the text's end are dropped.
    last = std::min(last, buffer.GetLineCount() - 1);
    if (first > last)
        return;
    // Runs kept from an earlier text belong to that text, not to an uncoloured one.
    SyntaxRunCodec runs;
    // A negative colour key means no runs: all text draws black.
    runs.Attach(buffer.GetColourKey() >= 0 ? buffer.GetRunText() : nullptr);
    int nextOffset = 0, nextColour = 0, currentOffset = 0;
    COLORREF colour = 0;
    bool reading = runs.NextRun(nextOffset, nextColour);
    // Takes every pending run whose offset is at or before pos. Example: runs at 0 (blue), 5
    // (red), 12 (green); enter(7) takes 0 and 5, leaving red in effect with 12 pending. Runs
    // before line first are consumed by the first call.
    auto enter = [&](int pos) {
        while (reading && nextOffset <= pos) {
            if (nextOffset < currentOffset) {
                reading = false;
                break;
            }
            currentOffset = nextOffset;
            colour = COLORREF(nextColour);
            reading = runs.NextRun(nextOffset, nextColour);
        }
    };
    int pos = 0;
    for (int i = 0; i < first; ++i)
        pos += buffer.LineAt(i).GetLength() + 1;
    const EditPos start = m_text.SelectionStart(), end = m_text.SelectionEnd();
    auto inSelection = [&](int column, int line) {
        const EditPos here{ column, line };
        // The selection is half-open: from start up to, not including, end.
        return !(here < start) && here < end;
    };
    for (int line = first; line <= last; ++line) {
        const CString& text = buffer.LineAt(line);
        const int length = text.GetLength();
        for (int column = 0; column < length;) {
            enter(pos + column);
            EditSegment segment{ column, column, colour, inSelection(column, line) };
            while (column < length) {
                const int n = EditCharLength(text, column);
                // A segment's first character is always taken. A later one starts a new segment at
                // a four-byte character, at a selection edge, or at a colour change outside the
                // selection. Selected text all draws in m_selTextColor, so colours there do not
                // split it.
                if (column > segment.from) {
                    enter(pos + column);
                    if (n == 4 || inSelection(column, line) != segment.selected ||
                        (!segment.selected && colour != segment.colour))
                        break;
                }
                column += n;
                if (n == 4)
                    break;
            }
            segment.to = column;
            visit(line, text, segment);
        }
        // The empty end segment comes for every line, empty lines included. It carries colour 0
        // and no selection, and it is where the signature is stored.
        visit(line, text, EditSegment{ length, length, 0, false });
        pos += length + 1;
    }
}

void CColorEdit::DrawLines(CDC* dc, int first, int last, int left, int right)
{
    // In MM_HIMETRIC y grows upward, so lines are drawn at negative y.
    const int sign = m_mapMode == MM_HIMETRIC ? -1 : 1;
    std::vector<int> advances;
    int x = 0;
    // Every line in range starts as kNoLine, so lines past the text keep that mark. These are the
    // signatures InvalidateChangedLines compares against.
    for (int line = first; line <= last; ++line)
        m_signatures[line] = kNoLine;
    uint64_t hash = 0;
    WalkLines(first, last, [&](int line, const CString& text, const EditSegment& segment) {
        // x is the logical position along the line and restarts at each line's start.
        if (segment.from == 0)
            x = 0;
        AddToSignature(hash, m_signatures, line, text, segment);
        // The end segment, or any segment starting at or past right, only feeds the signature.
        if (segment.from == segment.to || x >= right)
            return;
        // Only the characters between left and right are measured and drawn:
        // a long line costs what the window shows of it.
        int from = segment.from;
        // Skips characters wholly left of left; a character straddling left is kept and drawn.
        while (from < segment.to && x < left) {
            const int n = EditCharLength(text, from);
            const int width = CharWidth(dc, text.GetString() + from, n);
            if (x + width > left)
                break;
            x += width;
            from += n;
        }
        const int y = sign * line * m_lineHeight, start = x;
        advances.clear();
        int to = from;
        // Measures characters until right. The widths go to ExtTextOut as advances, so the text is
        // placed at CharWidth's widths, the same ones the caret and hit tests use.
        while (to < segment.to && x < right) {
            const int n = EditCharLength(text, to);
            advances.push_back(CharWidth(dc, text.GetString() + to, n));
            x += advances.back();
            to += n;
        }
        // When the segment was cut off at right, x is set to right so the line's later segments
        // are skipped.
        if (to < segment.to)
            x = right;
        if (from == to)
            return;
        if (segment.selected)
            dc->FillSolidRect(start, y, x - start, sign * m_lineHeight, m_selBkColor);
        dc->SetTextColor(segment.selected ? m_selTextColor : segment.colour);
        const char* bytes = text.GetString() + from;
        const int count = to - from;
        // A segment that is one four-byte character is drawn with TextOut, without advances; any
        // other goes through ExtTextOut with the advances measured above.
        if (count == 4 && advances.size() == 1)
            dc->TextOut(start, y, bytes, count);
        else
            dc->ExtTextOut(start, y, 0, nullptr, bytes, UINT(count), advances.data());
    });
}

// Focus and input.

void CColorEdit::OnSize(UINT, int, int)
{
    // Metrics are taken again and the text laid out for the new size. A resize that Layout itself
    // causes does not lay out again.
    MeasureMetrics();
    Layout();
}

void CColorEdit::OnShowWindow(BOOL show, UINT)
{
    // The metrics are measured again each time the editor is shown.
    if (show)
        MeasureMetrics();
}

void CColorEdit::OnSetFocus(CWnd*)
{
    // The caret is made on focus, and the parent learns of the focus through EN_SETFOCUS.
    UpdateCaret(true);
    NotifyParent(EN_SETFOCUS);
}

void CColorEdit::OnKillFocus(CWnd*)
{
    // A drag cannot outlast the focus: the capture is released and the drag ended before the caret
    // goes.
    if (GetCapture() == this)
        ReleaseCapture();
    m_dragging = false;
    UpdateCaret(false);
    NotifyParent(EN_KILLFOCUS);
}

UINT CColorEdit::OnGetDlgCode()
{
    // Tab, Enter, Escape and arrows all reach OnKeyDown instead of being taken for dialog
    // navigation.
    return DLGC_WANTALLKEYS;
}

void CColorEdit::OnKeyDown(UINT key, UINT, UINT)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // The layer sends no Enter character for Ctrl+Enter: it breaks the line once.
    if (key == VK_RETURN && ctrl && m_text.GetWantReturn() && !m_text.IsReadOnly())
        PostMessage(WM_CHAR, '\r', 0);
    // Keys the text does not take go to default handling and skip the re-layout.
    if (!m_text.KeyDown(key, ctrl, shift, PageLines())) {
        Default();
        return;
    }
    AfterEdit();
}

void CColorEdit::OnChar(UINT ch, UINT, UINT)
{
    // Every character byte goes to the text; TypeByte decides what it does.
    m_text.TypeByte(static_cast<unsigned char>(ch));
    AfterEdit();
    Default();
}

void CColorEdit::OnLButtonDown(UINT flags, CPoint point)
{
    const EditPos pos = PositionOfPoint(point);
    m_dragging = true;
    SetFocus();
    // The capture lets moves outside the window keep extending the selection.
    SetCapture();
    m_text.MoveCaretTo(pos.column, pos.line);
    // With Shift the anchor stays, so the click extends the selection to the new caret.
    if (flags & MK_SHIFT) {
        InvalidateChangedLines();
    } else {
        m_text.MoveAnchorTo(pos.column, pos.line);
        RefreshSelectionState();
    }
    UpdateCaret(true);
}

void CColorEdit::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging)
        return;
    const EditPos pos = PositionOfPoint(point);
    // A move within the same character position changes nothing and repaints nothing.
    if (pos == m_text.GetCaret())
        return;
    m_text.MoveCaretTo(pos.column, pos.line);
    InvalidateChangedLines();
    UpdateCaret(true);
}

void CColorEdit::OnLButtonUp(UINT, CPoint)
{
    m_dragging = false;
    if (GetCapture() == this)
        ReleaseCapture();
}

void CColorEdit::OnLButtonDblClk(UINT, CPoint point)
{
    const EditPos pos = PositionOfPoint(point);
    // The drag ends so that a move after the double click keeps the word selection.
    m_dragging = false;
    SetFocus();
    m_text.SelectWordAt(pos.column, pos.line);
    InvalidateChangedLines();
    UpdateCaret(true);
}

// The chosen command comes back as WM_COMMAND, where the update handlers
// refuse a disabled one.
void CColorEdit::OnRButtonUp(UINT, CPoint point)
{
    SetFocus();
    ClientToScreen(&point);
    CExtMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (const ColorEditMenuItem& item : GetContextMenuItems())
        menu.AppendItem(item.name, 0, item.id, -1);
    menu.LoadImages(&GetCommandImages());
    // The editor owns the menu, so the chosen command comes back to it as WM_COMMAND.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, this);
}

void CColorEdit::OnContextMenu(CWnd*, CPoint)
{
    // Only takes the focus; the menu itself opens from OnRButtonUp.
    SetFocus();
}

// Scrolling, only with the scroll-bar options.

void CColorEdit::Scroll(int bar, int code, int pos)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(bar, &info))
        return;
    int& offset = bar == SB_VERT ? m_vOffset : m_hOffset;
    // The offsets are in device pixels. One step is one line vertically, one average character
    // horizontally.
    const int step = std::max(1, ToDevice(bar == SB_VERT ? m_lineHeight : m_charWidth));
    const int page = int(info.nPage);
    // Example: nMax 499 and page 300 give a largest offset of 200.
    const int maximum = std::max(0, info.nMax - page + 1);
    int target = offset;
    switch (code) {
    case SB_LINEUP: target -= step; break;
    case SB_LINEDOWN: target += step; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = maximum; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: target = pos; break;
    default: return;
    }
    target = std::max(0, std::min(target, maximum));
    if (target == offset)
        return;
    offset = target;
    UpdateCaret(false);
    // Scrolling moves every line on screen, so the signatures are dropped and the whole window
    // repainted. The caret is hidden meanwhile and placed again at the new offset.
    m_signatures.clear();
    Invalidate(FALSE);
    SetScrollPos(bar, target);
    UpdateCaret(true);
}

void CColorEdit::ScrollToLine(int line)
{
    // The line's top in device pixels becomes the first one shown.
    m_vOffset = std::max(0, line * std::max(1, ToDevice(m_lineHeight)));
    SetScrollPos(SB_VERT, m_vOffset);
    m_signatures.clear();
    Invalidate(FALSE);
}

// A long text runs past the 16 bits a scroll message carries.
void CColorEdit::OnHScroll(UINT code, UINT pos, CScrollBar*)
{
    // Only an editor made with the matching option scrolls.
    if (m_options & ColorEditHScroll)
        Scroll(SB_HORZ, int(code), GetThumbPosition(SB_HORZ, pos));
}

void CColorEdit::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (m_options & ColorEditVScroll)
        Scroll(SB_VERT, int(code), GetThumbPosition(SB_VERT, pos));
}

BOOL CColorEdit::OnMouseWheel(UINT flags, short delta, CPoint)
{
    // Shift or Ctrl with the wheel, or a wheel without a vertical bar, returns FALSE, leaving the
    // event unhandled here. Each notch scrolls one line, whatever the delta's size.
    if ((flags & (MK_SHIFT | MK_CONTROL)) || !(m_options & ColorEditVScroll) || !(GetStyle() & WS_VSCROLL))
        return FALSE;
    Scroll(SB_VERT, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

// Commands.

bool CColorEdit::CopyToClipboard()
{
    if (!OpenClipboard(m_hWnd))
        return false;
    // Without a selection the clipboard is closed unchanged and false returned.
    if (!m_text.HasSelection()) {
        CloseClipboard();
        return false;
    }
    const CString text = m_text.SelectedText();
    // One byte more than the text for its terminating zero, which the copy below includes.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, size_t(text.GetLength()) + 1);
    char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        if (block)
            GlobalFree(block);
        CloseClipboard();
        return false;
    }
    std::memcpy(bytes, text.GetString(), size_t(text.GetLength()) + 1);
    GlobalUnlock(block);
    EmptyClipboard();
    // On success the clipboard owns the block.
    const bool placed = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    return placed;
}

void CColorEdit::OnCopy()
{
    CopyToClipboard();
}

// The selection is deleted only once it is safely on the clipboard.
void CColorEdit::OnCut()
{
    if (m_text.IsReadOnly() || !CopyToClipboard())
        return;
    m_text.DeleteSelectionAction();
    AfterEdit();
}

void CColorEdit::OnPaste()
{
    if (m_text.IsReadOnly())
        return;
    // A wait cursor shows while the clipboard is read; the old cursor comes back at the end.
    const HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    std::string text;
    bool found = false;
    if (OpenClipboard(m_hWnd)) {
        if (HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
            if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
                // Reading stops at the first zero or at the block's end, whichever comes first.
                text.assign(bytes, strnlen(bytes, GlobalSize(block)));
                found = true;
                GlobalUnlock(block);
            }
        }
        CloseClipboard();
    }
    // The text is pasted only when clipboard text could be read.
    if (found) {
        m_text.Paste(text.c_str());
        AfterEdit();
    }
    ::SetCursor(old);
}

void CColorEdit::OnDelete()
{
    // Delete, Select All, Undo and Redo each go through AfterEdit like any other edit.
    m_text.DeleteCommand();
    AfterEdit();
}

void CColorEdit::OnSelectAll()
{
    m_text.SelectAll();
    AfterEdit();
}

void CColorEdit::OnUndo()
{
    m_text.Undo();
    AfterEdit();
}

void CColorEdit::OnRedo()
{
    m_text.Redo();
    AfterEdit();
}

void CColorEdit::OnUpdateNeedsSelection(CCmdUI* ui)
{
    // Copy and Cut are enabled only with a selection.
    ui->Enable(m_text.HasSelection());
}

void CColorEdit::OnUpdatePaste(CCmdUI* ui)
{
    // Paste is enabled whenever the clipboard offers text.
    ui->Enable(IsClipboardFormatAvailable(CF_TEXT));
}

void CColorEdit::OnUpdateAlways(CCmdUI* ui)
{
    // Delete and Select All are always enabled.
    ui->Enable(TRUE);
}

void CColorEdit::OnUpdateUndo(CCmdUI* ui)
{
    ui->Enable(m_text.CanUndo());
}

void CColorEdit::OnUpdateRedo(CCmdUI* ui)
{
    ui->Enable(m_text.CanRedo());
}

// The view in one file: opening and painting (into a buffer the size of the
// visible part), the caption strip, mouse and keys turned into page points for
// the controller, auto-scroll, zoom, the Edit commands, printing and the text
// editor's keys.
#include "App/VexalView.h"

#include "App/HelpSeam.h"
#include "App/ShellServices.h"
#include "App/UndoReplay.h"
#include "Controls/BufferDC.h"
#include "Controls/CommandImageList.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/ModelChanges.h"
#include "MemDB/UndoLog.h"
#include "MemDB/dbCursor.h"
#include "Platform/CommandIds.h"
#include "Platform/ControlIds.h"
#include "Platform/Dc.h"
#include "Platform/Cursor.h"
#include "Platform/FrameWnd.h"
#include "Platform/MessageMap.h"
#include "Platform/Messages.h"
#include "Platform/Print.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Platform/TickCount.h"
#include "Platform/WinApp.h"
#include "Pub/SYSConfig.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PageZoom.h"
#include "UML/Model/PlacementTool.h"
#include "UML/Model/ReadOnlyReason.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolClipboard.h"
#include "UML/Model/SymbolRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>

// The document template builds the view from this runtime class.
IMPLEMENT_DYNCREATE(CVexalView, CScrollView)

namespace {

// The fill of the client area outside the page.
const COLORREF kGrey = RGB(0x96, 0x96, 0x96);
// Timer IDs for auto-scroll. SetTimer returns the ID, so m_autoScrollTimer holds one of these or
// 0.
const UINT_PTR kScrollUpTimer = 1;
const UINT_PTR kScrollDownTimer = 2;
// Drags that start sooner after a press are taken for the press's jitter.
const DWORD kPressLockout = 100;
// The width in pixels of the bands along the top and bottom of the client area where a drag starts
// auto-scroll.
const int kAutoScrollBand = 6;
// The distance in page units that an arrow key moves the selection; with Ctrl held it becomes 25.
const int kArrowStep = 100;
// Exclusive-or with this tints the strip; a second drawing removes it.
const COLORREF kStripTint = 0x0A1E1E;
// The strip's icons are laid out from the right edge leftward, in this order. A command without an
// icon is skipped and takes no slot.
const UINT kStripCommands[] = {ID_ZOOM_IN,      ID_ZOOM_ACTUAL_SIZE, ID_ZOOM_OUT,
                               ID_WINDOW_CLOSE, ID_PAGE_NEXT,        ID_PAGE_PREV};
// The smallest zoom used for printing; the printer's extents scale the page the rest of the way.
const float kLeastZoom = 0.5f;
// Window extent of a scaled printed page: 100 inches in 0.01 mm, so that
// the viewport extent is 100 x the printer's dots per inch x the scale.
const int kPrintExtent = 254000;

// GetKeyState sets the sign bit while the key is down.
bool Held(int key) { return GetKeyState(key) < 0; }

} // namespace

BEGIN_MESSAGE_MAP(CVexalView, CScrollView)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_ZOOM_ACTUAL_SIZE, OnActualSize)
    ON_COMMAND(ID_PAGE_NEXT, OnNextPage)
    ON_COMMAND(ID_PAGE_PREV, OnForePage)
    ON_COMMAND(ID_EDIT_DELETE, OnEditDelete)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_COMMAND(ID_FILE_PRINT, OnPrintCommand)
    ON_COMMAND_RANGE(ID_NEW_SYMBOL_FIRST, ID_NEW_SYMBOL_LAST, OnNewSymbol)
    ON_EN_KILLFOCUS(IDC_INPLACE_EDITOR, OnEditorKillFocus)
    ON_WM_SIZE()
END_MESSAGE_MAP()

int CVexalView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A failing base creation fails the view.
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    {
        // The client context is scoped so that it is released before the editor is made; the draw
        // resources are measured against the screen.
        CClientDC dc(this);
        RebuildDrawResources(&dc);
    }
    LOGFONT font{};
    font.lfHeight = theSysConfig.m_nSmallFontSize;
    SafeStrCopy(font.lfFaceName, "Arial", sizeof font.lfFaceName);
    // The text editor starts at an empty rectangle and hidden. Its control ID routes EN_KILLFOCUS
    // to OnEditorKillFocus and lets PreTranslateMessage tell its keys apart.
    if (m_editor.Create(WS_CHILD | WS_VISIBLE, this, CRect(0, 0, 0, 0), IDC_INPLACE_EDITOR, 4, font, 0)) {
        m_editor.SetReadOnly(FALSE);
        m_editor.HideEdit();
    }
    m_editor.SetMapMode(MM_HIMETRIC);
    return 0;
}

// OnPaint fills the whole client area itself, so erasing it first would only flicker.
BOOL CVexalView::OnEraseBkgnd(CDC*) { return TRUE; }

// All drawing happens in OnPaint, into one buffer.
void CVexalView::OnDraw(CDC*) {}

bool CVexalView::OpenDiagram(int diagramId, int pageId)
{
    // Asking for the page already shown does nothing more and answers true; a page ID of 0 always
    // reopens, at the first page.
    if (m_controller && pageId != 0 && pageId == thePageState.PageId)
        return true;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    // An unknown diagram, or an ID of 0 or below, leaves the view as it was.
    if (diagramId <= 0 || c.SelectByKey("ID", diagramId) <= 0)
        return false;
    const ModelT diagram = *c.GetRecord();
    CDiagramController* controller = nullptr;
    // The controller is looked up by the diagram's type; without one the current diagram stays.
    if (!diagram.Type || !FindDiagramController(diagram.Type, controller) || !controller)
        return false;
    // The old controller's open edit is committed, with no context, before the controller is
    // replaced.
    if (m_controller)
        m_controller->CommitTextEdit(nullptr);
    m_controller = controller;
    m_diagramId = diagramId;
    // Every diagram opens at zoom 1.
    SetZoom(1.0f);
    SafeStrCopy(thePageState.Title, diagram.Name ? diagram.Name : "", sizeof thePageState.Title);
    m_controller->Attach(diagram.FID, diagramId, &m_editor);
    // The scroll sizes and position are reset only when the page opened (answer 0 or above); the
    // view repaints and answers true either way.
    if (m_controller->OpenPage(diagramId, pageId) >= 0) {
        UpdateScrollSizes();
        ScrollToPosition(CPoint(0, 0));
    }
    Invalidate(FALSE);
    return true;
}

void CVexalView::RefreshPage()
{
    if (!m_controller)
        return;
    // Reopens the page on view by its stored IDs, so rows it holds are read again, then schedules
    // a layout.
    if (thePageState.PageId > 0 && m_controller->OpenPage(thePageState.DiagramId, thePageState.PageId) >= 0)
        UpdateScrollSizes();
    m_controller->ScheduleLayout();
    Invalidate(FALSE);
}

void CVexalView::ShowModelChanges(const ModelChanges::Set& changes)
{
    if (!m_controller)
        return;
    // Repaints for a global change, a tree change, a change to the rows of the page on view, or a
    // change to the page's element.
    bool repaint = changes.everything || changes.tree || changes.pages.count(thePageState.PageId) ||
                   changes.Element(thePageState.PageId);
    ModelT element;
    // When the diagram's own element changed, its name is fetched again for the title.
    if (changes.Element(m_diagramId) && FetchElementById(m_diagramId, element)) {
        SafeStrCopy(thePageState.Title, element.Name ? element.Name : "", sizeof thePageState.Title);
        repaint = true;
    }
    // The GUIDs of the changed elements. A symbol whose Stereotype holds one of them is laid out
    // again, because its text follows that element; a symbol whose own GUID matches is only
    // repainted.
    std::unordered_set<std::string> guids;
    for (int id : changes.elements)
        if (FetchElementById(id, element) && element.GUID && *element.GUID)
            guids.insert(element.GUID);
    std::vector<int> relayout;
    if (changes.everything || !guids.empty()) {
        dbTypedCursor<SymbolT> symbols(&SymbolT::TableInfo);
        // The symbols of the page on view, selected by their page key. When everything changed,
        // every symbol with a non-empty stereotype is laid out again.
        if (symbols.SelectByKey("PID", thePageState.PageId) > 0)
            do {
                const std::string stereotype = symbols->Stereotype ? symbols->Stereotype : "";
                if (!stereotype.empty() && (changes.everything || guids.count(stereotype)))
                    relayout.push_back(symbols->ID);
                else if (symbols->GUID && guids.count(symbols->GUID))
                    repaint = true;
            } while (symbols.Next());
    }
    // The layout follows from the names stored: no Undo takes it back, and
    // the Redo side stays.
    UndoLog::Quiet derived;
    // Without a measuring context nothing is laid out, but the view still repaints, since relayout
    // is not empty.
    if (!relayout.empty())
        if (std::unique_ptr<CDC> dc = MeasuringDC())
            for (int id : relayout)
                RelayoutSymbol(id, dc.get());
    if (repaint || !relayout.empty())
        Invalidate(FALSE);
}

void CVexalView::CloseDiagram()
{
    // The strip closes even when no diagram is open.
    m_stripHeight = StripClosed;
    if (!m_controller)
        return;
    // The open edit is committed before the controller goes; afterward the scroll sizes follow the
    // client area.
    m_controller->CommitTextEdit(nullptr);
    m_controller = nullptr;
    m_diagramId = 0;
    UpdateScrollSizes();
    Invalidate(FALSE);
}

void CVexalView::UpdateScrollSizes()
{
    if (!m_controller || thePageState.PageIndex < 0) {
        // The bars go first, so the client size is taken without them.
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        CRect client;
        GetClientRect(&client);
        // The page, line and whole sizes all equal the client size, so no bar shows.
        SetScrollSizes(MM_TEXT, client.Size(), client.Size(), client.Size());
        return;
    }
    const int w = thePageState.PageWidth, h = thePageState.PageHeight;
    // The zoomed page is the whole size, half a page is one page step and an eighth of a page is
    // one line step. For example, a page 21000 wide at zoom 1 gives steps of 10500 and 2625.
    SetScrollSizes(MM_HIMETRIC, CSize(ZoomScale(w), ZoomScale(h)), CSize(ZoomScale(w / 2), ZoomScale(h / 2)),
                   CSize(ZoomScale(w / 8), ZoomScale(h / 8)));
}

// The page is drawn into a bitmap only as large as its visible part, so a
// huge page at zoom 2 never asks for a bitmap of the whole usable area.
void CVexalView::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CBufferDC buffer(&paint, client);
    buffer.FillSolidRect(&client, kGrey);
    if (!m_controller || thePageState.PageIndex < 0)
        return;
    const PageState& ps = thePageState;
    // The rectangles are in zoomed HIMETRIC units, with y negated because HIMETRIC y grows upward.
    CRect usable(ZoomScale(ps.EdgeX), -ZoomScale(ps.EdgeY), ZoomScale(ps.EdgeX + ps.UsableWidth),
                 -ZoomScale(ps.EdgeY + ps.UsableHeight));
    CRect page(0, 0, ZoomScale(ps.PageWidth), -ZoomScale(ps.PageHeight));
    {
        CClientDC measure(this);
        measure.SetMapMode(MM_HIMETRIC);
        // A fresh HIMETRIC client context converts both rectangles to device pixels without the
        // scroll offset, which is added below.
        measure.LPtoDP(&usable);
        measure.LPtoDP(&page);
    }
    usable.NormalizeRect();
    page.NormalizeRect();
    // A page narrower or shorter than the client area is centred. For example, a client 800 pixels
    // wide and a page 600 wide add 100 to x.
    CPoint offset = -GetDeviceScrollPosition();
    if (page.Width() < client.Width())
        offset.x += (client.Width() - page.Width()) / 2;
    if (page.Height() < client.Height())
        offset.y += (client.Height() - page.Height()) / 2;
    usable.OffsetRect(offset);
    page.OffsetRect(offset);
    m_usable = usable;
    // The last paint's device origin of the usable part is kept here and in m_usable; ScreenToPage
    // and the auto-scroll timer read it.
    thePageState.OriginX = usable.left;
    thePageState.OriginY = usable.top;

    const COLORREF background = theSysConfig.m_clrDiagramBg;
    CRect visiblePage;
    // The page background is filled only where the page meets the client area.
    if (visiblePage.IntersectRect(&page, &client))
        buffer.FillSolidRect(&visiblePage, background);
    CRect visible;
    CDC pageDc;
    CBitmap bitmap;
    // With no visible usable part, or when the context or bitmap cannot be made, the page contents
    // are skipped, but the strip is still drawn.
    if (visible.IntersectRect(&usable, &client) && pageDc.CreateCompatibleDC(&buffer)
        && bitmap.CreateCompatibleBitmap(&buffer, visible.Width(), visible.Height())) {
        CBitmap* old = pageDc.SelectObject(&bitmap);
        pageDc.FillSolidRect(0, 0, visible.Width(), visible.Height(), background);
        pageDc.SetMapMode(MM_HIMETRIC);
        // Shifts the drawing so that the usable part's corner lands at its offset from the visible
        // part. For example, usable.left -200 and visible.left 0 give an x origin of -200.
        pageDc.SetViewportOrg(usable.left - visible.left, usable.top - visible.top);
        m_controller->DrawPage(&pageDc);
        // The copy reads device pixels: the page's mapping would move it.
        pageDc.SetMapMode(MM_TEXT);
        pageDc.SetViewportOrg(0, 0);
        buffer.BitBlt(visible.left, visible.top, visible.Width(), visible.Height(), &pageDc, 0, 0, SRCCOPY);
        pageDc.SelectObject(old);
    }
    // The strip is drawn last, over the page.
    DrawCaptionStrip(&buffer, client);
}

bool CVexalView::IsCaptionStripOpen() const { return m_stripHeight == StripOpen; }

void CVexalView::DrawCaptionStrip(CDC* dc, const CRect& client)
{
    if (!IsCaptionStripOpen())
        return;
    CPen pen(PS_SOLID, 1, kStripTint);
    CBrush brush(kStripTint);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int oldRop = dc->SetROP2(R2_XORPEN);
    // The tint runs from the client top down to the open strip's height.
    dc->Rectangle(client.left, client.top, client.right, StripOpen);
    dc->SetROP2(oldRop);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    // The hot spots are rebuilt on each paint, so HitCaptionStrip tests what the last paint drew.
    m_hotSpots.clear();
    CCommandImageList& icons = GetCommandImages();
    for (UINT command : kStripCommands) {
        CommandImageInfo info;
        if (!icons.Lookup(command, info))
            continue;
        // For a client right edge of 800, the first icon sits at x 779 and the next at 759, each
        // 16 pixels square.
        const CPoint at(client.right - 21 - 20 * int(m_hotSpots.size()), client.top + 5);
        icons.Draw(dc, info.image, at, ILD_NORMAL);
        m_hotSpots.push_back({CRect(at, CSize(16, 16)), command});
    }
}

bool CVexalView::TrackCaptionStrip(UINT nFlags, CPoint point)
{
    // While the left button is down the strip is not tracked, so drags reach the page.
    if (nFlags & MK_LBUTTON)
        return false;
    ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_ARROW));
    CRect client;
    GetClientRect(&client);
    // The strip opens when the pointer enters the shorter closed band and stays open while the
    // pointer is within the taller open band. The 6 pixels at each side and the top 3 pixels are
    // outside it.
    const bool across = point.x > 6 && point.x < client.right - 6;
    const int band = IsCaptionStripOpen() ? StripOpen : StripClosed;
    // True tells OnMouseMove that the move belongs to the strip.
    if (across && point.y > 3 && point.y <= band) {
        if (!IsCaptionStripOpen()) {
            m_stripHeight = StripOpen;
            Invalidate(FALSE);
        }
        return true;
    }
    if (IsCaptionStripOpen()) {
        m_stripHeight = StripClosed;
        Invalidate(FALSE);
    }
    return false;
}

bool CVexalView::HitCaptionStrip(CPoint point)
{
    // With the strip open, every press is taken as the strip's, even one that misses all icons.
    if (!IsCaptionStripOpen())
        return false;
    UINT command = 0;
    for (const HotSpot& spot : m_hotSpots) {
        if (spot.rect.PtInRect(point)) {
            command = spot.command;
            break;
        }
    }
    // Closing the window is sent to the parent frame; every other strip command is sent to the
    // view's own message map.
    if (command == ID_WINDOW_CLOSE) {
        if (CWnd* frame = GetParentFrame())
            frame->SendMessage(WM_COMMAND, command);
    } else if (command) {
        SendMessage(WM_COMMAND, command);
    }
    return true;
}

std::unique_ptr<CDC> CVexalView::MeasuringDC()
{
    // The caller owns the context. It is null when the client context has no device handle, and it
    // is set to HIMETRIC with the normal font, as painting uses.
    auto dc = std::make_unique<CClientDC>(this);
    if (!dc->GetSafeHdc())
        return nullptr;
    dc->SetMapMode(MM_HIMETRIC);
    dc->SelectObject(&DrawResources::NormalFont);
    return dc;
}

std::unique_ptr<CDC> CVexalView::ScreenToPage(POINT& point)
{
    std::unique_ptr<CDC> dc = MeasuringDC();
    if (!dc)
        return nullptr;
    // Client pixels are made relative to the usable part's corner, converted to HIMETRIC, flipped
    // so that y grows downward, then divided by the zoom; at zoom 2 a drag of a given length
    // covers half the page distance.
    POINT p{point.x - m_usable.left, point.y - m_usable.top};
    dc->DPtoLP(&p);
    p.y = -p.y;
    ZoomUnscalePoint(p);
    point = p;
    return dc;
}

std::unique_ptr<CDC> CVexalView::EditablePoint(POINT& point)
{
    // Null means the page cannot be edited; every mouse handler then leaves the controller alone.
    if (!m_controller || thePageState.ReadOnlyPage)
        return nullptr;
    return ScreenToPage(point);
}

void CVexalView::TakeAnswer(int answer)
{
    // Every answer from ModelChanged through BendPointRemoved in the controller's order marks the
    // diagram modified, and any answer other than NoChange repaints.
    if (answer >= CDiagramController::ModelChanged && answer <= CDiagramController::BendPointRemoved)
        theShellHooks.MarkModified(thePageState.DiagramId, 1);
    if (answer != CDiagramController::NoChange)
        Invalidate(FALSE);
}

void CVexalView::SayPlacementRefused() const
{
    ModelT diagram;
    if (!FetchElementById(thePageState.DiagramId, diagram))
        return;
    // The refusal gives the page's own reason, or a general one when there is none.
    const char* reason = ReadOnlyReason(diagram.ID);
    OutputMessage("Cannot place a symbol on \"" + std::string(diagram.Name ? diagram.Name : "") +
                  "\": " + (reason ? reason : "its page is read-only"));
}

void CVexalView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CScrollView::OnLButtonDown(nFlags, point);
    // A press on the open strip never reaches the page.
    if (m_controller && HitCaptionStrip(point))
        return;
    POINT p = point;
    std::unique_ptr<CDC> dc = EditablePoint(p);
    // On a page that cannot be edited, the refusal is reported only when a placement tool kind is
    // chosen; the view takes the focus either way.
    if (!dc) {
        if (m_controller && PlacementTool::GetKind())
            SayPlacementRefused();
        TakeFocus();
        return;
    }
    UndoLog::NewGroup();
    // The capture keeps the moves and the release coming while the pointer is outside the view.
    SetCapture();
    const int answer = m_controller->OnMouseDown(nFlags, p, dc.get());
    TakeFocus();
    if (answer != CDiagramController::NoChange) {
        TakeAnswer(answer);
        // The press time is set only when the press changed something, and moves within
        // kPressLockout milliseconds of it are ignored.
        m_pressTime = GetTickCount();
    }
}

void CVexalView::OnMouseMove(UINT nFlags, CPoint point)
{
    CScrollView::OnMouseMove(nFlags, point);
    // The strip is tracked before the page sees the move.
    if (!m_controller || TrackCaptionStrip(nFlags, point))
        return;
    // A read-only page gets neither moves nor auto-scroll.
    if (thePageState.ReadOnlyPage) {
        ::SetCursor(AfxGetApp()->LoadStandardCursor(IDC_ARROW));
        return;
    }
    if (nFlags & MK_LBUTTON) {
        CRect client;
        GetClientRect(&client);
        UINT_PTR timer = 0;
        // Leaving both bands stops the timer; switching from one band to the other restarts it in
        // the new direction every 100 milliseconds.
        if (point.y > client.bottom - kAutoScrollBand)
            timer = kScrollDownTimer;
        else if (point.y < client.top + kAutoScrollBand)
            timer = kScrollUpTimer;
        if (timer == 0)
            StopAutoScroll();
        else if (timer != m_autoScrollTimer) {
            StopAutoScroll();
            m_autoScrollTimer = SetTimer(timer, 100);
        }
    }
    POINT p = point;
    std::unique_ptr<CDC> dc = ScreenToPage(p);
    if (!dc)
        return;
    UndoLog::NewGroup();
    // The unsigned subtraction keeps the lockout correct across a tick count wrap.
    if (GetTickCount() - m_pressTime > kPressLockout)
        TakeAnswer(m_controller->OnMouseMove(nFlags, p, dc.get()));
}

// The usable rectangle is the last paint's, so each step paints before the
// next one compares it with the client area.
void CVexalView::OnTimer(UINT_PTR nIDEvent)
{
    CRect client;
    GetClientRect(&client);
    // Scrolling goes on only while the usable part still reaches past the client edge in that
    // direction; otherwise the timer stops.
    if (nIDEvent == kScrollDownTimer && client.bottom < m_usable.bottom)
        ScrollBy(SB_VERT, SB_LINEDOWN);
    else if (nIDEvent == kScrollUpTimer && m_usable.top < client.top)
        ScrollBy(SB_VERT, SB_LINEUP);
    else
        StopAutoScroll();
    UpdateWindow();
}

void CVexalView::StopAutoScroll()
{
    if (m_autoScrollTimer)
        KillTimer(m_autoScrollTimer);
    // 0 marks that no timer runs.
    m_autoScrollTimer = 0;
}

void CVexalView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CScrollView::OnLButtonUp(nFlags, point);
    StopAutoScroll();
    // The capture is released only when the view holds it.
    if (GetCapture() == this)
        ReleaseCapture();
    POINT p = point;
    std::unique_ptr<CDC> dc = EditablePoint(p);
    if (!dc)
        return;
    UndoLog::NewGroup();
    TakeAnswer(m_controller->OnMouseUp(nFlags, p, dc.get()));
}

void CVexalView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CScrollView::OnLButtonDblClk(nFlags, point);
    POINT p = point;
    std::unique_ptr<CDC> dc = EditablePoint(p);
    if (!dc)
        return;
    SetFocus();
    m_controller->OnDoubleClick(nFlags, p, dc.get());
}

void CVexalView::OnRButtonUp(UINT nFlags, CPoint point)
{
    CScrollView::OnRButtonUp(nFlags, point);
    POINT p = point;
    std::unique_ptr<CDC> dc = EditablePoint(p);
    if (!dc)
        return;
    UndoLog::NewGroup();
    // The controller hit-tests the page point, while the menu opens at the screen point; a true
    // answer repaints.
    CPoint screen = point;
    ClientToScreen(&screen);
    SetFocus();
    if (m_controller->OnContextMenu(nFlags, p, dc.get(), this, screen))
        Invalidate(FALSE);
}

void CVexalView::OnNewSymbol(UINT nID)
{
    if (m_controller && !thePageState.ReadOnlyPage)
        PlacementTool::SelectKind(int(nID) - 2023);
}

void CVexalView::ApplyZoom(float zoom)
{
    // When SetZoom refuses the value, nothing else happens.
    if (!m_controller || !SetZoom(zoom))
        return;
    m_controller->CommitTextEdit(nullptr);
    UpdateScrollSizes();
    Invalidate(FALSE);
}

// The zoom moves in steps of 0.25, so zoom 1 becomes 1.25 or 0.75.
void CVexalView::OnZoomIn() { ApplyZoom(GetZoom() + 0.25f); }
void CVexalView::OnZoomOut() { ApplyZoom(GetZoom() - 0.25f); }
void CVexalView::OnActualSize() { ApplyZoom(1.0f); }

// The pages of one diagram may differ in size.
void CVexalView::OnNextPage() { ShowTurnedPage(m_controller && m_controller->NextPage()); }
void CVexalView::OnForePage() { ShowTurnedPage(m_controller && m_controller->PrevPage()); }

// The page sizes are reset only when a page actually turned.
void CVexalView::ShowTurnedPage(bool turned)
{
    if (turned) {
        UpdateScrollSizes();
        Invalidate(FALSE);
    }
}

bool CVexalView::CanEdit()
{
    if (!m_controller)
        return false;
    // With no project open, each Edit command says so in the Messages pane and does nothing.
    if (ProjectStore::IsClosed()) {
        OutputMessage(LoadResString(IDS_NO_PROJECT_OPENED).GetString());
        return false;
    }
    return true;
}

void CVexalView::MoveSelection(int dx, int dy)
{
    if (!m_controller || thePageState.ReadOnlyPage)
        return;
    std::unique_ptr<CDC> dc = MeasuringDC();
    if (!dc)
        return;
    // Ctrl quarters the step, so 100 becomes 25.
    if (Held(VK_CONTROL)) {
        dx >>= 2;
        dy >>= 2;
    }
    UndoLog::NewGroup();
    // The diagram is marked modified only when something moved.
    if (m_controller->MoveSelection(dc.get(), dx, dy)) {
        theShellHooks.MarkModified(thePageState.DiagramId, 1);
        Invalidate(FALSE);
    }
}

// A read-only page keeps its symbols: Delete, Cut and Paste do nothing
// there, as the mouse does.
void CVexalView::OnEditDelete()
{
    if (!CanEdit() || thePageState.ReadOnlyPage)
        return;
    std::unique_ptr<CDC> dc = MeasuringDC();
    if (!dc)
        return;
    UndoLog::NewGroup();
    // Shift is passed to the controller's delete; the property pane is cleared because the item it
    // showed may be gone.
    if (m_controller->DeleteSelection(Held(VK_SHIFT), dc.get())) {
        theShellHooks.MarkModified(thePageState.DiagramId, 1);
        PropertyPaneClear();
        Invalidate(FALSE);
    }
}

void CVexalView::OnEditSelectAll()
{
    if (CanEdit() && m_controller->SelectAll())
        Invalidate(FALSE);
}

void CVexalView::OnEditCopy()
{
    if (!CanEdit())
        return;
    if (std::unique_ptr<CDC> dc = MeasuringDC())
        CopySymbols(this, dc.get(), m_controller);
}

void CVexalView::OnEditCut()
{
    if (!CanEdit() || thePageState.ReadOnlyPage)
        return;
    // OnEditDelete checks the page again before deleting.
    OnEditCopy();
    OnEditDelete();
}

void CVexalView::OnEditPaste()
{
    if (!CanEdit() || thePageState.ReadOnlyPage)
        return;
    // Repaints only when at least one symbol was pasted.
    if (PasteSymbols(this) > 0)
        Invalidate(FALSE);
}

void CVexalView::OnEditUndo() { ReplayUndoLog(false); }
void CVexalView::OnEditRedo() { ReplayUndoLog(true); }

BOOL CVexalView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Help Topics with lParam 0 (a menu or accelerator, not a control) is answered for the current
    // symbol.
    if (LOWORD(wParam) == ID_HELP_TOPICS && lParam == 0) {
        OnHelpTopics();
        return TRUE;
    }
    return CScrollView::OnCommand(wParam, lParam);
}

void CVexalView::OnHelpTopics()
{
    const HitSymbol* current = m_controller ? m_controller->GetCurrentSymbol() : nullptr;
    // Without a current symbol the topic is shown with a null type.
    ShowHelpTopicOf(current ? current->type : nullptr);
}

void CVexalView::OnPrintCommand()
{
    if (!m_controller)
        return;
    m_controller->CommitTextEdit(nullptr);
    // Printing runs at zoom 1. The zoom and scroll position are restored afterward, unless the
    // diagram closed in the meantime.
    const float zoom = GetZoom();
    const CPoint scrolled = GetScrollPosition();
    ApplyZoom(1.0f);
    OnFilePrint();
    if (!m_controller)
        return;
    SetZoom(zoom);
    UpdateScrollSizes();
    ScrollToPosition(scrolled);
    Invalidate(FALSE);
}

BOOL CVexalView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (m_controller) {
        m_controller->CountPages();
        // At least one page is offered. The page state is saved so that OnEndPrinting can bring
        // back the page that was shown.
        pInfo->SetMaxPage(UINT(std::max(thePageState.PageCount, 1)));
        m_shownState = thePageState;
    }
    return DoPreparePrinting(pInfo);
}

// Text on the printer is measured as on screen, by a view context as its
// attribute context, so that it lays out as it shows.
void CVexalView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (!m_controller)
        return;
    CScrollView::OnPrepareDC(pDC, pInfo);
    if (!pInfo)
        return;
    pDC->SetAttribDC(pDC->m_hDC);
    // The screen context lives in a member until OnEndPrinting, since the printer context measures
    // text through it.
    m_printScreenDc = std::make_unique<CClientDC>(this);
    m_printScreenDc->SetMapMode(MM_HIMETRIC);
    m_printScreenDc->SelectObject(&DrawResources::NormalFont);
    pDC->SetAttribDC(m_printScreenDc->m_hDC);
    pDC->SetMapMode(MM_HIMETRIC);
    pDC->SelectObject(&DrawResources::NormalFont);
    DEVMODE* mode = pInfo->m_pPD->GetDevMode();
    // The page and orientation are set only for a printing context that has a device mode.
    if (!pDC->IsPrinting() || !mode)
        return;
    // The print dialog's page numbers start at 1 and the controller's indexes at 0; a page it
    // cannot go to ends the printing.
    if (!m_controller->GoToPage(int(pInfo->m_nCurPage) - 1)) {
        pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    mode->dmFields |= DM_ORIENTATION;
    // Taller pages print in portrait; square and wider pages print in landscape.
    mode->dmOrientation = short(thePageState.PageWidth < thePageState.PageHeight ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
    pDC->ResetDC(mode);
    // ResetDC drops the mapping mode, so it is set again.
    pDC->SetMapMode(MM_HIMETRIC);
    PlacePrintedPage(pDC);
}

// Sizes come from the printer itself, in its own dots per inch: the device
// mode's print quality may be a negative draft code. A page that needs a
// zoom below the least one is scaled the rest of the way by the printer
// context's extents.
void CVexalView::PlacePrintedPage(CDC* printer)
{
    const HDC device = printer->m_hDC;
    // Clamped at 1 so that the divisions below never divide by zero.
    const int dpiX = std::max(::GetDeviceCaps(device, LOGPIXELSX), 1);
    const int dpiY = std::max(::GetDeviceCaps(device, LOGPIXELSY), 1);
    // Device units to hundredths of a millimetre, computed in 64 bits. For example, 4960 dots at
    // 600 dpi give 20997.
    auto hundredths = [device](int index, int dpi) { return int(int64_t(::GetDeviceCaps(device, index)) * 2540 / dpi); };
    const int physicalWidth = hundredths(PHYSICALWIDTH, dpiX);
    const int physicalHeight = hundredths(PHYSICALHEIGHT, dpiY);
    const int offsetX = hundredths(PHYSICALOFFSETX, dpiX);
    const int offsetY = hundredths(PHYSICALOFFSETY, dpiY);
    // The printable area takes the left and top offsets as margins on both sides.
    const int printableWidth = physicalWidth - 2 * offsetX;
    const int printableHeight = physicalHeight - 2 * offsetY;
    const PageState& ps = thePageState;
    // The factor that fits the usable area into the printable one. For example, usable 28000 by
    // 19000 on printable 19000 by 27700 gives min(0.678, 1.458) = 0.678.
    const float scale = std::min(float(printableWidth) / float(std::max(ps.UsableWidth, 1)),
                                 float(printableHeight) / float(std::max(ps.UsableHeight, 1)));
    int x = 0, y = 0;
    if (scale >= 1.0f) {
        SetZoom(1.0f);
        // At scale 1 or above the page prints at actual size: centred when it fits with both
        // margins, otherwise with its edge moved back by the offset.
        x = ps.PageWidth + 2 * offsetX < physicalWidth ? ps.EdgeX + (printableWidth - ps.PageWidth) / 2
                                                       : ps.EdgeX - offsetX;
        y = ps.PageHeight + 2 * offsetY < physicalHeight ? ps.EdgeY + (printableHeight - ps.PageHeight) / 2
                                                         : ps.EdgeY - offsetY;
    } else {
        // Scale 0.3 gives zoom 0.5 and extra 0.6, so the viewport extent is 100 times the dpi
        // times 0.6 against a window extent of 254000. At scale 0.678 the extra is 1 and the
        // mapping stays HIMETRIC.
        SetZoom(std::max(scale, kLeastZoom));
        const double extra = double(scale) / double(GetZoom());
        if (extra < 1.0) {
            printer->SetMapMode(MM_ANISOTROPIC);
            printer->SetWindowExt(kPrintExtent, kPrintExtent);
            printer->SetViewportExt(int(std::lround(dpiX * 100 * extra)), -int(std::lround(dpiY * 100 * extra)));
        }
    }
    // x is negated and y is not, because HIMETRIC y grows upward. Below scale 1 both are 0.
    printer->SetWindowOrg(-x, y);
}

void CVexalView::OnPrint(CDC* pDC, CPrintInfo*)
{
    if (m_controller)
        m_controller->DrawPage(pDC);
}

void CVexalView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // The printer context measures with its own handle again before the screen context is
    // released.
    pDC->SetAttribDC(pDC->m_hDC);
    m_printScreenDc.reset();
    if (m_controller) {
        // The controller goes back to the page that was shown, and the page state is restored from
        // the copy taken in OnPreparePrinting.
        m_controller->GoToPage(m_shownState.PageIndex);
        thePageState = m_shownState;
    }
    CScrollView::OnEndPrinting(pDC, pInfo);
}

void CVexalView::OnPrintFailed(const char* text) { OutputMessage(text); }

// Without a diagram the scroll sizes follow the client area.
void CVexalView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    if (!m_controller)
        UpdateScrollSizes();
}

BOOL CVexalView::PreTranslateMessage(MSG* pMsg)
{
    // Keys are intercepted only with a diagram on a writable page. Keys in the editor go to
    // EditorKey, keys in the view to ViewKey, and a true answer stops the key there.
    if (pMsg->message == WM_KEYDOWN && m_controller && !thePageState.ReadOnlyPage) {
        const UINT key = UINT(pMsg->wParam);
        if (pMsg->hwnd == m_editor.GetSafeHwnd() ? EditorKey(key) : pMsg->hwnd == GetSafeHwnd() && ViewKey(key))
            return TRUE;
    }
    return CScrollView::PreTranslateMessage(pMsg);
}

// The focus went from the text editor to another window: the edit ends
// there as Enter ends it, so no later commit writes its text over a change
// made meanwhile.
void CVexalView::OnEditorKillFocus()
{
    // Only a visible editor has an edit to end.
    if (!m_controller || !m_editor.IsWindowVisible())
        return;
    UndoLog::NewGroup();
    std::unique_ptr<CDC> dc = MeasuringDC();
    if (m_controller->CommitTextEdit(dc.get()))
        Invalidate(FALSE);
}

bool CVexalView::EditorKey(UINT key)
{
    UndoLog::NewGroup();
    // Enter ends the edit unless the editor takes Return itself. Escape ends it through
    // CommitTextEdit with no context. Every other key stays with the editor.
    if (key == VK_RETURN && !m_editor.GetWantReturn()) {
        std::unique_ptr<CDC> dc = MeasuringDC();
        if (m_controller->CommitTextEdit(dc.get()))
            Invalidate(FALSE);
        TakeFocus();
        return true;
    }
    if (key == VK_ESCAPE) {
        m_controller->CommitTextEdit(nullptr);
        Invalidate(FALSE);
        TakeFocus();
        return true;
    }
    return false;
}

void CVexalView::TakeFocus()
{
    // The focus is left with the editor while it is visible.
    CWnd* focus = GetFocus();
    if (focus != this && !(focus == &m_editor && m_editor.IsWindowVisible()))
        SetFocus();
}

bool CVexalView::ViewKey(UINT key)
{
    // The arrow keys move the selection when something is selected and scroll otherwise; Page Up
    // and Page Down always scroll.
    const bool selected = m_controller->GetSelectionCount() > 0;
    switch (key) {
    case VK_PRIOR: ScrollBy(SB_VERT, SB_PAGEUP); return true;
    case VK_NEXT: ScrollBy(SB_VERT, SB_PAGEDOWN); return true;
    case VK_LEFT: selected ? MoveSelection(-kArrowStep, 0) : ScrollBy(SB_HORZ, SB_LINEUP); return true;
    case VK_UP: selected ? MoveSelection(0, -kArrowStep) : ScrollBy(SB_VERT, SB_LINEUP); return true;
    case VK_RIGHT: selected ? MoveSelection(kArrowStep, 0) : ScrollBy(SB_HORZ, SB_LINEDOWN); return true;
    case VK_DOWN: selected ? MoveSelection(0, kArrowStep) : ScrollBy(SB_VERT, SB_LINEDOWN); return true;
    default: return false;
    }
}

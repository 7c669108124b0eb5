// The mouse gestures of a diagram page: selecting, moving, resizing, moving a
// label, dragging line ends and bend points, placing symbols and lines with
// the placement tool and dropping elements from the model browser.
#include "UML/Model/DiagramController.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/CommandIds.h"
#include "Platform/Cursor.h"
#include "Platform/Messages.h"
#include "Platform/StringIds.h"
#include "Pub/DiagramCursors.h"
#include "Pub/TextPool.h"
#include "UML/Model/HotSpotList.h"
#include "UML/Model/LineNodes.h"
#include "UML/Model/LinePath.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PlacementTool.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

// Diagram cursor indexes.
enum {
    // Indexes handed to SetCursorIndex. OnMouseMove also passes the DropRefused or DropAllowed
    // mode value straight to SetCursorIndex, so those mode values serve as cursor indexes too.
    ArrowCursor = 0,
    AddBendCursor = 2,
    RemoveBendCursor = 3,
    LineEndCursor = 6,
    LineTargetCursor = 7,
    ResizeCursor = 8,
};

// A null pointer counts as empty text, so SameText(nullptr, "") is true.
bool SameText(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Asks the registry for the prototype of the row's Type. The result is null when the lookup leaves
// it unset.
CSymbol* PrototypeOf(const SymbolT& row)
{
    CSymbol* prototype = nullptr;
    FindMetaclass(row.Type, prototype);
    return prototype;
}

// Takes the corners in stored order, without normalising them, so left may exceed right.
RECT BoxOf(const SymbolT& row)
{
    return RECT{row.x1, row.y1, row.x2, row.y2};
}

// The move d cut short where it would take the extent past an edge of the
// usable page; it never turns back what already lies beyond one.
SIZE KeptOnPage(const RECT& extent, SIZE d)
{
    // Only the direction of travel is checked. With w 1000, extent.right 950 and d.cx 80, d.cx
    // becomes 50. With extent.right already 1020, d.cx becomes max(0, -20) = 0. A move back toward
    // the page is left as it is.
    const int w = thePageState.UsableWidth, h = thePageState.UsableHeight;
    if (d.cx > 0 && extent.right + d.cx > w)
        d.cx = std::max(0, w - static_cast<int>(extent.right));
    if (d.cx < 0 && extent.left + d.cx < 0)
        d.cx = std::min(0, -static_cast<int>(extent.left));
    if (d.cy > 0 && extent.bottom + d.cy > h)
        d.cy = std::max(0, h - static_cast<int>(extent.bottom));
    if (d.cy < 0 && extent.top + d.cy < 0)
        d.cy = std::min(0, -static_cast<int>(extent.top));
    return d;
}

// The symbol a press on the hit selects: a new-member band stands for its box.
int SelectedIdOf(const SymbolT& hit)
{
    // A positive ID is the symbol itself; otherwise the hit is a band and its FID names the box.
    return hit.ID > 0 ? hit.ID : hit.FID;
}

bool IsSelected(int id)
{
    SymbolT row;
    // The selected bit is read afresh from the store, not from the cached Current, and an id of 0
    // or below is never selected.
    return id > 0 && FetchSymbolById(id, row) && (row.ItemState & SYMBOL_CHECKED);
}

// An in-place edit renames the element the symbol shows, or adds a member
// to its box's element: never a read-only one, as the browser and the
// property pane refuse to change one.
bool EditChangesReadOnly(const SymbolT& hit)
{
    // A symbol marked read-only refuses the edit, as does one whose element, found by GUID, is
    // fixed. When no element is found, only the symbol's own bit counts.
    ModelT element;
    return (hit.ItemState & SYMBOL_READONLY) ||
           (FetchElementByGuid(hit.GUID, element) && (element.ItemState & ITEM_FIXED));
}

} // namespace

void CDiagramController::SetCursorIndex(int index)
{
    // The index is kept so the controller knows which cursor is showing.
    cursorIndex_ = index;
    SetCursor(GetDiagramCursor(index));
}

bool CDiagramController::LoadCurrent(int id)
{
    SymbolT row;
    // On failure Current is left as it was.
    if (!FetchSymbolById(id, row))
        return false;
    Current.Set(row);
    return true;
}

void CDiagramController::RefreshCurrent()
{
    // Re-reads the row after the store changed so Current's coordinates and state match it. A
    // cleared Current, or a band with no ID of its own, is skipped.
    if (Current.rec.ID > 0)
        LoadCurrent(Current.rec.ID);
}

int CDiagramController::OnMouseDown(UINT flags, POINT point, CDC* dc)
{
    // An open in-place edit is written back first, because the press below may replace Current.
    // Its result decides the return value when nothing else changes.
    const bool committed = CommitTextEdit(dc);
    Mode = Idle;
    HotHandle = -1;
    lineSourceAccepted_ = false;
    pressOnSelected_ = false;
    // Tracking starts as a zero-size rectangle at the press, which is where a rubber band grows
    // from.
    CurrentPoint = pressPoint_ = point;
    Tracking = RECT{point.x, point.y, point.x, point.y};

    // A handle acts on the symbol that drew it, whichever symbol was current.
    int owner = 0;
    // Handles are tested before symbols, so a handle lying over another symbol still wins.
    const int handle = HotSpotList::Hit(point, &owner);
    if (handle >= 0 && LoadCurrent(owner)) {
        HotHandle = handle;
        if (Current.rec.MSC == MSC_LINE) {
            // Handles 0 and 1 are the line ends, so only a higher handle is a bend point that Ctrl
            // removes. No drag mode is set, so the release is handled as a click.
            if ((flags & MK_CONTROL) && handle > 1) {
                RemoveLineNode(Current.rec.ID, handle);
                RelayoutSymbol(Current.rec.ID, dc);
                RefreshCurrent();
                return BendPointRemoved;
            }
            BeginLineEndDrag(handle);
            Mode = DragLineEnd;
            return NoChange;
        }
        // A resize tracks from the stored box. Handle 0 later drags x1,y1 and any other handle
        // drags x2,y2.
        Tracking = BoxOf(Current.rec);
        Mode = ResizeBox;
        return NoChange;
    }

    // HitTest refills Current with whatever lies under the press, or leaves no hit.
    const bool hit = HitTest(point, Current);
    // This is recorded before the selection is cleared below, so OnMouseUp can tell whether the
    // symbol was already selected before this press.
    pressOnSelected_ = hit && IsSelected(SelectedIdOf(Current.rec));
    // The selection is kept only for a Ctrl-press on an unselected symbol without the placement
    // tool. Pressing one of several selected symbols therefore collapses the selection, and the
    // code further down selects that symbol alone.
    if (SelectionCount > 0 && (PlacementTool::GetKind() || !hit || (Current.rec.ItemState & SYMBOL_CHECKED) ||
                               !(flags & MK_CONTROL))) {
        SetSelection(thePageState.PageId, false, -1);
        // The cached copy is made to match the cleared store, so the check further down re-selects
        // the pressed symbol.
        Current.rec.ItemState = static_cast<int16_t>(Current.rec.ItemState & ~SYMBOL_CHECKED);
    }
    if (PlacementTool::GetKind()) {
        PlaceSymbol(dc, point, hit);
        return SymbolCreated;
    }
    // Ctrl-pressing the body of a line adds a bend point at the press.
    if (hit && (flags & MK_CONTROL) && Current.rec.MSC == MSC_LINE && Current.rec.ID > 0) {
        AddLineNode(Current.rec.ID, point);
        RelayoutSymbol(Current.rec.ID, dc);
        RefreshCurrent();
        return SymbolCreated;
    }
    // A committed text edit alone already counts as a model change.
    const int unchanged = committed ? ModelChanged : NoChange;
    if (!hit) {
        Mode = RubberBand;
        return unchanged;
    }
    if (Current.rec.ID > 0) {
        // Pressing a box outside its text moves the selection, and pressing a line's label moves
        // that label. Pressing a box's text or a line off its label leaves the mode Idle, so the
        // release can open the text editor.
        const bool inText = PointInTextBox(point, Current.rec);
        if (Current.rec.MSC != MSC_LINE && !inText) {
            Tracking = BoxOf(Current.rec);
            Mode = MoveBoxes;
        } else if (Current.rec.MSC == MSC_LINE && inText) {
            Tracking = RECT{Current.rec.tx1, Current.rec.ty1, Current.rec.tx2, Current.rec.ty2};
            Mode = MoveLabel;
        }
        // SetSelection with this ID marks only this row. Other rows stay selected only after a
        // Ctrl-press.
        if (!(Current.rec.ItemState & SYMBOL_CHECKED)) {
            SetSelection(thePageState.PageId, true, Current.rec.ID);
            Current.rec.ItemState = static_cast<int16_t>(Current.rec.ItemState | SYMBOL_CHECKED);
            theShellHooks.PropertyPaneShow(Current.rec.ID, false);
            return SelectionChanged;
        }
    } else if (Current.rec.FID > 0 && SetSelection(thePageState.PageId, true, Current.rec.FID) > 0) {
        theShellHooks.PropertyPaneShow(Current.rec.FID, false);
        return SelectionChanged;
    }
    return unchanged;
}

void CDiagramController::UpdateHoverCursor(UINT flags, POINT point)
{
    int cursor = ArrowCursor;
    // Handles are only looked up while something is selected.
    if (SelectionCount > 0) {
        int owner = 0;
        const int handle = HotSpotList::Hit(point, &owner);
        SymbolT row;
        if (handle >= 0 && FetchSymbolById(owner, row)) {
            HotHandle = handle;
            if (row.MSC != MSC_LINE)
                cursor = ResizeCursor;
            else
                cursor = (flags & MK_CONTROL) && handle > 1 ? RemoveBendCursor : LineEndCursor;
        } else if (Current.rec.MSC == MSC_LINE && Current.rec.ID > 0 && (flags & MK_CONTROL) &&
                   HitTestLine(point, Current.rec, nullptr)) {
            cursor = AddBendCursor;
        }
    }
    SetCursorIndex(cursor);
}

void CDiagramController::TrackLineEnd(POINT point)
{
    // Only line-end drags are previewed. The drag modes are set only from handles, so HotHandle is
    // 0 or above there.
    if (Mode != DragLineEnd || HotHandle < 0)
        return;
    // Bend points (handle 2 and up) keep their cursor, because they connect to nothing.
    if (HotHandle <= 1) {
        HitSymbol scratch;
        CSymbol* line = PrototypeOf(Current.rec);
        // A scratch hit is used so that Current stays the dragged line. The cursor tells whether a
        // symbol under the pointer, or one of its containers, would take the line end.
        const bool accepted = line && HitTest(point, scratch) && FindConnectTarget(scratch, line, false);
        SetCursorIndex(accepted ? LineTargetCursor : LineEndCursor);
    }
}

int CDiagramController::OnMouseMove(UINT flags, POINT point, CDC*)
{
    // The previous point gives the step since the last move event.
    const POINT previous = CurrentPoint;
    CurrentPoint = point;
    if (!(flags & MK_LBUTTON)) {
        UpdateHoverCursor(flags, point);
        return NoChange;
    }
    // While an element is dragged from the browser, HitTest overwrites Current. The drop is
    // allowed by a meta rule of the symbol under the pointer, or of the page kind when nothing is
    // hit.
    if (PlacementTool::GetDraggedElement()) {
        const char* metaclass = PlacementTool::GetMetaclassName();
        const bool hit = HitTest(point, Current);
        Mode = DropRefused;
        if (hit ? FindMetaRuleSymbol(Current.rec.Type, metaclass, nullptr)
                : KindPrototype && FindMetaRuleSymbol(KindPrototype->GetMetaName(), metaclass, nullptr))
            Mode = DropAllowed;
        SetCursorIndex(Mode);
        return NoChange;
    }
    // A move event without movement changes nothing.
    if (point.x == previous.x && point.y == previous.y)
        return NoChange;
    const int dx = point.x - previous.x, dy = point.y - previous.y;
    switch (Mode) {
    case RubberBand:
        SetCursorIndex(ArrowCursor);
        // Current is cleared while banding so that no symbol stays current.
        Current.Clear();
        Tracking.right = point.x;
        Tracking.bottom = point.y;
        return BandChanged;
    case MoveBoxes:
    case MoveLabel:
        // Only Tracking follows the pointer. The store changes at release, by the total offset
        // from pressPoint_.
        Tracking.left += dx;
        Tracking.right += dx;
        Tracking.top += dy;
        Tracking.bottom += dy;
        return ModelChanged;
    case ResizeBox:
        (HotHandle == 0 ? Tracking.left : Tracking.right) = point.x;
        (HotHandle == 0 ? Tracking.top : Tracking.bottom) = point.y;
        return ModelChanged;
    default:
        // Line-end drags, new lines and any other mode land here. TrackLineEnd returns at once
        // unless the mode is DragLineEnd.
        TrackLineEnd(point);
        return ModelChanged;
    }
}

int CDiagramController::OnMouseUp(UINT, POINT point, CDC* dc)
{
    CurrentPoint = point;
    // A release finishes a new line, then a drop, then an ordinary gesture. The first two report
    // SymbolCreated when they took the release, and FinishNewLine does so whenever the placement
    // tool has a kind.
    int result = FinishNewLine(dc, point);
    if (result != SymbolCreated)
        result = FinishDrop(point, dc);
    if (result != SymbolCreated) {
        // A release at the press point is a click even in a drag mode. A box pressed and released
        // in place is a click although its mode is MoveBoxes.
        const bool click = Mode == Idle || (point.x == pressPoint_.x && point.y == pressPoint_.y);
        CSymbol* prototype = PrototypeOf(Current.rec);
        // An owner element is sought only when the release falls in the current symbol's text box.
        const int owner = prototype && PointInTextBox(point, Current.rec)
                              ? prototype->GetOwnerElement(Current.rec, thePageState.DiagramId)
                              : 0;
        // Only a symbol selected before the press opens its text: a first
        // click selects, so that Delete and Copy reach the symbol.
        if (click && owner && pressOnSelected_ && !EditChangesReadOnly(Current.rec)) {
            BeginTextEdit(owner, point, Current.rec, dc, prototype);
            result = NoChange;
        } else if (click) {
            // A press that set a mode may have changed the selection.
            result = Mode != Idle ? SelectionChanged : NoChange;
        } else {
            result = ModelChanged;
            switch (Mode) {
            case RubberBand:
                RubberBandSelect(thePageState.PageId);
                result = BandChanged;
                break;
            case MoveBoxes:
                // The offset is taken from the press, not from Tracking. A box pressed at x 100
                // and released at x 140 moves 40.
                MoveSelection(dc, point.x - pressPoint_.x, point.y - pressPoint_.y);
                break;
            case MoveLabel:
                MoveLabelOf(dc, point.x - pressPoint_.x, point.y - pressPoint_.y, Current.rec.ID);
                break;
            case DragLineEnd:
            case DrawNewLine:
                // With no prototype for the row, nothing is dropped and nothing is reported.
                if (CSymbol* line = PrototypeOf(Current.rec))
                    DropLineEnd(line, point, dc);
                else
                    result = NoChange;
                break;
            case ResizeBox: {
                // The delta runs from the stored corner to the tracked one. With x2 200 and
                // Tracking.right 260, delta.cx is 60.
                const POINT corner = HotHandle == 0 ? POINT{Current.rec.x1, Current.rec.y1}
                                                    : POINT{Current.rec.x2, Current.rec.y2};
                const SIZE delta = HotHandle == 0 ? SIZE{Tracking.left - corner.x, Tracking.top - corner.y}
                                                  : SIZE{Tracking.right - corner.x, Tracking.bottom - corner.y};
                // The dragged corner stops at the page's edge as a moved box does, so that
                // the page shows the whole of the stored box.
                const RECT onPage = ResizeMoves(Current.rec, HotHandle)
                                        ? MovedExtent(Current.rec)
                                        : RECT{corner.x, corner.y, corner.x, corner.y};
                ResizeSymbol(Current.rec.ID, KeptOnPage(onPage, delta), HotHandle, dc);
                break;
            }
            default:
                break;
            }
            // Re-read Current so that its coordinates match the stored result.
            RefreshCurrent();
        }
    }
    // Gesture state is reset so that the next hover and press start from Idle. pressOnSelected_ is
    // set afresh on each press or double-click instead.
    Mode = Idle;
    CurrentPoint = pressPoint_ = POINT{0, 0};
    Tracking = RECT{0, 0, 0, 0};
    lineSourceAccepted_ = false;
    return result;
}

int CDiagramController::OnDoubleClick(UINT flags, POINT point, CDC* dc)
{
    // An open edit is committed before the double-click acts.
    CommitTextEdit(dc);
    HitSymbol scratch;
    // This needs the shell's locate hook and a symbol that shows an element, i.e. a non-empty
    // guid.
    if (HitTest(point, scratch) && theShellHooks.LocateElement && scratch.guid[0]) {
        dbTypedCursor<ModelT> element(&ModelT::TableInfo);
        if (element.SelectByKey("GUID", scratch.guid) > 0) {
            int id = element->ID;
            // With Ctrl and a non-empty Use reference, the element that Use names is located
            // instead, when it is found.
            if ((flags & MK_CONTROL) && element->Use && *element->Use) {
                dbTypedCursor<ModelT> used(&ModelT::TableInfo);
                if (used.SelectByKey("GUID", element->Use) > 0)
                    id = used->ID;
            }
            theShellHooks.LocateElement(id);
        }
        // The pair's first click selected the symbol: the release edits its text.
        pressOnSelected_ = IsSelected(SelectedIdOf(scratch.rec));
        return SelectionChanged;
    }
    // A double-click off any symbol acts as an ordinary press.
    return OnMouseDown(flags, point, dc);
}

bool CDiagramController::OnContextMenu(UINT, POINT point, CDC*, CWnd* owner, POINT screen)
{
    HitSymbol scratch;
    // A band has no ID of its own, so it gets only the page entries.
    const bool onSymbol = HitTest(point, scratch) && scratch.rec.ID > 0;
    menu_.clear();
    if (onSymbol) {
        // Marks only this row and leaves other selected rows selected, so Copy, Cut and Delete act
        // on it together with them.
        SetSelection(thePageState.PageId, true, scratch.rec.ID);
        menu_.push_back({ID_EDIT_COPY, 0, {}});
        menu_.push_back({ID_EDIT_CUT, 0, {}});
    }
    // Paste and Select All are offered everywhere; Delete sits after Paste, and only on a symbol.
    menu_.push_back({ID_EDIT_PASTE, 0, {}});
    if (onSymbol)
        menu_.push_back({ID_EDIT_DELETE, 0, {}});
    menu_.push_back({ID_EDIT_SELECT_ALL, 0, {}});
    // A submenu with no command of its own, titled by IDS_ZOOM, holding zoom in, zoom out and
    // actual size.
    menu_.push_back({0, IDS_ZOOM, {{ID_ZOOM_IN, 0, {}}, {ID_ZOOM_OUT, 0, {}}, {ID_ZOOM_ACTUAL_SIZE, 0, {}}}});
    theShellHooks.TrackContextMenu(menu_, owner, screen);
    return true;
}

void CDiagramController::BeginLineEndDrag(int handle)
{
    // Tracking is filled with the fixed neighbours of the dragged point. For handle 2 and up,
    // before and after are the neighbouring nodes, falling back to the line's start or end. Handle
    // 2 is node 0: its before is x1,y1, and its after is node 1, or x2,y2 when node 1 does not
    // exist.
    const SymbolT& line = Current.rec;
    POINT before{line.x1, line.y1}, after{line.x2, line.y2};
    int x = 0, y = 0;
    if (handle >= 2) {
        const int node = handle - 2;
        if (node > 0 && GetLineNode(line.Nodes, x, y, node - 1))
            before = POINT{x, y};
        if (GetLineNode(line.Nodes, x, y, node + 1))
            after = POINT{x, y};
        Tracking = RECT{before.x, before.y, after.x, after.y};
    } else if (handle == 1) {
        Tracking.left = GetLineNode(line.Nodes, x, y, -1) ? x : line.x1;
        Tracking.top = GetLineNode(line.Nodes, x, y, -1) ? y : line.y1;
    } else {
        Tracking.left = GetLineNode(line.Nodes, x, y, 0) ? x : line.x2;
        Tracking.top = GetLineNode(line.Nodes, x, y, 0) ? y : line.y2;
    }
}

bool CDiagramController::FindConnectTarget(HitSymbol& record, CSymbol* line, bool isSource)
{
    // A hit on no symbol of its own (a member band) starts at its container.
    SymbolT row = record.rec;
    // A band starts at its box, and a band with no box fails.
    if (row.ID <= 0 && !(row.FID > 0 && FetchSymbolById(row.FID, row)))
        return false;
    // Records the IDs visited, so a loop in the FID chain ends the walk instead of spinning.
    std::unordered_set<int> seen;
    for (;;) {
        // The first symbol up the chain that accepts this end replaces record, so the caller then
        // works with it.
        if (line->CanConnect(row, isSource)) {
            record.Set(row);
            return true;
        }
        // The walk stops on a repeated ID, a top-level row or a container that cannot be fetched.
        if (!seen.insert(row.ID).second || row.FID <= 0 || !FetchSymbolById(row.FID, row))
            return false;
    }
}

// Walks up from the hit to the first symbol whose type has a meta rule for the prototype's
// metaclass. prototype is read and may be replaced, so it must be non-null on entry.
bool CDiagramController::FindContainer(HitSymbol& record, CSymbol*& prototype)
{
    // A hit on no symbol of its own (a member band) starts at its container.
    SymbolT row = record.rec;
    if (row.ID <= 0 && !(row.FID > 0 && FetchSymbolById(row.FID, row)))
        return false;
    std::unordered_set<int> seen;
    char symbol[65];
    for (;;) {
        if (FindMetaRuleSymbol(row.Type, prototype->GetMetaName(), symbol)) {
            record.Set(row);
            // The rule names the metaclass to draw inside this container. When it differs, the
            // prototype is swapped for that one, and the walk fails if that metaclass is not
            // registered.
            if (std::strcmp(symbol, prototype->GetMetaName()) == 0)
                return true;
            CSymbol* shown = nullptr;
            if (!FindMetaclass(symbol, shown))
                return false;
            prototype = shown;
            return true;
        }
        if (!seen.insert(row.ID).second || row.FID <= 0 || !FetchSymbolById(row.FID, row))
            return false;
    }
}

void CDiagramController::FinishNewSymbol(int id, CDC* dc)
{
    // The symbol is coloured before layout, so the layout works on the coloured row.
    ColourNewSymbol(id);
    RelayoutSymbol(id, dc);
}

void CDiagramController::PlaceSymbol(CDC* dc, POINT point, bool hit)
{
    CSymbol* prototype = nullptr;
    // An unregistered metaclass ends the placement tool.
    if (!FindMetaclass(PlacementTool::GetMetaclassName(), prototype)) {
        PlacementTool::Reset();
        return;
    }
    const SymbolT* container = nullptr;
    if (hit) {
        // A line tool must press on a symbol that accepts a source. Tracking's left and top then
        // keep that point, and Advance moves the tool on to the step FinishNewLine checks as
        // LineStarted. A press anywhere else resets the tool.
        if (prototype->GetMsc() == MSC_LINE) {
            if (PlacementTool::GetMode() == PlacementTool::LineKind && FindConnectTarget(Current, prototype, true)) {
                Tracking = RECT{point.x, point.y, point.x, point.y};
                Mode = DrawNewLine;
                HotHandle = 1;
                lineSourceAccepted_ = true;
                PlacementTool::Advance();
            } else {
                PlacementTool::Reset();
            }
            return;
        }
        // A box placed on a symbol goes into an accepting container, which may change the
        // prototype. With no such container, placement ends.
        if (!FindContainer(Current, prototype)) {
            PlacementTool::Reset();
            return;
        }
        container = &Current.rec;
    }
    // CurrentPoint was set to the press in OnMouseDown, so both points passed here are the press.
    const int id = prototype->CreateSymbol(CurrentPoint, point, thePageState.PageId, nullptr, dc, nullptr, container);
    if (id > 0)
        FinishNewSymbol(id, dc);
    // The tool advances even when creation yields no ID.
    PlacementTool::Advance();
}

int CDiagramController::FinishNewLine(CDC* dc, POINT point)
{
    // Without a placement kind, the release goes on to FinishDrop.
    if (!PlacementTool::GetKind())
        return NoChange;
    CSymbol* prototype = nullptr;
    // Only a source this very gesture accepted may start the line: the line
    // prototype still remembers sources of earlier gestures.
    if (PlacementTool::GetMode() == PlacementTool::LineStarted && lineSourceAccepted_ &&
        FindMetaclassByIndex(PlacementTool::GetKind(), prototype) && HitTest(point, Current) &&
        FindConnectTarget(Current, prototype, false)) {
        // The line runs from the source point saved at the press to the release, and the target
        // row is passed as the last argument.
        const int id = prototype->CreateSymbol(POINT{Tracking.left, Tracking.top}, point, thePageState.PageId,
                                               nullptr, dc, nullptr, &Current.rec);
        if (id > 0)
            FinishNewSymbol(id, dc);
    }
    // Whenever a kind is set, the release is reported as SymbolCreated, so OnMouseUp does no
    // ordinary handling.
    PlacementTool::Advance();
    return SymbolCreated;
}

int CDiagramController::FinishDrop(POINT point, CDC* dc)
{
    const int dragged = PlacementTool::GetDraggedElement();
    if (!dragged)
        return NoChange;
    // The drag ends first, so that every early return below still leaves the tool reset.
    PlacementTool::Reset();
    ModelT element;
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("ID", dragged) <= 0)
            return SymbolCreated;
        // The row is copied inside its own scope, so the cursor is gone before any symbol is made.
        element = *c.GetRecord();
    }
    // The texts are copied: the element row may move while symbols are made.
    const std::string name = element.Name ? element.Name : "", guid = element.GUID ? element.GUID : "";
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(element.Type, prototype))
        return SymbolCreated;
    const SymbolT* container = nullptr;
    // The hit result is ignored: with no hit, FindContainer fails and the page itself is the
    // target.
    HitTest(point, Current);
    if (FindContainer(Current, prototype)) {
        // Dropping an element onto a symbol of that same element does nothing.
        if (SameText(Current.rec.GUID, guid.c_str()))
            return SymbolCreated;
        container = &Current.rec;
    } else {
        char symbol[65];
        // On the page, the rule of the page kind's model name picks the symbol metaclass for the
        // element's type.
        if (!KindPrototype || !FindMetaRuleSymbol(KindPrototype->GetModelName(), element.Type, symbol) ||
            !FindMetaclass(symbol, prototype))
            return SymbolCreated;
    }
    // Both points are the release point.
    const int id = prototype->CreateSymbol(CurrentPoint, CurrentPoint, thePageState.PageId, name.c_str(), dc,
                                           guid.c_str(), container);
    SymbolT row;
    oid_t oid = 0;
    if (id <= 0 || !FetchSymbolById(id, row, &oid))
        return SymbolCreated;
    // When the new symbol shows another GUID than the dragged one, the code goes on only if that
    // GUID names an existing element.
    if (!SameText(row.GUID, guid.c_str())) {
        dbTypedCursor<ModelT> shown(&ModelT::TableInfo);
        if (!row.GUID || !*row.GUID || shown.SelectByKey("GUID", row.GUID) <= 0)
            return SymbolCreated;
    }
    {
        // The dragged element is fetched again, because its row may have moved while the symbol
        // was made.
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("ID", dragged) > 0)
            prototype->SyncFromElement(*c.GetRecord(), row, oid);
    }
    FinishNewSymbol(id, dc);
    return SymbolCreated;
}

void CDiagramController::DropLineEnd(CSymbol* prototype, POINT point, CDC* dc)
{
    // A new line's release arrives here too and stops, since only a dragged end or bend point is
    // reconnected.
    if (Mode != DragLineEnd || HotHandle < 0)
        return;
    SymbolT row;
    oid_t oid = 0;
    if (!FetchSymbolById(Current.rec.ID, row, &oid))
        return;
    HitSymbol scratch;
    const SymbolT* target = nullptr;
    // An end released on a symbol needs a container up the chain that accepts it, otherwise the
    // whole drop is abandoned. Released on empty page, an end gets no target, and bend points
    // never get one.
    if (HotHandle <= 1 && HitTest(point, scratch)) {
        if (!FindConnectTarget(scratch, prototype, HotHandle == 0))
            return;
        target = &scratch.rec;
    }
    // TextPool is reset before and after the connect and layout.
    TextPool.Reset();
    // Each step runs only if the one before succeeded, so a failed connect or layout writes
    // nothing.
    if (prototype->ConnectLineEnd(row, target, point, dc, HotHandle) && prototype->Layout(row, dc, target) &&
        MemDbUpdate(&SymbolT::TableInfo, &row, oid))
        RefreshCurrent();
    TextPool.Reset();
}

bool CDiagramController::MoveSelection(CDC* dc, int dx, int dy)
{
    struct Moved {
        int id, fid;
        RECT extent;
    };
    std::vector<Moved> rows;
    std::unordered_set<int> selected;
    {
        dbQueryText q;
        // The rows are selected by page and by an ItemState of at least SYMBOL_CHECKED.
        int page = thePageState.PageId, state = SYMBOL_CHECKED, line = MSC_LINE;
        q.Append(dbFragText, "PID=").Append(dbFragInt4, &page);
        q.Append(dbFragText, " and ItemState>=").Append(dbFragInt4, &state);
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0)
            do {
                selected.insert(c->ID);
                // Every selected ID is remembered for the nesting test. Lines and rows without a
                // prototype are not moved here.
                if (c->MSC != line && PrototypeOf(*c.GetRecord()))
                    rows.push_back(Moved{c->ID, c->FID, MovedExtent(*c.GetRecord())});
            } while (c.Next());
    }
    bool moved = false;
    for (const Moved& m : rows) {
        // A symbol inside a selected symbol moves with it, once.
        bool insideSelected = false;
        std::unordered_set<int> seen{m.id};
        SymbolT up;
        // The walk up the FID chain stops at the top, at a repeated ID or at a missing row.
        for (int fid = m.fid; fid > 0 && seen.insert(fid).second && FetchSymbolById(fid, up); fid = up.FID)
            if (selected.count(fid)) {
                insideSelected = true;
                break;
            }
        if (insideSelected)
            continue;
        // Each symbol is clamped by its own extent. With dx 80, a box whose right edge is 30 short
        // of the page edge moves 30, while the others move 80.
        const SIZE d = KeptOnPage(m.extent, SIZE{dx, dy});
        if (d.cx || d.cy) {
            MoveSymbol(m.id, dc, d);
            moved = true;
        }
    }
    // True when at least one symbol moved.
    return moved;
}

void CDiagramController::MoveLabelOf(CDC*, int dx, int dy, int id)
{
    SymbolT row;
    oid_t oid = 0;
    if (!FetchSymbolById(id, row, &oid))
        return;
    // The label is kept within the page. With tx2 980, w 1000 and dx 30, dx becomes 20, and a
    // label reaching an edge is set exactly on it.
    const int w = thePageState.UsableWidth, h = thePageState.UsableHeight;
    if (row.tx2 + dx >= w)
        dx = w - row.tx2;
    if (row.tx1 + dx <= 0)
        dx = -row.tx1;
    if (row.ty1 + dy <= 0)
        dy = -row.ty1;
    if (row.ty2 + dy >= h)
        dy = h - row.ty2;
    // Clearing the autolayout bit keeps the moved position as it is.
    row.ItemState = static_cast<int16_t>(row.ItemState & ~SYMBOL_AUTOLAYOUT);
    // sterey moves with the label's vertical shift.
    row.sterey += dy;
    row.ty1 += dy;
    row.ty2 += dy;
    row.tx1 += dx;
    row.tx2 += dx;
    MemDbUpdate(&SymbolT::TableInfo, &row, oid);
}

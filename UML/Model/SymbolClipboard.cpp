// The copy plans, renders and places the block, bitmap and picture on the
// clipboard; the paste reads the block image by image in one undo group,
// leaving out a symbol whose element no longer exists, and has each symbol's
// prototype insert its copy.
#include "UML/Model/SymbolClipboard.h"

#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Clipboard.h"
#include "Platform/Dc.h"
#include "Platform/GlobalMemory.h"
#include "Platform/MetaFileDc.h"
#include "Platform/Wnd.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/LinePath.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PageZoom.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolPlacement.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The border, in page units, left around the copied area on every side of the bitmap and picture.
// An area 1000 wide gives an image 1000 + 2*300 = 1600 wide before zoom.
const int kMargin = 300;

void Unite(RECT& into, const RECT& r, bool& empty)
{
    // The corners are sorted first, so a rectangle given with right < left or bottom < top still
    // counts: {50,80,10,20} becomes {10,20,50,80}.
    const RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
    // The first rectangle replaces into outright, so the starting {0,0,0,0} never pulls the union
    // toward the origin.
    if (empty) {
        into = n;
        empty = false;
        return;
    }
    into.left = std::min(into.left, n.left);
    into.top = std::min(into.top, n.top);
    into.right = std::max(into.right, n.right);
    into.bottom = std::max(into.bottom, n.bottom);
}

// What one copy takes: the symbol IDs in block order, the block size and
// the page area they cover.
struct CopyPlan {
    std::vector<int> ids;
    // The block starts with the theDbName header, so its size counts that header before any image.
    size_t size = DbNameSize;
    RECT area{0, 0, 0, 0};
    bool empty = true;

    void Add(const SymbolT& row)
    {
        ids.push_back(row.ID);
        size += MemDbImageSize(&SymbolT::TableInfo, &row);
        // Add unites only the text rectangle; each caller unites the shape bounds itself.
        Unite(area, RECT{row.tx1, row.ty1, row.tx2, row.ty2}, empty);
    }
    // The nested symbols of a box, depth-first; a loop of owners ends.
    void AddNested(int id, std::vector<int>& path)
    {
        // path holds the owners of the current descent only. An ID already on it means the FIDs
        // form a loop, so that branch is dropped instead of recursing forever.
        if (std::find(path.begin(), path.end(), id) != path.end())
            return;
        path.push_back(id);
        // The children are gathered and their cursor closed before any of them is fetched or
        // recursed into, so no cursor stays open across the nested lookups.
        std::vector<int> children;
        {
            dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
            if (c.SelectByKey("FID", id) > 0)
                do
                    children.push_back(c->ID);
                while (c.Next());
        }
        for (int child : children) {
            SymbolT row;
            // A child that cannot be fetched is skipped together with everything nested in it.
            if (!FetchSymbolById(child, row))
                continue;
            Add(row);
            Unite(area, RECT{row.x1, row.y1, row.x2, row.y2}, empty);
            AddNested(child, path);
        }
        path.pop_back();
    }
};

CopyPlan PlanCopy(int pageId)
{
    std::vector<int> selected;
    {
        // An ItemState at or above SYMBOL_CHECKED counts as selected. FID=0 keeps the query to
        // top-level symbols; nested ones come in through AddNested.
        int state = SYMBOL_CHECKED;
        dbQueryText q;
        q.Append(dbFragText, "PID=").Append(dbFragInt4, &pageId);
        q.Append(dbFragText, " and FID=0 and ItemState>=").Append(dbFragInt4, &state);
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0)
            do
                selected.push_back(c->ID);
            while (c.Next());
    }
    CopyPlan plan;
    for (int id : selected) {
        SymbolT row;
        CSymbol* prototype = nullptr;
        // A symbol that vanished, or whose Type has no registered metaclass, stays out of the plan
        // and so out of the block.
        if (!FetchSymbolById(id, row) || !FindMetaclass(row.Type, prototype))
            continue;
        RECT bounds{row.x1, row.y1, row.x2, row.y2};
        plan.Add(row);
        // A line takes its drawn extent in place of its x/y box and brings no nested symbols. Any
        // other symbol brings every symbol nested in it.
        if (prototype->GetMsc() == MSC_LINE) {
            GetSymbolExtent(row, bounds);
        } else {
            std::vector<int> path;
            plan.AddNested(id, path);
        }
        Unite(plan.area, bounds, plan.empty);
    }
    return plan;
}

// A context drawing the page area with kMargin around it from its top-left.
void PrepareFrame(CDC* dc, const RECT& area)
{
    dc->SetMapMode(MM_HIMETRIC);
    // In MM_HIMETRIC y grows upward, so the page's top is negated. The origin sits kMargin above
    // and to the left of the area, so the area lands kMargin in from the image corner.
    dc->SetWindowOrg(ZoomScale(area.left - kMargin), -ZoomScale(area.top - kMargin));
    PrepareSymbolDC(dc);
}

} // namespace

UINT SymbolClipboardFormat()
{
    // The format is registered on the first call and kept for the process, so every later call
    // returns the same ID.
    static const UINT format = RegisterClipboardFormat("VexalUMLClipboardSym");
    return format;
}

bool CopySymbols(CWnd* view, CDC* viewDc, CDiagramController* controller)
{
    const CopyPlan plan = PlanCopy(thePageState.PageId);
    // With no selection, or a clipboard that cannot be opened, nothing is emptied.
    if (plan.ids.empty() || !OpenClipboard(view ? view->m_hWnd : nullptr))
        return false;
    // From here on the clipboard's earlier contents are gone, even if a later step fails.
    EmptyClipboard();

    const int width = plan.area.right - plan.area.left + 2 * kMargin;
    const int height = plan.area.bottom - plan.area.top + 2 * kMargin;
    CDC memory;
    CBitmap bitmap;
    CBitmap* oldBitmap = nullptr;
    CMetaFileDC picture;
    // Each failure in this part only leaves the bitmap or the picture off the clipboard; the block
    // is still written.
    const bool haveMemory = memory.CreateCompatibleDC(viewDc) != FALSE;
    bool haveBitmap = false, havePicture = false;
    if (haveMemory) {
        SIZE pixels{ZoomScale(width), ZoomScale(height)};
        memory.SetMapMode(MM_HIMETRIC);
        // The zoomed HIMETRIC size is turned into pixels. Because y grows upward, cy comes out
        // negative, hence the abs below.
        memory.LPtoDP(&pixels);
        haveBitmap = bitmap.CreateCompatibleBitmap(viewDc, std::abs(int(pixels.cx)), std::abs(int(pixels.cy))) != FALSE;
        if (haveBitmap) {
            oldBitmap = memory.SelectObject(&bitmap);
            // The fill is done in pixels under MM_TEXT, then PrepareFrame puts HIMETRIC back for
            // drawing.
            memory.SetMapMode(MM_TEXT);
            memory.FillSolidRect(0, 0, std::abs(int(pixels.cx)), std::abs(int(pixels.cy)), theSysConfig.m_clrDiagramBg);
            PrepareFrame(&memory, plan.area);
        }
        const RECT frame{0, 0, ZoomScale(width), ZoomScale(height)};
        // The metafile uses memory as its reference context and a frame in hundredths of a
        // millimetre, matching HIMETRIC. It is made even when the bitmap failed.
        havePicture = picture.CreateEnhanced(&memory, nullptr, &frame, nullptr) != FALSE;
        if (havePicture)
            PrepareFrame(&picture, plan.area);
    }

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, plan.size);
    auto* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    // Everything made so far is released and the clipboard closed, leaving the clipboard empty.
    if (!bytes) {
        if (block)
            GlobalFree(block);
        if (havePicture)
            DeleteEnhMetaFile(picture.CloseEnhanced());
        if (oldBitmap)
            memory.SelectObject(oldBitmap);
        CloseClipboard();
        return false;
    }
    std::memcpy(bytes, theDbName, DbNameSize);
    size_t offset = DbNameSize;
    for (int id : plan.ids) {
        SymbolT row;
        CSymbol* prototype = nullptr;
        // Rows are fetched again. One gone since planning is skipped, which leaves zeroed bytes at
        // the end of the block.
        if (!FetchSymbolById(id, row) || !FindMetaclass(row.Type, prototype))
            continue;
        // Copies are stored unselected, so the symbols pasted from them do not arrive selected.
        row.ItemState = static_cast<int16_t>(row.ItemState & ~SYMBOL_CHECKED);
        // A row that grew since planning would overrun the block, so writing stops there and only
        // the images before it are kept.
        if (offset + MemDbImageSize(&SymbolT::TableInfo, &row) > plan.size)
            break;
        offset += prototype->FlattenSymbol(bytes + offset, row);
        // Only top-level symbols are drawn into the bitmap and picture.
        if (row.FID == 0 && controller) {
            if (haveBitmap)
                controller->DrawSymbolRecord(&memory, row);
            if (havePicture)
                controller->DrawSymbolRecord(&picture, row);
        }
    }
    GlobalUnlock(block);
    SetClipboardData(SymbolClipboardFormat(), block);
    if (haveBitmap) {
        // The bitmap is taken out of the memory context before it is handed over. Detach keeps
        // CBitmap from deleting the handle the clipboard now holds.
        memory.SelectObject(oldBitmap);
        SetClipboardData(CF_BITMAP, bitmap.Detach());
    }
    if (havePicture)
        SetClipboardData(CF_ENHMETAFILE, picture.CloseEnhanced());
    CloseClipboard();
    return true;
}

int PasteSymbolBlock(const void* block, size_t size, int pageId)
{
    const auto* bytes = static_cast<const char*>(block);
    ModelT page, diagram;
    // The block needs at least one byte after the header, the same theDbName as this run, and a
    // page whose owner row exists.
    if (!bytes || size <= DbNameSize || std::memcmp(bytes, theDbName, DbNameSize) != 0 ||
        !FetchElementById(pageId, page) || !FetchElementById(page.FID, diagram))
        return 0;
    const std::string diagramType = diagram.Type ? diagram.Type : "";
    const std::string diagramName = diagram.Name ? diagram.Name : "";
    // Only the first refusal is kept, so one paste prints at most one message.
    std::string refused;
    // The rule's answer for each kind of symbol and element shown, asked once.
    std::map<std::pair<std::string, std::string>, bool> placedKinds;
    // One map serves the whole block, so each image is remapped with the IDs handed out to the
    // images before it.
    PasteIdMap map(0);
    // The group is opened before any insert, so the whole paste undoes as one step.
    UndoLog::NewGroup();
    int pasted = 0;
    for (size_t offset = DbNameSize; offset < size;) {
        SymbolT image;
        const size_t used = MemDbReadImage(&SymbolT::TableInfo, bytes + offset, size - offset, &image);
        // A read that uses nothing ends the paste; the images already inserted stay.
        if (!used)
            break;
        CSymbol* prototype = nullptr;
        bool shown = true;
        std::string shownType;
        // An image with no GUID counts as shown and asks the rule with a null element type.
        if (image.GUID && *image.GUID) {
            dbTypedCursor<ModelT> element(&ModelT::TableInfo);
            shown = element.SelectByKey("GUID", image.GUID) > 0;
            shownType = shown && element->Type ? element->Type : "";
        }
        const std::string symbolType = image.Type ? image.Type : "";
        // For example, ten copies of one symbol type that show elements of one type ask
        // SymbolMayLieIn only once.
        auto rule = placedKinds.find({symbolType, shownType});
        if (rule == placedKinds.end())
            rule = placedKinds
                       .emplace(std::make_pair(symbolType, shownType),
                                SymbolMayLieIn(diagramType.c_str(), shownType.empty() ? nullptr : shownType.c_str(),
                                               image.Type))
                       .first;
        const bool placed = rule->second;
        // An image whose element is gone is skipped silently; only an image the rule refuses
        // produces the message.
        if (shown && !placed && refused.empty())
            refused = PlacementRefusal(diagramType, shownType, symbolType);
        if (shown && placed && FindMetaclass(image.Type, prototype) &&
            prototype->PasteSymbol(bytes + offset, size - offset, pageId, map))
            ++pasted;
        // The offset moves by what this read used, whether or not the image was pasted.
        offset += used;
    }
    if (pasted)
        theShellHooks.MarkModified(pageId, 1);
    if (!refused.empty() && theShellHooks.OutputMessage)
        theShellHooks.OutputMessage(("Cannot paste onto \"" + diagramName + "\": " + refused).c_str());
    return pasted;
}

int PasteSymbols(CWnd* view)
{
    if (!OpenClipboard(view ? view->m_hWnd : nullptr))
        return 0;
    int pasted = 0;
    auto* block = static_cast<HGLOBAL>(GetClipboardData(SymbolClipboardFormat()));
    // GlobalSize can be larger than the bytes written; PasteSymbolBlock reads up to this size.
    const size_t size = block ? GlobalSize(block) : 0;
    if (size > 0) {
        // PasteSymbolBlock turns away a null lock result by returning 0.
        pasted = PasteSymbolBlock(GlobalLock(block), size, thePageState.PageId);
        GlobalUnlock(block);
    }
    CloseClipboard();
    return pasted;
}

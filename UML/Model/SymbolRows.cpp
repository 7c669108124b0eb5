// Deletions and moves keep the IDs they have visited, so a loop of owners or
// attached lines ends; an element with an empty GUID is never matched to
// symbols or users by it.
#include "UML/Model/SymbolRows.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "MemDB/UndoLog.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {


// The engine ids of the symbols whose key field equals the value.
template <class T>
std::vector<oid_t> SymbolsBy(const char* field, const T& value)
{
    std::vector<oid_t> rows;
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey(field, value) > 0)
        do
            rows.push_back(c.GetCurrentOid());
        while (c.Next());
    return rows;
}


void Shift(SymbolT& row, SIZE d)
{
    row.x1 += d.cx;
    row.x2 += d.cx;
    row.tx1 += d.cx;
    row.tx2 += d.cx;
    row.y1 += d.cy;
    row.y2 += d.cy;
    row.ty1 += d.cy;
    row.ty2 += d.cy;
    row.sterey += d.cy;
}

// Deletes the symbol, the lines attached to it and the symbols nested in it,
// and returns those. Nesting of any depth loads, so the callers keep a stack.
std::vector<int> DeleteSymbolOnce(int symbolId, bool withElements, std::unordered_set<int>& seen)
{
    std::vector<int> children;
    if (!seen.insert(symbolId).second)
        return children;
    SymbolT row;
    oid_t oid;
    if (!FetchSymbolById(symbolId, row, &oid))
        return children;
    const std::string sguid = row.SGUID ? row.SGUID : "";
    MemDbRemove(&SymbolT::TableInfo, oid);
    if (!sguid.empty()) {
        for (const char* end : {"DestID", "SrcID"}) {
            for (oid_t lineOid : SymbolsBy(end, sguid.c_str())) {
                SymbolT line;
                if (!theModelDb.FetchRecord(lineOid, &SymbolT::TableInfo, &line) || (line.ItemState & SYMBOL_CHECKED))
                    continue;
                if (withElements && line.GUID && *line.GUID) {
                    dbTypedCursor<ModelT> element(&ModelT::TableInfo);
                    CSymbol* prototype = nullptr;
                    if (element.SelectByKey("GUID", line.GUID) > 0 && FindMetaclass(element->Type, prototype))
                        prototype->DeleteElement(element->ID);
                }
                MemDbRemove(&SymbolT::TableInfo, lineOid);
            }
        }
    }
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey("FID", symbolId) > 0)
        do
            children.push_back(c->ID);
        while (c.Next());
    return children;
}

// Moves the boxes nested in the row, at any depth, each with its lines
// before the boxes nested in it.
void MoveChildren(const SymbolT& row, CDC* dc, SIZE d, std::unordered_set<int>& seen)
{
    if (!seen.insert(row.ID).second)
        return;
    struct Level {
        std::vector<oid_t> children;
        size_t next;
    };
    std::vector<Level> levels{{SymbolsBy("FID", row.ID), 0}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.children.size()) {
            levels.pop_back();
            continue;
        }
        const oid_t oid = level.children[level.next++];
        SymbolT child;
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) || child.MSC == MSC_LINE)
            continue;
        Shift(child, d);
        MemDbUpdate(&SymbolT::TableInfo, &child, oid);
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child))
            continue;
        MoveAttachedLines(child, dc, d);
        if (seen.insert(child.ID).second)
            levels.push_back({SymbolsBy("FID", child.ID), 0});
    }
}

// The engine ids of the elements whose key field equals the value.
std::vector<oid_t> ElementsBy(const char* field, const char* value)
{
    std::vector<oid_t> rows;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey(field, value) > 0)
        do
            rows.push_back(c.GetCurrentOid());
        while (c.Next());
    return rows;
}

// An element being deleted once what it owns is gone.
struct PendingDelete {
    int id = 0;
    CSymbol* prototype = nullptr;
    bool open = false; // what it owns is queued
};

// Takes the symbols showing the element and its uses as a type, and adds the
// rows whose units change to changedUnits; false, with nothing changed, when
// the element is not to be deleted.
bool OpenDelete(PendingDelete& pending, bool force, std::unordered_set<int>& seen, int& count,
                std::vector<int>& changedUnits)
{
    const int elementId = pending.id;
    ModelT element;
    CSymbol* prototype = nullptr;
    if (!seen.insert(elementId).second || !FetchElementById(elementId, element) || element.MMC == MMC_NONE ||
        !FindMetaclass(element.Type, prototype))
        return false;
    if ((element.ItemState & ITEM_FIXED) && !force)
        return false;
    const std::string guid = element.GUID ? element.GUID : "";
    pending.prototype = prototype;
    changedUnits.push_back(element.FID);
    const int category = element.MMC;
    // An empty GUID is no reference: it would match every symbol and every
    // element that shows or uses nothing.
    if (!guid.empty()) {
        std::vector<int> symbols;
        for (oid_t oid : SymbolsBy("GUID", guid.c_str())) {
            SymbolT row;
            if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row)) {
                symbols.push_back(row.ID);
                changedUnits.push_back(row.PID);
            }
        }
        for (int id : symbols) {
            DeleteSymbol(id, false);
            ++count;
        }
        if (category == MMC_CLASS) {
            for (oid_t oid : ElementsBy("Use", guid.c_str())) {
                ModelT user;
                if (!theModelDb.FetchRecord(oid, &ModelT::TableInfo, &user))
                    continue;
                user.Use = "";
                MemDbUpdate(&ModelT::TableInfo, &user, oid);
                changedUnits.push_back(user.FID);
            }
        }
    }
    return true;
}

// Deletes the element and all it owns, each element after what it owns; the
// number of elements and symbols deleted. The loader takes nesting of any
// depth, so the walk keeps its own stack.
//
// Every unit whose rows change is marked: the symbols lie on pages of any
// unit, and the elements that used a classifier in any unit. They are marked
// once the walk is done, each once: a unit inside the tree is gone with it,
// and finding the unit of each row on its way would climb the whole depth of
// the tree for each.
int DeleteElementOnce(int rootId, bool force, std::unordered_set<int>& seen)
{
    int count = 0;
    std::vector<int> changedUnits;
    std::vector<PendingDelete> stack(1);
    stack.back().id = rootId;
    while (!stack.empty()) {
        PendingDelete& pending = stack.back();
        if (pending.open) {
            pending.prototype->DeleteElement(pending.id);
            ++count;
            stack.pop_back();
            continue;
        }
        if (!OpenDelete(pending, force, seen, count, changedUnits)) {
            stack.pop_back();
            continue;
        }
        pending.open = true;
        std::vector<int> children;
        {
            dbTypedCursor<ModelT> c(&ModelT::TableInfo);
            if (c.SelectByKey("FID", pending.id) > 0)
                do
                    children.push_back(c->ID);
                while (c.Next());
        }
        // Taken from the back: the first child is deleted first.
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            stack.emplace_back();
            stack.back().id = *child;
        }
    }
    if (!force) {
        std::unordered_set<int> marked;
        for (const int stored : changedUnits)
            if (marked.insert(stored).second)
                theShellHooks.MarkModified(stored, 1);
    }
    return count;
}

bool TouchesReadOnlyRows(const ModelT& element)
{
    if (element.ItemState & ITEM_FIXED)
        return true;
    if (!element.GUID || !*element.GUID)
        return false;
    for (oid_t oid : SymbolsBy("GUID", element.GUID)) {
        SymbolT row;
        if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row) && (row.ItemState & SYMBOL_READONLY))
            return true;
    }
    for (oid_t oid : ElementsBy("Use", element.GUID)) {
        ModelT user;
        if (theModelDb.FetchRecord(oid, &ModelT::TableInfo, &user) && (user.ItemState & ITEM_FIXED))
            return true;
    }
    return false;
}

} // namespace

bool FetchSymbolById(int id, SymbolT& row, oid_t* oid)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey("ID", id) <= 0)
        return false;
    row = *c.GetRecord();
    if (oid)
        *oid = c.GetCurrentOid();
    return true;
}

bool FetchElementById(int id, ModelT& row, oid_t* oid)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("ID", id) <= 0)
        return false;
    row = *c.GetRecord();
    if (oid)
        *oid = c.GetCurrentOid();
    return true;
}

std::vector<int> ChildElementIds(int ownerId)
{
    std::vector<int> children;
    dbQueryText q;
    q.Append(dbFragText, "FID=").Append(dbFragInt4, &ownerId).Append(dbFragText, " order by SN");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.Select(q, dbCursorViewOnly) > 0)
        do
            children.push_back(c->ID);
        while (c.Next());
    return children;
}

bool StopsInTree(int elementId, const std::function<bool(const ModelT& row, oid_t oid)>& visit)
{
    std::unordered_set<int> seen;
    std::vector<int> open{elementId};
    while (!open.empty()) {
        const int id = open.back();
        open.pop_back();
        ModelT row;
        oid_t oid = 0;
        if (!seen.insert(id).second || !FetchElementById(id, row, &oid))
            continue;
        if (!visit(row, oid))
            return true;
        const std::vector<int> children = ChildElementIds(id);
        open.insert(open.end(), children.begin(), children.end());
    }
    return false;
}

bool FetchElementByGuid(const char* guid, ModelT& row)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (!guid || !*guid || c.SelectByKey("GUID", guid) <= 0)
        return false;
    row = *c.GetRecord();
    return true;
}

// Read-only rows stay as they are: a tree that holds a fixed element (which
// would outlive its owner), one shown on a read-only page or used by a fixed
// element (a unit that did not load whole) is kept whole.
bool ElementTreeDeletable(int elementId)
{
    return !StopsInTree(elementId, [](const ModelT& row, oid_t) { return !TouchesReadOnlyRows(row); });
}

int DeleteElementTree(int elementId, bool force)
{
    if (!force && !ElementTreeDeletable(elementId))
        return 0;
    std::unordered_set<int> seen;
    return DeleteElementOnce(elementId, force, seen);
}

void DeleteSymbol(int symbolId, bool withElements)
{
    std::unordered_set<int> seen;
    for (std::vector<int> open{symbolId}; !open.empty();) {
        const int id = open.back();
        open.pop_back();
        const std::vector<int> children = DeleteSymbolOnce(id, withElements, seen);
        open.insert(open.end(), children.rbegin(), children.rend());
    }
}

void MoveSymbol(int symbolId, CDC* dc, SIZE delta)
{
    SymbolT row;
    oid_t oid;
    if ((delta.cx == 0 && delta.cy == 0) || !FetchSymbolById(symbolId, row, &oid))
        return;
    Shift(row, delta);
    if (!MemDbUpdate(&SymbolT::TableInfo, &row, oid) || !theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row))
        return;
    MoveAttachedLines(row, dc, delta);
    MoveChildSymbols(row, dc, delta);
    RelayoutSymbol(symbolId, dc);
}

namespace {

void Widen(RECT& r, int x, int y)
{
    r.left = std::min<LONG>(r.left, x);
    r.right = std::max<LONG>(r.right, x);
    r.top = std::min<LONG>(r.top, y);
    r.bottom = std::max<LONG>(r.bottom, y);
}

// Widens r by what moves with the row: the ends of its attached lines, then
// its nested symbols and what moves with each of them.
void WidenByMoved(const SymbolT& row, RECT& r, std::unordered_set<int>& seen)
{
    std::vector<SymbolT> open{row};
    while (!open.empty()) {
        const SymbolT moved = open.back();
        open.pop_back();
        if (!seen.insert(moved.ID).second)
            continue;
        if (moved.SGUID && *moved.SGUID) {
            const std::string sguid = moved.SGUID;
            for (const char* end : {"SrcID", "DestID"}) {
                const bool source = end[0] == 'S';
                for (oid_t oid : SymbolsBy(end, sguid.c_str())) {
                    SymbolT line;
                    if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &line))
                        Widen(r, source ? line.x1 : line.x2, source ? line.y1 : line.y2);
                }
            }
        }
        for (oid_t oid : SymbolsBy("FID", moved.ID)) {
            SymbolT child;
            if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) || child.MSC == MSC_LINE)
                continue;
            Widen(r, child.x1, child.y1);
            Widen(r, child.x2, child.y2);
            open.push_back(child);
        }
    }
}

} // namespace

RECT MovedExtent(const SymbolT& row)
{
    RECT r{row.x1, row.y1, row.x1, row.y1};
    Widen(r, row.x2, row.y2);
    std::unordered_set<int> seen;
    WidenByMoved(row, r, seen);
    return r;
}

void MoveChildSymbols(const SymbolT& row, CDC* dc, SIZE delta)
{
    std::unordered_set<int> seen;
    MoveChildren(row, dc, delta, seen);
}

void MoveAttachedLines(const SymbolT& row, CDC* dc, SIZE delta)
{
    if (!row.SGUID || !*row.SGUID)
        return;
    const std::string sguid = row.SGUID;
    for (const char* end : {"SrcID", "DestID"}) {
        const bool source = end[0] == 'S';
        for (oid_t oid : SymbolsBy(end, sguid.c_str())) {
            SymbolT line;
            CSymbol* prototype = nullptr;
            if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &line) || !FindMetaclass(line.Type, prototype))
                continue;
            (source ? line.x1 : line.x2) += delta.cx;
            (source ? line.y1 : line.y2) += delta.cy;
            prototype->Layout(line, dc, nullptr);
            MemDbUpdate(&SymbolT::TableInfo, &line, oid);
        }
    }
}

namespace {

// Children centred on an edge of the box before a resize (ports, pins) go
// with that edge: the layout that follows keeps a border symbol on the side
// it finds it on in the stored box, and the box is stored first.
void MoveBorderChildren(const SymbolT& before, const SymbolT& after, CDC* dc)
{
    for (oid_t oid : SymbolsBy("FID", before.ID)) {
        SymbolT child;
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) || child.MSC == MSC_LINE)
            continue;
        const int cx = (child.x1 + child.x2) / 2, cy = (child.y1 + child.y2) / 2;
        SIZE delta{0, 0};
        if (cx == before.x1)
            delta.cx = after.x1 - before.x1;
        else if (cy == before.y1)
            delta.cy = after.y1 - before.y1;
        else if (cx == before.x2)
            delta.cx = after.x2 - before.x2;
        else if (cy == before.y2)
            delta.cy = after.y2 - before.y2;
        if (delta.cx == 0 && delta.cy == 0)
            continue;
        Shift(child, delta);
        if (MemDbUpdate(&SymbolT::TableInfo, &child, oid) && theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child)) {
            MoveAttachedLines(child, dc, delta);
            MoveChildSymbols(child, dc, delta);
        }
    }
}

} // namespace

bool ResizeMoves(const SymbolT& row, int handle)
{
    return row.MSC == MSC_LIFELINE && handle == 0;
}

void ResizeSymbol(int symbolId, SIZE delta, int handle, CDC* dc)
{
    SymbolT row;
    oid_t oid;
    if ((delta.cx == 0 && delta.cy == 0) || !FetchSymbolById(symbolId, row, &oid))
        return;
    // The stop, marks and message ends go along, as in a move.
    if (ResizeMoves(row, handle)) {
        MoveSymbol(symbolId, dc, delta);
        return;
    }
    auto resize = [&](SymbolT& r) {
        r.ItemState = static_cast<int16_t>(r.ItemState & ~SYMBOL_AUTOLAYOUT);
        if (handle == 0) {
            r.x1 += delta.cx;
            r.y1 += delta.cy;
        } else {
            r.x2 += delta.cx;
            r.y2 += delta.cy;
        }
    };
    if (row.MSC != MSC_LINE) {
        SymbolT after = row;
        resize(after);
        MoveBorderChildren(row, after, dc);
        // The children's writes may have moved the row's texts.
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row))
            return;
    }
    resize(row);
    if (MemDbUpdate(&SymbolT::TableInfo, &row, oid))
        RelayoutSymbol(symbolId, dc);
}

void RelayoutSymbol(int symbolId, CDC* dc)
{
    SymbolT row;
    oid_t oid;
    if (!FetchSymbolById(symbolId, row, &oid))
        return;
    if (row.MSC != MSC_LINE) {
        std::unordered_set<int> seen{row.ID};
        while (row.FID > 0) {
            if (!seen.insert(row.FID).second || !FetchSymbolById(row.FID, row, &oid))
                return;
        }
    }
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(row.Type, prototype) || !prototype->Layout(row, dc, nullptr))
        return;
    if (MemDbUpdate(&SymbolT::TableInfo, &row, oid) && row.MSC != MSC_LINE &&
        theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row))
        prototype->UpdateAttachedLines(row, dc);
}

namespace {

// A read-only symbol stays as its file has it; it shows the element's new
// text when its file is next read.
bool SyncSymbolsOf(const ModelT& element)
{
    if (!element.GUID || !*element.GUID)
        return false;
    const std::vector<oid_t> symbols = SymbolsBy("GUID", element.GUID);
    for (oid_t oid : symbols) {
        SymbolT row;
        CSymbol* prototype = nullptr;
        if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row) && !(row.ItemState & SYMBOL_READONLY) &&
            FindMetaclass(row.Type, prototype))
            prototype->SyncFromElement(element, row, oid);
    }
    if (!symbols.empty())
        theShellHooks.RefreshElementSymbols(element.ID);
    return !symbols.empty();
}

} // namespace

bool RefreshSymbolsOfElement(const ModelT& element)
{
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(element.Type, prototype) || !SyncSymbolsOf(element))
        return false;
    if (prototype->GetMmc() == MMC_CLASS) {
        for (oid_t oid : ElementsBy("Use", element.GUID)) {
            ModelT user;
            if (theModelDb.FetchRecord(oid, &ModelT::TableInfo, &user))
                SyncSymbolsOf(user);
        }
    }
    return true;
}

int ElementIdOfSymbol(const SymbolT* row)
{
    if (!row || !row->GUID || !*row->GUID)
        return 0;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return c.SelectByKey("GUID", row->GUID) > 0 ? c->ID : 0;
}

namespace {

// The owner of the diagram whose page is pageId; false without one.
bool DiagramOwnerOfPage(int pageId, int& owner)
{
    ModelT page, diagram;
    if (!FetchElementById(pageId, page) || !FetchElementById(page.FID, diagram))
        return false;
    owner = diagram.FID;
    return true;
}

// The row's colour runs, as text, in the scope its page gives it; false for
// a row whose GUID names no element.
bool PageSyntax(CSymbol* prototype, const SymbolT& row, int diagramOwner, std::string& syntax)
{
    int scope;
    if (row.GUID && *row.GUID) {
        dbTypedCursor<ModelT> element(&ModelT::TableInfo);
        if (element.SelectByKey("GUID", row.GUID) <= 0)
            return false;
        scope = element->FID;
    } else {
        scope = prototype->GetOwnerElement(row, diagramOwner);
    }
    const char* runs = prototype->MakeSyntax(row, scope);
    syntax = runs ? runs : "";
    return true;
}

} // namespace

void ColourNewSymbol(int symbolId)
{
    SymbolT row;
    oid_t oid = 0;
    CSymbol* prototype = nullptr;
    int diagramOwner = 0;
    if (!FetchSymbolById(symbolId, row, &oid) || !FindMetaclass(row.Type, prototype) ||
        !DiagramOwnerOfPage(row.PID, diagramOwner))
        return;
    std::string syntax;
    if (!PageSyntax(prototype, row, diagramOwner, syntax) || syntax == (row.Syntax ? row.Syntax : ""))
        return;
    row.Syntax = syntax.c_str();
    MemDbUpdate(&SymbolT::TableInfo, &row, oid);
}

void CompletePageSymbols(int pageId)
{
    int diagramOwner = 0;
    if (!DiagramOwnerOfPage(pageId, diagramOwner))
        return;

    // The rows are collected first: each update may move a record.
    std::vector<oid_t> oids;
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.SelectByKey("PID", pageId) > 0)
            do
                oids.push_back(c.GetCurrentOid());
            while (c.Next());
    }
    for (oid_t oid : oids) {
        SymbolT row;
        CSymbol* prototype = nullptr;
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row) || !FindMetaclass(row.Type, prototype))
            continue;
        std::string named;
        const bool renamed = prototype->TakeNamedElement(row, named);
        std::string syntax;
        if (!PageSyntax(prototype, row, diagramOwner, syntax))
            continue;
        // An unchanged row is not written: a write takes new record space.
        if (!renamed && syntax == (row.Syntax ? row.Syntax : ""))
            continue;
        row.Syntax = syntax.c_str();
        theModelDb.UpdateRecord(oid, &SymbolT::TableInfo, &row);
    }
}

namespace {

bool HasTextBox(const SymbolT& row)
{
    return row.tx1 != 0 || row.ty1 != 0 || row.tx2 != 0 || row.ty2 != 0;
}

bool SameBox(const SymbolT& a, const SymbolT& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

} // namespace

void LayoutUnplacedSymbols(int pageId, CDC* dc)
{
    std::vector<int> unplaced;
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.SelectByKey("PID", pageId) > 0)
            do
                if (!HasTextBox(*c.GetRecord()))
                    unplaced.push_back(c->ID);
            while (c.Next());
    }
    if (unplaced.empty())
        return;
    UndoLog::Quiet quiet;
    std::unordered_set<int> laidOut;
    for (int id : unplaced) {
        SymbolT row;
        oid_t oid;
        if (!FetchSymbolById(id, row, &oid))
            continue;
        bool reached = true;
        if (row.MSC != MSC_LINE) {
            std::unordered_set<int> seen{row.ID};
            while (reached && row.FID > 0)
                reached = seen.insert(row.FID).second && FetchSymbolById(row.FID, row, &oid);
        }
        CSymbol* prototype = nullptr;
        if (!reached || !laidOut.insert(row.ID).second || !FindMetaclass(row.Type, prototype))
            continue;
        SymbolT laid = row;
        if (!prototype->Layout(laid, dc, nullptr) || (laid.ID == id && !HasTextBox(laid)))
            continue;
        if (MemDbUpdate(&SymbolT::TableInfo, &laid, oid) && laid.MSC != MSC_LINE && !SameBox(laid, row) &&
            theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &laid))
            prototype->UpdateAttachedLines(laid, dc);
    }
}

int ElementIdOfSguid(const char* sguid)
{
    if (!sguid || !*sguid)
        return 0;
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return c.SelectByKey("SGUID", sguid) > 0 ? ElementIdOfSymbol(c.GetRecord()) : 0;
}

int SymbolIdOfGuid(const char* guid)
{
    if (!guid || !*guid)
        return 0;
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return c.SelectByKey("GUID", guid) > 0 ? c->ID : 0;
}

bool ElementHasSymbols(const char* guid)
{
    return SymbolIdOfGuid(guid) != 0;
}

bool ElementHasSymbolOnPage(const char* guid, int pageId)
{
    dbQueryText q;
    q.Append(dbFragText, "GUID=").AppendString(guid ? guid : "");
    q.Append(dbFragText, " and PID=").Append(dbFragInt4, &pageId);
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return c.Select(q, dbCursorViewOnly) > 0;
}

bool FindMetaRuleSymbol(const char* parent, const char* name, char* symbolOut)
{
    dbQueryText q;
    q.Append(dbFragText, "Parent=").AppendString(parent ? parent : "");
    q.Append(dbFragText, " and Name=").AppendString(name ? name : "");
    q.Append(dbFragText, " and Symbol!=''");
    dbTypedCursor<MetaEle> c(&MetaEle::TableInfo);
    if (c.Select(q, dbCursorViewOnly) <= 0)
        return false;
    if (symbolOut)
        SafeStrCopy(symbolOut, c->Symbol, 65);
    return true;
}

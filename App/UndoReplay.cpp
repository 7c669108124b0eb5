// After a replay every unit a replayed row touched is marked modified (a row's
// owner key names its element, a symbol row its page), diagrams whose element
// is gone close, and the view reopens its diagram when its page is gone. An
// Undo that would pass over an unlogged change (Move Up, Move Down) is
// refused, and an element row brought back to a number one of its siblings
// took meanwhile goes right after that sibling (UML/Model/SiblingOrder.h).
// The view's selection is what it was: a replayed symbol row keeps its
// selected bit, one brought back comes unselected.
#include "App/UndoReplay.h"

#include "App/MainFrm.h"
#include "App/PropertyPane.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "File/ModifiedUnits.h"
#include "MemDB/FlatImage.h"
#include "MemDB/ModelChanges.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/UndoLog.h"
#include "MemDB/OwnersHook.h"
#include "MemDB/dbCursor.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/PageState.h"
#include "UML/Model/SiblingOrder.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace {

bool ElementExists(int id)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return id > 0 && c.SelectByKey("ID", id) > 0;
}

int PageOfSymbol(int symbolId)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return c.SelectByKey("ID", symbolId) > 0 ? c->PID : 0;
}

// The elements whose units the row's image touches. Every table other than
// the element and symbol tables starts with its owner's key: an element ID,
// or for stereotype rows of a symbol without element the negated symbol ID.
void Touched(dbTableInfo* table, const std::vector<char>& image, std::set<int>& elements, std::vector<char>& record)
{
    if (image.empty())
        return;
    record.assign(table->appSize, 0);
    if (MemDbReadImage(table, image.data(), image.size(), record.data()) != image.size())
        return;
    if (table == &ModelT::TableInfo) {
        const auto* row = reinterpret_cast<const ModelT*>(record.data());
        elements.insert(row->ID);
        elements.insert(row->FID);
    } else if (table == &SymbolT::TableInfo) {
        elements.insert(reinterpret_cast<const SymbolT*>(record.data())->PID);
    } else {
        const int32_t key = *reinterpret_cast<const int32_t*>(record.data());
        elements.insert(key < 0 ? PageOfSymbol(-key) : key);
    }
}

// An element row the replay brought back, or gave another owner or order
// number, under its owner: a sibling may hold that number since.
void NotePlaced(const UndoLog::ReplayedRow& row, std::map<int, std::set<int>>& placed)
{
    ModelT after, before;
    if (row.table != &ModelT::TableInfo || row.after.empty()
        || !MemDbReadImage(row.table, row.after.data(), row.after.size(), &after))
        return;
    if (!row.before.empty() && MemDbReadImage(row.table, row.before.data(), row.before.size(), &before)
        && before.FID == after.FID && before.SN == after.SN)
        return;
    placed[after.FID].insert(after.ID);
}

// The undo depth when the last unlogged change was made; any later logged
// change moves the depth, and any replay disarms it.
bool unloggedLast = false;
size_t unloggedDepth = 0;

// True when an Undo now would pass over an unlogged change.
bool UndoPassesUnlogged()
{
    const bool passes = unloggedLast && UndoLog::UndoDepth() == unloggedDepth;
    unloggedLast = false;
    return passes;
}

} // namespace

void NoteUnloggedChange()
{
    unloggedLast = true;
    unloggedDepth = UndoLog::UndoDepth();
}

int ReplayUndoLog(bool redo)
{
    if (thePropertyPane)
        thePropertyPane->CommitOpenEdit();
    if (UndoPassesUnlogged() && !redo) {
        if (CMainFrame* frame = GetMainFrame())
            frame->SetMessageText("Move Up and Move Down cannot be undone");
        return 0;
    }
    if (!(redo ? UndoLog::Redo() : UndoLog::Undo()))
        return 0;
    KeepSelectionOverReplay();
    std::set<int> elements;
    std::vector<int> removed;
    std::vector<char> record;
    std::map<int, std::set<int>> placed;
    for (const UndoLog::ReplayedRow& row : UndoLog::LastReplayed()) {
        Touched(row.table, row.before, elements, record);
        Touched(row.table, row.after, elements, record);
        ModelChanges::NoteImages(row.table, row.before, row.after);
        ModelT gone;
        if (row.table == &ModelT::TableInfo && row.after.empty()
            && MemDbReadImage(row.table, row.before.data(), row.before.size(), &gone))
            removed.push_back(gone.ID);
        NotePlaced(row, placed);
    }
    for (const auto& [owner, ids] : placed)
        SettleSiblingOrder(owner, ids);
    elements.erase(elements.begin(), elements.upper_bound(0));
    ModifiedUnits::MarkEach(elements, ModifiedUnits::UnitModified);
    // A replayed element row may have another owner, or a File written
    // before the folder naming it changed.
    MemDbOwnersChanged();
    for (int id : removed) {
        if (!ElementExists(id))
            CloseDiagram(id);
    }
    CVexalView* view = GetMainView();
    if (view && view->GetDiagramId() > 0 && !ElementExists(thePageState.PageId))
        view->OpenDiagram(view->GetDiagramId(), 0);
    if (view && view->GetController())
        view->GetController()->RecountSelection();
    return 1;
}

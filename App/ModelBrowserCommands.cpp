// The model browser's commands: the context menu, new elements, renaming in
// place, Delete, Copy, Cut and Paste through the element clipboard, Move Up
// and Down, Save As, loading and removing libraries, Undo, Redo and help.
#include "App/ModelBrowser.h"

#include "App/ElementClipboard.h"
#include "App/HelpSeam.h"
#include "App/MainFrm.h"
#include "App/ProjectFiles.h"
#include "App/ShellServices.h"
#include "App/UndoReplay.h"
#include "App/VexalApp.h"
#include "Controls/OptionTreeFileDialog.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelChanges.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbEngine.h"
#include "MemDB/dbQueryText.h"
#include "Platform/CheckedOpen.h"
#include "Platform/Clipboard.h"
#include "Platform/CommandIds.h"
#include "Platform/GlobalMemory.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Pub/GuidText.h"
#include "Pub/XmlChars.h"
#include "UML/Model/ReadOnlyReason.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SiblingOrder.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cstring>

namespace {

CString UnitFilter()
{
    CString filter;
    filter.Format("%s (*.uml)|*.uml||", LoadResString(IDS_UML_FILE_FILTER).GetString());
    return filter;
}

// The kinds the rules let an element of the kind own, in rule order.
std::vector<CSymbol*> OwnableKinds(const char* kind)
{
    std::vector<std::pair<int, CSymbol*>> found;
    dbQueryText q;
    q.Append(dbFragText, "Parent=").AppendString(kind ? kind : "");
    dbTypedCursor<MetaEle> rules(&MetaEle::TableInfo);
    if (rules.Select(q, dbCursorViewOnly) > 0)
        do {
            CSymbol* prototype = nullptr;
            if (rules->Model && *rules->Model && FindMetaclass(rules->Model, prototype))
                found.emplace_back(rules->ID, prototype);
        } while (rules.Next());
    std::sort(found.begin(), found.end(),
              [](const std::pair<int, CSymbol*>& a, const std::pair<int, CSymbol*>& b) { return a.first < b.first; });
    std::vector<CSymbol*> kinds;
    for (const auto& rule : found)
        kinds.push_back(rule.second);
    return kinds;
}

} // namespace

bool CModelBrowser::RequireSelection() const
{
    if (!m_selection.empty())
        return true;
    OutputMessage(LoadResString(IDS_SELECT_ITEM).GetString());
    return false;
}

bool CModelBrowser::MayChangeTree(const char* gesture, int elementId) const
{
    ModelT element;
    if (!FetchElementById(elementId, element))
        return false;
    const char* reason = ReadOnlyReason(elementId);
    if (!reason && std::strcmp(gesture, "rename") != 0 && !ElementTreeDeletable(elementId))
        reason = "a read-only row lies in it, shows it or uses it";
    if (reason)
        OutputMessage("Cannot " + std::string(gesture) + " \"" + std::string(element.Name ? element.Name : "") +
                      "\": " + reason);
    return reason == nullptr;
}

// ---- context menu and new elements

void CModelBrowser::OnRButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnRButtonUp(nFlags, point);
    CommitRename();
    TrackRowMenu(HitTest(point), point);
}

// Shift+F10 and the Menu key ask without a point: the menu opens at the
// selected row. A click's menu opens on the button's release instead.
void CModelBrowser::OnContextMenu(CWnd*, CPoint point)
{
    if (point.x != -1 || point.y != -1 || m_selection.empty())
        return;
    CommitRename();
    const int index = RowOf(m_selection.front().id);
    if (index < 0)
        return;
    ScrollIntoView(index);
    const Row& row = m_rows[size_t(index)];
    TrackRowMenu(index, CPoint(row.textX - m_scrollX, row.bottom - m_scrollY));
}

void CModelBrowser::TrackRowMenu(int index, CPoint point)
{
    ModelT element;
    CSymbol* prototype = nullptr;
    if (index < 0 || !FetchElementById(m_rows[size_t(index)].id, element) || !FindMetaclass(element.Type, prototype))
        return;
    const bool fixed = (element.ItemState & ITEM_FIXED) != 0;
    const bool library = element.FID == theLibraryRootId;
    const bool root = element.ID == theModelRootId || element.ID == theLibraryRootId;
    // Any row but a root may be copied, so a fixed one (predefined, or inside
    // a library) offers Copy alone: its paste is a writable copy. The model's
    // other rows edit the model; the "Library" root and its libraries offer
    // the library commands.
    const bool copyOnly = fixed && !root && !library;
    const bool model = !library && element.ID != theLibraryRootId && !copyOnly;
    SetFocus();
    UndoLog::NewGroup();
    if (std::none_of(m_selection.begin(), m_selection.end(), [&](const Entry& e) { return e.id == element.ID; }))
        Select(element.ID, SelectCheck);

    std::vector<ContextMenuItem> items;
    auto add = [&items](UINT id) { items.push_back({id, 0, {}}); };
    if (!root)
        add(ID_EDIT_COPY);
    if (!fixed)
        add(ID_EDIT_CUT);
    if (model)
        add(ID_EDIT_PASTE);
    if (!fixed) {
        add(ID_EDIT_DELETE);
        if (prototype->GetFileUnit())
            add(ID_FILE_SAVE_AS);
        add(ID_EDIT_MOVE_UP);
        add(ID_EDIT_MOVE_DOWN);
    }
    if (model)
        add(ID_EDIT_SELECT_ALL);
    if (!copyOnly)
        add(ID_FILE_LOAD_LIBRARY);
    if (library)
        add(ID_FILE_REMOVE_LIBRARY);
    ContextMenuItem create{0, IDS_NEW_MENU, {}};
    for (CSymbol* kind : model ? OwnableKinds(element.Type) : std::vector<CSymbol*>())
        create.submenu.push_back({ID_NEW_SYMBOL_FIRST + UINT(kind->GetMetaIndex()), 0, {}});
    if (!create.submenu.empty())
        items.push_back(create);
    CPoint screen = point;
    ClientToScreen(&screen);
    theShellHooks.TrackContextMenu(items, this, screen);
}

void CModelBrowser::OnNewElement(UINT nID)
{
    const int owner = GetCheckedModel();
    CSymbol* prototype = nullptr;
    if (owner <= 0 || !FindMetaclassByIndex(int(nID) - int(ID_NEW_SYMBOL_FIRST) + 1, prototype))
        return;
    char guid[GuidTextLength + 1];
    char name[260];
    if (!MakeGuidText(guid, sizeof guid, TRUE))
        return;
    prototype->MakeDefaultName(name, sizeof name);
    const int id = prototype->CreateElement(owner, name, guid, nullptr);
    if (id > 0 && prototype->GetMmc() == MMC_DIAGRAM)
        OpenDiagram(id, 0);
}

// ---- renaming in place

bool CModelBrowser::BeginRename(int rowIndex, const POINT* click)
{
    if (rowIndex < 0 || rowIndex >= int(m_rows.size()) || !m_editor.m_hWnd)
        return false;
    const Row& row = m_rows[size_t(rowIndex)];
    ModelT element;
    if (!FetchElementById(row.id, element) || (element.ItemState & ITEM_FIXED))
        return false;
    GetClientRect(&m_client);
    const CRect label(row.textX - m_scrollX, row.top - m_scrollY, row.right - m_scrollX, row.bottom - m_scrollY);
    const CRect limit(label.left, label.top, m_client.right - 2, label.bottom);
    const POINT caret{click ? click->x - label.left : label.Width(), 0};
    m_editor.BeginEdit(element.Name ? element.Name : "", label, &limit, caret, -1);
    // A key opens the whole name selected, so that typing replaces it, the
    // caret at its start, which the editor then shows (Shift+Home keeps all
    // of it selected); a click keeps the caret where it fell.
    if (!click) {
        const CEditLineBuffer& text = m_editor.GetBuffer();
        const int lastLine = std::max(0, text.GetLineCount() - 1);
        m_editor.SetSelection(text.GetLineCount() > 0 ? text.LineAt(lastLine).GetLength() : 0, lastLine, 0, 0);
    }
    m_state = Renaming;
    m_renameId = row.id;
    m_renameByClick = click != nullptr;
    Invalidate(FALSE);
    return true;
}

void CModelBrowser::RenameByKey()
{
    if (!MayChangeTree("rename", m_selection.front().id))
        return;
    const int index = RowOf(m_selection.front().id);
    if (index < 0)
        return;
    ScrollIntoView(index);
    BeginRename(index, nullptr);
}

void CModelBrowser::CommitRename(bool focusLeaving)
{
    if (m_state != Renaming)
        return;
    m_state = Idle;
    const int id = m_renameId;
    m_renameId = 0;
    CString text;
    const bool focused = GetFocus() == &m_editor && !focusLeaving;
    if (!m_editor.EndEdit(text))
        return;
    if (focused)
        SetFocus();
    ModelT element;
    oid_t oid = 0;
    if (!FetchElementById(id, element, &oid) || std::strcmp(text.GetString(), element.Name ? element.Name : "") == 0) {
        Invalidate(FALSE);
        return;
    }
    if (HoldsForbiddenXmlChar(text.GetString())) {
        ::OutputMessage(kForbiddenXmlCharRefused);
        Invalidate(FALSE);
        return;
    }
    element.Name = text.GetString();
    MemDbUpdate(&ModelT::TableInfo, &element, oid);
    ModifiedUnits::Mark(element.ID, ModifiedUnits::UnitModified);
    if (FetchElementById(element.ID, element))
        RefreshSymbolsOfElement(element);
    PropertyPaneReload(element.ID, true);
}

// The editor opened by the first click of a double-click lies over the
// label when the second click comes, and so takes it: the rename is dropped
// and the double-click goes to the row beneath.
bool CModelBrowser::RowDoubleClickInEditor(const MSG& msg)
{
    const bool byClick = m_renameByClick && m_state == Renaming;
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_KEYDOWN)
        m_renameByClick = false;
    if (msg.message != WM_LBUTTONDBLCLK || !byClick)
        return false;
    CPoint point(short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam)));
    m_editor.ClientToScreen(&point);
    ScreenToClient(&point);
    CancelRename();
    OnLButtonDblClk(UINT(msg.wParam), point);
    return true;
}

// The focus went from the editor to another window: the rename ends there,
// so no later commit writes its text over a change made meanwhile.
void CModelBrowser::OnEditorKillFocus()
{
    if (m_state != Renaming)
        return;
    UndoLog::NewGroup();
    CommitRename(true);
}

void CModelBrowser::CancelRename()
{
    if (m_state != Renaming)
        return;
    const bool focused = GetFocus() == &m_editor;
    m_editor.HideEdit();
    m_state = Idle;
    m_renameId = 0;
    if (focused)
        SetFocus();
    Invalidate(FALSE);
}

// ---- Delete, Copy, Cut, Paste

void CModelBrowser::CloseDiagramsGone()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    // Oldest first, so that the diagram shown is closed last and the one
    // then shown still exists.
    const std::vector<int> open = frame->GetOpenDiagramList();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        ModelT diagram;
        if (!FetchElementById(*it, diagram))
            ::CloseDiagram(*it);
    }
}

void CModelBrowser::OnEditDelete()
{
    if (RequireSelection())
        DeleteEntries(m_selection);
}

// A refused Delete changes nothing, the selection included. The selection
// goes before the first row does, so that no row is logged as selected.
void CModelBrowser::DeleteEntries(std::vector<Entry> entries)
{
    CommitRename();
    UndoLog::NewGroup();
    bool deleted = false, unselected = false;
    for (const Entry& entry : entries) {
        if (!MayChangeTree("delete", entry.id))
            continue;
        if (!unselected)
            Select(0, 0);
        unselected = true;
        deleted = DeleteElementTree(entry.id, false) > 0 || deleted;
    }
    if (deleted) {
        CloseDiagramsGone();
        PropertyPaneClear();
    }
}

bool CModelBrowser::CopyElements(const std::vector<int>& ids, bool cut)
{
    const std::vector<char> bytes = MakeElementBlock(ids, cut ? "cut" : "copy");
    if (bytes.empty() || !OpenClipboard(m_hWnd))
        return false;
    EmptyClipboard();
    bool copied = false;
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size())) {
        if (void* target = GlobalLock(block)) {
            std::memcpy(target, bytes.data(), bytes.size());
            GlobalUnlock(block);
            copied = SetClipboardData(theMdlClipboardFormat, block) != nullptr;
        } else {
            GlobalFree(block);
        }
    }
    copied = CloseClipboard() && copied;
    if (copied && cut)
        NoteCutBlock(bytes, ids);
    return copied;
}

void CModelBrowser::OnEditCopy()
{
    if (!RequireSelection())
        return;
    std::vector<int> ids;
    for (const Entry& entry : m_selection)
        ids.push_back(entry.id);
    CopyElements(ids, false);
}

// Only what Delete takes goes on the clipboard, and the originals go only
// once their block is there: a tree Delete keeps is neither copied nor cut.
void CModelBrowser::OnEditCut()
{
    if (!RequireSelection())
        return;
    std::vector<Entry> taken;
    std::vector<int> ids;
    for (const Entry& entry : m_selection)
        if (MayChangeTree("cut", entry.id)) {
            taken.push_back(entry);
            ids.push_back(entry.id);
        }
    if (ids.empty() || !CopyElements(ids, true))
        return;
    UndoLog::Recorder recorder;
    DeleteEntries(taken);
    NoteCutTaken(recorder.Changes());
}

void CModelBrowser::OnEditPaste()
{
    if (!RequireSelection() || !OpenClipboard(m_hWnd))
        return;
    auto* block = static_cast<HGLOBAL>(GetClipboardData(theMdlClipboardFormat));
    const size_t size = block ? GlobalSize(block) : 0;
    if (size > 0) {
        PasteElementBlock(GlobalLock(block), size, m_selection.front().id);
        GlobalUnlock(block);
    }
    CloseClipboard();
}

void CModelBrowser::OnEditSelectAll()
{
    if (!m_rows.empty())
        SelectRun(0, int(m_rows.size()) - 1);
}

void CModelBrowser::OnEditUndo() { ReplayUndoLog(false); }
void CModelBrowser::OnEditRedo() { ReplayUndoLog(true); }

// ---- Move Up and Down

// Each selected element swaps SN with the sibling before it in the order of
// the move, written straight through the engine (not undoable). A selected
// sibling in the way did not move itself (it was first, or fixed), so the
// block of selected elements keeps its order. Siblings sharing a number are
// first given distinct ones in the order shown, so that the swap moves the
// row; an element that cannot move says why.
void CModelBrowser::MoveSiblings(bool up)
{
    CommitRename();
    if (!RequireSelection())
        return;
    std::vector<int> order;
    bool moved = false;
    for (const Entry& entry : m_selection)
        order.push_back(entry.id);
    if (!up)
        std::reverse(order.begin(), order.end());
    for (int id : order) {
        ModelT element;
        oid_t oid = 0;
        if (!FetchElementById(id, element, &oid))
            continue;
        const std::string cannot = "Cannot move \"" + std::string(element.Name ? element.Name : "") + "\" " +
                                   (up ? "up" : "down") + ": ";
        if (element.ItemState & ITEM_FIXED) {
            const char* reason = ReadOnlyReason(id);
            OutputMessage(cannot + (reason ? reason : "it is read-only"));
            continue;
        }
        if (SettleSiblingOrder(element.FID)) {
            ModifiedUnits::Mark(element.FID, ModifiedUnits::UnitModified);
            FetchElementById(id, element, &oid);
        }
        std::vector<int> siblings = ChildElementIds(element.FID);
        if (!up)
            std::reverse(siblings.begin(), siblings.end());
        const auto at = std::find(siblings.begin(), siblings.end(), id);
        if (at == siblings.end())
            continue;
        if (at == siblings.begin()) {
            OutputMessage(cannot + "it is already the " + (up ? "first" : "last") + " of its siblings");
            continue;
        }
        const int before = *(at - 1);
        ModelT other;
        oid_t otherOid = 0;
        const bool selected =
            std::any_of(m_selection.begin(), m_selection.end(), [before](const Entry& e) { return e.id == before; });
        if (selected || !FetchElementById(before, other, &otherOid))
            continue;
        const ModelT was[2] = {element, other};
        std::swap(element.SN, other.SN);
        ModelChanges::Note(&ModelT::TableInfo, &was[0], &element);
        ModelChanges::Note(&ModelT::TableInfo, &was[1], &other);
        theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &element);
        theModelDb.UpdateRecord(otherOid, &ModelT::TableInfo, &other);
        ModifiedUnits::Mark(element.FID, ModifiedUnits::UnitModified);
        moved = true;
    }
    if (moved)
        NoteUnloggedChange();
}

void CModelBrowser::OnMoveUp() { MoveSiblings(true); }

void CModelBrowser::OnMoveDown() { MoveSiblings(false); }

// ---- unit files and libraries

void CModelBrowser::OnFileSaveAs()
{
    ModelT element;
    if (!FetchElementById(GetCheckedModel(), element))
        return;
    COptionTreeFileDialog dialog(FALSE, "uml", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, UnitFilter(), this);
    dialog.SetInitialFolder(theProjectDir);
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path = dialog.GetPathName().GetString();
    const std::string conflict = NamedFileRefusal(path.c_str(), element.ID);
    const std::string refusal =
        "Cannot save \"" + std::string(element.Name ? element.Name : "") + "\" as " + path + ": ";
    if (!conflict.empty()) {
        OutputMessage(refusal + conflict);
        return;
    }
    UndoLog::NewGroup();
    // The element's own file first: the unit that holds it is written only
    // once the file it will name holds the element.
    FileFailures failures;
    const std::string unsaved = ProjectStore::SaveUnitAs(element.ID, path.c_str(), &failures);
    CMainFrame* frame = GetMainFrame();
    if (frame)
        frame->ReportSaveFailures(failures);
    if (!unsaved.empty()) {
        OutputMessage(refusal + unsaved);
        return;
    }
    if (frame)
        frame->SaveProject(element.FID);
}

void CModelBrowser::OnLoadLibrary()
{
    COptionTreeFileDialog dialog(TRUE, "uml", nullptr,
                                 OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, UnitFilter(),
                                 this);
    dialog.SetInitialFolder(theProjectDir);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    if (!ProjectFileRole(path.GetString()).empty())
        return;
    if (ProjectStore::LoadNewLibrary(path.GetString()))
        ModelChanges::NoteTree();
}

void CModelBrowser::OnRemoveLibrary()
{
    if (!RequireSelection())
        return;
    bool removed = false;
    for (const Entry& entry : std::vector<Entry>(m_selection))
        removed = ProjectStore::RemoveLibrary(entry.id) || removed;
    if (!removed)
        return;
    CloseDiagramsGone();
    PropertyPaneClear();
}

// ---- help

void CModelBrowser::OnHelpTopics()
{
    ShowHelpTopicOf(m_selection.empty() ? nullptr : m_selection.front().type.c_str());
}

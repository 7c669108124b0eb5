// A commit is refused whole, with a Messages line, while any row holds a
// character no file can store; otherwise it is one undo group, the symbol's
// rows applied before its element's, and a replaced stereotype drops the old
// one's values and links the new one.
#include "App/PropertyPane.h"

#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "Controls/OptionTreeEditItem.h"
#include "Controls/OptionTreeItem.h"
#include "File/ModifiedUnits.h"
#include "MemDB/ModelChanges.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "Platform/Dc.h"
#include "Platform/MessageMap.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Pub/OneLineText.h"
#include "Pub/XmlChars.h"
#include "UML/Model/ElementWrite.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/StereotypeRows.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

IMPLEMENT_DYNAMIC(CPropertyPane, COptionTree)

namespace {
const UINT kReloadRows = WM_USER + 1100;
}

BEGIN_MESSAGE_MAP(CPropertyPane, COptionTree)
    ON_MESSAGE(kReloadRows, OnReloadRows)
END_MESSAGE_MAP()

CPropertyPane* thePropertyPane = nullptr;

namespace {

// Whether a row below item has a value that no file can store, or an
// editable text row one its editor does not hold, as a script's write of
// the row is checked.
bool HoldsForbiddenChar(COptionTreeItem* item)
{
    for (COptionTreeItem* row = item ? item->GetFirstChild() : nullptr; row; row = row->GetNextSibling()) {
        const char* text = row->GetValueText();
        auto* edit = dynamic_cast<COptionTreeEditItem*>(row);
        if (HoldsForbiddenXmlChar(text) || HoldsForbiddenChar(row) ||
            (edit && !edit->IsReadOnly() && !EditRowTakes(text, edit->GetOption(OT_EDIT_MULTILINE))))
            return true;
    }
    return false;
}

bool IsLabel(const COptionTreeItem* row, UINT stringId) { return row->GetLabelText() == LoadResString(stringId); }

// The first child of parent labelled by the string.
COptionTreeItem* ChildLabelled(const COptionTreeItem* parent, UINT stringId)
{
    for (COptionTreeItem* row = parent ? parent->GetFirstChild() : nullptr; row; row = row->GetNextSibling()) {
        if (IsLabel(row, stringId))
            return row;
    }
    return nullptr;
}

std::string Text(const char* text) { return text ? text : ""; }

// Calls visit on every row below item, depth first.
template <class Visit>
void ForEachRow(COptionTreeItem* item, const Visit& visit)
{
    for (COptionTreeItem* row = item ? item->GetFirstChild() : nullptr; row; row = row->GetNextSibling()) {
        visit(row);
        ForEachRow(row, visit);
    }
}

std::pair<std::string, int> ValueOf(COptionTreeItem* row) { return { Text(row->GetValueText()), row->GetValueInt() }; }

// Holds the rows the user left as shown read-only for as long as it lives:
// the prototypes write no read-only row.
class UnchangedRowsHeld {
public:
    template <class Unchanged>
    UnchangedRowsHeld(COptionTreeItem* root, const Unchanged& unchanged)
    {
        ForEachRow(root, [&](COptionTreeItem* row) {
            if (!row->IsReadOnly() && unchanged(row)) {
                row->SetReadOnly(TRUE);
                held_.push_back(row);
            }
        });
    }
    ~UnchangedRowsHeld()
    {
        for (COptionTreeItem* row : held_)
            row->SetReadOnly(FALSE);
    }
    UnchangedRowsHeld(const UnchangedRowsHeld&) = delete;
    UnchangedRowsHeld& operator=(const UnchangedRowsHeld&) = delete;

private:
    std::vector<COptionTreeItem*> held_;
};

} // namespace

CPropertyPane::CPropertyPane() { thePropertyPane = this; }

CPropertyPane::~CPropertyPane()
{
    if (thePropertyPane == this)
        thePropertyPane = nullptr;
}

std::string CPropertyPane::ShownMetaclass() const
{
    ModelT element;
    SymbolT symbol;
    if (m_id <= 0)
        return "";
    if (m_isElement)
        return FetchElementById(m_id, element) ? Text(element.Type) : "";
    return FetchSymbolById(m_id, symbol) ? Text(symbol.Type) : "";
}

void CPropertyPane::ShowItem(int id, bool isElement)
{
    SetAutoRedraw(FALSE);
    DeleteAllItems();
    if (isElement) {
        ModelT element;
        if (FetchElementById(id, element))
            AddElementRows(element);
    } else {
        SymbolT symbol;
        if (FetchSymbolById(id, symbol)) {
            ModelT element;
            if (symbol.MMC != MMC_NONE && symbol.GUID && *symbol.GUID && FetchElementByGuid(symbol.GUID, element))
                AddElementRows(element);
            AddSymbolRows(symbol);
        }
    }
    SetAutoRedraw(TRUE);
    m_id = id;
    m_isElement = isElement;
    m_rowsDue = false;
    NoteShownValues();
}

void CPropertyPane::NoteShownValues()
{
    m_shownValues.clear();
    ForEachRow(GetRootItem(), [this](COptionTreeItem* row) { m_shownValues[row->GetItemID()] = ValueOf(row); });
}

bool CPropertyPane::Unchanged(COptionTreeItem* row) const
{
    const auto shown = m_shownValues.find(row->GetItemID());
    return shown != m_shownValues.end() && shown->second == ValueOf(row);
}

void CPropertyPane::AddElementRows(const ModelT& element)
{
    CSymbol* prototype = nullptr;
    if (FindMetaclass(element.Type, prototype))
        prototype->AddElementProperties(element, (element.ItemState & ITEM_FIXED) != 0, this);
}

// The category comes up expanded when the user left it so (its builder
// reads the expanded set).
void CPropertyPane::AddSymbolRows(const SymbolT& symbol)
{
    CSymbol* prototype = nullptr;
    if (FindMetaclass(symbol.Type, prototype))
        prototype->AddSymbolProperties(symbol, this);
}

void CPropertyPane::Clear()
{
    SetAutoRedraw(FALSE);
    DeleteAllItems();
    SetAutoRedraw(TRUE);
    m_id = -1;
    m_isElement = false;
    m_rowsDue = false;
    m_shownValues.clear();
}

void CPropertyPane::CommitEdit()
{
    if (m_id <= 0)
        return;
    const std::string before = ShownStereotypes();
    if (WriteRows())
        NoteShownValues();
    if (m_id > 0 && ShownStereotypes() != before && GetSafeHwnd())
        PostMessage(kReloadRows);
}

std::vector<int> CPropertyPane::ShownElements() const
{
    std::vector<int> ids;
    ModelT element;
    SymbolT symbol;
    std::string stereotypes[2];
    if (m_isElement) {
        if (FetchElementById(m_id, element)) {
            ids.push_back(element.ID);
            stereotypes[0] = Text(element.Stereotype);
        }
    } else if (FetchSymbolById(m_id, symbol)) {
        stereotypes[1] = Text(symbol.Stereotype);
        if (symbol.GUID && *symbol.GUID && FetchElementByGuid(symbol.GUID, element)) {
            ids.push_back(element.ID);
            stereotypes[0] = Text(element.Stereotype);
        }
    }
    for (const std::string& guid : stereotypes)
        if (!guid.empty() && FetchElementByGuid(guid.c_str(), element))
            ids.push_back(element.ID);
    return ids;
}

bool CPropertyPane::RowsFree() const
{
    const COptionTreeItem* focused = GetFocusedItem();
    return GetKeyState(VK_LBUTTON) >= 0 && !(focused && focused->IsEditing());
}

void CPropertyPane::RebuildWhenFree()
{
    if (m_id > 0 && RowsFree())
        ShowItem(m_id, m_isElement);
    else
        m_rowsDue = m_id > 0;
}

void CPropertyPane::ShowDueRows()
{
    if (m_rowsDue)
        RebuildWhenFree();
}

void CPropertyPane::ShowModelChanges(const ModelChanges::Set& changes)
{
    if (m_id <= 0)
        return;
    // The item itself counts by its id: one removed has no elements to show.
    bool touched = m_rowsDue || changes.everything || (m_isElement ? changes.elements : changes.symbols).count(m_id);
    const std::vector<int> shown = ShownElements();
    for (size_t i = 0; i < shown.size() && !touched; ++i)
        touched = changes.elements.count(shown[i]) != 0;
    // A stereotype's tags are the elements it owns.
    ModelT changed;
    for (auto id = changes.elements.begin(); id != changes.elements.end() && !touched; ++id)
        touched = FetchElementById(*id, changed) && std::find(shown.begin(), shown.end(), changed.FID) != shown.end();
    if (touched)
        RebuildWhenFree();
}

LRESULT CPropertyPane::OnReloadRows(WPARAM, LPARAM)
{
    RebuildWhenFree();
    return 0;
}

std::string CPropertyPane::ShownStereotypes() const
{
    ModelT element;
    SymbolT symbol;
    if (m_isElement)
        return FetchElementById(m_id, element) ? Text(element.Stereotype) : "";
    if (!FetchSymbolById(m_id, symbol))
        return "";
    const std::string own = Text(symbol.Stereotype);
    if (symbol.GUID && *symbol.GUID && FetchElementByGuid(symbol.GUID, element))
        return Text(element.Stereotype) + "/" + own;
    return "/" + own;
}

bool CPropertyPane::WriteRows()
{
    if (HoldsForbiddenChar(GetRootItem())) {
        ::OutputMessage(kForbiddenXmlCharRefused);
        return false;
    }
    UndoLog::NewGroup();
    const UnchangedRowsHeld held(GetRootItem(), [this](COptionTreeItem* row) { return Unchanged(row); });
    oid_t oid = 0;
    if (!m_isElement) {
        SymbolT symbol;
        if (!FetchSymbolById(m_id, symbol, &oid))
            return true;
        const std::string guid = Text(symbol.GUID);
        ApplySymbolRows(oid, symbol);
        ModelT element;
        if (!guid.empty() && FetchElementByGuid(guid.c_str(), element) && FetchElementById(element.ID, element, &oid))
            ApplyElementRows(oid, element);
        return true;
    }
    ModelT element;
    if (FetchElementById(m_id, element, &oid))
        ApplyElementRows(oid, element);
    return true;
}

// The symbol's own edits belong to its diagram's unit, which is marked as
// the view marks it for its edits, so that closing the project saves them.
// Its new size is laid out within the commit, so one Undo takes back both.
void CPropertyPane::ApplySymbolRows(oid_t oid, SymbolT& symbol)
{
    CSymbol* prototype = nullptr;
    COptionTreeItem* category = ChildLabelled(GetRootItem(), IDS_SYMBOL_PROPERTIES);
    if (!FindMetaclass(symbol.Type, prototype) || !category)
        return;
    const int pageId = symbol.PID;
    if (!prototype->ApplySymbolProperties(m_id, symbol, category) ||
        !MemDbUpdate(&SymbolT::TableInfo, &symbol, oid))
        return;
    ModifiedUnits::Mark(pageId, ModifiedUnits::UnitModified);
    RelayoutOnPage(m_id);
}

void CPropertyPane::ApplyElementRows(oid_t oid, ModelT& element)
{
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(element.Type, prototype))
        return;
    const int id = element.ID;
    // A page's size is read when the page opens, so a new one opens it again.
    if (WriteElementRows(id, [&] { return prototype->ApplyElementProperties(oid, element, GetRootItem()) != 0; }))
        if (CVexalView* view = GetMainView(); view && id == thePageState.PageId)
            view->RefreshPage();
    ModelT stored;
    if (!FetchElementById(id, stored) || !stored.Stereotype || !*stored.Stereotype)
        return;
    COptionTreeItem* chooser = ChildLabelled(GetRootItem()->GetFirstChild(), IDS_STEREOTYPE);
    if (chooser && ApplyStereotypeRows(id, chooser))
        ModifiedUnits::Mark(id, ModifiedUnits::UnitModified);
}

void CPropertyPane::OnItemExpanded(COptionTreeItem* otiItem, BOOL bExpanded)
{
    if (!otiItem)
        return;
    COptionTree::OnItemExpanded(otiItem, bExpanded);
    const struct {
        UINT label;
        int bit;
    } categories[] = { { IDS_BASE_PROPERTIES, PROPERTY_BASE },
                       { IDS_EXTENDED_PROPERTIES, PROPERTY_EXTENDED },
                       { IDS_SYMBOL_PROPERTIES, PROPERTY_SYMBOL },
                       { IDS_STEREOTYPE, PROPERTY_STEREOTYPE } };
    for (const auto& category : categories) {
        if (!IsLabel(otiItem, category.label))
            continue;
        if (bExpanded)
            thePropertyExpandBits |= category.bit;
        else
            thePropertyExpandBits &= ~category.bit;
        return;
    }
}

// The focus moves to the list, as a click on the pane would move it: the
// open editor then ends by its row's own rule (a changed value commits once,
// an unchanged one commits nothing) and no hidden editor keeps the keys. A
// row still editing whose editor lost the focus to no window commits here;
// the pane writes only the values that changed.
void CPropertyPane::CommitOpenEdit()
{
    CWnd* focus = GetFocus();
    if (focus && focus != GetListWnd() && IsChild(focus))
        GetListWnd()->SetFocus();
    COptionTreeItem* item = GetFocusedItem();
    if (item && item->IsEditing())
        item->CommitChanges(TRUE);
}

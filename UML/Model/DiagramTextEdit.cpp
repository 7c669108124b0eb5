// In-place editing of symbol texts: the view's text editor is opened over a
// symbol's text box and its text written back to the symbol and the element
// it shows.
#include "UML/Model/DiagramController.h"

#include "Controls/ColorEdit.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Platform/Dc.h"
#include "Pub/SYSConfig.h"
#include "Pub/XmlChars.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PageZoom.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <string>

namespace {

// A page rectangle (y down) as device pixels of the view's window.
RECT ToWindow(CDC* dc, int x1, int y1, int x2, int y2)
{
    // y is negated before LPtoDP, then the result is scaled for zoom and shifted by the page
    // origin, in that order.
    RECT r{x1, -y1, x2, -y2};
    dc->LPtoDP(&r);
    ZoomScaleRect(r);
    r.left += thePageState.OriginX;
    r.right += thePageState.OriginX;
    r.top += thePageState.OriginY;
    r.bottom += thePageState.OriginY;
    return r;
}

// Renames the element the row shows and marks its unit; true when it changed.
bool RenameShownElement(CSymbol* prototype, const SymbolT& row)
{
    // Only prototypes with a model element class rename anything, and a failed rename reports no
    // change.
    if (prototype->GetMmc() == MMC_NONE || !prototype->RenameElement(row))
        return false;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (row.GUID && c.SelectByKey("GUID", row.GUID) > 0) {
        const ModelT element = *c.GetRecord();
        // The element's other symbols are refreshed and its unit is marked modified.
        RefreshSymbolsOfElement(element);
        theShellHooks.MarkModified(element.ID, 1);
    }
    return true;
}

} // namespace

void CDiagramController::BeginTextEdit(int ownerId, POINT point, const SymbolT& record, CDC* dc, CSymbol* prototype)
{
    // Without an editor, no edit opens and EditSymbolId is left unchanged.
    if (!editor_)
        return;
    const RECT box = ToWindow(dc, record.tx1, record.ty1, record.tx2, record.ty2);
    const RECT page = ToWindow(dc, 0, 0, thePageState.UsableWidth, thePageState.UsableHeight);
    // The click is made relative to the text box's top-left and zoom-scaled, for the editor to
    // place its caret.
    POINT click{point.x - record.tx1, point.y - record.ty1};
    ZoomScalePoint(click);
    // A Color of 0 takes the configured symbol background.
    editor_->SetBkColor(record.Color ? COLORREF(record.Color) : theSysConfig.m_clrSymbolBg);
    editor_->SetTextFont(theSysConfig.m_szFontName, ZoomScale(theSysConfig.m_nFontSize));
    editor_->GetBuffer().SetSyntaxContext(record);
    editor_->SetWantReturn(prototype->GetMsc() == MSC_TEXT);
    editor_->BeginEdit(record.Text ? record.Text : "", box, &page, click, ownerId);
    // CommitTextEdit reads this: a positive ID edits that symbol, 0 makes a new one, and a
    // negative value means no edit is open.
    EditSymbolId = record.ID;
}

bool CDiagramController::CommitTextEdit(CDC* dc)
{
    if (EditSymbolId < 0)
        return false;
    const int editing = EditSymbolId;
    // Cleared before any exit, so a failed commit is not retried on the next press.
    EditSymbolId = -1;
    if (!editor_)
        return false;
    // Without a device context, the editor is hidden and the text is not stored.
    if (!dc) {
        editor_->HideEdit();
        return false;
    }
    CString edited;
    if (!editor_->EndEdit(edited))
        return false;
    std::string text = static_cast<const char*>(edited);
    // Text holding a forbidden XML character is refused with a message, and nothing is stored.
    if (HoldsForbiddenXmlChar(text.c_str())) {
        theShellHooks.OutputMessage(kForbiddenXmlCharRefused);
        return false;
    }
    // The editor's joined text ends every line in a break; the last one was
    // never typed.
    if (editor_->GetBuffer().GetLineCount() > 1 && !text.empty() && text.back() == '\n')
        text.pop_back();
    const char* runs = editor_->GetBuffer().GetRunText();
    const std::string syntax = runs ? runs : "";
    if (editing > 0) {
        SymbolT row;
        oid_t oid = 0;
        CSymbol* prototype = nullptr;
        if (!FetchSymbolById(editing, row, &oid) || !FindMetaclass(row.Type, prototype))
            return false;
        // Both pointers point into local strings that outlive the update.
        row.Text = text.c_str();
        row.Syntax = syntax.c_str();
        MemDbUpdate(&SymbolT::TableInfo, &row, oid);
        RelayoutSymbol(editing, dc);
        // The row is re-read after relayout before the element is renamed, and the property pane
        // reloads only on a real change.
        if (FetchSymbolById(editing, row) && RenameShownElement(prototype, row))
            theShellHooks.PropertyPaneReload(editing, false);
        theShellHooks.MarkModified(row.PID, 1);
        return true;
    }
    CSymbol* prototype = nullptr;
    // An ID of 0 creates a new symbol of Current's type, placed inside its enclosing symbol, and
    // empty text creates nothing.
    if (text.empty() || !FindMetaclass(Current.rec.Type, prototype))
        return false;
    SymbolT enclosing;
    const bool nested = Current.rec.FID > 0 && FetchSymbolById(Current.rec.FID, enclosing);
    const int id = prototype->CreateSymbol(CurrentPoint, CurrentPoint, thePageState.PageId, text.c_str(), dc, nullptr,
                                           nested ? &enclosing : nullptr);
    SymbolT row;
    oid_t oid = 0;
    if (id <= 0 || !FetchSymbolById(id, row, &oid))
        return false;
    row.Syntax = syntax.c_str();
    MemDbUpdate(&SymbolT::TableInfo, &row, oid);
    // The element is renamed from the stored row after its Syntax is written.
    if (FetchSymbolById(id, row))
        RenameShownElement(prototype, row);
    RelayoutSymbol(id, dc);
    theShellHooks.MarkModified(thePageState.PageId, 1);
    return true;
}

// InstallShellHooks points the symbol base's shell hooks at these services, so
// that the lower layers reach the shell through them.
#include "App/ShellServices.h"

#include "App/MainFrm.h"
#include "App/PropertyPane.h"
#include "App/VexalView.h"
#include "Controls/CommandImageList.h"
#include "Controls/ExtMenu.h"
#include "File/ModifiedUnits.h"
#include "MemDB/ModelChanges.h"
#include "MemDB/db.h"
#include "Platform/Resource.h"
#include "Platform/WinApp.h"
#include "UML/Model/DiagramController.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolRows.h"

// Null when there is no main window or when it is not a CMainFrame; each service below checks for
// that and then does nothing.
CMainFrame* GetMainFrame() { return DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd()); }

void OutputMessage(std::string text)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->OutputMessage(text.c_str());
}

int GetCheckedModel()
{
    CMainFrame* frame = GetMainFrame();
    // Without a main frame the answer is 0, the same as when no element is checked.
    return frame ? frame->GetModelBrowser().GetCheckedModel() : 0;
}

CVexalView* GetMainView()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetVexalView() : nullptr;
}

// The view paints the page anew from its rows.
void RefreshElementSymbols(int elementId)
{
    CVexalView* view = GetMainView();
    // Only a view with an open diagram (ID above 0) is asked for a controller.
    CDiagramController* controller = view && view->GetDiagramId() > 0 ? view->GetController() : nullptr;
    if (!controller)
        return;
    std::unique_ptr<CDC> dc = view->MeasuringDC();
    // The symbols are measured through the view's measuring context, and the view repaints only
    // when the controller reports that a layout changed.
    if (dc && controller->RelayoutElementSymbols(elementId, dc.get()))
        view->Invalidate(FALSE);
}

void RelayoutOnPage(int symbolId)
{
    CVexalView* view = GetMainView();
    // A symbol ID of 0 or below lays nothing out, even with a diagram open.
    if (!view || view->GetDiagramId() <= 0 || symbolId <= 0)
        return;
    if (std::unique_ptr<CDC> dc = view->MeasuringDC())
        RelayoutSymbol(symbolId, dc.get());
}

void RefreshDiagram(int symbolId)
{
    CVexalView* view = GetMainView();
    if (!view || view->GetDiagramId() <= 0)
        return;
    // The view repaints even when RelayoutOnPage laid nothing out, as it does for a symbol ID of
    // 0.
    RelayoutOnPage(symbolId);
    view->Invalidate(FALSE);
}

bool OpenDiagram(int diagramId, int pageId)
{
    CMainFrame* frame = GetMainFrame();
    CVexalView* view = GetMainView();
    // When the view refuses the diagram, neither the Window menu nor the toolbar is touched.
    if (!frame || !view || !view->OpenDiagram(diagramId, pageId))
        return false;
    frame->UpdateWindowMenu(diagramId);
    // The Window menu follows the opened diagram first. The answer is only the toolbar's, so a
    // diagram that opened but whose toolbar failed to load still yields false.
    return frame->LoadSymbolToolBar(diagramId);
}

void CloseDiagram(int diagramId)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->CloseDiagram(diagramId);
}

namespace {

// A page added, moved or removed changes the page number the view shows.
void RepaintPageNumber()
{
    CVexalView* view = GetMainView();
    // Repaints only when a diagram is open and its controller counts at least one page.
    if (view && view->GetDiagramId() > 0 && view->GetController()->CountPages())
        view->Invalidate(FALSE);
}

} // namespace

void RefreshModelTree()
{
    // Refresh(true) here, where RefreshModelTreeNow calls RebuildNow; both then repaint the page
    // number.
    if (CMainFrame* frame = GetMainFrame())
        frame->GetModelBrowser().Refresh(true);
    RepaintPageNumber();
}

void RefreshModelTreeNow()
{
    if (CMainFrame* frame = GetMainFrame())
        frame->GetModelBrowser().RebuildNow();
    RepaintPageNumber();
}

// A change the pane left while a click or an editor held its rows shows at
// the first idle after.
void DeliverModelChanges()
{
    // The set is taken only when changes are waiting, but the property pane's due rows are shown
    // on every call.
    if (ModelChanges::Pending()) {
        const ModelChanges::Set changes = ModelChanges::Take();
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowModelChanges(changes);
    }
    if (thePropertyPane)
        thePropertyPane->ShowDueRows();
}

namespace {

unsigned InsertElement(const ModelT& element)
{
    // The unit marked is that of FID, the element's owner. The oid the insert returns is narrowed
    // to unsigned for the hook.
    const oid_t id = MemDbInsert(&ModelT::TableInfo, &element);
    ModifiedUnits::Mark(element.FID, ModifiedUnits::UnitModified);
    return unsigned(id);
}

void TrackContextMenu(const std::vector<ContextMenuItem>& items, CWnd* owner, POINT screen);

void AddContextItems(CExtMenu& menu, const std::vector<ContextMenuItem>& items)
{
    CCommandImageList& registry = GetCommandImages();
    for (const ContextMenuItem& item : items) {
        // A caption string makes a popup that is filled, recursively, from the item's submenu. An
        // item with neither a caption nor a command becomes a separator.
        if (item.captionStringId) {
            CExtMenu* popup = menu.AppendPopup(LoadResString(item.captionStringId).GetString());
            if (popup)
                AddContextItems(*popup, item.submenu);
        } else if (!item.commandId) {
            menu.AppendMenu(MF_SEPARATOR);
        } else {
            // The info starts zeroed, so a command the registry lacks keeps its zeroed fields.
            CommandImageInfo info = {};
            registry.Lookup(item.commandId, info);
            menu.AppendMenu(MF_STRING, item.commandId, info.name);
        }
    }
}

// A temporary menu of registry names and icons, with the owner as the
// target of the chosen command.
void TrackContextMenu(const std::vector<ContextMenuItem>& items, CWnd* owner, POINT screen)
{
    // With no owner or no items, no menu is shown.
    if (!owner || items.empty())
        return;
    CExtMenu menu;
    menu.CreatePopupMenu();
    AddContextItems(menu, items);
    // The images are loaded once every item, submenus included, has been appended.
    menu.LoadImages(&GetCommandImages());
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}

void LocateElement(int elementId)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->LocateElement(elementId);
}

// These adapters give the services the hooks' signatures; a null text is sent as an empty line.
void Message(const char* text) { OutputMessage(text ? text : ""); }
void RefreshSymbols(int elementId) { RefreshElementSymbols(elementId); }
void Show(int id, bool isElement) { PropertyPaneShow(id, isElement); }
void Reload(int id, bool isElement) { PropertyPaneReload(id, isElement); }
CWnd* MainView() { return GetMainView(); }

} // namespace

int InsertModelElement(ModelT& element)
{
    // The answer is the ID field of the caller's record; the oid that InsertElement returns is not
    // used.
    InsertElement(element);
    return element.ID;
}

void PropertyPaneReload(int id, bool isElement)
{
    // Shows the item again even when the pane already shows it, which is what distinguishes Reload
    // from Show.
    if (thePropertyPane)
        thePropertyPane->ShowItem(id, isElement);
}

void PropertyPaneShow(int id, bool isElement)
{
    if (thePropertyPane && !thePropertyPane->IsShowing(id, isElement))
        thePropertyPane->ShowItem(id, isElement);
}

void PropertyPaneClear()
{
    if (thePropertyPane)
        thePropertyPane->Clear();
}

void InstallShellHooks()
{
    // Five of the ten hooks go through the adapters above (symbols, Show, Reload, messages, main
    // view); the others point straight at the services.
    theShellHooks.InsertModelElement = InsertElement;
    theShellHooks.RefreshModelTree = RefreshModelTree;
    theShellHooks.RefreshElementSymbols = RefreshSymbols;
    theShellHooks.PropertyPaneShow = Show;
    theShellHooks.PropertyPaneReload = Reload;
    theShellHooks.PropertyPaneClear = PropertyPaneClear;
    theShellHooks.LocateElement = LocateElement;
    theShellHooks.OutputMessage = Message;
    theShellHooks.TrackContextMenu = TrackContextMenu;
    theShellHooks.GetMainView = MainView;
}

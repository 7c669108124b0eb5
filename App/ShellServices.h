// The shell's services to the rest of the program: each finds the main
// window (the application's) and acts on it, its view or its panes; with
// none of them it does nothing and answers 0, false or null.
#pragma once

#include <string>

struct ModelT;
class CVexalView;

// One line at the end of the Messages pane; past 300 lines the oldest 20 go.
void OutputMessage(std::string text);
// The element checked in the model browser; 0 when none.
int GetCheckedModel();
void RefreshElementSymbols(int elementId);
// Lays the symbol out again (when above 0) and repaints the view.
void RefreshDiagram(int symbolId);
// Lays the symbol out again, measured by the view's page, when a diagram is
// open; the write shows at the next delivery like any other.
void RelayoutOnPage(int symbolId);
// Shows the diagram's page (0: first) and fills the symbol toolbar; true
// when the toolbar was filled.
bool OpenDiagram(int diagramId, int pageId);
void CloseDiagram(int diagramId);
// The model browser's rows rebuilt from what the tables hold now; the
// pending changes stay for the delivery.
void RefreshModelTree();
// As RefreshModelTree, with the pending changes delivered to every view now,
// so that the delivery at idle does not rebuild the rows again: a script's
// refresh, whose writes the views would show at idle anyway.
void RefreshModelTreeNow();
// Hands the model's pending change set (MemDB/ModelChanges.h) to every open
// view once: the browser, the property pane, the page on view, the Window
// menu and the Search dialog each redraw what they show of it. The shell's
// idle time calls it, so every gesture and every script's run ends with the
// views showing what the model holds.
void DeliverModelChanges();
// Inserts the element undoably and marks the unit of its owner; the
// record's ID. The views show it at the next delivery.
int InsertModelElement(ModelT& element);
CVexalView* GetMainView();
void PropertyPaneReload(int id, bool isElement);
// As Reload, unless the pane shows this very item (id and kind) already.
void PropertyPaneShow(int id, bool isElement);
void PropertyPaneClear();

// Points the symbol base's shell hooks at these services.
void InstallShellHooks();

// Whether the armed kind may be placed in a container is read from the
// metamodel's MetaEle rules (Parent, Name).
#include "UML/Model/PlacementTool.h"

#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

namespace {

// The armed tool that every PlacementTool method reads and writes; Reset restores these defaults,
// mode None and kind 0.
struct State {
    int kind = 0;
    int draggedElement = 0;
    int mode = PlacementTool::None;
    char metaclassName[65] = "";
};

State theTool;

} // namespace

void PlacementTool::Reset()
{
    theTool = State();
}

// Any earlier state is cleared first, so an unknown index leaves the tool unarmed. A line
// metaclass arms LineKind, any other NodeKind.
void PlacementTool::SelectKind(int index)
{
    Reset();
    CSymbol* prototype = nullptr;
    if (!FindMetaclassByIndex(index, prototype))
        return;
    theTool.kind = index;
    SafeStrCopy(theTool.metaclassName, prototype->GetMetaName(), sizeof theTool.metaclassName);
    theTool.mode = prototype->GetMsc() == MSC_LINE ? LineKind : NodeKind;
}

// The metaclass must be registered; the dragged element's id is kept only in Dragging mode.
void PlacementTool::BeginDrag(int elementId, const char* metaclass)
{
    Reset();
    CSymbol* prototype = nullptr;
    if (!FindMetaclass(metaclass, prototype))
        return;
    SafeStrCopy(theTool.metaclassName, metaclass, sizeof theTool.metaclassName);
    theTool.kind = prototype->GetMetaIndex();
    theTool.draggedElement = elementId;
    theTool.mode = Dragging;
}

// A line kind moves on to LineStarted after its first step; every other mode, a started line
// included, clears the tool.
void PlacementTool::Advance()
{
    if (theTool.mode == LineKind)
        theTool.mode = LineStarted;
    else
        Reset();
}

int PlacementTool::GetDraggedElement()
{
    return theTool.mode == Dragging ? theTool.draggedElement : 0;
}

// The kind is reported only for modes comparing at or above NodeKind; any other mode gives 0.
int PlacementTool::GetKind()
{
    return theTool.mode >= NodeKind ? theTool.kind : 0;
}

int PlacementTool::GetMode()
{
    return theTool.mode;
}

const char* PlacementTool::GetMetaclassName()
{
    return theTool.metaclassName;
}

// Allowed when some MetaEle row has Parent equal to the container and Name equal to the armed
// metaclass; a null container is matched as the empty string.
bool PlacementTool::IsAllowedIn(const char* container)
{
    if (theTool.mode == None)
        return false;
    dbQueryText q;
    q.Append(dbFragText, "Parent=").AppendString(container ? container : "");
    q.Append(dbFragText, " and Name=").AppendString(theTool.metaclassName);
    dbTypedCursor<MetaEle> c(&MetaEle::TableInfo);
    return c.Select(q, dbCursorViewOnly) > 0;
}

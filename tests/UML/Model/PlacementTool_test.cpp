/*
 * Tests the placement tool's state machine: which mode, metaclass kind, dragged element and
 * metaclass name it holds after each selection, drag, advance or reset. The tool's state is static
 * and carries from one call to the next, so the test resets it first, then runs the rows in order,
 * each checking the state the previous rows left. It ends by checking IsAllowedIn against the
 * dragged element's metaclass, both during a drag and after a reset.
 */
#include "UML/Model/PlacementTool.h"

#include "ModelEnvironment.h"
#include "UML/Model/Symbol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Kinds are metaclass indexes plus one, so 0 stays free to mean no kind. A key the metamodel lacks
// also gives 0.
int IndexOf(const char* key)
{
    CSymbol* p = nullptr;
    return FindMetaclass(key, p) ? p->GetMetaIndex() + 1 : 0;
}

// Each row: an event, then the mode, kind, dragged element and name it leaves.
TEST(PlacementTool, StatesFollowTheEvents)
{
    const int classIndex = IndexOf("Class"), lineIndex = IndexOf("Association");
    ASSERT_GT(classIndex, 0);
    ASSERT_GT(lineIndex, 0);
    // Node kinds finish in one Advance, while line kinds need two: the first starts the line, the
    // second ends it. A drag clears the kind, and a later selection clears the drag. Selecting 0
    // or an index with no metaclass leaves the tool idle. A drag of an unknown metaclass name also
    // leaves it idle, even over a drag already running.
    enum Event { Select, Drag, Advance, Reset };
    struct Case {
        Event event;
        int argument;
        const char* metaclass;
        int mode, kind, dragged;
        const char* name;
    } const cases[] = {
        {Select, classIndex, nullptr, PlacementTool::NodeKind, classIndex, 0, "Class"},
        {Advance, 0, nullptr, PlacementTool::None, 0, 0, ""},
        {Select, lineIndex, nullptr, PlacementTool::LineKind, lineIndex, 0, "Association"},
        {Advance, 0, nullptr, PlacementTool::LineStarted, lineIndex, 0, "Association"},
        {Advance, 0, nullptr, PlacementTool::None, 0, 0, ""},
        {Select, 9999, nullptr, PlacementTool::None, 0, 0, ""},
        {Select, 0, nullptr, PlacementTool::None, 0, 0, ""},
        {Drag, 42, "Class", PlacementTool::Dragging, 0, 42, "Class"},
        {Select, lineIndex, nullptr, PlacementTool::LineKind, lineIndex, 0, "Association"},
        {Drag, 42, "Nothing", PlacementTool::None, 0, 0, ""},
        {Drag, 7, "Attribute", PlacementTool::Dragging, 0, 7, "Attribute"},
        {Reset, 0, nullptr, PlacementTool::None, 0, 0, ""},
    };
    // The state is static, so an earlier test could have left the tool in any mode.
    PlacementTool::Reset();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        switch (c.event) {
        case Select:
            PlacementTool::SelectKind(c.argument);
            break;
        case Drag:
            PlacementTool::BeginDrag(c.argument, c.metaclass);
            break;
        case Advance:
            PlacementTool::Advance();
            break;
        case Reset:
            PlacementTool::Reset();
            break;
        }
        EXPECT_EQ(PlacementTool::GetMode(), c.mode);
        EXPECT_EQ(PlacementTool::GetKind(), c.kind);
        EXPECT_EQ(PlacementTool::GetDraggedElement(), c.dragged);
        EXPECT_STREQ(PlacementTool::GetMetaclassName(), c.name);
    }
    // The rules name what may go where: Class owns Attribute rules.
    PlacementTool::BeginDrag(7, "Attribute");
    // The check uses the metaclass of the element being dragged, here Attribute, which only Class
    // may own.
    EXPECT_TRUE(PlacementTool::IsAllowedIn("Class"));
    EXPECT_FALSE(PlacementTool::IsAllowedIn("Actor"));
    PlacementTool::Reset();
    // Without a drag nothing is allowed anywhere.
    EXPECT_FALSE(PlacementTool::IsAllowedIn("Class"));
}

} // namespace

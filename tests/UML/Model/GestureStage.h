// Reaches a controller's gesture state directly: a test starts where a
// press or a move would have left it, or reads what a gesture left.
#pragma once

#include "UML/Model/DiagramController.h"

struct GestureStage {
    static int& Mode(CDiagramController& c) { return c.Mode; }
    static int& HotHandle(CDiagramController& c) { return c.HotHandle; }
    static RECT& Tracking(CDiagramController& c) { return c.Tracking; }
    static POINT& CurrentPoint(CDiagramController& c) { return c.CurrentPoint; }
    static HitSymbol& Current(CDiagramController& c) { return c.Current; }
    static int& SelectionCount(CDiagramController& c) { return c.SelectionCount; }
};

/*
 * Geometry and editing of a line symbol's path: the start point, the bend points stored in Nodes
 * as comma-separated hex pairs, and the end point. Hit testing and drawing read the path through
 * PathOf. AddLineNode and RemoveLineNode rebuild Nodes and store the row with MemDbUpdate. Bend
 * handles are numbered from 2, so handle h is bend h-2, both when drawn and when removed.
 */
#include "UML/Model/LinePath.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/BoxGeometry.h"
#include "UML/Model/HotSpotList.h"
#include "UML/Model/LineNodes.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every point of the path: start, bend points, end.
std::vector<POINT> PathOf(const SymbolT& row)
{
    // The path always has at least two points, so path[1] and path[size-2] exist for every caller.
    std::vector<POINT> points{POINT{row.x1, row.y1}};
    int x = 0, y = 0, pos = 0;
    while ((pos = NextLineNode(row.Nodes, x, y, pos)) >= 0)
        points.push_back(POINT{x, y});
    points.push_back(POINT{row.x2, row.y2});
    return points;
}

void AppendPoint(std::string& nodes, POINT p)
{
    char x[HexTextSize], y[HexTextSize];
    FormatHex(p.x, x, sizeof x);
    FormatHex(p.y, y, sizeof y);
    if (!nodes.empty())
        nodes += ',';
    nodes += x;
    nodes += ',';
    nodes += y;
}

bool Near(POINT p, POINT a, POINT b)
{
    return IsNearSegment(p, a.x, a.y, b.x, b.y);
}

// Stores the line's new bend points through the undoable wrapper.
void StoreNodes(oid_t oid, SymbolT row, const std::string& nodes)
{
    // Nodes points into the caller's string, which must outlive the update call.
    row.Nodes = nodes.c_str();
    MemDbUpdate(&SymbolT::TableInfo, &row, oid);
}

} // namespace

bool PointInTextBox(POINT p, const SymbolT& row)
{
    return p.x >= row.tx1 && p.x <= row.tx2 && p.y >= row.ty1 && p.y <= row.ty2;
}

bool HitTestLine(POINT p, const SymbolT& row, LineSegment* last)
{
    const std::vector<POINT> path = PathOf(row);
    if (last) {
        // last is set to the final segment whether or not the point hits.
        const POINT& a = path[path.size() - 2];
        *last = LineSegment{a.x, a.y, row.x2, row.y2};
    }
    // A point inside the label's box counts as a hit on the line.
    if (PointInTextBox(p, row))
        return true;
    for (size_t i = 1; i < path.size(); ++i)
        if (Near(p, path[i - 1], path[i]))
            return true;
    return false;
}

void GetSymbolExtent(const SymbolT& row, RECT& r)
{
    // The extent covers the ends and bend points but not the text box.
    r = RECT{std::min(row.x1, row.x2), std::min(row.y1, row.y2), std::max(row.x1, row.x2), std::max(row.y1, row.y2)};
    int x = 0, y = 0, pos = 0;
    while ((pos = NextLineNode(row.Nodes, x, y, pos)) >= 0) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x);
        r.bottom = std::max<LONG>(r.bottom, y);
    }
}

void DrawLinePath(const SymbolT& row, CDC* dc, LineSegment& first, LineSegment& last)
{
    const std::vector<POINT> path = PathOf(row);
    HotSpotList::SetOwner(row.ID);
    PageMoveTo(dc, row.x1, row.y1);
    for (size_t i = 1; i < path.size(); ++i)
        PageLineTo(dc, path[i].x, path[i].y);
    if (DrawnSelected(row, dc))
        for (size_t k = 1; k + 1 < path.size(); ++k)
            DrawPointHandle(dc, path[k].x - 100, path[k].y - 100, static_cast<int>(2 + k - 1));
    first = LineSegment{row.x1, row.y1, path[1].x, path[1].y};
    last = LineSegment{path[path.size() - 2].x, path[path.size() - 2].y, row.x2, row.y2};
}

void AddLineNode(int symbolId, POINT point)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey("ID", symbolId) <= 0)
        return;
    const SymbolT row = *c.GetRecord();
    const std::vector<POINT> path = PathOf(row);
    std::string nodes;
    // A straight line takes the point as its only bend, wherever it was clicked.
    if (path.size() == 2) {
        AppendPoint(nodes, point);
    } else {
        // Otherwise the point goes in before every bend whose incoming segment it is near, and
        // after the last bend when it is near the final segment. Example: for path S, B, E, a
        // point near S-B gives nodes P,B, and one near B-E gives B,P. A point near neither leaves
        // the nodes as they were.
        for (size_t k = 1; k + 1 < path.size(); ++k) {
            if (Near(point, path[k - 1], path[k]))
                AppendPoint(nodes, point);
            AppendPoint(nodes, path[k]);
        }
        if (Near(point, path[path.size() - 2], path.back()))
            AppendPoint(nodes, point);
    }
    StoreNodes(c.GetCurrentOid(), row, nodes);
}

void RemoveLineNode(int symbolId, int handle)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey("ID", symbolId) <= 0)
        return;
    const SymbolT row = *c.GetRecord();
    const std::vector<POINT> path = PathOf(row);
    std::string nodes;
    for (size_t k = 1; k + 1 < path.size(); ++k)
        if (static_cast<int>(k - 1) != handle - 2)
            AppendPoint(nodes, path[k]);
    StoreNodes(c.GetCurrentOid(), row, nodes);
}

void AttachPointOnSymbolEllipse(int& x, int& y, int refX, int refY, const SymbolT& row)
{
    AttachPointOnEllipse(x, y, refX, refY, RECT{row.x1, row.y1, row.x2, row.y2});
}

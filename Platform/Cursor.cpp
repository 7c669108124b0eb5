// The standard shapes are Qt's cursor shapes under the classic IDC_ numbers,
// each made once and kept for the run; a number without a shape gives null.
#include "Platform/Cursor.h"
#include "Platform/CursorData.h"
#include "Platform/WndData.h"

#include <map>

namespace {

// Holds the cursor last given to SetCursor, which GetCursor returns; it is null until the first
// call.
HCURSOR g_cursor = nullptr;

HCURSOR Standard(WORD id)
{
    // The map keeps each cursor for the whole run, so a handle given out stays valid; each id's
    // cursor is made on its first request.
    static std::map<WORD, CursorData> cursors;
    Qt::CursorShape shape;
    switch (id) {
    case 32512: shape = Qt::ArrowCursor; break;
    case 32513: shape = Qt::IBeamCursor; break;
    case 32514: shape = Qt::WaitCursor; break;
    case 32515: shape = Qt::CrossCursor; break;
    case 32516: shape = Qt::UpArrowCursor; break;
    // Two numbers share the size-all shape, but each gets its own record in the map.
    case 32640: case 32646: shape = Qt::SizeAllCursor; break;
    case 32642: shape = Qt::SizeFDiagCursor; break;
    case 32643: shape = Qt::SizeBDiagCursor; break;
    case 32644: shape = Qt::SizeHorCursor; break;
    case 32645: shape = Qt::SizeVerCursor; break;
    case 32648: shape = Qt::ForbiddenCursor; break;
    case 32649: shape = Qt::PointingHandCursor; break;
    case 32650: shape = Qt::BusyCursor; break;
    case 32651: shape = Qt::WhatsThisCursor; break;
    default: return nullptr;
    }
    auto it = cursors.find(id);
    if (it == cursors.end())
        it = cursors.emplace(id, CursorData{ QCursor(shape) }).first;
    return it->second.handle();
}

} // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName)
{
    // Only integer resource ids are accepted; a cursor asked for by name gives null.
    if (!lpCursorName || !IS_INTRESOURCE(lpCursorName))
        return nullptr;
    // A null instance asks for a standard shape; otherwise the instance's resources are searched.
    if (!hInstance)
        return Standard(RESOURCE_ID(lpCursorName));
    return FindResourceCursor(hInstance, RESOURCE_ID(lpCursorName));
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR old = g_cursor;
    g_cursor = hCursor;
    Wnd::ApplyCursor(hCursor, nullptr);
    // Returns the previous cursor so the caller can put it back.
    return old;
}

HCURSOR GetCursor() { return g_cursor; }

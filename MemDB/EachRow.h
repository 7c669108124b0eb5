// A walk over the rows of one table that a condition selects, read-only, in
// the order the engine selects them. The visitor takes each row by const
// reference; the row's texts live only while it is visited.
#pragma once

#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"

template <class Row, class Visit>
void EachRow(const char* condition, Visit visit)
{
    dbQueryText q;
    q.Append(dbFragText, condition);
    dbTypedCursor<Row> c(&Row::TableInfo);
    if (c.Select(q, dbCursorViewOnly) > 0)
        do
            visit(*c.GetRecord());
        while (c.Next());
}

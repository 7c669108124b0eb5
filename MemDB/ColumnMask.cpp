// Column masks: comparing two records column by column, and copying the
// columns a mask names.
#include "MemDB/ColumnMask.h"

#include <cstring>

#include "MemDB/dbTableInfo.h"

namespace {

// Columns 0 to 62 get their own bit and every column from 63 on maps to bit 63, so the shift never
// reaches 64: column 5 gives 1 << 5, and columns 63 and 70 both give 1 << 63.
MemDbColumns Bit(int column)
{
    return MemDbColumns(1) << (column < 63 ? column : 63);
}

template <class T>
bool Differ(const char* a, const char* b)
{
    return memcmp(a, b, sizeof(T)) != 0;
}

bool ColumnDiffers(const dbFieldInfo* fd, const char* a, const char* b)
{
    switch (fd->appType) {
    case dbFieldInfo::tpInt1:
        return Differ<int8_t>(a, b);
    case dbFieldInfo::tpInt2:
        return Differ<int16_t>(a, b);
    case dbFieldInfo::tpInt4:
        return Differ<int32_t>(a, b);
    case dbFieldInfo::tpInt8:
        return Differ<int64_t>(a, b);
    // A text column holds a pointer, read with memcpy, so the field's offset needs no alignment.
    // Equal pointers mean no change; otherwise the contents are compared, with null counting as
    // "".
    case dbFieldInfo::tpString: {
        const char* ta;
        const char* tb;
        memcpy(&ta, a, sizeof ta);
        memcpy(&tb, b, sizeof tb);
        return ta != tb && strcmp(ta ? ta : "", tb ? tb : "") != 0;
    }
    // Any other field type never counts as changed, so its bit stays clear.
    default:
        return false;
    }
}

} // namespace

MemDbColumns MemDbChangedColumns(dbTableInfo* table, const void* a, const void* b)
{
    MemDbColumns changed = 0;
    dbFieldInfo* fd = table->columns;
    if (!fd)
        return 0;
    int column = 0;
    // The field list is circular: the walk stops when it comes back to table->columns. The
    // do-while makes a single-field list visit its field once.
    do {
        if (ColumnDiffers(fd, static_cast<const char*>(a) + fd->appOffs, static_cast<const char*>(b) + fd->appOffs))
            changed |= Bit(column);
        ++column;
    } while ((fd = fd->next) != table->columns);
    return changed;
}

void MemDbCopyColumns(dbTableInfo* table, MemDbColumns columns, const void* from, void* into)
{
    dbFieldInfo* fd = table->columns;
    if (!fd)
        return;
    int column = 0;
    do {
        // Because bit 63 is shared, a set bit 63 copies every column from the 63rd on.
        if (columns & Bit(column))
            memcpy(static_cast<char*>(into) + fd->appOffs, static_cast<const char*>(from) + fd->appOffs, fd->appSize);
        ++column;
    } while ((fd = fd->next) != table->columns);
}

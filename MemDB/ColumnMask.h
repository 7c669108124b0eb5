// Column masks: which columns of an application record a change wrote.
//
// Bit i stands for the i-th column of the table's field list (dictionary
// order, as every walk over the fields goes); the columns from the 64th on
// share the last bit, so a mask never names fewer columns than changed. The
// undo log keeps one with each logged update, so that a replay writes back
// only the columns its own change wrote and leaves every other column as it
// now stands.
#pragma once

#include <cstdint>

class dbTableInfo;

typedef uint64_t MemDbColumns;

// The columns whose integer or text differs between records a and b of
// table. Texts compare by content, a null text counting as empty (the
// engine stores null as empty).
MemDbColumns MemDbChangedColumns(dbTableInfo* table, const void* a, const void* b);

// Copies the columns of from named by columns into into; a text column
// copies its pointer, so into's texts then point where from's do.
void MemDbCopyColumns(dbTableInfo* table, MemDbColumns columns, const void* from, void* into);

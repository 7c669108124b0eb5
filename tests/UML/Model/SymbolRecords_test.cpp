/*
 * Exercises how symbol and element rows are created, how element trees are deleted and how pasted
 * IDs are remapped, all against the shared model database that ModelEnvironment sets up. The
 * helpers look up a metaclass prototype by key, insert raw symbol rows, and read back an element's
 * Use field. Each test numbers its rows in its own range so they do not collide in the shared
 * tables. The deletion test opens an undo group first, so the whole deletion can be checked and
 * rolled back with one Undo call.
 */
#include "UML/Model/Symbol.h"

#include "HookRecorder.h"
#include "MemDB/UndoLog.h"
#include "MemDB/dbCursor.h"
#include "ModelEnvironment.h"
#include "ModelRows.h"
#include "UML/Model/SymbolRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records a failure naming the key when the lookup fails, so a later dereference points back to
// the bad key rather than to an unexplained crash.
CSymbol* Prototype(const char* key)
{
    CSymbol* p = nullptr;
    EXPECT_TRUE(FindMetaclass(key, p)) << key;
    return p;
}

// Inserts with a zero box and the given shape class; src and dest default to empty, so only line
// symbols pass the SGUIDs of their ends.
void AddSymbol(int id, int fid, const char* type, const char* sguid, const char* guid, int msc = MSC_RECTANGLE,
               const char* src = "", const char* dest = "")
{
    InsertSymbol({1, id, fid, type, sguid, guid, RECT{0, 0, 0, 0}, msc, 0, src, dest});
}

// Yields "" both when no element has this ID and when its Use is null, so one comparison covers
// either case.
std::string UseOf(int id)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    return c.SelectByKey("ID", id) > 0 && c->Use ? c->Use : "";
}

// The cases show that FID comes from the box's ID for Class and Initial, while Association gets 0
// and records the SGUIDs of both ends instead.
TEST(SymbolRecords, NewRowsTakeTheirNumbersTypesAndEnds)
{
    HitSymbol box;
    box.rec.ID = 77;
    SafeStrCopy(box.sguid, "BOXSGUID", sizeof box.sguid);
    HitSymbol other;
    SafeStrCopy(other.sguid, "OTHERSGUID", sizeof other.sguid);
    struct Case {
        const char* key;
        const char* model;
        int fid, mmc;
        const char* src;
        const char* dest;
    } const cases[] = {
        {"Class", nullptr, 77, MMC_CLASS, nullptr, nullptr},
        {"Association", nullptr, 0, MMC_ATTRIBUTE, "BOXSGUID", "OTHERSGUID"},
        // A Model naming a registered metaclass lends its category.
        {"Initial", "Attribute", 77, MMC_ATTRIBUTE, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CSymbol* p = Prototype(c.key);
        // Filling a row consumes exactly one symbol number: the row takes theNextSymbolId + 1.
        const int before = theNextSymbolId;
        SymbolT row;
        row.Model = c.model;
        p->FillSymbolRecord(row, 1, 2, 3, 4, 9, "text", "G", "S", &box.rec, &other.rec);
        EXPECT_EQ(row.ID, before + 1);
        EXPECT_EQ(row.FID, c.fid);
        EXPECT_EQ(row.MMC, c.mmc);
        EXPECT_EQ(row.ItemState, SYMBOL_AUTOLAYOUT);
        EXPECT_STREQ(row.Type, p->GetSymbolName());
        EXPECT_STREQ(row.SrcID, c.src);
        EXPECT_STREQ(row.DestID, c.dest);
        // Only the sum is checked, so 3 + 4 + 9 = 16 passes whichever of these fields each
        // argument lands in.
        EXPECT_EQ(row.x2 + row.y2 + row.PID, 3 + 4 + 9);
    }

    HookRecorder hooks;
    // The second element is numbered directly after the first, and the hook reports "insert <new>
    // <owner>". The fourth argument becomes its Use.
    const int first = Prototype("Class")->CreateElement(0, "A", "REC-GUID-A", nullptr);
    const int second = Prototype("Attribute")->CreateElement(first, "b", "REC-GUID-B", "REC-GUID-A");
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(hooks.Has("insert " + std::to_string(second) + " " + std::to_string(first)));
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    ASSERT_GT(c.SelectByKey("ID", second), 0);
    EXPECT_EQ(c->SN, second);
    EXPECT_STREQ(c->Type, "Attribute");
    EXPECT_STREQ(c->Use, "REC-GUID-A");
    EXPECT_EQ(c->MMC, MMC_ATTRIBUTE);
}

TEST(SymbolRecords, DeletingAnElementTakesItsTree)
{
    HookRecorder hooks;
    // Class 5001 with a child attribute, an element using it elsewhere, two
    // symbols of it and a line from one of them.
    InsertElement(5001, 0, "Class", "DEL-C");
    InsertElement(5002, 5001, "Attribute", "DEL-A", MMC_ATTRIBUTE);
    InsertElement(5003, 0, "Attribute", "DEL-U", MMC_ATTRIBUTE, 0, "DEL-C");
    AddSymbol(5001, 0, "Class", "DEL-S1", "DEL-C");
    AddSymbol(5002, 0, "Class", "DEL-S2", "DEL-C");
    AddSymbol(5003, 0, "Association", "DEL-L", "", MSC_LINE, "DEL-S1", "DEL-S9");
    UndoLog::NewGroup();
    EXPECT_EQ(DeleteElementTree(5001, false), 4); // two symbols, the child, the class
    EXPECT_FALSE(ElementExists(5001));
    EXPECT_FALSE(ElementExists(5002));
    EXPECT_FALSE(SymbolExists(5002));
    // The line's other end, DEL-S9, names no symbol at all; one deleted end is enough to remove
    // the line.
    EXPECT_FALSE(SymbolExists(5003)) << "the line goes with its end";
    EXPECT_TRUE(ElementExists(5003));
    // Element 5003 only uses the class, so it survives, and only its Use is cleared.
    EXPECT_EQ(UseOf(5003), "");
    EXPECT_TRUE(hooks.Has("mark 0 1"));
    ASSERT_EQ(UndoLog::Undo(), 1);
    EXPECT_EQ(UseOf(5003), "DEL-C");
    EXPECT_TRUE(SymbolExists(5003));
}

TEST(SymbolRecords, DeletionRefusalsAndMends)
{
    HookRecorder hooks;
    InsertElement(5101, 0, "Class", "FIX-C", MMC_CLASS, ITEM_FIXED);
    EXPECT_EQ(DeleteElementTree(5101, false), 0);
    EXPECT_TRUE(ElementExists(5101));
    // A fixed element refuses a normal deletion and returns 0; forcing it returns 1.
    EXPECT_EQ(DeleteElementTree(5101, true), 1);
    EXPECT_FALSE(hooks.Has("mark 0 1")) << "a forced deletion marks no unit";
    // An unknown ID and an MMC_NONE element both return 0 and delete nothing.
    EXPECT_EQ(DeleteElementTree(5199, false), 0);
    InsertElement(5102, 0, "Initial", "NONE-C", MMC_NONE);
    EXPECT_EQ(DeleteElementTree(5102, false), 0);

    // An element without a GUID shows no symbol: symbols without an element
    // and elements without a reference stay.
    InsertElement(5103, 0, "Class", "");
    AddSymbol(5103, 0, "Initial", "NOGUID-S", "");
    InsertElement(5104, 0, "Attribute", "NOGUID-U", MMC_ATTRIBUTE, 0, "");
    // Only the class itself is counted, because the empty GUID must not match the symbol's or the
    // element's empty GUID fields.
    EXPECT_EQ(DeleteElementTree(5103, false), 1);
    EXPECT_TRUE(SymbolExists(5103));
    EXPECT_TRUE(ElementExists(5104));

    // An owner loop ends.
    InsertElement(5105, 5106, "Class", "LOOP-A");
    InsertElement(5106, 5105, "Class", "LOOP-B");
    // Two classes that own each other give 2, so the walk visits each one once and then stops.
    EXPECT_EQ(DeleteElementTree(5105, false), 2);
}

TEST(SymbolRecords, ThePasteOwnerMapKeepsTheChosenTarget)
{
    // The map starts with the paste target 40 under old ID -1, and that pair stays at the front
    // through every step. The expected owners are 40, 40, 40, then 102, the new ID last paired
    // with old ID 7.
    PasteIdMap map(40);
    struct Step {
        int oldId, newId, owner;
    } const steps[] = {{7, 100, 40}, {8, 101, 40}, {7, 102, 40}, {7, 103, 102}};
    // A repeated old ID finds its own pair on top and owns the next row.
    for (const Step& s : steps)
        EXPECT_EQ(RemapPastedId(map, s.oldId, s.newId), s.owner) << s.oldId << "->" << s.newId;
    EXPECT_EQ(map.pairs.front(), std::make_pair(-1, 40));
}

} // namespace

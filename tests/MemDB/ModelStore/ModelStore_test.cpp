// The write wrapper: open, the change test, what updates and removes log,
// identifiers set by field width, and emptying the model.
#include <gtest/gtest.h>

#include "ModelStoreFixture.h"

using namespace modelstore;

namespace {

// Adds two helpers to the shared fixture: one builds a sample Class row, and one reads a stored
// row back as text so whole rows can be compared as strings.
class ModelStoreWrapperTest : public ModelStoreTest {
protected:
    // The row has ID 5 under FID 1 and GUID "g5". Its text fields are pointers, so the caller's
    // name buffer must outlive the row.
    ModelT Element(const char* name)
    {
        ModelT e;
        e.ID = 5;
        e.FID = 1;
        e.Name = name;
        e.Type = "Class";
        e.GUID = "g5";
        return e;
    }
    // A failed fetch is recorded as a test failure, but text is still returned, so the test goes
    // on to compare.
    std::string Stored(oid_t id)
    {
        ModelT e;
        EXPECT_TRUE(theModelDb.FetchRecord(id, &ModelT::TableInfo, &e));
        return RowText(&ModelT::TableInfo, &e);
    }
};

TEST_F(ModelStoreWrapperTest, OpenNeedsTheRunName)
{
    // Closes first so that the open below starts from a closed store. With an empty run name,
    // MemDbOpen returns 0 and leaves theModelDb closed; restoring the saved name lets it open
    // under that name.
    MemDbClose();
    char saved[DbNameSize];
    memcpy(saved, theDbName, DbNameSize);
    theDbName[0] = 0;
    EXPECT_EQ(MemDbOpen(), 0);
    EXPECT_FALSE(theModelDb.IsOpen());
    memcpy(theDbName, saved, DbNameSize);
    EXPECT_EQ(MemDbOpen(), 1);
    EXPECT_STREQ(theModelDb.GetDatabaseName(), theDbName);
}

TEST_F(ModelStoreWrapperTest, ChangeTestComparesTextsByContent)
{
    dbTableInfo* table = &ModelT::TableInfo;
    // Keeps "Name" in a buffer of its own, so the "same text elsewhere" case gives b a different
    // pointer to equal content.
    std::string copy = "Name";
    struct Case {
        const char* what;
        void (*change)(ModelT&, const char* copyOfName);
        int changed;
    };
    // Each case edits b, a copy of a, and expects MemDbRecordChanged to report 1 only when
    // contents differ. Null and empty text count as equal, and texts are compared by content, not
    // by pointer.
    const Case cases[] = {
        {"equal", [](ModelT&, const char*) {}, 0},
        {"same text elsewhere", [](ModelT& e, const char* c) { e.Name = c; }, 0},
        {"null and empty", [](ModelT& e, const char*) { e.Use = ""; }, 0},
        {"empty and null", [](ModelT& e, const char*) { e.Type = nullptr; }, 0},
        {"null and text", [](ModelT& e, const char*) { e.Use = "u"; }, 1},
        {"text cleared", [](ModelT& e, const char*) { e.Name = nullptr; }, 1},
        {"text differs", [](ModelT& e, const char*) { e.Name = "Namf"; }, 1},
        {"int1 differs", [](ModelT& e, const char*) { e.MMC = 2; }, 1},
        {"int2 differs", [](ModelT& e, const char*) { e.ItemState = 256; }, 1},
        {"int4 differs", [](ModelT& e, const char*) { e.SN = 1 << 20; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelT a = Element("Name");
        // Type starts as "", so the "empty and null" case compares an empty text against nullptr.
        a.Type = "";
        ModelT b = a;
        c.change(b, copy.c_str());
        EXPECT_EQ(MemDbRecordChanged(table, &a, &b), c.changed);
        // Both argument orders are checked, so the test holds whichever side carries the null.
        EXPECT_EQ(MemDbRecordChanged(table, &b, &a), c.changed);
    }
}

TEST_F(ModelStoreWrapperTest, UpdateThatChangesNothingIsNeitherWrittenNorLogged)
{
    // The row goes straight into theModelDb and is not logged. The update gives Name equal text in
    // another buffer and Use an empty text, which the change test treats as no change. So nothing
    // is written or logged, and Undo finds nothing.
    ModelT e = Element("Name");
    oid_t id = theModelDb.InsertRecord(&ModelT::TableInfo, &e);
    std::string name = "Name";
    e.Name = name.c_str();
    e.Use = "";
    EXPECT_EQ(MemDbUpdate(&ModelT::TableInfo, &e, id), 0);
    EXPECT_EQ(UndoLog::UndoDepth(), 0u);
    EXPECT_EQ(UndoLog::Undo(), 0);
}

TEST_F(ModelStoreWrapperTest, ClearingATextIsWrittenAndUndoable)
{
    ModelT e = Element("Name");
    oid_t id = MemDbInsert(&ModelT::TableInfo, &e);
    ASSERT_NE(id, 0u);
    std::string before = Stored(id);

    UndoLog::NewGroup();
    // Clearing Name to null counts as a change. It is stored as an empty text, and one Undo
    // restores the earlier row exactly.
    e.Name = nullptr;
    EXPECT_EQ(MemDbUpdate(&ModelT::TableInfo, &e, id), 1);
    EXPECT_EQ(UndoLog::UndoDepth(), 2u);
    EXPECT_NE(Stored(id).find("Name=\"\";"), std::string::npos);

    EXPECT_EQ(UndoLog::Undo(), 1);
    EXPECT_EQ(Stored(id), before);
}

TEST_F(ModelStoreWrapperTest, MissingRowsAreNeitherChangedNorLogged)
{
    ModelT e = Element("Name");
    oid_t id = MemDbInsert(&ModelT::TableInfo, &e);
    // The StereotypeObj row's id does not name a ModelT row. Updates and removes under ModelT with
    // that id, an unknown id or 0 do nothing and log nothing, and both tables keep their rows.
    StereotypeObj link{5, "s"};
    oid_t other = MemDbInsert(&StereotypeObj::TableInfo, &link);
    size_t depth = UndoLog::UndoDepth();

    EXPECT_EQ(MemDbUpdate(&ModelT::TableInfo, &e, other), 0);
    EXPECT_EQ(MemDbUpdate(&ModelT::TableInfo, &e, 999999), 0);
    MemDbRemove(&ModelT::TableInfo, other);
    MemDbRemove(&ModelT::TableInfo, 0);
    EXPECT_EQ(UndoLog::UndoDepth(), depth);
    EXPECT_EQ(RowIds(&ModelT::TableInfo), std::vector<oid_t>{id});
    EXPECT_EQ(RowIds(&StereotypeObj::TableInfo), std::vector<oid_t>{other});
}

TEST_F(ModelStoreWrapperTest, ACommittedChangeCopiesIntoTheSpaceTheLastCommitFreed)
{
    ModelT e = Element("Name");
    oid_t id = theModelDb.InsertRecord(&ModelT::TableInfo, &e);
    theModelDb.Commit();
    // A change to a committed record writes a copy; its commit frees the
    // place the record left, and the next copy takes it back.
    std::vector<offs_t> places{theModelDb.GetEntry(id) & ~dbFlagsMask};
    for (int16_t state = 1; state <= 3; ++state) {
        e.ItemState = state;
        ASSERT_TRUE(theModelDb.UpdateRecord(id, &ModelT::TableInfo, &e));
        theModelDb.Commit();
        places.push_back(theModelDb.GetEntry(id) & ~dbFlagsMask);
    }
    EXPECT_NE(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
    EXPECT_EQ(places[3], places[1]);
}

TEST_F(ModelStoreWrapperTest, CommitAtRestWaitsForOpenCursorsThenFreesThePlacesChangesLeft)
{
    ModelT e = Element("Name");
    oid_t id = theModelDb.InsertRecord(&ModelT::TableInfo, &e);
    // MemDbCommitAtRest commits only when no cursor is open. While `open` holds its selection, the
    // update stays uncommitted and the cursor still sees the row; once the cursor's scope ends,
    // the commit goes through.
    MemDbCommitAtRest();
    EXPECT_FALSE(theModelDb.HasUncommittedChanges());
    const offs_t first = theModelDb.GetEntry(id) & ~dbFlagsMask;
    e.ItemState = 1;
    ASSERT_TRUE(theModelDb.UpdateRecord(id, &ModelT::TableInfo, &e));
    {
        dbTypedCursor<ModelT> open(&ModelT::TableInfo);
        ASSERT_EQ(open.SelectByKey("ID", 5), 1);
        MemDbCommitAtRest();
        EXPECT_TRUE(theModelDb.HasUncommittedChanges());
        EXPECT_EQ(open.GetNumberOfRecords(), 1);
        EXPECT_EQ(open.GetCurrentOid(), id);
    }
    MemDbCommitAtRest();
    EXPECT_FALSE(theModelDb.HasUncommittedChanges());
    // The first place was given up by the update; free now, the next copy
    // of the record takes it.
    e.ItemState = 2;
    ASSERT_TRUE(theModelDb.UpdateRecord(id, &ModelT::TableInfo, &e));
    EXPECT_EQ(theModelDb.GetEntry(id) & ~dbFlagsMask, first);
}

TEST_F(ModelStoreWrapperTest, SetIdWritesTheIdFieldOnly)
{
    ModelOperation operation;
    // ModelOperation's ID field takes -17, and the call returns 1. For StereotypeT the call
    // returns 0 and leaves every byte as it was.
    EXPECT_EQ(MemDbSetId(&ModelOperation::TableInfo, &operation, -17), 1);
    EXPECT_EQ(operation.ID, -17);

    StereotypeT value{4, "tag", "v"};
    StereotypeT before = value;
    EXPECT_EQ(MemDbSetId(&StereotypeT::TableInfo, &value, 9), 0);
    EXPECT_EQ(memcmp(&value, &before, sizeof value), 0);
}

TEST_F(ModelStoreWrapperTest, ClearModelKeepsOnlyTheMetamodel)
{
    MetaEle rule;
    rule.ID = 1;
    rule.Parent = "Classdiagram";
    rule.Name = "Class";
    theModelDb.InsertRecord(&MetaEle::TableInfo, &rule);
    // A 512-byte zero buffer serves as a blank row for each model table. Each table gets one row
    // inserted directly and one through MemDbInsert.
    std::vector<char> zero(512, 0);
    for (dbTableInfo* table : ModelTables()) {
        theModelDb.InsertRecord(table, zero.data());
        MemDbInsert(table, zero.data());
    }
    Snapshot before = TakeSnapshot();

    // Every model table must end up empty, while MetaEle keeps its single rule unchanged.
    MemDbClearModel();
    Snapshot after = TakeSnapshot();
    for (dbTableInfo* table : ModelTables())
        EXPECT_TRUE(after[table->name].empty()) << table->name;
    EXPECT_EQ(after["MetaEle"], before["MetaEle"]);
    EXPECT_EQ(after["MetaEle"].size(), 1u);
}

} // namespace

// Select execution on an open engine: the model's condition shapes, the plan
// each condition gets, START and LIMIT, FOLLOW BY, and a differential test of
// random conditions against a brute-force evaluation of the same rows.
#include "QueryFixture.h"

#include "MemDB/dbCursor.h"
#include "MemDB/dbEngine.h"
#include "MemDB/dbError.h"
#include "MemDB/dbQueryText.h"
#include "MemDB/dbSelect.h"
#include "MemDB/dbTableInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A row as the oracle sees it.
struct Plain {
    // Plain mirrors QueryRow with owning std::string texts, so the oracle can test conditions
    // without the engine. Parent keeps only the referenced oid.
    int32_t ID = 0, FID = 0, SN = 0, PID = 0;
    int8_t MMC = 0;
    int16_t Kind = 0;
    int64_t Big = 0;
    double Weight = 0;
    bool Flag = false;
    std::string Name, GUID, Type, Symbol;
    uint32_t Parent = 0;
};

// The fixture owns an engine and two descriptors built from the same QueryRow layout. oids records
// the id InsertRecord returned for each row, in insertion order and across both tables.
class QuerySelect : public ::testing::Test {
  protected:
    QuerySelect() : db(dbEngine::dbAllAccess, 16 << 20, 4 << 20, 8194, 1)
    {
        static int counter = 0;
        table.reset(new dbTableInfo("QueryRow", &db, sizeof(QueryRow), DescribeQueryRow));
        other.reset(new dbTableInfo("OtherRow", &db, sizeof(QueryRow), DescribeQueryRow));
        // The process id and this counter give each fixture its own database name, so no test
        // opens a database another one made.
        std::string name = "query-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        EXPECT_TRUE(db.Open(name.c_str()));
    }

    ~QuerySelect() override
    {
        db.Close();
    }

    uint32_t Insert(const Plain& p, dbTableInfo* into = nullptr)
    {
        QueryRow r{};
        r.ID = p.ID;
        r.FID = p.FID;
        r.SN = p.SN;
        r.PID = p.PID;
        r.MMC = p.MMC;
        r.Kind = p.Kind;
        r.Big = p.Big;
        r.Weight = p.Weight;
        r.Flag = p.Flag;
        // The row borrows p's string buffers, so p must outlive the InsertRecord call below.
        r.Name = const_cast<char*>(p.Name.c_str());
        r.GUID = const_cast<char*>(p.GUID.c_str());
        r.Type = const_cast<char*>(p.Type.c_str());
        r.Symbol = const_cast<char*>(p.Symbol.c_str());
        // A Parent of 0 is the null reference, which ConditionsThroughReferences relies on for row
        // 4.
        r.Parent.oid = p.Parent;
        uint32_t id = db.InsertRecord(into != nullptr ? into : table.get(), &r);
        oids.push_back(id);
        return id;
    }

    // The ID fields of the selected rows, in selection order.
    std::vector<int32_t> Select(dbQueryText& q, dbTableInfo* from = nullptr)
    {
        dbTypedCursor<QueryRow> cursor(from != nullptr ? from : table.get());
        std::vector<int32_t> ids;
        // Select returns the row count and leaves the first row current. Next returns nullptr
        // after the last, and the check below confirms the count matches the rows walked.
        int n = cursor.Select(q, dbCursorViewOnly);
        if (n > 0) {
            ids.push_back(cursor->ID);
            while (cursor.Next() != nullptr)
                ids.push_back(cursor->ID);
        }
        EXPECT_EQ(static_cast<size_t>(n), ids.size());
        return ids;
    }

    // The text becomes a single text fragment, with no bound values.
    std::vector<int32_t> Select(const char* text)
    {
        dbQueryText q;
        q.Append(dbFragText, text);
        return Select(q);
    }

    dbEngine db;
    std::unique_ptr<dbTableInfo> table;
    std::unique_ptr<dbTableInfo> other;
    std::vector<uint32_t> oids;
};

// Turns a brace list into a vector, so EXPECT_EQ can compare it with Select's result.
std::vector<int32_t> Ids(std::initializer_list<int32_t> ids)
{
    return ids;
}

// A model-like tree: owners, siblings in SN order, pages and symbols.
class QueryModel : public QuerySelect {
  protected:
    // Builds 20 rows: owners 0 to 3, each with five children, IDs 1 to 20. Within an owner SN
    // falls as ID rises (owner 1 has IDs 6 to 10 with SN 50 down to 10), so SN order is reverse ID
    // order. PID is ID % 3. Name is "Class<ID>", with "'s" added for multiples of 4. Odd IDs are
    // "Class" and even ones "Actor". Only multiples of 3 have Symbol "Box".
    QueryModel()
    {
        int id = 1;
        for (int owner = 0; owner < 4; owner++)
            for (int sn = 5; sn > 0; sn--) {
                Plain p;
                p.ID = id++;
                p.FID = owner;
                p.SN = sn * 10;
                p.PID = p.ID % 3;
                p.Name = "Class" + std::to_string(p.ID) + (p.ID % 4 == 0 ? "'s" : "");
                p.GUID = "G" + std::to_string(p.ID % 5);
                p.Type = p.ID % 2 ? "Class" : "Actor";
                p.Symbol = p.ID % 3 ? "" : "Box";
                Insert(p);
            }
    }
};

TEST_F(QueryModel, ChildrenOfAnOwnerComeThroughTheTreeInSnOrder)
{
    int32_t owner = 1;
    dbQueryText q;
    // The owner is bound by address, so the compiled query reads its current value at each Select.
    q.Append(dbFragText, "FID=").Append(dbFragInt4, &owner).Append(dbFragText, " order by SN");
    EXPECT_EQ(Ids({10, 9, 8, 7, 6}), Select(q));
    const dbSelectPlan& plan = dbLastSelectPlan();
    EXPECT_EQ(1, plan.indexSearches);
    EXPECT_EQ(0, plan.rowsScanned);
    EXPECT_TRUE(plan.sorted);

    dbOpNode* compiled = q.tree.root;
    owner = 3;
    EXPECT_EQ(Ids({20, 19, 18, 17, 16}), Select(q));
    EXPECT_EQ(compiled, q.tree.root) << "a new value of the bound variable needs no compile";
}

TEST_F(QueryModel, OrderByTheAnsweringIndexSortsNothing)
{
    // The range 5 < ID <= 8 is read straight from the ID index. For desc the index is walked
    // backwards instead of the rows being sorted.
    EXPECT_EQ(Ids({6, 7, 8}), Select("ID > 5 and ID <= 8 order by ID"));
    EXPECT_FALSE(dbLastSelectPlan().sorted);
    EXPECT_FALSE(dbLastSelectPlan().reversed);
    EXPECT_EQ(Ids({8, 7, 6}), Select("ID > 5 and ID <= 8 order by ID desc"));
    EXPECT_FALSE(dbLastSelectPlan().sorted);
    EXPECT_TRUE(dbLastSelectPlan().reversed);
    EXPECT_EQ(Ids({18, 19, 20}), Select("ID > 17 order by ID"));
    EXPECT_EQ(1, dbLastSelectPlan().indexSearches);
}

TEST_F(QueryModel, TheModelsConditionShapes)
{
    int32_t page = 1;
    dbQueryText q;
    q.Append(dbFragText, "PID=").Append(dbFragInt4, &page).Append(dbFragText, " and FID=0 order by ID");
    // Owner 0 holds IDs 1 to 5, and of these only 1 and 4 have ID % 3 equal to 1.
    EXPECT_EQ(Ids({1, 4}), Select(q));
    EXPECT_EQ(1, dbLastSelectPlan().indexSearches);

    const char* guid = "G3";
    q.Reset().Append(dbFragText, "GUID=");
    q.AppendString(guid);
    q.AppendString(" and Symbol!='' order by ID");
    // G3 belongs to IDs 3, 8, 13 and 18, and only 3 and 18 have a nonempty Symbol.
    EXPECT_EQ(Ids({3, 18}), Select(q));

    q.Reset().Append(dbFragText, "Symbol=");
    // Symbol is empty for each ID not divisible by 3: 20 rows minus 3, 6, 9, 12, 15 and 18 leaves
    // 14.
    q.AppendString(nullptr);
    q.AppendString(" order by ID");
    EXPECT_EQ(14u, Select(q).size()) << "a null string value is the empty text";

    int32_t fid = 2;
    const char* type = "Actor";
    q.Reset().Append(dbFragText, "FID=").Append(dbFragInt4, &fid).Append(dbFragText, " and Type=");
    q.AppendString(type);
    // There is no ORDER BY, so the IDs are sorted before comparing. Owner 2 holds IDs 11 to 15,
    // and the even ones are Actor.
    EXPECT_EQ(Ids({12, 14}), [&] { auto v = Select(q); std::sort(v.begin(), v.end()); return v; }());

    std::string search = "ss7";
    std::string text = "Type='Class' and '" + search + "' in Name";
    // Only "Class7" contains "ss7" ("Class17" has "ss1"), and 7 is odd, so its Type is Class. The
    // substring test makes the plan scan rows.
    EXPECT_EQ(Ids({7}), Select(text.c_str()));
    EXPECT_GT(dbLastSelectPlan().rowsScanned, 0);

    std::string quoted = "Type='Class' and '" + std::string("'s") + "' in Name";
    EXPECT_THROW(Select(quoted.c_str()), dbException) << "a quote in the search text ends the literal";
}

TEST_F(QueryModel, EmptyConditionsSelectEveryRow)
{
    // An empty condition sets allRows. Adding ORDER BY ID walks the tree once and yields ascending
    // IDs.
    EXPECT_EQ(20u, Select("").size());
    EXPECT_TRUE(dbLastSelectPlan().allRows);
    std::vector<int32_t> all = Select(" order by ID");
    ASSERT_EQ(20u, all.size());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(1, dbLastSelectPlan().treeWalks);
}

TEST_F(QueryModel, StartAndLimit)
{
    EXPECT_TRUE(Select("FID = 1 limit 0").empty());
    // ID >= 6 in ID order starts 6, 7, 8, 9, 10. START 2 skips 6 and 7, and LIMIT 3 keeps 8 to 10.
    EXPECT_EQ(Ids({8, 9, 10}), Select("ID >= 6 order by ID limit 2, 3"));
    std::vector<int32_t> unordered = Select("Type = 'Class' limit 2, 3");
    std::vector<int32_t> all = Select("Type = 'Class'");
    ASSERT_EQ(10u, all.size());
    // Without ORDER BY, START and LIMIT still cut the same sequence an unlimited select yields.
    EXPECT_EQ(std::vector<int32_t>(all.begin() + 2, all.begin() + 5), unordered);
    // SN 50 belongs to the first child of each owner, IDs 1, 6, 11 and 16, so ID desc puts 16 then
    // 11 first.
    EXPECT_EQ(Ids({16, 11}), Select("order by SN desc, ID desc limit 2"));
}

TEST_F(QueryModel, InAnArrayParameterSearchesEachElement)
{
    const int32_t wanted[] = {7, 3, 7, 99};
    dbArray<int32_t> ids;
    ids.Assign(wanted, 4);
    dbQueryText q;
    q.Append(dbFragText, "ID in ").Append(dbFragArrayOfInt4, &ids).Append(dbFragText, " order by ID");
    // Each of the four elements costs one index search. The duplicate 7 yields one row and 99
    // yields none.
    EXPECT_EQ(Ids({3, 7}), Select(q));
    EXPECT_EQ(4, dbLastSelectPlan().indexSearches);
    EXPECT_TRUE(dbLastSelectPlan().sorted) << "element order is not key order";
}

TEST_F(QueryModel, StartFromAnArrayOfReferences)
{
    dbArray<dbReference> start;
    // oids[4] is ID 5 and oids[1] is ID 2. The null reference between them gives no row, and
    // without ORDER BY rows follow the array's order.
    const dbReference refs[] = {{oids[4]}, {0}, {oids[1]}};
    start.Assign(refs, 3);
    dbQueryText q;
    q.Append(dbFragText, "start from ").Append(dbFragArrayOfRef, &start, table.get());
    EXPECT_EQ(Ids({5, 2}), Select(q));
    dbArray<dbReference>* pointer = &start;
    // The pointer form is given the address of a pointer to the array rather than the array
    // itself.
    q.Reset().Append(dbFragText, "start from ").Append(dbFragArrayPtrOfRef, &pointer, table.get());
    q.Append(dbFragText, " order by ID");
    EXPECT_EQ(Ids({2, 5}), Select(q));
}

TEST_F(QueryModel, FirstAndLastRowsOfTheTable)
{
    // first and last are the first and twentieth inserted rows, IDs 1 and 20.
    EXPECT_EQ(Ids({1}), Select("current = first"));
    EXPECT_EQ(Ids({20}), Select("current = last"));
    EXPECT_EQ(Ids({1, 20}), Select("current = first or current = last order by ID"));
}

TEST_F(QueryModel, BoundLimitsAreReadAtEachSelect)
{
    int32_t skip = 0, count = 2;
    dbQueryText q;
    q.Append(dbFragText, "FID = 0 order by ID limit ").Append(dbFragInt4, &skip);
    q.Append(dbFragText, ", ").Append(dbFragInt4, &count);
    EXPECT_EQ(Ids({1, 2}), Select(q));
    skip = 3;
    count = 5;
    // Owner 0 has IDs 1 to 5. Skipping 3 leaves only 4 and 5, fewer than the bound count of 5.
    EXPECT_EQ(Ids({4, 5}), Select(q));
}

TEST_F(QueryModel, OrChainsFindEachRecordOnce)
{
    // AND binds tighter than OR, so the last operand is FID = 1 and SN = 50, which is ID 6. In the
    // next select ID 1 meets two operands yet appears once.
    EXPECT_EQ(Ids({1, 2, 6}), Select("ID = 1 or ID = 2 or FID = 1 and SN = 50 order by ID"));
    EXPECT_EQ(Ids({1, 2, 3}), Select("ID = 1 or ID < 4 or Name = 'Class2' order by ID"));
    // A record that satisfies both operands is counted once against START.
    EXPECT_EQ(Ids({2, 3}), Select("ID = 1 or ID < 4 limit 1, 10"));
}

TEST_F(QueryModel, LikePrefixesUseTheTree)
{
    // A prefix with no leading wildcard becomes one index range: "Class1" plus "Class10" to
    // "Class19". Adding a trailing "s" keeps only Class12's and Class16's. A leading % leaves no
    // prefix, so there is no index search, and it matches every name ending in "'s".
    EXPECT_EQ(Ids({1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}), Select("Name like 'Class1%' order by ID"));
    EXPECT_EQ(1, dbLastSelectPlan().indexSearches);
    EXPECT_EQ(0, dbLastSelectPlan().rowsScanned);
    EXPECT_EQ(Ids({12, 16}), Select("Name like 'Class1%s' order by ID"));
    EXPECT_EQ(1, dbLastSelectPlan().indexSearches);
    EXPECT_EQ(Ids({4, 8, 12, 16, 20}), Select("Name like '%s' order by ID"));
    EXPECT_EQ(0, dbLastSelectPlan().indexSearches);
}

TEST_F(QueryModel, KeysThatArePrefixesOfAValueUseTheTree)
{
    const char* value = "Class12's and more";
    dbQueryText bound;
    // The row's Name must be a prefix of the bound text, and "Class1" and "Class12's" are. In Name
    // order "Class1" comes first, and the index walk already gives that order, so nothing is
    // sorted.
    bound.Append(dbFragString, const_cast<char*>(value)).Append(dbFragText, " like Name || '%' order by Name");
    EXPECT_EQ(Ids({1, 12}), Select(bound));
    EXPECT_EQ(1, dbLastSelectPlan().indexSearches);
    EXPECT_EQ(0, dbLastSelectPlan().rowsScanned);
    EXPECT_FALSE(dbLastSelectPlan().sorted);
    // The doubled quote in the literal gives the same text as the bound value, and the same single
    // index search.
    EXPECT_EQ(Ids({1, 12}), Select("'Class12''s and more' like Name || '%' and ID < 20 order by ID"));
    EXPECT_EQ(1, dbLastSelectPlan().indexSearches);
    // Type "Class" is a prefix of "Classy" for the odd IDs below 7. This shape gets no index
    // search.
    EXPECT_EQ(Ids({1, 3, 5}), Select("'Classy' like Type || '%' and ID < 7 order by ID"));
    EXPECT_EQ(0, dbLastSelectPlan().indexSearches);
}

TEST_F(QueryModel, ACompiledQueryIsCompiledAgainForAnotherTable)
{
    Plain p;
    p.ID = 99;
    p.FID = 1;
    // The row goes into the other table, but its oid is still appended to oids.
    Insert(p, other.get());
    dbQueryText q;
    q.Append(dbFragText, "FID = 1 order by ID");
    EXPECT_EQ(5u, Select(q).size());
    EXPECT_EQ(Ids({99}), Select(q, other.get()));
    // Selecting the same text from another table rebinds the compiled tree to that table.
    EXPECT_EQ(other.get(), q.tree.table);
}

TEST_F(QueryModel, CurrentRecordByReference)
{
    // oids[6] is the seventh row inserted, ID 7.
    dbReference ref{oids[6]};
    dbQueryText q;
    q.Append(dbFragText, "current = ").Append(dbFragReference, &ref, table.get());
    EXPECT_EQ(Ids({7}), Select(q));
    EXPECT_TRUE(dbLastSelectPlan().byId);
    // A null reference names no row, so the select throws.
    ref.oid = 0;
    EXPECT_THROW(Select(q), dbException);
    // Its low 32 bits name record 7; the number itself names no record.
    const std::string past = "current = " + std::to_string((int64_t(1) << 32) + oids[6]);
    EXPECT_THROW(Select(past.c_str()), dbException);
}

TEST_F(QuerySelect, UnorderedScansReportRowsInRowListOrder)
{
    // Keys fall as rows are added and a removed row comes back last, so no
    // index and no id order lists the rows as the table's row list does.
    std::vector<int32_t> listed;
    // ID, FID and PID run from 100 down to 61 as rows are added, and Weight falls with them. Kind
    // is 0 for even IDs.
    for (int i = 0; i < 40; i++) {
        Plain p;
        p.ID = p.FID = p.PID = 100 - i;
        p.Weight = -i;
        p.Kind = static_cast<int16_t>(i % 2);
        p.Name = p.GUID = "N" + std::to_string(100 - i);
        Insert(p);
        listed.push_back(p.ID);
    }
    // oids[5] is ID 95. Reinserting it with default fields gives it Kind 0 and places it last in
    // the row list, which is why 95 joins the even list.
    ASSERT_TRUE(db.RemoveRecord(table.get(), oids[5]));
    listed.erase(listed.begin() + 5);
    Plain back;
    back.ID = back.FID = back.PID = 95;
    back.Name = back.GUID = "N95";
    Insert(back);
    listed.push_back(95);
    std::vector<int32_t> even;
    for (int32_t id : listed)
        if (id % 2 == 0 || id == 95)
            even.push_back(id);
    struct Case {
        const char* condition;
        std::vector<int32_t> expected;
    };
    // The OR case adds only ID 95, which is already Kind 0. So it must report that row once and
    // keep row-list order.
    const Case cases[] = {
        {"'N' in Name", listed},
        {"Kind = 0", even},
        {"Kind = 0 limit 2, 3", std::vector<int32_t>(even.begin() + 2, even.begin() + 5)},
        {"Kind = 0 or ID = 95", even},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Select(c.condition)) << c.condition;
}

TEST_F(QuerySelect, ConditionsThroughReferences)
{
    Plain p;
    p.ID = 1;
    p.FID = 7;
    // Row 1 (FID 7) is the owner. Rows 2 and 3 refer to it, and row 4 has a null Parent.
    uint32_t owner = Insert(p);
    for (int i = 2; i <= 4; i++) {
        p.ID = i;
        p.FID = 0;
        p.Parent = i == 4 ? 0 : owner;
        Insert(p);
    }
    EXPECT_EQ(Ids({2, 3}), Select("Parent.FID = 7 order by ID"));
    EXPECT_EQ(2, dbLastSelectPlan().indexSearches) << "the owner by FID, then the rows by Parent";
    EXPECT_EQ(0, dbLastSelectPlan().rowsScanned);
    EXPECT_EQ(Ids({2, 3}), Select("Parent <> null and Parent.SN = 0 order by ID"));
    EXPECT_EQ(0, dbLastSelectPlan().indexSearches) << "SN has no index";
    EXPECT_EQ(1, dbLastSelectPlan().treeWalks) << "the rows are tested along the ID index";
    EXPECT_THROW(Select("Parent.SN = 0"), dbException) << "a null reference is dereferenced";
    ASSERT_TRUE(db.RemoveRecord(table.get(), owner));
    EXPECT_THROW(Select("Parent <> null and Parent.SN = 0"), dbException)
        << "a reference to a removed record reads nothing";
}

TEST_F(QuerySelect, FollowByWalksReferencesOnce)
{
    Plain p;
    p.ID = 1;
    uint32_t root = Insert(p);
    p.ID = 2;
    p.Parent = root;
    uint32_t mid = Insert(p);
    p.ID = 3;
    p.Parent = mid;
    uint32_t leaf = Insert(p);
    QueryRow r{};
    db.FetchRecord(root, table.get(), &r);
    r.Parent.oid = leaf;  // a cycle
    // Pointing root at leaf closes the loop leaf, mid, root, leaf.
    db.UpdateRecord(root, table.get(), &r);

    dbReference start{leaf};
    dbQueryText q;
    q.Append(dbFragText, "start from ").Append(dbFragReference, &start, table.get());
    q.Append(dbFragText, " follow by Parent");
    // Following Parent from the leaf gives 3, 2, 1 and stops when the walk returns to the leaf, so
    // each row is reported once.
    EXPECT_EQ(Ids({3, 2, 1}), Select(q));
    q.Reset().Append(dbFragText, "ID <> 2 start from ").Append(dbFragReference, &start, table.get());
    q.Append(dbFragText, " follow by Parent order by ID");
    // The condition filters only what is reported. Row 2 is dropped, but the walk still passes
    // through it to reach row 1.
    EXPECT_EQ(Ids({1, 3}), Select(q));
}

TEST_F(QuerySelect, ConstantsOutsideAFieldsRangeAnswerAsAScan)
{
    // MMC takes -128, -78, -28, 22, 72 and 122, all inside int8. Weight runs from 0 to 2 in steps
    // of 0.5, with NaN for ID 5.
    for (int i = 0; i < 6; i++) {
        Plain p;
        p.ID = i;
        p.MMC = static_cast<int8_t>(i * 50 - 128);
        p.Weight = i == 5 ? std::numeric_limits<double>::quiet_NaN() : i * 0.5;
        Insert(p);
    }
    struct Case {
        const char* text;
        std::vector<int32_t> ids;
    } cases[] = {
        {"MMC = 300", {}},
        {"MMC = -300", {}},
        {"MMC < 300 order by ID", {0, 1, 2, 3, 4, 5}},
        {"MMC > 127", {}},
        {"MMC >= -128 and MMC < -27 order by ID", {0, 1, 2}},
        {"MMC between -1000 and 1000 order by ID", {0, 1, 2, 3, 4, 5}},
        {"Weight > 1 order by ID", {3, 4}},
        {"Weight >= 0 order by ID", {0, 1, 2, 3, 4}},
        {"Weight between 0.5 and 1.5 order by ID", {1, 2, 3}},
        {"Weight = 1.0", {2}},
        {"Weight <> 1.0 order by ID", {0, 1, 3, 4, 5}},
        {"order by Weight desc, ID", {5, 4, 3, 2, 1, 0}},
    };
    // Constants past int8's range match nothing or everything. NaN fails every ordered comparison
    // and equality but passes <>. Descending Weight order puts the NaN row first.
    for (const Case& c : cases)
        EXPECT_EQ(c.ids, Select(c.text)) << c.text;
}

TEST(QueryParallel, ParallelScanFindsWhatASequentialScanFinds)
{
    // This engine differs from the fixture's only in its last constructor argument.
    dbEngine db(dbEngine::dbAllAccess, 16 << 20, 4 << 20, 8194, 4);
    std::unique_ptr<dbTableInfo> table(new dbTableInfo("QueryRow", &db, sizeof(QueryRow), DescribeQueryRow));
    ASSERT_TRUE(db.Open(("query-parallel-" + std::to_string(getpid())).c_str()));
    for (int i = 0; i < 3000; i++) {
        QueryRow r{};
        r.ID = i;
        r.SN = (i * 7919) % 1000;
        r.Name = const_cast<char*>(i % 3 ? "abc" : "xyz");
        r.GUID = r.Type = r.Symbol = const_cast<char*>("");
        db.InsertRecord(table.get(), &r);
    }
    dbQueryText q;
    q.Append(dbFragText, "SN < 100 and Name = 'xyz' order by SN desc, ID");
    dbTypedCursor<QueryRow> cursor(table.get());
    int n = cursor.Select(q, dbCursorViewOnly);
    std::vector<std::pair<int32_t, int32_t>> got;
    // Next is called in the loop's increment, so exactly n rows are read, starting with the one
    // Select leaves current.
    for (int k = 0; k < n; k++, cursor.Next())
        got.emplace_back(cursor->SN, cursor->ID);
    std::vector<std::pair<int32_t, int32_t>> want;
    for (int i = 0; i < 3000; i++)
        if ((i * 7919) % 1000 < 100 && i % 3 == 0)
            want.emplace_back((i * 7919) % 1000, i);
    // Expected order is SN descending, then ID ascending, as the ORDER BY text asks.
    std::sort(want.begin(), want.end(), [](auto a, auto b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    EXPECT_EQ(want, got);
    EXPECT_EQ(0, dbLastSelectPlan().rowsScanned) << "the shares scanned, not the sequential loop";

    q.Reset().Append(dbFragText, "Name = 'xyz' limit 10, 5");
    // Every third of the 3000 IDs has Name "xyz", 1000 rows in all, so START 10 still leaves five
    // for LIMIT 5.
    EXPECT_EQ(5, cursor.Select(q, dbCursorViewOnly));
    db.Close();
}

// ---- differential test ----------------------------------------------------

bool LikeMatch(const char* s, const char* p)
{
    // An empty pattern matches only an empty rest of subject. % first tries matching nothing, then
    // consumes one subject character and retries. _ or an equal character consumes one character
    // from each side.
    if (*p == '\0')
        return *s == '\0';
    if (*p == '%')
        return LikeMatch(s, p + 1) || (*s != '\0' && LikeMatch(s + 1, p));
    if (*s != '\0' && (*p == '_' || *p == *s))
        return LikeMatch(s + 1, p + 1);
    return false;
}

struct Condition {
    std::string text;
    std::function<bool(const Plain&)> test;
};

class Generator {
  public:
    explicit Generator(unsigned seed) : rng(seed) {}

    // Returns a uniform integer from 0 to n - 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    std::string Word()
    {
        std::string s;
        // Words have one to three letters from a, b and c, so equalities, prefixes and substrings
        // often hit.
        int n = 1 + Pick(3);
        for (int i = 0; i < n; i++)
            s += "abc"[Pick(3)];
        return s;
    }

    Condition Atom()
    {
        static const char* const ops[] = {"=", "<>", "<", "<=", ">", ">="};
        int op = Pick(6);
        // The lambda is generic, so one operator serves ints, doubles and the sign of a string
        // comparison.
        auto relation = [op](auto a, auto b) {
            switch (op) {
              case 0: return a == b;
              case 1: return a != b;
              case 2: return a < b;
              case 3: return a <= b;
              case 4: return a > b;
              default: return a >= b;
            }
        };
        switch (Pick(9)) {
          case 0: {
            int v = Pick(12) - 1;
            return {"FID " + std::string(ops[op]) + " " + std::to_string(v),
                    [=](const Plain& r) { return relation(r.FID, v); }};
          }
          case 1: {
            // Values from -300 to 299 reach beyond int8's range, exercising out-of-range
            // constants.
            int v = Pick(600) - 300;
            return {"MMC " + std::string(ops[op]) + " " + std::to_string(v),
                    [=](const Plain& r) { return relation(int(r.MMC), v); }};
          }
          case 2: {
            int lo = Pick(60), hi = lo + Pick(30);
            return {"SN between " + std::to_string(lo) + " and " + std::to_string(hi),
                    [=](const Plain& r) { return r.SN >= lo && r.SN <= hi; }};
          }
          case 3: {
            int a = Pick(10), b = Pick(10);
            return {"PID in (" + std::to_string(a) + ", " + std::to_string(b) + ")",
                    [=](const Plain& r) { return r.PID == a || r.PID == b; }};
          }
          case 4: {
            std::string w = Word();
            return {"Name " + std::string(ops[op]) + " '" + w + "'",
                    [=](const Plain& r) { return relation(r.Name.compare(w), 0); }};
          }
          case 5: {
            static const char* const patterns[] = {"a%", "%b%", "ab", "a_c", "%c", "b%a%", "%", "_"};
            std::string pat = patterns[Pick(8)];
            return {"Name like '" + pat + "'",
                    [=](const Plain& r) { return LikeMatch(r.Name.c_str(), pat.c_str()); }};
          }
          case 6: {
            std::string w = Word();
            return {"'" + w + "' in Name",
                    [=](const Plain& r) { return r.Name.find(w) != std::string::npos; }};
          }
          case 7: {
            // Constants run from -1 to 2.5 in steps of 0.5, the same values stored weights take.
            // std::to_string prints them with six decimals.
            double v = Pick(8) * 0.5 - 1;
            return {"Weight " + std::string(ops[op]) + " " + std::to_string(v),
                    [=](const Plain& r) { return relation(r.Weight, v); }};
          }
          default: {
            int v = Pick(12) - 1;
            // The constant stands on the left of ID, so reversed operands get tested too.
            return {std::to_string(v) + " " + ops[op] + " ID",
                    [=](const Plain& r) { return relation(v, r.ID); }};
          }
        }
    }

    Condition Any(int depth)
    {
        // At depths 0 to 2 a node is an atom with probability 2/5, otherwise an AND, OR or NOT.
        // From depth 3 only atoms are made, so trees are at most four levels deep.
        int k = depth > 2 ? 0 : Pick(5);
        if (k <= 1)
            return Atom();
        Condition a = Any(depth + 1);
        Condition b = Any(depth + 1);
        if (k == 2)
            return {"(" + a.text + ") and (" + b.text + ")",
                    [=](const Plain& r) { return a.test(r) && b.test(r); }};
        if (k == 3)
            return {a.text + " or " + b.text, [=](const Plain& r) { return a.test(r) || b.test(r); }};
        return {"not (" + a.text + ")", [=](const Plain& r) { return !a.test(r); }};
    }

    std::mt19937 rng;
};

TEST_F(QuerySelect, RandomConditionsAgreeWithBruteForce)
{
    // A fixed seed makes any failing condition reproducible.
    Generator gen(20261210);
    std::vector<Plain> rows;
    for (int i = 0; i < 400; i++) {
        Plain p;
        // 7919 and 400 share no factor, so i * 7919 % 400 hits each ID from 0 to 399 exactly once.
        p.ID = i * 7919 % 400;  // every ID once, not in the order added
        p.FID = gen.Pick(10);
        p.SN = gen.Pick(60);
        p.PID = gen.Pick(10);
        p.MMC = static_cast<int8_t>(gen.Pick(256) - 128);
        // About one weight in ten is NaN. The second Pick is drawn only for rows that are not NaN.
        p.Weight = gen.Pick(10) == 0 ? std::numeric_limits<double>::quiet_NaN() : gen.Pick(8) * 0.5 - 1;
        p.Name = gen.Word();
        rows.push_back(p);
        Insert(p);
    }
    for (int i = 0; i < 60; i++) {
        size_t victim = gen.Pick(static_cast<int>(rows.size()));
        ASSERT_TRUE(db.RemoveRecord(table.get(), oids[victim]));
        // rows and oids are erased at the same position, so index victim keeps naming the same row
        // in both.
        rows.erase(rows.begin() + victim);
        oids.erase(oids.begin() + victim);
    }
    static const char* const orders[] = {"", " order by ID", " order by SN, ID", " order by Name desc, ID",
                                         " order by FID desc, ID desc", " order by Weight, ID",
                                         " order by length(Name) desc, ID"};
    for (int round = 0; round < 400; round++) {
        Condition c = gen.Any(0);
        int order = gen.Pick(7);
        std::vector<const Plain*> expected;
        for (const Plain& r : rows)
            if (c.test(r))
                expected.push_back(&r);
        // Mirrors each entry of orders. Case 5 puts NaN weights after every number. Case 4 sorts
        // by FID then ID, both descending.
        auto before = [order](const Plain* a, const Plain* b) {
            auto w = [](double x) { return std::isnan(x) ? std::numeric_limits<double>::infinity() : x; };
            switch (order) {
              case 2: return std::make_pair(a->SN, a->ID) < std::make_pair(b->SN, b->ID);
              case 3: return a->Name != b->Name ? a->Name > b->Name : a->ID < b->ID;
              case 4: return std::make_pair(a->FID, a->ID) > std::make_pair(b->FID, b->ID);
              case 5: {
                bool na = std::isnan(a->Weight), nb = std::isnan(b->Weight);
                if (na != nb)
                    return nb;
                return w(a->Weight) != w(b->Weight) ? w(a->Weight) < w(b->Weight) : a->ID < b->ID;
              }
              case 6: return a->Name.size() != b->Name.size() ? a->Name.size() > b->Name.size()
                                                               : a->ID < b->ID;
              default: return a->ID < b->ID;
            }
        };
        if (order != 0)
            std::sort(expected.begin(), expected.end(), before);
        std::vector<int32_t> want;
        for (const Plain* r : expected)
            want.push_back(r->ID);
        std::string text = c.text + orders[order];
        // LIMIT is added only with an ORDER BY, so the expected slice is well defined.
        bool limited = order != 0 && gen.Pick(3) == 0;
        if (limited) {
            int start = gen.Pick(5), count = gen.Pick(8);
            text += " limit " + std::to_string(start) + ", " + std::to_string(count);
            // START is clamped to the result size, so a start past the end gives an empty slice
            // rather than an invalid iterator.
            size_t s = std::min<size_t>(start, want.size());
            want = std::vector<int32_t>(want.begin() + s, want.begin() + std::min(want.size(), s + count));
        }
        std::vector<int32_t> got = Select(text.c_str());
        // Without ORDER BY a scan reports rows in the order they were added,
        // an index in its own order.
        const dbSelectPlan& plan = dbLastSelectPlan();
        if (order == 0 && (plan.indexSearches != 0 || plan.treeWalks != 0)) {
            // In that case only the set of rows is compared, by sorting both sides.
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
        }
        ASSERT_EQ(want, got) << text;
    }
}

}  // namespace

// The T-tree against a std::multimap model under random inserts, removals
// and key changes, with its structural invariants checked after each batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "MemDB/dbIndexSearch.h"
#include "MemDB/dbQueryText.h"
#include "MemDB/dbTreeIndex.h"
#include "dbTablesFixture.h"

using namespace tablestest;

namespace {

// Row layout handed to the engine; both fields are described as indexed, so each has its own tree,
// reached through the field's tTree.
struct Keyed {
    int32_t key;
    const char* name;
};

// Builds the field list from offsets into Keyed; the name field is a text pointer in the row as
// passed, while KeyOf reads stored rows through an offset instead.
dbFieldInfo* DescribeKeyed()
{
    return dbFieldList({dbDescribe<int32_t>("key", offsetof(Keyed, key), dbFieldInfo::INDEXED),
                        dbDescribe<const char*>("name", offsetof(Keyed, name),
                                                dbFieldInfo::INDEXED)});
}

// Each test gets a fresh Database with one Keyed table and helpers that read the T-tree nodes
// straight from the image and compare them with a model.
class TreeIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table must be added before Open; the field pointers are looked up only after Open
        // succeeds.
        table = base.AddTable("Keyed", sizeof(Keyed), DescribeKeyed);
        ASSERT_TRUE(base.Open());
        keyField = table->FindField("key");
        nameField = table->FindField("name");
    }

    // Each record goes into the trees at once, so that a test's order of
    // insertion is the trees' own.
    oid_t Insert(int32_t key, const char* name = "")
    {
        Keyed rec{key, name};
        oid_t id = db().InsertRecord(table, &rec);
        // Tests that want records left queued call InsertRecord directly and skip this settle.
        db().GetTreeBatches().SettleAll(&db());
        return id;
    }
    dbEngine& db() { return base.db; }

    // Checks order, balance and fill of the subtree; returns its height.
    int CheckNode(oid_t node, dbFieldInfo* fd, const void* low, const void* high,
                  std::vector<oid_t>& inOrder)
    {
        // An empty subtree has height 0, so a node with no children has height 1 and must store
        // balance 0.
        if (node == 0)
            return 0;
        const auto* n = reinterpret_cast<const dbTtreeNode*>(db().GetObject(node));
        // The entry's flag bits must mark the object as a tree node, not as some other kind of
        // object.
        EXPECT_EQ(db().GetEntry(node) & dbFlagsMask, uint32_t(dbTtreeNodeKind));
        EXPECT_GE(n->nItems, 1);
        EXPECT_LE(n->nItems, dbTtreeNode::MaxItems);
        // Work from a local copy, so every field read after the recursive calls comes from this
        // copy rather than through n.
        dbTtreeNode copy = *n;
        // The first and last keys bound the children: every key in the left subtree must be at
        // most first, and every key in the right subtree at least last; equal keys may sit on
        // either side, since every check uses <=.
        const void* first = KeyOf(copy.item[0], fd);
        const void* last = KeyOf(copy.item[copy.nItems - 1], fd);
        // Left subtree, then this node's items, then right subtree, so inOrder collects ids in
        // ascending key order.
        int lh = CheckNode(copy.left, fd, low, first, inOrder);
        for (int i = 0; i < copy.nItems; ++i) {
            const void* k = KeyOf(copy.item[i], fd);
            if (i > 0) {
                EXPECT_LE(Compare(fd, KeyOf(copy.item[i - 1], fd), k), 0);
            }
            if (low) {
                EXPECT_LE(Compare(fd, low, k), 0);
            }
            if (high) {
                EXPECT_LE(Compare(fd, k, high), 0);
            }
            inOrder.push_back(copy.item[i]);
        }
        int rh = CheckNode(copy.right, fd, last, high, inOrder);
        // Balance is right height minus left height: a single-node left child (height 1) and no
        // right child gives -1.
        EXPECT_EQ(copy.balance, rh - lh) << "node " << node;
        return std::max(lh, rh) + 1;
    }
    const void* KeyOf(oid_t id, dbFieldInfo* fd)
    {
        const char* rec = db().GetRow(id);
        // A text field holds, four bytes past its offset, the position of the text within the row;
        // any other type is compared in place.
        if (fd->type == dbFieldInfo::tpString)
            return rec + dbGet32(rec, fd->dbsOffs + 4);
        return rec + fd->dbsOffs;
    }
    int Compare(dbFieldInfo* fd, const void* a, const void* b)
    {
        return dbFieldInfo::CompareKeys(fd->type, a, b, fd->dbsSize, nullptr);
    }
    std::vector<oid_t> CheckTree(dbFieldInfo* fd)
    {
        std::vector<oid_t> inOrder;
        // Queued insertions must reach the nodes first, or the walk below would miss them.
        db().GetTreeBatches().SettleAll(&db());
        // The first word of the tree's header object is the root node id; 0 means an empty tree,
        // as EqualKeysBeyondOneNodeAreAllFound checks after removing every record.
        oid_t root = dbGet32(db().GetObject(fd->tTree), 0);
        CheckNode(root, fd, nullptr, nullptr, inOrder);
        return inOrder;
    }
    size_t CountNodes(oid_t node)
    {
        if (node == 0)
            return 0;
        const auto* n = reinterpret_cast<const dbTtreeNode*>(db().GetObject(node));
        // Both child ids are read before recursing, so the counts don't read through n after the
        // calls.
        const oid_t left = n->left, right = n->right;
        return 1 + CountNodes(left) + CountNodes(right);
    }
    // Runs a range search into a scratch cursor and returns what it found.
    std::vector<oid_t> Search(dbFieldInfo* fd, const void* low, bool lowIn, const void* high,
                              bool highIn, size_t prefix = 0)
    {
        // The scratch cursor collects matches; its record count sizes the vector that ToArray
        // fills, in the order the search added them.
        dbRecordCursor cursor(table);
        dbIndexSearch s;
        s.db = &db();
        s.cursor = &cursor;
        s.firstKey = low;
        s.firstKeyInclusion = lowIn;
        s.lastKey = high;
        s.lastKeyInclusion = highIn;
        s.type = fd->type;
        s.sizeofType = fd->dbsSize;
        s.offs = fd->dbsOffs;
        // A non-zero prefix length makes the search compare only that many leading bytes of a text
        // key, as StringSearches shows.
        s.prefixLength = prefix;
        dbTreeIndex::Find(&db(), fd->tTree, s);
        std::vector<oid_t> ids(cursor.GetNumberOfRecords());
        cursor.ToArray(ids.data());
        return ids;
    }
    // The key tree holds exactly the model's records, in its key order.
    void ExpectInStep(const std::multimap<int32_t, oid_t>& model, const std::map<oid_t, int32_t>& keyOf)
    {
        // CheckTree also settles queues and checks order, balance and fill, so the position loop
        // below only compares keys.
        std::vector<oid_t> inOrder = CheckTree(keyField);
        ASSERT_EQ(inOrder.size(), model.size());
        auto m = model.begin();
        // Only keys are compared by position, since the multimap keeps equal keys in insertion
        // order, which need not match the tree's.
        for (size_t i = 0; i < inOrder.size(); ++i, ++m)
            ASSERT_EQ(keyOf.at(inOrder[i]), m->first) << "position " << i;
        // The multiset check then makes sure the same ids are present, whatever their order among
        // equal keys.
        std::multiset<oid_t> a(inOrder.begin(), inOrder.end()), b;
        for (auto& kv : model)
            b.insert(kv.second);
        ASSERT_EQ(a, b);
    }
    std::vector<std::string> Names(const std::vector<oid_t>& ids)
    {
        std::vector<std::string> names;
        for (oid_t id : ids)
            names.push_back(static_cast<const char*>(KeyOf(id, nameField)));
        return names;
    }

    Database base;
    dbTableInfo* table = nullptr;
    dbFieldInfo* keyField = nullptr;
    dbFieldInfo* nameField = nullptr;
};

TEST_F(TreeIndexTest, RandomChangesKeepTheTreeInStepWithAMultimap)
{
    // A fixed seed makes every run take the same steps.
    std::mt19937 rng(12345);
    std::multimap<int32_t, oid_t> model;
    std::map<oid_t, int32_t> keyOf;
    for (int round = 0; round < 12; ++round) {
        // Few distinct keys: runs of equal keys longer than a node.
        int spread = round % 3 == 0 ? 4 : 2000;
        for (int step = 0; step < 400; ++step) {
            // Values 0 to 5 insert, 6 and 7 remove, 8 and 9 change a key; with no records left the
            // step always inserts.
            int op = rng() % 10;
            if (op < 6 || keyOf.empty()) {
                int32_t key = static_cast<int32_t>(rng() % spread) - spread / 2;
                oid_t id = Insert(key);
                model.emplace(key, id);
                keyOf[id] = key;
            } else {
                auto it = keyOf.begin();
                std::advance(it, rng() % keyOf.size());
                oid_t id = it->first;
                // Done before either branch, with the record's current key and id, so the model
                // drops its old entry whether the record goes away or moves.
                EraseEntry(model, it->second, id);
                if (op < 8) {
                    ASSERT_TRUE(db().RemoveRecord(table, id));
                    keyOf.erase(it);
                } else {
                    // Changed keys skip the -spread/2 shift, so they run from 0 to spread-1 and
                    // are never negative.
                    Keyed rec{static_cast<int32_t>(rng() % spread), ""};
                    ASSERT_TRUE(db().UpdateRecord(id, table, &rec));
                    // keyOf is updated through the iterator, so both maps now hold the record
                    // under its new key.
                    it->second = rec.key;
                    model.emplace(rec.key, id);
                }
            }
        }
        ExpectInStep(model, keyOf);
        // ASSERTs inside ExpectInStep only leave that helper, so this stops the test once any
        // check has failed.
        ASSERT_FALSE(HasFailure());

        // Half-open range [lo, lo+spread/4): with spread 4 it is [lo, lo+1), which holds only
        // records keyed lo.
        int32_t lo = static_cast<int32_t>(rng() % spread) - spread / 2, hi = lo + spread / 4;
        std::vector<oid_t> found = Search(keyField, &lo, true, &hi, false);
        // Two lower_bounds count the model's keys in [lo, hi), matching the inclusive low and
        // exclusive high passed to Search.
        size_t expected = std::distance(model.lower_bound(lo), model.lower_bound(hi));
        ASSERT_EQ(found.size(), expected);
        for (oid_t id : found) {
            ASSERT_GE(keyOf.at(id), lo);
            ASSERT_LT(keyOf.at(id), hi);
        }
        ASSERT_TRUE(base.Consistent());
        // Rounds 3, 7 and 11 commit, so later rounds work on trees already committed.
        if (round % 4 == 3)
            db().Commit();
    }
}

// Hundreds of nodes, a dozen levels: full nodes pushing items down both
// ways, emptied nodes borrowing from both sides, rotations deep in the tree.
TEST_F(TreeIndexTest, ADeepTreeGrowsAndShrinksInStepWithAMultimap)
{
    std::mt19937 rng(777);
    std::multimap<int32_t, oid_t> model;
    std::map<oid_t, int32_t> keyOf;
    for (int i = 0; i < 40000; ++i) {
        // Ascending runs between scattered keys and a crowd of equal ones.
        const int32_t key = i % 3 == 0 ? i : i % 3 == 1 ? static_cast<int32_t>(rng() % 100000) : 7;
        const oid_t id = Insert(key);
        model.emplace(key, id);
        keyOf[id] = key;
    }
    ExpectInStep(model, keyOf);
    std::vector<oid_t> ids;
    for (const auto& kv : keyOf)
        ids.push_back(kv.first);
    // The same generator shuffles, so the order of removals is fixed by the seed.
    std::shuffle(ids.begin(), ids.end(), rng);
    for (size_t i = 0; i < ids.size(); ++i) {
        const oid_t id = ids[i];
        EraseEntry(model, keyOf.at(id), id);
        // Every fourth id picked is re-keyed instead of removed, so about 10000 of the 40000
        // records remain at the end.
        if (i % 4 == 0) {
            Keyed rec{static_cast<int32_t>(rng() % 100000), ""};
            ASSERT_TRUE(db().UpdateRecord(id, table, &rec));
            model.emplace(rec.key, id);
            keyOf[id] = rec.key;
        } else {
            ASSERT_TRUE(db().RemoveRecord(table, id));
            keyOf.erase(id);
        }
        // Full checks after 10000, 20000, 30000 and 40000 steps, since checking each step would be
        // slow at this size.
        if (i % 10000 == 9999) {
            ExpectInStep(model, keyOf);
            ASSERT_FALSE(HasFailure());
        }
    }
    ExpectInStep(model, keyOf);
    EXPECT_TRUE(base.Consistent());
}

TEST_F(TreeIndexTest, RandomTextKeysStayInOrder)
{
    std::mt19937 rng(4242);
    std::multimap<std::string, oid_t> model;
    std::map<oid_t, std::string> nameOf;
    for (int step = 0; step < 1500; ++step) {
        // About two steps in three insert; a removal needs at least one record.
        if (rng() % 3 != 0 || nameOf.empty()) {
            // A byte above 127 orders after the letters, as in strcmp.
            static const char letters[] = {'a', 'b', '\xE9'};
            std::string name;
            // Names have zero to three letters drawn from the three bytes above.
            for (size_t n = rng() % 4; n > 0; --n)
                name += letters[rng() % 3];
            // Every record has key 0, so the key tree holds one long run of equal keys while the
            // name tree is the one ordered here.
            oid_t id = Insert(0, name.c_str());
            model.emplace(name, id);
            nameOf[id] = name;
        } else {
            auto it = nameOf.begin();
            std::advance(it, rng() % nameOf.size());
            auto range = model.equal_range(it->second);
            // Among records sharing the name, only the entry with this id leaves the model.
            for (auto m = range.first; m != range.second; ++m) {
                if (m->second == it->first) {
                    model.erase(m);
                    break;
                }
            }
            ASSERT_TRUE(db().RemoveRecord(table, it->first));
            nameOf.erase(it);
        }
    }
    std::vector<oid_t> inOrder = CheckTree(nameField);
    ASSERT_EQ(inOrder.size(), model.size());
    auto m = model.begin();
    for (oid_t id : inOrder)
        ASSERT_EQ(nameOf.at(id), (m++)->first);
    // Prefix length 2 keeps only names starting with "ab"; in the model those are the names in
    // ["ab", "ac").
    std::vector<oid_t> found = Search(nameField, "ab", true, nullptr, true, 2);
    EXPECT_EQ(found.size(),
              size_t(std::distance(model.lower_bound("ab"), model.lower_bound("ac"))));
    EXPECT_TRUE(base.Consistent());
}

TEST_F(TreeIndexTest, EqualKeysBeyondOneNodeAreAllFound)
{
    std::set<oid_t> ids;
    // Keys alternate 7 and 9: 150 of each, more equal keys than one node holds.
    for (int i = 0; i < 300; ++i)
        ids.insert(Insert(i % 2 == 0 ? 7 : 9));
    int32_t seven = 7, nine = 9;
    EXPECT_EQ(Search(keyField, &seven, true, &seven, true).size(), 150u);
    // Excluding 7 and including 9 leaves exactly the 150 nines.
    EXPECT_EQ(Search(keyField, &seven, false, &nine, true).size(), 150u);
    // A null upper key with no limit returns both runs from 7 upwards, all 300.
    EXPECT_EQ(Search(keyField, &seven, true, nullptr, true).size(), 300u);
    EXPECT_EQ(CheckTree(keyField).size(), 300u);
    for (oid_t id : ids)
        db().RemoveRecord(table, id);
    // With every record gone the root id reads 0.
    EXPECT_EQ(dbGet32(db().GetObject(keyField->tTree), 0), 0u);
    EXPECT_TRUE(base.Consistent());
}

TEST_F(TreeIndexTest, FullNodeTakesAKeyBetweenItsFirstAndLast)
{
    std::vector<oid_t> ids;
    // Keys 0, 2, 4 and so on, MaxItems of them, enough to fill a node.
    for (int i = 0; i < dbTtreeNode::MaxItems; ++i)
        ids.push_back(Insert(i * 2));
    // -1 lies below every held key; 57, 101 and 500 fall among or beyond the held keys depending
    // on MaxItems.
    Insert(101);
    Insert(-1);
    Insert(500);
    Insert(57);
    std::vector<oid_t> inOrder = CheckTree(keyField);
    ASSERT_EQ(inOrder.size(), ids.size() + 4);
    int32_t all = INT32_MIN;
    // A search from INT32_MIN with no upper bound must return every record in the same order as
    // the in-order walk.
    EXPECT_EQ(Search(keyField, &all, true, nullptr, true), inOrder);
}

TEST_F(TreeIndexTest, RemovingARecordTheTreeDoesNotHoldChangesNothing)
{
    oid_t a = Insert(1), b = Insert(2), c = Insert(3);
    // The second direct removal finds nothing for b and must leave the tree as it was.
    for (int i = 0; i < 2; ++i)
        dbTreeIndex::Remove(&db(), keyField->tTree, b, keyField->type, keyField->dbsSize,
                            nullptr, keyField->dbsOffs);
    EXPECT_EQ(CheckTree(keyField), (std::vector<oid_t>{a, c}));
    // The table still holds b, so removing the record succeeds although the tree lost it already.
    EXPECT_TRUE(db().RemoveRecord(table, b));
    EXPECT_EQ(CheckTree(keyField), (std::vector<oid_t>{a, c}));
    EXPECT_TRUE(base.Consistent());
}

TEST_F(TreeIndexTest, StringSearches)
{
    // All names have key 0, so only the name tree orders them.
    for (const char* name : {"abd", "a", "abc", "b", "aa", "ab", "abcd", "ac"})
        Insert(0, name);
    // prefix length 2 stops at the first key not beginning with "ab"
    EXPECT_EQ(Names(Search(nameField, "ab", true, nullptr, true, 2)),
              (std::vector<std::string>{"ab", "abc", "abcd", "abd"}));
    // Both bounds exclusive: above "ab" and below "abd" leaves "abc" and "abcd", as "abc" < "abcd"
    // < "abd".
    EXPECT_EQ(Names(Search(nameField, "ab", false, "abd", false)),
              (std::vector<std::string>{"abc", "abcd"}));

    dbRecordCursor cursor(table);
    dbIndexSearch s;
    s.db = &db();
    s.cursor = &cursor;
    s.firstKey = "abc";
    s.type = nameField->type;
    s.sizeofType = nameField->dbsSize;
    s.offs = nameField->dbsOffs;
    // This finds stored names that are prefixes of "abc": "a", "ab" and "abc"; "aa", "abcd" and
    // "abd" are not.
    dbTreeIndex::FindPrefixesOf(&db(), nameField->tTree, s);
    std::vector<oid_t> ids(cursor.GetNumberOfRecords());
    cursor.ToArray(ids.data());
    EXPECT_EQ(Names(ids), (std::vector<std::string>{"a", "ab", "abc"}));
}

TEST_F(TreeIndexTest, WalksReportEveryRecordInKeyOrderBothWays)
{
    // Inserted out of order, so the walk order can only come from the tree.
    for (int32_t k : {5, 3, 9, 1, 7})
        Insert(k);
    for (bool forward : {true, false}) {
        dbRecordCursor cursor(table);
        dbIndexSearch s;
        s.db = &db();
        s.cursor = &cursor;
        s.type = keyField->type;
        s.sizeofType = keyField->dbsSize;
        s.offs = keyField->dbsOffs;
        if (forward)
            dbTreeIndex::WalkForward(&db(), keyField->tTree, s);
        else
            dbTreeIndex::WalkBackward(&db(), keyField->tTree, s);
        std::vector<oid_t> ids(cursor.GetNumberOfRecords());
        cursor.ToArray(ids.data());
        std::vector<int32_t> keys;
        for (oid_t id : ids)
            keys.push_back(*static_cast<const int32_t*>(KeyOf(id, keyField)));
        std::vector<int32_t> expected{1, 3, 5, 7, 9};
        if (!forward)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
    }
}

// Records inserted in a write transaction reach the trees in key order only
// when something next reads or changes a tree; until then every step of the
// transaction must see them as if they were there.
TEST_F(TreeIndexTest, QueuedInsertionsAreSeenByEveryLaterStepOfTheirTransaction)
{
    std::mt19937 rng(99);
    std::multimap<int32_t, oid_t> model;
    std::map<oid_t, int32_t> keyOf;
    // Names alike in more bytes than the queue sorts by.
    auto name = [&] { return "a prefix of twenty b" + std::to_string(rng() % 500); };
    auto pickRow = [&] {
        auto it = keyOf.begin();
        std::advance(it, rng() % keyOf.size());
        return it;
    };
    for (int step = 0; step < 3000; ++step) {
        // Values 0 to 13 insert, 14 and 15 remove, 16 and 17 change a record, 18 and 19 search;
        // nothing here settles, so records stay queued between steps.
        const int op = rng() % 20;
        if (op < 14 || keyOf.empty()) {
            const std::string text = name();
            // Keys run from -30 to 29.
            Keyed rec{static_cast<int32_t>(rng() % 60) - 30, text.c_str()};
            oid_t id = db().InsertRecord(table, &rec);
            ASSERT_NE(id, 0u);
            model.emplace(rec.key, id);
            keyOf[id] = rec.key;
        } else if (op < 16) {
            auto it = pickRow();
            EraseEntry(model, it->second, it->first);
            ASSERT_TRUE(db().RemoveRecord(table, it->first));
            keyOf.erase(it);
        } else if (op < 18) {
            auto it = pickRow();
            const std::string text = name();
            Keyed rec{static_cast<int32_t>(rng() % 60) - 30, text.c_str()};
            EraseEntry(model, it->second, it->first);
            ASSERT_TRUE(db().UpdateRecord(it->first, table, &rec));
            it->second = rec.key;
            model.emplace(rec.key, it->first);
        } else {
            // Searches [lo, lo+10) while records may still be queued; sets are compared because
            // the order among equal keys is not checked.
            int32_t lo = static_cast<int32_t>(rng() % 60) - 30, hi = lo + 10;
            std::vector<oid_t> found = Search(keyField, &lo, true, &hi, false);
            std::multiset<oid_t> got(found.begin(), found.end()), want;
            for (auto m = model.lower_bound(lo); m != model.lower_bound(hi); ++m)
                want.insert(m->second);
            ASSERT_EQ(got, want) << "step " << step;
        }
    }
    ExpectInStep(model, keyOf);
    // The name tree is checked only for sorted text, not for order among equal names.
    std::vector<std::string> names = Names(CheckTree(nameField));
    EXPECT_EQ(names.size(), keyOf.size());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(base.Consistent());
}

TEST_F(TreeIndexTest, ACommitLeavesEveryQueuedRecordInItsTree)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        Keyed rec{static_cast<int32_t>(rng() % 100000), ""};
        // These records are never settled by the test.
        db().InsertRecord(table, &rec);
    }
    db().Commit();
    // Read as another engine attached to the image would: from the nodes.
    std::vector<oid_t> inOrder;
    // Reads the nodes directly, without CheckTree's SettleAll, so the count shows the commit alone
    // put all 2000 records into the tree.
    CheckNode(dbGet32(db().GetObject(keyField->tTree), 0), keyField, nullptr, nullptr, inOrder);
    EXPECT_EQ(inOrder.size(), 2000u);
    EXPECT_TRUE(base.Consistent());
}

TEST_F(TreeIndexTest, ARollbackForgetsTheQueuedInsertions)
{
    std::vector<oid_t> kept;
    for (int32_t k = 0; k < 50; ++k)
        kept.push_back(Insert(k));
    db().Commit();
    for (int32_t k = 0; k < 500; ++k) {
        // Keys 1000 down to 501, all left queued and then rolled back.
        Keyed rec{1000 - k, ""};
        db().InsertRecord(table, &rec);
    }
    db().Rollback();
    // After rollback the tree holds exactly the 50 committed records, in key order 0..49.
    EXPECT_EQ(CheckTree(keyField), kept);
    EXPECT_TRUE(base.Consistent());

    Keyed rec{25, ""};
    oid_t late = db().InsertRecord(table, &rec);
    db().Commit();
    int32_t key = 25;
    // Equal keys: the test expects the record committed earlier, kept[25], before late.
    EXPECT_EQ(Search(keyField, &key, true, &key, true), (std::vector<oid_t>{kept[25], late}));
}

// A queue large beside its tree builds the tree anew from all items; a small
// one goes in record by record. Either way the tree holds every record in
// key and then identifier order, balanced, and takes later changes.
TEST_F(TreeIndexTest, QueuesOfEverySizeBesideTheirTreeLeaveItWhole)
{
    struct Case {
        int held, queued;
    } const cases[] = {{0, 1000}, {0, 125}, {0, 126}, {3, 250}, {500, 100}, {2000, 100}, {700, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " held, " + std::to_string(c.queued) + " queued");
        // Seed derived from the case, so each case is repeatable and differs: {3, 250} seeds
        // 3*7919+250 = 24007.
        std::mt19937 rng(static_cast<unsigned>(c.held * 7919 + c.queued));
        std::vector<std::pair<std::pair<int32_t, std::string>, oid_t>> rows;
        // settle true inserts through Insert, which settles at once; false leaves the record
        // queued in the engine.
        auto add = [&](bool settle) {
            // Few distinct keys, and names alike in more bytes than the queue sorts by.
            const std::string text = "a prefix of twenty b" + std::to_string(rng() % 40);
            Keyed rec{static_cast<int32_t>(rng() % 30), text.c_str()};
            const oid_t id = settle ? Insert(rec.key, text.c_str()) : db().InsertRecord(table, &rec);
            rows.push_back({{rec.key, text}, id});
        };
        for (int i = 0; i < c.held; ++i)
            add(true);
        for (int i = 0; i < c.queued; ++i)
            add(false);
        // Twenty settled inserts after the queue act as the later changes the trees must take.
        for (int i = 0; i < 20; ++i)
            add(true);
        for (int i = 0; i < 10; ++i) {
            const size_t at = rng() % rows.size();
            ASSERT_TRUE(db().RemoveRecord(table, rows[at].second));
            // rows loses the same entry, so it keeps matching the table.
            rows.erase(rows.begin() + static_cast<long>(at));
        }
        auto byKey = rows, byName = rows;
        // Expected key tree order: key, then id for equal keys.
        std::sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) {
            return a.first.first != b.first.first ? a.first.first < b.first.first : a.second < b.second;
        });
        // Expected name tree order: text, then id for equal texts.
        std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
            return a.first.second != b.first.second ? a.first.second < b.first.second : a.second < b.second;
        });
        std::vector<oid_t> wantKey, wantName;
        for (const auto& r : byKey)
            wantKey.push_back(r.second);
        for (const auto& r : byName)
            wantName.push_back(r.second);
        EXPECT_EQ(CheckTree(keyField), wantKey);
        EXPECT_EQ(CheckTree(nameField), wantName);
        EXPECT_TRUE(base.Consistent());
        for (const auto& r : rows)
            ASSERT_TRUE(db().RemoveRecord(table, r.second));
        // All rows removed and committed, so the next case starts from empty trees.
        db().Commit();
        ASSERT_TRUE(CheckTree(keyField).empty());
    }
}

// A queue sorts by the first sixteen bytes of a text; among longer texts
// that share them, a run of one key is in identifier order already and any
// other run is sorted whole. Each run here differs from one of its
// neighbours only past those bytes, or only in its last member.
TEST_F(TreeIndexTest, QueuedLongTextsSharingTheirSortedBytesComeOutInOrder)
{
    // The three texts differ only in the character before the closing brace, far past the first
    // sixteen bytes.
    const std::string same = "{8C1F0E62-4B7A-11D2-9A3C-00A0C9E6F101}";
    const std::string before = "{8C1F0E62-4B7A-11D2-9A3C-00A0C9E6F100}";
    const std::string after = "{8C1F0E62-4B7A-11D2-9A3C-00A0C9E6F102}";
    // 300 texts of one key, one of them replaced by another at `at`.
    auto oneOdd = [&](const std::string& odd, size_t at) {
        std::vector<std::string> names(300, same);
        names[at] = odd;
        return names;
    };
    std::vector<std::string> mixed;
    for (int i = 0; i < 300; ++i)
        mixed.push_back(i % 3 ? same : i % 2 ? after : before);
    const std::vector<std::vector<std::string>> loads = {
        std::vector<std::string>(300, same), oneOdd(before, 299), oneOdd(after, 150), oneOdd(before, 0), mixed};
    for (size_t n = 0; n < loads.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<std::pair<std::string, oid_t>> rows;
        for (const std::string& name : loads[n]) {
            Keyed rec{0, name.c_str()};
            rows.push_back({name, db().InsertRecord(table, &rec)});
        }
        // Pairs sort by text then id, which is the order the name tree must hold.
        std::sort(rows.begin(), rows.end());
        std::vector<oid_t> want;
        for (const auto& r : rows)
            want.push_back(r.second);
        EXPECT_EQ(CheckTree(nameField), want);
        for (const auto& r : rows)
            ASSERT_TRUE(db().RemoveRecord(table, r.second));
        db().Commit();
    }
}

// Near the image's size limit a full queue goes into its trees and queuing
// goes on: a long load stays whole and in order.
TEST_F(TreeIndexTest, AFullQueueGoesIntoItsTreesAndQueuingGoesOn)
{
    // 24 << 20 is 24 MiB; the records are only ever queued by InsertRecord here.
    db().SetSizeLimit(size_t(24) << 20);
    std::mt19937 rng(17);
    std::vector<std::pair<int32_t, oid_t>> rows;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = "name " + std::to_string(rng() % 5000);
        Keyed rec{static_cast<int32_t>(rng() % 1000), text.c_str()};
        const oid_t id = db().InsertRecord(table, &rec);
        ASSERT_NE(id, 0u);
        rows.emplace_back(rec.key, id);
    }
    // Sorting pairs of (key, id) gives the key tree order, with equal keys by id.
    std::sort(rows.begin(), rows.end());
    std::vector<oid_t> want;
    for (const auto& r : rows)
        want.push_back(r.second);
    EXPECT_EQ(CheckTree(keyField), want);
    const std::vector<std::string> names = Names(CheckTree(nameField));
    EXPECT_EQ(names.size(), rows.size());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(base.Consistent());
}

// Near the size limit a load into fresh trees keeps its whole queue, which
// needs a node for each hundred or so records rather than two for each: the
// commit builds each tree in one pass, in as few nodes as hold it.
TEST_F(TreeIndexTest, ALoadNearTheSizeLimitBuildsFreshTreesInOnePass)
{
    db().SetSizeLimit(size_t(24) << 20);
    const int rows = 60000;
    // Names repeat, so that equal texts are ordered by identifier.
    std::vector<std::pair<std::string, oid_t>> byName;
    for (int i = 0; i < rows; ++i) {
        // i*7919 % 5000 has only 5000 values, so among 60000 rows each text recurs.
        const std::string text = "name " + std::to_string(i * 7919 % 5000);
        // The product is taken in 64 bits: 59999 * 104729 is about 6.28e9, beyond int32, before it
        // is reduced modulo the row count.
        Keyed rec{static_cast<int32_t>(int64_t(i) * 104729 % rows), text.c_str()};
        const oid_t id = db().InsertRecord(table, &rec);
        ASSERT_NE(id, 0u);
        byName.emplace_back(text, id);
    }
    db().Commit();
    std::sort(byName.begin(), byName.end());
    std::vector<oid_t> wantName;
    for (const auto& r : byName)
        wantName.push_back(r.second);
    EXPECT_EQ(CheckTree(nameField), wantName);
    EXPECT_EQ(CheckTree(keyField).size(), size_t(rows));
    for (dbFieldInfo* fd : {keyField, nameField})
        EXPECT_EQ(CountNodes(dbGet32(db().GetObject(fd->tTree), 0)),
                  size_t(rows + dbTtreeNode::MaxItems - 1) / dbTtreeNode::MaxItems);
    EXPECT_TRUE(base.Consistent());
}

// A writer that holds its lock too long loses it, and its transaction with
// it: what it had queued must not reach the trees of the writer that takes
// over, from another thread of its engine or from another engine, nor when
// it lets go without a commit.
TEST(TreeIndexQueue, ADroppedWritersQueueNeverReachesTheTrees)
{
    for (bool sameEngine : {true, false}) {
        SCOPED_TRACE(sameEngine ? "another thread" : "another engine");
        const std::string name = UniqueName("dropped");
        // Two engines open the same named image: one writes and loses its lock, the other may take
        // over.
        dbEngine writer(dbEngine::dbAllAccess, 8 << 20, 1 << 20, 8194, 1);
        dbEngine waiter(dbEngine::dbAllAccess, 8 << 20, 1 << 20, 8194, 1);
        dbTableInfo written("Keyed", &writer, sizeof(Keyed), DescribeKeyed);
        dbTableInfo waited("Keyed", &waiter, sizeof(Keyed), DescribeKeyed);
        ASSERT_TRUE(writer.Open(name.c_str(), nullptr, 100));
        ASSERT_TRUE(waiter.Open(name.c_str(), nullptr, 100));
        dbEngine& next = sameEngine ? writer : waiter;
        dbTableInfo& nextTable = sameEngine ? written : waited;
        // Fifty uncommitted records by writer, which should all vanish.
        for (int32_t k = 0; k < 50; ++k) {
            Keyed rec{k, "lost"};
            ASSERT_NE(writer.InsertRecord(&written, &rec), 0u);
        }
        std::thread other([&] {
            Keyed rec{7, "kept"};
            next.InsertRecord(&nextTable, &rec); // waits, then takes over
            next.Commit();
            next.Detach();
        });
        // Joining first means the takeover has finished, so writer's own commit then throws.
        other.join();
        EXPECT_THROW(writer.Commit(), dbException);
        writer.Detach(0);

        // The check reads through the table of whichever engine took over.
        dbTypedCursor<Keyed> rows(&nextTable);
        int32_t low = INT32_MIN;
        dbQueryText all;
        // key >= INT32_MIN matches every record; the query is assembled from text and a bound
        // integer.
        all.Append(dbFragText, "key>=").Append(dbFragInt4, &low).Append(dbFragText, " order by key");
        // Only the one record inserted by the engine that took over may be found.
        ASSERT_EQ(rows.Select(all, dbCursorViewOnly), 1);
        EXPECT_STREQ(rows->name, "kept");
        std::string problems;
        // The image checker reports any damage into problems, printed if the check fails.
        EXPECT_TRUE(dbImageChecker::Check(next, &problems)) << problems;
        next.Commit();
        writer.Close();
        waiter.Close();
    }
}

} // namespace

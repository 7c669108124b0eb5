/*
 * Tests name lookup over TypeModel through ResolveTypeName, ResolveFirstTypeName,
 * FindScopeMembers, IsKindOfNamed and FindElementIdByGuid. A lookup starts from a scope element
 * id, and a category and an optional element type narrow what may match. A null list asks only
 * whether a match exists, while a given list collects the matches. The tests check that both forms
 * agree, that the first match is the nearest, that cycles of imports, realizations and owners end,
 * and that lists stop at a cap. They also check that answers kept between searches follow inserts,
 * updates, removals and rollbacks.
 */
#include "UML/Model/TypeResolution.h"

#include "TypeModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

class TypeResolution : public TypeModel {
protected:
    // Collects match names into a set, dropping order and duplicates, so tests check membership
    // only.
    std::set<std::string> Names(int scope, int category, const char* name)
    {
        TypeMatchList list;
        ResolveTypeName(scope, category, nullptr, name, &list);
        std::set<std::string> names;
        for (const TypeMatch& m : list)
            names.insert(m.name);
        return names;
    }
};

TEST_F(TypeResolution, FindsNamesAlongEveryRoad)
{
    struct Case {
        const char* road;
        int scope;
        int category;
        const char* name;
        bool found;
    } const cases[] = {
        {"own member", shape, 0, "area", true},
        {"own private member", shape, 0, "secret", true},
        {"inherited public", circle, 0, "area", true},
        {"inherited protected", circle, 0, "kept", true},
        {"privately realized: public only", hidden, 0, "area", true},
        {"privately realized: protected hidden", hidden, 0, "kept", false},
        {"port's realized interface", widget, 0, "draw", true},
        {"outer scope", shape, 1, "Circle", true},
        {"outer scope, two levels", area, 1, "Widget", true},
        {"enumeration literal of the scope", geo, 0, "Red", true},
        {"import", a, 0, "InD", true},
        {"import of import", a, 1, "InD", true},
        {"access of an import is not transitive", a, 0, "InC", false},
        {"direct access", b, 0, "InC", true},
        {"import shows public members only", b, 0, "PrivateInD", false},
        {"library", shape, 1, "Vector", true},
        {"library package", shape, 1, "Point", true},
        {"library package in a package", shape, 1, "Cube", true},
        {"a library class's member", shape, 0, "length", false},
        {"predefined", area, 1, "Integer", true},
        {"category filters", shape, 2, "area", false},
        {"nowhere", shape, 0, "Nothing", false},
    };
    for (const Case& k : cases) {
        // Each case is asked twice, once without a list and once with one. Both answers must
        // agree, and every listed match must carry exactly the requested name.
        EXPECT_EQ(ResolveTypeName(k.scope, k.category, nullptr, k.name, nullptr), k.found) << k.road;
        TypeMatchList list;
        EXPECT_EQ(ResolveTypeName(k.scope, k.category, nullptr, k.name, &list), k.found) << k.road;
        EXPECT_EQ(!list.empty(), k.found) << k.road;
        for (const TypeMatch& m : list)
            EXPECT_STREQ(m.name, k.name) << k.road;
    }
    // The third argument filters by element type: area is an Attribute, so asking for an Operation
    // finds nothing.
    EXPECT_TRUE(ResolveTypeName(shape, 0, "Attribute", "area", nullptr));
    EXPECT_FALSE(ResolveTypeName(shape, 1, "Operation", "area", nullptr));
}

TEST_F(TypeResolution, AMatchCopiesTheRow)
{
    TypeMatchList list;
    ASSERT_TRUE(ResolveTypeName(shape, 0, nullptr, "area", &list));
    const TypeMatch& m = list.front();
    EXPECT_EQ(m.id, area);
    EXPECT_EQ(m.owner, shape);
    EXPECT_EQ(m.mmc, MMC_ATTRIBUTE);
    EXPECT_EQ(std::string(m.guid), Guid(area));
    EXPECT_EQ(std::string(m.use), Guid(Id("Integer")));
}

// The first-match search stops early; it must stop at the list's first entry
// whichever step reaches it, nearer scopes shadowing farther ones.
TEST_F(TypeResolution, TheFirstMatchIsTheListsFirst)
{
    // There are now three Integers: one in Geo, the predefined one and one in Library. From Shape,
    // Geo is the nearest enclosing scope, so its Integer must head both the list and the
    // first-match search.
    const int shadow = Add(geo, "Class", "Integer");
    Add(library, "Class", "Integer");
    Add(Add(Id("Shapes"), "Package", "Flat"), "Class", "Point");
    struct Case {
        int scope;
        int category;
        const char* name;
    } const cases[] = {
        {shape, 1, "Integer"}, {area, 1, "Integer"}, {vector, 1, "Integer"}, {shape, 1, ""}, {shape, 1, "Point"},
        {circle, 0, "area"},   {hidden, 0, "area"},  {widget, 0, "draw"},    {a, 0, "InD"}, {shape, 0, "Nothing"},
    };
    for (const Case& k : cases) {
        TypeMatchList list;
        const bool listed = ResolveTypeName(k.scope, k.category, nullptr, k.name, &list);
        TypeMatch first{};
        EXPECT_EQ(ResolveFirstTypeName(k.scope, k.category, nullptr, k.name, first), listed) << k.name;
        // Ids are compared only when the list search found something.
        if (listed && !list.empty()) {
            EXPECT_EQ(first.id, list.front().id) << k.name;
        }
    }
    TypeMatch first{};
    ASSERT_TRUE(ResolveFirstTypeName(shape, 1, nullptr, "Integer", first));
    EXPECT_EQ(first.id, shadow);
}

TEST_F(TypeResolution, ClassifierListsGatherEveryStep)
{
    // An empty name with category 1 lists every classifier that any step reaches. These include
    // the scope's own package, library classes and library packages nested two deep, and the
    // predefined types. Attributes such as area are excluded.
    const std::set<std::string> names = Names(shape, 1, "");
    for (const char* n :
         {"Shape", "Circle", "Hidden", "Colour", "Widget", "Vector", "Point", "Cube", "Integer", "String"})
        EXPECT_EQ(names.count(n), 1u) << n;
    EXPECT_EQ(names.count("area"), 0u);
}

TEST_F(TypeResolution, CyclesOfImportsRealizationsAndOwnersEnd)
{
    const int x = Add(project, "Package", "X");
    const int y = Add(project, "Package", "Y");
    // X and Y import each other, so the search must stop revisiting them yet still find InY in Y.
    Import(x, y, importStereotype);
    Import(y, x, importStereotype);
    Add(y, "Class", "InY", "", VISIBILITY_PUBLIC);
    EXPECT_TRUE(ResolveTypeName(x, 0, nullptr, "InY", nullptr));
    EXPECT_FALSE(ResolveTypeName(x, 0, nullptr, "Nothing", nullptr));

    const int p = Add(geo, "Class", "P");
    const int q = Add(geo, "Class", "Q");
    // P and Q realize each other, and Q also carries a Realized child pointing back at P. This
    // gives the realization walk a cycle as well.
    Add(p, "Realization", "", Guid(q), VISIBILITY_PUBLIC);
    Add(q, "Realization", "", Guid(p), VISIBILITY_PUBLIC);
    Add(q, "Realized", "", Guid(p));
    EXPECT_FALSE(ResolveTypeName(p, 0, nullptr, "Nothing", nullptr));
    EXPECT_TRUE(IsKindOfNamed(Guid(p).c_str(), "Q"));
    EXPECT_FALSE(IsKindOfNamed(Guid(p).c_str(), "Nothing"));
    // IsKindOfNamed follows realization from the element up to the named kind, never down. An
    // empty GUID matches nothing.
    EXPECT_TRUE(IsKindOfNamed(Guid(circle).c_str(), "Shape"));
    EXPECT_FALSE(IsKindOfNamed(Guid(shape).c_str(), "Circle"));
    EXPECT_FALSE(IsKindOfNamed("", "Shape"));

    // Two elements owning each other, outside the project.
    const int l1 = Add(0, "Package", "L1");
    const int l2 = Add(l1, "Package", "L2");
    // Rewriting L1's owner to L2 makes the two own each other. The owner walk must end, and from
    // L2 it still finds L2 as a member of L1.
    ModelT loop = Element(l1);
    loop.FID = l2;
    theModelDb.UpdateRecord(ElementOid(l1), &ModelT::TableInfo, &loop);
    TypeMatchList list;
    EXPECT_FALSE(ResolveTypeName(l2, 0, nullptr, "Nothing", &list));
    EXPECT_TRUE(ResolveTypeName(l2, 0, nullptr, "L2", nullptr));
}

TEST_F(TypeResolution, ListsStopGrowingPastTheCap)
{
    const int many = Add(project, "Package", "Many");
    for (int i = 0; i < 600; ++i)
        Add(many, "Class", ("K" + std::to_string(i)).c_str());
    TypeMatchList list;
    // 600 classes exceed the cap. Both the direct member search and the full resolution stop at
    // MaxTypeMatches + 1 entries.
    EXPECT_TRUE(FindScopeMembers(many, 1, nullptr, "", 0, &list));
    EXPECT_EQ(list.size(), MaxTypeMatches + 1);
    list.clear();
    EXPECT_TRUE(ResolveTypeName(many, 1, nullptr, "", &list));
    EXPECT_EQ(list.size(), MaxTypeMatches + 1);
}

TEST_F(TypeResolution, ImportStereotypesOfAnEarlierProjectAreForgotten)
{
    EXPECT_TRUE(ResolveTypeName(a, 0, nullptr, "InD", nullptr));
    // A new project whose stereotypes have other identifiers.
    firstId = 1000;
    SetUp();
    EXPECT_TRUE(ResolveTypeName(a, 0, nullptr, "InD", nullptr));
}

TEST_F(TypeResolution, ElementIdsByGuid)
{
    EXPECT_EQ(FindElementIdByGuid(Guid(shape).c_str()), shape);
    EXPECT_EQ(FindElementIdByGuid("missing"), 0);
    EXPECT_EQ(FindElementIdByGuid(""), 0);
    // An unknown, empty or null GUID gives 0.
    EXPECT_EQ(FindElementIdByGuid(nullptr), 0);
}

// The walks keep what they read of relationships between searches; every
// kind of change to the elements must be seen by the next search.
TEST_F(TypeResolution, SearchesSeeEveryChangeOfTheRelationships)
{
    const int late = Add(geo, "Class", "Late");
    // Committing here lets the final Rollback remove every change the steps make, leaving Late
    // with no realization.
    theModelDb.Commit();
    int link = 0;
    const auto realize = [&] { link = Add(late, "Realization", "", Guid(shape), VISIBILITY_PUBLIC); };
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool area, draw;
        const char* kindOf;
    } const steps[] = {
        {"none", [] {}, false, false, ""},
        {"realization inserted", realize, true, false, "Shape"},
        {"realization re-targeted",
         [&] {
             ModelT row = Element(link);
             const std::string use = Guid(drawable);
             row.Use = use.c_str();
             // Re-targeting the realization to Drawable swaps Shape's area for Drawable's draw,
             // and the kind becomes Drawable.
             ASSERT_TRUE(MemDbUpdate(&ModelT::TableInfo, &row, ElementOid(link)));
         },
         false, true, "Drawable"},
        {"realization removed", [&] { MemDbRemove(&ModelT::TableInfo, ElementOid(link)); }, false, false, ""},
        {"realization inserted again", realize, true, false, "Shape"},
        {"rolled back", [] { theModelDb.Rollback(); }, false, false, ""},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_EQ(ResolveTypeName(late, 0, nullptr, "area", nullptr), step.area) << step.change;
        TypeMatchList list;
        EXPECT_EQ(ResolveTypeName(late, 0, nullptr, "draw", &list), step.draw) << step.change;
        // Only the step's named kind may match. An empty kindOf makes both checks false.
        for (const char* kind : {"Shape", "Drawable"})
            EXPECT_EQ(IsKindOfNamed(Guid(late).c_str(), kind), std::string(kind) == step.kindOf)
                << step.change << " " << kind;
    }
}

// The first-match searches keep each scope's answers (owners, namespaces,
// first children) between searches; every kind of change to the elements
// must be seen by the next search.
TEST_F(TypeResolution, FirstMatchesSeeEveryChangeOfTheScopes)
{
    // Late is added only by the steps, so the Rollback after this Commit removes it entirely.
    theModelDb.Commit();
    int late = 0;
    const auto edit = [&](const char* name, int owner, int visibility) {
        ModelT row = Element(late);
        row.Name = name;
        row.FID = owner;
        row.Visibility = static_cast<int8_t>(visibility);
        ASSERT_TRUE(MemDbUpdate(&ModelT::TableInfo, &row, ElementOid(late)));
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool fromShape, fromA;
    } const steps[] = {
        {"none", [] {}, false, false},
        {"class inserted", [&] { late = Add(geo, "Class", "Late"); }, true, false},
        {"class renamed", [&] { edit("Later", geo, 0); }, false, false},
        {"renamed back", [&] { edit("Late", geo, 0); }, true, false},
        {"moved to an imported package", [&] { edit("Late", d, VISIBILITY_PUBLIC); }, false, true},
        {"made private", [&] { edit("Late", d, VISIBILITY_PRIVATE); }, false, false},
        {"moved to a library package", [&] { edit("Late", Id("Solids"), 0); }, true, true},
        {"removed", [&] { MemDbRemove(&ModelT::TableInfo, ElementOid(late)); }, false, false},
        {"inserted again", [&] { late = Add(Id("Shapes"), "Class", "Late"); }, true, true},
        {"rolled back", [] { theModelDb.Rollback(); }, false, false},
    };
    for (const Step& step : steps) {
        step.apply();
        // Shape sees Late while it is in Geo, its outer scope, or in any library package. Renaming
        // it, moving it under D, or removing it hides it.
        EXPECT_EQ(ResolveTypeName(shape, 1, nullptr, "Late", nullptr), step.fromShape) << step.change;
        TypeMatch first{};
        // A sees Late only through B's import of D while Late is public there, or in a library
        // package. Making it private inside D hides it.
        EXPECT_EQ(ResolveFirstTypeName(a, 1, nullptr, "Late", first), step.fromA) << step.change;
        if (step.fromA) {
            EXPECT_STREQ(first.name, "Late") << step.change;
        }
    }
}

} // namespace

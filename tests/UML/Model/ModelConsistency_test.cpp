// The statement of a consistent model: a model that keeps it has no
// inconsistency, and each row that breaks one of its clauses is named once.
#include "UML/Model/ModelConsistency.h"

#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class ModelConsistency : public ModelRows {
protected:
    // Two stereotypes with a tag each, a class carrying the first with a
    // value, and a page showing it beside an actor, a line joining the two
    // boxes; the actor carries the second stereotype by its own link and
    // value.
    void SetUp() override
    {
        // With the counters reset, st1 to page get element IDs 1 to 6, and box, actor and line get
        // symbol IDs 1 to 3. These are the numbers the expected messages below name, such as
        // element 5 for the carrier and E1 for st1.
        ModelRows::SetUp();
        st1 = Add(0, "Stereotype", "St1", "Class");
        tag1 = Add(st1, "Attribute", "tag1");
        st2 = Add(0, "Stereotype", "St2", "Class");
        tag2 = Add(st2, "Attribute", "tag2");
        // The carrier's Stereotype field names st1, and Link below adds the matching link row and
        // a tag value, so all three agree.
        carrier = Add(0, "Class", "C", "", 0, Guid(st1).c_str());
        Link(carrier, Guid(st1), Guid(tag1));
        page = Add(0, "Page", "P");
        ModelPage row;
        // The page is both an element and a ModelPage row. A symbol whose PID names an element
        // without this row counts as lying on no page.
        row.ID = page;
        theModelDb.InsertRecord(&ModelPage::TableInfo, &row);
        box = AddSymbol(page, "Class", "C", Guid(carrier));
        actor = AddSymbol(page, "Actor", "n");
        stereotypeText = Guid(st2);
        SetSymbol(actor, [this](SymbolT& s) { s.Stereotype = stereotypeText.c_str(); });
        // A negative owner stands for a symbol: the actor is linked to st2 and holds a value of
        // tag2 under -actor.
        Link(-actor, Guid(st2), Guid(tag2));
        line = AddSymbol(page, "Dependency", "");
        // The line joins box and actor by their SGUIDs, read from the stored rows.
        SetSymbol(line, [this](SymbolT& s) {
            ends[0] = Symbol(box).SGUID;
            ends[1] = Symbol(actor).SGUID;
            s.SrcID = ends[0].c_str();
            s.DestID = ends[1].c_str();
        });
    }
    // Adds, for owner, both the link row to the stereotype and one value "v" for the tag. The two
    // insertions are independent, so a test can link a stereotype and hold a value of another
    // stereotype's tag.
    static void Link(int owner, const std::string& stereotype, const std::string& tag)
    {
        StereotypeObj link{owner, stereotype.c_str()};
        theModelDb.InsertRecord(&StereotypeObj::TableInfo, &link);
        StereotypeT value{owner, tag.c_str(), "v"};
        theModelDb.InsertRecord(&StereotypeT::TableInfo, &value);
    }
    // Reads the symbol row, lets change edit the copy and writes it back at the same oid.
    // ASSERT_GT ends this helper, not the test, when the ID is missing.
    static void SetSymbol(int id, const std::function<void(SymbolT&)>& change)
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        ASSERT_GT(c.SelectByKey("ID", id), 0);
        SymbolT row = *c.GetRecord();
        change(row);
        theModelDb.UpdateRecord(c.GetCurrentOid(), &SymbolT::TableInfo, &row);
    }
    static void SetElement(int id, const std::function<void(ModelT&)>& change)
    {
        ModelT row = Element(id);
        change(row);
        theModelDb.UpdateRecord(ElementOid(id), &ModelT::TableInfo, &row);
    }

    int st1 = 0, tag1 = 0, st2 = 0, tag2 = 0, carrier = 0, page = 0, box = 0, actor = 0, line = 0;
    std::string stereotypeText, ends[2];
};

TEST_F(ModelConsistency, EachBrokenClauseNamesItsRow)
{
    // The untouched model has no inconsistencies. CarriesStereotype and CarriesTag answer from the
    // links and values set up above.
    ASSERT_EQ(ModelInconsistencies(), std::vector<std::string>{});
    EXPECT_TRUE(CarriesStereotype(carrier, Guid(st1).c_str()));
    EXPECT_FALSE(CarriesStereotype(carrier, Guid(st2).c_str()));
    EXPECT_TRUE(CarriesTag(-actor, Guid(tag2).c_str()));
    EXPECT_FALSE(CarriesTag(-actor, Guid(tag1).c_str()));
    // A tag GUID that matches no element in the model is treated as carried.
    EXPECT_TRUE(CarriesTag(carrier, "a tag of no loaded unit"));

    const std::string other = "another";
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::vector<std::string> found;
    } const cases[] = {
        {"carrier given St2", [&] { SetElement(carrier, [&](ModelT& e) { e.Stereotype = Guid(st2).c_str(); }); },
         {"element 5 is linked to stereotype E1 it does not carry",
          "element 5 holds a value of tag E2 of a stereotype it does not carry"}},
        {"carrier cleared", [&] { SetElement(carrier, [](ModelT& e) { e.Stereotype = ""; }); },
         {"element 5 is linked to stereotype E1 it does not carry",
          "element 5 holds a value of tag E2 of a stereotype it does not carry"}},
        {"actor's value of St1's tag", [&] { Link(-actor, Guid(st2), Guid(tag1)); },
         {"symbol 2 holds a value of tag E2 of a stereotype it does not carry"}},
        {"box of no element", [&] { SetSymbol(box, [&](SymbolT& s) { s.GUID = other.c_str(); }); },
         {"symbol S1 shows no element"}},
        {"box on no page", [&] { SetSymbol(actor, [&](SymbolT& s) { s.PID = carrier; }); },
         {"symbol S2 lies on no page"}},
        {"box in a box of no page", [&] { SetSymbol(actor, [&](SymbolT& s) { s.FID = 99; }); },
         {"symbol S2 lies in no symbol of its page"}},
        {"line's end gone", [&] { SetSymbol(line, [&](SymbolT& s) { s.DestID = other.c_str(); }); },
         {"symbol S3 ends at no symbol another"}},
        {"two siblings share an order number", [&] { SetElement(carrier, [&](ModelT& e) { e.SN = st2; }); },
         {"elements 3 and 5 of owner 0 share order number 3"}},
        {"a tag shares its stereotype's order number", [&] { SetElement(tag1, [&](ModelT& e) { e.SN = st1; }); },
         {}},
    };
    // SetUp runs again for every case, which empties the model and resets the counters. Each case
    // then breaks one clause of the same fresh model, and the IDs in the expected messages hold
    // for every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoLog::Quiet quiet;
        SetUp();
        ASSERT_EQ(ModelInconsistencies(), std::vector<std::string>{});
        c.breakIt();
        // Each row's expected list holds exactly the messages for what breakIt changed. In the
        // last case tag1 gets its stereotype's order number, but tag1 is owned by st1 and st1 by
        // 0, so they are not siblings and nothing is reported.
        EXPECT_EQ(ModelInconsistencies(), c.found);
    }
}

} // namespace

// A Cut and its first Paste are the move a drag makes: on random models of
// packages, classes, associations and stereotypes with tag values, shown on
// pages inside and outside the moved tree, Cut and Paste to an owner a drag
// accepts give the model the drag gives, and Undo of both gives back the
// model before the cut; the model is consistent after every gesture.
#include "BrowserDriver.h"

#include "App/MainFrm.h"
#include "File/ModifiedUnits.h"
#include "MemDB/EachRow.h"
#include "MemDB/db.h"
#include "MemDB/dbQueryText.h"
#include "UML/Model/ModelConsistency.h"
#include "UML/Model/SymbolRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const UINT kCut = 57635, kPaste = 57637, kUndo = 57643;

std::string Text(const char* text) { return text ? text : ""; }

// A random model as unit XML: packages nested at random; classes with
// attributes and associations using other classes, some carrying a
// stereotype with a tag value; stereotypes with a tag; class diagrams, each
// page showing some classes with the association lines between them.
std::string RandomModel(std::mt19937& random)
{
    auto pick = [&random](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    struct Package {
        int parent;  // -1 for the model
        std::string body;
    };
    std::vector<Package> packages;
    const size_t packageCount = 3 + pick(4);
    for (size_t i = 0; i < packageCount; ++i)
        packages.push_back({i == 0 ? -1 : int(pick(i + 1)) - 1, ""});
    std::string top;
    auto into = [&](int package) -> std::string& { return package < 0 ? top : packages[size_t(package)].body; };
    auto anywhere = [&] { return int(pick(packageCount + 1)) - 1; };

    const size_t stereotypes = 1 + pick(2);
    for (size_t s = 0; s < stereotypes; ++s)
        into(anywhere()) += "<Stereotype Name=\"St" + std::to_string(s) + "\" GUID=\"GS" + std::to_string(s) +
                            "\" Use=\"Class\">\r\n<Attribute Name=\"tag" + std::to_string(s) + "\" GUID=\"GT" +
                            std::to_string(s) + "\"/>\r\n</Stereotype>\r\n";
    const size_t classes = 4 + pick(4);
    std::vector<std::pair<size_t, size_t>> associations;  // from, to
    for (size_t c = 0; c < classes; ++c) {
        const std::string n = std::to_string(c);
        std::string body;
        std::string applied;
        if (pick(2) == 0) {
            const std::string s = std::to_string(pick(stereotypes));
            applied = " Stereotype=\"GS" + s + "\"";
            body += "<Stereo SSGUID=\"GT" + s + "\" Value=\"v" + n + "\"/>\r\n";
        }
        body += "<Attribute Name=\"a" + n + "\" GUID=\"GA" + n + "\" Use=\"GC" + std::to_string(pick(classes)) + "\"/>\r\n";
        if (pick(3) != 0) {
            const size_t to = pick(classes);
            associations.emplace_back(c, to);
            body += "<Association Name=\"r" + n + "\" GUID=\"GR" + n + "\" Use=\"GC" + std::to_string(to) + "\"/>\r\n";
        }
        into(anywhere()) += "<Class Name=\"C" + n + "\" GUID=\"GC" + n + "\"" + applied + ">\r\n" + body + "</Class>\r\n";
    }
    const size_t diagrams = 2 + pick(2);
    for (size_t d = 0; d < diagrams; ++d) {
        const std::string n = std::to_string(d);
        std::string page;
        std::map<size_t, std::string> shown;  // class -> sid
        for (size_t c = 0; c < classes; ++c)
            if (pick(2) == 0) {
                const std::string sid = "S" + n + "_" + std::to_string(c);
                shown[c] = sid;
                char area[64];
                std::snprintf(area, sizeof area, "%X,%X,%X,%X", 2000 + 6000 * int(c % 4), 2000 + 5000 * int(c / 4),
                              6000 + 6000 * int(c % 4), 5000 + 5000 * int(c / 4));
                page += "<Class sid=\"" + sid + "\" mid=\"GC" + std::to_string(c) + "\" area=\"" + area + "\"/>\r\n";
            }
        for (const auto& [from, to] : associations)
            if (from != to && shown.count(from) && shown.count(to))
                page += "<Association sid=\"L" + n + "_" + std::to_string(from) + "\" mid=\"GR" +
                        std::to_string(from) + "\" src=\"" + shown[from] + "\" dest=\"" + shown[to] +
                        "\" area=\"0,0,0,0\"/>\r\n";
        into(anywhere()) += "<Classdiagram Name=\"D" + n + "\" GUID=\"GD" + n + "\">\r\n<Page Name=\"P" + n +
                            "\" GUID=\"GP" + n + "\">\r\n" + page + "</Page>\r\n</Classdiagram>\r\n";
    }
    // Inner packages first, so that each body is whole when its owner takes it.
    for (size_t i = packageCount; i-- > 0;) {
        const std::string xml = "<Package Name=\"K" + std::to_string(i) + "\" GUID=\"GK" + std::to_string(i) + "\">\r\n" +
                                packages[i].body + "</Package>\r\n";
        into(packages[i].parent) += xml;
    }
    return top;
}

// The model as a set of lines that name rows by GUID and SGUID, never by
// number: elements with owner, place among siblings and references;
// symbols with page, box, ends and geometry; stereotype links and values of
// the rows that exist.
std::multiset<std::string> Model()
{
    std::map<int, std::string> guidOf{{theModelRootId, "model"}}, sguidOf;
    EachRow<ModelT>("ID>0", [&](const ModelT& e) {
        if (e.ID != theModelRootId)
            guidOf[e.ID] = Text(e.GUID);
    });
    EachRow<SymbolT>("ID>0", [&](const SymbolT& s) { sguidOf[s.ID] = Text(s.SGUID); });
    std::multiset<std::string> lines;
    EachRow<ModelT>("ID>0", [&](const ModelT& e) {
        if (e.ID == theModelRootId || e.FID == theLibraryRootId || e.ID == theLibraryRootId ||
            (e.ItemState & ITEM_FIXED))
            return;
        const std::vector<int> siblings = ChildElementIds(e.FID);
        const size_t place = size_t(std::find(siblings.begin(), siblings.end(), e.ID) - siblings.begin());
        lines.insert("element " + Text(e.GUID) + " in " + guidOf[e.FID] + " #" + std::to_string(place) + " " +
                     Text(e.Type) + " " + Text(e.Name) + " use=" + Text(e.Use) + " st=" + Text(e.Stereotype));
    });
    EachRow<SymbolT>("ID>0", [&](const SymbolT& s) {
        lines.insert("symbol " + Text(s.SGUID) + " on " + guidOf[s.PID] + " in " + sguidOf[s.FID] + " " +
                     Text(s.Type) + " of " + Text(s.GUID) + " " + Text(s.SrcID) + "-" + Text(s.DestID) + " " +
                     std::to_string(s.x1) + "," + std::to_string(s.y1) + "," + std::to_string(s.x2) + "," +
                     std::to_string(s.y2) + " " + Text(s.Text) + " st=" + Text(s.Stereotype));
    });
    auto owner = [&](int oid) -> std::string {
        if (oid > 0)
            return guidOf.count(oid) ? guidOf[oid] : "";
        return sguidOf.count(-oid) ? sguidOf[-oid] : "";
    };
    EachRow<StereotypeObj>("OID>0 or OID<0", [&](const StereotypeObj& link) {
        if (!owner(link.OID).empty())
            lines.insert("link " + owner(link.OID) + " " + Text(link.StereotypeGUID));
    });
    EachRow<StereotypeT>("OID>0 or OID<0", [&](const StereotypeT& value) {
        if (!owner(value.OID).empty())
            lines.insert("value " + owner(value.OID) + " " + Text(value.SSGUID) + "=" + Text(value.Value));
    });
    return lines;
}

std::vector<std::string> Difference(const std::multiset<std::string>& a, const std::multiset<std::string>& b)
{
    std::vector<std::string> only;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    return only;
}

class MoveAsDrag : public ::testing::TestWithParam<unsigned> {
protected:
    ShellHarness shell;
    BrowserDriver ui{shell};

    CModelBrowser& browser() const { return ui.Browser(); }
    void SelectOnly(int id)
    {
        browser().Select(0, 0);
        browser().Select(id, CModelBrowser::SelectCheck | CModelBrowser::SelectKeep);
    }
    int IdOf(const std::string& guid) const
    {
        ModelT row;
        return FetchElementByGuid(guid.c_str(), row) ? row.ID : 0;
    }
};

TEST_P(MoveAsDrag, CutAndPasteGiveTheModelADragGives)
{
    std::mt19937 random(GetParam());
    const std::string project = shell.MakeProject("Random", RandomModel(random));
    ASSERT_TRUE(shell.Start({project}));
    browser().SetFocus();

    // The moved element and an owner a drag of it accepts.
    std::vector<std::string> movable;
    EachRow<ModelT>("ID>0", [&](const ModelT& e) {
        if (e.GUID && e.GUID[0] == 'G' && std::string("KCSTDR").find(e.GUID[1]) != std::string::npos)
            movable.push_back(e.GUID);
    });
    std::sort(movable.begin(), movable.end());
    std::string moved, target;
    for (int tries = 0; tries < 100 && target.empty(); ++tries) {
        moved = movable[random() % movable.size()];
        SelectOnly(IdOf(moved));
        std::vector<std::string> owners{"model"};
        EachRow<ModelT>("ID>0", [&](const ModelT& e) {
            if (e.GUID && e.ID != theModelRootId && e.ID != IdOf(moved) && e.ID != BrowserDriver::Element(IdOf(moved)).FID &&
                !(e.ItemState & ITEM_FIXED) && browser().AcceptsDrop(e.ID))
                owners.push_back(e.GUID);
        });
        std::sort(owners.begin(), owners.end());
        const std::string owner = owners[random() % owners.size()];
        // The model takes a drag as any owner does, but not of its own child.
        if (owner != "model" ||
            (BrowserDriver::Element(IdOf(moved)).FID != theModelRootId && browser().AcceptsDrop(theModelRootId)))
            target = owner;
    }
    ASSERT_FALSE(target.empty());
    SCOPED_TRACE(moved + " into " + target);
    auto targetId = [&] { return target == "model" ? theModelRootId : IdOf(target); };

    // The drag: the element changes its owner and nothing else.
    const std::multiset<std::string> before = Model();
    {
        ModelT row;
        oid_t oid = 0;
        ASSERT_TRUE(FetchElementById(IdOf(moved), row, &oid));
        ModifiedUnits::Mark(row.FID, ModifiedUnits::UnitModified);
        row.FID = targetId();
        ASSERT_TRUE(MemDbUpdate(&ModelT::TableInfo, &row, oid));
    }
    const std::multiset<std::string> dragged = Model();
    ASSERT_NE(before, dragged);

    shell.Queue({DialogKind::MessageBox, IDNO, {}});
    ASSERT_TRUE(shell.Frame()->OpenProject(project, false));
    browser().SetFocus();
    ASSERT_EQ(Model(), before);
    SelectOnly(IdOf(moved));
    ui.Command(kCut);
    ASSERT_EQ(IdOf(moved), 0) << ::testing::PrintToString(shell.Messages());
    EXPECT_EQ(ModelInconsistencies(), std::vector<std::string>{});
    SelectOnly(targetId());
    ui.Command(kPaste);
    EXPECT_EQ(Difference(Model(), dragged), std::vector<std::string>{})
        << ::testing::PrintToString(shell.Messages());
    EXPECT_EQ(ModelInconsistencies(), std::vector<std::string>{});
    ui.Command(kUndo);
    EXPECT_EQ(ModelInconsistencies(), std::vector<std::string>{});
    ui.Command(kUndo);
    EXPECT_EQ(Difference(Model(), before), std::vector<std::string>{});
    EXPECT_EQ(ModelInconsistencies(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Seeds, MoveAsDrag, ::testing::Range(1u, 41u));

} // namespace

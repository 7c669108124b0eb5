// Colour runs of typed member texts, offset by offset: marks and keywords,
// names, punctuation, types green when they resolve from the owner and grey
// when not, multiplicities red. A mark counts only before an attribute's ":"
// or an operation's "(". Lines rebuilt from their elements colour each piece.
#include "SymbolFixture.h"

#include "Pub/SyntaxRunCodec.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each pair is a run's start offset and its colour. A run lasts until the next pair's offset or
// the end of the text, so in "x [2]" the run at 0 also covers the space at 1.
typedef std::vector<std::pair<int, int>> Runs;

const int K = 0xC87689, P = 0xFF0000, Green = 0x008000, Grey = 0x969696, Red = 0x0000FF;

// Collects every run the codec yields for text, in order, and stops when NextRun returns false.
// The empty attribute case therefore expects no pairs at all.
Runs Decode(const char* text)
{
    Runs runs;
    SyntaxRunCodec reader;
    reader.Attach(text);
    int offset = 0, colour = 0;
    while (reader.NextRun(offset, colour))
        runs.emplace_back(offset, colour);
    return runs;
}

// One parameter of the suite: key picks the prototype that colours text, and runs is the exact
// list Decode must return.
struct ColourCase {
    const char* key;
    const char* text;
    Runs runs;
};

// Offsets are byte positions in text. In "-count : Integer [0..1]" the mark is at 0, the name
// starts at 1, ":" is at 7, the type run starts with the space at 8, "[" is at 17, "0..1" at 18
// and "]" at 22. A mark inside a name still counts ("a+b" has a run at 1 and none at 0), a "-"
// after ":" or "(" does not, and "Integer=-1" stays one grey run.
const ColourCase kColourCases[] = {
    {"Attribute", "", {}},
    {"Attribute", "-count : Integer [0..1]", {{0, K}, {1, 0}, {7, P}, {8, Green}, {17, P}, {18, Red}, {22, P}}},
    {"Attribute", "-count : Nowhere", {{0, K}, {1, 0}, {7, P}, {8, Grey}}},
    {"Attribute", "+ static shared n : Integer", {{0, K}, {1, K}, {9, K}, {16, 0}, {18, P}, {19, Green}}},
    {"Attribute", "a+b : Integer", {{1, K}, {2, 0}, {4, P}, {5, Green}}},
    {"Attribute", "x : Foo-Bar", {{0, 0}, {2, P}, {3, Grey}}},
    {"Attribute", "x [2]", {{0, 0}, {2, P}, {3, Red}, {4, P}}},
    {"Attribute", "x :", {{0, 0}, {2, P}}},
    {"Operation", "+ area(s : Integer) : Integer [1]",
     {{0, K}, {1, 0}, {6, P}, {7, 0}, {9, P}, {11, Green}, {18, P}, {20, P}, {21, Green}, {30, P}, {31, Red}, {32, P}}},
    {"Operation", "abstract virtual f()", {{0, K}, {8, K}, {16, 0}, {18, P}, {19, P}}},
    {"Operation", "g() : Nowhere", {{0, 0}, {1, P}, {2, P}, {4, P}, {5, Grey}}},
    {"Operation", "op(d:Integer=-1)", {{0, 0}, {2, P}, {3, 0}, {4, P}, {5, Grey}, {15, P}}},
    {"Operation", "h(in a, out b:Foo-Bar)",
     {{0, 0}, {1, P}, {2, K}, {5, 0}, {6, P}, {8, K}, {12, 0}, {13, P}, {14, Grey}, {21, P}}},
};

class MemberColours : public SymbolFixture, public ::testing::WithParamInterface<ColourCase> {};
class BuiltLines : public SymbolFixture {};

TEST_P(MemberColours, EachPieceTakesItsColour)
{
    // Integer is the only class placed, well away from the rest, so only that type resolves from
    // owner and turns green. Nowhere and Foo-Bar stay grey.
    Place("Class", RECT{9000, 2000, 9100, 2100}, 0, "Integer");
    const ColourCase& c = GetParam();
    // The row is built in memory with only Type and Text set, and no symbol is stored for it.
    SymbolT row;
    row.Type = c.key;
    row.Text = c.text;
    EXPECT_EQ(Decode(Prototype(c.key)->MakeSyntax(row, owner)), c.runs);
}

INSTANTIATE_TEST_SUITE_P(Texts, MemberColours, ::testing::ValuesIn(kColourCases));

// Once parsed, a line is rebuilt from its element, each piece in its colour.
TEST_F(BuiltLines, EachPieceOfTheRebuiltLineTakesItsColour)
{
    // Integer lets the types resolve, and the members are placed as children of the Holder box.
    Place("Class", RECT{9000, 2000, 9100, 2100}, 0, "Integer");
    const int box = Place("Class", RECT{1000, 2000, 1100, 2100}, 0, "Holder");
    // Built texts drop the spaces around ":" and before "[" but keep those between keywords. So
    // static's run starts at 2 here, while the typed case above starts it with the space at 1.
    const struct {
        const char* key;
        const char* typed;
        const char* built;
        Runs runs;
    } cases[] = {
        {"Attribute", "+ static shared count : Integer [0..*]", "+ static shared count:Integer[0..*]",
         {{0, K}, {2, K}, {9, K}, {16, 0}, {21, P}, {22, Green}, {29, P}, {30, Red}, {34, P}}},
        {"Operation", "# area(in s : Integer) : Integer [1]", "#area(in s:Integer):Integer[1]",
         {{0, K}, {1, 0}, {5, P}, {6, K}, {9, 0}, {10, P}, {11, 0}, {18, P}, {19, P}, {20, Green}, {27, P}, {28, Red},
          {29, P}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const int line = Place(c.key, RECT{0, 0, 0, 0}, box, c.typed);
        ASSERT_GT(line, 0);
        // Applies the typed line to its element before the row is rebuilt from that element.
        ASSERT_TRUE(Prototype(c.key)->RenameElement(Row(line)));
        // The row is read back through a cursor because SyncFromElement takes the row's oid as
        // well as its fields.
        dbTypedCursor<SymbolT> row(&SymbolT::TableInfo);
        ASSERT_GT(row.SelectByKey("ID", line), 0);
        const SymbolT shown = *row.GetRecord();
        ModelT element;
        dbTypedCursor<ModelT> e(&ModelT::TableInfo);
        ASSERT_GT(e.SelectByKey("GUID", shown.GUID), 0);
        element = *e.GetRecord();
        // Rewrites the stored row from the element, and both its Text and its Syntax are read back
        // below through Row.
        Prototype(c.key)->SyncFromElement(element, shown, row.GetCurrentOid());
        EXPECT_STREQ(Row(line).Text, c.built);
        EXPECT_EQ(Decode(Row(line).Syntax), c.runs);
    }
}

// A coloured line is drawn run by run; its box and its class are measured the
// same way, so the drawn text ends inside the line and the class keeps its
// right margin.
TEST_F(BuiltLines, ColouredLinesAreMeasuredAsDrawn)
{
    Place("Class", RECT{9000, 2000, 9100, 2100}, 0, "Shape");
    const int box = Place("Class", RECT{1000, 2000, 1100, 2100}, 0, "Holder");
    // Three parameters and a return type give the line more than ten runs, checked below, each
    // drawn on its own.
    const int line = Place("Operation", RECT{0, 0, 0, 0}, box, "+area(in s:Shape, in t:Shape, in u:Shape):Shape");
    ASSERT_GT(line, 0);
    ASSERT_TRUE(Prototype("Operation")->RenameElement(Row(line)));
    {
        dbTypedCursor<SymbolT> row(&SymbolT::TableInfo);
        ASSERT_GT(row.SelectByKey("ID", line), 0);
        const SymbolT shown = *row.GetRecord();
        dbTypedCursor<ModelT> e(&ModelT::TableInfo);
        ASSERT_GT(e.SelectByKey("GUID", shown.GUID), 0);
        Prototype("Operation")->SyncFromElement(*e.GetRecord(), shown, row.GetCurrentOid());
    }
    // Lays the box out again so its width and the member's line follow the rebuilt, coloured text.
    RelayoutSymbol(box, &canvas.dc);
    const SymbolT holder = Row(box), member = Row(line);
    ASSERT_GT(Decode(member.Syntax).size(), 10u);
    PageCanvas picture{600, 600};
    PrepareSymbolDC(&picture.dc);
    Prototype("Class")->Draw(holder, &picture.dc);
    picture.Save("symbols/coloured-member-width");
    // The fill is sampled two pixels inside the box's left edge on the member's first row and
    // taken as the colour of every pixel without ink.
    const COLORREF fill = picture.Pixel(PageCanvas::Device(holder.x1) + 2, PageCanvas::Device(member.y1) + 1);
    // Finds the rightmost pixel that differs from the fill on the member's rows, stopping one
    // pixel short of the box's right edge so the border does not count.
    int inkRight = -1;
    for (int y = PageCanvas::Device(member.y1); y < PageCanvas::Device(member.y2); ++y)
        for (int x = PageCanvas::Device(member.x1); x < PageCanvas::Device(holder.x2) - 1; ++x)
            if (picture.Pixel(x, y) != fill)
                inkRight = std::max(inkRight, x);
    ASSERT_GT(inkRight, PageCanvas::Device(member.x1));
    EXPECT_LE(inkRight, PageCanvas::Device(member.x2));
    // The gap from the box's right edge to the last ink must be at least 150 page units in pixels,
    // less one pixel for rounding.
    EXPECT_GE(PageCanvas::Device(holder.x2) - inkRight, PageCanvas::Device(150) - 1) << "the right margin";
}

} // namespace

// What a click on a box's text does, through the page controller as the
// view drives it: a first click on the name or on an empty member band
// selects the box, so that Delete takes it, whether it was placed or dropped
// from the browser; a click there on a box selected before opens the
// in-place editor, unless the edit would change a read-only element.
#include "EditingFixture.h"

#include "UML/Model/PlacementTool.h"

#include <string>

namespace {

enum Spot { Name, Band };

class TextClicks : public EditingFixture {
protected:
    // A box of a new class Customer at x: placed, or dropped from the browser.
    int CustomerBox(bool dropped, int x)
    {
        if (!dropped)
            return Place("Class", RECT{x, 1000, x + 100, 1100}, 0, "Customer");
        const int element = Prototype("Class")->CreateElement(owner, "Customer", NewGuid(true).c_str(), nullptr);
        const int before = theNextSymbolId;
        const POINT at{x, 1000};
        PlacementTool::BeginDrag(element, "Class");
        UndoLog::NewGroup();
        controller->OnMouseMove(MK_LBUTTON, at, &canvas.dc);
        UndoLog::NewGroup();
        controller->OnMouseUp(0, at, &canvas.dc);
        return theNextSymbolId > before ? theNextSymbolId : 0;
    }
    bool PointAt(int box, Spot spot, POINT& p)
    {
        const SymbolT row = Row(box);
        p = POINT{(row.tx1 + row.tx2) / 2, (row.ty1 + row.ty2) / 2};
        return spot == Name || BandPoint(box, "Attribute", p);
    }
};

const char* SpotName(Spot spot) { return spot == Name ? "name" : "band"; }

TEST_F(TextClicks, AFirstClickSelectsTheBoxAndDeleteTakesIt)
{
    int x = 1000;
    for (const bool dropped : {false, true})
        for (const Spot spot : {Name, Band}) {
            SCOPED_TRACE(std::string(dropped ? "dropped" : "placed") + ", a click on its " + SpotName(spot));
            const int box = CustomerBox(dropped, x);
            x += 3000;
            ASSERT_GT(box, 0);
            const int element = ElementOf(box).ID;
            POINT p;
            ASSERT_TRUE(PointAt(box, spot, p));
            Click(p);
            EXPECT_EQ(controller->GetEditSymbolId(), -1) << "no editor opens";
            EXPECT_TRUE(Row(box).ItemState & SYMBOL_CHECKED) << "the box is selected";
            ASSERT_TRUE(controller->DeleteSelection(false, &canvas.dc));
            EXPECT_EQ(CountSymbols("ID", box), 0);
            ModelT kept;
            ASSERT_TRUE(FetchElementById(element, kept));
            EXPECT_STREQ(kept.Name, "Customer");
        }
}

// The browser and the property pane leave a read-only element (a library's)
// as it is; so does a click on the name or the band of its selected box.
TEST_F(TextClicks, ASelectedBoxOpensItsTextOnlyWhenItsElementMayChange)
{
    int x = 1000;
    for (const bool readOnly : {false, true})
        for (const Spot spot : {Name, Band}) {
            SCOPED_TRACE(std::string(readOnly ? "read-only" : "model") + " element, a click on the " + SpotName(spot));
            const int box = Place("Class", RECT{x, 1000, x + 100, 1100}, 0, "Shelf");
            x += 3000;
            ASSERT_GT(box, 0);
            if (readOnly) {
                ModelT element;
                oid_t oid = 0;
                ASSERT_TRUE(FetchElementById(ElementOf(box).ID, element, &oid));
                element.ItemState = static_cast<int16_t>(element.ItemState | ITEM_FIXED);
                ASSERT_TRUE(theModelDb.UpdateRecord(oid, &ModelT::TableInfo, &element));
            }
            POINT p;
            ASSERT_TRUE(PointAt(box, spot, p));
            Click(p);
            Click(p);
            EXPECT_EQ(controller->GetEditSymbolId(), readOnly ? -1 : spot == Name ? box : 0);
            controller->CommitTextEdit(nullptr);
        }
}

} // namespace

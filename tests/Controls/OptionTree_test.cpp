// The grid's tree, ids, notifications of insertion and deletion, hit tests,
// the divider, scrolling and the rows' drawing rules.
#include "GridFixture.h"

#include "Platform/Dc.h"
#include "Platform/WndData.h"

#include <QScrollBar>

#include <string>

namespace {

using Codes = std::vector<int>;

TEST(OptionTree, IdsCountFromTheCounterAndRestartAfterClearing)
{
    GridFixture f;
    COptionTreeItem* a = f.Category("A");
    EXPECT_EQ(1u, a->GetItemID());
    // Clearing does not reset the counter: the next ids go on from 2, and id 1 is gone with its
    // row.
    f.grid.DeleteAllItems();
    std::vector<UINT> ids;
    for (const char* label : { "B", "C", "D" })
        ids.push_back(f.Category(label)->GetItemID());
    EXPECT_EQ((std::vector<UINT>{ 2, 3, 4 }), ids);
    // A null row is refused and null is returned.
    EXPECT_EQ(nullptr, f.grid.InsertItem(nullptr));
    // Categories hang directly under the root in insertion order, so id 3, "C", is the root's
    // second child.
    EXPECT_EQ(f.grid.FindItem(3), f.grid.GetRootItem()->GetFirstChild()->GetNextSibling());
    EXPECT_EQ(nullptr, f.grid.FindItem(1));
}

TEST(OptionTree, DeletingAnnouncesTheTreeFirstThenEachRowParentFirst)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    COptionTreeItem* one = f.Edit(category, "One", "1");
    COptionTreeItem* two = f.Text(category, "Two", "2");
    f.owner.Clear();
    f.grid.DeleteAllItems();
    // Four notices: one for the whole tree with a null row, then the category before its two rows.
    EXPECT_EQ(Codes(4, OTN_ITEMDELETED), f.owner.codes);
    EXPECT_EQ((std::vector<COptionTreeItem*>{ nullptr, category, one, two }), f.owner.rows);
    EXPECT_EQ(nullptr, f.grid.GetRootItem()->GetFirstChild());
}

TEST(OptionTree, DeletingOneRowUnlinksItAndDropsTheFocus)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    COptionTreeItem* one = f.Edit(category, "One", "1");
    COptionTreeItem* two = f.Edit(category, "Two", "2");
    COptionTreeItem* three = f.Edit(category, "Three", "3");
    category->Expand(TRUE);
    f.grid.SetFocusedItem(two);
    f.owner.Clear();
    // Deleting the focused middle row links its neighbours directly, sends one notice and leaves
    // no focused row.
    f.grid.DeleteItem(two);
    EXPECT_EQ((Codes{ OTN_ITEMDELETED }), f.owner.codes);
    EXPECT_EQ(one->GetNextSibling(), three);
    EXPECT_EQ(nullptr, f.grid.GetFocusedItem());
}

TEST(OptionTree, InsertionAndExpansionAreReported)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    COptionTreeItem* row = f.Text(category, "Id", "1");
    // One insertion notice per row, first the category's and then the row's.
    EXPECT_EQ((Codes{ OTN_ITEMINSERTED, OTN_ITEMINSERTED }), f.owner.codes);
    EXPECT_EQ(category, row->GetParentItem());
    EXPECT_TRUE(category->IsCategory());
    EXPECT_FALSE(row->IsCategory());
    f.owner.Clear();
    category->Expand(TRUE);
    EXPECT_EQ((Codes{ OTN_EXPANDED }), f.owner.codes);
    // A row made outside a grid neither expands nor counts as a category.
    COptionTreeItem loose;
    loose.Expand(TRUE);  // outside a grid: nothing
    EXPECT_FALSE(loose.IsExpanded());
    EXPECT_FALSE(loose.IsCategory());
}

TEST(OptionTree, NotificationsNeedTheNotifyOptionAndAKnownCode)
{
    GridFixture f;
    // Whatever the owner answers for a code is what SendNotify returns.
    f.owner.answers[OTN_VALUECLICK] = 1;
    EXPECT_EQ(1, f.grid.SendNotify(OTN_VALUECLICK));
    // Codes the grid does not list are dropped and return 0.
    for (int code : { -1104, -1100, -1113 })
        EXPECT_EQ(0, f.grid.SendNotify(code)) << code;
    // With notifying off, even a listed code sends nothing and returns 0.
    f.grid.SetNotify(FALSE, &f.owner);
    f.owner.Clear();
    EXPECT_EQ(0, f.grid.SendNotify(OTN_VALUECLICK));
    EXPECT_TRUE(f.owner.codes.empty());
}

TEST(OptionTree, HitTestsTellLabelDividerExpandValueAndNothing)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    COptionTreeItem* row = f.Edit(category, "Name", "x");
    COptionTreeItem* sub = f.Edit(row, "Sub", "y");
    (void)sub;
    category->Expand(TRUE);
    f.grid.UpdateScroll();
    // The category is the first row, so y = 5 lies in it; p lies 5 pixels into the edit row.
    const int c = 5, p = int(row->GetLocation().y) + 5;
    struct Case {
        CPoint point;
        int hit;
    };
    // On a row, x from 85 through 95 is the divider band and 96 is the value. A category row has
    // no divider, so 95 is still label there. x = 6 hits the expand box of both, and y = 200 lies
    // below all rows.
    const Case cases[] = {
        { { 30, p }, OT_HIT_LABEL },     { { 85, p }, OT_HIT_DIVIDER }, { { 95, p }, OT_HIT_DIVIDER },
        { { 96, p }, OT_HIT_VALUE },     { { 6, p + 3 }, OT_HIT_EXPAND }, { { 6, c + 3 }, OT_HIT_EXPAND },
        { { 95, c }, OT_HIT_LABEL },     { { 96, c }, OT_HIT_VALUE },    { { 30, 200 }, OT_HIT_NONE },
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.hit, f.grid.HitTest(k.point)) << k.point.x << "," << k.point.y;
}

TEST(OptionTree, TheDividerStaysInsideTheGrid)
{
    struct Case {
        long asked;
        long stored;
    };
    // A request is held between 16 and a maximum set by the grid: 400 becomes 284, 3 becomes 16
    // and 150 stays.
    const Case cases[] = { { 400, 284 }, { 3, 16 }, { 150, 150 } };
    for (const Case& c : cases) {
        GridFixture f;
        f.grid.SetColumn(c.asked);
        EXPECT_EQ(c.stored, f.grid.GetColumn()) << c.asked;
    }
    // Without a window only the minimum of 16 applies, so 4000 is kept.
    COptionTree unmade;
    unmade.SetColumn(3);
    EXPECT_EQ(16, unmade.GetColumn());
    unmade.SetColumn(4000);
    EXPECT_EQ(4000, unmade.GetColumn());
}

TEST(OptionTree, EnsureVisibleExpandsTheAncestorsAndScrollsTheRowIn)
{
    GridFixture f(100);
    COptionTreeItem* first = f.Category("First");
    for (int i = 0; i < 6; ++i)
        f.Text(first, "Row", "v");
    COptionTreeItem* second = f.Category("Second");
    COptionTreeItem* hidden = f.Text(second, "Hidden", "v");
    first->Expand(TRUE);
    f.grid.UpdateScroll();
    EXPECT_FALSE(f.grid.IsShown(hidden));
    // EnsureVisible opens the collapsed "Second" and scrolls just far enough for the row's bottom
    // to meet the client's bottom, hence offset = top + height - client height.
    f.grid.EnsureVisible(hidden);
    EXPECT_TRUE(second->IsExpanded());
    EXPECT_TRUE(f.grid.IsShown(hidden));
    CRect client;
    f.grid.GetListWnd()->GetClientRect(&client);
    EXPECT_EQ(hidden->GetLocation().y + hidden->GetHeight() - client.Height(), f.grid.GetScrollOffset());
    // A row above the view scrolls the list back to the top.
    f.grid.EnsureVisible(first);
    EXPECT_EQ(0, f.grid.GetScrollOffset());
}

TEST(OptionTree, TheWheelScrollsOnlyWhatDoesNotFit)
{
    for (int rows : { 2, 30 }) {
        GridFixture f(200);
        COptionTreeItem* category = f.Category("Base");
        for (int i = 0; i < rows; ++i)
            f.Text(category, "Row", "v");
        category->Expand(TRUE);
        f.grid.UpdateScroll();
        // One notch down (delta -120) scrolls by one row when the rows overflow the view; with 2
        // rows they fit and the offset stays 0.
        f.grid.GetListWnd()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-120))), 0);
        EXPECT_EQ(rows > 5 ? OT_ROW_HEIGHT : 0, f.grid.GetScrollOffset()) << rows;
    }
}

TEST(OptionTree, ScrollingWithTheBarDeselectsButKeepsTheFocus)
{
    GridFixture f(100);
    COptionTreeItem* category = f.Category("Base");
    COptionTreeItem* row = nullptr;
    for (int i = 0; i < 10; ++i)
        row = f.Text(category, "Row", "v");
    category->Expand(TRUE);
    f.grid.UpdateScroll();
    f.Click(f.LabelPoint(category));
    // A page scroll clears the selection but keeps the focused row.
    f.grid.GetListWnd()->OnVScroll(SB_PAGEDOWN, 0, nullptr);
    EXPECT_FALSE(category->IsSelected());
    EXPECT_EQ(category, f.grid.GetFocusedItem());
    // A thumb position past the end is held at the largest offset, where the last row's bottom
    // meets the client's bottom.
    f.grid.GetListWnd()->OnVScroll(SB_THUMBTRACK, 10000, nullptr);
    CRect client;
    f.grid.GetListWnd()->GetClientRect(&client);
    EXPECT_EQ(row->GetLocation().y + row->GetHeight() - client.Height(), f.grid.GetScrollOffset());
}

TEST(OptionTree, ADoubleClickOnTheDividerFitsItToTheWidestShownLabel)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    f.Edit(category, "A", "1");
    COptionTreeItem* wide = f.Edit(category, "A rather wider label", "2");
    COptionTreeItem* closed = f.Category("Closed");
    f.Edit(closed, "An even much wider label that is hidden", "3");
    category->Expand(TRUE);
    f.grid.UpdateScroll();
    const CPoint divider = f.Screen(CPoint(90, wide->GetLocation().y + 5));
    // Label extents come from the last paint, so only shown rows have them; the wide label under
    // the collapsed "Closed" does not count.
    const long widest = wide->GetLabelExtent().right;  // as last painted
    EXPECT_GT(widest, f.grid.GetRootItem()->GetFirstChild()->GetFirstChild()->GetLabelExtent().right);
    // Down, up, double click, up: the order in which a real double click arrives.
    PlayMouse(WM_LBUTTONDOWN, divider);
    PlayMouse(WM_LBUTTONUP, divider);
    PlayMouse(WM_LBUTTONDBLCLK, divider);
    PlayMouse(WM_LBUTTONUP, divider);
    // The divider is set 5 pixels past the widest shown label.
    EXPECT_EQ(widest + 5, f.grid.GetColumn());
}

TEST(OptionTree, CollapsingHidesTheSubtreeAndTheHeightIsTheVisibleRows)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    COptionTreeItem* parent = f.Edit(category, "Parent", "");
    COptionTreeItem* child = f.Edit(parent, "Child", "");
    f.Edit(child, "Grandchild", "");
    category->Expand(TRUE);
    parent->Expand(TRUE);
    child->Expand(TRUE);
    f.grid.UpdateScroll();
    // Category, parent, child and grandchild make four rows of OT_ROW_HEIGHT, whether measured
    // from the category or from the root's first child.
    EXPECT_EQ(4 * OT_ROW_HEIGHT, category->GetVisibleHeight());
    EXPECT_EQ(4 * OT_ROW_HEIGHT, f.grid.GetRootItem()->GetFirstChild()->GetVisibleHeight());
    EXPECT_EQ(0, parent->GetLocation().x);   // a category's rows sit at its own indent
    EXPECT_EQ(16, child->GetLocation().x);   // deeper levels indent by 16
    EXPECT_TRUE(child->HitExpandBox(CPoint(6, child->GetLocation().y + 7)));  // boxes stay in the margin
    parent->Expand(FALSE);
    f.grid.UpdateScroll();
    // With the parent collapsed, only the category row and the parent row count.
    EXPECT_EQ(2 * OT_ROW_HEIGHT, category->GetVisibleHeight());
    EXPECT_FALSE(f.grid.IsShown(child));
}

TEST(OptionTree, KeysAreTruncatedAtAWholeCharacterAndEmptyKeysIgnored)
{
    COptionTreeItem row;
    row.SetKey("Name");
    // Empty and null keys are ignored, so "Name" stays.
    row.SetKey("");
    row.SetKey(nullptr);
    EXPECT_STREQ("Name", row.GetKey());
    // 99 'k' plus the two bytes of é make 101 bytes; é is dropped whole rather than split, which
    // leaves 99.
    const std::string longKey = std::string(99, 'k') + "é";
    row.SetKey(longKey.c_str());
    EXPECT_EQ(std::string(99, 'k'), row.GetKey());
    // A plain row has no value, giving 0 and "".
    EXPECT_EQ(0, row.GetValueInt());
    EXPECT_STREQ("", row.GetValueText());
}

TEST(OptionTree, ACommitReachesTheOwnerOncePerEdit)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    COptionTreeEditItem* row = f.Edit(category, "Name", "x");
    f.owner.Clear();
    row->CommitChanges(TRUE);  // a row never edited commits once
    row->BeginEdit();
    // The first commit ends the edit, so the second finds nothing to commit.
    row->CommitChanges(TRUE);
    row->CommitChanges(TRUE);
    EXPECT_EQ((Codes{ OTN_ITEMCOMMITTED, OTN_ITEMCOMMITTED }), f.owner.codes);
    EXPECT_FALSE(row->IsEditing());
}

TEST(OptionTree, LongLabelsEndInAnEllipsisKeepingAWholeFirstCharacter)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(COptionTree::GetNormalFont());
    GridFixture keepFonts;
    dc.SelectObject(COptionTree::GetNormalFont());
    const CString text("Ärger and a long label");
    // Text that fits comes back unchanged.
    EXPECT_EQ(text, COptionTreeItem::FitTextWithEllipsis(&dc, text, 1000, 1));
    const CString cut = COptionTreeItem::FitTextWithEllipsis(&dc, text, 60, 1);
    EXPECT_EQ(CString("..."), cut.Right(3));
    // The cut text plus the 1 passed as the last argument fits within 60 pixels.
    EXPECT_LE(dc.GetTextExtent(cut).cx + 1, 60);
    // Even at 3 pixels the first character, the two-byte Ä, stays whole before the dots.
    EXPECT_EQ(CString("Ä..."), COptionTreeItem::FitTextWithEllipsis(&dc, text, 3, 1));
}

// The cut keeps the longest prefix that fits, on a character boundary, for
// a text of any length.
TEST(OptionTree, EllipsisKeepsTheLongestPrefixThatFits)
{
    GridFixture keepFonts;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(COptionTree::GetNormalFont());
    std::string text;
    while (text.size() < 100000)
        text += "Wide \xC3\x84rger ii ";
    // The width of the dots plus 1 is added to each kept prefix below.
    const long dots = dc.GetTextExtent("...").cx;
    for (const long width : { 61L, 150L, 400L, 1200L }) {
        SCOPED_TRACE(width);
        const CString cut = COptionTreeItem::FitTextWithEllipsis(&dc, text.c_str(), width, 1);
        ASSERT_EQ(CString("..."), cut.Right(3));
        const int kept = cut.GetLength() - 3;
        // The kept part must be an exact prefix of the text.
        EXPECT_EQ(text.compare(0, size_t(kept), cut.Left(kept).GetString()), 0);
        EXPECT_LE(dc.GetTextExtent(text.c_str(), kept).cx + dots + 1, width);
        // Steps to the next character boundary by skipping UTF-8 continuation bytes (10xxxxxx), so
        // the check below measures exactly one more whole character.
        int next = kept + 1;
        while ((static_cast<unsigned char>(text[size_t(next)]) & 0xC0) == 0x80)
            ++next;
        EXPECT_GT(dc.GetTextExtent(text.c_str(), next).cx + dots + 1, width);
    }
}

} // namespace

namespace {

TEST(OptionTree, ARightClickOnALabelSelectsItThenOffersItToTheOwner)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    COptionTreeItem* row = f.Edit(category, "Name", "x");
    category->Expand(TRUE);
    f.grid.UpdateScroll();
    f.owner.Clear();
    // The press selects the row first, so the owner sees the selection change before the right
    // click, both for this row.
    PlayMouse(WM_RBUTTONDOWN, f.LabelPoint(row));
    PlayMouse(WM_RBUTTONUP, f.LabelPoint(row));
    EXPECT_EQ((Codes{ OTN_SELCHANGED, OTN_RCLICK }), f.owner.codes);
    EXPECT_EQ(row, f.owner.rows.back());
    EXPECT_TRUE(row->IsSelected());
    f.owner.Clear();
    // A right click on the value sends nothing.
    PlayMouse(WM_RBUTTONDOWN, f.ValuePoint(row));
    PlayMouse(WM_RBUTTONUP, f.ValuePoint(row));
    EXPECT_TRUE(f.owner.codes.empty());  // only labels answer
}

TEST(OptionTree, ALockedGridIgnoresTheMouseAndTheKeys)
{
    GridFixture f;
    COptionTreeItem* category = f.Category("Base");
    COptionTreeItem* row = f.Edit(category, "Name", "x");
    category->Expand(TRUE);
    f.grid.UpdateScroll();
    f.grid.SetInputLocked(TRUE);
    EXPECT_TRUE(f.grid.IsInputLocked());
    // Locking also disables the owner window.
    EXPECT_FALSE(f.owner.IsWindowEnabled());
    f.owner.Clear();
    CWnd* list = f.grid.GetListWnd();
    const CRect value = row->GetValueRect();
    // Sent straight to the list, so it is the grid's own lock that drops these messages, not the
    // disabled owner.
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(value.left + 10), WORD(value.top + 5)));
    list->SendMessage(WM_KEYDOWN, VK_DOWN);
    EXPECT_TRUE(f.owner.codes.empty());
    EXPECT_FALSE(row->IsEditing());
    f.grid.SetInputLocked(FALSE);
    EXPECT_TRUE(f.owner.IsWindowEnabled());
    list->SendMessage(WM_KEYDOWN, VK_DOWN);
    // Once unlocked, the same key moves the selection.
    EXPECT_EQ((Codes{ OTN_SELCHANGED }), f.owner.codes);
}

// Rows far taller than the 16 bits of a scroll message hold: the thumb
// dragged anywhere along the bar scrolls the list there.
TEST(OptionTree, TheThumbReachesEveryRow)
{
    GridFixture f;
    // Redraw is off while 5000 categories go in, and back on before the scroll range is set.
    f.grid.SetAutoRedraw(FALSE);
    for (int i = 0; i < 5000; ++i)
        f.Category(("C" + std::to_string(i)).c_str());
    f.grid.SetAutoRedraw(TRUE);
    f.grid.UpdateScroll();
    auto* bar = WndFrameWidget(f.grid.GetListWnd()->GetSafeHwnd())->findChild<QScrollBar*>();
    ASSERT_NE(nullptr, bar);
    // The range goes past 65535, so the positions checked below cannot be reached with a 16-bit
    // position.
    ASSERT_GT(bar->maximum(), 70000);
    // Both the end and 65636, just past the 16-bit range, scroll the list to exactly that offset.
    for (const int at : {bar->maximum(), 65536 + 100}) {
        bar->setSliderPosition(at);
        EXPECT_EQ(f.grid.GetScrollOffset(), at);
    }
}

} // namespace

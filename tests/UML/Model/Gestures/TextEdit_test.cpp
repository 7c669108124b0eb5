/*
 * Tests the in-place text editor that a class diagram opens over a symbol's text box. It checks
 * where the editor window lands on screen at two zooms with a shifted page origin, where a click
 * puts the caret, and whether Enter breaks a line or ends the edit for each metaclass. Each test
 * starts an edit with BeginTextEdit and closes it with CommitTextEdit. The fixture's TearDown
 * commits once more and restores the zoom and the page origin, because the tests change both and
 * they are shared beyond one test.
 */
#include "ClassDiagram.h"
#include "HostView.h"

#include <gtest/gtest.h>

namespace {

class TextEdit : public ::testing::Test {
protected:
    // Opens a class diagram and wraps its controller in a HostView, which gives the tests a device
    // context, the editor window and key routing.
    void SetUp() override
    {
        controller = OpenClassDiagram(1);
        ASSERT_NE(controller, nullptr);
        view = std::make_unique<HostView>(controller);
    }
    void TearDown() override
    {
        // Committing again closes an edit left open by a case that stopped early on a failed
        // assertion, before the view that owns the editor is destroyed.
        controller->CommitTextEdit(nullptr);
        view.reset();
        SetZoom(1.0f);
        // The origin is set by the first test, and the next test would otherwise start from it.
        thePageState.OriginX = thePageState.OriginY = 0;
    }
    CDiagramController* controller = nullptr;
    std::unique_ptr<HostView> view;
};

// Gives the pixel position the test expects for a page coordinate. MulDiv scales by 96/2540 with
// rounding, so 5080 becomes 192 and 2540 becomes 96, and ZoomScale then applies the current zoom.
int Pixels(int pageUnits)
{
    return ZoomScale(MulDiv(pageUnits, 96, 2540));
}

TEST_F(TextEdit, TheEditorCoversTheTextBoxAtEveryZoom)
{
    CSymbol* box = nullptr;
    ASSERT_TRUE(FindMetaclass("Class", box));
    SymbolT row;
    row.ID = 7;
    row.Type = "Class";
    row.Text = "ab";
    row.tx1 = 2540;
    row.ty1 = 5080;
    row.tx2 = 7620;
    row.ty2 = 7620;
    // A non-zero origin makes the expected editor position include the page offset: left is 30
    // plus the converted tx1.
    thePageState.OriginX = 30;
    thePageState.OriginY = 40;
    for (float zoom : {1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        SetZoom(zoom);
        // The click lies on the box's right edge, 100 units below its top, so the caret is
        // expected after both characters of "ab".
        controller->BeginTextEdit(2, POINT{row.tx2, row.ty1 + 100}, row, view->Dc(), box);
        EXPECT_EQ(controller->GetEditSymbolId(), 7);
        const CRect place = view->EditorRect();
        EXPECT_EQ(place.left, 30 + Pixels(2540));
        EXPECT_EQ(place.top, 40 + Pixels(5080));
        // Width and height are the differences of the converted edges, so each edge is rounded on
        // its own before they are subtracted.
        EXPECT_EQ(place.Width(), Pixels(7620) - Pixels(2540));
        EXPECT_EQ(place.Height(), Pixels(7620) - Pixels(5080));
        EXPECT_EQ(view->Editor().GetCaret().column, 2) << "a click at the box's end puts the caret after the text";
        controller->CommitTextEdit(nullptr);
        // After the commit the editor window stays in existence but is disabled.
        EXPECT_FALSE(view->Editor().IsWindowEnabled());
    }
}

// Enter inserts a line break only where the editor wants Return. Elsewhere the view handles the
// key and ends the edit.
TEST_F(TextEdit, EnterBreaksLinesOnlyInShapedTexts)
{
    struct Case {
        const char* key;
        bool wantReturn;
    } const cases[] = {{"Class", false}, {"Comment", true}, {"Action", true}, {"Attribute", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CSymbol* prototype = nullptr;
        ASSERT_TRUE(FindMetaclass(c.key, prototype));
        SymbolT row;
        row.ID = 8;
        row.Type = c.key;
        row.Text = "x";
        row.tx2 = row.ty2 = 500;
        // The box runs from the origin to (500, 500), and the click at (0, 0) only opens the edit.
        controller->BeginTextEdit(2, POINT{0, 0}, row, view->Dc(), prototype);
        EXPECT_EQ(view->Editor().GetWantReturn() != FALSE, c.wantReturn);
        // EditorKey reports whether the view itself consumed the key. For Comment and Action the
        // editor keeps Enter, so the view returns false.
        EXPECT_EQ(view->EditorKey(VK_RETURN), !c.wantReturn) << "the view ends the edit on Enter";
        controller->CommitTextEdit(nullptr);
    }
}

} // namespace

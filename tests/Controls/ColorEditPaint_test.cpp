// The colour editor's painting: run colours, selection cells and the caret in
// pixel and metric mode at two zooms (PNGs under test-output), the reading of
// runs, and a clipped paint equal to the whole one.
#include "Controls/ColorEdit.h"
#include "Controls/FakeColourer.h"
#include "Platform/DcFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The editor's background colour; a pixel still equal to it means nothing was drawn there.
const COLORREF kBackground = RGB(255, 255, 224);

// A window holding the editor; the editor covers its client area.
struct Host {
    CWnd top;
    CColorEdit editor;

    // The editor is created with a zero rectangle and a 16-pixel font, then given the case's map
    // mode and font height. The context row of type "Class" is set before any edit begins, so the
    // runs of every later edit are read under it.
    Host(int mode, int fontHeight)
    {
        EXPECT_TRUE(top.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, nullptr, nullptr));
        LOGFONT font{};
        font.lfHeight = 16;
        std::strcpy(font.lfFaceName, "Arial");
        EXPECT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, &top, CRect(0, 0, 0, 0), 1026, 4, font, 0));
        editor.SetMapMode(mode);
        editor.SetTextFont("Arial", fontHeight);
        editor.SetBkColor(kBackground);
        editor.SetWantReturn(TRUE);
        SymbolT row;
        row.Type = "Class";
        editor.GetBuffer().SetSyntaxContext(row);
    }

    // The limit is the same 400 by 300 area and the point is the origin. The key passes through
    // unchanged: the tests use 1 for coloured edits and -1 where the earlier run text must stay.
    void Edit(const char* text, int key)
    {
        const CRect area(0, 0, 400, 300);
        editor.BeginEdit(text, area, &area, POINT{ 0, 0 }, key);
    }

    // Read after BeginEdit, so it is the area the edit laid out; each canvas is sized from it.
    CRect Client()
    {
        CRect client;
        editor.GetClientRect(&client);
        return client;
    }
};

// Where the editor puts each character: widths measured as it measures them,
// in its mode and font, converted to device pixels.
struct Geometry {
    // Only used to measure, so four pixels are enough.
    DcCanvas canvas{ 4, 4 };
    CFont font;
    int mode;
    // Absolute value of tmHeight in logical units, converted only when a pixel position is wanted.
    int lineHeight = 0;

    // The same face and height as Host::SetTextFont, selected in the same map mode, so the widths
    // match the editor's.
    Geometry(int mapMode, int fontHeight) : mode(mapMode)
    {
        LOGFONT lf{};
        lf.lfHeight = fontHeight;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(lf.lfFaceName, "Arial");
        font.CreateFontIndirect(&lf);
        canvas.dc.SetMapMode(mode);
        canvas.dc.SelectObject(&font);
        TEXTMETRIC tm{};
        canvas.dc.GetTextMetrics(&tm);
        lineHeight = std::abs(int(tm.tmHeight));
    }
    int Device(int logical) const
    {
        // MM_HIMETRIC counts hundredths of a millimetre, 2540 to the inch at 96 pixels per inch:
        // 423 gives 15.99, rounded to 16, and 846 gives 32.
        return mode == MM_HIMETRIC ? int(std::lround(logical * 96.0 / 2540.0)) : logical;
    }
    int X(const char* line, int column)
    {
        // Adds single-character widths and converts the sum once, so rounding happens a single
        // time per position rather than per character.
        int x = 0;
        for (int i = 0; i < column; ++i)
            x += int(std::abs(canvas.dc.GetTextExtent(line + i, 1).cx));
        return Device(x);
    }
    int Top(int line) const { return Device(line * lineHeight); }
};

int Distance(COLORREF a, COLORREF b)
{
    // Channel-wise absolute difference, from 0 for equal colours up to 765 for black against
    // white.
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) + std::abs(int(GetGValue(a)) - int(GetGValue(b))) +
           std::abs(int(GetBValue(a)) - int(GetBValue(b)));
}

// The colour of a character's ink: the pixel of its cell farthest from the
// background, matched to the nearest of the candidates.
COLORREF InkColour(const DcCanvas& canvas, int left, int right, int top, int bottom,
                   std::initializer_list<COLORREF> candidates)
{
    // Antialiased edge pixels blend toward the background, so the pixel farthest from it gives the
    // plainest ink. A cell with no ink leaves the background here, and the nearest candidate to it
    // is returned.
    COLORREF ink = kBackground;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (Distance(canvas.Pixel(x, y), kBackground) > Distance(ink, kBackground))
                ink = canvas.Pixel(x, y);
    COLORREF best = ink;
    // Far above the largest distance of 765, so the first candidate is always taken; the strict
    // comparison keeps the earlier of two equally near candidates.
    int nearest = 1 << 30;
    for (COLORREF c : candidates) {
        if (Distance(ink, c) < nearest) {
            nearest = Distance(ink, c);
            best = c;
        }
    }
    return best;
}

TEST(ColorEditPaint, RunsSelectionAndCaretInBothModesAndZooms)
{
    FakeFinderInstalled finder;
    const char* lines[] = { "name : Type", "attr [0..1]", "op(a, b)", "gamma delta" };
    const std::string text = std::string(lines[0]) + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3];
    struct Case {
        const char* name;
        int mode;
        int fontHeight;
    };
    // The metric heights convert to 16 and 32 pixels, so the metric cases draw at the same sizes
    // as the pixel ones.
    const Case cases[] = {
        { "color_edit_pixel_zoom1", MM_TEXT, 16 },
        { "color_edit_pixel_zoom2", MM_TEXT, 32 },
        { "color_edit_metric_zoom1", MM_HIMETRIC, 423 },
        { "color_edit_metric_zoom2", MM_HIMETRIC, 846 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host(c.mode, c.fontHeight);
        host.Edit(text.c_str(), 1);
        host.editor.SetSelection(2, 0, 3, 2); // from "me" on line 0 to "op(" on line 2
        const CRect client = host.Client();
        DcCanvas canvas(client.Width(), client.Height());
        host.editor.PaintRect(&canvas.dc, client);

        Geometry g(c.mode, c.fontHeight);
        // Taken as a difference of converted tops so it is in device pixels after the same
        // rounding.
        const int height = g.Top(1) - g.Top(0);
        // Selection cells: black from column 2 of line 0 to column 3 of line 2.
        EXPECT_EQ(canvas.Pixel(g.X(lines[0], 0), g.Top(0)), kBackground);
        EXPECT_EQ(canvas.Pixel(g.X(lines[0], 2), g.Top(0)), RGB(0, 0, 0));
        EXPECT_EQ(canvas.Pixel(g.X(lines[1], 0), g.Top(1)), RGB(0, 0, 0));
        EXPECT_EQ(canvas.Pixel(g.X(lines[2], 2), g.Top(2)), RGB(0, 0, 0));
        // One pixel into the cell of column 3 is unselected: the selection ends before that
        // column.
        EXPECT_EQ(canvas.Pixel(g.X(lines[2], 3) + 1, g.Top(2)), kBackground);
        // Run colours of the unselected words: one run per word, colours in turn.
        const int words[] = { 7, 8 }; // "gamma" is the 8th word of the text, "delta" the 9th
        // Columns of "gamma" (0 to 5) and "delta" (6 to 11) in "gamma delta".
        const int starts[] = { 0, 6 }, ends[] = { 5, 11 };
        for (int w = 0; w < 2; ++w) {
            // Colours cycle with the word index: 7 % 3 picks entry 1 and 8 % 3 entry 2.
            const COLORREF expected = kWordColours[words[w] % 3];
            EXPECT_EQ(InkColour(canvas, g.X(lines[3], starts[w]), g.X(lines[3], ends[w]), g.Top(3), g.Top(3) + height,
                                { kWordColours[0], kWordColours[1], kWordColours[2] }),
                      expected)
                << "word " << w;
        }
        // The caret column: at the start of the cell of column 3 on line 2.
        POINT caret;
        // The system caret, in the editor's client pixels.
        GetCaretPos(&caret);
        EXPECT_EQ(caret.x, g.X(lines[2], 3));
        EXPECT_EQ(caret.y, g.Top(2));
        // Drawn only after the checks, so the saved image shows the caret without affecting them.
        canvas.dc.FillSolidRect(caret.x, caret.y, 2, height, RGB(255, 0, 255));
        canvas.Save(c.name);
        host.editor.HideEdit();
    }
}

TEST(ColorEditPaint, RunsAreReadAsThePageReadsThem)
{
    FakeFinderInstalled finder;
    Host host(MM_TEXT, 40);
    Geometry g(MM_TEXT, 40);
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 160, 0), blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
    struct Case {
        const char* name;
        const char* runs;
        const char* text;
        std::vector<COLORREF> colours; // one per character
    };
    // Encodes (offset, colour) pairs in order through the codec, giving the run text the fake
    // colourer hands out.
    auto runs = [](std::initializer_list<std::pair<int, COLORREF>> list) {
        SyntaxRunCodec writer;
        for (const auto& r : list)
            writer.AddRun(r.first, r.second);
        return std::string(writer.GetText());
    };
    const std::string first = runs({ { 1, red } });
    const std::string same = runs({ { 1, red }, { 2, green }, { 2, blue } });
    // Offset 2 after offset 3 is the downward run that stops the reading, so green is never drawn.
    const std::string down = runs({ { 1, red }, { 3, blue }, { 2, green } });
    const std::string none;
    // For "same", both runs at offset 2 apply and the last, blue, wins from character 2. For
    // "down", character 2 is still red and blue starts at 3. The uncoloured case must follow
    // "down", since its check expects that run text.
    const Case cases[] = {
        { "black before the first run", first.c_str(), "x[]", { black, red, red } },
        { "runs at one offset all take over", same.c_str(), "x[]y", { black, red, blue, blue } },
        { "a run below the current one ends the reading", down.c_str(), "x[]yz", { black, red, red, blue, blue } },
        { "an uncoloured edit draws black", none.c_str(), "x[]", { black, black, black } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TheFakeColourer().fixedRuns = c.runs;
        // An empty run text means an uncoloured edit, begun with key -1.
        host.Edit(c.text, c.runs[0] ? 1 : -1);
        if (!c.runs[0]) {
            EXPECT_EQ(host.editor.GetBuffer().GetRunText(), down); // kept, but not this text's colours
        }
        const CRect client = host.Client();
        DcCanvas canvas(client.Width(), client.Height());
        host.editor.PaintRect(&canvas.dc, client);
        for (size_t i = 0; i < c.colours.size(); ++i) {
            const int column = int(i);
            EXPECT_EQ(InkColour(canvas, g.X(c.text, column), g.X(c.text, column + 1), 0, g.lineHeight,
                                { red, green, blue, black }),
                      c.colours[i])
                << "character " << i;
        }
    }
}

TEST(ColorEditPaint, AClippedPaintEqualsTheWholeOne)
{
    FakeFinderInstalled finder;
    for (int mode : { MM_TEXT, MM_HIMETRIC }) {
        SCOPED_TRACE(mode);
        // 476 hundredths of a millimetre converts to 18 pixels, the same size as the pixel case.
        Host host(mode, mode == MM_TEXT ? 18 : 476);
        std::string text;
        // Lines 3 and 9 run far past the window, selected and not: each
        // piece draws the characters that reach into it.
        for (int i = 0; i < 14; ++i)
            text += (i == 3 || i == 9 ? std::string(300, 'W') + " " : "") + "line " + std::to_string(i) +
                    " Größe: Integer [0..1]\n";
        host.Edit(text.c_str(), 1);
        host.editor.SetSelection(4, 2, 9, 7);
        const CRect client = host.Client();
        DcCanvas whole(client.Width(), client.Height());
        host.editor.PaintRect(&whole.dc, client);
        DcCanvas pieces(client.Width(), client.Height());
        // Strips 7 pixels high, each split at a moving column: with a width of 400, top 14 splits
        // at 518 % 400 = 118.
        for (int top = 0; top < client.bottom; top += 7) {
            const int split = (top * 37) % client.Width();
            // Each piece starts from MM_TEXT so its rectangle is read in pixels, whatever mode an
            // earlier paint on this canvas set.
            pieces.dc.SetMapMode(MM_TEXT);
            // The last strip is cut to the client bottom rather than running past it.
            host.editor.PaintRect(&pieces.dc, CRect(0, top, split, std::min(top + 7, int(client.bottom))));
            host.editor.PaintRect(&pieces.dc, CRect(split, top, client.right, std::min(top + 7, int(client.bottom))));
        }
        int differing = 0;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                differing += whole.Pixel(x, y) != pieces.Pixel(x, y);
        EXPECT_EQ(differing, 0);
        host.editor.HideEdit();
    }
}

// Edits repaint only the lines that changed; what the window then shows must
// equal a whole paint, also where an edit recolours later lines.
TEST(ColorEditPaint, RepaintingChangedLinesKeepsTheWindowEqualToAWholePaint)
{
    FakeFinderInstalled finder;
    Host host(MM_TEXT, 18);
    // Five lines, the fourth of them empty.
    host.Edit("alpha beta\ngamma delta\nepsilon\n\nzeta eta theta", 1);
    CColorEdit& editor = host.editor;
    // Flushes the first paint so each step is measured against what only that step invalidated.
    editor.UpdateWindow();
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The cast stops bytes above 127 from becoming negative message values.
    auto type = [&](const char* bytes) {
        for (const char* b = bytes; *b; ++b)
            editor.SendMessage(WM_CHAR, static_cast<unsigned char>(*b));
    };
    auto key = [&](UINT vk) { editor.SendMessage(WM_KEYDOWN, vk); };
    // 57643 is the undo command and 57642 select all, the same ids as in the menu tests.
    const Step steps[] = {
        { "type inside a word", [&] { editor.MoveCaretTo(2, 0); type("xy"); } },
        { "split a word: every later word changes colour", [&] { type(" "); } },
        { "join it again", [&] { key(VK_BACK); } },
        { "break a line", [&] { editor.MoveCaretTo(3, 1); type("\r"); } },
        { "select over lines", [&] { editor.SetSelection(1, 0, 2, 3); } },
        { "type over the selection", [&] { type("Q"); } },
        { "undo", [&] { editor.SendMessage(WM_COMMAND, 57643); } },
        { "select all", [&] { editor.SendMessage(WM_COMMAND, 57642); } },
        { "delete everything", [&] { key(VK_DELETE); } },
        { "undo the deletion", [&] { editor.SendMessage(WM_COMMAND, 57643); } },
    };
    const CRect client = host.Client();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // Paints the invalidated lines now, so the window shows the step's repaint before it is
        // copied.
        editor.UpdateWindow();
        DcCanvas shown(client.Width(), client.Height()), whole(client.Width(), client.Height());
        CClientDC window(&editor);
        // Copies what the window shows at this moment, which is then compared with a full paint
        // into a second canvas.
        shown.dc.BitBlt(0, 0, client.Width(), client.Height(), &window, 0, 0, SRCCOPY);
        editor.PaintRect(&whole.dc, client);
        int differing = 0;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                differing += shown.Pixel(x, y) != whole.Pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace

// Drawing and measuring walk a text the same way, so a text measures as it
// draws: lines break at "\n" (a "\r" is dropped) and step by the configured
// font size, and an empty text measures two average characters by one line.
#include "UML/Model/SymbolText.h"

#include "Platform/Dc.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/PageZoom.h"
#include "Pub/SyntaxRunCodec.h"

#include <algorithm>
#include <cstring>

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; a piece is never cut before one, so a
// multi-byte character is drawn and measured whole.
bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void EmptyTextSize(CDC* dc, int& width, int& height)
{
    TEXTMETRIC tm;
    // The metrics start at zero, so any field the call leaves unset reads as 0.
    std::memset(&tm, 0, sizeof tm);
    dc->GetTextMetrics(&tm);
    width = ZoomUnscale(2 * tm.tmAveCharWidth);
    height = ZoomUnscale(tm.tmHeight);
}

// Walks the text run by run as it is drawn, drawing the pieces when draw is
// set; the widest line's advance in page units.
int WalkSyntaxText(CDC* dc, int x, int y, const char* text, SyntaxRunCodec& runs, bool draw)
{
    const int length = static_cast<int>(std::strlen(text));
    int runOffset = 0, runColour = 0;
    bool haveRun = runs.NextRun(runOffset, runColour);
    int cx = x, cy = y, widest = 0;
    int pos = 0;
    while (pos < length) {
        // Every run at or before the current byte is applied in order, so only the last of several
        // runs at one offset sets the colour.
        while (haveRun && runOffset <= pos) {
            if (draw)
                dc->SetTextColor(static_cast<COLORREF>(runColour));
            haveRun = runs.NextRun(runOffset, runColour);
        }
        if (text[pos] == '\n') {
            cx = x;
            cy += theSysConfig.m_nFontSize;
            ++pos;
            continue;
        }
        if (text[pos] == '\r') {
            ++pos;
            continue;
        }
        int end = pos + 1;
        // A piece stops at a line break or at the next run's offset, so each piece is drawn in one
        // colour. For "ab\ncd" with a run at 1, the pieces are "a", "b", then "cd" on the next
        // line.
        while (end < length && text[end] != '\n' && text[end] != '\r' && !(haveRun && runOffset <= end))
            ++end;
        // Moving the end past continuation bytes means a run offset inside a character takes
        // effect after that character.
        while (end < length && IsContinuation(text[end]))
            ++end;
        if (draw)
            PageTextOutChars(dc, cx, cy, text + pos, end - pos);
        // The advance is measured even when not drawing, so measuring and drawing agree.
        cx += ZoomUnscale(dc->GetTextExtent(text + pos, end - pos).cx);
        // Widths are taken relative to x, so the result does not depend on where the text starts.
        widest = std::max(widest, cx - x);
        pos = end;
    }
    return widest;
}

} // namespace

void DrawSyntaxText(CDC* dc, int x, int y, int, int, const char* text, SyntaxRunCodec& runs)
{
    if (!text || !*text)
        return;
    const COLORREF saved = dc->SetTextColor(RGB(0, 0, 0));
    WalkSyntaxText(dc, x, y, text, runs, true);
    dc->SetTextColor(saved);
}

int MeasureSyntaxText(CDC* dc, const char* text, SyntaxRunCodec& runs)
{
    return text ? WalkSyntaxText(dc, 0, 0, text, runs, false) : 0;
}

int MeasureText(CDC* dc, int& width, int& height, const char* text)
{
    if (!text || !*text) {
        EmptyTextSize(dc, width, height);
        // This is the width of one of the two average characters.
        return width / 2;
    }
    const int length = static_cast<int>(std::strlen(text));
    const CSize extent = dc->GetTextExtent(text, length);
    width = ZoomUnscale(extent.cx);
    height = ZoomUnscale(extent.cy);
    // Integer division per byte: a width of 70 over 7 bytes gives 10, and multi-byte characters
    // count per byte.
    return width / length;
}

int MeasureTextLines(CDC* dc, int& width, int& height, const char* text, int lineGap)
{
    if (!text || !*text) {
        EmptyTextSize(dc, width, height);
        return width / 2;
    }
    int widest = 0, widestChars = 0, total = 0;
    for (const char* line = text;;) {
        const char* end = std::strchr(line, '\n');
        const int chars = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        // An empty line measures as a space, so it still adds a line height.
        const CSize extent = chars > 0 ? dc->GetTextExtent(line, chars) : dc->GetTextExtent(" ", 1);
        if (extent.cx > widest) {
            widest = extent.cx;
            widestChars = chars;
        }
        // The gap follows every line, the last included: 3 lines of height 16 with a gap of 2 give
        // 54.
        total += extent.cy + lineGap;
        if (!end)
            break;
        line = end + 1;
    }
    width = ZoomUnscale(widest);
    height = ZoomUnscale(total);
    return widestChars > 0 ? width / widestChars : width;
}

// Text on CDC: metrics from LOGFONT heights, extents, DrawText layout.
#include "DcFixture.h"

#include "Platform/TextFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

LOGFONT Font(int height, const char* face = "Arial")
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, face);
    return lf;
}

// How many pixels of the canvas differ from what drawText leaves on white
// with the canvas's font, a pen of RGB(0, 0, 200), the text's top-left
// corner at x, y.
int PixelsUnlikeDrawText(const DcCanvas& canvas, int width, int height, int x, int y, const char* text)
{
    QImage reference(width, height, QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        const QFont font = DcFont(*DcOf(&canvas.dc));
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 200));
        painter.drawText(QPointF(x, y + QFontMetrics(font).ascent()), QString::fromUtf8(text));
    }
    int differing = 0;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            differing += canvas.Pixel(px, py) != ColorRefFromRgb(reference.pixel(px, py));
    return differing;
}

TEST(DcText, NegativeHeightIsTheCharacterHeightPositiveTheCell)
{
    struct Case {
        int mode, height, scale; // scale: logical units per device pixel, roughly
    };
    const Case cases[] = {{MM_TEXT, -20, 1}, {MM_TEXT, 20, 1}, {MM_HIMETRIC, -529, 26}, {MM_HIMETRIC, 529, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.height);
        DcCanvas canvas(10, 10);
        canvas.dc.SetMapMode(c.mode);
        CFont font;
        LOGFONT lf = Font(c.height);
        font.CreateFontIndirect(&lf);
        canvas.dc.SelectObject(&font);
        TEXTMETRIC tm;
        ASSERT_TRUE(canvas.dc.GetTextMetrics(&tm));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        const int wanted = c.height < 0 ? -c.height : c.height;
        const int measured = c.height < 0 ? tm.tmHeight - tm.tmInternalLeading : tm.tmHeight;
        EXPECT_NEAR(measured, wanted, 1.5 * c.scale);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        EXPECT_GT(tm.tmInternalLeading, 0);
        const CSize extent = canvas.dc.GetTextExtent("Wide text");
        EXPECT_EQ(extent.cy, tm.tmHeight);
        EXPECT_GT(extent.cx, canvas.dc.GetTextExtent("Wide").cx);
        SIZE point32;
        ASSERT_TRUE(GetTextExtentPoint32(canvas.dc, "Wide text", 9, &point32));
        EXPECT_EQ(CSize(point32), extent);
    }
}

TEST(DcText, TextOutIsAnchoredAtItsTopLeftCorner)
{
    DcCanvas canvas(120, 40);
    CFont font;
    LOGFONT lf = Font(-16);
    font.CreateFontIndirect(&lf);
    canvas.dc.SelectObject(&font);
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.TextOut(10, 8, "Hg");
    canvas.Save("dctext_textout");
    TEXTMETRIC tm;
    canvas.dc.GetTextMetrics(&tm);
    const QRect ink = canvas.InkBox();
    EXPECT_GE(ink.top(), 8);
    EXPECT_LE(ink.bottom(), 8 + tm.tmHeight);
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.left(), 12);

    // OPAQUE mode paints the text cell in the background colour.
    DcCanvas opaque(120, 40);
    opaque.dc.SelectObject(&font);
    opaque.dc.SetBkColor(RGB(0, 255, 0));
    opaque.dc.TextOut(10, 8, "Hg");
    EXPECT_EQ(opaque.Pixel(10, 8), RGB(0, 255, 0));
    EXPECT_EQ(opaque.Pixel(9, 8), RGB(255, 255, 255));
}

TEST(DcText, DrawTextBreaksWordsAndEndsCutLinesWithAnEllipsis)
{
    DcCanvas canvas(200, 120);
    CDC& dc = canvas.dc;
    CFont font;
    LOGFONT lf = Font(-14);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const char* text = "The quick brown fox jumps over the lazy dog";
    const int full = dc.GetTextExtent(text).cx;

    // Word break: measured, then drawn within the same box.
    CRect calc(10, 10, 90, 10);
    const int height = dc.DrawText(text, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height % tm.tmHeight, 0);
    EXPECT_GE(height / tm.tmHeight, 3);
    EXPECT_EQ(calc.Height(), height);
    EXPECT_LE(calc.Width(), 80);
    CRect box(10, 10, 90, 100);
    dc.DrawText(text, &box, DT_WORDBREAK);
    QRect ink = canvas.InkBox();
    EXPECT_LE(ink.right(), 89);
    EXPECT_LE(ink.bottom(), 10 + height);
    EXPECT_GT(ink.bottom(), 10 + height - tm.tmHeight);

    // Ellipsis on one line keeps the ink inside the box.
    DcCanvas cut(200, 40);
    cut.dc.SelectObject(&font);
    cut.dc.SetBkMode(TRANSPARENT);
    ASSERT_GT(full, 100);
    CRect line(5, 5, 105, 30);
    cut.dc.DrawText(text, &line, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_VCENTER);
    CRect measured = line;
    cut.dc.DrawText(text, &measured, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    canvas.Save("dctext_wordbreak");
    cut.Save("dctext_ellipsis");
    ink = cut.InkBox();
    EXPECT_LE(ink.right(), 104);
    EXPECT_GT(ink.right(), 80);
    EXPECT_LE(measured.Width(), 100);
    // Vertically centred in the box.
    EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, (5 + 30) / 2.0, tm.tmHeight / 2.0);
}

// The search asks about a logarithmic number of prefixes, none much longer
// than the answer, and finds the longest that fits.
TEST(DcText, LongestFittingPrefixMeasuresFewShortPrefixes)
{
    for (const int answer : { 0, 1, 7, 64, 1000, 99999, 100000 }) {
        SCOPED_TRACE(answer);
        int calls = 0, longest = 0;
        const int found = LongestFittingPrefix(100000, [&](int n) {
            ++calls;
            longest = std::max(longest, n);
            return n <= answer;
        });
        EXPECT_EQ(found, answer);
        EXPECT_LE(calls, 2 * int(std::log2(answer + 1)) + 3);
        EXPECT_LE(longest, std::min(2 * answer + 2, 100000));
    }
}

TEST(DcText, AlignmentAndPrefixes)
{
    CFont font;
    LOGFONT lf = Font(-14);
    font.CreateFontIndirect(&lf);
    for (UINT format : {UINT(DT_LEFT), UINT(DT_CENTER), UINT(DT_RIGHT)}) {
        DcCanvas canvas(200, 30);
        canvas.dc.SelectObject(&font);
        canvas.dc.SetBkMode(TRANSPARENT);
        CRect box(20, 0, 180, 30);
        canvas.dc.DrawText("Middle", &box, format | DT_SINGLELINE);
        const QRect ink = canvas.InkBox();
        const int width = canvas.dc.GetTextExtent("Middle").cx;
        if (format == DT_LEFT) {
            EXPECT_NEAR(ink.left(), 20, 2);
        } else if (format == DT_RIGHT) {
            EXPECT_NEAR(ink.right(), 179, 2);
        } else {
            EXPECT_NEAR(ink.left(), 20 + (160 - width) / 2, 2);
        }
    }
    // "&&" stands for one ampersand; "&F" underlines F and draws no ampersand.
    DcCanvas canvas(200, 30);
    canvas.dc.SelectObject(&font);
    CRect a(0, 0, 200, 30), b(0, 0, 200, 30);
    canvas.dc.DrawText("A&&B", &a, DT_SINGLELINE | DT_CALCRECT);
    canvas.dc.DrawText("A&B", &b, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(a.Width(), b.Width());
    CRect c(0, 0, 200, 30);
    canvas.dc.DrawText("&File", &c, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(c.Width(), canvas.dc.GetTextExtent("File").cx);
}

} // namespace

namespace {

// The window-glyph font's "r" is a close cross: ink reaches all four corners
// of its box, where a letter r leaves the lower right empty.
TEST(DcText, WindowGlyphFontDrawsItsCloseCross)
{
    for (const char* face : {"Marlett", "Arial"}) {
        SCOPED_TRACE(face);
        DcCanvas canvas(13, 13);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(MulDiv(60, 96, 96), face, &canvas.dc));
        canvas.dc.SelectObject(&font);
        canvas.dc.SetBkMode(TRANSPARENT);
        canvas.dc.TextOut(3, 3, "r");
        canvas.Save(std::string("dctext_glyph_") + face);
        const QRect box = canvas.InkBox();
        ASSERT_FALSE(box.isEmpty());
        const bool cross = canvas.IsInk(box.left(), box.top()) && canvas.IsInk(box.right(), box.top())
                           && canvas.IsInk(box.left(), box.bottom()) && canvas.IsInk(box.right(), box.bottom());
        EXPECT_EQ(cross, std::strcmp(face, "Marlett") == 0);
        EXPECT_GT(canvas.dc.GetTextExtent("r").cx, 0);
    }
}

TEST(DcText, PlacedCharactersLandWhereOneTextOutEachPutsThem)
{
    struct Case {
        int mode, height;
        const char* text;
        UINT options;
    };
    // Plain texts take the glyph-run path; a surrogate pair, an opaque
    // background and a clip rectangle the per-character one.
    const Case cases[] = {
        {MM_TEXT, 16, "Größe: Integer [0..1]", 0},   {MM_TEXT, 37, "Wavy iI.", 0},
        {MM_HIMETRIC, 423, "name : Type", 0},        {MM_HIMETRIC, -900, "AVA wij", 0},
        {MM_TEXT, 20, "a\xF0\x9D\x84\x9E" "b", 0}, {MM_TEXT, 20, "clip me", ETO_CLIPPED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DcCanvas one(260, 60), placed(260, 60);
        CFont font;
        LOGFONT lf = Font(c.height);
        font.CreateFontIndirect(&lf);
        std::vector<int> advances;
        const int sign = c.mode == MM_HIMETRIC ? -1 : 1;
        const int x0 = c.mode == MM_HIMETRIC ? 100 : 4, y0 = c.mode == MM_HIMETRIC ? 200 : 6;
        for (DcCanvas* canvas : {&one, &placed}) {
            canvas->dc.SetMapMode(c.mode);
            canvas->dc.SelectObject(&font);
            canvas->dc.SetBkMode(TRANSPARENT);
            canvas->dc.SetTextColor(RGB(0, 0, 200));
        }
        const QString text = QString::fromUtf8(c.text);
        int x = x0;
        for (QChar ch : text) {
            const QByteArray bytes = QString(ch).toUtf8();
            const int width = int(one.dc.GetTextExtent(bytes.constData(), int(bytes.size())).cx);
            one.dc.TextOut(x, sign * y0, bytes.constData(), int(bytes.size()));
            advances.push_back(width);
            x += width;
        }
        const RECT everything{0, 0, 30000, sign * 30000};
        placed.dc.ExtTextOut(x0, sign * y0, c.options, c.options ? &everything : nullptr, c.text,
                             UINT(std::strlen(c.text)), advances.data());
        int differing = 0;
        for (int py = 0; py < 60; ++py)
            for (int px = 0; px < 260; ++px)
                differing += one.Pixel(px, py) != placed.Pixel(px, py);
        EXPECT_EQ(differing, 0);
        EXPECT_FALSE(placed.InkBox().isEmpty());
    }
}

// A run that only partly reaches the bitmap, or not at all, leaves there the
// pixels a larger bitmap shows in the same place.
TEST(DcText, TextOutAtTheEdgesLeavesWhatALargerBitmapShows)
{
    struct Case {
        int x, y;
        UINT align;
        int bkMode;
    };
    const int width = 60, height = 30, margin = 120;
    const Case cases[] = {
        {-25, 8, TA_LEFT, TRANSPARENT},   {50, 8, TA_LEFT, TRANSPARENT},   {10, -14, TA_LEFT, TRANSPARENT},
        {10, 26, TA_LEFT, TRANSPARENT},   {-90, 8, TA_LEFT, TRANSPARENT},  {64, 8, TA_LEFT, TRANSPARENT},
        {10, -40, TA_LEFT, TRANSPARENT},  {10, 34, TA_LEFT, TRANSPARENT},  {75, 8, TA_RIGHT, TRANSPARENT},
        {-5, 8, TA_CENTER, TRANSPARENT},  {-25, 8, TA_LEFT, OPAQUE},       {10, 26, TA_LEFT, OPAQUE},
        {10, 30, TA_BASELINE, TRANSPARENT},
    };
    for (const bool italic : {false, true}) {
        CFont font;
        LOGFONT lf = Font(-18);
        lf.lfItalic = italic;
        font.CreateFontIndirect(&lf);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " align " << c.align << " italic " << italic);
            DcCanvas small(width, height), large(width + 2 * margin, height + 2 * margin);
            for (DcCanvas* canvas : {&small, &large}) {
                canvas->dc.SelectObject(&font);
                canvas->dc.SetTextAlign(c.align);
                canvas->dc.SetBkMode(c.bkMode);
                canvas->dc.SetBkColor(RGB(0, 200, 0));
                canvas->dc.SetTextColor(RGB(0, 0, 200));
            }
            small.dc.TextOut(c.x, c.y, "Wjf_Qy");
            large.dc.TextOut(c.x + margin, c.y + margin, "Wjf_Qy");
            int differing = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    differing += small.Pixel(x, y) != large.Pixel(x + margin, y + margin);
            EXPECT_EQ(differing, 0);
            EXPECT_FALSE(large.InkBox().isEmpty());
        }
    }
}

// Texts drawn from the glyphs the font record keeps, or shaped afresh, leave
// the pixels drawText leaves with the same font and pen, for sizes, styles
// and anchors taken from pages at several zooms.
TEST(DcText, KeptShapingLeavesWhatDrawTextLeaves)
{
    const char* const texts[] = {
        "Class0",      "a1:Integer",       "+ op3(x,y):String", "r12[0..*]", "Wavy AVA ffi fl",
        "Größe déjà",  "e\xCC\x81 n\xCC\x83", "  two  spaces ", "\xCE\xA9\xD0\x96", "\xD7\xA9\xD7\x9C",
        "tab\there",  "a\xF0\x9D\x84\x9E" "b",  "\xE2\x9C\x95 cross",
    };
    struct Style {
        int height;
        bool bold, italic, underline;
    } const styles[] = {{-13, false, false, false}, {-9, true, false, false}, {-17, false, true, false},
                        {-13, false, false, true},  {-31, true, true, false}};
    const int width = 240, height = 40;
    for (const Style& style : styles) {
        CFont font;
        LOGFONT lf = Font(style.height);
        lf.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = style.italic;
        lf.lfUnderline = style.underline;
        font.CreateFontIndirect(&lf);
        for (const char* text : texts) {
            for (const int x : {3, -4}) {
                SCOPED_TRACE(testing::Message() << text << " height " << style.height << " at " << x);
                DcCanvas canvas(width, height);
                canvas.dc.SelectObject(&font);
                canvas.dc.SetBkMode(TRANSPARENT);
                canvas.dc.SetTextColor(RGB(0, 0, 200));
                // The first draw shapes and keeps, the second draws what was kept.
                for (int round = 0; round < 2; ++round) {
                    canvas.dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
                    canvas.dc.TextOut(x, 5, text);
                    EXPECT_EQ(PixelsUnlikeDrawText(canvas, width, height, x, 5, text), 0) << "round " << round;
                }
            }
        }
    }
}

// A text far longer than the device reaches is drawn only as far as the
// device shows it, and leaves what drawText leaves with the whole text:
// ligatures, marks and kerning pairs at the cut included, and texts that a
// cut could reorder (right to left) drawn whole.
TEST(DcText, ALongTextLeavesWhatDrawTextLeavesWithTheWholeText)
{
    auto repeated = [](const char* piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const std::string texts[] = {
        repeated("Wavy AVA ffi fl ", 400),
        repeated("e\xCC\x81n\xCC\x83", 800),
        repeated("\xD7\xA9\xD7\x9C ", 800),
        std::string(1 << 16, 'n'),
    };
    const int width = 240, height = 40;
    CFont font;
    const LOGFONT lf = Font(-17);
    font.CreateFontIndirect(&lf);
    for (const std::string& text : texts) {
        for (const int x : {3, -4, 230}) {
            SCOPED_TRACE(testing::Message() << text.substr(0, 12) << " at " << x);
            DcCanvas canvas(width, height);
            canvas.dc.SelectObject(&font);
            canvas.dc.SetBkMode(TRANSPARENT);
            canvas.dc.SetTextColor(RGB(0, 0, 200));
            canvas.dc.TextOut(x, 5, text.c_str());
            EXPECT_EQ(PixelsUnlikeDrawText(canvas, width, height, x, 5, text.c_str()), 0);
        }
    }
}

// The measures a font record keeps belong to the scale they were taken at.
TEST(DcText, ExtentsFollowTheMappingOfTheSameFont)
{
    CFont font;
    LOGFONT lf = Font(-423);
    font.CreateFontIndirect(&lf);
    const auto measure = [&font](CDC& dc, int mode) {
        dc.SetMapMode(mode);
        dc.SelectObject(&font);
        return dc.GetTextExtent("name : Type").cx;
    };
    DcCanvas shared(10, 10), text(10, 10), metric(10, 10);
    const int alone[] = {measure(text.dc, MM_TEXT), measure(metric.dc, MM_HIMETRIC)};
    EXPECT_NE(alone[0], alone[1]);
    for (const int mode : {MM_TEXT, MM_HIMETRIC, MM_TEXT, MM_HIMETRIC})
        EXPECT_EQ(measure(shared.dc, mode), alone[mode == MM_TEXT ? 0 : 1]);
}

} // namespace

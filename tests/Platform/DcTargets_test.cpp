// The same drawing on a printer page and in an SVG picture.
#include "Platform/Dc.h"
#include "Platform/GdiData.h"
#include "Platform/MetaFileDc.h"
#include "SpecialFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A small diagram in page units: a box with a name, a dotted link and an arc.
void DrawScene(CDC& dc)
{
    // MM_HIMETRIC counts hundredths of a millimetre with y growing upward, so every shape sits at
    // negative y to land below the origin on the page.
    dc.SetMapMode(MM_HIMETRIC);
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CBrush brush(RGB(0xF3, 0xF2, 0xFF));
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    // The box is 5000 by 2000 units, that is 50 mm wide and 20 mm tall.
    dc.Rectangle(1000, -1000, 6000, -3000);
    LOGFONT lf{};
    // A negative height asks for a 4 mm character height, leaving out internal leading.
    lf.lfHeight = -400;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    // The name is drawn transparently, so its cell does not paint over the box's fill.
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(1200, -1200, "Class1");
    CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
    dc.SelectObject(&dotted);
    dc.MoveTo(6000, -2000);
    dc.LineTo(9000, -2000);
    // The arc uses the ellipse bounded by x 8000 to 10000 and y -3000 to -5000. It starts at the
    // radial through the right-hand midpoint and ends at the radial through the top midpoint.
    dc.Arc(8000, -3000, 10000, -5000, 10000, -4000, 9000, -3000);
    // Stock objects are selected back in, so the local pens, brush and font are no longer selected
    // when they are destroyed on return.
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.SelectStockObject(SYSTEM_FONT);
}

TEST(DcTargets, SvgPictureRecordsTheDrawingAtScreenResolution)
{
    CDC screen;
    // A memory context compatible with the screen serves as the reference, so the picture measures
    // at screen resolution.
    screen.CreateCompatibleDC(nullptr);
    CMetaFileDC meta;
    // In himetric, 12000 units are 120 mm, or about 4.72 inches; at 96 dpi that gives the 454
    // pixels checked in the viewBox, and 6000 units give 227.
    const RECT bounds{0, 0, 12000, 6000};
    QDir().mkpath(VEXAL_TEST_OUTPUT);
    const std::string file = VEXAL_TEST_OUTPUT "/dctargets_picture.svg";
    ASSERT_TRUE(meta.CreateEnhanced(&screen, file.c_str(), &bounds, "Scene"));
    // Capabilities come from the reference context, as text is measured there.
    EXPECT_EQ(meta.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    // The recording handle itself reports a metafile, while the CDC wrapper answers through the
    // reference.
    EXPECT_EQ(CDC::FromHandle(meta.m_hDC)->GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
    EXPECT_EQ(meta.GetDeviceCaps(LOGPIXELSX), 96);
    DrawScene(meta);
    // 2540 hundredths of a millimetre make one inch, so at 96 dpi the point maps to device pixel
    // (96, 96). The y sign flips because himetric y grows upward.
    POINT p{2540, -2540};
    meta.LPtoDP(&p);
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, 96);
    // Closing ends the recording and drops the handle. The test checks that m_hDC is null
    // afterwards.
    HENHMETAFILE picture = meta.CloseEnhanced();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(meta.m_hDC, nullptr);

    // The first call with a null buffer only reports the size; the second fills the buffer and
    // must return the same count.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(picture, 0, nullptr));
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(GetEnhMetaFileBits(picture, UINT(bytes.size()), bytes.data()), bytes.size());
    const std::string svg(bytes.begin(), bytes.end());
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Class1"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 454 227\""), std::string::npos); // 12000 by 6000 units at 96 dpi
    QFile written(QString::fromStdString(file));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file on disk holds exactly the bytes the handle returns.
    EXPECT_EQ(written.readAll().toStdString(), svg);

    // A copy made with a null name stays in memory and must report the same size.
    HENHMETAFILE copy = CopyEnhMetaFile(picture, nullptr);
    EXPECT_EQ(GetEnhMetaFileBits(copy, 0, nullptr), bytes.size());
    EXPECT_TRUE(DeleteEnhMetaFile(picture));
    // Each handle can be deleted once; a second delete of the same handle fails.
    EXPECT_FALSE(DeleteEnhMetaFile(picture));
    EXPECT_TRUE(DeleteEnhMetaFile(copy));

    CMetaFileDC empty;
    // Without a reference or a file name, recording still works and closes to a complete SVG
    // document.
    ASSERT_TRUE(empty.CreateEnhanced(nullptr, nullptr, &bounds, nullptr));
    HENHMETAFILE blank = empty.CloseEnhanced();
    std::string blankSvg(GetEnhMetaFileBits(blank, 0, nullptr), '\0');
    GetEnhMetaFileBits(blank, UINT(blankSvg.size()), reinterpret_cast<LPBYTE>(blankSvg.data()));
    EXPECT_NE(blankSvg.find("</svg>"), std::string::npos);
    DeleteEnhMetaFile(blank);

    CMetaFileDC unwritable;
    // Creation succeeds even with an unwritable path; the failure shows up only at close, as a
    // null handle.
    ASSERT_TRUE(unwritable.CreateEnhanced(nullptr, "/no/such/folder/x.svg", &bounds, nullptr));
    EXPECT_EQ(unwritable.CloseEnhanced(), nullptr);
}

// A picture is written only to a regular file or a new name: anything else
// under the name fails the write at once and is left as it was.
TEST(DcTargets, APictureIsNotWrittenOverWhatIsNoRegularFile)
{
    const RECT bounds{0, 0, 1000, 1000};
    const std::string name = VEXAL_TEST_OUTPUT "/dctargets_special.svg";
    QDir().mkpath(VEXAL_TEST_OUTPUT);
    for (const SpecialFile& special : SpecialFiles()) {
        SCOPED_TRACE(special.name);
        // Only the DeviceLink kind may be impossible to create here; every other kind must exist
        // before the write is tried.
        if (!RemakeSpecialFile(special.kind, name)) {
            EXPECT_EQ(special.kind, SpecialFile::DeviceLink);
            continue;
        }
        // A description taken before both writes, so the check at the end proves that neither one
        // changed the entry.
        const std::string before = DescribeFile(name);
        AlarmGuard guard;
        CMetaFileDC meta;
        ASSERT_TRUE(meta.CreateEnhanced(nullptr, name.c_str(), &bounds, nullptr));
        EXPECT_EQ(meta.CloseEnhanced(), nullptr);
        CMetaFileDC unnamed;
        ASSERT_TRUE(unnamed.CreateEnhanced(nullptr, nullptr, &bounds, nullptr));
        HENHMETAFILE picture = unnamed.CloseEnhanced();
        // Copying a finished picture onto the name must fail too.
        EXPECT_EQ(CopyEnhMetaFile(picture, name.c_str()), nullptr);
        DeleteEnhMetaFile(picture);
        EXPECT_EQ(DescribeFile(name), before);
    }
    std::filesystem::remove_all(name);
    std::filesystem::remove_all(name + ".node");
}

// Text is measured on the attribute context, so the font and mapping a
// painter sets on the drawing context must reach it too; otherwise a printout
// or picture measures its small-font texts with whatever font the attribute
// context held.
TEST(DcTargets, FontsAndMappingReachTheAttributeContext)
{
    // Each font is returned in a unique_ptr, so the fonts outlive every context that selects them.
    auto fontOf = [](int height) {
        LOGFONT lf{};
        lf.lfHeight = height;
        std::strcpy(lf.lfFaceName, "Arial");
        auto font = std::make_unique<CFont>();
        font->CreateFontIndirect(&lf);
        return font;
    };
    // In himetric, -500 and -250 ask for 5 mm and 2.5 mm characters.
    const auto normal = fontOf(-500), small = fontOf(-250);
    // A plain context gives the reference extents that the metafile must reproduce.
    CDC plain;
    plain.CreateCompatibleDC(nullptr);
    plain.SetMapMode(MM_HIMETRIC);
    plain.SelectObject(normal.get());
    const CSize normalExtent = plain.GetTextExtent("Class1");
    plain.SelectObject(small.get());
    const CSize smallExtent = plain.GetTextExtent("Class1");
    ASSERT_LT(smallExtent.cx, normalExtent.cx);

    CDC reference;
    reference.CreateCompatibleDC(nullptr);
    CMetaFileDC meta;
    const RECT bounds{0, 0, 12000, 6000};
    ASSERT_TRUE(meta.CreateEnhanced(&reference, nullptr, &bounds, nullptr));
    meta.SetMapMode(MM_HIMETRIC);
    meta.SetWindowOrg(-300, 300);
    // The mapping set on the metafile context must also appear on the reference context.
    EXPECT_EQ(reference.GetMapMode(), MM_HIMETRIC);
    EXPECT_EQ(reference.GetWindowOrg(), CPoint(-300, 300));
    CFont* old = meta.SelectObject(normal.get());
    EXPECT_EQ(meta.GetTextExtent("Class1"), normalExtent);
    meta.SelectObject(small.get());
    EXPECT_EQ(meta.GetTextExtent("Class1"), smallExtent);
    // Restoring the font that was selected before must also change what the attribute context
    // measures with.
    meta.SelectObject(old);
    EXPECT_NE(meta.GetTextExtent("Class1"), smallExtent);
    DeleteEnhMetaFile(meta.CloseEnhanced());
}

TEST(DcTargets, PrinterPagesUseThePrintersResolution)
{
    QDir().mkpath(VEXAL_TEST_OUTPUT);
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    const QString file = VEXAL_TEST_OUTPUT "/dctargets_printer.pdf";
    QFile::remove(file);
    printer->setOutputFileName(file);
    CDC dc;
    ASSERT_TRUE(dc.Attach(CreateDeviceDC(printer, DcKind::Printer, true)));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    EXPECT_EQ(dpi, printer->resolution());
    // The physical page includes the unprintable margins, so it is at least as wide as the
    // printable area.
    EXPECT_GE(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES));
    EXPECT_GE(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    // Measuring as on screen: the context answers for the screen, the
    // printer's own handle for the paper.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    dc.SetAttribDC(screen.m_hDC);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc.m_hDC, LOGPIXELSX), dpi);
    EXPECT_EQ(GetDeviceCaps(dc.m_hDC, PHYSICALWIDTH), CDC::FromHandle(dc.m_hDC)->GetDeviceCaps(PHYSICALWIDTH));
    // The attribute handle is set back to the printer, so the per-page dpi check below gets the
    // printer's answers.
    dc.SetAttribDC(dc.m_hDC);
    EXPECT_EQ(dc.StartPage(), -1); // no document yet
    ASSERT_GT(dc.StartDoc("Scene"), 0);
    // The portrait width is taken after StartDoc, so it can be compared with the landscape page.
    const int portraitWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
    for (int page = 0; page < 2; ++page) {
        if (page == 1) {
            // The second page turns to landscape; the reset returns the mapping to MM_TEXT.
            DEVMODE mode{};
            mode.dmFields = DM_ORIENTATION;
            mode.dmOrientation = DMORIENT_LANDSCAPE;
            EXPECT_TRUE(dc.ResetDC(&mode));
            EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
            EXPECT_GT(dc.GetDeviceCaps(PHYSICALWIDTH), portraitWidth);
        }
        ASSERT_GT(dc.StartPage(), 0);
        DrawScene(dc);
        // One inch in himetric must map to the printer's dpi in device pixels.
        POINT p{2540, -2540};
        dc.LPtoDP(&p);
        EXPECT_EQ(p.x, dpi);
        EXPECT_GT(dc.EndPage(), 0);
    }
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_TRUE(dc.DeleteDC());
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("MediaBox [0 0 595")); // A4 upright, then turned
    EXPECT_TRUE(bytes.contains("MediaBox [0 0 842"));
    // Counting "/Type /Page" followed by whitespace excludes "/Type /Pages", so only the two page
    // objects are counted.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
}

// Dots and dashes of a one-pixel pen are as long on a 1200 dpi page as on a
// 96 dpi screen; in device pixels they would shrink to a solid-looking line.
TEST(DcTargets, DashesKeepTheirLengthOnPaper)
{
    struct Case {
        int style;
        int longestOn;  // screen pixels
    };
    // On screen, dots are 3 pixels long and dashes 18 pixels long.
    for (const Case& c : { Case{ PS_DOT, 3 }, Case{ PS_DASH, 18 } }) {
        constexpr int kDpi = 1200;
        QImage paper(3000, 40, QImage::Format_RGB32);
        paper.fill(Qt::white);
        // The resolution is set in dots per metre: 1200 / 0.0254 ≈ 47244.09, which rounds to
        // 47244.
        paper.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
        paper.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
        CDC dc;
        ASSERT_TRUE(dc.Attach(CreateDeviceDC(&paper, DcKind::Printer, false)));
        ASSERT_EQ(dc.GetDeviceCaps(LOGPIXELSX), kDpi);
        ASSERT_GT(dc.StartDoc("Dashes"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        CPen pen(c.style, 0, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        // In transparent mode the gaps between dashes stay white; in opaque mode they would be
        // filled with the background colour and read as ink.
        dc.SetBkMode(TRANSPARENT);
        // The line runs across y = 20 in device pixels, from x = 100 to x = 2900.
        dc.MoveTo(100, 20);
        dc.LineTo(2900, 20);
        dc.SelectStockObject(BLACK_PEN);
        dc.EndPage();
        dc.EndDoc();
        dc.DeleteDC();
        int run = 0, longest = 0, runs = 0;
        for (int x = 0; x < paper.width(); ++x) {
            bool ink = false;
            // Rows 17 to 22 are scanned, so a line a few pixels thick around y = 20 still counts
            // as ink.
            for (int y = 17; y < 23; ++y)
                ink = ink || qGray(paper.pixel(x, y)) < 200;
            run = ink ? run + 1 : 0;
            // A run counts once, on its first inked column, because that is the only time run
            // equals 1.
            runs += run == 1;
            longest = std::max(longest, run);
        }
        // Screen lengths are scaled by 1200 / 96 = 12.5: dots should be 37.5 pixels long and
        // dashes 225 pixels long.
        const double expected = c.longestOn * kDpi / 96.0;
        SCOPED_TRACE(c.style);
        EXPECT_NEAR(longest, expected, 3.0);
        // More than two runs shows the line really is broken and does not look solid.
        EXPECT_GT(runs, 2);
    }
}

} // namespace

// Block transfers, ternary raster operations and single pixels of CDC.
#include "Platform/GdiData.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// The raster operation's truth table is byte 2 of rop, with bit i set for the case where pattern =
// i & 4, source = i & 2 and destination = i & 1. Masking with 0x33 keeps the source-clear cases,
// and shifting right by 2 lines the source-set cases up with them. If the two differ, the result
// depends on the source. For SRCCOPY (code 0xCC), (0xCC >> 2) & 0x33 is 0x33 and 0xCC & 0x33 is
// 0x00, so the source is used. For PATCOPY (0xF0), both sides are 0x30, so it is not.
bool UsesSource(DWORD rop)
{
    const unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// The same test for the pattern: the high nibble holds the pattern-set cases and the low nibble
// the pattern-clear ones. 0xF0 gives 0xF against 0x0, so the pattern is used. 0xCC and DSTINVERT's
// 0x55 have equal nibbles, so it is not.
bool UsesPattern(DWORD rop)
{
    const unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// The truth table of a ternary operation applied bitwise to three colours.
QRgb Ternary(unsigned code, QRgb p, QRgb s, QRgb d)
{
    // Each set bit i adds its minterm, the AND of p, s and d or their complements. With 0xCC, bits
    // 2, 3, 6 and 7 are set and all have the source bit, so the result is s. The alpha byte is
    // complemented too, so callers mask the result to 0xFFFFFF.
    QRgb result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}

// A one-bit target exists only as a memory DC whose selected bitmap is flagged mono. Screens,
// printers and colour bitmaps all count as colour.
bool IsMonoTarget(const DcRecord& dc)
{
    return dc.kind == DcKind::Memory && dc.state.bitmap && dc.state.bitmap->mono;
}

// A colour becomes white when its Qt grey level is 128 or more, otherwise black. The alpha byte is
// left at zero.
QRgb ToMono(QRgb c) { return qGray(c) >= 128 ? 0xFFFFFFu : 0u; }

// The source rectangle in the destination's colour form: monochrome to
// colour takes the destination's text (black) and background (white)
// colours; colour to monochrome makes the source's background colour white.
QImage SourceImage(const DcRecord& src, const QRect& rect, const DcRecord& dest)
{
    // rect is in the source's device coordinates. Adding surfaceOrigin moves it into the source
    // image's pixel coordinates.
    const QRect inImage = rect.translated(src.surfaceOrigin);
    // Colour to colour from inside another opaque 32-bit image reads that
    // image in place: a view's back buffer is copied to the screen once, not
    // twice. A blit within one image still copies its source first.
    if (src.image && src.image != dest.image && src.image->format() == QImage::Format_RGB32 &&
        !IsMonoTarget(src) && !IsMonoTarget(dest) && QRect(QPoint(0, 0), src.image->size()).contains(inImage))
        return QImage(src.image->constScanLine(inImage.top()) + size_t(inImage.left()) * sizeof(QRgb), rect.width(),
                      rect.height(), src.image->bytesPerLine(), QImage::Format_RGB32);
    // When the rectangle lies wholly inside the source, every pixel is written below, so the black
    // fill is needed only for partial or missing sources.
    QImage out(rect.size(), QImage::Format_RGB32);
    // What lies outside the source is black.
    if (!src.image || !QRect(QPoint(0, 0), src.image->size()).contains(inImage))
        out.fill(Qt::black);
    if (!src.image)
        return out;
    const bool srcMono = IsMonoTarget(src);
    const bool destMono = IsMonoTarget(dest);
    // These are the destination's text and background colours. They are used only when a
    // monochrome source is drawn into a colour target.
    const QRgb fore = RgbFromColorRef(dest.state.textColor), back = RgbFromColorRef(dest.state.bkColor);
    const QRgb srcBack = RgbFromColorRef(src.state.bkColor) & 0xFFFFFF;
    const int width = src.image->width(), height = src.image->height();
    // Colour to colour in the opaque 32-bit form is a copy of each row's overlap.
    const bool plain = !srcMono && !destMono && src.image->format() == QImage::Format_RGB32;
    // These are the columns of the output that overlap the source image. Example: inImage.left() =
    // -3, rect width 10 and image width 5 give first = 3 and last = 8, so in[0..4] is copied to
    // row[3..7].
    const int first = std::max(0, -inImage.left()), last = std::min(rect.width(), width - inImage.left());
    for (int y = 0; y < rect.height(); ++y) {
        const int sy = inImage.top() + y;
        if (sy < 0 || sy >= height)
            continue;
        auto* in = reinterpret_cast<const QRgb*>(src.image->constScanLine(sy));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (plain) {
            if (first < last)
                std::memcpy(row + first, in + inImage.left() + first, size_t(last - first) * sizeof(QRgb));
            continue;
        }
        for (int x = 0; x < rect.width(); ++x) {
            const int sx = inImage.left() + x;
            if (sx < 0 || sx >= width)
                continue;
            // Alpha is dropped before the conversion, so a mono pixel is either zero (black) or
            // non-zero (white).
            QRgb c = in[sx] & 0xFFFFFF;
            if (srcMono && !destMono)
                c = c ? back : fore;
            else if (!srcMono && destMono)
                c = c == srcBack ? 0xFFFFFFu : 0u;
            // The result is always written fully opaque, including for colour-to-colour copies
            // from formats other than RGB32.
            row[x] = 0xFF000000u | c;
        }
    }
    return out;
}

} // namespace

// rect is in device coordinates. source, when given, is exactly rect.size(), and its pixel (0, 0)
// belongs at rect's top-left corner.
void DcRasterOp(DcRecord& dc, const QRect& rect, const QImage* source, DWORD rop)
{
    if (rect.isEmpty())
        return;
    const unsigned code = (rop >> 16) & 0xFF;
    if (!dc.image) {
        // Printers and pictures know only plain copies and fills.
        QPainter* painter = DcPainter(dc);
        if (!painter)
            return;
        // Line and shape drawing may leave a raster-op composition mode on the shared painter, so
        // it is reset before these plain operations.
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // On these targets any operation that reads the source draws the source unchanged.
        // Operations not handled here, such as DSTINVERT, draw nothing.
        if (source && UsesSource(rop))
            painter->drawImage(rect, *source);
        else if (code == 0xF0)
            painter->fillRect(rect, DcBrush(dc, dc.state.brush));
        else if (code == 0x00 || code == 0xFF)
            painter->fillRect(rect, code ? Qt::white : Qt::black);
        return;
    }
    // DcReleaseImage runs before any pixel of dc.image is written through scanLine, as in SetPixel
    // and DrawFocusRect.
    DcReleaseImage(dc.image);
    QRegion area(rect);
    if (std::optional<QRegion> clip = DcClip(dc))
        area = area.intersected(*clip);
    // The area is clipped in device coordinates, then moved into image coordinates and cut to the
    // image. This keeps every row and column below inside both the image and rect.
    area = area.translated(dc.surfaceOrigin).intersected(QRect(QPoint(0, 0), dc.image->size()));
    const bool mono = IsMonoTarget(dc);
    const BrushRecord* brush = dc.state.brush;
    // The brush tile is built only when the operation reads the pattern. Solid and null brushes
    // give no tile.
    const QImage tile = UsesPattern(rop) ? DcBrushTile(dc, brush) : QImage();
    // A solid brush gives its colour. Any other brush without a tile gives black (0). On a mono
    // target the colour is reduced to black or white.
    QRgb solid = brush && brush->style == BS_SOLID ? RgbFromColorRef(brush->color) & 0xFFFFFF : 0;
    if (mono)
        solid = ToMono(solid);
    const int tileW = tile.isNull() ? 1 : tile.width(), tileH = tile.isNull() ? 1 : tile.height();
    QImage& image = *dc.image;
    // A source made by SourceImage is opaque already: a plain copy is a row copy.
    const bool copy = code == 0xCC && source && source->format() == QImage::Format_RGB32 && image.depth() == 32;
    for (const QRect& r : area) {
        for (int iy = r.top(); iy <= r.bottom(); ++iy) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(iy));
            const int y = iy - dc.surfaceOrigin.y();
            // y - rect.top() is the source row. It stays in [0, rect.height()) because the area
            // lies inside rect.
            const QRgb* src = source ? reinterpret_cast<const QRgb*>(source->constScanLine(y - rect.top())) : nullptr;
            if (copy) {
                const int x = r.left() - dc.surfaceOrigin.x();
                // The source column for image column r.left() is its device x minus rect.left().
                std::memcpy(row + r.left(), src + (x - rect.left()), size_t(r.width()) * sizeof(QRgb));
                continue;
            }
            for (int ix = r.left(); ix <= r.right(); ++ix) {
                const int x = ix - dc.surfaceOrigin.x();
                const QRgb s = src ? src[x - rect.left()] & 0xFFFFFF : 0;
                if (code == 0xCC) {
                    row[ix] = 0xFF000000u | s;
                    continue;
                }
                QRgb p = solid;
                if (!tile.isNull()) {
                    // The tile position wraps with a double modulo so that it stays non-negative.
                    // Example: x - brushOrg.x() = -3 with an 8-wide tile gives ((-3 % 8) + 8) % 8
                    // = 5.
                    const int tx = ((x - dc.state.brushOrg.x()) % tileW + tileW) % tileW;
                    const int ty = ((y - dc.state.brushOrg.y()) % tileH + tileH) % tileH;
                    p = tile.pixel(tx, ty) & 0xFFFFFF;
                    if (mono)
                        p = ToMono(p);
                }
                // The destination's alpha is dropped before the operation and put back as opaque
                // afterwards.
                row[ix] = 0xFF000000u | (Ternary(code, p, s, row[ix] & 0xFFFFFF) & 0xFFFFFF);
            }
        }
    }
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    DcRecord* dc = DcOf(this);
    if (!dc)
        return FALSE;
    // The source rectangle below takes the destination's device size, so BitBlt never scales, even
    // when the two DCs map differently.
    const QRect rect = DcToDeviceRect(*dc, x, y, x + width, y + height);
    // Operations that do not read the source never look at src, so src may be null for them.
    if (!UsesSource(rop)) {
        DcRasterOp(*dc, rect, nullptr, rop);
        return TRUE;
    }
    DcRecord* source = DcOf(src);
    if (!source)
        return FALSE;
    const QPoint origin = DcToDevice(*source, xSrc, ySrc);
    // The source is converted to the destination's colour form before the raster operation runs.
    const QImage image = SourceImage(*source, QRect(origin, rect.size()), *dc);
    DcRasterOp(*dc, rect, &image, rop);
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    DcRecord* dc = DcOf(this);
    if (!dc)
        return FALSE;
    const QRect rect = DcToDeviceRect(*dc, x, y, x + width, y + height);
    if (!UsesSource(rop)) {
        DcRasterOp(*dc, rect, nullptr, rop);
        return TRUE;
    }
    DcRecord* source = DcOf(src);
    if (!source)
        return FALSE;
    // Here the source rectangle has its own size, converted through the source DC's mapping.
    const QRect from = DcToDeviceRect(*source, xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
    QImage image = SourceImage(*source, from, *dc);
    if (image.size() != rect.size())
        image = image.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    DcRasterOp(*dc, rect, &image, rop);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    DcRecord* dc = DcOf(this);
    // PatBlt refuses any operation that reads a source and returns FALSE for it.
    if (!dc || UsesSource(rop))
        return FALSE;
    DcRasterOp(*dc, DcToDeviceRect(*dc, x, y, x + width, y + height), nullptr, rop);
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    DcRecord* dc = DcOf(this);
    if (!dc || !dc->image)
        return CLR_INVALID;
    const QPoint p = DcToDevice(*dc, x, y);
    // The clip test happens in device coordinates, before the move into image coordinates.
    std::optional<QRegion> clip = DcClip(*dc);
    if (clip && !clip->contains(p))
        return CLR_INVALID;
    const QPoint in = p + dc->surfaceOrigin;
    if (!dc->image->rect().contains(in))
        return CLR_INVALID;
    // Reading a pixel needs an image. Points that are clipped out or outside the image give
    // CLR_INVALID.
    return ColorRefFromRgb(dc->image->pixel(in));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    DcRecord* dc = DcOf(this);
    if (!dc)
        return CLR_INVALID;
    const QPoint p = DcToDevice(*dc, x, y);
    std::optional<QRegion> clip = DcClip(*dc);
    if (clip && !clip->contains(p))
        return CLR_INVALID;
    if (!dc->image) {
        // Without an image, the pixel is a 1x1 fill through the painter, and the requested colour
        // is returned as given.
        if (QPainter* painter = DcPainter(*dc))
            painter->fillRect(QRect(p, QSize(1, 1)), QColor(RgbFromColorRef(color)));
        return color & 0xFFFFFF;
    }
    const QPoint in = p + dc->surfaceOrigin;
    if (!dc->image->rect().contains(in))
        return CLR_INVALID;
    DcReleaseImage(dc->image);
    QRgb c = RgbFromColorRef(color);
    // On a mono target the colour stored is black or white. The return value reports the stored
    // colour, not the requested one.
    if (IsMonoTarget(*dc))
        c = 0xFF000000u | ToMono(c);
    dc->image->setPixel(in, c);
    return ColorRefFromRgb(c);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID; }

CBrush* CDC::GetHalftoneBrush()
{
    // The brush is built once on the first call and never deleted. Every caller shares it.
    static CBrush* brush = [] {
        WORD pattern[8];
        // Even rows are 0x5555 and odd rows 0x5555 << 1 = 0xAAAA, so the 8x8 one-bit pattern is a
        // checkerboard.
        for (int i = 0; i < 8; ++i)
            pattern[i] = WORD(0x5555 << (i & 1));
        CBitmap bitmap;
        bitmap.CreateBitmap(8, 8, 1, 1, pattern);
        auto* b = new CBrush;
        b->CreatePatternBrush(&bitmap);
        return b;
    }();
    return brush;
}

namespace {

// The four strips of a frame of the given thickness inside rect.
void InvertFrame(CDC* dc, const CRect& rect, SIZE size, CBrush* brush)
{
    // The frame is skipped only when both thicknesses are zero or less.
    if (size.cx <= 0 && size.cy <= 0)
        return;
    CBrush* old = dc->SelectObject(brush);
    // The thickness is clamped to the rectangle, so a frame thicker than the rectangle does not
    // reach past it.
    const int cx = std::min<int>(size.cx, rect.Width()), cy = std::min<int>(size.cy, rect.Height());
    // PATINVERT XORs the brush into the destination. Drawing the same frame again with the same
    // brush restores the pixels.
    dc->PatBlt(rect.left, rect.top, rect.Width(), cy, PATINVERT);
    dc->PatBlt(rect.left, rect.bottom - cy, rect.Width(), cy, PATINVERT);
    // The side strips start below the top strip and run for height - 2 * cy rows, clamped at 0.
    const int side = std::max(rect.Height() - 2 * cy, 0);
    dc->PatBlt(rect.left, rect.top + cy, cx, side, PATINVERT);
    dc->PatBlt(rect.right - cx, rect.top + cy, cx, side, PATINVERT);
    // The caller's brush is selected again after the four strips.
    dc->SelectObject(old);
}

} // namespace

void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast)
{
    // Without a brush, the shared halftone brush is used.
    CBrush* brush = pBrush ? pBrush : GetHalftoneBrush();
    // The previous frame is inverted again first, which erases it, and then the new frame is
    // drawn. pBrushLast falls back to the same brush as the new frame.
    if (lpRectLast)
        InvertFrame(this, CRect(lpRectLast), sizeLast, pBrushLast ? pBrushLast : brush);
    InvertFrame(this, CRect(lpRect), size, brush);
}

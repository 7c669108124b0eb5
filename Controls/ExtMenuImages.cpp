// The images of the owner-drawn menu: the shared list, bitmap resources,
// the derived copies (faded, shadow, grey), colour blocks, the colour
// blends and the disabled-image drawings.
#include "Controls/ExtMenu.h"

#include "Controls/ScreenContext.h"
#include "Platform/Icon.h"
#include "Platform/ResourceBitmaps.h"
#include "Platform/SysColors.h"

#include <functional>

namespace {

// Makes the images that owner-drawn menu items show, and draws them in disabled form. Bitmaps come
// from resources, or from icons copied into bitmaps in the screen's colour format. Derived copies
// are made by rewriting pixels one at a time through MapPixels. Faded, shadow and grey copies are
// kept next to each source image, and the painters find them by fixed offsets. The shared list
// theMenuImages holds one entry per image, and theMenuImageIds holds the matching id at the same
// position. Blend moves each channel a fraction f toward white or black; for example, channel 100
// with f 0.3 toward white gives 100 + 0.3 × 155 = 146.
COLORREF Blend(COLORREF colour, double f, bool toWhite)
{
    // A fraction outside (0, 1], zero included, leaves the colour unchanged. A NaN fails the test
    // too.
    if (!(f > 0 && f <= 1))
        return colour;
    auto channel = [&](int c) { return BYTE(int(toWhite ? c + f * (255 - c) : c - f * c)); };
    return RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
}

// A bitmap in the screen's colour format. Memory contexts start out holding
// a monochrome bitmap, so a bitmap compatible with one would be monochrome.
void ScreenBitmap(CBitmap* bitmap, int width, int height) { bitmap->CreateBitmap(width, height, 1, 32, nullptr); }

// A colour as a bitmap of the screen shows it.
COLORREF Shown(COLORREF colour)
{
    // The colour is drawn into a 2×2 bitmap and read back. Comparisons in MapPixels then match
    // what GetPixel returns from bitmaps of the same format, not the requested value.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap probe;
    ScreenBitmap(&probe, 2, 2);
    CBitmap* old = dc.SelectObject(&probe);
    CBrush brush(colour);
    const CRect all(0, 0, 2, 2);
    dc.FillRect(&all, &brush);
    const COLORREF shown = dc.GetPixel(1, 1);
    dc.SelectObject(old);
    return shown;
}

// Every pixel goes through the map. Only pixels whose colour changes are written back, so each
// pixel costs at least one GDI call. The bitmap is selected into a memory context, so it cannot be
// selected into another context at the time of the call.
void MapPixels(CBitmap* bitmap, const std::function<COLORREF(COLORREF)>& map)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(bitmap);
    const CSize size = bitmap->GetSize();
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            const COLORREF before = dc.GetPixel(x, y);
            const COLORREF after = map(before);
            if (after != before)
                dc.SetPixel(x, y, after);
        }
    }
    dc.SelectObject(old);
}

COLORREF ButtonFace() { return GetSysColor(COLOR_BTNFACE); }

} // namespace

// Adds a resource bitmap to the list with the given mask colour and reports whether the list
// accepted it. 16-colour resources are loaded with system-colour mapping. Others are loaded as
// they are and then have light grey swapped for the button face.
bool CExtMenu::AddBitmapResource(CImageList* list, UINT bitmapId, COLORREF mask)
{
    CBitmap bitmap;
    if (HBITMAP mapped = LoadSysColourBitmap(bitmapId)) {
        bitmap.Attach(mapped);
    } else {
        // The fallback path runs when the resource is not 16 colours, or when the mapped load
        // fails.
        const HINSTANCE module = AfxFindBitmapHandle(bitmapId);
        HBITMAP raw = module ? LoadBitmap(module, bitmapId) : nullptr;
        if (!raw)
            return false;
        bitmap.Attach(raw);
        // From here on, the classic painter draws disabled images with DrawGreyImage instead of
        // the embossed form.
        GreyDisabledImages = 1;
        ReplaceLightGrey(&bitmap);
    }
    return list->Add(&bitmap, mask) >= 0;
}

COLORREF CExtMenu::BlendToWhite(COLORREF colour, double f) { return Blend(colour, f, true); }
COLORREF CExtMenu::BlendToBlack(COLORREF colour, double f) { return Blend(colour, f, false); }

// Moves every pixel that is not the button face 30% toward white. For example, (0, 0, 128) becomes
// (76, 76, 166).
void CExtMenu::MakeFadedImage(CBitmap* bitmap)
{
    const COLORREF background = Shown(ButtonFace());
    MapPixels(bitmap, [&](COLORREF c) { return c == background ? c : BlendToWhite(c, 0.3); });
}

void CExtMenu::MakeShadowImage(CBitmap* bitmap)
{
    const COLORREF background = Shown(ButtonFace());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // In the XP look the silhouette is the plain shadow colour. Otherwise it is the shadow colour
    // moved 49% toward white.
    const COLORREF silhouette = IsXpLook() ? shadow : BlendToWhite(shadow, 0.49);
    MapPixels(bitmap, [&](COLORREF c) { return c == background ? c : silhouette; });
}

// Turns each non-face pixel into the shadow colour, lightened by the pixel's average brightness. A
// background of 0 leaves face pixels as they are.
void CExtMenu::MakeGreyImage(CBitmap* bitmap, COLORREF background)
{
    const COLORREF face = Shown(ButtonFace());
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    MapPixels(bitmap, [&](COLORREF c) {
        if (c == face)
            return background != 0 ? background : c;
        const int a = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
        // Brightness a picks the blend. For (90, 120, 150), a is 120 and f is about 0.47. A black
        // pixel gives f 0, so Blend returns the plain shadow colour, and white gives f 1, which is
        // white.
        return BlendToWhite(shadow, a / 255.0);
    });
}

void CExtMenu::ReplaceLightGrey(CBitmap* bitmap)
{
    // Only the probed light grey is compared against. The replacement is the system button face,
    // not passed through Shown.
    const COLORREF lightGrey = Shown(RGB(0xC0, 0xC0, 0xC0));
    const COLORREF face = ButtonFace();
    MapPixels(bitmap, [&](COLORREF c) { return c == lightGrey ? face : c; });
}

// Fills an ImageWidth × ImageHeight bitmap with the button face, then draws the icon over it. With
// no list, or no icon at that index, the bitmap stays plain face. The result is always true.
bool CExtMenu::IconToBitmap(CDC* dc, CImageList* list, int index, CBitmap* bitmap)
{
    HICON icon = list ? list->ExtractIcon(index) : nullptr;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    ScreenBitmap(bitmap, ImageWidth, ImageHeight);
    CBitmap* old = memory.SelectObject(bitmap);
    memory.FillSolidRect(0, 0, ImageWidth, ImageHeight, ButtonFace());
    if (icon) {
        DrawIconEx(memory.GetSafeHdc(), 0, 0, icon, ImageWidth, ImageHeight, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
    memory.SelectObject(old);
    return true;
}

// Works only in the XP look with DerivedImages at 1. Returns false otherwise, and the copies are
// then left uncreated.
bool CExtMenu::DerivedCopies(CImageList* list, int index, CBitmap copies[3])
{
    if (!IsXpLook() || DerivedImages != 1)
        return false;
    ScreenContext screen;
    for (int i = 0; i < 3; ++i)
        IconToBitmap(screen.dc(), list, index, &copies[i]);
    // The order faded, shadow, grey is fixed. The painters read these copies as the first, second
    // and third entries after the source image.
    MakeFadedImage(&copies[0]);
    MakeShadowImage(&copies[1]);
    MakeGreyImage(&copies[2], 0);
    return true;
}

// Returns null unless the resource is a 16-colour DIB, so that AddBitmapResource falls back to a
// plain load.
HBITMAP CExtMenu::LoadSysColourBitmap(UINT bitmapId)
{
    const HINSTANCE module = AfxFindBitmapHandle(bitmapId);
    BITMAPINFOHEADER header = {};
    if (!module || !GetResourceBitmapHeader(module, bitmapId, &header) || DibColourCount(header) != 16)
        return nullptr;
    return AfxLoadSysColorBitmap(module, bitmapId);
}

// A non-zero biClrUsed wins. Otherwise the count follows the bit depth: 4 bits give 16, and 24
// bits give 0.
int CExtMenu::DibColourCount(const BITMAPINFOHEADER& header)
{
    if (header.biClrUsed)
        return int(header.biClrUsed);
    switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

bool CExtMenu::AddResourceImage(CImageList* list, UINT bitmapId)
{
    // The mask is the background set by SetBitmapBackground when one is active, otherwise the
    // button face.
    if (!AddBitmapResource(list, bitmapId, m_useBitmapBackground ? m_bitmapBackground : ButtonFace()))
        return false;
    CBitmap copies[3];
    // The copies are made from the image at index 0 of the list and appended after it.
    if (DerivedCopies(list, 0, copies)) {
        for (CBitmap& copy : copies)
            list->Add(&copy, ButtonFace());
    }
    return true;
}

// Linear scan that returns the position of the first entry with this id, or -1.
int CExtMenu::SharedImageIndexOf(UINT id)
{
    for (size_t i = 0; i < theMenuImageIds.size(); ++i) {
        if (theMenuImageIds[i] == int(id))
            return int(i);
    }
    return -1;
}

// True when the two entries after index carry the same id. With ids {5, 5, 5, 5, 9}, index 0 gives
// true and index 4 gives false, because 4 + 2 is not below 5.
bool CExtMenu::HasDerivedImages(int index)
{
    const size_t n = theMenuImageIds.size();
    if (index < 0 || size_t(index) + 2 >= n)
        return false;
    const int id = theMenuImageIds[size_t(index)];
    return theMenuImageIds[size_t(index) + 1] == id && theMenuImageIds[size_t(index) + 2] == id;
}

// Puts the image from list at index into the shared list under id and returns its position, or -1
// when there is no icon. An id already present has its slot replaced in place. A new id is
// appended, and each derived copy is pushed with the same id so that images and ids stay aligned.
int CExtMenu::AddSharedImage(CImageList* list, int index, UINT id)
{
    if (!theMenuImages.GetSafeHandle())
        theMenuImages.Create(ImageWidth, ImageHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
    HICON icon = list ? list->ExtractIcon(index) : nullptr;
    if (!icon)
        return -1;
    CBitmap copies[3];
    const bool derived = DerivedCopies(list, index, copies);
    int j = SharedImageIndexOf(id);
    if (j >= 0) {
        theMenuImages.Replace(j, icon);
        // The copies are replaced only if this call built them and the three slots after j exist.
        if (derived && HasDerivedImages(j) && size_t(j) + 3 < theMenuImageIds.size()) {
            // Replace takes an icon here, so each bitmap copy is first turned into an icon through
            // a temporary masked list.
            CImageList group;
            group.Create(ImageWidth, ImageHeight, ILC_COLORDDB | ILC_MASK, 3, 1);
            for (int k = 0; k < 3; ++k) {
                group.Add(&copies[k], ButtonFace());
                if (HICON copy = group.ExtractIcon(k)) {
                    theMenuImages.Replace(j + 1 + k, copy);
                    DestroyIcon(copy);
                }
            }
        }
    } else {
        j = theMenuImages.Add(icon);
        theMenuImageIds.push_back(int(id));
        for (int k = 0; derived && k < 3; ++k) {
            theMenuImages.Add(&copies[k], ButtonFace());
            theMenuImageIds.push_back(int(id));
        }
    }
    DestroyIcon(icon);
    return j;
}

// Rebuilds target so that it holds only the source image at index 0, sized like the source's
// icons. The derived copies, when built, follow at 1 to 3, which is the layout DrawItemXp expects
// for an item's own list.
bool CExtMenu::CopyItemImage(CImageList* source, int index, CImageList* target)
{
    if (!source || !target || index < 0)
        return false;
    HICON icon = source->ExtractIcon(index);
    if (!icon)
        return false;
    int cx = ImageWidth, cy = ImageHeight;
    source->GetIconSize(&cx, &cy);
    target->DeleteImageList();
    target->Create(cx, cy, ILC_COLORDDB | ILC_MASK, 1, 1);
    target->Add(icon);
    DestroyIcon(icon);
    CBitmap copies[3];
    if (DerivedCopies(target, 0, copies)) {
        for (CBitmap& copy : copies)
            target->Add(&copy, ButtonFace());
    }
    return true;
}

// Creates an imageWidth × imageHeight bitmap and draws a w × h rectangle in it with the border pen
// and the fill brush. A smaller block is centred on the menu background; for example, 12 × 10 in
// 16 × 16 gives (2, 3, 14, 13).
void CExtMenu::MakeColourBlock(CDC* dc, CBitmap* bitmap, int w, int h, int imageWidth, int imageHeight,
                               COLORREF fill, COLORREF border, int hatch)
{
    ScreenBitmap(bitmap, imageWidth, imageHeight);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    CRect block(0, 0, w, h);
    if (w != imageWidth || h != imageHeight) {
        memory.FillSolidRect(0, 0, imageWidth, imageHeight, GetSysColor(IsXpThemed() ? COLOR_BTNFACE : COLOR_MENU));
        block.left = (imageWidth - w) / 2;
        block.top = (imageHeight - h) / 2;
        block.right = block.left + w;
        block.bottom = block.top + h;
    }
    CPen pen(PS_SOLID, 1, border);
    CBrush brush;
    // A hatch of -1 means a solid fill. Any other value is passed on as the hatch style.
    if (hatch == -1)
        brush.CreateSolidBrush(fill);
    else
        brush.CreateHatchBrush(hatch, fill);
    CPen* oldPen = memory.SelectObject(&pen);
    CBrush* oldBrush = memory.SelectObject(&brush);
    memory.Rectangle(&block);
    memory.SelectObject(oldPen);
    memory.SelectObject(oldBrush);
    memory.SelectObject(old);
}

// Draws the bitmap as a two-tone disabled image. Note that the bitmap's own pixels are overwritten
// with the background along the way.
void CExtMenu::DrawDisabledImage(CDC* dc, int x, int y, int width, int height, CBitmap* bitmap, int sx, int sy,
                                 COLORREF background)
{
    CDC mask;
    mask.CreateCompatibleDC(nullptr);
    CBitmap mono;
    mono.CreateBitmap(width, height, 1, 1, nullptr);
    CBitmap* oldMono = mask.SelectObject(&mono);
    // The mask starts all white.
    mask.PatBlt(0, 0, width, height, WHITENESS);

    CDC image;
    image.CreateCompatibleDC(nullptr);
    CBitmap* oldImage = image.SelectObject(bitmap);
    image.SetBkColor(ButtonFace());
    // Copying colour to monochrome turns pixels equal to the source background colour white. The
    // first pass marks button-face pixels, and the OR pass also marks highlight pixels.
    mask.BitBlt(0, 0, width, height, &image, sx, sy, SRCCOPY);
    image.SetBkColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    mask.BitBlt(0, 0, width, height, &image, sx, sy, SRCPAINT);

    const CSize size = bitmap->GetSize();
    // The whole bitmap is cleared to the background before the mask is drawn into it with the
    // selected brush.
    image.FillSolidRect(0, 0, size.cx, size.cy, background);
    image.SetBkColor(RGB(0, 0, 0));
    image.SetTextColor(RGB(255, 255, 255));

    CBrush highlight(GetSysColor(COLOR_BTNHIGHLIGHT));
    CBrush* oldBrush = image.SelectObject(&highlight);
    image.BitBlt(0, 0, width, height, &mask, 0, 0, 0x00E20746);
    // The highlight pass goes to the target one pixel right and down. The shadow pass then goes on
    // top at x, y.
    dc->BitBlt(x + 1, y + 1, width, height, &image, 0, 0, SRCCOPY);
    image.BitBlt(1, 1, width, height, &mask, 0, 0, 0x00E20746);
    CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
    image.SelectObject(&shadow);
    image.BitBlt(0, 0, width, height, &mask, 0, 0, 0x00E20746);
    dc->BitBlt(x, y, width, height, &image, 0, 0, SRCCOPY);

    image.SelectObject(oldBrush);
    image.SelectObject(oldImage);
    mask.SelectObject(oldMono);
}

// Like DrawDisabledImage, but it draws straight onto the target and leaves the bitmap unchanged.
// The mask treats only white pixels as background.
void CExtMenu::DrawDisabledImageMono(CDC* dc, int x, int y, int width, int height, CBitmap* bitmap, int sx, int sy,
                                     COLORREF background)
{
    CDC first, second;
    // If either memory context cannot be made, nothing is drawn.
    if (!first.CreateCompatibleDC(dc) || !second.CreateCompatibleDC(&first))
        return;
    CBitmap mono;
    mono.CreateBitmap(width, height, 1, 1, nullptr);
    CBitmap* oldMono = second.SelectObject(&mono);
    CBitmap* oldImage = first.SelectObject(bitmap);
    first.SetBkColor(RGB(255, 255, 255));
    second.BitBlt(0, 0, width, height, &first, sx, sy, SRCCOPY);

    dc->FillSolidRect(x, y, width, height, background);
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBack = dc->SetBkColor(RGB(255, 255, 255));
    CBrush highlight(GetSysColor(COLOR_BTNHIGHLIGHT));
    CBrush* oldBrush = dc->SelectObject(&highlight);
    dc->BitBlt(x + 1, y + 1, width, height, &second, 0, 0, 0x00B8074A);
    CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
    dc->SelectObject(&shadow);
    dc->BitBlt(x, y, width, height, &second, 0, 0, 0x00B8074A);
    dc->SelectObject(oldBrush);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    first.SelectObject(oldImage);
    second.SelectObject(oldMono);
}

// Greys the bitmap in place with the given background and copies it at its full size. The passed
// width and height are ignored.
void CExtMenu::DrawGreyImage(CDC* dc, int x, int y, int, int, CBitmap* bitmap, COLORREF background)
{
    MakeGreyImage(bitmap, background);
    CDC image;
    image.CreateCompatibleDC(dc);
    CBitmap* old = image.SelectObject(bitmap);
    const CSize size = bitmap->GetSize();
    dc->BitBlt(x, y, size.cx, size.cy, &image, 0, 0, SRCCOPY);
    image.SelectObject(old);
}

// Loads the check-mark bitmaps: unselected at index 0 and selected at index 1, which is the order
// the painters draw with. Both ids must be at least 1.
void CExtMenu::SetCheckMarkImages(int unselectedId, int selectedId)
{
    if (unselectedId < 1 || selectedId < 1)
        return;
    m_checkSelectedId = selectedId;
    m_checkUnselectedId = unselectedId;
    // A shared list is not deleted here. It is replaced by a new list that this menu owns.
    if (!m_checkImages || m_checkImagesShared) {
        m_checkImages = new CImageList;
        m_checkImagesShared = false;
    } else {
        m_checkImages->DeleteImageList();
    }
    m_checkImages->Create(ImageWidth, ImageHeight, ILC_MASK, 2, 1);
    const COLORREF mask = m_useBitmapBackground ? m_bitmapBackground : ButtonFace();
    if (!AddBitmapResource(m_checkImages, UINT(unselectedId), mask) ||
        !AddBitmapResource(m_checkImages, UINT(selectedId), mask)) {
        // If either load fails, the list is dropped but the ids stay set. The painters therefore
        // check m_checkImages before drawing from it.
        delete m_checkImages;
        m_checkImages = nullptr;
    }
}

// The colour becomes the mask for later resource loads, instead of the button face.
void CExtMenu::SetBitmapBackground(COLORREF colour)
{
    m_bitmapBackground = colour;
    m_useBitmapBackground = true;
}

void CExtMenu::ClearBitmapBackground() { m_useBitmapBackground = false; }

// Affects only lists and bitmaps created or measured after the call. Existing lists keep their
// size.
void CExtMenu::SetImageSize(int width, int height)
{
    ImageWidth = width;
    ImageHeight = height;
}

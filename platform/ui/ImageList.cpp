// Image lists: the images live side by side in one 32-bit colour bitmap and, with ILC_MASK,
// one monochrome mask bitmap (white = transparent), so that GetImageInfo hands out real
// bitmaps. Drawing composes the pixels of one image and blends them onto the target.
#include "ImageListPrivate.h"

#include <algorithm>

#include "GdiPrivate.h"
#include "platform/ui_controls.h"
#include "platform/ui_cursor.h"
#include "platform/ui_display.h"
#include "platform/ui_window.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

// Keeps lists of equally sized images in bitmap strips and offers them through the ImageList_*
// calls. Those calls turn a handle into a shared ImageList, check their arguments and leave the
// work to its methods. Image i occupies the columns from i * m_cx up to (i + 1) * m_cx in both
// strips, and Reserve must have made room before Fill, Store or CopyImage writes there. Drawing
// runs from Pixel through Render, which settles mask, overlay and blending, to Draw, which puts
// the result on the target with AlphaBlend.
constexpr uint32_t kWhite = 0x00FFFFFF;

std::shared_ptr<gdi::Bitmap> bitmapOf(HBITMAP hbm) { return gdi::Lookup<gdi::Bitmap>(hbm); }

// Clears the top byte, so that the result can be compared with stored pixels or joined with an
// alpha.
uint32_t rgbOf(COLORREF c) { return gdi::PixelFromColor(c) & kWhite; }

// Mixes channel by channel, weightB running from 0 (all a) to 255 (all b); the 127 rounds to
// nearest. Channels 0 and 255 at weight 128 give (32640 + 127) / 255 = 128. The top byte of the
// result is zero.
uint32_t blend(uint32_t a, uint32_t b, unsigned weightB) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca * (255 - weightB) + cb * weightB + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

// Creates no bitmaps; the first Reserve does. A growth step of at least 1 makes sure that Reserve
// asks for more than the present capacity.
ImageList::ImageList(int cx, int cy, UINT flags, int grow)
    : m_cx(cx), m_cy(cy), m_flags(flags), m_grow(std::max(grow, 1)) {}

ImageList::~ImageList() {
  if (m_image) DeleteObject(m_image);
  if (m_mask) DeleteObject(m_mask);
}

// Grows by at least m_grow: with capacity 4 and a step of 4, a request for 5 gives 8 and one for
// 10 gives 10. Growing replaces both bitmaps, so a handle to the old ones is dead afterwards. On
// failure the list keeps its old bitmaps and capacity.
bool ImageList::Reserve(int capacity) {
  if (capacity <= m_capacity) return true;
  const int newCapacity = std::max(capacity, m_capacity + m_grow);
  HBITMAP image = CreateBitmap(newCapacity * m_cx, m_cy, 1, 32, nullptr);
  HBITMAP mask = HasMask() ? CreateBitmap(newCapacity * m_cx, m_cy, 1, 1, nullptr) : nullptr;
  if (!image || (HasMask() && !mask)) {
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
    return false;
  }
  auto copy = [&](HBITMAP from, HBITMAP to) {
    auto src = bitmapOf(from), dst = bitmapOf(to);
    if (!src || !dst) return;
    std::scoped_lock guard(src->lock, dst->lock);
    // Carries over just the m_count images in use; columns beyond them must be filled or stored
    // before they count as images. Mask rows also hold one 32-bit value per pixel, so one lambda
    // serves both bitmaps.
    for (int y = 0; y < m_cy; ++y)
      std::copy_n(src->View().Row(y), m_count * m_cx, dst->View().Row(y));
  };
  if (m_image) copy(m_image, image), DeleteObject(m_image);
  if (m_mask) copy(m_mask, mask), DeleteObject(m_mask);
  m_image = image;
  m_mask = mask;
  m_capacity = newCapacity;
  return true;
}

// New images start as opaque black. Shrinking merely lowers the count, and growing again blanks
// the slots that come back. A UINT count too large for an int arrives here as a negative number
// and is refused.
bool ImageList::SetCount(int count) {
  if (count < 0 || !Reserve(count)) return false;
  for (int i = m_count; i < count; ++i) Fill(i, 0, false);
  m_count = count;
  return true;
}

// The index is checked against nothing, as SetCount fills slots that lie beyond m_count. The
// caller must have reserved them.
void ImageList::Fill(int index, uint32_t color, bool transparent) {
  auto image = bitmapOf(m_image);
  auto mask = bitmapOf(m_mask);
  std::lock_guard<std::recursive_mutex> guard(image->lock);
  for (int y = 0; y < m_cy; ++y) {
    std::fill_n(image->View().Row(y) + index * m_cx, m_cx, color);
    if (mask) std::fill_n(mask->View().Row(y) + index * m_cx, m_cx, transparent ? kWhite : 0);
  }
}

// Copies one cell, starting at column sourceX, into slot index and works out its mask. The mask
// comes from the mask bitmap where that has a pixel, otherwise from the key colour if one is in
// use, otherwise the pixel is opaque. Source pixels beyond the bitmap's edge are stored as black.
bool ImageList::Store(int index, HBITMAP hbmImage, int sourceX, const MaskSource& maskSource) {
  auto src = bitmapOf(hbmImage);
  if (!src) return false;
  auto image = bitmapOf(m_image);
  auto mask = bitmapOf(m_mask);
  std::lock_guard<std::recursive_mutex> srcGuard(src->lock);
  std::shared_ptr<gdi::Bitmap> srcMask = maskSource.bitmap ? bitmapOf(maskSource.bitmap) : nullptr;
  std::unique_lock<std::recursive_mutex> maskGuard;
  // The locks are recursive, so passing the same bitmap as image and mask does not block this
  // thread on itself.
  if (srcMask) maskGuard = std::unique_lock<std::recursive_mutex>(srcMask->lock);
  std::lock_guard<std::recursive_mutex> guard(image->lock);
  const gdi::PixelView in = src->View();
  for (int y = 0; y < m_cy; ++y) {
    uint32_t* outRow = image->View().Row(y) + index * m_cx;
    uint32_t* maskRow = mask ? mask->View().Row(y) + index * m_cx : nullptr;
    for (int x = 0; x < m_cx; ++x) {
      const int sx = sourceX + x;
      const bool inside = sx < in.width && y < in.height;
      // The top byte is dropped before the comparison below, so the key colour must come without
      // one too.
      const uint32_t pixel = inside ? (in.Row(y)[sx] & kWhite) : 0;
      bool transparent = false;
      if (srcMask && sx < srcMask->width && y < srcMask->height)
        transparent = (srcMask->View().Row(y)[sx] & kWhite) != 0;
      else if (maskSource.useColor)
        transparent = inside && pixel == maskSource.color;
      // A masked-out pixel keeps black in the image, as the mask is applied by AND then OR.
      outRow[x] = (transparent && maskRow) ? 0 : pixel;
      if (maskRow) maskRow[x] = transparent ? kWhite : 0;
    }
  }
  return true;
}

int ImageList::Add(HBITMAP hbmImage, const MaskSource& mask) {
  BITMAP bm{};
  // A bitmap narrower than one image is refused, which also makes the count below at least 1.
  if (!GetObjectW(hbmImage, sizeof(bm), &bm) || bm.bmWidth < m_cx) return -1;
  // The strip is cut into whole images: 70 columns at a width of 16 give 4, and the last 6 columns
  // are ignored.
  const int added = bm.bmWidth / m_cx;
  const int first = m_count;
  if (!Reserve(m_count + added)) return -1;
  for (int i = 0; i < added; ++i) Store(first + i, hbmImage, i * m_cx, mask);
  // Raised after storing, and Reserve runs before that, because it carries over m_count images
  // when it moves the strips.
  m_count += added;
  return first;
}

// Takes the leftmost cell of the bitmap and does not append: an index of -1 is refused here.
bool ImageList::Replace(int index, HBITMAP hbmImage, const MaskSource& mask) {
  if (index < 0 || index >= m_count) return false;
  return Store(index, hbmImage, 0, mask);
}

// An index of -1 empties the list but keeps its bitmaps and capacity for reuse.
bool ImageList::Remove(int index) {
  if (index == -1) {
    m_count = 0;
    std::fill(std::begin(m_overlays), std::end(m_overlays), -1);
    return true;
  }
  if (index < 0 || index >= m_count) return false;
  for (HBITMAP hbm : {m_image, m_mask}) {
    auto bitmap = bitmapOf(hbm);
    if (!bitmap) continue;
    std::lock_guard<std::recursive_mutex> guard(bitmap->lock);
    for (int y = 0; y < m_cy; ++y) {
      uint32_t* row = bitmap->View().Row(y);
      // Closes the gap by moving the later images one slot left: removing 2 of 5 moves images 3
      // and 4 to slots 2 and 3. The target starts before the source, so a forward copy is correct
      // although the ranges may overlap.
      std::copy(row + (index + 1) * m_cx, row + m_count * m_cx, row + index * m_cx);
    }
  }
  --m_count;
  // Overlays name images by index and have to follow the move: after removing image 2, an overlay
  // on 4 points to 3, and one on 2 is cleared.
  for (int& overlay : m_overlays) {
    if (overlay == index) overlay = -1;
    else if (overlay > index) --overlay;
  }
  return true;
}

// Drops the images, since slot positions depend on m_cx and the old strips would be read at wrong
// offsets. With the capacity at 0 the next Reserve creates bitmaps of the new size. Flags, growth
// step and background stay.
void ImageList::Resize(int cx, int cy) {
  if (m_image) DeleteObject(m_image);
  if (m_mask) DeleteObject(m_mask);
  m_image = m_mask = nullptr;
  m_cx = cx;
  m_cy = cy;
  m_count = m_capacity = 0;
  std::fill(std::begin(m_overlays), std::end(m_overlays), -1);
}

// Slots run from 1 to 15; image -1 clears a slot. The image must already be in the list.
bool ImageList::SetOverlay(int image, int overlay) {
  if (overlay < 1 || overlay > 15 || image < -1 || image >= m_count) return false;
  m_overlays[overlay] = image;
  return true;
}

// Slot 0 gives -1, so a draw style without overlay bits means no overlay.
int ImageList::Overlay(int overlay) const { return overlay >= 1 && overlay <= 15 ? m_overlays[overlay] : -1; }

// Does not check the index or the position; callers pass an image in the list and a point inside
// the cell. Without a mask the pixel is reported as opaque.
uint32_t ImageList::Pixel(int index, int x, int y, bool* transparent) const {
  auto image = bitmapOf(m_image);
  auto mask = bitmapOf(m_mask);
  std::lock_guard<std::recursive_mutex> guard(image->lock);
  *transparent = mask && (mask->View().Row(y)[index * m_cx + x] & kWhite) != 0;
  return image->View().Row(y)[index * m_cx + x] & kWhite;
}

// One image as premultiplied pixels (alpha 0 where nothing is drawn) in the style asked for.
std::vector<uint32_t> ImageList::Render(int index, COLORREF background, COLORREF foreground, UINT style) const {
  std::vector<uint32_t> out(static_cast<size_t>(m_cx) * m_cy, 0);
  // ILD_MASK wins over the other styles: overlay, background and blending are then left out.
  const bool maskOnly = (style & ILD_MASK) != 0;
  const bool transparentStyle = (style & ILD_TRANSPARENT) || background == CLR_NONE;
  // Weights out of 255, so about a half and a quarter; ILD_BLEND50 wins when both bits are set.
  const unsigned blendWeight = (style & ILD_BLEND50) ? 128 : (style & ILD_BLEND25) ? 64 : 0;
  const uint32_t blendColor = rgbOf(foreground == CLR_DEFAULT || foreground == CLR_NONE
                                        ? GetSysColor(COLOR_HIGHLIGHT) : foreground);
  const int overlay = Overlay(static_cast<int>((style & ILD_OVERLAYMASK) >> 8));
  for (int y = 0; y < m_cy; ++y) {
    for (int x = 0; x < m_cx; ++x) {
      bool transparent = false;
      uint32_t pixel = Pixel(index, x, y, &transparent);
      if (!maskOnly && overlay >= 0) {
        bool overlayTransparent = false;
        const uint32_t over = Pixel(overlay, x, y, &overlayTransparent);
        // An opaque overlay pixel replaces the image's and also shows where the image itself is
        // transparent. It is blended below like any other pixel.
        if (!overlayTransparent) pixel = over, transparent = false;
      }
      uint32_t& o = out[static_cast<size_t>(y) * m_cx + x];
      if (maskOnly) {
        // The mask itself: black where the image is, white where it is transparent.
        o = 0xFF000000u | (transparent ? kWhite : 0);
      } else if (transparent) {
        if (!transparentStyle) o = 0xFF000000u | rgbOf(background);
      } else {
        if (blendWeight) pixel = blend(pixel, blendColor, blendWeight);
        // Alpha is either 0 or 255 here, so the colour needs no multiplying to count as
        // premultiplied.
        o = 0xFF000000u | pixel;
      }
    }
  }
  return out;
}

bool ImageList::Draw(int index, HDC hdc, int x, int y, int dx, int dy, COLORREF background, COLORREF foreground,
                     UINT style) const {
  if (index < 0 || index >= m_count) return false;
  // Resolved first, because the list's own background may be CLR_NONE and must then pass through
  // the next test as well.
  if (background == CLR_DEFAULT) background = m_background;
  if (!HasMask() && background == CLR_NONE) background = CLR_DEFAULT;  // no mask: always opaque
  std::vector<uint32_t> pixels = Render(index, background, foreground, style);
  HBITMAP scratch = CreateBitmap(m_cx, m_cy, 1, 32, nullptr);
  auto bitmap = bitmapOf(scratch);
  if (!bitmap) return false;
  {
    // The block ends the lock before the bitmap is selected into a context and drawn from.
    std::lock_guard<std::recursive_mutex> guard(bitmap->lock);
    for (int row = 0; row < m_cy; ++row)
      std::copy_n(pixels.data() + static_cast<size_t>(row) * m_cx, m_cx, bitmap->View().Row(row));
  }
  HDC memory = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(memory, scratch);
  // dx and dy crop and never stretch: for images 16 wide, 10 draws the left 10 columns, while 0 or
  // 40 draws all 16. The same w and h go to both sides of AlphaBlend.
  const int w = dx > 0 ? std::min(dx, m_cx) : m_cx;
  const int h = dy > 0 ? std::min(dy, m_cy) : m_cy;
  const BOOL ok = AlphaBlend(hdc, x, y, w, h, memory, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(scratch);
  return ok != FALSE;
}

// Lays an image of another list over slot `to`, shifted by dx and dy. Transparent pixels are
// skipped and keep what is there, so the slot has to be filled beforehand and a second copy lands
// on top of the first.
void ImageList::CopyImage(int to, const ImageList& from, int index, int dx, int dy) {
  auto image = bitmapOf(m_image);
  auto mask = bitmapOf(m_mask);
  std::lock_guard<std::recursive_mutex> guard(image->lock);
  for (int y = 0; y < from.m_cy; ++y) {
    for (int x = 0; x < from.m_cx; ++x) {
      const int tx = dx + x, ty = dy + y;
      // Clipping to the cell matters beyond the picture itself: in slot 1, a tx of -1 would write
      // into the last column of slot 0.
      if (tx < 0 || ty < 0 || tx >= m_cx || ty >= m_cy) continue;
      bool transparent = false;
      const uint32_t pixel = from.Pixel(index, x, y, &transparent);
      if (transparent) continue;
      image->View().Row(ty)[to * m_cx + tx] = pixel;
      if (mask) mask->View().Row(ty)[to * m_cx + tx] = 0;
    }
  }
}

namespace {

// Holds the list by shared pointer, so a call that has looked it up can finish even if the handle
// is freed meanwhile.
class ImageListHandle : public KernelObject {
 public:
  explicit ImageListHandle(std::shared_ptr<ImageList> list) : list(std::move(list)) {}
  std::shared_ptr<ImageList> list;
};

}  // namespace

std::shared_ptr<ImageList> LookupImageList(HIMAGELIST himl) {
  auto handle = LookupHandleAs<ImageListHandle>(himl);
  return handle ? handle->list : nullptr;
}

HIMAGELIST RegisterImageList(std::shared_ptr<ImageList> list) {
  return static_cast<HIMAGELIST>(AllocHandle(std::make_shared<ImageListHandle>(std::move(list))));
}

}  // namespace vyn

using vyn::ImageList;
using vyn::LookupImageList;

namespace {

// Sets the last error for a bad handle; callers then return their own failure value.
std::shared_ptr<ImageList> listOrFail(HIMAGELIST himl) {
  auto list = LookupImageList(himl);
  if (!list) SetLastError(ERROR_INVALID_HANDLE);
  return list;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  if (cx <= 0 || cy <= 0 || cInitial < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_shared<ImageList>(cx, cy, flags, cGrow);
  // Room for at least one image, so the bitmaps exist from the start even with cInitial 0.
  if (!list->Reserve(std::max(cInitial, 1))) return nullptr;
  return vyn::RegisterImageList(list);
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  // The lookup makes sure that the handle is an image list, so a handle of another kind is not
  // freed here.
  if (!LookupImageList(himl)) return FALSE;
  return vyn::FreeHandle(himl) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  auto list = listOrFail(himl);
  return list ? list->Count() : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount) {
  auto list = listOrFail(himl);
  return list && list->SetCount(static_cast<int>(uNewCount)) ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  auto list = listOrFail(himl);
  return list ? list->Add(hbmImage, {hbmMask, false, 0}) : -1;
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  auto list = listOrFail(himl);
  // The key colour is converted to the bitmap's pixel layout without its top byte, the form in
  // which Store compares it.
  return list ? list->Add(hbmImage, {nullptr, true, vyn::gdi::PixelFromColor(crMask) & 0x00FFFFFF}) : -1;
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
  auto list = listOrFail(himl);
  return list && list->Replace(i, hbmImage, {hbmMask, false, 0}) ? TRUE : FALSE;
}

// With i = -1 the icon is appended and its new index returned; otherwise image i is replaced and i
// returned.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  auto list = listOrFail(himl);
  if (!list || i < -1 || i >= list->Count()) return -1;
  SIZE size{};
  POINT hotSpot{};
  // Serves as the check that hicon is valid; the size is not needed, as DrawIconEx scales the icon
  // to the list's size.
  if (!vyn::IconGeometry(hicon, size, hotSpot)) return -1;
  // The icon's colours drawn opaque, and its mask (white where it is transparent).
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP colors = CreateCompatibleBitmap(screen, list->Width(), list->Height());
  HBITMAP mask = CreateCompatibleBitmap(screen, list->Width(), list->Height());
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, colors);
  DrawIconEx(dc, 0, 0, hicon, list->Width(), list->Height(), 0, nullptr, DI_IMAGE);
  // Selecting the mask also takes colors out of the context, and restoring the old bitmap below
  // releases the mask, so both can be read and deleted.
  SelectObject(dc, mask);
  DrawIconEx(dc, 0, 0, hicon, list->Width(), list->Height(), 0, nullptr, DI_MASK);
  SelectObject(dc, old);
  DeleteDC(dc);
  int index = i;
  if (i == -1) {
    index = list->Add(colors, {mask, false, 0});
  } else if (!list->Replace(i, colors, {mask, false, 0})) {
    index = -1;
  }
  DeleteObject(colors);
  DeleteObject(mask);
  return index;
}

HIMAGELIST ImageList_LoadImage(HINSTANCE hi, LPCTSTR lpbmp, int cx, int cGrow, COLORREF crMask, UINT uType, UINT) {
  if (uType != IMAGE_BITMAP || cx <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP bitmap = LoadBitmapW(hi, lpbmp);
  if (!bitmap) return nullptr;
  BITMAP bm{};
  GetObjectW(bitmap, sizeof(bm), &bm);
  // The bitmap's height becomes the image height and cx cuts it into images: 64 x 16 with cx 16
  // gives four. A crMask of CLR_NONE makes a list without a mask.
  HIMAGELIST himl = ImageList_Create(cx, bm.bmHeight, ILC_COLOR32 | (crMask != CLR_NONE ? ILC_MASK : 0), 0, cGrow);
  if (himl) {
    if (crMask != CLR_NONE) ImageList_AddMasked(himl, bitmap, crMask);
    else ImageList_Add(himl, bitmap, nullptr);
  }
  // The list holds its own copy of the pixels, so the loaded bitmap can go.
  DeleteObject(bitmap);
  return himl;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  auto list = listOrFail(himl);
  return list && list->Remove(i) ? TRUE : FALSE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  auto list = listOrFail(himl);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->Width();
  *cy = list->Height();
  return TRUE;
}

// Empties the list even when the size given is the one it already has.
BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  auto list = listOrFail(himl);
  if (!list || cx <= 0 || cy <= 0) return FALSE;
  list->Resize(cx, cy);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  auto list = listOrFail(himl);
  if (!list) return CLR_NONE;
  const COLORREF previous = list->Background();
  list->SetBackground(clrBk);
  return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  auto list = listOrFail(himl);
  return list ? list->Background() : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
  auto list = listOrFail(himl);
  return list && list->SetOverlay(iImage, iOverlay) ? TRUE : FALSE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  // The zero extents draw the whole image; CLR_DEFAULT stands for the list's background and, when
  // blending, the highlight colour.
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT fStyle) {
  auto list = listOrFail(himl);
  return list && list->Draw(i, hdcDst, x, y, dx, dy, rgbBk, rgbFg, fStyle) ? TRUE : FALSE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo) {
  auto list = listOrFail(himl);
  // The rectangle marks the image inside the strip: image 2 at a width of 16 spans x 32 to 48. The
  // bitmaps belong to the list, so the caller must not delete them.
  if (!list || !pImageInfo || i < 0 || i >= list->Count()) return FALSE;
  *pImageInfo = IMAGEINFO{list->ImageBitmap(), list->MaskBitmap(), 0, 0,
                          RECT{i * list->Width(), 0, (i + 1) * list->Width(), list->Height()}};
  return TRUE;
}

HIMAGELIST ImageList_Merge(HIMAGELIST himl1, int i1, HIMAGELIST himl2, int i2, int dx, int dy) {
  auto first = listOrFail(himl1), second = listOrFail(himl2);
  if (!first || !second || i1 < 0 || i1 >= first->Count() || i2 < 0 || i2 >= second->Count()) return nullptr;
  // The result covers both images, also with negative offsets. Two 16 x 16 images with dx -4 and
  // dy 8 give left -4 and top 0, so 20 x 24, with the first at (4, 0) and the second at (0, 8).
  const int left = std::min(0, dx), top = std::min(0, dy);
  const int cx = std::max(first->Width(), dx + second->Width()) - left;
  const int cy = std::max(first->Height(), dy + second->Height()) - top;
  auto merged = std::make_shared<ImageList>(cx, cy, ILC_MASK | ILC_COLOR32, 1);
  if (!merged->SetCount(1)) return nullptr;
  // SetCount made the image opaque black; it has to be transparent wherever neither source covers
  // it.
  merged->Fill(0, 0, true);
  merged->CopyImage(0, *first, i1, -left, -top);
  merged->CopyImage(0, *second, i2, dx - left, dy - top);
  return vyn::RegisterImageList(merged);
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  auto list = listOrFail(himl);
  if (!list) return nullptr;
  // The copy gets a mask even if the original has none; CopyImage then marks the copied pixels as
  // opaque.
  auto copy = std::make_shared<ImageList>(list->Width(), list->Height(), list->Flags() | ILC_MASK, 1);
  if (!copy->SetCount(list->Count())) return nullptr;
  for (int i = 0; i < list->Count(); ++i) {
    copy->Fill(i, 0, true);
    copy->CopyImage(i, *list, i, 0, 0);
  }
  copy->SetBackground(list->Background());
  // Comes after SetCount, as SetOverlay refuses images beyond the count. Unused slots pass on
  // their -1.
  for (int overlay = 1; overlay <= 15; ++overlay) copy->SetOverlay(list->Overlay(overlay), overlay);
  return vyn::RegisterImageList(copy);
}

/*
 * Tests image lists by drawing them and reading pixels back, from masks and background colours to
 * overlays, blending, merging, icons, resources and drag images. Most tests share the small strip
 * from twoImages, whose green corner makes a transparent pixel easy to spot, and draw it onto a
 * Canvas filled with a contrasting colour. Bitmaps stay the caller's after being added, so the
 * tests delete them themselves, separately from the lists. The last test needs a window on the
 * display, because it checks the dragged image in screen pixels and the window's own pixels once
 * the image has gone.
 */
#include <gtest/gtest.h>

#include "data/resource_ids.h"
#include "platform/afx_listctrl.h"
#include "platform/kernel_module.h"
#include "uictl_lv_util.h"

using uictl_lv::Canvas;
using uictl_lv::ColorBitmap;
using uictl_lv::MonoBitmap;

namespace {

constexpr COLORREF R = RGB(255, 0, 0);
constexpr COLORREF G = RGB(0, 255, 0);
constexpr COLORREF B = RGB(0, 0, 255);
constexpr COLORREF K = RGB(0, 0, 0);
constexpr COLORREF W = RGB(255, 255, 255);
constexpr COLORREF Y = RGB(255, 255, 0);

// Two 3 x 2 images side by side: the first red with a green corner, the second all blue.
HBITMAP twoImages() { return ColorBitmap(6, 2, {G, R, R, B, B, B,  //
                                                R, R, R, B, B, B}); }

// Reads n pixels of line y starting at x = from, left to right, to compare a drawn image line with
// a colour list in one check.
std::vector<COLORREF> row(const Canvas& c, int y, int from, int n) {
  std::vector<COLORREF> out;
  for (int x = from; x < from + n; ++x) out.push_back(c.at(x, y));
  return out;
}

TEST(UiCtlLvImageList, AddCutsTheStripAndTheMaskDecidesWhatIsDrawn) {
  // Room for one image at first, growing by one, so adding the strip of two also makes the list
  // grow.
  HIMAGELIST list = ImageList_Create(3, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
  ASSERT_NE(list, nullptr);
  HBITMAP image = twoImages();
  // Mask: the green corner and the second image's middle column are transparent.
  HBITMAP mask = MonoBitmap({"#...#.",  //
                             "......"});
  // The bitmap is 6 wide and an image 3, so two images result; the return value is the index of
  // the first.
  EXPECT_EQ(ImageList_Add(list, image, mask), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(cy, 2);

  // One way of drawing an image and the two pixel lines it must give. Y in an expected line means
  // that the canvas shows through. In the second image the mask's '#' at x = 4 falls on column 4 -
  // 3 = 1, hence {B, Y, B}.
  struct Case {
    const char* name;
    int index;
    UINT style;
    COLORREF background;  // the list's background colour
    std::vector<COLORREF> top, bottom;
  } cases[] = {
      {"transparent", 0, ILD_TRANSPARENT, CLR_NONE, {Y, R, R}, {R, R, R}},
      {"normal without background is transparent", 0, ILD_NORMAL, CLR_NONE, {Y, R, R}, {R, R, R}},
      {"normal fills the mask with the background", 0, ILD_NORMAL, W, {W, R, R}, {R, R, R}},
      {"transparent ignores the background", 0, ILD_TRANSPARENT, W, {Y, R, R}, {R, R, R}},
      {"mask only", 0, ILD_MASK, CLR_NONE, {W, K, K}, {K, K, K}},
      {"second image", 1, ILD_TRANSPARENT, CLR_NONE, {B, Y, B}, {B, B, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageList_SetBkColor(list, c.background);
    // The canvas is one pixel larger on each side than the 3 x 2 image drawn at (1, 1), so drawing
    // past the edges would show in the border.
    Canvas canvas(5, 4, Y);
    ASSERT_TRUE(ImageList_Draw(list, c.index, canvas.dc(), 1, 1, c.style));
    EXPECT_EQ(row(canvas, 1, 1, 3), c.top);
    EXPECT_EQ(row(canvas, 2, 1, 3), c.bottom);
    EXPECT_EQ(canvas.at(0, 1), Y);  // nothing outside the image
    EXPECT_EQ(canvas.at(4, 2), Y);
  }
  // Holds because the last case in the table sets CLR_NONE; a new case at the end with another
  // background would change it.
  EXPECT_EQ(ImageList_GetBkColor(list), CLR_NONE);
  Canvas unused(1, 1, Y);
  // Two images have the indexes 0 and 1, so 2 is refused.
  EXPECT_FALSE(ImageList_Draw(list, 2, unused.dc(), 0, 0, ILD_NORMAL));
  DeleteObject(image);
  DeleteObject(mask);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));  // a stale handle is refused
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST(UiCtlLvImageList, AddMaskedMakesTheKeyColourTransparentAndTheMaskReadsBack) {
  HIMAGELIST list = ImageList_Create(3, 2, ILC_COLOR32 | ILC_MASK, 0, 4);
  HBITMAP image = twoImages();
  EXPECT_EQ(ImageList_AddMasked(list, image, G), 0);
  IMAGEINFO info{};
  // Image 1 starts at x = 3: the images lie side by side in the list's bitmap, which the pixel
  // reads below depend on.
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_EQ(info.rcImage.left, 3);
  EXPECT_EQ(info.rcImage.right, 6);
  EXPECT_EQ(info.rcImage.bottom, 2);
  ASSERT_NE(info.hbmMask, nullptr);
  // The list's own mask bitmap: white where transparent, black elsewhere; the image bitmap
  // holds black under the mask.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The first SelectObject returns the DC's original bitmap. It is kept and put back before
  // DeleteDC, so that the list's bitmaps aren't selected in a DC when the list is destroyed.
  HGDIOBJ old = SelectObject(dc, info.hbmMask);
  EXPECT_EQ(GetPixel(dc, 0, 0), W);
  EXPECT_EQ(GetPixel(dc, 1, 0), K);
  EXPECT_EQ(GetPixel(dc, 0, 1), K);
  // Pixel 4 is the middle of the second image. It is blue, not the key colour green, so it stays
  // opaque.
  EXPECT_EQ(GetPixel(dc, 4, 0), K);
  SelectObject(dc, info.hbmImage);
  EXPECT_EQ(GetPixel(dc, 0, 0), K);
  EXPECT_EQ(GetPixel(dc, 1, 0), R);
  EXPECT_EQ(GetPixel(dc, 3, 1), B);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  // Just the source bitmap is deleted here; hbmImage and hbmMask belong to the list and go with
  // it.
  DeleteObject(image);
  ImageList_Destroy(list);
}

TEST(UiCtlLvImageList, ImagesAreReplacedRemovedCountedAndOverlaid) {
  HIMAGELIST list = ImageList_Create(3, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP image = twoImages();
  ImageList_Add(list, image, nullptr);  // no mask: every pixel opaque
  ImageList_Add(list, image, nullptr);  // grows past the initial size
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  HBITMAP yellow = ColorBitmap(3, 2, {Y, Y, Y, Y, Y, Y});
  // Index 1 is the blue image. Replacing keeps the count at 4, which is why index 4 is out of
  // range in the next call.
  EXPECT_TRUE(ImageList_Replace(list, 1, yellow, nullptr));
  EXPECT_FALSE(ImageList_Replace(list, 4, yellow, nullptr));
  EXPECT_TRUE(ImageList_Remove(list, 0));  // the others move down
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  {
    Canvas canvas(3, 2, W);
    // After the removal of image 0 the yellow one moved from index 1 to 0, so it is what gets
    // drawn.
    ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.at(0, 0), Y);
  }
  // Overlay 1 is image 2 (red with green corner) masked by a key colour list.
  HIMAGELIST over = ImageList_Create(3, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP spot = ColorBitmap(3, 2, {W, W, G, W, W, W});
  ImageList_Add(over, yellow, nullptr);
  // With white as the key colour, the one opaque pixel left in this image is the green one at (2,
  // 0).
  ImageList_AddMasked(over, spot, W);
  // Registers the image at index 1 as overlay number 1. The two numbers are separate; overlay
  // number 16 is outside the permitted range and fails.
  ASSERT_TRUE(ImageList_SetOverlayImage(over, 1, 1));
  EXPECT_FALSE(ImageList_SetOverlayImage(over, 1, 16));
  {
    Canvas canvas(3, 2, W);
    // INDEXTOOVERLAYMASK puts the overlay number into the draw style, so image 0 and the overlay
    // are drawn in one call.
    ImageList_Draw(over, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    EXPECT_EQ(canvas.at(2, 0), G);  // the overlay's opaque pixel
    EXPECT_EQ(canvas.at(0, 0), Y);  // the image under its transparent ones
  }
  // The count goes from 3 to 1, dropping the images at the end.
  EXPECT_TRUE(ImageList_SetImageCount(list, 1));
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  EXPECT_TRUE(ImageList_RemoveAll(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  DeleteObject(image);
  DeleteObject(yellow);
  DeleteObject(spot);
  ImageList_Destroy(list);
  ImageList_Destroy(over);
}

TEST(UiCtlLvImageList, SelectedBlendsWithTheHighlightAndMergeCombinesTwoImages) {
  HIMAGELIST list = ImageList_Create(1, 1, ILC_COLOR32, 1, 1);
  HBITMAP white = ColorBitmap(1, 1, {W});
  ImageList_Add(list, white, nullptr);
  Canvas canvas(1, 1, K);
  // The zero sizes mean the full image. Black is passed as the foreground colour to blend with, so
  // a white channel gives (255 + 0) / 2 = 127 in whole numbers.
  ImageList_DrawEx(list, 0, canvas.dc(), 0, 0, 0, 0, CLR_NONE, RGB(0, 0, 0), ILD_BLEND50);
  EXPECT_EQ(canvas.at(0, 0), RGB(127, 127, 127));

  HIMAGELIST a = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP red = ColorBitmap(2, 1, {R, R});
  ImageList_Add(a, red, nullptr);
  // The second image is placed 2 pixels to the right, so the result is 2 + 1 = 3 wide, red, red,
  // white. Merging makes a new list, which has to be destroyed along with its two sources.
  HIMAGELIST merged = ImageList_Merge(a, 0, list, 0, 2, 0);
  ASSERT_NE(merged, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(merged, &cx, &cy);
  EXPECT_EQ(cx, 3);
  Canvas out(3, 1, B);
  ImageList_Draw(merged, 0, out.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(row(out, 0, 0, 3), (std::vector<COLORREF>{R, R, W}));
  for (HIMAGELIST l : {list, a, merged}) ImageList_Destroy(l);
  DeleteObject(white);
  DeleteObject(red);
}

TEST(UiCtlLvImageList, IconsAndBitmapResourcesBecomeImages) {
  HMODULE module = LoadLibraryW(u"RESOURCELIBA.DLL");
  ASSERT_NE(module, nullptr);
  // An icon in the list draws as the icon itself does.
  HICON icon = LoadIconW(module, MAKEINTRESOURCEW(IDI_SAMPLE));
  ASSERT_NE(icon, nullptr);
  HIMAGELIST list = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1);
  EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
  // Replacing at index 0 keeps the count at 1, while index 3 has no image and gives -1. The icon
  // comes from LoadIconW and is shared, so the test doesn't destroy it.
  EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 3, icon), -1);
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  // Both canvases leave a one-pixel border round the 32 x 32 icon, and the loop compares that too.
  // ASSERT_EQ stops at the first differing pixel instead of reporting up to 34 * 34 = 1156 of
  // them.
  Canvas direct(34, 34, Y), listed(34, 34, Y);
  DrawIconEx(direct.dc(), 1, 1, icon, 32, 32, 0, nullptr, DI_NORMAL);
  ImageList_Draw(list, 0, listed.dc(), 1, 1, ILD_TRANSPARENT);
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < 34; ++x) ASSERT_EQ(listed.at(x, y), direct.at(x, y)) << x << "," << y;
  ImageList_Destroy(list);

  // The 2 x 2 bitmap (red, white above blue, green) cut into two 1-pixel images; white is
  // the mask colour.
  list = ImageList_LoadBitmap(module, MAKEINTRESOURCEW(IDB_SAMPLE), 1, 1, W);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  Canvas canvas(1, 2, Y);
  // Image 1 is the right column, white above green. White is masked, so the yellow canvas stays
  // visible at the top and green appears below.
  ImageList_Draw(list, 1, canvas.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.at(0, 0), Y);
  EXPECT_EQ(canvas.at(0, 1), G);
  ImageList_Destroy(list);
  // The id names a bitmap, so asking for it as an icon finds nothing; nor does the unknown id 999.
  EXPECT_EQ(ImageList_LoadImage(module, MAKEINTRESOURCEW(IDB_SAMPLE), 1, 1, W, IMAGE_ICON, 0), nullptr);
  EXPECT_EQ(ImageList_LoadBitmap(module, MAKEINTRESOURCEW(999), 1, 1, W), nullptr);

  // The framework's list takes the bitmap through the resource chain.
  CImageList framework;
  ASSERT_TRUE(framework.Create(IDB_SAMPLE, 1, 1, CLR_NONE));
  EXPECT_EQ(framework.GetImageCount(), 2);
  CImageList missing;
  EXPECT_FALSE(missing.Create(999u, 1, 1, W));
  // The module is released last because the framework's lookup by id above still needs its
  // resources.
  FreeLibrary(module);
}

class UiCtlLvDragImage : public uictl_lv::HeadlessDisplay {};

TEST_F(UiCtlLvDragImage, FollowsThePointerOverAWindowAndLeavesItsPixelsBehind) {
  // Fills the window with a known colour, so a pixel that turns blue again shows that the drag
  // image has been taken off. It is passed to MakeWindow by address and therefore has to outlive
  // the window, which is destroyed at the end of the test.
  uiwin_test::Handler paintBlue = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      HBRUSH brush = CreateSolidBrush(B);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      EndPaint(h, &ps);
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  };
  HWND target = uiwin_test::MakeWindow(&paintBlue, WS_POPUP | WS_VISIBLE, {50, 50, 250, 200});
  UpdateWindow(target);
  HIMAGELIST list = ImageList_Create(3, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP image = twoImages();
  ImageList_AddMasked(list, image, G);

  // The hot spot (1, 1) is the image pixel held at the pointer, so the image's corner lies one
  // pixel up and left of it.
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 1, 1));
  ASSERT_TRUE(ImageList_DragEnter(target, 20, 30));  // hot spot at (70, 80) on the screen
  uiwin_test::Drain();
  // The window starts at (50, 50), and the popup has no border, so (20, 30) in it is (70, 80) on
  // the screen. That shows image pixel (1, 1), red; the corner at (69, 79) is the masked one.
  EXPECT_EQ(vyn::FramePixel(70, 80), R);
  EXPECT_EQ(vyn::FramePixel(69, 79), B);  // transparent corner shows the window
  // The pointer passes through the image to the window under it.
  POINT hot{70, 80};
  EXPECT_EQ(WindowFromPoint(hot), target);

  ASSERT_TRUE(ImageList_DragMove(60, 30));
  uiwin_test::Drain();
  // The move from x = 20 to 60 takes the hot spot to 50 + 60 = 110. The old place must show the
  // window again.
  EXPECT_EQ(vyn::FramePixel(70, 80), B);
  EXPECT_EQ(vyn::FramePixel(110, 80), R);
  POINT at{}, spot{};
  EXPECT_NE(ImageList_GetDragImage(&at, &spot), nullptr);
  EXPECT_EQ(at.x, 60);
  EXPECT_EQ(spot.y, 1);

  // Hiding and showing leave the drag running, and the pixels are checked straight after the
  // calls.
  ASSERT_TRUE(ImageList_DragShowNolock(FALSE));
  EXPECT_EQ(vyn::FramePixel(110, 80), B);
  ASSERT_TRUE(ImageList_DragShowNolock(TRUE));
  EXPECT_EQ(vyn::FramePixel(110, 80), R);
  ASSERT_TRUE(ImageList_DragLeave(target));
  EXPECT_EQ(vyn::FramePixel(110, 80), B);
  ImageList_EndDrag();
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  // Once the drag has ended there is no image to move, so the call fails.
  EXPECT_FALSE(ImageList_DragMove(1, 1));
  DeleteObject(image);
  ImageList_Destroy(list);
  DestroyWindow(target);
}

}  // namespace

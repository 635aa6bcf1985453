// Device contexts over surfaces and memory bitmaps: state, objects, origins, FillRect.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui_gdi.h"
#include "uigdi_util.h"

namespace {

using uigdi::MemDc;

TEST(UiGdiDc, SurfaceContextDrawsAtItsOriginInsideItsClip) {
  auto surface = std::make_shared<vyn::Surface>(40, 30);
  // The clip rectangle is given in surface coordinates, while drawing calls use logical ones
  // counted from the origin (10, 5).
  HDC dc = vyn::CreateSurfaceDC(surface, {10, 5}, RECT{10, 5, 30, 20});
  ASSERT_NE(dc, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // This rectangle reaches beyond the surface on every side, so the clip alone decides what gets
  // painted.
  const RECT everything{-100, -100, 100, 100};
  EXPECT_TRUE(FillRect(dc, &everything, red));
  // Only the clip rectangle is painted.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 5 && y < 20;
      ASSERT_EQ(surface->GetPixel(x, y), inside ? RGB(255, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
    }
  // Logical (0, 0) is the surface's (10, 5); right and bottom are excluded.
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT small{0, 0, 2, 3};
  FillRect(dc, &small, blue);
  EXPECT_EQ(surface->GetPixel(10, 5), RGB(0, 0, 255));
  EXPECT_EQ(surface->GetPixel(11, 7), RGB(0, 0, 255));
  EXPECT_EQ(surface->GetPixel(12, 5), RGB(255, 0, 0));
  EXPECT_EQ(surface->GetPixel(10, 8), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  // Logical (-1, 0) is surface (9, 5). That pixel exists, but it lies one column left of the clip,
  // and reading is limited like drawing.
  EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);  // outside the clip
  EXPECT_TRUE(vyn::ReleaseSurfaceDC(dc));
  // The first release makes the handle stale: a second release fails, and so does a read through
  // it.
  EXPECT_FALSE(vyn::ReleaseSurfaceDC(dc));
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(UiGdiDc, HandlesAreTableValuesAndStale) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  // The values must fit in 32 bits, so that a handle survives being stored in a 32-bit integer,
  // and must be at least 0x10000, clear of small integers. HandleToULong cuts off the upper half,
  // so the second check looks at the full pointer value.
  for (void* h : {static_cast<void*>(dc), static_cast<void*>(pen), GetStockObject(WHITE_BRUSH)}) {
    EXPECT_GE(HandleToULong(h), 0x10000u);
    EXPECT_LE(reinterpret_cast<ULONG_PTR>(h), 0xFFFFFFFFu);
  }
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  // A deleted handle has to be recognised as dead, both on a second delete and when its type is
  // asked for.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(GetStockObject(99), nullptr);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(UiGdiDc, ObjectsDescribeThemselves) {
  HPEN pen = CreatePen(PS_DOT, 3, RGB(10, 20, 30));
  LOGPEN lp{};
  // With a null buffer GetObject only reports the size needed.
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
  EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), static_cast<int>(sizeof(LOGPEN)));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(10, 20, 30));
  // A buffer one byte too small yields 0 and not a shortened structure.
  EXPECT_EQ(GetObject(pen, sizeof(lp) - 1, &lp), 0);

  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(5, 6, 7));
  LOGBRUSH lb{};
  GetObject(hatch, sizeof(lb), &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(lb.lbColor, RGB(5, 6, 7));
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  // 17 is no hatch style, so no brush is created.
  EXPECT_EQ(CreateHatchBrush(17, 0), nullptr);

  HBITMAP bitmap = CreateBitmap(17, 3, 1, 1, nullptr);
  BITMAP bm{};
  GetObject(bitmap, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 17);
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // 17 pixels of one bit need 3 bytes, which round up to the even number 4.
  EXPECT_EQ(bm.bmWidthBytes, 4);  // rows padded to 16 bits
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(bitmap)})
    DeleteObject(h);
}

TEST(UiGdiDc, SelectObjectSwapsAndSaveRestoreDcNest) {
  MemDc dc(4, 4);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), static_cast<HGDIOBJ>(dc.Bitmap()));
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 1, 1));
  // SelectObject returns the object it replaces, which is how a caller can put the old one back.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));

  // Levels count from 1. The calls after it change one piece of each kind of state, namely object,
  // colour, mode, origin and clip, so that the final restore can be checked for all of them.
  const int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetTextColor(dc, RGB(9, 9, 9));
  SetBkMode(dc, TRANSPARENT);
  SetViewportOrgEx(dc, 3, 4, nullptr);
  IntersectClipRect(dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(dc), 2);
  SetROP2(dc, R2_XORPEN);
  // -1 undoes the most recent save only: the drawing mode returns to R2_COPYPEN while the text
  // colour set before that save stays.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
  // A positive number returns to the state saved at that level and drops it from the stack, so the
  // same level cannot be restored twice.
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing left to restore
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), static_cast<HGDIOBJ>(pen));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  POINT org{};
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(org.y, 0);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The clip is the full 4 x 4 bitmap again and no longer the 1 x 1 intersection.
  EXPECT_EQ(box.right, 4);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(UiGdiDc, ViewportAndWindowOriginsMoveDrawing) {
  MemDc dc(10, 10);
  SetViewportOrgEx(dc, 5, 5, nullptr);
  SetWindowOrgEx(dc, 2, 1, nullptr);
  // Device = logical - window origin + viewport origin: x is 2 - 2 + 5 = 5 and y is 1 - 1 + 5 = 5.
  POINT p{2, 1};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 2);
  // One logical pixel at (2, 1), so exactly one device pixel at (5, 5) should turn black.
  const RECT r{2, 1, 3, 2};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Both origins go back to zero so that the reads below address device pixels directly.
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  EXPECT_EQ(uigdi::CountColor(dc, {0, 0, 10, 10}, RGB(0, 0, 0)), 1);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
  // The last argument receives the origin from before the move, so the new one has to be fetched
  // separately.
  OffsetViewportOrgEx(dc, 1, 2, &p);
  GetViewportOrgEx(dc, &p);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
}

TEST(UiGdiDc, CompatibleBitmapOfAFreshMemoryContextIsMonochrome) {
  // A new memory context holds a one-bit bitmap until another is selected, and
  // CreateCompatibleBitmap follows whatever is selected at the time of the call.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP bm{};
  GetObject(mono, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP colour = CreateBitmap(8, 8, 1, 32, nullptr);
  SelectObject(dc, colour);
  HBITMAP second = CreateCompatibleBitmap(dc, 8, 8);
  GetObject(second, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Drawing into a monochrome bitmap keeps black and white only.
  SelectObject(dc, mono);
  // A light grey has no exact match in one bit per pixel and is expected to become white.
  HBRUSH light = CreateSolidBrush(RGB(200, 200, 200));
  const RECT r{0, 0, 8, 8};
  FillRect(dc, &r, light);
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255));
  // mono is still selected, so the context is deleted before the bitmaps; each DeleteObject below
  // is then expected to succeed.
  DeleteDC(dc);
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(mono), static_cast<HGDIOBJ>(colour), static_cast<HGDIOBJ>(second),
                    static_cast<HGDIOBJ>(light)})
    EXPECT_TRUE(DeleteObject(h));
}

TEST(UiGdiDc, DeviceCapsAnswerForTheScreen) {
  MemDc dc(1, 1);
  // The size is set without naming a context, and the resolution queries report it although dc's
  // own bitmap is 1 x 1.
  vyn::SetScreenSize(800, 480);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 480);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHBLT);
  // The setting would outlast this test, so 800 x 600 is left behind for tests that run later in
  // the same process.
  vyn::SetScreenSize(800, 600);
}

}  // namespace

// Blits between contexts: raster operations exact per pixel, stretching, masks, colour keys,
// alpha blending and gradients.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui_gdi.h"
#include "uigdi_util.h"

namespace {

using uigdi::MemDc;

// White doubles as the untouched colour: a fresh surface or MemDc bitmap is expected to read
// white, so a pixel that still has it shows that a blit did not reach it.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// The brush is passed to FillRect and never selected into dc, so it can be deleted as soon as the
// fill returns.
void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

TEST(UiGdiBlit, SrcCopyCopiesEveryPixelToASurface) {
  // Red grows with x and green with y, so a shifted or transposed copy shows up as a wrong colour.
  // The largest values, 4 * 40 = 160 and 3 * 60 = 180, still fit in a channel.
  MemDc src(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(src, x, y, RGB(x * 40, y * 60, 7));
  auto surface = std::make_shared<vyn::Surface>(20, 20);
  // The context's origin adds to the blit's position: logical (4, 5) lands on surface (6, 8),
  // which is what the loop below subtracts.
  HDC dst = vyn::CreateSurfaceDC(surface, {2, 3}, RECT{0, 0, 20, 20});
  EXPECT_TRUE(BitBlt(dst, 4, 5, 5, 4, src, 0, 0, SRCCOPY));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const int sx = x - 6, sy = y - 8;
      const bool inside = sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
      ASSERT_EQ(surface->GetPixel(x, y), inside ? RGB(sx * 40, sy * 60, 7) : kWhite) << x << "," << y;
    }
  // A source rectangle partly outside the source copies only what exists.
  EXPECT_TRUE(BitBlt(dst, 0, 0, 3, 3, src, 3, 2, SRCCOPY));
  // Logical (0, 0) is surface (2, 3) and receives source pixel (3, 2): red 3 * 40 = 120, green 2 *
  // 60 = 120.
  EXPECT_EQ(surface->GetPixel(2, 3), RGB(120, 120, 7));
  EXPECT_EQ(surface->GetPixel(4, 3), kWhite);  // source column 5 does not exist
  vyn::ReleaseSurfaceDC(dst);
}

TEST(UiGdiBlit, TernaryOperationsAreExactPerPixel) {
  // A COLORREF keeps red in its low byte, and the operations work on bits, so the same numbers
  // serve as colours and as operands of the expected expressions. S ^ D, for example, is 0xBDE8F0.
  // The 0xFFFFFF masks remove the high byte that ~ sets, which is not part of a colour.
  const DWORD P = 0xF00F55, S = 0x3CAA0F, D = 0x8142FF;  // as 0xBBGGRR colours
  struct Case {
    DWORD rop;
    DWORD expected;
  };
  const Case cases[] = {
      {SRCCOPY, S},
      {SRCPAINT, S | D},
      {SRCAND, S & D},
      {SRCINVERT, S ^ D},
      {SRCERASE, S & (~D & 0xFFFFFF)},
      {NOTSRCCOPY, ~S & 0xFFFFFF},
      {NOTSRCERASE, ~(S | D) & 0xFFFFFF},
      {MERGECOPY, P & S},
      {MERGEPAINT, (~S & 0xFFFFFF) | D},
      {PATCOPY, P},
      {PATPAINT, P | (~S & 0xFFFFFF) | D},
      {PATINVERT, P ^ D},
      {DSTINVERT, ~D & 0xFFFFFF},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
  };
  MemDc src(2, 2);
  fill(src, {0, 0, 2, 2}, S);
  for (const Case& c : cases) {
    // Each operation needs a new destination, because the one before it has overwritten D. The 2 x
    // 2 blit starts at (1, 1) of a 3 x 3 bitmap, so (0, 0) must keep D.
    MemDc dst(3, 3);
    fill(dst, {0, 0, 3, 3}, D);
    HBRUSH brush = CreateSolidBrush(P);
    // The pattern operand P is not an argument of BitBlt; it comes from the brush selected in the
    // destination context.
    SelectObject(dst, brush);
    EXPECT_TRUE(BitBlt(dst, 1, 1, 2, 2, src, 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dst, 1, 1), c.expected) << std::hex << c.rop;
    EXPECT_EQ(GetPixel(dst, 2, 2), c.expected) << std::hex << c.rop;
    EXPECT_EQ(GetPixel(dst, 0, 0), D) << std::hex << c.rop;
    // The brush is taken out of the context before it is deleted, since dst lives until the end of
    // the iteration and would otherwise still hold it.
    SelectObject(dst, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
}

TEST(UiGdiBlit, PatBltUsesTheBrushAndRefusesSourceOperations) {
  MemDc dc(4, 4);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(PatBlt(dc, 3, 3, -2, -2, PATCOPY));  // negative sizes: the rectangle 1..3
  EXPECT_EQ(uigdi::CountColor(dc, {0, 0, 4, 4}, kBlack), 4);
  EXPECT_EQ(GetPixel(dc, 1, 1), kBlack);
  EXPECT_EQ(GetPixel(dc, 3, 3), kWhite);
  // The inversion swaps the two groups: the four black pixels turn white and the twelve white ones
  // turn black.
  EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 4, DSTINVERT));
  EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  // SRCCOPY needs a source and PatBlt has none, so the call must fail.
  EXPECT_FALSE(PatBlt(dc, 0, 0, 4, 4, SRCCOPY));
}

TEST(UiGdiBlit, MonochromeAndColourConvertWithTheContextColours) {
  // The highest bit is the leftmost pixel: 0xA0 is 1010 0000. The second byte pads the row to the
  // 16 bits that CreateBitmap expects.
  const BYTE bits[] = {0xA0, 0};  // one row: white, black, white, black
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  SelectObject(monoDc, mono);
  MemDc colour(4, 1);
  // For a monochrome source the two colours are taken from the destination context, so they are
  // set on colour and not on monoDc.
  SetTextColor(colour, RGB(255, 0, 0));
  SetBkColor(colour, RGB(0, 0, 255));
  BitBlt(colour, 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(colour, 0, 0), RGB(0, 0, 255));  // set bit: background colour
  EXPECT_EQ(GetPixel(colour, 1, 0), RGB(255, 0, 0));  // clear bit: text colour
  // Colour to monochrome: the source's background colour becomes white, the rest black.
  SetBkColor(colour, RGB(255, 0, 0));
  // The row in colour is now blue, red, blue, red, so with red as background the result is black,
  // white, black, white. That is the reverse of the bits mono started with, so a blit that did
  // nothing would fail here.
  BitBlt(monoDc, 0, 0, 4, 1, colour, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(monoDc, 1, 0), kWhite);
  // The context goes first, because mono is still selected in it.
  DeleteDC(monoDc);
  DeleteObject(mono);
}

TEST(UiGdiBlit, StretchBltScalesAndMirrors) {
  MemDc src(2, 1);
  SetPixel(src, 0, 0, RGB(255, 0, 0));
  SetPixel(src, 1, 0, RGB(0, 255, 0));
  MemDc dst(4, 2);
  // Both directions double: destination columns 0 and 1 come from source column 0, columns 2 and 3
  // from source column 1, and both rows from the single source row.
  EXPECT_TRUE(StretchBlt(dst, 0, 0, 4, 2, src, 0, 0, 2, 1, SRCCOPY));
  const COLORREF doubled[] = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 255, 0)};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(GetPixel(dst, x, 0), doubled[x]) << x;
    EXPECT_EQ(GetPixel(dst, x, 1), doubled[x]) << x;
  }
  // A start of 4 with width -4 covers columns 3 down to 0, so source column 0 (red) ends up on the
  // right.
  EXPECT_TRUE(StretchBlt(dst, 4, 0, -4, 1, src, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dst, 3, 0), RGB(255, 0, 0));
}

TEST(UiGdiBlit, MaskBltChoosesTheOperationByTheMask) {
  MemDc src(2, 1);
  fill(src, {0, 0, 2, 1}, RGB(1, 2, 3));
  MemDc dst(2, 1);
  fill(dst, {0, 0, 2, 1}, RGB(9, 9, 9));
  const BYTE maskBits[] = {0x80, 0};  // first pixel set
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
  // MAKEROP4 takes the foreground operation first, used where the mask bit is set, and then the
  // background operation for clear bits.
  EXPECT_TRUE(MaskBlt(dst, 0, 0, 2, 1, src, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029u)));
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(9, 9, 9));  // background operation: keep the destination
  // A mask has to be monochrome, so a 32-bit bitmap of the right size is still refused.
  HBITMAP colour = CreateBitmap(2, 1, 1, 32, nullptr);
  EXPECT_FALSE(MaskBlt(dst, 0, 0, 2, 1, src, 0, 0, colour, 0, 0, SRCCOPY));
  DeleteObject(mask);
  DeleteObject(colour);
}

TEST(UiGdiBlit, TransparentImageSkipsTheKeyColour) {
  MemDc src(3, 1);
  SetPixel(src, 0, 0, RGB(255, 0, 255));
  SetPixel(src, 1, 0, RGB(10, 20, 30));
  SetPixel(src, 2, 0, RGB(255, 0, 255));
  MemDc dst(6, 1);
  fill(dst, {0, 0, 6, 1}, RGB(0, 0, 0));
  // Three source columns stretch over six, so the one column that is not magenta covers
  // destination columns 2 and 3. The others match the key and leave the black fill in place.
  EXPECT_TRUE(TransparentImage(dst, 0, 0, 6, 1, src.Bitmap(), 0, 0, 3, 1, RGB(255, 0, 255)));
  const COLORREF expected[] = {kBlack, kBlack, RGB(10, 20, 30), RGB(10, 20, 30), kBlack, kBlack};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(GetPixel(dst, x, 0), expected[x]) << x;
  fill(dst, {0, 0, 6, 1}, RGB(0, 0, 0));
  EXPECT_TRUE(TransparentBlt(dst, 0, 0, 3, 1, src, 0, 0, 3, 1, RGB(255, 0, 255)));
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dst, 2, 0), kBlack);
  // Without a source bitmap the call must report failure.
  EXPECT_FALSE(TransparentImage(dst, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, 0));
}

TEST(UiGdiBlit, AlphaBlendWithConstantAndPerPixelAlpha) {
  MemDc dst(2, 1);
  fill(dst, {0, 0, 2, 1}, RGB(0, 0, 200));
  MemDc src(1, 1);
  SetPixel(src, 0, 0, RGB(200, 100, 0));
  // The format field is 0, so only the constant alpha of 128 counts. Red gives (200 * 128 + 0 *
  // 127 + 127) / 255 = 100 and blue (0 * 128 + 200 * 127 + 127) / 255 = 100, both rounded down.
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(AlphaBlend(dst, 0, 0, 1, 1, src, 0, 0, 1, 1, half));
  // (s * 128 + d * 127 + 127) / 255 per channel.
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(100, 50, 100));

  // A premultiplied pixel of alpha 0x80 in a DIB section.
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bits, nullptr);
  // A 32-bit BI_RGB pixel lies in memory as blue, green, red, alpha. Premultiplied means that no
  // colour byte may exceed the alpha byte, here 0x80.
  static_cast<BYTE*>(bits)[0] = 0x00;  // blue
  static_cast<BYTE*>(bits)[1] = 0x40;  // green
  static_cast<BYTE*>(bits)[2] = 0x80;  // red
  static_cast<BYTE*>(bits)[3] = 0x80;  // alpha
  HDC dibDc = CreateCompatibleDC(nullptr);
  SelectObject(dibDc, dib);
  // A constant alpha of 255 leaves the pixel's own alpha as the sole weight.
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(dst, 1, 0, 1, 1, dibDc, 0, 0, 1, 1, perPixel));
  // s + d * (255 - 128) / 255: red 128, green 64, blue 200 * 127 / 255 = 100.
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0x80, 0x40, 100));
  DeleteDC(dibDc);
  DeleteObject(dib);
}

TEST(UiGdiBlit, DibSectionsShareTheirBitsBottomUp) {
  BITMAPINFO bi{};
  // A positive height makes the section bottom-up, so the first row in memory is the lowest one on
  // screen.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib);
  SetPixel(dc, 1, 0, RGB(0x11, 0x22, 0x33));  // top row: the second row in memory
  const BYTE* b = static_cast<const BYTE*>(bits);
  // A row is 2 * 4 = 8 bytes, so offset 8 starts the top row and 4 more reach x = 1. The bytes
  // follow as blue, green, red.
  EXPECT_EQ(b[8 + 4], 0x33);
  EXPECT_EQ(b[8 + 5], 0x22);
  EXPECT_EQ(b[8 + 6], 0x11);
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 2);
  bi.bmiHeader.biBitCount = 24;
  // 24 bits per pixel are refused. bits still holds the first section's address at this point, so
  // the next check shows that a failed call clears it.
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(UiGdiBlit, GradientFillInterpolatesAcrossTheRectangle) {
  MemDc dc(5, 2);
  // Vertex channels have 16 bits and the high byte is the visible one: 0xFF00 gives 255. The first
  // vertex is blue, the second red.
  TRIVERTEX v[] = {{0, 0, 0, 0, 0xFF00, 0}, {5, 2, 0xFF00, 0, 0, 0}};
  // The rectangle names its corners by index into v.
  GRADIENT_RECT r{0, 1};
  EXPECT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 4, 1), RGB(255, 0, 0));
  // Columns 0 and 4 show the pure end colours, so column 2 lies halfway at 127.5; the tolerance of
  // 1 accepts either rounding.
  const COLORREF mid = GetPixel(dc, 2, 0);
  EXPECT_NEAR(GetRValue(mid), 127, 1);
  EXPECT_NEAR(GetBValue(mid), 127, 1);
  // Index 7 is past the two vertices, so the call must fail and not read beyond the array.
  GRADIENT_RECT bad{0, 7};
  EXPECT_FALSE(GradientFill(dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

}  // namespace

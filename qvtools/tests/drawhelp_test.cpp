// The drawing and window helpers: their output read back as pixels of a memory context or of
// the headless display, and the records and rectangles they convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "MsgBoxTesting.h"
#include "QvUiTesting.h"
#include "data/drawhelp_ids.h"
#include "qvtools/QV_DebugApp.h"
#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_GdiRecords.h"
#include "qvtools/QV_ImageList.h"
#include "qvtools/QV_WndHelp.h"

// Rectangles in failure messages.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

// Ink() counts every pixel that differs from kPaper, so partly covered glyph edges are ink as well
// as pure kInk.
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

// A white memory context of 200 x 100 pixels drawing black text. Its pixels are read from the
// DIB section's bits, because GetPixel answers CLR_INVALID outside the context's clip region.
class DrawHelpTest : public ::testing::Test {
 protected:
  // At 32 bits a pixel a row takes 200 x 4 = 800 bytes without padding. At() relies on that
  // stride, so a change of colour depth must change At() too.
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  void SetUp() override {
    ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down: row 0 in memory is the top row, and At() can
    // index by y without flipping it.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    // The pixel memory belongs to the DIB section, so m_bits is valid only as long as m_bitmap
    // holds the handle.
    ASSERT_TRUE(m_bitmap.Attach(::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0)));
    m_bits = static_cast<const BYTE*>(bits);
    m_old = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, kWidth, kHeight, kPaper);
    m_dc.SetTextColor(kInk);
    m_dc.SetBkMode(TRANSPARENT);
    // Measured with the context's initial font. The tests build their row bands from it, so
    // drawing in another font does not fit those bands.
    m_lineHeight = m_dc.GetTextExtent(u"Ag", 2).cy;
  }
  // Members are destroyed in reverse order, m_bitmap before m_dc. The bitmap has to leave the
  // context here, because GDI does not delete a bitmap that is still selected.
  void TearDown() override { m_dc.SelectObject(m_old); }

  COLORREF At(int x, int y) const {
    // A pixel is stored as blue, green, red and an unused byte. For (2, 1) the offset is (200 + 2)
    // * 4 = 808, and RGB() takes the bytes in reverse.
    const BYTE* p = m_bits + (static_cast<size_t>(y) * kWidth + x) * 4;
    return RGB(p[2], p[1], p[0]);
  }
  // The ink's bounding box in the area; empty when there is none.
  CRect Ink(CRect area = CRect(0, 0, kWidth, kHeight)) const {
    // The box starts inside out, so the first ink pixel sets all four sides. Right and bottom are
    // exclusive: a lone pixel at (3, 4) gives (3, 4, 4, 5).
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (At(x, y) == kPaper) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    return box.left == INT_MAX ? CRect(0, 0, 0, 0) : box;
  }
  bool InkInRows(int top, int bottom) const { return !Ink(CRect(0, top, kWidth, bottom)).IsRectEmpty(); }
  // The box of the context's clip region; none when it has no clip region.
  std::optional<CRect> ClipRegionBox() {
    // GetClipRgn copies into a region that must already exist, hence the empty one. It answers 1
    // when there is a clip region and 0 when there is none; an error, -1, also reads as none here.
    CRgn now;
    now.CreateRectRgn(0, 0, 0, 0);
    if (::GetClipRgn(m_dc, now) != 1) return std::nullopt;
    CRect box;
    now.GetRgnBox(&box);
    return box;
  }

  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_old = nullptr;
  const BYTE* m_bits = nullptr;
  int m_lineHeight = 0;
};

TEST_F(DrawHelpTest, BackslashNStartsASecondLine) {
  // The literal holds a backslash and the letter n as two characters, not a newline, which is why
  // the width below is measured over 11 characters.
  DrawTextLinebreak(&m_dc, u"Alpha\\nBeta", CRect(0, 0, 200, 100), DT_LEFT, 0, 0);
  EXPECT_TRUE(InkInRows(0, m_lineHeight));
  EXPECT_TRUE(InkInRows(m_lineHeight, 2 * m_lineHeight));
  EXPECT_FALSE(InkInRows(2 * m_lineHeight, 100));
  // Without the replacement the backslash would show on one line with both words.
  const CRect ink = Ink();
  EXPECT_LT(ink.Width(), m_dc.GetTextExtent(u"Alpha\\nBeta", 11).cx);
}

TEST_F(DrawHelpTest, AWordWiderThanTheRectangleIsSplitInside) {
  // Ten wide letters without a space offer no word boundary within 40 pixels, so ink in the second
  // row shows that the word itself was broken. The ink's right side is exclusive, so 40 is still
  // inside.
  const CRect rect(0, 0, 40, 100);
  DrawTextLinebreak(&m_dc, u"WWWWWWWWWW", rect, DT_LEFT, 0, 1);
  const CRect ink = Ink();
  EXPECT_LE(ink.right, 40);
  EXPECT_TRUE(InkInRows(m_lineHeight, 2 * m_lineHeight));
}

TEST_F(DrawHelpTest, VerticalAlignment) {
  // The rectangle spans rows 10 to 70. With a line height of 16, for example, the expected tops
  // are 10, 10 + (60 - 16) / 2 = 32 and 70 - 16 = 54.
  struct Case {
    UINT align;
    int top;
  } cases[] = {{0, 10}, {DT_VCENTER, 10 + (60 - m_lineHeight) / 2}, {DT_BOTTOM, 70 - m_lineHeight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    // Ink() scans the whole canvas, so the previous case's text has to go first.
    m_dc.FillSolidRect(0, 0, 200, 100, kPaper);
    DrawTextLinebreak(&m_dc, u"Eg", CRect(10, 10, 190, 70), DT_LEFT, c.align, 0);
    const CRect ink = Ink();
    // Glyphs need not fill their line cell, so the ink is only required to lie within the expected
    // line.
    EXPECT_GE(ink.top, c.top);
    EXPECT_LE(ink.bottom, c.top + m_lineHeight);
  }
}

TEST_F(DrawHelpTest, ATallTextIsClippedAndTheContextsClipRegionStays) {
  // The outer region ends at x = 150 while the text rectangle runs to 190. The helper therefore
  // has to clip to both and cannot simply replace the region.
  CRgn outer;
  outer.CreateRectRgn(0, 0, 150, 100);
  m_dc.SelectClipRgn(&outer);
  // Five lines into a rectangle two lines high, the last one reaching past the outer region.
  DrawTextLinebreak(&m_dc, u"one\\ntwo\\nthree\\nfour\\nWWWWWWWWWWWWWWWWWWWW", CRect(10, 10, 190, 30), DT_LEFT,
                    DT_BOTTOM, 0);
  // With bottom alignment the surplus lines run out at the top. Only the long last line reaches
  // beyond x = 140, so ink there identifies it, and the limit of 150 shows that the outer region
  // held during the drawing.
  const CRect ink = Ink();
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 30);
  EXPECT_GT(ink.right, 140) << "the last line sits on the bottom";
  EXPECT_LE(ink.right, 150);
  EXPECT_EQ(ClipRegionBox(), CRect(0, 0, 150, 100));
}

TEST_F(DrawHelpTest, ClipStateSetsAndRestoresTheContextsClipRegion) {
  // The state narrows an existing region instead of replacing it: (50, 0, 180, 30) cut with (0,
  // 10, 100, 100) leaves (50, 10, 100, 30).
  const CRect narrow(50, 0, 180, 30);
  struct Case {
    std::optional<CRect> outer;  // the context's clip region before, if any
    CRect filled;                // what a fill reaches while the state is set
  } cases[] = {{std::nullopt, narrow}, {CRect(0, 10, 100, 100), CRect(50, 10, 100, 30)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outer.has_value());
    CRgn outer;
    if (c.outer) outer.CreateRectRgnIndirect(&*c.outer);
    // A null region removes the clipping altogether, which is the starting point of the first
    // case.
    m_dc.SelectClipRgn(c.outer ? &outer : nullptr);
    {
      CRgn rgn;
      rgn.CreateRectRgnIndirect(&narrow);
      CClipState state(&m_dc, &rgn);
      // Filling the whole canvas makes the effective clip area visible: whatever turned to ink was
      // inside it.
      m_dc.FillSolidRect(0, 0, kWidth, kHeight, kInk);
      EXPECT_EQ(Ink(), c.filled);
      state.Restore();
      EXPECT_EQ(ClipRegionBox(), c.outer);
      state.Restore();  // a second Restore changes nothing
      EXPECT_EQ(ClipRegionBox(), c.outer);
      // After a Restore the same object can be set again. In the second case this 1 x 1 region
      // lies outside the outer one, so the check asks only whether a clip region is present and
      // not for its box.
      rgn.SetRectRgn(0, 0, 1, 1);
      state.Set(&rgn);
      EXPECT_TRUE(ClipRegionBox().has_value());
    }
    EXPECT_EQ(ClipRegionBox(), c.outer) << "the destructor undid the second Set";
    // The clip region has to go before the fill, or the fill would miss the pixels outside it and
    // leave ink for the next case.
    m_dc.SelectClipRgn(nullptr);
    m_dc.FillSolidRect(0, 0, kWidth, kHeight, kPaper);
  }
}

TEST_F(DrawHelpTest, LogicalToDeviceFollowsTheViewportOrigin) {
  // With the origin at (5, 7) each x grows by 5 and each y by 7, so (1, 2, 3, 4) becomes (6, 9, 8,
  // 11) and the point (-5, 10) becomes (0, 17).
  m_dc.SetViewportOrg(5, 7);
  RECT r{1, 2, 3, 4};
  QV_LPtoDP(&m_dc, &r);
  EXPECT_EQ(CRect(r), CRect(6, 9, 8, 11));
  POINT pts[2] = {{0, 0}, {-5, 10}};
  QV_LPtoDP(&m_dc, pts, 2);
  EXPECT_EQ(pts[1].x, 0);
  EXPECT_EQ(pts[1].y, 17);
  EXPECT_EQ(m_dc.GetViewportOrg(), CPoint(5, 7));
  CRgn rgn;
  // Clip regions are in device units, so the helper has to convert: (10, 10, 20, 30) becomes (15,
  // 17, 25, 37). The last two arguments are the right and bottom sides, not a size. Attach hands
  // the new region to rgn, which deletes it.
  rgn.Attach(QV_CreateRectClipRgn(&m_dc, 10, 10, 20, 30));
  CRect box;
  rgn.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(15, 17, 25, 37));
}

TEST_F(DrawHelpTest, RotatedTextIsCentredInTheRectangle) {
  // The font's escapement turns the text; the helper centres it whatever the angle. Along the
  // text the ink is centred closely, across it within the cell's leading and descent.
  const int across = m_lineHeight / 2;
  // The slack swaps axes with the angle: upright text is held to 3 pixels vertically and to half a
  // line horizontally.
  struct Case {
    int angle;
    int slackX, slackY;
    bool upright;  // taller than wide
  } cases[] = {{0, 3, across, false}, {90, across, 3, true}, {180, 3, across, false}, {270, across, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    LOGFONT lf{};
    lf.lfHeight = -14;
    // Escapement counts tenths of a degree, so 90 degrees is 900. The helper gets the angle in
    // whole degrees, and the two must agree.
    lf.lfEscapement = c.angle * 10;
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = m_dc.SelectObject(&font);
    m_dc.FillSolidRect(0, 0, kWidth, kHeight, kPaper);
    // The centre is ((20 + 180) / 2, (0 + 100) / 2) = (100, 50), the point the ink is compared
    // with below.
    CRect rect(20, 0, 180, 100);
    DrawRotatedText(&m_dc, u"HHHHHH", rect, c.angle, 0);
    // The font goes back before the CFont leaves scope at the end of the pass, since a selected
    // font must not be deleted.
    m_dc.SelectObject(old);
    const CRect ink = Ink();
    EXPECT_NEAR(ink.CenterPoint().x, 100, c.slackX) << testing::PrintToString(ink);
    EXPECT_NEAR(ink.CenterPoint().y, 50, c.slackY) << testing::PrintToString(ink);
    EXPECT_EQ(ink.Height() > ink.Width(), c.upright);
    // SetUp chose TRANSPARENT, and the helper has to leave that mode in place.
    EXPECT_EQ(m_dc.GetBkMode(), TRANSPARENT);
  }
}

TEST_F(DrawHelpTest, RotatedTextIsClippedToTheRectangle) {
  // The 20 x 20 rectangle is far too small for the text. Cutting the ink's box with it changes
  // nothing only if no ink lies outside.
  CRect rect(90, 40, 110, 60);
  DrawRotatedText(&m_dc, u"A long line of text", rect, 0, ETO_CLIPPED);
  const CRect ink = Ink();
  EXPECT_FALSE(ink.IsRectEmpty());
  EXPECT_EQ(ink & rect, ink);
}

TEST_F(DrawHelpTest, FrameRingsInTheirPens) {
  RECT r{10, 10, 50, 40};
  const COLORREF grey = RGB(0x81, 0x81, 0x81);
  // A blue ground tells the white ring from untouched pixels, which the fixture's white canvas
  // could not.
  m_dc.FillSolidRect(0, 0, 200, 100, RGB(0, 0, 255));
  // The fourth argument picks the colours: 0 puts white at the left and top and grey at the right
  // and bottom, 1 swaps them. The fifth is the number of rings.
  EXPECT_TRUE(c_GrafikRand(nullptr, m_dc, &r, 0, 2));
  // The frame covers the right and bottom coordinates themselves, unlike a GDI rectangle: its two
  // rings lie at x = 10 and 11 on the left and at 50 and 49 on the right. The blue at x = 12 shows
  // that there is no third ring.
  struct Case {
    int x, y;
    COLORREF colour;
  } raised[] = {{10, 25, kPaper}, {11, 25, kPaper}, {30, 10, kPaper}, {30, 11, kPaper}, {12, 25, RGB(0, 0, 255)},
                {30, 40, grey},   {30, 39, grey},   {50, 25, grey},   {49, 25, grey},   {30, 25, RGB(0, 0, 255)}};
  for (const Case& c : raised) EXPECT_EQ(m_dc.GetPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  EXPECT_TRUE(c_GrafikRand(nullptr, m_dc, &r, 1, 1));
  EXPECT_EQ(m_dc.GetPixel(10, 25), grey);
  EXPECT_EQ(m_dc.GetPixel(50, 25), kPaper);
}

TEST_F(DrawHelpTest, Brushes) {
  // With both other arguments 0 the result is a new solid brush, which the caller has to delete.
  HBRUSH solid = MyBrush(RGB(1, 2, 3), 0, 0);
  LOGBRUSH lb{};
  ASSERT_EQ(::GetObject(solid, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  ::DeleteObject(solid);
  // This call gives the shared stock brush, so it is compared by handle and not deleted.
  EXPECT_EQ(MyBrush(RGB(1, 2, 3), 11, 0), ::GetStockObject(NULL_BRUSH));
  // A third argument of 1 makes the second one a bitmap handle carried in an integer. The pattern
  // brush is a new object for the caller to delete; the fixture keeps the bitmap.
  HBRUSH pattern = MyBrush(0, reinterpret_cast<UINT_PTR>(static_cast<HBITMAP>(m_bitmap)), 1);
  ASSERT_NE(pattern, nullptr);
  ASSERT_EQ(::GetObject(pattern, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
  ::DeleteObject(pattern);
}

TEST_F(DrawHelpTest, ImageListsFromABitmapResourceWithMasks) {
  // Yellow is neither the mask colour nor a colour expected from the images, so a yellow pixel
  // means that nothing was drawn there.
  constexpr COLORREF kYellow = RGB(255, 255, 0);
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  struct Case {
    const char* name;
    std::function<BOOL(QV_CImageList&)> create;
    bool bkNone;
  } cases[] = {
      {"by id", [](QV_CImageList& l) { return l.Create(IDB_DRAWHELP_STRIP, 16, 4, kWhite, ILC_MASK); }, true},
      {"by name", [](QV_CImageList& l) { return l.Create(u"DRAWHELP_STRIP", 16, 4, kWhite, ILC_MASK); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_CImageList list;
    ASSERT_TRUE(c.create(list));
    ASSERT_EQ(list.GetImageCount(), 2);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 15);
    // The background colour is checked only for creation by id. Both lists are then set to
    // CLR_NONE, so that the drawing below starts from the same state.
    if (c.bkNone) {
      EXPECT_EQ(list.GetBkColor(), CLR_NONE);
    }
    list.SetBkColor(CLR_NONE);
    m_dc.FillSolidRect(0, 0, kWidth, kHeight, kYellow);
    ASSERT_TRUE(list.Draw(&m_dc, 0, CPoint(0, 0), ILD_TRANSPARENT));
    ASSERT_TRUE(list.Draw(&m_dc, 1, CPoint(20, 0), ILD_TRANSPARENT));
    // Image 0 covers x 0 to 15 and y 0 to 14. Its masked square begins at (4, 4) and still
    // includes (7, 7), with red again at (3, 4) and (8, 8). Image 1 starts at x = 20, which leaves
    // the gap from 16 yellow.
    const struct {
      int x, y;
      COLORREF colour;
    } pixels[] = {{0, 0, RGB(255, 0, 0)},  {3, 4, RGB(255, 0, 0)},   {4, 4, kYellow},  {7, 7, kYellow},
                  {8, 8, RGB(255, 0, 0)},  {15, 14, RGB(255, 0, 0)}, {16, 0, kYellow}, {0, 15, kYellow},
                  {20, 0, RGB(0, 0, 255)}, {35, 14, RGB(0, 0, 255)}, {20, 15, kYellow}};
    for (const auto& p : pixels) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

TEST(DrawHelpImageList, CreationWithoutTheBitmapAndFromASize) {
  QV_CImageList missing;
  // Success here says only that a list was made; the image count of 0 is what tells a caller that
  // the bitmap was not found.
  EXPECT_TRUE(missing.Create(u"NO_SUCH_BITMAP", 16, 4, CLR_NONE, ILC_MASK)) << "the list exists without its bitmap";
  EXPECT_EQ(missing.GetImageCount(), 0);
  QV_CImageList sized;
  ASSERT_TRUE(sized.Create(CSize(8, 6), ILC_COLOR32, 0, 4));
  int cx = 0, cy = 0;
  ImageList_GetIconSize(sized, &cx, &cy);
  EXPECT_EQ(CSize(cx, cy), CSize(8, 6));
  QV_CImageList none;
  // An image width of 0 is refused and leaves the object without a handle.
  EXPECT_FALSE(none.Create(IDB_DRAWHELP_STRIP, 0, 4, CLR_NONE, ILC_MASK));
  EXPECT_EQ(none.GetSafeHandle(), nullptr);

  // MFC gives the schema 0xFFFF to classes that are not serializable; CreateObject works all the
  // same.
  EXPECT_EQ(RUNTIME_CLASS(QV_CImageList)->m_wSchema, 0xFFFFu);
  // CreateObject returns a new heap object that the caller owns. Deleting it through CObject works
  // because that destructor is virtual.
  std::unique_ptr<CObject> made(RUNTIME_CLASS(QV_CImageList)->CreateObject());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CImageList)));
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "QV_CImageList");
}

TEST(DrawHelpRecords, SixteenBitRectanglesByteExact) {
  // left 10, top -2, right 300, bottom -32768, little-endian 16-bit each.
  BYTE buffer[16] = {0x0A, 0x00, 0xFE, 0xFF, 0x2C, 0x01, 0x00, 0x80, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  // The conversion works in place: 8 bytes grow to 16, so the buffer needs room for a whole RECT
  // and the 0xEE filler is overwritten. The signs must survive: 0xFFFE becomes -2, not 65534.
  c_rechneSmallToRect(buffer);
  RECT wide;
  std::memcpy(&wide, buffer, sizeof wide);
  EXPECT_EQ(CRect(wide), CRect(10, -2, 300, -32768));

  RECT r{10, -2, 70000, -32768};  // 70000 keeps its low 16 bits: 0x1170
  // The small form lands in the first 8 bytes of the same RECT. Nothing is checked about the other
  // 8.
  c_rechneRectToSmall(&r);
  const BYTE expected[8] = {0x0A, 0x00, 0xFE, 0xFF, 0x70, 0x11, 0x00, 0x80};
  EXPECT_EQ(std::memcmp(&r, expected, 8), 0);

  // These values all fit 16 signed bits, both limits included, so the trip there and back loses
  // nothing.
  RECT round{-100, 200, 32767, -32768};
  RECT original = round;
  BYTE trip[16] = {};
  std::memcpy(trip, &round, sizeof round);
  c_rechneRectToSmall(reinterpret_cast<RECT*>(trip));
  c_rechneSmallToRect(trip);
  std::memcpy(&round, trip, sizeof round);
  EXPECT_EQ(CRect(round), CRect(original));
}

TEST(DrawHelpRecords, FontRecordsByteExact) {
  // height -13, width 7, escapement 900, orientation -1, weight 700; italic 1, underline 0,
  // strike-out 1, character set 0xEE, output 3, clip 2, quality 5, pitch and family 0x22;
  // face "Ärial" in Windows-1252, the rest of its 32 bytes zero.
  BYTE record[QV_LOGFONT16_SIZE] = {0xF3, 0xFF, 0x07, 0x00, 0x84, 0x03, 0xFF, 0xFF, 0xBC, 0x02,
                                    0x01, 0x00, 0x01, 0xEE, 0x03, 0x02, 0x05, 0x22, 0xC4, 'r',
                                    'i',  'a',  'l'};
  LOGFONTW wide;
  // The 0xCC fill makes a field that the conversion forgets show up, where zeroed memory could
  // pass for a correct 0.
  std::memset(&wide, 0xCC, sizeof wide);
  c_rechneCopyLogfontTo32Bit(&wide, record);
  EXPECT_EQ(wide.lfHeight, -13);
  EXPECT_EQ(wide.lfWidth, 7);
  EXPECT_EQ(wide.lfEscapement, 900);
  EXPECT_EQ(wide.lfOrientation, -1);
  EXPECT_EQ(wide.lfWeight, 700);
  // The eight single-byte fields follow one another from lfItalic on, so one comparison covers
  // them all.
  const BYTE bytes[8] = {0x01, 0x00, 0x01, 0xEE, 0x03, 0x02, 0x05, 0x22};
  EXPECT_EQ(std::memcmp(&wide.lfItalic, bytes, 8), 0);
  EXPECT_EQ(std::u16string(wide.lfFaceName), u"\u00C4rial");

  wide.lfWeight = 70000;  // keeps its low 16 bits: 0x1170
  // Byte 50 lies 22 bytes into the face name, which starts at 28, so the fill begins at character
  // 11. The five letters and their terminator end at byte 40 and stay intact.
  std::memset(reinterpret_cast<BYTE*>(&wide) + QV_LOGFONT16_SIZE, 0xAB, sizeof wide - QV_LOGFONT16_SIZE);
  c_rechneCopyLogfontTo16Bit(&wide);
  // Bytes 8 and 9 hold the weight, low byte first. The rest of the record must come back as it
  // was, including the zeros after the face name.
  record[8] = 0x70;
  record[9] = 0x11;
  const auto* out = reinterpret_cast<const BYTE*>(&wide);
  EXPECT_EQ(std::vector<BYTE>(out, out + QV_LOGFONT16_SIZE), std::vector<BYTE>(record, record + QV_LOGFONT16_SIZE));
  EXPECT_EQ(out[QV_LOGFONT16_SIZE], 0xAB) << "only the record's 50 bytes are written";

  // A face name that fills all 32 bytes is cut to the 31 characters a description holds.
  std::memset(record + 18, 'x', 32);
  c_rechneCopyLogfontTo32Bit(&wide, record);
  // The description has 32 characters for the name, and the last one is needed for the terminator.
  EXPECT_EQ(std::u16string(wide.lfFaceName), std::u16string(31, u'x'));
}

TEST(DrawHelpRecords, FontScaledFromTheScreenToAPrinter) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("qvdraw_printer_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Both variables are set before the printer context is created and removed at the end, so later
  // tests in this process do not inherit them.
  setenv("VYN_PRINTER_FOLDER", folder.c_str(), 1);
  setenv("VYN_PRINTER_DPI", "300", 1);
  HDC printer = CreateDC(nullptr, u"printer", nullptr, nullptr);
  HDC screen = GetDC(nullptr);
  ASSERT_TRUE(printer && screen);
  // The expected sizes below assume 96 dots per inch on the screen, so the test stops if that does
  // not hold.
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  struct Case {
    // For example 12 * 300 / 96 = 37.5 becomes 37 and -12 becomes -37, not -38; 5 gives 15.625 and
    // so 15.
    LONG height, width;
    LONG scaledHeight, scaledWidth;  // x 300 / 96, truncated toward zero
  } cases[] = {{12, 5, 37, 15}, {-12, -5, -37, -15}, {0, 0, 0, 0}, {-32, 16, -100, 50}};
  for (const Case& c : cases) {
    LOGFONT lf{};
    lf.lfHeight = c.height;
    lf.lfWidth = c.width;
    // The description is scaled in place, and the return value repeats the new width.
    EXPECT_EQ(c_FunktionCreatLogfontPrinter(&lf, screen, printer), c.scaledWidth);
    EXPECT_EQ(lf.lfHeight, c.scaledHeight);
    EXPECT_EQ(lf.lfWidth, c.scaledWidth);
  }
  // The screen context was borrowed with GetDC and is released; the printer context was created
  // and has to be deleted.
  ReleaseDC(nullptr, screen);
  DeleteDC(printer);
  unsetenv("VYN_PRINTER_FOLDER");
  unsetenv("VYN_PRINTER_DPI");
  std::filesystem::remove_all(folder);
}

TEST(DrawHelpWorld, ClientAndWorldCoordinates) {
  QV_ViewWorld view;
  view.dXFrom = 100;
  view.dXTo = 300;
  view.dYFrom = -50;
  view.dYTo = 50;
  // Client points count from the rectangle's own corner, so (0, 0) is the world's start although
  // the rectangle begins at (10, 20). Only its size enters the scale.
  view.rcClient = RECT{10, 20, 410, 220};  // 400 x 200 pixels
  // A pixel is 200 / 400 = 0.5 units in x and 100 / 200 = 0.5 in y. Halves round upward, also
  // below zero: 100.5 becomes 101 and -49.5 becomes -49.
  struct Case {
    POINT client;
    POINT world;
  } cases[] = {{{0, 0}, {100, -50}}, {{400, 200}, {300, 50}}, {{1, 1}, {101, -49}}, {{3, 3}, {102, -48}}};
  for (const Case& c : cases) {
    POINT p = c.client;
    c_funktionToGlobal(&view, 1, &p);
    EXPECT_EQ(p.x, c.world.x) << c.client.x;
    EXPECT_EQ(p.y, c.world.y) << c.client.y;
  }
  POINT w = {200, 0};
  // The way back: (200 - 100) / 0.5 = 200 and (0 + 50) / 0.5 = 100.
  c_funktionToClient(&view, 1, &w);
  EXPECT_EQ(w.x, 200);
  EXPECT_EQ(w.y, 100);
  POINT kept = {7, 8};
  // Without a view, or with an empty client rectangle that would mean dividing by zero, the points
  // stay as they are.
  c_funktionToGlobal(nullptr, 1, &kept);
  view.rcClient = RECT{0, 0, 0, 0};
  c_funktionToGlobal(&view, 1, &kept);
  EXPECT_EQ(kept.x, 7);
  EXPECT_EQ(kept.y, 8);
}

TEST(DrawHelpWorld, AWorldOfNaNOrBeyondTheRangeSaturates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The client origin goes to the world's start; the world origin to the client side.
  struct Case {
    // A NaN at either end or an infinite start gives 0. From 1e300 to 0 the start exceeds a LONG
    // and saturates, while world 0 is the far side, pixel 400. In the last row the world is so
    // narrow that 1 / 1e-10 * 400 = 4e12 saturates on the client side.
    double dFrom, dTo;
    LONG nGlobal, nClient;
  } cases[] = {{nan, 300, 0, 0},          {300, nan, 0, 0},           {-inf, 0, 0, 0},
               {1e300, 0, INT32_MAX, 400}, {-1e300, 0, INT32_MIN, 400}, {-1, -1 + 1e-10, -1, INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dFrom << " " << c.dTo);
    QV_ViewWorld view;
    view.dXFrom = view.dYFrom = c.dFrom;
    view.dXTo = view.dYTo = c.dTo;
    view.rcClient = RECT{0, 0, 400, 400};
    POINT global = {0, 0};
    c_funktionToGlobal(&view, 1, &global);
    POINT client = {0, 0};
    c_funktionToClient(&view, 1, &client);
    EXPECT_EQ(global.x, c.nGlobal);
    EXPECT_EQ(global.y, c.nGlobal);
    EXPECT_EQ(client.x, c.nClient);
    EXPECT_EQ(client.y, c.nClient);
  }
}

// A 640 x 480 screen whose work area leaves 40 pixels at the bottom, put back afterwards.
class DrawHelpMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old size has to be read before it is replaced, since TearDown depends on it.
    m_oldSize = vyn::DisplayScreenSize();
    vyn::SetDisplayScreenSize(640, 480);
    RECT work{0, 0, 640, 440};
    ASSERT_TRUE(SystemParametersInfo(SPI_SETWORKAREA, 0, &work, 0));
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: first the work area, then the screen size.
    SystemParametersInfo(SPI_SETWORKAREA, 0, nullptr, 0);
    vyn::SetDisplayScreenSize(m_oldSize.cx, m_oldSize.cy);
  }

 private:
  SIZE m_oldSize{};
};

TEST_F(DrawHelpMonitor, RectanglesMovedOntoOrCentredOnTheMonitor) {
  const UINT work = QV_MONITOR_WORKAREA, centre = QV_MONITOR_CENTER;
  // The size is kept, even when it exceeds the screen. In the fourth row the right side is 60 too
  // far and the bottom 30 below 440, so the rectangle moves by (-60, -30). Centring rounds down: a
  // height of 101 in 440 gives (440 - 101) / 2 = 169.
  struct Case {
    CRect rect;
    UINT flags;
    CRect expected;
  } cases[] = {
      {{100, 100, 300, 200}, 0, {100, 100, 300, 200}},      // inside: unchanged
      {{100, 100, 300, 200}, work, {100, 100, 300, 200}},   // inside the work area too
      {{500, 400, 700, 470}, 0, {440, 400, 640, 470}},      // the least move left
      {{500, 400, 700, 470}, work, {440, 370, 640, 440}},   // and up out of the task bar
      {{-50, -20, 150, 80}, work, {0, 0, 200, 100}},        // right and down
      {{-10, -10, 790, 590}, 0, {0, 0, 800, 600}},          // larger than the screen: at its corner
      {{1000, 1000, 1200, 1100}, 0, {440, 380, 640, 480}},  // off the screen: the nearest monitor
      {{0, 0, 200, 100}, centre, {220, 190, 420, 290}},
      {{0, 0, 200, 101}, centre | work, {220, 169, 420, 270}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.rect) + " flags " + std::to_string(c.flags));
    CRect r(c.rect);
    QV_ClipOrCenterRectToMonitor(&r, c.flags);
    EXPECT_EQ(r, c.expected);
  }
  // A null rectangle has to be accepted; the test is that the call returns.
  QV_ClipOrCenterRectToMonitor(nullptr, centre);
}

// A 300 x 200 pop-up at (100, 50) with a child at (10, 20) of 50 x 20 pixels.
struct ParentAndChild {
  ParentAndChild() {
    // Google Test's ASSERT macros cannot be used in a constructor, so a failure is only recorded
    // here and the test using the struct checks child itself.
    EXPECT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr, nullptr));
    child = CreateWindowEx(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 20, 50, 20, parent, nullptr, nullptr,
                           nullptr);
  }
  // Destroying the parent window destroys the child with it, so child needs no call of its own.
  ~ParentAndChild() { parent.DestroyWindow(); }
  CWnd parent;
  HWND child = nullptr;
};

TEST(DrawHelpWindow, ClassNamesChildRectanglesAndClientCoordinates) {
  ParentAndChild w;
  ASSERT_NE(w.child, nullptr);
  WCHAR className[16] = {};
  GetClassName(w.child, className, 16);
  const std::u16string name(className);
  // The whole name has to match: one character less, one more or an empty name all answer FALSE.
  struct Case {
    std::u16string name;
    BOOL result;
  } cases[] = {{name, TRUE}, {name.substr(0, name.size() - 1), FALSE}, {name + u"X", FALSE}, {u"", FALSE}};
  for (const Case& c : cases) EXPECT_EQ(c_ToolsIsWndFromClass(w.child, c.name.c_str()), c.result);

  // Only 78 characters of a class name are read.
  const std::u16string longName = std::u16string(78, u'Q') + u"RS";
  // The name has 80 characters. Compared in full it fails, because the 78 that are read lack the
  // final RS, while its first 78 characters match.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = longName.c_str();
  ASSERT_TRUE(RegisterClass(&wc));
  HWND longOne = CreateWindowEx(0, longName.c_str(), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(longOne, nullptr);
  EXPECT_FALSE(c_ToolsIsWndFromClass(longOne, longName.c_str()));
  EXPECT_TRUE(c_ToolsIsWndFromClass(longOne, longName.substr(0, 78).c_str()));
  // The window goes first, because a class cannot be unregistered while one of its windows exists.
  DestroyWindow(longOne);
  UnregisterClass(longName.c_str(), nullptr);

  CRect r;
  // The borderless parent's client area starts at its corner (100, 50), so the child's screen
  // position (110, 70) comes back as (10, 20).
  EXPECT_TRUE(FunktionGetChildRect(w.child, &r));
  EXPECT_EQ(r, CRect(10, 20, 60, 40));
  // FALSE does not mean that the rectangle is untouched: for a window without a parent it already
  // holds the screen position.
  EXPECT_FALSE(FunktionGetChildRect(w.parent, &r));
  EXPECT_EQ(r, CRect(100, 50, 400, 250)) << "left in screen coordinates";

  CRect corners(0, 0, 5, 5);
  // The first window is the one the coordinates come from, the second the one they go to. The
  // child's offset of (10, 20) is added here and taken off again by the reverse call.
  EXPECT_TRUE(c_FunktionClitocli(w.child, w.parent, &corners));
  EXPECT_EQ(corners, CRect(10, 20, 15, 25));
  EXPECT_TRUE(c_FunktionClitocli(w.parent, w.child, &corners));
  EXPECT_EQ(corners, CRect(0, 0, 5, 5));
}

// The runtime's application: its start-up record set at construction.
class StartupApp : public CWinDebugApp {
 public:
  // The same pointer is handed back later, so the record has to outlive its use through the
  // application. The test declares it outside the application's block.
  explicit StartupApp(void* pRecord) { SetLPHaupt(pRecord); }
};

TEST(DrawHelpWindow, TheThreadsMainWindowAndStartupRecord) {
  EXPECT_EQ(FunktionFindewindow(nullptr), nullptr);
  EXPECT_EQ(c_FunktionGetLPHaupt(nullptr), nullptr);
  int record = 2;
  {
    StartupApp app(&record);
    EXPECT_EQ(c_FunktionGetLPHaupt(nullptr), &record);
    EXPECT_EQ(FunktionFindewindow(nullptr), nullptr);
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &main;
    EXPECT_EQ(FunktionFindewindow(nullptr), main.GetSafeHwnd());
    // Starting from a non-null value, the null afterwards can only come from the thread. The join
    // ends the thread before the captured variable is read.
    void* elsewhere = &record;
    std::thread([&] { elsewhere = c_FunktionGetLPHaupt(nullptr); }).join();
    EXPECT_EQ(elsewhere, nullptr) << "a thread without a framework thread object";
    // Cleared before the window goes, because MFC posts a quit message when a thread's main window
    // is destroyed.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
  }
  EXPECT_EQ(c_FunktionGetLPHaupt(nullptr), nullptr);
}

// The weekday and the milliseconds stay 0, and the values are not checked against any range.
SYSTEMTIME PickerTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  return st;
}

TEST(DrawHelpWindow, DateTimePickerExchange) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, u"dialog", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
  constexpr int kPicker = 1798;
  HWND picker = CreateWindowEx(0, DATETIMEPICK_CLASS, u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, dialog, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(picker, nullptr);
  // The window was created without an id. The exchange functions are given only the dialog and
  // this number, so it must be set before the first exchange.
  SetWindowLong(picker, GWL_ID, kPicker);

  // Loading shows the value in the picker.
  CTime value(2001, 5, 6, 7, 8, 9);
  // FALSE means from the variable to the control, TRUE further down the opposite.
  CDataExchange load(&dialog, FALSE);
  QV_DDX_DateTimeCtrl(&load, kPicker, value);
  SYSTEMTIME shown{};
  ASSERT_EQ(DateTime_GetSystemtime(picker, &shown), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(CTime(shown), value);

  // Saving reads the picker's time; a date the time cannot hold is told to the operator (who
  // answers with Enter) and leaves the value.
  struct Case {
    // The order of the rows matters, because value carries over: the first row stores the 2024
    // date, the next two are refused and must leave it, and the last replaces it.
    SYSTEMTIME picked;
    CTime expected;
    bool told;
  } cases[] = {{PickerTime(2024, 2, 29, 13, 45, 10), CTime(2024, 2, 29, 13, 45, 10), false},
               {PickerTime(1950, 3, 1, 0, 0, 0), CTime(2024, 2, 29, 13, 45, 10), true},
               {PickerTime(1899, 12, 31, 0, 0, 0), CTime(2024, 2, 29, 13, 45, 10), true},
               {PickerTime(1970, 1, 2, 0, 0, 0), CTime(1970, 1, 2, 0, 0, 0), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked.wYear);
    ASSERT_TRUE(DateTime_SetSystemtime(picker, GDT_VALID, &c.picked));
    // The operator has to be in place before the exchange, since the message box holds up that
    // call until it is answered. Rows that expect no box get no operator.
    std::optional<msgbox_test::Operator> op;
    if (c.told) {
      op.emplace(u"The entered date must lie between 1.1.1970 and 19.1.2038!", nullptr,
                 msgbox_test::PressKey(VK_RETURN));
    }
    CDataExchange save(&dialog, TRUE);
    QV_DDX_DateTimeCtrl(&save, kPicker, value);
    EXPECT_EQ(value, c.expected);
    if (op) {
      // The unchanged value alone would not show that the user was told; this confirms that the
      // box appeared.
      EXPECT_TRUE(op->found());
    }
  }
  dialog.DestroyWindow();
  vyn::CloseDisplay();
}

TEST(DrawHelpScreen, ScreenshotOfTheHelpers) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 320, 200));
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"draw", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr));
  qvui_test::Drain();
  {
    // The context lives in its own block, so it is released before the frame is read and the
    // window destroyed.
    CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 320, 200, GetSysColor(COLOR_BTNFACE));
    RECT frame{10, 10, 150, 90};
    c_GrafikRand(nullptr, dc, &frame, 0, 2);
    dc.SetBkMode(TRANSPARENT);
    DrawTextLinebreak(&dc, u"Drawn with a line\\nbreak, clipped to the frame and too long", CRect(14, 14, 146, 60),
                      DT_CENTER, DT_VCENTER, 1);
    RECT sunken{170, 10, 310, 190};
    c_GrafikRand(nullptr, dc, &sunken, 1, 2);
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfEscapement = 900;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    // The two rings of the sunken frame take x = 170 and 171 on the left and 310 and 309 on the
    // right, so the text's rectangle stays just inside them.
    CRect turned(172, 12, 308, 188);
    DrawRotatedText(&dc, u"Rotated 90", turned, 90, ETO_CLIPPED);
    dc.SelectObject(old);
    QV_CImageList images;
    images.Create(IDB_DRAWHELP_STRIP, 16, 4, RGB(255, 255, 255), ILC_MASK);
    images.Draw(&dc, 0, CPoint(14, 110), ILD_TRANSPARENT);
    images.Draw(&dc, 1, CPoint(34, 110), ILD_TRANSPARENT);
  }
  EXPECT_EQ(vyn::FramePixel(10, 50), RGB(255, 255, 255));
  EXPECT_EQ(vyn::FramePixel(14, 110), RGB(255, 0, 0));
  // Image 0 was drawn at (14, 110), so this is its pixel (5, 5), inside the masked square.
  EXPECT_EQ(vyn::FramePixel(19, 115), GetSysColor(COLOR_BTNFACE)) << "the masked square shows the face";
  EXPECT_EQ(vyn::FramePixel(170, 50), RGB(0x81, 0x81, 0x81));
  // The picture has to be saved while the window and the display still exist.
  EXPECT_TRUE(vyn::SaveFramePng(qvui_test::ScreenshotPath("drawing_helpers.png").c_str()));
  wnd.DestroyWindow();
  vyn::CloseDisplay();
}

}  // namespace

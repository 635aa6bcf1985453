// Bitmaps, icons and cursors from a resource library, the standard ones, and drawing them.
#include <gtest/gtest.h>

#include "data/resource_ids.h"
#include "platform/afx_cursor.h"
#include "platform/afx_gdi.h"
#include "platform/afx_resource.h"
#include "platform/framework_threads.h"
#include "platform/kernel_module.h"
#include "platform/ui.h"
#include "platform/ui_picture.h"
#include "uigdi_util.h"

namespace {

// Stands for "not drawn here": tests that use GreenDc tell untouched pixels from painted ones by
// comparing with this exact value.
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Each test gets its own LoadLibraryW and FreeLibrary pair, so handles from one test must not be
// carried into another. The ASSERT in SetUp makes gtest skip the test body when the library cannot
// be loaded.
class ResourceImage : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = LoadLibraryW(u"RESOURCELIBA.DLL");
    ASSERT_NE(m_module, nullptr);
  }
  void TearDown() override { FreeLibrary(m_module); }

  HMODULE m_module = nullptr;
};

// A memory context filled green, to see what a drawing leaves.
class GreenDc : public uigdi::MemDc {
 public:
  // RECT leaves out its right and bottom edges, so {0, 0, width, height} covers exactly the whole
  // surface. The brush is handed to FillRect and never selected into the context, which is why it
  // can be deleted right after the fill.
  GreenDc(int width, int height) : MemDc(width, height) {
    const RECT all{0, 0, width, height};
    HBRUSH green = CreateSolidBrush(kGreen);
    FillRect(*this, &all, green);
    DeleteObject(green);
  }
};

TEST_F(ResourceImage, LoadBitmapGivesTheDibsPixelsTopDown) {
  HBITMAP bitmap = LoadBitmapW(m_module, MAKEINTRESOURCEW(IDB_SAMPLE));
  ASSERT_NE(bitmap, nullptr);
  vyn::Picture picture;
  ASSERT_TRUE(vyn::PictureFromBitmap(bitmap, picture));
  ASSERT_EQ(picture.width, 2);
  // The picture's pixels are 0xAARRGGBB with an opaque alpha, so red is 0xFFFF0000 here, while a
  // COLORREF keeps red in its low byte. The loader has to turn the rows round: the file's last row
  // comes out first, giving red, white, blue, green.
  ASSERT_EQ(picture.height, 2);
  // The file's rows are bottom-up: blue, green below; red, white above.
  EXPECT_EQ(picture.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u}));
  DeleteObject(bitmap);
  EXPECT_EQ(LoadBitmapW(m_module, MAKEINTRESOURCEW(999)), nullptr);
}

TEST_F(ResourceImage, AnIconGroupGivesTheImageOfTheSystemsSize) {
  HICON icon = LoadIconW(m_module, MAKEINTRESOURCEW(IDI_SAMPLE));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(m_module, MAKEINTRESOURCEW(IDI_SAMPLE)), icon);  // shared
  SIZE size{};
  // Starts at -1 so that the 0 expected below proves that IconGeometry wrote the hot spot.
  POINT hot{-1, -1};
  ASSERT_TRUE(vyn::IconGeometry(icon, size, hot));
  EXPECT_EQ(size.cx, 32);  // of 16 x 16 (red) and 32 x 32 (blue)
  EXPECT_EQ(size.cy, 32);
  EXPECT_EQ(hot.x, 0);
  // The 40 x 40 surface leaves a margin of 4 pixels round the icon. Drawn at 4, the 32 pixels
  // cover 4 to 35, so 3 and 36 must still be green; one pixel of offset or a wrong size would show
  // at one of the four probes.
  GreenDc dc(40, 40);
  ASSERT_TRUE(DrawIcon(dc, 4, 4, icon));
  EXPECT_EQ(GetPixel(dc, 3, 3), kGreen);
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 35, 35), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 36, 36), kGreen);
  // Destroying a shared icon reports success but must not release it, since other holders have the
  // same handle; the next load proves it by returning that handle again.
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(LoadIconW(m_module, MAKEINTRESOURCEW(IDI_SAMPLE)), icon);  // a shared icon stays
  // The number exists in the library, but as a bitmap. A lookup goes by type as well as by id, so
  // no icon is found.
  EXPECT_EQ(LoadIconW(m_module, MAKEINTRESOURCEW(IDB_SAMPLE)), nullptr);
}

TEST_F(ResourceImage, ACursorHasItsHotSpotAndItsMask) {
  HCURSOR cursor = LoadCursorW(m_module, MAKEINTRESOURCEW(IDC_SAMPLE_CURSOR));
  ASSERT_NE(cursor, nullptr);
  SIZE size{};
  POINT hot{};
  ASSERT_TRUE(vyn::IconGeometry(cursor, size, hot));
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 32);
  // The two coordinates differ, so an exchange of x and y would fail the test.
  EXPECT_EQ(hot.x, 5);
  EXPECT_EQ(hot.y, 7);
  EXPECT_FALSE(DestroyIcon(cursor));  // a cursor is no icon
  // The handle is still drawn below, so this TRUE, like that for the shared icon, must leave the
  // cursor usable.
  EXPECT_TRUE(DestroyCursor(cursor));

  // Left half transparent; right half white above, black below.
  struct Case {
    UINT flags;
    COLORREF left, rightTop, rightBottom;
  };
  // DI_NORMAL first ANDs the mask into the target, then XORs the image. On the left the mask is
  // white and the image black, so green survives; on the right the black mask clears the target
  // and the image supplies white or black. DI_IMAGE and DI_MASK each copy just one of the two, so
  // the left half turns black or white instead of staying green.
  const Case cases[] = {
      {DI_NORMAL, kGreen, RGB(255, 255, 255), RGB(0, 0, 0)},
      {DI_IMAGE, RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
      {DI_MASK, RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    GreenDc dc(32, 32);
    // Width and height 0 without DI_DEFAULTSIZE mean the cursor's own size, here 32 x 32. The
    // probes at x 3 and 20 lie on either side of the middle column.
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, cursor, 0, 0, 0, nullptr, c.flags));
    EXPECT_EQ(GetPixel(dc, 3, 3), c.left) << c.flags;
    EXPECT_EQ(GetPixel(dc, 3, 28), c.left) << c.flags;
    EXPECT_EQ(GetPixel(dc, 20, 3), c.rightTop) << c.flags;
    EXPECT_EQ(GetPixel(dc, 20, 28), c.rightBottom) << c.flags;
  }
  // Stretched to half the size.
  GreenDc dc(32, 32);
  // At 16 x 16 the halves meet at x 8, so x 12 is in the opaque half, with y 2 near its top and y
  // 14 near its bottom. x 20 is outside the drawn square and stays green.
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, cursor, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc, 12, 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 12, 14), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 20, 2), kGreen);
}

TEST(ResourceStandardIcons, EveryStandardCursorAndIconIsDrawn) {
  struct Case {
    LPCWSTR name;
    bool cursor;
    POINT hot;
  };
  const Case cases[] = {
      {IDC_ARROW, true, {0, 0}},       {IDC_IBEAM, true, {16, 16}},   {IDC_WAIT, true, {16, 16}},
      {IDC_CROSS, true, {16, 16}},     {IDC_UPARROW, true, {16, 0}},  {IDC_SIZENWSE, true, {16, 16}},
      {IDC_SIZENESW, true, {16, 16}},  {IDC_SIZEWE, true, {16, 16}},  {IDC_SIZENS, true, {16, 16}},
      {IDC_SIZEALL, true, {16, 16}},   {IDC_NO, true, {16, 16}},      {IDC_HAND, true, {11, 0}},
      {IDC_APPSTARTING, true, {0, 0}}, {IDC_HELP, true, {0, 0}},      {IDI_APPLICATION, false, {0, 0}},
      {IDI_ERROR, false, {0, 0}},      {IDI_QUESTION, false, {0, 0}}, {IDI_WARNING, false, {0, 0}},
      {IDI_INFORMATION, false, {0, 0}}, {IDI_WINLOGO, false, {0, 0}},
  };
  for (const Case& c : cases) {
    // Cursor and icon handles go through the same variable here, so one loop can check both kinds.
    // The null module selects the system's own images.
    HICON icon = c.cursor ? LoadCursorW(nullptr, c.name) : LoadIconW(nullptr, c.name);
    // The standard names are small numbers cast to string pointers, not readable text, so failure
    // messages print the number.
    const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(c.name);
    ASSERT_NE(icon, nullptr) << id;
    EXPECT_EQ(c.cursor ? LoadCursorW(nullptr, c.name) : LoadIconW(nullptr, c.name), icon) << id;
    SIZE size{};
    POINT hot{};
    ASSERT_TRUE(vyn::IconGeometry(icon, size, hot));
    EXPECT_EQ(size.cx, 32) << id;
    EXPECT_EQ(hot.x, c.hot.x) << id;
    EXPECT_EQ(hot.y, c.hot.y) << id;
    // Something is drawn, and not everything.
    GreenDc dc(32, 32);
    ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
    // The surface has 1024 pixels, and the count of green ones must lie between 1 and 1003. So at
    // least 21 pixels were painted and at least one was left transparent.
    const int green = uigdi::CountColor(dc, RECT{0, 0, 32, 32}, kGreen);
    EXPECT_GT(green, 0) << id;
    EXPECT_LT(green, 32 * 32 - 20) << id;
  }
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  EXPECT_EQ(LoadIconW(nullptr, u"IDI_NONE"), nullptr);

  // The colours tell the icons apart: the error icon is red, the warning icon yellow.
  GreenDc dc(64, 32);
  DrawIcon(dc, 0, 0, LoadIconW(nullptr, IDI_ERROR));
  DrawIcon(dc, 32, 0, LoadIconW(nullptr, IDI_WARNING));
  // Counts matching pixels in the 32 columns from left on; each true adds 1 to n. Both icons share
  // one surface, the error icon at x 0 and the warning icon at x 32, so left picks the icon.
  auto count = [&dc](int left, auto looksRight) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = left; x < left + 32; ++x) n += looksRight(GetPixel(dc, x, y));
    return n;
  };
  // Ranges rather than exact colours let shades count too. The green part separates the two tests:
  // red needs it below 80, yellow above 180, so no pixel can be both.
  auto red = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; };
  auto yellow = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 180 && GetBValue(c) < 80; };
  EXPECT_GT(count(0, red), 200);
  EXPECT_GT(count(32, yellow), 100);
}

// The current cursor outlives a test, so SetUp puts the arrow in place and keeps what was there
// for TearDown. The show count is not restored here: a test that calls ShowCursor has to balance
// its own calls.
class ResourceCursorState : public ::testing::Test {
 protected:
  void SetUp() override { m_before = SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
  void TearDown() override { SetCursor(m_before); }
  HCURSOR m_before = nullptr;
};

TEST_F(ResourceCursorState, SetCursorAndShowCursorChangeWhatTheDisplayShows) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
  EXPECT_EQ(SetCursor(cross), arrow);
  EXPECT_EQ(GetCursor(), cross);
  EXPECT_EQ(vyn::DisplayedCursor(), cross);
  // ShowCursor returns the new count, which starts at 0, and the cursor is displayed only while
  // the count is not negative. Two hides give -1 and -2, so the first show reaches only -1 and the
  // second one, at 0, makes the cross visible. GetCursor ignores the count and keeps answering the
  // cross.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(vyn::DisplayedCursor(), nullptr);
  EXPECT_EQ(GetCursor(), cross);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(vyn::DisplayedCursor(), nullptr);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(vyn::DisplayedCursor(), cross);
  // Even with the show count back at 0 nothing is displayed, because there is no current cursor.
  EXPECT_EQ(SetCursor(nullptr), cross);
  EXPECT_EQ(vyn::DisplayedCursor(), nullptr);
}

TEST_F(ResourceCursorState, TheWaitCursorLastsUntilTheOutermostEnd) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  {
    // The constructor begins the wait and the destructor ends it, so the inner braces and these
    // decide when the count falls.
    CWaitCursor outer;
    EXPECT_EQ(GetCursor(), wait);
    {
      CCmdTarget target;
      // The count is shared between CWaitCursor and CCmdTarget objects: this second begin raises
      // it to 2, and the matching end lowers it to 1, which keeps the wait cursor.
      target.BeginWaitCursor();
      EXPECT_EQ(vyn::WaitCursorCount(), 2);
      SetCursor(arrow);  // something else sets the cursor during the work
      target.RestoreWaitCursor();
      EXPECT_EQ(GetCursor(), wait);
      target.EndWaitCursor();
    }
    EXPECT_EQ(GetCursor(), wait);
    SetCursor(arrow);
    // Restore sets the wait cursor again without touching the count; otherwise the single end in
    // the destructor would not reach 0.
    outer.Restore();
    EXPECT_EQ(GetCursor(), wait);
  }
  EXPECT_EQ(vyn::WaitCursorCount(), 0);
  EXPECT_EQ(GetCursor(), arrow);
  vyn::EndWaitCursor();  // an End without a Begin changes nothing
  EXPECT_EQ(vyn::WaitCursorCount(), 0);
  // With the count at 0 there is no wait to restore, so the arrow stays.
  vyn::RestoreWaitCursor();
  EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(ResourceImage, TheFrameworkLoadsThroughTheResourceChain) {
  CBitmap bitmap;
  // No module is passed, so the framework itself has to find the library that the fixture loaded.
  EXPECT_TRUE(bitmap.LoadBitmap(IDB_SAMPLE));
  BITMAP bm{};
  // GetBitmap returns the number of bytes it filled in, so success is the full size of the
  // structure.
  ASSERT_EQ(bitmap.GetBitmap(&bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 2);
  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(999));

  CWinApp app(u"ResourceImageTest");
  // Equal handles show that the framework reached the library's own shared icon, not a copy or
  // another module's image.
  EXPECT_EQ(app.LoadIcon(IDI_SAMPLE), LoadIconW(m_module, MAKEINTRESOURCEW(IDI_SAMPLE)));
  EXPECT_EQ(app.LoadCursor(IDC_SAMPLE_CURSOR), LoadCursorW(m_module, MAKEINTRESOURCEW(IDC_SAMPLE_CURSOR)));
  EXPECT_EQ(app.LoadIcon(999), nullptr);
  EXPECT_EQ(app.LoadStandardCursor(IDC_WAIT), LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(app.LoadStandardIcon(IDI_QUESTION), LoadIconW(nullptr, IDI_QUESTION));
}

}  // namespace

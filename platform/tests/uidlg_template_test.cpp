/*
 * Tests how dialog templates are parsed and turned into windows. The parser tests feed
 * hand-written bytes of the plain and extended forms to vyn::ParseDialogTemplate and compare the
 * fields, then damage the same bytes. The creation tests build templates with PlainTemplate and
 * ExTemplate, create dialogs from them and compare pixel positions with base units that
 * MeasureUnits works out separately. The fake control classes must be registered first, which the
 * DialogCreate fixture does. The last part rewrites the texts inside a template and checks that
 * the result equals one built with those texts from the start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../ui/DialogTemplate.h"
#include "uidlg_test_util.h"

using namespace uidlg_test;

namespace {

// style WS_POPUP|WS_CAPTION|DS_SETFONT, 1 item, at 10,20 size 100x50, no menu/class, title
// "Hi", 8 pt "Ab"; item: WS_CHILD|WS_VISIBLE|WS_TABSTOP at 5,6 40x14, id 1, BUTTON atom, "OK".
const BYTE kPlain[] = {
    0x40, 0x00, 0xC0, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x64, 0x00, 0x32, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x48, 0x00, 0x69, 0x00, 0x00, 0x00, 0x08, 0x00, 0x41, 0x00, 0x62, 0x00, 0x00, 0x00,
    // item at offset 36
    0x00, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x06, 0x00, 0x28, 0x00, 0x0E, 0x00, 0x01, 0x00,
    0xFF, 0xFF, 0x80, 0x00, 0x4F, 0x00, 0x4B, 0x00, 0x00, 0x00, 0x00, 0x00};

// dlgVer 1, signature 0xFFFF, help id 7, style WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_SHELLFONT,
// 1 item, 0,0 100x50, title "T", 9 pt, weight 700, italic, charset 0, "Ab"; padding to 48;
// item: help 0, ex 0, WS_CHILD at 1,2 3x4, id 0x12345, class "Ed", title ordinal 0x65, 4 bytes
// of creation data.
const BYTE kEx[] = {
    0x01, 0x00, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x00, 0xC8, 0x80,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x54, 0x00,
    0x00, 0x00, 0x09, 0x00, 0xBC, 0x02, 0x01, 0x00, 0x41, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00,
    // item at offset 48
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x02, 0x00,
    0x03, 0x00, 0x04, 0x00, 0x45, 0x23, 0x01, 0x00, 0x45, 0x00, 0x64, 0x00, 0x00, 0x00, 0xFF, 0xFF,
    0x65, 0x00, 0x04, 0x00, 0x0A, 0x0B, 0x0C, 0x0D};

TEST(DialogTemplateParse, PlainFormFieldByField) {
  vyn::DialogTemplate t;
  ASSERT_TRUE(vyn::ParseDialogTemplate(kPlain, sizeof kPlain, &t));
  EXPECT_FALSE(t.extended);
  EXPECT_EQ(t.style, 0x80C00040u);
  EXPECT_EQ(t.x, 10);
  EXPECT_EQ(t.y, 20);
  EXPECT_EQ(t.cx, 100);
  EXPECT_EQ(t.cy, 50);
  EXPECT_TRUE(t.menu.empty());
  EXPECT_TRUE(t.className.empty());
  EXPECT_EQ(t.title, u"Hi");
  EXPECT_TRUE(t.hasFont);
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.typeFace, u"Ab");
  ASSERT_EQ(t.items.size(), 1u);
  const vyn::DialogItemTemplate& item = t.items[0];
  EXPECT_EQ(item.style, 0x50010000u);
  EXPECT_EQ(item.x, 5);
  EXPECT_EQ(item.y, 6);
  EXPECT_EQ(item.cx, 40);
  EXPECT_EQ(item.cy, 14);
  EXPECT_EQ(item.id, 1u);
  EXPECT_TRUE(item.className.isOrdinal);
  EXPECT_EQ(item.className.ordinal, 0x80);
  EXPECT_EQ(item.title.text, u"OK");
  EXPECT_TRUE(item.creationData.empty());
  // The parser reports how many bytes it used: 66 here, not rounded up to a DWORD boundary after
  // the last item.
  EXPECT_EQ(t.size, sizeof kPlain);
}

TEST(DialogTemplateParse, ExtendedFormFieldByField) {
  vyn::DialogTemplate t;
  ASSERT_TRUE(vyn::ParseDialogTemplate(kEx, sizeof kEx, &t));
  EXPECT_TRUE(t.extended);
  EXPECT_EQ(t.helpId, 7u);
  EXPECT_EQ(t.style, 0x80C80048u);
  EXPECT_EQ(t.title, u"T");
  EXPECT_EQ(t.pointSize, 9);
  EXPECT_EQ(t.weight, 700);
  EXPECT_EQ(t.italic, 1);
  EXPECT_EQ(t.charSet, 0);
  EXPECT_EQ(t.typeFace, u"Ab");
  ASSERT_EQ(t.items.size(), 1u);
  const vyn::DialogItemTemplate& item = t.items[0];
  EXPECT_EQ(item.style, 0x40000000u);
  EXPECT_EQ(item.x, 1);
  EXPECT_EQ(item.cy, 4);
  // The extended form stores a 32-bit id; a 16-bit read would give 0x2345.
  EXPECT_EQ(item.id, 0x12345u);
  EXPECT_EQ(item.className.text, u"Ed");
  EXPECT_TRUE(item.title.isOrdinal);
  EXPECT_EQ(item.title.ordinal, 0x65);
  // The creation data keeps its leading size word, so a count of 4 yields six bytes.
  EXPECT_EQ(item.creationData, (std::vector<BYTE>{0x04, 0x00, 0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(t.size, sizeof kEx);
}

TEST(DialogTemplateParse, DamagedTemplatesAreRefused) {
  vyn::DialogTemplate t;
  // Every template cut short anywhere.
  for (const auto& [data, size] : {std::pair{kPlain, sizeof kPlain}, std::pair{kEx, sizeof kEx}})
    for (std::size_t n = 0; n < size; ++n) EXPECT_FALSE(vyn::ParseDialogTemplate(data, n, &t)) << n;
  // An extended header of another version; an item without a class.
  std::vector<BYTE> badVersion(kEx, kEx + sizeof kEx);
  // Only the version word changes. The 0xFFFF signature after it still marks the extended form.
  badVersion[0] = 2;
  EXPECT_FALSE(vyn::ParseDialogTemplate(badVersion.data(), badVersion.size(), &t));
  std::vector<BYTE> noClass(kPlain, kPlain + sizeof kPlain);
  // The item starts at 36 and its fixed fields take 18 bytes, so 54 is the class field. Clearing
  // its 0xFFFF marker turns the ordinal into an empty name.
  noClass[54] = 0;
  noClass[55] = 0;
  EXPECT_FALSE(vyn::ParseDialogTemplate(noClass.data(), noClass.size(), &t));
  // An item count beyond the items present.
  std::vector<BYTE> moreItems(kPlain, kPlain + sizeof kPlain);
  moreItems[8] = 2;
  EXPECT_FALSE(vyn::ParseDialogTemplate(moreItems.data(), moreItems.size(), &t));
  EXPECT_FALSE(vyn::ParseDialogTemplate(nullptr, 10, &t));
}

// The base units of a font as the dialog manager defines them, measured here on their own.
SIZE MeasureUnits(const char16_t* face, int points, int weight) {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  // Converts points to pixels, rounded to nearest, and negates them to ask for character height
  // instead of cell height: 8 points at 96 dpi give -(768 + 36) / 72 = -11. A null face makes no
  // font, and the system font is selected below.
  HFONT font = face ? CreateFont(-(points * dpi + 36) / 72, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face) : nullptr;
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE extent;
  GetTextExtentPoint32(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // The old font goes back first, since a font must not be deleted while a DC has it selected.
  SelectObject(dc, old);
  if (font) DeleteObject(font);
  ReleaseDC(nullptr, dc);
  // The width is the average of the 52 letters, rounded to nearest: an extent of 338 gives 338 /
  // 26 = 13, then (13 + 1) / 2 = 7 for an exact 6.5.
  return SIZE{(extent.cx / 26 + 1) / 2, tm.tmHeight};
}

RECT ChildRect(HWND dlg, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dlg, id), &r);
  // Treats the RECT as two POINTs and maps both from the screen to the dialog's client area, where
  // template positions are counted from.
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

INT_PTR NoProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class DialogCreate : public ::testing::Test {
 protected:
  // The registrations are function-local statics, so calls from later tests register nothing
  // again. They must exist before a template names a fake class, or creation fails.
  void SetUp() override { RegisterFakes(); }
};

TEST_F(DialogCreate, ControlsSitAtTheirRectanglesForTheTemplateFont) {
  const std::vector<Item> items = {{WS_TABSTOP, 7, 9, 50, 14, 1, u"UiDlgButton", 0, u"OK"},
                                   {WS_TABSTOP, 120, 31, 33, 11, 2, u"UiDlgEdit", 0, u""},
                                   {0, 1, 1, 1, 1, 3, u"UiDlgButton", 0, u""},
                                   {0, 3, 5, 3, 5, 4, u"UiDlgButton", 0, u""}};
  struct Case {
    Bytes bytes;
    SIZE units;
  };
  // The plain form has no weight field, so its units are measured with weight 0. The empty face in
  // the last case leaves DS_SETFONT out, and the system font's units are expected.
  const Case cases[] = {
      {PlainTemplate(WS_POPUP | WS_CAPTION, 0, 0, 200, 80, u"Plain", u"Tahoma", 8, items),
       MeasureUnits(u"Tahoma", 8, 0)},
      {ExTemplate(WS_POPUP | WS_CAPTION, 0, 0, 200, 80, u"Ex", u"DejaVu Sans", 12, 700, 0, items),
       MeasureUnits(u"DejaVu Sans", 12, 700)},
      {PlainTemplate(WS_POPUP | WS_CAPTION, 0, 0, 200, 80, u"System font", u"", 0, items),
       SIZE{LOWORD(GetDialogBaseUnits()), HIWORD(GetDialogBaseUnits())}},
  };
  for (const Case& c : cases) {
    HWND dlg = CreateDialogIndirectParam(nullptr, c.bytes.Template(), nullptr, NoProc, 0);
    ASSERT_TRUE(dlg);
    const SIZE u = c.units;
    // Rounds to the nearest pixel: with a base width of 6, 3 units give (18 + 2) / 4 = 5. Item 4,
    // at 3 with width 3, then ends at 5 + 5 = 10, where converting its edge 6 directly would give
    // 9.
    auto px = [&](int v, int base, int per) { return (v * base + per / 2) / per; };
    // Position and size convert apart, so that a size does not depend on where it stands.
    for (const Item& item : items) {
      const RECT r = ChildRect(dlg, static_cast<int>(item.id));
      EXPECT_EQ(r.left, px(item.x, u.cx, 4)) << item.id;
      EXPECT_EQ(r.top, px(item.y, u.cy, 8)) << item.id;
      EXPECT_EQ(r.right - r.left, px(item.cx, u.cx, 4)) << item.id;
      EXPECT_EQ(r.bottom - r.top, px(item.cy, u.cy, 8)) << item.id;
    }
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, px(200, u.cx, 4));
    EXPECT_EQ(client.bottom, px(80, u.cy, 8));
    RECT mapped{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &mapped));
    EXPECT_EQ(mapped.right, u.cx);
    EXPECT_EQ(mapped.bottom, u.cy);
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dlg, 2)), 2);
    EXPECT_FALSE(IsWindowVisible(dlg));  // the template has no WS_VISIBLE
    DestroyWindow(dlg);
  }
  // If both fonts measured the same, the cases above could not show that the template's own font
  // is used.
  EXPECT_NE(MeasureUnits(u"DejaVu Sans", 12, 700).cy, MeasureUnits(u"Tahoma", 8, 0).cy);
}

TEST_F(DialogCreate, TopLevelDialogsStayOnTheScreen) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  // The conversion run backwards, from pixels to units: 640 pixels at a base width of 8 give 320.
  // The second case starts 20 units short of the right edge and 10 short of the bottom, so a 100
  // by 40 dialog would overhang by 80 and 30.
  const int right = work.right * 4 / LOWORD(GetDialogBaseUnits());
  const int bottom = work.bottom * 8 / HIWORD(GetDialogBaseUnits());
  struct Case {
    short x, y;
  };
  // At the corner the caption and borders would lie off the screen; beyond the right and
  // bottom edges the whole window would.
  for (const Case c : {Case{0, 0}, Case{static_cast<short>(right - 20), static_cast<short>(bottom - 10)}}) {
    Bytes t = PlainTemplate(WS_POPUP | WS_CAPTION | WS_BORDER, c.x, c.y, 100, 40, u"Edge", u"", 0, {});
    HWND dlg = CreateDialogIndirectParam(nullptr, t.Template(), nullptr, NoProc, 0);
    ASSERT_TRUE(dlg);
    RECT r;
    GetWindowRect(dlg, &r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    DestroyWindow(dlg);
  }
  // A child dialog keeps its place in its parent.
  Bytes child = PlainTemplate(WS_CHILD, 0, 0, 20, 10, u"", u"", 0, {});
  // A borderless parent at 0,0 has its client origin at the screen's corner, so the child's screen
  // position can be compared with 0 directly.
  HWND parent = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND dlg = CreateDialogIndirectParam(nullptr, child.Template(), parent, NoProc, 0);
  ASSERT_TRUE(dlg);
  RECT r;
  GetWindowRect(dlg, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  DestroyWindow(parent);
}

TEST_F(DialogCreate, DialogClassStylesAndFont) {
  Bytes t = ExTemplate(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 100, 40, u"Styles", u"Tahoma", 8, 400, 0,
                       {{0, 1, 1, 20, 10, 5, u"UiDlgStatic", 0, u"x"}});
  HWND dlg = CreateDialogIndirectParam(nullptr, t.Template(), nullptr, NoProc, 0);
  ASSERT_TRUE(dlg);
  char16_t cls[16];
  GetClassName(dlg, cls, 16);
  EXPECT_EQ(std::u16string(cls), u"#32770");
  // ExTemplate writes an extended style of 0, so this bit has to come from DS_MODALFRAME.
  EXPECT_TRUE(GetWindowLong(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
  ASSERT_TRUE(font);
  LOGFONT lf;
  ASSERT_TRUE(GetObject(font, sizeof lf, &lf));
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Tahoma");
  EXPECT_LT(lf.lfHeight, 0);
  // The dialog's window longs for its procedure and the program.
  EXPECT_EQ(GetWindowLongPtr(dlg, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(&NoProc));
  // The value needs more than 32 bits, so truncation would show. The procedure is read again
  // afterwards to see that the two slots do not overlap.
  SetWindowLongPtr(dlg, DWLP_USER, 0x1234567890LL);
  EXPECT_EQ(GetWindowLongPtr(dlg, DWLP_USER), 0x1234567890LL);
  EXPECT_EQ(GetWindowLongPtr(dlg, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(&NoProc));
  DestroyWindow(dlg);
}

// A font given later replaces the template's for the dialog, but the template's font lives on
// until the dialog goes: its controls were given it and may still draw with it.
TEST_F(DialogCreate, TheTemplateFontOutlivesAFontGivenLaterUntilTheDialogGoes) {
  Bytes t = ExTemplate(WS_POPUP | WS_CAPTION, 0, 0, 100, 40, u"Fonts", u"Tahoma", 8, 400, 0,
                       {{0, 1, 1, 20, 10, 5, u"UiDlgStatic", 0, u"x"}});
  HWND dlg = CreateDialogIndirectParam(nullptr, t.Template(), nullptr, NoProc, 0);
  ASSERT_TRUE(dlg);
  HFONT templateFont = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
  HFONT given = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(given), FALSE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)), given);
  LOGFONT lf;
  // GetObject fails for a deleted handle, so it serves here to tell whether a font still exists.
  EXPECT_TRUE(GetObject(templateFont, sizeof lf, &lf));
  DestroyWindow(dlg);
  EXPECT_FALSE(GetObject(templateFont, sizeof lf, &lf));
  EXPECT_TRUE(GetObject(given, sizeof lf, &lf)) << "a font given by its owner stays the owner's";
  DeleteObject(given);
}

TEST_F(DialogCreate, DamagedOrUnmakeableTemplatesGiveNoDialog) {
  Bytes bad = ExTemplate(WS_POPUP, 0, 0, 10, 10, u"", u"", 0, 0, 0, {});
  bad.b[0] = 3;  // unknown version
  EXPECT_EQ(CreateDialogIndirectParam(nullptr, bad.Template(), nullptr, NoProc, 0), nullptr);
  Bytes unknownClass = PlainTemplate(WS_POPUP, 0, 0, 10, 10, u"", u"", 0, {{0, 0, 0, 5, 5, 1, u"NoSuchClass", 0, u""}});
  EXPECT_EQ(CreateDialogIndirectParam(nullptr, unknownClass.Template(), nullptr, NoProc, 0), nullptr);
  // The modal call reports a failed creation as -1, where the modeless call returns null.
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, unknownClass.Template(), nullptr, NoProc, 0), -1);
  // A size or a font that no surface can take.
  for (const Bytes& huge : {PlainTemplate(WS_POPUP, 0, 0, 32767, 100, u"", u"", 0, {}),
                            PlainTemplate(WS_POPUP, 0, 0, 100, 100, u"", u"Tahoma", 32767, {})}) {
    EXPECT_EQ(CreateDialogIndirectParam(nullptr, huge.Template(), nullptr, NoProc, 0), nullptr);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, huge.Template(), nullptr, NoProc, 0), -1);
  }
  // The same unknown class as above, but DS_NOFAILCREATE lets the dialog be made although that
  // control cannot be.
  Bytes tolerant =
      PlainTemplate(WS_POPUP | DS_NOFAILCREATE, 0, 0, 10, 10, u"", u"", 0, {{0, 0, 0, 5, 5, 1, u"NoSuchClass", 0, u""}});
  HWND dlg = CreateDialogIndirectParam(nullptr, tolerant.Template(), nullptr, NoProc, 0);
  EXPECT_TRUE(dlg);
  DestroyWindow(dlg);
}

// Replaces texts of a template in its bytes as a translating program does: the caption and
// the items' texts are swapped for others, the items after them moved to their DWORD
// boundaries, alignment gaps zeroed.
std::vector<BYTE> RewriteTexts(const std::vector<BYTE>& src, const std::u16string& caption,
                               const std::vector<std::u16string>& itemTexts) {
  // p is the read position in src and out.size() the write position. They drift apart once a text
  // changes length, so each is aligned on its own.
  std::vector<BYTE> out;
  std::size_t p = 0;
  auto copy = [&](std::size_t n) {
    out.insert(out.end(), src.begin() + static_cast<std::ptrdiff_t>(p), src.begin() + static_cast<std::ptrdiff_t>(p + n));
    p += n;
  };
  auto word = [&](std::size_t at) { return static_cast<unsigned>(src[at] | (src[at + 1] << 8)); };
  // Copies a menu, class or face field as it stands: 0xFFFF plus an ordinal takes 4 bytes,
  // anything else is a string with its terminator. An empty field is a lone zero word and copies 2
  // bytes.
  auto skipName = [&] {
    if (word(p) == 0xFFFF) return copy(4);
    std::size_t n = 0;
    while (word(p + n)) n += 2;
    copy(n + 2);
  };
  // Moves past the old text and its terminator without copying, then writes the new text as
  // little-endian UTF-16 with its own terminator.
  auto replaceText = [&](const std::u16string& text) {
    while (word(p)) p += 2;
    p += 2;
    for (char16_t c : text) {
      out.push_back(static_cast<BYTE>(c & 0xFF));
      out.push_back(static_cast<BYTE>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  };
  // In the extended form the second word is the 0xFFFF signature; in the plain form it is the high
  // half of the style.
  const bool ex = word(2) == 0xFFFF;
  const unsigned count = word(ex ? 16 : 8);
  // The fixed header up to the menu field, item count and rectangle included.
  copy(ex ? 26 : 18);
  skipName();  // menu
  skipName();  // class
  replaceText(caption);
  // The low word of the style is enough, as DS_SETFONT lies in it. Without that bit no font fields
  // follow the caption.
  const unsigned style = word(ex ? 12 : 0);
  if (style & DS_SETFONT) {
    copy(ex ? 6 : 2);
    skipName();
  }
  for (unsigned i = 0; i < count; ++i) {
    // Rounds the read position up to a multiple of 4, for example 66 to 68. The old padding is
    // skipped and new zeros are written, since the gap depends on the new text lengths.
    p = (p + 3) & ~std::size_t{3};
    while (out.size() % 4) out.push_back(0);
    copy(ex ? 24 : 18);
    skipName();
    // An ordinal title refers to a resource and has no text to swap, so it is copied. Such an item
    // still takes up a place in itemTexts, which is indexed by item.
    if (word(p) == 0xFFFF)
      copy(4);
    else
      replaceText(itemTexts[i]);
    const unsigned extra = word(p);
    copy(2 + extra);
  }
  return out;
}

TEST_F(DialogCreate, TemplateRewrittenWithLongerTextsStillCreates) {
  const std::vector<Item> before = {{0, 1, 1, 40, 10, 1, u"UiDlgStatic", 0, u"a"},
                                    {0, 1, 12, 40, 10, 2, u"UiDlgButton", 0, u"b"},
                                    {0, 1, 24, 40, 10, 3, u"UiDlgEdit", 0, u"c"}};
  std::vector<Item> after = before;
  // This text grows by 52 bytes, which moves the later items but leaves the padding after it the
  // same. The second grows by 2, which changes the padding before the third item.
  after[0].title = u"A label that is much longer";
  after[1].title = u"Bb";
  for (bool ex : {false, true}) {
    Bytes original = ex ? ExTemplate(WS_POPUP | WS_CAPTION, 0, 0, 80, 40, u"T", u"Tahoma", 8, 400, 0, before)
                        : PlainTemplate(WS_POPUP | WS_CAPTION, 0, 0, 80, 40, u"T", u"Tahoma", 8, before);
    Bytes expected = ex ? ExTemplate(WS_POPUP | WS_CAPTION, 0, 0, 80, 40, u"Translated title", u"Tahoma", 8, 400, 0, after)
                        : PlainTemplate(WS_POPUP | WS_CAPTION, 0, 0, 80, 40, u"Translated title", u"Tahoma", 8, after);
    std::vector<BYTE> rewritten = RewriteTexts(original.b, u"Translated title", {after[0].title, after[1].title, u"c"});
    // Comparing the whole arrays also checks padding and item offsets, which the created dialog
    // would not show directly.
    ASSERT_EQ(rewritten, expected.b);
    HWND dlg = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(rewritten.data()), nullptr,
                                         NoProc, 0);
    ASSERT_TRUE(dlg);
    char16_t text[64];
    GetWindowText(dlg, text, 64);
    EXPECT_EQ(std::u16string(text), u"Translated title");
    GetDlgItemText(dlg, 1, text, 64);
    EXPECT_EQ(std::u16string(text), u"A label that is much longer");
    GetDlgItemText(dlg, 3, text, 64);
    EXPECT_EQ(std::u16string(text), u"c");
    DestroyWindow(dlg);
  }
}

}  // namespace

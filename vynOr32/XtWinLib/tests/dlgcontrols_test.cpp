// Child controls made from a dialog template laid by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HEdit.h"

namespace {

using archive_bytes::Lay;

// Writes the text as 16-bit units with a closing 0, the form dialog templates use for strings.
Lay& Text(Lay& lay, const std::u16string& text) {
  for (char16_t c : text) lay.w(c);
  return lay.w(0);
}

// Each item of a dialog template has to start on a DWORD boundary, counted from the start of the
// template.
Lay& Align(Lay& lay) {
  while (lay.get().size() % 4) lay.b(0);
  return lay;
}

// Lays one item in template order: style, extended style, position, size, id, class, title and a
// creation data size of 0. A nonzero ordinal is written after 0xFFFF and replaces the class name.
Lay& Item(Lay& lay, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy, WORD id, const std::u16string& cls,
          WORD ordinal, const std::u16string& title) {
  Align(lay).dw(style).dw(0).w(x).w(y).w(cx).w(cy).w(id);
  if (ordinal)
    lay.w(0xFFFF).w(ordinal);
  else
    Text(lay, cls);
  Text(lay, title);
  return lay.w(0);
}

// A set-font template of 100 × 50 units titled "Werte" with an "HStat", an "HButt" (tab stop),
// a standard static and a number "HEdit" limited to 0 … 99.
Bytes Template(bool setFont = true) {
  Lay lay;
  // The item count 4 has to match the Item calls below. The point size and font name may follow
  // the title only when DS_SETFONT is set, otherwise a reader would take them for the first item.
  lay.dw(WS_POPUP | (setFont ? DS_SETFONT : 0)).dw(0).w(4).w(0).w(0).w(100).w(50).w(0).w(0);
  Text(lay, u"Werte");
  if (setFont) Text(lay.w(8), u"DejaVu Sans");
  Item(lay, WS_VISIBLE, 4, 4, 40, 10, 101, u"HStat", 0, u"x;Anzeige");
  Item(lay, WS_VISIBLE | WS_TABSTOP, 4, 20, 40, 14, 102, u"HButt", 0, u"44;OK");
  Item(lay, WS_VISIBLE, 50, 4, 40, 10, 103, u"", 0x82, u"plain");
  Item(lay, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 50, 20, 40, 12, 104, u"HEdit", 0, u"%ni|0;99|");
  return lay;
}

class DlgControls : public ::testing::Test {
 protected:
  void SetUp() override { HWidgetStartup(); }
  void TearDown() override {
    host.reset();
    HWidgetShutdown();
  }
  std::unique_ptr<uictl_std::Host> host = std::make_unique<uictl_std::Host>();
};

TEST_F(DlgControls, TheTemplatesItemsBecomeChildrenThatNotifyTheParent) {
  HWND initFocus = nullptr;
  int redrawOff = 0;
  // Records the control offered the focus in WM_INITDIALOG and counts how often redrawing is
  // switched off.
  host->extra = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_INITDIALOG) initFocus = reinterpret_cast<HWND>(wp);
    if (m == WM_SETREDRAW && wp == FALSE) ++redrawOff;
    return DefWindowProc(h, m, wp, lp);
  };
  const Bytes bytes = Template();
  RECT size{};
  HFONT font = nullptr;
  HWND first = HCreateDlgControlsFrom(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, host->hwnd, &size, &font);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(font, nullptr);
  const DWORD units = HAvgCharSize(font);
  // A horizontal dialog unit is a quarter of the average character width, a vertical one an eighth
  // of its height. With characters of 8 by 16, 100 × 50 units give 200 by 100 pixels.
  EXPECT_EQ(size.right, 100 * static_cast<int>(LOWORD(units)) / 4);
  EXPECT_EQ(size.bottom, 50 * static_cast<int>(HIWORD(units)) / 8);
  EXPECT_EQ(uictl_std::Text(host->hwnd), u"Werte");
  EXPECT_EQ(redrawOff, 1);

  HWND label = GetDlgItem(host->hwnd, 101), button = GetDlgItem(host->hwnd, 102), plain = GetDlgItem(host->hwnd, 103);
  // The result is the first child with a tab stop, not the first child, which is the label.
  EXPECT_EQ(first, button);
  EXPECT_EQ(initFocus, button);
  WCHAR cls[16];
  GetClassName(plain, cls, 16);
  EXPECT_EQ(std::u16string(cls), u"STATIC");
  EXPECT_EQ(uictl_std::Text(label), u"Anzeige");
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT, 0, 0)), font);
  RECT r{};
  GetWindowRect(button, &r);
  EXPECT_EQ(r.right - r.left, 40 * static_cast<int>(LOWORD(units)) / 4);

  uictl_std::Click(button, {10, 10});
  EXPECT_EQ(host->Codes(button), (std::vector<int>{BN_CLICKED}));

  // Typed into, then committed when the focus leaves: 150 is above the maximum.
  HWND edit = GetDlgItem(host->hwnd, 104);
  uictl_std::Click(edit, {5, 5});
  ASSERT_EQ(GetFocus(), edit);
  uictl_std::Type(u"150");
  // While typing, 150 stands although the maximum is 99. Only the loss of focus commits it, which
  // clips the value and reports HEN_ABOVEMAX between the two focus codes.
  EXPECT_EQ(uictl_std::Text(edit), u"150");
  SetFocus(button);
  uiwin_test::Drain();
  int value = 0;
  SendMessage(edit, HEM_GETDATA, sizeof value, reinterpret_cast<LPARAM>(&value));
  EXPECT_EQ(value, 99);
  EXPECT_EQ(uictl_std::Text(edit), u"99");
  const std::vector<int> codes = host->Codes(edit);
  EXPECT_EQ(codes.front(), EN_SETFOCUS);
  EXPECT_NE(std::find(codes.begin(), codes.end(), HEN_ABOVEMAX), codes.end());
  EXPECT_EQ(codes.back(), EN_KILLFOCUS);
  // The font made for the template belongs to the caller.
  DeleteObject(font);
}

TEST_F(DlgControls, WithoutTheFontStyleThePlatformsBaseUnitsServe) {
  const Bytes bytes = Template(false);
  RECT size{};
  // Starts as a non-null dummy, so the null below proves that the function sets it even without a
  // font.
  HFONT font = reinterpret_cast<HFONT>(1);
  ASSERT_NE(HCreateDlgControlsFrom(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, host->hwnd, &size, &font),
            nullptr);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(size.right, 100 * LOWORD(GetDialogBaseUnits()) / 4);
}

// A template cut anywhere makes no control at all.
TEST_F(DlgControls, ACutTemplateMakesNothing) {
  const Bytes whole = Template();
  // Cuts at every third length below the full one. Whatever is missing, neither a font nor a child
  // may be left behind, not even for the items that were still complete.
  for (std::size_t cut = 0; cut < whole.size(); cut += 3) {
    RECT size{};
    HFONT font = nullptr;
    EXPECT_EQ(HCreateDlgControlsFrom(whole.data(), static_cast<DWORD>(cut), nullptr, host->hwnd, &size, &font), nullptr)
        << cut;
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(GetWindow(host->hwnd, GW_CHILD), nullptr) << cut;
  }
  EXPECT_EQ(HCreateDlgControls(nullptr, u"NoSuchTemplate", host->hwnd, nullptr, nullptr), nullptr);
}

}  // namespace

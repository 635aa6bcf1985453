// The tool pane: docking, font scaling and the commands of its children.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "uictl_std_util.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HTool.h"

namespace {

class HTool : public ::testing::Test {
 protected:
  void SetUp() override { HWidgetStartup(); }
  void TearDown() override { HWidgetShutdown(); }
  RECT InParent(HWND pane) {
    RECT r{};
    GetWindowRect(pane, &r);
    HScreenToClientRect(host.hwnd, &r);
    return r;
  }
  uictl_std::Host host{RECT{0, 0, 400, 300}};
};

TEST_F(HTool, APaneDocksAtItsEdge) {
  HWND bottom = HToolCreate(nullptr, u"TOOLPANE", host.hwnd, nullptr, WS_VISIBLE | kHToolBottom, 7, 0, 0);
  ASSERT_NE(bottom, nullptr);
  SendMessage(bottom, HTLM_SETTHICKNESS, 30, 1);
  const RECT r = InParent(bottom);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 270);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);

  HWND own = HToolCreate(nullptr, u"TOOLPANE", host.hwnd, nullptr, WS_VISIBLE | kHToolOwnLength, 8, 50, 50);
  const RECT o = InParent(own);
  EXPECT_EQ(o.left, 0);
  EXPECT_EQ(o.top, 0);
  EXPECT_LT(o.right, 400);  // its own width, the template's

  HWND right = HToolCreate(nullptr, u"TOOLPANE", host.hwnd, nullptr, WS_VISIBLE | kHToolRight, 9, 0, 0);
  SendMessage(right, HTLM_SETTHICKNESS, 50, 1);
  const RECT rr = InParent(right);
  EXPECT_EQ(rr.left, 350);
  EXPECT_EQ(rr.bottom - rr.top, 300);
  EXPECT_EQ(SendMessage(right, HTLM_GETTHICKNESS, 0, 0), 50);
}

TEST_F(HTool, ChildrenCommandsReachTheNotifyTarget) {
  HWND pane = HToolCreate(nullptr, u"TOOLPANE", host.hwnd, nullptr, WS_VISIBLE, 7, 0, 0);
  HWND go = GetDlgItem(pane, 101);
  ASSERT_NE(go, nullptr);
  uiwin_test::Drain();
  uictl_std::Click(go, {10, 5});
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0].id, 101);
  EXPECT_EQ(host.notes[0].code, BN_CLICKED);
  EXPECT_EQ(host.notes[0].from, go);
  host.Clear();
  SendMessage(pane, HCM_SETQUIET, 1, 0);
  uictl_std::Click(go, {30, 8});
  EXPECT_TRUE(host.notes.empty());
}

TEST_F(HTool, ANewFontScalesTheThicknessAndTheChildren) {
  HWND left = HToolCreate(nullptr, u"TOOLPANE", host.hwnd, nullptr, WS_VISIBLE | kHToolLeft, 7, 0, 0);
  auto* info = reinterpret_cast<HToolInfo*>(SendMessage(left, HCM_GETINFO, 0, 0));
  ASSERT_NE(info, nullptr);
  const DWORD before = HFontCharSize(info->font);
  SendMessage(left, HTLM_SETTHICKNESS, 46, 0);
  RECT child{};
  GetWindowRect(GetDlgItem(left, 102), &child);
  HScreenToClientRect(left, &child);
  LOGFONT lf{};
  GetObject(info->font, sizeof lf, &lf);
  lf.lfHeight *= 2;
  HFONT bigger = CreateFontIndirect(&lf);
  const DWORD after = HFontCharSize(bigger);
  SendMessage(left, WM_SETFONT, reinterpret_cast<WPARAM>(bigger), 1);
  EXPECT_EQ(SendMessage(left, HTLM_GETTHICKNESS, 0, 0), (46 - 6) * LOWORD(after) / LOWORD(before) + 6);
  RECT scaled{};
  GetWindowRect(GetDlgItem(left, 102), &scaled);
  HScreenToClientRect(left, &scaled);
  EXPECT_EQ(scaled.left, child.left * LOWORD(after) / LOWORD(before));
  DestroyWindow(left);
  DeleteObject(bigger);
}

TEST_F(HTool, APopupPaneIgnoresDocking) {
  HWND popup = HToolCreate(nullptr, u"TOOLPANE", host.hwnd, nullptr, WS_POPUP | kHToolBottom, 7, 20, 30);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetWindowLong(popup, GWL_STYLE) & WS_CHILD, 0);
  RECT before{};
  GetWindowRect(popup, &before);
  SendMessage(popup, HTLM_SETTHICKNESS, 30, 1);
  RECT after{};
  GetWindowRect(popup, &after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(before.left, 20);
  DestroyWindow(popup);
}

}  // namespace

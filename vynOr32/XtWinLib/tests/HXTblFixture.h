// The spreadsheet table window tests' fixture: a top-level parent on the headless display that
// records the table's notifications and may veto them, and a table window inside it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/ui.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxwin.h"

namespace hxtbl_test {

constexpr int kId = 9;

// A top-level window that records the table's notifications and may veto them.
class Parent {
 public:
  Parent() {
    EXPECT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    m_handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_COMMAND && LOWORD(wp) == kId) {
        const int code = HIWORD(wp);
        codes.push_back(code);
        if (veto && veto(code)) SendMessage(reinterpret_cast<HWND>(lp), HCM_CANCEL, 0, 0);
        return 0;
      }
      return DefWindowProc(h, m, wp, lp);
    };
    hwnd = uiwin_test::MakeWindow(&m_handler, WS_POPUP | WS_VISIBLE, RECT{0, 0, 500, 400});
    uiwin_test::Drain();
  }
  ~Parent() {
    DestroyWindow(hwnd);
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }
  Parent(const Parent&) = delete;
  Parent& operator=(const Parent&) = delete;

  int Count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }

  HWND hwnd = nullptr;
  std::vector<int> codes;
  std::function<bool(int)> veto;

 private:
  uiwin_test::Handler m_handler;
};

class HXTblTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HXTblRegister(GetModuleHandle(nullptr));
    // The widget tests unregister the library's classes as they end; the table's controls and
    // tool bar need them.
    HWidgetStartup();
    parent = std::make_unique<Parent>();
  }
  void TearDown() override {
    if (table) DestroyWindow(table);
    uiwin_test::Drain();
    parent.reset();
  }

  HWND Make(RECT r = {0, 0, 400, 300}, DWORD style = 0) {
    table = CreateWindowEx(0, u"HXTbl", u"T", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent->hwnd, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kId)),
                           nullptr, nullptr);
    EXPECT_NE(table, nullptr);
    uiwin_test::Drain();
    return table;
  }
  // A table record of the size attached to the window.
  void Attach(SHORT cols, SHORT rows, DWORD flags = kHXTNewFlags) {
    HXTable* t = HXTCreate(kHXTVersion, I(), nullptr, u"", flags, cols, rows, 0, 0, TRUE);
    ASSERT_EQ(SendMessage(table, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(t)), 0);
    uiwin_test::Drain();
  }
  HXTblInfo* I() const { return HXTGetInfo(table); }
  HXTable* T() const { return I()->lpT; }
  void SetRowHeight(int row, WORD h) { HXTSetRowProp(T(), row, kHXPropHeight, &h); }
  void SetColWidth(int col, WORD w) { HXTSetColProp(T(), col, kHXPropWidth, &w); }
  void Hide(BOOL rows, int index) {
    const WORD on = 1;
    rows ? HXTSetRowProp(T(), index, kHXPropHidden, &on) : HXTSetColProp(T(), index, kHXPropHidden, &on);
    HXCacheSizes(I());
  }

  std::unique_ptr<Parent> parent;
  HWND table = nullptr;
};

inline bool Equal(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace hxtbl_test

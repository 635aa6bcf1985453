/*
 * Checks that a control object is created with its window, is found through the window's handle
 * and is deleted when the window goes. Messages sent to the window reach the object's WindowProc,
 * whose notifications travel on to the parent's handler, and the parent's answer comes back as the
 * result. A shared count of living objects shows the moment of deletion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../ui/Control.h"
#include "uiwin_test_util.h"

namespace {

// A control that counts its objects, reports a click to its parent in both notification forms
// and destroys itself on WM_CLOSE while its own handler still runs.
class Probe : public vyn::Control {
 public:
  explicit Probe(HWND hwnd) : Control(hwnd) { ++s_alive; }
  ~Probe() override { --s_alive; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_LBUTTONDOWN: {
        NotifyCommand(7);
        NMHDR header{};
        return Notify(header, 42);
      }
      case WM_CLOSE:
        DestroyWindow(Handle());
        // Reads a member after DestroyWindow has returned, so deletion has to wait until the
        // outermost WindowProc call is done.
        return m_marker;  // the object is still alive here
      default:
        return Default(message, wParam, lParam);
    }
  }
  static inline int s_alive = 0;
  LRESULT m_marker = 1234;
};

// Ties the class name to Probe, so that creating a window of this class makes the object.
const vyn::SystemClass kProbeClass(u"VynProbeControl", vyn::ControlProc<Probe>);

// One record for both notification forms; code stays 0 for WM_COMMAND, whose code is packed in
// wParam.
struct Seen {
  UINT message;
  WPARAM wParam;
  UINT code;
  HWND from;
};

TEST(ControlBase, ObjectLivesWithItsWindowAndNotifiesTheParent) {
  std::vector<Seen> seen;
  uiwin_test::Handler parentProc = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_COMMAND) seen.push_back({m, wp, 0, reinterpret_cast<HWND>(lp)});
    if (m == WM_NOTIFY) {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      seen.push_back({m, wp, header->code, header->hwndFrom});
      return 99;
    }
    return DefWindowProc(h, m, wp, lp);
  };
  HWND parent = uiwin_test::MakeWindow(&parentProc);
  // The class is global: found whatever instance the creator names.
  HWND probe = CreateWindowEx(0, u"vynprobecontrol", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                              reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(5)),
                              reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x12345)), nullptr);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(Probe::s_alive, 1);
  ASSERT_NE(vyn::ControlAs<Probe>(probe), nullptr);

  // The 99 is the parent's answer to WM_NOTIFY, handed back through Notify and WindowProc.
  EXPECT_EQ(SendMessage(probe, WM_LBUTTONDOWN, 0, 0), 99);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_COMMAND));
  // The control's id 5 is in the low word, the notification code 7 in the high word.
  EXPECT_EQ(seen[0].wParam, MAKEWPARAM(5, 7));
  EXPECT_EQ(seen[0].from, probe);
  EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_NOTIFY));
  EXPECT_EQ(seen[1].wParam, 5u);
  EXPECT_EQ(seen[1].code, 42u);
  EXPECT_EQ(seen[1].from, probe);

  EXPECT_EQ(SendMessage(probe, WM_CLOSE, 0, 0), 1234);
  EXPECT_FALSE(IsWindow(probe));
  EXPECT_EQ(Probe::s_alive, 0);
  EXPECT_EQ(vyn::ControlOf(probe), nullptr);
  DestroyWindow(parent);
}

TEST(ControlBase, DestroyingTheParentDeletesTheControls) {
  HWND parent = uiwin_test::MakeWindow(nullptr);
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(CreateWindowEx(0, u"VynProbeControl", u"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr),
              nullptr);
  EXPECT_EQ(Probe::s_alive, 3);
  // Destroying a window destroys its children too, so all three objects must go without being
  // destroyed one by one.
  DestroyWindow(parent);
  EXPECT_EQ(Probe::s_alive, 0);
}

}  // namespace

// Raw ranges against measuring ranges, the integer sort, the list-box keys and the message
// pump of long operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "platform/ui.h"
#include "qvtools/QV_Range.h"

namespace {

TEST(SmallRange, WidthByDataType) {
  // The factor is the measuring span divided by the raw width: 100 / 4000 = 0.025. The third check
  // goes the other way, 0 + 4000 * 0.025 = 100.
  EXPECT_DOUBLE_EQ(c_rechneKalibr(0, 4000, 0.0, 100.0, 4), 0.025);
  // Equal raw bounds have a width of 0; the result is the finite 100 and not a division by zero.
  EXPECT_DOUBLE_EQ(c_rechneKalibr(7, 7, 0.0, 100.0, 4), 100.0);
  EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(0, 4000, 0.025, 0.0, 0, 4), 100.0);
  // The raw widths through a factor of 1 and a low end of 0.
  for (const short type : {1, 3, 10}) EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(0xFFFFFFFFu, 1, 1.0, 0.0, 0, type), 2.0);
  // Type 4 reads the bits as 4294967295, so the width is 1 - 4294967295 and stays negative instead
  // of wrapping to the 2 that the types above give.
  EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(0xFFFFFFFFu, 1, 1.0, 0.0, 0, 4), -4294967294.0);
  const DWORD a = std::bit_cast<DWORD>(1.5f);
  const DWORD b = std::bit_cast<DWORD>(3.5f);
  // For these types the DWORDs carry the bit patterns of floats: 3.5 - 1.5 = 2, where subtracting
  // the patterns as integers would give a huge number.
  for (const short type : {5, 6, 7, 20}) EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(a, b, 1.0, 0.0, 0, type), 2.0);
  // Floats subtract in single precision before widening.
  const DWORD big = std::bit_cast<DWORD>(16777216.0f);
  const DWORD one = std::bit_cast<DWORD>(1.0f);
  EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(one, big, 1.0, 0.0, 0, 5), static_cast<double>(16777216.0f - 1.0f));
  // The factor gives back the high end.
  const double factor = c_rechneKalibr(static_cast<DWORD>(-500), 1500, -10.0, 30.0, 3);
  // The raw width is 1500 - (-500) = 2000 and the span 30 - (-10) = 40, so the factor is 0.02;
  // back again, -10 + 2000 * 0.02 = 30.
  EXPECT_DOUBLE_EQ(factor, 0.02);
  EXPECT_DOUBLE_EQ(c_rechneGetBereichBis(static_cast<DWORD>(-500), 1500, factor, -10.0, 0, 3), 30.0);
}

TEST(SmallRange, StoresBounds) {
  DWORD min = 0;
  DWORD max = 0;
  c_rechneBelegDWMinMax(&min, &max, 3, 0xFFFFFFFFu);
  EXPECT_EQ(min, 3u);
  EXPECT_EQ(max, 0xFFFFFFFFu);
}

TEST(SmallQuickSort, SortsTheGivenRange) {
  std::vector<INT> values = {5, -1, 3, -1, 0};
  // Both bounds are inclusive indices, so 0 and 4 cover all five elements.
  c_qvtoolsQuickSort(values.data(), 0, 4);
  EXPECT_EQ(values, (std::vector<INT>{-1, -1, 0, 3, 5}));

  values = {9, 3, 2, 1, 0};
  // The 9 and the 0 lie outside the range and keep their places, although they are out of order.
  c_qvtoolsQuickSort(values.data(), 1, 3);
  EXPECT_EQ(values, (std::vector<INT>{9, 1, 2, 3, 0}));
  // A range of one element and one whose low index is above the high one both leave the data
  // alone.
  c_qvtoolsQuickSort(values.data(), 2, 2);
  c_qvtoolsQuickSort(values.data(), 3, 1);
  EXPECT_EQ(values, (std::vector<INT>{9, 1, 2, 3, 0}));

  // The fixed seed gives the same numbers in every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int size : {2, 3, 17, 200}) {
    std::vector<INT> data(static_cast<std::size_t>(size));
    // Values lie between -10 and 10, and about half are shifted down by 1073741824. With only 42
    // possible values, 200 elements must hold duplicates next to wide gaps.
    for (INT& v : data) v = static_cast<INT>(random() % 21) - 10 + (random() % 2 ? INT32_MIN / 2 : 0);
    std::vector<INT> expected = data;
    std::sort(expected.begin(), expected.end());
    c_qvtoolsQuickSort(data.data(), 0, size - 1);
    EXPECT_EQ(data, expected) << size;
  }
}

}  // namespace

namespace {

// Commands posted to a window, as (id, code) pairs of their WPARAM, with their LPARAM.
struct Posted {
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted&) const = default;
};
// Filled by the window and dialog procedures below, so a test has to clear it before each step it
// wants to check.
std::vector<Posted> g_posted;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_posted.push_back({wParam, lParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeWindow(HWND parent, int id) {
  // A class name can be registered only once, so the static initializer does it on the first call
  // and later calls reuse the result.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"SmallKeysWindow";
    return RegisterClass(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  // For a child window the menu argument carries its control id, which is why the integer is
  // passed as an HMENU.
  return CreateWindowEx(0, u"SmallKeysWindow", u"", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent,
                        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
}

void DispatchWaiting() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

TEST(SmallListBoxKeys, PostTheCommandsOfTheirKeys) {
  HWND parent = MakeWindow(nullptr, 0);
  HWND list = MakeWindow(parent, 12);
  HWND unnamed = MakeWindow(parent, 0);
  const LPARAM l = reinterpret_cast<LPARAM>(list);
  const LPARAM u = reinterpret_cast<LPARAM>(unnamed);
  struct Case {
    WORD key;
    LPARAM box;
    std::vector<Posted> posted;
  };
  // The low word of the posted WPARAM is the box's id and the high word the key, except that Space
  // posts 2. Space from a box with id 0 posts nothing, while Delete from it is still posted with
  // id 0.
  const Case cases[] = {
      {VK_INSERT, l, {{MAKEWPARAM(12, VK_INSERT), l}}}, {VK_DELETE, l, {{MAKEWPARAM(12, VK_DELETE), l}}},
      {VK_ADD, l, {{MAKEWPARAM(12, VK_ADD), l}}},       {VK_SUBTRACT, l, {{MAKEWPARAM(12, VK_SUBTRACT), l}}},
      {VK_SPACE, l, {{MAKEWPARAM(12, 2), l}}},          {VK_SPACE, u, {}},
      {'A', l, {}},                                     {VK_DELETE, u, {{MAKEWPARAM(0, VK_DELETE), u}}},
  };
  for (const Case& c : cases) {
    g_posted.clear();
    // The 0x55 in the high word must not matter: the key is taken from the low word alone. The
    // result is 1 even if nothing is posted.
    EXPECT_EQ(Qv_toolsCheckkeylb(parent, WM_KEYDOWN, MAKEWPARAM(c.key, 0x55), c.box), 1);
    DispatchWaiting();
    EXPECT_EQ(g_posted, c.posted) << c.key;
  }
  DestroyWindow(parent);
}

INT_PTR CALLBACK CancelRecordingDialog(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) g_posted.push_back({wParam, 0});
  // Returning 0 for everything but WM_INITDIALOG leaves other messages to the dialog's default
  // handling.
  return message == WM_INITDIALOG;
}

TEST(SmallAbbruch, DispatchesWaitingMessagesAndTheDialogsKeys) {
  HWND window = MakeWindow(nullptr, 0);
  g_posted.clear();
  PostMessage(window, WM_COMMAND, 7, 0);
  EXPECT_FALSE(c_FunktionAbbruch(nullptr, TRUE));  // cancelled: the queue stays as it is
  EXPECT_TRUE(g_posted.empty());
  // The command posted before the cancelled call arrives only now, which shows that it was still
  // waiting.
  EXPECT_TRUE(c_FunktionAbbruch(nullptr, FALSE));
  EXPECT_EQ(g_posted, (std::vector<Posted>{{7, 0}}));

  // An empty pop-up dialog: Esc for it becomes its IDCANCEL.
  alignas(4) const WORD dialogTemplate[] = {LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 0, 0, 0, 100, 50, 0, 0, 0};
  // The template words give a pop-up style, no controls, a size of 100 by 50 and an empty menu,
  // class and title. Without WS_VISIBLE the dialog stays hidden.
  HWND dialog = CreateDialogIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(dialogTemplate), nullptr,
                                          CancelRecordingDialog, 0);
  ASSERT_NE(dialog, nullptr);
  g_posted.clear();
  PostMessage(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
  // With the dialog passed in, Esc is handled as dialog input. Dispatched plainly, it would reach
  // the procedure as WM_KEYDOWN and nothing would be recorded.
  EXPECT_TRUE(c_FunktionAbbruch(dialog, FALSE));
  EXPECT_EQ(g_posted, (std::vector<Posted>{{IDCANCEL, 0}}));
  DestroyWindow(dialog);
  DestroyWindow(window);
}

}  // namespace

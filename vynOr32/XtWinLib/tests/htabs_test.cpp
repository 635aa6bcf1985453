// The tab strip on the headless display: titles, selection with vetoes, keys, rows, pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "uictl_std_util.h"
#include "vynor/XtWinLib/HTabs.h"

namespace {

// A notify window that records the codes and vetoes the one it is told to.
struct Recorder {
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) {
      codes.push_back(HIWORD(wp));
      if (veto == HIWORD(wp)) {
        veto = 0;
        SendMessage(reinterpret_cast<HWND>(lp), HCM_CANCEL, 0, 0);
      }
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  }
  static std::vector<int> codes;
  static int veto;
};
std::vector<int> Recorder::codes;
int Recorder::veto = 0;

class HTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    HWidgetStartup();
    WNDCLASS wc{};
    wc.lpfnWndProc = Recorder::Proc;
    wc.lpszClassName = u"XtTabsRecorder";
    RegisterClass(&wc);
    recorder = CreateWindowEx(0, u"XtTabsRecorder", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    Recorder::codes.clear();
    Recorder::veto = 0;
  }
  void TearDown() override {
    DestroyWindow(recorder);
    UnregisterClass(u"XtTabsRecorder", nullptr);
    HWidgetShutdown();
  }
  HWND Make(const char16_t* titles, RECT r = {10, 10, 310, 210}) { return host.Add(u"HTabs", titles, 0, r, 40); }
  std::u16string Title(HWND tabs) {
    WCHAR buffer[64];
    const int n = static_cast<int>(SendMessage(tabs, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer)));
    return std::u16string(buffer, buffer + n);
  }
  HTabsInfo* Info(HWND tabs) { return reinterpret_cast<HTabsInfo*>(SendMessage(tabs, HCM_GETINFO, 0, 0)); }
  POINT TabCentre(HWND tabs, int visibleNumber) {
    HTabsInfo* info = Info(tabs);
    return POINT{visibleNumber * info->tabWidth + info->tabWidth / 2, info->rowHeight / 2 + (info->rows - 1) * info->rowHeight};
  }

  uictl_std::Host host;
  HWND recorder = nullptr;
};

TEST_F(HTabs, TitlesComeFromTheListText) {
  struct Case {
    const char16_t* text;
    int count;
  } cases[] = {{u"a;b", 2}, {u"a;", 1}, {u";b", 2}, {u"Alpha;Beta;Gamma", 3}};
  for (const Case& c : cases) {
    HWND tabs = Make(c.text);
    EXPECT_EQ(SendMessage(tabs, HTM_GETCOUNT, 0, 0), c.count) << std::string(c.text, c.text + 1);
    DestroyWindow(tabs);
  }
  HWND tabs = Make(u"Alpha;Be\\;ta");
  SendMessage(tabs, HTM_SETCURSEL, 1, 0);
  EXPECT_EQ(Title(tabs), u"Be;ta");
  WCHAR small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(SendMessage(tabs, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(small)), 2);  // two characters and the terminator
  EXPECT_EQ(std::u16string(small), u"Be");
  EXPECT_EQ(small[3], 'x');
  EXPECT_EQ(SendMessage(tabs, HTM_SETCOUNT, 5, 0), 1);
  WCHAR title[16];
  SendMessage(tabs, HTM_GETTITLE, 4, reinterpret_cast<LPARAM>(title));
  EXPECT_EQ(std::u16string(title), u"Tab5");
  EXPECT_EQ(SendMessage(tabs, HTM_SETCOUNT, 1, 0), 1);
  EXPECT_EQ(SendMessage(tabs, HTM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(tabs, HTM_GETTITLE, 3, reinterpret_cast<LPARAM>(title)), 0);
}

TEST_F(HTabs, AControlWithoutTabsHasNoTitle) {
  // The tabs go by count or one by one; what is left answers with an empty title.
  const std::function<void(HWND)> removals[] = {[](HWND tabs) { SendMessage(tabs, HTM_SETCOUNT, 0, 0); },
                                                [](HWND tabs) {
                                                  SendMessage(tabs, HTM_SETCURSEL, 1, 0);
                                                  SendMessage(tabs, HTM_DELETE, 1, 0);
                                                  SendMessage(tabs, HTM_DELETE, 0, 0);
                                                }};
  for (const auto& remove : removals) {
    HWND tabs = Make(u"Alpha;Beta");
    remove(tabs);
    ASSERT_EQ(SendMessage(tabs, HTM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(tabs, WM_GETTEXTLENGTH, 0, 0), 0);
    WCHAR buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(SendMessage(tabs, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], 0);
    // Clicks, keys and painting find nothing to select.
    SetFocus(tabs);
    uictl_std::Click(tabs, POINT{20, 10});
    uictl_std::Key(VK_RIGHT);
    UpdateWindow(tabs);
    EXPECT_EQ(SendMessage(tabs, HTM_SETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(tabs, WM_GETTEXTLENGTH, 0, 0), 0);
    DestroyWindow(tabs);
  }
}

TEST_F(HTabs, ClicksNotifyThreeOneAndTwoAndVetoesHold) {
  HWND tabs = Make(u"Alpha;Beta;Gamma");
  SendMessage(tabs, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(recorder), 0);
  auto& codes = Recorder::codes;
  uictl_std::Click(tabs, TabCentre(tabs, 0));
  EXPECT_EQ(codes, (std::vector<int>{HTN_ACTIVATED, HTN_SELCHANGE}));
  codes.clear();
  uictl_std::Click(tabs, TabCentre(tabs, 1));
  EXPECT_EQ(codes, (std::vector<int>{HTN_SELCHANGING, HTN_ACTIVATED, HTN_SELCHANGE}));
  EXPECT_EQ(SendMessage(tabs, HTM_GETCURSEL, 0, 0), 1);

  codes.clear();
  Recorder::veto = HTN_SELCHANGING;
  uictl_std::Click(tabs, TabCentre(tabs, 2));
  EXPECT_EQ(codes, (std::vector<int>{HTN_SELCHANGING}));
  EXPECT_EQ(SendMessage(tabs, HTM_GETCURSEL, 0, 0), 1);

  codes.clear();
  Recorder::veto = HTN_SELCHANGE;
  uictl_std::Click(tabs, TabCentre(tabs, 0));
  EXPECT_EQ(codes, (std::vector<int>{HTN_SELCHANGING, HTN_SELCHANGE, HTN_SELCHANGE}));
  EXPECT_EQ(SendMessage(tabs, HTM_GETCURSEL, 0, 0), 1);

  codes.clear();
  Recorder::veto = HTN_ACTIVATED;
  EXPECT_EQ(SendMessage(tabs, HTM_SETCURSEL, 2, 1), 0);
  EXPECT_EQ(codes, (std::vector<int>{HTN_SELCHANGING, HTN_ACTIVATED, HTN_SELCHANGE}));
  EXPECT_EQ(SendMessage(tabs, HTM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(tabs, HTM_WASACTIVATED, 2, 0), 0);

  codes.clear();
  EXPECT_EQ(SendMessage(tabs, HTM_INSERT, 0, reinterpret_cast<LPARAM>(u"Neu")), 1);
  EXPECT_EQ(codes, (std::vector<int>{HTN_INSERTED}));
  EXPECT_EQ(SendMessage(tabs, HTM_GETCOUNT, 0, 0), 4);
}

TEST_F(HTabs, DisabledTabsAreSkippedByUsersButNotByTheProgram) {
  HWND tabs = Make(u"A;B;C;D");
  SendMessage(tabs, HTM_SETCURSEL, 1, 1);
  SendMessage(tabs, HTM_ENABLE, 2, 0);
  SendMessage(tabs, HTM_ENABLE, 3, 0);
  SetFocus(tabs);
  uictl_std::Key(VK_RIGHT);
  EXPECT_EQ(SendMessage(tabs, HTM_GETCURSEL, 0, 0), 0);  // wrapped to the first enabled tab
  uictl_std::Click(tabs, TabCentre(tabs, 2));
  EXPECT_EQ(SendMessage(tabs, HTM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(tabs, HTM_SETCURSEL, 2, 1), 0);
  EXPECT_EQ(SendMessage(tabs, HTM_SETCURSEL, 2, 0), 1);
  EXPECT_EQ(SendMessage(tabs, HTM_GETCURSEL, 0, 0), 2);
  uictl_std::Key(VK_LEFT);
  EXPECT_EQ(SendMessage(tabs, HTM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(tabs, HTM_ENABLE, -1, 1), 1);
  EXPECT_EQ(SendMessage(tabs, HTM_ISENABLED, 3, 0), 1);
  EXPECT_EQ(SendMessage(tabs, HTM_ISENABLED, 9, 0), 0);
}

TEST_F(HTabs, NarrowWindowsStackRowsAndTheHitTestFollowsThem) {
  HWND tabs = Make(u"Eins;Zwei;Drei;Vier", {10, 10, 90, 150});
  HTabsInfo* info = Info(tabs);
  RECT window{};
  GetWindowRect(tabs, &window);
  const int width = window.right - window.left;
  EXPECT_GT(info->rows, 1);
  EXPECT_LT(info->perRow, 4);
  EXPECT_GE(info->rows * info->perRow, 4);
  EXPECT_EQ(info->tabWidth, (width - (info->rows - 1) * 10) / info->perRow);
  RECT page{};
  SendMessage(tabs, HTM_GETPAGERECT, 0, reinterpret_cast<LPARAM>(&page));
  EXPECT_EQ(page.top, info->rows * info->rowHeight + 3);
  EXPECT_EQ(HTabsHitTest(info, POINT{2, (info->rows - 1) * info->rowHeight + 1}), 0);  // front row
  EXPECT_EQ(HTabsHitTest(info, POINT{info->rows * 10 + 2, 1}), info->perRow * (info->rows - 1));
}

TEST_F(HTabs, TheStripAndThePageShowTheirColours) {
  HWND tabs = Make(u"Alpha;Beta", {10, 10, 310, 210});
  SendMessage(tabs, HTM_SETPAGECOLOR, 0, RGB(40, 80, 160));
  SendMessage(tabs, HTM_SETCURSEL, 0, 0);
  uiwin_test::Drain();
  HTabsInfo* info = Info(tabs);
  auto pixel = [&](int x, int y) {
    const POINT p = uictl_std::ScreenPoint(tabs, POINT{x, y});
    return vyn::FramePixel(p.x, p.y);
  };
  EXPECT_EQ(pixel(0, 0), kHTabsStrip);  // the cut corner of the first tab
  EXPECT_EQ(pixel(150, 150), RGB(40, 80, 160));
  EXPECT_EQ(pixel(info->tabWidth + info->tabWidth / 2, info->rowHeight - 2), GetSysColor(COLOR_BTNFACE));
}

}  // namespace

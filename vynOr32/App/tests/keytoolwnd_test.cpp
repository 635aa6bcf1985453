// The key tool window: its place beside the control from the RT settings, its key sizes and
// layouts, the captions under the latches, and the keys it types into the focused control.
#include "vynor/App/KeyToolWnd.h"

#include <gtest/gtest.h>

#include <string>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/afx_ctl.h"
#include "platform/ui.h"
#include "platform/text.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/Projekt.h"

namespace {

using projekt_test::ProjektRoot;

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

class KeyToolWndTest : public ::testing::Test {
 protected:
  ProjektRoot::Projekt Projekt(const std::string& rtSettings) {
    return root.Make("P", "P", projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) + "[RT]\r\n" + rtSettings);
  }
  // Presses the key of the scan code with a click in its middle.
  static void Click(CKeyToolWnd& tool, WORD wScanCode) {
    for (const auto& pKey : tool.GetKeys()) {
      if (pKey->GetScanCode() != wScanCode) continue;
      const CPoint center = pKey->GetRect().CenterPoint();
      tool.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(center.x, center.y));
      tool.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(center.x, center.y));
      Pump();
      return;
    }
    ADD_FAILURE() << "no key " << wScanCode;
  }

  projekt_test::Display m_display;
  ProjektRoot root;
};

TEST_F(KeyToolWndTest, TheWindowLiesBesideTheControlAsTheSettingsSayAndStaysOnTheScreen) {
  // The full keyboard at scale 1: keys of 30, 459 x 162 pixels; the screen is 800 x 600.
  struct Case {
    const char* pszSettings;
    CRect control;
    CRect expected;
  };
  const Case cases[] = {
      {"", {100, 300, 200, 320}, {102, 136, 561, 298}},
      {"TOUCHSCREEN_POSVERT=1\r\nTOUCHSCREEN_PIXELVERT_ALT=6\r\n", {100, 300, 200, 320}, {102, 326, 561, 488}},
      {"TOUCHSCREEN_POSHORZ=1\r\nTOUCHSCREEN_PIXELHORZ=5\r\n", {500, 300, 600, 320}, {136, 136, 595, 298}},
      // At the top of the screen: the window goes below the control.
      {"", {100, 10, 200, 30}, {100, 32, 559, 194}},
      // Near the right edge: pulled left, 2 pixels inside the screen.
      {"", {700, 300, 780, 320}, {339, 136, 798, 298}},
      // The first placement leaves the screen; the second one is taken.
      {"TOUCHSCREEN_POSVERT_ALT=1\r\n", {100, 100, 200, 120}, {102, 122, 561, 284}},
  };
  for (const Case& c : cases) {
    ProjektRoot::Projekt projekt = Projekt(c.pszSettings);
    CKeyToolWnd tool(projekt.get(), nullptr, c.control, 0, 1.0F);
    tool.Layout();
    EXPECT_EQ(tool.GetWindowRectangle(), c.expected) << c.pszSettings << " at " << c.control.left << "," << c.control.top;
  }
}

TEST_F(KeyToolWndTest, KeySizesFollowTheScaleAndTheNumericPadHasFourRowsOfFive) {
  struct Case {
    float fScale;
    DWORD dwStyle;
    int nKey;
    CSize size;
    std::size_t nKeys;
  };
  const Case cases[] = {
      {1.0F, 0, 30, {459, 162}, 67}, {1.5F, 0, 45, {688, 237}, 67}, {0.33F, 0, 9, {139, 57}, 67},
      {1.0F, 1, 30, {159, 132}, 21}, {1.0F, 0x4001, 30, {159, 132}, 21},
  };
  for (const Case& c : cases) {
    CKeyToolWnd tool(nullptr, nullptr, CRect(100, 300, 200, 320), c.dwStyle, c.fScale);
    tool.Layout();
    EXPECT_EQ(tool.GetKeySize(), c.nKey) << c.fScale;
    EXPECT_EQ(tool.GetWindowSize(), c.size) << c.fScale;
    EXPECT_EQ(tool.GetKeys().size(), c.nKeys) << c.fScale;
  }
  CKeyToolWnd tool(nullptr, nullptr, CRect(100, 300, 200, 320), 0, 1.0F);
  tool.Layout();
  const auto& keys = tool.GetKeys();
  auto rectOf = [&](WORD wScan) {
    for (const auto& pKey : keys)
      if (pKey->GetScanCode() == wScan) return pKey->GetRect();
    return CRect();
  };
  // The space bar takes the nine empty cells before it; the last two columns sit k/4 apart.
  EXPECT_EQ(rectOf(0x39), CRect(60, 130, 360, 160));
  EXPECT_EQ(rectOf(0x0E), CRect(427, 10, 457, 40));
  EXPECT_EQ(rectOf(0x01), CRect(397, 10, 427, 40));
  EXPECT_EQ(rectOf(0x0D), CRect(360, 10, 390, 40));
  EXPECT_EQ(keys.back()->GetScanCode(), KEY_TOOL_CLOSE_BOX);
  EXPECT_EQ(keys.back()->GetRect(), CRect(448, 1, 456, 8));
}

TEST_F(KeyToolWndTest, KeysTypeIntoTheFocusedControlUnderTheLatchesWhichLastForOneKey) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(100, 300, 300, 324), &host, 1));
  edit.SetFocus();
  CRect control;
  edit.GetWindowRect(&control);
  CKeyToolWnd tool(nullptr, &host, control, 0, 1.0F);
  ASSERT_TRUE(tool.CreateStatus());
  EXPECT_TRUE(tool.IsWindowVisible());
  EXPECT_NE(tool.GetExStyle() & WS_EX_NOACTIVATE, 0u);
  EXPECT_EQ(tool.GetWindowRectangle(), CRect(102, 136, 561, 298));
  tool.UpdateWindow();
  CPoint title(200, 4);
  tool.ClientToScreen(&title);
  EXPECT_EQ(vyn::FramePixel(title.x, title.y), ::GetSysColor(COLOR_ACTIVECAPTION));

  EXPECT_EQ(tool.GetCaption(0x1E), CString(u"a"));
  Click(tool, 0x1E);
  Click(tool, 0x2A);
  EXPECT_TRUE(tool.IsShiftLatched());
  EXPECT_EQ(tool.GetCaption(0x1E), CString(u"A"));
  EXPECT_EQ(tool.GetCaption(0x08), CString(u"&&")) << "an ampersand is drawn as itself";
  Click(tool, 0x1F);
  EXPECT_FALSE(tool.IsShiftLatched());
  Click(tool, 0x20);
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"aSd"));
  EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());

  // Ctrl shows the caret and the capital; Alt alone leaves the keys without captions.
  Click(tool, 0x1D);
  EXPECT_EQ(tool.GetCaption(0x1E), CString(u"^A"));
  EXPECT_EQ(tool.GetCaption(0x1B), CString(u"^]"));
  Click(tool, 0x1D);
  Click(tool, 0x38);
  EXPECT_EQ(tool.GetCaption(0x1E), CString());
  Click(tool, 0x38);

  // Dragged by its title strip; the keys below it do not move it.
  tool.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 4));
  tool.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 24));
  tool.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(130, 24));
  tool.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 100));
  EXPECT_EQ(tool.GetWindowRectangle(), CRect(132, 156, 591, 318));
  CRect moved;
  tool.GetWindowRect(&moved);
  EXPECT_EQ(moved, CRect(132, 156, 591, 318));

  // The close box hides the window; the control keeps the focus.
  Click(tool, KEY_TOOL_CLOSE_BOX);
  EXPECT_FALSE(tool.IsWindowVisible());
  EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
  tool.DestroyWindow();
  host.DestroyWindow();
}

TEST_F(KeyToolWndTest, TheSpecialKeysBitmapsComeFromTheLanguageLibrary) {
  CDC screen;
  screen.Attach(::GetDC(nullptr));
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap target;
  target.CreateCompatibleBitmap(&screen, 40, 40);
  CBitmap* pOld = memory.SelectObject(&target);
  memory.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
  for (const char16_t* pszName : {u"IDB_BACK", u"IDB_TAB", u"IDB_ENTER", u"IDB_SHIFT", u"IDB_CAPS", u"IDB_CURUP",
                                   u"IDB_CURLEFT", u"IDB_CURRIGHT", u"IDB_CURDOWN"})
    EXPECT_TRUE(CKeyToolWnd::DrawBitmap(memory, pszName, CRect(4, 4, 36, 36))) << vyn::Utf16ToUtf8(pszName);
  // Stretched into the rectangle: its corner takes the key grey, outside it stays white.
  EXPECT_EQ(memory.GetPixel(5, 5), RGB(192, 192, 192));
  EXPECT_EQ(memory.GetPixel(2, 2), RGB(255, 255, 255));
  EXPECT_FALSE(CKeyToolWnd::DrawBitmap(memory, u"IDB_NONE", CRect(4, 4, 36, 36)));
  memory.SelectObject(pOld);
  ::ReleaseDC(nullptr, screen.Detach());
}

// The visible key tool window of this thread; null when none is shown.
CKeyToolWnd* ShownKeyTool() {
  CKeyToolWnd* pFound = nullptr;
  EnumWindows(
      [](HWND hWnd, LPARAM lParam) {
        auto* pTool = dynamic_cast<CKeyToolWnd*>(CWnd::FromHandlePermanent(hWnd));
        if (pTool == nullptr || !::IsWindowVisible(hWnd)) return TRUE;
        *reinterpret_cast<CKeyToolWnd**>(lParam) = pTool;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&pFound));
  return pFound;
}

TEST_F(KeyToolWndTest, OnATouchPanelAKeyboardAwareEditOpensItsKeyToolWindowWhileItHasTheFocus) {
  projekt_test::RTRoot rtRoot;
  CDemoProject demo =
      projekt_test::RTRoot::Demo({{u"RT", u"TOUCHSCREEN", u"1"}, {u"RT", u"KEYBOARD_PERCENT", u"150"}});
  demo.screens = {{u"B1", u"Overview", u"", 1}};
  projekt_test::RTRoot::ProjektRT projekt = rtRoot.Make(demo);
  ASSERT_TRUE(projekt_test::LoadAsApplication(*projekt));
  CKeyToolWnd::Install();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  CEdit other;
  other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 2);
  CEditKbd edit(projekt.get(), 1);
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(100, 400, 300, 424), &parent, 1));
  edit.SetFocus();
  Pump();
  CKeyToolWnd* pTool = ShownKeyTool();
  ASSERT_NE(pTool, nullptr);
  EXPECT_EQ(pTool->GetKeySize(), 45);
  EXPECT_EQ(pTool->GetKeys().size(), 21u) << "keyboard style bit 0: the numeric pad";
  Click(*pTool, 0x02);
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"1"));
  other.SetFocus();
  Pump();
  EXPECT_EQ(ShownKeyTool(), nullptr);
  CKeyToolWnd::Uninstall();
  parent.DestroyWindow();
}

}  // namespace

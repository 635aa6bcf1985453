// The framework's CMenu: handle ownership, owner drawing through the menu object, and menu
// messages in a window's message map.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/afx_menu.h"
#include "platform/ui.h"
#include "uiwin_test_util.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// Stands in for an owner-drawn menu: it reports a fixed item size, paints the item solid red and
// notes each call. The test looks for that height and colour on the screen.
class CRecordingMenu : public CMenu {
 public:
  std::vector<UINT> measured;
  std::vector<UINT> drawn;
  std::vector<ULONG_PTR> data;

  void MeasureItem(LPMEASUREITEMSTRUCT item) override {
    measured.push_back(item->itemID);
    item->itemWidth = 80;
    item->itemHeight = 30;
  }
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_MENU));
    // For menu items hwndItem carries the menu handle and not a window, hence the cast.
    EXPECT_EQ(reinterpret_cast<HMENU>(item->hwndItem), m_hMenu);
    drawn.push_back(item->itemID);
    data.push_back(item->itemData);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(item->hDC, &item->rcItem, red);
    DeleteObject(red);
  }
};

class CMenuWnd : public CWnd {
 public:
  // Holds the pointers as they were passed in, so the test can check that the handler got the very
  // same menu object. Nothing here owns them.
  std::vector<CMenu*> initialized;
  std::vector<UINT> commands;

 protected:
  void OnInitMenuPopup(CMenu* popup, UINT, BOOL) { initialized.push_back(popup); }
  void OnOpen() { commands.push_back(101); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuWnd, CWnd)
  ON_WM_INITMENUPOPUP()
  ON_COMMAND(101, OnOpen)
END_MESSAGE_MAP()

}  // namespace

TEST(MenuFramework, PermanentAndTemporaryMenuObjects) {
  // Declared outside the block so that the handle can still be examined after its CMenu is gone.
  HMENU owned;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    owned = menu;
    EXPECT_EQ(CMenu::FromHandle(owned), &menu);
    EXPECT_EQ(CMenu::FromHandlePermanent(owned), &menu);
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 7, u"&Seven"));
    CString text;
    // The length counts the ampersand: "&Seven" has 6 characters.
    EXPECT_EQ(menu.GetMenuString(7, text, MF_BYCOMMAND), 6);
    EXPECT_EQ(text, CString(u"&Seven"));
    EXPECT_EQ(menu.GetMenuItemCount(), 1u);
  }
  EXPECT_FALSE(IsMenu(owned));  // destroyed with its object

  HMENU foreign = ::CreatePopupMenu();
  HMENU sub = ::CreatePopupMenu();
  ::AppendMenu(foreign, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Sub");
  // FromHandle wraps a handle that no CMenu owns in a temporary object, while FromHandlePermanent
  // finds attached objects only and gives null. Attach below changes that answer, and Detach
  // changes it back.
  CMenu* temporary = CMenu::FromHandle(foreign);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hMenu, foreign);
  EXPECT_EQ(CMenu::FromHandlePermanent(foreign), nullptr);
  EXPECT_EQ(temporary->GetSubMenu(0)->m_hMenu, sub);
  CMenu attached;
  ASSERT_TRUE(attached.Attach(foreign));
  EXPECT_EQ(CMenu::FromHandlePermanent(foreign), &attached);
  EXPECT_EQ(attached.Detach(), foreign);
  EXPECT_EQ(CMenu::FromHandlePermanent(foreign), nullptr);
  EXPECT_TRUE(IsMenu(foreign));  // a detached handle stays
  ::DestroyMenu(foreign);
}

TEST(MenuFramework, OwnerDrawnItemsAndTheMessageMap) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
  CMenuWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr));
  uiwin_test::Drain();
  CRecordingMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // With MF_OWNERDRAW the last argument is not text but a value handed back as itemData when the
  // item is drawn.
  ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 101, reinterpret_cast<LPCTSTR>(0xABC)));
  ASSERT_TRUE(menu.AppendMenu(MF_STRING, 102, u"Plain"));

  // TrackPopupMenu does not return until the menu closes, so the click has to come from a second
  // thread.
  std::thread input([&] {
    RECT item;
    ASSERT_TRUE(uiwin_test::Eventually([&] { return GetMenuItemRect(nullptr, menu, 0, &item) != 0; }));
    EXPECT_EQ(item.bottom - item.top, 30);
    const POINT center{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    // Red at the centre proves that DrawItem has run before the click closes the menu.
    ASSERT_TRUE(uiwin_test::Eventually([&] { return vyn::FramePixel(center.x, center.y) == kRed; }));
    vyn::InjectPointer(center, MOUSEEVENTF_MOVE);
    vyn::InjectPointer(center, MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(center, MOUSEEVENTF_LEFTUP);
  });
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 60, 60, &wnd));
  input.join();
  // The command reaches the window as a message, so messages are pumped until its handler has run.
  ASSERT_TRUE(uiwin_test::PumpUntil([&] { return !wnd.commands.empty(); }));
  EXPECT_EQ(wnd.commands, (std::vector<UINT>{101}));
  EXPECT_EQ(wnd.initialized, (std::vector<CMenu*>{&menu}));
  EXPECT_EQ(menu.measured, (std::vector<UINT>{101}));
  // An item may be painted more than once, for instance when the pointer highlights it, so only
  // the first record is compared.
  ASSERT_FALSE(menu.drawn.empty());
  EXPECT_EQ(menu.drawn.front(), 101u);
  EXPECT_EQ(menu.data.front(), 0xABCu);
  wnd.DestroyWindow();
  vyn::CloseDisplay();
}

// Owner-drawn menus built from a project menu (flags, hidden items, mnemonics, measuring and
// drawing the check mark and the padlock), the menu actions and the application's hot keys.
#include <gtest/gtest.h>

#include "MenusTesting.h"
#include "platform/ui.h"
#include "vynor/App/SpinEdit.h"
#include "vynor/App/Taste.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Users/UserRights.h"
#include "vynor/VynMenus/MenuActions.h"
#include "vynor/VynMenus/MyMenu.h"

namespace {

using menus_test::MenuProjekt;

// The active user holds the levels up to nLevel; installed while it lives.
class LevelRights : public CUserRights {
 public:
  // Installs itself as the process-wide rights object. The destructor resets that to null and not
  // to a previous one, so two of these must not overlap in lifetime.
  explicit LevelRights(int nLevel) : nLevel(nLevel) { CUserRights::Set(this); }
  ~LevelRights() override { CUserRights::Set(nullptr); }
  // A level is granted up to and including nLevel: with nLevel 10, password level 10 passes and 20
  // does not.
  BOOL CheckAuthorization(CProjekt*, int nPasswordLevel, BOOL) override { return nPasswordLevel <= nLevel; }
  BOOL Authorize(CProjekt*, CWnd*, int nPasswordLevel, BOOL, const CString&) override {
    return nPasswordLevel <= nLevel;
  }
  // Counts the calls, so a test can tell that a menu command ended by clearing a temporary login.
  void ClearTemporaryLogin(CProjekt*) override { ++nCleared; }
  int nLevel;
  int nCleared = 0;
};

class MenuUiTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::Display display;

  CVynMenuItemBase* Add(CVynMenuItems& list, CVynMenu& menu, const char16_t* pszCaption) {
    auto* pItem = new CVynMenuItemBase(menu.GetOwnerProjekt());
    pItem->SetCaption(pszCaption);
    // The list is either the menu itself or an item in it. Only in the second case is the cast
    // valid, and the item must already have been added, since its number becomes the parent
    // number.
    const DWORD dwParent = &list == &menu ? MENU_ITEM_NONE : static_cast<CVynMenuItemBase&>(list).GetID();
    EXPECT_TRUE(list.AddItem(MENU_ITEM_NONE, menu.GetID(), dwParent, pItem, TRUE));
    return pItem;
  }
};

// Looks the entry up by position, not by command number, so separators and pop-ups can be read as
// well. The type and submenu are handed out only if the caller passes a pointer for them.
UINT StateAt(HMENU hMenu, UINT nPos, UINT* pType = nullptr, HMENU* pSub = nullptr) {
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU;
  EXPECT_TRUE(::GetMenuItemInfo(hMenu, nPos, TRUE, &info));
  if (pType != nullptr) *pType = info.fType;
  if (pSub != nullptr) *pSub = info.hSubMenu;
  return info.fState;
}

TEST_F(MenuUiTest, AContextMenuGetsOneEntryPerVisibleItemWithItsFlags) {
  MenuProjekt p(root);
  auto* pMenu = new CVynMenu(p.get());
  ASSERT_TRUE(p.storage->AddMenu(pMenu, TRUE));
  CVynMenuItemBase* pSeparator = Add(*pMenu, *pMenu, u"-");
  pSeparator->SetSeparator(TRUE);
  // A separator cannot show a check mark; the flag is set here to prove that the built entry drops
  // it.
  pSeparator->SetChecked(TRUE);
  Add(*pMenu, *pMenu, u"Hidden")->SetVisible(FALSE);
  CVynMenuItemBase* pPopup = Add(*pMenu, *pMenu, u"&More");
  pPopup->SetPopup(TRUE);
  pPopup->SetEnabled(FALSE);
  Add(*pPopup, *pMenu, u"Inner");
  Add(*pPopup, *pMenu, u"Gone")->SetVisible(FALSE);

  CMyMenu* pBuilt = pMenu->BuildContextMenu();
  ASSERT_NE(pBuilt, nullptr);
  const HMENU hMenu = pBuilt->GetSafeHmenu();
  // Three items were added but Hidden gets no entry, so the separator is at position 0 and More
  // moves up to 1.
  ASSERT_EQ(::GetMenuItemCount(hMenu), 2);
  UINT nType = 0;
  EXPECT_EQ(StateAt(hMenu, 0, &nType) & MFS_CHECKED, 0u);
  EXPECT_TRUE(nType & MFT_SEPARATOR);
  HMENU hSub = nullptr;
  EXPECT_TRUE(StateAt(hMenu, 1, &nType, &hSub) & MFS_GRAYED);
  EXPECT_TRUE(nType & MFT_OWNERDRAW);
  ASSERT_NE(hSub, nullptr);
  EXPECT_EQ(::GetMenuItemCount(hSub), 1);
  // The value is the answer Windows expects to WM_MENUCHAR: MNC_EXECUTE (2) in the high word and
  // the entry's position, 1, in the low word. Case does not matter, and 0 means that no entry has
  // the letter.
  EXPECT_EQ(pBuilt->FindMnemonic(u'M'), 0x20001);
  EXPECT_EQ(pBuilt->FindMnemonic(u'm'), 0x20001);
  EXPECT_EQ(pBuilt->FindMnemonic(u'I'), 0);

  // A second build deletes the first owner-drawn menu and its pop-ups.
  ASSERT_NE(pMenu->BuildContextMenu(), nullptr);
  EXPECT_FALSE(::IsMenu(hMenu));
  EXPECT_FALSE(::IsMenu(hSub));
  // The menu going takes its owner-drawn menu along.
  const HMENU hSecond = pMenu->GetOwnerDrawnMenu()->GetSafeHmenu();
  // The handle was fetched beforehand because the menu object is gone after this call; IsMenu can
  // still be asked about a bare handle.
  EXPECT_TRUE(p.storage->DeleteMenuById(pMenu->GetID()));
  EXPECT_FALSE(::IsMenu(hSecond));
}

TEST_F(MenuUiTest, SwitchingTheBarOffGraysItsLeadingPopupsUpToTheFirstPlainEntry) {
  MenuProjekt p(root);
  auto* pMenu = new CVynMenu(p.get());
  ASSERT_TRUE(p.storage->AddMenu(pMenu, TRUE));
  pMenu->SetPulldown(TRUE);
  for (const char16_t* pszCaption : {u"One", u"Two"}) {
    CVynMenuItemBase* pPopup = Add(*pMenu, *pMenu, pszCaption);
    pPopup->SetPopup(TRUE);
    Add(*pPopup, *pMenu, u"Inner");
  }
  Add(*pMenu, *pMenu, u"Plain");
  // Last is a pop-up too, but it follows the plain entry. It shows that graying stops at the first
  // plain entry instead of covering all pop-ups.
  CVynMenuItemBase* pLast = Add(*pMenu, *pMenu, u"Last");
  pLast->SetPopup(TRUE);
  CMyMenu bar(nullptr);
  ASSERT_TRUE(bar.CreateMenu());
  // The bar was created without an owner; filling it also makes this menu its owner.
  pMenu->FillMainMenu(bar);
  EXPECT_EQ(bar.GetOwner(), pMenu);
  ASSERT_EQ(bar.GetMenuItemCount(), 4u);
  bar.DisablePopups();
  const bool grayed[] = {true, true, false, false};
  for (UINT n = 0; n < 4; ++n) EXPECT_EQ((StateAt(bar.GetSafeHmenu(), n) & MFS_GRAYED) != 0, grayed[n]) << n;
  bar.EnablePopups();
  for (UINT n = 0; n < 4; ++n) EXPECT_FALSE(StateAt(bar.GetSafeHmenu(), n) & MFS_GRAYED) << n;
  // The project's menu outlives the local bar, so it has to let go of the bar before that is
  // destroyed. The pop-ups filled in are then deleted separately.
  pMenu->ReleaseOwnerDrawnMenu();
  bar.DeleteSubMenus();
}

TEST_F(MenuUiTest, AnEmptyCaptionIsMeasuredAsADot) {
  MenuProjekt p(root);
  auto* pMenu = new CVynMenu(p.get());
  ASSERT_TRUE(p.storage->AddMenu(pMenu, TRUE));
  CVynMenuItemBase* pEmpty = Add(*pMenu, *pMenu, u"");
  CVynMenuItemBase* pDot = Add(*pMenu, *pMenu, u".");
  CMyMenu menu(pMenu);
  // The item's address travels in itemData, the last member, as it does for the entries of a real
  // owner-drawn menu. Width and height start at 0, so the values compared below come from
  // MeasureItem.
  MEASUREITEMSTRUCT empty{ODT_MENU, 0, pEmpty->GetID(), 0, 0, reinterpret_cast<ULONG_PTR>(pEmpty)};
  MEASUREITEMSTRUCT dot{ODT_MENU, 0, pDot->GetID(), 0, 0, reinterpret_cast<ULONG_PTR>(pDot)};
  menu.MeasureItem(&empty);
  menu.MeasureItem(&dot);
  EXPECT_EQ(empty.itemWidth, dot.itemWidth);
  EXPECT_EQ(empty.itemHeight, dot.itemHeight);
  // An entry is at least as high as a window caption, whatever the font's own height is.
  EXPECT_GE(static_cast<int>(empty.itemHeight), GetSystemMetrics(SM_CYCAPTION));
}

// Draws the menu's first entry into a white 200 x 40 bitmap; the pixels come back.
struct Drawn {
  CDC dc;
  CBitmap bitmap;
  CRect rect{0, 0, 200, 30};
  void Draw(CMyMenu& menu, CVynMenuItemBase& item, UINT nState) {
    // The bitmap is made compatible with the screen and not with the memory DC: a new memory DC
    // holds a monochrome bitmap, and the colours read back later would be lost.
    CWindowDC screen(nullptr);
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, 200, 40);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 200, 40, RGB(255, 255, 255));
    // For menus the window member carries the menu handle, hence the cast. The rectangle is 30
    // high and the bitmap 40, so the entry does not fill the bitmap.
    DRAWITEMSTRUCT draw{ODT_MENU, 0, item.GetID(), ODA_DRAWENTIRE, nState,
                        reinterpret_cast<HWND>(menu.GetSafeHmenu()), dc.GetSafeHdc(), rect,
                        reinterpret_cast<ULONG_PTR>(&item)};
    menu.DrawItem(&draw);
  }
  COLORREF At(int x, int y) { return ::GetPixel(dc.GetSafeHdc(), x, y); }
};

TEST_F(MenuUiTest, ACheckedEntryShowsTheCheckBitmapAtTheLeftEdge) {
  MenuProjekt p(root);
  auto* pMenu = new CVynMenu(p.get());
  ASSERT_TRUE(p.storage->AddMenu(pMenu, TRUE));
  pMenu->SetBackColor(RGB(0, 0, 255));
  Add(*pMenu, *pMenu, u"Checked")->SetChecked(TRUE);
  CMyMenu* pBuilt = pMenu->BuildContextMenu();
  ASSERT_NE(pBuilt, nullptr);
  Drawn drawn;
  // The draw state is 0, without ODS_CHECKED, so the mark has to come from the item's own checked
  // flag.
  drawn.Draw(*pBuilt, *pMenu->GetItemAt(0), 0);
  const int nBox = GetSystemMetrics(SM_CYCAPTION);
  // The check box is as high as a window caption and centred in the 30 pixel entry. A caption
  // height of 18, for example, puts its top at (30 - 18) / 2 = 6.
  const int nTop = (30 - nBox) / 2;
  // The bitmap's white background and black tick replace the menu's blue at x 0.
  EXPECT_EQ(drawn.At(0, nTop), RGB(255, 255, 255));
  EXPECT_EQ(drawn.At(3, nTop + 7), RGB(0, 0, 0));
  // To the right of the box the blue must still show, so the bitmap covers no more than its own
  // square.
  EXPECT_EQ(drawn.At(nBox + 20, 2), RGB(0, 0, 255));
}

TEST_F(MenuUiTest, APadlockShowsWhenTheUserLacksTheLevelAndLockStatesAreShown) {
  for (const char* pszShow : {"1", "0"}) {
    SCOPED_TRACE(pszShow);
    // The setting is read from the project's configuration, so each pass builds a new project with
    // its own text.
    MenuProjekt p(root, 6500, std::string("[PASSWORD]\r\nDISPLAY_LOCK_STATE=") + pszShow + "\r\n");
    // The user holds level 0 and the entry asks for 5, so the level is missing in both passes and
    // only the setting decides about the padlock.
    LevelRights rights(0);
    auto* pMenu = new CVynMenu(p.get());
    ASSERT_TRUE(p.storage->AddMenu(pMenu, TRUE));
    pMenu->SetBackColor(RGB(255, 255, 255));
    Add(*pMenu, *pMenu, u"Locked")->SetPassword(5);
    CMyMenu* pBuilt = pMenu->BuildContextMenu();
    ASSERT_NE(pBuilt, nullptr);
    Drawn drawn;
    drawn.Draw(*pBuilt, *pMenu->GetItemAt(0), 0);
    // The padlock's body, filled in LOCK_FILL_COLOR (255: red), at the entry's right end.
    int nRed = 0;
    // Looks at the last 20 columns of the entry. The menu is white, so red there can only be the
    // padlock; asking for more than 20 pixels leaves its exact shape open.
    for (int x = 180; x < 200; ++x)
      for (int y = 0; y < 30; ++y) nRed += drawn.At(x, y) == RGB(255, 0, 0) ? 1 : 0;
    if (std::string(pszShow) == "1")
      EXPECT_GT(nRed, 20);
    else
      EXPECT_EQ(nRed, 0);
  }
}

TEST_F(MenuUiTest, MenuActionsRunOnlyInTheRuntimeAndTypeThreeDoesNothing) {
  MenuProjekt p(root);
  auto* pMenu = new CVynMenu(p.get());
  ASSERT_TRUE(p.storage->AddMenu(pMenu, TRUE));
  CVynMenuItemBase* pMacro = Add(*pMenu, *pMenu, u"Macro");
  pMacro->SetType(MENU_ACTION_MACRO);
  CVynMenuItemBase* pOther = Add(*pMenu, *pMenu, u"Other");
  pOther->SetType(42);
  LevelRights rights(10);
  // The macro item has no password level yet, so level 10 suffices and the command runs. Type 42
  // and the number 0x8FFF, which no item carries, both answer FALSE.
  EXPECT_TRUE(ExecuteMenuCommand(pMenu, pMacro->GetID(), nullptr, 0));
  EXPECT_EQ(rights.nCleared, 1);
  EXPECT_FALSE(ExecuteMenuCommand(pMenu, pOther->GetID(), nullptr, 0));
  EXPECT_FALSE(ExecuteMenuCommand(pMenu, 0x8FFF, nullptr, 0));
  // Level 20 is above the user's 10, so the same item that ran before is now refused.
  pMacro->SetPassword(20);
  EXPECT_FALSE(ExecuteMenuCommand(pMenu, pMacro->GetID(), nullptr, 0));
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_CONFIGURATION);
  // With the level back at 0 the rights would allow the macro again, so the refusal that follows
  // comes from the application kind alone.
  pMacro->SetPassword(0);
  EXPECT_FALSE(ExecuteMenuCommand(pMenu, pMacro->GetID(), nullptr, 0));
  // The application kind belongs to a global object and would otherwise stay on configuration for
  // the tests that run after this one.
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_RUNTIME);
}

TEST(MenuActionTypes, PredicatesAndTheTextOfASetValue) {
  struct Fall {
    SHORT nType;
    BOOL bRights, bSignature, bToken;
  };
  // The three answers are independent of each other: type 1 allows a signature but needs no token,
  // and types 3 and 42 need rights only. Types 0 and 6 need nothing at all.
  const Fall faelle[] = {{0, FALSE, FALSE, FALSE},   {1, TRUE, TRUE, FALSE},      {2, TRUE, TRUE, TRUE},
                         {3, TRUE, FALSE, FALSE},    {6, FALSE, FALSE, FALSE},    {7, TRUE, TRUE, TRUE},
                         {8, TRUE, TRUE, TRUE},      {9, TRUE, TRUE, TRUE},       {1000, TRUE, TRUE, TRUE},
                         {1001, TRUE, TRUE, TRUE},   {42, TRUE, FALSE, FALSE}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nType);
    EXPECT_EQ(MenuTypeNeedsRights(fall.nType), fall.bRights);
    EXPECT_EQ(MenuTypeAllowsSignature(fall.nType), fall.bSignature);
    EXPECT_EQ(MenuTypeNeedsToken(fall.nType), fall.bToken);
  }
  EXPECT_EQ(MenuSetValueText(42.0), CString(u"000042"));
  // The value is rounded to a whole number, 41.5 up to 42 and 41.49 down to 41, and padded with
  // zeros to six digits. A longer number such as 1234567 is not cut.
  EXPECT_EQ(MenuSetValueText(41.5), CString(u"000042"));
  EXPECT_EQ(MenuSetValueText(41.49), CString(u"000041"));
  EXPECT_EQ(MenuSetValueText(1234567.0), CString(u"1234567"));
}

// A hot key that counts its element operations through a function hot key stand-in.
class CountingTaste : public CTaste {
 public:
  CountingTaste(UINT nKey, DWORD dwModifiers) : CTaste(nKey, dwModifiers, nullptr) {}
  BOOL KeyDown(UINT nKey, LPARAM lParam) override {
    const BOOL b = CTaste::KeyDown(nKey, lParam);
    nDown += b;
    // Removes an entry while the list is still dispatching to it. The count is taken before this,
    // so the press is recorded in any case.
    if (b && pList != nullptr && removeAt != nullptr) pList->Remove(removeAt);
    return b;
  }
  BOOL KeyRepeat(UINT nKey, LPARAM lParam) override {
    const BOOL b = CTaste::KeyRepeat(nKey, lParam);
    nRepeat += b;
    return b;
  }
  int nDown = 0;
  int nRepeat = 0;
  CTastenListe* pList = nullptr;
  POSITION removeAt = nullptr;
};

MSG Key(UINT message, UINT nKey, bool bRepeat = false) {
  MSG msg{};
  msg.message = message;
  msg.wParam = nKey;
  // Bit 30 of lParam is Windows' sign that the key was already down, which tells an automatic
  // repeat from a first press.
  msg.lParam = bRepeat ? (1 << 30) : 0;
  return msg;
}

TEST(Hotkeys, ModifiersMustMatchRepeatsAreTakenAndRemovalWaitsForTheDispatch) {
  CTastenListe list;
  auto* pPlain = new CountingTaste(VK_F5, 0);
  auto* pCtrl = new CountingTaste(VK_F6, HOTKEY_CTRL);
  const POSITION posPlain = list.AddHotkey(pPlain);
  list.AddHotkey(pCtrl);
  // A null hot key, or an element hot key without an element, is refused with a null position and
  // adds nothing to the list.
  EXPECT_EQ(list.AddHotkey(nullptr), nullptr);
  EXPECT_EQ(list.AddElementHotkey(0, 0, nullptr), nullptr);

  MSG down = Key(WM_KEYDOWN, VK_F5);
  EXPECT_TRUE(list.Dispatch(&down));
  MSG repeat = Key(WM_KEYDOWN, VK_F5, true);
  EXPECT_TRUE(list.Dispatch(&repeat));
  MSG up = Key(WM_KEYUP, VK_F5);
  // The release is taken because a press came before it. That uses the press up, so the same
  // message sent a second time is turned down.
  EXPECT_TRUE(list.Dispatch(&up));
  EXPECT_FALSE(list.Dispatch(&up));  // no press before it
  EXPECT_EQ(pPlain->nDown, 1);
  EXPECT_EQ(pPlain->nRepeat, 1);
  MSG ctrlKey = Key(WM_KEYDOWN, VK_F6);
  EXPECT_FALSE(list.Dispatch(&ctrlKey));  // Ctrl is not held

  // Removing itself from inside its key operation: it reacts no more, and goes after.
  pPlain->pList = &list;
  pPlain->removeAt = posPlain;
  EXPECT_TRUE(list.Dispatch(&down));
  // Only pCtrl is left, so the delayed removal is complete by the time Dispatch returns. pPlain is
  // not read any more after that.
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(list.Remove(nullptr));
}

}  // namespace

namespace {

TEST(SpinEdit, TheSpinTakesThreeQuartersOfTheHeightAndValuesStayInTheRange) {
  projekt_test::Display display;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  CSpinEdit edit(nullptr, 0, 0, 100);
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 100));
  CRect spin;
  edit.GetSpin().GetWindowRect(&spin);
  // The edit is 20 pixels high, from 10 to 30, and three quarters of that are 15.
  EXPECT_EQ(spin.Width(), 15);
  EXPECT_TRUE(edit.SetValue(42));
  // 101 is outside the range 0 to 100. The call fails and leaves the text at 42.
  EXPECT_FALSE(edit.SetValue(101));
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"42"));
  LONG nValue = 0;
  // The text is read with C prefixes: 0x10 is hexadecimal 16, and a leading zero makes 010 octal,
  // 8 instead of 10.
  const std::pair<const char16_t*, LONG> faelle[] = {{u"0x10", 16}, {u"010", 8}, {u"7", 7}};
  for (const auto& [pszText, nExpected] : faelle) {
    edit.SetWindowText(pszText);
    EXPECT_TRUE(edit.GetValue(nValue));
    EXPECT_EQ(nValue, nExpected);
  }
  // A number above the range, a text that is no number and an empty field are all reported as
  // failures by the return value.
  for (const char16_t* pszText : {u"101", u"abc", u""}) {
    edit.SetWindowText(pszText);
    EXPECT_FALSE(edit.GetValue(nValue));
  }
  // The spin is a window of its own, so hiding and disabling the edit has to be passed on to it.
  edit.ShowWindow(SW_HIDE);
  EXPECT_FALSE(edit.GetSpin().IsWindowVisible());
  edit.EnableWindow(FALSE);
  EXPECT_FALSE(edit.GetSpin().IsWindowEnabled());
  edit.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace

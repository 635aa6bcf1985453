// The screen-by-variable, focus, monitor assignment and menu functions: their records, texts,
// the refused menu action and what they send to a recording main window.
#include <gtest/gtest.h>

#include "../../MainFrame/tests/DialogTesting.h"
#include "FktTypeTesting.h"
#include "qvtools/W.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/vynFunctions/FktBildVar.h"
#include "vynor/vynFunctions/FunktionTexts.h"
#include "vynor/VynMenus/VynMenuStorage.h"
#include "vynor/VynMenus/VynMenu.h"

namespace {

using namespace fkt_test;

class FktBildVarTest : public FunctionTest {
 protected:
  CWinApp app{u"bildvartest"};
};

}  // namespace

TEST_F(FktBildVarTest, RecordsOfTheFourClasses) {
  CVariableRT& index = Variable(4, u"Index", u"I");
  CFktBildVar byVariable(plant.get());
  byVariable.GetVariableLink().SetVariable(&index);
  // The link writes the expected bytes itself, so this test fixes where the link stands in the
  // record, not how it is laid out.
  const Bytes link = Stored([&](CArchive& ar) { byVariable.GetVariableLink().Serialize(ar); });
  auto pVar = ExpectRecord(byVariable, BasePart(0, 1, u"").Tag(6500, 1).Append(link));
  EXPECT_EQ(pVar->GetVariableLink().GetVariable(), &index);
  // The factory's function of this type carries the flag FKT_EXEC_ACTUAL.
  EXPECT_EQ(Made(FKT_TYPE_PICTURE_INDEX)->GetExecFlags(), FKT_EXEC_ACTUAL);

  CFktBildFocus focus(plant.get());
  focus.GetFocus().SetOnElement(TRUE);
  focus.GetFocus().SetElementName(u"E1");
  // The focus settings have a tag of their own after the function's. The direction 0 comes first,
  // then the element name, and the on-element switch last as a DWORD.
  auto pFocus = ExpectRecord(focus, BasePart(0, 1, u"").Tag(6500, 1).TagDW(6500, 1).Dword(0).Text(u"E1").Dword(1));
  EXPECT_EQ(ParamText(*pFocus), u"Element(E1)");

  CFktBildMonitorZuordnen monitor(plant.get());
  EXPECT_EQ(monitor.GetSource(), -1);
  // The two bytes differ so that the order shows: 0x0102 is stored as 02 01, after the default
  // source -1 as FF FF.
  monitor.SetDestination(0x0102);
  auto pMonitor = ExpectRecord(monitor, BasePart(0, 1, u"").Tag(6500, 1).Raw({0xFF, 0xFF, 0x02, 0x01}));
  EXPECT_EQ(pMonitor->GetDestination(), 0x0102);
  EXPECT_EQ(Made(FKT_TYPE_MONITOR_ASSIGN), nullptr);

  CFktBildMenu menu(plant.get());
  menu.SetActionProp(2, 0);
  menu.SetFilterProp(true, 0);
  menu.SetMenuName(u"Main");
  auto pMenu = ExpectRecord(menu, BasePart(0, 1, u"").Tag(6500, 1).Dword(2).Dword(1).Text(u"Main"));
  EXPECT_EQ(pMenu->GetMenuName(), u"Main");
  EXPECT_EQ(pMenu->GetPriority(), 2);
}

TEST_F(FktBildVarTest, TextsAndTheRefusedMenuAction) {
  // An unknown direction such as 9 reads like 0, "Next element".
  const std::pair<SHORT, const char16_t*> directions[] = {
      {0, u"Next element"}, {1, u"Previous element"}, {2, u"Element above"}, {3, u"Element below"}, {9, u"Next element"}};
  for (const auto& [nDirection, pszText] : directions) {
    CFktBildFocus focus(plant.get());
    focus.GetFocus().SetDirection(nDirection);
    EXPECT_EQ(ParamText(focus), pszText) << nDirection;
  }
  CFktBildMenu menu(plant.get());
  menu.SetMenuName(u"M");
  EXPECT_EQ(ParamText(menu), u"Show menu -> M");
  // Action 4 is refused and the old action stays. Actions 1 and 3 are accepted, and hiding leaves
  // the menu name out of its text.
  EXPECT_EQ(menu.SetActionProp(4, 0), PROP_OUTOFLIMITS);
  EXPECT_EQ(menu.GetAction(), CFktBildMenu::SHOW);
  EXPECT_EQ(menu.SetActionProp(1, 0), PROP_OK);
  EXPECT_EQ(ParamText(menu), u"Hide menu");
  EXPECT_EQ(menu.SetActionProp(3, 0), PROP_OK);
  EXPECT_EQ(ParamText(menu), u"If no menu exists -> M");
  EXPECT_FALSE(menu.Execute(nullptr, nullptr));
  CFktBildVar unlinked(plant.get());
  EXPECT_EQ(ParamText(unlinked), u"???");
  CFktBildMonitorZuordnen monitor(plant.get());
  monitor.SetSource(99);
  monitor.SetDestination(-1);
  EXPECT_EQ(ParamText(monitor), u"???,(ask at run time)");
}

// One recording window serves three functions, and each leaves its trace in a different variable.
TEST_F(FktBildVarTest, TheScreenWhoseSecondNameIsTheValueOpensAndTheOthersSendTheirMessages) {
  auto* pInfo = new CPictureInfo;
  pInfo->SetName(u"Pumps");
  // The value is compared with the display name, but the main window is told the name: 7 finds "7"
  // and opens "Pumps".
  pInfo->SetDisplayName(u"7");
  plant->GetPictureInfos()->AddInfo(pInfo);
  CVariableRT& index = Variable(4, u"Index", u"I");
  CString opened;
  // Starts at 1 so that the 0 seen later proves the message arrived.
  WPARAM focusW = 1;
  const QV_CSetFocus* pFocusSeen = nullptr;
  LPARAM assigned = 0;
  RecordingMainWindow main(app, [&](UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (nMsg == WM_PROJEKT_START_SCREEN) {
      EXPECT_EQ(reinterpret_cast<CProjekt*>(wParam), plant.get());
      opened = reinterpret_cast<LPCWSTR>(lParam);
      return 1;
    }
    // Answers 0, so the focus function returns FALSE although its message was delivered.
    if (nMsg == WM_USER + 246) {
      focusW = wParam;
      pFocusSeen = reinterpret_cast<const QV_CSetFocus*>(lParam);
      return 0;
    }
    if (nMsg == WM_COMMAND && wParam == ID_MAINFRM_VIRTUAL_SCREEN) assigned = lParam;
    return nMsg == WM_COMMAND;
  });
  CFktBildVar function(plant.get());
  function.GetVariableLink().SetVariable(&index);
  // The whole number must become the text "7" to match. With 8 below no screen fits, nothing is
  // sent and Execute fails.
  W seven(QV_TYPE_DINT, 7.0);
  index.SetValueW(&seven);
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(opened, u"Pumps");
  W eight(QV_TYPE_DINT, 8.0);
  index.SetValueW(&eight);
  // Emptied first, or the "Pumps" of the first run would hide whether a second message came.
  opened.Empty();
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_TRUE(opened.IsEmpty());

  CFktBildFocus focus(plant.get());
  EXPECT_FALSE(focus.Execute(nullptr, nullptr));
  EXPECT_EQ(focusW, 0u);
  EXPECT_NE(pFocusSeen, nullptr);

  CFktBildMonitorZuordnen monitor(plant.get());
  monitor.SetSource(1);
  monitor.SetDestination(257);
  EXPECT_TRUE(monitor.Execute(nullptr, nullptr));
  // Source in the low word, destination in the high word: 257 * 65536 + 1 = 16842753.
  EXPECT_EQ(assigned, MAKELONG(1, 257));
}

TEST_F(FktBildVarTest, TheMenuDialogAsksOnlyForTheMenuAtRunTimeUnderTheActionsName) {
  CWinApp app{u"menudialog"};
  projekt_test::Display display;
  CVynMenuStorage storage(plant.get());
  for (const char16_t* pszName : {u"Main", u"Service"}) {
    CVynMenu* pMenu = storage.NewMainMenu();
    pMenu->SetName(pszName);
    ASSERT_TRUE(storage.AddMenu(pMenu, TRUE));
  }
  // A context menu in the same storage, which the dialog must leave out of its list.
  CVynMenu* pContext = storage.NewContextMenu();
  pContext->SetName(u"Popup");
  ASSERT_TRUE(storage.AddMenu(pContext, TRUE));
  plant->SetMenus(&storage);
  CFktBildMenu function(plant.get());
  function.SetMenuName(u"Main");
  std::vector<std::u16string> names;
  std::u16string caption;
  // Starts as true, so the false expected below can only come from the script having run.
  bool bActionShown = true;
  // Runs while the modal dialog is open: reads its caption and list, picks the second name and
  // confirms. RuntimeInput returns after that.
  mainframe_test::Script script({[&] {
    HWND hDlg = ::GetActiveWindow();
    char16_t text[64] = {};
    ::GetWindowText(hDlg, text, 64);
    caption = text;
    HWND hBox = ::GetDlgItem(hDlg, IDC_BILD_MENU_NAME);
    for (LRESULT n = 0; n < ::SendMessage(hBox, CB_GETCOUNT, 0, 0); ++n) {
      ::SendMessage(hBox, CB_GETLBTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(text));
      names.push_back(text);
    }
    // Reads the control's own style bit, which does not depend on whether the dialog around it is
    // visible.
    bActionShown = (::GetWindowLong(::GetDlgItem(hDlg, IDC_BILD_MENU_ACTION), GWL_STYLE) & WS_VISIBLE) != 0;
    ::SendMessage(hBox, CB_SETCURSEL, 1, 0);
    ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  }});
  ASSERT_TRUE(function.RuntimeInput(nullptr, 0));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Main", u"Service"})) << "main menus only";
  EXPECT_EQ(caption, u"Show menu");
  EXPECT_FALSE(bActionShown);
  EXPECT_EQ(function.GetMenuName(), u"Service");
  EXPECT_EQ(function.GetAction(), CFktBildMenu::SHOW);
  mainframe_test::Script cancel({[] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_FALSE(function.RuntimeInput(nullptr, 0));
  EXPECT_EQ(function.GetMenuName(), u"Service");
  // The storage is a local, so the project must let go of it before the test ends.
  plant->SetMenus(nullptr);
}

TEST_F(FktBildVarTest, TheMonitorDialogAtRunTimeTakesTheChoiceAndACancelKeepsTheNumbers) {
  projekt_test::Display display;
  CMonitorAdmin& admin = GetMonitorAdmin();
  // The administration is shared by the whole program. This copy restores its counts at the end.
  const CMonitorAdmin saved = admin;
  admin.SetMonitorCount(2);
  admin.SetVirtualScreenCount(2);
  CFktBildMonitorZuordnen monitor(plant.get());
  // Starts on the first monitor and on 256. Picking index 1 in both boxes must then give 1 and
  // 257.
  monitor.SetSource(0);
  monitor.SetDestination(256);
  // Setting a combo box selection from code sends no notification, so the script sends
  // CBN_SELCHANGE itself for the dialog to notice the first choice.
  mainframe_test::Script choose({[] {
    HWND hDlg = ::GetActiveWindow();
    ::SendDlgItemMessage(hDlg, 1749, CB_SETCURSEL, 1, 0);
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(1749, CBN_SELCHANGE), reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, 1749)));
    ::SendDlgItemMessage(hDlg, 1649, CB_SETCURSEL, 1, 0);
    ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_TRUE(monitor.RuntimeInput(nullptr, 0));
  EXPECT_EQ(monitor.GetSource(), 1);
  EXPECT_EQ(monitor.GetDestination(), 257);
  mainframe_test::Script cancel({[] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_FALSE(monitor.RuntimeInput(nullptr, 0));
  EXPECT_EQ(monitor.GetDestination(), 257);
  admin = saved;
}

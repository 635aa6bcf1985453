// A menu named in a dialog template: loaded from the template's module as the dialog's menu
// bar, with the client area below it, and its commands reaching the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/resource_ids.h"
#include "platform/kernel_module.h"
#include "platform/ui.h"
#include "uidlg_test_util.h"

namespace {

std::vector<UINT> g_commands;

INT_PTR CALLBACK RecordCommands(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
  return message == WM_INITDIALOG;
}

std::u16string MenuText(HMENU menu, UINT position) {
  char16_t text[64] = {};
  GetMenuString(menu, position, text, 64, MF_BYPOSITION);
  return text;
}

class DialogMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    ASSERT_NE(m_library, nullptr);
    g_commands.clear();
  }
  void TearDown() override {
    FreeLibrary(m_library);
    vyn::CloseDisplay();
  }
  HMODULE m_library = LoadLibraryW(u"RESOURCELIBA.DLL");
};

// The client area lies below the caption and the menu bar and keeps the template's size.
void ExpectClientBelowTheMenuBar(HWND dlg) {
  RECT window, client, units{0, 0, 120, 50};
  GetWindowRect(dlg, &window);
  GetClientRect(dlg, &client);
  ASSERT_TRUE(MapDialogRect(dlg, &units));
  EXPECT_EQ(client.right, units.right);
  EXPECT_EQ(client.bottom, units.bottom);
  POINT origin{0, 0};
  ClientToScreen(dlg, &origin);
  const int frame = GetSystemMetrics(SM_CYFIXEDFRAME);
  EXPECT_EQ(origin.y - window.top, frame + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(window.bottom - window.top, client.bottom + 2 * frame + GetSystemMetrics(SM_CYCAPTION) +
                                            GetSystemMetrics(SM_CYMENU));
}

TEST_F(DialogMenu, TheTemplatesMenuBecomesTheMenuBar) {
  struct Case {
    LPCTSTR dialog;
    std::u16string first;  // the text of the menu bar's first item
    int count;
  } cases[] = {{MAKEINTRESOURCE(IDD_MENU_BY_ORDINAL), u"&File", 1}, {u"menu_by_name", u"&Run", 2}};
  for (const Case& c : cases) {
    HWND dlg = CreateDialogParam(m_library, c.dialog, nullptr, RecordCommands, 0);
    ASSERT_NE(dlg, nullptr);
    HMENU menu = GetMenu(dlg);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), c.count);
    EXPECT_EQ(MenuText(menu, 0), c.first);
    ExpectClientBelowTheMenuBar(dlg);
    DestroyWindow(dlg);
    EXPECT_FALSE(IsMenu(menu));  // the menu bar went with the dialog
  }
  // A template whose menu is missing from the module makes no dialog.
  EXPECT_EQ(CreateDialogParam(m_library, MAKEINTRESOURCE(IDD_MENU_MISSING), nullptr, RecordCommands, 0), nullptr);
  EXPECT_EQ(DialogBoxParam(m_library, MAKEINTRESOURCE(IDD_MENU_MISSING), nullptr, RecordCommands, 0), -1);
}

// A template laid out in memory: the menu field holds a name, looked up in the module given to
// the call; a child dialog has no menu bar and does not read it.
TEST_F(DialogMenu, InMemoryTemplatesNameTheirMenuFromTheGivenModule) {
  auto laidOut = [](DWORD style, const std::u16string& menu) {
    uidlg_test::Bytes t;
    t.D(style).D(0).W(0).W(0).W(0).W(120).W(50);
    t.Text(menu).W(0).Text(u"In memory");
    return t;
  };
  const uidlg_test::Bytes popup = laidOut(WS_POPUP | WS_CAPTION, u"DIALOG_MENU");
  HWND dlg = CreateDialogIndirectParam(m_library, popup.Template(), nullptr, RecordCommands, 0);
  ASSERT_NE(dlg, nullptr);
  ASSERT_NE(GetMenu(dlg), nullptr);
  EXPECT_EQ(GetMenuItemID(GetMenu(dlg), 0), static_cast<UINT>(ID_DIALOG_MENU_RUN));
  ExpectClientBelowTheMenuBar(dlg);
  DestroyWindow(dlg);
  // The program's own resources do not have that menu.
  EXPECT_EQ(CreateDialogIndirectParam(nullptr, popup.Template(), nullptr, RecordCommands, 0), nullptr);

  HWND parent = CreateDialogIndirectParam(m_library, laidOut(WS_POPUP, u"").Template(), nullptr, RecordCommands, 0);
  ASSERT_NE(parent, nullptr);
  const uidlg_test::Bytes child = laidOut(WS_CHILD, u"DIALOG_MENU");
  HWND inner = CreateDialogIndirectParam(m_library, child.Template(), parent, RecordCommands, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(GetMenu(inner), nullptr);
  EXPECT_EQ(GetDlgCtrlID(inner), 0);
  DestroyWindow(parent);
}

TEST_F(DialogMenu, MenuBarCommandsReachTheDialog) {
  HWND dlg = CreateDialogParam(m_library, u"MENU_BY_NAME", nullptr, RecordCommands, 0);
  ASSERT_NE(dlg, nullptr);
  // The template puts the client area at the screen's corner: the bar lies above it.
  SetWindowPos(dlg, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  uiwin_test::Drain();
  RECT run;
  ASSERT_TRUE(GetMenuItemRect(dlg, GetMenu(dlg), 0, &run));
  const POINT p{(run.left + run.right) / 2, (run.top + run.bottom) / 2};
  // The bar item is drawn where the pointer goes.
  EXPECT_EQ(vyn::FramePixel(run.left + 1, run.top + 1), GetSysColor(COLOR_MENU));
  vyn::InjectPointer(p, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(uiwin_test::PumpUntil([] { return !g_commands.empty(); }));
  EXPECT_EQ(g_commands, std::vector<UINT>{ID_DIALOG_MENU_RUN});
  DestroyWindow(dlg);
}

}  // namespace

// The remote-desktop settings: registry values read and written, passwords enciphered, and the
// dialog on the headless display with injected input.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "MsgBoxTesting.h"
#include "QvTempFolder.h"
#include "QvUiTesting.h"
#include "platform/kernel_registry.h"
#include "platform/ui_display.h"
#include "vyndeskcfg/DeskSrvSettings.h"
#include "vyndeskcfg/vyndeskcfgDlg.h"
#include "vyndeskcfg/vyndeskcfgIds.h"

using msgbox_test::Click;
using msgbox_test::VisibleDialogWith;
using msgbox_test::WaitFor;

namespace {

using Bytes = std::vector<BYTE>;

// DES of the 8-byte block under E8 4A D6 60 C4 72 1A E0, worked out with another DES.
const Bytes kZeroBlockEnciphered = {0x5A, 0xB2, 0xCD, 0xC0, 0xBA, 0xDC, 0xAF, 0x13};
const Bytes kGeheim12Enciphered = {0x55, 0xF5, 0x0B, 0x0F, 0xF4, 0x4D, 0xCB, 0xC3};

// A fresh registry under a temporary device root.
class DeskSrv : public ::testing::Test {
 protected:
  DeskSrv() { vyn::RegistryForget(); }
  ~DeskSrv() override { vyn::RegistryForget(); }

  // The value's type and bytes; type 0 when it is missing.
  std::pair<DWORD, Bytes> Value(const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDeskSrvKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {0, {}};
    BYTE data[64];
    DWORD type = 0, size = sizeof data;
    const bool found = RegQueryValueExW(key, name, nullptr, &type, data, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found ? std::make_pair(type, Bytes(data, data + size)) : std::make_pair(DWORD(0), Bytes{});
  }
  void Put(const char16_t* name, DWORD type, const Bytes& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDeskSrvKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }

  QvTempFolder device;
};

Bytes Dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

}  // namespace

TEST_F(DeskSrv, ValuesOfAnotherSizeKeepTheirDefaults) {
  Put(u"EnableHTTPDaemon", REG_DWORD, Dword(0));
  Put(u"InputsEnabled", REG_DWORD, {0, 0});  // 2 bytes: treated as missing
  Put(u"DebugMode", REG_BINARY, Dword(0));   // not a DWORD
  Put(u"DebugLevel", REG_DWORD, Dword(10));
  CDeskSrvSettings settings;
  settings.Load();
  EXPECT_EQ(settings.m_nEnableHTTPDaemon, 0);
  EXPECT_EQ(settings.m_nEnableFileTransfers, 0);
  EXPECT_EQ(settings.m_nInputsEnabled, 1);
  EXPECT_EQ(settings.m_nDebugMode, 2);
  EXPECT_EQ(settings.m_nDebugLevel, 10);
}

TEST_F(DeskSrv, PasswordsAreEncipheredAndOnlyChangedOnesWritten) {
  struct Case {
    const char* what;
    CString text;
    Bytes stored;
    CString rest;
  } cases[] = {
      {"cleared", u"", kZeroBlockEnciphered, u""},
      {"eight characters", u"geheim12", kGeheim12Enciphered, u""},
      {"only the first 8 bytes count", u"geheim1234", kGeheim12Enciphered, u"34"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDeskSrvSettings settings;
    CString text = c.text;
    settings.SetPrimaryPassword(text);
    EXPECT_EQ(text, c.rest);
    settings.Save();
    EXPECT_EQ(Value(u"Password"), std::make_pair(DWORD(REG_BINARY), c.stored));
    EXPECT_EQ(Value(u"PasswordViewOnly").first, 0u);  // the placeholder is not written
  }
  CDeskSrvSettings placeholder;
  CString text = CDeskSrvSettings::kPlaceholder;
  placeholder.SetViewOnlyPassword(text);
  EXPECT_FALSE(placeholder.IsViewOnlyChanged());
}

TEST_F(DeskSrv, SavingWritesTheFourSwitches) {
  CDeskSrvSettings settings;
  settings.m_nEnableHTTPDaemon = 0;
  settings.m_nDebugLevel = 10;
  settings.Save();
  EXPECT_EQ(Value(u"EnableHTTPDaemon"), std::make_pair(DWORD(REG_DWORD), Dword(0)));
  EXPECT_EQ(Value(u"InputsEnabled"), std::make_pair(DWORD(REG_DWORD), Dword(1)));
  EXPECT_EQ(Value(u"DebugMode"), std::make_pair(DWORD(REG_DWORD), Dword(2)));
  EXPECT_EQ(Value(u"DebugLevel"), std::make_pair(DWORD(REG_DWORD), Dword(10)));
  EXPECT_EQ(Value(u"EnableFileTransfers").first, 0u);  // never written
  EXPECT_EQ(Value(u"Password").first, 0u);
}

namespace {

class DeskCfgDialog : public DeskSrv {
 protected:
  void SetUp() override { ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 800, 600)); }
  void TearDown() override { vyn::CloseDisplay(); }

  // Runs the dialog; the steps act on it from another thread once it shows.
  INT_PTR Run(const std::function<void(HWND)>& steps) {
    CvyndeskcfgDlg dlg;
    bool bFound = false;
    std::thread op([&] {
      HWND hDlg = nullptr;
      bFound = WaitFor([&] { return (hDlg = VisibleDialogWith(u"Enable built-in HTTP server")) != nullptr; });
      if (!bFound) {
        msgbox_test::CloseEveryDialog();
        return;
      }
      steps(hDlg);
    });
    const INT_PTR nResult = dlg.DoModal();
    op.join();
    EXPECT_TRUE(bFound);
    return nResult;
  }
};

bool Checked(HWND hDlg, int id) { return SendMessage(GetDlgItem(hDlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND hDlg, int id) { return IsWindowEnabled(GetDlgItem(hDlg, id)) != FALSE; }

}  // namespace

TEST_F(DeskCfgDialog, OkWithoutTouchingThePasswordsWritesOnlyTheSwitches) {
  EXPECT_EQ(Run([&](HWND hDlg) {
              EXPECT_FALSE(Enabled(hDlg, IDC_ENABLE_SERVICE));
              EXPECT_FALSE(Enabled(hDlg, ID_HELP_BUTTON));
              EXPECT_TRUE(Checked(hDlg, IDC_LOG_TO_FILE));   // DebugMode 2
              EXPECT_FALSE(Checked(hDlg, IDC_LOG_DETAILED));  // DebugLevel 2
              EXPECT_TRUE(Checked(hDlg, IDC_ENABLE_HTTP));
              EXPECT_FALSE(Checked(hDlg, IDC_BLOCK_INPUT));
              EXPECT_EQ(msgbox_test::Text(GetDlgItem(hDlg, IDC_PASSWORD)), u"~~~~~~~~");
              EXPECT_TRUE(vyn::SaveFramePng(qvui_test::ScreenshotPath("vyndeskcfg_dialog.png").c_str()));
              PostMessage(hDlg, WM_COMMAND, IDOK, 0);
            }),
            IDOK);
  EXPECT_EQ(Value(u"Password").first, 0u);
  EXPECT_EQ(Value(u"PasswordViewOnly").first, 0u);
  EXPECT_EQ(Value(u"DebugMode").second, Dword(2));
  EXPECT_EQ(Value(u"InputsEnabled").second, Dword(1));
}

TEST_F(DeskCfgDialog, ClearedPasswordAndUncheckedLoggingAreStored) {
  EXPECT_EQ(Run([&](HWND hDlg) {
              SetWindowText(GetDlgItem(hDlg, IDC_PASSWORD), u"");
              SendMessage(GetDlgItem(hDlg, IDC_LOG_DETAILED), BM_SETCHECK, BST_CHECKED, 0);
              SendMessage(GetDlgItem(hDlg, IDC_LOG_TO_FILE), BM_CLICK, 0, 0);
              EXPECT_TRUE(WaitFor([&] { return !Enabled(hDlg, IDC_LOG_DETAILED); }));
              SendMessage(GetDlgItem(hDlg, IDC_BLOCK_INPUT), BM_CLICK, 0, 0);
              EXPECT_TRUE(WaitFor([&] { return Checked(hDlg, IDC_BLOCK_INPUT); }));
              PostMessage(hDlg, WM_COMMAND, IDOK, 0);
            }),
            IDOK);
  EXPECT_EQ(Value(u"Password"), std::make_pair(DWORD(REG_BINARY), kZeroBlockEnciphered));
  EXPECT_EQ(Value(u"PasswordViewOnly").first, 0u);
  EXPECT_EQ(Value(u"DebugMode").second, Dword(0));
  EXPECT_EQ(Value(u"DebugLevel").second, Dword(10));  // follows box 133 although it is disabled
  EXPECT_EQ(Value(u"InputsEnabled").second, Dword(0));
}

TEST_F(DeskCfgDialog, PasswordsLongerThanEightCannotBeTyped) {
  Run([&](HWND hDlg) {
    EXPECT_EQ(SendMessage(GetDlgItem(hDlg, IDC_PASSWORD), EM_GETLIMITTEXT, 0, 0), 8);
    EXPECT_EQ(SendMessage(GetDlgItem(hDlg, IDC_PASSWORD_VIEWONLY), EM_GETLIMITTEXT, 0, 0), 8);
    PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(Value(u"DebugMode").first, 0u);  // Cancel writes nothing
}

TEST_F(DeskCfgDialog, BothPasswordsEmptyWarnOnceWhenTheFocusLeavesThePair) {
  int nWarnings = 0;
  Run([&](HWND hDlg) {
    HWND hFirst = GetDlgItem(hDlg, IDC_PASSWORD), hSecond = GetDlgItem(hDlg, IDC_PASSWORD_VIEWONLY);
    SetWindowText(hFirst, u"");
    SetWindowText(hSecond, u"");
    SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hFirst), 1);
    SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hSecond), 1);  // within the pair: no warning
    Sleep(200);
    if (VisibleDialogWith(u"Attention! Running Remote Desktop without setting a password is a dangerous security risk.\nWe recommend to use a password containing small and capital characters and numbers.")) ++nWarnings;
    std::thread leave([&] { SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, IDC_ENABLE_HTTP)), 1); });
    HWND hBox = nullptr;
    if (WaitFor([&] { return (hBox = msgbox_test::VisibleDialogWith(u"Attention! Running Remote Desktop without setting a password is a dangerous security risk.\nWe recommend to use a password containing small and capital characters and numbers.")) != nullptr; })) {
      ++nWarnings;
      Click(GetDlgItem(hBox, IDOK));
    }
    leave.join();
    PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(nWarnings, 1);
}

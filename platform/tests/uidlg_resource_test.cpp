/*
 * Checks that dialogs can be made from templates held in a resource DLL, first through the plain
 * dialog calls with an explicit module and then through CDialog. A fixture loads the DLL for each
 * test and frees it afterwards. The modal dialogs end themselves during initialisation, so their
 * results come back without any input.
 */
#include <gtest/gtest.h>

#include "data/resource_ids.h"
#include "platform/afx_dialog.h"
#include "platform/afx_resource.h"
#include "platform/ui.h"

namespace {

// Ends the dialog from WM_INITDIALOG with its creation parameter when the template's button and
// edit exist, else with 0.
INT_PTR CALLBACK EndAtOnce(HWND dlg, UINT message, WPARAM, LPARAM param) {
  if (message != WM_INITDIALOG) return FALSE;
  const bool controls = GetDlgItem(dlg, IDC_SAMPLE_BUTTON) && GetDlgItem(dlg, IDC_SAMPLE_EDIT);
  EndDialog(dlg, controls ? param : 0);
  return TRUE;
}

class DialogResource : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(m_library, nullptr); }
  void TearDown() override { FreeLibrary(m_library); }
  // The load runs when the fixture is constructed, before SetUp checks it. Each test has its own
  // fixture, so one load pairs with one FreeLibrary.
  HMODULE m_library = LoadLibraryW(u"RESOURCELIBA.DLL");
};

TEST_F(DialogResource, DialogsFromTheModulesTemplate) {
  EXPECT_EQ(DialogBoxParam(m_library, MAKEINTRESOURCE(IDD_SAMPLE), nullptr, EndAtOnce, 7), 7);
  EXPECT_EQ(DialogBoxParam(m_library, MAKEINTRESOURCE(999), nullptr, EndAtOnce, 7), -1);
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_SAMPLE), nullptr, EndAtOnce, 7), -1);  // not the program's

  HWND modeless = CreateDialogParam(m_library, u"named_dialog", nullptr, EndAtOnce, 0);
  ASSERT_NE(modeless, nullptr);
  // EndAtOnce calls EndDialog here too, but that does not destroy a modeless dialog, so the window
  // is destroyed by hand.
  DestroyWindow(modeless);
  EXPECT_EQ(CreateDialogParam(m_library, u"NO_SUCH_DIALOG", nullptr, EndAtOnce, 0), nullptr);
}

class SampleDialog : public CDialog {
 public:
  SampleDialog() : CDialog(IDD_SAMPLE) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Recorded now because the window is gone once DoModal returns.
    m_found = GetDlgItem(IDC_SAMPLE_EDIT) != nullptr;
    EndDialog(42);
    return TRUE;
  }
  bool m_found = false;
};

TEST_F(DialogResource, FrameworkDialogsFindTheirTemplateThroughTheChain) {
  SampleDialog modal;
  // No module is named here and the program itself lacks this template, so the lookup has to reach
  // the loaded library.
  EXPECT_EQ(modal.DoModal(), 42);
  EXPECT_TRUE(modal.m_found);

  CDialog modeless;
  ASSERT_TRUE(modeless.Create(IDD_SAMPLE));
  EXPECT_NE(modeless.GetDlgItem(IDC_SAMPLE_BUTTON), nullptr);
  modeless.DestroyWindow();
  CDialog missing(999);
  EXPECT_EQ(missing.DoModal(), -1);
}

class MenuDialog : public CDialog {
 public:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_menu = ::GetMenu(m_hWnd) != nullptr;
    EndDialog(IDOK);
    return TRUE;
  }
  bool m_menu = false;
};

// A dialog from an in-memory template takes its menu (and pictures) from the resource library.
TEST_F(DialogResource, InMemoryTemplatesUseTheResourceLibrary) {
  HRSRC found = FindResource(m_library, MAKEINTRESOURCE(IDD_MENU_BY_ORDINAL), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const auto* tpl = static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(m_library, found)));
  // This handle is shared state that decides where the template's menu is looked up, so it is put
  // back at the end.
  const HINSTANCE saved = AfxGetResourceHandle();
  AfxSetResourceHandle(m_library);
  MenuDialog modal;
  ASSERT_TRUE(modal.InitModalIndirect(tpl));
  EXPECT_EQ(modal.DoModal(), IDOK);
  EXPECT_TRUE(modal.m_menu);
  CDialog modeless;
  ASSERT_TRUE(modeless.CreateIndirect(tpl));
  EXPECT_NE(::GetMenu(modeless.m_hWnd), nullptr);
  modeless.DestroyWindow();
  AfxSetResourceHandle(saved);
}

}  // namespace

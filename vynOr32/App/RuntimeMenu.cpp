// The runtime menu of the main window: a project's main menu in the command bar, switched on
// and off by the screens, and installed again when the menus are reloaded.
#include "platform/afx_view.h"
#include "platform/ui.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/VynMenus/RuntimeMenuHost.h"
#include "vynor/VynMenus/VynMenu.h"

namespace {

// What the menu storage asks of the application.
class CAppMenuHost : public CRuntimeMenuHost {
 public:
  CVynMenu* GetRuntimeMenu() override {
    CVynorApp* pApp = CVynorApp::Get();
    return pApp != nullptr ? pApp->GetRuntimeMenu() : nullptr;
  }
  BOOL SetRuntimeMenu(CVynMenu* pMenu) override {
    CVynorApp* pApp = CVynorApp::Get();
    return pApp != nullptr && pApp->SetRuntimeMenu(pMenu);
  }
  void OnMenuGoing(CVynMenu* pMenu) override {
    if (CVynorApp* pApp = CVynorApp::Get()) pApp->ForgetRuntimeMenu(pMenu);
  }
};

}  // namespace

void CVynorApp::InstallMenuHost(BOOL bInstall) {
  static CAppMenuHost host;
  CRuntimeMenuHost::Set(bInstall ? &host : nullptr);
}

BOOL CVynorApp::SetRuntimeMenu(CVynMenu* pMenu) {
  CWnd* pMain = m_pMainWnd;
  if (m_pStartProjekt == nullptr || !m_pStartProjekt->IsMenuFlag() || pMain == nullptr ||
      pMain->GetSafeHwnd() == nullptr || dynamic_cast<CFrameWnd*>(pMain) == nullptr)
    return FALSE;
  pMain->SendMessage(WM_CANCELMODE);
  if (m_pRuntimeMenuDef != nullptr && m_pRuntimeMenuDef != pMenu) m_pRuntimeMenuDef->ReleaseOwnerDrawnMenu();
  m_pRuntimeMenuDef = pMenu;
  if (!EnsureCommandBar()) return FALSE;
  if (pMenu != nullptr) {
    pMenu->FillMainMenu(m_runtimeMenu);
  } else {
    m_runtimeMenu.DeleteSubMenus();
    m_runtimeMenu.SetOwner(nullptr);
  }
  CommandBar_DrawMenuBar(m_hCommandBar, 0);
  return TRUE;
}

void CVynorApp::ForgetRuntimeMenu(CVynMenu* pMenu) {
  if (pMenu == nullptr || pMenu != m_pRuntimeMenuDef) return;
  m_runtimeMenu.DeleteSubMenus();
  m_runtimeMenu.SetOwner(nullptr);
  m_pRuntimeMenuDef = nullptr;
  if (m_hCommandBar != nullptr && ::IsWindow(m_hCommandBar)) CommandBar_DrawMenuBar(m_hCommandBar, 0);
}

BOOL CVynorApp::EnsureCommandBar() {
  if (m_runtimeMenu.GetSafeHmenu() != nullptr && m_hCommandBar != nullptr) return TRUE;
  if (m_hCommandBar == nullptr) m_hCommandBar = CommandBar_Create(m_hInstance, m_pMainWnd->GetSafeHwnd(), -1);
  if (m_runtimeMenu.GetSafeHmenu() == nullptr) m_runtimeMenu.CreateMenu();
  if (m_hCommandBar == nullptr || m_runtimeMenu.GetSafeHmenu() == nullptr) return FALSE;
  CommandBar_InsertMenubarEx(m_hCommandBar, nullptr, reinterpret_cast<LPTSTR>(m_runtimeMenu.GetSafeHmenu()), 0);
  return TRUE;
}

void CVynor::EnableRuntimeMenu(BOOL bEnable) {
  m_byRuntimeMenuEnabled = bEnable ? 1 : 0;
  CVynorApp* pApp = CVynorApp::Get();
  if (pApp == nullptr || pApp->GetRuntimeMenuBar().GetSafeHmenu() == nullptr) return;
  if (bEnable)
    pApp->GetRuntimeMenuBar().EnablePopups();
  else
    pApp->GetRuntimeMenuBar().DisablePopups();
  if (pApp->GetCommandBar() != nullptr) CommandBar_DrawMenuBar(pApp->GetCommandBar(), 0);
}

// The final classes of the application object: CVynorScriptApp (the scripting layer: the
// switches of macros and script tasks) and CVynorApp, which starts the runtime, filters the messages of its
// loop and takes the system apart in a fixed order.
#pragma once

#include <memory>

#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/VynMenus/MyMenu.h"

class CMainFrame;
class CVynMenu;

class CVynorScriptApp : public CVynor {
 public:
  CVynorScriptApp() = default;

  // The start-up step once the main window exists. Macros are always on; the key ON of section PCE of VYNOR6.INI (default 1)
  // at 0 switches the script host off, so that no project loads its script tasks. TRUE.
  virtual BOOL InitScripting();
  BOOL IsMacroOn() const { return m_bMacroOn; }
  BOOL IsScriptHostOn() const { return m_bScriptHostOn; }

 private:
  BOOL m_bMacroOn = FALSE;
  BOOL m_bScriptHostOn = FALSE;
};

class CVynorApp : public CVynorScriptApp {
 public:
  CVynorApp();
  ~CVynorApp() override;

  static CVynorApp* Get();

  BOOL InitInstance() override;
  // The message loop, guarded by the tools library's exception report.
  int Run() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;
  int ExitInstance() override;

  // Operator input: every project's inactivity function may fire again.
  void NotifyInputActivity();
  // The next left click arrives as a right click.
  void SetRightClickMode(BOOL bOn) { m_bRightClick = bOn ? 1 : 0; }
  BOOL IsRightClickMode() const { return m_bRightClick; }
  DWORD GetLastInputTick() const { return m_dwLastInputTick; }
  CMainFrame* GetMainFrame() const;

  // The runtime menu: a main menu of the start project shown in the main window's command bar
  // (null: an empty bar). FALSE without a start project whose MENU setting is 1, or without
  // the main frame.
  BOOL SetRuntimeMenu(CVynMenu* pMenu);
  CVynMenu* GetRuntimeMenu() const { return m_pRuntimeMenuDef; }
  // The menu goes: the bar is emptied when it shows it.
  void ForgetRuntimeMenu(CVynMenu* pMenu);
  // Creates the command bar and the menu bar object when missing; TRUE when both exist.
  BOOL EnsureCommandBar();
  CMyMenu& GetRuntimeMenuBar() { return m_runtimeMenu; }
  HWND GetCommandBar() const { return m_hCommandBar; }
  CTastenListe& GetHotkeys() { return *m_pHotkeys; }

 private:
  // The menu storages reach the runtime menu through the application from construction on.
  static void InstallMenuHost(BOOL bInstall);
  BOOL InitInstanceSteps();
  // Another runtime: its window to the front; FALSE when this one must not start.
  BOOL CheckSingleInstance();
  BOOL CreateMainFrame();
  // TRUE, with the main window gone, when a stop request closed it or came during the start.
  BOOL EndsForStopRequest();
  // A text of the language library shown before the start-up routine has loaded it.
  void ShowEarlyMessage(UINT nTextID, LPCWSTR pszArgument);
  void RecordActivity(const MSG& msg);
  void DeleteProjects();

  std::unique_ptr<CTastenListe> m_pHotkeys;
  CMyMenu m_runtimeMenu{nullptr};
  CVynMenu* m_pRuntimeMenuDef = nullptr;
  HWND m_hCommandBar = nullptr;
  DWORD m_dwLastInputTick;
  BYTE m_bRightClick = 0;
  LONG m_nLastMouseX = 0;
  LONG m_nLastMouseY = 0;
};

// CVynDlg: the base of the runtime's own dialogs. The template comes from the language
// library and is translated as QV_CTranslateDlg does; the main window opens the dialog
// keyboard screen while the dialog is up, and while the dialog runs modally the runtime counts
// as busy and the progress windows are hidden.
#pragma once

#include "platform/framework.h"
#include "vynor/App/QV_TranslateDlg.h"

// The main window's messages that open and close a keyboard screen for a project; the
// screen's name travels as the second parameter.
inline constexpr UINT WM_VYN_OPEN_KEYBOARD = 1273;
inline constexpr UINT WM_VYN_CLOSE_KEYBOARD = 1274;

class CProjekt;

// At run time and with a project, sends (or, with bPost, posts) the keyboard message with the
// project and "DIALOGKBD" to the main window: the dialog keyboard screen opens or closes.
void NotifyDialogKeyboard(CProjekt* pProjekt, UINT nMessage, BOOL bPost = FALSE);

// The dialogs' filter of system commands: an answer other than 0 is the dialog's answer to the
// command; 0 lets the default handling run, as for every command today.
LRESULT FilterSysCommand(HWND hWnd, UINT nCommand);

class CVynDlg : public QV_CTranslateDlg {
  DECLARE_DYNAMIC(CVynDlg)

 public:
  CVynDlg() = default;
  // The template id is the help id too; without a parent the main window is the parent.
  CVynDlg(CProjekt* pProjekt, UINT nIDTemplate, CWnd* pParentWnd);
  ~CVynDlg() override;

  // Opens the dialog keyboard screen (at run time, with a project), then initialises the
  // dialog.
  BOOL OnInitDialog() override;
  // Holds the runtime's busy count and hides the progress windows while the dialog runs.
  using QV_CTranslateDlg::DoModal;
  INT_PTR DoModal(int nKeepMainWindow) override;

 protected:
  // The help button does nothing.
  void OnHelp() {}
  DECLARE_MESSAGE_MAP()
};

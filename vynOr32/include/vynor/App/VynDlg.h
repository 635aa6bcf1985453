// CVynDlg: the base of the runtime's own dialogs. The template comes from the language
// library; the dialog's texts are translated through the project's string table, the main
// window opens the dialog keyboard screen while the dialog is up, and while the dialog runs
// modally the runtime counts as busy and the progress windows are hidden.
#pragma once

#include "platform/afx_dialog.h"
#include "platform/framework.h"

class CProjekt;

// The main window's messages that open and close a keyboard screen for a project; the
// screen's name travels as the second parameter.
inline constexpr UINT WM_VYN_OPEN_KEYBOARD = 1273;
inline constexpr UINT WM_VYN_CLOSE_KEYBOARD = 1274;

class CVynDlg : public CDialog {
  DECLARE_DYNAMIC(CVynDlg)

 public:
  CVynDlg() = default;
  // The template id is the help id too; without a parent the main window is the parent.
  CVynDlg(CProjekt* pProjekt, UINT nIDTemplate, CWnd* pParentWnd);
  ~CVynDlg() override;

  CProjekt* GetProjekt() const { return m_pProjekt; }

  // Opens the dialog keyboard screen (at run time, with a project), initialises the dialog
  // and translates its caption and control texts.
  BOOL OnInitDialog() override;
  // Holds the runtime's busy count and hides the progress windows while the dialog runs.
  INT_PTR DoModal() override;

 private:
  // Sends a keyboard message to the main window at run time, when the dialog has a project.
  void NotifyKeyboard(UINT nMessage) const;
  void TranslateTexts();

  CProjekt* m_pProjekt = nullptr;
};

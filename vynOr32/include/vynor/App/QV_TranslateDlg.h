// QV_CTranslateDlg: a dialog shown in the project's language and, when the project asks for
// it, in the project's dialog font. At run time its template is rewritten in memory before
// the window is made: the caption and every control text are translated through the project's
// string table and the font block is replaced by the project's dialog font.
#pragma once

#include <vector>

#include "platform/afx_dialog.h"
#include "platform/framework.h"

class CProjekt;

class QV_CTranslateDlg : public CDialog {
  DECLARE_DYNAMIC(QV_CTranslateDlg)

 public:
  QV_CTranslateDlg() = default;
  // The template id is the help id too; without a parent the main window is the parent.
  QV_CTranslateDlg(CProjekt* pProjekt, UINT nIDTemplate, CWnd* pParentWnd);
  ~QV_CTranslateDlg() override;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  // The rewritten template, empty while the dialog uses its resource.
  const std::vector<BYTE>& GetTranslatedTemplate() const { return m_translated; }

  // Centres the dialog on the mouse and gives the dialog font to it and its children.
  BOOL OnInitDialog() override;
  // The modeless dialog from the rewritten template (or, untranslated, from the resource).
  BOOL CreateTranslated(CWnd* pParentWnd);
  INT_PTR DoModal() override { return DoModal(FALSE); }
  // With nKeepMainWindow set the main window stays usable while the dialog runs; -1 when no
  // template can be found.
  virtual INT_PTR DoModal(int nKeepMainWindow);
  // Centres the window on the mouse pointer, kept inside the work area of its monitor.
  void CenterOnMouse();

  // The string of the resource chain, translated with the dialog's project.
  CString LoadTranslatedString(UINT nID) const;
  // At run time and with a project, the text's translation replaces it; a text without one
  // stays as it is.
  static void TranslateString(CProjekt* pProjekt, CString& text);

 protected:
  CProjekt* m_pProjekt = nullptr;

 private:
  // Rewrites the template of the resource chain; TRUE when the rewritten one is used.
  BOOL Translate();
  void DeInit();

  std::vector<BYTE> m_translated;
  HFONT m_hDialogFont = nullptr;
};

// Centres a window of that size on the point, kept inside the area (left and top win over
// right and bottom); the window's new top-left corner.
POINT CenterInArea(POINT ptCentre, SIZE size, const RECT& area);

// Moves the window, keeping its size, so that it is centred on the mouse pointer inside the
// work area of the pointer's monitor (or, without a pointer, centred in its own monitor's
// work area); it stays where it is when the monitor cannot be read.
void CenterWindowOnMouse(HWND hWnd);
// Gives the font (with redraw) to the window and each of its child windows.
void SetFontOnAll(HWND hWnd, HFONT hFont);

// The project's dialog font at run time when the project asks for it; null otherwise.
HFONT ProjectDialogFont(CProjekt* pProjekt);

// CLanguageChangeDlg: the "Language change" dialog, in which the operator enters what a
// language change function switches to: the language table (string table file), the font list
// and the folders of texts and formats, multimedia, help and graphics.
#pragma once

#include "vynor/App/VynDlg.h"

class CFktAppTextListe;

class CLanguageChangeDlg : public CVynDlg {
 public:
  CLanguageChangeDlg(CProjekt* pProjekt, CWnd* pParentWnd);

  // The dialog filled with the function's six texts; on OK the function takes the entered ones
  // and builds its parameter text anew. FALSE when the operator cancels.
  static BOOL Edit(CFktAppTextListe& function, CWnd* pParentWnd);

  CString m_strFileName;
  CString m_strFontList;
  CString m_strFileDirectory;
  CString m_strMediaDirectory;
  CString m_strHelpDirectory;
  CString m_strGraphicsDirectory;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The font lists of the project, then those of the global project that the project lacks;
  // an empty entry in each folder box.
  BOOL OnInitDialog() override;

 private:
  void FillFontLists();
};

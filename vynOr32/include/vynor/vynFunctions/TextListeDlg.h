// The dialog "Language change": the string table a language change loads, the font list it
// selects and the folders of texts, media, help and graphics it points the project to.
#pragma once

#include "vynor/App/VynDlg.h"
#include "vynor/vynFunctions/FunktionTexts.h"

class CTextListeDlg : public CVynDlg {
 public:
  CTextListeDlg(CProjekt* pProjekt, CWnd* pParentWnd);

  CString m_strFileName;
  CString m_strFontList;
  CString m_strFileDirectory;
  CString m_strMediaDirectory;
  CString m_strHelpDirectory;
  CString m_strGraphicsDirectory;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The font lists of the project, then those of the global project it lacks; each folder box
  // one empty entry (the folders are not listed on this runtime).
  BOOL OnInitDialog() override;
};

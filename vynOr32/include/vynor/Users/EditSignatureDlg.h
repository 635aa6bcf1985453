// CEditSignatureDlg: the comment of an electronic signature, shown in an edit field for the
// signing user to change before it goes into the chronological event list.
#pragma once

#include "platform/framework.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Projekt/ProjektBase.h"

class CEditSignatureDlg : public CVynDlg {
  DECLARE_DYNAMIC(CEditSignatureDlg)

 public:
  CEditSignatureDlg(CProjekt* pProjekt, const CString& text, CWnd* pParentWnd);

  // The comment as the dialog holds it; after OK the text the user left in the field.
  CString GetText() const { return m_strText; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CProjektPtr m_Projekt;
  CString m_strText;
};

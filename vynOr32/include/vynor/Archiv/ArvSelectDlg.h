// The archive selection of the archive functions: the archive tree in a dialog; OK on an
// archive gives that archive.
#pragma once

#include "platform/framework.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Archiv/ArvTreeCtrl.h"

class CProjektRT;
class QV_CArchiv;

class CArvSelectDlg : public CVynDlg {
 public:
  CArvSelectDlg(CProjektRT* pProjekt, DWORD dwFlags, QV_CArchiv* pPreselected, CWnd* pParentWnd = nullptr);

  // After OK: the chosen archive, or nothing when the root was chosen (not owned).
  const CObList& GetResult() const { return m_result; }
  CArvTreeCtrl& GetTree() { return m_tree; }

  // Four options of the template, hidden and left set.
  BOOL m_bOption1 = TRUE;
  BOOL m_bOption2 = TRUE;
  BOOL m_bOption3 = TRUE;
  BOOL m_bOption4 = TRUE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CProjektRT* m_pProjektRT;
  DWORD m_dwFlags;
  QV_CArchiv* m_pPreselected;
  CArvTreeCtrl m_tree;
  CObList m_result{10};
};

// CFpmSollwertDlg: the scheduler's "Set value" dialog, in which the operator enters the value a
// switching point writes to a variable. The edit shows the value in the variable's secondary
// unit; the value stays in the variable's own unit and closes with OK only within the
// variable's limits, both included.
#pragma once

#include "platform/framework.h"
#include "vynor/App/VynDlg.h"

class CVariableRT;

inline constexpr UINT IDC_FPM_SET_VALUE_EDIT = 1312;
inline constexpr UINT IDC_FPM_SET_VALUE_MIN = 1553;
inline constexpr UINT IDC_FPM_SET_VALUE_MAX = 1554;

class CFpmSollwertDlg : public CVynDlg {
 public:
  // The caption text follows "Setpoint input: " in the title, before "-" and the variable's name.
  CFpmSollwertDlg(CWnd* pParentWnd, const CString& strCaption, CVariableRT* pVariable);

  // In the variable's own unit: set before DoModal, read after IDOK.
  double m_dValue = 0.0;

  double GetMinimum() const { return m_dMinimum; }
  double GetMaximum() const { return m_dMaximum; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Closes only for a value that is neither below the minimum nor above the maximum.
  void OnOK() override;

 private:
  CString m_strCaption;
  CVariableRT* m_pVariable;
  double m_dMinimum = 0.0;
  double m_dMaximum = 0.0;
  CString m_strMinimum;
  CString m_strMaximum;
};

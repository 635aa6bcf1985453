// The set value dialogs in which an operator enters a value when no keyboard screen is used:
// Boolean (LOW/HIGH), numeric (edit field and slider) and text. Each shows the variable's
// name, offers the set value mode, checks the operating token before it closes with OK and
// publishes what is being entered in system variables 61-63 (and 188); they write nothing.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Sollwert/SollwertTexts.h"

class CProjektRT;
class CVariableRT;

inline constexpr UINT IDD_SOLLWERT_BIN = IDD_SOLLWERT_BIN_TEMPLATE;
inline constexpr UINT IDD_SOLLWERT_NUM = IDD_SOLLWERT_NUM_TEMPLATE;
inline constexpr UINT IDD_SOLLWERT_TEXT = IDD_SOLLWERT_TEXT_TEMPLATE;
inline constexpr UINT IDC_SOLLWERT_LOW = 1313;
inline constexpr UINT IDC_SOLLWERT_HIGH = 1314;
inline constexpr UINT IDC_SOLLWERT_STATE0 = 1138;
inline constexpr UINT IDC_SOLLWERT_STATE1 = 1139;
inline constexpr UINT IDC_SOLLWERT_MODE = 1885;
inline constexpr UINT IDC_SOLLWERT_NAME = 1043;
inline constexpr UINT IDC_SOLLWERT_EDIT = 1312;
inline constexpr UINT IDC_SOLLWERT_MIN = 1295;
inline constexpr UINT IDC_SOLLWERT_MAX = 1296;
inline constexpr UINT IDC_SOLLWERT_SLIDER = 1254;

// The rectangle (screen coordinates) that the dialogs place themselves by; empty: centred.
void SetSetValueDialogRect(const CRect& rect);
const CRect& GetSetValueDialogRect();

// The numeric dialog's edit field: its number format for the value texts.
class CSollwertEdit : public CEdit {
 public:
  WORD GetNumberFormat() const { return m_wNumberFormat; }
  void SetNumberFormat(WORD wFormat) { m_wNumberFormat = wFormat; }

 private:
  WORD m_wNumberFormat = 0;
};

class CSollwertDlg : public CVynDlg {
 public:
  CSollwertDlg(UINT nIDTemplate, CVariableRT* pVariable, CWnd* pParentWnd);

  // The chosen set value mode (initially 1, modify the spontaneous value).
  DWORD GetMode() const { return m_dwMode; }

 protected:
  BOOL OnInitDialog() override;
  // Ends with OK when the variable needs no token or the operating token allows it.
  void OnOK() override;
  virtual void OnModeChanged() {}
  // System variables 61-63 are emptied.
  virtual void OnDestroyDialog();

  CProjektRT* GetProjektRT() const;
  HWND Item(UINT nId) const;
  BOOL MayClose() const;
  void SetSystemText(WORD wNumber, const CString& text) const;
  void OnModeSelChange();
  void OnDestroy();

  CVariableRT* m_pVariable;
  DWORD m_dwMode = 1;

  DECLARE_MESSAGE_MAP()
};

class CSollwertBinDlg : public CSollwertDlg {
 public:
  CSollwertBinDlg(double dRaw, CVariableRT* pVariable, CWnd* pParentWnd);

  // 1 when HIGH is chosen, else 0.
  double GetValue() const { return m_bHigh ? 1.0 : 0.0; }

 protected:
  BOOL OnInitDialog() override;
  void OnModeChanged() override;
  void OnDestroyDialog() override;
  void OnLow();
  void OnHigh();
  void Show();

  BOOL m_bLow;
  BOOL m_bHigh;
  UINT m_nProposal;

  DECLARE_MESSAGE_MAP()
};

class CSollwertNumDlg : public CSollwertDlg {
 public:
  // Value and limits raw (signal range).
  CSollwertNumDlg(double dRaw, double dMinRaw, double dMaxRaw, CVariableRT* pVariable, CWnd* pParentWnd,
                  BOOL bPercent);
  void SetNumberFormat(WORD wFormat) { m_edit.SetNumberFormat(wFormat); }

  // The value entered, raw.
  double GetValue() const;
  // Shown: in the measuring range, or in percent of it.
  double GetShownValue() const { return m_dValue; }
  double GetShownMin() const { return m_dMin; }
  double GetShownMax() const { return m_dMax; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnModeChanged() override;
  void OnEditChange();
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);

 private:
  CString Format(double dValue) const;
  BOOL Parse(const CString& text, double& dValue) const;
  double ToShown(double dMeasured) const;
  double FromShown(double dShown) const;
  // The slider position of a value, 0 for a zero span.
  int PositionOf(double dValue) const;
  void Update();
  void Refuse();

  CSollwertEdit m_edit;
  double m_dValue;
  double m_dMin;
  double m_dMax;
  double m_dLower;
  double m_dUpper;
  BOOL m_bPercent;
  double m_dRawGiven;

  DECLARE_MESSAGE_MAP()
};

class CSollwertTextDlg : public CSollwertDlg {
 public:
  CSollwertTextDlg(const CString& text, CVariableRT* pVariable, CWnd* pParentWnd);
  const CString& GetText() const { return m_strText; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString m_strText;
};

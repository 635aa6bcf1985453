// CVarAuswahlDlg: the modal pick list of a project's variables, filtered by data type. The
// chosen variables are appended to a caller-owned list.
#pragma once

#include "platform/framework.h"
#include "vynor/Variablen/SelectionDlg.h"

class CVarVerw;
class CVariableBase;

// Data type groups of the type mask.
enum : DWORD {
  VARSEL_INT16 = 0x01,   // codes 1, 2, 23
  VARSEL_INT8 = 0x02,    // 9, 10
  VARSEL_BIT = 0x04,     // 8
  VARSEL_INT32 = 0x08,   // 3, 4, 24
  VARSEL_FLOAT = 0x10,   // 5
  VARSEL_DOUBLE = 0x20,  // 6, 7
  VARSEL_STRING = 0x40,  // 12
  VARSEL_INT64 = 0x800,  // 25, 26, 27
  VARSEL_ALL = 0xFFFFFFFF,
};

class CVarAuswahlDlg : public CSelectionDlg {
 public:
  CVarAuswahlDlg(CWnd* pParentWnd, CProjekt* pProjekt, CPtrList* pResult, DWORD dwTypeMask);

  // Whether a variable of the data type code is listed under the mask; codes 11 and 13 to 22
  // and those outside 1 to 27 never are.
  static bool IsListed(BYTE byDataType, DWORD dwTypeMask);
  // The variable name of a list line "\tname\ttag\tdriver".
  static CString ExtractVariableName(const CString& strLine);

 protected:
  // Lists the variables of the mask's types, one line each: name, tag name, driver.
  BOOL OnInitDialog() override;
  // Appends the selected variables, last line first; without a selection the dialog stays.
  void OnOK() override;

 private:
  DWORD m_dwTypeMask;
  CVarVerw* m_pVarVerw;
  CPtrList* m_pResult;
};

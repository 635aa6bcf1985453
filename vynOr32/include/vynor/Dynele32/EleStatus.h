// CEle_Status: the status element, which shows the state of its variables as one of the rows of
// its state table (CStatusElemZustand): the first row whose value, status and additional-flag
// patterns and bit formula match; row 0 when none does.
#pragma once

#include <memory>
#include <vector>

#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleSymb.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Sy_Ma32/CombiFormel.h"
#include "vynor/Variablen/VarWertArray.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class QV_CVersion;

// The class sub-versions of the row's and the element's records.
inline constexpr WORD STATUS_ZUSTAND_SUBVERSION = 7;
inline constexpr WORD ELE_STATUS_SUBVERSION = 14;

// Bits of a row's flags.
enum StatusZustandFlags : BYTE {
  STATUSZ_BLINKING = 0x01,
  STATUSZ_BK_TRANSPARENT = 0x02,
  STATUSZ_LAYER_TRANSPARENT = 0x04,
  STATUSZ_SYMBOL_COLOR = 0x08,
  STATUSZ_TOPOLOGY_COLOR = 0x10,
  STATUSZ_TOPOLOGY_BK_COLOR = 0x20,
};

// One state: the condition under which it applies and what the element shows then.
class CStatusElemZustand : public CObject, public CPropBase {
  DECLARE_SERIAL(CStatusElemZustand)

 public:
  CStatusElemZustand() = default;
  explicit CStatusElemZustand(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  // Copies every field but the embedded symbol: the copy has none.
  CStatusElemZustand(const CStatusElemZustand& other);
  CStatusElemZustand& operator=(const CStatusElemZustand& other);
  ~CStatusElemZustand() override;

  void Serialize(CArchive& ar) override;
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD) override { return true; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }

  // The value (as an unsigned whole number), the 64-bit status and the additional flag match
  // the row's patterns under their masks, and its formula over the snapshots answers 1.
  BOOL Matches(double dValue, ULONGLONG qwStatus, DWORD dwAdditive, CVarWertArray& snapshots);

  CEleSymbImCombi* GetSymbol() const { return m_pSymbol.get(); }
  void SetSymbol(std::unique_ptr<CEleSymbImCombi> pSymbol);

  DWORD m_dwValue = 0;
  DWORD m_dwValueMask = 0;
  ULONGLONG m_qwStatus = 0;
  ULONGLONG m_qwStatusMask = 0;
  COLORREF m_color = 0;
  COLORREF m_bkColor = 0;
  BYTE m_byFlags = 0;
  DWORD m_dwAdditive = 0;
  DWORD m_dwAdditiveMask = 0;
  CString m_strTextOrBitmap;
  CString m_strDownText;
  CString m_strSymbolName;
  CString m_strSymbolPath;
  CCombiFormel m_formula;
  CString m_strExtra1;
  CString m_strExtra2;
  DWORD m_dwExtra1 = 1;
  DWORD m_dwExtra2 = 1;
  DWORD m_dwExtra3 = 0;

 private:
  void CopyFields(const CStatusElemZustand& other);
  void SerializeSymbol(CArchive& ar, const QV_CVersion& version);

  CProjekt* m_pProjekt = nullptr;
  std::unique_ptr<CEleSymbImCombi> m_pSymbol;
};

// The state table: row 0 is the default state.
class CStatusZustandArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_rows.size()); }
  // An index outside 0 .. size - 1 raises the invalid-argument exception.
  CStatusElemZustand& ElementAt(INT_PTR nIndex);
  INT_PTR Add(const CStatusElemZustand& row);
  void SetSize(INT_PTR nSize);
  // The count (16-bit, 0xFFFF and 32 bits beyond) and each row's record.
  void Serialize(CArchive& ar);

 private:
  std::vector<std::unique_ptr<CStatusElemZustand>> m_rows;
};

// Bits of the status options.
enum EleStatusOptions : WORD {
  ELESTATUS_APPEND_TEXTS = 0x0001,
  ELESTATUS_SEVERAL_ENTRIES = 0x0002,
  ELESTATUS_OWN_BACKGROUND = 0x0010,
};

class CEle_Status : public CEleDyn {
  DECLARE_SERIAL(CEle_Status)

 public:
  CEle_Status() = default;

  // The process-linked record first (for projects below 6220 with its input bits as those
  // projects read them), then the version tag and the gated fields.
  void Serialize(CArchive& ar) override;
  // The base connects the links; each snapshot takes its link's variable.
  BOOL ConnectVariables() override;
  // The snapshot of the variable takes its value and status; the states are evaluated.
  void OnNewValue(CVariableRT* pVariable) override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  BOOL IsPercentDisplay() override { return FALSE; }
  int GetElementType() override { return 16; }

  // The winning row for the first snapshot: the first of rows 1 to n - 1 that matches, else
  // row 0; -1 without rows.
  int FindRow();
  // Text mode: the winning row's colour, background and translated texts; with option 0x0001
  // the texts of every further matching row are appended, and the first of them gives the
  // colour.
  void EvaluateTexts();
  const CString& GetCurrentText() const { return m_strText; }
  const CString& GetDownText() const { return m_strDownText; }
  COLORREF GetCurrentColor() const { return m_currentColor; }
  COLORREF GetCurrentBackColor() const { return m_currentBackColor; }

  CStatusZustandArray& GetRows() { return m_rows; }
  CVarWertArray& GetSnapshots() { return m_snapshots; }
  // The snapshot's last additional flag.
  void SetAdditiveFlag(INT_PTR nIndex, BYTE byFlag) {
    if (nIndex >= static_cast<INT_PTR>(m_additive.size())) m_additive.resize(static_cast<size_t>(nIndex) + 1);
    m_additive[static_cast<size_t>(nIndex)] = byFlag;
  }
  CDynEleVar& GetFurtherLink(int nIndex) { return m_furtherLinks[nIndex]; }

  WORD m_wDisplayMode = 0;
  WORD m_wOptions = 0;
  DWORD m_dwWriteMode = 0;
  BOOL m_bImmediateLook = FALSE;
  BOOL m_bFunctionOnPress = FALSE;
  BOOL m_bHeldLook = FALSE;
  BOOL m_bMatrixColor = FALSE;
  WORD m_wHotkeyCode = 0;
  DWORD m_dwReserved = 0;
  DWORD m_dwHotkeyModifiers = 0;
  COLORREF m_ownBackColor = 0;
  WORD m_wTopologyLink = 0;
  WORD m_wTopologyWord2 = 0;
  BOOL m_bSubstituteTopologyName = FALSE;
  CString m_strTopologyName;
  WORD m_wFurther[3] = {0, 0, 0};
  BOOL m_bFurther = FALSE;
  BOOL m_bReleaseOnLeave = FALSE;
  CProjektFunktion m_function;

 private:
  void SerializeBase(CArchive& ar, WORD wVersion);
  void SerializeSnapshots(CArchive& ar);
  void SerializeOperation(CArchive& ar, const QV_CVersion& version);
  void SerializeLinks(CArchive& ar, std::initializer_list<int> indexes);

  BOOL RowMatches(int nRow);
  void DrawText(CDC* pDC, const CRect& rect);

  CStatusZustandArray m_rows;
  CVarWertArray m_snapshots;
  // The last additional flag of each snapshot: 0xFF while the variable's option is set.
  std::vector<BYTE> m_additive;
  CString m_strText;
  CString m_strDownText;
  COLORREF m_currentColor = 0;
  COLORREF m_currentBackColor = 0;
  BOOL m_bRowBackTransparent = FALSE;
  CDynEleVar m_furtherLinks[8];
};

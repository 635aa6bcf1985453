// The report, value-history and protocol functions: "Print current values" (23) prints a
// momentary-value report, "Trend-values on/off" (43, 44 on, 45 off) switches the value
// history's recording, "Online printing start new page" (81) ends the online printer's page.
#pragma once

#include "vynor/Listen/FormatInfo.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_PRINT_ACTUAL = 23;
inline constexpr SHORT FKT_TYPE_TREND_ON_OFF = 43;
inline constexpr SHORT FKT_TYPE_TREND_ON = 44;
inline constexpr SHORT FKT_TYPE_TREND_OFF = 45;
inline constexpr SHORT FKT_TYPE_NEW_PROTOCOL = 81;

class CFktVarMomentanDruck : public CFktBase {
  DECLARE_SERIAL(CFktVarMomentanDruck)

 public:
  explicit CFktVarMomentanDruck(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the report settings' record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_PRINT_ACTUAL; }
  int GetPriority() const override { return 2; }
  // Prints the report unless [DRUCKER] MAXPJ print jobs run already (logged, FALSE); the
  // print's result.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The format file, "???" without one.
  BOOL GetParamText(CString& strText) override;

  CFormatInfo& GetFormatInfo() { return m_FormatInfo; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktVarMomentanDruck"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFormatInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetFormatInfoNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  CFormatInfo m_FormatInfo;
};

class CFktVarHDDVerwaltung : public CFktBase {
  DECLARE_SERIAL(CFktVarHDDVerwaltung)

 public:
  explicit CFktVarHDDVerwaltung(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_TREND_ON_OFF)
      : CFktBase(pProjekt), m_nTyp(byType) {}

  // The base record, a version tag (sub-version 1), the type byte.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_nTyp; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_SERVER | FKT_EXEC_STANDBY; }
  int GetPriority() const override { return 1; }
  BOOL HasParameters() const override { return FALSE; }
  // Switches the recording over (43), on (44) or off (45); FALSE without a value history.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  BOOL GetParamText(CString& strText) override {
    strText.Empty();
    return TRUE;
  }

  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktVarHDDVerwaltung"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 private:
  BYTE m_nTyp;
};

class CFktVarNeuesProtokoll : public CFktBase {
  DECLARE_SERIAL(CFktVarNeuesProtokoll)

 public:
  explicit CFktVarNeuesProtokoll(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record and a version tag (sub-version 1).
  void Serialize(CArchive& ar) override;
  DWORD GetFktType() const override { return FKT_TYPE_NEW_PROTOCOL; }
  int GetPriority() const override { return 2; }
  BOOL HasParameters() const override { return FALSE; }
  // The online printer object is not in this runtime: "not available", FALSE.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  BOOL GetParamText(CString& strText) override {
    strText.Empty();
    return TRUE;
  }

  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktVarNeuesProtokoll"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;
};

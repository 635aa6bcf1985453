// CFktVarZeit: "Write time to variable" (112) writes the local date and time into a string
// variable as "DD.MM.YYYY hh:mm:ss"; "Read time from variable" (113) sets the clock from such a
// text.
#pragma once

#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktRecords.h"

inline constexpr SHORT FKT_TYPE_WRITE_TIME = 112;
inline constexpr SHORT FKT_TYPE_READ_TIME = 113;

class CFktVarZeit : public CFktBase {
  DECLARE_SERIAL(CFktVarZeit)

 public:
  explicit CFktVarZeit(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_WRITE_TIME)
      : CFktBase(pProjekt), m_nTyp(byType), m_Zeit(pProjekt) {}

  // The base record, a version tag (sub-version 1), the time record, then the type byte.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_Zeit.OnSetProjekt(pProjekt); }
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_nTyp; }
  int GetPriority() const override { return 1; }
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  // The variable's name, "???" when the link names none.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  CUhrzeit& GetZeit() { return m_Zeit; }

  // The 19-character text of a local time.
  static CString FormatTime(const SYSTEMTIME& time);
  // The local time of a text in that form: every piece all digits, a valid date and time; FALSE
  // otherwise.
  static BOOL ParseTime(const CString& strText, SYSTEMTIME& time);

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktVarZeit"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetTimeNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetTimeNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  BOOL WriteTime();
  BOOL ReadTime();

  BYTE m_nTyp;
  CUhrzeit m_Zeit;
};

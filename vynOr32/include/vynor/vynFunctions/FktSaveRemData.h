// CFktSaveRemData, "Save remanent data" (134): writes the chosen remanent data of the running
// project: the alarm and event ring files, the math driver's state, the internal variables,
// the images of the connected process drivers and the lock engine's map.
#pragma once

#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_SAVE_REMANENT = 134;

class CFktSaveRemData : public CFktBase {
  DECLARE_SERIAL(CFktSaveRemData)

 public:
  // The parts in stored order. The first flag ("SaveCEL") governs the alarm ring file and the
  // second ("SaveAML") the event ring file: stored projects use these names.
  enum Part { ALARMS, EVENTS, SYSTEM_MATH, INTERNAL, DRIVERS, LOCK_MAP, PARTS };

  explicit CFktSaveRemData(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the six flags, one byte each.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SAVE_REMANENT; }
  int GetPriority() const override { return 1; }
  // Every chosen part in order; a failing part logs one record and makes the result FALSE, the
  // later parts still run. A missing module counts as success.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // "{ " and the chosen parts' texts separated by "; ", then " }" ("{ }" for none).
  BOOL GetParamText(CString& strText) override;

  BOOL Get(Part n) const { return m_bFlags[n]; }
  void Set(Part n, BOOL b) { m_bFlags[n] = b ? TRUE : FALSE; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktSaveRemData"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  template <Part N>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = m_bFlags[N] != 0;
  }
  template <Part N>
  tagPropError SetFlagProp(const bool& value, int) {
    m_bFlags[N] = value ? TRUE : FALSE;
    return PROP_OK;
  }

 private:
  BOOL m_bFlags[PARTS] = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
};

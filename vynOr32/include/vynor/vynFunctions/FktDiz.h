// CFktDizEreigniss: function type 117, "Execute DIZ event". It fires the scheduler user event
// its filter names by GUID, so that schedules waiting for the event switch.
#pragma once

#include "vynor/Fahrplan/FPUserEventFilter.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_EXEC_DIZ_EVENT = 117;

class CFktDizEreigniss : public CFktBase {
  DECLARE_SERIAL(CFktDizEreigniss)

 public:
  CFktDizEreigniss() : CFktDizEreigniss(nullptr) {}
  explicit CFktDizEreigniss(CProjekt* pProjekt);

  // The base record, a version tag (sub-version 1) and the filter's record.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_Filter.SetProjekt(pProjekt); }
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_EXEC_DIZ_EVENT; }
  int GetPriority() const override { return 1; }
  // Writes a system event with the event's name and fires the event (number 0 when the GUID
  // names none); TRUE also without a scheduler.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  // The scheduler's event selection page is not in this runtime: FALSE.
  BOOL RuntimeInput(HWND, LPARAM) override;
  // "[name]", or "[ Del ]" for an event the scheduler no longer has; FALSE without scheduler.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  CFPUserEventFilter& GetFilter() { return m_Filter; }

  void GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub);
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktDizEreigniss"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 private:
  CFPUserEventFilter m_Filter;
};

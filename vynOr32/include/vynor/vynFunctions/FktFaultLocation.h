// CFktFaultLocation: the operations on the project's automatic line colouring, "Start search for
// earth fault" (142), "Stop search for earth fault" (143), "Acknowledge earth fault message"
// (144), "Acknowledge short-circuit message" (145) and "Change ALC source color" (146).
#pragma once

#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_FAULT_SEARCH_START = 142;
inline constexpr SHORT FKT_TYPE_FAULT_SEARCH_STOP = 143;
inline constexpr SHORT FKT_TYPE_EARTH_FAULT_ACK = 144;
inline constexpr SHORT FKT_TYPE_SHORT_CIRCUIT_ACK = 145;
inline constexpr SHORT FKT_TYPE_ALC_SOURCE_COLOR = 146;

class CFktFaultLocation : public CFktBase {
  DECLARE_SERIAL(CFktFaultLocation)

 public:
  explicit CFktFaultLocation(CProjekt* pProjekt = nullptr, DWORD dwType = FKT_TYPE_FAULT_SEARCH_START)
      : CFktBase(pProjekt), m_dwType(dwType), m_Variable(pProjekt) {}
  CFktFaultLocation(const CFktFaultLocation& other) : CFktBase(nullptr) { Assign(&other); }

  // The base record, a version tag (sub-version 1), the type (32 bits), the source (16 bits),
  // its colour and background (32 bits each), then the variable link's record.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_Variable.SetProjekt(pProjekt); }
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_dwType; }
  int GetPriority() const override { return 1; }
  // FALSE without the project's line colouring, else TRUE: 142/143 start and stop the
  // earth-fault search, 144/145 acknowledge the ground faults or short circuits of the linked
  // variable (all without a link), 146 changes a source's colours and recolours.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // 144/145: the variable's display name ("xxx" when it does not exist, "*" without a link);
  // 146: the source and its colours, nothing without a source table; empty for 142/143.
  BOOL GetParamText(CString& strText) override;

  CProjektVariableProp& GetVariableLink() { return m_Variable; }
  SHORT GetSourceID() const { return m_nSourceID; }
  void SetSourceID(SHORT n) { m_nSourceID = n; }
  DWORD GetSourceColor() const { return m_dwSourceColor; }
  void SetSourceColor(DWORD dw) { m_dwSourceColor = dw; }
  DWORD GetSourceBackground() const { return m_dwSourceBackground; }
  void SetSourceBackground(DWORD dw) { m_dwSourceBackground = dw; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktFaultLocation"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetVarsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetVarsNode(LONG, DWORD& dwCount, CPropBase*& pSub);
  void GetSourceIDProp(SHORT& value, CPropParam*, int&) { value = m_nSourceID; }
  tagPropError SetSourceIDProp(const SHORT& value, int) {
    m_nSourceID = value;
    return PROP_OK;
  }
  void GetColorProp(DWORD& value, CPropParam*, int&) { value = m_dwSourceColor; }
  tagPropError SetColorProp(const DWORD& value, int) {
    m_dwSourceColor = value;
    return PROP_OK;
  }
  void GetBackgroundProp(DWORD& value, CPropParam*, int&) { value = m_dwSourceBackground; }
  tagPropError SetBackgroundProp(const DWORD& value, int) {
    m_dwSourceBackground = value;
    return PROP_OK;
  }

 private:
  DWORD m_dwType = FKT_TYPE_FAULT_SEARCH_START;
  CProjektVariableProp m_Variable;
  SHORT m_nSourceID = 0;
  DWORD m_dwSourceColor = 0;
  DWORD m_dwSourceBackground = 0;
};

// CFktScript: the script functions, "Script : select online" (19) and "Script : execute"
// (20), which put the functions of a named script of the project into the queue to run next.
#pragma once

#include "vynor/vynFunctions/FktBase.h"

inline constexpr BYTE FKT_TYPE_SCRIPT_SELECT = 19;
inline constexpr BYTE FKT_TYPE_SCRIPT_EXECUTE = 20;

class CFktScript : public CFktBase {
  DECLARE_SERIAL(CFktScript)

 public:
  CFktScript() : CFktScript(nullptr, FKT_TYPE_SCRIPT_EXECUTE) {}
  CFktScript(CProjekt* pProjekt, BYTE byType, const CString& strScript = CString())
      : CFktBase(pProjekt), m_byType(byType), m_strScript(strScript) {}

  // The base record, a version tag (sub-version 1), the type byte and the script name.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_byType; }
  int GetPriority() const override { return m_byType == FKT_TYPE_SCRIPT_SELECT ? 2 : 1; }
  // Queues the script's functions; FALSE while the project has no script of that name (the
  // script list comes with the scripts) or when the selection is cancelled.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  // The operator picks the script in the dialog "Select script"; FALSE when cancelled.
  BOOL RuntimeInput(HWND hParent, LPARAM) override;
  // The script name, "???" without one.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  const CString& GetScript() const { return m_strScript; }
  void SetScript(const CString& strScript) { m_strScript = strScript; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktScript"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetScriptProp(CString& value, CPropParam*, int&) { value = m_strScript; }
  tagPropError SetScriptProp(const CString& value, int) {
    m_strScript = value;
    return PROP_OK;
  }

 private:
  BYTE m_byType;
  CString m_strScript;
};

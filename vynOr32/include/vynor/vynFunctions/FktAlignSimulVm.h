// CFktAlignSimulVm, "Transfer driver simulation image to the standby" (139): on the standby
// server it asks the server for the simulation images of its drivers. CDrvProperty is one
// driver of its list as the property view shows it.
#pragma once

#include <memory>
#include <vector>

#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_ALIGN_SIMUL_VM = 139;

class CDrvProperty : public CObject, public CPropBase {
  DECLARE_DYNAMIC(CDrvProperty)

 public:
  // The file name and description of the project's driver with that id; empty for none.
  explicit CDrvProperty(CProjekt* pProjekt = nullptr, DWORD dwDriverId = 0xFFFFFFFF);

  CString m_strFileName;
  CString m_strDescription;

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_projekt.GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CDrvProperty"); }
  static CPropStatic m_cStatic;

 protected:
  template <CString CDrvProperty::*pField>
  void GetTextProp(CString& value, CPropParam*, int&) {
    value = this->*pField;
  }
  template <CString CDrvProperty::*pField>
  tagPropError SetTextProp(const CString& value, int) {
    this->*pField = value;
    return PROP_OK;
  }

 private:
  CProjektPtr m_projekt;
};

class CFktAlignSimulVm : public CFktBase {
  DECLARE_SERIAL(CFktAlignSimulVm)

 public:
  explicit CFktAlignSimulVm(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // Its own version tag (sub-version 1) before the base record, then the driver ids: a count
  // (checked against the bytes left) and 32 bits each.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_ALIGN_SIMUL_VM; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_STANDBY; }
  int GetPriority() const override { return 2; }
  // The request to the server comes with the runtime network: on this runtime the function
  // writes its diagnosis record (text 8079) and answers FALSE.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  CDWordArray& GetDriverIds() { return m_arrDrvIds; }
  // bBuild: the entries from the ids; else the ids from the entries (entries naming no driver of
  // the project are dropped), then the entries again. Only while the property view or the
  // automation works on the function.
  void RebuildDrivers(BOOL bBuild);
  INT_PTR GetDriverEntryCount() const { return static_cast<INT_PTR>(m_arrDrvProps.size()); }
  CDrvProperty* GetDriverEntry(INT_PTR n) const { return m_arrDrvProps[static_cast<size_t>(n)].get(); }

  void CreateDynamicProps() override;
  void ClearPropInfo() override;
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAlignSimulVm"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetDriversNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetDriversNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub);

 private:
  CDWordArray m_arrDrvIds;
  std::vector<std::unique_ptr<CDrvProperty>> m_arrDrvProps;
};

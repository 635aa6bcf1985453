// A primary object of a driver as the project stores it: one object type of the controller
// with its data type (the plug-in's CDrvPrimObj), the id of this object type at its driver
// and the driver's id. Automation and the property lists see the primary object's fields
// through its property description; all of them but the driver id and the modification count
// are shown read-only.
#pragma once

#include "platform/framework.h"
#include "qvtools/DrvPrimObj.h"
#include "qvtools/QV_Map.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

inline constexpr DWORD PRIMPROPOBJ_ID_NONE = 0xFFFFFFFF;

class CPrimPropObj : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CPrimPropObj)

 public:
  CPrimPropObj();
  CPrimPropObj(const CPrimPropObj& other);
  CPrimPropObj& operator=(const CPrimPropObj& other) {
    Assign(&other);
    return *this;
  }
  ~CPrimPropObj() override = default;

  // Passes the list to the embedded primary object's check.
  virtual bool ValidCompile(CCompileErrorList& errors) { return m_primObj.ValidCompile(errors); }
  // "driverTyp-id:%u drv:%u %s " with the primary object's text and the modification count.
  virtual void Info(CString& strText) const;
  // Holder part, project, both ids and the primary object.
  virtual void Assign(const CPrimPropObj* pOther);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  CDrvPrimObj& GetPrimObj() { return m_primObj; }
  const CDrvPrimObj& GetPrimObj() const { return m_primObj; }
  DWORD GetObjTypeId() const { return m_dwObjTypeId; }
  void SetObjTypeId(DWORD dwId) { m_dwObjTypeId = dwId; }
  DWORD GetDriverId() const { return m_dwDriverId; }
  void SetDriverId(DWORD dwId) { m_dwDriverId = dwId; }
  // The key under which the driver keeps it: data type in bits 16 to 23, object type below.
  DWORD GetKey() const { return CDrvPrimObj::GetKey(m_primObj.GetDatatyp(), m_primObj.GetObjType()); }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CPrimPropObj"); }
  // Removes the entry of that id; reports TRUE.
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // Version tag (sub-version 1), the primary object, the property holder.
  void Serialize(CArchive& ar) override;

 private:
  void InitAutomationPart();
  // A field of the primary object, reported read-only.
  template <class T, auto pGet>
  void GetPrimProp(T& value, CPropParam* pParam, int&) {
    value = static_cast<T>((m_primObj.*pGet)());
    if (pParam != nullptr) pParam->SetEnabled(FALSE);
  }
  template <class T, class A, void (CDrvPrimObj::*pSet)(A)>
  tagPropError SetPrimProp(const T& value, int) {
    (m_primObj.*pSet)(value);
    return PROP_OK;
  }
  void GetDriverIdProp(DWORD& value, CPropParam*, int&) { value = m_dwDriverId; }
  tagPropError SetDriverIdProp(const DWORD& value, int) {
    m_dwDriverId = value;
    return PROP_OK;
  }
  void GetModifiedCntProp(DWORD& value, CPropParam*, int&) { value = GetModCount(); }
  tagPropError SetModifiedCntProp(const DWORD& value, int) {
    SetModCount(value);
    return PROP_OK;
  }

  CProjektPtr m_projekt;
  CDrvPrimObj m_primObj;
  DWORD m_dwObjTypeId = PRIMPROPOBJ_ID_NONE;
  DWORD m_dwDriverId = PRIMPROPOBJ_ID_NONE;
};

// A driver's primary objects by key, owning and locked; entries are stored with their class.
class CPrimPropObjMap : public QV_CSyncMap<DWORD, DWORD, CPrimPropObj*, CPrimPropObj*, CPrimPropObj> {
 public:
  CPrimPropObjMap() : QV_CSyncMap(true, 10) {}
};

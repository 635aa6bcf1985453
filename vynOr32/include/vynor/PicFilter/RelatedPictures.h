// The related screens of a filter screen: the screens to which it applies its filter, with two
// switches that say where they are looked for. CRelPicItem is one screen, CRelatedPictures the
// owning list.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_List.h"
#include "vynor/Prop/PropBase.h"

class CProjekt;

class CRelPicItem : public CObject, public CPropBase {
  DECLARE_SERIAL(CRelPicItem)

 public:
  CRelPicItem() = default;
  // pOwner: the holder part of the list that made the item through its property.
  CRelPicItem(CProjekt* pProjekt, const CString& strName, void* pOwner = nullptr);
  CRelPicItem(const CRelPicItem& other) : CObject(), CPropBase() { Assign(&other); }
  CRelPicItem& operator=(const CRelPicItem&) = delete;
  ~CRelPicItem() override = default;

  // Loading takes the project of the archive's context; then a tag (sub-version 1), the
  // screen name and the holder's own record.
  void Serialize(CArchive& ar) override;
  // The other item's project, holder state and screen name.
  virtual void Assign(const CRelPicItem* pOther);
  using CPropBase::Assign;

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& strName) { m_strName = strName; }
  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CRelPicItem"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CRelPicItem; }
  static CPropStatic m_cStatic;

 private:
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int) {
    m_strName = value;
    return PROP_OK;
  }

  CProjekt* m_pProjekt = nullptr;
  CString m_strName;
};

class CRelatedPictures : public CObject, public CPropBase {
  DECLARE_SERIAL(CRelatedPictures)

 public:
  CRelatedPictures() = default;
  // The project is stored without calling OnSetProjekt.
  explicit CRelatedPictures(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  CRelatedPictures(const CRelatedPictures&) = delete;
  CRelatedPictures& operator=(const CRelatedPictures&) = delete;
  ~CRelatedPictures() override = default;

  // Loading sets the project of the archive's context first; then a tag (sub-version 2), the
  // two switches (on all monitors only from 6500 with sub-version 2) and the item list.
  void Serialize(CArchive& ar) override;
  // A different project is stored and handed to the items.
  void SetProjekt(CProjekt* pProjekt);
  virtual void OnSetProjekt(CProjekt* pProjekt);
  // Holder state, the switches and copies of the items; the project stays this list's.
  virtual void Assign(const CRelatedPictures* pOther);
  using CPropBase::Assign;
  CProjekt* GetProjekt() const { return m_pProjekt; }

  // The items in list order; null at the end.
  CRelPicItem* GetFirst(POSITION& pos) const;
  CRelPicItem* GetNext(POSITION& pos) const;
  INT_PTR GetCount() const { return m_items.GetCount(); }
  // The first item of exactly that name (case-sensitive); null when there is none.
  POSITION Find(const CString& strName) const;
  // An item of that name moves to the front; else a new one is put in front.
  void AddRelatedPicture(const CString& strName);
  void RemoveAt(POSITION pos) { m_items.RemoveAt(pos); }

  BOOL IsCallerDefined() const { return m_bCallerDefined; }
  void SetCallerDefined(BOOL b) { m_bCallerDefined = b ? TRUE : FALSE; }
  BOOL IsOnAllMonitors() const { return m_bOnAllMonitors; }
  void SetOnAllMonitors(BOOL b) { m_bOnAllMonitors = b ? TRUE : FALSE; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CRelatedPictures"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CRelatedPictures; }
  static CPropStatic m_cStatic;

 private:
  void GetItemsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetItemsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);
  template <BOOL CRelatedPictures::*pMember>
  void GetSwitchProp(bool& value, CPropParam*, int&) {
    value = this->*pMember != FALSE;
  }
  template <BOOL CRelatedPictures::*pMember>
  tagPropError SetSwitchProp(const bool& value, int) {
    this->*pMember = value ? TRUE : FALSE;
    return PROP_OK;
  }

  CProjekt* m_pProjekt = nullptr;
  QV_CList<CRelPicItem*, CRelPicItem*, CRelPicItem> m_items{true, 10, RUNTIME_CLASS(CRelPicItem)};
  BOOL m_bCallerDefined = FALSE;
  BOOL m_bOnAllMonitors = TRUE;
};

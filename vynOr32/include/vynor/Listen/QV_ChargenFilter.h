// QV_CChargenFilter: the batch filter inside every time filter. It selects archived batches by
// their archive, their name and how their time span meets the requested period, and can
// restrict a query to the most recent batches.
#pragma once

#include "qvtools/QV_ObList.h"
#include "vynor/Prop/PropBase.h"

class QV_CChargenFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CChargenFilter)

 public:
  // How batches at the period's edges are treated.
  enum TimeLimit : WORD {
    kWidenBoth = 0,   // overlapping either edge passes and widens that edge
    kInsideOnly = 1,  // only batches inside the period
    kWidenStart = 2,  // overlapping the start passes and widens it
    kWidenEnd = 3,    // overlapping the end passes and widens it
    kEvery = 4,       // every batch
  };

  QV_CChargenFilter() = default;
  ~QV_CChargenFilter() override = default;

  // True when Archive is empty or starts with "*", or when the name occurs inside Archive.
  bool MatchArchive(const CString& strArchive) const;
  // True when Name is empty or one of its "|"-separated patterns ("*", "*end", "begin*",
  // exact) matches the name, with case.
  bool MatchName(const CString& strName) const;
  // Whether a batch from dwStart to dwEnd passes for the period [dwFrom, dwTo) under
  // TimeLimits; an edge the batch overlaps may widen llPeriodStart or llPeriodEnd.
  bool MatchTime(DWORD dwFrom, DWORD dwTo, DWORD dwStart, DWORD dwEnd, LONGLONG& llPeriodStart,
                 LONGLONG& llPeriodEnd) const;

  // A version tag (sub-version 2, 32-bit version), the fields in table order, the reserve
  // words, then the object list (not in records of sub-version 1).
  void Serialize(CArchive& ar) override;
  // Every field and the reserve words of another batch filter; the object list and the
  // property-holder state stay.
  virtual void Assign(const QV_CChargenFilter* pOther);
  using CPropBase::Assign;

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CChargenFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CChargenFilter; }
  static CPropStatic m_cStatic;

  BYTE m_byFilterActive = 0;
  CString m_strArchive = u"*";
  CString m_strName = u"*";
  BYTE m_byLastCharge = 0;
  DWORD m_dwCount = 1;
  WORD m_wTimeLimits = kWidenBoth;
  QV_CObList m_objects{10};
  CString m_strResString;
  DWORD m_dwReserve[3] = {0, 0, 0};

 private:
  template <class T, T QV_CChargenFilter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T QV_CChargenFilter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
};

// QV_CZeitFilter: the period a list, an archive view or a trend shows. It only stores how the
// period is formed (relative to now, between two times, from a recurring day time, a calendar
// box, or none) and carries the batch filter; z_ZeitFilterCalcTimeNow turns it into bounds.
#pragma once

#include "vynor/Listen/QV_ChargenFilter.h"
#include "vynor/Prop/PropBase.h"

class QV_CAmlCelFilter;
class CPicTimeFilter;

class QV_CZeitFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CZeitFilter)

 public:
  // How the period is formed (TimeFormat).
  enum Format : WORD {
    kRelative = 10,   // the last ARVTime1 seconds up to now
    kAbsolute = 12,   // ARVTime1 to ARVTime2
    kDaily = 14,      // from the last time of day of ARVTime1
    kMonthly = 20,    // from the last day of month and time of ARVTime1
    kYearly = 22,     // from the last date and time of ARVTime1
    kBox = 24,        // the calendar box of BoxType
    kNone = 25,       // no time limit
  };
  // ARVTime1 holding this value selects the box period before the current one.
  static constexpr DWORD kPreviousBox = 777;

  QV_CZeitFilter() = default;
  QV_CZeitFilter(const QV_CZeitFilter& other) : CObject(), CPropBase() { Assign(&other); }
  QV_CZeitFilter& operator=(const QV_CZeitFilter& other) {
    Assign(&other);
    return *this;
  }
  ~QV_CZeitFilter() override = default;

  // A version tag (sub-version 1, 32-bit version), the eight fields, the batch filter's
  // record, ResString and the three reserve words.
  void Serialize(CArchive& ar) override;
  // The property-holder state and every field, the batch filter through its own Assign.
  virtual void Assign(const QV_CZeitFilter* pOther);
  using CPropBase::Assign;
  // The time filter of a list filter.
  bool TakeFromListFilter(const QV_CAmlCelFilter& filter);
  // The time filter that a screen time filter holds.
  bool TakeFromTimeScreen(const CPicTimeFilter& screen);

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CZeitFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CZeitFilter; }
  static CPropStatic m_cStatic;

  DWORD m_dwARVTime1 = 3600;
  DWORD m_dwARVTime2 = 0;
  WORD m_wOptions = 0;
  WORD m_wBoxType = 0;
  WORD m_wTimeFormat = kRelative;
  WORD m_wAddLen = 0;
  DWORD m_dwLength = 0;
  DWORD m_dwOffset = 0;
  QV_CChargenFilter m_ChargenFilter;
  CString m_strResString;
  DWORD m_dwReserve[3] = {0, 0, 0};

 private:
  template <class T, T QV_CZeitFilter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T QV_CZeitFilter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  void GetChargeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
};

// CFPMFilter: the screen filter of the scheduler's screens: what a screen switch hands to a
// scheduler screen, and the selection (six name patterns, a time window, flags) with which
// the scheduler storage is queried.
#pragma once

#include "qvtools/QV_LTime.h"
#include "vynor/Screens/BildFilter.h"

// What the scheduler filter page of the screen-switch dialog shows and changes.
struct CFPMFilterDlgData {
  BOOL IsActive = FALSE;
  BOOL IsTimed = FALSE;
  CString TechGroup;
  CString Schedule;
  CString Variables;
  CString Functions;
  CString TimeModel;
  CString Event;
  CTime BeginTime;
  CTime EndTime;
  CString Relative;
  BOOL IsRTFilter = FALSE;
};

class CFPMFilter : public CBildFilter {
  DECLARE_SERIAL(CFPMFilter)

 public:
  explicit CFPMFilter(CProjekt* pProjekt = nullptr);
  CFPMFilter(const CFPMFilter&) = delete;
  CFPMFilter& operator=(const CFPMFilter&) = delete;

  // Version 8; versions 1 to 7 are read, fields they lack keep their defaults.
  void Serialize(CArchive& ar) override;
  // Everything but the project name; null or itself change nothing.
  void Assign(const CBildFilter* pOther) override;
  // The filter page on a working copy, which the filter takes on OK; TRUE on OK.
  BOOL Input(CPropertySheet* pSheet, CFktBild* pFkt) override;
  // " - " and the title, then the base's part.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;
  BOOL IsInputRT() override { return IsRTFilter == 1; }
  // Towards the dialog with the flag (the table settings reset first), else back from it;
  // FALSE without data.
  BOOL ExchangeDialogData(CFPMFilterDlgData* pData, BOOL bToDialog);

  // The tests of one name or time against the selection; with IsActive 0 everything passes,
  // the time window and Relative apply only with IsTimed as well.
  virtual BOOL MatchTechGroup(const CString& strName) const;
  virtual BOOL MatchSchedule(const CString& strName) const;
  virtual BOOL MatchVariable(const CString& strName) const;
  virtual BOOL MatchFunction(const CString& strName) const;
  virtual BOOL MatchTimeModel(const CString& strName) const;
  virtual BOOL MatchEvent(const CString& strName) const;
  // The time of day within [BeginTime, EndTime] by time of day, both ends included.
  virtual BOOL MatchTime(const CLTime& time) const;
  virtual BOOL MatchRelative(const CString& strText) const;
  // Whether any pattern or the window restricts the selection.
  virtual BOOL IsFiltering() const;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFPMFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CFPMFilter; }
  static CPropStatic m_cStatic;

  BOOL IsRTFilter = 0;
  BOOL IsActive = 1;
  BOOL IsTimed = 1;
  CString TechGroup;
  CString Schedule;
  CString Variables;
  CString Functions;
  CString TimeModel;
  CString Event;
  // Today 00:00:00 and 23:59:59 at construction.
  CLTime BeginTime;
  CLTime EndTime;
  CString Relative;
  CString ProjectName;
  BOOL IsRootItem = 0;
  CString Titel;
  SHORT MaxColls = 0;
  SHORT ObjType = 0;

 private:
  BOOL MatchPattern(const CString& strPattern, const CString& strName) const;
  template <class T, T CFPMFilter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T CFPMFilter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  template <BOOL CFPMFilter::*pMember>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pMember != FALSE;
  }
  template <BOOL CFPMFilter::*pMember>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pMember = value ? 1 : 0;
    return PROP_OK;
  }
  // The window's ends as 32-bit second counts; a written count's daylight saving is left to
  // the rules.
  template <CLTime CFPMFilter::*pMember>
  void GetTimeProp(DWORD& value, CPropParam*, int&) {
    value = static_cast<DWORD>((this->*pMember).GetTime());
  }
  template <CLTime CFPMFilter::*pMember>
  tagPropError SetTimeProp(const DWORD& value, int) {
    this->*pMember = CLTime(static_cast<LONGLONG>(value), -1);
    return PROP_OK;
  }
};

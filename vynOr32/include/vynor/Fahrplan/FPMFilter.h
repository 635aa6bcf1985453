// CFPMFilter: the screen filter of the scheduler's screens: what a screen switch hands to a
// scheduler screen, and the selection (six name patterns, a time window, flags) with which
// the scheduler storage is queried.
#pragma once

#include "qvtools/QV_LTime.h"
#include "vynor/Screens/BildFilter.h"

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
  // " - " and the title, then the base's part.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;
  BOOL IsInputRT() override { return IsRTFilter == 1; }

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
};

// The working filter with which archive data is loaded: the archive, the folder kind, the
// period and the criteria that records of the loaded files must meet (the criteria that the
// archive data loading reads).
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Listen/QV_ChargenFilter.h"

class CFilter : public CObject {
  DECLARE_DYNCREATE(CFilter)

 public:
  static constexpr int kStatusMasks = 32;
  // The time sub-kind of a filter without time criterion: every file of the archive is looked
  // at, none computed from the archive's file period.
  static constexpr WORD kTimeSubKindNone = 25;

  CFilter();
  CFilter(const CFilter&) = delete;
  CFilter& operator=(const CFilter&) = delete;
  ~CFilter() override = default;

  // SelVars, made on first use.
  CStringList& GetSelVars();
  const CStringList* FindSelVars() const { return m_pSelVars.get(); }

  // While the all-entries flag is set, the variable, value and status criteria do not apply.
  WORD m_nAllEntries = 1;
  WORD m_nValue = 0;
  WORD m_nStatus = 0;
  WORD m_nVar = 0;
  // The archive's short name.
  CString m_strTitel;
  double m_dMinValue = 0.0;
  double m_dMaxValue = 0.0;
  WORD m_nSelStatCount = 0;
  DWORD m_SelStates[kStatusMasks] = {};
  // Not 0: the files of the backup folder.
  WORD m_nIsBackup = 0;
  CString m_strStrMask = u"*";
  // The period [from, to).
  CTime m_FromTime;
  CTime m_ToTime;
  WORD m_wTimeSubKind = 10;
  // While its switch is on, the files are taken as batches: by archive, batch text and time
  // span, with LastCharge the newest Count of them.
  QV_CChargenFilter m_ChargenFilter;

 private:
  std::unique_ptr<CStringList> m_pSelVars;
};

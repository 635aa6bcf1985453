// The working filter with which archive data is loaded, exported and revised: the archive,
// the folder kind, the period and the criteria that records of the loaded files must meet.
// The revision screen fills it from its screen filter; a client sends it to the server with
// its load request.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Listen/QV_ZeitFilter.h"

class CFilter : public CObject {
  DECLARE_SERIAL(CFilter)

 public:
  static constexpr int kStatusMasks = 32;
  // The time sub-kind of a filter without time criterion: every file of the archive is looked
  // at, none computed from the archive's file period.
  static constexpr WORD kTimeSubKindNone = 25;
  // The older time criterion's kinds, kept in the open-end field of records of schema 0 and 1.
  static constexpr WORD kOldTimeRelative = 1;
  static constexpr WORD kOldTimeAbsolute = 0;
  static constexpr WORD kOldTimeFromStart = 2;

  CFilter();
  CFilter(const CFilter&) = delete;
  CFilter& operator=(const CFilter&) = delete;
  ~CFilter() override = default;

  // Schema 6 with its own tag (sub-version 8); older schemas are read as they were stored,
  // those of schema 0 and 1 deriving the time-filter block from the older time criterion.
  void Serialize(CArchive& ar) override;

  // SelVars, made on first use.
  CStringList& GetSelVars();
  const CStringList* FindSelVars() const { return m_pSelVars.get(); }

  // The batch filter, part of the time filter.
  QV_CChargenFilter& GetChargenFilter() { return m_TimeFilter.m_ChargenFilter; }
  const QV_CChargenFilter& GetChargenFilter() const { return m_TimeFilter.m_ChargenFilter; }

  // While the all-entries flag is set, the variable, value and status criteria do not apply.
  WORD m_nAllEntries = 1;
  WORD m_nValue = 0;
  WORD m_nStatus = 0;
  WORD m_nVar = 0;
  WORD m_nTime = 0;
  // 1 while the period has no end, 0 otherwise; in records of schema 0 and 1 the older time
  // criterion's kind.
  WORD m_nOpenEnd = 0xFFFF;
  // The archive's short name.
  CString m_strTitel;
  CString m_strName;
  double m_dMinValue = 0.0;
  double m_dMaxValue = 0.0;
  WORD m_nSelStatCount = 0;
  DWORD m_SelStates[kStatusMasks] = {};
  // The sort mode of the revision list.
  WORD m_nFormat = 0;
  WORD m_nIsFilterRT = 0;
  // Not 0: the files of the backup folder.
  WORD m_nIsBackup = 0;
  CString m_strStrMask = u"*";
  // The period [from, to), and the older relative criterion's length.
  CTime m_FromTime;
  CTime m_ToTime;
  CTimeSpan m_Period;
  // The time-filter block: begin value (seconds, or the begin time), end time, two further
  // values; kind, sub-kind and two further values.
  DWORD m_dwTimeBegin = 60;
  DWORD m_dwTimeEnd = 0;
  DWORD m_dwTimeValue3 = 0;
  DWORD m_dwTimeValue4 = 0;
  WORD m_wTimeKind = 0;
  WORD m_wTimeSubKind = 10;
  WORD m_wTimeValue3 = 0;
  WORD m_wTimeValue4 = 0;
  // The time filter that gives the period; its batch filter takes files as batches.
  QV_CZeitFilter m_TimeFilter;

 private:
  void SerializeSelVars(CArchive& ar);
  void SerializeRange(CArchive& ar, BOOL bDoubles);
  void SerializeStates(CArchive& ar);
  void SerializeTimeBlock(CArchive& ar);
  // The time-filter block of a record of schema 0 or 1, from the older time criterion.
  void DeriveTimeBlock();

  std::unique_ptr<CStringList> m_pSelVars;
};

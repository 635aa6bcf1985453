// CZustPara: the parameters of the state-list screen ("Status protocol", screen type 18): the
// criteria by which variables are listed, or the reference file of exceptional states instead,
// the columns with their weights and order, the case rule of the text criteria, whether the
// configuration opens with the screen, and which status bits the operator may change. It
// publishes only the screen filter's properties.
#pragma once

#include <array>
#include <vector>

#include "vynor/Screens/BildFilter.h"

inline constexpr WORD BILD_TYPE_ZUSTAND = 18;

// The column kinds, in the order of the shown switches and weights.
enum ZustColumn : int {
  ZUST_COL_TTA = 0,
  ZUST_COL_IDENT = 1,
  ZUST_COL_VALUE = 2,
  ZUST_COL_UNIT = 3,
  ZUST_COL_STATUS_BITS = 4,
  ZUST_COL_LIMIT_TEXT = 5,
  ZUST_COL_TIME = 6,
  ZUST_COL_COUNT = 7,
};

// The ids of the column order: 1 TTA, 2 Identification, 3 Value, 4 Unit, 5 Status (status
// bits), 6 Status (limit text), 8 Time; 7 and all others name no column. -1 for those.
int ZustColumnOfId(WORD wId);
WORD ZustIdOfColumn(int nColumn);

class CZustPara : public CBildFilter {
  DECLARE_SERIAL(CZustPara)

 public:
  explicit CZustPara(CProjekt* pProjekt = nullptr);
  // Every member empty, then Assign from the source, the project included.
  CZustPara(const CZustPara& other);
  CZustPara& operator=(const CZustPara&) = delete;
  ~CZustPara() override = default;

  // A version tag (sub-version 3), the base record from (0, 3) on, then the fields in record
  // order; the status patterns and masks and the modifiable bits are 64-bit from 6200.2 on, the
  // driver criterion and id come from 6200.3 on. Arrays beyond the bytes left are refused.
  void Serialize(CArchive& ar) override;
  void Assign(const CBildFilter* pOther) override;
  // Edits the function's filter on the configuration pages of the caller's sheet, through a
  // working copy (the modifiable-bits page only on the configuration side); on OK the copy is
  // assigned back. TRUE on OK.
  BOOL Input(CPropertySheet* pSheet, CFktBild* pFkt) override;
  // " [Filter criteria]" or " [Exeptional states]" by the function's filter's mode; "???" when
  // the function holds no filter. Then the base's text.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  // The switches.
  LONG m_nExceptionalMode = 0;
  LONG m_nNameCriterion = 0;
  LONG m_nIdentCriterion = 0;
  LONG m_nLimitTextCriterion = 0;
  LONG m_nTimeCriterion = 0;
  LONG m_nAlarmClassCriterion = 0;
  LONG m_nAlarmGroupCriterion = 0;
  LONG m_nValueCriterion = 0;
  LONG m_nStatusCriterion = 0;
  LONG m_nExclStatusCriterion = 0;
  LONG m_nDriverCriterion = 0;
  // The patterns and the criterion lists (element 0 the count n, elements 1..n the indexes).
  CString m_strNamePattern;
  CString m_strIdentPattern;
  std::vector<WORD> m_alarmClasses{0};
  std::vector<WORD> m_alarmGroups{0};
  CString m_strLimitTextPattern;
  double m_dValue = 0.0;
  ULONGLONG m_ullStatusPattern = 0;
  ULONGLONG m_ullStatusMask = 0;
  ULONGLONG m_ullExclPattern = 0;
  ULONGLONG m_ullExclMask = 0;
  LONG m_nMaxAge = 0;
  DWORD m_dwDriverId = 0;
  // Relative to the project folder.
  CString m_strReferenceFile;
  CString m_strSpare;
  CString m_strOutputFile;
  std::array<LONG, ZUST_COL_COUNT> m_shown{1, 0, 0, 0, 1, 1, 1};
  std::array<LONG, ZUST_COL_COUNT> m_weight{30, 30, 20, 10, 60, 30, 17};
  LONG m_nOutputFormat = 0;
  std::vector<WORD> m_columnOrder{1, 5, 6, 8};
  LONG m_nCaseSensitive = 1;
  LONG m_nConfigureAtOpen = 0;
  ULONGLONG m_ullModifiable = 0x80002FF;

 private:
  static void SerializeArray(CArchive& ar, std::vector<WORD>& values);
};

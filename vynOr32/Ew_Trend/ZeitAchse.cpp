/*
 * Turns a diagram's time filters into time ranges, maps times to pixels, formats times as text and
 * stores or reads the axis. Filters and scales are paired by index, and SyncScales evens out their
 * numbers before the ranges are worked out or the triggers aligned. CalcTimeRanges fills the
 * scales from the filters, TriggerRange then shifts and widens them, and TimeToPixel draws on
 * scale 0 alone. Reading a record ends by converting older layouts, so that their times too end up
 * in filter 0.
 */
#include "vynor/Ew_Trend/ZeitAchse.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "TrendRecord.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Version.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Screens/ZeitFilterCalc.h"

IMPLEMENT_SERIAL(CZeitAchse, CAchse, VERSIONABLE_SCHEMA | 6)

namespace {

constexpr WORD kZeitAchseSubVersion = 2;
// Each time filter's record holds at least its tag, its fixed fields and reserve words.
constexpr ULONGLONG kMinFilterRecord = 40;

}  // namespace

// Starts with one filter, because SerializeFilters and ConvertOldRecord use filter 0 without
// checking that it exists. The diagram may be null; project and colour are then not taken from it.
CZeitAchse::CZeitAchse(CDiagram* pDiagram) : CAchse(pDiagram != nullptr ? pDiagram->GetProjekt() : nullptr) {
  m_nMainDiv = 4;
  m_nDivLen = 6;
  m_nDivCount = 6;
  m_pDiagram = pDiagram;
  if (pDiagram != nullptr) m_dwColor = pDiagram->GetKurvenFarbe();
  m_ZeitFilter.AddTail(new QV_CZeitFilter);
}

// The filters are copied one by one, so neither axis shares them with the other. Automatic and
// logarithmic scaling are switched off whatever the source has, and a given diagram's project
// replaces that of the source.
CZeitAchse::CZeitAchse(const CZeitAchse& other, CDiagram* pDiagram) : CAchse(other.GetProjekt()) {
  CAchse::Assign(&other);
  m_bIsRealTime = other.m_bIsRealTime;
  m_dwTimeDay = other.m_dwTimeDay;
  m_dwTimeHours = other.m_dwTimeHours;
  m_dwTimeMinutes = other.m_dwTimeMinutes;
  m_dwIsTime = other.m_dwIsTime;
  m_nOverlap = other.m_nOverlap;
  m_dwTime1 = other.m_dwTime1;
  m_dwTime2 = other.m_dwTime2;
  m_dwLength = other.m_dwLength;
  m_dwOffset = other.m_dwOffset;
  m_wBoxType = other.m_wBoxType;
  m_wTimeFormat = other.m_wTimeFormat;
  m_wAddLen = other.m_wAddLen;
  m_wOptions = other.m_wOptions;
  m_nIsFilterRT = other.m_nIsFilterRT;
  m_bIsYear = other.m_bIsYear;
  m_bIsMonth = other.m_bIsMonth;
  m_bIsDay = other.m_bIsDay;
  m_bIsHour = other.m_bIsHour;
  m_bIsMinute = other.m_bIsMinute;
  m_bIsSecond = other.m_bIsSecond;
  m_bIsMilliSecond = other.m_bIsMilliSecond;
  m_n24Hours = other.m_n24Hours;
  m_bIsAutoScale = FALSE;
  m_bIsLog = FALSE;
  m_pDiagram = pDiagram;
  if (pDiagram != nullptr) m_pProjekt = pDiagram->GetProjekt();
  for (POSITION pos = other.m_ZeitFilter.GetHeadPosition(); pos != nullptr;)
    m_ZeitFilter.AddTail(new QV_CZeitFilter(*static_cast<const QV_CZeitFilter*>(other.m_ZeitFilter.GetNext(pos))));
}

// Gives null for an index outside the list. The list is walked from its head on each call.
QV_CZeitFilter* CZeitAchse::GetZeitFilter(INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= m_ZeitFilter.GetCount()) return nullptr;
  return static_cast<QV_CZeitFilter*>(m_ZeitFilter.GetAt(m_ZeitFilter.FindIndex(nIndex)));
}

// The list keeps the filter; the caller gets the pointer only to fill it in. The matching scale
// comes with the next SyncScales.
QV_CZeitFilter* CZeitAchse::AddZeitFilter() {
  auto* pFilter = new QV_CZeitFilter;
  m_ZeitFilter.AddTail(pFilter);
  return pFilter;
}

void CZeitAchse::SyncScales() {
  while (GetScalaCount() < GetZeitFilterCount()) AddScala();
  TrimScales(GetZeitFilterCount());
}

// Linear in scale 0: with a span of 3600 s, a width of 600 pixels and a left edge of 0, a time 900
// s after the bottom lands on 150. An empty or non-finite span is replaced by the last usable one.
// Without one the result is NAN, which callers must test for before drawing.
double CZeitAchse::TimeToPixel(double dTime, const RECT& rc) {
  const CAchsenScala* pScala = GetScala(0);
  double dSpan = pScala->GetDiff();
  if (dSpan == 0.0 || !std::isfinite(dSpan)) {
    // The last usable span; a window that never had one is not drawn.
    if (!(m_dOldDiff > 0.0)) return NAN;
    dSpan = m_dOldDiff;
  }
  m_dOldDiff = dSpan;
  const double dLeft = rc.left;
  return dLeft + (dTime - pScala->m_dScaleBotton) * static_cast<double>(rc.right - rc.left) / dSpan;
}

void CZeitAchse::CalcTimeRanges() { CalcTimeRangesAt(static_cast<LONGLONG>(std::time(nullptr))); }

// Without overlap each scale takes the range of its own filter. With it, scale 0 gets the latest
// start and latest end, and the other scales share the earliest ones: filters 100..200 and
// 300..450 give 300..450 on scale 0 and 100..200 on scale 1.
void CZeitAchse::CalcTimeRangesAt(LONGLONG now) {
  SyncScales();
  DWORD dwMaxFrom = 0, dwMaxTo = 0, dwMinFrom = 0, dwMinTo = 0;
  for (INT_PTR i = 0; i < GetZeitFilterCount(); ++i) {
    DWORD dwFrom = 0, dwTo = 0;
    ZeitFilterCalcTimeAt(dwFrom, dwTo, *GetZeitFilter(i), m_nIsFilterRT != 0, 0, now, now);
    if (m_nOverlap == 0) {
      GetScala(i)->m_dScaleBotton = dwFrom;
      GetScala(i)->m_dScaleTop = dwTo;
      continue;
    }
    if (dwFrom > dwMaxFrom) dwMaxFrom = dwFrom;
    if (dwTo > dwMaxTo) dwMaxTo = dwTo;
    // 0 stands for no minimum yet, so the first filter's start is taken whatever it is.
    if (dwMinFrom == 0 || dwFrom < dwMinFrom) dwMinFrom = dwFrom;
    if (dwMinTo == 0 || dwTo < dwMinTo) dwMinTo = dwTo;
  }
  if (m_nOverlap == 0) return;
  for (INT_PTR i = 0; i < GetScalaCount(); ++i) {
    GetScala(i)->m_dScaleBotton = i == 0 ? dwMaxFrom : dwMinFrom;
    GetScala(i)->m_dScaleTop = i == 0 ? dwMaxTo : dwMinTo;
  }
}

// Moves the scales so that their triggers lie at the same distance from the bottom. It needs the
// ranges set beforehand, since the bottoms are changed in place and a shift adds to what they
// hold. A single filter has nothing to be aligned with.
void CZeitAchse::AlignTriggers() {
  if (GetZeitFilterCount() == 1 || m_pDiagram == nullptr) return;
  SyncScales();
  for (INT_PTR i = 0; i < GetZeitFilterCount(); ++i) {
    const QV_CZeitFilter& filter = *GetZeitFilter(i);
    CAchsenScala& scale = *GetScala(i);
    for (INT_PTR n = 0; CKurve* pKurve = m_pDiagram->GetKurve(n); ++n) {
      const CKanal* pKanal = pKurve->GetKanal();
      if (!pKurve->m_bIsTrigger || pKanal == nullptr || pKurve->GetYAchse() == nullptr ||
          pKanal->m_strArvName != filter.m_ChargenFilter.m_strArchive)
        continue;
      pKurve->GetYAchse()->LoadArchive(*pKanal, static_cast<int>(i));
      // The scale's present offset goes in as the starting value, and what comes back is kept even
      // if the search moves on to the next curve.
      LONG nOffset = scale.m_nTriggerOffset;
      const int r = pKurve->FindeTrigger(*this, static_cast<int>(i), &nOffset);
      scale.m_nTriggerOffset = nOffset;
      if (r == 1) break;
    }
  }
  LONG nMax = 0;
  for (INT_PTR i = 0; i < GetScalaCount(); ++i) nMax = std::max<LONG>(nMax, GetScala(i)->m_nTriggerOffset);
  for (INT_PTR i = 0; i < GetScalaCount(); ++i) {
    CAchsenScala& scale = *GetScala(i);
    // From here the field holds the shift instead of the offset found: offsets 10 and 30 become 20
    // and 0, so a bottom of 1000 on the first scale moves to 980 and the second stays.
    scale.m_nTriggerOffset = nMax - scale.m_nTriggerOffset;
    scale.m_dScaleBotton -= scale.m_nTriggerOffset;
  }
}

// Alignment comes first because it moves the bottom from which the new top is measured. Scale 0
// then spans the longest of the scales, so the others fit into its window.
void CZeitAchse::TriggerRange() {
  AlignTriggers();
  double dLongest = 0.0;
  for (INT_PTR i = 0; i < GetScalaCount(); ++i) dLongest = std::max(dLongest, GetScala(i)->GetDiff());
  CAchsenScala& s0 = *GetScala(0);
  s0.m_dScaleTop = s0.m_dScaleBotton + dLongest;
}

bool CZeitAchse::Is24HourClock() {
  WCHAR szBuffer[256] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ITIME, szBuffer, 256);
  // Windows answers "1" here for a 24-hour clock; anything else counts as a 12-hour one.
  return CString(szBuffer).Trim() == u"1";
}

// The switches choose the parts, and with none of hour, minute and second set the text is empty.
// On the 12-hour clock the hour is the remainder by 12, so 13:05 gives "01:05 p.m" and 12:30 gives
// "00:30 p.m".
CString& CZeitAchse::FormatTime(CString& strText, DWORD dwSeconds) const {
  SYSTEMTIME st{};
  dos_ZeitLocalTime(dwSeconds, &st);
  const bool b24 = Uses24Hours();
  const UINT nHour = b24 ? st.wHour : st.wHour % 12u;
  const LPCTSTR pszMark = st.wHour / 12 == 1 ? u"p.m" : u"a.m";
  const UINT nMinute = st.wMinute, nSecond = st.wSecond;
  strText.Empty();
  if (m_bIsHour && m_bIsMinute && !m_bIsSecond) {
    // The 24-hour pattern has no place for the mark; the surplus argument is ignored.
    strText.Format(b24 ? u"%02u:%02u" : u"%02u:%02u %s", nHour, nMinute, pszMark);
  } else if (m_bIsHour && !m_bIsMinute && !m_bIsSecond) {
    strText.Format(b24 ? u"%02u" : u"%02u %s", nHour, pszMark);
  } else if (m_bIsHour && m_bIsSecond) {
    // Minutes appear here even if their switch is off.
    strText.Format(b24 ? u"%02u:%02u:%02u" : u"%02u:%02u:%02u %s", nHour, nMinute, nSecond, pszMark);
  } else if (m_bIsMinute && m_bIsSecond) {
    strText.Format(u"%02u:%02u", nMinute, nSecond);
  } else if (m_bIsSecond) {
    strText.Format(u"%02u", nSecond);
  } else if (m_bIsMinute) {
    strText.Format(u"%02u", nMinute);
  }
  return strText;
}

// The clock setting also picks the date style: 5 March 2024 is "05.03.2024" with 24 hours and
// "03/05/2024" otherwise. Year and day together bring in the month, even if its switch is off.
CString& CZeitAchse::FormatDate(CString& strText, DWORD dwSeconds) const {
  SYSTEMTIME st{};
  dos_ZeitLocalTime(dwSeconds, &st);
  const bool b24 = Uses24Hours();
  const UINT nYear = st.wYear, nMonth = st.wMonth, nDay = st.wDay;
  strText.Empty();
  if (m_bIsYear && m_bIsMonth && !m_bIsDay) {
    strText.Format(b24 ? u"%02u.%02u" : u"%02u/%02u", nMonth, nYear);
  } else if (m_bIsYear && !m_bIsMonth && !m_bIsDay) {
    strText.Format(u"%02u", nYear);
  } else if (m_bIsYear && m_bIsDay) {
    if (b24)
      strText.Format(u"%02u.%02u.%02u", nDay, nMonth, nYear);
    else
      strText.Format(u"%02u/%02u/%02u", nMonth, nDay, nYear);
  } else if (m_bIsMonth && m_bIsDay) {
    if (b24)
      strText.Format(u"%02u.%02u", nDay, nMonth);
    else
      strText.Format(u"%02u/%02u", nMonth, nDay);
  } else if (m_bIsDay) {
    strText.Format(u"%02u", nDay);
  } else if (m_bIsMonth) {
    strText.Format(u"%02u", nMonth);
  }
  return strText;
}

CString& CZeitAchse::FormatTimeSpan(CString& strText, LONGLONG nSeconds) const {
  // The magnitude without overflow: the most negative span shows the largest one.
  const CTimeSpan span(nSeconds >= 0 ? nSeconds : nSeconds == LLONG_MIN ? LLONG_MAX : -nSeconds);
  // One bit per switch, so day, hour and minute make 8 + 4 + 2 = 14, and -90061 s reads "-1
  // 01:01". Combinations without a case, such as hour alone (4), leave just the sign or nothing.
  const int nSwitches = (m_bIsDay ? 8 : 0) | (m_bIsHour ? 4 : 0) | (m_bIsMinute ? 2 : 0) | (m_bIsSecond ? 1 : 0);
  LPCTSTR pszFormat = nullptr;
  switch (nSwitches) {
    case 14: pszFormat = u"%D %H:%M"; break;
    case 12: pszFormat = u"%D %H"; break;
    case 8: pszFormat = u"%D"; break;
    case 7: pszFormat = u"%H:%M:%S"; break;
    case 3: pszFormat = u"%M:%S"; break;
    case 1: pszFormat = u"%S"; break;
    case 15: pszFormat = u"%D %H:%M:%S"; break;
    default: break;
  }
  strText = nSeconds < 0 ? u"-" : u"";
  if (pszFormat != nullptr) strText += span.Format(pszFormat);
  return strText;
}

// The order of the fields is the record format and must be the same in both branches. Storing
// writes every field; reading takes only those that the record's schema had.
void CZeitAchse::Serialize(CArchive& ar) {
  QV_CVersion version(kZeitAchseSubVersion, ew_trend::ContextVersion(ar));
  CAchsenScala* pScala = GetScala(0);
  if (ar.IsStoring()) {
    ar << pScala->m_dScaleBotton << pScala->m_dScaleTop << m_bIsRealTime << m_bIsAutoScale << m_nDivLen
       << m_nMainDiv << m_nDivCount << m_dwColor << m_bIsTitelLeftBotton << m_nFirstOrd << m_bIsGrid << m_dwTimeDay
       << m_dwTimeHours << m_dwTimeMinutes << m_dwIsTime << m_nOverlap;
    ar << m_dwTime1 << m_dwTime2 << m_dwLength << m_dwOffset << m_wBoxType << m_wTimeFormat << m_wAddLen
       << m_wOptions << m_nIsFilterRT;
    ar << m_bIsYear << m_bIsMonth << m_bIsDay << m_bIsHour << m_bIsMinute << m_bIsSecond << m_bIsMilliSecond;
    SerializeFilters(ar, ew_trend::kNewLayout);
    if (version.IstVersion(6500, kZeitAchseSubVersion)) version.Serialize(ar);
    return;
  }
  const UINT nSchema = ew_trend::RecordSchema(ar);
  m_pProjekt = ew_trend::ContextProjekt(ar);
  ar >> pScala->m_dScaleBotton >> pScala->m_dScaleTop >> m_bIsRealTime >> m_bIsAutoScale >> m_nDivLen >>
      m_nMainDiv >> m_nDivCount >> m_dwColor >> m_bIsTitelLeftBotton >> m_nFirstOrd >> m_bIsGrid >> m_dwTimeDay >>
      m_dwTimeHours >> m_dwTimeMinutes >> m_dwIsTime;
  // Has to be read before the filters, since SerializeFilters decides by it whether a count
  // precedes them.
  if (nSchema != 0) ar >> m_nOverlap;
  if (nSchema > 1) {
    ar >> m_dwTime1 >> m_dwTime2 >> m_dwLength >> m_dwOffset;
    ar >> m_wBoxType >> m_wTimeFormat >> m_wAddLen >> m_wOptions;
  }
  if (nSchema > 2)
    ar >> m_nIsFilterRT;
  else if (nSchema == 2)
    m_nIsFilterRT = 1;
  if (nSchema > 3)
    ar >> m_bIsYear >> m_bIsMonth >> m_bIsDay >> m_bIsHour >> m_bIsMinute >> m_bIsSecond >> m_bIsMilliSecond;
  if (nSchema > 4) SerializeFilters(ar, nSchema);
  if (nSchema >= ew_trend::kNewLayout) version.Serialize(ar);
  TakeOldDiff();
  // Runs once all stored fields are in, and before a second filter is added, because it fills
  // filter 0 only.
  ConvertOldRecord(nSchema);
  // An overlapping record carries just its first filter; the second is made new here.
  if (m_nOverlap != 0) {
    AddScala();
    AddZeitFilter();
  }
  SyncScales();
}

void CZeitAchse::SerializeFilters(CArchive& ar, UINT nSchema) {
  QV_CZeitFilter* pFirst = GetZeitFilter(0);
  // Schema 5 and overlapping axes have one filter record without a count. Otherwise the count
  // leads: three filters are stored as 3 and then three records.
  const bool bCounted = nSchema != 5 && m_nOverlap == 0;
  if (ar.IsStoring()) {
    if (bCounted) {
      ar << static_cast<DWORD>(m_ZeitFilter.GetCount());
      for (POSITION pos = m_ZeitFilter.GetHeadPosition(); pos != nullptr;)
        static_cast<QV_CZeitFilter*>(m_ZeitFilter.GetNext(pos))->Serialize(ar);
    } else {
      pFirst->Serialize(ar);
    }
    return;
  }
  // Filter 0 is read into the one that exists, further records into new filters.
  while (m_ZeitFilter.GetCount() > 1) delete m_ZeitFilter.RemoveTail();
  DWORD dwCount = 1;
  if (bCounted) {
    ar >> dwCount;
    // Checked before the loop creates filters. The product is 64 bits wide because 200,000,000
    // filters of 40 bytes would overflow 32 bits.
    ar.RequireBytes(static_cast<ULONGLONG>(dwCount) * kMinFilterRecord);
  }
  // A count of 0 leaves filter 0 with the values it had, so the list does not become empty.
  for (DWORD n = 0; n < dwCount; ++n) {
    if (n == 0) {
      pFirst->Serialize(ar);
      continue;
    }
    // Held by the pointer until it is read completely, so an exception from the archive frees it.
    auto pFilter = std::make_unique<QV_CZeitFilter>();
    pFilter->Serialize(ar);
    m_ZeitFilter.AddTail(pFilter.release());
  }
}

// Works in two steps: below schema 2 the time fields are first derived from the older ones, then
// below schema 5 they are copied into filter 0. Newer records pass through unchanged.
void CZeitAchse::ConvertOldRecord(UINT nSchema) {
  const CAchsenScala* pScala = GetScala(0);
  if (nSchema < 2) {
    switch (m_dwIsTime) {
      case 1:
        // 1 day, 2 hours and 30 minutes give 86400 + 7200 + 1800 = 95400 seconds.
        m_dwTime1 = m_dwTimeDay * 86400u + m_dwTimeHours * 3600u + m_dwTimeMinutes * 60u;
        m_dwTime2 = 0;
        m_wTimeFormat = QV_CZeitFilter::kRelative;
        break;
      case 0:
        m_dwTime1 = ew_trend::ToSeconds(pScala->m_dScaleBotton);
        m_dwTime2 = ew_trend::ToSeconds(pScala->m_dScaleTop);
        m_wTimeFormat = QV_CZeitFilter::kAbsolute;
        break;
      case 2:
        // Day and hours serve as flags here: no day means daily, a day without hours monthly, both
        // yearly.
        m_wTimeFormat = m_dwTimeDay == 0    ? QV_CZeitFilter::kDaily
                        : m_dwTimeHours == 0 ? QV_CZeitFilter::kMonthly
                                             : QV_CZeitFilter::kYearly;
        m_dwTime1 = ew_trend::ToSeconds(pScala->m_dScaleBotton);
        m_dwTime2 = 0;
        break;
      default:
        break;
    }
    m_dwOffset = 0;
    m_wBoxType = 0;
    m_wOptions = 0;
  }
  if (nSchema < 5) {
    QV_CZeitFilter* pFilter = GetZeitFilter(0);
    pFilter->m_dwARVTime1 = m_dwTime1;
    pFilter->m_dwARVTime2 = m_dwTime2;
    pFilter->m_wOptions = m_wOptions;
    pFilter->m_wBoxType = m_wBoxType;
    pFilter->m_wTimeFormat = m_wTimeFormat;
    pFilter->m_wAddLen = m_wAddLen;
    pFilter->m_dwLength = m_dwLength;
    pFilter->m_dwOffset = m_dwOffset;
  }
}

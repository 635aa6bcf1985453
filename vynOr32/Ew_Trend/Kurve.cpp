/*
 * Turns the archived and live values of one trend curve into pixel segments, and builds, copies
 * and stores the curve itself. The channel decides which archive records belong to the curve,
 * while the value axis gives access to the loaded blocks and holds the finished segments.
 * PrepKurve and its XY and array counterparts clear those segments and rebuild them from the
 * archive; the online methods then append to the last one. Time diagrams place records by shifted
 * time, XY diagrams pair x and y records, and array diagrams use the position of the record.
 */
#include "vynor/Ew_Trend/Kurve.h"

#include <cmath>
#include <ctime>

#include "TrendRecord.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Ew_Trend/KurvenZug.h"
#include "vynor/Ew_Trend/ZeitAchse.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

// VERSIONABLE_SCHEMA lets records of older schemas reach Serialize, which then sorts out their
// layouts, instead of being rejected by the archive.
IMPLEMENT_SERIAL(CKurve, CObject, VERSIONABLE_SCHEMA | 3)

namespace {

constexpr WORD kKurveSubVersion = 2;

// A pixel as an integer coordinate, cut toward zero; false for a pixel that cannot be drawn.
bool ToPixel(double dPixel, int& nPixel) {
  // NaN and infinity are refused here, and finite values are held within 1e9, because converting a
  // double outside the range of int is undefined. 12.9 becomes 12 and -3.7 becomes -3.
  if (!std::isfinite(dPixel)) return false;
  nPixel = static_cast<int>(std::fmax(-1e9, std::fmin(1e9, dPixel)));
  return true;
}

// The first channel of the block that the curve takes, when it has records.
CKnlDat* AcceptedChannel(const CKurve& kurve, CArchDat& block) {
  for (INT_PTR i = 0; i < block.GetChannelCount(); ++i) {
    CKnlDat* pChannel = block.GetChannel(i);
    // The first accepted channel settles the search: when it is empty the answer is null, even if
    // a later channel would be accepted too.
    if (kurve.AcceptsKnlDat(pChannel)) return pChannel->GetValueCount() > 0 ? pChannel : nullptr;
  }
  return nullptr;
}

}  // namespace

// Needed by the serialization, which creates an empty curve and lets Serialize fill in project,
// channel and axis.
CKurve::CKurve() = default;

// Gives a curve with a value axis but no channel yet. SetDiagram comes last so that the new axis
// also receives the diagram.
CKurve::CKurve(CDiagram* pDiagram) : m_pProjekt(pDiagram->GetProjekt()) {
  m_dwColor = pDiagram->GetKurvenFarbeIndex();
  m_dwFillColor = m_dwColor;
  SetYAchse(std::make_unique<CYAchse>(*this));
  SetDiagram(pDiagram);
}

// The channel is set first, when there is no axis to tell; SetYAchse then passes it on. The limits
// of the variable become the ends of scale 0 before AutoScale runs, so automatic scaling starts
// from them.
CKurve::CKurve(CDiagram* pDiagram, const QV_CZeitFilter& filter, QV_CVarArv& variable, int nIndex)
    : m_nIndex(nIndex), m_pProjekt(pDiagram->GetProjekt()) {
  if (CVariableBase* pVariable = variable.GetVariable()) m_strGraphName = pVariable->GetName();
  m_dwColor = pDiagram->GetKurvenFarbeIndex();
  m_dwFillColor = m_dwColor;
  SetKanal(std::make_unique<CKanal>(filter, variable));
  SetYAchse(std::make_unique<CYAchse>(*this));
  SetDiagram(pDiagram);
  CAchsenScala* pScala = m_pYAxe->GetScala(0);
  pScala->m_dScaleTop = m_pVarInfo->m_dVarMaxValue;
  pScala->m_dScaleBotton = m_pVarInfo->m_dVarMinValue;
  if (m_pYAxe->m_bIsAutoScale) m_pYAxe->AutoScale();
}

// Copies the settings under a new index, while channel and axis become objects of the copy's own.
// SetYAchse follows Assign, so the axis ends up with the copy's channel and not the source's. The
// segments' drawing state, such as the last pixel, is not taken over.
CKurve::CKurve(const CKurve& source, int nIndex)
    : CObject(),
      m_nIndex(nIndex),
      m_bIsTrigger(source.m_bIsTrigger),
      m_strGraphName(source.m_strGraphName),
      m_strCharge(source.m_strCharge),
      m_strTitel(source.m_strTitel),
      m_dwColor(source.m_dwColor),
      m_dwFillColor(source.m_dwFillColor),
      m_nFillAlpha(source.m_nFillAlpha),
      m_nIsBars(source.m_nIsBars),
      m_bHasYAxis(source.m_bHasYAxis),
      m_bIsShow(source.m_bIsShow),
      m_bIsYearChange(source.m_bIsYearChange),
      m_bIsMonthChange(source.m_bIsMonthChange),
      m_bIsInterpolation(source.m_bIsInterpolation),
      m_bIsExtendCurve(source.m_bIsExtendCurve),
      m_nDayOffset(source.m_nDayOffset),
      m_nHourOffset(source.m_nHourOffset),
      m_nMinuteOffset(source.m_nMinuteOffset),
      m_nXScan(source.m_nXScan),
      m_nYScan(source.m_nYScan),
      m_nLineType(source.m_nLineType),
      m_nGraphWidth(source.m_nGraphWidth),
      m_bIsGantt(source.m_bIsGantt),
      m_nGanttPos(source.m_nGanttPos),
      m_pProjekt(source.m_pProjekt) {
  if (source.m_pVarInfo) SetKanal(std::make_unique<CKanal>(*source.m_pVarInfo));
  // A source read without a value axis gives a copy with a value axis of its own.
  auto pAchse = std::make_unique<CYAchse>(*this);
  if (source.m_pYAxe) pAchse->Assign(source.m_pYAxe.get());
  SetYAchse(std::move(pAchse));
  SetDiagram(source.m_pDiagram);
}

// The axis holds a plain pointer to the channel, so it has to go before the channel does.
CKurve::~CKurve() {
  m_pYAxe.reset();
  m_pVarInfo.reset();
}

void CKurve::SetDiagram(CDiagram* pDiagram) {
  m_pDiagram = pDiagram;
  if (m_pYAxe) m_pYAxe->SetDiagram(pDiagram);
}

// Takes ownership and destroys the former channel, so the axis must be given the new pointer at
// once. Together with SetYAchse this links the two in whichever order they are set.
void CKurve::SetKanal(std::unique_ptr<CKanal> pKanal) {
  m_pVarInfo = std::move(pKanal);
  if (m_pYAxe) m_pYAxe->SetKanal(m_pVarInfo.get());
}

void CKurve::SetYAchse(std::unique_ptr<CYAchse> pAchse) {
  m_pYAxe = std::move(pAchse);
  if (m_pYAxe) m_pYAxe->SetKanal(m_pVarInfo.get());
}

// Writes and reads the fields in one fixed order, with channel and axis as nested objects. The
// sub-version block and the fill and Gantt fields follow in the newer layout alone.
void CKurve::Serialize(CArchive& ar) {
  QV_CVersion version(kKurveSubVersion, ew_trend::ContextVersion(ar));
  if (ar.IsStoring()) {
    const bool bNew = version.IstVersion(6500, kKurveSubVersion) != FALSE;
    // The older layout stores a bar curve as interpolated, and reading clears the flag again for
    // bars. A bar curve with interpolation off is thus written as TRUE and comes back as FALSE.
    const BOOL bInterpolation = !bNew && m_nIsBars != 0 ? TRUE : m_bIsInterpolation;
    ar << m_strTitel << m_strGraphName << m_dwColor << m_bHasYAxis << m_nLineType << m_nGraphWidth << m_bIsShow
       << bInterpolation;
    ar.WriteObject(m_pVarInfo.get());
    ar.WriteObject(m_pYAxe.get());
    ar << m_bIsYearChange << m_bIsMonthChange << m_nDayOffset << m_nHourOffset << m_nMinuteOffset << m_nIsBars
       << m_bIsExtendCurve;
    if (!bNew) return;
    version.Serialize(ar);
    ar << m_dwFillColor << m_nFillAlpha << m_bIsGantt << m_nGanttPos;
    return;
  }
  const UINT nSchema = ew_trend::RecordSchema(ar);
  m_pProjekt = ew_trend::ContextProjekt(ar);
  ar >> m_strTitel >> m_strGraphName >> m_dwColor >> m_bHasYAxis >> m_nLineType >> m_nGraphWidth >> m_bIsShow >>
      m_bIsInterpolation;
  SetKanal(ew_trend::ReadOwned<CKanal>(ar));
  SetYAchse(ew_trend::ReadOwned<CYAchse>(ar));
  // The shifts stand before the bars in the record although they need the higher schema. A schema
  // 1 record therefore goes from the axis straight to the bars.
  if (nSchema >= 2) ar >> m_bIsYearChange >> m_bIsMonthChange >> m_nDayOffset >> m_nHourOffset >> m_nMinuteOffset;
  if (nSchema >= 1) ar >> m_nIsBars;
  if (nSchema >= 3) ar >> m_bIsExtendCurve;
  if (nSchema >= ew_trend::kNewLayout)
    version.Serialize(ar);
  else
    version.SetVersion(6221, 1);
  if (version.IstVersion(6500, kKurveSubVersion)) {
    ar >> m_dwFillColor >> m_nFillAlpha >> m_bIsGantt >> m_nGanttPos;
    return;
  }
  // Records without these fields are filled in the line colour with alpha 255, and are no Gantt
  // curves.
  m_dwFillColor = m_dwColor;
  m_nFillAlpha = 255;
  m_bIsGantt = FALSE;
  m_nGanttPos = 0;
  if (m_nIsBars != 0) m_bIsInterpolation = FALSE;
}

// Labels the curve with the name of its active batch filter, or else with the filter's time span
// as "date time...date time". Outside trigger mode, or without a filter for this index, the former
// text stays.
void CKurve::SetChargeText() {
  if (m_pDiagram == nullptr || !m_pDiagram->IsTriggerMode()) return;
  const CZeitAchse* pAchse = m_pDiagram->GetZeitAchse();
  const QV_CZeitFilter* pFilter = pAchse->GetZeitFilter(m_nIndex);
  if (pFilter == nullptr) return;
  if (pFilter->m_ChargenFilter.m_byFilterActive != 0) {
    m_strCharge = pFilter->m_ChargenFilter.m_strName;
    return;
  }
  CString strDate1, strTime1, strDate2, strTime2;
  pAchse->FormatDate(strDate1, pFilter->m_dwARVTime1);
  pAchse->FormatTime(strTime1, pFilter->m_dwARVTime1);
  pAchse->FormatDate(strDate2, pFilter->m_dwARVTime2);
  pAchse->FormatTime(strTime2, pFilter->m_dwARVTime2);
  m_strCharge = strDate1 + u" " + strTime1 + u"..." + strDate2 + u" " + strTime2;
}

// Puts the charge text in front when there is one: charge "A12" and name "Temp" give "A12 - Temp".
// The name is translated when the project is a runtime project, and used as it is otherwise.
CString CKurve::GetKurvenName() const {
  CString strName;
  if (!m_strCharge.IsEmpty()) strName = m_strCharge + u" - ";
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  return strName + (pProjekt != nullptr ? pProjekt->Translate(m_strGraphName) : m_strGraphName);
}

// Moves a record time by the curve's offset. Day, hour and minute offsets are subtracted, so 1 day
// and 2 hours take off 93600 seconds; the 64-bit result may drop below zero without wrapping. A
// month or year change replaces these offsets, and the month wins if both are set.
LONGLONG CKurve::GetKurvenZeit(DWORD t) const {
  if (!m_bIsMonthChange && !m_bIsYearChange)
    return static_cast<LONGLONG>(t) -
           (static_cast<LONGLONG>(m_nDayOffset) * 86400 + static_cast<LONGLONG>(m_nHourOffset) * 3600 +
            static_cast<LONGLONG>(m_nMinuteOffset) * 60);
  SYSTEMTIME st{};
  if (dos_ZeitLocalTime(t, &st) < 0) return t;
  int nYear = st.wYear, nMonth = st.wMonth;
  if (m_bIsMonthChange) {
    // January steps back into December of the year before: month 1 becomes 0, then 12, and the
    // year drops by one.
    if (--nMonth == 0) {
      nMonth = 12;
      --nYear;
    }
  } else {
    --nYear;
  }
  // The calendar normalises a day the month lacks into the following month.
  std::tm local{};
  local.tm_year = nYear - 1900;
  local.tm_mon = nMonth - 1;
  local.tm_mday = st.wDay;
  local.tm_hour = st.wHour;
  local.tm_min = st.wMinute;
  local.tm_sec = st.wSecond;
  // With -1 mktime finds out itself whether summer time applies, so the local hour is kept across
  // a change of the clocks.
  local.tm_isdst = -1;
  return static_cast<LONGLONG>(std::mktime(&local));
}

// The channel is asked through the axis, so a curve without an axis or an axis without a channel
// accepts nothing.
BOOL CKurve::AcceptsKnlDat(const CKnlDat* pChannel) const {
  const CKanal* pKanal = m_pYAxe ? m_pYAxe->GetKanal() : nullptr;
  return pKanal != nullptr && pKanal->AcceptsKnlDat(pChannel);
}

// Curves other than index 0 are moved onto scale 0. If scale 0 starts at 1000 and the curve's own
// at 400, the shift is 600 and a record at 450 appears at 1050, 50 seconds into either scale.
double CKurve::DisplayTime(const CArchivRecord& record, double dShift) const {
  const double t = static_cast<double>(GetKurvenZeit(record.GetTime())) + record.GetMilliseconds() / 1000.0;
  return m_nIndex != 0 ? t + dShift : t;
}

// A Gantt curve uses the value itself as pixel row. Otherwise the axis converts it, so callers
// must have checked that there is one.
double CKurve::ValueRow(double dValue, const RECT& rc) const {
  return m_bIsGantt ? dValue : m_pYAxe->ValueToPixel(dValue, rc);
}

// Rebuilds the segments of a time diagram, one for each block whose accepted channel has records.
// Returns 1 when the blocks were walked, 0 without axis, scale or loaded blocks, and -1 when the
// curve was deleted meanwhile.
int CKurve::PrepKurve(CZeitAchse& axis, const RECT& rc) {
  CDeleteBool deleted(&m_deleteWatch, this);
  const CAchsenScala* pScale0 = axis.GetScala(0);
  const CAchsenScala* pScaleK = axis.GetScala(m_nIndex);
  m_dwLastEndTime = 0;
  if (!m_pYAxe) return 0;
  m_pYAxe->GetSegments().Freigeben();
  CArchivDaten* pDaten = m_pYAxe->GetArchivDaten();
  if (pScaleK == nullptr || pDaten == nullptr || pDaten->GetFileCount() == 0) return 0;
  const double dShift = pScale0->m_dScaleBotton - pScaleK->m_dScaleBotton;
  DWORD L = 0, P = 0, D = 0;
  int xi = 0, yi = 0;
  for (INT_PTR nBlock = 0; nBlock < pDaten->GetFileCount(); ++nBlock) {
    CArchDat* pBlock = pDaten->GetFile(nBlock);
    // An end time of 0 marks a block without an end yet; it is closed at the current time.
    if (pBlock->GetEndTime() == 0) pBlock->SetEndTime(static_cast<DWORD>(std::time(nullptr)));
    if (CKnlDat* pChannel = AcceptedChannel(*this, *pBlock)) {
      auto pZug = std::make_unique<CKurvenZug>();
      bool bFirst = true;
      double h = 0.0;
      bool bStarted = false;
      // The records as read: drawing makes no record objects of a loaded file.
      pChannel->VisitRecords([&](const CArchivRecord& record) {
        if (!bStarted) {
          bStarted = true;
          // The block joins the one before if it starts no later than that one, or if its first
          // record follows within twice the last record distance. After records at 1000 and 1060
          // the distance is 60, so a first record up to 1180 continues the line.
          const bool bContinues = pBlock->GetStartTime() <= m_dwLastEndTime ||
                                  (L != 0 && P != 0 && record.GetTime() <= L + 2u * D);
          if (bContinues) {
            pZug->AddPoint(static_cast<int>(m_dLastX), static_cast<int>(m_dLastY));
            int x0 = 0;
            // A step curve first runs level to the time of the new record. Clearing bFirst makes
            // the code below treat this as a drawn point and add the vertical step.
            if (!m_bIsInterpolation && ToPixel(axis.TimeToPixel(DisplayTime(record, dShift), rc), x0)) {
              pZug->AddPoint(x0, static_cast<int>(m_dLastY));
              h = m_dLastY;
              bFirst = false;
            }
          }
        }
        // The last two record times are kept across blocks, and before the pixel test, so records
        // that are not drawn count for the distance too.
        if (L != 0) P = L;
        L = record.GetTime();
        D = L - P;
        const double v = ValueRow(record.GetValue(), rc);
        int x = 0, y = 0;
        // A value or time that maps to no pixel is not drawn.
        if (!ToPixel(axis.TimeToPixel(DisplayTime(record, dShift), rc), x) || !ToPixel(v, y)) return;
        // Records falling on the pixel just drawn add nothing. The test on bFirst keeps a first
        // point at (0, 0), which equals the starting values.
        if (x == xi && y == yi && !bFirst) return;
        if (!m_bIsInterpolation) {
          // The old level is held up to the new time, then the value jumps: after (10, 50) a
          // record at (20, 30) adds (20, 50) and (20, 30).
          if (!bFirst) pZug->AddPoint(x, static_cast<int>(h));
          h = v;
        }
        pZug->AddPoint(x, y);
        bFirst = false;
        xi = x;
        yi = y;
      });
      // The end of this segment is where the next block or PrepKurveOnline carries on.
      m_dLastX = xi;
      m_dLastY = yi;
      // This keeps the block's start time, and the next block's start is compared with it.
      m_dwLastEndTime = pBlock->GetStartTime();
      m_pYAxe->GetSegments().AddTail(pZug.release());
    }
    if (deleted) return -1;
  }
  return 1;
}

// Looks for the first change of value inside the scale and gives its distance from the scale
// start. 0 means that scale, data or records are lacking; 1 means that a channel was searched, and
// *pOffset stays untouched if no change was found.
int CKurve::FindeTrigger(CZeitAchse& axis, int nScale, LONG* pOffset) {
  const CAchsenScala* pScale = axis.GetScala(nScale);
  CArchivDaten* pDaten = m_pYAxe ? m_pYAxe->GetArchivDaten() : nullptr;
  if (pScale == nullptr || pDaten == nullptr) return 0;
  const CKnlDat* pChannel = nullptr;
  for (INT_PTR nBlock = 0; pChannel == nullptr && nBlock < pDaten->GetFileCount(); ++nBlock) {
    CArchDat* pBlock = pDaten->GetFile(nBlock);
    if (pBlock->GetEndTime() == 0) pBlock->SetEndTime(static_cast<DWORD>(std::time(nullptr)));
    pChannel = AcceptedChannel(*this, *pBlock);
  }
  if (pChannel == nullptr) return 0;
  // The first record is the reference; the first change of value inside the scale triggers.
  bool bReference = false;
  bool bFound = false;
  double dReference = 0.0;
  pChannel->VisitRecords([&](const CArchivRecord& record) {
    if (bFound) return;
    if (!bReference) {
      bReference = true;
      dReference = record.GetValue();
      return;
    }
    if (record.GetValue() == dReference) return;
    const double t = record.GetTime();
    if (t >= pScale->m_dScaleBotton && t <= pScale->m_dScaleTop) {
      if (pOffset != nullptr) *pOffset = static_cast<LONG>(t - pScale->m_dScaleBotton);
      bFound = true;
      return;
    }
    // A change outside the scale becomes the new reference. With a scale from 100 to 200 and
    // records 90:0, 95:1, 120:1 and 130:0, the trigger is at 130 and the offset 30.
    dReference = record.GetValue();
  });
  return 1;
}

// Collects the records between the ends of the curve's own scale, both included. Raw record times
// are compared, without the shift to scale 0 that drawing applies. The list receives the record
// pointers themselves and no copies.
int CKurve::PrepKurveData(CZeitAchse& axis, CObList* pList) {
  const CAchsenScala* pScale = axis.GetScala(m_nIndex);
  CArchivDaten* pDaten = m_pYAxe ? m_pYAxe->GetArchivDaten() : nullptr;
  if (pScale == nullptr || pDaten == nullptr || pList == nullptr) return 1;
  for (INT_PTR nBlock = 0; nBlock < pDaten->GetFileCount(); ++nBlock) {
    CArchDat* pBlock = pDaten->GetFile(nBlock);
    if (pBlock->GetEndTime() == 0) pBlock->SetEndTime(static_cast<DWORD>(std::time(nullptr)));
    const CKnlDat* pChannel = AcceptedChannel(*this, *pBlock);
    if (pChannel == nullptr) continue;
    for (POSITION pos = pChannel->GetFirstValue(); pos != nullptr;) {
      CWertDat* pRecord = pChannel->GetNextValue(pos);
      const double t = pRecord->GetTime();
      if (t >= pScale->m_dScaleBotton && t <= pScale->m_dScaleTop) pList->AddTail(pRecord);
    }
  }
  return 1;
}

// Appends the current value to the last segment, or opens one if there is none.
void CKurve::PrepKurveOnline(CZeitAchse& axis, const RECT& rc, DWORD dwSeconds, UINT nMilliseconds) {
  if (!m_pYAxe || !m_pVarInfo) return;
  CArchivRecord record;
  m_pVarInfo->GetAktWert(dwSeconds, record);
  const double tn = dwSeconds + nMilliseconds / 1000.0;
  const double tv = record.GetTime() + record.GetMilliseconds() / 1000.0;
  // The later of clock and record time counts, so an unchanged value still extends the line: at
  // 100.5 a record from 98.2 is drawn at 100.5.
  const double x = axis.TimeToPixel(tn <= tv ? tv : tn, rc);
  const double v = ValueRow(record.GetValue(), rc);
  int xi = 0, yi = 0;
  if (!ToPixel(x, xi) || !ToPixel(v, yi)) return;
  QV_CObList& segments = m_pYAxe->GetSegments();
  if (segments.IsEmpty()) {
    auto pZug = std::make_unique<CKurvenZug>();
    pZug->AddPoint(xi, yi);
    segments.AddTail(pZug.release());
  } else {
    auto* pZug = static_cast<CKurvenZug*>(segments.GetTail());
    if (!m_bIsInterpolation) pZug->AddPoint(xi, static_cast<int>(m_dLastY));
    pZug->AddPoint(xi, yi);
  }
  m_dLastX = x;
  m_dLastY = v;
}

// ---- XY and array diagrams ----

template <class Begin, class Visit, class End>
int CKurve::WalkXRecords(CXAchse& axis, Begin begin, Visit visit, End end) {
  // Shared walk for XY diagrams: blocks from last to first, and for each x record the y record of
  // the same time, which may be null. begin and end enclose each block that has x records. Callers
  // must make sure that the value axis exists.
  CDeleteBool deleted(&m_deleteWatch, this);
  CArchivDaten* pDaten = axis.GetArchivDaten();
  if (pDaten == nullptr) return 1;
  for (INT_PTR nBlock = pDaten->GetFileCount() - 1; nBlock >= 0; --nBlock) {
    const CArchDat* pBlock = pDaten->GetFile(nBlock);
    const CKnlDat* pChannel = nullptr;
    for (INT_PTR i = 0; pChannel == nullptr && i < pBlock->GetChannelCount(); ++i)
      if (axis.IsXChannelRecord(pBlock->GetChannel(i))) pChannel = pBlock->GetChannel(i);
    if (pChannel == nullptr || pChannel->GetValueCount() == 0) continue;
    begin();
    for (POSITION pos = pChannel->GetFirstValue(); pos != nullptr;) {
      CWertDat* pRecord = pChannel->GetNextValue(pos);
      // Tested before m_pYAxe is used, so that a curve deleted during the walk is not touched
      // again.
      if (deleted) return -1;
      const double t = pRecord->GetTime() + pRecord->GetMilliseconds() / 1000.0;
      visit(*pRecord, m_pYAxe->FindRecordAtDisplayTime(t, *this));
    }
    end();
  }
  return 1;
}

// A hidden curve loses its segments and gets no new ones. Pairs without a y record or without a
// valid pixel are left out.
int CKurve::PrepKurveXY(CXAchse& axis, const RECT& rc) {
  if (!m_pYAxe) return 1;
  m_pYAxe->GetSegments().Freigeben();
  if (!m_bIsShow) return 1;
  std::unique_ptr<CKurvenZug> pZug;
  return WalkXRecords(
      axis, [&] { pZug = std::make_unique<CKurvenZug>(); },
      [&](const CWertDat& x, const CWertDat* pY) {
        int xi = 0, yi = 0;
        if (pY != nullptr && ToPixel(axis.ValueToPixel(x.GetValue(), rc), xi) && ToPixel(ValueRow(pY->GetValue(), rc), yi))
          pZug->AddPoint(xi, yi);
      },
      [&] { m_pYAxe->GetSegments().AddTail(pZug.release()); });
}

int CKurve::PrepKurveDataXY(CXAchse& axis, CObList* pList) {
  if (!m_pYAxe) return 1;
  m_pYAxe->GetSegments().Freigeben();
  if (!m_bIsShow) return 1;
  const auto nothing = [] {};
  return WalkXRecords(
      axis, nothing,
      [pList](CWertDat& x, CWertDat* pY) {
        if (pList == nullptr) return;
        // The x record comes first and its y record follows if there is one, so the list need not
        // alternate: x1, y1, x2, x3, y3 is possible.
        pList->AddTail(&x);
        if (pY != nullptr) pList->AddTail(pY);
      },
      nothing);
}

// Takes block 0 and channel 0 without asking AcceptsKnlDat, and gives null if that channel has no
// records.
const CKnlDat* CKurve::FirstBlockChannel() const {
  const CArchivDaten* pDaten = m_pYAxe ? m_pYAxe->GetArchivDaten() : nullptr;
  if (pDaten == nullptr || pDaten->GetFileCount() == 0 || pDaten->GetFile(0)->GetChannelCount() == 0) return nullptr;
  const CKnlDat* pChannel = pDaten->GetFile(0)->GetChannel(0);
  return pChannel->GetValueCount() > 0 ? pChannel : nullptr;
}

int CKurve::PrepKurveArray(CXAchse& axis, const RECT& rc) {
  if (!m_pYAxe) return 1;
  m_pYAxe->GetSegments().Freigeben();
  const CKnlDat* pChannel = m_bIsShow ? FirstBlockChannel() : nullptr;
  if (pChannel == nullptr) return 1;
  auto* pZug = new CKurvenZug;
  m_pYAxe->GetSegments().AddTail(pZug);
  int n = 0;
  pChannel->VisitRecords([&](const CArchivRecord& record) {
    int xi = 0, yi = 0;
    if (ToPixel(axis.ValueToPixel(n, rc), xi) && ToPixel(m_pYAxe->ValueToPixel(record.GetValue(), rc), yi))
      pZug->AddPoint(xi, yi);
    // The position advances for undrawable records too, so the others keep their places: of 5, NaN
    // and 7 the last is drawn at 2.
    ++n;
  });
  return 1;
}

// Lists the whole channel, whether or not the curve is shown.
int CKurve::PrepKurveDataArray(CXAchse&, CObList* pList) {
  const CKnlDat* pChannel = FirstBlockChannel();
  if (pChannel == nullptr || pList == nullptr) return 1;
  for (POSITION pos = pChannel->GetFirstValue(); pos != nullptr;) pList->AddTail(pChannel->GetNextValue(pos));
  return 1;
}

// Reads x and y for the same second and adds the point to the last segment. If either has no valid
// pixel, no point is added.
void CKurve::PrepKurveOnlineXY(CXAchse& axis, const RECT& rc, DWORD dwSeconds) {
  if (!m_pYAxe || !m_pVarInfo || axis.GetXKanal() == nullptr) return;
  CArchivRecord x, y;
  axis.GetXKanal()->GetAktWert(dwSeconds, x);
  m_pVarInfo->GetAktWert(dwSeconds, y);
  int xi = 0, yi = 0;
  if (!ToPixel(axis.ValueToPixel(x.GetValue(), rc), xi) || !ToPixel(ValueRow(y.GetValue(), rc), yi)) return;
  QV_CObList& segments = m_pYAxe->GetSegments();
  if (segments.IsEmpty()) segments.AddTail(new CKurvenZug);
  static_cast<CKurvenZug*>(segments.GetTail())->AddPoint(xi, yi);
}

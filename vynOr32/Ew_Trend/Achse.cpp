/*
 * Turns values into pixel positions along a diagram's axes, and stores and loads those axes. Scale
 * 0 holds the linear range. AutoScale rounds it outwards, and CalcLogRange derives the decades of
 * a logarithmic axis from it, so it has to run again after the range changes. Both ValueToPixel
 * methods go through Fraction, which falls back on the last usable span in m_dOldDiff; loading
 * therefore ends with TakeOldDiff. The Y axis adds archive data that it may or may not own, and
 * the X axis extends the Y axis with a time filter and its own CKanal.
 */
#include "vynor/Ew_Trend/Achse.h"

#include <cmath>

#include "TrendRecord.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Ew_Trend/Kanal.h"
#include "vynor/Ew_Trend/Kurve.h"
#include "vynor/Ew_Trend/KurvenZug.h"
#include "vynor/Projekt/ProjektRT.h"

// VERSIONABLE_SCHEMA lets the two derived classes read records of an older schema and branch on
// its number. Without it MFC raises an exception when the stored schema differs.
IMPLEMENT_SERIAL(CAchse, CObject, 1)
IMPLEMENT_SERIAL(CYAchse, CAchse, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CXAchse, CYAchse, VERSIONABLE_SCHEMA | 2)

namespace {

constexpr WORD kAchseSubVersion = 2;

bool IsFinite(double d) { return std::isfinite(d); }

// The smallest multiple k × unit at or above the value (bUp), or the largest at or below it,
// with an integer k, so that the result is an exact product.
double RoundToUnit(double dValue, double dUnit, bool bUp) {
  if (dValue == 0.0) return 0.0;
  // The quotient is itself rounded and may land on the wrong side of an integer, so the loops
  // below correct k by comparing the products. With the unit 10, 87 gives 90 upwards and 80
  // downwards. The unit must be positive.
  double k = bUp ? std::ceil(dValue / dUnit) : std::floor(dValue / dUnit);
  if (bUp) {
    while ((k - 1.0) * dUnit >= dValue) k -= 1.0;
    while (k * dUnit < dValue) k += 1.0;
  } else {
    while ((k + 1.0) * dUnit <= dValue) k += 1.0;
    while (k * dUnit > dValue) k -= 1.0;
  }
  return k * dUnit;
}

// The time span of the diagram whose X axis is being read.
thread_local LONGLONG g_nLoadTimeSpan = 3600;

// The argument must be positive, since the logarithm of 0 is minus infinity and has no int value.
// 100 gives 2, 101 gives 3 and 0.5 gives 0.
int CeilLog10(double dValue) { return static_cast<int>(std::ceil(std::log10(dValue))); }

}  // namespace

// ---- CAchse ----

CAchse::CAchse(CProjekt* pProjekt) : m_pProjekt(pProjekt) { m_Scales.AddTail(new CAchsenScala); }

void CAchse::Assign(const CAchse* pOther) {
  // Assigning an axis to itself would free its scales before they are copied.
  if (pOther == nullptr || pOther == this) return;
  m_pProjekt = pOther->m_pProjekt;
  CPropBase::Assign(pOther);
  m_bIsAutoScale = pOther->m_bIsAutoScale;
  m_nMainDiv = pOther->m_nMainDiv;
  m_nDivLen = pOther->m_nDivLen;
  m_nDivCount = pOther->m_nDivCount;
  m_dwColor = pOther->m_dwColor;
  m_bIsLog = pOther->m_bIsLog;
  m_bIsExpScale = pOther->m_bIsExpScale;
  m_bIsTitelLeftBotton = pOther->m_bIsTitelLeftBotton;
  m_nFirstOrd = pOther->m_nFirstOrd;
  m_bIsGrid = pOther->m_bIsGrid;
  m_dLogTop = pOther->m_dLogTop;
  m_dLogBotton = pOther->m_dLogBotton;
  m_dOldDiff = pOther->m_dOldDiff;
  m_nLogMainDiv = pOther->m_nLogMainDiv;
  m_nOldMainDiv = pOther->m_nOldMainDiv;
  // The scales are copied one by one, so the two axes never share one and each can free its own.
  m_Scales.Freigeben();
  for (POSITION pos = pOther->m_Scales.GetHeadPosition(); pos != nullptr;)
    m_Scales.AddTail(new CAchsenScala(*static_cast<const CAchsenScala*>(pOther->m_Scales.GetNext(pos))));
}

CAchsenScala* CAchse::GetScala(INT_PTR nIndex) const {
  // Index 0 is valid throughout: the constructor adds one scale and TrimScales never removes the
  // last, which is why other methods use GetScala(0) without a check.
  if (nIndex < 0 || nIndex >= m_Scales.GetCount()) return nullptr;
  return static_cast<CAchsenScala*>(m_Scales.GetAt(m_Scales.FindIndex(nIndex)));
}

// The list keeps ownership. The returned pointer is good only until the scale is trimmed or the
// axis is assigned to.
CAchsenScala* CAchse::AddScala() {
  auto* pScala = new CAchsenScala;
  m_Scales.AddTail(pScala);
  return pScala;
}

// Removes from the tail, so the lower indices stay valid. A count of 0 still leaves scale 0.
void CAchse::TrimScales(INT_PTR nCount) {
  while (m_Scales.GetCount() > nCount && m_Scales.GetCount() > 1) delete m_Scales.RemoveTail();
}

void CAchse::PushZoom() {
  for (POSITION pos = m_Scales.GetHeadPosition(); pos != nullptr;)
    static_cast<CAchsenScala*>(m_Scales.GetNext(pos))->PushZoom(*this);
}

// Takes one step back on every scale, then tells whether scale 0 can go back further. FALSE means
// that the last stored zoom is used up, not that the call failed.
BOOL CAchse::PopZoom() {
  for (POSITION pos = m_Scales.GetHeadPosition(); pos != nullptr;)
    static_cast<CAchsenScala*>(m_Scales.GetNext(pos))->PopZoom(*this);
  return GetScala(0)->GetZoomCount() > 0;
}

void CAchse::AdjustZoom() {
  for (POSITION pos = m_Scales.GetHeadPosition(); pos != nullptr;)
    static_cast<CAchsenScala*>(m_Scales.GetNext(pos))->AdjustZoom(*this);
}

void CAchse::CalcLogRange() {
  const CAchsenScala* pScala = GetScala(0);
  const double dTop = pScala->m_dScaleTop;
  const double dBottom = pScala->m_dScaleBotton;
  // Written as a negation so that NaN is turned away as well. The logarithmic range then stays as
  // it was.
  if (!(dTop > 0.0) || !IsFinite(dTop)) return;
  const int cT = CeilLog10(dTop);
  m_dLogTop = std::pow(10.0, cT);
  if (dBottom > 0.0 && IsFinite(dBottom)) {
    const int cB = CeilLog10(dBottom);
    // A top of 500 gives 1000 and a bottom of 20 gives 100 / 10 = 10, which makes 3 - 2 + 1 = 2
    // decades. A bottom of exactly 10 gives 1, one decade lower than itself.
    m_dLogBotton = std::pow(10.0, cB) / 10.0;
    m_nLogMainDiv = cT - cB + 1;
  } else {
    // A bottom of zero or less has no logarithm, so the axis gets six decades below its top: from
    // 0.001 to 1000 for a top of 500.
    m_dLogBotton = std::pow(10.0, cT - 6);
    m_nLogMainDiv = 6;
  }
}

void CAchse::AutoScale() {
  CAchsenScala* pScala = GetScala(0);
  const double t = pScala->m_dScaleTop;
  const double b = pScala->m_dScaleBotton;
  if (!IsFinite(t) || !IsFinite(b)) return;
  const int eT = t != 0.0 ? CeilLog10(std::fabs(t)) : 1;
  const int eB = b != 0.0 ? CeilLog10(std::fabs(b)) : 1;
  // The larger magnitude sets the unit for both ends. For 87 and 3 the exponents are 2 and 1, so
  // the unit is 10 and the range becomes 0 to 90, with 9 divisions.
  const int e = eT > eB ? eT - 1 : eB - 1;
  const double dUnit = std::pow(10.0, e);
  // A unit too small for a double leaves the range as it is.
  if (!(dUnit > 0.0) || !IsFinite(dUnit)) return;
  const double dTop = RoundToUnit(t, dUnit, true);
  const double dBottom = RoundToUnit(b, dUnit, false);
  pScala->m_dScaleTop = dTop;
  pScala->m_dScaleBotton = dBottom;
  const double dSpan = dTop - dBottom;
  // Equal ends that are multiples of the unit, such as 50 and 50, leave no span to take the
  // logarithm of.
  if (!(dSpan > 0.0)) {
    m_nMainDiv = 1;
    return;
  }
  int s = CeilLog10(dSpan);
  // With ends of opposite sign the span can reach the next decade. From -90 to 90 it is 180, and
  // without this limit the step would be 100 instead of 10, giving 2 divisions instead of 18.
  if (s > e + 1) s = e + 1;
  int d = static_cast<int>(std::ceil(dSpan / std::pow(10.0, s - 1)));
  // Too few divisions are refined by a step ten times smaller, unless that gives more than 20.
  // With m_nOldMainDiv at 10, a range from 80 to 100 has 2 divisions, which is not above 10 / 4 =
  // 2, and so gets 20.
  if (d <= m_nOldMainDiv / 4) {
    d = static_cast<int>(std::ceil(dSpan / std::pow(10.0, s - 2)));
    if (d > 20) d = static_cast<int>(std::ceil(dSpan / std::pow(10.0, s - 1)));
  }
  m_nMainDiv = d >= 2 ? d : 1;
}

// Remembers each positive, finite span and returns the last one, so an axis whose range collapses
// for a while keeps its former resolution.
double CAchse::UsableSpan(double dSpan) {
  if (dSpan > 0.0 && IsFinite(dSpan)) m_dOldDiff = dSpan;
  return m_dOldDiff;
}

// Gives 0 at the bottom and 1 at the top. Values outside the range give results below 0 or above
// 1, and NAN comes back while no usable span has been seen.
double CAchse::Fraction(double dValue) {
  if (!m_bIsLog) {
    const CAchsenScala* pScala = GetScala(0);
    const double dSpan = UsableSpan(pScala->GetDiff());
    if (!(dSpan > 0.0)) return NAN;
    return (dValue - pScala->m_dScaleBotton) / dSpan;
  }
  // Without a positive logarithmic range there is nothing to take the logarithm of.
  if (!(m_dLogBotton > 0.0) || !(m_dLogTop > 0.0)) return NAN;
  const double dLogBottom = std::log10(m_dLogBotton);
  const double dSpan = UsableSpan(std::log10(m_dLogTop) - dLogBottom);
  if (!(dSpan > 0.0)) return NAN;
  // Values without a logarithm are placed two decades below the bottom. On an axis from 10 to 1000
  // that is 0.1, a fraction of -1 and so well outside the drawing area.
  if (!(dValue > 0.0)) dValue = m_dLogBotton / 100.0;
  return (std::log10(dValue) - dLogBottom) / dSpan;
}

double CAchse::ValueToPixel(double dValue, const RECT& rc) {
  // Pixel rows count downwards, so the fraction is taken off the bottom edge: between top 0 and
  // bottom 200, a fraction of 0.25 gives 150.
  const double dBottom = rc.bottom;
  return dBottom - (dBottom - static_cast<double>(rc.top)) * Fraction(dValue);
}

void CAchse::TakeOldDiff() { UsableSpan(GetScala(0)->GetDiff()); }

// ---- CYAchse ----

CYAchse::CYAchse(CProjekt* pProjekt) : CAchse(pProjekt) {
  m_bIsTitelLeftBotton = FALSE;
  // Without a project there are no archive data yet. Serialize creates them once it has taken the
  // project from the archive's context.
  if (pProjekt != nullptr) NewArchivDaten();
}

CYAchse::CYAchse(CKurve& kurve) : CAchse(kurve.GetProjekt()) {
  m_bIsTitelLeftBotton = FALSE;
  m_pKanal = kurve.GetKanal();
  m_dwColor = kurve.m_dwColor;
  NewArchivDaten();
}

CYAchse::~CYAchse() {
  if (m_bIsOwnArv) delete m_pArchivDaten;
}

void CYAchse::NewArchivDaten() {
  if (m_bIsOwnArv) delete m_pArchivDaten;
  // The cast gives null for a project that is not a CProjektRT, and the archive data are then
  // created with a null project.
  m_pArchivDaten = new CArchivDaten(dynamic_cast<CProjektRT*>(m_pProjekt));
  m_bIsOwnArv = TRUE;
}

void CYAchse::SetArchivDaten(CArchivDaten* pDaten, BOOL bOwn) {
  // Passing the current pointer again changes only the ownership flag and must not delete the
  // data.
  if (m_bIsOwnArv && pDaten != m_pArchivDaten) delete m_pArchivDaten;
  m_pArchivDaten = pDaten;
  m_bIsOwnArv = bOwn;
}

void CYAchse::ClearData() {
  m_Segments.Freigeben();
  // Archive data that belong to someone else are left as they are, and only the segments are
  // cleared.
  if (m_bIsOwnArv && m_pArchivDaten != nullptr) m_pArchivDaten->Reset();
}

void CYAchse::Assign(const CAchse* pOther) {
  // The cast also turns null into null, so a plain CAchse as source copies nothing, not even the
  // base fields.
  const auto* pY = dynamic_cast<const CYAchse*>(pOther);
  if (pY == nullptr || pY == this) return;
  CAchse::Assign(pOther);
  m_pDiagram = pY->m_pDiagram;
  m_pKanal = pY->m_pKanal;
  m_dwBeginTime = pY->m_dwBeginTime;
  m_dwEndTime = pY->m_dwEndTime;
  m_fTimeOffset = pY->m_fTimeOffset;
  m_nMaxArv = pY->m_nMaxArv;
  m_nLeftOffset = pY->m_nLeftOffset;
  m_nRightOffset = pY->m_nRightOffset;
  m_bIsShow = pY->m_bIsShow;
  m_strTitel = pY->m_strTitel;
  // Collected data are never copied: the copy starts with its own, empty archive data.
  NewArchivDaten();
}

void CYAchse::Serialize(CArchive& ar) {
  QV_CVersion version(kAchseSubVersion, ew_trend::ContextVersion(ar));
  CAchsenScala* pScala = GetScala(0);
  if (ar.IsStoring()) {
    ar << m_strTitel << pScala->m_dScaleTop << m_dLogTop << pScala->m_dScaleBotton << m_dLogBotton;
    ar << m_bIsShow << m_nDivLen << m_nMainDiv << m_nDivCount << m_dwColor << m_bIsTitelLeftBotton << m_bIsLog
       << m_bIsExpScale << m_nFirstOrd << m_bIsGrid << m_bIsAutoScale;
    if (version.IstVersion(6500, kAchseSubVersion)) version.Serialize(ar);
    return;
  }
  const UINT nSchema = ew_trend::RecordSchema(ar);
  m_pProjekt = ew_trend::ContextProjekt(ar);
  // Must follow the line above, because the new archive data are built from m_pProjekt.
  NewArchivDaten();
  ar >> m_strTitel >> pScala->m_dScaleTop >> m_dLogTop >> pScala->m_dScaleBotton >> m_dLogBotton;
  ar >> m_bIsShow >> m_nDivLen >> m_nMainDiv >> m_nDivCount >> m_dwColor >> m_bIsTitelLeftBotton >> m_bIsLog;
  // Schema 1 records lack this field, and reading it from them would shift every field behind it.
  if (nSchema > 1) ar >> m_bIsExpScale;
  ar >> m_nFirstOrd >> m_bIsGrid >> m_bIsAutoScale;
  if (nSchema >= ew_trend::kNewLayout) version.Serialize(ar);
  TakeOldDiff();
}

// ---- CXAchse ----

CXAchse::CXAchse(CProjekt* pProjekt) : CYAchse(pProjekt) {
  m_nMainDiv = 10;
  m_nDivCount = 10;
  m_nDivLen = 6;
  m_TimeFilter.m_wAddLen = 1;
  CAchsenScala* pScala = GetScala(0);
  pScala->m_dScaleBotton = 0.0;
  pScala->m_dScaleTop = 100.0;
}

CXAchse::~CXAchse() = default;

// Sets the time span for the X axes read during this object's life. The destructor puts the former
// value back, so such objects can be nested.
CXAchse::CLoadTimeSpan::CLoadTimeSpan(LONGLONG nSeconds) : m_nSaved(g_nLoadTimeSpan) { g_nLoadTimeSpan = nSeconds; }

CXAchse::CLoadTimeSpan::~CLoadTimeSpan() { g_nLoadTimeSpan = m_nSaved; }

void CXAchse::SetXKanal(std::unique_ptr<CKanal> pKanal) { m_pXKanal = std::move(pKanal); }

void CXAchse::Assign(const CAchse* pOther) {
  const auto* pX = dynamic_cast<const CXAchse*>(pOther);
  if (pX == nullptr || pX == this) return;
  CYAchse::Assign(pOther);
  m_nIsFilterDlg = pX->m_nIsFilterDlg;
  m_TimeFilter = pX->m_TimeFilter;
  // The X axis owns this CKanal and needs a copy of its own, whereas m_pKanal of the Y axis is
  // copied as a mere pointer.
  m_pXKanal.reset(pX->m_pXKanal ? new CKanal(*pX->m_pXKanal) : nullptr);
}

double CXAchse::ValueToPixel(double dValue, const RECT& rc) {
  const double dLeft = rc.left;
  return dLeft + (static_cast<double>(rc.right) - dLeft) * Fraction(dValue);
}

// Doesn't build on the Y axis's record: here m_bIsLog comes before m_bIsShow, and m_bIsExpScale is
// not stored at all.
void CXAchse::Serialize(CArchive& ar) {
  QV_CVersion version(kAchseSubVersion, ew_trend::ContextVersion(ar));
  CAchsenScala* pScala = GetScala(0);
  if (ar.IsStoring()) {
    ar << m_strTitel << pScala->m_dScaleTop << m_dLogTop << pScala->m_dScaleBotton << m_dLogBotton;
    ar << m_bIsLog << m_bIsShow << m_nDivLen << m_nMainDiv << m_nDivCount << m_dwColor << m_bIsTitelLeftBotton
       << m_nFirstOrd << m_bIsGrid << m_bIsAutoScale;
    ar.WriteObject(m_pXKanal.get());
    m_TimeFilter.Serialize(ar);
    ar << m_nIsFilterDlg;
    if (version.IstVersion(6500, kAchseSubVersion)) version.Serialize(ar);
    return;
  }
  const UINT nSchema = ew_trend::RecordSchema(ar);
  m_pProjekt = ew_trend::ContextProjekt(ar);
  NewArchivDaten();
  ar >> m_strTitel >> pScala->m_dScaleTop >> m_dLogTop >> pScala->m_dScaleBotton >> m_dLogBotton;
  ar >> m_bIsLog >> m_bIsShow >> m_nDivLen >> m_nMainDiv >> m_nDivCount >> m_dwColor >> m_bIsTitelLeftBotton >>
      m_nFirstOrd >> m_bIsGrid >> m_bIsAutoScale;
  m_pXKanal = ew_trend::ReadOwned<CKanal>(ar);
  if (nSchema >= 2) {
    m_TimeFilter.Serialize(ar);
    ar >> m_nIsFilterDlg;
  } else {
    // Schema 1 has no time filter, so a relative one is built from the span that CLoadTimeSpan has
    // set. Where none is active, the span is 3600.
    m_nIsFilterDlg = 0;
    m_TimeFilter.m_dwARVTime1 = static_cast<DWORD>(g_nLoadTimeSpan);
    m_TimeFilter.m_dwARVTime2 = 0;
    m_TimeFilter.m_wOptions = 0;
    m_TimeFilter.m_wBoxType = 0;
    m_TimeFilter.m_wTimeFormat = QV_CZeitFilter::kRelative;
    m_TimeFilter.m_wAddLen = 1;
    m_TimeFilter.m_dwLength = 0;
    m_TimeFilter.m_dwOffset = 0;
  }
  if (nSchema >= ew_trend::kNewLayout) version.Serialize(ar);
  TakeOldDiff();
}

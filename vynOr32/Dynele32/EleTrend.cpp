#include "vynor/Dynele32/EleTrend.h"

#include <cmath>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleValueText.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CDynEleVarTrend, CDynEleVar, 0)
IMPLEMENT_SERIAL(CEleTrend, CEleDyn, 0)

namespace {

const TCHAR kSource[] = u"ELETREND";
constexpr int kDefaultGapFactor = 20;
constexpr UINT kUnitsChanged = 1302;
constexpr UINT kScreenRefresh = 1307;

}  // namespace

void CDynEleVarTrend::Serialize(CArchive& ar) {
  CDynEleVar::Serialize(ar);
  const WORD wVersion = IsMitProjekt() ? GetProjekt()->GetVersion() : QV_CSerialize::ProjektVersion(ar);
  QV_CVersion version(DYNELEVAR_TREND_SUBVERSION, wVersion);
  version.Serialize(ar);
  vyn::SerializeValue(ar, m_wLineStyle);
  vyn::SerializeValue(ar, m_dwLineColor);
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_dViewMin);
  vyn::SerializeValue(ar, m_dViewMax);
  vyn::SerializeValue(ar, m_strTrendText);
  vyn::SerializeValue(ar, m_strText2);
  if (version.IstVersion(6500, 2)) SerializeBoolByte(ar, m_bLimitsFromVariable);
}

void CEleTrend::Serialize(CArchive& ar) {
  SerializeEleVersion(ar, *this, ELE_TREND_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_nJumpPercent);
  vyn::SerializeValue(ar, m_wStepsPerRange);
  vyn::SerializeValue(ar, m_dwStepTime);
}

BOOL CEleTrend::ConnectVariables() {
  if (!CEleDyn::ConnectVariables()) {
    qv_ErrorLog(kSource, 139,
                u"dynamisches Objekt konnte Verbindung zum Kanal nicht herstellen und wurde deshalb nicht angelegt");
    return FALSE;
  }
  m_drawRect = m_curveArea = m_rect;
  const CProjekt* pProjekt = GetProjekt();
  const INT nFactor =
      pProjekt != nullptr ? pProjekt->GetProfileInt(u"ELEMENTE", u"TREND_ZEIT_FAKTOR", kDefaultGapFactor, FALSE)
                          : kDefaultGapFactor;
  ComputeTiming(static_cast<WORD>(nFactor));
  m_nStartPosition = 0;
  m_channels.clear();
  for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i) {
    auto* pLink = static_cast<CDynEleVar*>(GetLinks()[i]);
    if (pLink->GetVariableRT() == nullptr) {
      qv_ErrorLog(kSource, 165, u"Kanal mit der Kanal-Nummer existiert nicht");
      return FALSE;
    }
    const auto* pCurve = dynamic_cast<CDynEleVarTrend*>(pLink);
    m_channels.push_back({pLink, pCurve != nullptr ? pCurve->m_dwLineColor : 0});
  }
  return TRUE;
}

BOOL CEleTrend::CanOperate(int nKind) {
  switch (nKind) {
    case 1:
    case 3:
    case 4:
      return FALSE;
    case 2:
      return HasMenuName();
    default:
      return TRUE;
  }
}

void CEleTrend::OnNotify(UINT nCode, LPARAM, LPARAM) {
  if (nCode == kUnitsChanged) Invalidate(FALSE);
  if (nCode == kScreenRefresh) Reset();
}

void CEleTrend::Reset() {
  {
    CSingleLock lock(&m_lock, TRUE);
    m_bInitialised = FALSE;
    m_nStartPosition = 0;
    m_drawRect = m_curveArea = m_rect;
  }
  Invalidate(TRUE);
}

void CEleTrend::ComputeTiming(WORD wGapFactor) {
  if ((GetFlags() & TREND_FLAG_MSEC) != 0) {
    m_dwStep = m_dwStepTime;
    m_dwTimeRange = static_cast<DWORD>(static_cast<ULONGLONG>(m_dwStepTime) * m_wStepsPerRange / 1000);
  } else {
    m_dwStep = m_dwStepTime < 10 ? 1 : m_dwStepTime / 10;
    m_dwTimeRange = m_dwStep * m_wStepsPerRange;
  }
  m_dwGapLimit = wGapFactor != 0 ? m_dwStep * wGapFactor : m_dwStep;
}

bool CEleTrend::IsOutsidePlot(double dPosition) const {
  const long r = std::lround(dPosition);
  const CRect& plot = GetCurveArea();
  switch (GetOrientation()) {
    case 0: return r <= plot.top + 1 || r > plot.bottom;
    case 1: return r >= plot.right - 1 || r < plot.left;
    case 2: return r >= plot.bottom - 1 || r < plot.top;
    default: return r <= plot.left + 1 || r > plot.right;
  }
}

int CEleTrend::AdvancePosition(DWORD dwStep) {
  const CRect& plot = GetCurveArea();
  const WORD wDirection = GetOrientation() & 3;
  const double dRange = static_cast<double>(m_dwTimeRange) * ((GetFlags() & TREND_FLAG_MSEC) != 0 ? 1000.0 : 1.0);
  // Distance between the axis origin and the start position, and the time direction's sign.
  const int nExtent[4] = {plot.bottom - m_nStartPosition, m_nStartPosition - plot.left, m_nStartPosition - plot.top,
                          plot.right - m_nStartPosition};
  const int nSign = wDirection == 0 || wDirection == 3 ? -1 : 1;
  // An empty range (no steps per range) moves nothing: there is nothing to divide by.
  if (nExtent[wDirection] > 0 && dRange > 0.0) m_dWritePosition += nSign * nExtent[wDirection] * (dwStep / dRange);
  if (!IsOutsidePlot(m_dWritePosition)) return 0;
  if (dRange < dwStep) {
    const int nFar[4] = {plot.top, plot.right, plot.bottom, plot.left};
    m_dWritePosition = nFar[wDirection];
    return wDirection == 0 || wDirection == 2 ? plot.Height() : plot.Width();
  }
  const int nToEnd[4] = {m_nStartPosition - plot.top, plot.right - m_nStartPosition, plot.bottom - m_nStartPosition,
                         m_nStartPosition - plot.left};
  // The shift grows until the position is back inside the plot; never beyond the plot's size.
  const int nLimit = plot.Width() + plot.Height() + 2;
  int nShift = nToEnd[wDirection];
  while (IsOutsidePlot(m_dWritePosition - nSign * nShift) && nShift < nLimit) ++nShift;
  m_dWritePosition -= nSign * nShift;
  return nShift;
}

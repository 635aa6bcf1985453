/*
 * Fills one channel of a trend with recorded values. LoadHistory checks that the variable's
 * recording fits the trend and starts the query; OnHistoryData then receives the values and draws
 * them on the screen and into the trend's bitmap. Both work on the trend's shared last time, which
 * serves as the running position while the values are placed. m_bLoaded is set to 1 when the
 * values are drawn and also when none can be had, so it means "finished", not "successful".
 */
#include "vynor/Dynele32/DynSpeicher.h"

#include <algorithm>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_NumberParse.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleTrend.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

const TCHAR kSource[] = u"..\\vynOr32\\Dynele32\\DynSPEICHER";

// A rounded pixel coordinate; far-off values are held where a LONG can carry them.
LONG ToPixel(double dCoordinate) {
  // The bound of 1.0e9 also leaves room to add the area's offsets without overflowing a 32-bit
  // LONG.
  return static_cast<LONG>(std::clamp(FunktionRound(dCoordinate), -1.0e9, 1.0e9));
}

}  // namespace

// The base is the coordinate across the value axis: a y for orientations 0 and 2, an x for 1 and
// 3, as in SetBaseCoordinate below.
void CDynSpeicher::SetBaseFromCurveArea() {
  const CRect& area = m_pTrend->GetCurveArea();
  switch (m_pTrend->GetOrientation()) {
    case 0: m_pTrend->SetBaseCoordinate(area.bottom); break;
    case 1: m_pTrend->SetBaseCoordinate(area.left); break;
    case 2: m_pTrend->SetBaseCoordinate(area.top); break;
    case 3: m_pTrend->SetBaseCoordinate(area.right); break;
    default: break;
  }
}

BOOL CDynSpeicher::LoadHistory() {
  CVariableRT* pVariable = m_pVar != nullptr ? m_pVar->GetVariableRT() : nullptr;
  // A channel without variable has no history either.
  const float fCycle = pVariable != nullptr ? pVariable->GetHDUpdate() : 0.0f;
  // The test for 0 comes first and also catches a missing variable, so pVariable is not
  // dereferenced when null.
  if (fCycle == 0.0f || !pVariable->GetFlag(VARPAR_HD_ACTIVE)) {
    qv_ErrorLog(kSource, 39, u"Keine HD-Daten zum Kanal vorhanden");
    m_bLoaded = 1;
    return FALSE;
  }
  const BOOL bMsec = (m_pTrend->GetFlags() & TREND_FLAG_MSEC) != 0;
  // The recording cycle is in seconds. In millisecond mode both sides are compared in tenths of a
  // second: 0.5 s gives 5, and a trend cycle of 500 ms gives 500 / 100 = 5.
  const bool bSameCycle = bMsec ? DoubleToDword(fCycle * 10.0) == m_pTrend->GetCycle() / 100
                                : DoubleToDword(fCycle) == m_pTrend->GetCycle();
  if (!bSameCycle) {
    qv_ErrorLog(kSource, 50, u"Zeitzyklus der HD-Daten des Kanals sind nicht im gewünschten Zyklus");
    m_bLoaded = 1;
    return FALSE;
  }
  CProjekt* pProjekt = pVariable->GetProjekt();
  CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  const DWORD dwTo = m_pTrend->GetLastTime();
  // Held at 0 because the unsigned difference would wrap when the span is longer than the time
  // itself.
  const DWORD dwFrom = dwTo > m_pTrend->GetSpan() ? dwTo - m_pTrend->GetSpan() : 0;
  // A query that cannot be started still returns TRUE; m_bLoaded alone shows that nothing more
  // will come.
  if (pVarVerw == nullptr || !pVarVerw->QueryHistory(this, pVariable, dwFrom, dwTo)) m_bLoaded = 1;
  return TRUE;
}

void CDynSpeicher::OnHistoryData(CHistoryValues& values) {
  if (values.GetSize() == 0) {
    qv_ErrorLog(kSource, 78, u"für die Ausführung der Funktion ist zu wenig Arbeitsspeicher vorhanden");
    m_bLoaded = 1;
    return;
  }
  SetBaseFromCurveArea();
  const DWORD dwLastTime = m_pTrend->GetLastTime();
  // Moved back by one span so that placing starts at the beginning of the window;
  // PlaceHistoryValues drops values older than this time. It is restored after drawing.
  m_pTrend->SetLastTime(dwLastTime - m_pTrend->GetSpan());
  if (CDC* pCurveDC = m_pTrend->GetCurveDC()) {
    CDC memDC;
    if (memDC.CreateCompatibleDC(pCurveDC)) {
      const CRect& area = m_pTrend->GetCurveArea();
      // Maps the first pixel inside the area to the bitmap's origin: with area.left 40, x 41 lands
      // in column 0.
      memDC.OffsetViewportOrg(-(area.left + 1), -(area.top + 1));
      // The points go into the element's memory picture as well as onto the screen.
      HGDIOBJ hOldBitmap = nullptr;
      if (HBITMAP hBitmap = m_pTrend->GetCurveBitmap()) hOldBitmap = ::SelectObject(memDC.m_hDC, hBitmap);
      HGDIOBJ hOldPen = ::SelectObject(memDC.m_hDC, m_pTrend->GetPen());
      PlaceHistoryValues(pCurveDC, &memDC, values);
      // GDI objects must be out of the DC before it is destroyed, and a bitmap can be selected
      // into only one DC at a time.
      if (hOldPen) ::SelectObject(memDC.m_hDC, hOldPen);
      if (hOldBitmap) ::SelectObject(memDC.m_hDC, hOldBitmap);
    }
    m_pTrend->ReleaseCurveDC(pCurveDC);
  }
  m_pTrend->SetLastTime(dwLastTime);
  m_bLoaded = 1;
}

void CDynSpeicher::PlaceHistoryValues(CDC* pCurveDC, CDC* pMemDC, CHistoryValues& values) {
  const BOOL bMsec = (m_pTrend->GetFlags() & TREND_FLAG_MSEC) != 0;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    const W& value = *values[i];
    const DWORD dwSeconds = value.GetTimeSek();
    const WORD wMs = value.GetTimeMilliSek();
    const DWORD dwLast = m_pTrend->GetLastTime();
    const WORD wLastMs = m_pTrend->GetLastMs();
    if (dwSeconds == 0 || dwSeconds < dwLast) continue;
    if (dwSeconds == dwLast && wMs < wLastMs) continue;
    DWORD dwDelta = dwSeconds - dwLast;
    // From 100 s 900 ms to 101 s 200 ms this gives 1000 + 200 - 900 = 300 ms.
    if (bMsec) dwDelta = dwDelta * 1000 + wMs - wLastMs;
    // Measured from the last value placed, not the last one in the list, so dense values are
    // thinned to the cycle. The first entry is exempt.
    if (i > 0 && dwDelta < m_pTrend->GetCycle()) continue;
    m_pTrend->SetLastTime(dwSeconds);
    if (bMsec) m_pTrend->SetLastMs(wMs);
    AdvanceCurves(dwDelta);
    DrawPoint(pCurveDC, pMemDC, value, TRUE);
  }
  CompleteCurve(pCurveDC);
}

// Sets only the coordinate along the value axis. FALSE means the value has no place in the area;
// the coordinate is then held at an edge.
BOOL CDynSpeicher::ValueToPoint(double dValue, CPoint& point) const {
  const CRect& area = m_pTrend->GetCurveArea();
  const double dRange = m_dMaximum - m_dMinimum;
  switch (m_pTrend->GetOrientation()) {
    case 0:
    case 2: {
      if (dRange == 0.0) {
        point.x = area.left + 1;
        return FALSE;
      }
      // With left 10, right 112 and a range of 0 to 50, value 25 gives 25 * 100 / 50 + 11 = 61.
      point.x = ToPixel((dValue - m_dMinimum) * (area.Width() - 2) / dRange) + area.left + 1;
      if (point.x <= area.left) {
        point.x = area.left + 1;
        return FALSE;
      }
      if (point.x > area.right) {
        point.x = area.right - 1;
        return FALSE;
      }
      return TRUE;
    }
    case 1:
    case 3: {
      if (dRange == 0.0) {
        point.y = area.bottom - 1;
        return FALSE;
      }
      // Screen y grows downwards, so larger values are subtracted from the bottom edge.
      point.y = area.bottom - 1 - ToPixel((dValue - m_dMinimum) * (area.Height() - 2) / dRange);
      if (point.y <= area.top) {
        point.y = area.top + 1;
        return FALSE;
      }
      if (point.y >= area.bottom) {
        point.y = area.bottom - 1;
        return FALSE;
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

void CDynSpeicher::SetBaseCoordinate(CPoint& point) const {
  const LONG nBase = ToPixel(m_pTrend->GetBaseCoordinate());
  switch (m_pTrend->GetOrientation()) {
    case 0:
    case 2: point.y = nBase; break;
    case 1:
    case 3: point.x = nBase; break;
    default: break;
  }
}

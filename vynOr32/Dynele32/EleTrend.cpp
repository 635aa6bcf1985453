/*
 * Draws variables as curves over time that scroll through a memory bitmap. The first full Draw
 * lays out the areas, creates the bitmap and loads the history; later ones copy the bitmap and add
 * the steps that have passed since m_dwLastTime. Blink and timer calls only invalidate, so
 * sampling happens while drawing. m_dWritePosition is the place of the next point, and when it
 * leaves the plot the picture scrolls back. Draw and Reset hold the same lock, because they share
 * the bitmap, the curves and the layout.
 */
#include "vynor/Dynele32/EleTrend.h"

#include <algorithm>
#include <cmath>

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleValueText.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/App/SharedRoutines.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Dynele32/TrendCurve.h"
#include "vynor/Dynele32/TrendText.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CDynEleVarTrend, CDynEleVar, 0)
IMPLEMENT_SERIAL(CEleTrend, CEleDyn, 0)

namespace {

const TCHAR kSource[] = u"ELETREND";
constexpr int kDefaultGapFactor = 20;
constexpr UINT kLanguageChanged = 1262;
constexpr UINT kUnitsChanged = 1302;
constexpr UINT kScreenRefresh = 1307;

constexpr int kTickLength = 5;
constexpr COLORREF kStartMarkColour = RGB(255, 0, 0);
constexpr COLORREF kFramedAxisColour = RGB(0xC0, 0xC0, 0xC0);

LONG Round(double d) { return static_cast<LONG>(FunktionRound(d)); }

void Fill(CDC* pDC, const CRect& rect, COLORREF colour) {
  CBrush brush(colour);
  pDC->FillRect(rect, &brush);
}

// A text whose reference point is left, right or centre of it, at the top.
void TextAt(CDC* pDC, int x, int y, const CString& text, UINT nAlign) {
  const UINT nOld = pDC->SetTextAlign(nAlign | TA_TOP);
  pDC->TextOut(x, y, text, text.GetLength());
  pDC->SetTextAlign(nOld);
}

}  // namespace

// The read and write order is the file format. m_bLimitsFromVariable comes last and depends on the
// version, so where it is absent the member keeps its value.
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

CEleTrend::CEleTrend() = default;

// The curves go before the bitmap and the links they point into.
CEleTrend::~CEleTrend() {
  m_curves.clear();
  m_pBitmap.reset();
}

// An index outside the curves gives null. Curves are counted without the plain links, so the index
// is not a link number.
CTrendCurve* CEleTrend::GetCurve(int nCurve) const {
  return nCurve >= 0 && nCurve < GetCurveCount() ? m_curves[static_cast<size_t>(nCurve)].get() : nullptr;
}

BOOL CEleTrend::ConnectVariables() {
  if (!CEleDyn::ConnectVariables()) {
    qv_ErrorLog(kSource, 139,
                u"dynamisches Objekt konnte Verbindung zum Kanal nicht herstellen und wurde deshalb nicht angelegt");
    return FALSE;
  }
  // Until Layout runs, all areas equal the element's rectangle.
  m_drawRect = m_curveArea = m_rect;
  const CProjekt* pProjekt = GetProjekt();
  const INT nFactor =
      pProjekt != nullptr ? pProjekt->GetProfileInt(u"ELEMENTE", u"TREND_ZEIT_FAKTOR", kDefaultGapFactor, FALSE)
                          : kDefaultGapFactor;
  ComputeTiming(static_cast<WORD>(nFactor));
  m_nStartPosition = 0;
  // Both lists are emptied first, so connecting again does not double the entries.
  m_channels.clear();
  m_curves.clear();
  for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i) {
    auto* pLink = static_cast<CDynEleVar*>(GetLinks()[i]);
    if (pLink->GetVariableRT() == nullptr) {
      qv_ErrorLog(kSource, 165, u"Kanal mit der Kanal-Nummer existiert nicht");
      return FALSE;
    }
    auto* pCurve = dynamic_cast<CDynEleVarTrend*>(pLink);
    m_channels.push_back({pLink, pCurve != nullptr ? pCurve->m_dwLineColor : 0});
    // Only curve links draw; a plain link stays a channel without curve.
    if (pCurve != nullptr) m_curves.push_back(std::make_unique<CTrendCurve>(this, pCurve));
  }
  return TRUE;
}

BOOL CEleTrend::SubstituteVariable(CDynEleVar* pLink, DWORD dwFlags, BYTE* pbChanged) {
  // The old variable has to be fetched before the base class exchanges it, as its conversion is
  // needed below.
  CVariableRT* pOld = pLink != nullptr ? pLink->GetVariableRT() : nullptr;
  const BOOL bSubstituted = CEleDyn::SubstituteVariable(pLink, dwFlags, pbChanged);
  auto* pCurve = dynamic_cast<CDynEleVarTrend*>(pLink);
  CVariableRT* pNew = pLink != nullptr ? pLink->GetVariableRT() : nullptr;
  if (pCurve == nullptr || pOld == nullptr || pNew == nullptr || pNew == pOld || HasSameConversion(*pOld, *pNew))
    return bSubstituted;
  // The view limits are raw values, so they go through the real value to keep the visible range.
  // If the old variable turns raw 1000 into 100 and the new one raw 10000 into 100, a limit of
  // 1000 becomes 10000.
  pCurve->m_dViewMin = pNew->ValueToRaw(pOld->RawToValue(pCurve->m_dViewMin));
  pCurve->m_dViewMax = pNew->ValueToRaw(pOld->RawToValue(pCurve->m_dViewMax));
  return bSubstituted;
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
  if (nCode == kLanguageChanged)
    for (const auto& pCurve : m_curves) pCurve->InvalidateLegend(GetDocument());
  if (nCode == kUnitsChanged) Invalidate(FALSE);
  if (nCode == kScreenRefresh) Reset();
}

// Slow trends advance with the blink and fast ones with OnTimer, so no trend is driven by both.
// Without a bitmap there is nothing to advance.
void CEleTrend::OnBlink() {
  CEleDyn::OnBlink();
  if (!IsFast() && HasCurvePicture()) Invalidate(TRUE);
}

void CEleTrend::OnTimer() {
  if (IsFast() && HasCurvePicture()) Invalidate(TRUE);
}

void CEleTrend::Reset() {
  {
    CSingleLock lock(&m_lock, TRUE);
    m_bInitialised = FALSE;
    m_nStartPosition = 0;
    m_pBitmap.reset();
    m_drawRect = m_curveArea = m_innerRect = m_rect;
    // The curves start again, without their points.
    for (auto& pCurve : m_curves) pCurve = std::make_unique<CTrendCurve>(this, pCurve->GetCurveLink());
  }
  Invalidate(TRUE);
}

// The step is in milliseconds in the first case and in seconds in the second, while the time range
// is in seconds in both. The gap limit has the unit of the step.
void CEleTrend::ComputeTiming(WORD wGapFactor) {
  if ((GetFlags() & TREND_FLAG_MSEC) != 0) {
    m_dwStep = m_dwStepTime;
    // 200 ms with 600 steps gives 120 seconds. The product is formed in 64 bits, since it could
    // overflow a DWORD before the division.
    m_dwTimeRange = static_cast<DWORD>(static_cast<ULONGLONG>(m_dwStepTime) * m_wStepsPerRange / 1000);
  } else {
    // The stored time is in tenths of a second here: 50 gives 5 seconds, and anything below 10 is
    // raised to 1 so that the step cannot become zero.
    m_dwStep = m_dwStepTime < 10 ? 1 : m_dwStepTime / 10;
    m_dwTimeRange = m_dwStep * m_wStepsPerRange;
  }
  m_dwGapLimit = wGapFactor != 0 ? m_dwStep * wGapFactor : m_dwStep;
}

// Orientation 0 runs upwards, 1 to the right, 2 downwards and the rest to the left. On the side
// the curve runs towards, the pixel next to the border already counts as outside: with a right
// side of 400 in orientation 1, 398 is inside and 399 is not.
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

// The pixels between the oldest edge and the start position. The whole time range is spread over
// this length, not over the full plot; the rest is room to write into before the next scroll.
int CEleTrend::Extent() const {
  const CRect& plot = GetCurveArea();
  const int nExtent[4] = {plot.bottom - m_nStartPosition, m_nStartPosition - plot.left, m_nStartPosition - plot.top,
                          plot.right - m_nStartPosition};
  return nExtent[GetOrientation() & 3];
}

void CEleTrend::AdvanceBaseCoordinate(DWORD dwDelta) {
  const double dRange = static_cast<double>(m_dwTimeRange) * (IsFast() ? 1000.0 : 1.0);
  const WORD wDirection = GetOrientation() & 3;
  const int nSign = wDirection == 0 || wDirection == 3 ? -1 : 1;
  if (Extent() > 0 && dRange > 0.0) m_dBaseCoordinate += nSign * Extent() * (dwDelta / dRange);
}

// Moves the write position by one step and returns how many pixels the picture must scroll, or 0.
// The position is already corrected by that shift, so the caller has to scroll before it draws the
// next point.
int CEleTrend::AdvancePosition(DWORD dwStep) {
  const CRect& plot = GetCurveArea();
  const WORD wDirection = GetOrientation() & 3;
  // For fast trends the range is turned into milliseconds to match the unit of the step.
  const double dRange = static_cast<double>(m_dwTimeRange) * (IsFast() ? 1000.0 : 1.0);
  // The time direction's sign.
  const int nSign = wDirection == 0 || wDirection == 3 ? -1 : 1;
  // An empty range (no steps per range) moves nothing: there is nothing to divide by.
  if (Extent() > 0 && dRange > 0.0) m_dWritePosition += nSign * Extent() * (dwStep / dRange);
  if (!IsOutsidePlot(m_dWritePosition)) return 0;
  // A step longer than the whole range leaves no old point visible, so the position goes to the
  // far edge and the whole plot is scrolled out.
  if (dRange < dwStep) {
    const int nFar[4] = {plot.top, plot.right, plot.bottom, plot.left};
    m_dWritePosition = nFar[wDirection];
    return wDirection == 0 || wDirection == 2 ? plot.Height() : plot.Width();
  }
  const int nToEnd[4] = {m_nStartPosition - plot.top, plot.right - m_nStartPosition, plot.bottom - m_nStartPosition,
                         m_nStartPosition - plot.left};
  // The shift grows until the position is back inside the plot; never beyond the plot's size.
  const int nLimit = plot.Width() + plot.Height() + 2;
  // The shift starts with the room ahead of the start position. With plot 0 to 400, start 300 and
  // orientation 1, a position of 399 gives a shift of 100 and continues at 299.
  int nShift = nToEnd[wDirection];
  while (IsOutsidePlot(m_dWritePosition - nSign * nShift) && nShift < nLimit) ++nShift;
  m_dWritePosition -= nSign * nShift;
  return nShift;
}

void CEleTrend::GetNow(DWORD& dwSeconds, WORD& wMs) const {
  _timeb now{};
  dos_Zeit_ftime(&now);
  dwSeconds = static_cast<DWORD>(now.time);
  wMs = static_cast<WORD>(now.millitm);
}

void CEleTrend::Draw(CDC* pDC, BOOL bAlone) {
  CSingleLock lock(&m_lock, TRUE);
  // This pointer is valid only during the drawing and is cleared at the end.
  m_pDrawingDC = pDC;
  CEleDyn::Draw(pDC, bAlone);
  // With a bitmap and only this element to draw, the new steps are enough. Otherwise scales,
  // legends and picture are drawn again first.
  if (bAlone && HasCurvePicture()) {
    AdvanceSteps(pDC);
  } else {
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    DrawTrend(pDC);
    if (HasCurvePicture()) {
      CDC memDC;
      if (memDC.CreateCompatibleDC(pDC)) {
        CBitmap* pOld = memDC.SelectObject(m_pBitmap.get());
        // The bitmap's pixel 0,0 belongs one pixel inside the curve area, so that the border stays
        // uncovered.
        pDC->BitBlt(m_curveArea.left + 1, m_curveArea.top + 1, m_curveArea.Width() - 1, m_curveArea.Height() - 1,
                    &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(pOld);
      }
      AdvanceSteps(pDC);
    }
    pDC->SetBkMode(nOldMode);
    // Without a memory picture the next drawing tries the layout again.
    m_bInitialised = m_pBitmap != nullptr;
    DrawElementOutline(pDC);
  }
  DrawFocusFrame(pDC);
  m_pDrawingDC = nullptr;
}

void CEleTrend::DrawTrend(CDC* pDC) {
  // Draw sets m_bInitialised only after this method, so both first-time steps below see the same
  // answer.
  const bool bFirst = !m_bInitialised;
  if (bFirst) Layout(pDC);
  const bool bFrame = (GetFlags() & TREND_FLAG_FRAME) != 0;
  if (bFrame) {
    CRect rect = m_rect;
    rect.NormalizeRect();
    DrawBorder3D(0, pDC->m_hDC, &rect, 0, 1);
  }
  const COLORREF back = GetRGBValue(GetProjekt(), GetBkColor());
  CBrush brush(back);
  for (const auto& pCurve : m_curves) {
    pCurve->DrawLegend(pDC);
    pCurve->DrawValueBox(pDC, &brush);
  }
  pDC->FillRect(m_curveArea, &brush);
  CRect plot = m_curveArea;
  DrawBorder3D(0, pDC->m_hDC, &plot, bFrame ? 1 : 2, 1);
  if ((GetFlags() & TREND_FLAG_TIMEAXIS) != 0) DrawValueScale(pDC);
  // Must come after Layout, whose curve area gives the bitmap its size, and before DrawTimeAxis,
  // which labels from the m_dwLastTime set in here.
  if (bFirst) CreateCurveBitmap(pDC);
  DrawTimeAxis(pDC);
}

void CEleTrend::Layout(CDC* pDC) {
  m_innerRect = m_rect;
  m_innerRect.NormalizeRect();
  if ((GetFlags() & TREND_FLAG_FRAME) != 0) m_innerRect.DeflateRect(6, 4);
  const int nCurves = GetCurveCount();
  for (int i = 0; i < nCurves; ++i) m_curves[static_cast<size_t>(i)]->LayoutLegend(pDC, m_innerRect, i, i == nCurves - 1);
  for (int i = 0; i < nCurves; ++i)
    m_curves[static_cast<size_t>(i)]->LayoutValueBox(pDC, m_innerRect, i, i == nCurves - 1);
  // Taken after both loops, since legends and value boxes are laid out in the same inner
  // rectangle.
  m_curveArea = m_innerRect;
  if ((GetFlags() & TREND_FLAG_TIMEAXIS) != 0) {
    SelectSystemFontNested(pDC->m_hDC, TRUE);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    TCHAR szLabel[TREND_TIME_TEXT_CHARS];
    // Only the number of characters is needed here, so time 0 serves as a sample. Ranges above one
    // day, 86400 seconds, carry the date and need wider labels.
    const int nChars = FormatTimeText(szLabel, 0, 0, m_dwTimeRange > 86400, IsFast());
    SelectSystemFontNested(pDC->m_hDC, FALSE);
    m_curveArea.top += 5;
    m_curveArea.right -= 5;
    m_curveArea.bottom -= tm.tmHeight + 7;
    // With a vertical time axis the time labels stand on the left and need their full width;
    // otherwise only the short percent labels stand there.
    if (GetOrientation() == 0 || GetOrientation() == 2)
      m_curveArea.left += nChars * tm.tmAveCharWidth + 12;
    else
      m_curveArea.left += 7 * tm.tmAveCharWidth;
  }
  // The percentage is the part of the plot kept free ahead of the newest value: 25 on a plot from
  // 0 to 400 in orientation 1 puts the start at 300.
  const int p = m_nJumpPercent;
  switch (GetOrientation()) {
    case 0: m_nStartPosition = m_curveArea.top + m_curveArea.Height() * p / 100; break;
    case 1: m_nStartPosition = m_curveArea.right - m_curveArea.Width() * p / 100; break;
    case 2: m_nStartPosition = m_curveArea.bottom - m_curveArea.Height() * p / 100; break;
    default: m_nStartPosition = m_curveArea.left + m_curveArea.Width() * p / 100; break;
  }
}

void CEleTrend::DrawValueScale(CDC* pDC) {
  // The direction's arrow picture, where the resources carry it.
  static const TCHAR* const kArrows[] = {u"arrow_u", u"arrow_r", u"arrow_d", u"arrow_l"};
  const TCHAR* pszArrow = kArrows[GetOrientation() & 3];
  if (HINSTANCE hModule = AfxFindResourceHandle(pszArrow, RT_BITMAP)) {
    CBitmap arrow;
    if (arrow.Attach(::LoadBitmap(hModule, pszArrow))) {
      CDC memDC;
      if (memDC.CreateCompatibleDC(pDC)) {
        CBitmap* pOld = memDC.SelectObject(&arrow);
        pDC->BitBlt(m_innerRect.left, m_innerRect.bottom - 16, 16, 16, &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(pOld);
      }
    }
  }
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* pOldPen = pDC->SelectObject(&black);
  const COLORREF oldBack = pDC->SetBkColor(window);
  const COLORREF oldText = pDC->SetTextColor(window == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0));
  SelectSystemFontNested(pDC->m_hDC, TRUE);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const CRect& plot = m_curveArea;
  // The percent scale stands across the time axis, so it is vertical when time runs horizontally.
  const bool bAlongY = GetOrientation() == 1 || GetOrientation() == 3;
  // The scale's strip takes the window colour, so that its labels show on any screen.
  Fill(pDC,
       bAlongY ? CRect(m_innerRect.left, plot.top, plot.left, plot.bottom + 1)
               : CRect(plot.left - tm.tmAveCharWidth * 2, plot.bottom + 1, plot.right + tm.tmAveCharWidth * 2, m_innerRect.bottom),
       window);
  for (int nPercent = 0; nPercent <= 100; nPercent += 25) {
    CString text;
    text.Format(u"%d%%", nPercent);
    if (bAlongY) {
      // Pixel coordinates grow downwards, so the percentage is taken off the bottom: a plot 200
      // high has a tick every 50 pixels.
      const int y = plot.bottom - Round(plot.Height() * nPercent / 100.0);
      pDC->MoveTo(plot.left - 1, y);
      pDC->LineTo(plot.left - 1 - kTickLength, y);
      int nTop = y - tm.tmHeight / 2;
      // The end labels are pushed inwards, 0 above its tick and 100 below, so that they do not
      // stick out of the plot.
      if (nPercent == 0) nTop = y - tm.tmHeight;
      if (nPercent == 100) nTop = y;
      TextAt(pDC, plot.left - 2 - kTickLength, nTop, text, TA_RIGHT);
    } else {
      const int x = plot.left + Round(plot.Width() * nPercent / 100.0);
      pDC->MoveTo(x, plot.bottom + 1);
      pDC->LineTo(x, plot.bottom + 1 + kTickLength);
      const UINT nAlign = nPercent == 0 ? TA_LEFT : nPercent == 100 ? TA_RIGHT : TA_CENTER;
      TextAt(pDC, x, plot.bottom + 1 + kTickLength, text, nAlign);
    }
  }
  SelectSystemFontNested(pDC->m_hDC, FALSE);
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBack);
  // The old pen goes back before the local pen is destroyed, as a GDI object must not be deleted
  // while it is selected.
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
}

void CEleTrend::CreateCurveBitmap(CDC* pDC) {
  auto pBitmap = std::make_unique<CBitmap>();
  m_pBitmap.reset();
  // On failure m_pBitmap stays empty and no history is loaded; Draw then leaves m_bInitialised
  // off.
  if (!pBitmap->CreateCompatibleBitmap(pDC, m_curveArea.Width(), m_curveArea.Height())) return;
  m_pBitmap = std::move(pBitmap);
  {
    CDC memDC;
    if (memDC.CreateCompatibleDC(pDC)) {
      CBitmap* pOld = memDC.SelectObject(m_pBitmap.get());
      // The shifted origin lets the curves draw with the same coordinates on screen and bitmap:
      // for an area starting at 100,50 the point 101,51 lands on 0,0.
      memDC.OffsetViewportOrg(-(m_curveArea.left + 1), -(m_curveArea.top + 1));
      CRect all = m_curveArea;
      all.InflateRect(4, 4);
      Fill(&memDC, all, GetRGBValue(GetProjekt(), GetBkColor()));
      memDC.SelectObject(pOld);
    }
  }
  DWORD dwNow = 0;
  WORD wMs = 0;
  GetNow(dwNow, wMs);
  if (!IsFast()) {
    // The start time is rounded down to a multiple of the step, so samples fall on even times:
    // 1003 with a step of 5 starts at 1000.
    m_dwLastTime = m_dwStep != 0 ? dwNow / m_dwStep * m_dwStep : dwNow;
    m_wLastMs = 0;
  } else {
    // Seconds and milliseconds are rounded apart: a step of 200 ms at 730 ms starts at 600.
    const DWORD dwSeconds = m_dwStep / 1000, dwMs = m_dwStep % 1000;
    m_dwLastTime = dwSeconds != 0 ? dwNow / dwSeconds * dwSeconds : dwNow;
    m_wLastMs = static_cast<WORD>(dwMs != 0 ? wMs / dwMs * dwMs : wMs);
  }
  // The position is set before the history is loaded, as the live curve continues from the start
  // position.
  m_dWritePosition = m_nStartPosition;
  LoadHistory(pDC);
}

void CEleTrend::LoadHistory(CDC* pDC) {
  // Each curve places the stored values of the visible range, from the axis origin on, before
  // the element samples its first step; the live position stays at the start position.
  m_pDrawingDC = pDC;
  for (const auto& pCurve : m_curves) pCurve->LoadHistory();
}

void CEleTrend::DrawTimeAxis(CDC* pDC) {
  if ((GetFlags() & TREND_FLAG_TIMEAXIS) == 0) return;
  const CRect& plot = m_curveArea;
  const WORD wDirection = GetOrientation() & 3;
  const bool bHorizontal = wDirection == 1 || wDirection == 3;
  const COLORREF axisBack = (GetFlags() & TREND_FLAG_FRAME) != 0 ? kFramedAxisColour : ::GetSysColor(COLOR_WINDOW);
  SelectSystemFontNested(pDC->m_hDC, TRUE);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  // The strip of the labels is cleared, so that shorter labels leave nothing behind; the
  // direction arrow at the bottom left stays.
  const CRect strip = bHorizontal ? CRect(plot.left, plot.bottom + 1, m_innerRect.right, m_innerRect.bottom)
                                  : CRect(m_innerRect.left, plot.top, plot.left, plot.bottom + 1);
  Fill(pDC, strip, axisBack);
  const int nOldMode = pDC->SetBkMode(OPAQUE);
  const COLORREF oldBack = pDC->SetBkColor(axisBack);
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* pOldPen = pDC->SelectObject(&black);

  const bool bWithDate = m_dwTimeRange > 86400;
  const DWORD dwOldest = m_dwLastTime - m_dwTimeRange + m_wLastMs / 1000;
  TCHAR szLabel[TREND_TIME_TEXT_CHARS];
  // The label's drawn width: digits are wider than the font's average character.
  const int nLabelChars = FormatTimeText(szLabel, dwOldest, m_wLastMs, bWithDate, IsFast());
  const int nLabelWidth = std::max<int>(nLabelChars * tm.tmAveCharWidth, pDC->GetTextExtent(szLabel, nLabelChars).cx);
  const int nExtent = Extent();
  // The axis origin (the oldest time) and the direction towards the newest.
  const int nOrigins[4] = {plot.bottom, plot.left, plot.top, plot.right};
  const int nOrigin = nOrigins[wDirection];
  const int nSign = wDirection == 0 || wDirection == 3 ? -1 : 1;
  const ULONGLONG qwRange = static_cast<ULONGLONG>(m_dwTimeRange) * (IsFast() ? 1000 : 1);
  const int nDistance = 2 * (bHorizontal ? nLabelWidth : static_cast<int>(tm.tmHeight));
  // As many intervals as keep two label widths between ticks, so that no labels overlap.
  int n = nExtent > 0 && nDistance > 0 ? nExtent / nDistance : 0;
  // Lowers the count until the range divides evenly and each interval is a multiple of the step.
  // For 3000 seconds, a step of 5 and room for 7 intervals, 7 fails and 6 gives ticks every 500
  // seconds. A count of 0 draws no labels.
  while (n > 0 && (qwRange % static_cast<ULONGLONG>(n) != 0 ||
                   (m_dwStep != 0 && (qwRange / static_cast<ULONGLONG>(n)) % m_dwStep != 0)))
    --n;
  for (int i = 0; i <= n && n > 0; ++i) {
    // The last tick falls on the start position, not on the plot's edge, because the extent ends
    // there.
    const int nAt = nOrigin + nSign * Round(static_cast<double>(i) * nExtent / n);
    const ULONGLONG qwOffset = qwRange * static_cast<ULONGLONG>(i) / static_cast<ULONGLONG>(n);
    // Milliseconds carry into the seconds: 600 plus an offset of 700 makes 1300, which is one
    // second more and 300 ms.
    const ULONGLONG qwMs = m_wLastMs + (IsFast() ? qwOffset % 1000 : 0);
    const DWORD dwTime = dwOldest + static_cast<DWORD>(IsFast() ? qwOffset / 1000 + qwMs / 1000 : qwOffset);
    const int nChars = FormatTimeText(szLabel, dwTime, static_cast<WORD>(qwMs % 1000), bWithDate, IsFast());
    const CString label(szLabel, nChars);
    // The first label and the last stay within the axis.
    const bool bLow = (nSign > 0) == (i == 0);
    if (bHorizontal) {
      pDC->MoveTo(nAt, plot.bottom + 1);
      pDC->LineTo(nAt, plot.bottom + 1 + kTickLength);
      const UINT nAlign = i != 0 && i != n ? TA_CENTER : bLow ? TA_LEFT : TA_RIGHT;
      TextAt(pDC, nAt, plot.bottom + 1 + kTickLength, label, nAlign);
    } else {
      pDC->MoveTo(plot.left - 1, nAt);
      pDC->LineTo(plot.left - 1 - kTickLength, nAt);
      int nTop = nAt - tm.tmHeight / 2;
      // At the ends a label goes above its tick at the bottom and below it at the top.
      if (i == 0 || i == n) nTop = (nAt == plot.bottom || nAt + tm.tmHeight / 2 > plot.bottom) ? nAt - tm.tmHeight : nAt;
      TextAt(pDC, plot.left - 2 - kTickLength, nTop, label, TA_RIGHT);
    }
  }
  // Marks the start position in red, the place of the time m_dwLastTime on this axis.
  CPen red(PS_SOLID, 2, kStartMarkColour);
  pDC->SelectObject(&red);
  if (bHorizontal) {
    pDC->MoveTo(m_nStartPosition, plot.bottom + 1);
    pDC->LineTo(m_nStartPosition, plot.bottom + 1 + kTickLength);
  } else {
    pDC->MoveTo(plot.left - 1, m_nStartPosition);
    pDC->LineTo(plot.left - 1 - kTickLength, m_nStartPosition);
  }
  pDC->SelectObject(pOldPen);
  pDC->SetBkColor(oldBack);
  pDC->SetBkMode(nOldMode);
  SelectSystemFontNested(pDC->m_hDC, FALSE);
}

void CEleTrend::NextStepTime() {
  if (!IsFast()) {
    m_dwLastTime += m_dwStep;
    return;
  }
  m_dwLastTime += m_dwStep / 1000;
  // The milliseconds are added apart and carried over: 10.700 plus a step of 1500 ms gives 11 and
  // 1200, so 12.200.
  const DWORD dwMs = m_wLastMs + m_dwStep % 1000;
  m_dwLastTime += dwMs / 1000;
  m_wLastMs = static_cast<WORD>(dwMs % 1000);
}

// Catches up on the steps between m_dwLastTime and now. A rest shorter than a step is not lost,
// since m_dwLastTime moves only by whole steps: 12 seconds with a step of 5 draw two steps and
// leave 2 seconds for the next call.
void CEleTrend::AdvanceSteps(CDC* pDC) {
  if (m_dwStep == 0) return;
  DWORD dwNow = 0;
  WORD wMs = 0;
  GetNow(dwNow, wMs);
  ULONGLONG qwElapsed = 0;
  if (!IsFast()) {
    // If the clock was set back, nothing is added until it has passed the last step again. This
    // check also keeps the unsigned difference from wrapping.
    if (dwNow < m_dwLastTime) return;
    qwElapsed = dwNow - m_dwLastTime;
  } else {
    if (dwNow < m_dwLastTime || (dwNow == m_dwLastTime && wMs <= m_wLastMs)) return;
    qwElapsed = static_cast<ULONGLONG>(dwNow - m_dwLastTime) * 1000 + wMs - m_wLastMs;
  }
  // Steps beyond one whole range would only draw the same value over and over: they are
  // passed without drawing, and the curves start a new piece.
  const ULONGLONG qwMaxSteps = static_cast<ULONGLONG>(m_wStepsPerRange) + 1;
  const ULONGLONG qwSteps = qwElapsed / m_dwStep;
  // With 600 steps per range and 2000 steps due, 1399 only move the time and the last 601 are
  // drawn.
  for (ULONGLONG i = qwMaxSteps; i < qwSteps; ++i) NextStepTime();
  qwElapsed = std::min(qwSteps, qwMaxSteps) * m_dwStep;
  CDC memDC;
  if (!memDC.CreateCompatibleDC(pDC)) return;
  CBitmap* pOld = memDC.SelectObject(m_pBitmap.get());
  memDC.OffsetViewportOrg(-(m_curveArea.left + 1), -(m_curveArea.top + 1));
  while (qwElapsed >= m_dwStep) {
    const int nShift = AdvancePosition(m_dwStep);
    // The scroll comes before the new points, because AdvancePosition has already moved the write
    // position back.
    if (nShift != 0) Scroll(pDC, memDC, nShift);
    for (const auto& pCurve : m_curves) {
      CVariableRT* pVariable = pCurve->GetCurveLink()->GetVariableRT();
      // A curve that is not loaded or has no value gets no point, but the time goes on for all
      // curves together.
      if (!pCurve->IsLoaded() || pVariable == nullptr || !pVariable->HasValue()) continue;
      pCurve->AddValuePoint(pDC, &memDC, nullptr, FALSE);
      pCurve->DrawValueBox(pDC, nullptr);
    }
    qwElapsed -= m_dwStep;
    NextStepTime();
    // The labels are counted from m_dwLastTime, so the axis is drawn after the time has moved on,
    // and only when the picture has scrolled.
    if (nShift != 0) DrawTimeAxis(pDC);
  }
  memDC.SelectObject(pOld);
}

void CEleTrend::Scroll(CDC* pDC, CDC& memDC, int nShift) {
  const int w = m_curveArea.Width(), h = m_curveArea.Height();
  // The picture moves against the time direction through a copy of itself.
  CDC copyDC;
  CBitmap copy;
  if (copyDC.CreateCompatibleDC(pDC) && copy.CreateCompatibleBitmap(pDC, w, h)) {
    CBitmap* pOld = copyDC.SelectObject(&copy);
    // Whole bitmap pixels are copied here, so the drawing offset is taken away and put back
    // afterwards.
    const CPoint origin = memDC.SetViewportOrg(0, 0);
    copyDC.BitBlt(0, 0, w, h, &memDC, 0, 0, SRCCOPY);
    const COLORREF back = GetRGBValue(GetProjekt(), GetBkColor());
    Fill(&memDC, CRect(0, 0, w, h), back);
    switch (GetOrientation()) {
      case 0: memDC.BitBlt(0, nShift, w, h - nShift, &copyDC, 0, 0, SRCCOPY); break;
      // With a width of 400 and a shift of 100, pixels 100 to 399 move to 0 to 299 and the right
      // 100 keep the fresh background. A shift by the full width copies nothing and leaves an
      // empty picture.
      case 1: memDC.BitBlt(0, 0, w - nShift, h, &copyDC, nShift, 0, SRCCOPY); break;
      case 2: memDC.BitBlt(0, 0, w, h - nShift, &copyDC, 0, nShift, SRCCOPY); break;
      default: memDC.BitBlt(nShift, 0, w - nShift, h, &copyDC, 0, 0, SRCCOPY); break;
    }
    memDC.SetViewportOrg(origin);
    copyDC.SelectObject(pOld);
  }
  const CPoint origin = memDC.SetViewportOrg(0, 0);
  pDC->BitBlt(m_curveArea.left + 1, m_curveArea.top + 1, w - 1, h - 1, &memDC, 0, 0, SRCCOPY);
  memDC.SetViewportOrg(origin);
  // The curves' last points move with the picture, so that the next line joins the scrolled curve.
  for (const auto& pCurve : m_curves) pCurve->ShiftLastPoint(nShift);
}

/*
 * Loads, stores and paints vector shapes, with optional colouring through the project's
 * CALCEngine. Shading is held as a fill angle and percentage; direction and peak, the older pair,
 * are computed from these for painting and for older records. ConnectVariables obtains the
 * topology link that the engine's colour queries need, and the destructor gives it back. Painting
 * resolves each colour in stages, from the stored attribute through palette, parent and engine or
 * dynamics to an RGB value.
 */
#include "vynor/Dynele32/EleVect.h"

#include <cmath>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/VectPaint.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/MainFrame/QV_Palette.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/ScreenSubstitution.h"

IMPLEMENT_SERIAL(CEleVect, CEleRect, 0)

namespace {

// A signed 32-bit flag of the record.
void SerializeFlag(CArchive& ar, BOOL& flag) {
  LONG n = flag;
  vyn::SerializeValue(ar, n);
  flag = n;
}

}  // namespace

CEleVect::CEleVect() { m_attr.SetSymbolId(ELE_NO_SYMBOL); }

// The engine was given this pointer at registration, so the link has to be released before the
// element is gone.
CEleVect::~CEleVect() {
  if (m_pTopologyLink == nullptr) return;
  if (CALCEngine* pEngine = GetLineColouring()) pEngine->UnregisterElement(this, m_pTopologyLink);
}

CALCEngine* CEleVect::GetLineColouring() const {
  CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr ? pProjekt->GetALCEngine() : nullptr;
}

// The result is that of the base class alone; a missing engine or topology does not count as
// failure.
BOOL CEleVect::ConnectVariables() {
  const BOOL bConnected = CEleRect::ConnectVariables();
  CALCEngine* pEngine = GetLineColouring();
  if (!m_bTopology || pEngine == nullptr) return bConnected;
  // Translation works on a copy, so the stored name stays as configured and can be translated
  // again on the next connect.
  CString strName = m_strTopologyName;
  CScreenSubstitution* pSubstitution = m_pDoc != nullptr ? m_pDoc->GetSubstitution() : nullptr;
  if (pSubstitution != nullptr && m_bSubstituteTopologyName && !strName.IsEmpty())
    strName = pSubstitution->TranslateName(strName);
  // A repeated connect drops the former link first; otherwise the engine would keep two
  // registrations of this element.
  if (m_pTopologyLink != nullptr) pEngine->UnregisterElement(this, m_pTopologyLink);
  m_pTopologyLink = pEngine->RegisterElement(this, strName);
  return bConnected;
}

// The order of reads and writes is the record layout, so a new field needs its own version check
// in the same place for both directions.
void CEleVect::Serialize(CArchive& ar) {
  CEleRect::Serialize(ar);
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(ELE_VECT_SUBVERSION,
                      pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  const bool bNewShading = version.IstVersion(6500, 8);
  if (ar.IsStoring()) {
    // The older layout has no second colour, so a shaded fill without m_bShaded carries it in the
    // foreground colour, where ConvertOldShading looks for it on loading. Working on a copy leaves
    // m_attr untouched.
    CVectAttributes attr = m_attr;
    if (!bNewShading && attr.FillStyle() == VECT_FILL_SHADED && !m_bShaded) attr.SetForeColor(m_backColor2);
    ar.Write(attr.bytes.data(), static_cast<UINT>(attr.bytes.size()));
    ar << static_cast<LONG>(m_attr.FillStyle() == VECT_FILL_SHADED ? 1 : 0);
    if (!bNewShading) ar << static_cast<LONG>(GetShadeDirection() ? 1 : 0) << static_cast<LONG>(GetShadePeak());
    ar << m_nStartLum << m_nPeakLum << m_bShaded;
  } else {
    if (ar.Read(m_attr.bytes.data(), static_cast<UINT>(m_attr.bytes.size())) != m_attr.bytes.size())
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    DWORD dwInverse = 0;
    LONG nPeak = 0;
    LoadOldFields(ar, version, dwInverse, nPeak);
    // Needs the attributes and the older pair, so it runs after both are read.
    if (!bNewShading) ConvertOldShading(dwInverse, nPeak);
  }
  SerializeTopology(ar, version);
  if (bNewShading) {
    vyn::SerializeValue(ar, m_nConvertedFill);
    DWORD dwColor2 = m_backColor2;
    vyn::SerializeValue(ar, dwColor2);
    m_backColor2 = dwColor2;
  }
  if (version.IstVersion(6500, 9)) {
    if (ar.IsStoring()) {
      // These bytes are carried unchanged from loading to storing.
      ar.Write(m_storedBytes, sizeof m_storedBytes);
    } else if (ar.Read(m_storedBytes, sizeof m_storedBytes) != sizeof m_storedBytes) {
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
  }
  if (version.IstVersion(6500, 10)) {
    SerializeFlag(ar, m_bEndA);
    SerializeFlag(ar, m_bEndB);
    vyn::SerializeValue(ar, m_fEndFactor);
  }
}

// The shading fields of the loaded record's layout; dwInverse and nPeak are the older pair.
void CEleVect::LoadOldFields(CArchive& ar, const QV_CVersion& version, DWORD& dwInverse, LONG& nPeak) {
  LONG nFill8 = 0;
  if (!version.IstVersion(6000, 3)) {
    // Among these old records only subversion 2 holds shading fields. Returning without a read
    // keeps the archive position right and leaves the pair at 0.
    if (version.GetSubVersion() != 2) return;
    DWORD dwOldBack = 0;
    ar >> nFill8 >> dwInverse >> dwOldBack >> nPeak >> m_nStartLum >> m_nPeakLum;
    // A nonzero separate background colour overrides the one in the attributes; with the palette
    // flag set it is first translated by the project.
    if (dwOldBack != 0 && dwOldBack != m_attr.BackColor()) {
      const bool bPalette = m_attr.PaletteFlag() != 0 && GetProjekt() != nullptr;
      m_attr.SetBackColor(bPalette ? GetProjekt()->GetStandardColor(dwOldBack) : dwOldBack);
    }
    m_bShaded = m_attr.Kind() != VECT_KIND_ANGLE && nFill8 != 0 ? 1 : 0;
    return;
  }
  // Read only to move past the field; the value is not used in this layout.
  ar >> nFill8;
  if (!version.IstVersion(6500, 8)) ar >> dwInverse >> nPeak;
  ar >> m_nStartLum >> m_nPeakLum;
  if (version.IstVersion(6000, 4)) ar >> m_bShaded;
}

void CEleVect::SerializeTopology(CArchive& ar, const QV_CVersion& version) {
  if (version.IstVersion(6203, 5)) {
    vyn::SerializeValue(ar, m_bTopology);
    vyn::SerializeValue(ar, m_nTopologyColorMode);
    if (ar.IsLoading()) {
      // Older records kept the feed marking in the colour mode. A loaded mode 3 becomes feed mode
      // 3, marking first and colour mode 0; a loaded mode 1 stays and gets feed mode 4, which
      // marks nothing. The fields of later records are read afterwards and replace these derived
      // values.
      const bool bFeedMode = m_nTopologyColorMode == 2 || m_nTopologyColorMode == 3;
      m_nTopologyFeedMode = bFeedMode ? m_nTopologyColorMode : 4;
      m_nFeedMarkingFirst = bFeedMode ? 1 : 0;
      if (bFeedMode) m_nTopologyColorMode = 0;
    }
  }
  if (version.IstVersion(6220, 6)) {
    vyn::SerializeValue(ar, m_nTopologyFeedMode);
    vyn::SerializeValue(ar, m_nFeedMarkingFirst);
  }
  if (version.IstVersion(6500, 7)) {
    vyn::SerializeValue(ar, m_bSubstituteTopologyName);
    vyn::SerializeValue(ar, m_strTopologyName);
  }
}

// Turns the older pair into angle and percentage, with 5 as the middle. Without inversion, peak 2
// gives 90 degrees and peak 8 gives 270, both with 60 percent. With inversion a peak below 5 gives
// 180 degrees, and a higher one leaves the angle alone.
void CEleVect::ConvertOldShading(DWORD dwInverse, LONG nPeak) {
  m_backColor2 = m_attr.ForeColor();
  if (dwInverse == 0) {
    SetFillAngleDegrees(nPeak < 5 ? 90 : 270);
  } else if (nPeak < 5) {
    SetFillAngleDegrees(180);
  }
  m_nFillPercent = static_cast<SHORT>(nPeak < 5 ? (5.0f - nPeak) / 5.0f * 100.0f : (nPeak - 5.0f) / 5.0f * 100.0f);
  const BYTE byKind = m_attr.Kind();
  if (byKind == VECT_KIND_CIRCLE || byKind == VECT_KIND_DXF_SEGMENT) {
    m_nConvertedFill = 2;
    // Zero percent makes GetShadePeak return the middle, 5.
    m_nFillPercent = 0;
  } else if (byKind == VECT_KIND_ROUNDRECT || byKind == VECT_KIND_POLYGON) {
    m_nConvertedFill = 3;
  }
}

// True within 45 degrees of 0 or 180; the limits 45, 135, 225 and 315 themselves give FALSE.
BOOL CEleVect::GetShadeDirection() const {
  const SHORT a = GetFillAngleDegrees();
  return a < 45 || a > 315 || (a > 135 && a < 225);
}

// Reverses ConvertOldShading: 60 percent is 3 steps from the middle, so 90 degrees gives 2 and 270
// degrees gives 8. Percentages from 0 to 100 yield peaks from 0 to 10.
int CEleVect::GetShadePeak() const {
  const SHORT a = GetFillAngleDegrees();
  const auto nPeak = static_cast<int>(m_nFillPercent * 5.0f / 100.0f);
  return (a > 45 && a < 225 ? -nPeak : nPeak) + 5;
}

void CEleVect::SetParentElement(CEleObj* pParent) {
  CEleRect::SetParentElement(pParent);
  // A parent that is no CEleRect leaves the symbol id as it was, which is ELE_NO_SYMBOL after
  // construction.
  if (auto* pRect = dynamic_cast<CEleRect*>(pParent)) m_attr.SetSymbolId(static_cast<WORD>(pRect->GetSymbolNumber()));
}

// Room that line and ends need around the shape. Width 2 doubled by feed mode 3 gives 4, matching
// GetTopologyFeedStyle; an end with factor 1.5 adds 2 * 4 * 1.5 = 12, for 16 in all.
int CEleVect::GetDrawMargin() {
  const int nWidth = m_attr.LineWidth();
  int m = nWidth;
  if (m_bTopology && m_nTopologyFeedMode == 3) m *= 2;
  if (m_bEndA || m_bEndB) m += static_cast<int>(std::ceil(nWidth * 4 * m_fEndFactor));
  return m;
}

void CEleVect::SetBackColor(COLORREF color) {
  m_attr.SetBackColor(color);
  // The one flag governs foreground, background and second colour, so clearing it here ends
  // palette translation for all three.
  m_attr.SetPaletteFlag(0);
}

void CEleVect::SetBackColor2(COLORREF color) {
  m_backColor2 = color;
  m_attr.SetPaletteFlag(0);
}

void CEleVect::SetForeColor(COLORREF color) {
  m_attr.SetForeColor(color);
  m_attr.SetPaletteFlag(0);
}

// The engine's colour takes precedence over the element's dynamics. With bStrict only the engine
// may answer, which lets GetTopologyColors tell whether it really supplied a colour.
BOOL CEleVect::GetVectLineColor(COLORREF& color, BOOL bStrict) {
  CALCEngine* pEngine = GetLineColouring();
  if (m_pTopologyLink != nullptr && pEngine != nullptr && pEngine->GetLineColor(m_pTopologyLink, color, bStrict))
    return TRUE;
  return bStrict ? FALSE : GetDynLineColor(color);
}

BOOL CEleVect::GetVectFillColor(COLORREF& color, BOOL bStrict) {
  CALCEngine* pEngine = GetLineColouring();
  if (m_pTopologyLink != nullptr && pEngine != nullptr && pEngine->GetFillColor(m_pTopologyLink, color, bStrict))
    return TRUE;
  return bStrict ? FALSE : GetDynFillColor(color);
}

// At most one of the two markings applies, because the second is tried only if the first returns
// FALSE; m_nFeedMarkingFirst sets the order.
BOOL CEleVect::GetTopologyStyle(COLORREF& line, int& nWidth, BOOL& bTwoColors, COLORREF* pLine2, COLORREF& fill,
                                COLORREF* pFill2) {
  if (!m_bTopology || m_pTopologyLink == nullptr) return FALSE;
  if (m_nFeedMarkingFirst == 1)
    return GetTopologyFeedStyle(line, nWidth, fill) || GetTopologyColors(line, bTwoColors, pLine2, fill, pFill2);
  return GetTopologyColors(line, bTwoColors, pLine2, fill, pFill2) || GetTopologyFeedStyle(line, nWidth, fill);
}

BOOL CEleVect::GetTopologyColors(COLORREF&, BOOL& bTwoColors, COLORREF* pLine2, COLORREF&, COLORREF* pFill2) {
  if (m_pTopologyLink == nullptr || m_nTopologyColorMode != 1) return FALSE;
  BOOL bFound = FALSE;
  // Line and fill are queried separately, so one success is enough for two colours and does not
  // stop the other query.
  if (pLine2 != nullptr && GetVectLineColor(*pLine2, TRUE)) bFound = bTwoColors = TRUE;
  if (pFill2 != nullptr && GetVectFillColor(*pFill2, TRUE)) bFound = bTwoColors = TRUE;
  return bFound;
}

BOOL CEleVect::GetTopologyFeedStyle(COLORREF& line, int& nWidth, COLORREF& fill) {
  CALCEngine* pEngine = GetLineColouring();
  // Feed marking needs more than one source on the link.
  if (m_pTopologyLink == nullptr || pEngine == nullptr || pEngine->GetSourceCount(m_pTopologyLink) <= 1) return FALSE;
  if (m_nTopologyFeedMode == 2) {
    line = Lightened(line);
    fill = Lightened(fill);
    return TRUE;
  }
  if (m_nTopologyFeedMode != 3) return FALSE;
  nWidth *= 2;
  return TRUE;
}

COLORREF CEleVect::Lightened(COLORREF color) const {
  WORD wHue = 0, wLuminance = 0, wSaturation = 0;
  RGBtoHLS(GetRGBValue(GetProjekt(), color), wHue, wLuminance, wSaturation);
  // Hue and saturation stay, while luminance is compressed and raised: 40 becomes 190 and 120
  // becomes 210.
  return HLStoRGB(wHue, static_cast<WORD>(wLuminance / 4 + 180), wSaturation);
}

BOOL CEleVect::DrawFrame(CDC* pDC, CRect rect) { return m_dwFrameMode == 0 ? FALSE : CEleRect::DrawFrame(pDC, rect); }

// Each stage may overwrite the one before: own colour, palette, the parent's dynamics, then the
// engine or the element's own dynamics.
COLORREF CEleVect::ResolveLineColor() {
  COLORREF line = m_attr.ForeColor();
  CProjekt* pProjekt = GetProjekt();
  if (m_attr.PaletteFlag() != 0 && pProjekt != nullptr) line = pProjekt->GetStandardColor(line);
  if (m_pParent != nullptr) m_pParent->GetDynLineColor(line);
  GetVectLineColor(line, FALSE);
  return line;
}

COLORREF CEleVect::ResolveFillColor() {
  COLORREF fill = m_attr.BackColor();
  CProjekt* pProjekt = GetProjekt();
  if (m_attr.PaletteFlag() != 0 && pProjekt != nullptr) fill = pProjekt->GetStandardColor(fill);
  if (m_pParent != nullptr) m_pParent->GetDynFillColor(fill);
  GetVectFillColor(fill, FALSE);
  return fill;
}

void CEleVect::GetPaintColors(COLORREF& fill, COLORREF& fill2, COLORREF& line) {
  CProjekt* pProjekt = GetProjekt();
  fill = ResolveFillColor();
  fill2 = m_backColor2;
  if (m_attr.PaletteFlag() != 0 && pProjekt != nullptr) fill2 = pProjekt->GetStandardColor(fill2);
  GetDynFillColor2(fill2);
  line = ResolveLineColor();
  fill = GetRGBValue(pProjekt, fill);
  fill2 = GetRGBValue(pProjekt, fill2);
  line = GetRGBValue(pProjekt, line);
  // Comes last because the derived second colour is lightened from the fill after it has been
  // resolved and converted to RGB.
  if ((fill2 & VECT_COLOR_DERIVED) != 0) fill2 = LightenColor(fill);
}

// Widens the rectangle by about half the line on each side. Width 3 moves left and top by 1 and
// right and bottom by 2, including one pixel for the exclusive edge.
void CEleVect::DrawFrameAround(CDC* pDC, CRect shape) {
  const int nWidth = m_attr.LineWidth();
  shape.left -= static_cast<int>((nWidth + 0.5) / 2);
  shape.top -= static_cast<int>((nWidth + 0.5) / 2);
  shape.right += static_cast<int>((nWidth - 0.5) / 2) + 1;
  shape.bottom += static_cast<int>((nWidth - 0.5) / 2) + 1;
  DrawFrame(pDC, shape);
}

// Stores or loads a separate version with subversion 1 and returns it for the caller's own checks.
QV_CVersion CEleVect::SerializeShapeTag(CArchive& ar) {
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(1, pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  return version;
}

void CEleVect::Draw(CDC* pDC, BOOL) {
  const int nWidth = m_attr.LineWidth();
  CRect r;
  GetRect(r, TRUE, FALSE, TRUE);
  r.NormalizeRect();
  // A plain rectangle without project effects takes its frame directly at the edge, without
  // allowance for line width. The frame is drawn before the shape, which then paints over it.
  if (m_attr.Kind() != VECT_KIND_RECTANGLE || GetProjectEffectsFlag()) {
    DrawFrameAround(pDC, r);
  } else {
    DrawFrame(pDC, CRect(r.left, r.top, r.right + 1, r.bottom + 1));
  }
  COLORREF fill = 0, fill2 = 0, line = 0;
  GetPaintColors(fill, fill2, line);
  CRect r2;
  // Fetched afresh because r was normalized for the frame; the shape functions get the rectangle
  // as GetRect returns it.
  GetRect(r2, TRUE, FALSE, TRUE);
  const BYTE byLine = m_attr.LineStyle(), byFill = m_attr.FillStyle();
  switch (m_attr.Kind()) {
    case VECT_KIND_RECTANGLE:
      // Rounded corners need both radii nonzero and no shading; a shaded rectangle is drawn with
      // square corners.
      if (!m_bShaded && m_defaultRadius.x != 0 && m_defaultRadius.y != 0) {
        const CPoint corner = GetCornerRadius(0, &r2);
        DrawVectRoundRect(pDC, r2, line, byLine, nWidth, fill, byFill, CSize(corner.x, corner.y));
      } else {
        DrawVectRect(pDC, r2, m_bShaded, GetShadeDirection(), GetShadePeak(), m_nStartLum, m_nPeakLum, line, byLine,
                     nWidth, fill, byFill);
      }
      break;
    case VECT_KIND_CIRCLE:
      DrawVectEllipse(pDC, r2, m_bShaded, m_nStartLum, m_nPeakLum, line, byLine, nWidth, fill, byFill);
      break;
    case VECT_KIND_ANGLE:
      DrawVectAngle(pDC, r2, GetShadeDirection(), GetShadePeak(), m_nStartLum, m_nPeakLum, fill);
      break;
    default:
      break;
  }
}

/*
 * Draws and operates a push button with a shaded or plain face, a picture for each of its two
 * states and up to two labels, including the keys of an on-screen keyboard. Loading converts older
 * records to the current fields; connecting then applies the user rights, loads the pictures and
 * fits the size, in that order. Button down and up switch the look before the base class handles
 * the click. DrawFace picks the shaded or the plain path and writes the label on top, while
 * GetLabel works out the caption from the stored texts or the keyboard state.
 */
#include "vynor/Dynele32/EleBut.h"

#include <algorithm>
#include <cmath>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Version.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/App/Vynor.h"
#include "vynor/MainFrame/KeyboardKeys.h"
#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/MainFrame/QV_Palette.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleBut, CEleVer, 0)

namespace {

constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr COLORREF kWhite = 0xFFFFFF;

// DrawShadingSteps has cases for 0 to 3 only, so styles 5 to 7 are mapped to 0 or 1 by
// PlainShading after loading, except on ellipses.
BOOL IsOldShading(WORD wShading) { return wShading >= 5 && wShading <= 7; }

// The face style an older reader expects for the styles 5 to 7.
WORD PlainShading(SHORT nFillPercent) { return nFillPercent >= 50 ? 1 : 0; }

// The luminance of a shading step, truncated.
WORD Luminance(float fValue) { return static_cast<WORD>(std::max(0.0f, fValue)); }

}  // namespace

CEleBut::CEleBut() { m_backColor2 = 0x08000000; }

void CEleBut::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_BUT_SUBVERSION);
  CEleVer::Serialize(ar);
  for (CString* pText : {&m_strLabel1, &m_strLabel2, &m_strLabelPressed, &m_strKeyText1, &m_strKeyText2})
    vyn::SerializeValue(ar, *pText);
  if (ar.IsStoring()) {
    // Works on copies, because a record for an older version needs a shape and shading that the
    // live button must not take over.
    WORD wShape = m_wShape, wShading = m_wShading;
    if (!version.IstVersion(6500, 12) && m_defaultRadius != CPoint(0, 0)) wShape = BUT_ROUNDED;
    if (!version.IstVersion(6500, 11) && wShape != BUT_ELLIPSE && IsOldShading(wShading))
      wShading = PlainShading(m_nFillPercent);
    ar << wShape << m_nShadingReversed << m_nBorder3D << wShading;
  } else if (version.IstVersion(6203, 9)) {
    // Records before 6203, 9 lack these four values; ConvertLoaded fills them in.
    ar >> m_wShape >> m_nShadingReversed >> m_nBorder3D >> m_wShading;
  }
  // The same version test governs writing and reading, so both sides agree on whether these fields
  // are in the record.
  if (version.IstVersion(6500, 10)) {
    vyn::SerializeValue(ar, m_strImageFile[0]);
    vyn::SerializeValue(ar, m_strImageFile[1]);
    vyn::SerializeValue(ar, m_nAnimate);
  }
  if (version.IstVersion(6500, 12)) {
    vyn::SerializeValue(ar, m_nExtraColor);
    vyn::SerializeValue(ar, m_byExtraByte);
  }
  if (ar.IsLoading()) ConvertLoaded(version);
}

// The steps run from the oldest version to the newest, and each may rely on fields set by the one
// before. It must run after the whole record is read, since it uses colours, shape and fill
// percentage.
void CEleBut::ConvertLoaded(const QV_CVersion& version) {
  if (!version.IstVersion(6203, 9)) {
    m_wShape = BUT_RECTANGLE;
    m_nShadingReversed = 0;
    m_nBorder3D = 1;
    m_wShading = BUT_SHADING_FLAT;
  }
  if (!version.IstVersion(6500, 11)) {
    m_backColor2 = LightenColor(GetRGBValue(GetProjekt(), m_backColor)) | 0x08000000;
    // Expresses the old styles as fill values: style 1 becomes 100 percent at 270 degrees, style 0
    // becomes 0 percent at 90. The last line of this method turns style 5 back into 1 or 0 from
    // that percentage.
    if (m_wShape != BUT_ELLIPSE && (m_wShading == 0 || m_wShading == 1)) {
      m_nFillPercent = m_wShading == 1 ? 100 : 0;
      SetFillAngleDegrees(m_wShading == 1 ? 270 : 90);
      m_wShading = 5;
    }
  }
  if (!version.IstVersion(6500, 12)) {
    m_bRadiiRelative = FALSE;
    // Rounding is held as a corner radius on a rectangle; Serialize derives BUT_ROUNDED from a
    // nonzero radius again when it writes an older record.
    if (m_wShape == BUT_ROUNDED) {
      m_wShape = BUT_RECTANGLE;
      m_defaultRadius = CPoint(20, 20);
    }
  }
  // Has to stay last, because the 6500, 11 step can set style 5. A fill of 50 percent gives style
  // 1 and 49 gives style 0.
  if (m_wShape != BUT_ELLIPSE && IsOldShading(m_wShading)) m_wShading = PlainShading(m_nFillPercent);
}

BOOL CEleBut::ConnectVariables() {
  if (!CEleVer::ConnectVariables()) return FALSE;
  ApplyRights();
  LoadPictures();
  // FitSize measures the pictures, so it has to follow LoadPictures.
  if ((m_wFlags & ELEBUT_FIXED_SIZE) == 0) FitSize();
  return TRUE;
}

void CEleBut::ApplyRights() {
  // A button configured as hidden stays hidden whatever rights the user has.
  if (!m_bInitialShown) {
    m_bShown = FALSE;
    return;
  }
  // Starts from the full state each time, so a button that was disabled or hidden for one user
  // comes back when the rights allow it. OnNotify calls this again for code 0x473.
  m_bShown = TRUE;
  m_bEnabled = TRUE;
  CUserRights& rights = CUserRights::Get();
  if (rights.GetLogTemp(GetProjekt()) != 0 || rights.CheckAuthorization(GetProjekt(), m_wPasswordLevel, FALSE)) return;
  // Reaction 1 leaves the button visible but disabled, 2 hides it, and other values leave it
  // usable.
  switch (rights.GetDisReaktion(GetProjekt())) {
    case 1:
      m_bEnabled = FALSE;
      break;
    case 2:
      m_bShown = FALSE;
      break;
    default:
      break;
  }
}

void CEleBut::LoadPictures() {
  CSingleLock lock(&m_imageLock, TRUE);
  for (int i = 0; i < 2; ++i)
    if (m_pImage[i] == nullptr) m_pImage[i] = LoadElementPicture(GetProjekt(), m_strImageFile[i]);
}

void CEleBut::FitSize() {
  // With neither picture loaded, the configured size stays.
  if (m_pImage[0] == nullptr && m_pImage[1] == nullptr) return;
  m_stateRects.Fit(*this, m_pImage[0], m_pImage[1], IsShownPressed() ? 1 : 0);
}

BOOL CEleBut::PrepareClose() {
  CSingleLock lock(&m_imageLock, TRUE);
  // The loop variable is a reference, so the release works on the member pointer and not on a
  // copy.
  for (QV_CImage*& pImage : m_pImage) ReleaseElementPicture(GetProjekt(), pImage);
  return TRUE;
}

BOOL CEleBut::DrawFrame(CDC* pDC, CRect rect) {
  if (m_dwFrameMode == 0) return FALSE;
  return CEleVer::DrawFrame(pDC, rect);
}

void CEleBut::UpdateFromDynamics() {
  if (const auto* pAnimate = static_cast<CDynamicAnimate*>(FindDynamic(RUNTIME_CLASS(CDynamicAnimate))))
    m_nAnimate = pAnimate->m_nValue >= 1 ? 1 : 0;
}

void CEleBut::ShowPressedLook(BOOL bPressed) {
  CSingleLock lock(&m_imageLock, TRUE);
  // The animation starts over with each change of look, so the new state begins at its first
  // phase.
  m_nAnimationPhase = 0;
  if (m_stateRects.HasStates()) m_stateRects.Switch(*this, bPressed ? 1 : 0);
}

BOOL CEleBut::OnLButtonDown(UINT nFlags, CPoint point) {
  ShowPressedLook(TRUE);
  return CEleVer::OnLButtonDown(nFlags, point);
}

BOOL CEleBut::OnLButtonUp(UINT nFlags, CPoint point) {
  ShowPressedLook(FALSE);
  return CEleVer::OnLButtonUp(nFlags, point);
}

void CEleBut::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bAuthorizing || IsVariableMode()) {
    CEleVer::OnMouseMove(nFlags, point);
    return;
  }
  const BOOL bOver = HitTest(point, 0) != nullptr;
  if (bOver && m_bPressed) return;
  if (m_bPressed == bOver) return;
  m_bPressed = bOver;
  // The look follows IsShownPressed and not bOver, so that it agrees with the state the drawing
  // methods ask for.
  ShowPressedLook(IsShownPressed());
  Invalidate(TRUE);
}

void CEleBut::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  if (nCode == 0x473) {
    ApplyRights();
    Invalidate(FALSE);
  } else if (nCode == 0x51B) {
    Invalidate(FALSE);
  } else if (nCode == 0x4EE) {
    // Bit 1 of the argument concerns the font and bit 2 the pictures, so an argument of 3 handles
    // both. A label with an '@' is redrawn whatever the bits.
    const BOOL bTranslated = m_strLabel1.Find(u'@') >= 0 || m_strLabel2.Find(u'@') >= 0 || m_strLabelPressed.Find(u'@') >= 0;
    if (bTranslated || ((lArgument & 1) != 0 && m_wFontNumber != 0)) Invalidate(TRUE);
    if ((lArgument & 2) == 0 || (m_strImageFile[0].IsEmpty() && m_strImageFile[1].IsEmpty())) return;
    {
      CSingleLock lock(&m_imageLock, TRUE);
      m_nAnimationPhase = 0;
      // Reports the area of both states before the pictures are refreshed, since FitSize may then
      // change the rectangles and the old area would be lost.
      if (GetDocument() != nullptr) GetDocument()->AddUpdateRect(m_stateRects.GetUnion());
    }
    {
      CSingleLock lock(&m_imageLock, TRUE);
      for (int i = 0; i < 2; ++i) RefreshElementPicture(GetProjekt(), m_pImage[i], m_strImageFile[i]);
    }
    if ((m_wFlags & ELEBUT_FIXED_SIZE) == 0) FitSize();
    Invalidate(FALSE);
  }
}

BOOL CEleBut::HasTransparentFrame() {
  if (HasRoundedCorners() && (m_wFlags & ELEBUT_TRANSPARENT) == 0 && m_nBorder3D != 0 && GetProjectEffectsFlags())
    return TRUE;
  return CEleVer::HasTransparentFrame();
}

void CEleBut::SetText(const CString& text) {
  const int nBreak = text.Find(u'\n');
  // "Start\nPump" gives the labels "Start" and "Pump". Text without a line feed replaces the first
  // label and leaves the second as it was.
  m_strLabel1 = nBreak < 0 ? text : text.Left(nBreak);
  if (nBreak >= 0) m_strLabel2 = text.Mid(nBreak + 1);
  Invalidate(TRUE);
}

namespace {

// The modifier states of a keyboard screen as the key labels read them.
struct KeyModifiers {
  BOOL bShift;  // Shift differs from the Caps flag
  BOOL bAltGr;  // AltGr, or Alt and Ctrl
  BOOL bAlt;
  BOOL bCtrl;
};

KeyModifiers ModifiersOf(const CKeyboardWnd& keyboard) {
  const CVynor* pApp = CVynor::Get();
  const BOOL bCaps = pApp != nullptr && pApp->GetCapsFlag();
  // Caps and Shift cancel each other: with Caps on, holding Shift gives the unshifted labels.
  return {keyboard.GetShift() != bCaps, keyboard.GetAltGr() || (keyboard.GetAlt() && keyboard.GetCtrl()),
          keyboard.GetAlt(), keyboard.GetCtrl()};
}

// The caption of the key (scan code = element id - 53503) in the screen's keyboard layout. The
// US characters the layouts give have no AltGr characters: control characters show nothing.
CString AutomaticKeyLabel(const CKeyboardWnd& keyboard, DWORD dwId) {
  // The first key id gives scan code 1, not 0.
  const UINT nScan = dwId - (ID_KEYBOARD_KEY_FIRST - 1);
  // The low word of a keyboard layout handle is its language identifier.
  const UINT nKey = ScanCodeToVirtualKey(nScan, LOWORD(reinterpret_cast<std::uintptr_t>(keyboard.GetLayout())));
  const KeyModifiers m = ModifiersOf(keyboard);
  CString label;
  WCHAR ch = 0;
  // Combinations without a branch, such as Alt alone or Shift with AltGr, leave the label empty.
  if (!m.bShift && m.bAltGr) {
    ch = GetKeyLabelChar(nKey, nScan, FALSE, TRUE, TRUE);
    if (ch < 0x20) ch = 0;
  } else if (m.bShift && !m.bAltGr && !m.bAlt && !m.bCtrl) {
    ch = GetKeyLabelChar(nKey, nScan, TRUE, FALSE, FALSE);
  } else if (!m.bAltGr && !m.bAlt && m.bCtrl) {
    // The Ctrl character itself is only tested for existence; the label shows the shifted
    // character after a caret, so the C key reads "^C".
    if (GetKeyLabelChar(nKey, nScan, FALSE, TRUE, FALSE) != 0)
      label.Format(u"^%c", GetKeyLabelChar(nKey, nScan, TRUE, FALSE, FALSE));
    return label;
  } else if (!m.bShift && !m.bAltGr && !m.bAlt && !m.bCtrl) {
    ch = GetKeyLabelChar(nKey, nScan, FALSE, FALSE, FALSE);
  }
  if (ch != 0) label = CString(ch);
  return label;
}

// The piece of a key text: the text before the nth line feed (from 1); the last piece of the
// second line is the whole rest.
CString KeyTextPiece(const CString& text, int nPiece, BOOL bRestForLast) {
  // From "q\nQ\n^Q\n@\n1" the pieces 1 to 4 are "q", "Q", "^Q" and "@", and the final 1 belongs to
  // no piece. A piece without its closing line feed comes back empty, except when the rest is
  // asked for.
  int nStart = 0;
  for (int n = 1; n < nPiece; ++n) {
    const int nFeed = text.Find(u'\n', nStart);
    if (nFeed < 0) return CString();
    nStart = nFeed + 1;
  }
  if (bRestForLast && nPiece == 4) return text.Mid(nStart);
  const int nFeed = text.Find(u'\n', nStart);
  return nFeed < 0 ? CString() : text.Mid(nStart, nFeed - nStart);
}

}  // namespace

CString CEleBut::GetLabel(int nLine) {
  CString label;
  TranslateText(label, nLine == 0 ? m_strLabel1 : m_strLabel2);
  const auto* pKeyboard = dynamic_cast<const CKeyboardWnd*>(GetView());
  // Four line feeds and a closing 1 are 5 characters with no text in them, so that length still
  // counts as having no key text.
  if (pKeyboard == nullptr || m_strKeyText1.GetLength() <= 5) return label;
  const CBildDoc* pDoc = GetDocument();
  // Every keyboard screen labels its keys itself.
  const BOOL bAutomatic = pDoc != nullptr && pDoc->m_ScreenRecord.dwWordE == BILD_TYPE_KEYBOARD;
  if (bAutomatic) {
    // Just the first line is generated; the second keeps its stored label.
    if (nLine == 0) label = AutomaticKeyLabel(*pKeyboard, GetId());
  } else if (m_strKeyText1.GetLength() > 4 && m_strKeyText1.Right(1) == u"1") {
    const KeyModifiers m = ModifiersOf(*pKeyboard);
    // Piece 1 is the plain key, 2 Shift, 3 Ctrl and 4 AltGr. Other combinations keep 0 and show a
    // blank key.
    int nPiece = 0;
    if (!m.bShift && m.bAltGr)
      nPiece = 4;
    else if (m.bShift && !m.bAltGr && !m.bAlt && !m.bCtrl)
      nPiece = 2;
    else if (!m.bAltGr && !m.bAlt && m.bCtrl)
      nPiece = 3;
    else if (!m.bShift && !m.bAltGr && !m.bAlt && !m.bCtrl)
      nPiece = 1;
    label.Empty();
    if (nPiece != 0) TranslateText(label, KeyTextPiece(nLine == 0 ? m_strKeyText1 : m_strKeyText2, nPiece, nLine == 1));
  }
  // Text drawing takes a single ampersand as the mark for an underlined character, so it is
  // doubled to appear on the key.
  label.Replace(u"&", u"&&");
  return label;
}

BOOL CEleBut::HasPressedOffset() {
  if (!IsVariableMode()) return m_bPressed;
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr) return FALSE;
  double dValue = 0.0;
  pVariable->GetValue(dValue, 0);
  // The value is cut to a whole number first, so 0.9 counts as off and -1 as on. With an own state
  // set, m_dwCurrentValue decides instead.
  const BOOL bOn = m_dwOwnState != 0 ? m_dwCurrentValue != 0 : std::trunc(dValue) != 0.0;
  return bOn || IsShownPressed();
}

void CEleBut::Draw(CDC* pDC, BOOL bAlone) {
  // A transparent button has no filled face to cover its previous drawing, so when drawn alone it
  // lays down the screen colour first, or light grey without a document.
  if ((m_wFlags & ELEBUT_TRANSPARENT) != 0 && bAlone) {
    CRect area;
    GetRect(area, TRUE, FALSE, TRUE);
    const COLORREF back =
        GetDocument() != nullptr ? GetRGBValue(GetProjekt(), GetDocument()->m_ScreenRecord.backgroundColor) : kLightGrey;
    pDC->FillSolidRect(area, back);
  }
  CEleDyn::Draw(pDC, bAlone);
  DrawButtonFace(pDC, bAlone);
  DrawFocusFrame(pDC);
  CRect marker = m_rect;
  marker.NormalizeRect();
  if (m_wShape == BUT_ROUNDED) {
    // Pulls the marker in from the rounded corner by a fifth of the shorter side: 10 pixels on a
    // 200 by 50 button. On an ellipse it moves to just right of the top centre, where the shape
    // has its upper edge.
    marker.right -= 20 * std::min(marker.Width(), marker.Height()) / 100;
  } else if (m_wShape == BUT_ELLIPSE) {
    marker.right = marker.left + marker.Width() / 2 + 4;
    marker.top += 2;
  }
  DrawElementOutline(pDC);
  DrawStatusMarker(pDC, &marker, 0xFFFFFFFF);
}

void CEleBut::DrawFace(CDC* pDC) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  const CEleFontScope font(pDC, *this);
  // These colours remain for a button that cannot be operated. DrawEmbossed and DrawTwoLabels rely
  // on the white text colour for the offset copy under the grey text.
  COLORREF face = kLightGrey, text = kWhite;
  if (IsOperable()) {
    face = m_backColor;
    text = m_foreColor;
    GetDynFillColor(face);
    GetDynLineColor(text);
    face = GetRGBValue(GetProjekt(), face);
    text = GetRGBValue(GetProjekt(), text);
  }
  // A picture for the shown state forces the plain path, because the shaded path draws no picture.
  if (GetProjectEffectsFlag() && GetImage(IsShownPressed()) == nullptr) {
    DrawShadedFace(pDC, rect, face);
  } else {
    DrawPlainFace(pDC, rect, face);
  }
  const COLORREF oldColor = pDC->SetTextColor(text);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  if (GetLabel(1).IsEmpty()) {
    DrawLabel(pDC, GetLabel(0), rect);
  } else {
    DrawTwoLabels(pDC, rect);
  }
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(nOldMode);
  DrawLockMarker(pDC, nullptr);
}

void CEleBut::DrawPlainFace(CDC* pDC, CRect rect, COLORREF face) {
  rect.NormalizeRect();
  const bool bTransparent = (m_wFlags & ELEBUT_TRANSPARENT) != 0;
  CPen pen(PS_SOLID, 1, face);
  CBrush brush(face);
  CPen* pOldPen = pDC->SelectObject(&pen);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  if (!bTransparent) pDC->Rectangle(rect);
  // The picture goes over the face and under the border, so the border stays visible at the edges.
  DrawPicture(pDC, rect);
  // Rectangle leaves out the right and bottom edges, so the reduced rectangle names the last
  // painted column and row.
  --rect.right;
  --rect.bottom;
  if (!bTransparent) {
    RECT border = rect;
    const BOOL bPressed = IsShownPressed();
    DrawBorder3D(0, pDC->GetSafeHdc(), &border, bPressed ? 1 : 0, bPressed ? 1 : 3);
  }
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
}

void CEleBut::DrawPicture(CDC* pDC, const CRect& rect) {
  const int nState = IsShownPressed() ? 1 : 0;
  if (m_strImageFile[nState].IsEmpty()) return;
  CSingleLock lock(&m_imageLock, TRUE);
  QV_CImage* pImage = m_pImage[nState];
  if (pImage == nullptr) return;
  CRect target = rect;
  if ((m_wFlags & ELEBUT_FIXED_SIZE) != 0) target.OffsetRect(-1, -1);
  pImage->Draw(pDC, target, 0, SRCCOPY);
}

void CEleBut::DrawShadedFace(CDC* pDC, CRect rect, COLORREF face) {
  rect.NormalizeRect();
  const int r = 20 * std::min(rect.Width(), rect.Height()) / 100;
  WORD wHue = 0, wLum = 0, wSat = 0;
  RGBtoHLS(face, wHue, wLum, wSat);
  // For a face luminance of 120 the light tone gets 200 and the dark one 60. The light value
  // exceeds the face for luminances below 240.
  const COLORREF light = HLStoRGB(wHue, static_cast<WORD>(wLum / 3 + 160), wSat);
  const COLORREF dark = HLStoRGB(wHue, static_cast<WORD>(wLum / 2), wSat);
  CPen pen(PS_SOLID, 1, dark);
  CBrush brush(face);
  CPen* pOldPen = pDC->SelectObject(&pen);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  if (IsShownPressed() || m_wShading == BUT_SHADING_FLAT) {
    if (m_wShape == BUT_RECTANGLE) {
      pDC->FillSolidRect(rect, face);
    } else if (m_wShape == BUT_ELLIPSE) {
      pDC->Ellipse(rect);
    } else {
      pDC->RoundRect(rect, CPoint(r, r));
    }
  } else {
    DrawShadingSteps(pDC, rect, face, r);
  }
  // The outline comes last, so that the shading steps cannot paint over it.
  DrawShadedOutline(pDC, rect, light, dark, r);
  // Pen and brush are destroyed on return and must not be selected in the device context by then.
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
}

void CEleBut::DrawShadingSteps(CDC* pDC, CRect rect, COLORREF face, int r) {
  WORD wHue = 0, wLum = 0, wSat = 0;
  RGBtoHLS(face, wHue, wLum, wSat);
  // L is the luminance of the face and Ll that of the light tone; the cases below blend between
  // the two.
  const float L = wLum, Ll = static_cast<float>(wLum / 3 + 160);
  const bool bReversed = m_nShadingReversed != 0;
  int nCornerHeight = r;
  const auto step = [&](const CRect& area, COLORREF color) {
    if (m_wShape != BUT_ROUNDED) {
      pDC->FillSolidRect(area, color);
      return;
    }
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->RoundRect(area, CPoint(r, nCornerHeight));
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
  };
  const auto shade = [&](float fLum) { return HLStoRGB(wHue, Luminance(fLum), wSat); };
  switch (m_wShading) {
    case 0: {
      // Each step repaints the remaining area one row smaller at top and bottom, so the earlier
      // colours survive as edge rows. With height 40, L 120 and Ll 200 there are 20 steps, from
      // 196 at the edge to 120 in the middle; reversed, from 124 to 200. A height below 2 runs no
      // step, so n is never a zero divisor.
      const int n = rect.Height() / 2;
      for (int i = 1; i <= n; ++i) {
        step(rect, shade(bReversed ? L + i * (Ll - L) / n : Ll - i * (Ll - L) / n));
        if (nCornerHeight > 0) --nCornerHeight;
        ++rect.top;
        --rect.bottom;
      }
      break;
    }
    case 1: {
      step(rect, face);
      rect.DeflateRect(1, 1);
      const int h = rect.Height();
      // The area shrinks from the bottom, which puts the face tone at the lower edge and the light
      // tone above, or the other way round when reversed. The top r rows keep the last colour. If
      // h is not larger than r the loop does not run, which also avoids the division by zero.
      for (int i = 0; i < h - r; ++i) {
        step(rect, shade(bReversed ? Ll - i * (Ll - L) / (h - r) : L + i * (Ll - L) / (h - r)));
        --rect.bottom;
      }
      break;
    }
    case 2: {
      step(rect, face);
      const int d = rect.Height() / 2;
      // Only one half is shaded and the other keeps the plain face. The moving edge starts at the
      // outer side, so the tone brightens towards the middle of the button in both directions.
      CRect half = bReversed ? CRect(rect.left + 1, rect.top + d, rect.right - 1, rect.bottom - 1)
                             : CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - d);
      const int h = half.Height();
      for (int i = 0; i < h; ++i) {
        step(half, shade(L + i * (Ll - L) / h));
        if (bReversed) {
          --half.bottom;
        } else {
          ++half.top;
        }
      }
      break;
    }
    case 3: {
      pDC->Ellipse(rect);
      // The highlight lies midway between face and light tone: luminance 120 gives (120 + 40 +
      // 160) / 2 = 160.
      const COLORREF highlight = HLStoRGB(wHue, static_cast<WORD>((wLum + wLum / 3 + 160) / 2), wSat);
      const int w = rect.Width(), h = rect.Height();
      // On a 100 by 50 button the spot starts 20 from the left and 2 from the top and is 60 wide
      // and 16 high; reversed, it sits 2 above the bottom.
      CRect spot(rect.left + w / 5, rect.top + h / 25, 0, 0);
      spot.right = spot.left + 3 * w / 5;
      spot.bottom = spot.top + h / 3;
      if (bReversed) {
        spot.bottom = rect.bottom - h / 25;
        spot.top = spot.bottom - h / 3;
      }
      CPen pen(PS_SOLID, 1, highlight);
      CBrush brush(highlight);
      CPen* pOldPen = pDC->SelectObject(&pen);
      CBrush* pOldBrush = pDC->SelectObject(&brush);
      pDC->Ellipse(spot);
      pDC->SelectObject(pOldPen);
      pDC->SelectObject(pOldBrush);
      break;
    }
    default:
      break;
  }
}

void CEleBut::DrawShadedOutline(CDC* pDC, CRect rect, COLORREF light, COLORREF dark, int r) {
  // The hollow brush lets the shapes below draw their outline with the caller's pen without
  // covering the face already painted.
  CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(HOLLOW_BRUSH));
  RECT border = rect;
  const int nStyle = IsShownPressed() ? 1 : 0;
  if (m_wShape == BUT_ELLIPSE) {
    pDC->Ellipse(rect);
  } else if (m_nBorder3D != 0) {
    const int nRadius = m_wShape == BUT_ROUNDED ? r : 0;
    DrawRoundBorder3D(0, pDC->GetSafeHdc(), &border, nRadius, nRadius, light, dark, nStyle, 3);
  } else if (m_wShape == BUT_ROUNDED) {
    pDC->RoundRect(rect, CPoint(r, r));
  } else {
    pDC->Rectangle(rect);
  }
  pDC->SelectObject(pOldBrush);
}

void CEleBut::DrawEmbossed(CDC* pDC, const CString& text, CRect rect, UINT nFormat, UINT nVAlign, int nBreak) {
  CRect shadow = rect;
  shadow.OffsetRect(1, 1);
  // The offset copy uses the current text colour and must come first, so that the grey text lies
  // on top of it.
  DrawTextLinebreak(pDC, text, shadow, nFormat, nVAlign, nBreak);
  const COLORREF old = pDC->SetTextColor(BUT_EMBOSS_GREY);
  DrawTextLinebreak(pDC, text, rect, nFormat, nVAlign, nBreak);
  pDC->SetTextColor(old);
}

void CEleBut::DrawLabel(CDC* pDC, const CString& text, const CRect& rect) {
  CRect area = rect;
  area.DeflateRect(3, 3);
  CString label = text;
  if (HasPressedOffset()) {
    area.OffsetRect(2, 2);
    // An empty pressed label keeps the normal text, which then just shifts by two pixels.
    if (!m_strLabelPressed.IsEmpty()) TranslateText(label, m_strLabelPressed);
  }
  const WORD wAlign = m_wFlags2;
  // An alignment of 0x2A, for example, means left (0x02), top (0x08) and line breaks on (0x20).
  // Both bits of a pair set, or neither, means centred.
  const UINT nFormat = (wAlign & 0x06) == 0x02 ? DT_LEFT : (wAlign & 0x06) == 0x04 ? DT_RIGHT : DT_CENTER;
  const UINT nVAlign = (wAlign & 0x18) == 0x08 ? DT_TOP : (wAlign & 0x18) == 0x10 ? DT_BOTTOM : DT_VCENTER;
  const int nBreak = (wAlign & 0x20) != 0;
  if (!IsOperable()) {
    DrawEmbossed(pDC, label, area, nFormat, nVAlign, nBreak);
  } else {
    DrawTextLinebreak(pDC, label, area, nFormat, nVAlign, nBreak);
  }
}

void CEleBut::DrawTwoLabels(CDC* pDC, const CRect& rect) {
  CRect area = rect;
  const auto draw = [&](const CString& line) {
    if (IsOperable()) {
      CRect target = area;
      pDC->DrawText(line, target, DT_CENTER | DT_SINGLELINE);
      return;
    }
    CRect shadow = area;
    shadow.left += 1;
    shadow.top += 1;
    pDC->DrawText(line, shadow, DT_CENTER | DT_SINGLELINE);
    pDC->SetTextColor(BUT_EMBOSS_GREY);
    CRect target = area;
    pDC->DrawText(line, target, DT_CENTER | DT_SINGLELINE);
    // Back to white, because the second line's offset copy takes the current text colour.
    pDC->SetTextColor(kWhite);
  };
  const CString line0 = GetLabel(0);
  const int h0 = pDC->GetTextExtent(line0).cy;
  const int nFree = rect.Height() - (2 * h0 + 1);
  // Centres two lines with a one pixel gap: height 40 and line height 16 leave 7 free pixels, so
  // the text starts 3 lower. If the lines do not fit, the offset is negative and the next line
  // places them 2 below the top edge instead.
  area.top += nFree >= 0 ? nFree / 2 : -((-nFree + 1) / 2);
  if (area.top < rect.top) area.top = rect.top + 2;
  if (HasPressedOffset()) {
    area.left += 2;
    area.top += 2;
  }
  draw(line0);
  const CString line1 = GetLabel(1);
  // Both labels use the same font, so the height of the second serves as the step past the first.
  area.top += pDC->GetTextExtent(line1).cy + 1;
  draw(line1);
}

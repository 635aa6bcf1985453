#include "vynor/Dynele32/EleVectTxt.h"

#include "platform/text.h"
#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"

IMPLEMENT_SERIAL(CEleVectTxt, CEleVect, 0)

namespace {

constexpr WORD kTextSubVersion = 1;
constexpr UINT kLanguageSwitch = 0x4EE;
// Bit of the project's display flags that hides static texts.
constexpr WORD kHideVectorTexts = 0x0008;
constexpr BYTE kQualityClearType = 5;
constexpr BYTE kQualityDraft = 1;

}  // namespace

CEleVectTxt::CEleVectTxt() = default;

void CEleVectTxt::Serialize(CArchive& ar) {
  CEleVect::Serialize(ar);
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(kTextSubVersion,
                      pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  vyn::SerializeValue(ar, m_strText);
  vyn::SerializeValue(ar, m_bProjectFont);
  vyn::SerializeValue(ar, m_dwProjectFontNumber);
  SerializeFont(ar);
}

void CEleVectTxt::SerializeFont(CArchive& ar) {
  const QV_ViewWorld* pMapping = m_pDoc != nullptr ? m_pDoc->GetMapping() : nullptr;
  if (ar.IsStoring()) {
    POINT size = {m_font.lfWidth, m_font.lfHeight};
    if (pMapping != nullptr) c_funktionToGlobal(pMapping, 1, &size);
    ar << size.y << size.x << m_font.lfEscapement << m_font.lfOrientation << m_font.lfWeight;
    ar << m_font.lfItalic << m_font.lfUnderline << m_font.lfStrikeOut << m_font.lfCharSet << m_font.lfOutPrecision
       << m_font.lfClipPrecision << m_font.lfQuality << m_font.lfPitchAndFamily;
    // The face name in 8 bits, cut to the field's 31 characters and its terminator.
    BYTE face[VECT_TEXT_FACE_BYTES] = {};
    for (int i = 0; i < VECT_TEXT_FACE_BYTES - 1 && m_font.lfFaceName[i] != 0; ++i) {
      const int c = vyn::AnsiFromChar(m_font.lfFaceName[i]);
      face[i] = static_cast<BYTE>(c != 0 ? c : '?');
    }
    ar.Write(face, sizeof face);
    return;
  }
  ar >> m_font.lfHeight >> m_font.lfWidth >> m_font.lfEscapement >> m_font.lfOrientation >> m_font.lfWeight;
  ar >> m_font.lfItalic >> m_font.lfUnderline >> m_font.lfStrikeOut >> m_font.lfCharSet >> m_font.lfOutPrecision >>
      m_font.lfClipPrecision >> m_font.lfQuality >> m_font.lfPitchAndFamily;
  BYTE face[VECT_TEXT_FACE_BYTES] = {};
  if (ar.Read(face, sizeof face) != sizeof face)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  std::fill(std::begin(m_font.lfFaceName), std::end(m_font.lfFaceName), u'\0');
  for (int i = 0; i < VECT_TEXT_FACE_BYTES - 1 && face[i] != 0; ++i) m_font.lfFaceName[i] = vyn::CharFromAnsi(face[i]);
  if (pMapping != nullptr) {
    POINT size = {m_font.lfWidth, m_font.lfHeight};
    c_funktionToClient(pMapping, 1, &size);
    m_font.lfWidth = size.x;
    m_font.lfHeight = size.y;
  }
}

void CEleVectTxt::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  CEleVect::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  m_font.lfWidth = static_cast<LONG>(FunktionRound(m_font.lfWidth * dFactorX));
  m_font.lfHeight = static_cast<LONG>(FunktionRound(m_font.lfHeight * dFactorY));
}

UINT CEleVectTxt::RotationAnchor(UINT nDegrees) {
  if (nDegrees >= 1 && nDegrees <= 90) return DT_BOTTOM;
  if (nDegrees >= 91 && nDegrees <= 270) return DT_RIGHT | DT_BOTTOM;
  if (nDegrees >= 271 && nDegrees <= 360) return DT_RIGHT;
  return 0;
}

void CEleVectTxt::Draw(CDC* pDC, BOOL) {
  CRect frame;
  GetRect(frame, TRUE, FALSE, TRUE);
  if (m_wFrameWidth == 1) {
    --frame.right;
    --frame.bottom;
  }
  DrawFrame(pDC, frame);
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt != nullptr && (pProjekt->GetDisplayFlags() & kHideVectorTexts) != 0) return;
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  rect.NormalizeRect();
  // A project font is borrowed from the project's font list; an unknown number draws in the
  // current font.
  CFont font;
  HFONT hFont = nullptr;
  if (!m_bProjectFont) {
    LOGFONT description = m_font;
    description.lfQuality = pProjekt != nullptr && pProjekt->IsClearTypeFlag() ? kQualityClearType : kQualityDraft;
    font.CreateFontIndirect(&description);
    hFont = static_cast<HFONT>(font.GetSafeHandle());
  } else if (CSchriften* pFonts = pProjekt != nullptr ? pProjekt->GetSchriften() : nullptr) {
    hFont = pFonts->GetFontHandle(static_cast<WORD>(m_dwProjectFontNumber));
  }
  const HGDIOBJ hOldFont = hFont != nullptr ? ::SelectObject(pDC->GetSafeHdc(), hFont) : nullptr;
  const COLORREF oldText = pDC->SetTextColor(GetRGBValue(pProjekt, ResolveLineColor()));
  if (m_attr.FillFlag() != 0) pDC->FillSolidRect(&rect, GetRGBValue(pProjekt, ResolveFillColor()));
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const CString text = pProjekt != nullptr ? pProjekt->Translate(m_strText) : m_strText;
  const UINT nEscapement = static_cast<UINT>(m_font.lfEscapement / 10);
  if ((nEscapement == 0 && m_font.lfOrientation / 10 == 0) || m_bProjectFont) {
    const BYTE byStyle = m_attr.LineStyle();
    const UINT nAlign = (byStyle & 0x0F) == 4 ? DT_RIGHT : (byStyle & 0x0F) == 8 ? DT_CENTER : DT_LEFT;
    const WORD wVertical = m_attr.LineWidth();
    const UINT nVertical = wVertical == 0 ? DT_VCENTER : wVertical == 2 ? DT_TOP : DT_BOTTOM;
    DrawTextLinebreak(pDC, text, rect, nAlign, nVertical, (byStyle & 0x20) != 0);
  } else {
    pDC->DrawText(text, &rect, DT_SINGLELINE | RotationAnchor(nEscapement));
  }
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldText);
  if (hOldFont != nullptr) ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}

void CEleVectTxt::OnNotify(UINT nCode, LPARAM lFirst, LPARAM) {
  if (nCode != kLanguageSwitch) return;
  if (m_strText.Find(u'@') >= 0 || (lFirst != 0 && m_dwProjectFontNumber != 0)) Invalidate(FALSE);
}

/*
 * Shows one variable as text and, where the command mode allows it, opens an input field over that
 * text on a click. GetShownText chooses text and colour, and DrawText puts them into m_textRect. A
 * full Draw sets that rectangle, and both the short redraw and the input field reuse it. The input
 * field is created on the first click that needs it and then kept.
 */
#include "vynor/Dynele32/EleText.h"

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleValueText.h"
#include "vynor/Listen/ValueInputEdit.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleText, CEleDyn, 0)

namespace {

BOOL HoldsString(CVariableRT* pVariable) { return pVariable != nullptr && W::IsString(pVariable->GetDataType()); }

// Both bits must be set before a click opens the input field.
constexpr BYTE kTextInputMode = 0x03;
constexpr WORD kNoTextInput = 0x0100;
// The longest text typed into the element.
constexpr WORD kInputLength = 255;

}  // namespace

CEleText::CEleText() = default;

CEleText::~CEleText() = default;

void CEleText::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_TEXT_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_strText);
  vyn::SerializeValue(ar, m_strText2);
  // The fields must be read in the order they were written. Where the version lacks this one,
  // loading sets TRUE, so the state colour applies.
  if (version.IstVersion(6500, 7)) {
    SerializeBoolByte(ar, m_bUseStateColor);
  } else if (ar.IsLoading()) {
    m_bUseStateColor = TRUE;
  }
  if (version.IstVersion(6500, 8)) SerializeBoolByte(ar, m_bShowStringValue);
}

BOOL CEleText::ConnectVariables() {
  // The element works with exactly one variable: a second link or a missing first variable refuses
  // the connection.
  if (GetLinks().GetSize() >= 2 || GetVariable(0) == nullptr) return FALSE;
  return CEleDyn::ConnectVariables();
}

void CEleText::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  if (nCode == 1139 || nCode == 1307) {
    if (nCode == 1139 && m_pInput != nullptr) m_pInput->CheckEditTime();
    Invalidate(FALSE);
  } else if (nCode == 1262) {
    // A string variable is repainted only if the argument is not 0 and a font number is set.
    if (HoldsString(GetVariable(0)) && (lArgument == 0 || m_wFontNumber == 0)) return;
    Invalidate(TRUE);
  }
}

BOOL CEleText::OnLButtonUp(UINT nFlags, CPoint point) {
  if ((m_byCommandMode & kTextInputMode) != kTextInputMode || (m_wFlags & kNoTextInput) != 0) {
    CEleDyn::OnLButtonUp(nFlags, point);
    return TRUE;
  }
  if (m_nLockWord != 0 || !IsOperable() || HitTest(point, 0) == nullptr) return FALSE;
  if (m_pInput == nullptr) m_pInput = std::make_unique<CValueInputEdit>(GetProjekt(), kInputLength);
  m_pInput->SetProjekt(GetProjekt());
  // An existing window means that the input is already open, so a second click does not start it
  // again.
  if (m_pInput->GetSafeHwnd() != nullptr || !EleTokenAllows(*this, GetVariable(0))) return FALSE;
  // Before the first drawing there is no text rectangle yet. The same two calls as in Draw set it
  // here, against a memory DC so that nothing appears on the screen.
  if (m_textRect.IsRectEmpty()) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    GetRect(m_textRect, TRUE, FALSE, TRUE);
    DrawBackground(&memory, m_textRect);
  }
  // Only the copy is scaled to the view's zoom, with fractions cut off: 33 at 1.5 becomes 49.
  // m_textRect stays in element coordinates for the next drawing.
  CRect place = m_textRect;
  float fX = 1.0f, fY = 1.0f;
  if (CBildView* pView = GetView(); pView != nullptr && pView->GetZoom(fX, fY))
    place.SetRect(static_cast<int>(place.left * fX), static_cast<int>(place.top * fY),
                  static_cast<int>(place.right * fX), static_cast<int>(place.bottom * fY));
  return m_pInput->Prepare(this, place) && m_pInput->Open();
}

BOOL CEleText::GetShownText(CString& text, COLORREF& color) {
  CVariableRT* pVariable = GetVariable(0);
  if (EleValueTextHidden(*this, pVariable)) return FALSE;
  color = m_foreColor;
  if (HoldsString(pVariable) && m_bShowStringValue) {
    pVariable->GetValueText(text, 0);
  } else {
    // Starts as TRUE so that the configured text is also used when there is no runtime project to
    // ask for a state text.
    BOOL bNotFound = TRUE;
    if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt())) {
      const LONG stateColor =
          pProjekt->GetVarStateLook(static_cast<LONG>(m_foreColor), pVariable, nullptr, &bNotFound, nullptr, &text);
      if (m_bUseStateColor) color = static_cast<COLORREF>(stateColor);
    }
    if (bNotFound) TranslateText(text, m_strText);
  }
  // Comes last, so a dynamic line colour wins over both the foreground and the state colour.
  GetDynLineColor(color);
  return TRUE;
}

void CEleText::Draw(CDC* pDC, BOOL bAlone) {
  // The short redraw needs a text rectangle from an earlier full drawing. It fills just that area,
  // which also removes the old text, and leaves background and outline alone.
  if (m_dwLockObjectId == 0 && bAlone && m_textRect.Width() != 0) {
    COLORREF back = m_backColor;
    GetDynFillColor(back);
    pDC->FillSolidRect(m_textRect, GetRGBValue(GetProjekt(), back));
    DrawText(pDC);
  } else {
    CEleDyn::Draw(pDC, bAlone);
    GetRect(m_textRect, TRUE, FALSE, TRUE);
    DrawBackground(pDC, m_textRect);
    DrawText(pDC);
    DrawElementOutline(pDC);
  }
  DrawLockMarker(pDC, nullptr);
  DrawFocusFrame(pDC);
  DrawStatusMarker(pDC, m_textRect.IsRectEmpty() ? nullptr : &m_textRect, 0xFFFFFFFF);
}

void CEleText::DrawText(CDC* pDC) {
  CString text;
  COLORREF color = 0;
  if (!GetShownText(text, color)) return;
  const CEleFontScope font(pDC, *this);
  const COLORREF oldColor = pDC->SetTextColor(GetRGBValue(GetProjekt(), color));
  const COLORREF oldBack = pDC->SetBkColor(GetRGBValue(GetProjekt(), m_backColor));
  // Transparent mode keeps the background drawn before; DT_NOPREFIX below shows an ampersand as a
  // character instead of underlining the next letter.
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  DrawTextLinebreak(pDC, text, m_textRect, EleHorizontalLayout(m_wFlags2) | DT_NOPREFIX,
                    EleVerticalLayout(m_wFlags2), (m_wFlags2 & ELETEXT_WORD_WRAP) != 0);
  pDC->SetBkMode(nOldMode);
  pDC->SetBkColor(oldBack);
  pDC->SetTextColor(oldColor);
}

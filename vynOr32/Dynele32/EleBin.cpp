/*
 * Colours, hides and blinks a symbol according to the state of one linked variable, and can draw
 * the text of that state itself. ConnectVariables looks up the symbol, and OnNewValue then fetches
 * colour and visibility from the project and hands them on. The text is not kept: DrawStateText
 * looks the state up again at each drawing. The symbol pointer may stay null after a successful
 * connection, so its users test it first.
 */
#include "vynor/Dynele32/EleBin.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleBin, CEleDyn, 0)

namespace {

// Without a document the phase counts as on, so a blinking element stays visible.
BOOL IsBlinkOff(CBildDoc* pDoc) { return pDoc != nullptr && pDoc->GetViewBlinkPhase() == 0; }

}  // namespace

void CEleBin::Serialize(CArchive& ar) {
  SerializeEleVersion(ar, *this, ELE_BIN_SUBVERSION);
  CEleDyn::Serialize(ar);
}

BOOL CEleBin::ConnectVariables() {
  if (GetLinks().GetSize() > 1 || GetVariable(0) == nullptr) return FALSE;
  if (!CEleDyn::ConnectVariables()) {
    qv_ErrorLog(ELEBIN_SOURCE, 121, ELE_CONNECT_FAILED_TEXT);
    return FALSE;
  }
  m_pSymbol = GetDocument() != nullptr ? GetDocument()->FindSymbolById(static_cast<WORD>(m_nShortE)) : nullptr;
  if (m_pSymbol != nullptr) {
    m_pSymbol->MarkSymbolDirty();
  } else {
    // A missing symbol is logged but does not fail the connection, since the element can still
    // draw its state text.
    qv_ErrorLog(ELEBIN_SOURCE, 130, ELE_NO_SYMBOL_TEXT);
  }
  return TRUE;
}

void CEleBin::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  if (pVariable == nullptr || pVariable != GetVariable(0)) return;
  // bNotFound starts as TRUE, so with a project that is not a CProjektRT the symbol gets null
  // colour pointers and stays visible.
  BOOL bVisible = TRUE, bNotFound = TRUE;
  COLORREF color = m_foreColor;
  if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt()))
    color = static_cast<COLORREF>(
        pProjekt->GetVarStateLook(static_cast<LONG>(m_foreColor), pVariable, &bVisible, &bNotFound, nullptr, nullptr));
  if (m_pSymbol != nullptr) {
    if (bNotFound) {
      m_pSymbol->SetSymbolColors(nullptr, nullptr, bVisible);
    } else if ((m_wFlags & ELEBIN_LINES_ONLY) != 0) {
      m_pSymbol->SetSymbolColors(&color, nullptr, bVisible);
    } else {
      m_pSymbol->SetSymbolColors(&color, &color, bVisible);
    }
    m_pSymbol->Invalidate(TRUE);
  }
  if ((m_wFlags & ELEBIN_STATE_TEXT) != 0) Invalidate(TRUE);
}

void CEleBin::OnBlinkPhase() {
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable != nullptr && pVariable->IsBlinking()) {
    if (m_pSymbol != nullptr) {
      m_pSymbol->SetVisible(!IsBlinkOff(GetDocument()));
      m_pSymbol->Invalidate(TRUE);
    }
    if ((m_wFlags & ELEBIN_STATE_TEXT) != 0) Invalidate(TRUE);
  }
  CEleDyn::OnBlinkPhase();
}

void CEleBin::OnBlink() {
  if (m_pSymbol != nullptr) {
    // Shows the symbol again in case the last blink phase left it hidden.
    m_pSymbol->SetVisible(TRUE);
    m_pSymbol->Invalidate(TRUE);
  }
  if ((m_wFlags & ELEBIN_STATE_TEXT) != 0) Invalidate(TRUE);
}

void CEleBin::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  if (nCode == 0x473 || nCode == 0x51B) {
    Invalidate(FALSE);
  } else if (nCode == 0x4EE && ((m_wFlags & ELEBIN_STATE_TEXT) != 0 || (lArgument != 0 && m_wFontNumber != 0))) {
    Invalidate(TRUE);
  }
}

void CEleBin::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  if ((m_wFlags & ELEBIN_STATE_TEXT) != 0) {
    CRect rect;
    GetRect(rect, TRUE, FALSE, TRUE);
    if (bAlone && GetDocument() != nullptr) {
      CRect area = rect;
      // FillSolidRect leaves out the right and bottom edges, so the area grows by one pixel to
      // cover them.
      ++area.right;
      ++area.bottom;
      pDC->FillSolidRect(area, GetRGBValue(GetProjekt(), GetDocument()->m_ScreenRecord.backgroundColor));
    }
    DrawStateText(pDC, rect);
    DrawLockMarker(pDC, nullptr);
    DrawStatusMarker(pDC, nullptr, 0xFFFFFFFF);
  }
  DrawFocusFrame(pDC);
  DrawElementOutline(pDC);
}

void CEleBin::DrawStateText(CDC* pDC, const CRect& rect) {
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr || (pVariable->IsBlinking() && IsBlinkOff(GetDocument())) || !pVariable->HasValue()) return;
  CString text;
  COLORREF color = m_foreColor;
  if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt()))
    color = static_cast<COLORREF>(
        pProjekt->GetVarStateLook(static_cast<LONG>(m_foreColor), pVariable, nullptr, nullptr, nullptr, &text));
  // Dynamics work on the project colour, so they have their turn before GetRGBValue resolves it
  // for the device context.
  GetDynLineColor(color);
  const CEleFontScope font(pDC, *this);
  const COLORREF oldColor = pDC->SetTextColor(GetRGBValue(GetProjekt(), color));
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  CRect area = rect;
  pDC->DrawText(text, area, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The caller goes on drawing markers and frames with this device context, so mode and colour are
  // put back.
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);
}

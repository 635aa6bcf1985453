/*
 * Shows one of several states as picture, text or coloured symbol, and lets the user write the
 * variable of link 0 by mouse. Each link pairs a variable with a state; Evaluate picks the first
 * link whose variable equals its state's value and keeps it in m_nStateIndex, where -1 means no
 * match and selects the "Low" attributes of state 0. OnNewValue holds evaluation back until all
 * variables have a value, then Refresh marks the area and Draw paints from the stored index.
 * Picture slot 0 holds the low picture, slot 1 that of the matched state; m_pictureLock guards
 * their exchange.
 */
#include "vynor/Dynele32/EleMult.h"

#include <algorithm>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Dynele32/EleBin.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleMult, CEleDyn, 0)

namespace {

// The variable's value as the states compare it: its value as an unsigned 32-bit number.
DWORD StateValue(CVariableRT* pVariable) {
  double dValue = 0.0;
  pVariable->GetRawValue(dValue, 0);
  return EleToDword(dValue);
}

DWORD StatusOf(CVariableRT* pVariable) { return static_cast<DWORD>(pVariable->GetWert()->GetStatus()); }

}  // namespace

// At runtime a button still held down gets its release value written first, so that a mode 2 or 3
// write does not stay pressed when the element goes away.
CEleMult::~CEleMult() {
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME) ReleaseWrite();
  CSingleLock lock(&m_pictureLock, TRUE);
  for (QV_CImage*& pPicture : m_pPictures) ReleaseElementPicture(GetProjekt(), pPicture);
}

void CEleMult::Serialize(CArchive& ar) {
  SerializeEleVersion(ar, *this, ELE_MULT_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_wBlinkMode);
  vyn::SerializeValue(ar, m_wOperationMode);
}

// Falls back to state 0 if none matches; callers must check m_nStateIndex themselves to choose
// between Low and High attributes.
CDynEleVarMulti* CEleMult::GetShownState() const { return GetState(m_nStateIndex >= 0 ? m_nStateIndex : 0); }

// Without a document there is no dark phase.
BOOL CEleMult::IsDarkPhase() const { return GetDocument() != nullptr && GetDocument()->GetViewBlinkPhase() == 0; }

// The key comes from the state of the last link, and is registered only if that link's variable is
// marked InOut and the element can be operated. m_posHotKey keeps a second call from registering
// it twice.
void CEleMult::RegisterHotkey() {
  CTastenListe* pHotkeys = CVynor::GetHotkeyList();
  const int nLast = static_cast<int>(GetLinks().GetSize()) - 1;
  CDynEleVarMulti* pLast = GetState(nLast);
  CVariableRT* pVariable = GetVariable(nLast);
  if (pHotkeys == nullptr || pLast == nullptr || pVariable == nullptr || m_posHotKey != nullptr) return;
  if (!pVariable->GetInOut() || m_wOperationMode == 0) return;
  m_posHotKey = pHotkeys->AddElementHotkey(static_cast<WORD>(pLast->m_nKeyFlags3), pLast->m_dwKeyFlags2, this);
}

// A missing variable or a failed base class makes the connection fail, while a missing picture or
// symbol is only logged. The hotkey is registered after the base class has connected.
BOOL CEleMult::ConnectVariables() {
  for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i)
    if (GetVariable(static_cast<int>(i)) == nullptr) return FALSE;
  if (!CEleDyn::ConnectVariables()) {
    qv_ErrorLog(ELEMULT_SOURCE, 157, ELE_CONNECT_FAILED_TEXT);
    return FALSE;
  }
  RegisterHotkey();
  CDynEleVarMulti* pFirst = GetState(0);
  if (pFirst == nullptr) return FALSE;
  if (IsPictureMode() && !pFirst->m_strBitmapLow.IsEmpty()) {
    CString name = pFirst->m_strBitmapLow;
    name.MakeUpper();
    {
      // The lock ends with this block, before FitToPicture calls into the document and the parent
      // element.
      CSingleLock lock(&m_pictureLock, TRUE);
      m_pPictures[0] = LoadElementPicture(GetProjekt(), name);
    }
    if (m_pPictures[0] == nullptr) qv_ErrorLog(ELEMULT_SOURCE, 187, ELEMULT_NO_BITMAP_TEXT);
    // After a failed load this shrinks the element to an empty rectangle.
    if ((m_wFlags & ELEMULT_FIXED_SIZE) == 0) FitToPicture(0);
  } else if (pFirst->m_wSymbol < ELE_NO_SYMBOL) {
    m_pSymbolElement = GetDocument() != nullptr ? GetDocument()->FindSymbolById(pFirst->m_wSymbol) : nullptr;
    if (m_pSymbolElement == nullptr) {
      qv_ErrorLog(ELEMULT_SOURCE, 202, ELE_NO_SYMBOL_TEXT);
    } else {
      m_pSymbolElement->MarkSymbolDirty();
    }
  }
  m_wFlags |= ELEDYN_KEEP_VALUE;
  return TRUE;
}

void CEleMult::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  if (pVariable == nullptr) return;
  // One variable losing its value drops the whole element back to "no state" until all have values
  // again.
  if (!pVariable->HasValue()) {
    m_bValuesReady = FALSE;
    m_nStateIndex = -1;
    Refresh();
    return;
  }
  // The first evaluation is always followed by a refresh, even if Evaluate reports no change,
  // because Draw shows no state before m_bValuesReady is set.
  if (!m_bValuesReady) {
    for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i) {
      CVariableRT* pState = GetVariable(static_cast<int>(i));
      if (pState == nullptr || !pState->HasValue()) return;
    }
    m_bValuesReady = TRUE;
    Evaluate();
    Refresh();
    return;
  }
  if (Evaluate()) Refresh();
}

// Sets the shown state and returns whether the index or the variable's status has changed, so that
// the caller repaints only when needed. With the same value in two states, the lower link wins.
BOOL CEleMult::Evaluate() {
  for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i) {
    CDynEleVarMulti* pState = GetState(static_cast<int>(i));
    CVariableRT* pVariable = GetVariable(static_cast<int>(i));
    // Only the low 16 bits count: a value of 0x10001 matches a state value of 1.
    if (pState == nullptr || pVariable == nullptr || (StateValue(pVariable) & 0xFFFF) != (pState->m_dwValue & 0xFFFF))
      continue;
    const int nIndex = static_cast<int>(i);
    BOOL bChanged = nIndex != m_nStateIndex;
    // Loaded only when the index changes; a mere status change keeps the picture. The index moves
    // on even if loading fails.
    if (bChanged && IsPictureMode()) LoadStatePicture(nIndex);
    const DWORD dwStatus = StatusOf(pVariable);
    bChanged = bChanged || dwStatus != m_dwLastStatus;
    m_nStateIndex = nIndex;
    m_dwLastStatus = dwStatus;
    return bChanged;
  }
  // No state matches, so the status of the first variable stands in.
  CVariableRT* pFirst = GetVariable(0);
  const DWORD dwStatus = pFirst != nullptr ? StatusOf(pFirst) : 0;
  const BOOL bChanged = m_nStateIndex != -1 || dwStatus != m_dwLastStatus;
  // The low picture is already in slot 0 and only the size has to follow.
  if (bChanged && IsPictureMode() && (m_wFlags & ELEMULT_FIXED_SIZE) == 0) FitToPicture(0);
  m_nStateIndex = -1;
  m_dwLastStatus = dwStatus;
  return bChanged;
}

// Replaces slot 1. The old picture is released first, so after a failure the previous state's
// picture is not shown for the new one.
BOOL CEleMult::LoadStatePicture(int nState) {
  CDynEleVarMulti* pState = GetState(nState);
  {
    CSingleLock lock(&m_pictureLock, TRUE);
    ReleaseElementPicture(GetProjekt(), m_pPictures[1]);
    if (pState == nullptr) return FALSE;
    CString name = pState->m_strBitmapHigh;
    name.MakeUpper();
    m_pPictures[1] = LoadElementPicture(GetProjekt(), name);
    if (m_pPictures[1] == nullptr) return FALSE;
  }
  if ((m_wFlags & ELEMULT_FIXED_SIZE) == 0) FitToPicture(1);
  return TRUE;
}

// Gives the element the size of the picture in the slot, keeping its top left corner. Overlapping
// elements are notified with the old rectangle before the change and with the new one after it.
void CEleMult::FitToPicture(int nPicture) {
  CBildDoc* pDoc = GetDocument();
  CRect& rect = m_rect;
  QV_CImage* pPicture = m_pPictures[nPicture != 0 ? 1 : 0];
  if (pPicture == nullptr) {
    if (pDoc != nullptr) {
      // The area must be reported while rect still has its old size; afterwards it is empty.
      pDoc->AddUpdateRect(rect);
      pDoc->NotifyOverlapping(this, rect, FALSE);
    }
    rect.right = rect.left;
    rect.bottom = rect.top;
    return;
  }
  const CSize size = PictureSize(pPicture);
  if (size.cx != rect.Width() || size.cy != rect.Height()) {
    // From here on Refresh marks the largest area used instead of the current rectangle.
    m_bSizeUnchanged = FALSE;
    if (pDoc != nullptr) pDoc->NotifyOverlapping(this, rect, FALSE);
    if (size.cx != rect.Width()) rect.right = rect.left + size.cx;
    if (size.cy != rect.Height()) rect.bottom = rect.top + size.cy;
    if (pDoc != nullptr) pDoc->NotifyOverlapping(this, rect, TRUE);
    if (CEleObj* pParent = GetParentElement()) pParent->FixEmptyRect();
  }
  // Remembers the largest size so far. After a picture 100 wide, one 40 wide still gets 100
  // repainted, which clears the remains of the first.
  m_nMaxWidth = std::max(m_nMaxWidth, rect.Width());
  m_nMaxHeight = std::max(m_nMaxHeight, rect.Height());
}

// Adds the given rectangle and, if GetRect delivers one, the transformed rectangle, both widened
// by nMargin.
void CEleMult::AddArea(const CRect& rect, int nMargin) {
  if (GetDocument() == nullptr) return;
  CRect area = rect;
  // InflateRect would shrink a rectangle whose edges are swapped, so it is normalized first.
  area.NormalizeRect();
  area.InflateRect(nMargin, nMargin);
  GetDocument()->AddUpdateRect(area);
  CRect transformed;
  if (GetRect(transformed, FALSE, TRUE, TRUE)) {
    transformed.NormalizeRect();
    transformed.InflateRect(nMargin, nMargin);
    GetDocument()->AddUpdateRect(transformed);
  }
}

// Marks what must be repainted but draws nothing itself. Pictures and texts go through the update
// area; a symbol is a separate element that gets its new colour here and is then invalidated.
void CEleMult::Refresh() {
  CRect area;
  GetRect(area, TRUE, FALSE, TRUE);
  const int nMargin = GetInvalidateMargin();
  if ((m_wFlags & ELEMULT_TEXT_MODE) == 0 && (m_wFlags & ELEDYN_STATUS_MARKER) != 0) AddArea(area, nMargin);
  if (IsPictureMode() || IsTextMode()) {
    if (!m_bSizeUnchanged) {
      area.right = std::max(area.right, area.left + m_nMaxWidth);
      area.bottom = std::max(area.bottom, area.top + m_nMaxHeight);
      AddArea(area, nMargin);
    } else if (IsTextMode() || GetPicture(m_nStateIndex >= 0) != nullptr) {
      Invalidate(TRUE);
    } else {
      AddArea(area, nMargin);
    }
  }
  if (IsPictureMode() || m_pSymbolElement == nullptr) return;
  CDynEleVarMulti* pFirst = GetState(0);
  CDynEleVarMulti* pShown = GetShownState();
  if (pFirst == nullptr || pShown == nullptr) return;
  COLORREF color = m_nStateIndex < 0 ? pFirst->m_colorLow : pShown->m_colorHigh;
  // In the dark phase the symbol takes the background colour and so seems to vanish.
  if (m_bBlinkActive && IsDarkPhase()) color = m_backColor;
  // With ELEMULT_FILL_ONLY the second colour is passed as null instead of the state colour.
  m_pSymbolElement->SetSymbolColors(&color, (m_wFlags & ELEMULT_FILL_ONLY) != 0 ? nullptr : &color, TRUE);
  m_pSymbolElement->Invalidate(TRUE);
}

// With bit 0 of the blink mode set, a blinking variable at any link is enough; otherwise only that
// of the shown state counts, or link 0 if none matches.
BOOL CEleMult::BlinksNow() {
  if ((m_wBlinkMode & 1) != 0) {
    for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i)
      if (CVariableRT* pVariable = GetVariable(static_cast<int>(i)); pVariable != nullptr && pVariable->IsBlinking())
        return TRUE;
    return FALSE;
  }
  CVariableRT* pVariable = GetVariable(m_nStateIndex >= 0 ? m_nStateIndex : 0);
  return pVariable != nullptr && pVariable->IsBlinking();
}

void CEleMult::OnBlinkPhase() {
  if (!m_bValuesReady) return;
  const BOOL bBlinks = BlinksNow();
  // The phase after blinking ends still passes, because m_bBlinkActive is set; that last refresh
  // brings back the normal colours.
  if (!bBlinks && !m_bBlinkActive) return;
  m_bBlinkActive = bBlinks;
  Refresh();
}

// Only ends blinking, without waiting for the next phase; OnBlinkPhase starts it.
void CEleMult::OnBlink() {
  if (!m_bBlinkActive || BlinksNow()) return;
  m_bBlinkActive = FALSE;
  Refresh();
}

HCURSOR CEleMult::GetCursor() {
  if (GetVariable(0) == nullptr || m_wOperationMode == 0) return nullptr;
  return GetEleTypeTable().GetTypeCursor(12);
}

void CEleMult::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  if (nCode == 0x473 || nCode == 0x51B) {
    Invalidate(FALSE);
    return;
  }
  if (nCode == 0x311 && IsPictureMode()) {
    CSingleLock lock(&m_pictureLock, TRUE);
    return;
  }
  if (nCode != 0x4EE) return;
  const CDynEleVarMulti* pFirst = GetState(0);
  const BOOL bTranslated = (m_wFlags & ELEMULT_TEXT_MODE) != 0 && pFirst != nullptr &&
                           (pFirst->m_strStateTextLow.Find(u'@') >= 0 || pFirst->m_strStateTextHigh.Find(u'@') >= 0);
  if (bTranslated || (lArgument != 0 && m_wFontNumber != 0)) Invalidate(TRUE);
  if (IsPictureMode() && (lArgument & 2) != 0) {
    FitToPicture(m_nStateIndex >= 0 ? 1 : 0);
    Invalidate(TRUE);
  }
}

BOOL CEleMult::HandlesOwnRedraw() {
  if (IsPictureMode()) return TRUE;
  return !IsTextMode() && (m_wFlags & ELEDYN_STATUS_MARKER) != 0;
}

void CEleMult::Draw(CDC* pDC, BOOL bAlone) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  DrawFrame(pDC, rect);
  if (m_bValuesReady) {
    if (m_bBlinkActive && IsDarkPhase()) {
      // The screen colour is painted over the picture only when the element is drawn alone.
      if (IsPictureMode() && bAlone && GetDocument() != nullptr) {
        // FillSolidRect leaves out the right and bottom edge, so one pixel is added to cover them.
        CRect area(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        pDC->FillSolidRect(area, GetRGBValue(GetProjekt(), GetDocument()->m_ScreenRecord.backgroundColor));
      } else if (IsTextMode()) {
        DrawStateText(pDC, rect, TRUE);
      }
      DrawFocusFrame(pDC);
      // The dark phase leaves out the lock and status markers.
      return;
    }
    if (IsPictureMode()) {
      // Held while drawing, so that LoadStatePicture on another thread cannot release the picture
      // meanwhile.
      CSingleLock lock(&m_pictureLock, TRUE);
      if (QV_CImage* pPicture = GetPicture(m_nStateIndex >= 0)) pPicture->Draw(pDC, rect, 0, SRCCOPY);
    } else if (IsTextMode()) {
      DrawStateText(pDC, rect, FALSE);
    }
  }
  DrawLockMarker(pDC, nullptr);
  DrawStatusMarker(pDC, &rect, 0xFFFFFFFF);
  DrawFocusFrame(pDC);
}

void CEleMult::DrawStateText(CDC* pDC, const CRect& rect, BOOL bDark) {
  const CDynEleVarMulti* pFirst = GetState(0);
  const CDynEleVarMulti* pShown = GetShownState();
  if (pFirst == nullptr || pShown == nullptr) return;
  const bool bNone = m_nStateIndex < 0;
  // The screen colour is the default; the dark phase and then ELEMULT_STATE_BACKGROUND take
  // precedence over it.
  COLORREF back = GetDocument() != nullptr ? GetDocument()->m_ScreenRecord.backgroundColor : m_backColor;
  if (bDark) {
    back = m_backColor;
  } else if ((m_wFlags & ELEMULT_STATE_BACKGROUND) != 0) {
    back = bNone ? pFirst->m_bkColorLow : pShown->m_bkColorHigh;
  }
  pDC->FillSolidRect(rect, GetRGBValue(GetProjekt(), back));
  // In the dark phase the filled background alone hides the text.
  if (bDark) return;
  CString text;
  TranslateText(text, bNone ? pFirst->m_strStateTextLow : pShown->m_strStateTextHigh);
  const CEleFontScope font(pDC, *this);
  const COLORREF oldColor =
      pDC->SetTextColor(GetRGBValue(GetProjekt(), bNone ? pFirst->m_colorLow : pShown->m_colorHigh));
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  CRect area = rect;
  pDC->DrawText(text, area, DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);
}

// Mode 2 writes 1 on press and 0 on release, mode 3 the reverse; mode 1 toggles on release and
// asks for rights only then. A refused press clears m_bButtonDown, so that the release writes
// nothing.
BOOL CEleMult::OnLButtonDown(UINT, CPoint point) {
  if (m_bButtonDown) return TRUE;
  m_bButtonDown = TRUE;
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr || !pVariable->GetInOut()) {
    m_bButtonDown = FALSE;
    return FALSE;
  }
  if (m_wOperationMode == 0) return TRUE;
  // Earliest tick, in milliseconds, at which the release may act; OnLButtonUp waits for it, so a
  // short click still holds the value for that time.
  m_dwReleaseDeadline = GetTickCount() + static_cast<WORD>(m_nShortF);
  if (m_wOperationMode != 2 && m_wOperationMode != 3) return TRUE;
  if (!CUserRights::Get().CheckAuthorization(GetProjekt(), m_wPasswordLevel, TRUE) ||
      !EleTokenAllows(*this, pVariable)) {
    m_bButtonDown = FALSE;
    return FALSE;
  }
  return EleWriteSetValue(*this, m_wOperationMode == 2 ? 1.0 : 0.0, &point);
}

BOOL CEleMult::OnLButtonUp(UINT, CPoint point) {
  if (!m_bButtonDown) return FALSE;
  // Swallows a second button-up that arrives while the first is still waiting below.
  if (m_bReleasing) return TRUE;
  m_bReleasing = TRUE;
  // After a failed wait the method leaves without touching any member.
  if (!EleWaitUntil(*this, m_deleteWatch, m_dwReleaseDeadline)) return FALSE;
  m_bReleasing = FALSE;
  switch (m_wOperationMode) {
    case 1: {
      // Letting go outside the element cancels the toggle.
      if (HitTest(point, 0) == nullptr) {
        m_bButtonDown = FALSE;
        return FALSE;
      }
      CVariableRT* pVariable = GetVariable(0);
      CString signature;
      GetSignatureText(signature);
      if (pVariable == nullptr ||
          !CUserRights::Get().Authorize(GetProjekt(), GetView(),
                                        m_wPasswordLevel, IsSignatureRequired(), signature) ||
          !EleTokenAllows(*this, pVariable)) {
        m_bButtonDown = FALSE;
        return FALSE;
      }
      // Only the low byte decides: 0x100 counts as 0 and is followed by 1.
      const double dNew = (EleVariableDword(pVariable) & 0xFF) == 0 ? 1.0 : 0.0;
      m_bButtonDown = FALSE;
      return EleWriteSetValue(*this, dNew, &point);
    }
    case 2:
    case 3:
      // No hit test here: the release value is written even if the pointer has left the element.
      ReleaseWrite();
      return TRUE;
    default:
      return FALSE;
  }
}

// Writes the counterpart of the press once at most, as m_bButtonDown is cleared before the write.
// Rights are not asked again, so a press that was allowed can always be taken back.
void CEleMult::ReleaseWrite() {
  if (!m_bButtonDown) return;
  m_bButtonDown = FALSE;
  if (m_wOperationMode == 2 || m_wOperationMode == 3) EleWriteSetValue(*this, m_wOperationMode == 2 ? 0.0 : 1.0, nullptr);
}

BOOL CEleMult::OnRButtonDown(UINT nFlags, CPoint point) {
  if (HasMenuName()) return CEleDyn::OnRButtonDown(nFlags, point);
  if (CDynEleVarMulti* pShown = GetShownState()) ShowVariableStatus(pShown->GetVariableRT());
  return TRUE;
}

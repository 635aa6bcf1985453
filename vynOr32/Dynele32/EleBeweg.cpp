/*
 * Moves, zooms or rotates a symbol on the screen as the values of linked variables change. A link
 * record holds a raw value range, a target range and a kind; ConnectVariables finds the symbol and
 * turns the records into movement slots indexed by kind minus one. OnNewValue then passes matching
 * links to Move, which interpolates the value through the slot of that kind and calls the symbol.
 * Connecting has to come first, because Move returns early while the symbol is missing. Link
 * positions are stored in global coordinates and held in client coordinates when a mapping is at
 * hand.
 */
#include "vynor/Dynele32/EleBeweg.h"

#include <cfloat>
#include <cmath>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleBin.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CDynEleVarBeweg, CDynEleVar, 0)
IMPLEMENT_SERIAL(CEleBeweg, CEleDyn, 0)

namespace {

// The pair (start, start)-(end, end) through a conversion; kind 1 takes x, kind 2 y.
void ConvertPair(const QV_ViewWorld* pMapping, WORD wKind, LONG& nStart, LONG& nEnd,
                 void (*convert)(const QV_ViewWorld*, int, POINT*)) {
  POINT corners[2] = {{nStart, nStart}, {nEnd, nEnd}};
  convert(pMapping, 2, corners);
  nStart = wKind == MOVE_X ? corners[0].x : corners[0].y;
  nEnd = wKind == MOVE_X ? corners[1].x : corners[1].y;
}

// Values within DBL_EPSILON × max(1, |bound|) of a bound count as on it.
bool IsBelow(double a, double b) { return a < b - DBL_EPSILON * std::max(1.0, std::fabs(b)); }
// The slack grows with the bound, about 2.2e-16 for a bound of 1 and 2.2e-14 for 100, so rounding
// in a scaled limit does not push an end value out of range.
bool IsAbove(double a, double b) { return a > b + DBL_EPSILON * std::max(1.0, std::fabs(b)); }

// The pixel-based kinds move with the element's zoom.
LONG Zoomed(LONG nValue, double dFactor, int nOffset) { return static_cast<LONG>(nValue * dFactor + nOffset); }

}  // namespace

// Kind 0 lies below MOVE_X, so ConnectVariables and Move skip a link that has just been cleared.
void CDynEleVarBeweg::ClearFields() {
  m_dRawMin = m_dRawMax = 0.0;
  m_nPixelStart = m_nPixelEnd = 0;
  m_wMoveKind = 0;
}

// Linking to another variable discards the ranges and the kind, so they have to be set after this
// call.
void CDynEleVarBeweg::SetLink(const CProjektVariable& source) {
  CDynEleVar::SetLink(source);
  ClearFields();
}

void CDynEleVarBeweg::CopyFrom(const CProjektVariable& other) {
  CDynEleVar::CopyFrom(other);
  const auto* pOther = dynamic_cast<const CDynEleVarBeweg*>(&other);
  if (pOther == nullptr || pOther == this) return;
  m_dRawMin = pOther->m_dRawMin;
  m_dRawMax = pOther->m_dRawMax;
  m_nPixelStart = pOther->m_nPixelStart;
  m_nPixelEnd = pOther->m_nPixelEnd;
  m_wMoveKind = pOther->m_wMoveKind;
}

void CDynEleVarBeweg::Serialize(CArchive& ar) {
  CDynEleVar::Serialize(ar);
  QV_CVersion version(DYNELEVAR_BEWEG_SUBVERSION, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  const QV_ViewWorld* pMapping = ContextMapping(ar);
  // Holds only for storing: while loading, m_wMoveKind still has its value from before the read,
  // which is why the kind is tested again further down.
  const bool bPixelKind = m_wMoveKind == MOVE_X || m_wMoveKind == MOVE_Y;
  if (ar.IsStoring()) {
    // Converts copies, so that saving leaves the live link in client coordinates.
    LONG nStart = m_nPixelStart, nEnd = m_nPixelEnd;
    if (pMapping != nullptr && bPixelKind) ConvertPair(pMapping, m_wMoveKind, nStart, nEnd, c_funktionToGlobal);
    ar << m_dRawMin << m_dRawMax << nStart << nEnd << m_wMoveKind;
    return;
  }
  ar >> m_dRawMin >> m_dRawMax >> m_nPixelStart >> m_nPixelEnd >> m_wMoveKind;
  if (pMapping == nullptr) return;
  if (!version.IstVersion(6203, 2)) {
    // Older records kept the other coordinate of the moving axis.
    if (m_wMoveKind == MOVE_X) {
      // The number read is a global y. Its client value is reused as an x and converted back to a
      // global x, so the common conversion at the end can treat the record like a newer one.
      POINT point = {0, m_nPixelEnd};
      c_funktionToClient(pMapping, 1, &point);
      point.x = point.y;
      c_funktionToGlobal(pMapping, 1, &point);
      m_nPixelEnd = point.x;
    } else if (m_wMoveKind == MOVE_Y) {
      // For MOVE_Y it is the start that holds the other axis; the end is left as read.
      POINT point = {m_nPixelStart, 0};
      c_funktionToClient(pMapping, 1, &point);
      point.y = point.x;
      c_funktionToGlobal(pMapping, 1, &point);
      m_nPixelStart = point.y;
    }
  }
  if (m_wMoveKind == MOVE_X || m_wMoveKind == MOVE_Y)
    ConvertPair(pMapping, m_wMoveKind, m_nPixelStart, m_nPixelEnd, c_funktionToClient);
}

void CEleBeweg::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_BEWEG_SUBVERSION);
  CEleDyn::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_wReserved1 << m_wReserved2 << m_byXReference << m_byYReference << m_wSymbolNumber;
    ar.Write(m_byKindActive, sizeof m_byKindActive);
  } else {
    ar >> m_wReserved1 >> m_wReserved2 >> m_byXReference >> m_byYReference >> m_wSymbolNumber;
    ar.RequireBytes(sizeof m_byKindActive);
    ar.Read(m_byKindActive, sizeof m_byKindActive);
  }
}

void CEleBeweg::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  CEleDyn::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  for (int nKind = MOVE_X; nKind <= ZOOM_Y; ++nKind) {
    std::optional<Movement>& movement = m_movements[static_cast<std::size_t>(nKind - 1)];
    if (!movement) continue;
    const bool bX = nKind == MOVE_X || nKind == ZOOM_X;
    const double dFactor = bX ? dFactorX : dFactorY;
    const int nOffset = bX ? nOffsetX : nOffsetY;
    movement->nStart = Zoomed(movement->nStart, dFactor, nOffset);
    movement->nEnd = Zoomed(movement->nEnd, dFactor, nOffset);
    // The range is a difference and takes the factor without the offset: start 100, end 300,
    // factor 0.5 and offset 10 give 60, 160 and a range of 100.
    movement->nRange = static_cast<LONG>(movement->nRange * dFactor);
  }
}

BOOL CEleBeweg::ConnectVariables() {
  if (!CEleDyn::ConnectVariables()) {
    qv_ErrorLog(ELEBEWEG_SOURCE, 240, ELE_CONNECT_FAILED_TEXT);
    return FALSE;
  }
  if (m_pSymbol == nullptr) {
    m_pSymbol = GetDocument() != nullptr ? GetDocument()->FindSymbolById(m_wSymbolNumber) : nullptr;
    if (m_pSymbol == nullptr) {
      qv_ErrorLog(ELEBEWEG_SOURCE, 247, ELE_NO_SYMBOL_TEXT);
      return FALSE;
    }
    m_pSymbol->MarkSymbolDirty();
  }
  for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i) {
    CVariableRT* pVariable = GetVariable(static_cast<int>(i));
    if (pVariable == nullptr) return FALSE;
    const auto* pLink = dynamic_cast<CDynEleVarBeweg*>(GetDynEleVar(static_cast<int>(i)));
    if (pLink == nullptr || pLink->m_wMoveKind < MOVE_X || pLink->m_wMoveKind > ROTATE) continue;
    Movement movement;
    movement.nStart = pLink->m_nPixelStart;
    movement.nEnd = pLink->m_nPixelEnd;
    movement.nRange = movement.nEnd - movement.nStart;
    movement.dA = pVariable->RawToValue(pLink->m_dRawMin);
    movement.dB = pVariable->RawToValue(pLink->m_dRawMax);
    movement.dWidth = movement.dB - movement.dA;
    // Move divides by this width, so an empty value range fails the connection.
    if (movement.dWidth == 0.0) return FALSE;
    // There is one slot per kind: if two links share a kind, the later one replaces the range of
    // the earlier.
    m_movements[static_cast<std::size_t>(pLink->m_wMoveKind - 1)] = movement;
  }
  return TRUE;
}

void CEleBeweg::OnNewValue(CVariableRT* pVariable) {
  for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i)
    if (const auto* pLink = dynamic_cast<CDynEleVarBeweg*>(GetDynEleVar(static_cast<int>(i))))
      if (pVariable != nullptr && pLink->GetVariableRT() == pVariable) Move(*pLink, pVariable);
}

void CEleBeweg::Move(const CDynEleVarBeweg& link, CVariableRT* pVariable) {
  const WORD wKind = link.m_wMoveKind;
  if (wKind < MOVE_X || wKind > ROTATE || m_pSymbol == nullptr) return;
  if (m_byKindActive[wKind - 1] == 0) {
    m_pSymbol->RefreshSymbol();
    return;
  }
  const std::optional<Movement>& movement = GetMovement(wKind);
  if (!movement) return;
  double v = 0.0;
  pVariable->GetValue(v, 0);
  const double a = movement->dA, b = movement->dB;
  // The limits may run downwards, as from 100 to 0, so the test depends on their order. A value
  // outside is dropped, not clamped, and the symbol keeps its last position.
  if (a < b ? (IsBelow(v, a) || IsAbove(v, b)) : (IsAbove(v, a) || IsBelow(v, b))) return;
  // With limits 0 to 100, start 50 and range 200, a value of 25 gives 50 and then position 100.
  // Falling limits work too, because the difference and the width are both negative.
  LONG p = static_cast<LONG>((v - a) / movement->dWidth * movement->nRange);
  if (wKind != ROTATE) p += movement->nStart;
  switch (wKind) {
    case MOVE_X:
      m_pSymbol->SymbolMoveX(p, m_byXReference);
      break;
    case MOVE_Y:
      m_pSymbol->SymbolMoveY(p, m_byYReference);
      break;
    case ZOOM_X:
      m_pSymbol->SymbolZoomX(p, m_byXReference);
      break;
    case ZOOM_Y:
      m_pSymbol->SymbolZoomY(p, m_byYReference);
      break;
    default:
      m_pSymbol->SymbolRotate(p, m_byXReference + 256 * m_byYReference);
      break;
  }
}

void CEleBeweg::OnBlinkPhase() {
  // Each screen's drawing thread has its own guard against the symbol calling back.
  thread_local bool bInside = false;
  // The flag is shared by the elements of this class on one thread, so a nested call on a
  // different element ends here as well.
  if (bInside || m_pSymbol == nullptr) return;
  bInside = true;
  m_pSymbol->OnBlinkPhase();
  bInside = false;
}

BOOL CEleBeweg::IsInputRT() {
  for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i)
    if (const auto* pLink = dynamic_cast<CDynEleVarBeweg*>(GetDynEleVar(static_cast<int>(i))))
      if (pLink->m_wMoveKind == ROTATE) return TRUE;
  return FALSE;
}

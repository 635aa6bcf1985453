/*
 * Ties a polyline on a screen to a variable and recolours it from packed state words.
 * ConnectVariables computes the area, looks up the attached symbols and registers the element with
 * the topology services; SetTopState then unpacks the words into colours and widths and asks for a
 * redraw. Draw takes the same lock as SetTopState and paints nothing until the start countdown is
 * 0, which a state, the timer or the lack of a variable brings about. The strand splits the words
 * into halfwords instead and also moves its ends.
 */
#include "vynor/Energy/TopEleLeitung.h"

#include <algorithm>
#include <cmath>

#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Energy/TopologyServices.h"
#include "vynor/Screens/BildDoc.h"

IMPLEMENT_SERIAL(CTopEleLeitung, CEleDyn, 0)
IMPLEMENT_SERIAL(CTopEleStrang, CTopEleLeitung, 0)

namespace {

BYTE ByteOf(DWORD dwWord, int k) { return static_cast<BYTE>(dwWord >> (8 * k)); }

// Halfword h of the state: 0 and 1 are w0, 2 and 3 w1, 4 and 5 w2, 6 and 7 the extra word.
WORD HalfwordOf(const DWORD (&words)[4], int h) { return static_cast<WORD>(words[h / 2] >> (16 * (h % 2))); }

LONG Scaled(LONG v, double dFactor, int nOffset) { return static_cast<LONG>(std::trunc(v * dFactor + nOffset)); }

}  // namespace

CTopEleLeitung::~CTopEleLeitung() {
  if (m_bRegistered) CTopologyServices::Get().UnregisterElement(GetProjekt(), this, GetVariable(0));
}

void CTopEleLeitung::Serialize(CArchive& ar) {
  CEleDyn::Serialize(ar);
  CTopLinie* pGraphic = this;
  pGraphic->Serialize(ar, ContextMapping(ar), GetProjekt());
}

void CTopEleLeitung::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  CEleDyn::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  for (CPoint& point : m_points) point = CPoint(Scaled(point.x, dFactorX, nOffsetX), Scaled(point.y, dFactorY, nOffsetY));
}

BOOL CTopEleLeitung::ConnectVariables() {
  const BOOL bConnected = CEleDyn::ConnectVariables();
  m_dwCurrentWidth = m_dwWidth;
  CTopLinie* pGraphic = this;
  pGraphic->GetBoundRect(m_rect);
  // A strand's AddMargin needs the bars and symbol box that CalcSymbol sets, so Recalc has to come
  // before it.
  pGraphic->Recalc();
  pGraphic->AddMargin(m_rect);
  CBildDoc* pDoc = GetDocument();
  for (std::size_t i = 0; i < m_symbolIds.size(); ++i)
    m_pSymbols[i] = pDoc != nullptr ? pDoc->FindSymbolById(m_symbolIds[i]) : nullptr;
  CTopologyServices& services = CTopologyServices::Get();
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr) {
    m_colour1 = services.GetIdleColour(GetProjekt(), 0);
    m_colour2 = services.GetIdleColour(GetProjekt(), 1);
    m_nStartCountdown = 0;
    return bConnected;
  }
  m_bRegistered = TRUE;
  m_colour1 = m_colour2 = StateColour(1);
  services.RegisterElement(GetProjekt(), this, pVariable);
  return bConnected;
}

void CTopEleLeitung::Draw(CDC* pDC, BOOL) {
  CSingleLock lock(&m_lineLock, TRUE);
  if (m_nStartCountdown != 0) return;
  DrawLine(pDC);
}

void CTopEleLeitung::DrawLine(CDC* pDC) {
  // CTopLinie::Draw reads m_points, so the transformed copy is swapped in for the call and the
  // original swapped back afterwards. The lock held by Draw keeps SetTopState out meanwhile.
  std::vector<CPoint> transformed = m_points;
  if (!transformed.empty() && TransformPoints(transformed.data(), static_cast<int>(transformed.size())) != 0) {
    std::swap(m_points, transformed);
    CTopLinie::Draw(pDC);
    std::swap(m_points, transformed);
    return;
  }
  CTopLinie::Draw(pDC);
}

void CTopEleLeitung::OnNewValue(CVariableRT* pVariable) { CEleRect::OnNewValue(pVariable); }

void CTopEleLeitung::OnTimer() {
  if (m_nStartCountdown == 0) return;
  if (--m_nStartCountdown == 0) InvalidateLine(1);
}

BOOL CTopEleLeitung::CanOperate(int nKind) { return nKind != 1 && nKind != 3 && nKind != 4; }

void CTopEleLeitung::InvalidateLine(int nFlag) { Invalidate(nFlag == 1 && !NeedsAreaRedraw()); }

COLORREF CTopEleLeitung::StateColour(BYTE byIndex) {
  return CTopologyServices::Get().GetStateColour(GetProjekt(), byIndex);
}

// Side 1 reads bytes 0 and 1 of w1, byte 3 of w0 and byte 1 of w2; any other side reads bytes 2
// and 3, byte 2 and byte 0. With w1 = 0x0502, side 1 and mode 1, the two colours are those of
// states 2 and 5.
void CTopEleLeitung::SetTopState(DWORD, DWORD w0, DWORD w1, DWORD w2) {
  CSingleLock lock(&m_lineLock, TRUE);
  const bool bSide1 = m_nSide == 1;
  m_colour1 = StateColour(ByteOf(w1, bSide1 ? 0 : 2));
  if (m_nMode == 1) {
    m_colour2 = StateColour(ByteOf(w1, bSide1 ? 1 : 3));
  } else if (m_nMode == 2) {
    m_colour2 = StateColour(ByteOf(w0, bSide1 ? 3 : 2));
  } else {
    m_colour2 = m_colour1;
  }
  const DWORD dwPrevious = m_dwCurrentWidth;
  m_dwCurrentWidth = (w0 & (bSide1 ? 0x200u : 0x100u)) != 0 ? m_dwAltWidth : m_dwWidth;
  const BYTE byOutline = ByteOf(w2, bSide1 ? 1 : 0);
  m_outlineColour = StateColour(byOutline);
  // The margin counts on both sides: width 4 and margin 3 give 10. State 0 means no outline.
  m_dwOutlineWidth = byOutline == 0 ? 0 : m_dwCurrentWidth + 2 * m_dwOutlineMargin;
  m_nStartCountdown = 0;
  InvalidateLine(m_dwCurrentWidth < dwPrevious ? 0 : 1);
  ColourSymbols(w0, w1);
}

void CTopEleLeitung::ColourSymbols(DWORD w0, DWORD w1) {
  const bool bSide1 = m_nSide == 1;
  const COLORREF colours[3] = {m_colour1, StateColour(ByteOf(w1, bSide1 ? 1 : 3)),
                               StateColour(ByteOf(w0, bSide1 ? 3 : 2))};
  for (int i = 0; i < 3; ++i) {
    CEleObj* pSymbol = m_pSymbols[i];
    if (pSymbol == nullptr) continue;
    // Two bits belong to each symbol: flags 6 (binary 00 01 10) colour the fill of symbol 0 and
    // the line of symbol 1 and leave symbol 2 unchanged.
    const DWORD dwBits = m_dwSymbolFlags >> (2 * i);
    // Bit 1 of the pair colours the symbol's fill, bit 0 its line.
    const COLORREF* pFill = (dwBits & 2) != 0 ? &colours[i] : SymbolColorUnchanged();
    const COLORREF* pLine = (dwBits & 1) != 0 ? &colours[i] : SymbolColorUnchanged();
    pSymbol->SetSymbolColors(pFill, pLine, TRUE);
    pSymbol->Invalidate(TRUE);
  }
}

// ---------------------------------------------------------------- the strand

BOOL CTopEleStrang::ConnectVariables() {
  // Set before the base call, because that registers the element and a state may follow.
  m_nSymbolKind = 0;
  m_wTerminalFlags = 3;
  return CTopEleLeitung::ConnectVariables();
}

void CTopEleStrang::Recalc() { CalcSymbol(CTopologyServices::Get().GetBarHalfWidth(GetProjekt())); }

void CTopEleStrang::SetTopState(DWORD dwExtra, DWORD w0, DWORD w1, DWORD w2) {
  CSingleLock lock(&m_lineLock, TRUE);
  const DWORD words[4] = {w0, w1, w2, dwExtra};
  m_dwLoadOutlineWidth = 0;
  const WORD h0 = HalfwordOf(words, 0), h1 = HalfwordOf(words, 1);
  // h0 = 0x0A gives i = 2 and j = 1. Index 0 on a side sets its terminal flag, and with it the bar
  // drawn there.
  const int i = std::min(h0 & 7, 4), j = std::min((h0 >> 3) & 7, 4);
  m_wTerminalFlags = static_cast<WORD>((i == 0 ? 1 : 0) + (j == 0 ? 2 : 0));
  const std::size_t n = m_points.size();
  if (n >= 2) {
    // Measured from the saved ends, not the current ones, so repeated states don't shorten the
    // line further. With two points the end can't pass the start that was just moved.
    m_points.front() = TopPointTowards(m_startLengths[static_cast<std::size_t>(i)], m_savedFirst, m_points[1]);
    m_points.back() = TopPointTowards(m_endLengths[static_cast<std::size_t>(j)], m_savedLast, m_points[n - 2]);
  }
  // h1 = 0x2A gives kind 2, character index 2 and, through bit 1, the alternative width.
  m_nSymbolKind = (h1 >> 2) & 3;
  m_chSymbol = m_chars[static_cast<std::size_t>(std::min((h1 >> 4) & 7, 4))];
  const auto colour = [&](int h) { return StateColour(static_cast<BYTE>(HalfwordOf(words, h))); };
  m_colour1 = colour(6);
  if (m_nMode == 1) {
    m_colour2 = colour(7);
    m_loadA = colour(4);
    m_loadB = colour(5);
  } else if (m_nMode == 2) {
    m_colour2 = colour(2);
    m_loadA = colour(4);
    m_loadB = colour(3);
  } else {
    m_colour2 = m_colour1;
    // Drawing uses the load colours for kinds 1 and 2 only, so kind 0 may leave old ones here.
    if (m_nSymbolKind != 0) m_loadA = m_loadB = colour(4);
  }
  m_dwCurrentWidth = (h1 & 2) != 0 ? m_dwAltWidth : m_dwWidth;
  m_nStartCountdown = 0;
  InvalidateLine(0);
}

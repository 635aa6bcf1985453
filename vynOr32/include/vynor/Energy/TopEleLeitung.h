// The topology line elements: CTopEleLeitung, a line of a network diagram (element type 21), and
// CTopEleStrang, a strand with shortened ends, terminal bars and a switching-device symbol
// (element type 22). They take their colours from the topology visualisation, which reports a
// line's state through SetTopState as three words of colour indices, width flags and the
// symbol and terminal choices; a line without variable takes the idle colours.
#pragma once

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Energy/TopLinie.h"

inline constexpr int ELE_TYPE_TOP_LEITUNG = 21;
inline constexpr int ELE_TYPE_TOP_STRANG = 22;
// Calls of the cyclic check before a registered line draws without a state report.
inline constexpr int TOPLINE_START_COUNTDOWN = 2;

class CTopEleLeitung : public CEleDyn, public virtual CTopLinie {
  DECLARE_SERIAL(CTopEleLeitung)

 public:
  CTopEleLeitung() = default;
  // A registered line unregisters first.
  ~CTopEleLeitung() override;

  // The base record, then the line graphic's record with the screen's mapping.
  void Serialize(CArchive& ar) override;
  // The rectangle, then every point: coordinate × factor + offset, truncated.
  void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) override;
  // Geometry, linked symbols, first colours and the registration of a line with a variable.
  BOOL ConnectVariables() override;
  // Nothing while the start countdown runs.
  void Draw(CDC* pDC, BOOL bAlone) override;
  // The value is taken over without a redraw: the state reports redraw the line.
  void OnNewValue(CVariableRT* pVariable) override;
  // The start countdown: at 0 the line is drawn.
  void OnTimer() override;
  // Kinds 1, 3 and 4 are refused.
  BOOL CanOperate(int nKind) override;
  int GetElementType() override { return ELE_TYPE_TOP_LEITUNG; }
  // The outline or the alternate width reach beyond what the line alone repaints.
  BOOL NeedsAreaRedraw() const { return m_dwOutlineMargin != 0 || m_dwAltWidth != m_dwWidth; }

  // A state report (the first argument carries what lies behind the three words for strands).
  virtual void SetTopState(DWORD dwExtra, DWORD w0, DWORD w1, DWORD w2);

  BOOL IsRegistered() const { return m_bRegistered; }
  int GetStartCountdown() const { return m_nStartCountdown; }
  CEleObj* GetLinkedSymbol(int nIndex) const { return m_pSymbols[nIndex]; }

 protected:
  // Flag 1 repaints the line alone unless it needs its area; flag 0 its area.
  void InvalidateLine(int nFlag);
  // The colour of a state's colour index through the project's topology visualisation.
  COLORREF StateColour(BYTE byIndex);
  virtual void DrawLine(CDC* pDC);

  int m_nStartCountdown = TOPLINE_START_COUNTDOWN;
  CCriticalSection m_lineLock;

 private:
  void ColourSymbols(DWORD w0, DWORD w1);

  BOOL m_bRegistered = FALSE;
  CEleObj* m_pSymbols[3] = {};
};

class CTopEleStrang : public CTopEleLeitung, public CTopStrang {
  DECLARE_SERIAL(CTopEleStrang)

 public:
  CTopEleStrang() = default;

  // No symbol and both terminal bars, then as the line.
  BOOL ConnectVariables() override;
  int GetElementType() override { return ELE_TYPE_TOP_STRANG; }
  // The strand's geometry for the topology visualisation's bar half-width.
  void Recalc() override;
  void SetTopState(DWORD dwExtra, DWORD w0, DWORD w1, DWORD w2) override;

  // The element's record and drawing are the line's; its graphic adds the strand's record and
  // draws the strand (on its own points).
  void Serialize(CArchive& ar) override { CTopEleLeitung::Serialize(ar); }
  using CTopEleLeitung::Serialize;
  void Draw(CDC* pDC) override { CTopStrang::Draw(pDC); }
  using CTopEleLeitung::Draw;

 protected:
  void DrawLine(CDC* pDC) override { CTopStrang::Draw(pDC); }
};

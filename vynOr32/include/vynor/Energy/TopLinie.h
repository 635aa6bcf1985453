// The graphics of the topology line elements. CTopLinie is a polyline with a configured and an
// alternate width, drawn in one colour or in runs of two, over an optional outline. CTopStrang
// adds a strand's shortening at both ends with terminal bars and a switching-device symbol along
// its length. Neither is a persistent object of its own: their records travel in the element's.
#pragma once

#include <array>
#include <vector>

#include "platform/afx_gdi.h"
#include "platform/framework.h"

class CProjekt;
class QV_CVersion;
struct QV_ViewWorld;

inline constexpr WORD TOPLINIE_SUBVERSION = 5;
inline constexpr WORD TOPSTRANG_SUBVERSION = 2;
// Projects before this version store the single words below in place of the version tags and
// no second spare value.
inline constexpr WORD TOPLINIE_TAG_VERSION = 6220;
inline constexpr WORD TOPLINIE_OLD_TAG = 4;
inline constexpr WORD TOPSTRANG_OLD_TAG = 1;
inline constexpr int TOPSTRANG_LENGTHS = 5;
inline constexpr int TOPSTRANG_BLOCK = 44;
// Symbol ids of a new line and of a record without them.
inline constexpr WORD TOPLINIE_NO_SYMBOL = 0xFFFE;
inline constexpr WORD TOPLINIE_NO_SYMBOL_STORED = 0xFFFF;

// The point at distance d from P towards Q, measured along the dominant axis and not beyond Q.
CPoint TopPointTowards(int d, CPoint from, CPoint to);

class CTopLinie {
 public:
  CTopLinie() = default;
  virtual ~CTopLinie() = default;

  // The line record; points in world coordinates when the screen has a mapping. The tag's
  // project version is the project's (the archive context's without one).
  virtual void Serialize(CArchive& ar, const QV_ViewWorld* pMapping, CProjekt* pProjekt);
  virtual void Draw(CDC* pDC);
  // The smallest rectangle holding all points; FALSE and no change without points.
  virtual BOOL GetBoundRect(CRect& rect);
  // Widens the rectangle by half the larger width, 1 and twice the outline margin.
  virtual BOOL AddMargin(CRect& rect);
  virtual void Recalc() {}

  // Draws P → Q in runs of the dash (selected pen) and gap length (the other pen), from the
  // current position, measured along the dominant axis; the first pen is selected afterwards.
  void DrawTwoColourSegment(CDC* pDC, CPoint from, CPoint to, CPen& second);

  std::vector<CPoint> m_points;
  DWORD m_dwWidth = 0;
  LONG m_nSpare1 = 0;
  DWORD m_dwDash = 0;
  DWORD m_dwGap = 0;
  std::array<WORD, 3> m_symbolIds = {TOPLINIE_NO_SYMBOL, TOPLINIE_NO_SYMBOL, TOPLINIE_NO_SYMBOL};
  DWORD m_dwSymbolFlags = 0;
  LONG m_nSide = 0;
  LONG m_nMode = 0;
  DWORD m_dwAltWidth = 0;
  DWORD m_dwKey = 0;
  DWORD m_dwOutlineMargin = 0;
  LONG m_nSpare2 = 0;
  // Run-time values.
  COLORREF m_colour1 = 0;
  COLORREF m_colour2 = 0;
  DWORD m_dwCurrentWidth = 0;
  COLORREF m_outlineColour = 0;
  DWORD m_dwOutlineWidth = 0;

 protected:
  // Draws the points in one colour, or segment by segment in runs with the second pen.
  void DrawPolyline(CDC* pDC, const std::vector<CPoint>& points, CPen& second);
  // The project's version, or the archive context's without a project.
  static int TagVersionOf(CProjekt* pProjekt, CArchive& ar);
};

class CTopStrang : public virtual CTopLinie {
 public:
  CTopStrang() = default;

  // The line record, then the strand record.
  void Serialize(CArchive& ar, const QV_ViewWorld* pMapping, CProjekt* pProjekt) override;
  void Draw(CDC* pDC) override;
  // Saves the first and the last point, then as the line.
  BOOL GetBoundRect(CRect& rect) override;
  // Joins the bars and the symbol box, then widens as the line.
  BOOL AddMargin(CRect& rect) override;
  // The symbol and bar geometry for bars of half-width h; nothing with fewer than two points.
  void CalcSymbol(int h);

  std::array<SHORT, TOPSTRANG_LENGTHS> m_startLengths = {40, 0, 10, 20, 30};
  std::array<SHORT, TOPSTRANG_LENGTHS> m_endLengths = {40, 0, 10, 20, 30};
  SHORT m_nSymbolPos = 60;
  SHORT m_nSymbolLength = 30;
  SHORT m_nBoxSize = 20;
  std::array<WCHAR, TOPSTRANG_LENGTHS> m_chars = {};
  HFONT m_hSymbolFont = nullptr;
  int m_nSymbolKind = 0;
  WCHAR m_chSymbol = 0;
  WORD m_wTerminalFlags = 0;
  COLORREF m_loadA = 0;
  COLORREF m_loadB = 0;
  DWORD m_dwLoadOutlineWidth = 0;
  CPoint m_savedFirst{0, 0};
  CPoint m_savedLast{0, 0};
  SHORT m_nSymbolSegment = 0;
  // S, S + 10, S again, E.
  std::array<CPoint, 4> m_symbolPoints = {};
  // Bar pairs at S, S + 10, S, E, the start and the end terminal.
  std::array<CPoint, 12> m_bars = {};
  CRect m_symbolBox{0, 0, 0, 0};
  LONG m_nBlockFlag = 0;
  std::array<BYTE, TOPSTRANG_BLOCK> m_spareBlock = {};

 private:
  void DrawBar(CDC* pDC, int nBar);
  // Kinds 1 and 2: the supply side up to the symbol, its bars, the load side behind it in the
  // pens of colours A and B, the character of kind 2 and the end bar.
  void DrawSymbolPart(CDC* pDC, CPen& line2, CPen& penA, CPen& penB);
  void DrawLoadSide(CDC* pDC, CPen& penA, CPen& penB);
  void DrawOutline(CDC* pDC);
};

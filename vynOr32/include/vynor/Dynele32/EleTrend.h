// The trend element: its record (the curves are its variable links, CDynEleVarTrend), and as its
// time texts, axis drawing and curve history see it: geometry, timing and colours as accessor
// pairs, and the curve device context. The curve context is none until it draws.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "platform/afx_gdi.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"

// The class sub-versions of the trend's and the curve's records.
inline constexpr WORD ELE_TREND_SUBVERSION = 6;
inline constexpr WORD DYNELEVAR_TREND_SUBVERSION = 2;

// One curve: a variable link with its pen, its value axis (raw signal units) and its texts.
class CDynEleVarTrend : public CDynEleVar {
  DECLARE_SERIAL(CDynEleVarTrend)

 public:
  CDynEleVarTrend() = default;
  explicit CDynEleVarTrend(CProjekt* pProjekt) : CDynEleVar(pProjekt) {}

  // The link's record first, then the curve's tag and fields.
  void Serialize(CArchive& ar) override;

  WORD m_wLineStyle = 0;
  DWORD m_dwLineColor = 0;
  DWORD m_dwReserved = 0;
  double m_dViewMin = 0.0;
  double m_dViewMax = 0.0;
  CString m_strTrendText;
  CString m_strText2;
  BOOL m_bLimitsFromVariable = FALSE;
};

// One curve of the element: its variable link, whose limits are the channel's value limits
// (not owned), and its colour value (RGB, or a palette reference).
struct CTrendChannel {
  CDynEleVar* pLink = nullptr;
  DWORD dwColor = 0;
};

// Bits of the flags word.
inline constexpr WORD TREND_FLAG_FRAME = 0x0001;     // 3D frame around the element
inline constexpr WORD TREND_FLAG_LEGEND = 0x0004;    // legend boxes above the curves
inline constexpr WORD TREND_FLAG_TIMEAXIS = 0x0010;  // time axis with labels
inline constexpr WORD TREND_FLAG_VALUES = 0x0020;    // channel value boxes
inline constexpr WORD TREND_FLAG_MSEC = 0x4000;      // times in milliseconds, else seconds

class CEleTrend : public CEleDyn {
  DECLARE_SERIAL(CEleTrend)

 public:
  CEleTrend() = default;
  ~CEleTrend() override = default;
  CEleTrend(const CEleTrend&) = delete;
  CEleTrend& operator=(const CEleTrend&) = delete;

  // The version tag first, then the process-linked record with the curves, then jump percent,
  // steps per range and step time.
  void Serialize(CArchive& ar) override;
  // The base connects the curves; the timing follows from the record and the gap factor
  // ([ELEMENTE] TREND_ZEIT_FAKTOR, 20), and every curve gets a channel. FALSE, with a log line,
  // when the base fails or a curve's variable does not exist.
  BOOL ConnectVariables() override;
  // Left clicks and double clicks are refused; the right button only with a menu name.
  BOOL CanOperate(int nKind) override;
  // 1302 (units) repaints; 1307 (the screen's refresh) resets.
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  int GetElementType() override { return 4; }

  // The layout is dropped and the curves' history with it; the next drawing lays out again.
  void Reset();
  BOOL IsInitialised() const { return m_bInitialised; }

  // Time range, step and gap limit from step time, steps per range and the gap factor. A slow
  // base step time below 10 (tenths) runs as one second; the stored value stays.
  void ComputeTiming(WORD wGapFactor);
  DWORD GetTimeRange() const { return m_dwTimeRange; }
  DWORD GetStep() const { return m_dwStep; }
  DWORD GetGapLimit() const { return m_dwGapLimit; }
  // Moves the write position by one step towards the time direction; answers the pixels the
  // picture must scroll back when the position leaves the plot (the curve area), else 0.
  int AdvancePosition(DWORD dwStep);
  double GetWritePosition() const { return m_dWritePosition; }
  void SetWritePosition(double dPosition) { m_dWritePosition = dPosition; }
  int GetStartPosition() const { return m_nStartPosition; }
  void SetStartPosition(int nPosition) { m_nStartPosition = nPosition; }

  // The direction word of the process-linked record: 0 time runs upward, 1 to the right,
  // 2 downward, 3 to the left.
  WORD GetOrientation() const { return static_cast<WORD>(m_nShortF); }
  void SetOrientation(WORD wOrientation) { m_nShortF = static_cast<SHORT>(wOrientation); }
  // The display-option word.
  WORD GetFlags() const { return m_wFlags; }
  void SetFlags(WORD wFlags) { m_wFlags = wFlags; }
  const CRect& GetDrawRect() const { return m_drawRect; }
  void SetDrawRect(const CRect& rect) { m_drawRect = rect; }
  const CRect& GetCurveArea() const { return m_curveArea; }
  void SetCurveArea(const CRect& rect) { m_curveArea = rect; }
  // Time stamp of the last point placed (seconds) and its milliseconds.
  DWORD GetLastTime() const { return m_dwLastTime; }
  void SetLastTime(DWORD dwSeconds) { m_dwLastTime = dwSeconds; }
  WORD GetLastMs() const { return m_wLastMs; }
  void SetLastMs(WORD wMs) { m_wLastMs = wMs; }
  // Length of the visible time range in seconds.
  DWORD GetSpan() const { return m_dwSpan; }
  void SetSpan(DWORD dwSeconds) { m_dwSpan = dwSeconds; }
  // Least time between two points: milliseconds with TREND_FLAG_MSEC, else seconds.
  DWORD GetCycle() const { return m_dwCycle; }
  void SetCycle(DWORD dwCycle) { m_dwCycle = dwCycle; }
  // Pixel coordinate of the curves' start edge.
  double GetBaseCoordinate() const { return m_dBaseCoordinate; }
  void SetBaseCoordinate(double dCoordinate) { m_dBaseCoordinate = dCoordinate; }
  WORD GetPoints() const { return m_wPoints; }
  void SetPoints(WORD wPoints) { m_wPoints = wPoints; }
  // Time per axis step: milliseconds with TREND_FLAG_MSEC, else tenths of a second.
  DWORD GetAxisCycle() const { return m_dwAxisCycle; }
  void SetAxisCycle(DWORD dwCycle) { m_dwAxisCycle = dwCycle; }
  // Position of the marker in percent of the axis length, from the far end.
  WORD GetMarkerPercent() const { return m_wMarkerPercent; }
  void SetMarkerPercent(WORD wPercent) { m_wMarkerPercent = wPercent; }
  COLORREF GetTextColor() const { return m_crText; }
  void SetTextColor(COLORREF colour) { m_crText = colour; }
  COLORREF GetBkColor() const { return m_crBack; }
  void SetBkColor(COLORREF colour) { m_crBack = colour; }
  // The curves' pen; not owned.
  HPEN GetPen() const { return m_hPen; }
  void SetPen(HPEN hPen) { m_hPen = hPen; }
  // The channels, numbered from 0; null for a number the element does not have.
  int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
  const CTrendChannel* GetChannel(int nChannel) const {
    return nChannel >= 0 && nChannel < GetChannelCount() ? &m_channels[static_cast<size_t>(nChannel)] : nullptr;
  }
  void SetChannels(std::vector<CTrendChannel> channels) { m_channels = std::move(channels); }

  // The context the curves draw into, or none; every context got is released.
  virtual CDC* GetCurveDC() { return nullptr; }
  virtual void ReleaseCurveDC(CDC* /*pDC*/) {}

 // How far the picture jumps back at the end, in percent of the time axis.
  SHORT m_nJumpPercent = 0;
  WORD m_wStepsPerRange = 0;
  // Tenths of a second in the slow time base, milliseconds in the fast one.
  DWORD m_dwStepTime = 0;

 private:
  // Whether the rounded position lies outside the plot for the direction.
  bool IsOutsidePlot(double dPosition) const;

  CCriticalSection m_lock;
  BOOL m_bInitialised = FALSE;
  DWORD m_dwTimeRange = 0;
  DWORD m_dwStep = 0;
  DWORD m_dwGapLimit = 0;
  int m_nStartPosition = 0;
  double m_dWritePosition = 0.0;
  CRect m_drawRect;
  CRect m_curveArea;
  DWORD m_dwLastTime = 0;
  WORD m_wLastMs = 0;
  DWORD m_dwSpan = 0;
  DWORD m_dwCycle = 0;
  double m_dBaseCoordinate = 0.0;
  WORD m_wPoints = 0;
  DWORD m_dwAxisCycle = 0;
  WORD m_wMarkerPercent = 0;
  COLORREF m_crText = RGB(0, 0, 0);
  COLORREF m_crBack = RGB(255, 255, 255);
  HPEN m_hPen = nullptr;
  std::vector<CTrendChannel> m_channels;
};

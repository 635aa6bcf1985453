// The trend element: its record (the curves are its variable links, CDynEleVarTrend), and as its
// time texts, axis drawing and curve history see it: geometry, timing and colours as accessor
// pairs, and the curve device context. The curve context is none until it draws.
#pragma once

#include <memory>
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
inline constexpr WORD TREND_FLAG_FILLED = 0x0008;    // curves filled down to the base line
inline constexpr WORD TREND_FLAG_TIMEAXIS = 0x0010;  // time axis with labels
inline constexpr WORD TREND_FLAG_VALUES = 0x0020;    // channel value boxes
inline constexpr WORD TREND_FLAG_MSEC = 0x4000;      // times in milliseconds, else seconds
inline constexpr WORD TREND_FLAG_STEPS = 0x8000;     // step curves instead of lines

class CTrendCurve;

class CEleTrend : public CEleDyn {
  DECLARE_SERIAL(CEleTrend)

 public:
  CEleTrend();
  ~CEleTrend() override;
  CEleTrend(const CEleTrend&) = delete;
  CEleTrend& operator=(const CEleTrend&) = delete;

  // The version tag first, then the process-linked record with the curves, then jump percent,
  // steps per range and step time.
  void Serialize(CArchive& ar) override;
  // The base connects the curves; the timing follows from the record and the gap factor
  // ([ELEMENTE] TREND_ZEIT_FAKTOR, 20), and every curve gets a channel. FALSE, with a log line,
  // when the base fails or a curve's variable does not exist.
  BOOL ConnectVariables() override;
  // A curve whose link moves to a variable of another scaling keeps its view range in
  // measuring units.
  BOOL SubstituteVariable(CDynEleVar* pLink, DWORD dwFlags, BYTE* pbChanged) override;
  // A full drawing lays the element out on first use, draws boxes, plot, scale and time axis
  // and the memory picture of the curves; then, as a drawing of the element alone does, it
  // samples the steps that have passed since the last one.
  void Draw(CDC* pDC, BOOL bAlone) override;
  // The slow time base advances with the blink phase, the fast one with the screen's cycle.
  void OnBlink() override;
  void OnTimer() override;
  // Left clicks and double clicks are refused; the right button only with a menu name.
  BOOL CanOperate(int nKind) override;
  // 1262 (language) repaints the legends, 1302 (units) the element; 1307 (the screen's
  // refresh) resets.
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  // Dynamic properties change none of the curves' limits.
  void UpdateFromDynamics() override {}
  // Elements below the trend keep their own repaints.
  BOOL IsTrendLike() override { return TRUE; }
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
  // The element rectangle less the 3D frame and the legend and value boxes.
  const CRect& GetInnerRect() const { return m_innerRect; }

  // The direction word of the process-linked record: 0 time runs upward, 1 to the right,
  // 2 downward, 3 to the left.
  WORD GetOrientation() const { return static_cast<WORD>(m_nShortF); }
  void SetOrientation(WORD wOrientation) { m_nShortF = static_cast<SHORT>(wOrientation); }
  // The display-option word.
  WORD GetFlags() const { return m_wFlags; }
  void SetFlags(WORD wFlags) { m_wFlags = wFlags; }
  const CRect& GetDrawRect() const { return m_drawRect; }
  void SetDrawRect(const CRect& rect) { m_drawRect = rect; }
  // The plot: the area in which the curves are drawn.
  const CRect& GetCurveArea() const { return m_curveArea; }
  void SetCurveArea(const CRect& rect) { m_curveArea = rect; }
  // Time of the last step drawn (seconds) and its milliseconds.
  DWORD GetLastTime() const { return m_dwLastTime; }
  void SetLastTime(DWORD dwSeconds) { m_dwLastTime = dwSeconds; }
  WORD GetLastMs() const { return m_wLastMs; }
  void SetLastMs(WORD wMs) { m_wLastMs = wMs; }
  // The visible time range in seconds.
  DWORD GetSpan() const { return m_dwTimeRange; }
  void SetSpan(DWORD dwSeconds) { m_dwTimeRange = dwSeconds; }
  // Time between two points, the step: milliseconds with TREND_FLAG_MSEC, else seconds.
  DWORD GetCycle() const { return m_dwStep; }
  void SetCycle(DWORD dwCycle) { m_dwStep = dwCycle; }
  // The time coordinate at which the history places its next point.
  double GetBaseCoordinate() const { return m_dBaseCoordinate; }
  void SetBaseCoordinate(double dCoordinate) { m_dBaseCoordinate = dCoordinate; }
  // Moves the history's coordinate by the time (the step's unit) towards the time direction.
  void AdvanceBaseCoordinate(DWORD dwDelta);
  // Steps per range.
  WORD GetPoints() const { return m_wStepsPerRange; }
  void SetPoints(WORD wPoints) { m_wStepsPerRange = wPoints; }
  // The step time: milliseconds with TREND_FLAG_MSEC, else tenths of a second.
  DWORD GetAxisCycle() const { return m_dwStepTime; }
  void SetAxisCycle(DWORD dwCycle) { m_dwStepTime = dwCycle; }
  // The jump: the start position in percent of the axis length, from the far end.
  WORD GetMarkerPercent() const { return static_cast<WORD>(m_nJumpPercent); }
  void SetMarkerPercent(WORD wPercent) { m_nJumpPercent = static_cast<SHORT>(wPercent); }
  COLORREF GetTextColor() const { return m_foreColor; }
  void SetTextColor(COLORREF colour) { m_foreColor = colour; }
  COLORREF GetBkColor() const { return m_backColor; }
  void SetBkColor(COLORREF colour) { m_backColor = colour; }
  // The pen the history's memory context starts with; not owned.
  HPEN GetPen() const { return m_hPen; }
  void SetPen(HPEN hPen) { m_hPen = hPen; }
  // The channels, numbered from 0; null for a number the element does not have.
  int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
  const CTrendChannel* GetChannel(int nChannel) const {
    return nChannel >= 0 && nChannel < GetChannelCount() ? &m_channels[static_cast<size_t>(nChannel)] : nullptr;
  }
  void SetChannels(std::vector<CTrendChannel> channels) { m_channels = std::move(channels); }
  // The curves, one per channel, in link order.
  int GetCurveCount() const { return static_cast<int>(m_curves.size()); }
  CTrendCurve* GetCurve(int nCurve) const;
  // The memory picture of the plot; none before the first full drawing.
  HBITMAP GetCurveBitmap() const { return m_pBitmap ? static_cast<HBITMAP>(m_pBitmap->GetSafeHandle()) : nullptr; }

  // The context the history draws into: the screen's while the element draws, else none.
  virtual CDC* GetCurveDC() { return m_pDrawingDC; }
  virtual void ReleaseCurveDC(CDC* /*pDC*/) {}

 // How far the picture jumps back at the end, in percent of the time axis.
  SHORT m_nJumpPercent = 0;
  WORD m_wStepsPerRange = 0;
  // Tenths of a second in the slow time base, milliseconds in the fast one.
  DWORD m_dwStepTime = 0;

 protected:
  // The local time now: seconds and milliseconds.
  virtual void GetNow(DWORD& dwSeconds, WORD& wMs) const;

 private:
  // Whether the rounded position lies outside the plot for the direction.
  bool IsOutsidePlot(double dPosition) const;
  // Distance between the axis origin and the start position.
  int Extent() const;
  void DrawTrend(CDC* pDC);
  void Layout(CDC* pDC);
  void DrawValueScale(CDC* pDC);
  void CreateCurveBitmap(CDC* pDC);
  void LoadHistory(CDC* pDC);
  void DrawTimeAxis(CDC* pDC);
  // Samples the steps passed since the last one.
  void AdvanceSteps(CDC* pDC);
  void Scroll(CDC* pDC, CDC& memDC, int nShift);
  void NextStepTime();
  bool IsFast() const { return (GetFlags() & TREND_FLAG_MSEC) != 0; }
  bool HasCurvePicture() const { return m_bInitialised && m_pBitmap != nullptr; }

  CCriticalSection m_lock;
  BOOL m_bInitialised = FALSE;
  std::unique_ptr<CBitmap> m_pBitmap;
  std::vector<std::unique_ptr<CTrendCurve>> m_curves;
  CDC* m_pDrawingDC = nullptr;
  DWORD m_dwTimeRange = 0;
  DWORD m_dwStep = 0;
  DWORD m_dwGapLimit = 0;
  int m_nStartPosition = 0;
  double m_dWritePosition = 0.0;
  CRect m_drawRect;
  CRect m_curveArea;
  CRect m_innerRect;
  DWORD m_dwLastTime = 0;
  WORD m_wLastMs = 0;
  double m_dBaseCoordinate = 0.0;
  HPEN m_hPen = nullptr;
  std::vector<CTrendChannel> m_channels;
};

// The curve of one trend channel as the value history fills it: the history's values placed
// as points of the visible time range, and values turned into points of the curve area.
// Drawing a point, completing the curve and advancing the element's curves belong to the
// trend element's curves (CTrendCurve); here they do nothing.
#pragma once

#include "platform/framework.h"
#include "platform/afx_gdi.h"
#include "qvtools/W.h"
#include "vynor/Projekt/ProjektListener.h"

class CEleTrend;
class CDynEleVar;

class CDynSpeicher : public CObject, public CProjektListener {
 public:
  // Neither the element nor the variable link is owned.
  CDynSpeicher(CEleTrend* pTrend, CDynEleVar* pVar) : m_pTrend(pTrend), m_pVar(pVar) {}
  ~CDynSpeicher() override = default;

  // The values drawn at the curve's lower and upper edge.
  void SetMinimum(double dMinimum) { m_dMinimum = dMinimum; }
  void SetMaximum(double dMaximum) { m_dMaximum = dMaximum; }
  double GetMinimum() const { return m_dMinimum; }
  double GetMaximum() const { return m_dMaximum; }
  // Set once a history load has ended, with or without data.
  BOOL IsLoaded() const { return m_bLoaded != 0; }
  CDynEleVar* GetVariableLink() const { return m_pVar; }

  // Asks the variable manager for the channel's history of the visible range, when the
  // variable keeps one in the element's cycle; FALSE (and loaded) when it does not. A history
  // read at once is placed before this returns; a server's answer arrives later.
  BOOL LoadHistory();
  // The history answer: places the values of the visible range into the curve.
  void OnHistoryData(CHistoryValues& values);
  BOOL OnHistoryValues(CHistoryValues& values, DWORD) override {
    OnHistoryData(values);
    return TRUE;
  }
  // The point loop of OnHistoryData: skips values outside the range, before the last point
  // placed or closer to it than one cycle (except the array's first), and places the others.
  void PlaceHistoryValues(CDC* pCurveDC, CDC* pMemDC, CHistoryValues& values);
  // Sets the value coordinate of the point; FALSE when it was clipped into the curve area,
  // the orientation places no value, or the curve has no range (the point then lies on the
  // edge of the minimum).
  BOOL ValueToPoint(double dValue, CPoint& point) const;
  // Sets the time coordinate of the point to the element's base coordinate.
  void SetBaseCoordinate(CPoint& point) const;

 protected:
  CEleTrend* GetTrend() const { return m_pTrend; }
  // The trend element's curve operations.
  virtual void DrawPoint(CDC* /*pCurveDC*/, CDC* /*pMemDC*/, const W& /*value*/, BOOL /*bFromHistory*/) {}
  virtual void CompleteCurve(CDC* /*pCurveDC*/) {}
  virtual void AdvanceCurves(DWORD /*dwDelta*/) {}

 private:
  void SetBaseFromCurveArea();

  BYTE m_bLoaded = 0;
  CEleTrend* m_pTrend;
  CDynEleVar* m_pVar;
  double m_dMinimum = 0.0;
  double m_dMaximum = 0.0;
};

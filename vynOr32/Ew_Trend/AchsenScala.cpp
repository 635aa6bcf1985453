/*
 * Holds the visible range of an axis together with a stack of earlier ranges for stepping back out
 * of a zoom. PushZoom saves the present range, ZoomRect narrows it to a rectangle, and PopZoom
 * restores the last one saved. On a logarithmic axis the saved ends are the axis's own, otherwise
 * those of this scale. AdjustZoom moves the saved steps along when the range has moved.
 */
#include "vynor/Ew_Trend/AchsenScala.h"

#include <ctime>
#include <memory>

#include "vynor/Ew_Trend/Achse.h"

IMPLEMENT_DYNCREATE(CAchsenScala, CObject)

CAchsenScala::CAchsenScala() {
  // A new scale shows the last hour up to now.
  m_dScaleTop = static_cast<double>(std::time(nullptr));
  m_dScaleBotton = m_dScaleTop - 3600.0;
}

CAchsenScala::CAchsenScala(const CAchsenScala& other)
    : CObject(),
      CPropBase(other),
      m_dScaleTop(other.m_dScaleTop),
      m_dScaleBotton(other.m_dScaleBotton),
      m_dHomeTop(other.m_dHomeTop),
      m_dHomeBottom(other.m_dHomeBottom),
      m_nTriggerOffset(other.m_nTriggerOffset) {
  // The steps are copied one by one, so each scale owns its own.
  for (POSITION pos = other.m_Zoom.GetHeadPosition(); pos != nullptr;) {
    const auto* pStep = static_cast<const CAchsenZoom*>(other.m_Zoom.GetNext(pos));
    m_Zoom.AddTail(new CAchsenZoom(*pStep));
  }
}

void CAchsenScala::ZoomRect(const RECT& rc, int nLeft, int nRight, double dSpan) {
  if (nRight == nLeft) return;
  // Both new ends are measured from the old bottom, which the next line overwrites. With bottom
  // 1000, span 3600, plot 100 to 460 and rectangle 190 to 280, the range becomes 1900 to 2800.
  const double dBottom = m_dScaleBotton;
  const double dWidth = static_cast<double>(nRight - nLeft);
  m_dScaleBotton = dBottom + dSpan * static_cast<double>(rc.left - nLeft) / dWidth;
  m_dScaleTop = dBottom + dSpan * static_cast<double>(rc.right - nLeft) / dWidth;
}

void CAchsenScala::PushZoom(const CAchse& axis) {
  if (axis.m_bIsLog)
    m_Zoom.AddTail(new CAchsenZoom(axis.m_dLogTop, axis.m_dLogBotton, axis.m_nLogMainDiv));
  else
    m_Zoom.AddTail(new CAchsenZoom(m_dScaleTop, m_dScaleBotton, axis.m_nMainDiv));
}

BOOL CAchsenScala::PopZoom(CAchse& axis) {
  if (m_Zoom.IsEmpty()) return FALSE;
  // The step leaves the list here and is freed on return.
  std::unique_ptr<CAchsenZoom> pStep(static_cast<CAchsenZoom*>(m_Zoom.RemoveTail()));
  if (axis.m_bIsLog) {
    axis.m_dLogTop = pStep->m_dTop;
    axis.m_dLogBotton = pStep->m_dBottom;
    axis.m_nLogMainDiv = pStep->m_nMainDiv;
  } else {
    m_dScaleTop = pStep->m_dTop;
    m_dScaleBotton = pStep->m_dBottom;
    axis.m_nMainDiv = pStep->m_nMainDiv;
  }
  return TRUE;
}

void CAchsenScala::AdjustZoom(const CAchse& axis) {
  for (POSITION pos = m_Zoom.GetTailPosition(); pos != nullptr;) {
    auto* pStep = static_cast<CAchsenZoom*>(m_Zoom.GetPrev(pos));
    if (axis.m_bIsLog) {
      // A step whose bottom is 0 has no ratio to keep; it keeps its ends.
      if (pStep->m_dBottom == 0.0) continue;
      // A logarithmic step keeps its ratio: 1000 to 10 under a new top of 500 becomes 500 to 5.
      const double dRatio = pStep->m_dTop / pStep->m_dBottom;
      pStep->m_dTop = axis.m_dLogTop;
      pStep->m_dBottom = axis.m_dLogTop / dRatio;
    } else {
      // A linear step keeps its width and ends at the present top.
      const double dWidth = pStep->m_dTop - pStep->m_dBottom;
      pStep->m_dTop = m_dScaleTop;
      pStep->m_dBottom = m_dScaleTop - dWidth;
    }
  }
}

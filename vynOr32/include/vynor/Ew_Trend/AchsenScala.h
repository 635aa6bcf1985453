// One value range of a trend axis: the range shown now, the home range that a reset goes back
// to, the trigger offset that lines up batch windows, and the stack of saved ranges through
// which zoom steps are undone. Time axes hold seconds since 1970 (top is the newest end).
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropMemberAccess.h"

class CAchse;

// One saved range; the divisions that went with it.
class CAchsenZoom : public CObject {
 public:
  CAchsenZoom(double dTop, double dBottom, INT nMainDiv) : m_dTop(dTop), m_dBottom(dBottom), m_nMainDiv(nMainDiv) {}
  CAchsenZoom(const CAchsenZoom& other) : CObject(), m_dTop(other.m_dTop), m_dBottom(other.m_dBottom), m_nMainDiv(other.m_nMainDiv) {}
  CAchsenZoom& operator=(const CAchsenZoom&) = delete;

  double m_dTop;
  double m_dBottom;
  INT m_nMainDiv;
};

class CAchsenScala : public CObject, public CPropBase, public CPropMemberAccess<CAchsenScala> {
  DECLARE_DYNCREATE(CAchsenScala)

 public:
  // The last hour up to now.
  CAchsenScala();
  // Ranges, trigger offset and a copy of every zoom step; the archive list starts empty.
  CAchsenScala(const CAchsenScala& other);
  CAchsenScala& operator=(const CAchsenScala&) = delete;
  ~CAchsenScala() override = default;

  double GetDiff() const { return m_dScaleTop - m_dScaleBotton; }
  // Narrows the range to the rectangle's columns between the plot edges nLeft and nRight, which
  // stand for dSpan. An empty plot area (equal edges) changes nothing.
  void ZoomRect(const RECT& rc, int nLeft, int nRight, double dSpan);
  // A logarithmic axis saves and restores its logarithmic range, any other this range and the
  // axis's divisions.
  void PushZoom(const CAchse& axis);
  BOOL PopZoom(CAchse& axis);
  // Every saved range ends where the present one ends, keeping its width (its ratio on a
  // logarithmic axis).
  void AdjustZoom(const CAchse& axis);
  INT_PTR GetZoomCount() const { return m_Zoom.GetCount(); }

  // ScaleTop, ScaleBotton and TriggerOffset by name.
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CAchsenScala"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  // The archive data loaded for this scale's window; not owned.
  CPtrList m_ListeArchive;
  double m_dScaleTop = 0.0;
  double m_dScaleBotton = 0.0;
  double m_dHomeTop = 0.0;
  double m_dHomeBottom = 0.0;
  INT m_nTriggerOffset = 0;

 private:
  QV_CObList m_Zoom;
};

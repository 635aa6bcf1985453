// The set-value input that an operator action on a process-linked element starts: it carries
// out the element's configured set-value action for its first variable link, checking the
// variable, the interlock switch, the element's lock word, the operating token, the user's
// rights and the limits, with the input shown at the given screen point and rectangle.
// The set-value module installs its input here; until it does, nothing is written and the
// answer is FALSE.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CBildView;
class CEleDyn;

class CElementSetValueInput : public QV_Replaceable<CElementSetValueInput> {
 public:
  virtual ~CElementSetValueInput() = default;

  // Whether the action was carried out. Point and rectangle are in screen coordinates and
  // either may be null.
  virtual BOOL StartSetValueWrite(CBildView* /*pView*/, CEleDyn* /*pElement*/, const CPoint* /*pPoint*/,
                                  const CRect* /*pRect*/) {
    return FALSE;
  }
};

inline BOOL StartSetValueWrite(CBildView* pView, CEleDyn* pElement, const CPoint* pPoint, const CRect* pRect) {
  return CElementSetValueInput::Get().StartSetValueWrite(pView, pElement, pPoint, pRect);
}

// The project's automatic line colouring as screen elements use it: an element registers under
// its topology name and gets its topology link, through which it asks the line and fill colour
// of the highest-priority state of its connected lines and how many sources feed it. The line
// colouring module derives its engine from this class; a project without that module has none.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"

class CEleObj;

// An element's registration with the line colouring; the engine owns it.
class CALCTopologyLink {
 public:
  virtual ~CALCTopologyLink() = default;
};

class CALCEngine {
 public:
  virtual ~CALCEngine() = default;

  // The element's link, null when no line of the topology has that name.
  virtual CALCTopologyLink* RegisterElement(CEleObj* pElement, const CString& strName) = 0;
  virtual void UnregisterElement(CEleObj* pElement, CALCTopologyLink* pLink) = 0;
  // The colour of the link's highest-priority state; FALSE when no state applies.
  virtual BOOL GetLineColor(CALCTopologyLink* pLink, COLORREF& color, BOOL bStrict) = 0;
  virtual BOOL GetFillColor(CALCTopologyLink* pLink, COLORREF& color, BOOL bStrict) = 0;
  // How many sources feed the link.
  virtual int GetSourceCount(CALCTopologyLink* pLink) = 0;
};

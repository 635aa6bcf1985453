// What the element benchmarks share: the process's CPU time, the drawing thread's part of a
// repaint, which draws the elements in the screen's redraw queue and empties it, and the link
// of an element to its variable.
#pragma once

#include <ctime>

#include "platform/afx_gdi.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"

inline double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline void DrawChangedElements(CBildDoc& doc, CDC* pDC) {
  POSITION pos = doc.m_ChangedEle.GetStartPosition();
  while (pos != nullptr) {
    void* pKey = nullptr;
    void* pValue = nullptr;
    doc.m_ChangedEle.GetNextAssoc(pos, pKey, pValue);
    static_cast<CEleObj*>(pKey)->DoDraw(pDC, TRUE, 0);
  }
  doc.m_ChangedEle.RemoveAll();
}

// Links the element to the variable through the given link object, which the element takes.
inline CDynEleVar* AddVariableLink(CEleDyn& element, CDynEleVar* pLink, CProjektRT& projekt, CVariableRT* pVariable) {
  pLink->SetProjekt(&projekt);
  pLink->SetLink(CDynEleVar(&projekt, pVariable));
  element.GetLinks().Add(pLink);
  return pLink;
}

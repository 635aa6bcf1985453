// CUserSheet: the property sheet of the user administration, a runtime sheet under a caption of
// the language library; its users add the pages.
#pragma once

#include "platform/framework.h"
#include "vynor/MainFrame/vynOrSheet.h"

class CUserSheet : public CvynOrSheet {
  DECLARE_DYNAMIC(CUserSheet)

 public:
  CUserSheet(CProjekt* pProjekt, UINT nIDCaption, CWnd* pParentWnd) : CvynOrSheet(pProjekt, nIDCaption, pParentWnd) {}
};

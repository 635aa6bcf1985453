// The stand-in look of an element whose control this build cannot host (ActiveX, WPF): the
// element's rectangle in its back colour, a one-pixel frame in its fore colour on the outermost
// pixels, and the control's name centred on one line in the fore colour.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"

class CEleDyn;

void DrawControlPlaceholder(CEleDyn& element, CDC* pDC, const CString& name);

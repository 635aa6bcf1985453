#include "vynor/RiDira32/VBDraw.h"

#include "platform/afx_gdi.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/RiDira32/VynorIids.h"

#define VTS_COORDS4 VTS_I4 VTS_I4 VTS_I4 VTS_I4

BEGIN_DISPATCH_MAP_IID(CVB_CDraw, QV_VBABaseCmdTarget, IID_IDraw)
  DISP_FUNCTION_ID(CVB_CDraw, "LineTo", DISPID_DRAW_LINETO, LineTo, VT_BOOL, VTS_I4 VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(CVB_CDraw, "MoveTo", DISPID_DRAW_MOVETO, MoveTo, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(CVB_CDraw, "Rectangle", DISPID_DRAW_RECTANGLE, Rectangle, VT_BOOL, VTS_I4 VTS_COORDS4)
  DISP_FUNCTION_ID(CVB_CDraw, "TextOut", DISPID_DRAW_TEXTOUT, WriteText, VT_BOOL, VTS_I4 VTS_I4 VTS_I4 VTS_VARIANT)
  DISP_FUNCTION_ID(CVB_CDraw, "SetBkColor", DISPID_DRAW_SETBKCOLOR, SetBkColor, VT_UI4, VTS_I4 VTS_UI4)
  DISP_FUNCTION_ID(CVB_CDraw, "SetBkMode", DISPID_DRAW_SETBKMODE, SetBkMode, VT_I4, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(CVB_CDraw, "SetPolyFillMode", DISPID_DRAW_SETPOLYFILLMODE, SetPolyFillMode, VT_I4, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(CVB_CDraw, "SetROP2", DISPID_DRAW_SETROP2, SetROP2, VT_I4, VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(CVB_CDraw, "SetTextColor", DISPID_DRAW_SETTEXTCOLOR, SetTextColor, VT_UI4, VTS_I4 VTS_UI4)
  DISP_FUNCTION_ID(CVB_CDraw, "FillSolidRect", DISPID_DRAW_FILLSOLIDRECT, FillSolidRect, VT_EMPTY,
                   VTS_I4 VTS_COORDS4 VTS_UI4)
  DISP_FUNCTION_ID(CVB_CDraw, "Draw3dRect", DISPID_DRAW_DRAW3DRECT, Draw3dRect, VT_EMPTY,
                   VTS_I4 VTS_COORDS4 VTS_UI4 VTS_UI4)
  DISP_FUNCTION_ID(CVB_CDraw, "RoundRect", DISPID_DRAW_ROUNDRECT, RoundRect, VT_BOOL,
                   VTS_I4 VTS_COORDS4 VTS_I4 VTS_I4)
  DISP_FUNCTION_ID(CVB_CDraw, "Pie", DISPID_DRAW_PIE, Pie, VT_BOOL, VTS_I4 VTS_COORDS4 VTS_COORDS4)
  DISP_FUNCTION_ID(CVB_CDraw, "Ellipse", DISPID_DRAW_ELLIPSE, Ellipse, VT_BOOL, VTS_I4 VTS_COORDS4)
  DISP_FUNCTION_ID(CVB_CDraw, "ArcTo", DISPID_DRAW_ARCTO, ArcTo, VT_BOOL, VTS_I4 VTS_COORDS4 VTS_COORDS4)
END_DISPATCH_MAP_IID()

namespace {

// The device context of a script's handle value; null for 0.
HDC DcOf(LONG hdc) { return static_cast<HDC>(ULongToHandle(static_cast<DWORD>(hdc))); }

}  // namespace

CVB_CDraw::CVB_CDraw(CVB_CProject* pProjectObject) : m_pProjectObject(pProjectObject) { InitAutomation(0, nullptr); }

BOOL CVB_CDraw::LineTo(LONG hdc, LONG x, LONG y) { return hdc != 0 && ::LineTo(DcOf(hdc), x, y); }

void CVB_CDraw::MoveTo(LONG hdc, LONG x, LONG y) {
  if (hdc != 0) ::MoveToEx(DcOf(hdc), x, y, nullptr);
}

BOOL CVB_CDraw::Rectangle(LONG hdc, LONG x1, LONG y1, LONG x2, LONG y2) {
  return hdc != 0 && ::Rectangle(DcOf(hdc), x1, y1, x2, y2);
}

BOOL CVB_CDraw::WriteText(LONG hdc, LONG x, LONG y, const VARIANT& text) {
  if (hdc == 0) return FALSE;
  QV_CVariant value(text);
  value.ChangeType(VT_BSTR);
  CString strText = value.vt == VT_BSTR && value.bstrVal != nullptr ? CString(value.bstrVal) : CString();
  CProjektRT* pProjekt = m_pProjectObject != nullptr ? m_pProjectObject->GetProjekt() : nullptr;
  if (pProjekt != nullptr) strText = pProjekt->Translate(strText);
  ::TextOut(DcOf(hdc), x, y, strText.GetString(), strText.GetLength());
  return TRUE;
}

ULONG CVB_CDraw::SetBkColor(LONG hdc, ULONG color) { return hdc != 0 ? ::SetBkColor(DcOf(hdc), color) : 0; }

LONG CVB_CDraw::SetBkMode(LONG hdc, LONG nMode) { return hdc != 0 ? ::SetBkMode(DcOf(hdc), nMode) : 0; }

LONG CVB_CDraw::SetROP2(LONG hdc, LONG nMode) { return hdc != 0 ? ::SetROP2(DcOf(hdc), nMode) : 0; }

ULONG CVB_CDraw::SetTextColor(LONG hdc, ULONG color) { return hdc != 0 ? ::SetTextColor(DcOf(hdc), color) : 0; }

void CVB_CDraw::FillSolidRect(LONG hdc, LONG x, LONG y, LONG cx, LONG cy, ULONG color) {
  if (CDC* pDC = hdc != 0 ? CDC::FromHandle(DcOf(hdc)) : nullptr) pDC->FillSolidRect(x, y, cx, cy, color);
}

void CVB_CDraw::Draw3dRect(LONG hdc, LONG x, LONG y, LONG cx, LONG cy, ULONG topLeft, ULONG bottomRight) {
  if (CDC* pDC = hdc != 0 ? CDC::FromHandle(DcOf(hdc)) : nullptr) pDC->Draw3dRect(x, y, cx, cy, topLeft, bottomRight);
}

BOOL CVB_CDraw::RoundRect(LONG hdc, LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3) {
  return hdc != 0 && ::RoundRect(DcOf(hdc), x1, y1, x2, y2, x3, y3);
}

BOOL CVB_CDraw::Ellipse(LONG hdc, LONG x1, LONG y1, LONG x2, LONG y2) {
  return hdc != 0 && ::Ellipse(DcOf(hdc), x1, y1, x2, y2);
}

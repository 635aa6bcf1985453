// CVB_CDraw: the drawing object of a project ("IDraw"), a thin wrapper of the drawing
// functions for scripts that draw on a screen: every method takes the 32-bit handle of a device
// context first. A handle of 0 draws nothing and answers FALSE or 0. TextOut writes the text
// translated by the project. SetPolyFillMode, Pie and ArcTo draw nothing on this platform.
#pragma once

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CVB_CProject;

enum : DISPID {
  DISPID_DRAW_LINETO = 1,
  DISPID_DRAW_MOVETO = 2,
  DISPID_DRAW_RECTANGLE = 3,
  DISPID_DRAW_TEXTOUT = 4,
  DISPID_DRAW_SETBKCOLOR = 5,
  DISPID_DRAW_SETBKMODE = 6,
  DISPID_DRAW_SETPOLYFILLMODE = 7,
  DISPID_DRAW_SETROP2 = 8,
  DISPID_DRAW_SETTEXTCOLOR = 9,
  DISPID_DRAW_FILLSOLIDRECT = 10,
  DISPID_DRAW_DRAW3DRECT = 11,
  DISPID_DRAW_ROUNDRECT = 12,
  DISPID_DRAW_PIE = 13,
  DISPID_DRAW_ELLIPSE = 14,
  DISPID_DRAW_ARCTO = 15,
};

class CVB_CDraw : public QV_VBABaseCmdTarget {
 public:
  explicit CVB_CDraw(CVB_CProject* pProjectObject);
  CVB_CDraw(const CVB_CDraw&) = delete;
  CVB_CDraw& operator=(const CVB_CDraw&) = delete;

 protected:
  DECLARE_DISPATCH_MAP()

  BOOL LineTo(LONG hdc, LONG x, LONG y);
  void MoveTo(LONG hdc, LONG x, LONG y);
  BOOL Rectangle(LONG hdc, LONG x1, LONG y1, LONG x2, LONG y2);
  BOOL WriteText(LONG hdc, LONG x, LONG y, const VARIANT& text);
  ULONG SetBkColor(LONG hdc, ULONG color);
  LONG SetBkMode(LONG hdc, LONG nMode);
  LONG SetPolyFillMode(LONG, LONG) { return 0; }
  LONG SetROP2(LONG hdc, LONG nMode);
  ULONG SetTextColor(LONG hdc, ULONG color);
  void FillSolidRect(LONG hdc, LONG x, LONG y, LONG cx, LONG cy, ULONG color);
  void Draw3dRect(LONG hdc, LONG x, LONG y, LONG cx, LONG cy, ULONG topLeft, ULONG bottomRight);
  BOOL RoundRect(LONG hdc, LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3);
  BOOL Pie(LONG hdc, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG) { return hdc != 0; }
  BOOL Ellipse(LONG hdc, LONG x1, LONG y1, LONG x2, LONG y2);
  BOOL ArcTo(LONG hdc, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG) { return hdc != 0; }

 private:
  CVB_CProject* m_pProjectObject;
};

// The painters of the vector shapes: the element's line and fill attributes turned into a pen
// and a brush for one call, one shape drawn with them (plain, shaded in stepped bands, or as a
// pipe), and the device context's pen, brush and background mode given back.
#pragma once

#include "platform/afx_gdi.h"

// Line styles and the fill style of the vector attributes.
inline constexpr BYTE VECT_LINE_DASHED = 1;
inline constexpr BYTE VECT_LINE_NONE = 5;
inline constexpr BYTE VECT_FILL_SOLID = 6;
// The most lines or rings a shaded shape paints.
inline constexpr int VECT_SHADE_COLORS = 5120;

// Owned by the caller: a dashed pen for style 1, none for 5, else solid.
HPEN CreateLinePen(BYTE byLineStyle, int nWidth, COLORREF color);
// A solid brush for style 6, else the stock null brush.
HBRUSH CreateFillBrush(BYTE byFillStyle, COLORREF color);
// Solid (style 0), the null brush (1), a packed pattern (6 with colour word 0); else none.
HBRUSH CreateBrushFromLogBrush(const LOGBRUSH& brush);

void DrawVectLine(CDC* pDC, int x1, int y1, int x2, int y2, BOOL bTwoColors, COLORREF color, BYTE byLineStyle,
                  int nWidth, COLORREF color2);
void DrawVectPolyline(CDC* pDC, const POINT* pPoints, int nCount, BOOL bTwoColors, COLORREF color, BYTE byLineStyle,
                      int nWidth, COLORREF color2);
void DrawVectPolygon(CDC* pDC, const POINT* pPoints, int nCount, COLORREF lineColor, BYTE byLineStyle, int nWidth,
                     COLORREF fillColor, BYTE byFillStyle);
void DrawVectRoundRect(CDC* pDC, CRect rect, COLORREF lineColor, BYTE byLineStyle, int nWidth, COLORREF fillColor,
                       BYTE byFillStyle, CSize corner);
// Shaded: bands across the width (bHorizontal) or the height rising from the start to the peak
// luminance at the peak position (tenths), then falling back; no outline.
void DrawVectRect(CDC* pDC, CRect rect, BOOL bShaded, BOOL bHorizontal, int nPeak, int nStartLum, int nPeakLum,
                  COLORREF lineColor, BYTE byLineStyle, int nWidth, COLORREF fillColor, BYTE byFillStyle);
// Shaded: rings from the start luminance outside towards the end luminance inside.
void DrawVectEllipse(CDC* pDC, CRect rect, BOOL bShaded, int nStartLum, int nEndLum, COLORREF lineColor,
                     BYTE byLineStyle, int nWidth, COLORREF fillColor, BYTE byFillStyle);
// A shaded quarter ring around the corner that the orientation names: 0 bottom right, 1 bottom
// left, 2 top right, 3 top left.
void DrawVectAngle(CDC* pDC, CRect rect, int nOrientation, int nPeak, int nStartLum, int nPeakLum, COLORREF fillColor);
// Concentric lines from the full width down, from the edge colour towards the centre colour.
void DrawVectPipe(CDC* pDC, const POINT* pPoints, int nCount, BOOL bTwoColors, COLORREF edgeColor, COLORREF centreColor,
                  int nWidth, COLORREF edgeColor2, COLORREF centreColor2);

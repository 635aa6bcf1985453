// Elliptic arcs out of line segments, for device contexts without an arc call, and the
// clamping of entered values to their limits.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"

// 1..4, counter-clockwise from the upper right; dy counts upwards.
int GetQuadrant(double dx, double dy);
// One run along the lower (halves -1), the upper (1) or both halves (0) of the ellipse around
// (cx, cy) with the semi-axes a and b, from x offset xFrom to xTo; the last line call's result.
BOOL DrawHalfEllipseRun(CDC* pDC, double cx, double cy, double a, double b, double xFrom, double xTo, int nHalves);
// The arc of the ellipse inscribed in the rectangle, counter-clockwise from the direction of the
// start point (x3, y3) to that of the end point (x4, y4), with the current pen; the same
// direction twice draws the whole ellipse unfilled. A point at the centre has no direction:
// nothing is drawn. Answers 1.
BOOL DrawArc(CDC* pDC, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL DrawArc(CDC* pDC, const RECT& rect, int x3, int y3, int x4, int y4);
void DrawEllipse(CDC* pDC, int x1, int y1, int x2, int y2);

// Keeps the value of a numeric data type within the limits: 1 when it was set to the maximum,
// -1 when to the minimum, 0 when it stays. Equal limits are not in force (1, value unchanged);
// a text type answers 0.
int ClampToLimits(WORD wDataType, double& dValue, double dMinimum, double dMaximum);

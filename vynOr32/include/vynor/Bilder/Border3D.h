// Three-dimensional borders drawn straight into a device context: raised or sunken borders of
// any width, double frames chosen by a style word, two-colour borders with rounded corners,
// and an inverted cross. Each restores the context's pen, brush and clipping before it
// returns. The first argument is not used (callers pass 0); rectangles are (left, top, right,
// bottom).
#pragma once

#include "platform/types.h"

// Style 0 raised (white left and top, grey bottom and right), 1 sunken, 2 and 3 flat in the
// current pen; width rings from the outside in.
BOOL DrawBorder3D(int nUnused, HDC hdc, RECT* pRect, int nStyle, int nWidth);
// Kind (style word AND 0xF0) 0: a 2-pixel border and a reverse 1-pixel border nInner pixels
// inside; 0x10: a 1-pixel border with a reverse one directly inside; from 0x20 on a single
// 1-pixel border. The style is the word AND 3. With an inner border the rectangle becomes
// that of the inner border.
BOOL DrawFrame3D(int nUnused, HDC hdc, RECT* pRect, WORD wStyle, int nInner);
// Style 0 colour A left and top, colour B bottom and right; 1 the reverse; others the current
// pen. Corners below 2 x 2 give the straight border of DrawBorder3D.
BOOL DrawRoundBorder3D(int nUnused, HDC hdc, RECT* pRect, int nCornerWidth, int nCornerHeight, COLORREF crA,
                       COLORREF crB, int nStyle, int nWidth);
// The rectangle's diagonals, inverting what lies under them; drawing it twice removes it.
void DrawInvertedCross(int nUnused, HDC hdc, RECT* pRect);

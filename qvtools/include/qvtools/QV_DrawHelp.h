// Drawing helpers of the runtime's screens and dialogs: text broken into lines inside a
// rectangle with vertical alignment and clipping, rotated text centred in a rectangle,
// logical to device coordinates, a device context's clip region saved and restored, a
// three-dimensional frame, brushes, and the world coordinates of a view.
#pragma once

#include "platform/afx_gdi.h"

// Draws the text into the rectangle: "\n" (backslash, n) starts a new line; with nBreak set
// lines break at words and, where a word is wider than the rectangle, inside it. nVAlign is
// DT_VCENTER, DT_BOTTOM or (anything else) top. A text larger than the rectangle is clipped
// to it, within the context's own clip region.
void DrawTextLinebreak(CDC* pDC, CString strText, CRect rect, UINT nFormat, UINT nVAlign, int nBreak);
// Outputs the text centred in the rectangle, turned by the angle (degrees) of the selected
// font's escapement, with ExtTextOut's options and the rectangle.
void DrawRotatedText(CDC* pDC, CString strText, CRect& rect, double dAngle, UINT nOptions);

// Logical to device coordinates: the layer's contexts differ only by the viewport origin.
void QV_LPtoDP(CDC* pDC, RECT* pRect);
void QV_LPtoDP(CDC* pDC, POINT* pPoints, int nCount);
// A new rectangular region in device coordinates, owned by the caller.
HRGN QV_CreateRectClipRgn(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom);

// Keeps a context's clip region while a narrower one is in force.
class CClipState {
 public:
  // Saves the context's clip region; with a region, Set follows.
  explicit CClipState(CDC* pDC, CRgn* pRgn = nullptr);
  virtual ~CClipState();
  CClipState(const CClipState&) = delete;
  CClipState& operator=(const CClipState&) = delete;

  // Selects the region (intersected in place with the saved one when there is one), or no
  // clipping for null; the region type.
  int Set(CRgn* pRgn);
  // The saved clip region again (or none, when there was none).
  void Restore();

 private:
  bool m_bHadClip = false;
  bool m_bChanged = false;
  CDC* m_pDC = nullptr;
  CRgn m_rgnSaved;
};

extern "C" {

// A frame of nThick one-pixel rings inside the rectangle: mode 0 raised, 1 sunken, any other
// mode in the selected pen. The first argument is not read. TRUE.
BOOL c_GrafikRand(void* pUnused, HDC hDC, RECT* pRect, int nMode, int nThick);
// A new brush owned by the caller: with nPattern set a pattern brush of the bitmap handle in
// nStyleOrBitmap; else style 11 the stock hollow brush, any other a solid brush of the colour.
HBRUSH MyBrush(COLORREF color, UINT_PTR nStyleOrBitmap, int nPattern);

}  // extern "C"

// The world coordinates of a view: x and y ranges and the client rectangle in pixels.
struct QV_ViewWorld {
  double dXFrom = 0;
  double dXTo = 0;
  double dYFrom = 0;
  double dYTo = 0;
  RECT rcClient{};
};

extern "C" {

// Client pixel points to world coordinates and back (rounded); neither adds nor subtracts the
// client rectangle's origin. Null leaves the points unchanged.
void c_funktionToGlobal(const QV_ViewWorld* pView, int nCount, POINT* pPoints);
void c_funktionToClient(const QV_ViewWorld* pView, int nCount, POINT* pPoints);

}  // extern "C"

// Drawing and window utilities of the widget library's controls: one-pixel and 3D frames,
// button faces, transparent bitmaps, text measurement, geometry, clipping against siblings
// and child controls made from a dialog template.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/HCtlBase.h"

// Styles of HDraw3DFrame.
enum HFrameStyle { kHFrameSunken = 0, kHFrameRaised = 1, kHFrameRaisedSunken = 2, kHFrameSunkenBlack = 3, kHFrameRaised2 = 4 };

// Flags of HDrawButtonFace.
constexpr UINT kHFaceGrey = 1;
constexpr UINT kHFaceBlackFrame = 2;
constexpr UINT kHFacePressed = 4;
constexpr UINT kHFaceLeft = 8;
constexpr UINT kHFaceRight = 16;
constexpr UINT kHFaceEmbossed = 32;
constexpr UINT kHFaceFlat = 64;
constexpr UINT kHFaceContent = 128;

// A one-pixel frame along the rectangle's edges (a null top-left pen is white); cut corners
// leave the four corner pixels out; fill paints the inside first with the selected brush.
// The rectangle's right and bottom come one pixel in (inclusive coordinates), then it shrinks
// by one pixel on every side: (0, 0, 10, 10) becomes (1, 1, 8, 8).
void HDrawFrame(HDC dc, RECT* rect, HPEN topLeft, HPEN bottomRight, BOOL cutCorners, BOOL fill);
void HDraw3DFrame(HDC dc, RECT* rect, int style, BOOL fill);
// A 3D frame over the window's outer edge: raised and sunken when focused, else sunken with black.
void HDrawNcFrame(HWND window, BOOL focused);
void HDrawButtonFace(HWND window, HDC dc, RECT* rect, int bevel, UINT flags, LPCWSTR text, HFONT font,
                     HBITMAP bitmap, COLORREF colour);
// Colour 0 copies the bitmap as it is; another colour leaves the destination where the bitmap has it.
void HDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);
// (height << 16) | width of the text's lines (split at line breaks); empty lines add no height.
DWORD HTextExtent(HDC dc, LPCWSTR text);
// (height << 16) | average character width of the font (the system font when null).
DWORD HAvgCharSize(HFONT font);
void HClientToScreenRect(HWND window, RECT* rect);
void HScreenToClientRect(HWND window, RECT* rect);
int HWindowWidth(HWND window);
int HWindowHeight(HWND window);
void HExcludeSiblings(HWND window, HDC dc);
// While the mouse button is held over a control that captured it: sends the control move
// messages, faster the further the cursor is beyond its upper or lower edge (or, when
// horizontal, beside it), and processes the other messages; ends at the button's release
// or when the control's cancel flag is set.
void HAutoScrollLoop(HCtlHeader* info, BOOL horizontal);
// The loop's pause in ms before the next move message: `cursor` in client coordinates, `moved`
// the cursor's movement since the last move message.
DWORD HAutoScrollDelay(const RECT& client, POINT cursor, SIZE moved, BOOL horizontal);
// Creates the controls of a dialog template as the parent's children; the first tab-stop
// control, or the first control, or null (also for a damaged template).
HWND HCreateDlgControls(HINSTANCE instance, LPCWSTR templateName, HWND parent, RECT* size, HFONT* font);
// The same on template bytes.
HWND HCreateDlgControlsFrom(const BYTE* bytes, DWORD length, HINSTANCE instance, HWND parent, RECT* size,
                            HFONT* font);

// The names the spreadsheet table calls.
inline DWORD HFontCharSize(HFONT font) { return HAvgCharSize(font); }
inline void HDragLoop(HCtlHeader* info, BOOL horizontal) { HAutoScrollLoop(info, horizontal); }
inline void HClipSiblings(HWND window, HDC dc) { HExcludeSiblings(window, dc); }
inline void HDraw3DButton(HWND window, HDC dc, RECT* rect, int bevel, UINT flags, LPCWSTR text, HFONT font,
                          HBITMAP bitmap, COLORREF colour) {
  HDrawButtonFace(window, dc, rect, bevel, flags, text, font, bitmap, colour);
}
inline void HDrawEdge(HDC dc, RECT* rect, HPEN topLeft, HPEN bottomRight, BOOL cutCorners, BOOL fill) {
  HDrawFrame(dc, rect, topLeft, bottomRight, cutCorners, fill);
}
inline void HDrawFrame(HDC dc, RECT* rect, int style, BOOL fill) { HDraw3DFrame(dc, rect, style, fill); }
inline void HDrawCtlFrame(HWND window, BOOL focused) { HDrawNcFrame(window, focused); }

// The display: screen size, system metrics and colours, and the backends that show the
// top-level windows' surfaces composed in z-order (headless: an off-screen frame; sdl: a real
// window) and feed pointer and key input back.
#pragma once

#include <string>

#include "platform/types.h"
#include "platform/ui_surface.h"

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_MOUSEPRESENT 19
#define SM_CMOUSEBUTTONS 43

// System colours.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_STATIC 25
#define COLOR_STATICTEXT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28

// The device's values; the screen size is the display's.
int GetSystemMetrics(int nIndex);
// The standard colour scheme; 0 for an unknown index.
DWORD GetSysColor(int nIndex);

namespace vyn {

// The screen size: the open display's, else the size set by SetDisplayScreenSize (800 x 600
// until then).
SIZE DisplayScreenSize();
void SetDisplayScreenSize(int cx, int cy);

// Opens the display with the given screen size. The backend is VYN_DISPLAY ("headless" or
// "sdl") when set, else sdl when a display server is reachable (DISPLAY or WAYLAND_DISPLAY)
// and headless otherwise. False, with the reason in *error, when it cannot be opened.
bool OpenDisplay(int cx, int cy, std::string* error = nullptr);
// Opens the named backend regardless of the environment.
bool OpenDisplayBackend(const std::string& backend, int cx, int cy, std::string* error = nullptr);
void CloseDisplay();
// "headless", "sdl", or empty while no display is open.
std::string DisplayBackend();

// Composes the visible top-level windows' surfaces in z-order onto the desktop colour and
// returns the frame (the screen's size). Works with or without an open display.
SurfacePtr ComposeFrame();
// A pixel of a freshly composed frame, and the frame as a PNG file.
COLORREF FramePixel(int x, int y);
bool SaveFramePng(const char* path);

}  // namespace vyn

// Placement of pop-up windows on the panel's screen, and the walk over a window's children.
#pragma once

#include "platform/framework.h"

// Moves the window, keeping its size, so that its top-left corner lies 10 pixels right of and
// below the point (screen coordinates), shifted back left or up where it would pass the
// screen's right or bottom edge, and repaints it.
void MoveWindowNearPoint(CWnd* pWnd, POINT point);

// The screen size the application holds (the main window's), else the display's.
SIZE ScreenSize();

// The visitor of ForEachChildWindow; its result is not looked at.
using CHILD_WINDOW_VISITOR = BOOL (*)(HWND hWnd, LPARAM lParam);

// Calls the visitor for every descendant of the window, depth first, each child before its own
// children, in sibling order. TRUE when the window has a child; FALSE without one, and FALSE with
// the last error ERROR_INVALID_PARAMETER without a visitor.
BOOL ForEachChildWindow(HWND hWnd, CHILD_WINDOW_VISITOR pfnVisit, LPARAM lParam);

// The horizontal and vertical factors that ScaleChildWindow applies.
struct CWindowScale {
  float x = 1.0f;
  float y = 1.0f;
};

// Scales the child's rectangle in its parent's client coordinates by the CWindowScale that
// lParam points to, without repainting. TRUE.
BOOL ScaleChildWindow(HWND hWnd, LPARAM lParam);

// Moves the window onto the screen rectangle given as fractions of the screen size (products cut
// to whole pixels), without repainting, and scales its descendants by the ratio of the new to the
// old size. The result of the walk over the children; a window that had no width or no height
// leaves its children where they are (FALSE).
BOOL PlaceWindowByFractions(HWND hWnd, float fLeft, float fRight, float fTop, float fBottom);

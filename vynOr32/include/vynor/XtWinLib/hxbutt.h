// Two built-in cell kinds of the spreadsheet table: the check button (kind 107), a "HButt" check
// box laid over the current cell whose truth value is the cell's, and the picture (kind 112),
// which draws the picture named by the cell's display format into the cell.
#pragma once

#include "platform/ui.h"

struct HXCtlOps;
struct HXSet;
struct HXTable;

const HXCtlOps* HXButtOps();
const HXCtlOps* HXPictureOps();

// The check button's procedure: table keys, clicks and focus changes go through the cell
// controls' filter to the table window.
LRESULT CALLBACK HXButtWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A hidden flat check box of zero size with the control id 107; null when it cannot be made.
// The table window is not used.
HWND HXButtCreate(HWND table, HWND parent, HINSTANCE instance);
// When the user changed the button, the table's newValue becomes a truth value: 1.0 checked,
// else 0.0. Always 0; an untouched button leaves newValue as it is.
int HXButtGetCtlData(HWND control, HXTable* table, DWORD cell);
// Checks the button by the cell's value read as a truth value; an empty cell, or a value that
// is no truth value, leaves it without a value. Always 0.
int HXButtSetCtlData(HWND control, HXTable* table, DWORD cell, HXSet* set);
// Draws the picture whose name is the cell's display format at the rectangle's top-left corner,
// stretched over the rectangle or, with the natural-size flag, at its own size. No text.
LPCWSTR HXPicturePaint(HDC dc, const RECT* rect, HXTable* table, DWORD cell, HXSet* set);

// Bit 0 of a picture cell's control reference second word: draw at the picture's own size.
constexpr WORD kHXPictureNaturalSize = 0x0001;

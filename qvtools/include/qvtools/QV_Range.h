// Raw controller ranges against measuring ranges, and small helpers without a class.
//
// Raw bounds are 32-bit words read by data type (the process value's type codes): 5, 6, 7 and
// 20 as 32-bit floats, 1, 3 and 10 as signed integers, every other code as unsigned integers.
#pragma once

#include "platform/types.h"
#include "platform/ui_window.h"

extern "C" {

// (high - low) divided by the raw range's width, or by 1.0 when the width is 0.
double c_rechneKalibr(DWORD rawMin, DWORD rawMax, double low, double high, short dataType);
// The measuring range's high end: raw width times factor plus low. The fifth argument is
// not used.
double c_rechneGetBereichBis(DWORD rawMin, DWORD rawMax, double factor, double low, DWORD unused, short dataType);
void c_rechneBelegDWMinMax(DWORD* min, DWORD* max, DWORD minValue, DWORD maxValue);
// A key-down in a list box (listBox, as the message's LPARAM) that stands for a command:
// Insert, Delete, numeric-pad plus and minus post WM_COMMAND (id, key) to the parent; space
// posts WM_COMMAND (id, LBN_DBLCLK) when the list box has an id. Always 1.
INT Qv_toolsCheckkeylb(HWND parent, UINT message, WPARAM wParam, LPARAM listBox);
// Keeps a window responsive inside a long operation: dispatches every waiting message (the
// dialog's keys go to the dialog) and answers whether to go on; FALSE at once when cancelled.
BOOL c_FunktionAbbruch(HWND dialog, BOOL cancelled);
// Sorts values[first..last] (both included) ascending, in place.
void c_qvtoolsQuickSort(INT* values, INT first, INT last);
}

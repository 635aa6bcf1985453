// Raw controller ranges against measuring ranges, and small helpers without a class.
//
// Raw bounds are 32-bit words read by data type (the process value's type codes): 5, 6, 7 and
// 20 as 32-bit floats, 1, 3 and 10 as signed integers, every other code as unsigned integers.
#pragma once

#include "platform/types.h"

extern "C" {

// (high - low) divided by the raw range's width, or by 1.0 when the width is 0.
double c_rechneKalibr(DWORD rawMin, DWORD rawMax, double low, double high, short dataType);
// The measuring range's high end: raw width times factor plus low. The fifth argument is
// not used.
double c_rechneGetBereichBis(DWORD rawMin, DWORD rawMax, double factor, double low, DWORD unused, short dataType);
void c_rechneBelegDWMinMax(DWORD* min, DWORD* max, DWORD minValue, DWORD maxValue);
// Sorts values[first..last] (both included) ascending, in place.
void c_qvtoolsQuickSort(INT* values, INT first, INT last);
}

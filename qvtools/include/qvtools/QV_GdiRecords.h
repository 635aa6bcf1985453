// The 16-bit forms of rectangles and font descriptions that older records carry, and a font
// description scaled from the screen to a printer.
#pragma once

#include "platform/ui_gdi.h"

// Size of the 16-bit font record: five 16-bit numbers, eight bytes, a 32-byte narrow face name.
#define QV_LOGFONT16_SIZE 50

extern "C" {

// The 16-bit rectangle (left, top, right, bottom, 16-bit signed little-endian) at the start of
// the 16-byte buffer widened in place to a RECT, and a RECT narrowed in place to one in its
// first 8 bytes (values truncated).
void c_rechneSmallToRect(void* pBuffer16);
void c_rechneRectToSmall(RECT* pRect);
// The 16-bit font record at pSource16 widened into the description (numbers sign-extended,
// face name from Windows-1252).
void c_rechneCopyLogfontTo32Bit(LOGFONTW* pTarget, const void* pSource16);
// The description narrowed to the 16-bit font record, written over its first 50 bytes
// (numbers truncated to 16 bits, face name to Windows-1252).
void c_rechneCopyLogfontTo16Bit(LOGFONTW* pFont);
// Scales the height by the printer's vertical resolution over the screen's and the width by
// the horizontal ones; returns the new width.
LONG c_FunktionCreatLogfontPrinter(LOGFONTW* pFont, HDC hScreenDC, HDC hPrinterDC);

}  // extern "C"

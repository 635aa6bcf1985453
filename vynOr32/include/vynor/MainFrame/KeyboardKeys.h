// The keys of the on-screen keyboards: scan codes (set 1) to virtual keys for the keyboard
// language in use, and the caption character a virtual key shows under Shift and Ctrl (the US
// English layout).
#pragma once

#include "platform/types.h"

// The virtual key of the scan code in the language (low 16 bits of a keyboard layout); 0 for
// none. Numeric-pad minus (0x4A) gives VK_OEM_MINUS in every language.
BYTE ScanCodeToVirtualKey(UINT nScanCode, WORD wLanguage);

// The caption of the virtual key: unshifted, shifted or with Ctrl; 0 for none, and for virtual
// keys from 256. Shift and Ctrl together give only 0x1E for the key '6'; Alt takes no part.
WCHAR GetKeyLabelChar(UINT nVirtualKey, UINT nScanCode, BOOL bShifted, BOOL bCtrl, BOOL bAlt);

// The key pressed and released for the focus window between the modifiers asked for: Shift,
// Ctrl and Alt go down before it and up after it.
void SendKeyWithModifiers(BYTE byKey, BOOL bShift, BOOL bCtrl, BOOL bAlt);

// Accelerator tables: keys that become commands. A table comes from an accelerator resource
// (entries of flags, key and command, 8 bytes each, the last one flagged 0x80).
#pragma once

#include "platform/types.h"
#include "platform/ui_message.h"

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

// The table of an accelerator resource; the same handle for the same resource until it is
// destroyed. Null, with the resource error, when the module has no such table.
HACCEL LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName);
// A key-down (WM_KEYDOWN, WM_SYSKEYDOWN) that matches a virtual-key entry with exactly its
// shift, control and alt states (the layer's key state), or a character (WM_CHAR,
// WM_SYSCHAR) that matches a character entry with its alt state, is sent to hWnd as
// WM_COMMAND (command in the low word, 1 in the high word, lParam 0); the result is then 1.
// Other messages and keys give 0.
int TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
BOOL DestroyAcceleratorTable(HACCEL hAccel);

// Functions, not macros, so that interface methods of these names keep them.
inline HACCEL LoadAccelerators(HINSTANCE hInstance, LPCWSTR lpTableName) {
  return LoadAcceleratorsW(hInstance, lpTableName);
}
inline int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  return TranslateAcceleratorW(hWnd, hAccTable, lpMsg);
}

// The standard cell control (kind 120, class "HXStd"): the widget library's edit control laid
// over the current cell. It shows the cell's value under the cell's format; once focused it
// edits plain text, which is read back as a number or a text when the edit ends (a text that
// begins with "=" is a formula). The entry cells use its value functions too.
#pragma once

#include "platform/ui.h"

struct HXCtlOps;
struct HXSet;
struct HXTable;
struct HXVal;

// The class, registered and unregistered with the library's classes.
ATOM HXStdRegister();
void HXStdUnregister();
const HXCtlOps* HXStdOps();

LRESULT CALLBACK HXStdWnd(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A hidden child of the parent, of zero size, with the control id 101; null when it cannot be
// made. The table window is not used.
HWND HXStdCreate(HWND table, HWND parent, HINSTANCE instance);
// Loads the cell's value, format and formula text; 0.
int HXStdSetCtlData(HWND control, HXTable* table, DWORD cell, HXSet* set);
// Puts the typed text into the table's newValue and newFormat: 0 when nothing changed or the
// text was read, -1 without the control's record or for a formula while formulas are kept,
// -6 for a formula otherwise (there is no formula language).
int HXStdGetCtlData(HWND control, HXTable* table, DWORD cell);

// An edit control shows the value under the format (null: the value's own); 1.
int HXCtlSetEditValue(HWND edit, const HXVal* value, LPCWSTR format);
// The edit's datum as a new value (the caller frees it); null without an edit record.
HXVal* HXCtlGetEditValue(HWND edit);
// The edit's alignment bits for the cell; 1.
int HXCtlSetEditAlign(HWND edit, const HXSet* set);

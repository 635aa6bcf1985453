// The abort dialog of the print of current values, and the state the print and the dialog share:
// the dialog's window and the abort flag that the dialog's buttons set. One for the program.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Sy_Ma32/PrintAbortTexts.h"

// Clears the abort flag and opens the modeless abort dialog ("Print", "Printer output..." and
// "&Cancel") of the module's template IDD_PRINT_ABORT over the parent; TRUE when its window was created.
BOOL OpenAbortDialog(HWND hParent, HINSTANCE hModule);
// Destroys the abort dialog, when one is open, and forgets its window.
void CloseAbortDialog();
// The window of the open abort dialog, or none.
HWND GetAbortDialog();

// The print's test between two printed pieces: serves the waiting messages (the abort dialog's as
// dialog messages) until none is left or the operator aborted; TRUE to go on printing.
BOOL AbortPump();

// The short texts of the status bits set in the status (bits 21 and 22 apart, bits without a
// text skipped), joined by ",", into the buffer of nMaxLength characters with its terminator; a
// text that would not fit ends the list.
void StatusBitsToText(const CProjektPtr& holder, ULONGLONG ullStatus, int nMaxLength, LPTSTR pszText);

// The functions that the runtime exports for the recipe managers and the programs around it: a
// combo-box data exchange that takes the selected list entry, a variable's current value as a
// whole number or text, the recipe database's file name and its copy into its run-time place.
#pragma once

#include "platform/framework.h"

class CDataExchange;
class CProjekt;
class CVariableRT;

// The message the main window gets after the recipe database was copied (lParam: the project).
inline constexpr UINT WM_RGM_RECIPE_DATABASE_COPIED = WM_USER + 235;

// Saving: the selected list entry's text, empty without a selection (the edit text is never
// read). Loading: the first entry that starts with the value is selected; without one the
// value becomes the control's text.
void DDX_NORVCBString(CDataExchange* pDX, int nIDC, CString& value);

// The variable's current value: a text into text (dwRaw untouched); a number in the measuring
// range with its fraction dropped into dwRaw (two's complement for a negative one) and as
// "%d" into text. FALSE, the outputs untouched, without a variable, for a text with
// bNumbersOnly, or when the value cannot be read. The project is not used.
int xt_RezeptGetVarBin(CProjekt* pProjekt, DWORD& dwRaw, CString& text, CVariableRT* pVariable, BOOL bNumbersOnly);

extern "C" {
// Appends "\vynor\system" and "\" with the file name, or "\project.mdb" without one; returns path.
CString& xt_RezeptDateiName(CString& path, LPCWSTR pszFileName);
// Copies the project's recipe database over its run-time file; fileName receives its file name.
// TRUE, and the main window told, when the copy was made; FALSE for a missing source and for a
// source that is the target itself.
int xt_RezeptDeCompile(CProjekt* pProjekt, CString& fileName);
}

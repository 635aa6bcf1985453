// The rewrite of a dialog template in memory for the translated dialogs and sheets: caption
// and control texts through the project's string table, and the project's dialog font in
// place of the template's. Both template forms are read (plain, and extended with 0xFFFF as
// its second word); every read stays inside the source, so a template that ends early is
// left as it is.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/ui_gdiobj.h"
#include "platform/types.h"

class CProjekt;

// The rewritten copy of the template in result; FALSE (result empty) when the template ends
// before its last item or holds nothing to rewrite. pFont, when given, replaces or adds the
// font block, its height converted to points with nLogPixelsY.
BOOL RewriteDialogTemplate(const BYTE* pSource, std::size_t nSize, CProjekt* pProjekt, const LOGFONT* pFont,
                           int nLogPixelsY, std::vector<BYTE>& result);

// The font block built from the description: the point size, for the extended form the
// weight and the italic flag with the character set, then the face name and its zero.
std::vector<BYTE> DialogFontBlock(const LOGFONT& font, BOOL bExtended, int nLogPixelsY);

// The dialog resource's bytes, copied out of the module; FALSE (bytes empty) when it has none.
BOOL LoadDialogResource(HINSTANCE hInst, LPCTSTR lpszName, std::vector<BYTE>& bytes);
// The screen's vertical pixels per inch, for the point size of a font block.
int ScreenPixelsPerInchY();

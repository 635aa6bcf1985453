// The message box of the runtime, its modules, the network service and this library: the text
// goes through the project's translation, the runtime counts as busy while the box is up, and
// every progress window is hidden for that time so that none covers the box.
#pragma once

#include "platform/afx_string.h"
#include "platform/afx_wnd.h"
#include "platform/types.h"

class CProjekt;

// Writes the project's translation of the text into the result: every part from an "@" to the
// next "@" (or to the end) becomes its translation into the current runtime language, "@@"
// gives one "@". The project library installs it when it loads; it is the project object's
// virtual Translate, which this library cannot reach by itself.
using QV_PROJEKT_TRANSLATOR = void (*)(CProjekt* pProjekt, LPCWSTR pszText, CString& result);

// Sets the translator (null: none; the boxes then show the text unchanged).
void qv_SetProjektTranslator(QV_PROJEKT_TRANSLATOR pTranslator);

// Shows the box and returns the button the operator chose (IDOK, IDYES...), as the platform's
// box reports it. With a project the text is translated first. With a parent window the box is
// owned by a 1 x 1 pop-up at the centre of the parent, has an empty caption and no help; without
// one it is the framework's box with the help context id.
int QV_MessageBox(CProjekt* pProjekt, LPCWSTR pszText, UINT nType = MB_OK, UINT nHelpContext = 0,
                  CWnd* pParent = nullptr);
// The same with the text of a string id (its low 16 bits) from the resource chain.
int QV_MessageBox(CProjekt* pProjekt, UINT nTextID, UINT nType = MB_OK, UINT nHelpContext = 0,
                  CWnd* pParent = nullptr);

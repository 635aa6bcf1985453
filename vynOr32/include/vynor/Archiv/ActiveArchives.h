// The list of active archives: a modeless dialog of the main thread that lists every running
// archive of the loaded projects, kept up to date as archives start and end.
#pragma once

#include "platform/framework.h"

class QV_CArchiv;

namespace active_archives {

// Control ids of the dialog "ARCHIV_AKTIV".
inline constexpr int kListId = 1355;
inline constexpr int kExitId = 1356;
inline constexpr int kAllId = 1357;

// Opens the dialog when it is not open, then shows it.
void ShowActiveArchives(HWND hParent);
// TRUE when an open dialog was closed.
BOOL CloseActiveArchives();
// Adds or removes the archive's entry; TRUE when no dialog is open or the entry changed, FALSE
// when the dialog has no list. From another thread the change is posted to the dialog, so that
// the caller never waits for the main thread.
BOOL UpdateActiveArchive(QV_CArchiv* pArchiv, BOOL bAdd);
// The open dialog, or null.
HWND GetActiveArchivesWindow();
// "ShortName_LongName", with more than one project loaded followed by the project's name in
// brackets (with a blank before it when the list is filled at its opening).
CString GetEntryText(const QV_CArchiv& archiv, BOOL bAtOpening);

}  // namespace active_archives

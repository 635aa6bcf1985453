// What the scheduler's screen and dialogs share: the Help button that only the configuration
// shows, and a schedule's name as the lists show it.
#pragma once

#include "platform/framework.h"

class CProjekt;

namespace fpm_dialogs {

// At run time the dialog's Help button (9) is hidden.
void HideHelpAtRuntime(CWnd& dialog);
// Every "_" as "." and every "-" as " - ".
CString ScheduleNameText(const CString& strName);
// A name as the project shows it: a name with "@" as it is, any other with "@" put in front.
CString Translated(CProjekt* pProjekt, const CString& strName);

}  // namespace fpm_dialogs

// What the scheduler's dialogs share: the Help button that only the configuration shows, and
// a schedule's name as the lists show it.
#pragma once

#include "platform/framework.h"

class CProjekt;

namespace fpm_dialogs {

// At run time the dialog's Help button (9) is hidden.
void HideHelpAtRuntime(CWnd& dialog);
// Every "_" as "." and every "-" as " - ".
CString ScheduleNameText(const CString& strName);

}  // namespace fpm_dialogs

// What the common dialogs (print, file) share: the code CommDlgExtendedError answers.
#pragma once

#include "platform/types.h"

namespace vyn {
// The calling thread's last common-dialog error; 0 after success or Cancel.
void SetCommonDialogError(DWORD dwCode);
}  // namespace vyn

/*
 * Hides the Help button outside the configuration application and turns schedule names into
 * display text, either by replacing characters or through the project's translation.
 */
#include "FpmDialogHelpers.h"

#include "platform/afx_wnd.h"
#include "platform/ui.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace fpm_dialogs {

namespace {
constexpr int kHelpButton = 9;
}  // namespace

void HideHelpAtRuntime(CWnd& dialog) {
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION) return;
  if (HWND hHelp = ::GetDlgItem(dialog.m_hWnd, kHelpButton)) ::ShowWindow(hHelp, SW_HIDE);
}

CString ScheduleNameText(const CString& strName) {
  CString strText = strName;
  // "A_1-B" becomes "A.1 - B".
  strText.Replace(u"_", u".");
  strText.Replace(u"-", u" - ");
  return strText;
}

CString Translated(CProjekt* pProjekt, const CString& strName) {
  // "Name" is looked up as "@Name", while "@Name" gets no second mark. Without a project the mark
  // is removed again and the plain name returned.
  const CString strMarked = strName.Left(1) == u"@" ? strName : u"@" + strName;
  return pProjekt != nullptr ? pProjekt->Translate(strMarked) : strMarked.Mid(1);
}

}  // namespace fpm_dialogs

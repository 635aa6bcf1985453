/*
 * Keeps one modeless dialog that lists the running archives of the loaded projects. Showing it
 * creates the window from a dialog template if there is none yet and fills the list box; each
 * entry carries its archive's pointer as item data, so later changes find it by pointer and not by
 * text. The window handle is the shared state, atomic because changes may be reported from other
 * threads, which post them to the dialog instead of touching the list themselves.
 */
#include "vynor/Archiv/ActiveArchives.h"

#include <atomic>

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "qvtools/QV_Library.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"

namespace active_archives {

namespace {

constexpr LPCTSTR kTemplate = u"ARCHIV_AKTIV";
// A change from another thread: wParam add, lParam the archive.
constexpr UINT kUpdateMessage = WM_APP + 48;

std::atomic<HWND> g_hDialog{nullptr};

void AddEntry(HWND hList, QV_CArchiv* pArchiv, BOOL bAtOpening) {
  const CString strText = GetEntryText(*pArchiv, bAtOpening);
  const LRESULT nIndex = ::SendMessage(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strText.GetString()));
  if (nIndex >= 0) ::SendMessage(hList, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pArchiv));
}

// The search ends with the first hit, because a deletion moves the later entries up and the count
// taken before the loop no longer fits.
void RemoveEntry(HWND hList, const QV_CArchiv* pArchiv) {
  const auto nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < nCount; ++i) {
    if (::SendMessage(hList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) != reinterpret_cast<LRESULT>(pArchiv)) continue;
    ::SendMessage(hList, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    return;
  }
}

BOOL Change(HWND hDialog, QV_CArchiv* pArchiv, BOOL bAdd) {
  HWND hList = ::GetDlgItem(hDialog, kListId);
  if (hList == nullptr) return FALSE;
  if (bAdd)
    AddEntry(hList, pArchiv, FALSE);
  else
    RemoveEntry(hList, pArchiv);
  return TRUE;
}

void Fill(HWND hDialog) {
  // The runtime offers neither leaving nor all archives.
  for (int nId : {kExitId, kAllId})
    if (HWND hButton = ::GetDlgItem(hDialog, nId)) ::DestroyWindow(hButton);
  HWND hList = ::GetDlgItem(hDialog, kListId);
  if (hList == nullptr) {
    ::SetFocus(::GetDlgItem(hDialog, IDOK));
    return;
  }
  for (CProjekt* pProjekt : CProjektListe::Get().GetProjekte()) {
    const CArchivVerw* pVerw = pProjekt->GetArchivVerw();
    for (POSITION pos = pVerw != nullptr ? pVerw->GetStartPosition() : nullptr; pos != nullptr;) {
      CString strName;
      QV_CArchiv* pArchiv = nullptr;
      pVerw->GetNextArchiv(pos, strName, pArchiv);
      if (pArchiv != nullptr && pArchiv->IsRunning()) AddEntry(hList, pArchiv, TRUE);
    }
  }
  if (::SendMessage(hList, LB_GETCOUNT, 0, 0) > 0) ::SendMessage(hList, LB_SETCURSEL, 0, 0);
  ::SetFocus(hList);
}

INT_PTR CALLBACK DialogProc(HWND hDialog, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  switch (nMessage) {
    case WM_INITDIALOG:
      Fill(hDialog);
      // Fill has set the focus itself; TRUE would let the dialog manager set it again.
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDOK) return FALSE;
      // The dialog is modeless, so it is destroyed through CloseActiveArchives, which also clears
      // the handle; EndDialog would leave both in place.
      CloseActiveArchives();
      return TRUE;
    case kUpdateMessage:
      Change(hDialog, reinterpret_cast<QV_CArchiv*>(lParam), static_cast<BOOL>(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// With names AB and Druck the text is "AB_Druck". When more than one project is loaded, project P1
// is added: "AB_Druck (P1)" at opening, "AB_Druck(P1)" for a later change.
CString GetEntryText(const QV_CArchiv& archiv, BOOL bAtOpening) {
  CString strText = archiv.m_strShortName + u"_" + archiv.m_strLongName;
  const CProjekt* pProjekt = archiv.GetProjekt();
  if (CProjektListe::Get().GetProjekte().size() > 1 && pProjekt != nullptr)
    strText += CString(bAtOpening ? u" (" : u"(") + pProjekt->GetName() + u")";
  return strText;
}

HWND GetActiveArchivesWindow() { return g_hDialog.load(); }

void ShowActiveArchives(HWND hParent) {
  if (g_hDialog.load() == nullptr) {
    HINSTANCE hLanguage = c_FunktionLangInst();
    if (hLanguage == nullptr) hLanguage = AfxFindResourceHandle(kTemplate, RT_DIALOG);
    g_hDialog = ::CreateDialogParam(hLanguage, kTemplate, hParent, DialogProc, 0);
  }
  HWND hDialog = g_hDialog.load();
  if (hDialog == nullptr) return;
  ::ShowWindow(hDialog, SW_SHOW);
  ::UpdateWindow(hDialog);
}

BOOL CloseActiveArchives() {
  // The exchange hands the window to one caller, so a second close finds null and returns FALSE.
  HWND hDialog = g_hDialog.exchange(nullptr);
  if (hDialog == nullptr) return FALSE;
  ::DestroyWindow(hDialog);
  return TRUE;
}

BOOL UpdateActiveArchive(QV_CArchiv* pArchiv, BOOL bAdd) {
  HWND hDialog = g_hDialog.load();
  if (hDialog == nullptr || pArchiv == nullptr) return TRUE;
  // From another thread TRUE means that the change was queued, not that the list shows it already.
  if (::GetWindowThreadProcessId(hDialog, nullptr) != ::GetCurrentThreadId())
    return ::GetDlgItem(hDialog, kListId) != nullptr &&
           ::PostMessage(hDialog, kUpdateMessage, static_cast<WPARAM>(bAdd), reinterpret_cast<LPARAM>(pArchiv));
  return Change(hDialog, pArchiv, bAdd);
}

}  // namespace active_archives

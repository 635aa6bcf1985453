/*
 * Offers helpers for the recipe dialogs and the recipe database file: exchange of a combo box's
 * text with a string, reading a variable as number and text, and building the database path. The
 * last function uses that path to copy the project's database among its run-time files and then
 * informs the main window. Failures come back as FALSE, without a message.
 */
#include "vynor/RGM/RGM_Exports.h"

#include <cmath>
#include <limits>

#include "platform/afx_dialog.h"
#include "platform/afx_wnd.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/W.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The saving direction: the selected entry's text, or empty.
void SaveSelectedEntry(HWND hCombo, CString& value) {
  const LRESULT nIndex = ::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
  if (nIndex == CB_ERR) {
    value.Empty();
    return;
  }
  const LRESULT nLength = ::SendMessage(hCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0);
  if (nLength == CB_ERR) return;
  // One more than the length, as CB_GETLBTEXT also writes the closing null character.
  LPWSTR pszBuffer = value.GetBuffer(static_cast<int>(nLength) + 1);
  ::SendMessage(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pszBuffer));
  value.ReleaseBuffer();
}

// The whole part of a number as the 32 bits of a signed 64-bit one; 0 for one that has none.
DWORD WholePart(double d) {
  if (!std::isfinite(d)) return 0;
  const double whole = std::trunc(d);
  constexpr double kLimit = 9.2e18;
  // The limit lies just below 2^63, about 9.22e18, because converting a double beyond the target's
  // range is undefined in C++.
  if (whole >= kLimit || whole <= -kLimit) return 0;
  // Keeps the low 32 bits: -1.7 becomes -1 and then 0xFFFFFFFF, which the caller prints as -1
  // again; 4294967298 becomes 2.
  return static_cast<DWORD>(static_cast<LONGLONG>(whole));
}

}  // namespace

void DDX_NORVCBString(CDataExchange* pDX, int nIDC, CString& value) {
  const HWND hCombo = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    SaveSelectedEntry(hCombo, value);
    return;
  }
  // Searches from the top for the first entry that begins with the text, ignoring case. If none
  // does, the text goes into the edit field.
  if (::SendMessage(hCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
      CB_ERR)
    ::SetWindowText(hCombo, value);
}

// A string variable fills text and leaves dwRaw alone; another one fills both with the whole part
// of its scaled value. With bNumbersOnly a string variable is refused before it is read.
int xt_RezeptGetVarBin(CProjekt*, DWORD& dwRaw, CString& text, CVariableRT* pVariable, BOOL bNumbersOnly) {
  if (pVariable == nullptr) return FALSE;
  const BOOL bText = W::IsString(pVariable->GetDataType());
  if (bNumbersOnly && bText) return FALSE;
  CVarVerw* pVerw = pVariable->GetProjekt() != nullptr ? pVariable->GetProjekt()->GetVarVerw() : nullptr;
  W value;
  if (pVerw == nullptr || !pVerw->ReadVariableValue(value, pVariable)) return FALSE;
  if (bText) {
    value.COleVariantToCString(text);
    return TRUE;
  }
  dwRaw = WholePart(pVariable->RawToValue(value.COleVariantToDouble()));
  text.Format(u"%d", static_cast<int>(dwRaw));
  return TRUE;
}

// Appends to what path already holds, so an empty path gives one with a leading separator, such as
// \vynor\system\project.mdb.
CString& xt_RezeptDateiName(CString& path, LPCWSTR pszFileName) {
  path += u"\\vynor\\system";
  if (pszFileName != nullptr) {
    path += u"\\";
    path += pszFileName;
  } else {
    path += u"\\project.mdb";
  }
  return path;
}

int xt_RezeptDeCompile(CProjekt* pProjekt, CString& fileName) {
  CString relative;
  xt_RezeptDateiName(relative, nullptr);
  // Set before the first check, so the caller gets the file name even when the copy fails.
  fileName = QV_FileSystem::GetFileName(relative);
  if (pProjekt == nullptr) return FALSE;
  // Below the project's run-time files: without its leading separator the path is no device path.
  const CString inProject = relative.Mid(1);
  CString target, source;
  pProjekt->MakeFilePath(target, nullptr, inProject);
  pProjekt->MakeFilePathNoRT(source, nullptr, inProject);
  // A copy onto itself would empty the file.
  if (target.CompareNoCase(source) == 0) return FALSE;
  // FALSE lets the copy replace an existing target.
  if (!::CopyFileW(source, target, FALSE)) return FALSE;
  // SendMessage returns after the window has handled the message, so the project pointer need not
  // outlive this call.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_RGM_RECIPE_DATABASE_COPIED, 0, reinterpret_cast<LPARAM>(pProjekt));
  return TRUE;
}

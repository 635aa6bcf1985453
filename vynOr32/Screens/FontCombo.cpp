/*
 * Fills a dialog's combo box with a standard entry followed by the fonts of the project and of the
 * global project, and translates between a font number and the selected entry. Font entries carry
 * their CSchrift pointer as item data, so the fonts must outlive the filled combo box.
 * FillFontCombo has to run first, because the selection functions only read the entries and the
 * window property it leaves behind.
 */
#include "vynor/Screens/FontCombo.h"

#include "platform/ui.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/ScreensTexts.h"

namespace {

constexpr char16_t kProjektProperty[] = u"FontComboProjekt";

void AddFonts(HWND hCombo, const CSchriften* pFonts, LPCWSTR pszFormat) {
  if (!pFonts) return;
  for (INT_PTR n = 0; n < pFonts->GetCount(); ++n) {
    CSchrift* pFont = pFonts->GetAt(n);
    if (!pFont) continue;
    CString text;
    text.Format(pszFormat, static_cast<int>(pFont->GetNumber()), pFont->GetName().GetString());
    const LRESULT nIndex = ::SendMessage(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    // A failed insertion returns a negative index, which must not be used to attach data.
    if (nIndex >= 0) ::SendMessage(hCombo, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pFont));
  }
}

// The font of an entry; null for the standard entry and a failed query.
const CSchrift* FontAt(HWND hCombo, LRESULT nIndex) {
  const LRESULT data = ::SendMessage(hCombo, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0);
  return data == CB_ERR ? nullptr : reinterpret_cast<const CSchrift*>(data);
}

}  // namespace

BOOL FillFontCombo(HWND hDlg, CProjekt* pProjekt) {
  ::SetProp(hDlg, kProjektProperty, pProjekt);
  const HWND hCombo = ::GetDlgItem(hDlg, IDC_FONT_COMBO);
  if (!hCombo) return FALSE;
  ::SendMessage(hCombo, CB_RESETCONTENT, 0, 0);
  CString standard;
  standard.LoadString(IDS_FONT_STANDARD);
  ::SendMessage(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(standard.GetString()));
  AddFonts(hCombo, pProjekt ? pProjekt->GetSchriften() : nullptr, u"%d - %s");
  const CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  // When the project is itself the global one its fonts are already listed. Font 7 appears as "7 -
  // name" from the project and as "g(7) - name" from the global project.
  if (pGlobal && pGlobal != pProjekt) AddFonts(hCombo, pGlobal->GetSchriften(), u"g(%d) - %s");
  return TRUE;
}

int SelectFontCombo(HWND hDlg, WORD wNumber) {
  const HWND hCombo = ::GetDlgItem(hDlg, IDC_FONT_COMBO);
  if (!hCombo) return 0;
  int nSelected = 0;
  const LRESULT nCount = ::SendMessage(hCombo, CB_GETCOUNT, 0, 0);
  // Number 0 means the standard entry at index 0, so it skips the search. If both projects hold
  // the number, the first match wins.
  for (LRESULT n = 1; wNumber != 0 && n < nCount; ++n) {
    const CSchrift* pFont = FontAt(hCombo, n);
    if (pFont && pFont->GetNumber() == wNumber) {
      nSelected = static_cast<int>(n);
      break;
    }
  }
  if (const HWND hOther = ::GetDlgItem(hDlg, IDC_FONT_COMBO_OTHER)) ::EnableWindow(hOther, FALSE);
  ::SendMessage(hCombo, CB_SETCURSEL, static_cast<WPARAM>(nSelected), 0);
  return nSelected;
}

WORD GetFontComboSelection(HWND hDlg) {
  const HWND hCombo = ::GetDlgItem(hDlg, IDC_FONT_COMBO);
  if (!hCombo) return 0;
  const LRESULT nSelected = ::SendMessage(hCombo, CB_GETCURSEL, 0, 0);
  // Covers both the standard entry and CB_ERR, which is -1.
  if (nSelected <= 0) return 0;
  const CSchrift* pFont = FontAt(hCombo, nSelected);
  return pFont ? pFont->GetNumber() : WORD{0};
}

CProjekt* GetFontComboProjekt(HWND hDlg) { return static_cast<CProjekt*>(::GetProp(hDlg, kProjektProperty)); }

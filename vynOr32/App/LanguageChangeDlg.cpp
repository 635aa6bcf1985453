/*
 * Lets the user edit the six texts of a text list function in a modal dialog. Edit copies the
 * texts into the dialog's members, runs it and writes them back only after OK, while
 * DoDataExchange moves them between members and controls. OnInitDialog fills the combo boxes first
 * and then hands over to the base. The font list box offers names from the dialog's own project
 * and from the global project.
 */
#include "vynor/App/LanguageChangeDlg.h"

#include "platform/afx_dialog.h"
#include "vynor/App/AppTexts.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/vynFunctions/FktVerwaltung.h"

namespace {

// The names of the collection's font lists that hold a list, those in skip left out.
void AddFontListNames(CWnd& box, const CSchriftlisten* pLists, const CSchriftlisten* pSkip) {
  if (pLists == nullptr) return;
  CString name;
  CSchriften* pList = nullptr;
  for (POSITION pos = pLists->GetStartPosition(); pos != nullptr;) {
    pLists->GetNextAssoc(pos, name, pList);
    CSchriften* pOwn = nullptr;
    // An entry without a list is left out, and so is a name for which pSkip holds a list of its
    // own. A name that pSkip knows with a null list is still added.
    if (pList == nullptr || (pSkip != nullptr && pSkip->Lookup(name, pOwn) && pOwn != nullptr)) continue;
    box.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
  }
}

}  // namespace

CLanguageChangeDlg::CLanguageChangeDlg(CProjekt* pProjekt, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_LANGUAGE_CHANGE, pParentWnd) {}

// Returns TRUE only after OK. On cancel, or when DoModal fails with -1, the function keeps its old
// texts.
BOOL CLanguageChangeDlg::Edit(CFktAppTextListe& function, CWnd* pParentWnd) {
  CLanguageChangeDlg dlg(function.GetProjekt(), pParentWnd);
  dlg.m_strFileName = function.Get(CFktAppTextListe::FILE_NAME);
  dlg.m_strFontList = function.Get(CFktAppTextListe::FONT_LIST);
  dlg.m_strFileDirectory = function.Get(CFktAppTextListe::FILE_DIRECTORY);
  dlg.m_strMediaDirectory = function.Get(CFktAppTextListe::MEDIA_DIRECTORY);
  dlg.m_strHelpDirectory = function.Get(CFktAppTextListe::HELP_DIRECTORY);
  dlg.m_strGraphicsDirectory = function.Get(CFktAppTextListe::GRAPHICS_DIRECTORY);
  if (dlg.DoModal() != IDOK) return FALSE;
  function.Set(CFktAppTextListe::FILE_NAME, dlg.m_strFileName);
  function.Set(CFktAppTextListe::FONT_LIST, dlg.m_strFontList);
  function.Set(CFktAppTextListe::FILE_DIRECTORY, dlg.m_strFileDirectory);
  function.Set(CFktAppTextListe::MEDIA_DIRECTORY, dlg.m_strMediaDirectory);
  function.Set(CFktAppTextListe::HELP_DIRECTORY, dlg.m_strHelpDirectory);
  function.Set(CFktAppTextListe::GRAPHICS_DIRECTORY, dlg.m_strGraphicsDirectory);
  function.InvalidateParamText();
  return TRUE;
}

void CLanguageChangeDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LANGUAGE_FILE, m_strFileName);
  DDX_CBString(pDX, IDC_LANGUAGE_FONT_LIST, m_strFontList);
  DDX_CBString(pDX, IDC_LANGUAGE_LISTS, m_strFileDirectory);
  DDX_CBString(pDX, IDC_LANGUAGE_MEDIA, m_strMediaDirectory);
  DDX_CBString(pDX, IDC_LANGUAGE_HELP, m_strHelpDirectory);
  DDX_CBString(pDX, IDC_LANGUAGE_GRAPHICS, m_strGraphicsDirectory);
}

BOOL CLanguageChangeDlg::OnInitDialog() {
  // The boxes are filled before the base's data exchange shows the function's texts in them.
  FillFontLists();
  for (int nId : {IDC_LANGUAGE_LISTS, IDC_LANGUAGE_MEDIA, IDC_LANGUAGE_HELP, IDC_LANGUAGE_GRAPHICS})
    SendDlgItemMessage(nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  // The language tables are typed: this runtime has no file dialog to browse for them here.
  if (CWnd* pBrowse = GetDlgItem(IDC_LANGUAGE_FILE_BROWSE)) pBrowse->EnableWindow(FALSE);
  return CVynDlg::OnInitDialog();
}

void CLanguageChangeDlg::FillFontLists() {
  CWnd* pBox = GetDlgItem(IDC_LANGUAGE_FONT_LIST);
  if (pBox == nullptr) return;
  // Without a project pOwn is null: the first call then adds nothing and the second leaves nothing
  // out. With lists A and B in the project and B and C in the global one, the box receives A, B
  // and C, with B added just once.
  const CSchriftlisten* pOwn = m_pProjekt != nullptr ? m_pProjekt->GetSchriftlisten() : nullptr;
  AddFontListNames(*pBox, pOwn, nullptr);
  const CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  if (pGlobal != nullptr) AddFontListNames(*pBox, pGlobal->GetSchriftlisten(), pOwn);
}

#include "vynor/vynFunctions/TextListeDlg.h"

#include <set>

#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

constexpr int kFolderIds[] = {IDC_LANGUAGE_TEXTS_FOLDER, IDC_LANGUAGE_MEDIA_FOLDER, IDC_LANGUAGE_HELP_FOLDER,
                              IDC_LANGUAGE_GRAPHICS_FOLDER};

void AddItem(HWND hDlg, int nId, const CString& text) {
  ::SendDlgItemMessage(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

// The names of the project's font lists that hold a list, in the collection's order.
void AddFontLists(HWND hDlg, CProjekt* pProjekt, std::set<CString>& listed) {
  CSchriftlisten* pLists = pProjekt != nullptr ? pProjekt->GetSchriftlisten() : nullptr;
  if (pLists == nullptr) return;
  for (INT_PTR n = 0; n < pLists->GetCount(); ++n) {
    CSchriften* pList = pLists->GetAt(n);
    if (pList == nullptr || !listed.insert(pList->GetName()).second) continue;
    AddItem(hDlg, IDC_LANGUAGE_FONT_LIST, pList->GetName());
  }
}

}  // namespace

CTextListeDlg::CTextListeDlg(CProjekt* pProjekt, CWnd* pParentWnd) : CVynDlg(pProjekt, IDD_LANGUAGE_CHANGE, pParentWnd) {}

void CTextListeDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LANGUAGE_FILE, m_strFileName);
  DDX_CBString(pDX, IDC_LANGUAGE_FONT_LIST, m_strFontList);
  DDX_CBString(pDX, IDC_LANGUAGE_TEXTS_FOLDER, m_strFileDirectory);
  DDX_CBString(pDX, IDC_LANGUAGE_MEDIA_FOLDER, m_strMediaDirectory);
  DDX_CBString(pDX, IDC_LANGUAGE_HELP_FOLDER, m_strHelpDirectory);
  DDX_CBString(pDX, IDC_LANGUAGE_GRAPHICS_FOLDER, m_strGraphicsDirectory);
}

BOOL CTextListeDlg::OnInitDialog() {
  std::set<CString> listed;
  AddFontLists(m_hWnd, m_pProjekt, listed);
  AddFontLists(m_hWnd, CProjektListe::Get().GetGlobalProjekt(), listed);
  for (int nId : kFolderIds) AddItem(m_hWnd, nId, CString());
  return CVynDlg::OnInitDialog();
}

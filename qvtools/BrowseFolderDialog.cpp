#include "qvtools/BrowseFolderDialog.h"

#include "platform/framework_threads.h"
#include "platform/objbase.h"
#include "qvtools/QV_Progress.h"

BEGIN_MESSAGE_MAP(CBrowseFolderDialog, CWnd)
END_MESSAGE_MAP()

CBrowseFolderDialog::CBrowseFolderDialog(CWnd* pParent, UINT nFlags, LPCWSTR pszTitle, int nRootFolder,
                                         UINT nCaptionID, UINT nOkTextID, UINT nCancelTextID)
    : m_ulBrowseFlags(nFlags),
      m_nCaptionID(nCaptionID),
      m_nOkTextID(nOkTextID),
      m_nCancelTextID(nCancelTextID),
      m_nRootFolder(nRootFolder),
      m_pParent(pParent),
      m_strTitle(pszTitle ? pszTitle : u"") {
  Init();
}

CBrowseFolderDialog::~CBrowseFolderDialog() = default;

void CBrowseFolderDialog::GetSelectStr(CString& str, bool bFull) { str = bFull ? m_strSelectedPath : m_strDisplayName; }

int CBrowseFolderDialog::DoModal() {
  Init();
  return Modal();
}

int CBrowseFolderDialog::DoModal(int nSelectFolder) {
  Init();
  m_nSelectFolder = nSelectFolder;
  return Modal();
}

int CBrowseFolderDialog::DoModal(LPCWSTR pszInitialPath) {
  Init();
  m_strInitialPath = pszInitialPath ? pszInitialPath : u"";
  return Modal();
}

void CBrowseFolderDialog::Init() {
  m_pidlRoot = nullptr;
  m_pidlSelect = nullptr;
  m_nSelectFolder = 0;
  m_strInitialPath.Empty();
  m_strSelectedPath.Empty();
  m_strDisplayName.Empty();
}

int CBrowseFolderDialog::Modal() {
  // A root resolved before the selection folder failed is freed too.
  if (!GetPIDL(m_nRootFolder, &m_pidlRoot) || !GetPIDL(m_nSelectFolder, &m_pidlSelect)) {
    FreePIDL(nullptr);
    return -1;
  }
  WCHAR buffer[MAX_PATH] = {};
  BROWSEINFO info{};
  info.hwndOwner = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
  info.pidlRoot = m_pidlRoot;
  info.pszDisplayName = buffer;
  info.lpszTitle = m_strTitle.GetString();
  info.ulFlags = m_ulBrowseFlags;
  info.lpfn = &CBrowseFolderDialog::CallBackFunc;
  info.lParam = reinterpret_cast<LPARAM>(this);
  info.iImage = 0;

  CProgressLock progressHidden;
  LPITEMIDLIST chosen = SHBrowseForFolder(&info);
  progressHidden.Unlock();

  if (!chosen) {
    FreePIDL(nullptr);
    return IDCANCEL;
  }
  m_strDisplayName = buffer;
  SHGetPathFromIDList(chosen, buffer);
  FreePIDL(chosen);
  m_strSelectedPath = buffer;
  return IDOK;
}

int CBrowseFolderDialog::GetPIDL(int nFolder, LPITEMIDLIST* ppidl) {
  *ppidl = nullptr;
  if (nFolder == 0) return TRUE;
  CWinApp* app = AfxGetApp();
  HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
  return SUCCEEDED(SHGetSpecialFolderLocation(owner, nFolder, ppidl)) ? TRUE : FALSE;
}

void CBrowseFolderDialog::FreePIDL(LPITEMIDLIST pidl) {
  for (LPITEMIDLIST* list : {&pidl, &m_pidlRoot, &m_pidlSelect}) {
    if (*list) CoTaskMemFree(*list);
    *list = nullptr;
  }
}

int CBrowseFolderDialog::OnInitDialog() {
  const struct {
    UINT id;
    int item;  // 0: the caption
  } texts[] = {{m_nCaptionID, 0}, {m_nOkTextID, IDOK}, {m_nCancelTextID, IDCANCEL}};
  for (const auto& t : texts) {
    CString text;
    if (!t.id || !text.LoadString(t.id)) continue;
    if (t.item)
      SetDlgItemText(t.item, text.GetString());
    else
      SetWindowText(text.GetString());
  }
  return TRUE;
}

void CBrowseFolderDialog::OnChangedSel(HWND hwndBrowser, LPCITEMIDLIST pidl) {
  if (!(m_ulBrowseFlags & BIF_STATUSTEXT)) return;
  WCHAR path[MAX_PATH] = {};
  if (SHGetPathFromIDList(pidl, path))
    ::SendMessage(hwndBrowser, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
}

void CBrowseFolderDialog::OnFailedValidate(LPCWSTR) { MessageBeep(MB_ICONHAND); }

int CBrowseFolderDialog::CallBackFunc(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData) {
  auto* dlg = reinterpret_cast<CBrowseFolderDialog*>(lpData);
  switch (uMsg) {
    case BFFM_INITIALIZED:
      if (!dlg->m_strInitialPath.IsEmpty())
        ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(dlg->m_strInitialPath.GetString()));
      else if (dlg->m_pidlSelect)
        ::SendMessage(hwnd, BFFM_SETSELECTION, FALSE, reinterpret_cast<LPARAM>(dlg->m_pidlSelect));
      dlg->SubclassWindow(hwnd);
      dlg->OnInitDialog();
      break;
    case BFFM_SELCHANGED:
      dlg->OnChangedSel(hwnd, reinterpret_cast<LPCITEMIDLIST>(lParam));
      break;
    case BFFM_VALIDATEFAILED:
      dlg->OnFailedValidate(reinterpret_cast<LPCWSTR>(lParam));
      break;
    default:
      break;
  }
  return 0;
}

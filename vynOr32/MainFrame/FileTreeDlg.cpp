#include "vynor/MainFrame/FileTreeDlg.h"

#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/MainFrame/ControlTexts.h"

namespace {

enum : int { BILD_DATEI = 0, BILD_ORDNER = 1, BILD_OFFEN = 2 };
constexpr COLORREF kMaskenFarbe = 0x800080;
constexpr char16_t kAlle[] = u"*.*";

// Item data: 1 for folders and the root, 0 for files; folders sort first.
int CALLBACK FoldersFirst(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  return static_cast<int>(lParam2) - static_cast<int>(lParam1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CFileTreeDlg, CVynDlg)
  ON_NOTIFY(TVN_SELCHANGED, IDC_FILE_TREE, OnSelChanged)
  ON_NOTIFY(TVN_ITEMEXPANDING, IDC_FILE_TREE, OnItemExpanding)
  ON_BN_CLICKED(IDC_FILE_TREE_EXPAND, OnExpand)
  ON_BN_CLICKED(IDC_FILE_TREE_UP, OnUp)
  ON_BN_CLICKED(IDC_FILE_TREE_DOWN, OnDown)
  ON_BN_CLICKED(IDC_FILE_TREE_OPEN, OnOpen)
  ON_BN_CLICKED(IDC_FILE_TREE_DELETE, OnDelete)
END_MESSAGE_MAP()

CFileTreeDlg::CFileTreeDlg(CProjekt* pProjekt, const CString& startFolder, const CString& mask, DWORD dwFlags,
                           CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_FILE_TREE, pParentWnd), m_dwFlags(dwFlags), m_strMask(mask) {
  if (startFolder != u"\\") m_strStart = startFolder;
}

void CFileTreeDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FILE_TREE, m_tree);
}

BOOL CFileTreeDlg::OnInitDialog() {
  const BOOL bResult = CVynDlg::OnInitDialog();
  m_parents.RemoveAll();
  m_parents.Add(TVI_ROOT);
  if (m_images.Create(IDB_FILE_TREE, 16, 1, kMaskenFarbe)) m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  HTREEITEM hRoot = nullptr;
  if ((m_dwFlags & FILETREE_FOLDERS) != 0 && m_strStart.IsEmpty()) {
    hRoot = m_tree.InsertItem(u"My Computer", BILD_OFFEN, BILD_OFFEN, TVI_ROOT);
    m_tree.SetItemData(hRoot, 1);
    m_parents.Add(hRoot);
  }
  Scan(m_strStart, false);
  m_hCurrent = m_parents[0];
  SortFoldersFirst(hRoot != nullptr ? hRoot : TVI_ROOT);
  if (hRoot != nullptr) m_tree.PostMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hRoot));
  if ((m_dwFlags & FILETREE_DELETE) == 0) GetDlgItem(IDC_FILE_TREE_DELETE)->ShowWindow(SW_HIDE);
  if ((m_dwFlags & FILETREE_OPEN) == 0) GetDlgItem(IDC_FILE_TREE_OPEN)->ShowWindow(SW_HIDE);
  return bResult;
}

// Every entry with the directory bit is a folder, whatever its other attributes.
void CFileTreeDlg::Scan(const CString& folder, bool bZweiterLauf) {
  const CString pattern = folder + u"\\" + (bZweiterLauf ? CString(kAlle) : m_strMask);
  WIN32_FIND_DATAW data{};
  HANDLE hFind = ::FindFirstFileW(pattern, &data);
  for (BOOL bWeiter = hFind != INVALID_HANDLE_VALUE; bWeiter; bWeiter = ::FindNextFileW(hFind, &data)) {
    const HTREEITEM hParent = m_parents[m_parents.GetSize() - 1];
    const CString name(data.cFileName);
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      if (!bZweiterLauf && (m_dwFlags & FILETREE_FILES) != 0) {
        const HTREEITEM hItem = m_tree.InsertItem(name, BILD_DATEI, BILD_DATEI, hParent);
        m_tree.SetItemData(hItem, 0);
      }
      continue;
    }
    if (name == u"." || name == u".." || (m_dwFlags & FILETREE_FOLDERS) == 0) continue;
    const HTREEITEM hItem = m_tree.InsertItem(name, BILD_ORDNER, BILD_ORDNER, hParent);
    m_tree.SetItemData(hItem, 1);
    m_parents.Add(hItem);
    Scan(folder + u"\\" + name, false);
    m_parents.RemoveAt(m_parents.GetSize() - 1);
  }
  if (hFind != INVALID_HANDLE_VALUE) ::FindClose(hFind);
  // A folder without an entry that matches the mask may still hold subfolders.
  if (!bZweiterLauf && (m_dwFlags & FILETREE_FOLDERS) != 0 && m_strMask != kAlle &&
      (m_dwFlags & FILETREE_ALL_FOLDERS) != 0)
    Scan(folder, true);
}

void CFileTreeDlg::SortFoldersFirst(HTREEITEM hItem) {
  TVSORTCB sort{hItem, &FoldersFirst, 0};
  m_tree.SortChildrenCB(&sort);
}

const CString& CFileTreeDlg::GetSelectedPath() {
  const HTREEITEM hSelected = m_tree.GetSelectedItem();
  if (hSelected == nullptr || m_tree.GetParentItem(hSelected) == nullptr) return m_strResult;
  m_bIsFolder = m_tree.GetItemData(hSelected) == 1;
  m_strResult = u"\\" + m_tree.GetItemText(hSelected);
  for (HTREEITEM hAhne = m_tree.GetParentItem(hSelected); hAhne != nullptr && m_tree.GetParentItem(hAhne) != nullptr;
       hAhne = m_tree.GetParentItem(hAhne))
    m_strResult = u"\\" + m_tree.GetItemText(hAhne) + m_strResult;
  return m_strResult;
}

void CFileTreeDlg::OnSelChanged(NMHDR* pNotify, LRESULT* pResult) {
  m_hCurrent = reinterpret_cast<NMTREEVIEW*>(pNotify)->itemNew.hItem;
  GetDlgItem(IDC_FILE_TREE_EXPAND)->EnableWindow(m_hCurrent != nullptr && m_tree.GetItemData(m_hCurrent) == 1);
  *pResult = 0;
}

void CFileTreeDlg::OnItemExpanding(NMHDR* pNotify, LRESULT* pResult) {
  const NMTREEVIEW* pTree = reinterpret_cast<NMTREEVIEW*>(pNotify);
  const HTREEITEM hItem = pTree->itemNew.hItem;
  if (pTree->action == TVE_EXPAND) {
    m_tree.SetItemImage(hItem, BILD_OFFEN, BILD_OFFEN);
    m_hCurrent = hItem;
    SortFoldersFirst(hItem);
  } else {
    m_tree.SetItemImage(hItem, BILD_ORDNER, BILD_ORDNER);
  }
  *pResult = 0;
}

void CFileTreeDlg::OnExpand() {
  m_hCurrent = m_tree.GetSelectedItem();
  if (m_hCurrent == nullptr) return;
  const bool bOffen = (m_tree.GetItemState(m_hCurrent, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  m_tree.SetItemImage(m_hCurrent, bOffen ? BILD_ORDNER : BILD_OFFEN, bOffen ? BILD_ORDNER : BILD_OFFEN);
  m_tree.PostMessage(TVM_EXPAND, bOffen ? TVE_COLLAPSE : TVE_EXPAND, reinterpret_cast<LPARAM>(m_hCurrent));
}

void CFileTreeDlg::SelectPosted(HTREEITEM hItem) {
  if (hItem != nullptr) m_tree.PostMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem));
}

void CFileTreeDlg::OnUp() { SelectPosted(m_tree.GetPrevVisibleItem(m_tree.GetSelectedItem())); }

void CFileTreeDlg::OnDown() { SelectPosted(m_tree.GetNextVisibleItem(m_tree.GetSelectedItem())); }

void CFileTreeDlg::OnOpen() {
  if (m_tree.GetSelectedItem() == nullptr) return;
  const CString path = GetSelectedPath();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.hwnd = m_hWnd;
  info.lpVerb = m_bIsFolder ? u"explore" : u"open";
  info.lpFile = path;
  info.nShow = SW_SHOW;
  ::ShellExecuteExW(&info);
}

void CFileTreeDlg::OnDelete() {
  const HTREEITEM hItem = m_tree.GetSelectedItem();
  if (hItem == nullptr) return;
  const CString path = GetSelectedPath();
  CString frage, zeile;
  frage.LoadString(IDS_FILE_TREE_DELETE);
  zeile.Format(u"\r\n%s\r\n", path.GetString());
  CString text;
  text.Format(frage, zeile.GetString());
  if (QV_MessageBox(nullptr, text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (m_bIsFolder)
    QV_FileSystem::DeleteDirectory(path, 1);
  else
    QV_FileSystem::DeleteFileW(path);
  HTREEITEM hNeu = m_tree.GetPrevVisibleItem(hItem);
  if (hNeu == nullptr) hNeu = m_tree.GetNextVisibleItem(hItem);
  if (hNeu != nullptr) m_tree.SelectItem(hNeu);
  m_tree.DeleteItem(hItem);
}

void CFileTreeDlg::OnOK() {
  GetSelectedPath();
  if ((m_dwFlags & FILETREE_FILE_ONLY) != 0 && m_bIsFolder) return;
  EndDialog(IDOK);
}

void CFileTreeDlg::OnCancel() {
  m_strResult.Empty();
  EndDialog(IDCANCEL);
}

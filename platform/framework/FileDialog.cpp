// CFileDialog on the layer's open and save dialogs.
#include "platform/afx_filedlg.h"

#include <algorithm>

#include "platform/framework_threads.h"

// Shows an open or save dialog and offers the chosen path in parts. The constructor points m_ofn
// at buffers inside the object, DoModal adds the filter, owner and hook and runs the dialog, and
// HookProc passes its messages to the object tied to the window. The getters read the path buffer,
// so the user's choice is there once DoModal has returned IDOK.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog) {
  m_pParentWnd = pParentWnd;
  m_strDefExt = lpszDefExt != nullptr ? lpszDefExt : u"";
  if (lpszFileName != nullptr) {
    const std::u16string name(lpszFileName);
    name.copy(m_szFileName, std::min<std::size_t>(name.size(), MAX_PATH - 1));
  }
  // The layer's filter separates its texts by zeros and ends with an empty one.
  m_strFilter = lpszFilter != nullptr ? lpszFilter : u"";
  m_ofn.lStructSize = sizeof(m_ofn);
  // These pointers lead into this object, so its buffers must stay in place while m_ofn is used.
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = MAX_PATH;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = MAX_PATH;
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
  std::u16string filter(m_strFilter.GetString());
  // For example, Text|*.txt becomes the two strings Text and *.txt; the zero added next, with the
  // one c_str supplies, forms the empty closing string.
  std::replace(filter.begin(), filter.end(), u'|', u'\0');
  filter.push_back(u'\0');
  m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : filter.c_str();
  m_ofn.hwndOwner = PreModal();
  m_ofn.Flags |= OFN_ENABLEHOOK;
  m_ofn.lpfnHook = &CFileDialog::HookProc;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  // The dialog's window is the first one made: it is tied to this object.
  vyn::SetCreateHook(&AfxAttachCreating, this);
  const BOOL bChosen = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
  vyn::SetCreateHook(nullptr, nullptr);
  if (m_hWnd != nullptr) Detach();
  // The filter text is local to this call, so the pointer must not outlive it.
  m_ofn.lpstrFilter = nullptr;
  return bChosen ? IDOK : IDCANCEL;
}

UINT_PTR CFileDialog::HookProc(HWND hDlg, UINT message, WPARAM, LPARAM lParam) {
  auto* pDlg = dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(hDlg));
  // Messages that arrive before the window is tied to an object get the default handling.
  if (pDlg == nullptr) return 0;
  if (message == WM_INITDIALOG) return pDlg->OnInitDialog();
  if (message != WM_NOTIFY) return 0;
  const auto* pNotify = reinterpret_cast<const OFNOTIFY*>(lParam);
  if (pNotify->hdr.code == CDN_INITDONE) pDlg->OnInitDone();
  if (pNotify->hdr.code == CDN_FILEOK) return pDlg->OnFileNameOK() ? 1 : 0;
  return 0;
}

void CFileDialog::OnOK() { Default(); }

void CFileDialog::OnCancel() { Default(); }

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  // Without a backslash ReverseFind gives -1, so Mid starts at 0 and returns the whole path.
  return path.Mid(path.ReverseFind(u'\\') + 1);
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int nDot = name.ReverseFind(u'.');
  return nDot < 0 ? name : name.Left(nDot);
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int nDot = name.ReverseFind(u'.');
  return nDot < 0 ? CString() : name.Mid(nDot + 1);
}

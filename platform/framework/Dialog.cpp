// CDialog: dialogs of the framework, modal and modeless, from templates in the resource chain
// or in memory.
#include "platform/afx_dialog.h"
#include "platform/afx_resource.h"
#include "platform/framework_threads.h"

// Runs dialogs from templates, found by name in the resources or given in memory. Modal and
// modeless creation meet in CreateDlgIndirect, which ties the object to its window while that is
// still being created. DoModal creates its dialog the modeless way, disables the owner itself and
// runs CWnd's modal loop until EndDialog stores a result. Member data goes out to the controls in
// OnInitDialog and comes back in OnOK, both through UpdateData.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// The dialog procedure of framework dialogs: WM_INITDIALOG reaches OnInitDialog; everything
// else has gone through the message maps already.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  // A TRUE lets the system set the first focus; an OnInitDialog that has set it itself returns
  // FALSE.
  return dlg ? dlg->OnInitDialog() : TRUE;
}

// Climbs to the first window that is not a child, since disabling only a child would leave the
// rest of its frame usable.
HWND TopLevel(HWND hwnd) {
  while (hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
  return hwnd;
}

}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

// The number travels in the name pointer, cut to 16 bits, so m_lpszTemplateName must not be read
// as text without a check.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(nIDTemplate)))),
      m_nIDHelp(nIDTemplate),
      m_pParentWnd(pParentWnd) {}

namespace {

// The dialog resource of the chain's first module that has it.
bool FindDialogResource(LPCTSTR name, const void*& lpTemplate, std::size_t& size, HINSTANCE& hInst) {
  if (!name) return false;
  hInst = AfxFindResourceHandle(name, RT_DIALOG);
  const BYTE* data = nullptr;
  if (!vyn::DialogResource(hInst, name, data, size)) return false;
  lpTemplate = data;
  return true;
}

}  // namespace

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  const void* tpl = nullptr;
  std::size_t size = 0;
  HINSTANCE hInst = nullptr;
  if (!FindDialogResource(lpszTemplateName, tpl, size, hInst)) return FALSE;
  return CreateDlgIndirect(static_cast<LPCDLGTEMPLATE>(tpl), pParentWnd, hInst, size);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDHelp = nIDTemplate;
  return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

bool CDialog::ModalTemplate(const void*& lpTemplate, std::size_t& size, HINSTANCE& hInst) const {
  // A template pointer wins over a handle, and either wins over the named resource.
  lpTemplate = m_lpDialogTemplate ? static_cast<const void*>(m_lpDialogTemplate) : m_hDialogTemplate;
  // The length of an in-memory template is not known, so a huge bound stands in; a found resource
  // replaces it with its real size.
  size = SIZE_MAX / 2;
  // An in-memory template finds its pictures and menu in the resource library.
  hInst = AfxGetResourceHandle();
  return lpTemplate || FindDialogResource(m_lpszTemplateName, lpTemplate, size, hInst);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  m_lpDialogInit = lpDialogInit;
  return CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
  // The handle itself serves as the template's address, so it must point straight at the memory.
  return CreateIndirect(static_cast<LPCDLGTEMPLATE>(hDialogTemplate), pParentWnd);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_lpDialogInit = lpDialogInit;
  // With the name cleared, ModalTemplate cannot fall back to a resource.
  m_lpszTemplateName = nullptr;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd) {
  m_hDialogTemplate = hDialogTemplate;
  m_lpszTemplateName = nullptr;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return hDialogTemplate != nullptr;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst,
                                std::size_t size) {
  // An object that already has a window is refused, since it can hold only one handle.
  if (!lpDialogTemplate || m_hWnd) return FALSE;
  // The hook attaches this object during the create call, so that messages sent before it returns,
  // WM_INITDIALOG among them, find it. It is cleared right afterwards, so that later windows are
  // not attached here.
  vyn::SetCreateHook(&AfxAttachCreating, this);
  HWND hwnd = vyn::CreateDialogIndirectSized(hInst, lpDialogTemplate, size, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                             AfxDlgProc, 0);
  vyn::SetCreateHook(nullptr, nullptr);
  // A create that failed after the attach leaves a dead handle, which would block the next
  // attempt.
  if (!hwnd && m_hWnd) Detach();
  return hwnd != nullptr;
}

HWND CDialog::PreModal() {
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parent) {
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd) parent = thread->m_pMainWnd->m_hWnd;
  }
  return TopLevel(parent);
}

INT_PTR CDialog::DoModal() {
  const void* tpl = nullptr;
  std::size_t size = 0;
  HINSTANCE hInst = nullptr;
  if (!ModalTemplate(tpl, size, hInst)) return -1;
  HWND parent = PreModal();
  // An owner that is already disabled, as under another modal dialog, must stay so afterwards.
  const bool enableParent = parent && parent != ::GetDesktopWindow() && ::IsWindowEnabled(parent);
  if (enableParent) ::EnableWindow(parent, FALSE);
  m_nModalResult = -1;
  // Set before creation so that EndDialog works from within OnInitDialog: it stores the result and
  // clears this flag, and the loop below is then skipped.
  m_bContinueModal = TRUE;
  if (CreateDlgIndirect(static_cast<LPCDLGTEMPLATE>(tpl), CWnd::FromHandle(parent), hInst, size)) {
    if (m_bContinueModal) {
      DWORD flags = MLF_SHOWONIDLE;
      if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
      RunModalLoop(flags);
    }
    if (m_hWnd)
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  m_bContinueModal = FALSE;
  // The owner is enabled before the dialog is destroyed; otherwise the system would find it
  // disabled and could activate another application's window.
  if (enableParent) ::EnableWindow(parent, TRUE);
  if (parent && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(parent);
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  if (m_bInModalLoop || m_bContinueModal) EndModalLoop(nResult);
  ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return Default(); }

void CDialog::OnOK() {
  // A refused entry keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard messages go to IsDialogMessage, which handles Tab, the arrows, Enter and Esc.
  // TRUE means that it has dispatched the message, so the loop must not do so again.
  if (!m_hWnd || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  return ::IsDialogMessageW(m_hWnd, pMsg);
}

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // The 1 in lParam says that wParam is a window handle; with 0 it would be a direction, as in the
  // two members above.
  if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

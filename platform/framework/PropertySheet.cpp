// CPropertySheet and CPropertyPage on the layer's property sheet.
#include <algorithm>

#include "platform/afx_propsheet.h"
#include "platform/afx_resource.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// A page's dialog procedure: WM_INITDIALOG reaches OnInitDialog; everything else has gone
// through the message maps already.
INT_PTR PageDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* page = dynamic_cast<CPropertyPage*>(CWnd::FromHandlePermanent(hwnd));
  return page ? page->OnInitDialog() : TRUE;
}

LPCTSTR TemplateId(UINT nIDTemplate) {
  return reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(nIDTemplate)));
}

}  // namespace

// ---- CPropertyPage ---------------------------------------------------------------------------

CPropertyPage::CPropertyPage() { CommonConstruct(nullptr, 0); }

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) { Construct(nIDTemplate, nIDCaption); }

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) { Construct(lpszTemplateName, nIDCaption); }

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption) {
  m_nIDHelp = nIDTemplate;
  CommonConstruct(TemplateId(nIDTemplate), nIDCaption);
}

void CPropertyPage::Construct(LPCTSTR lpszTemplateName, UINT nIDCaption) {
  CommonConstruct(lpszTemplateName, nIDCaption);
}

void CPropertyPage::CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption) {
  m_lpszTemplateName = lpszTemplateName;
  m_psp = PROPSHEETPAGE{};
  m_psp.dwSize = sizeof(PROPSHEETPAGE);
  m_psp.dwFlags = PSP_USECALLBACK;
  m_psp.hInstance = lpszTemplateName ? AfxFindResourceHandle(lpszTemplateName, RT_DIALOG) : nullptr;
  m_psp.pszTemplate = lpszTemplateName;
  m_psp.pfnDlgProc = PageDlgProc;
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
  m_psp.pfnCallback = &CPropertyPage::PageCallback;
  if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
    m_psp.pszTitle = m_strCaption.GetString();
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

// A page's window is tied to its object when the sheet is about to make it.
UINT CPropertyPage::PageCallback(HWND, UINT message, PROPSHEETPAGE* ppsp) {
  if (message != PSPCB_CREATE) return 1;
  auto* page = reinterpret_cast<CPropertyPage*>(ppsp->lParam);
  page->m_bFirstSetActive = TRUE;
  vyn::SetCreateHook(&AfxAttachCreating, page);
  return 1;
}

void CPropertyPage::SetModified(BOOL bChanged) {
  if (HWND sheet = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
    ::SendMessage(sheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPropertyPage::CancelToClose() {
  if (HWND sheet = m_hWnd ? ::GetParent(m_hWnd) : nullptr) ::SendMessage(sheet, PSM_CANCELTOCLOSE, 0, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  HWND sheet = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  return sheet ? ::SendMessage(sheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive)
    m_bFirstSetActive = FALSE;
  else
    UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

// The sheet closes the pages; a page's OK and Cancel end nothing by themselves.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  const HWND sheet = ::GetParent(m_hWnd);
  if (!header || header->hwndFrom != sheet) return CDialog::OnNotify(wParam, lParam, pResult);
  switch (header->code) {
    case PSN_SETACTIVE:
      *pResult = OnSetActive() ? 0 : -1;
      return TRUE;
    case PSN_KILLACTIVE:
      *pResult = OnKillActive() ? FALSE : TRUE;
      return TRUE;
    case PSN_APPLY:
      *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      return TRUE;
    case PSN_RESET:
      OnReset();
      *pResult = 0;
      return TRUE;
    case PSN_QUERYCANCEL:
      *pResult = OnQueryCancel() ? FALSE : TRUE;
      return TRUE;
    default:
      return CDialog::OnNotify(wParam, lParam, pResult);
  }
}

// ---- CPropertySheet --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() { CommonConstruct(nullptr, 0); }

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(pszCaption, pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
  CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption = pszCaption ? pszCaption : u"";
  CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
  m_psh = PROPSHEETHEADER{};
  m_psh.dwSize = sizeof(PROPSHEETHEADER);
  m_psh.dwFlags = PSH_PROPSHEETPAGE;
  m_psh.hInstance = AfxGetResourceHandle();
  m_psh.nStartPage = iSelectPage;
  m_pParentWnd = pParentWnd;
}

CPropertySheet::~CPropertySheet() {
  if (m_tabCtrl.m_hWnd) m_tabCtrl.Detach();
  DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  m_pages.push_back(pPage);
  if (!m_hWnd) return;
  if (HPROPSHEETPAGE page = CreatePropertySheetPage(&pPage->m_psp)) {
    if (!SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(page))) DestroyPropertySheetPage(page);
  }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
  const int index = GetPageIndex(pPage);
  if (index >= 0) RemovePage(index);
}

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= static_cast<int>(m_pages.size())) return;
  if (m_hWnd) SendMessage(PSM_REMOVEPAGE, static_cast<WPARAM>(nPage), 0);
  m_pages.erase(m_pages.begin() + nPage);
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[nPage] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

int CPropertySheet::GetActiveIndex() const {
  if (!m_hWnd) return static_cast<int>(m_psh.nStartPage);
  auto page = reinterpret_cast<HWND>(SendMessage(PSM_GETCURRENTPAGEHWND));
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[i]->m_hWnd && m_pages[i]->m_hWnd == page) return i;
  return static_cast<int>(m_tabCtrl.m_hWnd ? m_tabCtrl.GetCurSel() : -1);
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(nPage);
    return TRUE;
  }
  return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

CTabCtrl* CPropertySheet::GetTabControl() const { return m_tabCtrl.m_hWnd ? &m_tabCtrl : nullptr; }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
  if (m_hWnd) {
    SendMessage(PSM_SETTITLE, nStyle, reinterpret_cast<LPARAM>(lpszText));
    return;
  }
  m_strCaption = lpszText ? lpszText : u"";
  m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
}

BOOL CPropertySheet::PressButton(int nButton) {
  return m_hWnd ? PostMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(nButton), 0) : FALSE;
}

void CPropertySheet::BuildPropPageArray() {
  m_pageArray.clear();
  for (CPropertyPage* page : m_pages) m_pageArray.push_back(page->m_psp);
  m_psh.dwFlags |= PSH_PROPSHEETPAGE;
  m_psh.nPages = static_cast<UINT>(m_pageArray.size());
  m_psh.ppsp = m_pageArray.empty() ? nullptr : m_pageArray.data();
}

BOOL CPropertySheet::CreateSheet(HWND hwndParent) {
  if (m_hWnd) return FALSE;
  BuildPropPageArray();
  m_psh.pszCaption = m_strCaption.GetString();
  m_psh.hwndParent = hwndParent;
  m_psh.dwFlags |= PSH_MODELESS;
  m_bEnded = false;
  m_nModalResult = 0;
  vyn::SetCreateHook(&AfxAttachCreating, this);
  const INT_PTR made = PropertySheet(&m_psh);
  vyn::SetCreateHook(nullptr, nullptr);
  if (made <= 0 && m_hWnd) Detach();
  return made > 0 && m_hWnd != nullptr;
}

INT_PTR CPropertySheet::DoModal() {
  // The sheet's owner is the parent's top-level window, which is disabled while it runs.
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  while (owner && (::GetWindowLong(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
  m_bModeless = false;
  if (!CreateSheet(owner)) return -1;
  const bool disabled = owner && ::IsWindowEnabled(owner);
  if (disabled) ::EnableWindow(owner, FALSE);
  HWND sheet = m_hWnd;
  MSG msg;
  INT_PTR ended = 0;
  while (!m_bEnded && ::IsWindow(sheet)) {
    if (vyn::PropSheetEnded(sheet, &ended)) {
      m_nModalResult = ended > 0 ? IDOK : IDCANCEL;
      break;
    }
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  if (disabled) ::EnableWindow(owner, TRUE);
  if (owner && ::GetActiveWindow() == sheet) ::SetActiveWindow(owner);
  DestroyWindow();
  return m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  if (pParentWnd) m_pParentWnd = pParentWnd;
  m_bModeless = true;
  if (!CreateSheet(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr)) return FALSE;
  if (dwStyle != static_cast<DWORD>(-1)) ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle));
  if (dwExStyle) ::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(dwExStyle));
  return TRUE;
}

void CPropertySheet::EndDialog(int nEndID) {
  m_nModalResult = nEndID;
  m_bEnded = true;
  if (m_bModeless) DestroyWindow();
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CPropertySheet::OnInitDialog() {
  const BOOL result = static_cast<BOOL>(Default());
  if (HWND tab = reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL)); tab && !m_tabCtrl.m_hWnd)
    m_tabCtrl.Attach(tab);
  return result;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  return m_hWnd && static_cast<BOOL>(SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg)));
}

void CPropertySheet::PostNcDestroy() {
  if (m_tabCtrl.m_hWnd) m_tabCtrl.Detach();
  CWnd::PostNcDestroy();
}

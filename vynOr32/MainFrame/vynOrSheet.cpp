/*
 * Builds the property sheets and pages that belong to a project. A sheet asks for the dialog
 * keyboard in its constructor and releases it in its destructor, so the keyboard follows the life
 * of the object and not the run of DoModal. While initialising, the sheet widens itself and places
 * OK and Cancel beside the pages. Pages translate their captions through the project and refuse to
 * apply while an input is pending. The dynamic sheet also carries an edited object, which
 * ExchangeElement moves between the sheet and the first link of an element.
 */
#include "vynor/MainFrame/vynOrSheet.h"

#include "platform/ui.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/QV_TranslateDlg.h"
#include "vynor/App/VynDlg.h"
#include "vynor/App/WindowPlacement.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableBase.h"

IMPLEMENT_DYNAMIC(CvynOrSheet, QV_CTranslatePropertySheet)
IMPLEMENT_DYNCREATE(CvynOrPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CDynSheet, CvynOrSheet)

namespace {

// The room the buttons take right of the pages, and their size, in dialog units.
constexpr RECT kButtonColumn = {0, 0, 55, 20};
// Five units narrower than the column, which leaves room beside the buttons.
constexpr RECT kButtonSize = {0, 0, 50, 20};
// In pixels, unlike the two rectangles above: it is added to a converted position as it is.
constexpr int kButtonInset = 5;
// Only a provisional size; OnInitDialog gives the buttons their real one once they exist.
constexpr int kButtonMadeSize = 10;
// Mapped to the same handler as IDHELP.
constexpr UINT ID_HELP_COMMAND = 57670;

// The result depends on the font of the given dialog, so it can be called only once the window
// exists.
CRect InPixels(HWND hWnd, RECT rect) {
  ::MapDialogRect(hWnd, &rect);
  return rect;
}

}  // namespace

// ---- CvynOrSheet ----

BEGIN_MESSAGE_MAP(CvynOrSheet, QV_CTranslatePropertySheet)
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
END_MESSAGE_MAP()

LRESULT CvynOrSheet::OnSysCommand(WPARAM wParam, LPARAM) {
  // A result other than 0 is the final answer. With 0, Default passes the original message on, so
  // SC_CLOSE still closes the sheet.
  const LRESULT nFiltered = FilterSysCommand(m_hWnd, static_cast<UINT>(wParam));
  return nFiltered != 0 ? nFiltered : Default();
}

CvynOrSheet::CvynOrSheet(CProjekt* pProjekt, UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, int nMode,
                         DWORD dwValue)
    : QV_CTranslatePropertySheet(pProjekt, nIDCaption, pParentWnd, iSelectPage), m_nMode(nMode), m_dwValue(dwValue) {
  NotifyDialogKeyboard(pProjekt, WM_VYN_OPEN_KEYBOARD);
}

CvynOrSheet::CvynOrSheet(CProjekt* pProjekt, LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, int nMode,
                         DWORD dwValue)
    : QV_CTranslatePropertySheet(pProjekt, pszCaption, pParentWnd, iSelectPage), m_nMode(nMode), m_dwValue(dwValue) {
  NotifyDialogKeyboard(pProjekt, WM_VYN_OPEN_KEYBOARD);
}

// The base class still exists while this body runs, so GetProjekt still gives the project.
CvynOrSheet::~CvynOrSheet() { NotifyDialogKeyboard(GetProjekt(), WM_VYN_CLOSE_KEYBOARD); }

INT_PTR CvynOrSheet::DoModal() {
  // Both objects live until the inner DoModal has returned, also when it leaves by an exception.
  QV_CGlobalLockCounter busy;
  CProgressLock hideProgress;
  return QV_CTranslatePropertySheet::DoModal();
}

BOOL CvynOrSheet::OnInitDialog() {
  QV_CTranslatePropertySheet::OnInitDialog();
  const CRect column = InPixels(m_hWnd, kButtonColumn);
  CRect window;
  GetWindowRect(&window);
  // Only the width changes: a sheet of 600 pixels with a column of 96 becomes 696 wide.
  SetWindowPos(nullptr, 0, 0, window.Width() + column.Width(), window.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  CRect client;
  // Read after the widening, so the right edge includes the new column. With a right edge of 690
  // and a column of 96, x is 690 - 96 + 5 = 599.
  GetClientRect(&client);
  const int x = client.right - column.Width() + kButtonInset;
  const int y = client.top + column.Height();
  const HINSTANCE hInst = AfxGetInstanceHandle();
  ::CreateWindowEx(0, u"BUTTON", u"x1", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, x, y, kButtonMadeSize,
                   kButtonMadeSize, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), hInst, nullptr);
  ::CreateWindowEx(0, u"BUTTON", u"x2", WS_CHILD | WS_VISIBLE, x, y, kButtonMadeSize, kButtonMadeSize, m_hWnd,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), hInst, nullptr);

  const CRect size = InPixels(m_hWnd, kButtonSize);
  CWnd* pOk = GetDlgItem(IDOK);
  // Holds the corner both buttons are aligned to. It is taken from OK, or from Cancel if there is
  // no OK button.
  CRect okRect;
  if (pOk != nullptr) {
    pOk->SetWindowText(LoadTranslatedString(IDS_SHEET_OK));
    pOk->ShowWindow(SW_SHOW);
    pOk->EnableWindow(TRUE);
    pOk->GetWindowRect(&okRect);
    ScreenToClient(&okRect);
    pOk->SetWindowPos(nullptr, okRect.left, okRect.top, size.Width(), size.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (CWnd* pCancel = GetDlgItem(IDCANCEL)) {
    pCancel->SetWindowText(LoadTranslatedString(IDS_SHEET_CANCEL));
    pCancel->ShowWindow(SW_SHOW);
    pCancel->EnableWindow(TRUE);
    if (pOk == nullptr) {
      pCancel->GetWindowRect(&okRect);
      ScreenToClient(&okRect);
    }
    // Multiplying before dividing keeps the fraction: a height of 40 gives an offset of 53, while
    // 4 / 3 taken first would give 1 and leave no gap.
    pCancel->SetWindowPos(nullptr, okRect.left, okRect.top + size.Height() * 4 / 3, size.Width(), size.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The sheet is placed only now that its size is final.
  if (CWnd* pParent = GetParent()) {
    CRect parent;
    pParent->GetWindowRect(&parent);
    MoveWindowNearPoint(this, parent.TopLeft());
  }
  CenterOnMouse();
  return TRUE;
}

// ---- CvynOrPage ----

BEGIN_MESSAGE_MAP(CvynOrPage, CPropertyPage)
  ON_MESSAGE(WM_PAGE_EDIT_NOTIFY, OnPendingInput)
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
  ON_COMMAND(IDHELP, OnHelp)
  ON_COMMAND(ID_HELP_COMMAND, OnHelp)
END_MESSAGE_MAP()

CvynOrPage::CvynOrPage(UINT nIDTemplate, CProjekt* pProjekt, UINT nIDCaption) : CPropertyPage(nIDTemplate) {
  // With ID 0 the title flag stays unset, so the tab shows the title of the dialog template.
  if (nIDCaption == 0) return;
  CString caption;
  caption.LoadString(nIDCaption);
  SetCaption(pProjekt != nullptr ? pProjekt->Translate(caption) : caption);
}

CvynOrPage::CvynOrPage(UINT nIDTemplate, CProjekt* pProjekt, LPCTSTR pszCaption) : CPropertyPage(nIDTemplate) {
  const CString caption(pszCaption != nullptr ? pszCaption : u"");
  // Unlike ID 0 above, a null text is taken as empty and still goes through SetCaption.
  SetCaption(pProjekt != nullptr ? pProjekt->Translate(caption) : caption);
}

void CvynOrPage::SetCaption(const CString& caption) {
  // The page structure keeps a bare pointer into this string, so the member must be set first and
  // must not be changed without setting pszTitle again.
  m_strCaption = caption;
  m_psp.pszTitle = m_strCaption.GetString();
  m_psp.dwFlags |= PSP_USETITLE;
}

LRESULT CvynOrPage::OnSysCommand(WPARAM wParam, LPARAM) {
  const LRESULT nFiltered = FilterSysCommand(m_hWnd, static_cast<UINT>(wParam));
  return nFiltered != 0 ? nFiltered : Default();
}

BOOL CvynOrPage::OnInitDialog() {
  const BOOL bResult = CPropertyPage::OnInitDialog();
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  // Under any other kind of parent the page is left with its own font and is not announced.
  if (auto* pSheet = dynamic_cast<QV_CTranslatePropertySheet*>(GetParent())) {
    pSheet->OnInitDlgPage(this);
    if (pSheet->GetSheetFont() != nullptr) SetFontOnAll(m_hWnd, pSheet->GetSheetFont());
  }
  return bResult;
}

LRESULT CvynOrPage::OnPendingInput(WPARAM wParam, LPARAM) {
  // The page does not find out by itself whether an input is pending; the sender has to report
  // both the start and the end.
  m_bPendingInput = wParam != 0;
  return 1;
}

// Returning FALSE keeps the sheet open. The mark is not cleared here, so OK is refused again until
// a message with wParam 0 arrives.
BOOL CvynOrPage::OnApply() {
  if (!m_bPendingInput) return CPropertyPage::OnApply();
  if (CWnd* pSheet = GetParent()) {
    if (CWnd* pOk = pSheet->GetDlgItem(IDOK)) {
      pOk->SetFocus();
      // Repaints the button at once, so the moved focus is visible without waiting for the next
      // paint message.
      pOk->Invalidate();
      pOk->UpdateWindow();
    }
  }
  return FALSE;
}

// ---- CDynSheet ----

CDynSheet::CDynSheet(CProjekt* pProjekt, CObject* pObject, LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CvynOrSheet(pProjekt, pszCaption, pParentWnd, iSelectPage, 0, 0), m_pDynProjekt(pProjekt), m_pObject(pObject) {}

CDynSheet::CDynSheet(CProjekt* pProjekt, CEleDyn* pElement, LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CvynOrSheet(pProjekt, pszCaption, pParentWnd, iSelectPage, 0, 0), m_pDynProjekt(pProjekt) {
  ExchangeElement(pElement, TRUE);
}

// With bLoad the variable of link 0 becomes the edited object, and the result is FALSE. Without it
// the edited object is written to the link, and the result tells whether the variable changed.
BOOL CDynSheet::ExchangeElement(CEleDyn* pElement, BOOL bLoad) {
  CDynEleVar* pLink = pElement != nullptr ? pElement->GetDynEleVar(0) : nullptr;
  if (bLoad) {
    CVariableBase* pVariable = pLink != nullptr ? pLink->GetVariable() : nullptr;
    m_pObject = pVariable;
    if (pVariable != nullptr) {
      CString name;
      // Calls the base version on purpose: this class's own SetTitle would clear the object that
      // was just loaded.
      CPropertySheet::SetTitle(pVariable->GetDisplayName(name, -1));
    }
    return FALSE;
  }
  if (pLink == nullptr) return FALSE;
  // An object that is not a variable gives null here, and the link is then stored empty, just as
  // with no object.
  const auto* pVariable = dynamic_cast<CVariableBase*>(m_pObject);
  const CProjektVariable edited = pVariable != nullptr ? CProjektVariable(pElement->GetProjekt(), pVariable)
                                                       : CProjektVariable(pElement->GetProjekt());
  // Compared before SetLink, after which the old variable is no longer there to compare with.
  const BOOL bChanged = pLink->GetVariable() != pVariable;
  pLink->SetLink(edited);
  return bChanged;
}

void CDynSheet::SetObject(CObject* pObject, BOOL bLoad) {
  if (bLoad) m_pObject = pObject;
}

void CDynSheet::SetTitle(LPCTSTR pszTitle) {
  // A new title from outside means the sheet no longer stands for its object. Callers that want
  // both must set the title first and the object after it.
  m_pObject = nullptr;
  CPropertySheet::SetTitle(pszTitle);
}

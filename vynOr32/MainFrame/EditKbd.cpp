#include "vynor/MainFrame/EditKbd.h"

#include "platform/ui.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

namespace {

constexpr char16_t kDialogKeyboard[] = u"DIALOGKBD";
constexpr WORD kSysEditText = 188;
constexpr UINT kBackspace = 8;

BOOL HasDialogKeyboard(CProjekt* pProjekt) {
  auto* pRT = dynamic_cast<CProjektRT*>(pProjekt);
  return pRT != nullptr && pRT->HasScreenInfo(kDialogKeyboard);
}

// The dialog keyboard screen asked for the project: its frame window, or none (1274: 1).
HWND SendDialogKeyboard(UINT nMessage, CProjekt* pProjekt) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr || pMain->GetSafeHwnd() == nullptr) return nullptr;
  const LRESULT result = pMain->SendMessage(nMessage, reinterpret_cast<WPARAM>(pProjekt),
                                            reinterpret_cast<LPARAM>(kDialogKeyboard));
  if (nMessage != WM_MAINFRM_OPEN_BILD) return nullptr;
  auto* pFrame = reinterpret_cast<CWnd*>(result);
  return pFrame != nullptr ? pFrame->GetSafeHwnd() : nullptr;
}

}  // namespace

BOOL IsRuntimeApplication() { return CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME; }

BOOL IsNumberBaseChar(WORD wBase, UINT nChar) {
  if (nChar == kBackspace) return TRUE;
  const bool bDigit = nChar >= u'0' && nChar <= u'9';
  switch (wBase) {
    case 1: return bDigit || (nChar >= u'A' && nChar <= u'F') || (nChar >= u'a' && nChar <= u'f');
    case 2: return nChar == u'0' || nChar == u'1';
    case 3: return nChar >= u'0' && nChar <= u'7';
    default: return bDigit || nChar == u'.' || nChar == u',' || nChar == u'-';
  }
}

void MirrorEditText(CProjektRT* pProjekt, HWND hEdit, const CString& text) {
  if (pProjekt == nullptr) return;
  if (hEdit != nullptr && (::GetWindowLong(hEdit, GWL_STYLE) & ES_PASSWORD) != 0) return;
  const QV_CVariant value(text);
  pProjekt->SystemWertSetzen(kSysEditText, value);
}

BOOL IsTouchPanel(CProjekt* pProjekt) {
  return pProjekt != nullptr && pProjekt->GetProfileInt(u"RT", u"TOUCHSCREEN", 0, FALSE) != 0;
}

// --- CKbdProjektLink ---

CProjekt* CKbdProjektLink::GetProjekt() const {
  return m_Projekt.IsMitProjekt() ? m_Projekt.GetProjekt() : CProjektListe::Get().GetCurrentProjekt();
}

CProjektRT* CKbdProjektLink::GetProjektRT() const {
  return IsRuntimeApplication() ? dynamic_cast<CProjektRT*>(GetProjekt()) : nullptr;
}

CProjektRT* CKbdProjektLink::GetProjektRTI() const { return dynamic_cast<CProjektRT*>(m_Projekt.GetProjektI()); }

// --- CKbdKeyTool ---

void CKbdKeyTool::Open(CProjekt* pProjekt, CWnd& control, DWORD dwStyle) {
  if (m_pWnd != nullptr) return;
  CRect rect;
  control.GetWindowRect(&rect);
  const float fScale = static_cast<float>(pProjekt->GetProfileInt(u"RT", u"KEYBOARD_PERCENT", 100, FALSE)) / 100.0F;
  m_pWnd = CKeyToolWindows::Get().Create(pProjekt, control.GetParent(), rect, dwStyle, fScale);
  m_dwStyle = dwStyle;
}

void CKbdKeyTool::Close() {
  if (m_pWnd == nullptr) return;
  if (m_pWnd->GetSafeHwnd() != nullptr) m_pWnd->DestroyWindow();
  delete m_pWnd;
  m_pWnd = nullptr;
}

void CKbdKeyTool::ShowAgain() {
  if (m_pWnd != nullptr && m_pWnd->GetSafeHwnd() != nullptr && !m_pWnd->IsWindowVisible())
    m_pWnd->ShowWindow(SW_SHOWNOACTIVATE);
}

// --- CEditKbd ---

BEGIN_MESSAGE_MAP(CEditKbd, CEdit)
ON_CONTROL_REFLECT_EX(EN_SETFOCUS, OnSetFocusNotify)
ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnKillFocusNotify)
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CEditKbd::CEditKbd(CProjekt* pProjekt, DWORD dwKbdStyle) : CKbdProjektLink(pProjekt), m_dwKbdStyle(dwKbdStyle) {}

void CEditKbd::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  m_keyTool.Forget();
}

BOOL CEditKbd::OnSetFocusNotify() {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt == nullptr || !IsTouchPanel(pProjekt) || (GetStyle() & ES_READONLY) != 0) return FALSE;
  if (HasDialogKeyboard(pProjekt) && (m_dwKbdStyle & KBD_STYLE_DIALOG_KBD_FIRST) != 0) return FALSE;
  if ((m_dwKbdStyle & KBD_STYLE_NO_KEYTOOL) != 0) return FALSE;
  m_keyTool.Open(pProjekt, *this, m_dwKbdStyle);
  return FALSE;
}

void CEditKbd::OnKillFocus() { m_keyTool.Close(); }

BOOL CEditKbd::OnKillFocusNotify() {
  OnKillFocus();
  return FALSE;
}

void CEditKbd::OnDestroy() {
  m_keyTool.Close();
  CEdit::OnDestroy();
}

void CEditKbd::OnLButtonDown(UINT, POINT) {
  m_keyTool.ShowAgain();
  Default();
}

// --- CComboBoxKbd ---

BEGIN_MESSAGE_MAP(CComboBoxKbd, CComboBox)
ON_CONTROL_REFLECT_EX(CBN_SETFOCUS, OnSetFocusNotify)
ON_CONTROL_REFLECT_EX(CBN_KILLFOCUS, OnKillFocusNotify)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CComboBoxKbd::CComboBoxKbd(CProjekt* pProjekt, DWORD dwKbdStyle)
    : CKbdProjektLink(pProjekt), m_dwKbdStyle(dwKbdStyle) {}

void CComboBoxKbd::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  m_keyTool.Forget();
}

BOOL CComboBoxKbd::OnSetFocusNotify() {
  CProjekt* pProjekt = GetProjektI();
  if (!IsRuntimeApplication() || pProjekt == nullptr || !IsTouchPanel(pProjekt)) return FALSE;
  if ((GetStyle() & 3) == CBS_DROPDOWNLIST) return FALSE;
  if (HasDialogKeyboard(pProjekt) && (m_dwKbdStyle & KBD_STYLE_DIALOG_KBD_FIRST) != 0) return FALSE;
  m_keyTool.Open(pProjekt, *this, m_dwKbdStyle);
  return FALSE;
}

BOOL CComboBoxKbd::OnKillFocusNotify() {
  m_keyTool.Close();
  return FALSE;
}

void CComboBoxKbd::OnDestroy() {
  m_keyTool.Close();
  CComboBox::OnDestroy();
}

// --- CTreeCtrlKbd, CListCtrlKbd ---

namespace {

// Attaches the embedded edit to the control's label editor, with the control's style.
CEditKbd* AttachLabelEdit(CEditKbd& edit, HWND hLabel, DWORD dwStyle) {
  if (edit.GetSafeHwnd() != nullptr) return &edit;
  if (hLabel == nullptr || !edit.SubclassWindow(hLabel)) return nullptr;
  edit.SetKbdStyle(dwStyle);
  return &edit;
}

void ReleaseLabelEdit(CEditKbd& edit) {
  if (edit.GetSafeHwnd() != nullptr) edit.UnsubclassWindow();
}

}  // namespace

BEGIN_MESSAGE_MAP(CTreeCtrlKbd, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
END_MESSAGE_MAP()

CTreeCtrlKbd::CTreeCtrlKbd(CProjekt* pProjekt, DWORD dwKbdStyle)
    : CKbdProjektLink(pProjekt), m_dwKbdStyle(dwKbdStyle), m_edit(pProjekt, 0) {}

CTreeCtrlKbd::~CTreeCtrlKbd() { ReleaseLabelEdit(m_edit); }

void CTreeCtrlKbd::SetKbdStyle(DWORD dwStyle) {
  m_dwKbdStyle = dwStyle;
  m_edit.SetKbdStyle(dwStyle);
}

CEditKbd* CTreeCtrlKbd::GetEditControl() {
  if (m_edit.GetSafeHwnd() != nullptr) return &m_edit;
  return AttachLabelEdit(m_edit, reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)), m_dwKbdStyle);
}

void CTreeCtrlKbd::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) {
  GetEditControl();
  *pResult = 0;
}

BEGIN_MESSAGE_MAP(CListCtrlKbd, CListCtrl)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
END_MESSAGE_MAP()

CListCtrlKbd::CListCtrlKbd(CProjekt* pProjekt, DWORD dwKbdStyle)
    : CKbdProjektLink(pProjekt), m_dwKbdStyle(dwKbdStyle), m_edit(pProjekt, 0) {}

CListCtrlKbd::~CListCtrlKbd() { ReleaseLabelEdit(m_edit); }

void CListCtrlKbd::SetKbdStyle(DWORD dwStyle) {
  m_dwKbdStyle = dwStyle;
  m_edit.SetKbdStyle(dwStyle);
}

CEditKbd* CListCtrlKbd::GetEditControl() {
  if (m_edit.GetSafeHwnd() != nullptr) return &m_edit;
  return AttachLabelEdit(m_edit, reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)), m_dwKbdStyle);
}

CEditKbd* CListCtrlKbd::EditLabel(int nItem) {
  if (m_edit.GetSafeHwnd() == nullptr) {
    const auto hLabel = reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELW, static_cast<WPARAM>(nItem)));
    AttachLabelEdit(m_edit, hLabel, m_dwKbdStyle);
  }
  return &m_edit;
}

void CListCtrlKbd::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) {
  GetEditControl();
  *pResult = 0;
}

// --- CVynorEdit ---

BEGIN_MESSAGE_MAP(CVynorEdit, CEditKbd)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_CONTROL_REFLECT_EX(EN_SETFOCUS, OnSetFocusNotify)
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CVynorEdit::CVynorEdit(CProjekt* pProjekt, CEleObj* pElement) : CEditKbd(pProjekt, 0), m_pElement(pElement) {}

CVynorEdit::CVynorEdit(CProjekt* pProjekt, DWORD dwKbdStyle) : CEditKbd(pProjekt, dwKbdStyle), m_pElement(nullptr) {}

std::unique_ptr<CVynorEdit> CVynorEdit::CreateOverWindow(CProjekt* pProjekt, CEleFenst& window, const CRect& rect,
                                                         CWnd* pParent) {
  window.m_dwExStyle |= WS_EX_CLIENTEDGE;
  auto pEdit = std::make_unique<CVynorEdit>(pProjekt, &window);
  CString text;
  window.GetWindowText(text);
  if (pProjekt != nullptr) text = pProjekt->Translate(text);
  if (!pEdit->CreateEx(window.m_dwExStyle, u"EDIT", text, window.m_dwWindowStyle | WS_CHILD | WS_CLIPSIBLINGS, rect,
                       pParent, window.GetId()))
    return nullptr;
  return pEdit;
}

CVynorEdit::~CVynorEdit() { CloseOwnKbd(); }

void CVynorEdit::CheckOwnKbd() {
  if (m_hKeyboard != nullptr && !::IsWindow(m_hKeyboard)) m_hKeyboard = nullptr;
  CProjektRT* pProjekt = GetProjektRT();
  if (m_hKeyboard == nullptr && m_pElement != nullptr && m_pElement->WantsKeyboard() && pProjekt != nullptr &&
      pProjekt->IsDialogKbd())
    m_hKeyboard = SendDialogKeyboard(WM_MAINFRM_OPEN_BILD, pProjekt);
  if (GetSafeHwnd() != nullptr) SetFocus();
}

void CVynorEdit::CloseOwnKbd() {
  if (m_hKeyboard == nullptr) return;
  const HWND hFocus = ::GetFocus();
  if (hFocus == nullptr || (hFocus != m_hKeyboard && !::IsChild(m_hKeyboard, hFocus)))
    SendDialogKeyboard(WM_MAINFRM_CLOSE_BILD, GetProjektRT());
  m_hKeyboard = nullptr;
}

void CVynorEdit::OnLButtonDown(UINT nFlags, POINT point) {
  CBildDoc* pDoc = m_pElement != nullptr ? m_pElement->GetDocument() : nullptr;
  CBildView* pView = pDoc != nullptr ? pDoc->GetView() : nullptr;
  if (pView == nullptr) {
    CEditKbd::OnLButtonDown(nFlags, point);
    return;
  }
  CBildViewBusyGuard busy(*pView);
  CheckOwnKbd();
  if (m_hKeyboard == nullptr) CEditKbd::OnLButtonDown(nFlags, point);
}

void CVynorEdit::OnRButtonDown(UINT, POINT) { CheckOwnKbd(); }

BOOL CVynorEdit::OnSetFocusNotify() {
  if (m_hKeyboard != nullptr) return FALSE;
  return CEditKbd::OnSetFocusNotify();
}

void CVynorEdit::OnKillFocus(CWnd*) {
  if (m_hKeyboard != nullptr) {
    CloseOwnKbd();
  } else {
    CEditKbd::OnKillFocus();
  }
  Default();
}

// --- CEditKbdSysText, CEditKbdNumBase ---

BEGIN_MESSAGE_MAP(CEditKbdSysText, CEditKbd)
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChangeNotify)
ON_WM_DESTROY()
END_MESSAGE_MAP()

LRESULT CEditKbdSysText::OnSetText(WPARAM, LPARAM lParam) {
  MirrorEditText(GetProjektRT(), GetSafeHwnd(), CString(reinterpret_cast<LPCWSTR>(lParam)));
  return Default();
}

BOOL CEditKbdSysText::OnChangeNotify() {
  CString text;
  GetWindowText(text);
  MirrorEditText(GetProjektRT(), GetSafeHwnd(), text);
  return FALSE;
}

void CEditKbdSysText::OnDestroy() {
  MirrorEditText(GetProjektRT(), GetSafeHwnd(), CString());
  CEditKbd::OnDestroy();
}

BEGIN_MESSAGE_MAP(CEditKbdNumBase, CEditKbdSysText)
ON_WM_CHAR()
END_MESSAGE_MAP()

void CEditKbdNumBase::OnChar(UINT nChar, UINT, UINT) {
  if (!IsNumberBaseChar(m_wBase, nChar)) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  Default();
}

// --- CButtonKbd ---

BEGIN_MESSAGE_MAP(CButtonKbd, CButton)
ON_CONTROL_REFLECT(BN_SETFOCUS, OnSetFocusNotify)
ON_CONTROL_REFLECT(BN_KILLFOCUS, OnKillFocusNotify)
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CButtonKbd::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  m_keyTool.Forget();
}

void CButtonKbd::OnSetFocusNotify() {
  CProjektRT* pProjekt = GetProjektRTI();
  if (!IsRuntimeApplication() || pProjekt == nullptr || !IsTouchPanel(pProjekt)) return;
  if ((GetStyle() & 3) >= 3) return;
  if (HasDialogKeyboard(pProjekt) && (m_dwKbdStyle & KBD_STYLE_DIALOG_KBD_FIRST) != 0) return;
  m_keyTool.Open(pProjekt, *this, m_dwKbdStyle);
}

void CButtonKbd::OnDestroy() {
  m_keyTool.Close();
  CButton::OnDestroy();
}

// --- CPageNotifyEdit ---

BEGIN_MESSAGE_MAP(CPageNotifyEdit, CEdit)
ON_WM_CHAR()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CPageNotifyEdit::OnChar(UINT, UINT, UINT) {
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_PAGE_EDIT_NOTIFY, 1);
  Default();
}

void CPageNotifyEdit::OnKillFocus(CWnd*) {
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_PAGE_EDIT_NOTIFY, 0);
  Default();
}

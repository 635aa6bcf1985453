/*
 * Puts a native Windows control on a screen as an element. The stored data holds class number,
 * styles and untranslated text; the window itself comes into being when ConnectVariables runs,
 * followed by colours, font and hotkey. From then on m_hWnd is the state the methods share, and it
 * can be null, so they test it before acting. Notifications from the screen go through OnNotify,
 * which updates text and font first and then passes the message on to the control.
 */
#include "vynor/Dynele32/EleFenst.h"

#include "platform/afx_listctrl.h"
#include "platform/ui_cursor.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/App/Schrift.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Energy/Torvbutton.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

IMPLEMENT_SERIAL(CEleFenst, CEleDyn, 0)

namespace {

// The position in this table is the class number kept in m_nShortF, so the order has to stay in
// step with the ELEFENST_ constants; moving an entry changes the control that stored elements
// create.
constexpr const char16_t* kClassNames[ELE_FENST_CLASS_COUNT] = {
    u"STATIC", u"BUTTON", u"LISTBOX", u"EDIT", u"SCROLLBAR", u"TORVBUTTON", u"COMBOBOX", u"SysListView32", u"SysTreeView32",
};

constexpr UINT kLanguageSwitch = 0x4EE;
constexpr UINT kScreenRepaint = 0x51B;
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS;
constexpr DWORD kOwnerDrawFixed = 0x10;  // LBS_OWNERDRAWFIXED
constexpr char16_t kUnknownClassText[] = u"Fensterklasse des Fensterelements unbekannt, kein Fenster angelegt";

// Classes whose window shows the element's own (translated) text.
bool ShowsOwnText(int nClass) {
  return nClass == ELEFENST_STATIC || nClass == ELEFENST_BUTTON || nClass == ELEFENST_OWN_BUTTON;
}

}  // namespace

// Yields nullptr for a number outside the table, which CreateOwnWindow takes as the sign to log an
// error and give up.
LPCWSTR EleFenstClassName(int nClass) {
  if (nClass < 0 || nClass >= ELE_FENST_CLASS_COUNT) return nullptr;
  return kClassNames[nClass];
}

// The same calls load and store, so their order is the storage format.
void CEleFenst::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_FENST_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_wHotkeyCode);
  vyn::SerializeValue(ar, m_dwWindowStyle);
  vyn::SerializeValue(ar, m_dwExStyle);
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_dwHotkeyModifiers);
  vyn::SerializeValue(ar, m_strWindowText);
  // The shown flag is not stored but derived from the style, so that OnVisibleChanged starts from
  // the state the window is created in.
  if (ar.IsLoading()) m_bWindowShown = (m_dwWindowStyle & WS_VISIBLE) != 0;
  if (version.IstVersion(6500, 7)) {
    vyn::SerializeValue(ar, m_byOption1);
    for (CSkinSettings& skin : m_skin) skin.Serialize(ar);
    vyn::SerializeValue(ar, m_byOption2);
    vyn::SerializeValue(ar, m_wOption1);
    vyn::SerializeValue(ar, m_wOption2);
    for (DWORD& dwOption : m_dwOption) vyn::SerializeValue(ar, dwOption);
  } else if (ar.IsLoading()) {
    ResetOptions();
  }
}

// Gives elements loaded from records without the option block defined values; note that the two
// word options start at 1, not 0.
void CEleFenst::ResetOptions() {
  m_byOption1 = m_byOption2 = 0;
  m_wOption1 = m_wOption2 = 1;
  for (DWORD& dwOption : m_dwOption) dwOption = 0;
  for (CSkinSettings& skin : m_skin) skin = CSkinSettings();
}

BOOL CEleFenst::CreateOwnWindow() {
  CRect rect = m_rect;
  rect.NormalizeRect();
  // Window sizes exclude the right and bottom edge, so both grow by one: left 10 and right 19 give
  // a width of 10.
  rect.right += 1;
  rect.bottom += 1;
  CBildView* pView = GetView();
  if (pView != nullptr) {
    // The view gets the first chance to supply a window. If it returns none, m_hWnd stays as it
    // was and the plain control is created below.
    if (CWnd* pWnd = pView->CreateElementWnd(m_dwWindowStyle, this, rect)) m_hWnd = pWnd->GetSafeHwnd();
  }
  if (m_hWnd != nullptr) return TRUE;
  const LPCWSTR pszClass = EleFenstClassName(m_nShortF);
  if (pszClass == nullptr) {
    qv_ErrorLog(ELEFENST_SOURCE, 90, kUnknownClassText);
    return FALSE;
  }
  // Translation goes into a local string; m_strWindowText keeps its source form, so a later
  // language switch can translate it again.
  CString text;
  CEleObj::TranslateText(text, m_strWindowText);
  // For a child window the menu argument carries the control ID, here m_dwWordC. Windows refuses a
  // child without a parent, so with no view this ends in FALSE.
  m_hWnd = CreateWindowEx(m_dwExStyle, pszClass, text, m_dwWindowStyle | kChildStyle, rect.left, rect.top, rect.Width(),
                          rect.Height(), pView != nullptr ? pView->GetSafeHwnd() : nullptr,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(m_dwWordC)), AfxGetInstanceHandle(), nullptr);
  return m_hWnd != nullptr;
}

BOOL CEleFenst::ConnectVariables() {
  // The window has to exist first, because the colour message, the font and the hotkey setup below
  // rely on it.
  if (!CreateOwnWindow() || !CEleDyn::ConnectVariables()) return FALSE;
  if (m_nShortF == ELEFENST_OWN_BUTTON)
    SendMessage(m_hWnd, GetTorvbuttonColourMessage(), static_cast<WPARAM>(m_foreColor), static_cast<LPARAM>(m_backColor));
  if (m_wFontNumber != 0) ApplyFont();
  if (CTastenListe* pHotkeys = CVynor::GetHotkeyList())
    m_posHotKey = pHotkeys->AddElementHotkey(m_wHotkeyCode, m_dwHotkeyModifiers, this);
  return TRUE;
}

// Runs at connection and again on a language switch. Without a font handle the control keeps its
// current font, but an owner-drawn list box still gets its row height measured.
void CEleFenst::ApplyFont() {
  CProjekt* pProjekt = GetProjekt();
  CSchriften* pFonts = pProjekt != nullptr ? pProjekt->GetSchriften() : nullptr;
  const HFONT hFont = pFonts != nullptr ? pFonts->GetFontHandle(m_wFontNumber) : nullptr;
  if (hFont != nullptr) SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
  // Asks the live window for its style, since the view may have created it with styles other than
  // those stored here.
  if (m_nShortF != ELEFENST_LISTBOX || (static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE)) & kOwnerDrawFixed) == 0)
    return;
  const HDC hDC = GetDC(m_hWnd);
  // A DC from GetDC does not carry the font set by WM_SETFONT, so it must be selected before
  // measuring and deselected before the DC is released.
  const HGDIOBJ hOld = hFont != nullptr ? SelectObject(hDC, hFont) : nullptr;
  TEXTMETRIC metrics{};
  GetTextMetrics(hDC, &metrics);
  if (hOld != nullptr) SelectObject(hDC, hOld);
  ReleaseDC(m_hWnd, hDC);
  // WM_SETFONT does not resize the rows of an owner-drawn list box. Three pixels are added to the
  // font height: 16 gives rows of 19.
  SendMessage(m_hWnd, LB_SETITEMHEIGHT, 0, MAKELPARAM(metrics.tmHeight + 3, 0));
  InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CEleFenst::OnVisibleChanged() {
  const BOOL bVisible = IsVisible();
  // Compares with the last recorded state, so repeated calls do not reach ShowWindow again.
  if (bVisible == m_bWindowShown) return;
  m_bWindowShown = bVisible;
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, bVisible ? 1 : 0);
}

BOOL CEleFenst::SetElementFocus(int nMode) {
  const BOOL bPrevious = CEleDyn::SetElementFocus(nMode);
  // Uses the focus mark as the base class has just left it. Passing nullptr takes the keyboard
  // focus away from whichever window of this thread had it.
  if (m_hWnd != nullptr) SetFocus(HasFocusMark() ? m_hWnd : nullptr);
  return bPrevious;
}

BOOL CEleFenst::OwnsWindow(HWND hWnd) {
  // IsChild also covers nested windows, such as the edit field inside a combo box.
  return m_hWnd != nullptr && hWnd != nullptr && (hWnd == m_hWnd || IsChild(m_hWnd, hWnd));
}

void CEleFenst::GetWindowColors(COLORREF& text, COLORREF& back) {
  text = m_foreColor;
  back = m_backColor;
  // The fixed background colour is set beforehand, so back is defined even when no dynamic colour
  // applies.
  GetDynFillColor(back);
}

// TRUE means that the message was sent, not that the control acted on it; the result of
// SendMessage is dropped.
BOOL CEleFenst::SendToEnabledWindow(UINT nMessage) {
  if (m_hWnd == nullptr || !IsWindowVisible(m_hWnd) || !IsWindowEnabled(m_hWnd)) return FALSE;
  SendMessage(m_hWnd, nMessage, 0, 0);
  return TRUE;
}

// A null result means this element has no cursor of its own to offer: static texts and controls
// without a tab stop fall in this group, as do hidden or disabled ones.
HCURSOR CEleFenst::GetCursor() {
  if (m_hWnd == nullptr || !IsWindowVisible(m_hWnd) || !IsWindowEnabled(m_hWnd) || m_nShortF == ELEFENST_STATIC ||
      (static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE)) & WS_TABSTOP) == 0)
    return nullptr;
  return LoadCursorW(nullptr, IDC_ARROW);
}

void CEleFenst::ShowTranslatedText() {
  CString text;
  CEleObj::TranslateText(text, m_strWindowText);
  SetWindowText(m_hWnd, text);
}

void CEleFenst::SetText(const CString& text) {
  if (m_hWnd == nullptr) return;
  // Text of statics and buttons replaces the stored one and is translated. For other classes, such
  // as an edit field, it is content: it goes to the control unchanged and is not remembered.
  if (ShowsOwnText(m_nShortF)) {
    m_strWindowText = text;
    ShowTranslatedText();
  } else {
    SetWindowText(m_hWnd, text);
  }
}

void CEleFenst::OnBlinkPhase() {
  const CDynamicBlinking* pBlinking = GetBlinking();
  if (pBlinking != nullptr && pBlinking->IsBlinking() && pBlinking->m_bByColour && IsVisible() && IsWindow(m_hWnd))
    InvalidateRect(m_hWnd, nullptr, TRUE);
  CEleDyn::OnBlinkPhase();
}

void CEleFenst::OnNotify(UINT nCode, LPARAM lFirst, LPARAM lSecond) {
  if (nCode == kLanguageSwitch && m_hWnd != nullptr) {
    // Text without an @ is not translated again; for the other classes the control's content is
    // left alone.
    if (ShowsOwnText(m_nShortF) && m_strWindowText.Find(u'@') >= 0) ShowTranslatedText();
    if (m_wFontNumber != 0 && lFirst != 0) ApplyFont();
    SendMessage(m_hWnd, nCode, static_cast<WPARAM>(lFirst), lSecond);
    Invalidate(TRUE);
  } else if (nCode == kScreenRepaint) {
    if (IsWindow(m_hWnd)) {
      SendMessage(m_hWnd, nCode, static_cast<WPARAM>(lFirst), lSecond);
      // Finds just those windows that already have a permanent MFC object, so a control made
      // directly by CreateWindowEx may give nullptr here.
      const CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
      const bool bList = m_nShortF == ELEFENST_LISTVIEW || m_nShortF == ELEFENST_TREEVIEW ||
                         (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CListCtrl)));
      // List and tree controls are repainted without erasing the background, which avoids flicker.
      InvalidateRect(m_hWnd, nullptr, bList ? FALSE : TRUE);
    }
    Invalidate(TRUE);
  }
}

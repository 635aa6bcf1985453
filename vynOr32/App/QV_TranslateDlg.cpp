/*
 * Shows dialogs whose texts and font are fitted to the project when the application is the
 * runtime. The constructor has Translate rewrite the dialog resource into m_translated; DoModal
 * and CreateTranslated create the window from these bytes, or from the plain resource where there
 * is no rewritten copy. OnInitDialog then moves the window to the mouse and sets the project's
 * font. The free functions for font and position serve the property sheet as well.
 */
#include "vynor/App/QV_TranslateDlg.h"

#include "DialogTemplateRewrite.h"
#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

IMPLEMENT_DYNAMIC(QV_CTranslateDlg, CDialog)

namespace {

bool IsRuntime() { return CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME; }

// The work area of the monitor under the point; FALSE when it cannot be read.
BOOL WorkAreaAt(HMONITOR hMonitor, RECT& area) {
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (hMonitor == nullptr || !::GetMonitorInfo(hMonitor, &info)) return FALSE;
  area = info.rcWork;
  return TRUE;
}

// The low edge is checked last and wins, so a window larger than the area starts at its left or
// top edge. In an area from 0 to 800 with an extent of 300, centre 700 gives 550, which is moved
// back to 500; centre 100 gives -50, which is raised to 0.
LONG CenterOnAxis(LONG nCentre, LONG nExtent, LONG nLow, LONG nHigh) {
  LONG nStart = nCentre - nExtent / 2;
  if (nStart + nExtent > nHigh) nStart = nHigh - nExtent;
  if (nStart < nLow) nStart = nLow;
  return nStart;
}

}  // namespace

void SetFontOnAll(HWND hWnd, HFONT hFont) {
  ::SendMessage(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
  // This walk reaches direct children; windows nested deeper are not sent the message.
  for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    ::SendMessage(hChild, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
}

void CenterWindowOnMouse(HWND hWnd) {
  if (hWnd == nullptr) return;
  RECT rect = {};
  ::GetWindowRect(hWnd, &rect);
  POINT ptMouse = {};
  RECT area = {};
  if (::GetCursorPos(&ptMouse)) {
    if (!WorkAreaAt(::MonitorFromPoint(ptMouse, MONITOR_DEFAULTTONEAREST), area)) return;
  } else {
    // Without a cursor position, the middle of the work area on the window's own monitor stands in
    // for the mouse.
    if (!WorkAreaAt(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), area)) return;
    ptMouse = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  }
  const POINT ptTopLeft = CenterInArea(ptMouse, {rect.right - rect.left, rect.bottom - rect.top}, area);
  ::SetWindowPos(hWnd, nullptr, ptTopLeft.x, ptTopLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

POINT CenterInArea(POINT ptCentre, SIZE size, const RECT& area) {
  return {CenterOnAxis(ptCentre.x, size.cx, area.left, area.right),
          CenterOnAxis(ptCentre.y, size.cy, area.top, area.bottom)};
}

// Null means that a dialog keeps the font of its template. The dialogs here only hold on to the
// handle and do not delete it.
HFONT ProjectDialogFont(CProjekt* pProjekt) {
  if (!IsRuntime() || pProjekt == nullptr || !pProjekt->IsDialogFontEnabled()) return nullptr;
  CSchriften* pFonts = pProjekt->GetSchriften();
  return pFonts != nullptr ? pFonts->GetFontHandle(pProjekt->GetDialogFontSize()) : nullptr;
}

QV_CTranslateDlg::QV_CTranslateDlg(CProjekt* pProjekt, UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd != nullptr ? pParentWnd : AfxGetMainWnd()), m_pProjekt(pProjekt) {
  m_nIDHelp = nIDTemplate;
  // A failure is not passed on: the template name given to the base then stays in force.
  if (IsRuntime()) Translate();
}

QV_CTranslateDlg::~QV_CTranslateDlg() { DeInit(); }

void QV_CTranslateDlg::DeInit() {
  // The base's pointer is cleared only if it points into m_translated, whose bytes are about to
  // go. A template set from elsewhere stays.
  if (!m_translated.empty() && m_lpDialogTemplate == reinterpret_cast<LPCDLGTEMPLATE>(m_translated.data()))
    m_lpDialogTemplate = nullptr;
  m_translated.clear();
  m_hDialogFont = nullptr;
}

BOOL QV_CTranslateDlg::Translate() {
  // Drops the result of an earlier call. It has to come before the font is fetched, because DeInit
  // clears m_hDialogFont too.
  DeInit();
  m_hDialogFont = ProjectDialogFont(m_pProjekt);
  std::vector<BYTE> source;
  if (!LoadDialogResource(AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG), m_lpszTemplateName, source))
    return FALSE;
  LOGFONT font = {};
  const bool bFont = m_hDialogFont != nullptr && ::GetObject(m_hDialogFont, sizeof(font), &font) != 0;
  if (!RewriteDialogTemplate(source.data(), source.size(), m_pProjekt, bFont ? &font : nullptr, ScreenPixelsPerInchY(),
                             m_translated))
    return FALSE;
  // The base keeps just the pointer, so m_translated must stay unchanged until the window has been
  // created.
  InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_translated.data()));
  return TRUE;
}

void QV_CTranslateDlg::TranslateString(CProjekt* pProjekt, CString& text) {
  if (!IsRuntime() || pProjekt == nullptr || text.IsEmpty()) return;
  // A plain text is its own key; a text that is a key already is looked up as it stands.
  const CString translated = pProjekt->Translate(text[0] == u'@' ? text : u"@" + text);
  // A result that still starts with @ counts as untranslated. "Open" is looked up as "@Open": the
  // answer "Ouvrir" replaces it, the answer "@Open" leaves "Open" as it was.
  if (translated.IsEmpty() || translated[0] != u'@') text = translated;
}

CString QV_CTranslateDlg::LoadTranslatedString(UINT nID) const {
  CString text;
  text.LoadString(nID);
  TranslateString(m_pProjekt, text);
  return text;
}

BOOL QV_CTranslateDlg::OnInitDialog() {
  const BOOL bResult = CDialog::OnInitDialog();
  CenterOnMouse();
  if (m_hDialogFont != nullptr) SetFontOnAll(m_hWnd, m_hDialogFont);
  return bResult;
}

BOOL QV_CTranslateDlg::CreateTranslated(CWnd* pParentWnd) {
  if (m_translated.empty()) return Create(m_lpszTemplateName, pParentWnd);
  return CreateDlgIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_translated.data()), pParentWnd, AfxGetResourceHandle(),
                           m_translated.size());
}

// Runs the steps of a modal dialog itself, so that a nonzero nKeepMainWindow can keep the main
// window usable meanwhile. Returns -1 if there is no template or the window cannot be created.
INT_PTR QV_CTranslateDlg::DoModal(int nKeepMainWindow) {
  const void* pTemplate = nullptr;
  std::size_t nSize = 0;
  HINSTANCE hInst = nullptr;
  if (!ModalTemplate(pTemplate, nSize, hInst)) return -1;
  if (!m_translated.empty() && pTemplate == m_translated.data()) nSize = m_translated.size();

  CWnd* pMain = AfxGetMainWnd();
  HWND hMain = pMain != nullptr ? pMain->m_hWnd : nullptr;
  // This flag and bDisableParent record what the call really changes, so that only this is undone
  // at the end. A main window that was enabled before is not disabled afterwards.
  const bool bEnableMain = nKeepMainWindow && hMain != nullptr && !::IsWindowEnabled(hMain);
  if (bEnableMain) ::EnableWindow(hMain, TRUE);
  HWND hParent = PreModal();
  const bool bDisableParent = hParent != nullptr && hParent != ::GetDesktopWindow() && ::IsWindowEnabled(hParent) &&
                              !(nKeepMainWindow && hParent == hMain);
  if (bDisableParent) ::EnableWindow(hParent, FALSE);

  m_nModalResult = -1;
  m_bContinueModal = TRUE;
  if (CreateDlgIndirect(static_cast<LPCDLGTEMPLATE>(pTemplate), CWnd::FromHandle(hParent), hInst, nSize)) {
    // The dialog may already have been ended during its initialisation; the loop must not start
    // then, as nothing would end it.
    if (m_bContinueModal) RunModalLoop(MLF_SHOWONIDLE | ((GetStyle() & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0));
    if (m_hWnd != nullptr)
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  m_bContinueModal = FALSE;
  if (bEnableMain) ::EnableWindow(hMain, FALSE);
  // The parent is enabled before the dialog is destroyed. Otherwise Windows would find it disabled
  // and could activate another application's window.
  if (bDisableParent) ::EnableWindow(hParent, TRUE);
  if (hParent != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hParent);
  DestroyWindow();
  return m_nModalResult;
}

void QV_CTranslateDlg::CenterOnMouse() { CenterWindowOnMouse(m_hWnd); }

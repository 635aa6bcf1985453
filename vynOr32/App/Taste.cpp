/*
 * Keeps a list of hotkeys and offers keyboard messages to them. Dispatch hands a message to
 * Process, which calls KeyDown, KeyRepeat or KeyUp on the hotkeys. A hotkey for an element
 * activates it on the press and releases it on the key up, while one for a function waits for the
 * key up and then asks for authorization. During a dispatch the list must keep its shape, so
 * Remove only marks entries, and Dispatch deletes them at the end.
 */
#include "vynor/App/Taste.h"

#include <memory>

#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Users/UserRights.h"
#include "vynor/vynFunctions/FktListe.h"

IMPLEMENT_SERIAL(CTaste, CObject, 0)

namespace {

// The high bit of GetKeyState means that the key is down, as of the message being processed rather
// than the present moment.
BOOL IsHeld(int nVirtKey) { return (::GetKeyState(nVirtKey) & 0x8000) != 0; }

}  // namespace

CTaste::CTaste(UINT nVirtKey, DWORD dwModifiers, CEleObj* pElement)
    : m_pElement(pElement),
      m_nVirtKey(nVirtKey),
      m_dwShift(dwModifiers & HOTKEY_SHIFT),
      m_dwAlt(dwModifiers & HOTKEY_ALT),
      m_dwCtrl(dwModifiers & HOTKEY_CTRL) {}

// Without an element the hotkey has no document, which is what sends KeyUp down the path that runs
// the function.
CTaste::CTaste(UINT nVirtKey, DWORD dwModifiers, DWORD dwFunction, DWORD dwPasswordLevel)
    : CTaste(nVirtKey, dwModifiers, nullptr) {
  m_dwFunction = dwFunction;
  m_dwPasswordLevel = dwPasswordLevel;
}

// Modifiers have to agree exactly in both directions: a hotkey for Ctrl+F5 does not react to
// Ctrl+Shift+F5.
BOOL CTaste::Matches(UINT nVirtKey) const {
  return !m_bRemoved && nVirtKey == m_nVirtKey && IsHeld(VK_SHIFT) == (m_dwShift != 0) &&
         IsHeld(VK_MENU) == (m_dwAlt != 0) && IsHeld(VK_CONTROL) == (m_dwCtrl != 0);
}

CWnd* CTaste::ElementFrame() const {
  CBildDoc* pDoc = m_pElement != nullptr ? m_pElement->GetDocument() : nullptr;
  CBildView* pView = pDoc != nullptr ? pDoc->GetView() : nullptr;
  return pView != nullptr && pView->GetSafeHwnd() != nullptr ? pView->GetParent() : nullptr;
}

// An invisible element or a disabled frame rejects the key before m_bPressed is set, so the later
// key up does nothing either.
BOOL CTaste::KeyDown(UINT nVirtKey, LPARAM) {
  if (!Matches(nVirtKey)) return FALSE;
  if (m_pElement != nullptr) {
    if (!m_pElement->IsVisible()) return FALSE;
    CWnd* pFrame = ElementFrame();
    if (pFrame != nullptr && !pFrame->IsWindowEnabled()) return FALSE;
  }
  m_bPressed = TRUE;
  CBildDoc* pDoc = m_pElement != nullptr ? m_pElement->GetDocument() : nullptr;
  // Without a view there is nothing to activate; the press counts as taken and the action follows
  // in KeyUp.
  if (pDoc == nullptr || pDoc->GetView() == nullptr) return TRUE;
  CBildViewBusyGuard busy(*pDoc->GetView());
  return m_pElement->ActivateByKey();
}

BOOL CTaste::KeyRepeat(UINT nVirtKey, LPARAM) {
  // Elements have no repeat operation: a matching repeat is taken and does nothing.
  return Matches(nVirtKey);
}

// The key code is not compared: the release of any key ends a pressed hotkey. The user may thus
// let go of Ctrl before F5, and the hotkey still gets its release.
BOOL CTaste::KeyUp(UINT, LPARAM) {
  if (m_bRemoved || !m_bPressed) return FALSE;
  // Cleared before the action, so one press leads to one release.
  m_bPressed = FALSE;
  CBildDoc* pDoc = m_pElement != nullptr ? m_pElement->GetDocument() : nullptr;
  if (pDoc == nullptr || pDoc->GetView() == nullptr) {
    CProjekt* pProjekt = CProjektListe::Get().GetCurrentProjekt();
    // The key still counts as taken when there is no function or project to run.
    if (m_dwFunction == 0 || pProjekt == nullptr) return TRUE;
    CUserRights& rights = CUserRights::Get();
    // Only the low 16 bits are the level passed on: 0x10005 asks for level 5.
    if (rights.Authorize(pProjekt, AfxGetMainWnd(), static_cast<int>(m_dwPasswordLevel & 0xFFFF), FALSE, CString())) {
      FktAusfuehren(pProjekt->GetFktListe(), m_dwFunction);
      rights.ClearTemporaryLogin(pProjekt);
    }
    return TRUE;
  }
  CBildViewBusyGuard busy(*pDoc->GetView());
  return m_pElement->ReleaseByKey();
}

BOOL CTaste::IsOfWindow(CWnd* pWnd) { return m_pElement != nullptr && ElementFrame() == pWnd; }

// ---- CTastenListe ----

CTastenListe::~CTastenListe() {
  // The list owns its hotkeys. GetNext moves pos on before the entry it returned is deleted.
  for (POSITION pos = m_hotkeys.GetHeadPosition(); pos != nullptr;) delete m_hotkeys.GetNext(pos);
  m_hotkeys.RemoveAll();
}

POSITION CTastenListe::AddElementHotkey(UINT nVirtKey, DWORD dwModifiers, CEleObj* pElement) {
  return nVirtKey != 0 ? AddHotkey(new CTaste(nVirtKey, dwModifiers, pElement)) : nullptr;
}

POSITION CTastenListe::AddFunctionHotkey(UINT nVirtKey, DWORD dwModifiers, DWORD dwFunction,
                                         DWORD dwPasswordLevel) {
  return nVirtKey != 0 ? AddHotkey(new CTaste(nVirtKey, dwModifiers, dwFunction, dwPasswordLevel)) : nullptr;
}

POSITION CTastenListe::AddHotkey(CTaste* pHotkey) { return pHotkey != nullptr ? m_hotkeys.AddTail(pHotkey) : nullptr; }

// During a dispatch the entry is only marked, because Process may hold a position in the list or
// be running inside this very hotkey. Either way the caller must not use pos afterwards.
BOOL CTastenListe::Remove(POSITION pos) {
  if (pos == nullptr) return FALSE;
  if (m_bBusy) {
    m_hotkeys.GetAt(pos)->MarkRemoved();
    return TRUE;
  }
  delete m_hotkeys.GetAt(pos);
  m_hotkeys.RemoveAt(pos);
  return TRUE;
}

BOOL CTastenListe::Dispatch(const MSG* pMsg) {
  // A hotkey can run code that handles messages itself; such a nested call is turned away, so the
  // list is walked and swept by one dispatch at a time.
  if (m_bBusy || pMsg == nullptr) return FALSE;
  m_bBusy = TRUE;
  const BOOL bResult = Process(pMsg, FALSE, nullptr);
  for (POSITION pos = m_hotkeys.GetHeadPosition(); pos != nullptr;) {
    // GetNext advances pos, so the position of the entry to remove is kept aside.
    const POSITION current = pos;
    CTaste* pHotkey = m_hotkeys.GetNext(pos);
    if (!pHotkey->IsRemoved()) continue;
    delete pHotkey;
    m_hotkeys.RemoveAt(current);
  }
  m_bBusy = FALSE;
  return bResult;
}

BOOL CTastenListe::Process(const MSG* pMsg, BOOL bStopAtFirst, CWnd* pWnd) {
  const UINT nKey = static_cast<UINT>(pMsg->wParam);
  // The key up test has to come before the repeat test, since bit 30 of lParam, the previous key
  // state, is also set in key up messages.
  const BOOL bUp = pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP;
  const BOOL bRepeat = (pMsg->lParam & (1 << 30)) != 0;
  BOOL bResult = FALSE;
  for (POSITION pos = m_hotkeys.GetHeadPosition(); pos != nullptr;) {
    CTaste* pHotkey = m_hotkeys.GetNext(pos);
    if (pWnd != nullptr && !pHotkey->IsOfWindow(pWnd)) continue;
    BOOL bTaken;
    if (bUp)
      bTaken = pHotkey->KeyUp(nKey, pMsg->lParam);
    else if (bRepeat)
      bTaken = pHotkey->KeyRepeat(nKey, pMsg->lParam);
    else
      bTaken = pHotkey->KeyDown(nKey, pMsg->lParam);
    // Results are combined, so without bStopAtFirst the later hotkeys also see a message that an
    // earlier one has taken.
    bResult |= bTaken;
    if (bStopAtFirst && bResult) break;
  }
  return bResult;
}

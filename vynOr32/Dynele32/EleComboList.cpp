/*
 * Puts a native list box or combo box over a screen element and turns the operator's choice into a
 * variable write, a function call or both. The first Draw connects the variables, which creates
 * the window and fills it in list order, so a window index is also an index into m_entries. Input
 * goes from the control's message handlers to HandleSelection, whose answer decides whether the
 * new selection stays. Variable changes go the other way, through OnNewValue and ApplySelection.
 * Both directions share m_nLastSelection, the index last accepted, to tell a real change from a
 * repeat.
 */
#include "vynor/Dynele32/EleComboList.h"

#include "platform/ui_display.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Schrift.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Sollwert/ElementSetValueInput.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

IMPLEMENT_SERIAL(CComboListEntryNew, CObject, 0)
IMPLEMENT_SERIAL(CComboListEntry, CObject, 0)
IMPLEMENT_SERIAL(CEleComboList, CEleDyn, 0)

CComboListEntryNew::CComboListEntryNew(CProjekt* pProjekt, const CComboListEntry& older)
    : CComboListEntryNew(pProjekt) {
  m_strText = older.m_strText;
  m_strValue = older.m_strValue;
}

// Copies member by member, so a field added to the class is lost in copies until it is added here
// too.
CComboListEntryNew& CComboListEntryNew::operator=(const CComboListEntryNew& other) {
  if (&other == this) return *this;
  m_projekt = other.m_projekt;
  m_Function = other.m_Function;
  m_strText = other.m_strText;
  m_strValue = other.m_strValue;
  m_bSetValue = other.m_bSetValue;
  return *this;
}

// The order of these calls is the stored layout, for loading and storing alike. The project is not
// stored: on loading it comes from the archive's context, and without a context m_projekt stays as
// it was.
void CComboListEntryNew::Serialize(CArchive& ar) {
  m_Function.Serialize(ar);
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
  }
  vyn::SerializeValue(ar, m_strText);
  vyn::SerializeValue(ar, m_strValue);
  SerializeFlagByte(ar, m_bSetValue);
}

CPropStatic CComboListEntryNew::m_cStatic(u"CComboListEntryNew");

void CComboListEntryNew::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base class gets 0, so the entries are completed once, after this class has added its own,
  // and not halfway through. A derived class calling this method would pass 0 for the same reason.
  CPropBase::InitPropEntries(pInfo, 0);
  using E = CComboListEntryNew;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&E::GetTextProp, &E::SetTextProp, u"Text", 24685, -1, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&E::GetValueProp, &E::SetValueProp, u"Value", 24686, -1, 6));
  pInfo->AddEntry(new CPropEntryZT_FUNCTION_DYN(&E::GetFunctionProp, &E::SetFunctionProp, u"Function", 22366, -1, 6));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&E::GetSetValueProp, &E::SetSetValueProp, u"SetValue", 25145, -1, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

tagPropError CComboListEntryNew::SetTextProp(const CString& value, int) {
  if (value != m_strText) m_strText = value;
  return PROP_OK;
}

tagPropError CComboListEntryNew::SetValueProp(const CString& value, int) {
  if (value != m_strValue) m_strValue = value;
  return PROP_OK;
}

tagPropError CComboListEntryNew::SetFunctionProp(const CDynEleFkt& value, int) {
  if (m_Function.IsDifferent(value)) m_Function.Assign(value);
  return PROP_OK;
}

tagPropError CComboListEntryNew::SetSetValueProp(const bool& value, int) {
  m_bSetValue = value;
  return PROP_OK;
}

void CComboListEntry::Serialize(CArchive& ar) {
  vyn::SerializeValue(ar, m_strText);
  vyn::SerializeValue(ar, m_strValue);
}

CEleComboList::CEleComboList()
    : m_selTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT)), m_selBackColor(GetSysColor(COLOR_HIGHLIGHT)) {
  m_entries.SetElementClass(RUNTIME_CLASS(CComboListEntryNew));
}

// Returns nullptr for any index outside the list, including the -1 that the controls report when
// nothing is selected. Callers use that as the test for "no entry".
CComboListEntryNew* CEleComboList::GetEntry(INT_PTR nIndex) const {
  const POSITION pos = nIndex >= 0 && nIndex < m_entries.GetCount() ? m_entries.FindIndex(nIndex) : nullptr;
  return pos != nullptr ? static_cast<CComboListEntryNew*>(m_entries.GetAt(pos)) : nullptr;
}

// Searches in list order and returns the first match, so of two entries with the same value the
// later one is never shown as selected. String variables compare the text exactly; others compare
// numbers, so "5" and "5.0" both match the value 5. Without a variable or a match the result is
// -1.
int CEleComboList::FindEntryFor(CVariableRT* pVariable) const {
  if (pVariable == nullptr) return -1;
  const BOOL bString = pVariable->IsStringValue();
  CString text;
  double dValue = 0.0;
  if (bString) {
    pVariable->GetValueText(text, 0);
  } else {
    pVariable->GetScaledValue(dValue, 0);
  }
  // The tolerance grows with the value because the spacing of doubles does: for 1000 it is about
  // 2.2e-13. Below 1 it stays at DBL_EPSILON, about 2.2e-16, so that a value of 0 still has a
  // tolerance.
  const double dTolerance = DBL_EPSILON * std::max(1.0, std::fabs(dValue));
  int nIndex = 0;
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr; ++nIndex) {
    const auto* pEntry = static_cast<const CComboListEntryNew*>(m_entries.GetNext(pos));
    if (bString ? pEntry->m_strValue == text : std::fabs(QV_strtod(pEntry->m_strValue, nullptr) - dValue) <= dTolerance)
      return nIndex;
  }
  return -1;
}

// The version decides the layout when storing as well as when loading, so both directions must
// take the same branches in the same order. A new field needs its own version condition, or files
// without it would be read out of step.
void CEleComboList::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_COMBOLIST_SUBVERSION);
  CEleDyn::Serialize(ar);
  vyn::SerializeValue(ar, m_nControlKind);
  if (version.IstVersion(6220, 4)) {
    if (ar.IsLoading()) m_entries.Freigeben();
    m_entries.Serialize(ar);
  } else {
    SerializeOlderEntries(ar);
  }
  if (version.IstVersion(6200, 2)) vyn::SerializeValue(ar, m_strPendingValueText);
  if (version.IstVersion(6210, 3)) vyn::SerializeValue(ar, m_bKeepSelection);
  if (version.IstVersion(6500, 5)) {
    vyn::SerializeValue(ar, m_selTextColor);
    vyn::SerializeValue(ar, m_selBackColor);
  } else if (ar.IsLoading()) {
    // Files without stored selection colours take the element's own text colour. This works only
    // after CEleDyn::Serialize above has loaded m_foreColor.
    m_selTextColor = m_foreColor;
    m_selBackColor = GetSysColor(COLOR_HIGHLIGHT);
  }
}

// Handles the layout whose entries hold just text and value. Storing goes through temporary
// CComboListEntry objects, so an entry's function and its m_bSetValue flag are not written;
// loading converts each old entry to the new class.
void CEleComboList::SerializeOlderEntries(CArchive& ar) {
  QV_CObList older{10};
  older.SetElementClass(RUNTIME_CLASS(CComboListEntry));
  if (ar.IsStoring()) {
    for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;)
      older.AddTail(new CComboListEntry(*static_cast<CComboListEntryNew*>(m_entries.GetNext(pos))));
    // The temporaries are moved to m_storedOlderEntries instead of being freed here. An MFC
    // archive recognises objects it has already written by their address, so a later object at a
    // reused address would be stored as a mere reference to the earlier one.
    older.Serialize(ar);
    while (!older.IsEmpty()) m_storedOlderEntries.AddTail(older.RemoveHead());
    return;
  }
  older.Serialize(ar);
  // Existing entries are freed only after the old list has been read, so an exception thrown while
  // reading leaves them in place.
  m_entries.Freigeben();
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  for (POSITION pos = older.GetHeadPosition(); pos != nullptr;)
    m_entries.AddTail(new CComboListEntryNew(pProjekt, *static_cast<CComboListEntry*>(older.GetNext(pos))));
}

namespace {

// The element's rectangle, one pixel wider and higher, in the screen window.
CRect WindowRect(CEleComboList& element) {
  CRect rect;
  element.GetRect(rect, TRUE, FALSE, TRUE);
  rect.NormalizeRect();
  rect.right += 1;
  rect.bottom += 1;
  return rect;
}

}  // namespace

// ---- the windows ----

BOOL CComboListListBox::Create(CEleComboList* pElement, DWORD dwStyle) {
  // Set before the window exists, because messages can arrive during creation and the handlers
  // reach the element through this pointer.
  m_pElement = pElement;
  m_dwStyle = dwStyle | LBS_NOTIFY;
  // An existing window counts as success and keeps its position and styles. To apply new ones,
  // CreateControl destroys the window first.
  if (GetSafeHwnd() != nullptr) return TRUE;
  CBildView* pView = pElement->GetView();
  if (pView == nullptr) return FALSE;
  return CListBox::Create(dwStyle | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED,
                          WindowRect(*pElement), pView, static_cast<UINT>(pElement->GetId()));
}

// Scrolling is noted before the base class handles the message, as that may already repaint items.
// The selection is read afterwards, when the control has updated it.
LRESULT CComboListListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) {
    // While the list scrolls, the top item changes with each step, so DrawItem leaves the markers
    // out. The repaint at SB_ENDSCROLL puts them on the item that ended up on top.
    m_bScrolling = TRUE;
    if (LOWORD(wParam) == SB_ENDSCROLL) {
      m_bScrolling = FALSE;
      Invalidate(TRUE);
      UpdateWindow();
    }
  }
  const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
  // A click on the entry that is already accepted does nothing, so it does not write the value
  // again.
  const bool bRelease = message == WM_LBUTTONUP && GetCurSel() != m_nLastSelection;
  if (m_pElement != nullptr && (bRelease || message == WM_KEYUP)) {
    const int nSelection = GetCurSel();
    if (m_pElement->HandleSelection(nSelection)) {
      m_nLastSelection = nSelection;
    } else {
      // Puts the last accepted entry back; -1 clears the selection.
      SetCurSel(m_nLastSelection);
    }
  }
  return result;
}

void CComboListListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (m_pElement == nullptr) return;
  // A new height repaints the list: set only when it changes, or each paint would ask for the next.
  const int nHeight = m_pElement->GetItemTextHeight(this) + 2;
  if (GetItemHeight(0) != nHeight) SetItemHeight(0, static_cast<UINT>(nHeight));
  // The markers belong to the element, not to an entry, so just the topmost visible item carries
  // them.
  m_pElement->DrawListItem(lpDrawItemStruct, !m_bScrolling && static_cast<int>(lpDrawItemStruct->itemID) == GetTopIndex());
}

void CComboListListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (m_pElement != nullptr) lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_pElement->GetItemTextHeight(this) + 4);
}

int CComboListListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
  CString first, second;
  GetText(static_cast<int>(lpCompareItemStruct->itemID1), first);
  GetText(static_cast<int>(lpCompareItemStruct->itemID2), second);
  return first.Compare(second);
}

BOOL CComboListComboBox::Create(CEleComboList* pElement, DWORD dwStyle) {
  m_pElement = pElement;
  m_dwStyle = dwStyle;
  if (GetSafeHwnd() != nullptr) return TRUE;
  CBildView* pView = pElement->GetView();
  if (pView == nullptr) return FALSE;
  return CComboBox::Create(dwStyle | WS_VISIBLE | WS_BORDER | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE,
                           WindowRect(*pElement), pView, static_cast<UINT>(pElement->GetId()));
}

LRESULT CComboListComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
  if (message == WM_KEYUP && m_pElement != nullptr) {
    const int nSelection = GetCurSel();
    if (m_pElement->HandleSelection(nSelection)) {
      m_nLastSelection = nSelection;
    } else {
      SetCurSel(m_nLastSelection);
    }
  }
  return result;
}

// Takes the CBN_SELENDOK notification that MFC reflects back to the control, sent when the user
// confirms a choice. Closing the list without a choice does not send it, so browsing alone writes
// nothing.
BOOL CComboListComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELENDOK || m_pElement == nullptr)
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
  const int nSelection = GetCurSel();
  if (nSelection != m_nLastSelection) {
    if (m_pElement->HandleSelection(nSelection)) {
      m_nLastSelection = nSelection;
    } else {
      SetCurSel(m_nLastSelection);
    }
  }
  Invalidate(TRUE);
  UpdateWindow();
  // TRUE tells MFC that the notification is handled, so it does not go on to the view.
  return TRUE;
}

void CComboListComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (m_pElement == nullptr) return;
  // The closed field shows the current entry, so the markers are drawn there and left out while
  // the list is open.
  m_pElement->DrawListItem(lpDrawItemStruct, !GetDroppedState() && static_cast<int>(lpDrawItemStruct->itemID) == GetCurSel());
}

void CComboListComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (m_pElement != nullptr) lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_pElement->GetItemTextHeight(this) + 2);
}

// ---- the element's window ----

CEleComboList::~CEleComboList() {
  // The windows go before the entries, because their handlers still reach this element and its
  // entries through m_pElement.
  if (m_listBox.GetSafeHwnd() != nullptr) m_listBox.DestroyWindow();
  if (m_comboBox.GetSafeHwnd() != nullptr) m_comboBox.DestroyWindow();
  m_entries.Freigeben();
  m_storedOlderEntries.Freigeben();
}

// The one place that picks the control: kind 1 is the combo box, any other value the list box. It
// returns nullptr until creation has succeeded and again once the window is gone, so callers must
// test the result each time.
CWnd* CEleComboList::GetWindow() {
  CWnd* pWnd = m_nControlKind == 1 ? static_cast<CWnd*>(&m_comboBox) : &m_listBox;
  return m_bWindowCreated && pWnd->GetSafeHwnd() != nullptr ? pWnd : nullptr;
}

BOOL CEleComboList::ConnectVariables() {
  if (!CEleDyn::ConnectVariables()) return FALSE;
  // Set before the window is created, so that a failure there does not make Draw connect
  // everything again on each paint.
  m_bConnected = TRUE;
  if (!CreateControl(FALSE)) return FALSE;
  m_wFlags |= 0x0100;
  return TRUE;
}

// Returns TRUE only when a new window was made. If one exists and bRecreate is FALSE, its entries
// are refilled and the result is FALSE, which ConnectVariables passes on.
BOOL CEleComboList::CreateControl(BOOL bRecreate) {
  if (CWnd* pWnd = GetWindow()) {
    if (!bRecreate) {
      FillEntries();
      return FALSE;
    }
    // Cleared first, so that GetWindow already answers nullptr to code that runs while the window
    // is being destroyed.
    m_bWindowCreated = FALSE;
    pWnd->DestroyWindow();
  }
  if (m_nControlKind == 1) {
    m_comboBox.m_nLastSelection = -1;
    m_bWindowCreated = m_comboBox.Create(this, WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | CBS_DROPDOWNLIST);
  } else {
    m_listBox.m_nLastSelection = -1;
    m_bWindowCreated = m_listBox.Create(this, WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL);
  }
  CWnd* pWnd = GetWindow();
  if (pWnd == nullptr) return FALSE;
  CSchriften* pFonts = m_wFontNumber != 0 && GetProjekt() != nullptr ? GetProjekt()->GetSchriften() : nullptr;
  if (const HFONT hFont = pFonts != nullptr ? pFonts->GetFontHandle(m_wFontNumber) : nullptr)
    pWnd->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
  FillEntries();
  return TRUE;
}

// Empties and refills the control, which also drops its selection. The texts are translated here,
// so a change of language shows only after another fill.
void CEleComboList::FillEntries() {
  CWnd* pWnd = GetWindow();
  if (pWnd == nullptr) return;
  const BOOL bCombo = m_nControlKind == 1;
  pWnd->SendMessage(bCombo ? CB_RESETCONTENT : LB_RESETCONTENT);
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
    const auto* pEntry = static_cast<const CComboListEntryNew*>(m_entries.GetNext(pos));
    const CString text = GetProjekt() != nullptr ? GetProjekt()->Translate(pEntry->m_strText) : pEntry->m_strText;
    pWnd->SendMessage(bCombo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
}

void CEleComboList::RefreshWindow() {
  if (CWnd* pWnd = GetWindow()) {
    pWnd->Invalidate(TRUE);
    pWnd->UpdateWindow();
  }
}

void CEleComboList::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  // Connecting is put off until the first paint.
  if (!m_bConnected) ConnectVariables();
  if (CWnd* pWnd = m_bConnected ? GetWindow() : nullptr) {
    const BOOL bEnable = GetLockState() == ELE_LOCK_FREE;
    // EnableWindow repaints the control, so it is called only on a real change. Both sides are
    // reduced to true or false first, since a BOOL may hold any nonzero value.
    if ((pWnd->IsWindowEnabled() != FALSE) != (bEnable != FALSE)) pWnd->EnableWindow(bEnable);
  }
  DrawElementOutline(pDC);
}

// Selects the entry that matches the variable; -1 clears the selection if none does. Setting the
// selection by message sends no notification, so this does not lead back into HandleSelection and
// write the value again.
void CEleComboList::ApplySelection() {
  const int nIndex = FindEntryFor(GetVariable(0));
  if (GetWindow() == nullptr) return;
  int& nLast = m_nControlKind == 1 ? m_comboBox.m_nLastSelection : m_listBox.m_nLastSelection;
  if (nLast == nIndex) return;
  GetWindow()->SendMessage(m_nControlKind == 1 ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(nIndex));
  nLast = nIndex;
}

void CEleComboList::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  CWnd* pWnd = GetWindow();
  if (pVariable != nullptr && pVariable == GetVariable(0)) {
    Invalidate(TRUE);
    ApplySelection();
    if (pWnd != nullptr) {
      CClientDC dc(pWnd);
      CRect client;
      pWnd->GetClientRect(&client);
      DrawLockMarker(&dc, &client);
    }
  }
  RefreshWindow();
}

void CEleComboList::OnBlinkPhase() {
  const CDynamicBlinking* pBlinking = GetBlinking();
  // The control paints itself, so a colour blink needs its own repaint; invalidating the element
  // in the view would not reach it.
  if (pBlinking != nullptr && pBlinking->IsBlinking() && pBlinking->m_bByColour && IsVisible()) RefreshWindow();
  CEleDyn::OnBlinkPhase();
}

void CEleComboList::OnVisibleChanged() {
  const BOOL bVisible = IsVisible() != FALSE;
  if (bVisible == m_bShownState) return;
  m_bShownState = bVisible;
  if (CWnd* pWnd = GetWindow()) pWnd->ShowWindow(bVisible ? 1 : 0);
}

// Updates m_bShownState as well. Otherwise OnVisibleChanged would see no change later and leave
// the window hidden.
void CEleComboList::HideWindow() {
  if (CWnd* pWnd = GetWindow()) pWnd->ShowWindow(0);
  m_bShownState = FALSE;
}

void CEleComboList::OnNotify(UINT nCode, LPARAM, LPARAM) {
  if (nCode == 0x473 || nCode == 0x51B) {
    RefreshWindow();
  } else if (nCode == 0x4EE && GetWindow() != nullptr) {
    const UINT nGetSel = m_nControlKind == 1 ? CB_GETCURSEL : LB_GETCURSEL;
    const UINT nSetSel = m_nControlKind == 1 ? CB_SETCURSEL : LB_SETCURSEL;
    // Creating the window anew loses the selection and resets the last index to -1. Both are
    // restored, so the next click is compared with the right entry.
    const LRESULT nKept = GetWindow()->SendMessage(nGetSel);
    CreateControl(TRUE);
    if (CWnd* pWnd = GetWindow()) {
      pWnd->SendMessage(nSetSel, static_cast<WPARAM>(nKept));
      (m_nControlKind == 1 ? m_comboBox.m_nLastSelection : m_listBox.m_nLastSelection) = static_cast<int>(nKept);
    }
    Invalidate(TRUE);
  }
}

void CEleComboList::GetWindowColors(COLORREF& text, COLORREF& back) {
  text = m_foreColor;
  back = m_backColor;
  GetDynFillColor(back);
}

// Returns TRUE if the control may keep the new selection, FALSE if it must go back to the last
// one. An entry without m_bSetValue writes nothing but can still run its function.
BOOL CEleComboList::HandleSelection(int nIndex) {
  CComboListEntryNew* pEntry = GetEntry(nIndex);
  if (pEntry == nullptr) return FALSE;
  BOOL bAnswer = TRUE;
  if (pEntry->m_bSetValue) {
    CVariableRT* pVariable = GetVariable(0);
    if (pVariable == nullptr) {
      bAnswer = FALSE;
    } else {
      // The write gets no value as an argument: it has to be in the element, as text here and for
      // numeric variables also in the link with its limits, before StartSetValueWrite is called.
      m_strPendingValueText = pEntry->m_strValue;
      if (CDynEleVar* pLink = GetDynEleVar(0); pLink != nullptr && !pVariable->IsStringValue()) {
        pLink->SetValue(QV_strtod(m_strPendingValueText, nullptr));
        pLink->SetMinimum(pVariable->GetValueMin());
        pLink->SetMaximum(pVariable->GetValueMax());
      }
      bAnswer = StartSetValueWrite(GetView(), this, nullptr, nullptr);
    }
  }
  // The function runs even if the write before it failed; only the return value reflects that.
  if (CFktBase* pFunction = pEntry->m_Function.GetFunction(); pFunction != nullptr && pFunction->CheckExecToken(0)) {
    CProjekt* pLinked = pEntry->m_Function.GetLinkedProjekt();
    CBildView* pView = GetView();
    const CString strScreen = GetDocument() != nullptr ? GetDocument()->GetBildName() : CString();
    FktAusfuehren(pLinked != nullptr ? pLinked->GetFktListe() : nullptr, static_cast<DWORD>(pFunction->GetID()),
                  pView != nullptr ? pView->GetMonitor() : 0, nullptr, nullptr, 0, strScreen.GetString());
  }
  // Without m_bKeepSelection the answer is FALSE even after a successful write. The control then
  // returns to its earlier entry, and the selection moves when the variable reports its new value.
  return bAnswer && m_bKeepSelection != 0;
}

int CEleComboList::GetItemTextHeight(CWnd* pWnd) {
  CClientDC dc(pWnd);
  const CEleFontScope font(&dc, *this);
  HGDIOBJ hOld = nullptr;
  // If the project supplies no font, the control's own font is selected, so the height fits the
  // text the control really shows.
  if (m_wFontNumber == 0 || GetProjekt() == nullptr || GetProjekt()->GetSchriften() == nullptr ||
      GetProjekt()->GetSchriften()->GetFontHandle(m_wFontNumber) == nullptr)
    if (const auto hFont = reinterpret_cast<HGDIOBJ>(pWnd->SendMessage(WM_GETFONT))) hOld = ::SelectObject(dc.GetSafeHdc(), hFont);
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  if (hOld != nullptr) ::SelectObject(dc.GetSafeHdc(), hOld);
  return metrics.tmHeight;
}

// Paints one row for either control. The selected row uses the fixed selection colours; other rows
// use the element's colours, which dynamics may override.
void CEleComboList::DrawListItem(LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMarkers) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect rect(lpDrawItemStruct->rcItem);
  const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  COLORREF back = m_selBackColor;
  if (!bSelected) {
    back = m_backColor;
    GetDynFillColor(back);
  }
  back = GetRGBValue(GetProjekt(), back);
  pDC->FillSolidRect(rect, back);
  if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0) pDC->DrawFocusRect(rect);
  // Windows passes -1 when there is no item, as in an empty list that has the focus. Then only
  // background and focus frame are drawn.
  if (static_cast<int>(lpDrawItemStruct->itemID) != -1) {
    CString text;
    const HWND hWnd = lpDrawItemStruct->hwndItem;
    const BOOL bCombo = m_nControlKind == 1;
    const int nLength = static_cast<int>(::SendMessage(hWnd, bCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, lpDrawItemStruct->itemID, 0));
    // Skips empty texts as well as the negative error result, which must not reach GetBuffer.
    if (nLength > 0) {
      ::SendMessage(hWnd, bCombo ? CB_GETLBTEXT : LB_GETTEXT, lpDrawItemStruct->itemID,
                    reinterpret_cast<LPARAM>(text.GetBuffer(nLength + 1)));
      text.ReleaseBuffer(nLength);
    }
    COLORREF color = m_selTextColor;
    if (!bSelected) {
      color = m_foreColor;
      GetDynLineColor(color);
    }
    const COLORREF oldBack = pDC->SetBkColor(back);
    const COLORREF oldText = pDC->SetTextColor(GetRGBValue(GetProjekt(), color));
    CRect textRect = rect;
    pDC->DrawText(text, textRect, DT_SINGLELINE);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
  }
  if (!bMarkers) return;
  if (m_nControlKind == 1) {
    DrawLockMarker(pDC, &rect);
    // 0xFFFFFFFF lies above the range of real colours, so DrawStatusMarker draws nothing unless
    // one of its status bits is set.
    DrawStatusMarker(pDC, &rect, 0xFFFFFFFF);
  } else {
    DrawStatusMarker(pDC, &rect, 0xFFFFFFFF);
    DrawLockMarker(pDC, &rect);
  }
}

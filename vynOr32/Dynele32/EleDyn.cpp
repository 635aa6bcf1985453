/*
 * Gives screen elements their link to variables: loading and storing, connecting, drawing of
 * background, frame and markers, and the handling of mouse input. The links sit in m_links, and
 * link 0 is the main one, used for input, limits, placeholders and the status marker. After
 * loading, ConnectVariables binds the links, fetches the lock pictures and attaches the lock
 * observer. From then on new values, blink phases and lock states arrive as calls that invalidate
 * the element or update m_nLockState, which drawing and operation consult. The destructor undoes
 * these registrations.
 */
#include "vynor/Dynele32/EleDyn.h"

#include <algorithm>
#include <cmath>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Sollwert/ElementSetValueInput.h"
#include "vynor/Users/LockMarkers.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/VynMenus/MyMenu.h"
#include "vynor/VynMenus/VynMenuStorage.h"

IMPLEMENT_SERIAL(CDynEleVarArray, QV_CObArray, 0)
IMPLEMENT_SERIAL(CEleDyn, CEleRect, 0)

namespace {

// Upper limits in pixels: lock pictures are scaled down to fit, and smaller ones keep their size.
constexpr int kLockMarkerSize = 16;
constexpr int kStatusMarkerMax = 7;
constexpr COLORREF kLightGrey = 0xC0C0C0;

bool IsElementOutlineOn() {
  const CVynor* pApp = CVynor::Get();
  return pApp != nullptr && pApp->GetElementOutline() != 0;
}

void SerializeRect(CArchive& ar, CRect& rect) {
  if (ar.IsStoring()) {
    ar << rect.left << rect.top << rect.right << rect.bottom;
  } else {
    ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
  }
}

template <class T>
void SerializeField(CArchive& ar, T& field) {
  if (ar.IsStoring()) {
    ar << field;
  } else {
    ar >> field;
  }
}

void DrawPolyline4(CDC* pDC, POINT a, POINT b, POINT c, POINT d) {
  const POINT points[4] = {a, b, c, d};
  pDC->Polyline(points, 4);
}

// A decimal number at the position, advancing past it; 0 when there is none.
int ReadNumber(const CString& text, int& nPos) {
  int nValue = 0;
  while (nPos < text.GetLength() && text[nPos] >= u'0' && text[nPos] <= u'9') {
    // The cap prevents overflow however many digits follow: at most 16777216 * 10 + 9 = 167772169
    // is computed, which fits an int. The digits are still consumed, so the position ends up
    // behind the whole number.
    nValue = std::min(nValue * 10 + (text[nPos] - u'0'), 1 << 24);
    ++nPos;
  }
  return nValue;
}

}  // namespace

void CDynEleVarArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    QV_CObArray::Serialize(ar);
    return;
  }
  // Old links are freed before reading, so loading replaces the contents instead of adding to
  // them.
  Freigeben();
  const DWORD_PTR nCount = ReadElementCount(ar);
  try {
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      CObject* pLink = ar.ReadOwnedObject(RUNTIME_CLASS(CDynEleVar));
      // A null link is refused here because ConnectVariables uses each link without testing it.
      if (pLink == nullptr) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
      Add(pLink);
    }
  } catch (...) {
    // A half-read list is not kept: the links read so far are freed and the caller gets the same
    // exception.
    Freigeben();
    throw;
  }
}

CEleDyn::CEleDyn() = default;

CEleDyn::~CEleDyn() {
  // The lock object must not report to an element that is going.
  m_lockObserver.Detach();
  // The hotkey list outlives the element, so its entry has to go too.
  if (CTastenListe* pHotkeys = CVynor::GetHotkeyList(); m_posHotKey != nullptr && pHotkeys != nullptr)
    pHotkeys->Remove(m_posHotKey);
  m_posHotKey = nullptr;
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME || GetProjekt() == nullptr) return;
  // Connected variables hold this element as a receiver of their changes. Each one must drop it
  // here, or a later value would be reported to a destroyed object.
  for (INT_PTR i = 0; i < m_links.GetSize(); ++i)
    if (CVariableRT* pVariable = GetVariable(static_cast<int>(i))) pVariable->RemoveConnectedObject(this);
  ReleaseLockPictures();
}

// The stored layout is version, base class, links, raw block, fields, texts. The version takes the
// project's number if there is a project and otherwise the archive's, and it decides which of the
// later texts follow.
void CEleDyn::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    SetDocument(pContext != nullptr ? dynamic_cast<CBildDoc*>(pContext->GetDocument()) : nullptr);
  }
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(ELE_DYN_SUBVERSION,
                      pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  CEleRect::Serialize(ar);
  m_links.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_block.GetSize());
    if (m_block.GetSize() > 0) ar.Write(m_block.GetData(), static_cast<UINT>(m_block.GetSize()));
  } else {
    DWORD dwLength = 0;
    ar >> dwLength;
    m_block.RemoveAll();
    // The archive is asked for the whole length before m_block is sized, because the length comes
    // from the file and would otherwise decide an allocation on its own.
    ar.RequireBytes(dwLength);
    m_block.SetSize(dwLength);
    if (dwLength > 0) ar.Read(m_block.GetData(), dwLength);
  }
  SerializeLinkFields(ar, version);
  SerializeTexts(ar, version);
}

// These fields carry no names or lengths in the archive. Changing the order or the type of a
// single one shifts everything behind it, so existing files could no longer be read.
void CEleDyn::SerializeLinkFields(CArchive& ar, const QV_CVersion&) {
  SerializeField(ar, m_bTabStop);
  SerializeField(ar, m_bInitialShown);
  // The current visibility is not stored; it starts from the stored initial state.
  if (ar.IsLoading()) m_bShown = m_bInitialShown;
  SerializeField(ar, m_dwWordC);
  SerializeField(ar, m_wSymbolId);
  SerializeField(ar, m_nShortE);
  SerializeField(ar, m_wFontNumber);
  SerializeField(ar, m_foreColor);
  SerializeField(ar, m_backColor);
  SerializeField(ar, m_dwControlId);
  SerializeField(ar, m_dwWordD);
  SerializeField(ar, m_dRawMin);
  SerializeField(ar, m_dRawMax);
  SerializeField(ar, m_wPasswordLevel);
  SerializeField(ar, m_nShortF);
  SerializeField(ar, m_wFrameStyle);
  SerializeField(ar, m_wFlags);
  SerializeField(ar, m_wFlags2);
  SerializeField(ar, m_nLockWord);
  SerializeField(ar, m_byCommandMode);
  SerializeRect(ar, m_rectA);
  SerializeRect(ar, m_rectB);
}

// Each condition guards fields that came with a later layout. When loading a file without them,
// the members keep the values they had before. New fields belong at the end under a new condition.
void CEleDyn::SerializeTexts(CArchive& ar, const QV_CVersion& version) {
  if (version.IstVersion(6000, 7)) {
    SerializeField(ar, m_strMenuName);
    SerializeField(ar, m_strToolTip);
    SerializeField(ar, m_strHelpFile);
    SerializeField(ar, m_strHelpTopic);
  }
  if (version.IstVersion(6000, 8)) {
    SerializeField(ar, m_bySignature);
    SerializeField(ar, m_strSignature);
  }
  if (version.IstVersion(6000, 9)) SerializeField(ar, m_strExtraC);
  if (version.IstVersion(6200, 10)) SerializeField(ar, m_dwLockObjectId);
  if (version.IstVersion(6220, 11)) {
    SerializeField(ar, m_byExtraB);
    SerializeField(ar, m_strExtraB);
  }
  if (version.IstVersion(6500, 12)) SerializeField(ar, m_backColor2);
  if (version.IstVersion(6500, 13)) {
    SerializeField(ar, m_dwMode13A);
    SerializeField(ar, m_dwMode13B);
  }
  if (version.IstVersion(6500, 14))
    for (BYTE& byStored : m_byStored) SerializeField(ar, byStored);
}

// Rules for replacing variables are applied to a link before it is connected, so the element
// registers with the variable that is finally used.
BOOL CEleDyn::ConnectVariables() {
  for (INT_PTR i = 0; i < m_links.GetSize(); ++i) {
    auto* pLink = static_cast<CDynEleVar*>(m_links[i]);
    // Starts from the previous result and is stored back after each link, so the state is carried
    // through the loop. GetCursor shows no cursor while it is nonzero.
    BYTE byChanged = static_cast<BYTE>(m_nLockWord != 0);
    SubstituteVariable(pLink, m_wFlags, &byChanged);
    m_nLockWord = byChanged;
    ConnectVariable(pLink->GetVariableRT());
  }
  CEleRect::ConnectVariables();
  FetchLockPictures();
  m_lockObserver.AttachTo(FindLockObject());
  return TRUE;
}

// Can be called again: the old pictures are released before new ones are fetched, which keeps the
// use of the picture cache balanced. An empty name leaves the pointer null, and DrawLockMarker
// then falls back to the drawn padlock.
void CEleDyn::FetchLockPictures() {
  CProjekt* pProjekt = GetProjekt();
  CLockMarkerSettings& settings = CLockMarkerSettings::Get();
  if (pProjekt == nullptr || !settings.IsShown(pProjekt)) return;
  CSingleLock lock(&m_lock, TRUE);
  // This call takes m_lock again on the same thread, so the lock has to be a recursive one.
  ReleaseLockPictures();
  const CString locked = settings.GetLockedPicture(pProjekt);
  const CString refused = settings.GetRefusedPicture(pProjekt);
  if (!locked.IsEmpty()) m_pLockedImage = GetGrafikCache().GetImage(pProjekt, locked);
  if (!refused.IsEmpty()) m_pRefusedImage = GetGrafikCache().GetImage(pProjekt, refused);
}

void CEleDyn::ReleaseLockPictures() {
  // The lock keeps a picture from being released while DrawLockMarker is drawing it. Clearing the
  // pointers makes a second call harmless.
  CSingleLock lock(&m_lock, TRUE);
  for (QV_CImage** ppImage : {&m_pLockedImage, &m_pRefusedImage}) {
    if (*ppImage != nullptr) GetGrafikCache().ReleaseImage(GetProjekt(), *ppImage);
    *ppImage = nullptr;
  }
}

CVerrieg* CEleDyn::FindLockObject() const {
  // Id 0 means that the element has no lock object. With a document, its answer is final, even if
  // it finds nothing.
  if (m_dwLockObjectId == 0) return nullptr;
  // The screen's own copy first: a screen opened with substitution rules remaps it.
  if (CBildDoc* pDoc = GetDocument()) return pDoc->FindLockObject(GetProjekt(), m_dwLockObjectId);
  return CVerriegVerw::FindLockObject(GetProjekt(), m_dwLockObjectId);
}

// Detaching first means the observer follows at most one lock object, also when the variables are
// connected again.
void CEleLockObserver::AttachTo(CVerrieg* pVerrieg) {
  Detach();
  Attach(pVerrieg);
}

void CEleLockObserver::Detach() {
  CVerriegClient::Detach();
  SetVerrieg(nullptr);
}

void CEleLockObserver::OnState(DWORD dwState, DWORD* /*pdwState*/) { m_element.ReportLockState(static_cast<int>(dwState)); }

// Stores the state before the hook is called, so an override already sees the new value in
// m_nLockState.
void CEleDyn::ReportLockState(int nState) {
  m_nLockState = nState;
  OnLockStateChanged(nState);
}

void CEleDyn::Draw(CDC* pDC, BOOL) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  if (m_wFrameWidth == 1) {
    --rect.right;
    --rect.bottom;
  }
  DrawFrame(pDC, rect);
}

// Returns FALSE if no frame was drawn. Mode 0 means no frame; mode 2 leaves it out only if the
// project's effects are on and the element has no background.
BOOL CEleDyn::DrawFrame(CDC* pDC, CRect rect) {
  if (m_dwFrameMode == 0) return FALSE;
  if (m_dwFrameMode == 2 && GetProjectEffectsFlag() && (m_wFlags & ELEDYN_NO_BACKGROUND) != 0) return FALSE;
  return CEleRect::DrawFrame(pDC, rect);
}

// Copies limits set by dynamics into link 0, converted to raw values. Nothing happens if the
// limits come from the variable itself, as GetInputMin and GetInputMax would then ignore the
// link's limits.
void CEleDyn::UpdateFromDynamics() {
  CDynEleVar* pLink = GetDynEleVar(0);
  CVariableRT* pVariable = pLink != nullptr ? pLink->GetVariableRT() : nullptr;
  if ((m_wFlags & ELEDYN_LIMITS_FROM_VARIABLE) != 0 || pVariable == nullptr) return;
  if (const auto* pMin = static_cast<CDynamicValue*>(FindDynamic(RUNTIME_CLASS(CDynamicSollwertMinValue))))
    pLink->SetMinimum(pVariable->ValueToRaw(pMin->m_dValue));
  if (const auto* pMax = static_cast<CDynamicValue*>(FindDynamic(RUNTIME_CLASS(CDynamicSollwertMaxValue))))
    pLink->SetMaximum(pVariable->ValueToRaw(pMax->m_dValue));
}

// A result of nullptr means that the element asks for no cursor of its own, which is the case
// whenever it cannot be operated.
HCURSOR CEleDyn::GetCursor() {
  CVariableRT* pVariable = GetVariable(0);
  if (!IsOperable() || !m_bShown || m_nLockWord != 0 || pVariable == nullptr ||
      !pVariable->IsSelectedByOwnCommand((m_byCommandMode & 3) == 2))
    return nullptr;
  return GetEleTypeTable().GetTypeCursor(static_cast<DWORD>(GetElementType()));
}

// FALSE means the point missed the element. A hit on an element that cannot be operated still
// returns TRUE, so the click counts as handled.
BOOL CEleDyn::OnLButtonUp(UINT, CPoint point) {
  if (HitTest(point, 0) == nullptr) return FALSE;
  if (!IsOperable()) return TRUE;
  CRect rect;
  ToScreenPosition(point, rect);
  return StartSetValueWrite(GetView(), this, &point, &rect);
}

// Zooming comes before ClientToScreen: the zoom factor applies to positions within the view, and
// after the conversion it would also scale the window's offset on the screen. Without a view, the
// point stays unchanged and the rectangle is unzoomed.
void CEleDyn::ToScreenPosition(CPoint& point, CRect& rect) {
  GetRect(rect, FALSE, TRUE, TRUE);
  CBildView* pView = GetView();
  if (pView == nullptr) return;
  pView->ZoomPoint(point);
  pView->ClientToScreen(&point);
  pView->ZoomRect(rect);
  pView->ClientToScreen(&rect);
}

// Without a context menu, the status window opens on pressing the button and OnRButtonUp closes it
// on release. With a menu, pressing does nothing and the menu opens on release.
BOOL CEleDyn::OnRButtonDown(UINT, CPoint) {
  if (!HasMenuName()) ShowVariableStatus(GetVariable(0));
  return TRUE;
}

void CEleDyn::ShowVariableStatus(CVariableRT* pVariable) {
  if (pVariable != nullptr && GetDocument() != nullptr)
    GetDocument()->ShowVariableStatus(GetRectField(), pVariable, (m_wFlags & ELEDYN_STATUS_MARKER) != 0);
}

void CEleDyn::OnRButtonUp(UINT, CPoint point) {
  // A locked element does not open its menu.
  if (!HasMenuName() || m_nLockState == ELE_LOCK_LOCKED) {
    if (GetDocument() != nullptr) GetDocument()->CloseStatusWindow();
    return;
  }
  OpenContextMenu(point);
}

void CEleDyn::OpenContextMenu(CPoint point) {
  // One context menu at a time in the process.
  static int s_nOpenMenus = 0;
  // TrackPopupMenu runs its own message loop, so another right click can get here while a menu is
  // still open. That click is ignored.
  if (s_nOpenMenus != 0) return;
  ++s_nOpenMenus;
  // The destructor lowers the counter on every way out, including the early returns below. A
  // missed decrement would block all further context menus.
  struct Release {
    ~Release() { --s_nOpenMenus; }
  } release;
  CProjekt* pProjekt = GetProjekt();
  CVynMenuStorage* pStorage = pProjekt != nullptr ? pProjekt->GetMenus() : nullptr;
  CBildView* pView = GetView();
  if (pStorage == nullptr || pView == nullptr || pView->GetSafeHwnd() == nullptr) return;
  CString name;
  GetMenuName(name);
  CVynMenu* pMenu = pStorage->FindMenuByName(name);
  if (pMenu == nullptr) return;
  pMenu->SetActionObject(this);
  CMyMenu* pPopup = pMenu->BuildContextMenu();
  if (pPopup == nullptr) return;
  CMenu* pTracked = pPopup;
  // Only a popup can be tracked. A pulldown menu is built as a bar, so its first submenu is shown
  // instead.
  if (pMenu->IsPulldown() && pPopup->GetMenuItemCount() > 0 && ::GetSubMenu(pPopup->GetSafeHmenu(), 0) != nullptr)
    pTracked = pPopup->GetSubMenu(0);
  pView->ZoomPoint(point);
  pView->ClientToScreen(&point);
  // Lives until the menu has closed, so the count stays raised for as long as the menu is open.
  QV_CGlobalLockCounter busy;
  pTracked->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, pView);
}

void CEleDyn::OnRButtonDblClk(UINT, CPoint) {
  for (INT_PTR i = 0; i < m_links.GetSize(); ++i)
    if (CVariableRT* pVariable = GetVariable(static_cast<int>(i))) AcknowledgeVariable(pVariable);
}

void CEleDyn::AcknowledgeVariable(CVariableRT* pVariable) {
  if (pVariable != nullptr) pVariable->ResetBlinking();
}

CBildView* CEleDyn::GetView() const { return GetDocument() != nullptr ? GetDocument()->GetView() : nullptr; }

// Invalidates the rectangles from both variants of GetRect, as they can cover different areas. The
// second is used only if GetRect reports success. The background is not erased, which avoids
// flicker.
void CEleDyn::InvalidateInView() {
  CBildView* pView = GetView();
  if (pView == nullptr || pView->GetSafeHwnd() == nullptr) return;
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  pView->InvalidateRect(&rect, FALSE);
  if (GetRect(rect, FALSE, TRUE, TRUE)) pView->InvalidateRect(&rect, FALSE);
}

void CEleDyn::OnNewValue(CVariableRT* pVariable) {
  CEleRect::OnNewValue(pVariable);
  Invalidate(TRUE);
}

void CEleDyn::OnBlinkPhase() {
  for (INT_PTR i = 0; i < m_links.GetSize(); ++i)
    if (CVariableRT* pVariable = GetVariable(static_cast<int>(i)); pVariable != nullptr && pVariable->IsBlinking())
      Invalidate(TRUE);
  CEleRect::OnBlinkPhase();
}

// Kind 1 needs a free lock state and a variable selected by its own command; 3 and 4 need the free
// state and a variable. Kind 2 needs just the variable, so it stays possible on a locked element.
BOOL CEleDyn::CanOperate(int nKind) {
  CVariableRT* pVariable = GetVariable(0);
  switch (nKind) {
    case 1:
      return m_nLockState == ELE_LOCK_FREE && pVariable != nullptr &&
             pVariable->IsSelectedByOwnCommand((m_byCommandMode & 3) == 2);
    case 2:
      return pVariable != nullptr;
    case 3:
    case 4:
      return m_nLockState == ELE_LOCK_FREE && pVariable != nullptr;
    default:
      return TRUE;
  }
}

// A null argument never matches. Without that test it would equal any link that has no variable.
BOOL CEleDyn::HasVariable(CVariableRT* pVariable) {
  for (INT_PTR i = 0; i < m_links.GetSize(); ++i)
    if (pVariable != nullptr && GetVariable(static_cast<int>(i)) == pVariable) return TRUE;
  return FALSE;
}

void CEleDyn::SetParentElement(CEleObj* pParent) {
  CEleRect::SetParentElement(pParent);
  if (auto* pSymbol = dynamic_cast<CEleRect*>(pParent)) m_wSymbolId = static_cast<WORD>(pSymbol->GetSymbolNumber());
}

CDynEleVar* CEleDyn::GetDynEleVar(int nIndex) const {
  return nIndex >= 0 && nIndex < m_links.GetSize() ? static_cast<CDynEleVar*>(m_links[nIndex]) : nullptr;
}

CVariableRT* CEleDyn::GetVariable(int nIndex) {
  const CDynEleVar* pLink = GetDynEleVar(nIndex);
  return pLink != nullptr ? pLink->GetVariableRT() : nullptr;
}

BOOL CEleDyn::GetInputMin(double& value) {
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr) return FALSE;
  // GetDynEleVar(0) cannot be null here, because GetVariable(0) has just returned a variable
  // through it.
  value = (m_wFlags & ELEDYN_LIMITS_FROM_VARIABLE) != 0 ? pVariable->GetValueMin() : GetDynEleVar(0)->GetMinimum();
  return TRUE;
}

BOOL CEleDyn::GetInputMax(double& value) {
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr) return FALSE;
  value = (m_wFlags & ELEDYN_LIMITS_FROM_VARIABLE) != 0 ? pVariable->GetValueMax() : GetDynEleVar(0)->GetMaximum();
  return TRUE;
}

BOOL CEleDyn::GetLinkValue(double& value) {
  const CDynEleVar* pLink = GetDynEleVar(0);
  if (pLink == nullptr) return FALSE;
  value = pLink->GetValue();
  return TRUE;
}

void CEleDyn::GetToolTip(CString& text) {
  // Calls the base class directly, so placeholders in a tooltip are not resolved. The stored text
  // marks line breaks as a backslash followed by n, which becomes a real line break here.
  CEleRect::TranslateText(text, m_strToolTip);
  text.Replace(u"\\n", u"\r\n");
}

// Cuts the text at the first '#': "help.chm#start" gives "help.chm".
void CEleDyn::GetHelpFileBase(CString& text) {
  const int nHash = m_strHelpFile.Find(u'#');
  text = nHash < 0 ? m_strHelpFile : m_strHelpFile.Left(nHash);
}

// The topic counts as a number only if writing the number again gives the same text. "12" gives
// 12, while "012" and "12a" give -1. Numbers above 16777216 also give -1, since ReadNumber caps
// them and the texts then differ.
int CEleDyn::GetHelpContextId() {
  if (m_strHelpTopic.IsEmpty()) return -1;
  int nPos = 0;
  const int nId = ReadNumber(m_strHelpTopic, nPos);
  CString formatted;
  formatted.Format(u"%i", nId);
  return formatted == m_strHelpTopic ? nId : -1;
}

// Parses '%', an optional '@', one of the letters L, N, l, n and up to two numbers: "%@N7,3" gives
// code 2, start 7, count 3 and translation. Code 0 means ordinary text. The last text is cached
// because drawing asks for the same one repeatedly; the returned reference changes with the next
// different text.
const CTextPlaceholder& CEleDyn::PlaceholderOf(const CString& text) {
  if (text == m_strParsedText) return m_placeholder;
  m_strParsedText = text;
  m_placeholder = CTextPlaceholder();
  if (text.GetLength() < 2 || text[0] != u'%') return m_placeholder;
  int nPos = 1;
  const BOOL bTranslate = text[nPos] == u'@';
  if (bTranslate) ++nPos;
  if (nPos >= text.GetLength()) return m_placeholder;
  const int nCode = CString(u"LNln").Find(text[nPos]) + 1;
  if (nCode == 0) return m_placeholder;
  ++nPos;
  m_placeholder.nStart = ReadNumber(text, nPos);
  if (nPos < text.GetLength() && text[nPos] == u',') ++nPos;
  m_placeholder.nCount = ReadNumber(text, nPos);
  m_placeholder.nCode = nCode;
  m_placeholder.bTranslate = bTranslate;
  return m_placeholder;
}

// Codes 2 and 4 use the variable's name, 1 and 3 its tag name. The first two codes cut characters
// off both ends: for "Boiler_Temp_01" with 7,3 the length is 14 - 7 - 3 = 4, giving "Temp". The
// other two take a start counted from 1 and a length, so 8,4 gives "Temp" as well.
CString CEleDyn::ResolvePlaceholder(const CTextPlaceholder& placeholder) {
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr) return CString();
  const bool bName = placeholder.nCode == 2 || placeholder.nCode == 4;
  const CString source = bName ? pVariable->GetName() : pVariable->GetTagname();
  const int nLength = source.GetLength();
  const int nStart = std::min(placeholder.nStart, nLength);
  // If both cuts together exceed the text, the length becomes 0 and the result is empty.
  if (placeholder.nCode <= 2) return source.Mid(nStart, std::max(0, nLength - nStart - placeholder.nCount));
  const int nFrom = std::max(0, std::min(placeholder.nStart, nLength) - 1);
  // A count of 0 means the rest of the text.
  return placeholder.nCount == 0 ? source.Mid(nFrom) : source.Mid(nFrom, placeholder.nCount);
}

void CEleDyn::TranslateText(CString& out, const CString& text) {
  // Held as a copy, since PlaceholderOf returns a reference to its cache.
  const CTextPlaceholder placeholder = PlaceholderOf(text);
  if (placeholder.nCode == 0) {
    CEleRect::TranslateText(out, text);
    return;
  }
  const CString result = ResolvePlaceholder(placeholder);
  if (placeholder.bTranslate) {
    CEleRect::TranslateText(out, u"@" + result);
  } else {
    out = result;
  }
}

void CEleDyn::DrawBackground(CDC* pDC, CRect rect) {
  COLORREF color = m_backColor;
  GetDynFillColor(color);
  color = GetRGBValue(GetProjekt(), color);
  // An element without background is filled only while it blinks by colour and only in one of the
  // two phases, so the screen behind it shows through in the other.
  if ((m_wFlags & ELEDYN_NO_BACKGROUND) != 0) {
    const CDynamicBlinking* pBlinking = GetBlinking();
    const bool bNormalPhase = GetDocument() == nullptr || GetDocument()->GetViewBlinkPhase() != 0;
    if (pBlinking != nullptr && pBlinking->IsBlinking() && pBlinking->m_bByColour && bNormalPhase)
      pDC->FillSolidRect(rect, color);
    return;
  }
  if (IsElementOutlineOn()) {
    // Leaves the left and top pixel rows free for the outline.
    ++rect.left;
    ++rect.top;
  }
  if ((m_wFlags & ELEDYN_FRAME_3D) == 0) {
    pDC->FillSolidRect(rect, color);
    return;
  }
  pDC->FillSolidRect(rect, kLightGrey);
  --rect.right;
  --rect.bottom;
  RECT frame = rect;
  // The frame is 15 percent of the height, rounded: 6 pixels for a height of 40. The rectangle is
  // passed by address and what it holds afterwards is the area inside the frame, which gets the
  // element's colour.
  DrawFrame3D(0, pDC->GetSafeHdc(), &frame, m_wFrameStyle, static_cast<int>(std::lround(rect.Height() * 0.15)));
  rect = frame;
  ++rect.left;
  ++rect.top;
  pDC->FillSolidRect(rect, color);
}

void CEleDyn::DrawElementOutline(CDC* pDC) {
  if (!IsElementOutlineOn() || (m_wFlags & ELEDYN_NO_BACKGROUND) != 0) return;
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  rect.NormalizeRect();
  // Rectangle leaves out the right and bottom edge, so one pixel is added to each.
  ++rect.right;
  ++rect.bottom;
  // The hollow brush keeps the inside, which is already drawn, from being filled over.
  CGdiObject* pOldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
  pDC->Rectangle(rect);
  pDC->SelectObject(pOldBrush);
}

void CEleDyn::DrawStatusMarker(CDC* pDC, const CRect* pRect, COLORREF color) {
  CVariableRT* pVariable = GetVariable(0);
  if ((m_wFlags & ELEDYN_STATUS_MARKER) == 0 || pVariable == nullptr) return;
  const ULONGLONG status = pVariable->GetWert()->GetStatus();
  const bool bBlue = (status & ELE_STATUS_MARKER_BLUE) != 0;
  const bool bRed = (status & ELE_STATUS_MARKER_RED) != 0;
  // A colour above 0xFFFFFF means that the caller has no default: without a status bit, nothing is
  // drawn.
  if (!bBlue && !bRed && color > 0xFFFFFF) return;
  CRect rect;
  if (pRect != nullptr) {
    rect = *pRect;
  } else {
    GetRect(rect, TRUE, FALSE, TRUE);
  }
  const int nQuarter = rect.bottom / 4;
  CRect marker(std::max(rect.right - nQuarter + 1, rect.left), rect.top, rect.right,
               std::min(rect.top + nQuarter + 1, rect.bottom));
  // Larger markers are cut to a square of 7 by 7 pixels in the upper right corner.
  if (marker.Width() > kStatusMarkerMax) {
    marker.left = rect.right - kStatusMarkerMax;
    marker.bottom = rect.top + kStatusMarkerMax;
  }
  // Blue wins if both bits are set. A COLORREF holds blue in its high byte and red in its low one.
  const COLORREF fill = bBlue ? 0xFF0000 : bRed ? 0x0000FF : GetRGBValue(GetProjekt(), color);
  CBrush brush(fill);
  pDC->FillRect(marker, &brush);
}

void CEleDyn::DrawLockMarker(CDC* pDC, const CRect* pRect) {
  CProjekt* pProjekt = GetProjekt();
  CLockMarkerSettings& settings = CLockMarkerSettings::Get();
  if (pProjekt == nullptr || !settings.IsShown(pProjekt)) return;
  const bool bLocked = m_nLockState == ELE_LOCK_LOCKED;
  const bool bRefused = !settings.MayOperate(pProjekt, m_wPasswordLevel) || GetDocument()->IsElementLocked(this);
  if (!bLocked && !bRefused) return;
  CRect rect;
  if (pRect != nullptr) {
    rect = *pRect;
  } else {
    GetRect(rect, TRUE, FALSE, TRUE);
  }
  const CPoint corner = rect.TopLeft();
  // Held through the drawing, so the chosen picture cannot be released meanwhile.
  CSingleLock lock(&m_lock, TRUE);
  QV_CImage* pImage = nullptr;
  // The picture for a refused operation comes first, even if the element is locked too. If it is
  // missing, a locked element shows the locked picture; with no fitting picture, the padlock is
  // drawn.
  if (bRefused && m_pRefusedImage != nullptr) {
    pImage = m_pRefusedImage;
  } else if (bLocked) {
    pImage = m_pLockedImage;
  }
  if (pImage != nullptr) {
    const int nWidth = std::min<int>(static_cast<int>(pImage->GetWidth()), kLockMarkerSize);
    const int nHeight = std::min<int>(static_cast<int>(pImage->GetHeight()), kLockMarkerSize);
    pImage->Draw(pDC, corner.x, corner.y, nWidth, nHeight, 0, SRCCOPY);
    return;
  }
  DrawPadlock(pDC, corner);
}

// Draws the padlock with fixed offsets from the corner. For a corner at 0,0 the sign covers 3,3 to
// 15,17 and its body starts at y 9.
void CEleDyn::DrawPadlock(CDC* pDC, CPoint corner) {
  CProjekt* pProjekt = GetProjekt();
  CLockMarkerSettings& settings = CLockMarkerSettings::Get();
  const COLORREF fill = GetRGBValue(pProjekt, settings.GetFillColor(pProjekt));
  const COLORREF line = GetRGBValue(pProjekt, settings.GetLineColor(pProjekt));
  const CRect b(corner.x + 3, corner.y + 3, corner.x + 15, corner.y + 17);
  const CRect body(b.left, b.top + 6, b.right, b.bottom);
  CPen pen1(PS_SOLID, 1, fill);
  CPen pen2(PS_SOLID, 1, line);
  CBrush brush(fill);
  CPen* pOldPen = pDC->SelectObject(&pen1);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  // Two lines in the fill colour form the shackle; the line drawn later around them gives it an
  // outline.
  DrawPolyline4(pDC, {b.left + 2, b.top + 6}, {b.left + 2, b.top + 1}, {b.right - 3, b.top + 1}, {b.right - 3, b.top + 6});
  DrawPolyline4(pDC, {b.left + 3, b.top + 6}, {b.left + 3, b.top + 2}, {b.right - 4, b.top + 2}, {b.right - 4, b.top + 6});
  pDC->SelectObject(&pen2);
  pDC->Rectangle(body);
  DrawPolyline4(pDC, {b.left + 1, b.top + 6}, {b.left + 1, b.top}, {b.right - 2, b.top}, {b.right - 2, b.top + 6});
  pDC->MoveTo(body.left + 6, body.top + 3);
  // LineTo leaves out its end point, so the keyhole is three pixels high.
  pDC->LineTo(body.left + 6, body.top + 6);
  // The old pen and brush go back before the local ones are destroyed, because GDI does not delete
  // an object that is still selected.
  pDC->SelectObject(pOldPen);
  pDC->SelectObject(pOldBrush);
}

/*
 * Implements a screen element that offers several commands, each bound to a key, and runs the
 * active one when clicked. A notification carrying a key selects the entry, Draw marks the element
 * with a frame, and a press followed by a release on the element opens a screen or runs a function
 * once the user is authorized. An element marked as always active skips the selection and uses its
 * single entry. A command may delete the element while it runs, so the click code touches members
 * afterwards only if the element still exists.
 */
#include "vynor/Energy/EleBefehl.h"

#include "platform/afx_resource.h"
#include "platform/afx_wnd.h"
#include "platform/ui.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Energy/Befehlsgabe.h"
#include "vynor/Energy/FktQOXBefAktivierung.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/Users/UserRights.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"

IMPLEMENT_SERIAL(CEle_Befehl, CEleDyn, 0)

namespace {

// The screen switch of a command is made with this creation value.
constexpr BYTE kBildCreation = 3;
// The least an entry takes in the record: kind, a bare function number, level, key, the flag.
constexpr ULONGLONG kMinEntryBytes = 2 + 4 + 2 + 2 + 4;

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

// The message is handled before the call returns, so the receiver may call back into this element
// meanwhile. Without a main window the result is 0.
LRESULT SendToMain(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pMain = AfxGetMainWnd();
  return pMain != nullptr && pMain->GetSafeHwnd() != nullptr ? pMain->SendMessage(nMsg, wParam, lParam) : 0;
}

// The rectangle is a copy, so the caller's stays unchanged. Each ring is one unit wide; insets 1
// and 2 together give a frame two units thick.
void FrameRing(CDC* pDC, CRect rect, int nInset, CBrush& brush) {
  rect.DeflateRect(nInset, nInset);
  pDC->FrameRect(rect, &brush);
}

}  // namespace

CBefEintrag::CBefEintrag() = default;
CBefEintrag::~CBefEintrag() = default;

void CBefEintrag::Serialize(CArchive& ar, const QV_CVersion& version) {
  QV_CVersion own(version);
  vyn::SerializeValue(ar, nKind);
  // The project must be known before the number arrives, since older records hold the bare number
  // and nothing else.
  if (ar.IsLoading()) function.SetProjekt(ContextProjekt(ar));
  if (ar.IsStoring() || own.IstVersion(6200, 2)) {
    function.Serialize(ar);
  } else {
    DWORD dwNumber = 0;
    ar >> dwNumber;
    function.SetFktNr(dwNumber);
  }
  vyn::SerializeValue(ar, nLevel);
  vyn::SerializeValue(ar, nKey);
  // A flag tells whether a screen switch follows. On loading, any previous one is dropped and a
  // new one is created only for a set flag.
  DWORD dwBild = pBild != nullptr ? 1 : 0;
  vyn::SerializeValue(ar, dwBild);
  if (ar.IsLoading()) pBild.reset(dwBild != 0 ? new CFktBild(ContextProjekt(ar), kBildCreation) : nullptr);
  if (pBild != nullptr) pBild->Serialize(ar);
}

// Tells a click still in progress on the stack that its element is gone.
CEle_Befehl::~CEle_Befehl() {
  if (m_pClickGuard != nullptr) *m_pClickGuard = 0;
}

void CEle_Befehl::Serialize(CArchive& ar) {
  CEleDyn::Serialize(ar);
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_BEFEHL_SUBVERSION);
  SerializeFlagByte(ar, m_bAlwaysActive);
  LONG nCount = static_cast<LONG>(m_entries.size());
  vyn::SerializeValue(ar, nCount);
  if (ar.IsLoading()) {
    m_entries.clear();
    // Tested before the cast, which would turn a negative count into a huge unsigned one. The size
    // request follows before any entry is created: 1000 entries ask for 14000 bytes.
    if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinEntryBytes);
    for (LONG i = 0; i < nCount; ++i) {
      auto entry = std::make_unique<CBefEintrag>();
      entry->Serialize(ar, version);
      // The entry joins the list only after it was read completely, so an exception leaves no
      // half-read one behind.
      m_entries.push_back(std::move(entry));
    }
    return;
  }
  for (const auto& entry : m_entries) entry->Serialize(ar, version);
}

BOOL CEle_Befehl::ConnectVariables() {
  CEleDyn::ConnectVariables();
  if (m_entries.empty()) return FALSE;
  m_nActive = -1;
  // Being always active means running entry 0 without selection, which is unambiguous only with
  // exactly one entry.
  if (m_entries.size() != 1) m_bAlwaysActive = 0;
  if (CScreenSubstitution* pRules = GetDocument() != nullptr ? GetDocument()->GetSubstitution() : nullptr)
    RemapCommands(*pRules);
  return TRUE;
}

// A screen entry passes the rules on to its filter, a function entry has its number replaced with
// its list position as index; other kinds stay unchanged.
void CEle_Befehl::RemapCommands(CScreenSubstitution& rules) {
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    CBefEintrag& entry = *m_entries[i];
    if (entry.nKind == BEF_KIND_BILD) {
      if (CBildFilter* pFilter = entry.pBild != nullptr ? entry.pBild->GetFilter() : nullptr)
        pFilter->RemapIdentifiers(rules);
    } else if (entry.nKind == BEF_KIND_FUNKTION) {
      entry.function.SetFktNr(rules.SubstituteFunction(entry.function.GetFktNr(), static_cast<int>(i)));
    }
  }
}

void CEle_Befehl::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  const BOOL bFocus = HasFocusMark();
  if (m_nActive < 0 && !bFocus) return;
  const CBefehlsgabeSettings& settings = GetBefehlsgabeSettings();
  // The normal colour applies only to an active element without focus. An active one gets the
  // double ring, a merely focused one a single ring further inside.
  const INT nColour = m_nActive >= 0 && !bFocus ? settings.nFrameNormal : settings.nFrameFocus;
  CBrush brush(GetRGBValue(GetProjekt(), static_cast<DWORD>(nColour)));
  const int nSaved = pDC->SaveDC();
  if (m_nActive >= 0) {
    FrameRing(pDC, m_rect, 1, brush);
    FrameRing(pDC, m_rect, 2, brush);
  } else {
    FrameRing(pDC, m_rect, 4, brush);
  }
  pDC->RestoreDC(nSaved);
}

void CEle_Befehl::OnTimer() {
  if (m_nActive >= 0) Invalidate(TRUE);
}

HCURSOR CEle_Befehl::GetCursor() {
  if (!IsAvailable()) return nullptr;
  const HMODULE hModule = AfxFindResourceHandle(u"CR_RBEFMDI", RT_GROUP_CURSOR);
  return hModule != nullptr ? LoadCursor(hModule, u"CR_RBEFMDI") : nullptr;
}

BOOL CEle_Befehl::CanOperate(int nKind) {
  if (nKind == 1) return IsAvailable();
  return nKind != 2 && nKind != 3;
}

BOOL CEle_Befehl::OnLButtonDown(UINT, CPoint) {
  if (m_bPressed) return TRUE;
  if (!IsAvailable()) return FALSE;
  m_bPressed = TRUE;
  return TRUE;
}

// A release counts only after a press on this element. Releasing outside it clears the press and
// runs nothing.
BOOL CEle_Befehl::OnLButtonUp(UINT, CPoint point) {
  if (!m_bPressed) return FALSE;
  m_bPressed = FALSE;
  if (HitTest(point, 1) == nullptr) return FALSE;
  // Must be set before the broadcast: OnNotify ignores messages while it is set, otherwise
  // m_nActive would be reset before ExecuteCommand reads it.
  m_bExecuting = TRUE;
  const BOOL bAutoOff = GetBefehlsgabeSettings().nAutoSelectOff != 0;
  // Every other command element is deactivated; this one keeps its command while executing.
  if (m_bAlwaysActive == 0 && bAutoOff) SendToMain(WM_BEF_AKTIVIERUNG, 0, 0);
  BYTE bAlive = 1;
  m_pClickGuard = &bAlive;
  ExecuteCommand(point);
  // The destructor has cleared the byte, so no member may be used from here on, not even to reset
  // the guard.
  if (bAlive == 0) return TRUE;
  // The guard points to a local variable and must be removed before this function returns.
  m_pClickGuard = nullptr;
  m_bExecuting = FALSE;
  AfterCommand();
  return TRUE;
}

// With automatic deselection the command is dropped. Otherwise it stays active, and the main
// window receives the handle of the view's frame, or null without one.
void CEle_Befehl::AfterCommand() {
  if (GetBefehlsgabeSettings().nAutoSelectOff != 0) {
    Activate(0);
    return;
  }
  CBildView* pView = GetView();
  CWnd* pFrame = pView != nullptr ? pView->GetFrameWnd() : nullptr;
  SendToMain(WM_USER, BEF_MAIN_COMMAND, reinterpret_cast<LPARAM>(pFrame != nullptr ? pFrame->GetSafeHwnd() : nullptr));
  Invalidate(TRUE);
}

void CEle_Befehl::ExecuteCommand(CPoint point) {
  const int nIndex = m_bAlwaysActive != 0 ? 0 : m_nActive;
  // Covers both no active command (-1) and an always active element whose list is empty.
  if (nIndex < 0 || nIndex >= static_cast<int>(m_entries.size())) return;
  CBefEintrag& entry = *m_entries[static_cast<std::size_t>(nIndex)];
  if (entry.nKind == BEF_KIND_BILD) {
    OpenScreen(entry, point);
  } else if (entry.nKind == BEF_KIND_FUNKTION) {
    RunFunction(entry);
  }
}

void CEle_Befehl::OpenScreen(CBefEintrag& entry, CPoint point) {
  if (!EleTokenAllows(*this, nullptr)) return;
  CBildView* pView = GetView();
  CProjekt* pProjekt = GetProjekt();
  CUserRights& rights = CUserRights::Get();
  if (!rights.Authorize(pProjekt, pView, entry.nLevel, FALSE, CString())) return;
  if (entry.pBild != nullptr) {
    FKT_QUEUE_ENTRY context;
    context.Monitor = pView != nullptr ? pView->GetMonitor() : 0;
    CRect rect;
    ToScreenPosition(point, rect);
    context.Point = point;
    context.Rect = rect;
    context.HasPosition = 1;
    // The switch runs on a copy: the screen it opens may delete this element and its entries.
    CFktBild bild(*entry.pBild);
    bild.Execute(pView != nullptr ? pView->GetSafeHwnd() : nullptr, &context);
  }
  // Only locals are used after Execute, since the element and the entry may no longer exist. The
  // temporary login is also ended when there was no screen to open.
  rights.ClearTemporaryLogin(pProjekt);
}

void CEle_Befehl::RunFunction(CBefEintrag& entry) {
  CBildView* pView = GetView();
  CProjekt* pProjekt = GetProjekt();
  CUserRights& rights = CUserRights::Get();
  if (!rights.Authorize(pProjekt, pView, entry.nLevel, FALSE, CString())) return;
  // Rights are checked in the element's project, while the function is looked up in the list of
  // the project its link belongs to.
  CProjekt* pLinked = entry.function.GetLinkedProjekt();
  FktAusfuehren(pLinked != nullptr ? pLinked->GetFktListe() : nullptr, entry.function.GetFktNr(),
                pView != nullptr ? pView->GetMonitor() : 0);
  rights.ClearTemporaryLogin(pProjekt);
}

void CEle_Befehl::OnNotify(UINT nCode, LPARAM wParam, LPARAM) {
  if (nCode != WM_BEF_AKTIVIERUNG || m_bAlwaysActive != 0 || m_bExecuting) return;
  Activate(static_cast<SHORT>(wParam));
}

// The first entry with the key wins: for keys 3, 5, 5 and mode 5 the index is 1. Mode 0 skips the
// search, so it deactivates just as an unknown key does.
void CEle_Befehl::Activate(SHORT nMode) {
  int nIndex = -1;
  for (std::size_t i = 0; nMode != 0 && i < m_entries.size(); ++i) {
    if (m_entries[i]->nKey == nMode) {
      nIndex = static_cast<int>(i);
      break;
    }
  }
  if (nIndex == m_nActive) return;
  m_nActive = nIndex;
  // Sent only when a focused element loses its command; the early return above keeps repeated
  // deactivation from sending it again.
  if (nIndex < 0 && HasFocusMark()) SendToMain(WM_COMMAND, BEF_MAIN_COMMAND, 0);
  if (CBildDoc* pDoc = GetDocument()) pDoc->AddUpdateRect(m_rect);
}

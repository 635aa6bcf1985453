// The scheduler screen, its frame of tree and table, and the screen-close guard.
#include "vynor/Fahrplan/FahrplanWnd.h"

#include <algorithm>
#include <iterator>

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/App/Vynor.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmNetStorage.h"
#include "vynor/Fahrplan/FpmScreenTexts.h"
#include "vynor/Fahrplan/FPScheduleTree.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_DYNCREATE(CFahrplanWnd, CFrameWnd)

namespace {

constexpr UINT kEnableMask = 2;
constexpr UINT kIdSave = 0xD103;
constexpr UINT kCmdSave = 57603;
constexpr UINT kTextSaveChanges = 4704;
constexpr int kTreeWidth = 140;
// A standby storage's screen applies the changes forwarded to it each second.
constexpr UINT_PTR kStandbyTimer = 1374;
constexpr UINT kStandbyPeriodMs = 1000;

// Every scheduler window shares it: a refill does not start while another runs.
int g_nRefilling = 0;

// The elements with the command they send and the selections that unlock them: kinds as bits
// (bit k for kind k) for item nodes and for fixed nodes.
struct ControlElement {
  UINT nId;
  UINT nCommand;
  WORD wItemKinds;
  WORD wFixedKinds;
};

// Kinds({2, 3}) sets bits 2 and 3 and gives 4 + 8 = 12. Kind 8 needs bit 256, so a byte would be
// too small for a mask.
constexpr WORD Kinds(std::initializer_list<int> kinds) {
  WORD w = 0;
  for (int k : kinds) w |= static_cast<WORD>(1u << k);
  return w;
}

// A row with two zero masks is not unlocked by any selection, and command 0 means that a click
// sends nothing. Elements may share a command, as 0xD117, 0xD11B and 0xD11C share 5153 for
// different kinds.
constexpr ControlElement kElements[] = {
    {0xD100, 5233, 0, 0},
    {0xD101, 5152, Kinds({2}), Kinds({2})},
    {0xD103, kCmdSave, 0, 0},
    {0xD104, 5154, Kinds({2}), 0},
    {0xD105, 5180, 0, 0},
    {0xD109, 57635, Kinds({2, 3, 4, 6, 8}), 0},
    {0xD10B, 5160, 0, Kinds({3})},
    {0xD10C, 57634, Kinds({2, 3, 4, 6, 7, 8}), 0},
    {0xD115, 57637, Kinds({2, 7}), Kinds({2, 3, 6, 8})},
    {0xD116, 5155, Kinds({2, 6, 7, 8}), 0},
    {0xD117, 5153, Kinds({2, 6, 7, 8}), 0},
    {0xD118, 4856, Kinds({2, 7}), 0},
    {0xD119, 5156, 0, 0},
    {0xD11A, 5211, 0, Kinds({7})},
    {0xD11B, 5153, Kinds({3}), 0},
    {0xD11C, 5153, Kinds({4}), 0},
    {0xD11D, 4848, Kinds({3, 4}), 0},
    {0xD11E, 5212, 0, Kinds({8})},
    {0xD11F, 5207, 0, Kinds({6})},
    {0xD120, 5215, Kinds({5}), Kinds({5})},
    {0xD121, 5214, Kinds({5}), Kinds({5})},
    {0xD122, 5222, Kinds({5}), Kinds({5})},
    {0xD123, 5223, Kinds({5}), Kinds({5})},
    {0xD124, 5224, Kinds({5}), Kinds({5})},
    {0xD125, 5229, Kinds({5}), Kinds({5})},
    {0xD126, 5230, Kinds({5}), Kinds({5})},
    {0xD127, 5225, 0, 0},
    {0xD128, 5158, Kinds({2}), 0},
    {0xD129, 5157, Kinds({2}), 0},
    {0xD12A, 5164, Kinds({2}), 0},
    {0xD12B, 5165, Kinds({2}), 0},
    {0xD12C, 5163, Kinds({2}), 0},
    {0xD12D, 5237, Kinds({2}), 0},
    {0xD12E, 5238, Kinds({2}), 0},
    {0xD12F, 5234, Kinds({2}), 0},
    {0xD130, 5166, Kinds({2}), 0},
    {0xD133, 5167, Kinds({2}), 0},
    {0xD134, 5226, 0, 0},
    {0xD135, 5222, Kinds({5}), Kinds({5})},
    {0xD136, 5227, Kinds({5}), Kinds({5})},
    {0xD137, 5228, Kinds({5}), Kinds({5})},
    {0xD138, 0, Kinds({2}), 0},
    {0xD139, 5162, Kinds({2}), 0},
    {0xD13A, 0, Kinds({2}), 0},
    {0xD13B, 5232, Kinds({2}), 0},
    {0xD13C, 5168, Kinds({2}), 0},
    {0xD13D, 5159, Kinds({2}), 0},
    {0xD13E, 5213, Kinds({8}), 0},
    {0xD13F, 5217, Kinds({8}), 0},
    {0xD140, 5216, Kinds({8}), 0},
    {0xD141, 5218, Kinds({8}), 0},
    {0xD142, 5235, 0, 0},
    {0xD143, 5236, 0, 0},
    {0xD144, 5239, 0, 0},
    {0xD145, 5157, 0, 0},
    {0xD146, 5162, 0, 0},
    {0xD147, 5158, 0, 0},
};

// Unlocked by every update (0xD103 by the token).
constexpr UINT kAlwaysUnlocked[] = {0xD100, 0xD119, 0xD105, 0xD102, 0xD142, 0xD143, 0xD144};

CProjektRT* RuntimeProjekt(CProjekt* pProjekt) { return dynamic_cast<CProjektRT*>(pProjekt); }

// A project that is not a runtime project has no token to ask, so saving is allowed there;
// otherwise CheckToken(0) decides.
BOOL TokenAllows(CProjekt* pProjekt) {
  CProjektRT* pRuntime = RuntimeProjekt(pProjekt);
  return pRuntime == nullptr || pRuntime->CheckToken(0);
}

}  // namespace

// --- CScreenCloseGuard ---

CScreenCloseGuard::CScreenCloseGuard(CWnd* pWnd) {
  if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return;
  // The walk starts at the window itself, so a screen passed directly is found too. It stops at
  // the nearest screen, which gets one AddBusy for the one ReleaseBusy in the destructor.
  for (CWnd* p = pWnd; p != nullptr; p = p->GetParent()) {
    if (auto* pScreen = dynamic_cast<CBildView*>(p)) {
      m_pScreen = pScreen;
      m_pScreen->AddBusy();
      return;
    }
  }
}

CScreenCloseGuard::~CScreenCloseGuard() {
  if (m_pScreen != nullptr) m_pScreen->ReleaseBusy();
}

// --- CFahrplanWnd ---

BEGIN_MESSAGE_MAP(CFahrplanWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(CFahrplanWnd::kMsgDelegateCommand, OnDelegateCommand)
  ON_MESSAGE(CFahrplanWnd::kMsgProjectLoaded, OnProjectLoaded)
  ON_MESSAGE(CFahrplanWnd::kMsgDataReplaced, OnDataReplaced)
  ON_MESSAGE(WM_BILD_USER_CHANGED, OnUserChanged)
END_MESSAGE_MAP()

int CFahrplanWnd::OnCreate(LPCREATESTRUCT pCreate) {
  if (CFrameWnd::OnCreate(pCreate) == -1) return -1;
  if (!m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return -1;
  if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CDizLightTree), CSize(kTreeWidth, 50), nullptr) ||
      !m_splitter.CreateView(0, 1, RUNTIME_CLASS(CDizLightTable), CSize(0, 300), nullptr)) {
    return -1;
  }
  // The table must exist before the tree can be linked to it, so this follows both CreateView
  // calls.
  if (auto* pTree = dynamic_cast<CDizLightTree*>(GetTreePane())) pTree->SetTable(GetTablePane());
  CRect client;
  GetClientRect(&client);
  m_splitter.MoveWindow(&client);
  // The splitter may have had this size before its panes came, so no WM_SIZE lays them out.
  m_splitter.RecalcLayout();
  // OnProjectLoaded can fill the panes only once the splitter has its window, so a project already
  // known by now is loaded as the last step.
  if (m_pProjekt != nullptr) OnProjectLoaded(0, reinterpret_cast<LPARAM>(m_pProjekt));
  return 0;
}

void CFahrplanWnd::OnDestroy() {
  if (CVynor* pApp = CVynor::Get()) pApp->UnregisterSchedulerView(this);
  // The storage may have another owner window by now; only an entry that still names this frame is
  // cleared.
  if (m_pStorage != nullptr && m_pStorage->GetOwnerWindow() == this) m_pStorage->SetOwnerWindow(nullptr);
  for (CWnd* pPane : {static_cast<CWnd*>(GetTreePane()), static_cast<CWnd*>(GetTablePane())}) {
    if (pPane == nullptr) continue;
    pPane->DestroyWindow();
    delete pPane;
  }
}

// The frame deletes itself with its window, so whoever destroys the window must drop its pointer,
// as CFahrplanView::OnDestroy does.
void CFahrplanWnd::PostNcDestroy() { delete this; }

// Commands are offered to the tree first, then to the table, and reach the frame's own handlers
// only when neither pane took them.
BOOL CFahrplanWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  for (CWnd* pPane : {static_cast<CWnd*>(GetTreePane()), static_cast<CWnd*>(GetTablePane())}) {
    if (pPane != nullptr && pPane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Null until the splitter has its window, and null as well when the pane is of another class, so
// callers test the result.
CFPMTreeAuswahl* CFahrplanWnd::GetTreePane() const {
  return m_splitter.GetSafeHwnd() != nullptr ? dynamic_cast<CFPMTreeAuswahl*>(m_splitter.GetPane(0, 0)) : nullptr;
}

CDizLightTable* CFahrplanWnd::GetTablePane() const {
  return m_splitter.GetSafeHwnd() != nullptr ? dynamic_cast<CDizLightTable*>(m_splitter.GetPane(0, 1)) : nullptr;
}

// wParam carries the command id; both panes receive it as an ordinary WM_COMMAND, as if it came
// from a menu.
LRESULT CFahrplanWnd::OnDelegateCommand(WPARAM wParam, LPARAM lParam) {
  m_splitter.SendChildrenMsg(WM_COMMAND, wParam, lParam);
  return 0;
}

// lParam is the project and may be null. Project and storage are remembered even when the splitter
// has no window yet; the call then ends with -1. Otherwise the panes hear of the project before
// the tree is filled, and a null project hides the splitter. A project without a storage leaves an
// empty tree.
LRESULT CFahrplanWnd::OnProjectLoaded(WPARAM, LPARAM lParam) {
  if (CVynor* pApp = CVynor::Get()) pApp->RegisterSchedulerView(this);
  auto* pProjekt = reinterpret_cast<CProjekt*>(lParam);
  m_pProjekt = pProjekt;
  m_pStorage = FpmStorageOf(pProjekt);
  if (m_splitter.GetSafeHwnd() == nullptr) return -1;
  for (CWnd* pPane : {static_cast<CWnd*>(GetTreePane()), static_cast<CWnd*>(GetTablePane())}) {
    if (pPane != nullptr) pPane->SendMessage(kMsgProjectLoaded, 0, lParam);
  }
  if (CFPMTreeAuswahl* pTree = GetTreePane()) {
    if (m_pStorage != nullptr) {
      pTree->FillFromStorage(m_pStorage);
    } else {
      pTree->DeleteAllItems();
    }
  }
  m_splitter.ShowWindow(pProjekt != nullptr ? SW_SHOW : SW_HIDE);
  return 0;
}

LRESULT CFahrplanWnd::OnDataReplaced(WPARAM wParam, LPARAM lParam) {
  m_splitter.SendChildrenMsg(kMsgDataReplaced, wParam, lParam);
  return 0;
}

// Unsaved changes belong to the user who made them, so a change of user drops them from the
// storage.
LRESULT CFahrplanWnd::OnUserChanged(WPARAM, LPARAM) {
  if (m_pStorage != nullptr) m_pStorage->DiscardChanges();
  return 0;
}

// Returns FALSE without touching the tree when a refill is already running in this or another
// scheduler window, which can happen when filling leads back here. The tree's state is saved
// before the fill replaces the nodes and put back afterwards, but only if saving worked.
BOOL CFahrplanWnd::RefillTree(CFpmBaseStorage* pStorage) {
  if (g_nRefilling != 0) return FALSE;
  ++g_nRefilling;
  BOOL bFilled = FALSE;
  if (CFPMTreeAuswahl* pTree = GetTreePane()) {
    CTreeViewState state;
    const BOOL bSaved = pTree->SaveTreeState(state);
    bFilled = pTree->FillFromStorage(pStorage);
    if (bSaved) pTree->RestoreTreeState(state);
  }
  --g_nRefilling;
  return bFilled;
}

BOOL CFahrplanWnd::ApplyFilter(CFPMFilter* pFilter) {
  CFPMTreeAuswahl* pTree = GetTreePane();
  if (pTree == nullptr || m_pStorage == nullptr || pFilter == nullptr) return FALSE;
  CTreeViewState state;
  pTree->SaveTreeState(state);
  // The filter's content is copied, so the caller keeps its object. The comparison spares
  // assigning the storage's default filter to itself when the caller passed that very one.
  if (&m_pStorage->GetDefaultFilter() != pFilter) m_pStorage->GetDefaultFilter().Assign(pFilter);
  const BOOL bFilled = pTree->FillFromStorage(m_pStorage);
  pTree->RestoreTreeState(state);
  return bFilled;
}

BOOL CFahrplanWnd::PassToTable(DWORD dwObject, DWORD dwKind, DWORD dwMode) {
  CDizLightTable* pTable = GetTablePane();
  if (pTable == nullptr) return FALSE;
  pTable->ShowSchedule(reinterpret_cast<CObject*>(static_cast<DWORD_PTR>(dwObject)), static_cast<WORD>(dwKind),
                       static_cast<WORD>(dwMode));
  return TRUE;
}

// The selection moves to the root before RefillTree saves the tree's state.
void CFahrplanWnd::RefreshFromStorage() {
  if (CFPMTreeAuswahl* pTree = GetTreePane()) {
    pTree->Select(pTree->GetRootItem(), TVGN_CARET);
    pTree->Select(pTree->GetRootItem(), TVGN_CARET);
  }
  RefillTree(m_pStorage);
}

// --- CFahrplanView ---

BEGIN_MESSAGE_MAP(CFahrplanView, CBildView)
  ON_MESSAGE(WM_BILD_SET_FILTER, OnSetFilter)
  ON_MESSAGE(CFahrplanView::kMsgSelectionKind, OnSelectionKind)
  ON_MESSAGE(CFahrplanView::kMsgTokenChanged, OnTokenChanged)
  ON_WM_TIMER()
  ON_COMMAND_RANGE(CFahrplanView::kFirstElement, CFahrplanView::kLastElement, OnElementCommand)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFahrplanView::CFahrplanView(CProjekt* pProjekt) : CBildView(pProjekt), m_pWnd(new CFahrplanWnd(pProjekt)) {}

CFahrplanView::~CFahrplanView() {
  // A frame that never got its window is ours; one with a window deletes itself.
  if (m_pWnd != nullptr && m_pWnd->GetSafeHwnd() == nullptr) delete m_pWnd;
  delete m_pFilter;
}

// Each step runs only if the one before succeeded, and ShowCreatedView gets the outcome in either
// case. The project's name is kept only for a view that was created.
CBildView* CFahrplanView::Create(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CFahrplanView(pProjekt);
  BOOL bCreated = pView->CreateBild(pFrame, header, pFunction);
  if (bCreated) bCreated = pView->CreateSchedulerWindow();
  if (bCreated && pProjekt != nullptr) pView->m_strProjektName = pProjekt->GetName();
  return ShowCreatedView(pView, bCreated);
}

// The scheduler takes the place of a placeholder control in the screen. A screen without one
// counts as success and simply has no scheduler window, which is why the other methods test the
// handle before they use m_pWnd.
BOOL CFahrplanView::CreateSchedulerWindow() {
  m_pStorage = FpmStorageOf(GetProjekt());
  CWnd* pPlaceholder = GetDlgItem(static_cast<int>(kPlaceholder));
  if (pPlaceholder == nullptr) return TRUE;
  CRect rect;
  // The rectangle has to be read before the placeholder is destroyed, and turned from screen into
  // client coordinates, because the child window is placed relative to this view.
  pPlaceholder->GetWindowRect(&rect);
  ScreenToClient(&rect);
  pPlaceholder->DestroyWindow();
  CString strTitle;
  strTitle.LoadString(IDS_FPM_SCHEDULER);
  if (!m_pWnd->Create(nullptr, strTitle, WS_CHILD | WS_VISIBLE, rect, this)) return FALSE;
  // No row of kElements names kind 1, so the screen starts with just the always unlocked elements
  // and, if the token allows it, saving.
  UpdateControlElements(1, FALSE);
  return TRUE;
}

// Gives 0 for an id that is not in the table as well as for a row without a command;
// OnElementCommand sends nothing in both cases.
UINT CFahrplanView::CommandOfElement(UINT nId) {
  for (const ControlElement& element : kElements) {
    if (element.nId == nId) return element.nCommand;
  }
  return 0;
}

// Kinds outside 1 to 8 unlock nothing. Kind 7 tests bit 128: for an item node that yields 0xD10C,
// 0xD115, 0xD116, 0xD117 and 0xD118, for a fixed node only 0xD11A.
std::vector<UINT> CFahrplanView::ElementsUnlockedFor(WORD wKind, BOOL bFixed) {
  std::vector<UINT> ids;
  if (wKind < 1 || wKind > 8) return ids;
  const WORD wBit = static_cast<WORD>(1u << wKind);
  for (const ControlElement& element : kElements) {
    if (((bFixed ? element.wFixedKinds : element.wItemKinds) & wBit) != 0) ids.push_back(element.nId);
  }
  return ids;
}

void CFahrplanView::UpdateControlElements(WORD wKind, BOOL bFixed) {
  CBildDoc* pDoc = GetDoc();
  if (pDoc == nullptr) return;
  // The whole range is locked first and then opened selectively, so nothing stays unlocked from
  // the previous selection. Run after the other loops, this one would lock everything again.
  for (UINT nId = kFirstElement; nId <= kLastElement; ++nId) pDoc->SetElementState(nId, kEnableMask, FALSE);
  for (UINT nId : kAlwaysUnlocked) pDoc->SetElementState(nId, kEnableMask, TRUE);
  pDoc->SetElementState(kIdSave, kEnableMask, TokenAllows(GetProjekt()));
  for (UINT nId : ElementsUnlockedFor(wKind, bFixed)) pDoc->SetElementState(nId, kEnableMask, TRUE);
}

// Sends synchronously: the panes have handled the message when this returns. Without a scheduler
// window the message is dropped.
void CFahrplanView::SendToWnd(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pWnd != nullptr && m_pWnd->GetSafeHwnd() != nullptr) m_pWnd->SendMessage(message, wParam, lParam);
}

void CFahrplanView::OnElementCommand(UINT nId) {
  // Saving does not go through the table lookup, because SaveThroughPanes has to test the token
  // first.
  if (nId == kIdSave) {
    SaveThroughPanes();
    return;
  }
  if (const UINT nCommand = CommandOfElement(nId)) SendToWnd(CFahrplanWnd::kMsgDelegateCommand, nCommand, 0);
}

// The token is tested here and not only through the locked element, since a token change and the
// closing of the screen also lead here without a click.
void CFahrplanView::SaveThroughPanes() {
  if (!TokenAllows(GetProjekt())) return;
  SendToWnd(CFahrplanWnd::kMsgDelegateCommand, kCmdSave, 0);
}

// wParam is the kind of the selected node; a nonzero lParam marks a fixed node.
LRESULT CFahrplanView::OnSelectionKind(WPARAM wParam, LPARAM lParam) {
  UpdateControlElements(static_cast<WORD>(wParam), lParam != 0);
  return 0;
}

// Only wParam 0 for this view's own project starts a save; messages about other projects are
// ignored.
LRESULT CFahrplanView::OnTokenChanged(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0 && reinterpret_cast<CProjekt*>(lParam) == GetProjekt()) SaveThroughPanes();
  return 0;
}

LRESULT CFahrplanView::OnSetFilter(WPARAM, LPARAM lParam) {
  delete m_pFilter;
  // The view owns its filter and replaces it on each call. If lParam is null or holds an object of
  // another class, the new filter keeps the state its constructor gave it.
  m_pFilter = new CFPMFilter(GetProjekt());
  if (auto* pGiven = dynamic_cast<CFPMFilter*>(reinterpret_cast<CObject*>(lParam))) m_pFilter->Assign(pGiven);
  // A further call with the same id replaces the running timer, so there is never a second one;
  // OnDestroy stops it under the same condition.
  if (dynamic_cast<CFpmSbStorage*>(m_pStorage) != nullptr) SetTimer(kStandbyTimer, kStandbyPeriodMs, nullptr);
  if (m_pWnd != nullptr && m_pWnd->GetSafeHwnd() != nullptr) {
    // The project comes first, because ApplyFilter gives up while the frame has no storage, and
    // OnProjectLoaded is what sets it.
    m_pWnd->SendMessage(CFahrplanWnd::kMsgProjectLoaded, 0, reinterpret_cast<LPARAM>(GetProjekt()));
    m_pWnd->ApplyFilter(m_pFilter);
  }
  return TRUE;
}

CObject* CFahrplanView::GetFilter() { return m_pFilter; }

// Writes the view's current filter into the screen function, if the function is a CFktBild that
// can supply a CFPMFilter. A refusal by the base class ends the call before that.
BOOL CFahrplanView::GetBildFkt(CFktBase* pFunction) {
  if (!CBildView::GetBildFkt(pFunction)) return FALSE;
  if (auto* pSwitch = dynamic_cast<CFktBild*>(pFunction)) {
    auto* pFilter = pSwitch->CreateFilter(GetProjekt(), RUNTIME_CLASS(CFPMFilter))
                        ? dynamic_cast<CFPMFilter*>(pSwitch->GetFilter())
                        : nullptr;
    if (pFilter != nullptr) {
      pFilter->Assign(m_pFilter);
      // Set after Assign, so that it ends up 0 whatever the copied filter held.
      pFilter->IsRTFilter = 0;
    }
  }
  if (m_pWnd != nullptr && m_pWnd->GetSafeHwnd() != nullptr) {
    // Posted, not sent, so the scheduler reloads only when messages are next processed, after this
    // call has returned.
    m_pWnd->PostMessage(CFahrplanWnd::kMsgProjectLoaded, 0, reinterpret_cast<LPARAM>(GetProjekt()));
  }
  return TRUE;
}

BOOL CFahrplanView::MaySave() const { return TokenAllows(GetProjekt()); }

void CFahrplanView::OnDestroy() {
  // The question comes while the frame still exists, because saving works through its panes.
  // Without permission to save, or without changes, nothing is asked. On No the changes are
  // dropped, the modified flag is cleared and the panes are loaded afresh from the storage.
  if (MaySave() && m_pStorage != nullptr && m_pStorage->m_bModified) {
    if (QV_MessageBox(GetProjekt(), kTextSaveChanges, MB_YESNO) == IDYES) {
      SaveThroughPanes();
    } else {
      m_pStorage->DiscardChanges();
      m_pStorage->m_bModified = FALSE;
      SendToWnd(CFahrplanWnd::kMsgProjectLoaded, 0, reinterpret_cast<LPARAM>(GetProjekt()));
    }
  }
  if (dynamic_cast<CFpmSbStorage*>(m_pStorage) != nullptr) KillTimer(kStandbyTimer);
  if (m_pWnd != nullptr && m_pWnd->GetSafeHwnd() != nullptr) m_pWnd->DestroyWindow();
  // The frame has deleted itself with its window, so the pointer must go before the destructor
  // looks at it.
  m_pWnd = nullptr;
  CBildView::OnDestroy();
}

void CFahrplanView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kStandbyTimer) {
    CBildView::OnTimer(nIDEvent);
    return;
  }
  auto* pStandby = dynamic_cast<CFpmSbStorage*>(m_pStorage);
  // While the global lock is held, the tick is skipped and the updates wait for a later one, a
  // second on.
  if (pStandby != nullptr && !QV_CGlobalLockCounter::IsLocked()) pStandby->ApplyQueuedUpdates();
}

// The scheduler window hears of a language switch, also of the one a unit switch brings.
LRESULT CFahrplanView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BILD_LANGUAGE || message == WM_BILD_UNITS) SendToWnd(WM_BILD_LANGUAGE, wParam, lParam);
  // For a unit switch the base class gets two messages, first the language one and then, below,
  // the units one itself.
  if (message == WM_BILD_UNITS) CBildView::WindowProc(WM_BILD_LANGUAGE, wParam, lParam);
  return CBildView::WindowProc(message, wParam, lParam);
}

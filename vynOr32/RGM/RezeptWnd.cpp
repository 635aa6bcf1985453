/*
 * Runs the recipe screen: it loads one group, shows a recipe's header and table, and takes header
 * edits back into the recipe. New parameters are copied first and loaded through a posted message,
 * so LoadFromFilter runs after the sender has returned. Operator actions pass through OnCommand to
 * RunCommand. CRezeptWndBusy brackets longer work, disabling the elements and publishing first a
 * running mark and then the result. The window owns the group while the table just points to it,
 * so the table must let go before the group is replaced.
 */
#include "vynor/RGM/RezeptWnd.h"

#include "platform/afx_ctl.h"
#include "platform/afx_dialog.h"
#include "platform/ui.h"
#include <functional>

#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/Schrift.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/ProjektRT.h"
#include "qvtools/WP_WS.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/RezeptNameDlg.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_DYNAMIC(CRezeptWnd, CBildView)

namespace {

constexpr UINT kOperable = 2;
constexpr int kComboTextLimit = 100;

// The element ids each state of EnableCommands applies to.
struct IdRange {
  // Both ends belong to the range, so a single id is written twice. The ranges depend on the
  // numeric order of the RGM_ID constants: an id inserted between two ends joins the set.
  UINT nFirst, nLast;
};
// These need neither a loaded group nor a recipe.
constexpr IdRange kAlwaysCommands[] = {{RGM_ID_PARAMETERS, RGM_ID_PARAMETERS}, {RGM_ID_NEW_GROUP, RGM_ID_NEW_GROUP}};
// These need a loaded group, even one without recipes.
constexpr IdRange kGroupCommands[] = {{RGM_ID_SAVE, RGM_ID_FIRST_GROUP},
                                      {RGM_ID_NEW_RECIPE, RGM_ID_NEW_RECIPE},
                                      {RGM_ID_IMPORT, RGM_ID_IMPORT}};
// These need a group with at least one recipe.
constexpr IdRange kRecipeCommands[] = {{RGM_ID_READ_SELECTED, RGM_ID_SCROLL_LAST}, {RGM_ID_SAVE_RECIPE, RGM_ID_EXPORT},
                                       {RGM_ID_NEXT_RECIPE, RGM_ID_FIRST_RECIPE}, {RGM_ID_NO_ACTION, RGM_ID_BY_NUMBER},
                                       {RGM_ID_READ_SOURCE, RGM_ID_READ_SOURCE}};
constexpr IdRange kTableCommands[] = {{RGM_ID_SCROLL_FIRST, RGM_ID_SCROLL_LAST},
                                      {RGM_ID_READ_SELECTED, RGM_ID_WRITE_SELECTED},
                                      {RGM_ID_NO_ACTION, RGM_ID_NO_ACTION}};

// Option bit 1 of the parameters: the recipe variable names the recipe by its name.
constexpr DWORD kRecipeVariableIsText = 0x2;

// The present value of the linked variable as text or number; FALSE without variable or value.
BOOL LinkedValueText(const CProjektVariable& link, CString& text) {
  // A link without a variable, or with one of another class, ends up as null here and counts as
  // having no value.
  auto* pVariable = dynamic_cast<CVariableRT*>(link.GetVariable());
  return pVariable != nullptr && pVariable->HasValue() && pVariable->GetValueText(text, 0);
}

BOOL LinkedValueNumber(const CProjektVariable& link, LONG& nNumber) {
  auto* pVariable = dynamic_cast<CVariableRT*>(link.GetVariable());
  if (pVariable == nullptr || !pVariable->HasValue()) return FALSE;
  W value;
  pVariable->GetValueW(value);
  // The conversion cuts off the fraction: 7.9 becomes 7. When the function returns FALSE, nNumber
  // keeps its former value.
  nNumber = static_cast<LONG>(value.COleVariantToDouble(0));
  return TRUE;
}

template <size_t N>
void ForEachId(const IdRange (&ranges)[N], const std::function<void(UINT)>& action) {
  for (const IdRange& range : ranges)
    for (UINT nId = range.nFirst; nId <= range.nLast; ++nId) action(nId);
}

}  // namespace

// ---- progress and busy guard ----

void CRezeptWndProgress::Start(int nRange, int nStep) {
  // A screen need not contain a progress element; without its window, Start and Stop do nothing.
  if (GetSafeHwnd() == nullptr) return;
  SendMessage(PBM_SETRANGE32, 0, nRange);
  SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep), 0);
  SendMessage(PBM_SETPOS, 0, 0);
  ShowWindow(SW_SHOW);
}

void CRezeptWndProgress::Stop() {
  // The busy guard calls Stop even if no progress was started, so a hidden bar returns at once and
  // avoids the wait.
  if (GetSafeHwnd() == nullptr || !IsWindowVisible()) return;
  // The operator sees the full bar a moment before it goes.
  c_qvtoolsMultitasking(0, 0);
  // Blocks the calling thread for half a second.
  Sleep(500);
  ShowWindow(SW_HIDE);
}

// Only the outermost guard becomes active. One created while another is running stays passive, so
// a nested step neither enables the elements early nor publishes a result of its own.
CRezeptWndBusy::CRezeptWndBusy(CRezeptWnd& wnd) : m_wnd(wnd) {
  if (m_wnd.IsBusy()) return;
  m_wnd.SetActiveBusy(this);
  m_bActive = TRUE;
  m_wnd.EnableCommands(FALSE);
  m_wnd.PublishSystemValue(181, kRgmRunning);
  m_wnd.PublishSystemValue(182, kRgmRunning);
}

CRezeptWndBusy::~CRezeptWndBusy() {
  if (!m_bActive) return;
  // The states follow the group loaded at this moment, which the command may have replaced.
  m_wnd.EnableCommands(TRUE);
  m_wnd.GetProgress().Stop();
  m_wnd.PublishSystemValue(181, m_nResult);
  m_wnd.PublishSystemValue(182, m_nResult);
  // Cleared last: until then the window counts as busy, and a guard created meanwhile stays
  // passive.
  m_wnd.SetActiveBusy(nullptr);
}

void CRezeptWndBusy::StartProgress(int nRange, int nStep) {
  if (m_bActive) m_wnd.GetProgress().Start(nRange, nStep);
}

// A step's result counts for the command that runs it.
void CRezeptWndBusy::SetResult(LONG nCode) {
  // A passive guard hands its code to the active one, where the recursion ends because that one is
  // active itself. A code is taken only while the result is still kRgmDone, so the first differing
  // code stays and later ones are ignored.
  CRezeptWndBusy* pActive = m_bActive ? nullptr : m_wnd.GetActiveBusy();
  if (pActive != nullptr) pActive->SetResult(nCode);
  if (m_nResult == kRgmDone) m_nResult = nCode;
}

// ---- creation ----

CBildView* CreateRgmScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  // The function's own project takes precedence over the one passed in.
  CProjekt* pOwn = pFunction != nullptr && pFunction->GetProjekt() != nullptr ? pFunction->GetProjekt() : pProjekt;
  auto* pWnd = new CRezeptWnd(pOwn);
  return ShowCreatedView(pWnd, pWnd->Create(pFrame, header, pFunction));
}

CRezeptWnd::CRezeptWnd(CProjekt* pProjekt)
    : CBildView(pProjekt), m_changeLog(pProjekt), m_table(pProjekt), m_progress(this), m_parameters(pProjekt) {}

CRezeptWnd::~CRezeptWnd() {
  // The table must drop its pointer before the group is destroyed.
  m_table.SetGroup(nullptr);
  m_pGroup.reset();
  m_pCollection.reset();
  m_pOperand1.reset();
  m_pOperand2.reset();
  // The combo windows belong to the screen's elements. Detaching keeps the wrappers' destructors
  // from destroying windows they do not own.
  for (auto& [nId, pWrapper] : m_comboWrappers) pWrapper->Detach();
}

BOOL CRezeptWnd::Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CreateBild(pFrame, header, pFunction)) return FALSE;
  // The collection exists only after the screen was created successfully; LoadFromFilter and
  // Refresh return FALSE until then.
  OnScreenCreated();
  return TRUE;
}

void CRezeptWnd::OnScreenCreated() {
  // DoDataExchange reads this field as a number, and an empty text would make that exchange fail.
  if (CWnd* pNumber = Control(RGM_ID_NUMBER)) pNumber->SetWindowText(u"0");
  m_pCollection = std::make_unique<CObRezepturenBase>(GetProjekt());
}

BOOL CRezeptWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // The static registers the class once for all screens. CS_DBLCLKS is needed for double-click
  // messages to arrive.
  static const CString className = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  cs.lpszClass = className;
  return CBildView::PreCreateWindow(cs);
}

// The base gets the first try; the ids below are looked at only if it made no window. A null
// result means that no window exists for the element.
CWnd* CRezeptWnd::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  auto* pWindow = dynamic_cast<CEleFenst*>(pElement);
  if (pWindow == nullptr) return nullptr;
  const DWORD dwId = pWindow->GetId();
  if (dwId == RGM_ID_OPERAND_PERCENT || dwId == RGM_ID_OPERAND_ARITHMETIC) {
    std::unique_ptr<CVynorEdit> pEdit = CVynorEdit::CreateOverWindow(GetProjekt(), *pWindow, rect, this);
    if (pEdit == nullptr) return nullptr;
    // The screen owns the edit through the slot chosen by the id, and the caller gets a plain
    // pointer. Filling a slot again destroys its former edit.
    std::unique_ptr<CVynorEdit>& slot = dwId == RGM_ID_OPERAND_PERCENT ? m_pOperand1 : m_pOperand2;
    slot = std::move(pEdit);
    return slot.get();
  }
  if (dwId == RGM_ID_PROGRESS) {
    // A rectangle taller than wide gives a vertical bar.
    const DWORD dwVertical = rect.Height() > rect.Width() ? PBS_VERTICAL : 0;
    if (!m_progress.Create(WS_CHILD | PBS_SMOOTH | dwVertical, rect, this, RGM_ID_PROGRESS)) return nullptr;
    return &m_progress;
  }
  if (dwId == RGM_ID_TABLE) return CreateTable(*pWindow, rect);
  return nullptr;
}

// The element's font, when the project asks for it, is the new table's own font: the table then
// also takes the element's setting of it; otherwise the table keeps its own font.
CWnd* CRezeptWnd::CreateTable(CEleFenst& element, const CRect& rect) {
  const HFONT hFont = TableFont(element);
  // A temporary document carries the font into the creation of the table. It lives on this stack
  // frame, so its address is good only until this method returns.
  CDummyDoc fontHolder;
  fontHolder.SetTableFont(hFont);
  CCreateContext context;
  context.m_pCurrentDoc = &fontHolder;
  if (!m_table.Create(u"TABELLE", WS_CHILD | WS_BORDER | WS_TABSTOP, rect, this, RGM_ID_TABLE, &context)) {
    // Without a table, the commands that work on it are switched off.
    EnableTableCommands(FALSE);
    return nullptr;
  }
  m_table.SetTakesWindowFont(hFont != nullptr);
  if (hFont != nullptr) m_table.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
  element.m_nShortF = ELEFENST_BUTTON;
  return &m_table;
}

// The element's font for the table when the project's setting [RGM] REPORTFONT asks for it;
// else none, and the table keeps the engine's font.
HFONT CRezeptWnd::TableFont(CEleFenst& element) const {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr || element.GetFontNumber() == 0 || pProjekt->GetProfileInt(u"RGM", u"REPORTFONT", 0, FALSE) == 0)
    return nullptr;
  CSchriften* pFonts = pProjekt->GetSchriften();
  return pFonts != nullptr ? pFonts->GetFontHandle(static_cast<WORD>(element.GetFontNumber())) : nullptr;
}

BOOL CRezeptWnd::GetBildFkt(CFktBase* pFunction) {
  CBildView::GetBildFkt(pFunction);
  auto* pSwitch = dynamic_cast<CFktBild*>(pFunction);
  if (pSwitch == nullptr || !pSwitch->CreateFilter(GetProjekt(), RUNTIME_CLASS(CRezeptFilter))) return TRUE;
  if (auto* pFilter = dynamic_cast<CRezeptFilter*>(pSwitch->GetFilter())) {
    // Hands the screen's present parameters to the function as a copy, so clearing m_bIsFilterRT
    // below does not touch the screen's own.
    pFilter->Assign(&m_parameters);
    pFilter->m_bIsFilterRT = 0;
  }
  return TRUE;
}

// ---- controls ----

CWnd* CRezeptWnd::Control(UINT nId) const {
  if (GetSafeHwnd() == nullptr) return nullptr;
  HWND hControl = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(nId));
  // FromHandle may return a temporary object, so callers should use the pointer at once and not
  // store it.
  return hControl != nullptr ? CWnd::FromHandle(hControl) : nullptr;
}

// The window elements make plain combo box windows; the screen reaches them through a wrapper of
// its own.
CComboBox* CRezeptWnd::Combo(UINT nId) const {
  CWnd* pWnd = Control(nId);
  if (pWnd == nullptr) return nullptr;
  if (auto* pCombo = dynamic_cast<CComboBox*>(pWnd)) return pCombo;
  std::unique_ptr<CComboBox>& pWrapper = m_comboWrappers[nId];
  if (pWrapper == nullptr) pWrapper = std::make_unique<CComboBox>();
  // The wrapper is reused as long as the window is the same. If the element made a new window, the
  // old handle is detached and the new one attached.
  if (pWrapper->GetSafeHwnd() == pWnd->GetSafeHwnd()) return pWrapper.get();
  pWrapper->Detach();
  return pWrapper->Attach(pWnd->GetSafeHwnd()) ? pWrapper.get() : nullptr;
}

void CRezeptWnd::DoDataExchange(CDataExchange* pDX) {
  CBildView::DoDataExchange(pDX);
  // A screen may lack some of these elements, and the exchange functions need an existing control,
  // so each is tested first.
  if (Control(RGM_ID_GROUP_COMBO) != nullptr) DDX_CBString(pDX, RGM_ID_GROUP_COMBO, m_strGroup);
  if (Control(RGM_ID_RECIPE_COMBO) != nullptr) DDX_CBString(pDX, RGM_ID_RECIPE_COMBO, m_strRecipe);
  if (Control(RGM_ID_NUMBER) != nullptr) DDX_Text(pDX, RGM_ID_NUMBER, m_nRecipeNumber);
  if (Control(RGM_ID_FILTER_COMBO) != nullptr && m_pGroup != nullptr) {
    // The table keeps the filter text behind a getter and a setter, so it passes through a local
    // that serves both directions of the exchange.
    CString filterText = m_table.GetFilterText();
    m_pGroup->DDX_FilterCombo(pDX, RGM_ID_FILTER_COMBO, filterText);
    m_table.SetFilterText(filterText);
  }
}

// ---- messages ----

LRESULT CRezeptWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BILD_SET_FILTER:
      return OnSetParameters(lParam);
    case WM_RGM_LOAD:
      return LoadFromFilter();
    case WM_BILD_LANGUAGE:
      OnLanguageSwitch(wParam, lParam);
      return 0;
    case WM_BILD_USER_CHANGED:
    case WM_BILD_UNITS:
      RefillTable(TRUE);
      // Unlike the cases above, these messages also go on to the base class.
      break;
    default:
      break;
  }
  return CBildView::WindowProc(message, wParam, lParam);
}

LRESULT CRezeptWnd::OnSetParameters(LPARAM lParam) {
  auto* pObject = reinterpret_cast<CObject*>(lParam);
  // The message carries a bare pointer, so the object's class is tested before the cast. Null or
  // another class returns 0 and leaves the parameters alone.
  auto* pGiven = pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(CRezeptFilter)) ? static_cast<CRezeptFilter*>(pObject)
                                                                                         : nullptr;
  if (pGiven == nullptr) return 0;
  m_parameters.Assign(pGiven);
  // Posted rather than called, so the sender gets its answer before the load starts. The copy made
  // above means its object need not live until then.
  PostMessage(WM_RGM_LOAD, 0, 0);
  return 1;
}

void CRezeptWnd::OnLanguageSwitch(WPARAM wParam, LPARAM lParam) {
  if (GetDoc() != nullptr) GetDoc()->NotifyElements(WM_BILD_LANGUAGE, static_cast<LPARAM>(wParam), lParam);
  if (m_table.GetSafeHwnd() != nullptr) m_table.SendMessage(WM_BILD_LANGUAGE, wParam, lParam);
  if (m_pGroup != nullptr && Combo(RGM_ID_FILTER_COMBO) != nullptr)
    m_pGroup->FillFilterCombo(Combo(RGM_ID_FILTER_COMBO), m_table.GetFilterText());
}

BOOL CRezeptWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  const UINT nCode = HIWORD(wParam);
  const BOOL bCombo = nId == RGM_ID_GROUP_COMBO || nId == RGM_ID_RECIPE_COMBO || nId == RGM_ID_FILTER_COMBO;
  const BOOL bCommand = (nId >= RGM_ID_READ_SELECTED && nId <= RGM_ID_BY_NUMBER) || nId == RGM_ID_READ_SOURCE ||
                        nId == RGM_ID_PARAMETERS;
  // Combo boxes act when a selection is confirmed, the other elements on code 0, a plain click. A
  // combo id that falls within the command range is kept out of the second path.
  if ((bCombo && nCode == CBN_SELENDOK) || (bCommand && !bCombo && nCode == 0)) {
    RunCommand(nId);
    return TRUE;
  }
  return CBildView::OnCommand(wParam, lParam);
}

// ---- system values ----

// A signed value: the running mark is -1.
void CRezeptWnd::PublishSystemValue(DWORD dwNumber, LONG nValue) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // Only a runtime project takes system values; with another project nothing is published.
  if (pProjekt == nullptr) return;
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = nValue;
  pProjekt->SystemWertSetzenNetz(dwNumber, value);
}

void CRezeptWnd::PublishSystemText(DWORD dwNumber, const CString& text) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return;
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text);
  pProjekt->SystemWertSetzenNetz(dwNumber, value);
  // Frees the string allocated above. The number variant in PublishSystemValue owns no memory and
  // needs no such step.
  VariantClear(&value);
}

CString CRezeptWnd::ShownFilterText() const {
  CString text = m_table.GetFilterText();
  // An empty filter is shown as a placeholder text, so the published values are not simply blank.
  if (text.IsEmpty()) text.LoadString(IDS_RGM_NO_FILTER);
  return GetProjekt() != nullptr ? GetProjekt()->Translate(text) : text;
}

void CRezeptWnd::PublishFilterText() {
  const CString text = ShownFilterText();
  PublishSystemText(185, text);
  PublishSystemText(186, text);
}

// ---- loading ----

void CRezeptWnd::ReleaseGroup() {
  // The table holds a plain pointer to the group, which the reset below would leave dangling.
  m_table.SetGroup(nullptr);
  m_pGroup.reset();
}

void CRezeptWnd::LoadCurrentGroup() {
  // The caller must have checked m_pCollection and called ReleaseGroup: this assignment destroys a
  // group still held while the table would point to it. If loading gives null, the table is left
  // without a group.
  m_pGroup = m_pCollection->LoadGroup(m_strGroup, FALSE);
  m_table.SetGroup(m_pGroup.get());
}

// Loads the group named by the parameters and shows its recipe. FALSE means no collection, no
// filled group combo, no group or a group without recipes; in the last case the empty group stays
// loaded.
BOOL CRezeptWnd::LoadFromFilter() {
  if (m_pCollection == nullptr) return FALSE;
  CBildViewBusyGuard deferral(*this);
  CRezeptWndBusy busy(*this);
  m_strGroup = m_parameters.m_strRecGroup;
  // A group variable with a value overrides the fixed group name; without a value, the fixed name
  // stays.
  if (CString named; m_parameters.m_bWithGrpVar && LinkedValueText(m_parameters.m_GrpVar, named)) m_strGroup = named;
  if (CComboBox* pGroups = Combo(RGM_ID_GROUP_COMBO)) {
    if (!m_pCollection->FillGroupCombo(pGroups, m_strGroup, &m_parameters)) return FALSE;
    pGroups->LimitText(kComboTextLimit);
    // Takes the group name the combo box really shows, which may differ from the one asked for,
    // before the group is loaded by that name.
    UpdateData(TRUE);
  }
  ReleaseGroup();
  LoadCurrentGroup();
  if (m_pGroup == nullptr || m_pGroup->GetRecipeCount() == 0) return FALSE;
  if (m_parameters.m_bIsRecOnly) LockCommands(TRUE, FALSE);
  if (m_parameters.m_bIsReadOnly) LockCommands(FALSE, FALSE);
  m_strRecipe = m_parameters.m_strRecipe;
  if (m_parameters.m_bWithNumber) TakeRecipeOfVariable();
  if (CComboBox* pRecipes = Combo(RGM_ID_RECIPE_COMBO)) {
    m_pCollection->FillRecipeCombo(pRecipes, m_strRecipe, m_pGroup.get());
    pRecipes->LimitText(kComboTextLimit);
  }
  // The table gets the filter first, because the combo box below is filled with the table's filter
  // text.
  m_table.SetFilterText(m_parameters.m_strFilterText);
  if (CComboBox* pFilters = Combo(RGM_ID_FILTER_COMBO)) m_pGroup->FillFilterCombo(pFilters, m_table.GetFilterText());
  PublishFilterText();
  // Reads the recipe the combo box has selected into m_strRecipe, which the header and the table
  // use next.
  UpdateData(TRUE);
  ShowRecipeHeader();
  RefillTable(TRUE);
  return TRUE;
}

// The recipe the recipe variable names by its name or number, when there is one.
void CRezeptWnd::TakeRecipeOfVariable() {
  CObRezept* pRecipe = nullptr;
  CString name;
  LONG nNumber = 0;
  // The option bit decides whether the variable's value is looked up as a name or as a number. If
  // there is no value or no matching recipe, m_strRecipe keeps the name from the parameters.
  if ((m_parameters.m_dwOptions & kRecipeVariableIsText) != 0) {
    if (LinkedValueText(m_parameters.m_RecVar, name)) pRecipe = m_pGroup->FindRecipe(name, TRUE, FALSE);
  } else if (LinkedValueNumber(m_parameters.m_RecVar, nNumber)) {
    pRecipe = m_pGroup->FindRecipeByNumber(nNumber, TRUE, FALSE);
  }
  if (pRecipe != nullptr) m_strRecipe = pRecipe->GetName();
}

// ---- header ----

void CRezeptWnd::ShowRecipeHeader() {
  // Without a matching recipe, the number stays 0 and the other fields are emptied, so nothing of
  // the former recipe remains visible.
  m_nRecipeNumber = 0;
  CString user, comment1, comment2, time;
  CObRezept* pRecipe = m_pGroup != nullptr ? m_pGroup->FindRecipe(m_strRecipe, TRUE, FALSE) : nullptr;
  if (pRecipe != nullptr) {
    m_nRecipeNumber = pRecipe->GetRecipeNumber();
    user = pRecipe->m_strUserChange;
    comment1 = pRecipe->m_strComment1;
    comment2 = pRecipe->m_strComment2;
    const COleDateTime& t = pRecipe->m_timeChange;
    time.Format(u"%02u:%02u %02u/%02u/%04u", t.GetHour(), t.GetMinute(), t.GetDay(), t.GetMonth(), t.GetYear());
  }
  // StoreRecipeHeader takes the modify marks for operator edits, so they are cleared whenever a
  // recipe is shown.
  if (CWnd* pNumber = Control(RGM_ID_NUMBER)) pNumber->SendMessage(EM_SETMODIFY, FALSE, 0);
  if (CWnd* pUser = Control(RGM_ID_USER)) pUser->SetWindowText(user);
  for (auto [nId, pText] : {std::pair{RGM_ID_COMMENT1, &comment1}, std::pair{RGM_ID_COMMENT2, &comment2}})
    if (CWnd* pComment = Control(nId)) {
      pComment->SetWindowText(*pText);
      pComment->SendMessage(EM_SETMODIFY, FALSE, 0);
    }
  if (CWnd* pTime = Control(RGM_ID_TIME)) pTime->SetWindowText(time);
  UpdateData(FALSE);
}

void CRezeptWnd::StoreRecipeHeader() {
  // The lookup must precede UpdateData, which may put a newly selected name into m_strRecipe. The
  // edits in the header belong to the recipe shown until now.
  CObRezept* pRecipe = m_pGroup != nullptr ? m_pGroup->FindRecipe(m_strRecipe, TRUE, FALSE) : nullptr;
  if (pRecipe == nullptr) return;
  UpdateData(TRUE);
  pRecipe->SetRecipeNumber(m_nRecipeNumber, TRUE);
  BOOL bChanged = FALSE;
  // Reads a field's modify mark into bChanged and clears it, so that one edit does not stamp the
  // recipe twice. The result is null if the screen lacks the control.
  auto takeMark = [&](UINT nId) -> CWnd* {
    CWnd* pControl = Control(nId);
    if (pControl == nullptr) return nullptr;
    if (pControl->SendMessage(EM_GETMODIFY, 0, 0) != 0) bChanged = TRUE;
    pControl->SendMessage(EM_SETMODIFY, FALSE, 0);
    return pControl;
  };
  // Only the mark is needed here, since the number itself already came through UpdateData.
  takeMark(RGM_ID_NUMBER);
  if (CWnd* pComment = takeMark(RGM_ID_COMMENT1)) pComment->GetWindowText(pRecipe->m_strComment1);
  if (CWnd* pComment = takeMark(RGM_ID_COMMENT2)) pComment->GetWindowText(pRecipe->m_strComment2);
  // Entries of the table stamp the recipe when they are written back.
  if (m_table.GetSafeHwnd() != nullptr && m_table.GetModified() != 0) bChanged = FALSE;
  if (bChanged) pRecipe->StampChanged();
}

// ---- table ----

BOOL CRezeptWnd::CommitTableEdits() { return m_table.GetSafeHwnd() == nullptr || m_table.SaveTable(); }

// More than a test: if the table is missing, its commands are switched off as well.
BOOL CRezeptWnd::HasTable() {
  if (m_table.GetSafeHwnd() != nullptr) return TRUE;
  EnableTableCommands(FALSE);
  return FALSE;
}

// Shows the current recipe in the table, building its contents anew only if bReload is set. The
// lock is held until the method returns, on the early exits too.
void CRezeptWnd::RefillTable(BOOL bReload) {
  CSingleLock lock(&m_table.GetLock(), TRUE);
  if (!HasTable()) return;
  m_table.ShowWindow(SW_HIDE);
  // The table was hidden just before, so without a recipe name it stays hidden.
  if (m_strRecipe.IsEmpty()) return;
  m_table.SetRecipeName(m_strRecipe);
  m_table.SetReportFlag(0);
  m_table.SetTemplateFile(CString());
  if (bReload) m_table.ReloadTable();
  if (m_parameters.m_bIsReadOnly) {
    // Every cell of a read-only screen is locked.
    m_table.SelectAll();
    XTSetRangeValue(m_table.GetSafeHwnd(), kHXPropLocked, 1);
  }
  m_table.Redraw();
  m_table.ShowWindow(SW_SHOW);
}

// Shows the present state again, loading the group anew unless bKeepGroup is set. TRUE means only
// that there is a collection; the group may still be missing.
BOOL CRezeptWnd::Refresh(BOOL bKeepGroup, BOOL bReloadTable) {
  if (m_pCollection == nullptr) return FALSE;
  if (!bKeepGroup) {
    ReleaseGroup();
    UpdateData(FALSE);
    LoadCurrentGroup();
    if (CComboBox* pRecipes = Combo(RGM_ID_RECIPE_COMBO))
      m_pCollection->FillRecipeCombo(pRecipes, bReloadTable ? CString() : m_strRecipe, m_pGroup.get());
    if (CComboBox* pFilters = Combo(RGM_ID_FILTER_COMBO); pFilters != nullptr && m_pGroup != nullptr)
      m_pGroup->FillFilterCombo(pFilters, m_table.GetFilterText());
    // Filling may have changed the selection, so the recipe name is read back before the header
    // and the table use it. With bReloadTable the combo box was filled without a preferred recipe.
    UpdateData(TRUE);
  }
  ShowRecipeHeader();
  RefillTable(bReloadTable);
  return TRUE;
}

// ---- command states ----

void CRezeptWnd::SetCommandState(UINT nId, BOOL bState) {
  if (GetDoc() != nullptr) GetDoc()->SetElementState(nId, kOperable, bState);
}

void CRezeptWnd::EnableTableCommands(BOOL bEnable) {
  // TRUE is only a request: without a group that has recipes, the commands are switched off all
  // the same.
  const BOOL bState = bEnable && m_pCollection != nullptr && m_pGroup != nullptr && m_pGroup->GetRecipeCount() > 0;
  ForEachId(kTableCommands, [&](UINT nId) { SetCommandState(nId, bState); });
}

void CRezeptWnd::EnableCommands(BOOL bEnable) {
  const BOOL bGroup = bEnable && m_pCollection != nullptr && m_pGroup != nullptr;
  // Depends on bGroup, so m_pGroup is not touched when it is null. A group with no recipes keeps
  // the group commands and loses the recipe commands.
  const BOOL bRecipe = bGroup && m_pGroup->GetRecipeCount() > 0;
  ForEachId(kAlwaysCommands, [&](UINT nId) { SetCommandState(nId, bEnable); });
  ForEachId(kGroupCommands, [&](UINT nId) { SetCommandState(nId, bGroup); });
  ForEachId(kRecipeCommands, [&](UINT nId) { SetCommandState(nId, bRecipe); });
  if (CWnd* pGroups = Control(RGM_ID_GROUP_COMBO)) pGroups->EnableWindow(bGroup);
  for (UINT nId : {RGM_ID_RECIPE_COMBO, RGM_ID_FILTER_COMBO})
    if (CWnd* pCombo = Control(nId)) pCombo->EnableWindow(bRecipe);
}

// Sets states in both directions: TRUE switches commands on as well as FALSE off. The recipe
// commands also need a group with recipes, while creating and importing a recipe follow the flag
// alone.
void CRezeptWnd::LockCommands(BOOL bRecipeCommands, BOOL bGroupCommands) {
  const BOOL bRecipe = bRecipeCommands && m_pCollection != nullptr && m_pGroup != nullptr && m_pGroup->GetRecipeCount() > 0;
  for (UINT nId : {RGM_ID_COMMENT1, RGM_ID_COMMENT2, RGM_ID_SAVE_RECIPE, RGM_ID_RENAME_RECIPE, RGM_ID_SAVE_RECIPE_AS,
                   RGM_ID_DELETE_RECIPE, RGM_ID_EXPORT})
    SetCommandState(nId, bRecipe);
  for (UINT nId : {RGM_ID_NEW_RECIPE, RGM_ID_IMPORT}) SetCommandState(nId, bRecipeCommands);
  // Depends on the ids from RGM_ID_NEW_GROUP to RGM_ID_SELECT_VARIABLES being consecutive.
  for (UINT nId = RGM_ID_NEW_GROUP; nId <= RGM_ID_SELECT_VARIABLES; ++nId) SetCommandState(nId, bGroupCommands);
}

CRGM_ChangeLog& CRezeptWnd::GetChangeLog() {
  // Each access clears the temporary login, so one set for an earlier entry does not carry over. A
  // caller that needs one must set it on the returned log, after this call.
  m_changeLog.SetTempLogin(nullptr);
  return m_changeLog;
}

// ---- the operator's side ----

void CRezeptWnd::Beep() { MessageBeep(0); }

// Any answer other than Yes counts as a refusal.
BOOL CRezeptWnd::Confirm(const CString& question) { return QV_MessageBox(GetProjekt(), question, MB_YESNO) == IDYES; }

BOOL CRezeptWnd::CheckToken() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // Only a runtime project has a token to check; other projects pass.
  return pProjekt == nullptr || pProjekt->CheckToken(0);
}

// Runs the name dialog on the values in input and returns its answer. A nonzero nMode makes the
// number editable. The values change only on IDOK, so after a cancel the caller still has its own.
int CRezeptWnd::AskName(int nMode, UINT nTitleId, RezeptNameInput& input) {
  rgm::CRezeptNameDlg dialog(GetProjekt(), this, m_pGroup.get(), nMode != 0, nTitleId, kNameDialogLength);
  dialog.m_strName = input.name;
  // Replaces the number the dialog drew for itself. The dialog still remembers the drawn one and
  // can return it on cancel.
  dialog.m_nNumber = static_cast<UINT>(input.nNumber);
  dialog.m_bWriteSync = input.bWriteSync;
  dialog.m_nMaxWriteTime = input.dwWriteTimeout;
  dialog.SetAuthorizationLevel(input.wPWLevel);
  const int nAnswer = static_cast<int>(dialog.DoModal());
  if (nAnswer != IDOK) return nAnswer;
  input.name = dialog.m_strName;
  input.nNumber = static_cast<LONG>(dialog.m_nNumber);
  input.bWriteSync = dialog.m_bWriteSync;
  input.dwWriteTimeout = dialog.m_nMaxWriteTime;
  input.wPWLevel = dialog.GetAuthorizationLevel();
  return IDOK;
}

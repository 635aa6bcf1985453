/*
 * Implements four project functions: start the screen that a variable's value selects, move the
 * input focus, assign a virtual screen to a monitor, and show, change or hide the runtime menu.
 * Each stores its settings after the base data and a version tag, and builds its parameter text on
 * demand in a cache. The first three act by sending a message to the main window, while the menu
 * function works on the shared CRuntimeMenuHost. The two RuntimeInput dialogs write the user's
 * choice back into the function and clear the cached text.
 */
#include "vynor/vynFunctions/FktBildVar.h"

#include "vynor/vynFunctions/BildMenuDlg.h"

#include "qvtools/QV_Version.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/MonitorZuordnenDlg.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/VynMenus/RuntimeMenuHost.h"
#include "vynor/VynMenus/VynMenuStorage.h"
#include "vynor/vynFunctions/BildMenuDlg.h"

IMPLEMENT_SERIAL(CFktBildVar, CFktBase, 0)
IMPLEMENT_SERIAL(CFktBildFocus, CFktBase, 0)
IMPLEMENT_SERIAL(CFktBildMonitorZuordnen, CFktBase, 0)
IMPLEMENT_SERIAL(CFktBildMenu, CFktBase, 0)

CPropStatic CFktBildVar::m_cStatic(u"CFktBildVar");
CPropStatic CFktBildFocus::m_cStatic(u"CFktBildFocus");
CPropStatic CFktBildMonitorZuordnen::m_cStatic(u"CFktBildMonitorZuordnen");
CPropStatic CFktBildMenu::m_cStatic(u"CFktBildMenu");

namespace {

constexpr WORD kSubVersion = 1;
constexpr UINT kMonitorAssignHelp = 5145;
// The main window's message that hands the focus record to the screen with the focus.
constexpr UINT WM_FOCUS_MOVE_RECORD = WM_USER + 246;
constexpr UINT IDS_FOCUS_NEXT = 2159;
constexpr UINT IDS_FOCUS_PREVIOUS = 2160;
constexpr UINT IDS_FOCUS_DOWN = 2161;
constexpr UINT IDS_FOCUS_UP = 2162;
constexpr UINT IDS_FOCUS_ELEMENT = 2163;
constexpr UINT IDS_MONITOR_ASK = 3288;
constexpr UINT IDS_MENU_SHOW = 5491;
constexpr UINT IDS_MENU_HIDE = 5492;

// Ties a function type to the lambda that creates its object. The second argument is ignored
// because the row covers just one type.
const CFktFactoryRows kVarRows({FKT_TYPE_PICTURE_INDEX},
                               [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktBildVar(pProjekt); });
const CFktFactoryRows kFocusRows({FKT_TYPE_SET_FOCUS},
                                 [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktBildFocus(pProjekt); });
const CFktFactoryRows kMenuRows({FKT_TYPE_SHOW_MENU},
                                [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktBildMenu(pProjekt); });

// Handles the tag that each function here places between the base data and its own. A function
// without a project uses project version 0.
void SerializeTag(CArchive& ar, const CFktBase& function) {
  QV_CVersion version(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

// Without a main window the result is 0, which the callers turn into FALSE just like a refused
// message. The call waits for the handler, so pointers in the parameters need to live only until
// it returns.
LRESULT SendToMain(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pMain = AfxGetMainWnd();
  return pMain != nullptr ? pMain->SendMessage(nMsg, wParam, lParam) : 0;
}

CString Loaded(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

// ---- CFktBildVar ----

void CFktBildVar::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  m_Variable.Serialize(ar);
}

void CFktBildVar::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktBildVar*>(pSource)) m_Variable = pOther->m_Variable;
}

// The value of the variable is read as text, that text is looked up in the picture infos for the
// first screen name belonging to it, and the screen is started by name. If one of these steps
// fails, nothing is sent.
BOOL CFktBildVar::Execute(HWND, FKT_QUEUE_ENTRY*) {
  // Only a runtime project passes this cast; with another kind of project the function returns
  // FALSE.
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetPictureInfos() == nullptr) return FALSE;
  auto* pVariable = dynamic_cast<CVariableRT*>(m_Variable.GetVariable());
  CString strValue, strScreen;
  if (pVariable == nullptr || !pVariable->GetValueText(strValue, 0)) return FALSE;
  if (!pProjekt->GetPictureInfos()->GetFirstNameOf(strValue, strScreen)) return FALSE;
  // The message carries the address of the text in the local strScreen, which is valid only
  // because the send is synchronous.
  return SendToMain(WM_PROJEKT_START_SCREEN, reinterpret_cast<WPARAM>(pProjekt),
                    reinterpret_cast<LPARAM>(strScreen.GetString())) != 0;
}

BOOL CFktBildVar::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    const CVariableBase* pVariable = m_Variable.GetVariable();
    // The placeholder is not empty, so it is cached like a real name and stays until the cache is
    // cleared.
    cache = pVariable != nullptr ? CString(pVariable->GetName()) : CString(u"???");
  }
  strText = cache;
  return TRUE;
}

tagPropError CFktBildVar::SetVariableProp(const CString& value, int) {
  // The name is bound within this function's own project. PROP_OK does not mean that the variable
  // exists; Execute and GetParamText check that when they use it.
  m_Variable = CProjektVariable(GetProjekt(), value.GetString());
  return PROP_OK;
}

void CFktBildVar::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktBildVar F;
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetVariableProp, &F::SetVariableProp, u"Variable", 23837, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktBildFocus ----

void CFktBildFocus::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  m_Focus.Serialize(ar);
}

void CFktBildFocus::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktBildFocus*>(pSource)) m_Focus.Assign(&pOther->m_Focus);
}

BOOL CFktBildFocus::Execute(HWND, FKT_QUEUE_ENTRY*) {
  // The receiver gets the address of the member itself, not a copy, so the record must stay in
  // place during the call.
  return SendToMain(WM_FOCUS_MOVE_RECORD, 0, reinterpret_cast<LPARAM>(&m_Focus)) != 0;
}

BOOL CFktBildFocus::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    // A focus on a named element shows the element text with the name in brackets. Otherwise the
    // direction decides, and a direction without its own case shows the text for the next element.
    if (m_Focus.IsOnElement()) {
      cache = Loaded(IDS_FOCUS_ELEMENT) + u"(" + m_Focus.GetElementName() + u")";
    } else {
      switch (m_Focus.GetDirection()) {
        case FOCUS_DIRECTION_PREVIOUS:
          cache = Loaded(IDS_FOCUS_PREVIOUS);
          break;
        case FOCUS_DIRECTION_UP:
          cache = Loaded(IDS_FOCUS_UP);
          break;
        case FOCUS_DIRECTION_DOWN:
          cache = Loaded(IDS_FOCUS_DOWN);
          break;
        default:
          cache = Loaded(IDS_FOCUS_NEXT);
          break;
      }
    }
  }
  strText = cache;
  return TRUE;
}

void CFktBildFocus::GetFocusNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  // A negative index asks for the count and gets 1. Each index from 0 up returns the same m_Focus.
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_Focus;
}

tagPropError CFktBildFocus::SetFocusNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_Focus;
  return PROP_OK;
}

void CFktBildFocus::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktBildFocus F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetFocusNode, &F::SetFocusNode, u"Focus", 23978, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktBildMonitorZuordnen ----

void CFktBildMonitorZuordnen::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  // The two numbers are stored as four bytes, source first and low byte first, independent of the
  // processor's byte order. Source 258 is 0x0102 and becomes 02 01; destination -1 becomes FF FF.
  BYTE block[4];
  if (ar.IsStoring()) {
    const auto src = static_cast<WORD>(m_nSource), dst = static_cast<WORD>(m_nDestination);
    block[0] = static_cast<BYTE>(src), block[1] = static_cast<BYTE>(src >> 8);
    block[2] = static_cast<BYTE>(dst), block[3] = static_cast<BYTE>(dst >> 8);
    ar.Write(block, sizeof(block));
    return;
  }
  // A short read throws before either member is set, so both keep their old values instead of
  // taking bytes from a partly filled block.
  if (ar.Read(block, sizeof(block)) != sizeof(block)) AfxThrowArchiveException(CArchiveException::endOfFile);
  m_nSource = static_cast<SHORT>(block[0] | (block[1] << 8));
  // The cast to SHORT brings the sign back: FF FF joins to 65535 and becomes -1, the destination
  // that GetParamText tests for.
  m_nDestination = static_cast<SHORT>(block[2] | (block[3] << 8));
}

void CFktBildMonitorZuordnen::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktBildMonitorZuordnen*>(pSource)) {
    m_nSource = pOther->m_nSource;
    m_nDestination = pOther->m_nDestination;
  }
}

BOOL CFktBildMonitorZuordnen::Execute(HWND, FKT_QUEUE_ENTRY*) {
  // The source goes into the low word and the destination into the high word. Source 2 with
  // destination -1 gives the 32-bit value 0xFFFF0002.
  const LPARAM lParam = MAKELONG(static_cast<WORD>(m_nSource), static_cast<WORD>(m_nDestination));
  return SendToMain(WM_COMMAND, ID_MAINFRM_VIRTUAL_SCREEN, lParam) != 0;
}

BOOL CFktBildMonitorZuordnen::RuntimeInput(HWND hWnd, LPARAM) {
  CMonitorZuordnenDlg dlg(CWnd::FromHandle(hWnd));
  // The dialog starts with the present assignment. On cancel the function stays unchanged, as the
  // members are written only after IDOK.
  dlg.m_vs.nIndex = m_nSource;
  dlg.m_vs.nMonitor = m_nDestination;
  dlg.m_bVirtualScreenEditable = TRUE;
  dlg.m_nIDHelp = kMonitorAssignHelp;
  if (dlg.DoModal() != IDOK) return FALSE;
  m_nSource = dlg.m_vs.nIndex;
  m_nDestination = dlg.m_vs.nMonitor;
  // The text names both the screen and the monitor, so it has to be built again after the change.
  InvalidateParamText();
  return TRUE;
}

BOOL CFktBildMonitorZuordnen::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    CMonitorAdmin& admin = GetMonitorAdmin();
    const VirtualScreenDef* pScreen = admin.GetVirtualMonitor(static_cast<SHORT>(m_nSource));
    cache = pScreen != nullptr ? CString(pScreen->szName) : CString(u"???");
    cache += u",";
    // Destination -1 names no monitor, so it gets its own text instead of a lookup.
    if (m_nDestination == -1) {
      cache += Loaded(IDS_MONITOR_ASK);
    } else {
      const MonitorDef* pMonitor = admin.GetRealMonitor(static_cast<SHORT>(m_nDestination));
      cache += pMonitor != nullptr ? CString(pMonitor->szName) : CString(u"???");
    }
  }
  strText = cache;
  return TRUE;
}

void CFktBildMonitorZuordnen::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktBildMonitorZuordnen F;
  pInfo->AddEntry(new CPropEntryVT_I2(&F::GetSourceProp, &F::SetSourceProp, u"SrcNum", 23630, PROP_NO_GROUP, 6));
  pInfo->AddEntry(
      new CPropEntryVT_I2(&F::GetDestinationProp, &F::SetDestinationProp, u"DstNum", 23631, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktBildMenu ----

void CFktBildMenu::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  if (ar.IsStoring())
    ar << m_nAction << m_bFilterRT << m_strMenuName;
  else
    ar >> m_nAction >> m_bFilterRT >> m_strMenuName;
}

void CFktBildMenu::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktBildMenu*>(pSource)) {
    m_strMenuName = pOther->m_strMenuName;
    m_nAction = pOther->m_nAction;
    m_bFilterRT = pOther->m_bFilterRT;
  }
}

// The value is 2 exactly when Execute would first open the dialog. Hiding never asks, so it stays
// at 1 even with the flag set.
int CFktBildMenu::GetPriority() const { return m_bFilterRT && m_nAction != HIDE ? 2 : 1; }

BOOL CFktBildMenu::Execute(HWND hWnd, FKT_QUEUE_ENTRY*) {
  // The dialog has to come before the menu lookup because it can change both the menu name and the
  // action. Cancelling ends the run with FALSE.
  if (m_bFilterRT && m_nAction != HIDE && !RuntimeInput(hWnd, 0)) return FALSE;
  CVynMenu* pMenu = FindMainMenu();
  // Hiding needs no menu, while the other actions fail without one. The range is tested here
  // because Serialize takes the action from the archive unchecked, and a stray number would
  // otherwise reach the default case and be run as SHOW_IF_NONE.
  if ((pMenu == nullptr && m_nAction != HIDE) || m_nAction < SHOW || m_nAction > SHOW_IF_NONE) return FALSE;
  CRuntimeMenuHost& host = CRuntimeMenuHost::Get();
  switch (m_nAction) {
    case SHOW:
      return host.SetRuntimeMenu(pMenu);
    case HIDE:
      return host.SetRuntimeMenu(nullptr);
    case CHANGE:
      // Replaces a menu that is already up. If there is none, nothing happens and the run still
      // counts as a success.
      return host.GetRuntimeMenu() != nullptr ? host.SetRuntimeMenu(pMenu) : TRUE;
    default:
      // The reverse of CHANGE: sets the menu only if none is up, and otherwise leaves the present
      // one and reports success.
      return host.GetRuntimeMenu() == nullptr ? host.SetRuntimeMenu(pMenu) : TRUE;
  }
}

// The choices are written into the function itself, so the next run starts from them. If the user
// clears the ask option, later runs go ahead without the dialog.
BOOL CFktBildMenu::RuntimeInput(HWND hWnd, LPARAM) {
  CBildMenuDlg dlg(GetProjekt(), CWnd::FromHandle(hWnd));
  dlg.m_strMenuName = m_strMenuName;
  dlg.m_nAction = static_cast<int>(m_nAction);
  dlg.m_bAsk = m_bFilterRT;
  if (dlg.DoModal() != IDOK) return FALSE;
  m_strMenuName = dlg.m_strMenuName;
  m_nAction = dlg.m_nAction;
  m_bFilterRT = dlg.m_bAsk ? TRUE : FALSE;
  InvalidateParamText();
  // Fills the cache again at once; the local copy of the text is not used.
  CString strText;
  GetParamText(strText);
  return TRUE;
}

CVynMenu* CFktBildMenu::FindMainMenu() const {
  CProjekt* pProjekt = GetProjekt();
  CVynMenuStorage* pStorage = pProjekt != nullptr ? pProjekt->GetMenus() : nullptr;
  if (pStorage == nullptr || m_strMenuName.IsEmpty()) return nullptr;
  for (INT_PTR n = 0; n < pStorage->GetMenuCount(); ++n) {
    CVynMenu* pMenu = pStorage->GetMenuAt(n);
    // Only pull-down menus count, so another kind of menu with the same name is passed over. The
    // comparison is case-sensitive and the first match wins.
    if (pMenu->IsPulldown() && pMenu->GetName() == m_strMenuName) return pMenu;
  }
  return nullptr;
}

BOOL CFktBildMenu::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    if (m_nAction == HIDE)
      cache = Loaded(IDS_MENU_HIDE);
    else
      cache.Format(u"%s -> %s", Loaded(IDS_MENU_SHOW + static_cast<UINT>(m_nAction)).GetString(),
                   m_strMenuName.GetString());
  }
  strText = cache;
  return TRUE;
}

tagPropError CFktBildMenu::SetActionProp(const SHORT& value, int) {
  // A number outside the known actions is refused before the member is touched, so the old action
  // stays in force.
  if (value < SHOW || value > SHOW_IF_NONE) return PROP_OUTOFLIMITS;
  m_nAction = value;
  InvalidateParamText();
  return PROP_OK;
}

tagPropError CFktBildMenu::SetMenuNameProp(const CString& value, int) {
  m_strMenuName = value;
  InvalidateParamText();
  return PROP_OK;
}

void CFktBildMenu::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktBildMenu F;
  pInfo->AddEntry(new CPropEntryVT_I2(&F::GetActionProp, &F::SetActionProp, u"ActionType", 23831, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetFilterProp, &F::SetFilterProp, u"FilterInRT", 23832, PROP_NO_GROUP, 6));
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetMenuNameProp, &F::SetMenuNameProp, u"MenuName", 23833, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

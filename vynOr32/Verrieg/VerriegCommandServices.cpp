/*
 * Gives menus access to interlockings through CCommandServices. A variable's interlocking is
 * wrapped in a group view whose commands forward to the actions, so texts, kinds and levels are
 * read from the action when asked. Observers are served separately: a link object joins a general
 * interlocking as a client and passes its states on. One service object owns the latest view and
 * the links, so returned pointers and registrations live no longer than it keeps them.
 */
#include "vynor/Verrieg/VerriegCommandServices.h"

#include <vector>

#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Energy/PwrMenuHandler.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/Verrieg/VerriegClient.h"
#include "vynor/Verrieg/VerriegVerw.h"

// A client of one general interlocking that hands its states to a menu's observer.
class CVerriegCommandServices::CObserverLink : public CVerriegClient {
 public:
  explicit CObserverLink(CInterlockObserver* pObserver) : m_pObserver(pObserver) {}
  void OnState(DWORD dwState, DWORD* /*pdwState*/) override { m_pObserver->SetState(static_cast<int>(dwState)); }

 private:
  // Not owned: the observer must stay alive until its link is erased by DetachInterlockObserver.
  CInterlockObserver* m_pObserver;
};

// An action of a command group as a command of the menu.
class CActionCommand : public CMenuCommand {
 public:
  explicit CActionCommand(CBefPara& action) : m_action(action) {}
  CVariableRT* GetVariable() const override { return m_action.GetCommandVariable(); }
  int GetKind(CVariableRT* pVariable) const override { return m_action.GetCommandKind(pVariable); }
  BOOL GetMenuText(int nKind, CString& text) const override {
    return CVerriegCheck::GetParaText(text, &m_action, static_cast<DWORD>(nKind));
  }
  CString GetIdentifierText() const override {
    CString name;
    m_action.GetCommandName(name);
    return name;
  }
  CString GetText() const override { return m_action.GetText(0); }
  WORD GetLevel() const override { return m_action.m_wExecuteLevel; }
  BYTE GetAction() const override { return m_action.m_byDirection; }

 private:
  // Refers to the action inside the group, so the command must not be used after the group drops
  // that action.
  CBefPara& m_action;
};

// A command group as the menu sees it: its actions in order.
class CVerriegCommandServices::CGroupView : public CMenuCommandGroup {
 public:
  explicit CGroupView(CVerrieg& group) : m_group(group) {
    // Commands are built in action order, so index n means the same action in m_commands and in
    // the group. FindGroupCommand depends on this.
    for (INT_PTR n = 0; n < group.GetActionCount(); ++n)
      m_commands.push_back(std::make_unique<CActionCommand>(*group.GetAction(n)));
  }
  CString GetName() const override { return m_group.GetName(); }
  CProjekt* GetProjekt() const override { return m_group.GetProjekt(); }
  CVariableRT* GetResponseVariable() const override { return m_group.GetResponseVariable(); }
  CString GetResponseVariableName() const override {
    CString name;
    // The stored text stands in when the response link cannot supply a display text.
    if (!m_group.m_response.GetDisplayText(name)) name = m_group.m_strResponseText;
    return name;
  }
  INT_PTR GetCommandCount() const override { return static_cast<INT_PTR>(m_commands.size()); }
  CMenuCommand* GetCommand(INT_PTR nIndex) const override {
    return nIndex >= 0 && nIndex < GetCommandCount() ? m_commands[static_cast<size_t>(nIndex)].get() : nullptr;
  }
  // The kind of a predefined name is the action's type, its action the direction.
  CMenuCommand* FindGroupCommand(int nKind, int nAction) const override {
    // The range is checked before the cast to BYTE, which would otherwise turn a kind of 0x101
    // into 1 and find the wrong action.
    if (nKind < 0 || nKind > 0xFF || nAction < 0) return nullptr;
    const CBefPara* pAction = m_group.FindActionFor(nullptr, static_cast<BYTE>(nKind), static_cast<ULONGLONG>(nAction), FALSE);
    // The group returns an action, not a position, so its index is searched for to reach the
    // matching command. A null pAction matches no entry and ends in nullptr.
    for (INT_PTR n = 0; n < m_group.GetActionCount(); ++n)
      if (m_group.GetAction(n) == pAction) return GetCommand(n);
    return nullptr;
  }

 private:
  CVerrieg& m_group;
  std::vector<std::unique_ptr<CActionCommand>> m_commands;
};

void CVerriegCommandServices::Install() {
  // The static object is built on the first call and survives Uninstall, which only clears the
  // registered pointer; a later Install registers the same object with its links.
  static CVerriegCommandServices s_services;
  CCommandServices::Set(&s_services);
}

void CVerriegCommandServices::Uninstall() { CCommandServices::Set(nullptr); }

CVerriegCommandServices::CVerriegCommandServices() = default;
CVerriegCommandServices::~CVerriegCommandServices() = default;

CMenuCommandGroup* CVerriegCommandServices::GetCommandGroup(CVariableRT* pVariable) {
  CVerrieg* pGroup = pVariable != nullptr ? pVariable->GetInterlock() : nullptr;
  // The view replaces the one from the previous call, so a group pointer handed out earlier is
  // invalid after this, even when the new variable has no interlocking.
  m_pGroup = pGroup != nullptr ? std::make_unique<CGroupView>(*pGroup) : nullptr;
  return m_pGroup.get();
}

BOOL CVerriegCommandServices::IsPredefinedCommandName(const CString& name, int& nKind, int& nAction) {
  BYTE byType = 0, byDirection = 0;
  if (!CBefPara::FindCommandName(name, byType, byDirection)) return FALSE;
  nKind = byType;
  nAction = byDirection;
  return TRUE;
}

BOOL CVerriegCommandServices::IsVariableLocked(CVariableRT* pVariable) { return CProjektRT::IsVariableLocked(pVariable); }

BOOL CVerriegCommandServices::IsCommandProcessingBusy() { return GetMenuCommandBusy().IsUsed(); }

void CVerriegCommandServices::ProcessVariableCommand(CVariableRT* pVariable, CVynMenuItemBase* pItem,
                                                     CEleDyn* pElement) {
  ExecuteMenuCommand(pVariable, pItem, pElement);
}

BOOL CVerriegCommandServices::AttachInterlockObserver(CProjekt* pProjekt, DWORD dwInterlocking,
                                                      CInterlockObserver* pObserver) {
  if (pObserver == nullptr) return FALSE;
  // An observer has at most one link. The old one goes before the new interlocking is looked up,
  // so a FALSE result for an unknown or non-general id also leaves the observer detached.
  DetachInterlockObserver(pObserver);
  CVerriegVerw* pList = pProjekt != nullptr ? pProjekt->GetInterlockingModule() : nullptr;
  CVerrieg* pVerrieg = pList != nullptr ? pList->FindLockObject(dwInterlocking) : nullptr;
  if (pVerrieg == nullptr || !pVerrieg->IsGeneral()) return FALSE;
  auto pLink = std::make_unique<CObserverLink>(pObserver);
  // Joining the interlocking's clients tells the observer the current state.
  pLink->Attach(pVerrieg);
  // Moving the unique_ptr leaves the link at its address, which the interlocking already holds in
  // its client list.
  m_links[pObserver] = std::move(pLink);
  return TRUE;
}

// Erasing destroys the link, and its base class destructor leaves the interlocking's client list.
// An observer without a link is ignored.
void CVerriegCommandServices::DetachInterlockObserver(CInterlockObserver* pObserver) { m_links.erase(pObserver); }

void CVerriegCommandServices::ForEachSelectableInterlocking(CProjekt* pProjekt,
                                                            const std::function<void(DWORD, const CString&)>& take) {
  CVerriegVerw* pList = pProjekt != nullptr ? pProjekt->GetInterlockingModule() : nullptr;
  if (pList == nullptr) return;
  pList->ForEachGeneral([&](DWORD dwId, const CVerrieg& verrieg) {
    if (verrieg.IsGeneral()) take(dwId, verrieg.GetName());
  });
}

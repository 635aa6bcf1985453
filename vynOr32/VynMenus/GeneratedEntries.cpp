/*
 * Turns a configured topology or command item into the menu entries that apply to the variable the
 * menu was opened for. Both append functions ask a service what is possible, look up an item by
 * name in the owner menu, create it when missing, refresh its action number and level, and append
 * it to the native menu. The lookup by name lets a rebuilt menu reuse the items of an earlier
 * build. Commands are first collected into a sorted list without duplicates, and their gray state
 * depends mainly on the group's response variable.
 */
#include "GeneratedEntries.h"

#include <algorithm>
#include <vector>

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Energy/TopologyServices.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Sollwert/SollwertTexts.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/CommandServices.h"
#include "vynor/VynMenus/MenuTexts.h"
#include "vynor/VynMenus/MyMenu.h"
#include "vynor/VynMenus/VynMenu.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

constexpr BYTE kModulScreens = 27;
constexpr BYTE kModulPower = 26;
constexpr char kSourceFile[] = "..\\vynOr32\\VynMenus\\VynMenu";

struct Search {
  DWORD dwBit;
  UINT nCaption;
  LPCWSTR pszName;
};
// The order here is the order of the entries in the menu. The name is the key under which
// AppendTopologyEntries finds an item again, so it has to stay unique within the owner menu.
constexpr Search kSearches[] = {{TOPOLOGY_SEARCH_SOURCE, IDS_MENU_FIND_SOURCE, u"TOP_QUELLE_SUCHEN"},
                                {TOPOLOGY_SEARCH_DEVICE, IDS_MENU_FIND_DEVICE, u"TOP_VERBRAUCHER_SUCHEN"},
                                {TOPOLOGY_SEARCH_OFF, IDS_MENU_SEARCH_OFF, u"TOP_SUCHE_AUS"}};

// A command that passed the duplicate checks. nPosition is its index in the command group, not its
// place in the sorted list, because that index goes into the item's action number.
struct CommandEntry {
  CString text;
  CMenuCommand* pCommand;
  int nKind;
  int nPosition;
};

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// One diagnosis record of the menu code with its message and fields.
void WriteRecord(BYTE byModule, UINT nMessage, int nLine, std::initializer_list<std::pair<WORD, CString>> fields) {
  CLogRec* pRec = qv_NewLogRecord(byModule, LOG_ERROR);
  // Without a record the message is dropped and the menu is still built, so callers need no error
  // handling.
  if (pRec == nullptr) return;
  for (const auto& [wField, text] : fields) pRec->AddField(CLogField::CreateLogField(wField, text, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, LoadText(nMessage), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, kSourceFile, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

// Gives an empty text for a null project, so a diagnosis record can be written even when the
// project is not known.
CString ProjectName(const CProjekt* pProjekt) { return pProjekt != nullptr ? CString(pProjekt->GetName()) : CString(); }

CString DisplayName(const CVariableRT* pVariable) {
  CString name;
  if (pVariable != nullptr) pVariable->GetDisplayName(name, -1);
  return name;
}

// A generated item of the owner menu's own list, its level and signature from the configured one.
CVynMenuItemBase* CreateGeneratedItem(CVynMenu& owner, const CString& caption, const CString& name,
                                      const CVynMenuItemBase& parent, WORD wHigh, WORD wLow, WORD wLevel) {
  CVynMenuItemBase* pItem = owner.NewItem(owner.GetID(), MENU_ITEM_NONE);
  pItem->SetCaption(caption);
  pItem->SetName(name);
  // A provisional type: both callers replace it with their own generated type, which later decides
  // how the item is shown and executed.
  pItem->SetType(MENU_ACTION_COMMANDS);
  pItem->SetPassword(parent.GetPassword());
  pItem->SetSignature(parent.GetSignature());
  pItem->SetSignatureText(parent.GetSignatureText());
  // The high word holds the command kind and the low word the position in the group: kind 4 at
  // position 2 gives 0x00040002.
  pItem->SetActionNumber(static_cast<LONG>((static_cast<DWORD>(wHigh) << 16) | wLow));
  pItem->SetSecondPassword(wLevel);
  // Once added, the item belongs to the owner menu. If adding fails it is still owned here and has
  // to be deleted, and the caller gets null.
  if (!owner.AddItem(MENU_ITEM_NONE, owner.GetID(), MENU_ITEM_NONE, pItem, TRUE)) {
    delete pItem;
    return nullptr;
  }
  return pItem;
}

// nPosition must equal the number of entries already in the menu, since the item pointer is
// attached by position right after the append. A wrong count would tie the pointer to another
// entry.
void AppendEntry(CMyMenu& menu, CVynMenuItemBase& item, UINT nFlags, const CString& text, UINT& nPosition) {
  menu.AppendMenu(nFlags, item.GetID(), text);
  menu.SetItemData(nPosition++, &item);
}

// Fills the list with the group's commands that the configured item stands for. A predefined
// command name selects one command, MENU_CMD_AUTO selects the whole group, and with another name,
// or a predefined one the group lacks, the list stays empty.
void CollectCommandEntries(const CVynMenuItemBase& configured, CMenuCommandGroup& group, CVariableRT* pContext,
                           CVariableRT* pResponse, std::vector<CommandEntry>& entries) {
  entries.clear();
  CMenuCommand* pSelected = nullptr;
  int nKind = 0, nAction = 0;
  if (CCommandServices::Get().IsPredefinedCommandName(configured.GetName(), nKind, nAction))
    pSelected = group.FindGroupCommand(nKind, nAction);
  if (pSelected == nullptr && configured.GetName() != MENU_CMD_AUTO) return;
  // When the menu was opened on the response variable itself, commands of all the group's
  // variables are offered; otherwise only those that act on the context variable.
  const BOOL bAll = pResponse == pContext;
  for (INT_PTR n = 0; n < group.GetCommandCount(); ++n) {
    CMenuCommand* pCommand = group.GetCommand(n);
    if (pCommand == nullptr || !(bAll || pCommand->GetVariable() == pContext)) continue;
    if (pSelected != nullptr && pCommand != pSelected) continue;
    const int nCommandKind = pCommand->GetKind(pCommand->GetVariable());
    CString text;
    if (!pCommand->GetMenuText(nCommandKind, text)) {
      // The command is reported but goes on with an empty text, which AppendCommandEntries skips
      // when it builds the menu.
      text.Empty();
      WriteRecord(kModulPower, IDS_MENU_NO_TEXT, __LINE__,
                  {{8, ProjectName(group.GetProjekt())}, {36, DisplayName(pContext)}, {37, text},
                   {1036, pCommand->GetText()}, {1037, group.GetName()}});
    }
    const CString identifier = pCommand->GetIdentifierText();
    // The first command in group order wins. Equal texts could not be told apart in the menu, and
    // equal identifiers would lead the later lookup by name to the same item twice.
    const auto sameText = [&](const CommandEntry& e) { return e.text == text; };
    const auto sameName = [&](const CommandEntry& e) { return e.pCommand->GetIdentifierText() == identifier; };
    if (std::any_of(entries.begin(), entries.end(), sameText)) {
      WriteRecord(kModulPower, IDS_MENU_DUPLICATE_TEXT, __LINE__,
                  {{8, ProjectName(group.GetProjekt())}, {37, configured.GetCaption()}, {1036, pCommand->GetText()}});
    } else if (std::any_of(entries.begin(), entries.end(), sameName)) {
      WriteRecord(kModulPower, IDS_MENU_DUPLICATE_NAME, __LINE__,
                  {{8, ProjectName(group.GetProjekt())}, {37, configured.GetName()}, {1036, pCommand->GetText()}});
    } else {
      entries.push_back({text, pCommand, nCommandKind, static_cast<int>(n)});
    }
  }
  // Sorting comes last because the loop index, already saved as nPosition, is lost with the group
  // order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CommandEntry& a, const CommandEntry& b) { return a.text.Compare(b.text) < 0; });
}

// The first rule that grays a command entry, else the user's rights.
BOOL IsCommandGrayed(const CommandEntry& entry, CVariableRT& response, CProjekt* pProjekt) {
  const ULONGLONG ullStatus = response.GetWert()->GetStatus();
  double dValue = 0.0;
  response.GetValue(dValue, 0);
  const int nTarget = entry.pCommand->GetAction();
  const int nKind = entry.nKind;
  // The rules run in order and the first match grays the entry. This one covers kinds 1 to 4 while
  // status bit 0x200 is set; the next two exempt kind 13.
  if ((ullStatus & 0x200) && nKind >= 1 && nKind <= 4) return TRUE;
  if (nKind != 13 && (ullStatus & 0x1)) return TRUE;
  if (nKind != 13 && CCommandServices::Get().IsVariableLocked(&response)) return TRUE;
  if (nKind == 5 && !(ullStatus & 0x8000000)) return TRUE;
  // A command to the state already reached is grayed: kind 3 with target 1 is gray while the value
  // is 1. Target 4 is exempt for kind 3, but not for kind 4 below.
  if (nKind == 3 && dValue == nTarget && nTarget != 4) return TRUE;
  if (nKind == 4 && dValue == nTarget) return TRUE;
  // Kind 14 is decided by this line alone. With bit 0x200 set, target 1 is gray and target 0
  // available; with the bit clear it is the other way round.
  if (nKind == 14) return ((ullStatus & 0x200) != 0) == (nTarget == 1);
  return !CUserRights::Get().CheckAuthorization(pProjekt, entry.pCommand->GetLevel(), FALSE);
}

}  // namespace

CVariableRT* ContextObject(const CVynMenu* pMenu) {
  CEleDyn* pElement = pMenu != nullptr ? pMenu->GetActionObject() : nullptr;
  return pElement != nullptr ? pElement->GetVariable(0) : nullptr;
}

void AppendTopologyEntries(CMyMenu& menu, CVariableRT* pContext, CVynMenuItemBase& configured, UINT nFlags,
                           UINT& nPosition) {
  CVynMenu* pOwner = menu.GetOwner();
  if (pContext == nullptr || pOwner == nullptr) return;
  // The result is a bit mask; a search whose bit is missing gets no entry.
  const DWORD dwSearches = CTopologyServices::Get().GetPossibleSearches(pOwner->GetOwnerProjekt(), pContext);
  for (const Search& search : kSearches) {
    if ((dwSearches & search.dwBit) == 0) continue;
    const CString caption = LoadText(search.nCaption);
    CVynMenuItemBase* pItem = pOwner->FindItemByName(search.pszName);
    if (pItem == nullptr) pItem = CreateGeneratedItem(*pOwner, caption, search.pszName, configured, 0, 0, 0);
    if (pItem == nullptr) continue;
    // Set on found items as well as on new ones, so that an item from an earlier build ends up in
    // the same state. The search bit itself is the action number here, not a kind and position.
    pItem->SetActionNumber(static_cast<LONG>(search.dwBit));
    pItem->SetType(MENU_ACTION_GENERATED_TOPOLOGY);
    pItem->SetSecondPassword(0);
    AppendEntry(menu, *pItem, nFlags, caption, nPosition);
  }
}

void AppendCommandEntries(CMyMenu& menu, CVariableRT* pContext, CVynMenuItemBase& configured, UINT nFlags,
                          UINT& nPosition) {
  CVynMenu* pOwner = menu.GetOwner();
  if (pContext == nullptr || pOwner == nullptr) return;
  CCommandServices& commands = CCommandServices::Get();
  CMenuCommandGroup* pGroup = commands.GetCommandGroup(pContext);
  CProjekt* pProjekt = pContext->GetProjekt();
  if (pGroup == nullptr) {
    WriteRecord(kModulScreens, IDS_SOLLWERT_NO_COMMAND_GROUP, __LINE__,
                {{8, ProjectName(pProjekt)}, {58, DisplayName(pContext)}});
    return;
  }
  // The response variable supplies the status, the value and the lock state for graying, so
  // without it no entry can be judged and none is added.
  CVariableRT* pResponse = pGroup->GetResponseVariable();
  if (pResponse == nullptr) {
    WriteRecord(kModulScreens, IDS_MENU_NO_RESPONSE, __LINE__,
                {{8, ProjectName(pProjekt)}, {58, DisplayName(pContext)}, {37, pGroup->GetResponseVariableName()}});
    return;
  }
  std::vector<CommandEntry> entries;
  CollectCommandEntries(configured, *pGroup, pContext, pResponse, entries);
  // Conditions that gray the whole set are gathered once here; the loop adds those of the single
  // command. The flags only ever add MF_GRAYED, so a command's own rule cannot lift a common one.
  UINT nCommon = nFlags;
  if (!GetInterlockSwitch() || (pResponse->GetWert()->GetStatus() & 0x100)) nCommon |= MF_GRAYED;
  if (commands.IsCommandProcessingBusy()) nCommon |= MF_GRAYED;
  if (!pResponse->HasValue()) nCommon |= MF_GRAYED;
  const BOOL bAutomatic = configured.GetName() == MENU_CMD_AUTO;
  for (const CommandEntry& entry : entries) {
    if (entry.text.IsEmpty()) continue;
    const CString identifier = entry.pCommand->GetIdentifierText();
    const WORD wLevel = entry.pCommand->GetLevel();
    // A hit is either an item from an earlier build or one configured under the command's
    // identifier; its type tells them apart below.
    CVynMenuItemBase* pItem = pOwner->FindItemByName(identifier);
    if (pItem == nullptr) {
      pItem = CreateGeneratedItem(*pOwner, entry.text, identifier, configured, static_cast<WORD>(entry.nKind),
                                  static_cast<WORD>(entry.nPosition), wLevel);
      if (pItem == nullptr) continue;
      pItem->SetType(MENU_ACTION_GENERATED_COMMAND);
    }
    // The position in the group is written again on each build, so a reused item follows a command
    // that has moved within the group.
    pItem->SetActionNumber(static_cast<LONG>((static_cast<DWORD>(entry.nKind) << 16) | static_cast<WORD>(entry.nPosition)));
    if (bAutomatic) pItem->SetCaption(entry.text);
    pItem->SetSecondPassword(wLevel);
    // A configured item keeps MENU_ACTION_COMMANDS, which is the mark the next test relies on.
    if (pItem->GetType() != MENU_ACTION_COMMANDS) pItem->SetType(MENU_ACTION_GENERATED_COMMAND);
    // The automatic item shows only generated entries, leaving out a command that has its own
    // configured item. A configured single command shows only such an item, so one newly created
    // above stays hidden in that case.
    const BOOL bShown = bAutomatic ? pItem->GetType() == MENU_ACTION_GENERATED_COMMAND
                                   : pItem->GetType() == MENU_ACTION_COMMANDS;
    if (!bShown) continue;
    const UINT nEntryFlags = nCommon | (IsCommandGrayed(entry, *pResponse, pGroup->GetProjekt()) ? MF_GRAYED : 0);
    AppendEntry(menu, *pItem, nEntryFlags, pItem->GetDisplayText(), nPosition);
  }
}

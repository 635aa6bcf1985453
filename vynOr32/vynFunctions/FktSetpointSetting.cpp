/*
 * Enters a preset text into the on-screen keyboard that triggered the function and, depending on
 * the chosen action, confirms it. The queue entry names the screen and the monitor, and KeyboardOf
 * turns them into the open window. The text travels in a copy of the keyboard's filter, which the
 * keyboard has to accept before an action follows.
 */
#include "vynor/vynFunctions/FktSetpointSetting.h"

#include "qvtools/QV_Version.h"
#include "vynor/MainFrame/KeyboardEdit.h"
#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/vynFunctions/FindOpenScreens.h"
#include "vynor/vynFunctions/FktQueue.h"

IMPLEMENT_SERIAL(CFktSetpointSetting, CFktBase, 0)

CPropStatic CFktSetpointSetting::m_cStatic(u"CFktSetpointSetting");

namespace {

constexpr WORD kSubVersion = 0;
// The action texts 7941 to 7944 follow 7940 "Suggest value".
constexpr UINT IDS_SETPOINT_SUGGEST = 7940;
// The keyboard's command that writes a recipe cell and refreshes its table.
constexpr UINT ID_KEYBOARD_CELL_WRITE_REFRESH = 10013;

const CFktFactoryRows kRows({FKT_TYPE_SETPOINT_SETTING},
                            [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktSetpointSetting(pProjekt); });

// The keyboard screen the function was triggered from: the first open window of the named
// screen on the monitor (-1 every monitor); null when it is none.
CKeyboardWnd* KeyboardOf(CProjekt* pProjekt, const FKT_QUEUE_ENTRY& entry) {
  CPictureInfosRT* pInfos = pProjekt->GetPictureInfos();
  CPictureInfo* pInfo = nullptr;
  // The screen must be known to the project before its open windows are searched; the info found
  // here is not used further.
  if (pInfos == nullptr || !pInfos->GetInfos().Lookup(entry.Text, pInfo)) return nullptr;
  CFindOpenScreens search(entry.Text, entry.Monitor, pProjekt);
  if (!search.Collect()) return nullptr;
  // Only the first window found is looked at. If it is another kind of screen, the cast gives null
  // and Execute fails.
  return dynamic_cast<CKeyboardWnd*>(search.First());
}

}  // namespace

void CFktSetpointSetting::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  // Text first, then the action; reading below keeps the same order.
  if (ar.IsStoring())
    ar << m_strSetpointSetting << m_dwSubmitAndCloseWnd;
  else
    ar >> m_strSetpointSetting >> m_dwSubmitAndCloseWnd;
}

void CFktSetpointSetting::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktSetpointSetting*>(pSource)) {
    m_strSetpointSetting = pOther->m_strSetpointSetting;
    m_dwSubmitAndCloseWnd = pOther->m_dwSubmitAndCloseWnd;
  }
}

BOOL CFktSetpointSetting::Execute(HWND, FKT_QUEUE_ENTRY* pEntry) {
  // Without a queue entry there is no screen name to find the keyboard by.
  if (pEntry == nullptr || GetProjekt() == nullptr) return FALSE;
  CKeyboardWnd* pKeyboard = KeyboardOf(GetProjekt(), *pEntry);
  if (pKeyboard == nullptr) return FALSE;
  // Starting from the keyboard's current filter keeps its other settings; only the text is
  // exchanged.
  QV_CKeyboardFilter proposal(pKeyboard->GetKeyboardFilter());
  proposal.m_strText = m_strSetpointSetting;
  // A text the keyboard refuses is never confirmed, because the function ends here.
  if (!pKeyboard->ApplyFilter(&proposal)) return FALSE;
  switch (m_dwSubmitAndCloseWnd) {
    case SETPOINT_ACCEPT:
      return pKeyboard->Confirm();
    case SETPOINT_ACCEPT_SEND:
    case SETPOINT_ACCEPT_SAVE:
    case SETPOINT_ACCEPT_SEND_SAVE:
      // A recipe cell is written and its table refreshed; sending and saving the recipe belong
      // to the recipe group manager.
      if (pKeyboard->GetEntryField() != nullptr && pKeyboard->GetEntryField()->GetTable() != nullptr) {
        pKeyboard->OnCellCommand(ID_KEYBOARD_CELL_WRITE_REFRESH);
        return NotAvailable(u"recipe group manager");
      }
      return pKeyboard->Confirm();
    // The text is only suggested and the keyboard stays open for the user to confirm or change it.
    default:
      return TRUE;
  }
}

BOOL CFktSetpointSetting::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // The text is rebuilt on each call, so changes to the setting or the action show up without
  // emptying the cache.
  cache = u"\"" + m_strSetpointSetting + u"\"";
  if (m_dwSubmitAndCloseWnd > SETPOINT_SUGGEST) {
    CString strAction;
    // The action number is the offset into the texts: action 2 loads 7942. A preset 50 then reads
    // "50" -> followed by that text.
    strAction.LoadString(IDS_SETPOINT_SUGGEST + m_dwSubmitAndCloseWnd);
    cache += u" -> " + strAction;
  }
  strText = cache;
  return TRUE;
}

void CFktSetpointSetting::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0 so that completion waits for the two entries added here.
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktSetpointSetting F;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetSettingProp, &F::SetSettingProp, u"SetpointSetting", 25880,
                                        PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetSubmitProp, &F::SetSubmitProp, u"SubmitAndCloseWnd", 25881,
                                       PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// The command input of an element's variable: the command-input screen of its command group.
// The screen embeds the command process flow, which reserves the object, checks the
// interlocking and executes the command the operator chooses there.
#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sollwert/SollwertTexts.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace {

constexpr BYTE kModulScreens = 27;
// These numbers go into the log record as they are. They are fixed values and not __LINE__, so
// moving code does not change what is logged.
constexpr int kLineNoCommandGroup = 542;
constexpr int kLineNoResponse = 527;

CString ProjectName(const CProjekt* pProjekt) { return pProjekt != nullptr ? CString(pProjekt->GetName()) : CString(); }

// The engineering error of the element's input: the text, the variable's display text, the
// group's response link (when given), the screen and the element.
void LogInputError(const SETVALUE_ELEMENT_INPUT& element, UINT nTextId, const CString* pResponse, int nLine) {
  // The element's variable must not be null here, since it is used without a check;
  // OpenCommandInput returns before it could be. When no record is available, the error goes
  // unlogged.
  CLogRec* pRec = qv_NewLogRecord(kModulScreens, LOG_ERROR);
  if (pRec == nullptr) return;
  const CProjekt* pProjekt = element.pVariable->GetProjekt();
  CString text;
  text.LoadString(nTextId);
  CString name;
  element.pVariable->GetDisplayName(name, -1);
  // The stored screen name is the preset, so the field has a text even when the project has no
  // picture infos. The unchanged name is logged as well, in field 1038.
  CString screenText = element.strScreenName;
  if (pProjekt != nullptr && pProjekt->GetPictureInfos() != nullptr)
    pProjekt->GetPictureInfos()->GetSecondNameOf(element.strScreenName, screenText);
  pRec->AddField(CLogField::CreateLogField(WORD{8}, ProjectName(pProjekt), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, text, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{58}, name, BYTE{0}));
  if (pResponse != nullptr) pRec->AddField(CLogField::CreateLogField(WORD{37}, *pResponse, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{36}, screenText, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{1038}, element.strScreenName, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{1035}, element.strElementName, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "SOLLWERT", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

// The monitor of the input window when it is a screen; else the caller's.
SHORT MonitorOf(CWnd* pInputWnd) {
  // The cast yields null both for no window and for a window that is not a screen, so one test
  // covers the two cases.
  auto* pView = dynamic_cast<CBildView*>(pInputWnd);
  return pView != nullptr ? pView->GetMonitor() : MONITOR_CALLER;
}

}  // namespace

void OpenCommandInput(CWnd* pInputWnd, const SETVALUE_ELEMENT_INPUT& element, WPARAM wPosition1, LPARAM lPosition2) {
  CVariableRT* pVariable = element.pVariable;
  // No variable means there is nothing to operate and nothing to name in a log entry, so this
  // return is silent.
  if (pVariable == nullptr) return;
  CVerrieg* pGroup = pVariable->GetInterlock();
  if (pGroup == nullptr) {
    LogInputError(element, IDS_SOLLWERT_NO_COMMAND_GROUP, nullptr, kLineNoCommandGroup);
    return;
  }
  // The link can be configured and still lead to no variable. Its display text goes into the log
  // entry to show which link it was.
  if (pGroup->GetResponseVariable() == nullptr) {
    CString response;
    pGroup->m_response.GetDisplayText(response);
    LogInputError(element, IDS_SOLLWERT_NO_RESPONSE, &response, kLineNoResponse);
    return;
  }
  CProjekt* pProjekt = pVariable->GetProjekt();
  // The screen is named by the command group, so it is looked for in the group's project; the
  // variable's project stands in when the group has none.
  CProjekt* pGroupProjekt = pGroup->GetProjekt() != nullptr ? pGroup->GetProjekt() : pProjekt;
  CFktBild function(pProjekt);
  QV_CBildumschaltung& target = function.GetBildumschaltung();
  target.SetPicture(pGroup->m_strPicture);
  target.SetProjectName(ProjectName(pGroupProjekt));
  target.SetMonitor(MONITOR_CALLER);
  target.SetWndType(BILD_TYPE_POWERMDI);
  // The filter must exist before GetFilter is used below, so a failure ends the call here.
  if (!function.CreateFilter(pProjekt, RUNTIME_CLASS(CPowerFilter))) return;
  // The screen starts with the element's variable, an empty second variable and no command chosen
  // yet.
  CPowerFilter wanted(pProjekt, CProjektVariable(pProjekt, pVariable), POWERMDI_MODE_START, CProjektVariable(pProjekt),
                      POWERFILTER_NO_COMMAND, 0);
  function.GetFilter()->Assign(&wanted);
  FKT_QUEUE_ENTRY entry;
  entry.Window = pInputWnd != nullptr ? pInputWnd->GetSafeHwnd() : nullptr;
  entry.Monitor = MonitorOf(pInputWnd);
  // The two message parameters are taken as x and y.
  entry.Point = POINT{static_cast<LONG>(wPosition1), static_cast<LONG>(lPosition2)};
  // The rectangle is only the point: left equals right and top equals bottom.
  entry.Rect = RECT{entry.Point.x, entry.Point.y, entry.Point.x, entry.Point.y};
  entry.HasPosition = 1;
  function.Execute(entry.Window, &entry);
}

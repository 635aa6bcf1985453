#include "demo/SwitchgearDemo.h"

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "platform/ui.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Dynele32/EleMult.h"
#include "vynor/Dynele32/EleShapes.h"
#include "vynor/Dynele32/VectPaint.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Energy/PowerMDI.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr DWORD kScreenNumber = 77;
constexpr DWORD kBusNode = 1;
constexpr DWORD kLineNode = 2;
constexpr BYTE kLineKind = 101;
// The set-value logging that enters events of set values from elements only.
constexpr BYTE kSetValuesLoggedFromElements = 1;

// ---- the command group ----

// An action on SimBreaker with the condition "SimBit is 1" (SimBit is the group's first
// interlocking variable).
CBefPara* AddInterlockedAction(CVerrieg& group, BYTE byType, BYTE byDirection, WORD wButton, BYTE bUnlock) {
  CProjekt* pProjekt = group.GetProjekt();
  CBefPara* pAction = group.AddAction();
  pAction->m_variable = CProjektVariable(pProjekt, DEMO_BREAKER_VARIABLE_ID, nullptr);
  pAction->m_byType = byType;
  pAction->m_byDirection = byDirection;
  pAction->m_wButtonId = wButton;
  pAction->m_bTwoLevel = 0;
  CVerBed* pCondition = pAction->AddCondition();
  pCondition->SetFormula(u"X01.00");
  pCondition->m_strText = u"SimBit is 1";
  pCondition->m_bUnlock = bUnlock;
  return pAction;
}

void AddBreakerGroup(CVerriegVerw& list) {
  CProjekt* pProjekt = list.GetProjekt();
  auto* pGroup = new CVerrieg(pProjekt, FALSE);
  pGroup->SetName(u"SimBreaker");
  pGroup->m_response = CProjektVariable(pProjekt, DEMO_BREAKER_VARIABLE_ID, nullptr);
  pGroup->m_strPicture = DEMO_COMMAND_SCREEN;
  pGroup->AddVariable()->m_link = CProjektVariable(pProjekt, 3, nullptr);
  AddInterlockedAction(*pGroup, BEF_DOUBLE, BEF_DIR_ON, DEMO_BREAKER_ON_BUTTON, 1);
  AddInterlockedAction(*pGroup, BEF_SETPOINT, BEF_DIR_NONE, DEMO_BREAKER_ON_BUTTON + 1, 0);
  // The snapshot of SimBit takes what the conditions read of it.
  pGroup->PrepareSnapshots();
  if (!list.AddCommandGroup(DEMO_BREAKER_VARIABLE_ID, pGroup)) delete pGroup;
}

// ---- the command-input screen ----

void CommandScreenContent(CBildDoc& doc) {
  constexpr DWORD kButton = WS_VISIBLE | BS_PUSHBUTTON;
  const struct {
    DWORD dwId;
    CRect rect;
  } fields[] = {{PWRMDI_ID_RESPONSE_NAME, {10, 10, 190, 32}},  {PWRMDI_ID_RESPONSE_VALUE, {200, 10, 390, 32}},
                {PWRMDI_ID_RESPONSE_TEXT, {10, 38, 390, 60}},  {PWRMDI_ID_INTERLOCKING, {10, 112, 390, 134}},
                {PWRMDI_ID_ACTION_TEXT, {10, 140, 390, 162}}};
  for (const auto& field : fields) AddDemoControl(doc, field.dwId, field.rect, ELEFENST_STATIC, WS_VISIBLE);
  const struct {
    DWORD dwId;
    CRect rect;
    const char16_t* pszLabel;
  } buttons[] = {{DEMO_BREAKER_ON_BUTTON, {10, 70, 130, 100}, u"On"},
                 {PWRMDI_ID_UNLOCK, {10, 176, 120, 206}, u"Unlock"},
                 {PWRMDI_ID_EXECUTE, {130, 176, 240, 206}, u"Execute"},
                 {PWRMDI_ID_CANCEL, {250, 176, 360, 206}, u"Cancel"},
                 {PWRMDI_ID_CLOSE, {250, 220, 360, 250}, u"Close"}};
  for (const auto& button : buttons)
    AddDemoControl(doc, button.dwId, button.rect, ELEFENST_BUTTON, kButton, button.pszLabel);
}

// The switch shows the command-input screen on SimBreaker, at its start.
void AddOpenCommands(CFktListe& list) {
  auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_COMMANDS, u"OpenBreakerCommands");
  if (pOpen == nullptr) return;
  pOpen->GetBildumschaltung().SetPicture(DEMO_COMMAND_SCREEN);
  pOpen->GetBildumschaltung().SetWndType(BILD_TYPE_POWERMDI);
  if (!pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(CPowerFilter))) return;
  CProjekt* pProjekt = list.GetProjekt();
  const CPowerFilter wanted(pProjekt, CProjektVariable(pProjekt, DEMO_BREAKER_VARIABLE_ID, nullptr),
                            POWERMDI_MODE_START, CProjektVariable(pProjekt), POWERFILTER_NO_COMMAND, 0);
  pOpen->GetFilter()->Assign(&wanted);
}

// ---- the start screen ----

// The breaker's switch: "Open" on red, "Closed" on green; a click toggles SimBreaker.
void AddBreakerSwitch(CBildDoc& doc) {
  auto* pSwitch = new CEleMult;
  pSwitch->m_rect = DEMO_BREAKER_SWITCH_RECT;
  pSwitch->m_wOperationMode = 1;
  pSwitch->m_wFlags = ELEMULT_TEXT_MODE | ELEMULT_STATE_BACKGROUND;
  auto* pState = new CDynEleVarMulti;
  pState->CopyFrom(CDynEleVar(nullptr, DEMO_BREAKER_VARIABLE_ID, nullptr));
  pState->m_strStateTextLow = u"Open";
  pState->m_strStateTextHigh = u"Closed";
  pState->m_bkColorLow = RGB(200, 0, 0);
  pState->m_bkColorHigh = RGB(0, 160, 0);
  pState->m_colorLow = pState->m_colorHigh = RGB(255, 255, 255);
  pSwitch->GetLinks().Add(pState);
  doc.m_EleList.AddTail(pSwitch);
}

// The line behind the breaker, coloured by its topology node "Line1".
void AddLine(CBildDoc& doc) {
  auto* pLine = new CEleLinie;
  pLine->m_attr.SetKind(kLineKind);
  pLine->m_attr.SetForeColor(DEMO_LINE_COLOR);
  pLine->m_attr.SetFillStyle(VECT_FILL_SOLID);
  pLine->m_attr.SetLineWidth(4);
  pLine->m_backColor2 = DEMO_LINE_COLOR;
  pLine->m_rect = DEMO_LINE_RECT;
  pLine->m_startPoint = CPoint(DEMO_LINE_RECT.left, DEMO_LINE_RECT.CenterPoint().y);
  pLine->m_endPoint = CPoint(DEMO_LINE_RECT.right, DEMO_LINE_RECT.CenterPoint().y);
  pLine->m_bTopology = 1;
  pLine->m_strTopologyName = DEMO_LINE_NAME;
  doc.m_EleList.AddTail(pLine);
}

// ---- the line colouring ----

CALCEdge* AddEdge(CALCEngine& engine, LONG nType, DWORD dwNode1, DWORD dwNode2, DWORD dwVariable) {
  auto* pEdge = new CALCEdge(engine.GetProjekt());
  pEdge->m_dwId = static_cast<DWORD>(engine.GetEdges().GetCount() + 1);
  pEdge->m_nType = nType;
  pEdge->m_dwNode1 = dwNode1;
  pEdge->m_dwNode2 = dwNode2;
  pEdge->m_variable = CProjektVariable(engine.GetProjekt(), dwVariable, nullptr);
  engine.GetEdges().AddTail(pEdge);
  return pEdge;
}

void AddTopology(CALCEngine& engine) {
  for (DWORD dwId : {kBusNode, kLineNode}) {
    auto* pNode = new CALCNode(engine.GetProjekt());
    pNode->SetId(dwId);
    if (dwId == kLineNode) pNode->AddElement(u"Start", 0, DEMO_LINE_NAME);
    engine.GetNodes().AddTail(pNode);
  }
  AddEdge(engine, tpALCTypeSource, kBusNode, 0, DEMO_FEED_VARIABLE_ID)->m_nSourceID = DEMO_FEED_SOURCE;
  AddEdge(engine, tpALCTypeSwitch, kBusNode, kLineNode, DEMO_BREAKER_VARIABLE_ID);
}

// The ALC table: the fixed sources with their defaults, then "Feed" in red.
void AddSourceTable(CDemoProject& demo) {
  CALCSettings settings(nullptr);
  settings.AddDefaults();
  settings.m_names.Add(u"Feed");
  settings.m_colours.Add(DEMO_FEED_COLOR);
  settings.m_backgrounds.Add(DEMO_FEED_COLOR);
  settings.m_priorities.Add(static_cast<DWORD>(DEMO_FEED_SOURCE));
  CString number;
  number.Format(u"%d", static_cast<int>(settings.m_names.GetSize()));
  demo.settings.emplace_back(u"ALC", u"SOURCE_CNT", number);
  for (INT_PTR i = 0; i < settings.m_names.GetSize(); ++i) {
    CString key, value;
    key.Format(u"SOURCE_NAME%d", static_cast<int>(i));
    demo.settings.emplace_back(u"ALC", key, settings.m_names[i]);
    const struct {
      const char16_t* pszKey;
      DWORD dwValue;
    } numbers[] = {{u"SOURCE_COLOUR%d", settings.m_colours[i]},
                   {u"SOURCE_BACKGROUND%d", settings.m_backgrounds[i]},
                   {u"SOURCE_PRIORITY%d", settings.m_priorities[i]}};
    for (const auto& entry : numbers) {
      key.Format(entry.pszKey, static_cast<int>(i));
      value.Format(u"%u", entry.dwValue);
      demo.settings.emplace_back(u"ALC", key, value);
    }
  }
}

}  // namespace

void AddSwitchgearDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pBreaker,
                       const std::shared_ptr<CVariableBase>& pFeed) {
  pBreaker->SetFlag(VARPAR_IN_OUT, TRUE);
  pFeed->SetFlag(VARPAR_IN_OUT, TRUE);
  // Set values from elements enter events; those of "FeedCycle" enter none.
  pFeed->SetSetValueProtocol(kSetValuesLoggedFromElements);
  pBreaker->SetLocking(DEMO_BREAKER_VARIABLE_ID);
  demo.variables.push_back(pBreaker);
  demo.variables.push_back(pFeed);
  demo.interlockings = AddBreakerGroup;
  demo.lineColouring = AddTopology;
  AddSourceTable(demo);
  CDemoScreen screen{DEMO_COMMAND_SCREEN, u"Breaker commands", u"", kScreenNumber, u"_Popup"};
  screen.wType = BILD_TYPE_POWERMDI;
  screen.content = CommandScreenContent;
  demo.screens.push_back(screen);
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddOpenCommands(list);
    AddDemoDirectSetValue(list, DEMO_FKT_SET_FEED, u"SetSimFeed", DEMO_FEED_VARIABLE_ID, 1);
  };
  demo.timeFunctions = [timeFunctions = demo.timeFunctions](CZeitFktVerw& verw) {
    if (timeFunctions) timeFunctions(verw);
    AddDemoCycle(verw, DEMO_FEED_CYCLE_ID, u"FeedCycle", DEMO_FKT_SET_FEED, DEMO_FEED_CYCLE);
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_COMMANDS_BUTTON_RECT, u"Commands", DEMO_FKT_OPEN_COMMANDS);
    AddBreakerSwitch(doc);
    AddLine(doc);
  };
}

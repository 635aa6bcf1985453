/*
 * Assembles the demo project in memory and writes the settings entries that go with it.
 * MakeDemoProject fills one CDemoProject: screens, frames, drivers, types and variables go in at
 * once as data, while functions, recipes, menus, archives, users and the recipe group go in as
 * callbacks that do their work later, on the list or storage passed to them. The parts refer to
 * one another by number or name, so both ends of such a link must change together. Later steps
 * wrap the functions callback they find, take the start screen from the front of the screens and
 * pick variables by position, which makes the order of the calls matter.
 */
#include "demo/DemoProject.h"
#include "demo/ValuesScreen.h"

#include <filesystem>
#include <fstream>
#include <tuple>

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/InstrumentsScreen.h"
#include "demo/ListsScreens.h"
#include "demo/TrendScreen.h"
#include "demo/FilterScreens.h"
#include "demo/ReportTable.h"
#include "demo/RevisionScreen.h"
#include "demo/RecipeGroupScreen.h"
#include "demo/RecipeScreen.h"
#include "demo/SchedulerDemo.h"
#include "demo/SchedulerScreen.h"
#include "demo/ScriptDemo.h"
#include "demo/SwitchgearDemo.h"
#include "demo/StepChainScreen.h"
#include "platform/text.h"
#include "qvtools/AddressInfo.h"
#include "qvtools/DrvCfg.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/W.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/ReaMa/ReaMaMulti.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/MathVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/VynMenus/VynMenuStorage.h"
#include "vynor/vynFunctions/FktArchiv.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktBildVar.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktPasswort.h"
#include "vynor/vynFunctions/FktRezept.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/vynFunctions/FktVar.h"
#include "vynor/vynFunctions/FktVarZeit.h"
#include "vynor/vynFunctions/FktVerwaltung.h"
#include "vynor/vynFunctions/FktRezeptManager.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_FileStores.h"
#include "vynor/Zaehler/ZWRema.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/Zuweisung/Zuweisung.h"

namespace {

// The simulation driver's controller areas of the demo's variables: MERKER, whose read cells the
// driver's value engine moves, and HARDDISK, whose cells keep what is written.
constexpr WORD kMerker = 8;
constexpr WORD kHarddisk = 21;
// The system variable types of the running time in seconds and of the project's name.
constexpr WORD kSystemTypeUptime = 184;
constexpr WORD kSystemTypeProject = 3;
// The system variable types of the active user's name and identification.
constexpr WORD kSystemTypeUserName = 35;
constexpr WORD kSystemTypeUserId = 100;

// The simulation driver's configuration: its schema byte 1, then the framework's record.
class CSimConfiguration : public CDrvCfg {
 public:
  // The schema byte has to go out before the base class writes its record, because an archive is
  // read back in the order in which it was written.
  void Serialize(CArchive& ar) override {
    ar << BYTE{1};
    CDrvCfg::Serialize(ar);
  }
};

// The stored configuration the plug-in receives.
std::vector<BYTE> SimConfiguration() {
  CSimConfiguration cfg;
  QV_CMemFile file(1024);
  CDrvCfg::Store(file, cfg, DRVCFG_DATE_ALL);
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  // The read has to start at the first byte, wherever Store left the position. The vector already
  // has the file's length, and an empty file skips the read and gives an empty configuration.
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Builds a variable of the simulation driver without a project. Leaving out wArea puts it in
// MERKER, where the driver moves the value; variables that must keep what is written pass
// kHarddisk. The wBit argument also carries a string's length: SimClock passes 20 there for its 20
// bytes. The variable is not writable yet, so callers that need this set VARPAR_IN_OUT on the
// result.
std::shared_ptr<CVariableBase> SimVariable(DWORD dwId, LPCWSTR pszName, CSimpleType* pType, DWORD dwOffset,
                                           WORD wBit, WORD wArea = kMerker) {
  auto pVariable = std::make_shared<CVariableRT>(nullptr, dwId, pType, DEMO_SIM_DRIVER_ID, wArea);
  pVariable->SetName(pszName);
  const CAddressInfo address(0, 0, dwOffset, wBit, nullptr);
  pVariable->SetAddressInfo(&address);
  return pVariable;
}

// SimCounterChange: a difference on SimCounter, sampled each second into a ring of 5 samples.
std::shared_ptr<CVariableBase> CounterChangeVariable() {
  // No simple type is passed, so the data type is set by hand below; the difference is kept as
  // LREAL although its source is a WORD counter.
  auto pVariable = std::make_shared<CMathVariableRT>(nullptr, DEMO_COUNTER_CHANGE_VARIABLE_ID, nullptr,
                                                     DEMO_MATH_DRIVER_ID, 0);
  pVariable->SetName(u"SimCounterChange");
  pVariable->SetDataType(QV_TYPE_LREAL);
  CMathInfo& info = pVariable->GetMathInfo();
  info.SetType(MK_DIFFERENZ);
  info.GetIndexList().Add(0);
  // The source is linked by number: 2 is the id under which MakeDemoProject creates SimCounter,
  // and renumbering that variable would point the difference at another one.
  info.GetSourceVars().Add(new CProjektVariableProp(CProjektVariable(nullptr, 2, nullptr)));
  // The braces around the sample count make the compiler refuse a constant that does not fit into
  // one byte, instead of cutting it off silently.
  const BYTE record[] = {0, 0, 1, 0, BYTE{DEMO_COUNTER_CHANGE_SAMPLES}, 0, 0, 0};
  info.SetOwnedBuffer(record, sizeof(record));
  // The operation is given twice, as the type above and as the compiled word here, so a change to
  // another operation has to touch both.
  info.SetCompiledWord(MK_DIFFERENZ);
  return pVariable;
}

// The command is addressed to the simulation driver by its id, the same one its variables carry.
// If AddDemoFunction returns null, nothing is configured and the remaining functions are still
// added.
void AddDriverCommand(CFktListe& list, DWORD dwFktNr, LPCWSTR pszName, WORD wCommand) {
  if (auto* pCommand = AddDemoFunction<CFktVarTreiberCommand>(list, FKT_TYPE_TREIBER_COMMAND, dwFktNr, pszName)) {
    pCommand->GetCommand().SetDrvIndex(DEMO_SIM_DRIVER_ID);
    pCommand->GetCommand().SetCommand(wCommand);
  }
}

// The set value function that asks for SimSetpoint's value, and the screen switch that shows its
// keyboard screen with a filter on SimSetpoint.
void AddSetpointKeyboard(CFktListe& list) {
  // One link serves both functions, so the value that is asked for and the value the keyboard
  // edits are the same variable.
  const CProjektVariable setpoint(list.GetProjekt(), DEMO_SETPOINT_VARIABLE_ID, nullptr);
  if (auto* pAsk = AddDemoFunction<CFktVarSollwert>(list, FKT_TYPE_SOLLWERT, DEMO_FKT_ASK_SETPOINT, u"AskSimSetpoint")) {
    CFktSwNeu& setValue = pAsk->GetSetValue();
    setValue.GetVariableLink() = setpoint;
    // The same limit is set in three places: here, in the keyboard filter below and as the
    // variable's own maximum in AddSetValueDemo. All three take DEMO_SETPOINT_MAX, so that the
    // input accepts what the variable can hold.
    setValue.SetMaximum(DEMO_SETPOINT_MAX);
  }
  auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_SETPOINT_KEYBOARD, u"OpenSetpointKeyboard");
  // The filter must exist before it can be filled. If it cannot be created, the step ends here and
  // the function is left without a screen and without the keyboard window type.
  if (pOpen == nullptr || !pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(QV_CKeyboardFilter))) return;
  pOpen->GetBildumschaltung().SetPicture(DEMO_KEYBOARD_SCREEN);
  pOpen->GetBildumschaltung().SetWndType(BILD_TYPE_KEYBOARD);
  // The cast is unchecked and holds because CreateFilter was given exactly this class a few lines
  // above; another filter class there needs another type here.
  auto* pFilter = static_cast<QV_CKeyboardFilter*>(pOpen->GetFilter());
  pFilter->m_Variable = setpoint;
  pFilter->m_strText = u"0";
  pFilter->m_dMax = DEMO_SETPOINT_MAX;
}

// The screen switch that shows "Instruments" in its frame.
void AddOpenInstruments(CFktListe& list) {
  // The screen is named, not pointed to, so the function can be set up without the screen being at
  // hand; the name has to equal that of the screen AddInstrumentsScreen is there for.
  if (auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_INSTRUMENTS, u"OpenInstruments"))
    pOpen->GetBildumschaltung().SetPicture(DEMO_INSTRUMENTS_SCREEN);
}

// The recipe "Setpoint" written directly, and exported under its own name.
void AddRecipeFunctions(CFktListe& list) {
  // Both functions find the recipe by its name, which has to be the one demo.recipes gives it in
  // AddSetValueDemo.
  if (auto* pWrite = AddDemoFunction<CFktRezept>(list, FKT_TYPE_RECIPE_DIRECT, DEMO_FKT_WRITE_SETPOINT_RECIPE,
                                                 u"WriteSetpointRecipe"))
    pWrite->SetRecipeName(DEMO_SETPOINT_RECIPE);
  if (auto* pExport = AddDemoFunction<CFktRezeptStd>(list, FKT_TYPE_RECIPE_STANDARD, DEMO_FKT_EXPORT_SETPOINT_RECIPE,
                                                     u"ExportSetpointRecipe")) {
    CRezeptFilterEx& parameters = pExport->GetFilter();
    parameters.SetType(REZEPT_FILTER_EXPORT);
    parameters.SetSourceRecipe(DEMO_SETPOINT_RECIPE);
    // REZEPT_FILE_GIVEN goes together with the file name set next: the recipe's name is used a
    // second time, now as the name of the export file.
    parameters.SetFileNameType(REZEPT_FILE_GIVEN);
    parameters.SetFileName(DEMO_SETPOINT_RECIPE);
  }
}

// SimSetpoint (INTEGER 0 to 100, HARDDISK 40, writable), the recipe "Setpoint", the function that
// writes the set value to it without asking and waits for the driver's acknowledgement, and the
// driver commands that start and stop "SIM".
void AddSetValueDemo(CDemoProject& demo, CSimpleType* pInteger) {
  // Offset 40 lies in HARDDISK, so a set value stays until the next write. In MERKER the driver's
  // ramp would move the cell away from it.
  auto pSetpoint = SimVariable(DEMO_SETPOINT_VARIABLE_ID, u"SimSetpoint", pInteger, 40, 0, kHarddisk);
  pSetpoint->SetFlag(VARPAR_IN_OUT, TRUE);
  pSetpoint->SetRangeMax(DEMO_SETPOINT_MAX);
  pSetpoint->SetSignalMax(DEMO_SETPOINT_MAX);
  demo.variables.push_back(pSetpoint);
  demo.variables.push_back(
      MakeDemoSystemVariable(DEMO_RECIPE_STATUS_VARIABLE_ID, u"SysRecipeStatus", 89, QV_TYPE_UDINT));
  demo.variables.push_back(MakeDemoSystemVariable(DEMO_RECIPE_NAME_VARIABLE_ID, u"SysRecipeName", 90, QV_TYPE_STRING));
  // Runs later, when the recipe management is passed in, and therefore links the variable by id.
  // The value is put into the recipe and the recipe into the management by raw pointer; nothing
  // here deletes them afterwards.
  demo.recipes = [](CRezepturVerw& verw) {
    auto* pRecipe = new CRezeptur(verw.GetProjekt(), DEMO_SETPOINT_RECIPE);
    pRecipe->SetSyncWrite(TRUE);
    auto* pValue = new CRezeptSW;
    pValue->SetProjekt(verw.GetProjekt());
    pValue->SetLink(CProjektVariable(verw.GetProjekt(), DEMO_SETPOINT_VARIABLE_ID, nullptr));
    pValue->SetType(QV_TYPE_INT);
    // The raw value is stored with the type INT set just before, which matches the INTEGER type
    // SimSetpoint is created with.
    pValue->SetRawValue(DEMO_SETPOINT_RECIPE_VALUE);
    pRecipe->AddValue(pValue, FALSE);
    verw.AddRecipe(pRecipe);
  };
  // A plain assignment, unlike the later steps, which wrap the callback they find. This step
  // therefore has to run before them: called after AddClockDemo, it would drop "WriteClock" and
  // "FuncsOff".
  demo.functions = [](CFktListe& list) {
    AddDemoDirectSetValue(list, DEMO_FKT_SETPOINT, u"SetSimSetpoint", DEMO_SETPOINT_VARIABLE_ID, DEMO_SETPOINT_VALUE,
                          FKTSW_WRITE_SYNC);
    AddSetpointKeyboard(list);
    AddOpenInstruments(list);
    AddDriverCommand(list, DEMO_FKT_SIM_START, u"StartSim", DEMO_COMMAND_START);
    AddDriverCommand(list, DEMO_FKT_SIM_STOP, u"StopSim", DEMO_COMMAND_STOP);
    AddRecipeFunctions(list);
  };
}

// SimClock (STRING of 20 bytes, HARDDISK 200, writable), "WriteClock", which writes the time into it, and
// "FuncsOff", which switches the limit functions off.
void AddClockDemo(CDemoProject& demo, CSimpleType* pString) {
  // The 20 takes the place of the bit number and is the string's length in bytes.
  auto pClock = SimVariable(DEMO_CLOCK_VARIABLE_ID, u"SimClock", pString, 200, 20, kHarddisk);
  pClock->SetDataType(QV_TYPE_STRING);
  pClock->SetFlag(VARPAR_IN_OUT, TRUE);
  demo.variables.push_back(pClock);
  // The earlier callback is copied into the new one before the assignment replaces it, so the two
  // form a chain that runs oldest first: the set value functions, then "WriteClock", then
  // "FuncsOff". Capturing demo by reference instead would make the callback call itself. The test
  // for an empty callback lets this step work even when no functions were set before.
  demo.functions = [previous = demo.functions](CFktListe& list) {
    if (previous) previous(list);
    if (auto* pWrite = AddDemoFunction<CFktVarZeit>(list, FKT_TYPE_WRITE_TIME, DEMO_FKT_WRITE_CLOCK, u"WriteClock"))
      pWrite->GetZeit().GetVariableLink() = CProjektVariable(list.GetProjekt(), DEMO_CLOCK_VARIABLE_ID, nullptr);
    AddDemoFunction<CFktVerwaltung>(list, FKT_TYPE_FUNCTIONS_OFF, DEMO_FKT_FUNCTIONS_OFF, u"FuncsOff");
  };
}

// SimBitCopy and the allocation that copies SimBit into it on every change; the time function
// that runs "SetSimSetpoint" on a 10 s grid from a start long past.
void AddAllocationAndTimeFunctionDemo(CDemoProject& demo, CSimpleType* pBit) {
  auto pCopy = SimVariable(DEMO_BITCOPY_VARIABLE_ID, u"SimBitCopy", pBit, 50, 0, kHarddisk);
  pCopy->SetFlag(VARPAR_IN_OUT, TRUE);
  demo.variables.push_back(pCopy);
  // The entry is named twice, once through the list and once on itself; keep both texts the same.
  demo.allocations = [](CZuweisListe& list) {
    CZuweisSW* pEntry = list.Create();
    list.Rename(pEntry, u"CopySimBit");
    pEntry->SetName(u"CopySimBit");
    // 3 is the id MakeDemoProject gives SimBit. Source and target are links by number, so the
    // callback needs no pointers to the variables.
    const CProjektVariable source(list.GetProjekt(), 3, nullptr);
    const CProjektVariable target(list.GetProjekt(), DEMO_BITCOPY_VARIABLE_ID, nullptr);
    pEntry->SetSource(&source);
    pEntry->SetTarget(&target);
  };
  // The cycle starts its function by number. DEMO_FKT_SETPOINT is registered by the functions
  // callback from AddSetValueDemo, and without that entry the cycle would have nothing to run.
  demo.timeFunctions = [](CZeitFktVerw& verw) {
    AddDemoCycle(verw, DEMO_SETPOINT_CYCLE_ID, u"SetpointCycle", DEMO_FKT_SETPOINT, DEMO_SETPOINT_CYCLE);
  };
}

// The counter group on SimCounter, its query and window variables; the query times fall on the
// multiples of the cycle.
void AddCounterGroupDemo(CDemoProject& demo, CVariableRT& counter, CSimpleType* pBit) {
  // This number is the link between the variable and its group: the callback below gives the new
  // group the same DEMO_COUNTER_GROUP as m_dwNumber. If the two differ, SimCounter refers to a
  // group that does not exist here.
  counter.SetCounterGroup(DEMO_COUNTER_GROUP);
  counter.SetMaxGradient(1000);
  for (auto [dwId, pszName, dwOffset] : {std::tuple{DEMO_COUNTER_QUERY_VARIABLE_ID, u"SimCounterQuery", 60u},
                                         std::tuple{DEMO_COUNTER_WINDOW_VARIABLE_ID, u"SimCounterWindow", 61u}}) {
    // Both bits are in HARDDISK and writable, since the query and the window are signalled by
    // writing them; in MERKER the driver would change them by itself.
    auto pVariable = SimVariable(dwId, pszName, pBit, dwOffset, 0, kHarddisk);
    pVariable->SetFlag(VARPAR_IN_OUT, TRUE);
    demo.variables.push_back(pVariable);
  }
  demo.counterGroups = [](CZWRemaMap& groups) {
    auto* pGroup = new CZWRema(groups.GetProjekt());
    CZwRemaData& data = pGroup->GetData();
    data.m_strName = u"SimCounterGroup";
    data.m_dwNumber = DEMO_COUNTER_GROUP;
    data.m_dwCycleTime = DEMO_COUNTER_CYCLE;
    data.m_dwTimeout = DEMO_COUNTER_WINDOW;
    // With an offset of 0 the query times are not shifted against the cycle, which is what puts
    // them on its multiples.
    data.m_dwOffset = 0;
    data.m_bInputAbs = TRUE;
    data.m_dwMaxCount = 1000;
    data.m_QueryPV = CProjektVariable(groups.GetProjekt(), DEMO_COUNTER_QUERY_VARIABLE_ID, nullptr);
    data.m_TriggerPV = CProjektVariable(groups.GetProjekt(), DEMO_COUNTER_WINDOW_VARIABLE_ID, nullptr);
    groups.AddGroup(pGroup);
  };
}

// Makes an entry for either of the two alarm lists, since groups and classes share one type and
// differ in m_dwTyp alone. The caller gets a raw pointer and hands it on to the list's SetAt.
CGruppe* DemoGroup(LPCWSTR pszName, BOOL bClass) {
  auto* pGroup = new CGruppe(nullptr);
  pGroup->m_strName = pszName;
  pGroup->m_dwTyp = bClass ? GRUPPE_TYP_KLASSE : 0;
  return pGroup;
}

// SimRamp's maximum limit: an alarm of group 1 and class 1 to acknowledge, printed online, with
// an event, and the alarm configuration that names them, with the area of the plant that SimRamp
// belongs to; both modules keep daily files and write their ring files on every change, and an
// acknowledgement enters an event.
void AddDemoAlarm(CDemoProject& demo, CVariableRT& ramp) {
  // The limit is made for this one variable, from its id and its address, and AddLimit then hands
  // it over to the variable; no separate list of limits is kept in the project.
  auto* pLimit = new CVarGrenze(nullptr, ramp.GetId(), &ramp, 0);
  pLimit->SetActive(TRUE);
  pLimit->SetIsMax(TRUE);
  pLimit->SetLimitValue(DEMO_RAMP_LIMIT);
  pLimit->SetColor(DEMO_RAMP_LIMIT_COLOR);
  pLimit->SetAlarm(TRUE);
  pLimit->SetCel(TRUE);
  pLimit->SetAlarmAcknowledge(TRUE);
  pLimit->SetPrint(TRUE);
  // Group and class are plain numbers here. They get their meaning from the SetAt calls below,
  // which place "Ramp" and "Alarm" under the same two constants; a limit with another number would
  // have no matching entry in these lists. The area works the same way through SetAlarmDomain.
  pLimit->SetGroup(DEMO_ALARM_GROUP);
  pLimit->SetClass(DEMO_ALARM_CLASS);
  pLimit->SetText(DEMO_RAMP_LIMIT_TEXT);
  ramp.AddLimit(pLimit);
  ramp.SetAlarmDomain(DEMO_ALARM_AREA);
  demo.alarmClasses = std::make_shared<CGruppenListe>(nullptr, 2);
  demo.alarmClasses->SetAt(DEMO_ALARM_CLASS, u"Alarm", DemoGroup(u"Alarm", TRUE));
  demo.alarmGroups = std::make_shared<CGruppenListe>(nullptr, 1);
  demo.alarmGroups->SetAt(DEMO_ALARM_GROUP, u"Ramp", DemoGroup(u"Ramp", FALSE));
  demo.alarmAreas = std::make_shared<CBereichListe>(nullptr);
  auto* pArea = new CBereich(nullptr);
  pArea->m_strName = u"Plant";
  demo.alarmAreas->SetAt(DEMO_ALARM_AREA, pArea->m_strName, pArea);
  // The alarm list and the event list read the same two keys from sections of their own, so each
  // setting is entered once for "ALARM" and once for "BTB".
  for (LPCWSTR pszSection : {u"ALARM", u"BTB"}) {
    demo.settings.emplace_back(pszSection, u"SAVE_ONLY_STACK", u"0");
    demo.settings.emplace_back(pszSection, u"SAVE_BIN_ALWAYS", u"1");
  }
  demo.settings.emplace_back(u"ALARM", u"QUIT_IN_CEL", u"1");
}

// Adds the state first and returns it for completion: at the time of AddState it has its text,
// colour and status, and the callers fill in the value, mask or range afterwards through the
// pointer. The default status is ZUSTAND_CEL; the counter ranges and the project name pass 0 to do
// without it.
CReaZustand* DemoState(CReaMa& matrix, LPCWSTR pszText, DWORD dwColor, DWORD dwStatus = ZUSTAND_CEL) {
  auto* pState = new CReaZustand;
  pState->SetText(pszText);
  pState->SetColorValue(dwColor);
  pState->SetStatus(dwStatus);
  matrix.AddState(pState);
  return pState;
}

// Makes a matrix of the kind T and registers it under the id by which the variables refer to it.
// The result is null when the map refuses it, so each caller tests it before adding states.
template <class T>
T* DemoMatrix(CReaMap& map, DWORD dwId, LPCWSTR pszName) {
  auto* pMatrix = new T;
  pMatrix->SetId(dwId);
  pMatrix->SetName(pszName);
  // A refused matrix still belongs to this function and has to be deleted here. After a successful
  // Insert the map has it, and the pointer returned below is for filling it in, not for deleting.
  if (!map.Insert(pMatrix)) {
    delete pMatrix;
    return nullptr;
  }
  return pMatrix;
}

// Sets the matrix number and switches its use on; the two settings belong together. The number is
// enough because the matrices themselves are made later, by the demo.matrices callback.
void UseMatrix(CVariableBase& variable, DWORD dwRema) {
  variable.SetRema(dwRema);
  variable.SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
}

// Both states look at bit 0 alone, through the mask 1. "Off" sets no value to compare with and
// keeps the one a new CReaZustand has, while "On" asks for 1.
void AddBitStates(CReaMap& map) {
  auto* pBit = DemoMatrix<CReaMaBin>(map, DEMO_REMA_BIT, u"SimBitStates");
  if (pBit == nullptr) return;
  DemoState(*pBit, u"Off", RGB(255, 0, 0))->m_dwReaWertMaske = 1;
  CReaZustand* pOn = DemoState(*pBit, u"On", RGB(0, 255, 0));
  pOn->m_dwReaWert = 1;
  pOn->m_dwReaWertMaske = 1;
}

// The ranges join without a gap for whole numbers, which is what a WORD counter delivers: 299 ends
// "Low", 300 begins "Middle", 699 ends it, and 700 is the first value above 699 and so "High".
// "High" has a lower bound only, and the 0 in its last column just fills the row. When a bound
// moves, the neighbouring row has to move with it.
void AddCounterRanges(CReaMap& map) {
  auto* pCounter = DemoMatrix<CReaMaAna>(map, DEMO_REMA_COUNTER, u"CounterRange");
  if (pCounter == nullptr) return;
  const struct {
    LPCWSTR pszText;
    DWORD dwCheckArt;
    double dFrom, dTo;
  } ranges[] = {{u"Low", REA_CHECK_RANGE, 0, 299}, {u"Middle", REA_CHECK_RANGE, 300, 699}, {u"High", REA_CHECK_ABOVE, 699, 0}};
  for (const auto& range : ranges) {
    CReaZustand* pState = DemoState(*pCounter, range.pszText, RGB(0, 0, 255), 0);
    pState->m_dwCheckArt = range.dwCheckArt;
    pState->m_dReaAlarm = range.dFrom;
    pState->m_dReaAlarmBis = range.dTo;
  }
}

// The switch's feedback: value bits 0 and 1 go to status bits 32 and 33, whose pattern selects
// the state; the event text holds the state, the value and the chain text.
void AddSwitchFeedback(CReaMap& map) {
  // The extended status word starts at status bit 32, so its bit 0 is status bit 32 and its bit 1
  // is status bit 33. A switch value of 2 has value bit 1 set, which sets status bit 33, gives the
  // pattern 2 and selects "Closed".
  auto* pSwitch = DemoMatrix<CReaMaMultiBin>(map, DEMO_REMA_SWITCH, u"SwitchFeedback");
  if (pSwitch == nullptr) return;
  pSwitch->m_byBitCount = 2;
  pSwitch->m_valueBits[0] = 0;
  pSwitch->m_statusBits[0] = 32;
  pSwitch->m_valueBits[1] = 1;
  pSwitch->m_statusBits[1] = 33;
  // The leading 3 matches the three parts that follow it, and m_lengths has three entries other
  // than 0. Another part in the event text means changing the count, the layout and the lengths
  // together.
  pSwitch->m_layout = {3, MULTI_PART_STATE_TEXT, MULTI_PART_VALUE, MULTI_PART_CHAIN, 0, 0, 0};
  pSwitch->m_lengths = {20, 10, 20, 0, 0, 0, 0};
  const struct {
    LPCWSTR pszText;
    DWORD dwBits;
    DWORD dwColor;
  } states[] = {{u"Open", 1, RGB(0, 255, 0)},
                {u"Closed", 2, RGB(255, 0, 0)},
                {u"Intermediate", 0, RGB(255, 255, 0)},
                {u"Fault", 3, RGB(255, 0, 255)}};
  for (const auto& state : states) {
    CReaZustand* pState = DemoState(*pSwitch, state.pszText, state.dwColor);
    pState->m_dwReaStatusExt = state.dwBits;
    // The mask 3 compares both feedback bits in every state. The four rows cover the patterns 0 to
    // 3 once each, so any position of the two contacts finds exactly one state.
    pState->m_dwReaStatusMaskeExt = 3;
  }
  QV_MultiRemaKettZustand feedback;
  feedback.m_strChainText = u"feedback";
  pSwitch->m_chain.Add(feedback);
}

// The pattern "DE*" fits the name "DEMO" that MakeDemoProject gives the project and that
// SysProject shows. It needs m_bWildcards, as without it the star would be compared as an ordinary
// character.
void AddProjectName(CReaMap& map) {
  auto* pName = DemoMatrix<CReaMaString>(map, DEMO_REMA_PROJECT, u"ProjectName");
  if (pName == nullptr) return;
  CReaZustand* pDemo = DemoState(*pName, u"Demo project", RGB(0, 128, 0), 0);
  pDemo->m_dwCheckArt = REA_CHECK_EQUAL;
  pDemo->m_strReaStringValue = u"DE*";
  pDemo->m_bWildcards = TRUE;
}

// The shared reaction matrices and the variables that use them, SimSwitch among them.
void AddDemoMatrices(CDemoProject& demo, CSimpleType* pWord) {
  // Offset 50 is also SimBitCopy's, but that one lies in HARDDISK and this one in the default area
  // MERKER, so they are two different cells.
  auto pSwitch = SimVariable(DEMO_SWITCH_VARIABLE_ID, u"SimSwitch", pWord, 50, 0);
  demo.variables.push_back(pSwitch);
  // The loop sees the variables that are in the list at this moment, SimSwitch included because it
  // was added just above. A variable added to the project later gets no matrix here, even if its
  // name fits.
  for (const auto& pVariable : demo.variables) {
    const CString name = pVariable->GetName();
    if (name == u"SimBit") UseMatrix(*pVariable, DEMO_REMA_BIT);
    if (name == u"SimCounter") UseMatrix(*pVariable, DEMO_REMA_COUNTER);
    if (name == u"SimSwitch") UseMatrix(*pVariable, DEMO_REMA_SWITCH);
    if (name == u"SysProject") UseMatrix(*pVariable, DEMO_REMA_PROJECT);
  }
  demo.matrices = [](CReaMap& map) {
    AddBitStates(map);
    AddCounterRanges(map);
    AddSwitchFeedback(map);
    AddProjectName(map);
  };
}

// dwLevels is a bit mask. Of the two values used below, 0x0000000E sets bits 1 to 3 and 0x000003FE
// sets bits 1 to 9, so "Engineers" have everything "Operators" have and more.
CUserGroupPtr DemoUserGroup(LPCWSTR pszName, DWORD dwLevels) {
  auto pGroup = NewUserGroup(nullptr);
  pGroup->SetName(pszName);
  pGroup->SetRights(0, dwLevels);
  return pGroup;
}

// The user joins a group by name, not by pointer. The text passed as pszGroup has to be spelled as
// in the matching DemoUserGroup call, or the user names a group that is not there.
CUserPtr DemoUser(LPCWSTR pszId, LPCWSTR pszName, LPCWSTR pszPassword, LPCWSTR pszGroup, BOOL bAdmin) {
  auto pUser = NewUser(nullptr);
  pUser->SetName(pszName);
  pUser->SetIdentification(pszId);
  pUser->SetPassword(pszPassword, TRUE);
  pUser->SetAdmin(bAdmin);
  CStringList groups;
  groups.AddTail(pszGroup);
  pUser->SetGroups(groups);
  return pUser;
}

// The users in "password.cmp", the padlock of the elements that the active user may not
// operate, and the levels of the screen catalogue (1) and of deleting alarms (3).
void AddDemoUsers(CDemoProject& demo) {
  // The groups go in before the users that name them. Everything is built when the callback runs,
  // so the project description itself holds no user objects.
  demo.users = [](CUserListeContent& content) {
    content.groups.push_back(DemoUserGroup(u"Operators", 0x0000000E));
    content.groups.push_back(DemoUserGroup(u"Engineers", 0x000003FE));
    content.users.push_back(DemoUser(DEMO_OPERATOR_ID, u"Operator", DEMO_OPERATOR_PASSWORD, u"Operators", FALSE));
    content.users.push_back(DemoUser(DEMO_ADMIN_ID, u"Administrator", DEMO_ADMIN_PASSWORD, u"Engineers", TRUE));
    content.SetActionLevel(USER_ACTION_SCREEN_SELECT, 1);
    content.SetActionLevel(USER_ACTION_DELETE_ALARM, 3);
  };
  demo.settings.emplace_back(u"PASSWORD", u"DISPLAY_LOCK_STATE", u"1");
}

// "archiv.cmp": the cyclic archive "SR" records SimRamp every second; it starts by itself and
// closes its file every hour on the hour, with replacement files for hours the runtime missed.
// SimRamp also keeps a value history of its last hour, a value every second.
void AddDemoArchive(CDemoProject& demo) {
  // Relies on SimRamp being the first variable of the project; the archive below finds the same
  // variable by its id 1. At one value a second, an hour is 3600 seconds and 3600 values alike, so
  // the archive period can serve as the history's size. With another update time the two numbers
  // would part.
  demo.variables[0]->SetHDUpdate(1.0f);
  demo.variables[0]->SetHDSize(DEMO_ARCHIVE_PERIOD);
  demo.archives = [](CArchivVerw& verw, CProjekt& projekt) {
    auto* pArchiv = new QV_CArchiv(&projekt);
    // The short name is the key: AddArchiveExportButton puts the same constant into its export
    // filter to find this archive.
    pArchiv->m_strShortName = DEMO_ARCHIVE_NAME;
    pArchiv->m_strLongName = u"SimRamp every second";
    pArchiv->m_nCyclic = 0x01;
    pArchiv->m_dwTimeGap = 1;
    pArchiv->m_dwCycle = DEMO_ARCHIVE_PERIOD;
    pArchiv->m_dwCycleStart = 0;
    pArchiv->m_nModus = 0x03;
    pArchiv->SetFlags(0x10);
    auto* pRamp = new QV_CVarArv(&projekt);
    pRamp->m_Variable = CProjektVariable(&projekt, 1, nullptr);
    pArchiv->AddTail(pRamp);
    verw.AddArchiv(pArchiv);
  };
}

// The start screen's button that exports the archive "SR" as text (CSV), every record.
void AddArchiveExportButton(CDemoProject& demo) {
  // Wraps the functions callback in the same way as AddClockDemo, and the start screen's content
  // below likewise, so that both keep what earlier steps put there.
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    auto* pExport = AddDemoFunction<CFktArchivExport>(list, FKT_TYPE_EXPORT_ARCHIVE, DEMO_FKT_EXPORT_ARCHIVE,
                                                      u"ExportArchive");
    if (pExport == nullptr) return;
    QV_CArchivExportFilter& filter = pExport->GetFilter();
    filter.m_strArvName = DEMO_ARCHIVE_NAME;
    filter.m_strName = DEMO_ARCHIVE_EXPORT_NAME;
    filter.m_strFormat = u"DZW";
    // Without a time format the filter does not narrow the export to a period, which is why every
    // record is written.
    filter.m_TimeFilter.m_wTimeFormat = QV_CZeitFilter::kNone;
  };
  // The start screen is taken as the first of demo.screens. New screens must therefore be appended
  // at the end, or the button would land on another screen.
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_EXPORT_ARCHIVE_BUTTON_RECT, u"Export archive", DEMO_FKT_EXPORT_ARCHIVE);
  };
}

// Adds an item at the top level when dwParent is MENU_ITEM_NONE, otherwise below the item with
// that id. A parent must therefore be in the storage before its children, which are added with the
// id read from it. If the storage refuses the item, it is deleted here and null is returned; after
// success the storage has it and the pointer serves to finish its settings.
CVynMenuItemBase* AddMenuItem(CVynMenuStorage& storage, CVynMenu& menu, DWORD dwParent, LPCWSTR pszCaption,
                              SHORT nType) {
  auto* pItem = new CVynMenuItemBase(menu.GetOwnerProjekt());
  pItem->SetCaption(pszCaption);
  pItem->SetType(nType);
  const BOOL bAdded = dwParent == MENU_ITEM_NONE ? storage.AddItemToMenu(MENU_ITEM_NONE, menu.GetID(), pItem)
                                                 : storage.AddSubItemToMenu(MENU_ITEM_NONE, menu.GetID(), dwParent, pItem);
  if (!bAdded) {
    delete pItem;
    return nullptr;
  }
  return pItem;
}

void AddMainMenu(CVynMenuStorage& storage, CProjekt& projekt) {
  auto* pMenu = new CVynMenu(&projekt);
  pMenu->SetName(DEMO_MAIN_MENU);
  pMenu->SetPulldown(TRUE);
  pMenu->SetBackColor(RGB(0, 64, 128));
  pMenu->SetTextColor(RGB(255, 255, 255));
  // The menu has to be in the storage before its items, because they are added through its id. A
  // refused menu still belongs to this function and is deleted, and no items follow.
  if (!storage.AddMenu(pMenu, TRUE)) {
    delete pMenu;
    return;
  }
  // This helper and the next accept null, so they can wrap an AddMenuItem call directly: a refused
  // item is skipped and the rest of the menu is still built.
  auto function = [&](CVynMenuItemBase* pItem, DWORD dwFktNr) {
    if (pItem != nullptr) pItem->GetFunction().SetFktNr(dwFktNr);
  };
  // bStep decides how dValue is used. FALSE writes it as it stands; TRUE applies it to the current
  // value, so "Set point +10" turns 42 into 52.
  auto setpoint = [&](CVynMenuItemBase* pItem, double dValue, BOOL bStep) {
    if (pItem == nullptr) return;
    pItem->GetVariable().SetId(DEMO_SETPOINT_VARIABLE_ID);
    pItem->SetSetValue(dValue);
    pItem->SetUseCurValue(bStep);
  };
  if (CVynMenuItemBase* pScreens = AddMenuItem(storage, *pMenu, MENU_ITEM_NONE, u"&Screens", MENU_ACTION_NONE)) {
    pScreens->SetPopup(TRUE);
    function(AddMenuItem(storage, *pMenu, pScreens->GetID(), u"Start", MENU_ACTION_FUNCTION), DEMO_FKT_OPEN_START);
    function(AddMenuItem(storage, *pMenu, pScreens->GetID(), u"Information", MENU_ACTION_FUNCTION),
             DEMO_FKT_OPEN_INFO);
  }
  if (CVynMenuItemBase* pSim = AddMenuItem(storage, *pMenu, MENU_ITEM_NONE, u"S&imulation", MENU_ACTION_NONE)) {
    pSim->SetPopup(TRUE);
    const DWORD dwSim = pSim->GetID();
    function(AddMenuItem(storage, *pMenu, dwSim, u"Start simulation", MENU_ACTION_FUNCTION), DEMO_FKT_SIM_START);
    function(AddMenuItem(storage, *pMenu, dwSim, u"Stop simulation", MENU_ACTION_FUNCTION), DEMO_FKT_SIM_STOP);
    // The label spells out the 42 while the value comes from DEMO_SETPOINT_VALUE, so changing the
    // constant means changing this text too.
    setpoint(AddMenuItem(storage, *pMenu, dwSim, u"Set point 42", MENU_ACTION_SET_VALUE), DEMO_SETPOINT_VALUE, FALSE);
    if (CVynMenuItemBase* pLine = AddMenuItem(storage, *pMenu, dwSim, u"", MENU_ACTION_NONE)) pLine->SetSeparator(TRUE);
    setpoint(AddMenuItem(storage, *pMenu, dwSim, u"Set point +10", MENU_ACTION_SET_VALUE), 10, TRUE);
  }
}

void AddContextMenu(CVynMenuStorage& storage, CProjekt& projekt) {
  auto* pMenu = new CVynMenu(&projekt);
  pMenu->SetName(DEMO_CONTEXT_MENU);
  if (!storage.AddMenu(pMenu, TRUE)) {
    delete pMenu;
    return;
  }
  // No variable id is set, unlike in the main menu: the item takes its variable from the element
  // the menu belongs to, so one menu can serve several elements.
  if (CVynMenuItemBase* pToggle = AddMenuItem(storage, *pMenu, MENU_ITEM_NONE, u"Toggle", MENU_ACTION_SET_VALUE)) {
    pToggle->SetVarFromElement(TRUE);
    pToggle->SetSetValue(3);
  }
  AddMenuItem(storage, *pMenu, MENU_ITEM_NONE, u"Acknowledge", MENU_ACTION_ACK_BLINKING);
}

// The menus, the screen switches of the main menu and the function that shows it.
void AddMenuDemo(CDemoProject& demo) {
  // The main menu is built under DEMO_MAIN_MENU, and "ShowDemoMenu" below looks for that name. The
  // menus and the function are made in separate callbacks and meet only through it.
  demo.menus = [](CVynMenuStorage& storage, CProjekt& projekt) {
    AddMainMenu(storage, projekt);
    AddContextMenu(storage, projekt);
  };
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    if (auto* pStart = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_START, u"OpenStart"))
      pStart->GetBildumschaltung().SetPicture(u"Start");
    if (auto* pInfo = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_INFO, u"OpenInfo"))
      pInfo->GetBildumschaltung().SetPicture(u"Info");
    if (auto* pMenu = AddDemoFunction<CFktBildMenu>(list, FKT_TYPE_SHOW_MENU, DEMO_FKT_SHOW_MENU, u"ShowDemoMenu"))
      pMenu->SetMenuName(DEMO_MAIN_MENU);
  };
  // The keyboard screen is looked up by name among the screens present now, so it has to be added
  // before this step; if it is missing, the loop changes nothing and the menu has no screen that
  // opens it.
  for (CDemoScreen& screen : demo.screens)
    if (screen.name == DEMO_KEYBOARD_SCREEN) screen.dwOpenFunction = DEMO_FKT_SHOW_MENU;
}

// The screen "Values" in its frame, the function that opens it as the start screen's open
// function, and its own open function that shows the keyboard screen; SimRamp's unit.
void AddValuesScreen(CDemoProject& demo) {
  CDemoScreen values{DEMO_VALUES_SCREEN, DEMO_VALUES_SCREEN, u"", 4, DEMO_VALUES_FRAME};
  values.bValueElements = true;
  // The start screen's open function is read before it is replaced below, and so moves one screen
  // further: "Start" now opens "Values", and "Values" opens what "Start" opened before, which
  // MakeDemoProject set to the setpoint keyboard. Swapping the two assignments would make "Values"
  // open itself.
  values.dwOpenFunction = demo.screens.front().dwOpenFunction;
  demo.screens.push_back(values);
  // front() is called again after push_back on purpose: the list may have moved its screens to new
  // memory, so a reference taken earlier could no longer be used.
  demo.screens.front().dwOpenFunction = DEMO_FKT_OPEN_VALUES;
  demo.frames.push_back({DEMO_VALUES_FRAME, DEMO_VALUES_FRAME_RECT, 0x00C00000, FALSE});
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    if (auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_VALUES, u"OpenValues"))
      pOpen->GetBildumschaltung().SetPicture(DEMO_VALUES_SCREEN);
  };
  demo.variables[0]->SetUnit(DEMO_RAMP_UNIT);
  // The counter is found at its id minus 1, which holds because the first variables are listed in
  // the order of their ids from 1 on. The maximum of 1000 equals the upper bound of the driver's
  // ramp in WriteDemoSettings, so the values use the full scale.
  for (CVariableBase* pVariable : {demo.variables[0].get(), demo.variables[DEMO_COUNTER_VARIABLE_ID - 1].get()}) {
    pVariable->SetSignalMax(1000);
    pVariable->SetRangeMax(1000);
  }
}

// The start screen's buttons that log in with the dialog and log out.
void AddLoginButtons(CDemoProject& demo) {
  // Login and logout are the same function class, and the type passed with it decides which of the
  // two it does.
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddDemoFunction<CFktPasswort>(list, FKT_TYPE_LOGIN, DEMO_FKT_LOGIN, u"Login");
    AddDemoFunction<CFktPasswort>(list, FKT_TYPE_LOGOUT, DEMO_FKT_LOGOUT, u"Logout");
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    for (const auto& [rect, pszLabel, dwFunction] : {std::tuple{DEMO_LOGIN_BUTTON_RECT, u"Log in", DEMO_FKT_LOGIN},
                                                     std::tuple{DEMO_LOGOUT_BUTTON_RECT, u"Log out", DEMO_FKT_LOGOUT}})
      AddDemoButton<CEleBut>(doc, rect, pszLabel, dwFunction);
  };
}

// The recipe group "Simulation" in the project's RGM folder, its recipes "Low" and "High", and
// the function "SendRecipeHigh" (a recipe-group function of the project's function file).
void AddRecipeGroupDemo(CDemoProject& demo) {
  demo.settings.emplace_back(u"RGM", u"DATASOURCE", u"1");
  demo.recipeGroups = [](CProjekt& projekt) {
    CObRezepturenPtr group(new CObRezepturen(&projekt, DEMO_RECIPE_GROUP));
    // If the group cannot be created, nothing more is written: the variables, recipes and values
    // below are all stored for this group.
    if (!CRGM_FileGroups(&projekt).CreateGroup(*group)) return;
    // The writer's project has no variables loaded: the channels go into the list unresolved.
    constexpr DWORD kSimBitId = 3;
    LONG nOrder = 0;
    // The limits (raw) the recipe table checks its entries against.
    for (auto [dwId, dMax] : {std::pair{DEMO_SETPOINT_VARIABLE_ID, 1000.0}, std::pair{DEMO_COUNTER_VARIABLE_ID, 1000.0},
                              std::pair{kSimBitId, 1.0}}) {
      auto* pKanal = new CObKanal(&projekt, CProjektVariable(&projekt, dwId, nullptr), -1);
      // The channels are numbered from 1 in the order of the list above: set point 1, counter 2,
      // SimBit 3.
      pKanal->SetOrderIndex(++nOrder);
      pKanal->SetMinRaw(0.0);
      pKanal->SetMaxRaw(dMax);
      group->GetVariables().AddTail(pKanal);
    }
    CRGM_FileVariables(&projekt).SaveVariables(group->GetVariables(), *group);
    LONG nNumber = 0;
    for (const auto& [pszName, dValue] :
         {std::pair{DEMO_RECIPE_LOW, DEMO_RECIPE_LOW_VALUE}, std::pair{DEMO_RECIPE_HIGH, DEMO_RECIPE_HIGH_VALUE}}) {
      auto* pRecipe = new CObRezept(&projekt, pszName);
      pRecipe->SetRecipeNumber(++nNumber, FALSE);
      // The recipe joins the group first, then it is stored, and its values are stored last, when
      // there is a recipe for them to belong to. "Low" becomes number 1 and "High" number 2.
      group->AppendRecipe(pRecipe);
      // Each recipe holds a value for the set point alone, although the group also lists the
      // counter and SimBit as channels.
      auto* pValue = new CObWert(&projekt, nullptr, DEMO_SETPOINT_VARIABLE_ID, -1, CObWert::kModify);
      pValue->SetValue(dValue, FALSE);
      pRecipe->AppendValue(pValue);
      CRGM_FileRecipes(&projekt).CreateRecipe(*pRecipe, *group);
      CRGM_FileValues(&projekt).SaveValues(*pRecipe);
    }
  };
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    // Made by hand instead of through AddDemoFunction, so the name and number have to be set here.
    // The group and recipe names must be those the callback above stores.
    auto* pSend = new CFktRezeptManager(list.GetProjekt());
    pSend->SetName(u"SendRecipeHigh");
    pSend->SetFktNr(DEMO_FKT_SEND_RECIPE_HIGH);
    pSend->GetFilter().m_strRecGroup = DEMO_RECIPE_GROUP;
    pSend->GetFilter().m_strRecipe = DEMO_RECIPE_HIGH;
    // If the list refuses the function, the reference from its creation is given back with
    // InternalRelease, since a reference-counted object must not be deleted directly. After
    // success the list keeps it.
    if (!list.AddFkt(DEMO_FKT_SEND_RECIPE_HIGH, pSend)) pSend->InternalRelease();
  };
}

}  // namespace

// Gives the code outside the anonymous namespace a way to make HARDDISK variables. It does not set
// VARPAR_IN_OUT, so a caller that wants the variable writable has to set that flag.
std::shared_ptr<CVariableBase> MakeDemoMemoryVariable(DWORD dwId, LPCWSTR pszName, CSimpleType* pType,
                                                      DWORD dwOffset) {
  return SimVariable(dwId, pszName, pType, dwOffset, 0, kHarddisk);
}

// The order of the steps is part of the result. The first five variables must come first and in
// the order of their ids, AddSetValueDemo must precede the steps that extend the functions, and
// AddValuesScreen has to find the start screen's open function already set.
CDemoProject MakeDemoProject(const CString& directory) {
  CDemoProject demo;
  // This name is repeated in WriteDemoSettings as the default application, and the pattern of the
  // ProjectName matrix is made to fit it.
  demo.name = u"DEMO";
  demo.directory = directory;
  demo.startScreen = u"Start";
  demo.screens.front().dwOpenFunction = DEMO_FKT_SETPOINT_KEYBOARD;
  CDemoScreen keyboard{DEMO_KEYBOARD_SCREEN, u"SETVALUEKBD", u"", 3, u"_Keyboard"};
  keyboard.wType = BILD_TYPE_KEYBOARD;
  demo.screens.push_back(keyboard);
  // The help viewer shows its pages in the HTML screen "HTML-Help".
  CDemoScreen help{u"HTML-Help", u"HTML-Help", u"", 5, u"_Popup"};
  help.wType = static_cast<WORD>(BILD_TYPE_HTML);
  demo.screens.push_back(help);
  // Beside the start screen's process elements, below its shapes.
  demo.frames.push_back({u"_Keyboard", CRect(1894, 3550, 4045, 8192), 0x00C00000, FALSE});

  CDemoDriver sim;
  // The ids given to the drivers here are what ties the variables to them: SimVariable uses the
  // simulation driver's, MakeDemoSystemVariable the system driver's and CounterChangeVariable the
  // math driver's.
  sim.dwId = DEMO_SIM_DRIVER_ID;
  sim.fileName = u"emudrv";
  sim.name = u"SIM";
  sim.configuration = SimConfiguration();
  demo.drivers.push_back(sim);
  CDemoDriver system;
  system.dwId = DEMO_SYSTEM_DRIVER_ID;
  system.fileName = u"SYSDRV";
  system.name = u"SYSDRV";
  system.wKind = TRB_KIND_SYSTEM;
  demo.drivers.push_back(system);
  CDemoDriver math;
  math.dwId = DEMO_MATH_DRIVER_ID;
  math.fileName = u"MATHDR32";
  math.name = u"Mathe";
  math.wKind = TRB_KIND_MATH;
  demo.drivers.push_back(math);

  auto pInteger = std::make_shared<CSimpleType>(nullptr, 1, u"INTEGER", BYTE{QV_TYPE_INT}, TRUE);
  auto pWord = std::make_shared<CSimpleType>(nullptr, 2, u"WORD", BYTE{QV_TYPE_UINT}, TRUE);
  auto pBit = std::make_shared<CSimpleType>(nullptr, 8, u"BIT", BYTE{QV_TYPE_BOOL}, TRUE);
  auto pString = std::make_shared<CSimpleType>(nullptr, 12, u"STRING", BYTE{QV_TYPE_STRING}, TRUE);
  // The variables are built with raw pointers to these types. Storing the shared pointers in the
  // project keeps the types alive after this function has returned.
  demo.types = {pInteger, pWord, pBit, pString};
  // The start screen's multi-binary element writes SimBit.
  auto pSimBit = SimVariable(3, u"SimBit", pBit.get(), 30, 0);
  pSimBit->SetFlag(VARPAR_IN_OUT, TRUE);
  // Position and id go together here: SimRamp with id 1 is at index 0, SimCounter with id 2 at
  // index 1. Several steps use the index, and others the literal ids 1, 2 and 3, so nothing may be
  // inserted before or between these entries.
  demo.variables = {SimVariable(1, u"SimRamp", pInteger.get(), 10, 0),
                    SimVariable(2, u"SimCounter", pWord.get(), 20, 0),
                    pSimBit,
                    MakeDemoSystemVariable(4, u"SysUptime", kSystemTypeUptime, BYTE{QV_TYPE_UDINT}),
                    MakeDemoSystemVariable(5, u"SysProject", kSystemTypeProject, BYTE{QV_TYPE_STRING})};
  AddSetValueDemo(demo, pInteger.get());
  AddClockDemo(demo, pString.get());
  AddAllocationAndTimeFunctionDemo(demo, pBit.get());
  // The casts here and in the next call are unchecked and hold because SimVariable makes every one
  // of its variables as a CVariableRT.
  AddCounterGroupDemo(demo, static_cast<CVariableRT&>(*demo.variables[DEMO_COUNTER_VARIABLE_ID - 1]), pBit.get());
  AddDemoAlarm(demo, static_cast<CVariableRT&>(*demo.variables[0]));
  // Comes after the variable list is filled, because it assigns the matrices by searching that
  // list for names.
  AddDemoMatrices(demo, pWord.get());
  AddDemoUsers(demo);
  AddDemoArchive(demo);
  demo.variables.push_back(MakeDemoSystemVariable(DEMO_USER_NAME_VARIABLE_ID, u"SysUserName", kSystemTypeUserName,
                                          BYTE{QV_TYPE_STRING}));
  demo.variables.push_back(MakeDemoSystemVariable(DEMO_USER_ID_VARIABLE_ID, u"SysUserId", kSystemTypeUserId,
                                          BYTE{QV_TYPE_STRING}));
  demo.variables.push_back(CounterChangeVariable());
  AddValuesScreen(demo);
  demo.variables.push_back(
      SimVariable(DEMO_MESSAGE_CONTROL_VARIABLE_ID, u"SimMessageControl", pWord.get(), 70, 0, kHarddisk));
  AddInstrumentsScreen(demo);
  AddListsScreens(demo);
  AddTrendScreen(demo);
  AddFilterScreens(demo);
  AddRevisionScreen(demo);
  AddRecipeScreen(demo);
  AddLoginButtons(demo);
  AddMenuDemo(demo);
  ShowAlarmListAtStart(demo);
  AddArchiveExportButton(demo);
  AddRecipeGroupDemo(demo);
  AddRecipeGroupScreen(demo);
  // A new HARDDISK variable needs an offset of its own, or it would share a cell with another one.
  // The steps above already use 40, 50, 60, 61, 70 and 200, and 80 to 82 follow from here on.
  AddSwitchgearDemo(demo, SimVariable(DEMO_BREAKER_VARIABLE_ID, u"SimBreaker", pBit.get(), 80, 0, kHarddisk),
                    SimVariable(DEMO_FEED_VARIABLE_ID, u"SimFeed", pBit.get(), 81, 0, kHarddisk));
  AddSchedulerDemo(demo, SimVariable(DEMO_SCHEDULE_LAMP_VARIABLE_ID, u"SchedLamp", pBit.get(), 82, 0, kHarddisk));
  AddSchedulerScreen(demo);
  demo.reportTables = [](const CString& folder) { return WriteDemoReportTable(folder + u"\\" + DEMO_REPORT_TABLE); };
  AddStepChainScreen(demo);
  AddScriptDemo(demo, SimVariable(DEMO_SCRIPT_COUNTER_VARIABLE_ID, u"ScriptCounter", pWord.get(),
                                  DEMO_SCRIPT_COUNTER_OFFSET, 0, kHarddisk),
                SimVariable(DEMO_SCRIPT_TOGGLE_VARIABLE_ID, u"ScriptToggle", pBit.get(), DEMO_SCRIPT_TOGGLE_OFFSET,
                            0, kHarddisk));
  AddProjectScriptDemo(demo, SimVariable(DEMO_SCRIPT_STEP_A_VARIABLE_ID, u"ScriptStepA", pWord.get(),
                                         DEMO_SCRIPT_STEP_A_OFFSET, 0, kHarddisk),
                       SimVariable(DEMO_SCRIPT_STEP_B_VARIABLE_ID, u"ScriptStepB", pWord.get(),
                                   DEMO_SCRIPT_STEP_B_OFFSET, 0, kHarddisk));
  return demo;
}

// Writes the entries one by one and returns false at the first that fails; those written before it
// stay in the file. Running it again sets the same keys to the same values.
bool WriteDemoSettings(const std::string& settingsFile, const CString& directory) {
  // An existing file is kept. A new one starts with an empty section, written in binary mode so
  // that the line end stays exactly as given on every platform, and the temporary stream closes
  // the file at the end of the statement, before the entries are written.
  if (!std::filesystem::exists(settingsFile)) std::ofstream(settingsFile, std::ios::binary) << "[DEFAULT]\r\n";
  const CString file(vyn::Utf8ToUtf16(settingsFile).c_str());
  const struct {
    const char16_t *pszSection, *pszKey;
    CString value;
  } entries[] = {
      {u"DEFAULT", u"DEFANWENDUNG30", u"DEMO"}, {u"VBF30", u"PATH", directory},
      // The driver's ramps: every read value climbs by one per step between the bounds.
      {u"SIM", u"Rampe", u"1"}, {u"SIM", u"Untergrenze", u"0"}, {u"SIM", u"Obergrenze", u"1000"},
      {u"SIM", u"Schrittweite", u"1"},
      // Alarms print online to the first parallel port (VYN_LPT1 may point it at a file).
      {u"DRUCKER", u"ALARM", u"LPT1:"},
  };
  for (const auto& entry : entries)
    if (!QV_WritePrivateProfileString(entry.pszSection, entry.pszKey, entry.value, file)) return false;
  return true;
}

// Its system variable type lies in the address's offset.
std::shared_ptr<CVariableBase> MakeDemoSystemVariable(DWORD dwId, LPCWSTR pszName, WORD wSystemType, BYTE byDataType) {
  // No simple type is passed, so the data type must be set directly. SysUptime, for example, gets
  // the offset 184 and the type UDINT, and its driver tells by the offset which system value is
  // meant.
  auto pVariable = std::make_shared<CVariableRT>(nullptr, dwId, nullptr, DEMO_SYSTEM_DRIVER_ID, 0);
  pVariable->SetDataType(byDataType);
  pVariable->SetName(pszName);
  CAddressInfo address;
  address.SetOffset(wSystemType);
  pVariable->SetAddressInfo(&address);
  return pVariable;
}

#include "demo/ScriptDemo.h"

#include <string_view>

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"

#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Dynele32/EleZahl.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RiDira32/ScriptTaskStore.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/FktScript.h"
#include "vynor/vynFunctions/Script.h"

namespace {

constexpr char16_t kScriptFolder[] = u"\\vynor\\system\\pce";
constexpr DWORD kCounterCycle = 500;
constexpr LONG kThreadPriority = 4;
constexpr double kCounterMax = 65535;

// Main counts ScriptCounter up by one per cycle.
constexpr std::string_view kCounterScript =
    "var n = 0;\r\n"
    "function Task::Main() {\r\n"
    "  ItemVariable(\"ScriptCounter\").Value = ++n;\r\n"
    "}\r\n";

// Timer 1 toggles ScriptToggle every second.
constexpr std::string_view kToggleScript =
    "Sub Task_Init()\r\n"
    "  StartTimer 1, 1000\r\n"
    "End Sub\r\n"
    "Sub Task_Timer(lTimerId)\r\n"
    "  If ItemVariable(\"ScriptToggle\").Value <> 0 Then\r\n"
    "    ItemVariable(\"ScriptToggle\").Value = 0\r\n"
    "  Else\r\n"
    "    ItemVariable(\"ScriptToggle\").Value = 1\r\n"
    "  End If\r\n"
    "End Sub\r\n";

QV_CScriptTaskStore* TaskRecord(CProjekt& projekt, const char16_t* pszName, const char16_t* pszFile, LONG nPriority,
                                DWORD dwVariable) {
  auto* pRecord = new QV_CScriptTaskStore(&projekt);
  pRecord->m_strName = pszName;
  pRecord->m_strScriptFile = pszFile;
  pRecord->m_nPriority = nPriority;
  pRecord->m_dwCycleTime = kCounterCycle;
  pRecord->m_variables.AddTail(new CProjektVariable(&projekt, dwVariable, nullptr));
  return pRecord;
}

BOOL WriteScriptFile(const CDemoProject& project, const char16_t* pszFile, std::string_view text) {
  CString path;
  CProjekt::MakeRTFilePath(path, project.directory, kScriptFolder, pszFile);
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return FALSE;
  file.Write(text.data(), static_cast<UINT>(text.size()));
  file.Close();
  return TRUE;
}

BOOL WriteTaskList(const CDemoProject& project) {
  CProjekt projekt(project.name, project.directory, project.bTyp2);
  QV_CScriptTasklisteStore list;
  list.GetTasks().AddTail(TaskRecord(projekt, DEMO_SCRIPT_COUNTER_TASK, u"Counter.js", 0,
                                     DEMO_SCRIPT_COUNTER_VARIABLE_ID));
  list.GetTasks().AddTail(TaskRecord(projekt, DEMO_SCRIPT_TOGGLE_TASK, u"Toggle.vbs", kThreadPriority,
                                     DEMO_SCRIPT_TOGGLE_VARIABLE_ID));
  CString path;
  CProjekt::MakeRTFilePath(path, project.directory, kScriptFolder, u"Project.pce");
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return FALSE;
  QV_CSerialize context(&projekt, projekt.GetGuid(), project.GetVersion());
  return c_funktionSerializeObjectInFile(&file, &list, &context);
}

BOOL WriteScriptFiles(const CDemoProject& project) {
  CString folder;
  CProjekt::MakeRTFilePath(folder, project.directory, kScriptFolder);
  QV_FileSystem::MakePath(folder);
  return WriteScriptFile(project, u"Counter.js", kCounterScript) &&
         WriteScriptFile(project, u"Toggle.vbs", kToggleScript) && WriteTaskList(project);
}

void AddValueElement(CBildDoc& doc, const CRect& rect, DWORD dwVariable) {
  auto* pElement = new CEleZahl;
  pElement->m_rect = rect;
  pElement->SetForeColor(RGB(0, 0, 0));
  pElement->SetBackColor(RGB(255, 255, 255));
  pElement->GetLinks().Add(new CDynEleVar(nullptr, dwVariable, nullptr));
  doc.m_EleList.AddTail(pElement);
}

void AddDemoScriptFunctions(CFktListe& list) {
  AddDemoDirectSetValue(list, DEMO_FKT_SCRIPT_STEP_A, u"ScriptStepA", DEMO_SCRIPT_STEP_A_VARIABLE_ID,
                        DEMO_SCRIPT_STEP_A_VALUE);
  AddDemoDirectSetValue(list, DEMO_FKT_SCRIPT_STEP_B, u"ScriptStepB", DEMO_SCRIPT_STEP_B_VARIABLE_ID,
                        DEMO_SCRIPT_STEP_B_VALUE);
  if (auto* pRun = AddDemoFunction<CFktScript>(list, FKT_TYPE_SCRIPT_EXECUTE, DEMO_FKT_RUN_DEMO_SCRIPT,
                                               u"RunDemoScript"))
    pRun->SetScript(DEMO_SCRIPT_NAME);
}

void AddDemoScript(CScriptList& list) {
  auto* pScript = new CScript(list.GetProjekt(), DEMO_SCRIPT_NAME);
  for (DWORD dwFktNr : {DEMO_FKT_SCRIPT_STEP_A, DEMO_FKT_SCRIPT_STEP_B})
    pScript->AppendLink(new CProjektFunktion(list.GetProjekt(), dwFktNr, nullptr));
  list.AddScript(pScript);
}

}  // namespace

void AddScriptDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pCounter,
                   const std::shared_ptr<CVariableBase>& pToggle) {
  for (const auto& pVariable : {pCounter, pToggle}) {
    pVariable->SetFlag(VARPAR_IN_OUT, TRUE);
    demo.variables.push_back(pVariable);
  }
  // A write beyond the range is refused: the count may take every WORD value.
  pCounter->SetSignalMax(kCounterMax);
  pCounter->SetRangeMax(kCounterMax);
  demo.extraFiles = [files = demo.extraFiles](const CDemoProject& project) {
    return (!files || files(project)) && WriteScriptFiles(project);
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddValueElement(doc, DEMO_SCRIPT_COUNTER_RECT, DEMO_SCRIPT_COUNTER_VARIABLE_ID);
    AddValueElement(doc, DEMO_SCRIPT_TOGGLE_RECT, DEMO_SCRIPT_TOGGLE_VARIABLE_ID);
  };
}

void AddProjectScriptDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pStepA,
                          const std::shared_ptr<CVariableBase>& pStepB) {
  for (const auto& pVariable : {pStepA, pStepB}) {
    pVariable->SetFlag(VARPAR_IN_OUT, TRUE);
    demo.variables.push_back(pVariable);
  }
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddDemoScriptFunctions(list);
  };
  demo.scripts = [scripts = demo.scripts](CScriptList& list) {
    if (scripts) scripts(list);
    AddDemoScript(list);
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_SCRIPT_BUTTON_RECT, u"DemoScript", DEMO_FKT_RUN_DEMO_SCRIPT);
    AddValueElement(doc, DEMO_SCRIPT_STEP_A_RECT, DEMO_SCRIPT_STEP_A_VARIABLE_ID);
    AddValueElement(doc, DEMO_SCRIPT_STEP_B_RECT, DEMO_SCRIPT_STEP_B_VARIABLE_ID);
  };
}

/*
 * Implements two project functions, one that hands a configured set value to the set value input
 * or program, and one that sends a command to a driver. The factory rows create them by type code,
 * Serialize and Assign move their settings, and Execute runs them. Each keeps its settings in a
 * single member object, which the property nodes expose in place. GetParamText builds a display
 * text once and keeps it in the cache of the base class, so a change of the settings has to
 * invalidate that text. CheckExecToken answers whether a caller may run the function.
 */
#include "vynor/vynFunctions/FktVar.h"

#include <vector>

#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/QV_TranslatePropertySheet.h"
#include "vynor/App/Vynor.h"
#include "vynor/Listen/TreiberCommandPage.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktQueue.h"

IMPLEMENT_SERIAL(CFktVarSollwert, CFktBase, 0)
IMPLEMENT_SERIAL(CFktVarTreiberCommand, CFktBase, 0)

CPropStatic CFktVarSollwert::m_cStatic(u"CFktVarSollwert");
CPropStatic CFktVarTreiberCommand::m_cStatic(u"CFktVarTreiberCommand");

namespace {

// Stored with the project version in front of the members of both classes. Raise it when their
// stored layout changes, so that loading has something to tell the layouts apart by.
constexpr WORD kSubVersion = 1;
constexpr UINT IDS_BOOL_ON = 2027, IDS_BOOL_OFF = 2028, IDS_BOOL_OTHER = 2029;
constexpr UINT IDS_DRIVER_COMMAND_FIRST = 2943;
constexpr WORD kSettingProgram = 1;

// Command index → generic driver command code; start and stop are swapped, no index sends 6.
constexpr DWORD kDriverCommandCodes[10] = {0, 2, 1, 3, 4, 5, 7, 8, 9, 10};

// The lambda ignores the type argument because this class serves a single type code.
const CFktFactoryRows kRows13({FKT_TYPE_SOLLWERT}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktVarSollwert(pProjekt);
});
const CFktFactoryRows kRows83({FKT_TYPE_TREIBER_COMMAND}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktVarTreiberCommand(pProjekt);
});

WORD VersionOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

// Runs for storing and loading alike, so the tag occupies the same place in the archive in both
// directions. Without a project the version passed in is 0.
void SerializeTag(CArchive& ar, const CProjekt* pProjekt) {
  QV_CVersion version(kSubVersion, VersionOf(pProjekt));
  version.Serialize(ar);
}

// The cast yields null for a null project as well as for one that is not a runtime project, and
// both are refused without looking at the token.
BOOL CheckProjektToken(CProjekt* pProjekt, LPARAM lArg) {
  auto* pRunning = dynamic_cast<CProjektRT*>(pProjekt);
  return pRunning != nullptr && pRunning->CheckToken(static_cast<DWORD>(lArg));
}

// The buffer is sized for the same number of decimals that the conversion gets. Both calls must
// keep using nDecimals, or the text could outgrow the buffer.
CString FormatNumber(double dValue, int nDecimals) {
  std::vector<TCHAR> buffer(QV_FlotostrChars(nDecimals));
  FunktionFlotostr(dValue, buffer.data(), nDecimals);
  return CString(buffer.data());
}

}  // namespace

// ---- CFktVarSollwert ----

CFktVarSollwert::CFktVarSollwert(CProjekt* pProjekt) : CFktBase(pProjekt) { m_SetValue.OnSetProjekt(pProjekt); }

// The archive order is base data, version tag, set value. Loading walks the same path, so a
// changed order would make stored projects unreadable.
void CFktVarSollwert::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, GetProjekt());
  m_SetValue.Serialize(ar);
}

// The self check comes first. A source of another class still passes its base data on, but the set
// value here stays as it is.
void CFktVarSollwert::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktVarSollwert*>(pSource)) m_SetValue.Assign(&pOther->m_SetValue);
}

// Fails when the link does not lead to a runtime variable. A queue entry is optional: without one
// the monitor and both extras are 0 and no login is passed on.
BOOL CFktVarSollwert::Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) {
  auto* pVariable = dynamic_cast<CVariableRT*>(m_SetValue.GetVariableLink().GetVariable());
  if (pVariable == nullptr) return FALSE;
  // With limits tied to the variable, minimum and maximum are fetched anew at each execution, so a
  // limit changed at runtime takes effect. They are converted to raw values, and this has to
  // happen before the input or the program reads m_SetValue.
  if (m_SetValue.IsVarLimit()) {
    m_SetValue.SetMinimum(pVariable->ValueToRaw(pVariable->GetValueMin()));
    m_SetValue.SetMaximum(pVariable->ValueToRaw(pVariable->GetValueMax()));
  }
  // A direct set value skips the program even when the setting selects it, and goes on to the
  // input call below.
  if (m_SetValue.GetSetting() == kSettingProgram && !m_SetValue.IsDirect())
    return StartParameterSetValueProgram(hParent, m_SetValue);
  const SHORT nMonitor = pEntry != nullptr ? pEntry->Monitor : 0;
  return InputParameterSetValue(hParent, m_SetValue, pEntry != nullptr ? pEntry->Extra1 : 0,
                                pEntry != nullptr ? pEntry->Extra2 : 0, nMonitor,
                                pEntry != nullptr ? pEntry->pLogin.get() : nullptr, FALSE) != 0;
}

// An empty cache means the text has not been built yet. The result is the variable name, five dots
// and the value, with an arrow at the end for a direct set value. A missing variable shows as xxx.
BOOL CFktVarSollwert::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    const auto* pVariable = dynamic_cast<const CVariableBase*>(m_SetValue.GetVariableLink().GetVariable());
    if (pVariable == nullptr) {
      cache = u"xxx";
    } else {
      pVariable->GetDisplayName(cache, -1);
      cache += u".....";
      const double dValue = m_SetValue.GetNumValue();
      const auto* pRuntime = dynamic_cast<const CVariableRT*>(pVariable);
      // Decimals are known for runtime variables only; for others the number is formatted with 0
      // decimals.
      const int nDecimals = pRuntime != nullptr ? pRuntime->GetDecimals() : 0;
      if (pVariable->IsBit()) {
        CString strBool;
        // Exactly 0 reads as off and exactly 1 as on; any other number, such as 2, gets the third
        // text.
        strBool.LoadString(dValue == 0.0 ? IDS_BOOL_OFF : dValue == 1.0 ? IDS_BOOL_ON : IDS_BOOL_OTHER);
        cache += strBool;
      } else if (pVariable->IsStringValue()) {
        cache += m_SetValue.GetStrValue();
      } else if (m_SetValue.IsCurValue()) {
        // A value relative to the current one is shown as a step, its sign moved into the
        // operator. With one decimal, -2.5 gives "x -= 2.5" and 2.5 gives "x += 2.5", while 0
        // leaves a plain "x".
        if (dValue < 0.0)
          cache += u"x -= " + FormatNumber(-dValue, nDecimals);
        else if (dValue > 0.0)
          cache += u"x += " + FormatNumber(dValue, nDecimals);
        else
          cache += u"x";
      } else {
        cache += FormatNumber(pVariable->RawToValue(dValue), nDecimals);
      }
    }
    if (m_SetValue.IsDirect()) cache += u"->";
  }
  strText = cache;
  return TRUE;
}

// A runtime variable with run flag 7 set is released without a token while the application object
// exists. In all other cases the token check of the runtime project decides.
BOOL CFktVarSollwert::CheckExecToken(LPARAM lArg) {
  const auto* pVariable = dynamic_cast<const CVariableRT*>(m_SetValue.GetVariableLink().GetVariable());
  if (CVynor::Get() != nullptr && pVariable != nullptr && pVariable->GetRunFlag7()) return TRUE;
  return CheckProjektToken(GetProjekt(), lArg);
}

// A negative index asks for the number of nodes, any other index for the node itself. The pointer
// leads to the member, so it is valid only as long as this function lives and must not be deleted.
void CFktVarSollwert::GetSetValueNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_SetValue;
}

tagPropError CFktVarSollwert::SetSetValueNode(LONG, DWORD&, CPropBase*& pHolder) {
  pHolder = &m_SetValue;
  return PROP_OK;
}

// The base is called with 0 and the list is completed here, after the own entry, when nFlag is
// set. A derived class can pass 0 in the same way and add its entries before completing.
void CFktVarSollwert::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktVarSollwert S;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&S::GetSetValueNode, &S::SetSetValueNode, u"SetValue", 23859, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktVarTreiberCommand ----

DWORD CFktVarTreiberCommand::DriverCommandCode(WORD wIndex) {
  return wIndex < std::size(kDriverCommandCodes) ? kDriverCommandCodes[wIndex] : 0;
}

void CFktVarTreiberCommand::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, GetProjekt());
  m_Command.Serialize(ar);
}

void CFktVarTreiberCommand::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktVarTreiberCommand*>(pSource)) m_Command.Assign(&pOther->m_Command);
}

// The dialog has to come first because it edits m_Command, from which the command is then built.
// Cancelling it ends the function with FALSE and nothing is sent.
BOOL CFktVarTreiberCommand::Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) {
  if (m_Command.IsFilterRT() && !RuntimeInput(hParent, reinterpret_cast<LPARAM>(pEntry))) return FALSE;
  CDrvCmd cmd(static_cast<CDrvCmd::DRVCMDs>(DriverCommandCode(m_Command.GetCommand())), nullptr, 0);
  if (!m_Command.GetUsrCommand().IsEmpty()) {
    const CStringA bytes(m_Command.GetUsrCommand());
    // The converted text ends with this block but the command is sent after it, so the command
    // needs its own copy of the bytes. The length leaves out the terminating null.
    cmd.DupData(reinterpret_cast<const BYTE*>(bytes.GetString()), static_cast<DWORD>(bytes.GetLength()));
  }
  CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  CTrb* pDriver = pVarVerw != nullptr ? pVarVerw->GetTrb(m_Command.GetDrvIndex()) : nullptr;
  // A missing project, variable administration or driver ends up here as a null pointer.
  if (pDriver == nullptr) return FALSE;
  SendDriverCommand(*pDriver, cmd);
  // Success is read from the command object, so it must be asked after sending.
  return cmd.Succeeded() ? TRUE : FALSE;
}

// The page works directly on m_Command. After OK the cached text no longer matches the settings
// and is dropped.
BOOL CFktVarTreiberCommand::RuntimeInput(HWND hParent, LPARAM) {
  CTreiberCommandPage page(GetProjekt(), &m_Command);
  QV_CTranslatePropertySheet sheet(GetProjekt(), IDS_TREIBER_COMMAND_CAPTION, CWnd::FromHandle(hParent));
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  InvalidateParamText();
  return TRUE;
}

BOOL CFktVarTreiberCommand::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
    if (CTrb* pDriver = pVarVerw != nullptr ? pVarVerw->GetTrb(m_Command.GetDrvIndex()) : nullptr)
      cache = pDriver->GetDescription();
    CString strCommand;
    // The texts lie in index order from the first id on, so command 3 loads 2946. The range check
    // keeps an unknown index from loading an unrelated text; the name then stays empty.
    if (m_Command.GetCommand() < std::size(kDriverCommandCodes))
      strCommand.LoadString(IDS_DRIVER_COMMAND_FIRST + m_Command.GetCommand());
    cache += u"(" + strCommand;
    if (!m_Command.GetUsrCommand().IsEmpty()) cache += u"," + m_Command.GetUsrCommand();
    cache += u")";
    // The arrow marks a command that runs without asking at runtime.
    if (!m_Command.IsFilterRT()) cache += u"->";
  }
  strText = cache;
  return TRUE;
}

BOOL CFktVarTreiberCommand::CheckExecToken(LPARAM lArg) { return CheckProjektToken(GetProjekt(), lArg); }

void CFktVarTreiberCommand::GetCommandNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_Command;
}

tagPropError CFktVarTreiberCommand::SetCommandNode(LONG, DWORD&, CPropBase*& pHolder) {
  pHolder = &m_Command;
  return PROP_OK;
}

void CFktVarTreiberCommand::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktVarTreiberCommand C;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&C::GetCommandNode, &C::SetCommandNode, u"Command", 23839, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

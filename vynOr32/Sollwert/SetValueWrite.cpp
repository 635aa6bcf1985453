#include "vynor/Sollwert/SetValueWrite.h"

#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Uuid.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace {

constexpr DWORD kCmdSelect = 0x800;
// A waited write asks the driver for its acknowledgement: the status word's bit 40 (bit 8,
// 0x100, of its high half), which the drivers answer with bits 40 and 41 in the value they
// deliver.
constexpr ULONGLONG kStatusWaited = QV_STATUS_POKE_ACK;
constexpr ULONGLONG kStatusPokeAck = QV_STATUS_POKE_ACK;
constexpr ULONGLONG kStatusPokePositive = 1ull << 41;

const SETVALUE_COMMAND kFirst[8] = {
    {0x20, FALSE, 0}, {0x01, TRUE, 0}, {0x20, FALSE, 0}, {0x20, FALSE, 1},
    {0x10, TRUE, 0},  {0x20, FALSE, 1}, {0x40, FALSE, 1}, {0x40, FALSE, 0},
};
const SETVALUE_COMMAND kSecond[8] = {
    {0, FALSE, 0}, {0, FALSE, 0}, {0x01, TRUE, 0}, {0, FALSE, 0},
    {0, FALSE, 0}, {0x10, TRUE, 0}, {0, FALSE, 0}, {0, FALSE, 0},
};

const SETVALUE_COMMAND* CommandOf(const SETVALUE_COMMAND (&table)[8], WORD wMode) {
  return wMode < 8 && table[wMode].dwCode != 0 ? &table[wMode] : nullptr;
}

BOOL SetText(WP& value, const SETVALUE_COMMAND& command, LPCWSTR pszText, BOOL bNeedsText) {
  value.GetSetCommand() = command.dwCode;
  if (!command.bCarriesValue) {
    value.SetWert(command.wConstant);
    return TRUE;
  }
  if ((bNeedsText && (pszText == nullptr || pszText[0] == 0)) || !value.SetWert(pszText != nullptr ? pszText : u"")) {
    value.Empty();
    return FALSE;
  }
  return TRUE;
}

// The temporary connection of a waited write, named "Fkt<GUID>".
std::unique_ptr<CVerbindung> OpenAcknowledgeConnection(CVariableRT& variable, int* pStatus) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(variable.GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetVerbindungsListe() == nullptr) return nullptr;
  UUID uuid{};
  UuidCreate(&uuid);
  RPC_WSTR pszGuid = nullptr;
  UuidToString(&uuid, &pszGuid);
  CString strName;
  strName.Format(u"Fkt%s", pszGuid != nullptr ? reinterpret_cast<LPCWSTR>(pszGuid) : u"");
  RpcStringFree(&pszGuid);
  std::unique_ptr<CVerbindung> pConnection(CVerbindung::CreateVerbindung(
      pProjekt->GetVerbindungsListe(), VERB_KIND_SETVALUE, strName, reinterpret_cast<DWORD_PTR>(pStatus),
      [](DWORD_PTR dwContext, CVariableRT* pVariable) {
        OnWriteAcknowledge(reinterpret_cast<int*>(dwContext), pVariable);
      },
      nullptr));
  if (pConnection && pConnection->AddVariable(&variable)) pConnection->Advise(nullptr, TRUE);
  return pConnection;
}

// Waits for the status to leave "pending"; FALSE when the message loop ends.
BOOL WaitForAcknowledge(int* pStatus, DWORD dwTimeout) {
  const DWORD dwDeadline = GetTickCount() + dwTimeout;
  for (;;) {
    const LONG nRemaining = static_cast<LONG>(dwDeadline - GetTickCount());
    if (nRemaining < 1 || *pStatus != SETVALUE_PENDING) {
      if (*pStatus == SETVALUE_PENDING) *pStatus = SETVALUE_TIMEOUT;
      return TRUE;
    }
    if (!c_qvtoolsMultitasking(0, 0)) {
      *pStatus = SETVALUE_LOOP_ENDED;
      return FALSE;
    }
    Sleep(1);
  }
}

// One command of the mode: prepared from the variable and sent; FALSE for a refused text.
BOOL SendCommand(CVariableRT& variable, WP& value, WORD wMode, double dValue, LPCWSTR pszText, BYTE byQOC,
                 BOOL bFirst, ULONGLONG ullStatus) {
  PrepareWriteValue(value, variable);
  value.SetStatus(ullStatus);
  BOOL bPrepared;
  if (variable.IsStringValue())
    bPrepared = bFirst ? PrepareFirstCommandText(value, wMode, pszText) : PrepareSecondCommandText(value, wMode, pszText);
  else
    bPrepared = bFirst ? PrepareFirstCommand(value, wMode, dValue, byQOC) : PrepareSecondCommand(value, wMode, dValue);
  if (!bPrepared) return FALSE;
  SendWriteValue(variable, value);
  return TRUE;
}

}  // namespace

const SETVALUE_COMMAND* GetFirstSetValueCommand(WORD wMode) { return CommandOf(kFirst, wMode); }
const SETVALUE_COMMAND* GetSecondSetValueCommand(WORD wMode) { return CommandOf(kSecond, wMode); }

void PrepareWriteValue(WP& value, const CVariableRT& variable) {
  value.DupAddressInfo(&variable.GetAddressInfo());
  value.SetPrimType(variable.GetIdDriverTyp());
  value.SetDataType(variable.GetDataType());
  value.GetSetKanalNummer() = variable.GetId();
  value.SetPrioritaet(variable.GetUpdatePriority());
}

BOOL PrepareFirstCommand(WP& value, WORD wMode, double dValue, BYTE byQOC) {
  const SETVALUE_COMMAND* pCommand = GetFirstSetValueCommand(wMode);
  if (pCommand == nullptr) return TRUE;
  value.GetSetCommand() = pCommand->dwCode;
  if (pCommand->dwCode == 0x01) {
    if ((byQOC & 0x80) != 0) value.GetSetCommand() |= kCmdSelect;
    value.SetQOC(static_cast<BYTE>(byQOC & 0x7F));
  }
  if (pCommand->bCarriesValue)
    value.SetWert(dValue);
  else
    value.SetWert(pCommand->wConstant);
  return TRUE;
}

BOOL PrepareFirstCommandText(WP& value, WORD wMode, LPCWSTR pszText) {
  const SETVALUE_COMMAND* pCommand = GetFirstSetValueCommand(wMode);
  return pCommand != nullptr && SetText(value, *pCommand, pszText, FALSE);
}

BOOL PrepareSecondCommand(WP& value, WORD wMode, double dValue) {
  const SETVALUE_COMMAND* pCommand = GetSecondSetValueCommand(wMode);
  if (pCommand == nullptr) return FALSE;
  value.GetSetCommand() = pCommand->dwCode;
  if (pCommand->bCarriesValue) value.SetWert(dValue);
  return TRUE;
}

BOOL PrepareSecondCommandText(WP& value, WORD wMode, LPCWSTR pszText) {
  const SETVALUE_COMMAND* pCommand = GetSecondSetValueCommand(wMode);
  return pCommand != nullptr && SetText(value, *pCommand, pszText, TRUE);
}

BOOL SendWriteValue(CVariableRT& variable, WP& value) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(variable.GetProjekt());
  CBorrowedSL values;
  values.AddTail(&value);
  const BOOL bResult = WriteValueList(pProjekt != nullptr ? pProjekt->GetVerbindungsListe() : nullptr, values);
  values.RemoveAll();
  value.Empty();
  return bResult;
}

BOOL SendSetValueCommand(WORD wMode, CVariableRT* pVariable, double dValue, LPCWSTR pszText, BOOL bWait,
                         DWORD dwTimeout, int* pStatus, BYTE byQOC) {
  int nLocalStatus = SETVALUE_PENDING;
  if (pStatus == nullptr) pStatus = &nLocalStatus;
  *pStatus = SETVALUE_PENDING;
  if (pVariable == nullptr) return FALSE;
  const SETVALUE_COMMAND* pFirst = GetFirstSetValueCommand(wMode);
  std::unique_ptr<CVerbindung> pConnection;
  ULONGLONG ullStatus = 0;
  if (bWait && pFirst != nullptr && pFirst->bCarriesValue) {
    pConnection = OpenAcknowledgeConnection(*pVariable, pStatus);
    ullStatus = kStatusWaited;
  }
  WP value;
  for (BOOL bFirst : {TRUE, FALSE}) {
    if ((bFirst ? pFirst : GetSecondSetValueCommand(wMode)) == nullptr) continue;
    if (!SendCommand(*pVariable, value, wMode, dValue, pszText, byQOC, bFirst, ullStatus)) {
      *pStatus = SETVALUE_TEXT_REFUSED;
      return FALSE;
    }
  }
  if (pConnection) return WaitForAcknowledge(pStatus, dwTimeout);
  return TRUE;
}

BOOL OnWriteAcknowledge(int* pStatus, CVariableRT* pVariable) {
  if (pStatus == nullptr || pVariable == nullptr) return TRUE;
  const ULONGLONG ullStatus = pVariable->GetStoredValue().GetStatus();
  if ((ullStatus & kStatusPokeAck) != 0)
    *pStatus = (ullStatus & kStatusPokePositive) != 0 ? SETVALUE_ACK_POSITIVE : SETVALUE_ACK_NEGATIVE;
  return TRUE;
}

BYTE CheckInterlocking(WORD wMode, CVariableRT* pVariable, double dValue, LPCWSTR pszText) {
  int nStatus = SETVALUE_PENDING;
  return CheckInterlockingEx(wMode, pVariable, dValue, pszText, FALSE, 0, &nStatus);
}

BYTE CheckInterlockingEx(WORD wMode, CVariableRT* pVariable, double dValue, LPCWSTR pszText, BOOL bWait,
                         DWORD dwTimeout, int* pStatus) {
  if (pVariable == nullptr) return 0;
  auto* pCheck = new CVerriegCheck(wMode, pVariable, dValue, pszText);
  DWORD dwResult = SETVALUE_PENDING;
  const BOOL bDone = pCheck->Execute(bWait ? 1 : 0, dwTimeout, dwResult);
  // A refusal leaves the write status pending: nothing was written.
  if (pStatus != nullptr && (bDone || pCheck->GetState() == VERRIEG_CHECK_WRITE_FAILED))
    *pStatus = static_cast<int>(dwResult);
  pCheck->Destroy();
  return bDone ? 1 : 0;
}

double StepSetValue(const CVariableRT& variable, double dRaw, double dStep, double dMin, double dMax) {
  const double dMinValue = variable.RawToValue(dMin);
  const double dMaxValue = variable.RawToValue(dMax);
  double dSum = variable.RawToValue(dRaw) + variable.RawToValue(dStep);
  if (dSum < dMinValue) {
    dSum = dMinValue;
    MessageBeep(0);
  } else if (dSum > dMaxValue) {
    dSum = dMaxValue;
    MessageBeep(0);
  }
  return variable.ValueToRaw(dSum);
}

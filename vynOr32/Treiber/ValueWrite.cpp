#include "vynor/Treiber/ValueWrite.h"

#include <map>
#include <memory>

#include "qvtools/DrvCmdInit.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Treiber/StatusBits.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/TreiberMaps.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/LastWrittenVariable.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The network module of value writes.
constexpr WORD kModuleWrite = 6;

// The status bits a text writes: 0 to 15 as status, OFF and ALT_VAL as values.
constexpr int kValueStatusBits = 16;
constexpr int kBitOff = 20;
constexpr int kBitAltVal = 27;

// The network state in which a client or standby switches its server.
constexpr int kNetStateSwitching = 6;

CProjektRT* ProjektOf(const CVerbindungsListe* pListe) { return pListe != nullptr ? pListe->GetProjekt() : nullptr; }

// While the project switches its server, a write sent to "the server" may reach the computer
// that just stepped back or that is not the server yet, which drops it: such a write fails.
BOOL IsSwitchingServer(CProjektRT& projekt) {
  QV_CNetSystem* pNetSystem = projekt.GetNetSystem();
  const auto pfnState = GetProjektModules().network.pfnState;
  return pNetSystem != nullptr && pfnState != nullptr && pfnState(*pNetSystem) == kNetStateSwitching;
}

BOOL SendWritesToServer(CProjektRT& projekt, SL& values) {
  return !IsSwitchingServer(projekt) && projekt.SendeAnServer(kModuleWrite, &values, 1, TRUE, 0);
}

CVariableRT* VariableOf(const CProjekt* pProjekt, DWORD dwKanal) {
  CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVarVerw != nullptr ? pVarVerw->FindVariableRT(dwKanal) : nullptr;
}

template <class FN>
void ForEachWP(const SL& values, FN fn) {
  for (POSITION pos = values.GetHeadPosition(); pos != nullptr;)
    if (auto* pValue = dynamic_cast<WP*>(values.GetNext(pos))) fn(pValue);
}

// A value to write or read for the variable, with no time stamp.
std::unique_ptr<WP> NewRequest(const CVariableRT& variable, DWORD dwArraySize) {
  auto pValue = std::make_unique<WP>(variable.GetDataType(), variable.GetId(), &variable.GetAddressInfo(),
                                     variable.GetIdDriverTyp(), 0, 0, variable.GetUpdatePriority(), dwArraySize);
  pValue->SetTimeSek(0);
  pValue->SetTimeMilliSek(0);
  return pValue;
}

// The list's first value of that channel, or null.
const WP* FirstOfChannel(const SL& values, DWORD dwKanal) {
  for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
    const auto* pValue = dynamic_cast<const WP*>(values.GetNext(pos));
    if (pValue != nullptr && pValue->GetKanalNummer() == dwKanal) return pValue;
  }
  return nullptr;
}

// TRUE when the answer holds a value of every channel asked for: an answer without them
// (the driver could not be asked, or its answer not be read) reads nothing.
BOOL AnswersEveryRequest(const SL& answer, const SL& requests) {
  BOOL bAll = TRUE;
  ForEachWP(requests, [&](const WP* pRequest) { bAll = bAll && FirstOfChannel(answer, pRequest->GetKanalNummer()); });
  return bAll;
}

}  // namespace

void SetStatusBitsFromText(CProjekt* pProjekt, const CString& text, WP& first, WP& second) {
  for (int nBit = 0; nBit < kValueStatusBits; ++nBit) {
    int nDigit = 0;
    if (!ParseStatusBit(pProjekt, nBit, text, nDigit)) continue;
    const ULONGLONG ullBit = 1ULL << nBit;
    first.GetSetCommand() |= WP_CMD_STATUS_BITS;
    first.SetStatusMaske(first.GetStatusMaske() | ullBit);
    first.SetStatus(nDigit != 0 ? first.GetStatus() | ullBit : first.GetStatus() & ~ullBit);
  }
  int nOff = 0, nAltVal = 0;
  const BOOL bOff = ParseStatusBit(pProjekt, kBitOff, text, nOff);
  const BOOL bAltVal = ParseStatusBit(pProjekt, kBitAltVal, text, nAltVal);
  WP* pAltVal = bOff ? &second : &first;
  if (bOff) {
    first.GetSetCommand() |= WP_CMD_BIT20;
    first.SetWert(static_cast<double>(nOff));
  }
  if (bAltVal) {
    pAltVal->GetSetCommand() |= WP_CMD_BIT27;
    pAltVal->SetWert(static_cast<double>(nAltVal));
  }
}

BOOL WriteValueList(CVerbindungsListe* pListe, const SL& values) {
  CProjektRT* pProjekt = ProjektOf(pListe);
  RecordLastWrittenVariable(pProjekt, values);
  if (pProjekt != nullptr) pProjekt->GetStatistik().CountWriteList();
  GetApplicationStatistik().CountWriteList();
  if (pProjekt != nullptr && pProjekt->LoadsFromServer() && !pProjekt->IsNetFlagSet()) {
    CBorrowedSL netList, localList;
    SplitValuesByTarget(pListe, values, &netList, &localList);
    BOOL bResult = localList.IsEmpty() ? TRUE : WriteValuesToDrivers(pListe, localList);
    if (!netList.IsEmpty()) bResult = SendWritesToServer(*pProjekt, netList) && bResult;
    return bResult;
  }
  if (pProjekt != nullptr && pProjekt->IsServer()) {
    CBorrowedSL netList;
    SplitValuesByTarget(pListe, values, &netList, nullptr);
    const BOOL bSent = pProjekt->SendeAnPartner(kModuleWrite, &netList, 1, 0);
    if (pProjekt->IsRedundantDataServer()) return bSent;
  }
  return WriteValuesToDrivers(pListe, values);
}

void SplitValuesByTarget(CVerbindungsListe* pListe, const SL& values, SL* pNetList, SL* pLocalList) {
  if (pNetList != nullptr) pNetList->RemoveAll();
  if (pLocalList != nullptr) pLocalList->RemoveAll();
  CProjektRT* pProjekt = ProjektOf(pListe);
  const BOOL bStandby = pProjekt != nullptr && pProjekt->IsStandbyServer();
  ForEachWP(values, [&](WP* pValue) {
    const CVariableRT* pVariable = VariableOf(pProjekt, pValue->GetKanalNummer());
    if (pVariable == nullptr) return;
    const BOOL bLocal = pVariable->GetRunFlag7() || (pVariable->GetFlag(VARPAR_STANDBY) && bStandby);
    if (SL* pTarget = bLocal ? pLocalList : pNetList) pTarget->AddTail(pValue);
  });
}

BOOL WriteValuesToDrivers(CVerbindungsListe* pListe, const SL& values) {
  CProjektRT* pProjekt = ProjektOf(pListe);
  std::map<DWORD, CBorrowedSL> groups;
  ForEachWP(values, [&](WP* pValue) {
    if (const CVariableRT* pVariable = VariableOf(pProjekt, pValue->GetKanalNummer()))
      groups[pVariable->GetTrbId()].AddTail(pValue);
  });
  CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  BOOL bResult = TRUE;
  for (auto& [dwTrbId, group] : groups) {
    CTrb* pTrb = pVarVerw != nullptr ? pVarVerw->GetTrb(dwTrbId) : nullptr;
    if (pTrb == nullptr || !PokeValuesToDriver(*pTrb, group)) bResult = FALSE;
  }
  return bResult;
}

BOOL PokeValuesToDriver(CTrb& driver, const SL& values) {
  if (values.IsEmpty()) return FALSE;
  const BOOL bTagName = driver.GetTrbInfo() != nullptr && driver.GetTrbInfo()->GetTagNrAsName();
  CDrvCmdPokeValue cmd;
  ForEachWP(values, [&](WP* pValue) {
    if (const CVariableRT* pVariable = VariableOf(driver.GetProjekt(), pValue->GetKanalNummer()))
      pValue->SetVarName(bTagName ? pVariable->GetTagname() : pVariable->GetName());
    cmd.Add(pValue);
  });
  const BOOL bResult = SendPokeCommand(driver, cmd);
  cmd.GetData().SetOwner(false);
  return bResult;
}

BOOL SendPokeCommand(CTrb& driver, CDrvCmdPokeValue& cmd) { return driver.PokeValues(cmd) && cmd.Succeeded(); }

// ---- reads ----

BOOL ReadVariableValue(W& out, CVariableRT& variable) {
  std::unique_ptr<WP> pValue = NewRequest(variable, variable.GetArraySizeOld());
  CVarWPMap values;
  values.SetAt(&variable, pValue.get());
  if (!ReadValuesFromDrivers(values)) return FALSE;
  out = *pValue;
  return TRUE;
}

BOOL ReadValuesFromDrivers(CVarWPMap& values) {
  if (values.IsEmpty()) return FALSE;
  CVariableRT* pFirst = nullptr;
  std::map<DWORD, CVarWPMap> groups;
  ForEachAssoc(values, [&](CVariableRT* pVariable, WP* pValue) {
    if (pFirst == nullptr) pFirst = pVariable;
    groups[pVariable->GetTrbId()].SetAt(pVariable, pValue);
  });
  auto* pProjekt = dynamic_cast<CProjektRT*>(pFirst->GetProjekt());
  BOOL bResult = TRUE;
  for (auto& [dwTrbId, group] : groups)
    if (!ReadDriverValues(dwTrbId, group)) bResult = FALSE;
  if (pProjekt != nullptr) pProjekt->GetStatistik().CountReadRequest();
  GetApplicationStatistik().CountReadRequest();
  return bResult;
}

BOOL ReadDriverValues(DWORD dwTrbId, CVarWPMap& values) {
  CBorrowedSL requests;
  CProjekt* pProjekt = nullptr;
  ForEachAssoc(values, [&](CVariableRT* pVariable, WP* pValue) {
    pProjekt = pVariable->GetProjekt();
    if (pVariable->HasValue())
      static_cast<W&>(*pValue) = pVariable->GetStoredValue();
    else
      requests.AddTail(pValue);
  });
  if (requests.IsEmpty()) return TRUE;
  CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  CTrb* pTrb = pVarVerw != nullptr ? pVarVerw->GetTrb(dwTrbId) : nullptr;
  if (pTrb == nullptr) return FALSE;
  std::unique_ptr<CObject> pAnswer(pTrb->Request(CDrvCmdReq::REQ_1, &requests));
  const auto* pValues = dynamic_cast<const SL*>(pAnswer.get());
  return pValues != nullptr && AnswersEveryRequest(*pValues, requests) && CopyReadValues(*pValues, values);
}

BOOL CopyReadValues(const SL& answer, CVarWPMap& values) {
  ForEachAssoc(values, [&](CVariableRT*, WP* pValue) {
    if (const WP* pRead = FirstOfChannel(answer, pValue->GetKanalNummer())) *pValue = *pRead;
  });
  return TRUE;
}

// ---- writes from text ----

BOOL WriteValueFromText(int nKind, LPCWSTR pszText, CVariableRT& variable, ULONGLONG ullStatus, DWORD dwSeconds,
                        WORD wMilliseconds, BOOL bStatusGiven, BOOL bTimeGiven) {
  std::unique_ptr<WP> pFirst = NewRequest(variable, 1);
  std::unique_ptr<WP> pSecond = NewRequest(variable, 1);
  pFirst->SetWert(0.0);
  pSecond->SetWert(0.0);
  const CString text(pszText != nullptr ? pszText : u"");
  switch (nKind) {
    case VALUE_TEXT_SET:
    case VALUE_TEXT_KIND2: {
      pFirst->GetSetCommand() = nKind == VALUE_TEXT_SET ? WP_CMD_SET_VALUE : WP_CMD_KIND2;
      if (variable.IsStringValue()) {
        pFirst->SetWert(text);
        break;
      }
      const double dValue = QV_strtod(text, nullptr);
      const BOOL bBit = variable.GetDataType() == QV_TYPE_BOOL;
      const double dMin = bBit ? 0.0 : variable.GetRangeMin(), dMax = bBit ? 1.0 : variable.GetRangeMax();
      if (dValue < dMin || dValue > dMax) return FALSE;
      pFirst->SetWert(variable.ValueToRaw(dValue));
      break;
    }
    case VALUE_TEXT_STATUS:
      SetStatusBitsFromText(variable.GetProjekt(), text, *pFirst, *pSecond);
      break;
    default:
      return FALSE;
  }
  if (bStatusGiven) {
    pFirst->SetStatus(ullStatus);
    pFirst->SetStatusMaske(~0ull);
    pFirst->GetSetCommand() |= WP_CMD_WITH_STATUS;
  }
  if (bTimeGiven) {
    pFirst->SetTimeSek(dwSeconds);
    pFirst->SetTimeMilliSek(wMilliseconds);
    pFirst->GetSetCommand() |= WP_CMD_WITH_TIME;
  }
  auto* pProjekt = dynamic_cast<CProjektRT*>(variable.GetProjekt());
  CVerbindungsListe* pListe = pProjekt != nullptr ? pProjekt->GetVerbindungsListe() : nullptr;
  CBorrowedSL values;
  if (pFirst->GetSetCommand() != 0) {
    values.AddTail(pFirst.get());
    WriteValueList(pListe, values);
  }
  if (pSecond->GetSetCommand() != 0) {
    values.AddTail(pSecond.get());
    WriteValueList(pListe, values);
  }
  return TRUE;
}

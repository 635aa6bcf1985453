// Writing a recipe's values to their variables and reading them back. Both wait by pumping the
// thread's messages, so the recipe holds a reference to itself while it runs: a network answer
// or a script may empty its manager meanwhile.
#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/RecipeWriteMap.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr UINT kProgressStep = 0x405;  // the progress bar's step message
constexpr DWORD kMsPerValue = 100, kMsBase = 30000;
// The system variables of the last recipe write.
constexpr DWORD kSysStatus = 89, kSysName = 90, kSysZero = 91, kSysStatus2 = 92, kSysName2 = 93, kSysZero2 = 94,
                kSysText = 95, kSysText2 = 96;
constexpr char16_t kLastRecipe[] = u"_LASTRECIPE";

// One reference for the duration of a write or read.
class CKeepAlive {
 public:
  explicit CKeepAlive(CRezeptur& rezeptur) : m_rezeptur(rezeptur) { m_rezeptur.ExternalAddRef(); }
  ~CKeepAlive() { m_rezeptur.ExternalRelease(); }
  CKeepAlive(const CKeepAlive&) = delete;
  CKeepAlive& operator=(const CKeepAlive&) = delete;

 private:
  CRezeptur& m_rezeptur;
};

// The value lies in its variable's measuring range (0..1 for a bit); texts are not checked.
bool IsInRange(const CVariableRT& variable, double dRaw) {
  if (variable.IsStringValue()) return true;
  const double dValue = variable.RawToValue(dRaw);
  const bool bBit = variable.GetDataType() == QV_TYPE_BOOL;
  const double dMin = bBit ? 0.0 : variable.GetRangeMin(), dMax = bBit ? 1.0 : variable.GetRangeMax();
  return dValue >= dMin && dValue <= dMax;
}

void Step(HWND hProgress) {
  if (hProgress != nullptr) SendMessage(hProgress, kProgressStep, 0, 0);
}

void SetSystemValue(CProjektRT* pProjekt, DWORD dwNumber, const VARIANT& value) {
  if (pProjekt != nullptr) pProjekt->SystemWertSetzenNetz(dwNumber, value);
}

void SetSystemValue(CProjektRT* pProjekt, DWORD dwNumber, DWORD dwValue) {
  if (pProjekt != nullptr) pProjekt->SystemWertSetzenNetz(dwNumber, dwValue);
}

void SetSystemText(CProjektRT* pProjekt, DWORD dwNumber, const CString& text) {
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(text.GetString());
  SetSystemValue(pProjekt, dwNumber, value);
  VariantClear(&value);
}

void DeleteValues(SL& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

}  // namespace

// ---- CRecipeWriteMap ----

CRecipeWriteMap::~CRecipeWriteMap() {
  if (m_bOwner) ForEachAssoc(*this, [](CProjekt*, SL* pList) { delete pList; });
  RemoveAll();
}

INT_PTR CRecipeWriteMap::GetTotalCount() const {
  INT_PTR nCount = 0;
  ForEachAssoc(*this, [&nCount](CProjekt*, SL* pList) { nCount += pList->GetCount(); });
  return nCount;
}

SL& CRecipeWriteMap::ListOf(CProjekt* pProjekt) {
  SL*& pList = (*this)[pProjekt];
  if (pList == nullptr) pList = new SL;
  return *pList;
}

// ---- Writing ----

BOOL CRezeptur::CollectWrites(CRecipeWriteMap& writes, CVerbindung* pConnection) {
  // A value that its variable cannot take refuses the whole recipe: nothing is written.
  BOOL bInRange = TRUE;
  for (POSITION pos = GetFirstValuePosition(); pos != nullptr;) {
    const CRezeptSW* pValue = GetNextValue(pos);
    const CVariableRT* pVariable = pValue->GetVariable();
    if (pVariable == nullptr || !pVariable->GetInOut() || IsInRange(*pVariable, pValue->GetRawValue())) continue;
    CString text;
    text.Format(u"Recipe '%s': the value %g of variable '%s' lies outside its range; the recipe is not written",
                m_strName.GetString(), pVariable->RawToValue(pValue->GetRawValue()), pVariable->GetName().GetString());
    qv_ErrorLog(u"Rezeptur\\rezeptur_rez", __LINE__, text);
    bInRange = FALSE;
  }
  if (!bInRange) return FALSE;
  _timeb now{};
  dos_Zeit_ftime(&now);
  for (POSITION pos = GetFirstValuePosition(); pos != nullptr;) {
    const CRezeptSW* pValue = GetNextValue(pos);
    CVariableRT* pVariable = pValue->GetVariable();
    if (pVariable == nullptr || !pVariable->GetInOut()) continue;
    auto pWrite = pVariable->IsStringValue()
                      ? std::make_unique<WP>(pVariable->GetDataType(), pVariable->GetId(), &pVariable->GetAddressInfo(),
                                             pVariable->GetIdDriverTyp(), 0, WP_CMD_SET_VALUE, u"",
                                             pVariable->GetUpdatePriority(), 1)
                      : std::make_unique<WP>(pVariable->GetDataType(), pVariable->GetId(), &pVariable->GetAddressInfo(),
                                             pVariable->GetIdDriverTyp(), 0, WP_CMD_SET_VALUE, pValue->GetRawValue(),
                                             pVariable->GetUpdatePriority(), 1);
    pWrite->SetDrvTime(now);
    if (m_bySyncWrite) {
      pWrite->SetStatus(pWrite->GetStatus() | QV_STATUS_POKE_ACK);
      if (pConnection != nullptr) pConnection->AddVariable(pVariable);
    }
    writes.ListOf(pVariable->GetProjekt()).AddTail(pWrite.release());
    if (!m_bySyncWrite) Step(m_hProgress);
  }
  return TRUE;
}

BOOL CRezeptur::SendWrites(CRecipeWriteMap& writes) {
  BOOL bAll = TRUE;
  ForEachAssoc(writes, [&](CProjekt* pProjekt, SL* pList) {
    auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
    if (pList->IsEmpty()) return;
    if (WriteValueList(pProjektRT != nullptr ? pProjektRT->GetVerbindungsListe() : nullptr, *pList)) return;
    CString text;
    text.Format(u"Recipe '%s': the write of %d values to project '%s' failed", m_strName.GetString(),
                static_cast<int>(pList->GetCount()),
                pProjekt != nullptr && pProjekt->GetName() != nullptr ? pProjekt->GetName() : u"");
    qv_ErrorLog(u"Rezeptur\\rezeptur_rez", __LINE__, text);
    // No acknowledgement will come for them.
    DeleteValues(*pList);
    bAll = FALSE;
  });
  return bAll;
}

// FALSE when the application ends during the wait.
BOOL CRezeptur::WaitForAcknowledges(CRecipeWriteMap& writes, DWORD& dwStatus) {
  const DWORD dwStart = GetTickCount();
  const DWORD dwLimit = m_dwSyncWriteTimeout != 0
                            ? m_dwSyncWriteTimeout
                            : static_cast<DWORD>(writes.GetTotalCount()) * kMsPerValue + kMsBase;
  for (;;) {
    if (static_cast<LONG>(dwStart + dwLimit - GetTickCount()) <= 0 || writes.GetTotalCount() == 0) {
      if (writes.GetTotalCount() != 0) dwStatus = RECIPE_STATUS_FAILED;
      return TRUE;
    }
    if (!c_qvtoolsMultitasking(0, 0)) {
      dwStatus = RECIPE_STATUS_CANCELLED;
      return FALSE;
    }
  }
}

void CRezeptur::PublishWrite(DWORD dwStatus) {
  CProjektRT* pProjekt = GetProjektRT();
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  if (auto* pLast = pVerw != nullptr ? dynamic_cast<CVariableRT*>(pVerw->FindVariable(kLastRecipe, nullptr, TRUE))
                                     : nullptr)
    WriteValueFromText(VALUE_TEXT_SET, m_strName, *pLast, 0, 0, 0, FALSE, FALSE);
  SetSystemText(pProjekt, kSysName, m_strName);
  SetSystemText(pProjekt, kSysName2, m_strName);
  SetSystemText(pProjekt, kSysText, CString());
  SetSystemText(pProjekt, kSysText2, CString());
  SetSystemValue(pProjekt, kSysZero, 0);
  SetSystemValue(pProjekt, kSysZero2, 0);
  SetSystemValue(pProjekt, kSysStatus, dwStatus);
  SetSystemValue(pProjekt, kSysStatus2, dwStatus);
}

BOOL CRezeptur::WriteValues(DWORD& dwStatus) {
  CKeepAlive keepAlive(*this);
  CRezepturPtr pBefore(new CRezeptur(GetProjekt(), m_strName));
  if (m_pVerw != nullptr && m_pVerw->GetRecipeWriteMode() == 2) {
    pBefore->Assign(this);
    pBefore->ReadValues();
  }
  CProjektRT* pProjekt = GetProjektRT();
  CRecipeWriteMap writes(TRUE);
  m_pPendingWrites = &writes;
  m_pdwWriteStatus = &dwStatus;
  SetSystemValue(pProjekt, kSysStatus, 0);
  SetSystemValue(pProjekt, kSysStatus2, 0);
  std::unique_ptr<CVerbindung> pConnection;
  if (m_bySyncWrite) {
    dwStatus = RECIPE_STATUS_PENDING;
    if (CVerbindungsListe* pListe = pProjekt != nullptr ? pProjekt->GetVerbindungsListe() : nullptr) {
      // The factory hands out a connection of that name that exists: another recipe's write
      // waiting for its acknowledgements holds it, and this write must neither share nor free it.
      CString name(u"RECIPE");
      if (pListe->FindVerbindung(VERB_KIND_SETVALUE, name) != nullptr)
        name.Format(u"RECIPE%p", static_cast<void*>(this));
      pConnection.reset(CVerbindung::CreateVerbindung(
          pListe, VERB_KIND_SETVALUE, name, reinterpret_cast<DWORD_PTR>(this),
          [](DWORD_PTR dwRecipe, CVariableRT* pVariable) { OnValueWritten(dwRecipe, pVariable); }, nullptr));
    }
  } else {
    dwStatus = RECIPE_STATUS_WRITTEN;
  }
  auto finish = [&](BOOL bSuccess) {
    m_pPendingWrites = nullptr;
    m_pdwWriteStatus = nullptr;
    if (m_pVerw != nullptr) m_pVerw->OnRecipeExecuted(this, bSuccess, pBefore.get());
  };
  if (!CollectWrites(writes, pConnection.get())) {
    dwStatus = RECIPE_STATUS_FAILED;
    SetSystemValue(pProjekt, kSysStatus, dwStatus);
    SetSystemValue(pProjekt, kSysStatus2, dwStatus);
    finish(FALSE);
    return FALSE;
  }
  if (pConnection) pConnection->Advise(nullptr, TRUE);
  const BOOL bAny = writes.GetTotalCount() != 0;
  const BOOL bAllSent = !bAny || SendWrites(writes);
  const BOOL bSent = bAny && bAllSent;
  if (m_bySyncWrite && pConnection && !WaitForAcknowledges(writes, dwStatus)) {
    finish(FALSE);
    return FALSE;
  }
  if (!bAllSent) dwStatus = RECIPE_STATUS_FAILED;
  PublishWrite(dwStatus);
  finish(dwStatus == RECIPE_STATUS_WRITTEN);
  return bSent;
}

BOOL CRezeptur::OnValueWritten(DWORD_PTR dwRecipe, CVariableRT* pVariable) {
  auto* pRezeptur = reinterpret_cast<CRezeptur*>(dwRecipe);
  if (pRezeptur == nullptr || pVariable == nullptr) return TRUE;
  // Only the controller's acknowledgement of a write counts.
  if ((pVariable->GetStoredValue().GetStatus() & QV_STATUS_POKE_ACK) == 0) return TRUE;
  SL* pList = nullptr;
  if (pRezeptur->m_pPendingWrites != nullptr && pRezeptur->m_pPendingWrites->Lookup(pVariable->GetProjekt(), pList)) {
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      auto* pWrite = static_cast<WP*>(pList->GetNext(pos));
      if (pWrite->GetKanalNummer() != pVariable->GetId()) continue;
      pList->RemoveAt(at);
      delete pWrite;
      break;
    }
  }
  if (pRezeptur->m_bySyncWrite) Step(pRezeptur->m_hProgress);
  if (pRezeptur->m_pdwWriteStatus != nullptr) *pRezeptur->m_pdwWriteStatus = RECIPE_STATUS_WRITTEN;
  return TRUE;
}

// ---- Reading ----

BOOL CRezeptur::AddReadVariable(CVariableRT* pVariable) {
  CProjektRT* pProjekt = GetProjektRT();
  if (pVariable == nullptr || pProjekt == nullptr) return FALSE;
  if (!m_pReadConnection) {
    m_readMap.RemoveAll();
    // By the project's network role: a client reads at its server, the active data server also
    // at its partner.
    m_pReadConnection = CVerbindung::CreateReadVerbindung(
        pProjekt, reinterpret_cast<DWORD_PTR>(this),
        [](DWORD_PTR dwRecipe, CVariableRT* pRead) { OnValueRead(dwRecipe, pRead); });
  }
  m_pReadConnection->AddVariable(pVariable);
  m_readMap[pVariable] = pVariable;
  return TRUE;
}

BOOL CRezeptur::WaitForReadValues() {
  if (!m_pReadConnection) return FALSE;
  if (!m_pReadConnection->Advise(nullptr, TRUE)) {
    m_pReadConnection.reset();
    return FALSE;
  }
  const DWORD dwStart = GetTickCount();
  const DWORD dwLimit = static_cast<DWORD>(m_readMap.GetCount()) * kMsPerValue + kMsBase;
  while (!m_readMap.IsEmpty() && GetTickCount() - dwStart < dwLimit) {
    Sleep(1);
    if (!c_qvtoolsMultitasking(0, 0)) break;
  }
  m_pReadConnection->UnAdvise(nullptr, TRUE);
  m_pReadConnection.reset();
  return m_readMap.IsEmpty();
}

BOOL CRezeptur::ReadValues() {
  CKeepAlive keepAlive(*this);
  CRezepturPtr pBefore(new CRezeptur(*this));
  pBefore->SetName(m_strName);
  for (POSITION pos = GetFirstValuePosition(); pos != nullptr;) {
    if (CVariableRT* pVariable = GetNextValue(pos)->GetVariable()) AddReadVariable(pVariable);
  }
  const BOOL bRead = WaitForReadValues();
  if (m_pVerw != nullptr) m_pVerw->OnRecipeRead(this, pBefore.get(), FALSE);
  return bRead;
}

BOOL CRezeptur::OnValueRead(DWORD_PTR dwRecipe, CVariableRT* pVariable) {
  auto* pRezeptur = reinterpret_cast<CRezeptur*>(dwRecipe);
  CVariableRT* pListed = nullptr;
  if (pRezeptur == nullptr || pVariable == nullptr || !pRezeptur->m_readMap.Lookup(pVariable, pListed)) return TRUE;
  for (POSITION pos = pRezeptur->GetFirstValuePosition(); pos != nullptr;) {
    CRezeptSW* pValue = pRezeptur->GetNextValue(pos);
    if (!pValue->IsSameVariable(pVariable)) continue;
    W value;
    pVariable->GetValueW(value);
    pValue->SetRawValue(value.COleVariantToDouble());
    pValue->SetType(pVariable->GetDataType());
    break;
  }
  pRezeptur->m_readMap.RemoveKey(pVariable);
  return TRUE;
}

// Reading a recipe back: its values take the current values of their variables, delivered
// through a connection while the thread keeps pumping its messages; a value linked to a
// variable hands what it read on to its source variable.
#include <memory>

#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// A value with this status bit still counts as delivered, but it turns the published result of the
// read into kReadFailed.
constexpr ULONGLONG kInvalid = 1ull << 18;
// The limit grows with the number of variables: 50 of them give 30000 + 50 * 100 = 35000 ms.
constexpr DWORD kMsBase = 30000, kMsPerValue = 100;
constexpr DWORD kSysReadState[] = {179, 180};
constexpr int kReading = 0, kRead = 1, kReadFailed = 2;

// The state goes to both system variables. A project that is not a CProjektRT has nowhere to
// publish it, and the call then does nothing.
void SetReadState(CProjekt* pProjekt, int nState) {
  auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
  if (pProjektRT == nullptr) return;
  for (DWORD dwNumber : kSysReadState) pProjektRT->SystemWertSetzenNetz(dwNumber, QV_CVariant(nState));
}

// The flag is set while a read runs, so that one started through the pump is refused.
class CBusy {
 public:
  // The guard holds a reference to the recipe's own flag, so the flag falls back on every return
  // path, but the recipe has to outlive the guard.
  explicit CBusy(BOOL& bFlag) : m_bFlag(bFlag) { m_bFlag = TRUE; }
  ~CBusy() { m_bFlag = FALSE; }
  CBusy(const CBusy&) = delete;
  CBusy& operator=(const CBusy&) = delete;

 private:
  BOOL& m_bFlag;
};

// The controller's value of the element as the value's actual value: the whole status, and
// (but for a user status) the text or the raw number.
void TakeActualValue(CObWert& value, const CVariableRT& variable, W& read, LONG nElement) {
  value.SetActualStatus(read.GetStatus());
  if (value.GetType() == CObWert::kUserStatus) return;
  if (variable.IsStringValue()) {
    CString element;
    read.COleVariantToCString(element, nElement);
    value.SetActualString(element);
  } else {
    value.SetActualValue(read.COleVariantToDouble(nElement));
  }
}

}  // namespace

void CObRezept::StampChanged() {
  m_bModified = TRUE;
  m_timeChange = COleDateTime::GetCurrentTime();
  const CUserListe* pUsers = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  m_strUserChange = pUsers != nullptr ? pUsers->GetActiveUserName() : CString();
}

BOOL CObRezept::MayChange(BOOL bAsk) {
  CUserListe* pUsers = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  // Without a project or user list there is nobody to check against, so the change is refused.
  if (pUsers == nullptr) return FALSE;
  // Without bAsk only the current authorization is tested. With it, Authorize gets the main window
  // and may involve the user, and the comment it fills is not used.
  if (!bAsk) return pUsers->CheckAuthorization(m_wPWLevel, FALSE);
  CString comment;
  return pUsers->Authorize(AfxGetMainWnd(), m_wPWLevel, FALSE, comment);
}

BOOL CObRezept::ReadValues(BOOL bSourceMode, BOOL bResetLinks) {
  if (m_bReading) return FALSE;
  CBusy busy(m_bReading);
  for (POSITION pos = m_values.GetHeadPosition(); pos != nullptr;) {
    CObWert& value = *static_cast<CObWert*>(m_values.GetNext(pos));
    // The source mode reads only what the recipe modifies on the spontaneous value.
    if (bSourceMode && value.GetType() != CObWert::kModify && value.GetType() != CObWert::kSwitchAndModify) continue;
    // This only collects the variable. Nothing is requested until WaitForValueRead advises the
    // connection.
    StartValueReadOf(value, bSourceMode, bResetLinks);
  }
  return WaitForValueRead();
}

BOOL CObRezept::ReadNamedValues(const CStringList& names, BOOL bResetLinks) {
  if (m_bReading) return FALSE;
  CBusy busy(m_bReading);
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    // A name that yields no value is passed over, and the remaining names are still read.
    if (CObWert* pValue = FindOrCreateValue(names.GetNext(pos))) StartValueReadOf(*pValue, FALSE, bResetLinks);
  }
  return WaitForValueRead();
}

void CObRezept::StartValueReadOf(CObWert& value, BOOL bSourceMode, BOOL bResetLinks) {
  auto* pVariable = dynamic_cast<CVariableRT*>(value.GetVariable());
  if (pVariable == nullptr) return;
  // The link has to be dropped before the read starts. OnRead looks at the type when the value
  // arrives and would otherwise write it on to the source variable.
  if (!bSourceMode && bResetLinks && value.GetType() == CObWert::kLinkToVariable)
    value.SetType(CObWert::kModify, FALSE);
  StartValueRead(*pVariable, bSourceMode);
}

BOOL CObRezept::StartValueRead(CVariableRT& variable, BOOL bSourceMode) {
  // The first variable of a read creates the connection, and its bSourceMode picks the callback
  // for all that follow. One read must therefore not mix the two modes.
  if (!m_pReadConnection) {
    // By the project's network role: a client reads at its server.
    auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
    // The connection stays empty here, which WaitForValueRead later reports as a failed read.
    if (pProjekt == nullptr) return FALSE;
    m_pendingReads.clear();
    m_pReadConnection = CVerbindung::CreateReadVerbindung(
        pProjekt, reinterpret_cast<DWORD_PTR>(this),
        bSourceMode ? [](DWORD_PTR dwRecipe, CVariableRT* pVariable) { OnSourceValueRead(dwRecipe, pVariable); }
                    : [](DWORD_PTR dwRecipe, CVariableRT* pVariable) { OnValueRead(dwRecipe, pVariable); });
  }
  // The set lets each variable in once. Values for elements 0 and 3 of one array therefore share a
  // single request, and OnRead spreads the answer over the elements.
  if (m_pendingReads.insert(&variable).second) m_pReadConnection->AddVariable(&variable);
  return TRUE;
}

BOOL CObRezept::WaitForValueRead() {
  CProjekt* pProjekt = GetProjekt();
  // The flag is reset before Advise, because OnRead may set it as soon as the connection is
  // active.
  m_bReadError = FALSE;
  SetReadState(pProjekt, kReading);
  // A read with nothing to fetch counts as failed. The connection must be dropped here too, or the
  // next read would go on with it and its callback.
  if (!m_pReadConnection || m_pendingReads.empty() || !m_pReadConnection->Advise(nullptr, TRUE)) {
    SetReadState(pProjekt, kReadFailed);
    m_pReadConnection.reset();
    m_pendingReads.clear();
    return FALSE;
  }
  // The limit is fixed from the count at the start, so arriving values do not shorten it.
  const DWORD dwLimit = kMsBase + kMsPerValue * static_cast<DWORD>(m_pendingReads.size());
  const DWORD dwStart = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
  // it gives 512 ms.
  while (!m_pendingReads.empty() && GetTickCount() - dwStart < dwLimit) {
    Sleep(1);
    // The values arrive through this pump. When it returns false the wait ends early, and the
    // variables still pending make the result FALSE.
    if (!c_qvtoolsMultitasking(0, 0)) break;
  }
  // The connection is ended before the pending set is evaluated and cleared, so the outcome is
  // fixed from here on.
  m_pReadConnection->UnAdvise(nullptr, TRUE);
  m_pReadConnection.reset();
  const BOOL bAll = m_pendingReads.empty();
  // The state and the return value differ on purpose of meaning: an invalid value gives state 2,
  // while the return tells only whether every variable answered.
  SetReadState(pProjekt, bAll && !m_bReadError ? kRead : kReadFailed);
  m_pendingReads.clear();
  return bAll;
}

BOOL CObRezept::OnValueRead(DWORD_PTR dwRecipe, CVariableRT* pVariable) { return OnRead(dwRecipe, pVariable, FALSE); }

BOOL CObRezept::OnSourceValueRead(DWORD_PTR dwRecipe, CVariableRT* pVariable) {
  return OnRead(dwRecipe, pVariable, TRUE);
}

BOOL CObRezept::OnRead(DWORD_PTR dwRecipe, CVariableRT* pVariable, BOOL bSourceMode) {
  auto* pRezept = reinterpret_cast<CObRezept*>(dwRecipe);
  // A variable leaves the pending set with its first answer, so a repeated delivery is ignored and
  // cannot overwrite a value twice.
  if (pRezept == nullptr || pVariable == nullptr || pRezept->m_pendingReads.count(pVariable) == 0) return TRUE;
  W value;
  pVariable->GetValueW(value);
  if ((value.GetStatus() & kInvalid) != 0) pRezept->m_bReadError = TRUE;
  // A size of 1 is treated as a plain variable, whose text is asked with -1. An array of 3 gives
  // the texts of elements 0, 1 and 2.
  const bool bArray = pVariable->GetArraySizeOld() > 1;
  const LONG nCount = bArray ? static_cast<LONG>(pVariable->GetArraySizeOld()) : 1;
  for (LONG i = 0; i < nCount; ++i) {
    CString text;
    if (!rgm::VariableText(pRezept->GetProjekt(), pVariable, bArray ? i : -1, text)) continue;
    CObWert* pWert = pRezept->FindOrCreateValue(text);
    if (pWert == nullptr) continue;
    if (bSourceMode) {
      TakeActualValue(*pWert, *pVariable, value, i);
      continue;
    }
    if (pWert->GetType() == CObWert::kUserStatus) {
      pWert->SetStatusText(value.GetStatus());
    } else if (pVariable->IsStringValue()) {
      CString element;
      value.COleVariantToCString(element, i);
      pWert->SetStringValue(element, TRUE);
    } else {
      pWert->SetValue(value.COleVariantToDouble(i), TRUE);
    }
    // This comes after the new value is stored, because the write to the source is built from the
    // value object.
    if (pWert->GetType() == CObWert::kLinkToVariable) pRezept->WriteToSource(*pWert);
  }
  // The variable is removed only after all its elements are handled. Emptying the set is what ends
  // the loop in WaitForValueRead.
  pRezept->m_pendingReads.erase(pVariable);
  pRezept->StepProgress();
  return TRUE;
}

void CObRezept::WriteToSource(const CObWert& value) const {
  // pWrite stays the owner while the list only borrows the pointer. It is declared before the list
  // and so outlives it.
  std::unique_ptr<WP> pWrite = value.CreateSourceWriteValue();
  CVarVerw* pVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  if (!pWrite || pVerw == nullptr) return;
  CBorrowedSL values;
  values.AddTail(pWrite.get());
  pVerw->WriteValueList(values);
}

CObRezeptPtr CObRezept::CopyInGroup() {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return nullptr;
  QV_CSerialize context(pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
  CObRezeptPtr pCopy(dynamic_cast<CObRezept*>(c_funktionKopiereObject(this, &context)));
  // The copy learns its group but is not put into the group's recipe list, which is the work of
  // AppendRecipe.
  if (pCopy) pCopy->SetGroup(m_pGroup);
  return pCopy;
}

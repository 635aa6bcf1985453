/*
 * Keeps one recipe entry: an action type, a raw number, a string, and links to a target and a
 * source variable, both with an element offset. Beside the current number and string lie committed
 * copies, and beside the type a previous type, where -1 means no pending change. Setters called
 * with the keep flag leave that older side behind, and Commit brings it level again, so a caller
 * can compare the two in between. Serialize stores both sides when the record's version tag allows
 * it.
 */
#include "vynor/RGM/ObWert.h"

#include <algorithm>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/XTableRezept.h"

// MFC writes schema number 2 with the class when an object is stored by pointer, and refuses
// another number on reading. The record layout is versioned separately, by the tag in Serialize.
IMPLEMENT_SERIAL(CObWert, QV_VBABaseCmdTarget, 2)

BEGIN_DISPATCH_MAP_IID(CObWert, QV_VBABaseCmdTarget, IID_IRGMRecipeValue)
  DISP_PROPERTY_EX_ID(CObWert, "Parent", DISPID_RGMVALUE_PARENT, DispParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CObWert, "VarName", DISPID_RGMVALUE_VARNAME, DispVarName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP_IID()

namespace {

// Goes into the tag of new records. A change to the field list in Serialize needs a higher number
// here and a test for it there.
constexpr WORD kSubVersion = 1;
// The first project version whose value records carry a tag, and the tag with the committed copies.
constexpr WORD kTaggedVersion = 6221;
constexpr WORD kCommittedSubVersion = 1;

}  // namespace

CObWert::CObWert() { Init(); }

CObWert::CObWert(CProjekt* pProjekt, const GUID* pGuid, DWORD dwVariableId, LONG nOffset, LONG nType)
    : m_projekt(pProjekt), m_nType(nType) {
  Init();
  m_nOffset[kTarget] = nOffset;
  // Init has already given both links the project; this replaces the target link alone.
  if (pProjekt != nullptr) m_links[kTarget] = CProjektVariable(pProjekt, dwVariableId, pGuid);
}

CObWert::CObWert(const CObKanal& kanal) : m_projekt(kanal.GetProjekt()) {
  Init();
  m_nOffset[kTarget] = kanal.GetOffset();
  m_links[kTarget] = kanal.GetLink();
}

// The bases start from their default constructors, so automation state is not taken from the other
// object. Init sets up this one's own before Assign copies the data.
CObWert::CObWert(const CObWert& other) : QV_VBABaseCmdTarget(), CPropBase() {
  Init();
  Assign(other);
}

// Runs after m_projekt is initialized and before a link is set, as it hands that project to both
// links. The committed number starts equal to the current one, so a new value shows no pending
// number change.
void CObWert::Init() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
  for (CProjektVariable& link : m_links) link.SetProjekt(m_projekt.GetProjekt());
  m_dCommitted = m_dValue;
}

void CObWert::SetProjekt(CProjekt* pProjekt) {
  m_projekt.SetProjekt(pProjekt);
  for (CProjektVariable& link : m_links) link.SetProjekt(pProjekt);
}

void CObWert::Assign(const CObWert& other) {
  if (&other == this) return;
  CPropBase::Assign(&other);
  m_projekt = other.m_projekt;
  m_nType = other.m_nType;
  m_nPreviousType = other.m_nPreviousType;
  m_dValue = other.m_dValue;
  m_dCommitted = other.m_dCommitted;
  m_strValue = other.m_strValue;
  m_strCommitted = other.m_strCommitted;
  for (int i = 0; i < 2; ++i) {
    m_nOffset[i] = other.m_nOffset[i];
    m_links[i] = other.m_links[i];
  }
  m_pRezept = other.m_pRezept;
  m_dActual = other.m_dActual;
  m_strActual = other.m_strActual;
  m_qwActualStatus = other.m_qwActualStatus;
}

BOOL CObWert::SetType(LONG nType, BOOL bKeepPrevious) {
  if (nType == m_nType) {
    if (!bKeepPrevious) m_nPreviousType = -1;
    return FALSE;
  }
  // Keeps the oldest uncommitted type: changes from 1 to 3 to 5 leave 1 as the previous type,
  // since the second change no longer finds -1.
  if (bKeepPrevious && m_nPreviousType == -1) m_nPreviousType = m_nType;
  m_nType = nType;
  return TRUE;
}

BOOL CObWert::SetValue(double dRaw, BOOL bKeepCommitted) {
  const BOOL bChanged = dRaw != m_dValue;
  m_dValue = dRaw;
  if (!bKeepCommitted) m_dCommitted = m_dValue;
  return bChanged;
}

BOOL CObWert::SetStringValue(const CString& text, BOOL bKeepCommitted) {
  const BOOL bChanged = text != m_strValue;
  m_strValue = text;
  if (!bKeepCommitted) m_strCommitted = m_strValue;
  return bChanged;
}

// Takes over action, values and source but not the target link and offset, so this entry goes on
// writing to its own variable. TRUE leaves the committed copies alone, and the result counts as an
// uncommitted edit.
void CObWert::TakeValue(const CObWert& other) {
  SetType(other.m_nType, TRUE);
  SetValue(other.m_dValue, TRUE);
  SetStringValue(other.m_strValue, TRUE);
  m_links[kSource] = other.m_links[kSource];
  m_nOffset[kSource] = other.m_nOffset[kSource];
}

void CObWert::Commit() {
  m_nPreviousType = -1;
  m_dCommitted = m_dValue;
  m_strCommitted = m_strValue;
}

BOOL CObWert::GetVariableText(CString& text) const {
  return rgm::VariableText(GetProjekt(), GetVariable(), m_nOffset[kTarget], text);
}

BOOL CObWert::GetSourceVariableText(CString& text) const {
  return rgm::VariableText(GetProjekt(), GetSourceVariable(), m_nOffset[kSource], text);
}

CString CObWert::VariableText() const {
  CString text;
  GetVariableText(text);
  return text;
}

CString CObWert::SourceVariableText() const {
  CString text;
  GetSourceVariableText(text);
  return text;
}

CString CObWert::VariableTagnameText() const {
  CString text;
  rgm::TagnameText(GetVariable(), m_nOffset[kTarget], text);
  return text;
}

// Walks the selection row by row, both bounds included, and starts at 0 where the range begins at
// a negative index. Cells without a value or variable text are skipped; texts are appended behind
// what the list already holds, duplicates included.
BOOL CObWert::GetSelectedVariableTexts(CXTableRezept& table, CStringList& texts) {
  int nCol1 = 0, nRow1 = 0, nCol2 = 0, nRow2 = 0;
  table.GetSelectionRange(nCol1, nRow1, nCol2, nRow2);
  BOOL bAppended = FALSE;
  for (int nRow = std::max(nRow1, 0); nRow <= nRow2; ++nRow)
    for (int nCol = std::max(nCol1, 0); nCol <= nCol2; ++nCol) {
      const CObWert* pValue = table.GetValueOfCell(nCol, nRow);
      CString text;
      if (pValue == nullptr || !pValue->GetVariableText(text)) continue;
      texts.AddTail(text);
      bAppended = TRUE;
    }
  return bAppended;
}

// A GUID stored in the link wins. A filled link without one gives the own project's GUID if
// bOwnWhenNone is set, and what remains gives the text of the nil GUID.
void CObWert::GuidTextOf(int nIndex, CString& text, BOOL bOwnWhenNone) const {
  const CProjektVariable& link = m_links[nIndex];
  GUID guid = QV_CSerialize::NilUuid;
  if (const GUID* pStored = link.GetStoredGuid())
    guid = *pStored;
  else if (bOwnWhenNone && !link.IsEmpty() && GetProjekt() != nullptr)
    guid = GetProjekt()->GetGuid();
  CGuid holder;
  holder.SetGuid(guid);
  text = holder.GetText();
}

BOOL CObWert::IsLinkOf(int nIndex, const CVariableBase* pVariable) const {
  return m_links[nIndex].IsEqual(CProjektVariable(GetProjekt(), pVariable));
}

void CObWert::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, kTaggedVersion, rgm::ContextVersion(ar));
  version.Serialize(ar);
  // Comes before the links are read at the end, because they belong to this project.
  if (ar.IsLoading()) SetProjekt(rgm::ContextProjekt(ar));
  // Records below this tag lack three fields; loading one leaves the previous type and the
  // committed copies as they were in the object.
  const BOOL bCommitted = version.IstVersion(kTaggedVersion, kCommittedSubVersion);
  if (ar.IsStoring()) {
    // The archive holds no field names, so both branches must keep the same order and types.
    ar << m_dwReserved[0] << m_dwReserved[1] << m_nType;
    if (bCommitted) ar << m_nPreviousType << m_dCommitted << m_strCommitted;
    ar << m_nOffset[kTarget] << m_nOffset[kSource] << m_dValue << m_strValue;
  } else {
    ar >> m_dwReserved[0] >> m_dwReserved[1] >> m_nType;
    if (bCommitted) ar >> m_nPreviousType >> m_dCommitted >> m_strCommitted;
    ar >> m_nOffset[kTarget] >> m_nOffset[kSource] >> m_dValue >> m_strValue;
  }
  for (CProjektVariable& link : m_links) link.Serialize(ar);
}

// The eight texts from IDS_RGM_ACTION_BASE on must have consecutive ids: type 3 loads base + 2. An
// unknown type leaves the caller's text untouched.
void GetWertTypText(CString& text, LONG nType) {
  if (nType == CObWert::kNoAction)
    text.LoadString(IDS_RGM_ACTION_NONE);
  else if (nType >= 1 && nType <= 8)
    text.LoadString(IDS_RGM_ACTION_BASE + nType - 1);
  else if (nType == CObWert::kLinkToVariable)
    text.LoadString(IDS_RGM_ACTION_LINK);
  else if (nType == CObWert::kUserStatus)
    text.LoadString(IDS_RGM_ACTION_USER_STATUS);
}

// ---- Automation ("IRGMRecipeValue") ----

LPDISPATCH CObWert::DispParent() { return m_pRezept != nullptr ? m_pRezept->GetIDispatch(TRUE) : nullptr; }

// AllocSysString makes a new BSTR, which the automation caller has to free.
BSTR CObWert::DispVarName() {
  CString text;
  GetVariableText(text);
  return text.AllocSysString();
}

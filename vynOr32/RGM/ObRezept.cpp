/*
 * Keeps one recipe: its descriptive fields and a list of values, with a map from variable text to
 * value for quick lookup. The list owns the values and the map merely points to them, so both are
 * cleared together, and a value must leave the map before its variable changes and return
 * afterwards. Assign and a load clear first and then index value by value. FindOrCreateValue adds
 * values that are still absent.
 */
#include "vynor/RGM/ObRezept.h"

#include "qvtools/QV_Version.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/Treiber/Verbindung.h"

IMPLEMENT_SERIAL(CObRezept, QV_VBABaseCmdTarget, 2)

namespace {

constexpr WORD kSubVersion = 1;
// The first project version whose recipe records carry a tag, and the tag with the previous number.
constexpr WORD kTaggedVersion = 6221;
constexpr WORD kPreviousNumberSubVersion = 1;

}  // namespace

CObRezept::CObRezept() { Init(); }

CObRezept::CObRezept(CProjekt* pProjekt, LPCWSTR pszName) : m_projekt(pProjekt), m_strName(pszName) { Init(); }

CObRezept::CObRezept(const CObRezept& other) : QV_VBABaseCmdTarget(), CPropBase() {
  // Init must come before Assign, as it would otherwise set the copied times back to zero.
  Init();
  Assign(other);
}

CObRezept::~CObRezept() { ClearValues(); }

void CObRezept::Init() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
  m_timeChange = COleDateTime(0.0);
  m_timeSent = COleDateTime(0.0);
}

// Returns TRUE only when the number changes. The previous number is the first one left, with -1
// for none: 5 to 7 to 9 with recording keeps 5. Setting 9 again without recording drops it.
BOOL CObRezept::SetRecipeNumber(LONG nNumber, BOOL bRecordPrevious) {
  if (nNumber == m_nNumber) {
    if (!bRecordPrevious) m_nPreviousNumber = -1;
    return FALSE;
  }
  if (bRecordPrevious && m_nPreviousNumber == -1) m_nPreviousNumber = m_nNumber;
  m_nNumber = nNumber;
  return TRUE;
}

void CObRezept::ClearValues() {
  // Emptied before the values are released, so the map does not point to released objects.
  m_valueMap.clear();
  rgm::ReleaseAll(m_values);
  m_bLoad = FALSE;
}

void CObRezept::IndexValue(CObWert* pValue) {
  pValue->SetRezept(this);
  CString text;
  // emplace does not overwrite: of two values with the same text the first stays findable and the
  // second is in the list alone. A value without a text is not indexed at all.
  if (pValue->GetVariableText(text)) m_valueMap.emplace(text, pValue);
}

void CObRezept::UnindexValue(const CObWert* pValue) {
  CString text;
  if (!pValue->GetVariableText(text)) return;
  const auto it = m_valueMap.find(text);
  // The entry may belong to another value with the same text, so it is erased only when it points
  // to this one.
  if (it != m_valueMap.end() && it->second == pValue) m_valueMap.erase(it);
}

void CObRezept::AppendValue(CObWert* pValue) {
  m_values.AddTail(pValue);
  IndexValue(pValue);
}

CObWert* CObRezept::FindValue(const CString& variableText) const {
  const auto it = m_valueMap.find(variableText);
  return it != m_valueMap.end() ? it->second : nullptr;
}

void CObRezept::ReplaceVariables(const rgm::VariableReplacements& replacements, BOOL bSourceOnly) {
  for (POSITION pos = m_values.GetHeadPosition(); pos != nullptr;) {
    auto* pValue = static_cast<CObWert*>(m_values.GetNext(pos));
    // The map is keyed by a value's own variable, so a new source needs no indexing.
    if (bSourceOnly) {
      CVariableBase* pNew = pValue->GetType() == CObWert::kLinkToVariable
                                ? rgm::ReplacementOf(replacements, pValue->GetSourceVariable())
                                : nullptr;
      if (pNew != nullptr) pValue->SetSourceVariable(pNew);
      continue;
    }
    CVariableBase* pNew = rgm::ReplacementOf(replacements, pValue->GetVariable());
    if (pNew == nullptr) continue;
    // The key is formed from the current variable, so the old entry has to go before SetVariable
    // changes it.
    UnindexValue(pValue);
    pValue->SetVariable(pNew);
    IndexValue(pValue);
  }
}

CObWert* CObRezept::FindOrCreateValue(const CString& variableText) {
  // Inside a group only its own variables may get a value; a recipe without a group accepts any
  // that the project resolves.
  if (m_pGroup != nullptr && m_pGroup->FindChannelByName(variableText) == nullptr) return nullptr;
  if (CObWert* pFound = FindValue(variableText)) return pFound;
  CString name;
  const LONG nElement = rgm::SplitElement(variableText, name);
  const CProjektVariable link(GetProjekt(), name);
  const CVariableBase* pVariable = link.GetVariable();
  if (pVariable == nullptr) return nullptr;
  // The element counts only for variables with more than one element; others take -1.
  const LONG nOffset = pVariable->GetArraySizeOld() > 1 ? nElement : -1;
  auto* pValue = new CObWert(GetProjekt(), link.GetStoredGuid(), link.GetId(), nOffset, CObWert::kModify);
  // A new value starts from the variable's alternate value, which for numbers is first converted
  // to raw.
  if (pVariable->IsStringValue())
    pValue->SetStringValue(pVariable->GetAlternateValueString(), TRUE);
  else
    pValue->SetValue(pVariable->ValueToRaw(pVariable->GetAlternateValue()), FALSE);
  m_values.AddTail(pValue);
  pValue->SetRezept(this);
  // Indexed under the caller's text instead of through IndexValue, so the same text finds this
  // value next time however the value itself spells it.
  m_valueMap[variableText] = pValue;
  return pValue;
}

void CObRezept::Assign(const CObRezept& other) {
  if (&other == this) return;
  CPropBase::Assign(&other);
  ClearValues();
  m_pGroup = nullptr;
  // Has to follow ClearValues, which sets m_bLoad to FALSE.
  m_bLoad = other.m_bLoad;
  m_bModified = other.m_bModified;
  m_dwReserved = other.m_dwReserved;
  m_nNumber = other.m_nNumber;
  m_nPreviousNumber = other.m_nPreviousNumber;
  m_strName = other.m_strName;
  m_strComment1 = other.m_strComment1;
  m_strComment2 = other.m_strComment2;
  m_strUserChange = other.m_strUserChange;
  m_timeChange = other.m_timeChange;
  m_strUserSent = other.m_strUserSent;
  m_timeSent = other.m_timeSent;
  m_bWriteSync = other.m_bWriteSync;
  m_dwWriteTimeout = other.m_dwWriteTimeout;
  m_wPWLevel = other.m_wPWLevel;
  // Each recipe releases its own values, so they are copied and not shared. AppendValue also makes
  // this recipe their owner.
  for (POSITION pos = other.m_values.GetHeadPosition(); pos != nullptr;)
    AppendValue(new CObWert(*static_cast<const CObWert*>(other.m_values.GetNext(pos))));
}

void CObRezept::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, kTaggedVersion, rgm::ContextVersion(ar));
  version.Serialize(ar);
  if (ar.IsLoading()) {
    // A load into a recipe already in use must not add to its old values.
    ClearValues();
    SetProjekt(rgm::ContextProjekt(ar));
  }
  vyn::SerializeValue(ar, m_bLoad);
  vyn::SerializeValue(ar, m_bModified);
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_strName);
  vyn::SerializeValue(ar, m_nNumber);
  // The number sits in the middle of the record, so reading it from an older one would shift every
  // field after it.
  if (version.IstVersion(kTaggedVersion, kPreviousNumberSubVersion)) vyn::SerializeValue(ar, m_nPreviousNumber);
  vyn::SerializeValue(ar, m_strComment1);
  vyn::SerializeValue(ar, m_strComment2);
  vyn::SerializeValue(ar, m_strUserChange);
  rgm::SerializeDate(ar, m_timeChange);
  vyn::SerializeValue(ar, m_strUserSent);
  rgm::SerializeDate(ar, m_timeSent);
  if (ar.IsStoring())
    rgm::WriteRefList(ar, m_values);
  else
    rgm::ReadRefList(ar, m_values, RUNTIME_CLASS(CObWert));
  vyn::SerializeValue(ar, m_bWriteSync);
  vyn::SerializeValue(ar, m_dwWriteTimeout);
  vyn::SerializeValue(ar, m_wPWLevel);
  if (ar.IsLoading()) {
    // The map is not stored. It is rebuilt once the values are read, which also sets their link
    // back to this recipe.
    for (POSITION pos = m_values.GetHeadPosition(); pos != nullptr;)
      IndexValue(static_cast<CObWert*>(m_values.GetNext(pos)));
  }
}

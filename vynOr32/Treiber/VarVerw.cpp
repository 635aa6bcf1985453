#include "vynor/Treiber/VarVerw.h"

#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

template <class MAP, class VALUE>
VALUE* Next(const MAP& map, POSITION& pos) {
  if (pos == nullptr) return nullptr;
  DWORD dwKey = 0;
  VALUE* pValue = nullptr;
  map.GetNextAssoc(pos, dwKey, pValue);
  return pValue;
}

// "name[i]": the name and i; FALSE for any other form.
BOOL SplitIndexedName(const CString& text, CString& name, int& nIndex) {
  const int nOpen = text.Find(u'[');
  if (nOpen <= 0 || text.GetLength() < nOpen + 3 || text[text.GetLength() - 1] != u']') return FALSE;
  const CString digits = text.Mid(nOpen + 1, text.GetLength() - nOpen - 2);
  for (int i = 0; i < digits.GetLength(); ++i)
    if (digits[i] < u'0' || digits[i] > u'9') return FALSE;
  name = text.Left(nOpen);
  nIndex = 0;
  for (int i = 0; i < digits.GetLength(); ++i) {
    nIndex = nIndex * 10 + (digits[i] - u'0');
    if (nIndex > 0x7FFFFFF) return FALSE;
  }
  return TRUE;
}

}  // namespace

CVarVerw::CVarVerw(CProjekt* pProjekt) : m_pProjekt(pProjekt), m_pUnits(std::make_unique<CUnitMgr>(pProjekt)) {}

CVarVerw::~CVarVerw() {
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = GetFirstVariable(pos); pVariable != nullptr; pVariable = GetNextVariable(pos))
    delete pVariable;
  for (CBaseType* pType = GetFirstType(pos); pType != nullptr; pType = GetNextType(pos)) delete pType;
}

void CVarVerw::AddVariable(CVariableBase* pVariable) {
  CVariableBase* pOld = nullptr;
  if (m_variables.Lookup(pVariable->GetId(), pOld) && pOld != pVariable) {
    m_names.RemoveKey(pOld->GetName());
    delete pOld;
  }
  m_variables.SetAt(pVariable->GetId(), pVariable);
  m_names.SetAt(pVariable->GetName(), pVariable);
}

CVariableBase* CVarVerw::GetVariableById(DWORD dwId) const {
  CVariableBase* pVariable = nullptr;
  return m_variables.Lookup(dwId, pVariable) ? pVariable : nullptr;
}

CVariableBase* CVarVerw::GetFirstVariable(POSITION& pos) const {
  pos = m_variables.GetStartPosition();
  return GetNextVariable(pos);
}

CVariableBase* CVarVerw::GetNextVariable(POSITION& pos) const {
  return Next<decltype(m_variables), CVariableBase>(m_variables, pos);
}

CVariableBase* CVarVerw::FindVariable(LPCWSTR pszName, int* pnIndex, BOOL bFast) const {
  if (pnIndex != nullptr) *pnIndex = -1;
  const CString name(pszName != nullptr ? pszName : u"");
  if (!bFast) {
    POSITION pos = nullptr;
    for (CVariableBase* pVariable = GetFirstVariable(pos); pVariable != nullptr; pVariable = GetNextVariable(pos))
      if (pVariable->GetName().CompareNoCase(name) == 0) return pVariable;
    return nullptr;
  }
  CVariableBase* pVariable = nullptr;
  if (m_names.Lookup(name, pVariable)) return pVariable;
  CString baseName;
  int nIndex = -1;
  if (!SplitIndexedName(name, baseName, nIndex) || !m_names.Lookup(baseName, pVariable)) return nullptr;
  if (pVariable->GetDataTyp() != nullptr && pVariable->GetDataTyp()->IsComplex()) return nullptr;
  if (pnIndex != nullptr) *pnIndex = nIndex;
  return pVariable;
}

void CVarVerw::AddType(CBaseType* pType) {
  CBaseType* pOld = nullptr;
  if (m_types.Lookup(pType->GetId(), pOld) && pOld != pType) delete pOld;
  m_types.SetAt(pType->GetId(), pType);
}

CBaseType* CVarVerw::GetType(DWORD dwId) const {
  CBaseType* pType = nullptr;
  return m_types.Lookup(dwId, pType) ? pType : nullptr;
}

CBaseType* CVarVerw::GetFirstType(POSITION& pos) const {
  pos = m_types.GetStartPosition();
  return GetNextType(pos);
}

CBaseType* CVarVerw::GetNextType(POSITION& pos) const { return Next<decltype(m_types), CBaseType>(m_types, pos); }

CSimpleType* CVarVerw::FindSimpleType(BYTE byDataType, BOOL bSystemOnly) const {
  POSITION pos = nullptr;
  for (CBaseType* pType = GetFirstType(pos); pType != nullptr; pType = GetNextType(pos)) {
    auto* pSimple = dynamic_cast<CSimpleType*>(pType);
    if (pSimple == nullptr || pSimple->GetDataType() != byDataType) continue;
    if (!bSystemOnly || (pSimple->IsSystemType() && !pSimple->GetInvisible())) return pSimple;
  }
  return nullptr;
}

void CVarVerw::ApplySecondaryUnits() {
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = GetFirstVariable(pos); pVariable != nullptr; pVariable = GetNextVariable(pos)) {
    auto* pRuntime = dynamic_cast<CVariableRT*>(pVariable);
    if (pRuntime == nullptr) continue;
    const CPrimaryUnit* pPrimary = m_pUnits->FindPrimaryUnit(pVariable->GetUnit());
    pRuntime->SetSecondaryUnit(pPrimary != nullptr ? pPrimary->GetCurrentSecondaryUnit() : nullptr);
  }
}

BOOL CVarVerw::ReadVariableValue(W&, CVariableBase*) { return FALSE; }

BOOL CVarVerw::WriteValueList(SL&) { return FALSE; }

BOOL CVarVerw::WriteVariableText(int, LPCWSTR, CVariableBase*, DWORD, DWORD, DWORD, WORD, BOOL, BOOL) { return FALSE; }

BOOL CVarVerw::GetStatusText(CProjekt*, ULONGLONG, CString& text, int) {
  text.Empty();
  return FALSE;
}

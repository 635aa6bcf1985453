// The run-time variable's property description: the configured variable's properties and
// the value attributes through which scripts read the current value, its status and time;
// and the comparison of two variables' configurations by it.
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropEntryTime.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The group of the value attributes; it has no node of its own.
constexpr DWORD GRP_VALUE_ATTRIBUTES = 22080;
// Offered to the automation model only.
constexpr DWORD VALUE_ATTRIBUTE_FLAGS = 0x2;

// Whether an entry of the first holder's description reads differently in the second. The
// value attributes are the variable's run-time state, not its configuration.
bool HoldersDiffer(CPropBase& a, CPropBase& b) {
  for (CPropEntryList* pList : {a.GetPropList(), a.GetDynPropList()}) {
    for (POSITION pos = pList != nullptr ? pList->GetHeadPosition() : nullptr; pos != nullptr;) {
      CPropEntryBase* pEntry = pList->GetNext(pos);
      if (pEntry->GetGroup() != GRP_VALUE_ATTRIBUTES && !pEntry->IsEqual(&a, &b)) return true;
    }
  }
  return false;
}

}  // namespace

CPropStatic CVariableRT::m_cStatic(u"CVariableRT");

BOOL CVariableRT::PropertiesDiffer(CVariableRT& other) {
  if (HoldersDiffer(*this, other)) return TRUE;
  for (int n = static_cast<int>(GetLimitCount()) - 1; n >= 0; --n) {
    CVarGrenze* pOwn = GetLimit(n);
    CVarGrenze* pOther = other.GetLimit(n);
    if (pOwn == nullptr || pOther == nullptr || HoldersDiffer(*pOwn, *pOther)) return TRUE;
  }
  return FALSE;
}

CPropBase* CVariableRT::CreatePropBase() { return new CVariableRT; }

void CVariableRT::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CVariableBase::InitPropEntries(pInfo, 0);
  typedef CVariableRT V;
  constexpr DWORD G = GRP_VALUE_ATTRIBUTES;
  constexpr DWORD F = VALUE_ATTRIBUTE_FLAGS;
  pInfo->AddEntry(new CPropEntryVT_VARIANT(&V::GetValueProp, &V::SetValueProp, u"Value", 22081, G, F));
  pInfo->AddEntry(new CPropEntryVT_VARIANT(&V::GetUserValueProp, &V::SetUserValueProp, u"UserValue", 22082, G, F));
  // Status, status text and time stamp belong to the value the driver delivered: they are
  // read only (a write answers PROP_NOTAVAILABLE).
  pInfo->AddEntry(new CPropEntryVT_UI8(&V::GetStatusValueProp, nullptr, u"StatusValue", 22083, G, F));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&V::GetStatusStringProp, nullptr, u"StatusString", 22084, G, F));
  pInfo->AddEntry(new CPropEntryZT_DATETIME(&V::GetLastUpdateTimeProp, nullptr, u"LastUpdateTime", 22085, G, F));
  pInfo->AddEntry(new CPropEntryVT_UI2(&V::GetLastUpdateTimeMilliSecondsProp, nullptr, u"LastUpdateTimeMilliSeconds",
                                       22086, G, F));
  if (nFlag != 0) pInfo->CompleteEntries();
}

tagPropError CVariableRT::SetValueProp(const QV_CVariant& value, int) {
  m_scaled = value;
  return PROP_OK;
}

tagPropError CVariableRT::SetUserValueProp(const QV_CVariant& value, int) {
  SetUserValue(value);
  return PROP_OK;
}

void CVariableRT::GetStatusStringProp(CString& value, CPropParam*, int&) {
  value.Empty();
  if (CVarVerw* pVarVerw = GetVarVerw()) pVarVerw->GetStatusText(GetProjekt(), m_value.GetStatus(), value, 0);
}

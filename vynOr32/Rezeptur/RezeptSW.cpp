#include "vynor/Rezeptur/RezeptSW.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Rezeptur/Rezeptur.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CRezeptSW, QV_VBABaseCmdTarget, 0)

namespace {

constexpr WORD kSubVersion = 3;
// From this project version on a value carries a version tag and its order (layout 3).
constexpr WORD kTaggedVersion = 6220;
constexpr WORD kTaggedSubVersion = 3;
// The tag an untagged record stands for.
constexpr WORD kUntaggedVersion = 6204;
constexpr WORD kLayoutTagged = 3;
constexpr WORD kLayoutPlain = 2;
// In the oldest layout only these data types kept their value, as a float.
constexpr DWORD kFloatTypeA = 5, kFloatTypeB = 6;

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

}  // namespace

BEGIN_DISPATCH_MAP_IID(CRezeptSW, QV_VBABaseCmdTarget, IID_IRecipeValue)
  DISP_PROPERTY_EX_ID(CRezeptSW, "Parent", DISPID_SW_PARENT, DispParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CRezeptSW, "Type", DISPID_SW_TYPE, DispType, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CRezeptSW, "Value", DISPID_SW_VALUE, DispGetValue, DispSetValue, VT_R8)
  DISP_PROPERTY_EX_ID(CRezeptSW, "ItemVariable", DISPID_SW_ITEMVARIABLE, DispItemVariable, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP_IID()

CRezeptSW::CRezeptSW() { Init(); }

CRezeptSW::CRezeptSW(CProjekt* pProjekt, CVariableBase* pVariable) : m_projekt(pProjekt), m_variable(pProjekt) {
  Init();
  SetVariable(pVariable);
  if (pVariable != nullptr) m_dRawValue = GetDefaultRawValue(*pVariable);
}

CRezeptSW::CRezeptSW(CProjekt* pProjekt, const CRezeptSW& other)
    : m_projekt(pProjekt), m_dRawValue(other.m_dRawValue), m_variable(other.m_variable) {
  Init();
}

CRezeptSW::CRezeptSW(const CRezeptSW& other) : QV_VBABaseCmdTarget(), CPropBase() {
  Init();
  Assign(&other);
}

void CRezeptSW::Init() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

void CRezeptSW::Assign(const CRezeptSW* pOther) {
  if (pOther == nullptr) return;
  m_projekt = pOther->m_projekt;
  m_dwType = pOther->m_dwType;
  m_dRawValue = pOther->m_dRawValue;
  m_variable = pOther->m_variable;
  m_nOrder = pOther->m_nOrder;
  m_pRezeptur = nullptr;
}

void CRezeptSW::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (CProjekt* pProjekt = ContextProjekt(ar)) SetProjekt(pProjekt);
  }
  QV_CVersion version(kSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsStoring()) {
    const BOOL bTagged = version.IstVersion(kTaggedVersion, kTaggedSubVersion);
    ar << static_cast<WORD>(bTagged ? kLayoutTagged : kLayoutPlain);
    if (bTagged) version.Serialize(ar);
    ar << m_dwType << m_dRawValue;
    const BYTE byLinked = m_variable.GetId() != VARIABLE_ID_NONE ? 1 : 0;
    ar << byLinked;
    if (byLinked) m_variable.Serialize(ar);
    if (bTagged) ar << m_nOrder;
    return;
  }
  WORD wLayout = 0;
  ar >> wLayout;
  if (wLayout < kLayoutTagged)
    version.SetVersion(kUntaggedVersion, wLayout);
  else
    version.Serialize(ar);
  ar >> m_dwType;
  m_variable = CProjektVariable(GetProjekt());
  if (wLayout >= kLayoutPlain) {
    ar >> m_dRawValue;
    BYTE byLinked = 0;
    ar >> byLinked;
    if (byLinked == 1) m_variable.Serialize(ar);
  } else {
    float fValue = 0.0f;
    DWORD dwId = 0;
    ar >> fValue >> dwId;
    m_dRawValue = (m_dwType == kFloatTypeA || m_dwType == kFloatTypeB) ? static_cast<double>(fValue) : 0.0;
    CVarVerw* pVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
    if (CVariableBase* pVariable = pVerw != nullptr ? pVerw->GetVariableById(dwId) : nullptr) SetVariable(pVariable);
  }
  if (version.IstVersion(kTaggedVersion, kTaggedSubVersion)) ar >> m_nOrder;
}

CVariableRT* CRezeptSW::GetVariable() const { return dynamic_cast<CVariableRT*>(m_variable.GetVariable()); }

BOOL CRezeptSW::SetVariable(CVariableBase* pVariable) {
  if (!m_variable.IsMitProjekt()) m_variable = CProjektVariable(GetProjekt());
  m_variable.SetVariable(pVariable);
  return pVariable != nullptr;
}

BOOL CRezeptSW::IsSameVariable(const CVariableBase* pVariable) const {
  return pVariable != nullptr && !m_variable.IsEmpty() && m_variable.GetId() == pVariable->GetId() &&
         m_variable.GetLinkedProjekt() == pVariable->GetProjekt();
}

BOOL CRezeptSW::IsSameVariable(const CRezeptSW& other) const {
  return !m_variable.IsEmpty() && !other.m_variable.IsEmpty() && m_variable.GetId() == other.m_variable.GetId() &&
         m_variable.GetLinkedProjekt() == other.m_variable.GetLinkedProjekt();
}

CString CRezeptSW::GetVariableText() const {
  CString text;
  m_variable.GetText(text);
  return text;
}

double CRezeptSW::GetSetValue() const {
  const CVariableRT* pVariable = GetVariable();
  return pVariable != nullptr ? pVariable->RawToValue(m_dRawValue) : 0.0;
}

double CRezeptSW::GetDefaultRawValue(const CVariableBase& variable) {
  return variable.ValueToRaw((variable.GetRangeMax() - variable.GetRangeMin()) / 2 + variable.GetRangeMin());
}

void CRezeptSW::Dump(CString& text) const {
  CString line;
  const CVariableRT* pVariable = GetVariable();
  const CProjekt* pOwner = pVariable != nullptr ? pVariable->GetProjekt() : nullptr;
  line.Format(u"\t\tProject: %s; Variable %s (Key=%d); RecipeValue: %f; Type: %d",
              pOwner != nullptr && pOwner->GetName() != nullptr ? pOwner->GetName() : u"",
              pVariable != nullptr ? pVariable->GetName().GetString() : u"",
              pVariable != nullptr ? static_cast<int>(pVariable->GetId()) : -1, m_dRawValue,
              static_cast<int>(m_dwType));
  text += line;
}

CString CRezeptSW::GetPropDisplayName() {
  if (m_pRezeptur != nullptr) return m_pRezeptur->GetPropDisplayName();
  CString text;
  text.LoadString(IDS_RECIPE_VARIABLE);
  return text;
}

CString CRezeptSW::GetPropModuleName() {
  CString text;
  text.LoadString(IDS_RECIPE_PLURAL);
  return text;
}

LPDISPATCH CRezeptSW::DispParent() { return m_pRezeptur != nullptr ? m_pRezeptur->GetIDispatch(TRUE) : nullptr; }

// The change is entered with the value already holding its new value.
void CRezeptSW::DispSetValue(double dValue) {
  const double dOld = GetSetValue();
  m_dRawValue = dValue;
  if (m_pRezeptur != nullptr && m_pRezeptur->GetVerw() != nullptr) m_pRezeptur->GetVerw()->OnValueChanged(this, dOld);
}

LPDISPATCH CRezeptSW::DispItemVariable() {
  CVariableRT* pVariable = GetVariable();
  return pVariable != nullptr ? pVariable->GetIDispatch(TRUE) : nullptr;
}

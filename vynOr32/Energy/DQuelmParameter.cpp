/*
 * Stores the variable links, function links, parameters, command type and variable mask of a
 * screen filter, and loads, saves, copies and substitutes them. For editing, the filter offers one
 * node whose value selects the command type; behind it a typed object lists the entries that the
 * type's definition names. Typed objects hold no values of their own: their accessors work on the
 * owner's arrays, so switching the type leaves the values in place. Holders and property
 * descriptions exist per type, with one extra slot shared by all types without definition.
 */
#include "vynor/Energy/DQuelmParameter.h"

#include <array>
#include <memory>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Energy/BefSkript.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

IMPLEMENT_SERIAL(CDQuelmParameter, CBildFilter, 0)
IMPLEMENT_DYNAMIC(CDQuelmTypedParameter, CObject)

CPropStatic CDQuelmParameter::m_cStatic(u"CDQuelmParameter");

namespace {

// Written with the data; Serialize checks against 2 and 3 when loading, so a further field needs a
// higher number and a check of its own.
constexpr WORD kSubVersion = 3;
constexpr DWORD kEntryFlags = 6;
// The property ids: the node, then the first of the variables, functions and parameters.
constexpr DWORD kTypedFilterId = 24797;
// An index is added to the first id of its block, so VARIABLE_3 gets 24801. The blocks leave room
// for 20 variables and 10 functions before ids would collide.
constexpr DWORD kFirstVariableId = 24798;
constexpr DWORD kFirstFunctionId = 24818;
constexpr DWORD kFirstParameterId = 24828;

bool IsDefinedType(LONG nType) { return nType >= 0 && nType < DQUELM_TYPE_COUNT; }

// The slot of a type among the per-type holders and descriptions: its number, or the last one
// for every type without definition.
std::size_t TypeSlot(LONG nType) { return static_cast<std::size_t>(IsDefinedType(nType) ? nType : DQUELM_TYPE_COUNT); }

// InitPropEntries fills a description according to the type, so one description for all types
// could not fit them. The array is built on the first call and then kept.
CPropStatic& TypedInfo(LONG nType) {
  static const auto infos = [] {
    std::array<std::unique_ptr<CPropStatic>, DQUELM_TYPE_COUNT + 1> all;
    for (auto& pInfo : all) pInfo = std::make_unique<CPropStatic>(u"CDQuelmTypedParameter");
    return all;
  }();
  return *infos[TypeSlot(nType)];
}

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

}  // namespace

// Inside the constructor this call resolves to this class's own OnSetProjekt, which binds the
// links to the project before anything is loaded into them.
CDQuelmParameter::CDQuelmParameter(CProjekt* pProjekt) : CBildFilter(pProjekt) { OnSetProjekt(pProjekt); }

CDQuelmParameter::CDQuelmParameter(const CDQuelmParameter& other) : CDQuelmParameter(other.GetProjekt()) {
  Assign(&other);
}

CDQuelmParameter& CDQuelmParameter::operator=(const CDQuelmParameter& other) {
  Assign(&other);
  return *this;
}

// The order of the fields is the storage format: version, base filter and links, parameters,
// command type, mask. Loading and storing share this path, so a reordering makes existing data
// unreadable.
void CDQuelmParameter::Serialize(CArchive& ar) {
  CProjekt* pContext = ContextProjekt(ar);
  QV_CVersion version(kSubVersion, pContext != nullptr ? pContext->GetVersion() : 0);
  version.Serialize(ar);
  // From sub-version 3 on the base filter and complete link records are stored. Older data has
  // just one DWORD per link and no base part, so the base members stay as they were.
  if (version.IstVersion(0, 3)) {
    CBildFilter::Serialize(ar);
    for (CProjektVariable& link : m_variables) link.Serialize(ar);
    for (CProjektFunktion& link : m_functions) link.Serialize(ar);
  } else if (ar.IsLoading()) {
    for (CProjektVariable& link : m_variables) {
      DWORD dwId = 0;
      ar >> dwId;
      link = CProjektVariable(pContext, dwId, static_cast<const GUID*>(nullptr));
    }
    for (CProjektFunktion& link : m_functions) {
      DWORD dwNumber = 0;
      ar >> dwNumber;
      // Only the number is replaced here; the project was already given to the link by
      // OnSetProjekt.
      link.SetFktNr(dwNumber);
    }
  }
  for (DWORD& dwParam : m_params) vyn::SerializeValue(ar, dwParam);
  vyn::SerializeValue(ar, m_nCommandType);
  // Data older than sub-version 2 has no mask, and the member then keeps the value it had before
  // loading.
  if (ar.IsStoring() || version.IstVersion(0, 2)) vyn::SerializeValue(ar, m_dwVariableMask);
}

void CDQuelmParameter::OnSetProjekt(CProjekt* pProjekt) {
  for (CProjektVariable& link : m_variables) link.SetProjekt(pProjekt);
  for (CProjektFunktion& link : m_functions) link.SetProjekt(pProjekt);
}

// The base part is taken over from any filter. The own fields follow only if the source is of this
// class too; otherwise they stay unchanged.
void CDQuelmParameter::Assign(const CBildFilter* pOther) {
  CBildFilter::Assign(pOther);
  const auto* pSet = dynamic_cast<const CDQuelmParameter*>(pOther);
  if (pSet == nullptr || pSet == this) return;
  for (int i = 0; i < DQUELM_VARIABLES; ++i) m_variables[i] = pSet->m_variables[i];
  for (int i = 0; i < DQUELM_FUNCTIONS; ++i) m_functions[i] = pSet->m_functions[i];
  for (int i = 0; i < DQUELM_PARAMETERS; ++i) m_params[i] = pSet->m_params[i];
  m_nCommandType = pSet->m_nCommandType;
  m_dwVariableMask = pSet->m_dwVariableMask;
}

BOOL CDQuelmParameter::Parameter(CString& strText, CFktBild* pFkt) {
  if (pFkt != nullptr && pFkt->GetFilter() != nullptr) {
    strText += u" [";
    for (int i = 0; i < DQUELM_FUNCTIONS; ++i) {
      if (i > 0) strText += u", ";
      // A link without variable leaves its place empty, as in " [A, , C]", so the position in the
      // text still tells the index.
      if (CVariableBase* pVariable = m_variables[i].GetVariable()) strText += pVariable->GetName();
    }
    strText += u"]";
  } else {
    strText += u" [???]";
  }
  return CBildFilter::Parameter(strText, pFkt);
}

// Links that do not resolve to a runtime variable, or for which the rules give no different one,
// stay untouched. Function numbers are always written back, with their position passed to the
// rules.
BOOL CDQuelmParameter::RemapIdentifiers(CScreenSubstitution& rules) {
  for (CProjektVariable& link : m_variables) {
    auto* pVariable = dynamic_cast<CVariableRT*>(link.GetVariable());
    if (pVariable == nullptr) continue;
    CVariableRT* pReplacement = rules.SubstituteVariable(pVariable);
    if (pReplacement != nullptr && pReplacement != pVariable) link.SetVariable(pReplacement);
  }
  for (int i = 0; i < DQUELM_FUNCTIONS; ++i) m_functions[i].SetFktNr(rules.SubstituteFunction(m_functions[i].GetFktNr(), i));
  return TRUE;
}

void CDQuelmParameter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0 so that it does not complete the description early; CompleteEntries runs once,
  // after the last entry has been added.
  CBildFilter::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&CDQuelmParameter::GetTypedFilterNode, &CDQuelmParameter::SetTypedFilterNode,
                                          u"TypedFilter", kTypedFilterId, PROP_NO_GROUP, kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// A negative index asks for the number of nodes, which is 1. Index 0 gives the command type
// shifted by one, so type -1 reads as 0 and type 4 as 5; other indexes give 0 and no sub-object.
void CDQuelmParameter::GetTypedFilterNode(LONG nIndex, DWORD& dwValue, CPropBase*& pSub, CPropParam*) {
  pSub = nullptr;
  dwValue = nIndex < 0 ? 1 : 0;
  if (nIndex != 0) return;
  dwValue = static_cast<DWORD>(m_nCommandType + 1);
  pSub = &GetTyped();
}

// Reverses the shift of the getter: value 0 becomes type -1, value 5 becomes type 4. A type
// without definition is accepted and leads to the shared last holder.
tagPropError CDQuelmParameter::SetTypedFilterNode(LONG nIndex, DWORD& dwValue, CPropBase*& pSub) {
  pSub = nullptr;
  if (nIndex != 0) return PROP_OUTOFLIMITS;
  m_nCommandType = static_cast<LONG>(dwValue) - 1;
  pSub = &GetTyped();
  return PROP_OK;
}

// Holders are created on first use and kept as long as the filter, so a pointer handed out earlier
// stays valid after the type changes.
CDQuelmTypedParameter& CDQuelmParameter::GetTyped() {
  std::unique_ptr<CDQuelmTypedParameter>& pHolder = m_typed[TypeSlot(m_nCommandType)];
  if (pHolder == nullptr) pHolder = std::make_unique<CDQuelmTypedParameter>(this, m_nCommandType);
  return *pHolder;
}

// ---- CDQuelmTypedParameter ----

CDQuelmTypedParameter::CDQuelmTypedParameter(CDQuelmParameter* pOwner, LONG nType)
    : m_pOwner(pOwner), m_nType(pOwner != nullptr && IsDefinedType(nType) ? nType : DQUELM_NO_TYPE) {}

CProjekt* CDQuelmTypedParameter::GetPropProject() const { return m_pOwner != nullptr ? m_pOwner->GetProjekt() : nullptr; }

CPropStatic* CDQuelmTypedParameter::GetPropStatic() { return &TypedInfo(m_nType); }

void CDQuelmTypedParameter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  // A type without definition gets the base entries alone; the check also keeps the index inside
  // the definition table.
  if (IsDefinedType(m_nType))
    AddTypedEntries(pInfo, g_aBefSkriptTyp[TypeSlot(m_nType)], std::make_integer_sequence<int, DQUELM_VARIABLES>());
  if (nFlag != 0) pInfo->CompleteEntries();
}

// An entry takes accessors that carry no index, so each index needs its own template instance. One
// sequence of DQUELM_VARIABLES numbers drives all three groups, hence DQUELM_VARIABLES must not be
// smaller than the other two counts, or their last entries would be left out.
template <int... N>
void CDQuelmTypedParameter::AddTypedEntries(CPropStatic* pInfo, const CBefSkriptTyp& type,
                                            std::integer_sequence<int, N...>) {
  typedef CDQuelmTypedParameter T;
  // The entry of index n when its name in the definition is not empty.
  const auto add = [pInfo](const CString& strDefined, LPCWSTR pszFormat, DWORD dwId, int n, auto make) {
    // The defined name only decides whether the entry exists. Gaps are not closed: if just index 1
    // is empty, VARIABLE_0 and VARIABLE_2 remain, with ids 24798 and 24800.
    if (strDefined.IsEmpty()) return;
    CString name;
    name.Format(pszFormat, n);
    pInfo->AddEntry(make(name, dwId + static_cast<DWORD>(n)));
  };
  (add(type.m_variableNames[N], u"VARIABLE_%i", kFirstVariableId, N,
       [](const CString& name, DWORD dwId) {
         return new CPropEntryZT_VARIABLE(&T::GetVariableProp<N>, &T::SetVariableProp<N>, name, dwId, PROP_NO_GROUP,
                                          kEntryFlags);
       }),
   ...);
  (
      [&] {
        // For larger N the branch is not instantiated, so neither the name array nor the accessors
        // are used beyond their end.
        if constexpr (N < DQUELM_FUNCTIONS)
          add(type.m_functionNames[N], u"FUNCTION_%i", kFirstFunctionId, N, [](const CString& name, DWORD dwId) {
            return new CPropEntryZT_FUNCTION(&T::GetFunctionProp<N>, &T::SetFunctionProp<N>, name, dwId, PROP_NO_GROUP,
                                             kEntryFlags);
          });
      }(),
      ...);
  (
      [&] {
        if constexpr (N < DQUELM_PARAMETERS)
          add(type.m_parameterNames[N], u"PARAMETER_%i", kFirstParameterId, N, [](const CString& name, DWORD dwId) {
            return new CPropEntryVT_UI4(&T::GetParameterProp<N>, &T::SetParameterProp<N>, name, dwId, PROP_NO_GROUP,
                                        kEntryFlags);
          });
      }(),
      ...);
}

// Without an owner the caller's value is left as it was.
template <int N>
void CDQuelmTypedParameter::GetVariableProp(CProjektVariable& value, CPropParam*, int&) {
  if (m_pOwner != nullptr) value = m_pOwner->m_variables[N];
}

template <int N>
tagPropError CDQuelmTypedParameter::SetVariableProp(const CProjektVariable& value, int) {
  if (m_pOwner == nullptr) return PROP_NOTAVAILABLE;
  m_pOwner->m_variables[N] = value;
  return PROP_OK;
}

template <int N>
void CDQuelmTypedParameter::GetFunctionProp(CProjektFunktion& value, CPropParam*, int&) {
  if (m_pOwner != nullptr) value = m_pOwner->m_functions[N];
}

template <int N>
tagPropError CDQuelmTypedParameter::SetFunctionProp(const CProjektFunktion& value, int) {
  if (m_pOwner == nullptr) return PROP_NOTAVAILABLE;
  m_pOwner->m_functions[N] = value;
  return PROP_OK;
}

template <int N>
void CDQuelmTypedParameter::GetParameterProp(DWORD& value, CPropParam*, int&) {
  if (m_pOwner != nullptr) value = m_pOwner->m_params[N];
}

// The value lands in the filter itself, so it is stored with it whichever type is selected later.
template <int N>
tagPropError CDQuelmTypedParameter::SetParameterProp(const DWORD& value, int) {
  if (m_pOwner == nullptr) return PROP_NOTAVAILABLE;
  m_pOwner->m_params[N] = value;
  return PROP_OK;
}

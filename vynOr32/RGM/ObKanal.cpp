/*
 * Keeps one variable of a recipe group: a link to a project variable with an element offset, two
 * limits, an order index, interlocking, visibility, filter and keyboard screen. The links need a
 * project to resolve, so SetProjekt hands the same one to each of them, both on construction and
 * before a load reads them. Serialize chooses the fields by the stream's version. The list class
 * either owns its channels or just refers to them. Automation finds the parent by loading groups
 * and searching them, not through the stored group pointer.
 */
#include "vynor/RGM/ObKanal.h"

#include <algorithm>
#include <vector>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Variablen/VariableBase.h"

IMPLEMENT_SERIAL(CObKanal, QV_VBABaseCmdTarget, 2)
IMPLEMENT_SERIAL(CObKanalList, CObList, 0)

BEGIN_DISPATCH_MAP_IID(CObKanal, QV_VBABaseCmdTarget, IID_IRGMRecipeVar)
  DISP_PROPERTY_EX_ID(CObKanal, "Parent", DISPID_RGMVAR_PARENT, DispParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CObKanal, "Name", DISPID_RGMVAR_NAME, DispName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP_IID()

namespace {

constexpr WORD kSubVersion = 0;
// The first project version whose channel records carry a tag and an order index, and the
// one that added interlocking, visibility, filter and keyboard.
constexpr WORD kTaggedVersion = 6220;
constexpr WORD kDisplayVersion = 6221;

}  // namespace

CObKanal::CObKanal() { Init(); }

CObKanal::CObKanal(CProjekt* pProjekt, const CProjektVariable& link, LONG nOffset)
    : m_projekt(pProjekt), m_nOffset(nOffset), m_variable(link) {
  Init();
}

CObKanal::CObKanal(CProjekt* pProjekt, const GUID* pProjectGuid, DWORD dwVariableId, LONG nOffset, double dMin,
                   double dMax)
    : CObKanal(pProjekt, CProjektVariable(pProjekt, dwVariableId, pProjectGuid), nOffset) {
  // The limits are set after the delegated constructor has tied the variable link to its project.
  SetMin(dMin, FALSE);
  SetMax(dMax, FALSE);
}

void CObKanal::Init() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
  // Init runs after the member initialisers, so m_projekt is already set. Passing it back through
  // SetProjekt gives the visibility link that project too, which no initialiser does.
  SetProjekt(m_projekt.GetProjekt());
}

void CObKanal::SetProjekt(CProjekt* pProjekt) {
  m_projekt.SetProjekt(pProjekt);
  m_variable.SetProjekt(pProjekt);
  m_visibility.SetProjekt(pProjekt);
}

void CObKanal::Assign(const CObKanal& other) {
  if (&other == this) return;
  CPropBase::Assign(&other);
  m_projekt = other.m_projekt;
  m_dwReserved = other.m_dwReserved;
  m_nOffset = other.m_nOffset;
  m_dMin = other.m_dMin;
  m_dMax = other.m_dMax;
  m_nOrder = other.m_nOrder;
  m_dwInterlocking = other.m_dwInterlocking;
  m_visibility = other.m_visibility;
  // Copies the pointer alone: the copy refers to the same group but is not entered in any list of
  // it.
  m_pGroup = other.m_pGroup;
  m_variable = other.m_variable;
  m_strFilter = other.m_strFilter;
  m_keyboard.Assign(other.m_keyboard);
}

BOOL CObKanal::GetVariableText(CString& text) const {
  return rgm::VariableText(GetProjekt(), GetVariable(), m_nOffset, text);
}

CString CObKanal::VariableText() const {
  CString text;
  return GetVariableText(text) ? text : CString();
}

BOOL CObKanal::IsVariable(const CVariableBase* pVariable) const {
  // Wraps the pointer in a link of the own project first, so link is compared with link.
  return m_variable.IsEqual(CProjektVariable(GetProjekt(), pVariable));
}

// An empty GUID text stands for the own project. GUID and id are then replaced together, while the
// offset stays.
void CObKanal::SetVariable(DWORD dwVariableId, const CString& projectGuidText) {
  CGuid guid;
  if (projectGuidText.IsEmpty()) {
    if (GetProjekt() != nullptr) guid.Assign(GetProjekt()->GetGuidHolder());
  } else {
    guid.SetFromString(projectGuidText);
  }
  const GUID value = guid.GetGuid();
  m_variable.SetGuid(&value);
  m_variable.SetId(dwVariableId);
}

void CObKanal::GetVariableProjectGuidText(CString& text) const {
  const GUID* pGuid = m_variable.GetStoredGuid();
  CGuid guid;
  guid.SetGuid(pGuid != nullptr ? *pGuid : QV_CSerialize::NilUuid);
  text = guid.GetText();
}

void CObKanal::GetKeyboardScreenName(CString& name) const {
  // Emptied first, so without a keyboard or a project the caller gets an empty name and not its
  // old text.
  name.Empty();
  if (!m_keyboard.IsNil() && GetProjekt() != nullptr) GetProjekt()->GetPictureSecondName(name, m_keyboard.GetText());
}

// Returns 0 on success and 1 on failure, the reverse of a BOOL. The old keyboard is lost on
// failure too.
int CObKanal::SetKeyboardScreen(const CString& screenName) {
  CString guidText;
  if (GetProjekt() != nullptr) GetProjekt()->GetPictureFirstName(guidText, screenName);
  // A text that is no GUID leaves the holder nil.
  return m_keyboard.SetFromString(guidText) == RPC_S_OK ? 0 : 1;
}

BOOL CObKanal::IsVisible(const CXTableRezept* pTable) const { return pTable == nullptr || pTable->IsRowVisible(*this); }

// Goes from raw to value to unit; SetRawOf takes the same steps backwards. Without a variable the
// result is 0.0, which a caller cannot tell from a measured zero.
double CObKanal::MeasuredOf(double dRaw, BOOL bSecondaryUnit) const {
  const CVariableBase* pVariable = GetVariable();
  return pVariable != nullptr ? rgm::ToUnit(*pVariable, pVariable->RawToValue(dRaw), bSecondaryUnit) : 0.0;
}

void CObKanal::SetRawOf(double& dRaw, double dValue, BOOL bSecondaryUnit) {
  const CVariableBase* pVariable = GetVariable();
  // Without a variable there is no scaling, so the old raw value stays.
  if (pVariable != nullptr) dRaw = pVariable->ValueToRaw(rgm::FromUnit(*pVariable, dValue, bSecondaryUnit));
}

void CObKanal::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, kTaggedVersion, rgm::ContextVersion(ar));
  version.Serialize(ar);
  // Set before the links are read, so that they already have their project.
  if (ar.IsLoading()) SetProjekt(rgm::ContextProjekt(ar));
  if (ar.IsStoring())
    ar << m_dwReserved << m_nOffset << m_dMin << m_dMax;
  else
    ar >> m_dwReserved >> m_nOffset >> m_dMin >> m_dMax;
  m_variable.Serialize(ar);
  // Fields were added at the end, version by version: a 6220 record stops after the order index, a
  // 6221 record goes on. Fields absent from an older record keep the values they had before the
  // load.
  if (version.IstVersion(kTaggedVersion, 0)) {
    if (ar.IsStoring())
      ar << m_nOrder;
    else
      ar >> m_nOrder;
  }
  if (version.IstVersion(kDisplayVersion, 0)) {
    if (ar.IsStoring())
      ar << m_dwInterlocking;
    else
      ar >> m_dwInterlocking;
    m_visibility.Serialize(ar);
    if (ar.IsStoring())
      ar << m_strFilter;
    else
      ar >> m_strFilter;
    m_keyboard.Serialize(ar);
  }
}

// ---- CObKanalList ----

CObKanalList::~CObKanalList() {
  // A list that does not own its channels just drops the entries, since the objects belong to
  // someone else.
  if (m_bOwner)
    rgm::ReleaseAll(*this);
  else
    RemoveAll();
}

void CObKanalList::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    rgm::WriteRefList(ar, *this);
  else
    rgm::ReadRefList(ar, *this, RUNTIME_CLASS(CObKanal));
}

void CObKanalList::SetGroup(CObRezepturen* pGroup) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNextKanal(pos)->SetGroup(pGroup);
}

// Sorts a vector of the pointers and writes them back into the existing nodes. The sort is stable:
// indexes 3, 1, 3 become 1, 3, 3 with the two 3s in their old order.
void CObKanalList::SortByOrderIndex() {
  std::vector<CObKanal*> kanaele;
  kanaele.reserve(static_cast<std::size_t>(GetCount()));
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) kanaele.push_back(GetNextKanal(pos));
  std::stable_sort(kanaele.begin(), kanaele.end(),
                   [](const CObKanal* a, const CObKanal* b) { return a->GetOrderIndex() < b->GetOrderIndex(); });
  POSITION pos = GetHeadPosition();
  for (CObKanal* pKanal : kanaele) {
    SetAt(pos, pKanal);
    GetNext(pos);
  }
}

// ---- Automation ("IRGMRecipeVar") ----

LPDISPATCH CObKanal::DispParent() {
  CObRezepturenBase* pBase = GetProjekt() != nullptr ? GetProjekt()->GetObRezepturenBase() : nullptr;
  const CVariableBase* pVariable = GetVariable();
  CStringList groups;
  if (pBase == nullptr || pVariable == nullptr || !pBase->GetGroupNames(groups, FALSE)) return nullptr;
  for (POSITION pos = groups.GetHeadPosition(); pos != nullptr;) {
    CObRezepturenPtr pGroup = pBase->LoadGroup(groups.GetNext(pos), FALSE);
    CStringList names;
    if (!pGroup || !pGroup->GetVariableNames(names, FALSE)) continue;
    for (POSITION at = names.GetHeadPosition(); at != nullptr;) {
      const CObKanal* pKanal = pGroup->FindChannelByName(names.GetNext(at));
      // release() hands the loaded group over to the caller; otherwise the smart pointer would
      // give it up on return. Groups without a match are given up at the end of their round.
      if (pKanal != nullptr && pKanal->GetVariable() == pVariable) return pGroup.release()->GetIDispatch(FALSE);
    }
  }
  return nullptr;
}

BSTR CObKanal::DispName() {
  CString text;
  // The result is ignored, so a failed lookup still returns a string. The caller frees it.
  GetVariableText(text);
  return text.AllocSysString();
}

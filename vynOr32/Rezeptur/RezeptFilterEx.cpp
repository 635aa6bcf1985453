#include "vynor/Rezeptur/RezeptFilterEx.h"

#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CRezeptFilterEx, CBildFilter, 0)

CPropStatic CRezeptFilterEx::m_cStatic(u"CRezeptFilterEx");

namespace {

constexpr WORD kSubVersion = 2;
// GenerateRecipe is stored from this tag on.
constexpr WORD kGenerateVersion = 6200, kGenerateSubVersion = 2;
constexpr WORD kDefaultVersion = 6500;
constexpr DWORD kNoGroup = static_cast<DWORD>(-1);
constexpr DWORD kEntryFlags = 6;

}  // namespace

CRezeptFilterEx::CRezeptFilterEx(CProjekt* pProjekt)
    : CBildFilter(pProjekt), m_SourceRecipeVar(pProjekt), m_TargetRecipeVar(pProjekt), m_FileNameVar(pProjekt) {}

CRezeptFilterEx::CRezeptFilterEx(const CRezeptFilterEx& other) : CBildFilter(nullptr) { Assign(&other); }

void CRezeptFilterEx::Assign(const CBildFilter* pOther) {
  const auto* pFilter = dynamic_cast<const CRezeptFilterEx*>(pOther);
  if (pOther == this) return;
  CBildFilter::Assign(pOther);
  if (pFilter == nullptr) return;
  m_nType = pFilter->m_nType;
  m_nSourceRecipeType = pFilter->m_nSourceRecipeType;
  m_SourceRecipeVar = pFilter->m_SourceRecipeVar;
  m_strSourceRecipe = pFilter->m_strSourceRecipe;
  m_nTargetRecipeType = pFilter->m_nTargetRecipeType;
  m_TargetRecipeVar = pFilter->m_TargetRecipeVar;
  m_strTargetRecipe = pFilter->m_strTargetRecipe;
  m_bGenerateRecipe = pFilter->m_bGenerateRecipe;
  m_nFileNameType = pFilter->m_nFileNameType;
  m_FileNameVar = pFilter->m_FileNameVar;
  m_strFileName = pFilter->m_strFileName;
  m_bRTDialog = pFilter->m_bRTDialog;
}

void CRezeptFilterEx::Serialize(CArchive& ar) {
  CBildFilter::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : kDefaultVersion);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nType << m_nSourceRecipeType << m_strSourceRecipe << m_nTargetRecipeType << m_strTargetRecipe
       << m_nFileNameType << m_strFileName << m_bRTDialog << m_bGenerateRecipe;
  } else {
    ar >> m_nType >> m_nSourceRecipeType >> m_strSourceRecipe >> m_nTargetRecipeType >> m_strTargetRecipe >>
        m_nFileNameType >> m_strFileName >> m_bRTDialog;
    if (version.IstVersion(kGenerateVersion, kGenerateSubVersion)) ar >> m_bGenerateRecipe;
    for (CProjektVariable* pLink : {&m_SourceRecipeVar, &m_TargetRecipeVar, &m_FileNameVar})
      pLink->SetProjekt(GetProjekt());
  }
  m_SourceRecipeVar.Serialize(ar);
  m_TargetRecipeVar.Serialize(ar);
  m_FileNameVar.Serialize(ar);
}

CString CRezeptFilterEx::GetVariableValueText(const CProjektVariable& link) {
  CString text;
  if (auto* pVariable = dynamic_cast<CVariableRT*>(link.GetVariable())) {
    if (!pVariable->GetValueText(text, 0)) text.Empty();
  }
  return text;
}

CString CRezeptFilterEx::GetSourceName() const {
  return m_nSourceRecipeType == REZEPT_NAME_FROM_VARIABLE ? GetVariableValueText(m_SourceRecipeVar) : m_strSourceRecipe;
}

CString CRezeptFilterEx::GetTargetName() const {
  if (m_nTargetRecipeType == REZEPT_NAME_FROM_VARIABLE) return GetVariableValueText(m_TargetRecipeVar);
  return m_bGenerateRecipe ? CString() : m_strTargetRecipe;
}

CString CRezeptFilterEx::GetFileNameText() const {
  switch (m_nFileNameType) {
    case REZEPT_FILE_GIVEN: return m_strFileName;
    case REZEPT_FILE_FROM_VARIABLE: return QV_FileSystem::GetFileName(GetVariableValueText(m_FileNameVar));
    default: return CString();
  }
}

void CRezeptFilterEx::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CRezeptFilterEx F;
  CBildFilter::InitPropEntries(pInfo, 0);
  auto add = [pInfo](CPropEntryBase* pEntry) { pInfo->AddEntry(pEntry); };
  add(new CPropEntryVT_BSTR(&F::GetLinkProp<&F::m_SourceRecipeVar>, &F::SetLinkProp<&F::m_SourceRecipeVar>,
                            u"SourceRecipeVar", 23955, kNoGroup, kEntryFlags));
  add(new CPropEntryVT_BSTR(&F::GetLinkProp<&F::m_TargetRecipeVar>, &F::SetLinkProp<&F::m_TargetRecipeVar>,
                            u"TargetRecipeVar", 23956, kNoGroup, kEntryFlags));
  add(new CPropEntryVT_BSTR(&F::GetLinkProp<&F::m_FileNameVar>, &F::SetLinkProp<&F::m_FileNameVar>, u"FileNameVar",
                            23957, kNoGroup, kEntryFlags));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strSourceRecipe>,
                            &F::SetMemberProp<CString, &F::m_strSourceRecipe>, u"SourceRecipe", 23958, kNoGroup,
                            kEntryFlags));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strTargetRecipe>,
                            &F::SetMemberProp<CString, &F::m_strTargetRecipe>, u"TargetRecipe", 23959, kNoGroup,
                            kEntryFlags));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strFileName>,
                            &F::SetMemberProp<CString, &F::m_strFileName>, u"FileName", 23960, kNoGroup, kEntryFlags));
  add(new CPropEntryVT_I4(&F::GetMemberProp<LONG, &F::m_nType>, &F::SetMemberProp<LONG, &F::m_nType>, u"Type", 23961,
                          kNoGroup, kEntryFlags));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_bGenerateRecipe>, &F::SetFlagProp<&F::m_bGenerateRecipe>,
                            u"GenerateRecipe", 23974, kNoGroup, kEntryFlags));
  add(new CPropEntryVT_I4(&F::GetMemberProp<LONG, &F::m_nSourceRecipeType>,
                          &F::SetMemberProp<LONG, &F::m_nSourceRecipeType>, u"SourceRecipeType", 23962, kNoGroup,
                          kEntryFlags));
  add(new CPropEntryVT_I4(&F::GetMemberProp<LONG, &F::m_nTargetRecipeType>,
                          &F::SetMemberProp<LONG, &F::m_nTargetRecipeType>, u"TargetRecipeType", 23963, kNoGroup,
                          kEntryFlags));
  add(new CPropEntryVT_I4(&F::GetMemberProp<LONG, &F::m_nFileNameType>, &F::SetMemberProp<LONG, &F::m_nFileNameType>,
                          u"FileNameType", 23964, kNoGroup, kEntryFlags));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_bRTDialog>, &F::SetFlagProp<&F::m_bRTDialog>, u"RTDialog", 23965,
                            kNoGroup, kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

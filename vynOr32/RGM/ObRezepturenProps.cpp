// The property description of recipe groups.
#include "qvtools/QV_MemFile.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/RGM/ObRezepturen.h"

CPropStatic CObRezepturen::m_cStatic(u"CObRezepturen");

namespace {

constexpr DWORD kNoGroup = PROP_NO_GROUP;
constexpr DWORD kReadFlags = 2, kFieldFlags = 4, kEditFlags = 6;

}  // namespace

void CObRezepturen::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CObRezepturen G;
  auto add = [pInfo](CPropEntryBase* pEntry) { pInfo->AddEntry(pEntry); };
  add(new CPropEntryVT_UI2(&G::GetFieldProp<WORD, &G::m_wType>, &G::SetFieldProp<WORD, &G::m_wType>, u"Type", 24598,
                           kNoGroup, kFieldFlags));
  add(new CPropEntryVT_UI4(&G::GetFieldProp<DWORD, &G::m_dwVersion>, &G::SetFieldProp<DWORD, &G::m_dwVersion>,
                           u"Version", 24600, kNoGroup, kFieldFlags));
  add(new CPropEntryVT_UI4(&G::GetFieldProp<DWORD, &G::m_dwRes2>, &G::SetFieldProp<DWORD, &G::m_dwRes2>, u"Res2",
                           24601, kNoGroup, kFieldFlags));
  add(new CPropEntryVT_UI4(&G::GetFieldProp<DWORD, &G::m_dwRes3>, &G::SetFieldProp<DWORD, &G::m_dwRes3>, u"Res3",
                           24602, kNoGroup, kFieldFlags));
  add(new CPropEntryVT_BSTR(&G::GetFieldProp<CString, &G::m_strName>, nullptr, u"Name", 24599, kNoGroup, kReadFlags));
  add(new CPropEntryZT_AKZ(&G::WriteSystemModelGroups, &G::ReadSystemModelGroups, u"SystemModelGroup",
                           PROPID_SYSTEMMODELGROUP, kNoGroup, kEditFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CObRezepturen::WriteSystemModelGroups(QV_CMemFile& file, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, &m_systemModelGroups, GetProjekt());
}

tagPropError CObRezepturen::ReadSystemModelGroups(QV_CMemFile& file, int) {
  m_systemModelGroups.DeleteAll();
  if (ReadLinkBlock(file, &m_systemModelGroups, GetProjekt())) return PROP_OK;
  m_systemModelGroups.DeleteAll();
  return PROP_OK;
}

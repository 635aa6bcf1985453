#include "vynor/Prop/PropEntryLookup.h"

#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropServices.h"

IMPLEMENT_DYNCREATE(CPropEntryZT_REMA, CPropEntryVT_UI4)
IMPLEMENT_DYNCREATE(CPropEntryZT_FKTPARAM, CPropEntryVT_UI4)
IMPLEMENT_DYNCREATE(CPropEntryZT_FKTTYPE, CPropEntryVT_UI4)
IMPLEMENT_DYNCREATE(CPropEntryZT_SCHRIFT, CPropEntryVT_UI2)

namespace {

CProjekt* ProjectOf(CPropBase* pHolder) { return pHolder ? pHolder->GetPropProject() : nullptr; }

// Asks the project, then the application's global project.
template <class F>
bool InProjectOrGlobal(CProjekt* pProjekt, F ask) {
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  for (CProjekt* pSource : {pProjekt, pGlobal})
    if (pSource != nullptr && ask(GetPropServices(pSource), pSource)) return true;
  return false;
}

bool FindFontNumber(CProjekt* pProjekt, const CString& strName, WORD& wNumber) {
  return InProjectOrGlobal(pProjekt, [&](IPropProjectServices* p, CProjekt* pSource) {
    return p->FindFontNumber(pSource, strName, wNumber);
  });
}

CString ReaMaName(CProjekt* pProjekt, DWORD dwNumber) {
  CString strName;
  GetPropServices(pProjekt)->FindReaMaName(pProjekt, dwNumber, strName);
  return strName;
}

CString FontName(CProjekt* pProjekt, WORD wNumber) {
  CString strName;
  PropFindFontName(pProjekt, wNumber, strName);
  return strName;
}

}  // namespace

bool PropFindFontName(CProjekt* pProjekt, WORD wNumber, CString& strName) {
  return InProjectOrGlobal(pProjekt, [&](IPropProjectServices* p, CProjekt* pSource) {
    return p->FindFontName(pSource, wNumber, strName);
  });
}

bool PropFindLogFont(CProjekt* pProjekt, WORD wNumber, LOGFONT& font) {
  return InProjectOrGlobal(pProjekt, [&](IPropProjectServices* p, CProjekt* pSource) {
    return p->FindLogFont(pSource, wNumber, font);
  });
}

// ---- CPropEntryZT_REMA ----

void CPropEntryZT_REMA::GetText(CPropBase* pHolder, CString& strText) {
  CProjekt* pProjekt = ProjectOf(pHolder);
  GetPropServices(pProjekt)->FindReaMaName(pProjekt, ReadValue(pHolder, 0), strText);
}

void CPropEntryZT_REMA::SetText(CPropBase* pHolder, const CString& strText) {
  CProjekt* pProjekt = ProjectOf(pHolder);
  DWORD dwNumber = 0;
  if (!GetPropServices(pProjekt)->FindReaMaNumber(pProjekt, strText, dwNumber)) dwNumber = 0;
  WriteChecked(pHolder, dwNumber, 1);
}

int CPropEntryZT_REMA::Compare(CPropBase* pHolderA, CPropBase* pHolderB) {
  return ReaMaName(ProjectOf(pHolderA), ReadValue(pHolderA, 0))
      .CompareNoCase(ReaMaName(ProjectOf(pHolderB), ReadValue(pHolderB, 0)));
}

// ---- function texts ----

void CPropEntryFunctionText::GetText(CPropBase* pHolder, CString& strText) {
  FunctionText(ProjectOf(pHolder), ReadValue(pHolder, 0), strText);
}

int CPropEntryFunctionText::Compare(CPropBase* pHolderA, CPropBase* pHolderB) {
  CString strA, strB;
  GetText(pHolderA, strA);
  GetText(pHolderB, strB);
  return strA.CompareNoCase(strB);
}

bool CPropEntryZT_FKTPARAM::FunctionText(CProjekt* pProjekt, DWORD dwNumber, CString& strText) {
  return GetPropServices(pProjekt)->GetFunctionParamText(pProjekt, dwNumber, strText);
}

bool CPropEntryZT_FKTTYPE::FunctionText(CProjekt* pProjekt, DWORD dwNumber, CString& strText) {
  return GetPropServices(pProjekt)->GetFunctionTypeName(pProjekt, dwNumber, strText);
}

// ---- CPropEntryZT_SCHRIFT ----

void CPropEntryZT_SCHRIFT::GetText(CPropBase* pHolder, CString& strText) {
  PropFindFontName(ProjectOf(pHolder), ReadValue(pHolder, 0), strText);
}

void CPropEntryZT_SCHRIFT::SetText(CPropBase* pHolder, const CString& strText) {
  WORD wNumber = 0;
  if (strText.IsEmpty() || !FindFontNumber(ProjectOf(pHolder), strText, wNumber)) wNumber = 0;
  WriteChecked(pHolder, wNumber, 1);
}

int CPropEntryZT_SCHRIFT::Compare(CPropBase* pHolderA, CPropBase* pHolderB) {
  return FontName(ProjectOf(pHolderA), ReadValue(pHolderA, 0))
      .CompareNoCase(FontName(ProjectOf(pHolderB), ReadValue(pHolderB, 0)));
}

#include "vynor/vynFunctions/FktRezept.h"

#include <algorithm>
#include <iterator>

#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Rezeptur/RezeptSheet.h"
#include "vynor/Rezeptur/RezeptSheetEx.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/vynFunctions/FktQueue.h"

IMPLEMENT_SERIAL(CFktRezept, CFktBase, 0)

CPropStatic CFktRezept::m_cStatic(u"CFktRezept");

namespace {

constexpr WORD kSubVersion = 1;

const CFktFactoryRows kRows({FKT_TYPE_RECIPE_DIALOG, FKT_TYPE_RECIPE_ONLINE_DIALOG, FKT_TYPE_RECIPE_DIRECT},
                            [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                              return new CFktRezept(pProjekt, static_cast<BYTE>(nType));
                            });

// The recipe dialog's request for the name (cut to the buffer) in the project.
RezeptDlgRequest RequestFor(CProjekt* pProjekt, const CString& name, DWORD dwWithSelection) {
  RezeptDlgRequest request;
  const int nLength = std::min(name.GetLength(), static_cast<int>(std::size(request.szRecipeName)) - 1);
  std::copy_n(name.GetString(), nLength, request.szRecipeName);
  request.dwWithSelection = dwWithSelection;
  request.pProjekt = pProjekt;
  return request;
}

// The events of the working copy name the user who logged in for this execution, if any.
void HandOverLogin(CRezepturVerw& copy, const FKT_QUEUE_ENTRY* pEntry) {
  const CTempLogin* pLogin = pEntry != nullptr ? pEntry->pLogin.get() : nullptr;
  if (pLogin != nullptr) copy.SetEventUser(&pLogin->GetUser());
}

// The project's recipes, read anew (from the server on a client).
CRezepturVerw* RefreshedRecipes(CProjekt* pProjekt) {
  CRezepturVerw* pVerw = pProjekt != nullptr ? pProjekt->GetRezepturVerw() : nullptr;
  if (pVerw != nullptr) pVerw->Refresh();
  return pVerw;
}

}  // namespace

void CFktRezept::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_byType << m_strRecipeName;
  else
    ar >> m_byType >> m_strRecipeName;
}

void CFktRezept::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktRezept*>(pSource)) {
    m_byType = pOther->m_byType;
    m_strRecipeName = pOther->m_strRecipeName;
  }
}

BOOL CFktRezept::Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) {
  CProjekt* pProjekt = GetProjekt();
  CWnd* pParent = hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr;
  switch (m_byType) {
    case FKT_TYPE_RECIPE_DIALOG: {
      CRezepturVerw* pVerw = RefreshedRecipes(pProjekt);
      if (pVerw == nullptr) return FALSE;
      const RezeptDlgRequest request = RequestFor(pProjekt, m_strRecipeName, 0);
      if (pVerw->FindRecipe(request.szRecipeName) == nullptr) {
        QV_MessageBox(pProjekt, IDS_RECIPE_NOT_SPECIFIED, MB_OK | MB_ICONINFORMATION);
        return FALSE;
      }
      CRezeptSheet sheet(pParent, *pVerw, &request);
      return sheet.DoModal() == IDOK;
    }
    case FKT_TYPE_RECIPE_ONLINE_DIALOG: {
      RezeptDlgRequest request = RequestFor(pProjekt, m_strRecipeName, 1);
      return OpenRecipeDialog(pParent, &request);
    }
    case FKT_TYPE_RECIPE_DIRECT: {
      CRezepturVerw* pVerw = RefreshedRecipes(pProjekt);
      const std::unique_ptr<CRezepturVerw> pCopy = pVerw != nullptr ? MakeRecipeWorkingCopy(*pVerw) : nullptr;
      if (pCopy == nullptr) return FALSE;
      HandOverLogin(*pCopy, pEntry);
      return pCopy->WriteRecipe(m_strRecipeName);
    }
    default: return FALSE;
  }
}

BOOL CFktRezept::RuntimeInput(HWND hParent, LPARAM) {
  RezeptDlgRequest request = RequestFor(GetProjekt(), m_strRecipeName, 1);
  if (!OpenRecipeDialog(hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr, &request)) return FALSE;
  m_strRecipeName = request.szRecipeName;
  InvalidateParamText();
  return TRUE;
}

BOOL CFktRezept::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache = m_strRecipeName.IsEmpty() ? CString(u"???") : m_strRecipeName;
  strText = cache;
  return TRUE;
}

BOOL CFktRezept::CheckExecToken(LPARAM) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  return pProjekt != nullptr && pProjekt->CheckToken(0);
}

void CFktRezept::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&CFktRezept::GetNameProp, &CFktRezept::SetNameProp, u"RecipeName", 23514, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktRezeptStd ----

IMPLEMENT_SERIAL(CFktRezeptStd, CFktBase, 0)

CPropStatic CFktRezeptStd::m_cStatic(u"CFktRezeptStd");

namespace {

const CFktFactoryRows kStdRows({FKT_TYPE_RECIPE_STANDARD},
                               [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktRezeptStd(pProjekt); });

// The recipe function's save: only exactly 1 counts.
BOOL SavedAfter(CRezepturVerw& copy, BOOL bFirst) { return copy.Save() == TRUE && bFirst == TRUE; }

CString LinkText(CProjektVariable& link) {
  CString text;
  link.GetText(text);
  return u"Var: " + text;
}

}  // namespace

void CFktRezeptStd::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_filter.Serialize(ar);
}

void CFktRezeptStd::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktRezeptStd*>(pSource)) m_filter.Assign(&pOther->m_filter);
}

BOOL CFktRezeptStd::Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) {
  CRezepturVerw* pVerw = RefreshedRecipes(GetProjekt());
  if (pVerw == nullptr) return FALSE;
  const std::unique_ptr<CRezepturVerw> pCopy = MakeRecipeWorkingCopy(*pVerw);
  if (!pCopy) return FALSE;
  if (m_filter.GetRTDialog() && !RuntimeInput(hParent, reinterpret_cast<LPARAM>(pEntry))) return FALSE;
  HandOverLogin(*pCopy, pEntry);
  return RunAction(*pCopy);
}

// A dialog that could not be shown counts as cancelled.
BOOL CFktRezeptStd::RuntimeInput(HWND hParent, LPARAM) {
  CRezeptSheetEx sheet(hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr, GetProjekt(), &m_filter);
  return sheet.DoModal() == IDOK;
}

BOOL CFktRezeptStd::RunAction(CRezepturVerw& copy) {
  switch (m_filter.GetType()) {
    case REZEPT_FILTER_SEND: return ExecWriteRead(copy, TRUE);
    case REZEPT_FILTER_READ: return ExecWriteRead(copy, FALSE);
    case REZEPT_FILTER_DUPLICATE: return ExecDuplicate(copy);
    case REZEPT_FILTER_EXPORT: return ExecExportImport(copy, FALSE);
    case REZEPT_FILTER_IMPORT: return ExecExportImport(copy, TRUE);
    default: return FALSE;
  }
}

BOOL CFktRezeptStd::ExecWriteRead(CRezepturVerw& copy, BOOL bWrite) {
  const CString source = m_filter.GetSourceName();
  if (bWrite) return copy.WriteRecipe(source);
  return SavedAfter(copy, copy.ReadRecipe(source, TRUE));
}

BOOL CFktRezeptStd::ExecDuplicate(CRezepturVerw& copy) {
  return SavedAfter(copy, copy.CopyRecipe(m_filter.GetSourceName(), m_filter.GetTargetName(), TRUE));
}

BOOL CFktRezeptStd::ExecExportImport(CRezepturVerw& copy, BOOL bImport) {
  const CString file = m_filter.GetFileNameText();
  if (!bImport)
    return copy.ExportRecipe(m_filter.GetSourceName(), file, m_filter.GetFileNameType() == REZEPT_FILE_AUTOMATIC);
  CString name;
  return SavedAfter(copy, copy.ImportRecipe(file, name, TRUE, nullptr));
}

BOOL CFktRezeptStd::GetParamText(CString& strText) {
  CRezeptFilterEx& f = m_filter;
  const CString source = f.GetSourceRecipeType() == 0 ? f.GetSourceRecipe() : LinkText(f.GetSourceRecipeVar());
  CString target;
  if (f.GetType() == REZEPT_FILTER_DUPLICATE) {
    if (f.GetTargetRecipeType() == 0) target = f.GetGenerateRecipe() ? CString(u"<AUTO>") : f.GetTargetRecipe();
    else target = LinkText(f.GetTargetRecipeVar());
  } else if (f.GetType() == REZEPT_FILTER_EXPORT || f.GetType() == REZEPT_FILTER_IMPORT) {
    switch (f.GetFileNameType()) {
      case REZEPT_FILE_AUTOMATIC: target = u"<AUTO>"; break;
      case REZEPT_FILE_GIVEN: target = f.GetFileName(); break;
      case REZEPT_FILE_FROM_VARIABLE: target = LinkText(f.GetFileNameVar()); break;
      default: break;
    }
  }
  static const char16_t* const kCodes[] = {u"WR", u"RE", u"DU", u"EX", u"IM"};
  const CString code = f.GetType() >= 0 && f.GetType() < 5 ? CString(kCodes[f.GetType()]) : CString();
  const CString dialog = f.GetRTDialog() ? CString(u" DLG") : CString();
  if (f.GetType() == REZEPT_FILTER_SEND || f.GetType() == REZEPT_FILTER_READ)
    strText.Format(u"%s: [%s]%s", code.GetString(), source.GetString(), dialog.GetString());
  else
    strText.Format(u"%s: [%s]->[%s]%s", code.GetString(), source.GetString(), target.GetString(), dialog.GetString());
  return TRUE;
}

BOOL CFktRezeptStd::CheckExecToken(LPARAM) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  return pProjekt != nullptr && pProjekt->CheckToken(0);
}

void CFktRezeptStd::GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_filter;
}

tagPropError CFktRezeptStd::SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_filter;
  return PROP_OK;
}

void CFktRezeptStd::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktRezeptStd F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetFilterNode, &F::SetFilterNode, u"Filter", 23954, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

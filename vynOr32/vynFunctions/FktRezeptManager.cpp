/*
 * Runs the recipe operations of a project: sending, teaching, duplicating, copying, exporting and
 * importing, chosen by the modus in the filter. Execute loads the recipe group, finds the recipe
 * by a fixed name or through a linked variable, and hands both to the step for the modus; copying
 * branches off earlier into CopyRecipeValues, which loads the group itself. A run reports through
 * system values 181 and 182, first kStarted and then the outcome. The group belongs to a single
 * run and is released before the outcome is written.
 */
#include "vynor/vynFunctions/FktRezeptManager.h"

#include "qvtools/QV_Variant.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/Variablen/VariableRT.h"

// The MFC schema stays 0; the format is versioned by the tag that Serialize writes after the base
// data.
IMPLEMENT_SERIAL(CFktRezeptManager, CFktBase, 0)

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kSysStatus[] = {181, 182};
// Modus 1 tries the names Recipe0 to Recipe99999.
constexpr int kDuplicateNames = 100000;

// The type is listed, but its functions come only from the project's function file.
const CFktFactoryRows kRows({FKT_TYPE_RECIPE_GROUP_MANAGER}, [](CProjekt*, SHORT) -> CFktBase* { return nullptr; });

// The current value of the variable as text; FALSE without one (or, with bNumber, for a text).
BOOL ReadVariable(const CProjektVariable& link, BOOL bNumber, CString& text, double& dNumber) {
  // A link without a variable also ends here, since dynamic_cast of a null pointer gives null.
  const auto* pVariable = dynamic_cast<const CVariableRT*>(link.GetVariable());
  if (pVariable == nullptr || !pVariable->HasValue() || (bNumber && pVariable->IsStringValue())) return FALSE;
  if (!pVariable->GetValueText(text, 0)) return FALSE;
  // The number is converted from the stored raw value, not parsed from the text. It is set on
  // every success, even with bNumber FALSE: Duplicate takes the number of the new recipe from it.
  dNumber = pVariable->RawToValue(pVariable->GetStoredValue().COleVariantToDouble());
  return TRUE;
}

}  // namespace

CFktRezeptManager::CFktRezeptManager(CProjekt* pProjekt) : CFktBase(pProjekt), m_log(pProjekt), m_filter(pProjekt) {}

void CFktRezeptManager::Serialize(CArchive& ar) {
  // Base data, version tag and filter follow each other in the same order for reading and writing,
  // so this order is the format.
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_filter.Serialize(ar);
}

void CFktRezeptManager::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  // A source of another type still passes on its base part, and the filter here stays as it was.
  if (const auto* pOther = dynamic_cast<const CFktRezeptManager*>(pSource)) m_filter.Assign(&pOther->m_filter);
}

BOOL CFktRezeptManager::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    // Built once and kept until the cache is emptied. Group G and recipe R give the mode code
    // followed by [G->R]; copying to the fixed target T appends >["T"].
    cache = CString(CRezeptFilter::ModeCode(m_filter.m_dwModus)) + u"[" + m_filter.m_strRecGroup + u"->" +
            m_filter.m_strRecipe + u"]";
    if (m_filter.m_dwModus == CRezeptFilter::kCopy) {
      CString target;
      // A fixed target is put in quotes and a linked variable is not, which tells the two apart in
      // the text.
      if (m_filter.m_bWithNumber == 0)
        target = u"\"" + m_filter.m_strTargetRecipe + u"\"";
      else
        m_filter.m_RecVar.GetText(target);
      cache += u">[" + target + u"]";
    }
  }
  strText = cache;
  return TRUE;
}

BOOL CFktRezeptManager::CheckExecToken(LPARAM lParam) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  return pProjekt != nullptr && pProjekt->CheckToken(static_cast<DWORD>(lParam));
}

void CFktRezeptManager::SetStatus(CProjektRT* pProjekt, LONG nStatus) {
  // Execute reports its start before it has checked the project, so null must be accepted here.
  if (pProjekt == nullptr) return;
  for (DWORD dwNumber : kSysStatus) pProjekt->SystemWertSetzenNetz(dwNumber, QV_CVariant(static_cast<int>(nStatus)));
}

CString CFktRezeptManager::GroupName() const {
  const DWORD dwModus = m_filter.m_dwModus;
  // Only these three modi can take the group from a variable; duplicating and importing stay with
  // the configured group. If the variable cannot be read, the configured name is used as well.
  const bool bFromVariable = dwModus == CRezeptFilter::kSend || dwModus == CRezeptFilter::kTeach ||
                             dwModus == CRezeptFilter::kExport;
  CString text;
  double dNumber = 0;
  if (bFromVariable && m_filter.m_bWithGrpVar != 0 && ReadVariable(m_filter.m_GrpVar, FALSE, text, dNumber))
    return text;
  return m_filter.m_strRecGroup;
}

CObRezept* CFktRezeptManager::SelectRecipe(CObRezepturen& group) const {
  if (m_filter.m_bWithNumber == 0) return group.FindRecipeByName(m_filter.m_strRecipe);
  const BOOL bByName = (m_filter.m_dwOptions & CRezeptFilter::kRecNumName) != 0;
  CString text;
  double dNumber = 0;
  // A numeric value is demanded only for the search by number. With kRecNumName a text variable is
  // welcome; without it, a text variable finds no recipe.
  if (!ReadVariable(m_filter.m_RecVar, !bByName, text, dNumber)) return nullptr;
  if (bByName) return group.FindRecipeByName(text);
  // The cast drops the fraction, so a value of 7.9 looks for recipe 7.
  return group.FindRecipeByNumber(static_cast<LONG>(dNumber), FALSE, FALSE);
}

CString CFktRezeptManager::FileName() const {
  CString file = m_filter.m_strExportFile;
  CString text;
  double dNumber = 0;
  // An unreadable variable leaves the configured name in place, but a readable one with an empty
  // text replaces it. Export catches that empty result.
  if ((m_filter.m_dwOptions & CRezeptFilter::kFileNameFromVariable) != 0 &&
      ReadVariable(m_filter.m_FileNameVar, FALSE, text, dNumber))
    file = text;
  return file;
}

LONG CFktRezeptManager::Send(CObRezepturen& group, CObRezept& recipe, const CTempLogin* pLogin) {
  // For the detailed write events a copy holds the controller's values before the write.
  CObRezeptPtr pBefore;
  // The assignment inside the condition fills pBefore only if the values could be loaded. If a
  // part of this fails, the write still goes ahead and the log gets a null copy.
  if (m_log.IsWriteDetail() && group.LoadRecipeValues(recipe.GetName(), FALSE) && (pBefore = recipe.CopyInGroup()))
    pBefore->ReadValues(FALSE, FALSE);
  LONG nState = 0;
  if (!group.ExecuteRecipe(recipe.GetName(), nState)) return kFailed;
  // The login belongs to the queue entry. It is lent to the log for this one record and withdrawn
  // afterwards, so the log does not hold the pointer beyond the run.
  m_log.SetTempLogin(pLogin);
  m_log.LogRecipeWritten(recipe, pBefore.get(), nullptr);
  m_log.SetTempLogin(nullptr);
  return kDone;
}

CObRezept* CFktRezeptManager::Duplicate(CObRezepturen& group, const CTempLogin* pLogin) {
  const CString& source = m_filter.m_strRecipe;
  if (m_filter.m_bWithNumber != 0) {
    CString text;
    double dNumber = 0;
    // The text of the variable names the copy and its value becomes the recipe number: a variable
    // shown as 12 with the value 12 creates recipe "12" with number 12.
    if (!ReadVariable(m_filter.m_RecVar, FALSE, text, dNumber) || !group.CopyRecipe(source, text, FALSE, pLogin))
      return nullptr;
    CObRezept* pCopy = group.FindRecipeByName(text);
    if (pCopy != nullptr) pCopy->SetRecipeNumber(static_cast<LONG>(dNumber), TRUE);
    return pCopy;
  }
  // Names in use are passed over; a free name that cannot be stored ends the search, since
  // every further one would fail the same way.
  for (int n = 0; n < kDuplicateNames; ++n) {
    CString name;
    // With the source Mix and both Mix0 and Mix1 in use, the copy becomes Mix2.
    name.Format(u"%s%d", source.GetString(), n);
    if (group.FindRecipeByName(name) != nullptr) continue;
    return group.CopyRecipe(source, name, FALSE, pLogin) ? group.FindRecipeByName(name) : nullptr;
  }
  return nullptr;
}

// Reads the controller's current values into a recipe and saves it. It also serves kDuplicate: the
// copy is created first and then filled like a taught recipe.
LONG CFktRezeptManager::Teach(CObRezepturen& group, const CTempLogin* pLogin) {
  CObRezept* pNamed = group.FindRecipeByName(m_filter.m_strRecipe);
  if (pNamed == nullptr) return kFailed;
  // No login dialog is opened from a function.
  if (!pNamed->MayChange(FALSE)) return kNoRight;
  CObRezept* pRecipe = nullptr;
  if (m_filter.m_dwModus == CRezeptFilter::kDuplicate)
    pRecipe = Duplicate(group, pLogin);
  else
    pRecipe = m_filter.m_bWithNumber == 0 ? pNamed : SelectRecipe(group);
  if (pRecipe == nullptr) return kFailed;
  const CString name = pRecipe->GetName();
  CStringList names;
  if (!group.GetVariableNames(names, FALSE) || !group.LoadRecipeValues(name, FALSE)) return kFailed;
  // This runs after the stored values are loaded, so existing entries are found and only the
  // missing ones are created before the read.
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) pRecipe->FindOrCreateValue(names.GetNext(pos));
  if (!group.ReadRecipe(name)) return kFailed;
  pRecipe->StampChanged();
  m_log.SetTempLogin(pLogin);
  m_log.LogRecipeRead(*pRecipe);
  // The log is flushed while the login is still set, because the pointer is withdrawn right after.
  m_log.Flush();
  m_log.SetTempLogin(nullptr);
  return group.SaveRecipes(name, FALSE, FALSE, pLogin) ? kDone : kFailed;
}

LONG CFktRezeptManager::Export(CObRezepturen& group, CObRezept& recipe) {
  CString file = m_filter.m_strExportFile;
  if ((m_filter.m_dwOptions & CRezeptFilter::kFileNameFromVariable) != 0) {
    file = FileName();
    if (file.IsEmpty()) file = recipe.GetName();
    // The literal includes its terminating zero, which the loop skips. Separators and the colon
    // are replaced too, so a name from a variable cannot carry a folder: a/b:c becomes a_b_c. A
    // configured file name is left unchanged.
    for (const char16_t ch : u"\\/*?<>\"|:") {
      if (ch != 0) file.Replace(ch, u'_');
    }
  }
  const BOOL bAppendName = (m_filter.m_dwOptions & CRezeptFilter::kAutoName) != 0;
  // Only the low byte of the export setting goes to the group; 0x0102 would pass 0x02.
  return group.ExportRecipe(recipe.GetName(), m_filter.m_dwExportExt & 0xFF, file, bAppendName) ? kDone : kFailed;
}

LONG CFktRezeptManager::Import(CObRezepturen& group, const CTempLogin* pLogin) {
  CString name;
  double dNumber = 0;
  // An unreadable recipe variable ends the import, whereas FileName falls back to its configured
  // name.
  if (m_filter.m_bWithNumber != 0 && !ReadVariable(m_filter.m_RecVar, FALSE, name, dNumber)) return kFailed;
  if (!group.ImportRecipe(FileName(), m_filter.m_dwExportExt & 0xFF, name, pLogin, FALSE)) return kFailed;
  return group.SaveRecipes(name, FALSE, FALSE, pLogin) ? kDone : kFailed;
}

BOOL CFktRezeptManager::Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // Written before anything can fail, so that each run shows a start and then a result, including
  // a refused input.
  SetStatus(pProjekt, kStarted);
  if (m_filter.IsInputRT() && !RuntimeInput(hParent, reinterpret_cast<LPARAM>(pEntry))) {
    SetStatus(pProjekt, kInputRefused);
    return FALSE;
  }
  // CopyRecipeValues writes the final status itself on each of its ways out.
  if (m_filter.m_dwModus == CRezeptFilter::kCopy) return CopyRecipeValues(hParent, pEntry);
  const CTempLogin* pLogin = pEntry != nullptr ? pEntry->pLogin.get() : nullptr;
  LONG nStatus = kFailed;
  CObRezepturenBase root(pProjekt);
  // Without a runtime project there is no group, and the status remains kFailed.
  CObRezepturenPtr pGroup = pProjekt != nullptr ? root.LoadGroup(GroupName(), FALSE) : nullptr;
  if (pGroup) {
    const DWORD dwModus = m_filter.m_dwModus;
    if (dwModus == CRezeptFilter::kDuplicate || dwModus == CRezeptFilter::kTeach) {
      nStatus = Teach(*pGroup, pLogin);
    } else if (dwModus == CRezeptFilter::kImport) {
      nStatus = Import(*pGroup, pLogin);
    } else if (CObRezept* pRecipe = SelectRecipe(*pGroup)) {
      // Everything that is not sending ends in Export here; a new modus needs its own branch
      // above.
      nStatus = dwModus == CRezeptFilter::kSend ? Send(*pGroup, *pRecipe, pLogin) : Export(*pGroup, *pRecipe);
    }
  }
  // The group is let go before the result is published, so anyone reacting to the status finds
  // this run finished with it.
  pGroup.reset();
  SetStatus(pProjekt, nStatus);
  // A missing right and a failure both return FALSE; only the status value tells them apart.
  return nStatus == kDone;
}

// Copies within one group in two ways: a missing target is created as a full copy with a new
// number, while an existing one keeps its identity and only has its values overwritten.
LONG CFktRezeptManager::CopyValues(CObRezepturen& group, const CString& target, const CTempLogin* pLogin) {
  CObRezept* pSource = group.FindRecipe(m_filter.m_strRecipe, TRUE, FALSE);
  if (pSource == nullptr) return kFailed;
  CObRezept* pTarget = group.FindRecipeByName(target);
  if (pTarget == nullptr) {
    if (!group.CopyRecipe(m_filter.m_strRecipe, target, FALSE, pLogin)) return kFailed;
    CObRezept* pCopy = group.FindRecipe(target, TRUE, FALSE);
    if (pCopy == nullptr) return kFailed;
    pCopy->SetRecipeNumber(group.NewRecipeNumber(), TRUE);
    pCopy->SetModified(TRUE);
    group.SaveRecipes(target, FALSE, FALSE, pLogin);
    return kDone;
  }
  // FALSE suppresses the login dialog, as in Teach, so a missing right ends the copy.
  if (!pTarget->MayChange(FALSE)) return kNoRight;
  CStringList names;
  if (!group.GetVariableNames(names, FALSE) || !group.LoadRecipeValues(target, FALSE)) return kFailed;
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    const CString& name = names.GetNext(pos);
    const CObWert* pFrom = pSource->FindOrCreateValue(name);
    CObWert* pTo = pTarget->FindOrCreateValue(name);
    // Without an entry on either side the variable is passed over and the target keeps its old
    // value.
    if (pFrom != nullptr && pTo != nullptr) pTo->TakeValue(*pFrom);
  }
  pTarget->StampChanged();
  return group.SaveRecipes(target, FALSE, FALSE, pLogin) ? kDone : kFailed;
}

BOOL CFktRezeptManager::CopyRecipeValues(HWND, FKT_QUEUE_ENTRY* pEntry) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  const CTempLogin* pLogin = pEntry != nullptr ? pEntry->pLogin.get() : nullptr;
  CString target = m_filter.m_strTargetRecipe;
  CString text;
  double dNumber = 0;
  if (m_filter.m_bWithNumber != 0 && ReadVariable(m_filter.m_RecVar, FALSE, text, dNumber)) target = text;
  // Copying a recipe onto itself counts as done, without loading the group.
  if (target == m_filter.m_strRecipe) {
    SetStatus(pProjekt, kDone);
    return TRUE;
  }
  LONG nStatus = kFailed;
  CObRezepturenBase root(pProjekt);
  CObRezepturenPtr pGroup = pProjekt != nullptr ? root.LoadGroup(m_filter.m_strRecGroup, FALSE) : nullptr;
  // The free name can only come from the loaded group, so it is chosen this late. It applies only
  // when no variable is used; a variable with an empty text leaves the target empty and the status
  // at kFailed.
  if (pGroup && target.IsEmpty() && m_filter.m_bWithNumber == 0) target = pGroup->FreeAutomaticName();
  if (pGroup && !target.IsEmpty()) nStatus = CopyValues(*pGroup, target, pLogin);
  pGroup.reset();
  SetStatus(pProjekt, nStatus);
  return nStatus == kDone;
}

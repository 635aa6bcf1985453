/*
 * Puts a project script into the queue for execution. Two function types share the class: one
 * first lets the user pick the script in a dialog, the other runs the stored name directly. The
 * picked name overwrites the stored one, so it is also what is serialized, shown as parameter text
 * and offered in the next dialog.
 */
#include "vynor/vynFunctions/FktScript.h"

#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/vynFunctions/ScriptAuswahlDlg.h"

IMPLEMENT_SERIAL(CFktScript, CFktBase, 0)

CPropStatic CFktScript::m_cStatic(u"CFktScript");

namespace {

constexpr WORD kSubVersion = 1;

const CFktFactoryRows kRows({FKT_TYPE_SCRIPT_SELECT, FKT_TYPE_SCRIPT_EXECUTE},
                            [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                              // The type is kept in the object because Execute decides by it
                              // whether to ask; type numbers must fit in a BYTE.
                              return new CFktScript(pProjekt, static_cast<BYTE>(nType));
                            });

}  // namespace

void CFktScript::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_byType << m_strScript;
  else
    ar >> m_byType >> m_strScript;
}

void CFktScript::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktScript*>(pSource)) {
    m_byType = pOther->m_byType;
    m_strScript = pOther->m_strScript;
  }
}

BOOL CFktScript::Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) {
  // A cancelled dialog ends the function before anything is queued.
  if (m_byType == FKT_TYPE_SCRIPT_SELECT && !RuntimeInput(hParent, reinterpret_cast<LPARAM>(pEntry))) return FALSE;
  CProjekt* pProjekt = GetProjekt();
  const CScriptsEntry& scripts = GetProjektModules().scripts;
  // The queue function comes from the module table and may be null, so it is tested together with
  // the script list.
  if (pProjekt == nullptr || pProjekt->GetScriptList() == nullptr || scripts.pfnQueueScript == nullptr) return FALSE;
  return scripts.pfnQueueScript(*pProjekt->GetScriptList(), *pProjekt, m_strScript.GetString(), pEntry);
}

BOOL CFktScript::RuntimeInput(HWND hParent, LPARAM) {
  CScriptAuswahlDlg dlg(GetProjekt(), m_strScript, CWnd::FromHandle(hParent));
  if (dlg.DoModal() != IDOK) return FALSE;
  m_strScript = dlg.GetScript();
  // The cached text was built from the old name and must be rebuilt. Cancelling leaves both name
  // and cache untouched.
  InvalidateParamText();
  return TRUE;
}

BOOL CFktScript::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache = m_strScript.IsEmpty() ? CString(u"???") : m_strScript;
  strText = cache;
  return TRUE;
}

void CFktScript::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(new CPropEntryVT_BSTR(&CFktScript::GetScriptProp, &CFktScript::SetScriptProp, u"Script", 23515,
                                        PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

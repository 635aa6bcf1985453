// The events of recipe operations: write events are entered at once, all others wait in the
// manager until the recipes are saved. RECIPE_WRITE (W) and RECIPE_CHANGE (C) of section BTB
// decide how much is entered: 1 a summary entry, 2 also one entry per value.
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Users/User.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr char16_t kNoValue[] = u"-";

// The value in the variable's shown unit and decimals, with a blank and the unit text.
CString ValueText(const CRezeptSW& value, BOOL bUnit) {
  CString text;
  const CVariableRT* pVariable = value.GetVariable();
  if (pVariable == nullptr) return text;
  pVariable->FormatNumber(text, value.GetSetValue());
  if (bUnit && !pVariable->GetUnitText().IsEmpty()) text += u" " + pVariable->GetUnitText();
  return text;
}

CString VariableName(const CRezeptSW& value) {
  const CVariableRT* pVariable = value.GetVariable();
  return pVariable != nullptr ? pVariable->GetName() : CString();
}

CString Text(UINT nId, std::initializer_list<CString> args) {
  CString format;
  format.LoadString(nId);
  std::vector<CString> a(args);
  a.resize(4);
  CString text;
  text.Format(format, a[0].GetString(), a[1].GetString(), a[2].GetString(), a[3].GetString());
  return text;
}

}  // namespace

BOOL CRezepturVerw::EnterEvent(const CString& text, CVariableRT* pVariable, double dValue, BOOL bDeferred) {
  CProjekt* pProjekt = pVariable != nullptr ? pVariable->GetProjekt() : GetProjekt();
  auto pEvent = std::make_unique<CCelSystem>(dynamic_cast<CProjektRT*>(pProjekt), text, pVariable,
                                             m_pEventUser != nullptr ? m_pEventUser->GetIdentification().GetString()
                                                                     : nullptr);
  pEvent->m_dWert = dValue;
  if (bDeferred) {
    m_pendingEvents.AddTail(pEvent.release());
    return TRUE;
  }
  pEvent->Post(FALSE, FALSE);
  return TRUE;
}

void CRezepturVerw::PostPendingEvents() {
  while (!m_pendingEvents.IsEmpty()) {
    std::unique_ptr<CCelSystem> pEvent(static_cast<CCelSystem*>(m_pendingEvents.RemoveHead()));
    pEvent->Post(FALSE, FALSE);
  }
}

void CRezepturVerw::DiscardPendingEvents() { m_pendingEvents.Freigeben(); }

void CRezepturVerw::EnterValueEvents(UINT nTextId, const CString& name, const CRezeptur& values,
                                     const CRezeptur* pOld, BOOL bSkipMissing, BOOL bAtOnce, BOOL bVariable) {
  for (POSITION pos = values.GetFirstValuePosition(); pos != nullptr;) {
    CRezeptSW* pValue = values.GetNextValue(pos);
    CVariableRT* pVariable = pValue->GetVariable();
    if (pVariable == nullptr) continue;
    const CRezeptSW* pOldValue = pOld != nullptr ? pOld->FindValue(*pValue) : nullptr;
    if (pOldValue == nullptr && bSkipMissing) continue;
    const CString oldText = pOldValue != nullptr ? ValueText(*pOldValue, TRUE) : CString(kNoValue);
    const CString newText = ValueText(*pValue, TRUE);
    const CString text = bVariable ? Text(nTextId, {name, VariableName(*pValue), oldText, newText})
                                   : Text(nTextId, {name, oldText, newText});
    EnterEvent(text, bAtOnce ? pVariable : nullptr, bAtOnce ? pValue->GetSetValue() : 0.0, !bAtOnce);
  }
}

BOOL CRezepturVerw::OnRecipeExecuted(CRezeptur* pRezeptur, BOOL bSuccess, const CRezeptur* pOld) {
  if (pRezeptur == nullptr) return FALSE;
  const short nMode = GetRecipeWriteMode();
  if (nMode <= 0) return TRUE;
  EnterEvent(Text(bSuccess ? IDS_RECIPE_EXECUTED : IDS_RECIPE_NOT_EXECUTED, {pRezeptur->GetName()}), nullptr, 0.0,
             FALSE);
  if (nMode == 2 && bSuccess && pOld != nullptr)
    EnterValueEvents(IDS_RECIPE_EXECUTED_VALUE, pRezeptur->GetName(), *pRezeptur, pOld, TRUE, TRUE, FALSE);
  return TRUE;
}

BOOL CRezepturVerw::OnRecipeRead(CRezeptur* pRezeptur, const CRezeptur* pOld, BOOL bRefused) {
  if (pRezeptur == nullptr) return FALSE;
  if (bRefused) {
    EnterEvent(Text(IDS_RECIPE_NO_RIGHTS, {pRezeptur->GetName()}), nullptr, 0.0, TRUE);
    return TRUE;
  }
  const short nMode = GetRecipeChangeMode();
  if (nMode > 0) EnterEvent(Text(IDS_RECIPE_READ, {pRezeptur->GetName()}), nullptr, 0.0, TRUE);
  if (nMode == 2 && pOld != nullptr)
    EnterValueEvents(IDS_RECIPE_READ_VALUE, pRezeptur->GetName(), *pRezeptur, pOld, TRUE, FALSE, TRUE);
  return TRUE;
}

BOOL CRezepturVerw::OnRecipeRenamed(CRezeptur* pRezeptur, const CString& oldName) {
  if (pRezeptur == nullptr) return FALSE;
  if (GetRecipeChangeMode() >= 1)
    EnterEvent(Text(IDS_RECIPE_RENAMED, {oldName, pRezeptur->GetName()}), nullptr, 0.0, TRUE);
  return TRUE;
}

BOOL CRezepturVerw::OnRecipeImported(CRezeptur* pRezeptur, const CRezeptur* pReplaced, BOOL bRefused) {
  if (pRezeptur == nullptr) return FALSE;
  if (bRefused) {
    if (pReplaced == nullptr) return FALSE;
    EnterEvent(Text(IDS_RECIPE_NO_RIGHTS, {pReplaced->GetName()}), nullptr, 0.0, TRUE);
    return TRUE;
  }
  const short nMode = GetRecipeChangeMode();
  if (nMode > 0) EnterEvent(Text(IDS_RECIPE_IMPORTED, {pRezeptur->GetName()}), nullptr, 0.0, TRUE);
  if (nMode == 2)
    EnterValueEvents(IDS_RECIPE_IMPORTED_VALUE, pRezeptur->GetName(), *pRezeptur, pReplaced, FALSE, FALSE, TRUE);
  return TRUE;
}

BOOL CRezepturVerw::OnRecipeOverwritten(const CRezeptur* pSource, CRezeptur* pTarget, BOOL bRefused) {
  if (pSource == nullptr || pTarget == nullptr) return FALSE;
  if (bRefused) {
    EnterEvent(Text(IDS_RECIPE_NO_RIGHTS, {pTarget->GetName()}), nullptr, 0.0, TRUE);
    return TRUE;
  }
  const short nMode = GetRecipeChangeMode();
  if (nMode > 0)
    EnterEvent(Text(IDS_RECIPE_OVERWRITTEN, {pTarget->GetName(), pSource->GetName()}), nullptr, 0.0, TRUE);
  if (nMode == 2)
    EnterValueEvents(IDS_RECIPE_OVERWRITTEN_VALUE, pTarget->GetName(), *pSource, pTarget, FALSE, FALSE, TRUE);
  return TRUE;
}

BOOL CRezepturVerw::OnRecipeCreated(CRezeptur* pRezeptur) {
  if (pRezeptur == nullptr) return FALSE;
  const short nMode = GetRecipeChangeMode();
  if (nMode > 0) EnterEvent(Text(IDS_RECIPE_CREATED, {pRezeptur->GetName()}), nullptr, 0.0, TRUE);
  if (nMode != 2) return TRUE;
  for (POSITION pos = pRezeptur->GetFirstValuePosition(); pos != nullptr;) {
    const CRezeptSW* pValue = pRezeptur->GetNextValue(pos);
    if (pValue->GetVariable() == nullptr) continue;
    EnterEvent(Text(IDS_RECIPE_CREATED_VALUE, {pRezeptur->GetName(), VariableName(*pValue), ValueText(*pValue, TRUE)}),
               nullptr, 0.0, TRUE);
  }
  return TRUE;
}

BOOL CRezepturVerw::OnRecipeDeleted(CRezeptur* pRezeptur) {
  if (pRezeptur == nullptr) return FALSE;
  if (GetRecipeChangeMode() >= 1) EnterEvent(Text(IDS_RECIPE_DELETED, {pRezeptur->GetName()}), nullptr, 0.0, TRUE);
  return TRUE;
}

BOOL CRezepturVerw::OnValueAdded(CRezeptSW* pValue) {
  if (pValue == nullptr || pValue->GetRezeptur() == nullptr) return FALSE;
  const CString& name = pValue->GetRezeptur()->GetName();
  const short nMode = GetRecipeChangeMode();
  if (nMode == 1) EnterEvent(Text(IDS_RECIPE_VALUE_ADDED, {name}), nullptr, 0.0, TRUE);
  if (nMode == 2) {
    if (pValue->GetVariable() == nullptr) return FALSE;
    EnterEvent(Text(IDS_RECIPE_VALUE_ADDED_DETAIL, {name, VariableName(*pValue), ValueText(*pValue, FALSE)}), nullptr,
               0.0, TRUE);
  }
  return TRUE;
}

BOOL CRezepturVerw::OnValueChanged(CRezeptSW* pValue, double dOldValue) {
  if (pValue == nullptr || pValue->GetRezeptur() == nullptr) return FALSE;
  const CString& name = pValue->GetRezeptur()->GetName();
  const short nMode = GetRecipeChangeMode();
  if (nMode == 1) EnterEvent(Text(IDS_RECIPE_VALUE_CHANGED, {name}), nullptr, 0.0, TRUE);
  if (nMode == 2) {
    const CVariableRT* pVariable = pValue->GetVariable();
    if (pVariable == nullptr) return FALSE;
    CRezeptSW old(*pValue);
    old.SetRawValue(pVariable->ValueToRaw(dOldValue));
    EnterEvent(Text(IDS_RECIPE_VALUE_CHANGED_DETAIL,
                    {name, VariableName(*pValue), ValueText(old, TRUE), ValueText(*pValue, TRUE)}),
               nullptr, 0.0, TRUE);
  }
  return TRUE;
}

BOOL CRezepturVerw::OnValueDeleted(CRezeptSW* pValue) {
  if (pValue == nullptr || pValue->GetRezeptur() == nullptr) return FALSE;
  const CString& name = pValue->GetRezeptur()->GetName();
  const short nMode = GetRecipeChangeMode();
  if (nMode == 1) EnterEvent(Text(IDS_RECIPE_VALUE_DELETED, {name}), nullptr, 0.0, TRUE);
  if (nMode == 2) {
    if (pValue->GetVariable() == nullptr) return FALSE;
    EnterEvent(Text(IDS_RECIPE_VALUE_DELETED_DETAIL, {name, VariableName(*pValue), ValueText(*pValue, FALSE)}),
               nullptr, 0.0, TRUE);
  }
  return TRUE;
}

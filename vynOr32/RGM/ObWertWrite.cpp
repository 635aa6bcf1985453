// A value's part of a recipe write: which commands its action sends, and with what.
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/WP_WS.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Per action 0..11: the primary and the secondary command, whether each carries the value,
// and the integer that a primary without the value writes (actions 0..9).
constexpr WORD kPrimaryCommand[12] = {0, 32, 1, 32, 32, 16, 32, 64, 64, 1, 2, 0};
constexpr WORD kSecondaryCommand[12] = {0, 0, 0, 1, 0, 0, 16, 0, 0, 0, 0, 0};
constexpr WORD kPrimaryCarriesValue[12] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0};
constexpr WORD kSecondaryCarriesValue[12] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
constexpr WORD kImmediateInteger[10] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 0};

bool IsKnownAction(LONG nType) { return nType >= 0 && nType < CObWert::kActionCount; }

LONG Element(LONG nOffset) { return nOffset < 0 ? 0 : nOffset; }

}  // namespace

WORD CObWert::PrimaryCommand(LONG nType) { return IsKnownAction(nType) ? kPrimaryCommand[nType] : 0; }

double CObWert::GetMeasuredValue() const {
  const CVariableBase* pVariable = GetVariable();
  return pVariable != nullptr ? pVariable->RawToValue(m_dValue) : 0.0;
}

void CObWert::SetMeasuredValue(double dValue) {
  if (const CVariableBase* pVariable = GetVariable()) SetValue(pVariable->ValueToRaw(dValue), TRUE);
}

BOOL CObWert::TakeSourceValue() {
  auto* pSource = dynamic_cast<CVariableRT*>(GetSourceVariable());
  W value;
  if (pSource == nullptr || !pSource->GetValueW(value)) return FALSE;
  const LONG nElement = Element(m_nOffset[kSource]);
  if (pSource->IsStringValue()) {
    CString text;
    value.COleVariantToCString(text, nElement);
    SetStringValue(text, TRUE);
  } else {
    SetMeasuredValue(pSource->RawToValue(value.COleVariantToDouble(nElement)));
  }
  return TRUE;
}

void CObWert::PutValue(W& write, const CVariableRT& variable) const {
  if (variable.IsStringValue())
    write.SetWert(m_strValue, Element(m_nOffset[kTarget]));
  else
    write.SetWert(m_dValue, false, Element(m_nOffset[kTarget]));
}

BOOL CObWert::PrepareWrite(CObRezept& recipe, const _timeb& now) {
  auto* pVariable = dynamic_cast<CVariableRT*>(GetVariable());
  if (m_nType == kNoAction || m_nType == kUserStatus || !IsKnownAction(m_nType) || pVariable == nullptr) return FALSE;
  const LONG nElement = Element(m_nOffset[kTarget]);
  BOOL bPrimaryCreated = FALSE;
  if (kPrimaryCommand[m_nType] != 0) {
    WP* pPrimary = recipe.GetWriteValue(*pVariable, bPrimaryCreated, now);
    if (bPrimaryCreated) pPrimary->GetSetCommand() = kPrimaryCommand[m_nType];
    if (kPrimaryCarriesValue[m_nType]) {
      if (m_nType == kLinkToVariable) TakeSourceValue();
      PutValue(*pPrimary, *pVariable);
    } else {
      pPrimary->SetWert(static_cast<int>(kImmediateInteger[m_nType]), false, nElement);
    }
  }
  if (kSecondaryCommand[m_nType] != 0) {
    BOOL bSecondaryCreated = FALSE;
    WP* pSecondary = recipe.GetSecondWriteValue(*pVariable, bSecondaryCreated, now);
    if (bPrimaryCreated) pSecondary->GetSetCommand() = kSecondaryCommand[m_nType];
    if (kSecondaryCarriesValue[m_nType]) PutValue(*pSecondary, *pVariable);
  }
  return TRUE;
}

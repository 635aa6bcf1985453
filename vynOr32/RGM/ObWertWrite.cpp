// A value's part of a recipe write: which commands its action sends, and with what.
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/WP_WS.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/Treiber/StatusBits.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Per action 0..11: the primary and the secondary command, whether each carries the value,
// and the integer that a primary without the value writes (actions 0..9).
constexpr WORD kPrimaryCommand[12] = {0, 32, 1, 32, 32, 16, 32, 64, 64, 1, 2, 0};
// Actions 3 and 6 send two commands. Action 3 writes the integer 0 with primary command 32 and
// then the value with command 1; action 6 writes the integer 1 with command 32 and the value with
// command 16.
constexpr WORD kSecondaryCommand[12] = {0, 0, 0, 1, 0, 0, 16, 0, 0, 0, 0, 0};
constexpr WORD kPrimaryCarriesValue[12] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0};
constexpr WORD kSecondaryCarriesValue[12] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
// Ten entries suffice as long as an action above 9 that has a primary command takes the
// user-status branch in PrepareWrite; action 11 has no primary command.
constexpr WORD kImmediateInteger[10] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 0};

bool IsKnownAction(LONG nType) { return nType >= 0 && nType < CObWert::kActionCount; }

// A negative offset names no element; the write then goes to element 0.
LONG Element(LONG nOffset) { return nOffset < 0 ? 0 : nOffset; }

// A read-back status text lists the bits of the status's low word but 26, 28, 30 and 31
// (FormatStatusBits leaves out 21 and 22 itself), in at most 999 characters.
constexpr ULONGLONG kStatusTextBits = 0xFFFFFFFFull & ~((1ull << 26) | (1ull << 28) | (1ull << 30) | (1ull << 31));
constexpr int kStatusTextLength = 999;

}  // namespace

WORD CObWert::PrimaryCommand(LONG nType) { return IsKnownAction(nType) ? kPrimaryCommand[nType] : 0; }

// Scales the raw number to the measuring range first and converts the unit second;
// SetMeasuredValue undoes the two steps in reverse order. Without a variable there is no scale,
// and the result is 0.
double CObWert::GetMeasuredValue(BOOL bSecondaryUnit) const {
  const CVariableBase* pVariable = GetVariable();
  return pVariable != nullptr ? rgm::ToUnit(*pVariable, pVariable->RawToValue(m_dValue), bSecondaryUnit) : 0.0;
}

void CObWert::SetMeasuredValue(double dValue, BOOL bSecondaryUnit) {
  if (const CVariableBase* pVariable = GetVariable())
    SetValue(pVariable->ValueToRaw(rgm::FromUnit(*pVariable, dValue, bSecondaryUnit)), TRUE);
}

CString CObWert::FormatValueText() const {
  const CVariableBase* pVariable = GetVariable();
  CString text;
  if (pVariable == nullptr) return text;
  const QV_CVariant raw = pVariable->IsStringValue() ? QV_CVariant(m_strValue) : QV_CVariant(m_dValue);
  pVariable->GetValueText(text, &raw);
  return text;
}

// Copies the source variable's current value into this entry as an uncommitted change. Returns
// FALSE and changes nothing when the source is no run-time variable or gives no value.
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
    // Goes through the measured value, because source and target may scale differently: the same
    // quantity can have another raw number on the target.
    SetMeasuredValue(pSource->RawToValue(value.COleVariantToDouble(nElement)));
  }
  return TRUE;
}

// The kind of the variable written to decides between string and number, not the action. nIndex
// picks the offset of the same side as that variable.
void CObWert::PutValue(W& write, const CVariableRT& variable, int nIndex) const {
  if (variable.IsStringValue())
    write.SetWert(m_strValue, Element(m_nOffset[nIndex]));
  else
    write.SetWert(m_dValue, false, Element(m_nOffset[nIndex]));
}

// Builds a write in the opposite direction, from this entry's value into its source variable, for
// the link action alone. Other actions and an unusable source give a null pointer.
std::unique_ptr<WP> CObWert::CreateSourceWriteValue() const {
  const auto* pSource = dynamic_cast<const CVariableRT*>(GetSourceVariable());
  if (m_nType != kLinkToVariable || pSource == nullptr) return nullptr;
  std::unique_ptr<WP> pWrite = CObRezept::NewWriteValue(*pSource);
  pWrite->GetSetCommand() = kPrimaryCommand[kLinkToVariable];
  pWrite->SetVarName(pSource->GetName());
  PutValue(*pWrite, *pSource, kSource);
  return pWrite;
}

// Puts this entry's writes into the recipe's write values, and returns FALSE when the action or
// the variable gives nothing to write.
BOOL CObWert::PrepareWrite(CObRezept& recipe, const _timeb& now) {
  auto* pVariable = dynamic_cast<CVariableRT*>(GetVariable());
  if (m_nType == kNoAction || !IsKnownAction(m_nType) || pVariable == nullptr) return FALSE;
  const LONG nElement = Element(m_nOffset[kTarget]);
  BOOL bPrimaryCreated = FALSE;
  if (kPrimaryCommand[m_nType] != 0) {
    WP* pPrimary = recipe.GetWriteValue(*pVariable, bPrimaryCreated, now);
    if (bPrimaryCreated) pPrimary->GetSetCommand() = kPrimaryCommand[m_nType];
    if (kPrimaryCarriesValue[m_nType]) {
      // Fetches the source's value at the moment of writing; if that fails, the value already
      // stored in the entry is written.
      if (m_nType == kLinkToVariable) TakeSourceValue();
      PutValue(*pPrimary, *pVariable, kTarget);
    } else if (m_nType == kUserStatus) {
      PrepareUserStatus(recipe, *pPrimary, *pVariable, now);
    } else {
      pPrimary->SetWert(static_cast<int>(kImmediateInteger[m_nType]), false, nElement);
    }
  }
  if (kSecondaryCommand[m_nType] != 0) {
    BOOL bSecondaryCreated = FALSE;
    WP* pSecondary = recipe.GetSecondWriteValue(*pVariable, bSecondaryCreated, now);
    if (bPrimaryCreated) pSecondary->GetSetCommand() = kSecondaryCommand[m_nType];
    if (kSecondaryCarriesValue[m_nType]) PutValue(*pSecondary, *pVariable, kTarget);
  }
  return TRUE;
}

// The status text decides which of the two writes are needed, so both are created first and the
// one left without a command is removed again. The primary may be gone afterwards and must not be
// used by the caller.
void CObWert::PrepareUserStatus(CObRezept& recipe, WP& primary, CVariableRT& variable, const _timeb& now) const {
  BOOL bCreated = FALSE;
  WP* pSecondary = recipe.GetSecondWriteValue(variable, bCreated, now);
  ApplyUserStatus(primary, *pSecondary, m_strValue);
  if (pSecondary->GetSetCommand() == 0) recipe.RemoveSecondWriteValue(variable);
  if (primary.GetSetCommand() == 0) recipe.RemoveWriteValue(variable);
}

void CObWert::ApplyUserStatus(WP& primary, WP& secondary, const CString& text) const {
  primary.GetSetCommand() = 0;
  secondary.GetSetCommand() = 0;
  SetStatusBitsFromText(GetProjekt(), text, primary, secondary);
}

void CObWert::SetStatusText(ULONGLONG ullStatus) {
  CString text;
  // The mask comes to 0x2BFFFFFF, which also drops the upper 32 bits of the status.
  FormatStatusBits(GetProjekt(), ullStatus & kStatusTextBits, text, TRUE);
  if (text.GetLength() > kStatusTextLength) {
    // Cuts at a comma so that no entry is left in halves. One character more is searched: a comma
    // at index 999 keeps exactly 999 characters. Without a comma past the first character the text
    // becomes empty.
    const int nCut = text.Left(kStatusTextLength + 1).ReverseFind(u',');
    text = nCut > 0 ? text.Left(nCut) : CString();
  }
  SetStringValue(text, TRUE);
}

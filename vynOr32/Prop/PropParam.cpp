/*
 * Holds the state of a property that a getter can fill in: enabled, style, limits, precision and a
 * list of choices. Each setter stores its value and raises a flag bit, so a value that was set can
 * be told from a default. The object owns its choices, and Reset deletes them.
 */
#include "vynor/Prop/PropParam.h"

IMPLEMENT_DYNCREATE(CPropChoice, CObject)

CPropChoice::CPropChoice(UINT nTextId, DWORD dwValue) : m_dwValue(dwValue) { m_strText.LoadString(nTextId); }

// Limits keep their old variants here; clearing the flag word is what marks them as not set.
void CPropParam::Reset() {
  m_dwFlags = 0;
  m_bEnabled = TRUE;
  m_dwStyle = 0;
  m_nPrecision = -1;
  m_byCopied = 1;
  m_dwSpare = 0;
  m_dwSecondSwitch = 1;
  m_dwLast = 0;
  while (!m_choices.IsEmpty()) delete m_choices.RemoveHead();
}

void CPropParam::CopyFrom(const CPropParam& other) {
  // Without this check the loop below would append to the list it walks and never reach its end.
  if (&other == this) return;
  m_dwFlags = other.m_dwFlags;
  m_bEnabled = other.m_bEnabled;
  m_dwStyle = other.m_dwStyle;
  m_lower = other.m_lower;
  m_upper = other.m_upper;
  m_nPrecision = other.m_nPrecision;
  m_byCopied = other.m_byCopied;
  m_dwSecondSwitch = other.m_dwSecondSwitch;
  m_dwLast = other.m_dwLast;
  for (POSITION pos = other.m_choices.GetHeadPosition(); pos != nullptr;) {
    const CPropChoice* pChoice = other.m_choices.GetNext(pos);
    // Each object deletes its own choices, so the copy needs new ones. They are added behind those
    // already in this list; call Reset first to get the other's choices alone.
    m_choices.AddTail(new CPropChoice(pChoice->GetText(), pChoice->GetValue()));
  }
}

void CPropParam::SetEnabled(BOOL bEnabled) {
  m_bEnabled = bEnabled;
  m_dwFlags |= FLAG_ENABLED;
}

void CPropParam::SetStyle(DWORD dwStyle) {
  m_dwStyle = dwStyle;
  m_dwFlags |= FLAG_STYLE;
}

void CPropParam::SetLowerLimit(const VARIANT& var) {
  m_lower = var;
  m_dwFlags |= FLAG_LOWER;
}

void CPropParam::SetUpperLimit(const VARIANT& var) {
  m_upper = var;
  m_dwFlags |= FLAG_UPPER;
}

void CPropParam::SetPrecision(int nPrecision) {
  // Only the low byte is kept, as a signed number: 255 becomes -1, the value Reset sets.
  m_nPrecision = static_cast<signed char>(nPrecision & 0xFF);
  m_dwFlags |= FLAG_PRECISION;
}

// Takes ownership of pChoice. The returned pointer lets the caller go on filling the choice, but
// is dead after Reset.
CPropChoice* CPropParam::Append(CPropChoice* pChoice) {
  m_choices.AddTail(pChoice);
  m_dwFlags |= FLAG_CHOICES;
  return pChoice;
}

CPropChoice* CPropParam::AddChoice(const CString& strText, DWORD dwValue) {
  return Append(new CPropChoice(strText, dwValue));
}

CPropChoice* CPropParam::AddChoiceById(UINT nTextId, DWORD dwValue) { return Append(new CPropChoice(nTextId, dwValue)); }

CPropChoice* CPropParam::AddEmptyChoice() { return Append(new CPropChoice); }

bool CPropParam::FindChoiceText(DWORD dwValue, CString& strText) const {
  if (!HasChoices()) return false;
  for (POSITION pos = m_choices.GetHeadPosition(); pos != nullptr;) {
    const CPropChoice* pChoice = m_choices.GetNext(pos);
    // The first choice with the value wins. Without a match strText stays unchanged.
    if (pChoice->GetValue() == dwValue) {
      strText = pChoice->GetText();
      return true;
    }
  }
  return false;
}

void CPropParam::SetSpareValue(DWORD dwValue) {
  m_dwSpare = dwValue;
  m_dwFlags |= FLAG_SPARE;
}

void CPropParam::SetSecondSwitch(DWORD dwValue) {
  m_dwSecondSwitch = dwValue;
  m_dwFlags |= FLAG_SECOND_SWITCH;
}

/*
 * Holds the data of one state of the multi-state element: the value to match, symbol, colours,
 * pictures, texts and key flags. CopyFrom and Serialize move these fields between objects and
 * archives, while InitPropEntries publishes them by name as properties through FieldEntry. A new
 * field has to be added in each of these places, and in ResetDefaults if it is numeric.
 */
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleMult.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CDynEleVarMulti, CDynEleVar, 0)

CPropStatic CDynEleVarMulti::m_cStatic(u"CDynEleVarMulti");

namespace {

// Equal in value but independent: they go to different parameters of the entry constructor.
constexpr DWORD kStateGroup = 6;
constexpr DWORD kStateFlags = 6;

}  // namespace

// Sets the numeric fields only; the strings are not touched. With m_dwValue at 1, a fresh state
// matches a variable whose low 16 bits are 1.
void CDynEleVarMulti::ResetDefaults() {
  m_wSymbol = ELE_NO_SYMBOL;
  m_colorLow = 0;
  m_colorHigh = 0x00FF00;
  m_bkColorLow = 0;
  m_bkColorHigh = 0;
  m_dwKeyFlags1 = 0;
  m_dwKeyFlags2 = 0;
  m_nKeyFlags3 = 0;
  m_dwValue = 1;
}

void CDynEleVarMulti::CopyFrom(const CProjektVariable& other) {
  // Needed because ResetDefaults below would wipe the source's own values before they are copied.
  if (&other == this) return;
  CDynEleVar::CopyFrom(other);
  ResetDefaults();
  // A source of another variable type supplies just the base part, and the numeric state fields
  // keep their defaults.
  const auto* pSource = dynamic_cast<const CDynEleVarMulti*>(&other);
  if (pSource == nullptr) return;
  m_wSymbol = pSource->m_wSymbol;
  m_colorLow = pSource->m_colorLow;
  m_colorHigh = pSource->m_colorHigh;
  m_bkColorLow = pSource->m_bkColorLow;
  m_bkColorHigh = pSource->m_bkColorHigh;
  m_strBitmapLow = pSource->m_strBitmapLow;
  m_strBitmapHigh = pSource->m_strBitmapHigh;
  m_strStateTextLow = pSource->m_strStateTextLow;
  m_strStateTextHigh = pSource->m_strStateTextHigh;
  m_dwKeyFlags1 = pSource->m_dwKeyFlags1;
  m_dwKeyFlags2 = pSource->m_dwKeyFlags2;
  m_nKeyFlags3 = pSource->m_nKeyFlags3;
  m_dwValue = pSource->m_dwValue;
  m_strBits = pSource->m_strBits;
}

// The same sequence serves loading and storing, so the order of the calls is the stored layout:
// moving or inserting a field shifts all that follow. The version comes after the base class data,
// with project version 0 if there is no project.
void CDynEleVarMulti::Serialize(CArchive& ar) {
  CDynEleVar::Serialize(ar);
  QV_CVersion version(DYNELEVAR_MULTI_SUBVERSION, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  vyn::SerializeValue(ar, m_dwValue);
  vyn::SerializeValue(ar, m_strBits);
  vyn::SerializeValue(ar, m_nKeyFlags3);
  vyn::SerializeValue(ar, m_wSymbol);
  for (DWORD* pWord : {&m_colorLow, &m_colorHigh, &m_dwKeyFlags1, &m_dwKeyFlags2, &m_bkColorLow, &m_bkColorHigh})
    vyn::SerializeValue(ar, *pWord);
  for (CString* pText : {&m_strStateTextLow, &m_strStateTextHigh, &m_strBitmapLow, &m_strBitmapHigh})
    vyn::SerializeValue(ar, *pText);
}

// The field is a template argument, so every property gets its own pair of accessor functions and
// needs no offset at run time. T must be the exact type of the field. The new entry is handed to
// pInfo and returned, which lets the caller chain further settings.
template <class Entry, class T, T CDynEleVarMulti::*Field>
CPropEntryBase* CDynEleVarMulti::FieldEntry(CPropStatic* pInfo, const char16_t* pszName, DWORD dwTextId) {
  return pInfo->AddEntry(new Entry(&CDynEleVarMulti::GetField<T, Field>, &CDynEleVarMulti::SetField<T, Field>, pszName,
                                   dwTextId, kStateGroup, kStateFlags));
}

// The order here is independent of the one in Serialize.
void CDynEleVarMulti::InitPropEntries(CPropStatic* pInfo, int) {
  using M = CDynEleVarMulti;
  FieldEntry<CPropEntryVT_UI2, WORD, &M::m_wSymbol>(pInfo, u"Symbol", 0x576F)->SetHelpTextId(0x57A0);
  FieldEntry<CPropEntryZT_COLOR, DWORD, &M::m_colorLow>(pInfo, u"ColorLow", 0x5DE6)->SetDefaultValue(0x0000FF);
  FieldEntry<CPropEntryZT_COLOR, DWORD, &M::m_colorHigh>(pInfo, u"ColorHigh", 0x5DE7)->SetDefaultValue(0x00FF00);
  FieldEntry<CPropEntryZT_COLOR, DWORD, &M::m_bkColorLow>(pInfo, u"BkColorLow", 0x5DE8);
  FieldEntry<CPropEntryZT_COLOR, DWORD, &M::m_bkColorHigh>(pInfo, u"BkColorHigh", 0x5DE9);
  FieldEntry<CPropEntryVT_BSTR, CString, &M::m_strBitmapLow>(pInfo, u"BitmapLow", 0x5DEA);
  FieldEntry<CPropEntryVT_BSTR, CString, &M::m_strBitmapHigh>(pInfo, u"BitmapHigh", 0x5DEB);
  FieldEntry<CPropEntryVT_BSTR, CString, &M::m_strStateTextLow>(pInfo, u"StateTextLow", 0x5DEC);
  FieldEntry<CPropEntryVT_BSTR, CString, &M::m_strStateTextHigh>(pInfo, u"StateTextHigh", 0x5DED);
  FieldEntry<CPropEntryVT_UI4, DWORD, &M::m_dwKeyFlags1>(pInfo, u"KeyFlags1", 0x6126);
  FieldEntry<CPropEntryVT_UI4, DWORD, &M::m_dwKeyFlags2>(pInfo, u"KeyFlags2", 0x6127);
  FieldEntry<CPropEntryVT_I2, SHORT, &M::m_nKeyFlags3>(pInfo, u"KeyFlags3", 0x6128);
  FieldEntry<CPropEntryVT_UI4, DWORD, &M::m_dwValue>(pInfo, u"Value", 0x6247);
  FieldEntry<CPropEntryVT_BSTR, CString, &M::m_strBits>(pInfo, u"Bits", 0x6248);
  // Called last, once all entries have been added.
  pInfo->CompleteEntries();
}

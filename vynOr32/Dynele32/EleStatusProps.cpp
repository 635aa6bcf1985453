// The property description of a status element's state row.
#include <memory>

#include "vynor/Dynele32/EleStatus.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

namespace {

// Describes a state row's properties to the generic property system and turns the row's formula
// into text and back. InitPropEntries builds one entry per property, tying a name and a number to
// a getter and setter. Most entries reach a member or flag directly through template accessors.
// The formula is held as parser elements, so its accessors run it through a temporary
// CCombiFormelParser, which both directions set up with the same operand limit and the status-bit
// names of the row's project.
constexpr DWORD kRowGroup = static_cast<DWORD>(-1);
constexpr DWORD kRowFlags = 6;
// Operands of a row formula are numbered with two digits.
constexpr DWORD kMaxOperand = 99;

// Wrapping the two-dimensional array in a struct lets make_unique allocate it as one object, while
// names still passes to the parser as rows of NAME_LEN characters.
struct StatusBitNames {
  TCHAR names[CCombiFormelParser::NAME_COUNT][CCombiFormelParser::NAME_LEN];
};

// The names of the 64 status bits from the project's status-bit texts; empty without project.
std::unique_ptr<StatusBitNames> StatusBitNamesOf(const CProjekt* pProjekt) {
  // The caller owns the table, and it is filled anew on each call, so it reflects the project's
  // texts at that moment.
  auto pNames = std::make_unique<StatusBitNames>();
  for (int nBit = 0; nBit < CCombiFormelParser::NAME_COUNT; ++nBit) {
    // Terminated before the project is asked, so without a project the name is a valid empty
    // string.
    pNames->names[nBit][0] = 0;
    if (pProjekt != nullptr) pProjekt->GetStatusBitText(pNames->names[nBit], CCombiFormelParser::NAME_LEN, nBit, FALSE);
  }
  return pNames;
}

}  // namespace

// One static object serves the whole class, which is why entries hold member function pointers and
// not addresses inside a particular row.
CPropStatic CStatusElemZustand::m_cStatic(u"CStatusElemZustand");

// The entry class must match the type of the member given to GetField and SetField, for example
// VT_UI4 for a DWORD. The int argument is not used.
void CStatusElemZustand::InitPropEntries(CPropStatic* pInfo, int) {
  using Z = CStatusElemZustand;
  // Entries are created with new and handed to pInfo; no pointer to them is kept here.
  const auto add = [pInfo](CPropEntryBase* pEntry) { pInfo->AddEntry(pEntry); };
  add(new CPropEntryVT_UI4(&Z::GetField<DWORD, &Z::m_dwValue>, &Z::SetField<DWORD, &Z::m_dwValue>, u"Value", 24052,
                           kRowGroup, kRowFlags));
  add(new CPropEntryVT_UI4(&Z::GetField<DWORD, &Z::m_dwValueMask>, &Z::SetField<DWORD, &Z::m_dwValueMask>,
                           u"ValueMask", 24053, kRowGroup, kRowFlags));
  // The status and its mask hold 64 bits, hence VT_UI8 where Value and ValueMask use VT_UI4.
  add(new CPropEntryVT_UI8(&Z::GetField<ULONGLONG, &Z::m_qwStatus>, &Z::SetField<ULONGLONG, &Z::m_qwStatus>, u"Status",
                           24054, kRowGroup, kRowFlags));
  add(new CPropEntryVT_UI8(&Z::GetField<ULONGLONG, &Z::m_qwStatusMask>, &Z::SetField<ULONGLONG, &Z::m_qwStatusMask>,
                           u"StatusMask", 24055, kRowGroup, kRowFlags));
  add(new CPropEntryZT_COLOR(&Z::GetField<COLORREF, &Z::m_color>, &Z::SetField<COLORREF, &Z::m_color>, u"Color", 24056,
                             kRowGroup, kRowFlags));
  add(new CPropEntryZT_COLOR(&Z::GetField<COLORREF, &Z::m_bkColor>, &Z::SetField<COLORREF, &Z::m_bkColor>, u"BkColor",
                             24057, kRowGroup, kRowFlags));
  // The boolean properties pass a STATUSZ_ constant as template argument in place of a member
  // pointer.
  add(new CPropEntryVT_BOOL(&Z::GetFlag<STATUSZ_BLINKING>, &Z::SetFlag<STATUSZ_BLINKING>, u"Blinking", 24058, kRowGroup,
                            kRowFlags));
  add(new CPropEntryVT_BOOL(&Z::GetFlag<STATUSZ_BK_TRANSPARENT>, &Z::SetFlag<STATUSZ_BK_TRANSPARENT>, u"BkTransparent",
                            24059, kRowGroup, kRowFlags));
  add(new CPropEntryVT_BOOL(&Z::GetFlag<STATUSZ_LAYER_TRANSPARENT>, &Z::SetFlag<STATUSZ_LAYER_TRANSPARENT>,
                            u"LayerTransparent", 24060, kRowGroup, kRowFlags));
  add(new CPropEntryVT_BOOL(&Z::GetFlag<STATUSZ_SYMBOL_COLOR>, &Z::SetFlag<STATUSZ_SYMBOL_COLOR>, u"IsSymbolColor",
                            24061, kRowGroup, kRowFlags));
  add(new CPropEntryVT_BOOL(&Z::GetFlag<STATUSZ_TOPOLOGY_COLOR>, &Z::SetFlag<STATUSZ_TOPOLOGY_COLOR>,
                            u"IsTopologyColor", 24062, kRowGroup, kRowFlags));
  add(new CPropEntryVT_BOOL(&Z::GetFlag<STATUSZ_TOPOLOGY_BK_COLOR>, &Z::SetFlag<STATUSZ_TOPOLOGY_BK_COLOR>,
                            u"IsTopologyBkColor", 24063, kRowGroup, kRowFlags));
  add(new CPropEntryVT_UI4(&Z::GetField<DWORD, &Z::m_dwAdditive>, &Z::SetField<DWORD, &Z::m_dwAdditive>, u"Additive",
                           24064, kRowGroup, kRowFlags));
  add(new CPropEntryVT_UI4(&Z::GetField<DWORD, &Z::m_dwAdditiveMask>, &Z::SetField<DWORD, &Z::m_dwAdditiveMask>,
                           u"AdditiveMask", 24065, kRowGroup, kRowFlags));
  add(new CPropEntryVT_BSTR(&Z::GetField<CString, &Z::m_strTextOrBitmap>, &Z::SetField<CString, &Z::m_strTextOrBitmap>,
                            u"TextOrBitmap", 24066, kRowGroup, kRowFlags));
  add(new CPropEntryVT_BSTR(&Z::GetField<CString, &Z::m_strSymbolName>, &Z::SetField<CString, &Z::m_strSymbolName>,
                            u"SymbolName", 24067, kRowGroup, kRowFlags));
  add(new CPropEntryVT_BSTR(&Z::GetField<CString, &Z::m_strSymbolPath>, &Z::SetField<CString, &Z::m_strSymbolPath>,
                            u"SymbolPath", 24068, kRowGroup, kRowFlags));
  // Needs its own accessors because m_formula is not a string. Its number, like that of DownText,
  // lies outside the run 24052 to 24068 used above.
  add(new CPropEntryVT_BSTR(&Z::GetFormulaProp, &Z::SetFormulaProp, u"Formula", 24407, kRowGroup, kRowFlags));
  add(new CPropEntryVT_BSTR(&Z::GetField<CString, &Z::m_strDownText>, &Z::SetField<CString, &Z::m_strDownText>,
                            u"DownText", 24701, kRowGroup, kRowFlags));
  // Called once the last entry is added, so a new property belongs above this line.
  pInfo->CompleteEntries();
}

// The text is not stored but regenerated from m_formula on each read, working on a copy inside the
// local parser.
void CStatusElemZustand::GetFormulaProp(CString& value, CPropParam*, int&) {
  // Declared before the parser and so destroyed after it, which keeps the name table alive for the
  // parser's whole lifetime.
  const std::unique_ptr<StatusBitNames> pNames = StatusBitNamesOf(m_pProjekt);
  CCombiFormelParser parser(kMaxOperand, pNames->names);
  parser.CopyElements(m_formula);
  parser.Print();
  value = parser.GetText();
}

// Reverses GetFormulaProp: the text is compiled and only the resulting elements go into m_formula,
// so a later read returns printed text, not the string passed in.
tagPropError CStatusElemZustand::SetFormulaProp(const CString& value, int) {
  const std::unique_ptr<StatusBitNames> pNames = StatusBitNamesOf(m_pProjekt);
  CCombiFormelParser parser(kMaxOperand, pNames->names);
  parser.SetText(value);
  // Compile needs the text from SetText and must run before CopyElements, which takes over its
  // result.
  parser.Compile();
  m_formula.CopyElements(parser);
  return PROP_OK;
}

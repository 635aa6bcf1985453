// The property description of the recipe-group screen and function parameters: one entry per
// stored member, in the description's order; widths and titles of the table's columns alternate.
#include <utility>

#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/Variablen/PropEntryVariable.h"

CPropStatic CRezeptFilter::m_cStatic(u"CRezeptFilter");

namespace {

typedef CRezeptFilter F;

constexpr DWORD kEntryFlags = 6;
// Has to match the size of the parameter arrays, which Assign and Serialize walk with a literal 5.
constexpr int kFreeParameters = 5;
// First ids of two adjoining runs: texts use 23535 to 23539, numbers 23540 to 23544. A sixth
// parameter would collide with the next run and with PictName's 23545.
constexpr DWORD kStrParIds = 23535, kDWParIds = 23540;

// The columns' names in the entries and the text ids of their width and title entries.
constexpr const char16_t* kColumnNames[CRezeptFilter::kColumnCount] = {
    u"VarName", u"Min", u"Max", u"Mode", u"Value", u"Unit", u"Symbolism", u"ActVal", u"ResLabel", u"Identifier", u"Filter"};
// Indexed by column number. The ids jump after column 7, from 25699 to 25709, so they cannot be
// computed from a base as those of the free parameters are.
constexpr DWORD kColWidthIds[CRezeptFilter::kColumnCount] = {25692, 25693, 25694, 25695, 25696, 25697,
                                                             25698, 25699, 25709, 25718, 25720};
constexpr DWORD kColTextIds[CRezeptFilter::kColumnCount] = {25700, 25701, 25702, 25703, 25704, 25705,
                                                            25706, 25707, 25710, 25719, 25721};

// Adds entries to a description through chained calls. Each call returns the same object, so the
// order of the chain is the order of the entries. The description is only pointed to and must
// outlive the chain.
class CEntries {
 public:
  explicit CEntries(CPropStatic* pInfo) : m_pInfo(pInfo) {}

  // The member pointer is a template argument, so each entry is tied to its member at compile
  // time, and a renamed or removed member fails to build.
  template <class E, auto pMember>
  CEntries& Member(const char16_t* pszName, DWORD dwId) {
    return Add(PropMemberEntry<E, pMember>(pszName, dwId, PROP_NO_GROUP, kEntryFlags));
  }
  // For values that are not plain members: the entry works through a getter and a setter, and the
  // setter may be null, as for the model group.
  template <class E, class G, class S>
  CEntries& Entry(G pGet, S pSet, const char16_t* pszName, DWORD dwId) {
    return Add(new E(pGet, pSet, pszName, dwId, PROP_NO_GROUP, kEntryFlags));
  }
  // StrPar1 to StrPar5, then DWPar1 to DWPar5.
  template <int... N>
  CEntries& FreeParameters(std::integer_sequence<int, N...>) {
    (Add(PropElementEntry<CPropEntryVT_BSTR, &F::m_strPar, N>(Numbered(u"StrPar", N), kStrParIds + N, PROP_NO_GROUP,
                                                              kEntryFlags)),
     ...);
    (Add(PropElementEntry<CPropEntryVT_UI4, &F::m_dwPar, N>(Numbered(u"DWPar", N), kDWParIds + N, PROP_NO_GROUP,
                                                            kEntryFlags)),
     ...);
    return *this;
  }
  // Per column its width, then its title.
  template <int... N>
  CEntries& Columns(std::integer_sequence<int, N...>) {
    (Column<N>(), ...);
    return *this;
  }

 private:
  // Passes the entry on to the description; nothing in this class deletes it.
  CEntries& Add(CPropEntryBase* pEntry) {
    m_pInfo->AddEntry(pEntry);
    return *this;
  }
  // Column 0 yields ColWidth_VarName with id 25692, then ColText_VarName with id 25700. The name
  // and both ids come from the three tables above, which must stay in the same column order.
  template <int N>
  void Column() {
    Add(PropElementEntry<CPropEntryVT_I4, &F::m_nColWidth, N>(CString(u"ColWidth_") + kColumnNames[N],
                                                               kColWidthIds[N], PROP_NO_GROUP, kEntryFlags));
    Add(PropElementEntry<CPropEntryVT_BSTR, &F::m_strColText, N>(CString(u"ColText_") + kColumnNames[N],
                                                                  kColTextIds[N], PROP_NO_GROUP, kEntryFlags));
  }
  static CString Numbered(const char16_t* pszName, int nIndex) {
    CString name;
    // The index counts from 0 and the names from 1: index 0 gives StrPar1.
    name.Format(u"%s%d", pszName, nIndex + 1);
    return name;
  }

  CPropStatic* m_pInfo;
};

}  // namespace

// Registers the entries in one chain on a temporary CEntries, which lives until the end of that
// statement. The index sequences expand to the five free parameters and to one width and title
// pair per column.
void CRezeptFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CEntries(pInfo)
      .FreeParameters(std::make_integer_sequence<int, kFreeParameters>())
      .Member<CPropEntryVT_BSTR, &F::m_strPictName>(u"PictName", 23545)
      .Member<CPropEntryZT_VARIABLE, &F::m_FileNameVar>(u"FileNameVar", 23968)
      .Member<CPropEntryVT_BSTR, &F::m_strTargetRecipe>(u"TargetRecipe", 23975)
      .Member<CPropEntryVT_BSTR, &F::m_strFormatFile>(u"FormatFile", 23546)
      .Member<CPropEntryVT_BSTR, &F::m_strExportFile>(u"ExportFile", 23547)
      .Member<CPropEntryVT_BSTR, &F::m_strRecGroup>(u"RecGroup", 23548)
      .Member<CPropEntryVT_BSTR, &F::m_strRecipe>(u"Recipe", 23549)
      .Member<CPropEntryVT_UI4, &F::m_dwRecNumber>(u"RecNumber", 23550)
      .Member<CPropEntryVT_UI4, &F::m_bWithNumber>(u"WithNumber", 23551)
      .Member<CPropEntryZT_VARIABLE, &F::m_RecVar>(u"RecVar", 23552)
      .Member<CPropEntryVT_BOOL, &F::m_bWithGrpVar>(u"WithGrpVar", 25870)
      .Member<CPropEntryZT_VARIABLE, &F::m_GrpVar>(u"GrpVar", 25871)
      .Member<CPropEntryVT_BOOL, &F::m_bIsFilterRT>(u"IsFilterRT", 23553)
      .Member<CPropEntryVT_BOOL, &F::m_bIsReadOnly>(u"IsReadOnly", 23554)
      .Member<CPropEntryVT_BOOL, &F::m_bIsRecOnly>(u"IsRecOnly", 23555)
      .Member<CPropEntryVT_BOOL, &F::m_bIsWithFormat>(u"IsWithFormat", 23556)
      .Member<CPropEntryVT_UI4, &F::m_dwModus>(u"Modus", 23557)
      .Entry<CPropEntryVT_BOOL>(&F::GetRecNumNameProp, &F::SetRecNumNameProp, u"IsRecNumName", 23558)
      .Entry<CPropEntryVT_I2>(&F::GetAutoNameProp, &F::SetAutoNameProp, u"IsAutoName", 23559)
      .Member<CPropEntryVT_UI4, &F::m_dwExportExt>(u"ExportExt", 23560)
      .Member<CPropEntryVT_UI4, &F::m_dwRecNameVar>(u"RecNameVar", 23561)
      .Member<CPropEntryZT_VARIABLE, &F::m_FilterVar>(u"FilterVar", 25387)
      .Member<CPropEntryVT_BSTR, &F::m_strFilterText>(u"FilterText", 25388)
      .Entry<CPropEntryZT_KNOTEN>(&F::GetSystemModelGroupNode, nullptr, u"SystemModelGroup", PROPID_SYSTEMMODELGROUP)
      .Columns(std::make_integer_sequence<int, kColumnCount>())
      .Member<CPropEntryVT_BSTR, &F::m_strColOrder>(u"ColOrder", 25708)
      .Member<CPropEntryVT_BSTR, &F::m_strColOrderAll>(u"ColOrderAll", 25876)
      .Member<CPropEntryVT_BOOL, &F::m_byShowRowNr>(u"ShowRowNr", 25711);
  // Has to follow the chain, so that the entries are present when the description is completed.
  if (nFlag != 0) pInfo->CompleteEntries();
}

// The property is one bit of m_dwOptions rather than a member of its own; the setter leaves the
// other option bits alone.
void CRezeptFilter::GetRecNumNameProp(bool& value, CPropParam*, int&) { value = (m_dwOptions & kRecNumName) != 0; }

tagPropError CRezeptFilter::SetRecNumNameProp(const bool& value, int) {
  m_dwOptions = value ? m_dwOptions | kRecNumName : m_dwOptions & ~kRecNumName;
  return PROP_OK;
}

// Shows two option bits as one number: 2 for kAutoName, 1 for kFileNameFromVariable alone, 0 for
// neither. With both bits set the result is 2.
void CRezeptFilter::GetAutoNameProp(SHORT& value, CPropParam*, int&) {
  value = (m_dwOptions & kAutoName) != 0 ? 2 : (m_dwOptions & kFileNameFromVariable) != 0 ? 1 : 0;
}

tagPropError CRezeptFilter::SetAutoNameProp(const SHORT& value, int) {
  switch (value) {
    case 0: m_dwOptions &= ~(kAutoName | kFileNameFromVariable); return PROP_OK;
    // kAutoName must be cleared here, or the getter would go on reporting 2.
    case 1: m_dwOptions = (m_dwOptions & ~kAutoName) | kFileNameFromVariable; return PROP_OK;
    // kFileNameFromVariable may stay set, because the getter tests kAutoName first.
    case 2: m_dwOptions |= kAutoName; return PROP_OK;
    // Other values are refused and the options stay as they were.
    default: return PROP_OUTOFLIMITS;
  }
}

// A negative index asks for the number of nodes, which is 1; other indexes get the node itself.
// The pointer leads into this filter, so it is valid only as long as the filter lives.
void CRezeptFilter::GetSystemModelGroupNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_systemModelGroup;
}

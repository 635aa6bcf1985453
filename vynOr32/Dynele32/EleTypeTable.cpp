/*
 * Fills a map from type number to an owned CEleTypInfo and answers lookups on it.
 * RegisterElementTypes makes one entry per row of the constant array, and SetType decides whether
 * it enters the map. A second pass over the same array, LoadElementCursors, then adds class and
 * cursor, so it has to follow the registration. Lookups of an unknown number give null or 0.
 */
#include "vynor/Dynele32/EleTypeTable.h"

#include "platform/afx_resource.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

// A kind of the element module: its type number, the name given (none: the display name of the
// language library), its element class and its cursor resource (none: no cursor).
struct ElementKind {
  DWORD dwType;
  const char16_t* pszName;
  const char* pszClass;
  const char16_t* pszCursor;
};

// In the order of registration.
constexpr ElementKind kElementKinds[] = {
    {0, nullptr, "CEleBar", u"CR_RBARGRAF"},
    {6, nullptr, "CEleBeweg", u"CR_RBEWEGEN"},
    {7, nullptr, "CEleBin", u"CR_RBINAR"},
    {8, nullptr, "CEleBit", u"CR_RBITMAP"},
    {10, nullptr, "CEleBut", u"CR_RBUT"},
    {13, nullptr, "CEleMeld", u"CR_RMELDUNG"},
    {12, nullptr, "CEleMult", u"CR_RMULTIBI"},
    {11, nullptr, "CEleScha", u"CR_RSCHALTE"},
    {2, nullptr, "CEleText", u"CR_RTEXT"},
    {4, nullptr, "CEleTrend", nullptr},
    {14, nullptr, "CEleUhr", u"CR_RUHR"},
    {9, nullptr, "CEleVer", u"CR_RVER"},
    {1, nullptr, "CEleZahl", u"CR_RZAHL"},
    {18, u"ControlElement", "CEleFenst", u"CR_RCONTROL"},
    {5, nullptr, "CEleZeiger", u"CR_RZEIGE"},
    {20, nullptr, "CEleAktivX", u"CR_RAKTIV"},
    {23, nullptr, "CEleInst", u"CR_RINSTRUMENT"},
    {24, nullptr, "CEleComboList", u"CR_RCOMBOLISTBOX"},
    {25, u"ControlElement ListCtrl", "CEleFenst", u"CR_RCONTROL"},
    {26, u"ControlElement ListBox", "CEleFenst", u"CR_RCONTROL"},
    {27, u"ControlElement ComboBox", "CEleFenst", u"CR_RCONTROL"},
    {28, u"ControlElement Windows", "CEleFenst", u"CR_RCONTROL"},
    {29, u"WPF-Element", "CEleWPF", u""},
    {17, nullptr, "CEleBaBut", u"CR_RBUT"},
};

// The module that holds the cursors: the runtime library's resources.
HMODULE CursorModule() { return AfxFindResourceHandle(u"CR_RBUT", RT_GROUP_CURSOR); }

}  // namespace

// Takes ownership of pInfo in every case: an entry that has no name even after the string lookup
// is deleted on return, so callers must not use the pointer afterwards. Type 6, registered without
// a name, loads string ELE_TYPE_NAME_BASE + 6. Setting a number again deletes the former entry and
// leaves pointers from GetType dangling.
void CEleTypeTable::SetType(DWORD dwType, CEleTypInfo* pInfo) {
  std::unique_ptr<CEleTypInfo> info(pInfo);
  if (!info) return;
  if (info->m_strName.IsEmpty()) info->m_strName.LoadString(ELE_TYPE_NAME_BASE + dwType);
  if (info->m_strName.IsEmpty()) return;
  m_types[dwType] = std::move(info);
}

// The table keeps ownership of the result; it is not const, as LoadElementCursors fills entries
// through it.
CEleTypInfo* CEleTypeTable::GetType(DWORD dwType) const {
  const auto found = m_types.find(dwType);
  return found != m_types.end() ? found->second.get() : nullptr;
}

// Null can mean an unknown type as well as a known one whose class has not been set.
const CRuntimeClass* CEleTypeTable::GetTypeClass(DWORD dwType) const {
  const CEleTypInfo* pInfo = GetType(dwType);
  return pInfo != nullptr ? pInfo->m_pClass : nullptr;
}

HMODULE CEleTypeTable::GetTypeModule(DWORD dwType) const {
  const CEleTypInfo* pInfo = GetType(dwType);
  return pInfo != nullptr ? pInfo->m_hModule : nullptr;
}

DWORD CEleTypeTable::GetTypeWord3(DWORD dwType) const {
  const CEleTypInfo* pInfo = GetType(dwType);
  return pInfo != nullptr ? pInfo->m_dwWord3 : 0;
}

DWORD CEleTypeTable::GetTypeWord4(DWORD dwType) const {
  const CEleTypInfo* pInfo = GetType(dwType);
  return pInfo != nullptr ? pInfo->m_dwWord4 : 0;
}

HCURSOR CEleTypeTable::GetTypeCursor(DWORD dwType) const {
  const CEleTypInfo* pInfo = GetType(dwType);
  return pInfo != nullptr ? pInfo->m_hCursor : nullptr;
}

// Walks the types in ascending number, skipping gaps. After type 2 pos is 3, and lower_bound(3)
// finds type 4. The added one keeps pos non-null after type 0. The last type also leaves pos
// non-null, so a loop has to end on the null result; calling again after that starts over.
CEleTypInfo* CEleTypeTable::GetNextType(POSITION& pos, LONG& nType) const {
  // The position holds the number after the last type handed out, plus one (null: the start).
  const auto nFrom = reinterpret_cast<UINT_PTR>(pos);
  // With a 64-bit UINT_PTR, the position after type 0xFFFFFFFF no longer fits a DWORD; the cast
  // would wrap to 0 and restart the walk.
  const auto next = nFrom > 0xFFFFFFFFu ? m_types.end() : m_types.lower_bound(static_cast<DWORD>(nFrom));
  if (next == m_types.end()) {
    pos = nullptr;
    nType = -1;
    return nullptr;
  }
  nType = static_cast<LONG>(next->first);
  pos = reinterpret_cast<POSITION>(static_cast<UINT_PTR>(next->first) + 1);
  return next->second.get();
}

void RegisterElementTypes(CEleTypeTable& table) {
  const HMODULE hModule = CursorModule();
  for (const ElementKind& kind : kElementKinds) {
    auto* pInfo = new CEleTypInfo;
    if (kind.pszName != nullptr) pInfo->m_strName = kind.pszName;
    pInfo->m_hModule = hModule;
    table.SetType(kind.dwType, pInfo);
  }
  LoadElementCursors(table, CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION);
}

// When editing, class and cursor keep the values that CEleTypInfo was created with.
void LoadElementCursors(CEleTypeTable& table, BOOL bEditing) {
  if (bEditing) return;
  for (const ElementKind& kind : kElementKinds) {
    CEleTypInfo* pInfo = table.GetType(kind.dwType);
    // SetType drops kinds without a name, so a row of the array may have no entry.
    if (pInfo == nullptr) continue;
    pInfo->m_pClass = CRuntimeClass::FromName(kind.pszClass);
    // Type 4 has a null cursor name and type 29 an empty one; both skip the load.
    if (kind.pszCursor != nullptr && kind.pszCursor[0] != 0 && pInfo->m_hModule != nullptr)
      pInfo->m_hCursor = LoadCursor(pInfo->m_hModule, kind.pszCursor);
  }
}

CEleTypeTable& GetEleTypeTable() {
  static CEleTypeTable table;
  return table;
}

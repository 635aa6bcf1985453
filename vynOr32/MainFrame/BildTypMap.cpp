/*
 * Keeps a table from screen type number to the description of that type, and one application-wide
 * pointer to such a table. Register fills it; the getters go through Lookup and answer 0 or null
 * for an unknown type.
 */
#include "vynor/MainFrame/BildTypMap.h"

#include "vynor/App/AppTexts.h"

namespace {

CBildTypMap* g_pAppBildTypMap = nullptr;

}  // namespace

CBildTypMap* GetAppBildTypMap() { return g_pAppBildTypMap; }
void SetAppBildTypMap(CBildTypMap* pMap) { g_pAppBildTypMap = pMap; }

// Takes ownership at once, so a rejected description is deleted on return. Registering a type
// again replaces its entry, and pointers that Lookup gave out for it become invalid.
void CBildTypMap::Register(WORD wType, CBildTypInfo* pInfo) {
  std::unique_ptr<CBildTypInfo> info(pInfo);
  if (!info) return;
  // A description without a name takes one from the string table: type 3 loads
  // IDS_SCREEN_TYPE_FIRST + 3.
  if (info->m_strName.IsEmpty()) info->m_strName.LoadString(IDS_SCREEN_TYPE_FIRST + wType);
  if (info->m_strName.IsEmpty() || !info->m_pfnCreate) return;
  m_types[wType] = std::move(info);
}

CBildTypInfo* CBildTypMap::Lookup(WORD wType) const {
  auto it = m_types.find(wType);
  return it == m_types.end() ? nullptr : it->second.get();
}

DWORD CBildTypMap::GetReserved1(WORD wType) const {
  const CBildTypInfo* pInfo = Lookup(wType);
  return pInfo ? pInfo->m_dwReserved1 : 0;
}

DWORD CBildTypMap::GetReserved2(WORD wType) const {
  const CBildTypInfo* pInfo = Lookup(wType);
  return pInfo ? pInfo->m_dwReserved2 : 0;
}

BildTypCreateFunc CBildTypMap::GetCreateFunc(WORD wType) const {
  const CBildTypInfo* pInfo = Lookup(wType);
  return pInfo ? pInfo->m_pfnCreate : nullptr;
}

CRuntimeClass* CBildTypMap::GetFilterClass(WORD wType) const {
  const CBildTypInfo* pInfo = Lookup(wType);
  return pInfo ? pInfo->m_pFilterClass : nullptr;
}

HMODULE CBildTypMap::GetResourceModule(WORD wType) const {
  const CBildTypInfo* pInfo = Lookup(wType);
  return pInfo ? pInfo->m_hResourceModule : nullptr;
}

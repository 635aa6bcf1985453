#include "vynor/Dynele32/EleTypeTable.h"

void CEleTypeTable::SetType(DWORD dwType, CEleTypInfo* pInfo) {
  std::unique_ptr<CEleTypInfo> info(pInfo);
  if (!info) return;
  if (info->m_strName.IsEmpty()) info->m_strName.LoadString(ELE_TYPE_NAME_BASE + dwType);
  if (info->m_strName.IsEmpty()) return;
  m_types[dwType] = std::move(info);
}

CEleTypInfo* CEleTypeTable::GetType(DWORD dwType) const {
  const auto found = m_types.find(dwType);
  return found != m_types.end() ? found->second.get() : nullptr;
}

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

CEleTypInfo* CEleTypeTable::GetNextType(POSITION& pos, LONG& nType) const {
  // The position holds the number after the last type handed out, plus one (null: the start).
  const auto nFrom = reinterpret_cast<UINT_PTR>(pos);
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

CEleTypeTable& GetEleTypeTable() {
  static CEleTypeTable table;
  return table;
}

/*
 * Keeps what the driver knows of a controller between read cycles. A station owns its symbols by
 * channel, and a second map points to those of them that are to be read now. GetSymbol makes a
 * symbol on first use, Attach enters it into the second map, and reads, writes and deliveries look
 * it up with FindSymbol.
 */
#include "NGBeckhoffStation.h"

IMPLEMENT_DYNAMIC(CPrivateSymbolInfo, CObject)
IMPLEMENT_DYNAMIC(CPrivateStationInfo, CObject)

CPrivateSymbolInfo::CPrivateSymbolInfo(const CPrivateSymbolInfo& source)
    : m_bKda(source.m_bKda),
      m_bAttached(source.m_bAttached),
      m_pValue(source.m_pValue),
      m_bHandleValid(source.m_bHandleValid),
      m_dwHandle(source.m_dwHandle),
      m_bUseOffset(source.m_bUseOffset),
      m_pStation(source.m_pStation),
      m_lLastResult(source.m_lLastResult),
      m_bNotFound(source.m_bNotFound) {}

void CPrivateSymbolInfo::Attach(WS* pValue, BOOL bKda) {
  if (m_bNotFound) return;
  if (m_pStation != nullptr && pValue != nullptr) m_pStation->AttachSymbol(pValue->GetKanalNummer(), this);
  m_pValue = pValue;
  m_bAttached = 1;
  m_bKda = bKda ? 1 : 0;
}

WS* CPrivateSymbolInfo::Detach() {
  m_bAttached = 0;
  return m_pValue;
}

void CPrivateSymbolInfo::MarkNotFound(BOOL bNotFound) {
  if (bNotFound && m_bAttached) Detach();
  m_bNotFound = bNotFound ? 1 : 0;
}

void CPrivateSymbolInfo::ForgetHandle() {
  m_bHandleValid = 0;
  m_bUseOffset = 0;
  m_dwHandle = 0;
}

CPrivateStationInfo::CPrivateStationInfo(const CPrivateStationInfo& source)
    : CObject(), m_bKda(source.m_bKda), m_dwCombinedRead(source.m_dwCombinedRead), m_Addr(source.m_Addr) {}

CPrivateSymbolInfo* CPrivateStationInfo::FindSymbol(DWORD dwChannel) const {
  auto it = m_Symbols.find(dwChannel);
  return it == m_Symbols.end() ? nullptr : it->second.get();
}

CPrivateSymbolInfo* CPrivateStationInfo::GetSymbol(DWORD dwChannel) {
  // The index operator enters an empty pointer for a new channel; it is filled at once, so
  // FindSymbol does not meet an empty entry.
  std::unique_ptr<CPrivateSymbolInfo>& pSymbol = m_Symbols[dwChannel];
  if (!pSymbol) pSymbol = std::make_unique<CPrivateSymbolInfo>(this);
  return pSymbol.get();
}

// Only the entry for reading goes. The symbol stays owned by m_Symbols, so the returned pointer
// remains valid.
CPrivateSymbolInfo* CPrivateStationInfo::RemoveAttached(DWORD dwChannel) {
  auto it = m_Attached.find(dwChannel);
  if (it == m_Attached.end()) return nullptr;
  CPrivateSymbolInfo* pSymbol = it->second;
  m_Attached.erase(it);
  return pSymbol;
}

// The next-generation TwinCAT driver's cache of its controllers: a station per net address
// and kind (plain or channel data block) with the AMS address of its runtime system and
// whether it accepts sum reads, a symbol per channel used at a station with its handle and its
// last read, and the advise and unadvise requests that wait for the next read or write.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "adscommon/AdsAddress.h"
#include "qvtools/WP_WS.h"

// Whether a station accepts sum reads.
enum CombinedReadState : DWORD { croDontKnow = 0, croPossible = 1, croNotPossible = 2 };

class CPrivateStationInfo;

class CPrivateSymbolInfo : public CObject {
  DECLARE_DYNAMIC(CPrivateSymbolInfo)

 public:
  explicit CPrivateSymbolInfo(CPrivateStationInfo* pStation = nullptr) : m_pStation(pStation) {}
  // Every member but the two buffers, which the copy starts without.
  CPrivateSymbolInfo(const CPrivateSymbolInfo& source);
  CPrivateSymbolInfo& operator=(const CPrivateSymbolInfo&) = delete;

  // Enters the symbol into its station's attached map under the value's channel and keeps the
  // value; a symbol the controller does not know is never attached again.
  void Attach(WS* pValue, BOOL bKda);
  // Clears the attached flag; the value object stays with the symbol.
  WS* Detach();
  void MarkNotFound(BOOL bNotFound);
  // Handle, handle-valid flag and use-offset flag cleared: the next read asks for a handle.
  void ForgetHandle();
  // The bytes of the last read; empty while the symbol was never read.
  bool WasRead() const { return !m_RawValue.empty(); }

  BYTE m_bKda = 0;
  std::vector<BYTE> m_BlockBuffer;
  BYTE m_bAttached = 1;
  WS* m_pValue = nullptr;
  BYTE m_bHandleValid = 0;
  DWORD m_dwHandle = 0;
  BYTE m_bUseOffset = 0;
  CPrivateStationInfo* m_pStation;
  LONG m_lLastResult = 0;
  std::vector<BYTE> m_RawValue;
  BYTE m_bNotFound = 0;
};

class CPrivateStationInfo : public CObject {
  DECLARE_DYNAMIC(CPrivateStationInfo)

 public:
  explicit CPrivateStationInfo(BOOL bKda) : m_bKda(bKda ? 1 : 0) {}
  // The combined-read state, the AMS address and the KDA flag; not the symbols.
  CPrivateStationInfo(const CPrivateStationInfo& source);
  CPrivateStationInfo& operator=(const CPrivateStationInfo&) = delete;

  CPrivateSymbolInfo* FindSymbol(DWORD dwChannel) const;
  // The channel's symbol, made with this station as its station when missing.
  CPrivateSymbolInfo* GetSymbol(DWORD dwChannel);
  void AttachSymbol(DWORD dwChannel, CPrivateSymbolInfo* pSymbol) { m_Attached[dwChannel] = pSymbol; }
  // The symbol that was attached under the channel, or null.
  CPrivateSymbolInfo* RemoveAttached(DWORD dwChannel);
  const std::map<DWORD, std::unique_ptr<CPrivateSymbolInfo>>& Symbols() const { return m_Symbols; }
  const std::map<DWORD, CPrivateSymbolInfo*>& Attached() const { return m_Attached; }

  const BYTE m_bKda;
  DWORD m_dwCombinedRead = croDontKnow;
  AmsAddr m_Addr{};

 private:
  std::map<DWORD, std::unique_ptr<CPrivateSymbolInfo>> m_Symbols;  // every symbol ever used here
  std::map<DWORD, CPrivateSymbolInfo*> m_Attached;                 // the symbols advised now
};

class CPrivateAdviseRequest : public CObject {
 public:
  CPrivateAdviseRequest(BOOL bAdvise, WS* pValue) : m_bAdvise(bAdvise ? 1 : 0), m_pValue(pValue) {}

  BYTE m_bAdvise;
  WS* m_pValue;
};

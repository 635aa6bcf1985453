/*
 * Connects the driver framework's channels to ADS devices through symbols read from a text file.
 * Connect or the first activation opens the ADS port and loads the file; a channel then finds its
 * symbol by name or by key, and ActivateChannel puts the symbol into a station, one for each pair
 * of device address and block mode. m_Symbols and m_Stations own the objects, while the other maps
 * hold plain pointers into them. Where both locks are needed, m_csConnection is taken before
 * m_csStations.
 */
#include "BeckhoffObj.h"

#include <algorithm>
#include <map>
#include <string>

#include "DrvKit32/DrvLog.h"
#include "adscommon/AdsDriverObj.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_String.h"

IMPLEMENT_DYNAMIC(CBeckhoffObj, CTreiberObj)

namespace {

// The catalogue's data types, all of object type 8.
constexpr BYTE kDataTypes[] = {8, 9, 10, 2, 1, 4, 3, 6, 12, 5};
constexpr UINT kLinePiece = 127;
constexpr ULONGLONG kMaxSymbolFile = 64 * 1024 * 1024;

// The 8-bit form of a text.
std::string Narrow(const CString& strText) {
  // Room for two bytes per character and the terminator; the text is then cut to its real length.
  std::string narrow(static_cast<size_t>(strText.GetLength()) * 2 + 1, '\0');
  c_funktionT2A(narrow.data(), strText.GetString());
  narrow.resize(strlen(narrow.c_str()));
  return narrow;
}

CString Wide(const std::string& narrow) {
  std::u16string wide(narrow.size() + 1, u'\0');
  c_funktionA2T(wide.data(), narrow.c_str());
  return CString(wide.c_str());
}

// The items of a symbol file: key → entry number → value.
using SymbolItems = std::map<std::string, std::map<int, std::string>>;

// Splits a line at its first underscore and first equals sign: "NAME_12=Main.x" stores "Main.x"
// under NAME, entry 12. A line without both signs in this order or with an unknown key is ignored.
// An entry number that is no number becomes 0, which the loader never asks for, and a repeated
// entry replaces the earlier one.
void TakeLine(const std::string& line, SymbolItems& items) {
  const size_t nUnderscore = line.find('_');
  const size_t nEquals = line.find('=');
  if (nUnderscore == std::string::npos || nEquals == std::string::npos || nEquals < nUnderscore) return;
  static const char* const kKeys[] = {"NAME", "ID", "LENGTH", "OFFSET", "INDEX", "TYPE", "NETID", "PORT"};
  const std::string key = line.substr(0, nUnderscore);
  if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; })) return;
  const int nEntry = atoi(line.substr(nUnderscore + 1, nEquals - nUnderscore - 1).c_str());
  std::string value = line.substr(nEquals + 1);
  if (!value.empty() && value.back() == '\n') value.pop_back();
  if (!value.empty() && value.back() == '\r') value.pop_back();
  items[key][nEntry] = value;
}

}  // namespace

// A handle overwrites the index group and offset, so the values from the file are kept apart and
// put back here.
void CBeckhoffSymbol::ForgetHandle() {
  m_bDirect = FALSE;
  m_dwIndexGroup = m_dwFileGroup;
  m_dwIndexOffset = m_dwFileOffset;
}

bool CBeckhoffStation::Holds(const CBeckhoffSymbol* pSymbol) const {
  return std::find(m_Symbols.begin(), m_Symbols.end(), pSymbol) != m_Symbols.end();
}

void CBeckhoffStation::Remove(CBeckhoffSymbol* pSymbol) {
  m_Symbols.erase(std::remove(m_Symbols.begin(), m_Symbols.end(), pSymbol), m_Symbols.end());
}

CBeckhoffObj::CBeckhoffObj() = default;

CBeckhoffObj::~CBeckhoffObj() { EndThreads(); }

CBeckhoffObj* CBeckhoffObj::Driver() { return AdsDriverObj::Current<CBeckhoffObj>(); }

BOOL CBeckhoffObj::Init(CDrvInit* pCmd) {
  const BOOL bInit = CTreiberObj::Init(pCmd);
  AdsDriverObj::AddPrimObjs(*this, BECKHOFF_OBJTYPE, kDataTypes);
  return bInit;
}

void CBeckhoffObj::RegisterCallbacks() {
  AdsDriverObj::RegisterCallbacks(*this, BECKHOFF_OBJTYPE);
}

void CBeckhoffObj::FillTrbInfo(CTrbInfo* pInfo) {
  CTreiberObj::FillTrbInfo(pInfo);
  pInfo->SetNeedVarByStart(true);
  // The record goes first, because the members hold its values only once ApplyConfig has run.
  const auto* pCfg = dynamic_cast<const CBeckhoffDrvCfg*>(GetConfiguration());
  pInfo->AddDBFile(pCfg ? pCfg->m_strSymbolFile : m_strSymbolFile);
  pInfo->AddDBFile(pCfg ? pCfg->m_strTextFile : m_strTextFile);
  pInfo->SetBrowse(true);
}

CString CBeckhoffObj::MakeDefaultFileName(BOOL bText) const {
  return CAdsAddress::SanitizeFileName(GetAppName() + u"_" + GetTopic()) + (bText ? u".txt" : u".dat");
}

// Fills a record that was never set with the defaults and writes them back into it, then copies it
// into the members. A record of another type changes nothing and leaves m_bConfigApplied as it
// was, so OpenAds still tries for itself.
void CBeckhoffObj::ApplyConfig(CDrvCfg* pCfg) {
  auto* pRecord = dynamic_cast<CBeckhoffDrvCfg*>(pCfg);
  if (pRecord == nullptr) return;
  if (pRecord->m_dwSettingsMark != BECKHOFF_SETTINGS_MARK) {
    pRecord->m_dwSettingsMark = BECKHOFF_SETTINGS_MARK;
    pRecord->m_dwAmsPort = BECKHOFF_DEFAULT_PORT;
    pRecord->m_dwTimeout = BECKHOFF_DEFAULT_TIMEOUT;
    pRecord->m_dwReserved = 0;
    pRecord->m_strSymbolFile = MakeDefaultFileName(FALSE);
    pRecord->m_dwAccessMode = 0;
    pRecord->m_strTextFile = MakeDefaultFileName(TRUE);
  }
  m_dwAmsPort = pRecord->m_dwAmsPort;
  m_strSymbolFile = pRecord->m_strSymbolFile;
  m_dwTimeout = pRecord->m_dwTimeout;
  m_dwReserved = pRecord->m_dwReserved;
  m_dwAccessMode = pRecord->m_dwAccessMode;
  m_strTextFile = pRecord->m_strTextFile;
  m_bSimul = QV_GetPrivateProfileInt(u"ADSDRV", u"SIMUL", 0, u"VYNOR.INI") != 0;
  m_bConfigApplied = true;
}

// The port is opened here just to ask for the local address. With lRT zero it ends there: address
// and configuration are known, but nothing stays open and no symbols are loaded.
void CBeckhoffObj::Connect(CDrvCfg* pCfg, LONG lRT) {
  CSingleLock lock(&m_csConnection, TRUE);
  ApplyConfig(pCfg);
  m_bConnected = FALSE;
  AdsPortOpen();
  const LONG lResult = AdsGetLocalAddress(&m_LocalAddr);
  // The port is closed on both ways, so that the opens stay counted right.
  AdsPortClose();
  if (lResult != 0) return;
  TakeLocalAddress();
  if (lRT) m_bConnected = OpenAds();
}

void CBeckhoffObj::TakeLocalAddress() {
  // The port that came with the local address is replaced by the configured one, since this
  // address is the default target for symbols.
  m_LocalAddr.port = static_cast<USHORT>(m_dwAmsPort);
  m_strLocalNetId = CAdsAddress::FormatNetId(m_LocalAddr.netId);
  m_strPort.Format(u"%d", static_cast<int>(m_dwAmsPort));
}

void CBeckhoffObj::Disconnect() {
  CSingleLock lock(&m_csConnection, TRUE);
  if (m_bConnected) {
    CSingleLock stations(&m_csStations, TRUE);
    // The handles go back first, while the port is still open. The symbols themselves stay loaded
    // for the next connection; only the stations are dropped.
    for (auto& [dwKey, pSymbol] : m_ByKey) ReleaseSymbolHandle(*pSymbol);
    m_StationsByKey.clear();
    m_Stations.clear();
    if (!m_bSimul) AdsPortClose();
  }
  m_bConnected = FALSE;
}

// On success the port stays open until Disconnect; on failure it is closed again here. A symbol
// file that cannot be read does not count as a failure: the driver is then open, but the lookups
// find nothing.
bool CBeckhoffObj::OpenAds() {
  CSingleLock lock(&m_csConnection, TRUE);
  // An advise or a callback before the hardware thread's Connect takes the record itself.
  if (!m_bConfigApplied) ApplyConfig(m_pCfg);
  if (!m_bSimul) {
    AdsPortOpen();
    if (AdsGetLocalAddress(&m_LocalAddr) != 0) {
      AdsPortClose();
      return false;
    }
    // Entries without their own address go to this device, also when Connect found no address.
    TakeLocalAddress();
    AdsSyncSetTimeout(static_cast<LONG>(m_dwTimeout));
  }
  LoadSymbolFile();
  return true;
}

bool CBeckhoffObj::EnsureOpen() {
  CSingleLock lock(&m_csConnection, TRUE);
  if (!m_bConnected) m_bConnected = OpenAds();
  return m_bConnected;
}

void CBeckhoffObj::LoadSymbolFile() {
  // The file is taken once and kept across reconnects. If it could not be opened, the flag stays
  // false and the next OpenAds tries again.
  if (m_bSymbolsLoaded) return;
  CString strPath;
  GetDataFilePath(strPath, m_strSymbolFile);
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return;
  std::string content(static_cast<size_t>(std::min<ULONGLONG>(file.GetLength(), kMaxSymbolFile)), '\0');
  content.resize(file.Read(content.data(), static_cast<UINT>(content.size())));
  file.Close();
  // Lines of at most 127 bytes; a longer one is read on in pieces, each taken as a line.
  SymbolItems items;
  std::string line;
  for (char c : content) {
    line += c;
    if (c == '\n' || line.size() == kLinePiece) {
      TakeLine(line, items);
      line.clear();
    }
  }
  if (!line.empty()) TakeLine(line, items);

  auto item = [&](const char* pszKey, int n) -> const std::string* {
    auto key = items.find(pszKey);
    if (key == items.end()) return nullptr;
    auto entry = key->second.find(n);
    return entry == key->second.end() ? nullptr : &entry->second;
  };
  // Entries count up from 1 and end at the first missing NAME: with NAME_1, NAME_2 and NAME_4, the
  // fourth is never loaded. An entry named "res" or lacking a required item is skipped without
  // ending the loop.
  for (int n = 1;; ++n) {
    const std::string* pName = item("NAME", n);
    if (pName == nullptr) break;
    const std::string* pOffset = item("OFFSET", n);
    const std::string* pIndex = item("INDEX", n);
    const std::string* pLength = item("LENGTH", n);
    if (*pName == "res" || !pOffset || !pIndex || !item("TYPE", n) || !pLength) continue;
    const std::string* pId = item("ID", n);
    const std::string* pNetId = item("NETID", n);
    const std::string* pPort = item("PORT", n);
    auto symbol = std::make_unique<CBeckhoffSymbol>();
    // Read as 64 bits, because an index group such as 4026531840 does not fit into an int.
    symbol->m_dwFileGroup = symbol->m_dwIndexGroup = static_cast<DWORD>(atoll(pIndex->c_str()));
    symbol->m_dwFileOffset = symbol->m_dwIndexOffset = static_cast<DWORD>(atoll(pOffset->c_str()));
    symbol->m_strName = Wide(*pName);
    symbol->m_Addr.netId = CAdsAddress::ParseNetId(pNetId ? Wide(*pNetId) : m_strLocalNetId);
    symbol->m_Addr.port = static_cast<USHORT>(pPort ? atoi(pPort->c_str()) : _wtoi(m_strPort.GetString()));
    symbol->m_dwLength = static_cast<DWORD>(std::max(atoi(pLength->c_str()), 0));
    symbol->m_Value.assign(symbol->m_dwLength, 0);
    const DWORD dwNumber = pId ? static_cast<DWORD>(atoi(pId->c_str())) : static_cast<DWORD>(n);
    // If two entries share a key or a name, the map points to the later one; the earlier stays in
    // m_Symbols. The move into m_Symbols comes last because it empties the local pointer.
    m_ByKey[CAdsAddress::MakeSymbolKey(dwNumber, CAdsAddress::GetAreaCode(symbol->m_dwIndexGroup))] = symbol.get();
    m_ByName[symbol->m_strName] = symbol.get();
    m_Symbols.push_back(std::move(symbol));
  }
  m_bSymbolsLoaded = true;
}

CBeckhoffSymbol* CBeckhoffObj::FindSymbolByKey(DWORD dwKey) {
  if (!m_bSymbolsLoaded) return nullptr;
  auto it = m_ByKey.find(dwKey);
  return it == m_ByKey.end() ? nullptr : it->second;
}

CBeckhoffSymbol* CBeckhoffObj::FindSymbolByName(const CString& strName) {
  if (!m_bSymbolsLoaded) return nullptr;
  auto it = m_ByName.find(strName);
  return it == m_ByName.end() ? nullptr : it->second;
}

size_t CBeckhoffObj::SymbolCount() {
  return m_bSymbolsLoaded ? m_ByKey.size() : 0;
}

// Access mode 1 goes by the channel's variable name. The other modes build a key from the number
// and the low byte of the net address, so 0x0105 counts as area 5.
CBeckhoffSymbol* CBeckhoffObj::FindSymbol(DWORD dwChannel, DWORD dwNumber, DWORD dwNetAdr) {
  if (m_dwAccessMode == 1) {
    CString strName;
    return GetVariableName(dwChannel, strName) ? FindSymbolByName(strName) : nullptr;
  }
  return FindSymbolByKey(CAdsAddress::MakeSymbolKey(dwNumber, dwNetAdr & 0xFF));
}

// Returns 0 on failure, the device's handle, or 0xFFFFFFFF when the symbol is to be read directly
// by the group and offset from the file. The result starts as "not supported", so a block symbol
// takes the direct way without asking the device. In access mode 0 any error leads there too; in
// other modes only that one does.
DWORD CBeckhoffObj::GetSymbolHandle(CBeckhoffSymbol& symbol) {
  if (symbol.m_strName.IsEmpty()) return 0;
  LONG lResult = ADSERR_SRVNOTSUPP;
  DWORD dwHandle = 0;
  if (m_bSimul) {
    lResult = SimGetHandle(symbol, dwHandle);
  } else if (!symbol.m_bBlock) {
    std::string name = Narrow(symbol.m_strName);
    lResult = AdsSyncReadWriteReq(&symbol.m_Addr, ADSIGRP_SYM_HNDBYNAME, 0, 4, &dwHandle,
                                  static_cast<ULONG>(name.size()), name.data());
  }
  if (lResult == 0) {
    symbol.m_dwIndexGroup = ADSIGRP_SYM_VALBYHND;
    symbol.m_dwIndexOffset = dwHandle;
    return dwHandle;
  }
  if (lResult != ADSERR_SRVNOTSUPP && m_dwAccessMode != 0) return 0;
  symbol.m_bDirect = TRUE;
  return 0xFFFFFFFF;
}

void CBeckhoffObj::ReleaseSymbolHandle(CBeckhoffSymbol& symbol) {
  // Only a handle that came from a device is given back. The result of the request is ignored, and
  // the symbol returns to its file address either way.
  if (symbol.m_dwIndexGroup != ADSIGRP_SYM_VALBYHND || symbol.m_dwIndexOffset == 0 || m_bSimul) return;
  DWORD dwHandle = symbol.m_dwIndexOffset;
  AdsSyncWriteReq(&symbol.m_Addr, ADSIGRP_SYM_RELEASEHND, 0, 4, &dwHandle);
  symbol.ForgetHandle();
}

// Asks the device for a sum read of one item. The item is three little-endian DWORDs, so entry[5]
// is the second byte of the offset; the answer has 4 bytes for the item's own result and then the
// data, 6 for a symbol of 2 bytes. Only the result of the whole request decides.
bool CBeckhoffObj::ProbeSumRead(CBeckhoffSymbol& symbol) {
  if (symbol.NeedsHandle() && GetSymbolHandle(symbol) == 0) return false;
  BYTE entry[12];
  const DWORD fields[3] = {symbol.m_dwIndexGroup, symbol.m_dwIndexOffset, symbol.m_dwLength};
  for (int i = 0; i < 12; ++i) entry[i] = static_cast<BYTE>(fields[i / 4] >> (8 * (i % 4)));
  std::vector<BYTE> answer(symbol.m_dwLength + 4, 0);
  return AdsSyncReadWriteReq(&symbol.m_Addr, ADSIGRP_SUMUP_READ, 1, static_cast<ULONG>(answer.size()), answer.data(),
                             sizeof entry, entry) == 0;
}

CString CBeckhoffObj::FormatAdsError(LPCTSTR pszTag, LONG lCode, DWORD dwNumber, int nArea) {
  static const LPCTSTR kAreas[] = {u"Merker", u"Eingang", u"Ausgang"};
  // The tag is padded to five characters, and an area outside 0 to 2 leaves its place empty.
  CString text;
  text.Format(u"%-5s ERROR: %s %d: %d ", pszTag, nArea >= 0 && nArea < 3 ? kAreas[nArea] : u"",
              static_cast<int>(dwNumber), static_cast<int>(lCode));
  if (LPCTSTR pszText = CAdsAddress::GetDeviceErrorText(static_cast<DWORD>(lCode))) text += pszText;
  return text;
}

void CBeckhoffObj::ReportAdsError(LPCTSTR pszTag, LONG lCode, DWORD dwNumber, int nArea) {
  LogDriverErrorValues(__LINE__, FormatAdsError(pszTag, lCode, dwNumber, nArea), 0, 0);
}

CBeckhoffStation* CBeckhoffObj::FindAdsStation(DWORD dwKey) {
  CSingleLock lock(&m_csConnection, TRUE);
  auto it = m_StationsByKey.find(dwKey);
  return it == m_StationsByKey.end() ? nullptr : it->second;
}

CBeckhoffStation* CBeckhoffObj::StationOf(const CBeckhoffSymbol& symbol) {
  auto it = m_Stations.find(CAdsAddress::MakeStationKey(symbol.m_Addr, symbol.m_bBlock));
  return it == m_Stations.end() ? nullptr : it->second.get();
}

BOOL CBeckhoffObj::ActivateChannel(WS* pValue) {
  CSingleLock lock(&m_csConnection, TRUE);
  if (!m_bSimulation) EnsureOpen();
  CBeckhoffSymbol* pSymbol = FindSymbol(pValue->GetKanalNummer(), pValue->GetMerkerWort(), pValue->GetNetAdr());
  if (pSymbol != nullptr) {
    CSingleLock stations(&m_csStations, TRUE);
    if (pValue->GetSetKDAKanal() != 0) {
      // Set before the station key is made, because the block mode is part of that key.
      pSymbol->m_bBlock = TRUE;
      pSymbol->m_pValue = pValue;
    }
    // Takes back the mark a former DeactivateChannel may have left, so that the symbol stays in
    // its station.
    pSymbol->m_bRemove = FALSE;
    const CString strKey = CAdsAddress::MakeStationKey(pSymbol->m_Addr, pSymbol->m_bBlock);
    CBeckhoffStation* pStation = StationOf(*pSymbol);
    if (pStation == nullptr) {
      auto station = std::make_unique<CBeckhoffStation>();
      station->m_Addr = pSymbol->m_Addr;
      station->m_bBlock = pSymbol->m_bBlock;
      station->m_dwKey = m_dwNextStationKey++;
      // Asked once, when the station is made; later symbols of the station share the answer.
      station->m_bSumRead = !pSymbol->m_bBlock && ProbeSumRead(*pSymbol);
      pStation = station.get();
      m_StationsByKey[pStation->m_dwKey] = pStation;
      m_Stations[strKey] = std::move(station);
    }
    if (!pStation->Holds(pSymbol)) pStation->Add(pSymbol);
  }
  // The read setup runs in here and finds the station made above.
  return CTreiberObj::ActivateChannel(pValue);
}

BOOL CBeckhoffObj::DeactivateChannel(WS* pValue) {
  const BOOL bResult = CTreiberObj::DeactivateChannel(pValue);
  // The count is read after the base class has handled the call; while another advise remains, the
  // symbol stays as it is.
  if (pValue->GetAdviseCnt() != 0) return bResult;
  CSingleLock lock(&m_csConnection, TRUE);
  CBeckhoffSymbol* pSymbol = FindSymbol(pValue->GetKanalNummer(), pValue->GetMerkerWort(), pValue->GetNetAdr());
  if (pSymbol == nullptr) return bResult;
  CSingleLock stations(&m_csStations, TRUE);
  CBeckhoffStation* pStation = StationOf(*pSymbol);
  // The symbol is only marked here and stays in the station's list, so a new activation can clear
  // the mark again.
  if (pStation != nullptr && pStation->Holds(pSymbol)) pSymbol->m_bRemove = TRUE;
  ReleaseSymbolHandle(*pSymbol);
  return bResult;
}

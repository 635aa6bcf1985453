// The driver's own status variables (object type 35): the address offset selects a value of
// the driver (version, configuration, counters, times, error state), delivered like a process
// value; some of them the runtime can write.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/TreiberObj.h"
#include "platform/text.h"
#include "qvtools/QV_TimeFunctions.h"

namespace {

constexpr BYTE kStatusTypes[] = {QV_TYPE_BOOL, QV_TYPE_USINT, QV_TYPE_SINT, QV_TYPE_UINT, QV_TYPE_INT,
                                 QV_TYPE_UDINT, QV_TYPE_DINT, QV_TYPE_REAL, QV_TYPE_STRING};
constexpr DWORD kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                19200, 38400, 56000, 57600, 115200, 128000, 256000};

// One part of the plug-in's file version ("a.b.c.d"), 0 when missing.
DWORD VersionPart(const CString& strVersion, int nPart) {
  int nStart = 0;
  for (int i = 0; i < nPart; ++i) {
    nStart = strVersion.Find(u'.', nStart);
    if (nStart < 0) return 0;
    ++nStart;
  }
  return static_cast<DWORD>(wcstoul(strVersion.GetString() + nStart, nullptr, 10));
}

}  // namespace

void CTreiberObj::RegisterStatusVariableTypes() {
  for (BYTE byType : kStatusTypes)
    AddPrimObj(new CDrvPrimObj(DRV_OBJTYPE_STATUS, byType, 0xFFFF, 1, 5, 2, true, true, true, true, 1, u"", u""),
               TRUE);
}

BOOL CTreiberObj::AdviseStatusVariable(WS* pValue, BOOL bInsert) {
  if (pValue->GetPrimType() != DRV_OBJTYPE_STATUS) return FALSE;
  if (pValue->GetAdviseCnt() != 0) {
    pValue->GetSetAktiv() = 1;
    pValue->SetLastUpdate(0.0);
    RequestUpdate();
  }
  if (bInsert) {
    CSingleLock lock(&m_StatusMap.Section(), TRUE);
    void* key = reinterpret_cast<void*>(static_cast<uintptr_t>(pValue->GetKanalNummer()));
    if (m_StatusMap.Find(key) == nullptr) m_StatusMap.SetAt(key, pValue);
  }
  const DWORD dwSelector = pValue->GetAddressInfo() ? pValue->GetMerkerWort() : 0;
  if (pValue->GetSetAktiv() && m_pCfg && !m_pCfg->m_GenKeepUpdatelist && dwSelector >= 56 && dwSelector <= 59)
    m_dLastUpdate[dwSelector - 56] = GetUpdateClock();
  return TRUE;
}

BOOL CTreiberObj::UnadviseStatusVariable(WS* pValue) {
  void* key = reinterpret_cast<void*>(static_cast<uintptr_t>(pValue->GetKanalNummer()));
  CSingleLock lock(&m_StatusMap.Section(), TRUE);
  if (m_StatusMap.Find(key) == nullptr) return FALSE;
  m_StatusMap.RemoveKey(key);
  pValue->GetSetAktiv() = 0;
  if (!m_bSimulation) pValue->SetTimeSek(0);
  return TRUE;
}

void CTreiberObj::UpdateStatusVariables() {
  const auto entries = m_StatusMap.Snapshot();
  if (!entries.empty()) {
    _timeb now{};
    dos_Zeit_ftime(&now);
    CSingleLock lock(&ChannelSection(), TRUE);
    for (const auto& entry : entries) {
      auto* pValue = static_cast<WS*>(entry.second);
      if (pValue->GetAddressInfo() == nullptr || !pValue->GetSetAktiv()) continue;
      if (ReadStatusVariable(pValue, pValue->GetMerkerWort(), now) != DRV_IO_DONE)
        SetValueFromRaw(nullptr, pValue, 0, 0, DRV_BIT_INVALID, TRUE, FALSE, FALSE, &now);
    }
  }
  m_bPokesProcessed = FALSE;
}

BOOL CTreiberObj::DeliverNumber(WS* pValue, DWORD dwNumber, const _timeb& time) {
  switch (pValue->GetDataType()) {
    case QV_TYPE_INT:
    case QV_TYPE_UINT:
    case QV_TYPE_WORD: {
      const auto w = static_cast<WORD>(dwNumber);
      SetValueFromRaw(&w, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE, &time);
      return TRUE;
    }
    case QV_TYPE_DINT:
    case QV_TYPE_UDINT:
    case QV_TYPE_TIME:
    case QV_TYPE_DATE:
    case QV_TYPE_TOD:
    case QV_TYPE_DWORD:
      SetValueFromRaw(&dwNumber, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE, &time);
      return TRUE;
    case QV_TYPE_REAL: {
      const auto f = static_cast<float>(dwNumber);
      SetValueFromRaw(&f, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE, &time);
      return TRUE;
    }
    case QV_TYPE_DATE_AND_TIME: {
      // The channel reads 64 bits for this type: it gets a double.
      const auto d = static_cast<double>(dwNumber);
      SetValueFromRaw(&d, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE, &time);
      return TRUE;
    }
    case QV_TYPE_BOOL: {
      const DWORD dwBit = pValue->GetBitNr();
      const BYTE by = dwBit < 32 ? static_cast<BYTE>((dwNumber >> dwBit) & 1) : 0;
      SetValueFromRaw(&by, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE, &time);
      return TRUE;
    }
    case QV_TYPE_USINT:
    case QV_TYPE_SINT:
    case QV_TYPE_BYTE: {
      const auto by = static_cast<BYTE>(dwNumber);
      SetValueFromRaw(&by, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE, &time);
      return TRUE;
    }
    case QV_TYPE_STRING:
    case QV_TYPE_WSTRING: {
      CString text;
      text.Format(u"%u", dwNumber);
      return DeliverText(pValue, text, time);
    }
    default:
      return FALSE;
  }
}

BOOL CTreiberObj::DeliverText(WS* pValue, const CString& strText, const _timeb& time) {
  switch (pValue->GetDataType()) {
    case QV_TYPE_STRING:
    case QV_TYPE_WSTRING:
      SetValueFromRaw(strText.GetString(), pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE, &time);
      return TRUE;
    case QV_TYPE_REAL:
    case QV_TYPE_DATE_AND_TIME:
      return DeliverNumber(pValue, static_cast<DWORD>(wcstod(strText.GetString(), nullptr)), time);
    default:
      return DeliverNumber(pValue, static_cast<DWORD>(wcstol(strText.GetString(), nullptr, 10)), time);
  }
}

int CTreiberObj::ReadStatusVariable(WS* pValue, DWORD dwSelector, const _timeb& time) {
  const CDrvCfg* pCfg = m_pCfg;
  auto number = [&](DWORD dwNumber) { return DeliverNumber(pValue, dwNumber, time) ? DRV_IO_DONE : 3; };
  auto text = [&](const CString& strText) { return DeliverText(pValue, strText, time) ? DRV_IO_DONE : 3; };
  auto config = [&](auto get) { return pCfg ? number(static_cast<DWORD>(get(*pCfg))) : 3; };
  const CString strVersion = GetDrvKitApp() ? GetDrvKitApp()->GetModuleVersion().GetFileVersion() : CString();
  switch (dwSelector) {
    case 0: return number(VersionPart(strVersion, 0));
    case 1: return number(VersionPart(strVersion, 1));
    case 2: return ErrorTimeStatus(pValue, time);
    case 3: return config([](const CDrvCfg& c) { return c.m_GenGlobalUpdateTime; });
    case 4: return number(m_bGlobalUpdate ? 1 : 0);
    case 5: return number(m_bSimulation ? 1 : 0);
    case 6: return number(m_bKeepUpdateList ? 1 : 0);
    case 7: return number(pCfg && pCfg->m_ComModem ? 1 : 0);
    case 8: return pCfg ? text(pCfg->m_ComDevice) : 3;
    case 9: return config([](const CDrvCfg& c) { return c.m_ComPortID + 1; });
    case 10: return config([](const CDrvCfg& c) { return c.m_ComDcb.BaudRate; });
    case 11: return config([](const CDrvCfg& c) { return c.m_ComDcb.Parity; });
    case 13: return config([](const CDrvCfg& c) { return c.m_ComDcb.StopBits; });
    case 14: return config([](const CDrvCfg& c) { return c.m_ComDcb.ByteSize; });
    case 15: return text(CString());
    case 16: return config([](const CDrvCfg& c) { return c.m_ComAutoConnect ? 1 : 0; });
    case 18: return config([](const CDrvCfg& c) { return c.m_ComRxIdleTime; });
    case 21: return number(static_cast<DWORD>(-2));
    case 22: return number(m_Stat.dwCycleMax);
    case 23: return number(m_Stat.dwCycleMin);
    case 25: return number(GetErrorState());
    case 26: return number(m_Stat.dwWrites);
    case 28: return DRV_IO_DONE;
    case 29: return number(VersionPart(strVersion, 2));
    case 30: {
      CString strError;
      GetErrorText(strError, GetErrorState());
      return text(strError);
    }
    case 31: return number(m_Stat.dwWriteMax);
    case 32: return number(m_Stat.dwWriteMin);
    case 33: return number(m_Stat.dwWriteErrors);
    case 34: return number(m_Stat.dwReadErrors);
    case 35: return number(m_Stat.dwReads);
    case 36: return number(m_dwCommandWord);
    case 37: return number(m_dwResetWord);
    case 38: return pCfg ? text(pCfg->m_ComPhoneNumber) : 3;
    case 39: return config([](const CDrvCfg& c) { return c.m_ComNetAddress; });
    case 40: return number(m_Stat.dwReadMax);
    case 41: return number(m_Stat.dwReadMin);
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48: return LastErrorStatus(pValue, dwSelector, time);
    case 49: return number(6);
    case 50: return number(50);
    case 51: return number(0);
    case 52: return number(1);
    case 55: return number(m_bPokesProcessed ? 1 : 0);
    case 56:
    case 57:
    case 58:
    case 59: return number(static_cast<DWORD>(GetUpdateClock() - m_dLastUpdate[dwSelector - 56]));
    case 60: return number(1073741824);
    default: return 3;
  }
}

int CTreiberObj::ErrorTimeStatus(WS* pValue, const _timeb& time) {
  const auto ullTime = static_cast<LONGLONG>(GetErrorTime());
  const BYTE byType = pValue->GetDataType();
  if (byType != QV_TYPE_STRING && byType != QV_TYPE_WSTRING)
    return DeliverNumber(pValue, static_cast<DWORD>(ullTime), time) ? DRV_IO_DONE : 3;
  TCHAR szText[256] = {};
  c_TimeDatumZeit(szText, ullTime);
  return DeliverText(pValue, szText, time) ? DRV_IO_DONE : 3;
}

int CTreiberObj::LastErrorStatus(WS* pValue, DWORD dwSelector, const _timeb& time) {
  const CDrvErrorInfo info = GetLastErrorInfo();
  BOOL bDone = FALSE;
  if (dwSelector == 42)
    bDone = DeliverNumber(pValue, static_cast<DWORD>(info.lCode), time);
  else if (dwSelector == 43)
    bDone = DeliverText(pValue, info.strText, time);
  else if (dwSelector == 44)
    bDone = DeliverNumber(pValue, info.wValue, time);
  else
    bDone = DeliverNumber(pValue, info.dwValues[dwSelector - 45], time);
  return bDone ? DRV_IO_DONE : 3;
}

void CTreiberObj::SetLastErrorInfo(const CDrvErrorInfo& info) {
  CSingleLock lock(&m_csLastError, TRUE);
  m_LastError = info;
}

CDrvErrorInfo CTreiberObj::GetLastErrorInfo() {
  CSingleLock lock(&m_csLastError, TRUE);
  return m_LastError;
}

BOOL CTreiberObj::WriteStatusVariable(WP* pValue, DWORD dwSelector) {
  // A number goes through a double: the field's value, replaced by a valid written value and
  // converted back into the field's width, so a refused value leaves the field as it was.
  auto store = [&](auto& field, double dOffset = 0) {
    using Field = std::remove_reference_t<decltype(field)>;
    double dValue = static_cast<double>(field) + dOffset;
    if (!SetStatusNumber(dValue, dwSelector, pValue)) return FALSE;
    field = static_cast<Field>(vyn::TruncateToInteger<LONGLONG>(dValue - dOffset));
    return TRUE;
  };
  switch (dwSelector) {
    case 22: return store(m_Stat.dwCycleMax);
    case 23: return store(m_Stat.dwCycleMin);
    case 26: return store(m_Stat.dwWrites);
    case 31: return store(m_Stat.dwWriteMax);
    case 32: return store(m_Stat.dwWriteMin);
    case 33: return store(m_Stat.dwWriteErrors);
    case 34: return store(m_Stat.dwReadErrors);
    case 35: return store(m_Stat.dwReads);
    case 40: return store(m_Stat.dwReadMax);
    case 41: return store(m_Stat.dwReadMin);
    case 36: {
      // The command word is signed.
      auto lCommand = static_cast<LONG>(m_dwCommandWord);
      if (!store(lCommand)) return FALSE;
      m_dwCommandWord = static_cast<DWORD>(lCommand);
      return m_dwCommandWord != 0 ? OnStatusCommand() : FALSE;
    }
    case 37: m_dwResetWord = 0; return FALSE;
    default: break;
  }
  CDrvCfg* pCfg = m_pCfg;
  if (pCfg == nullptr) return FALSE;
  switch (dwSelector) {
    case 8: return SetStatusString(pCfg->m_ComDevice, dwSelector, pValue);
    case 38: return SetStatusString(pCfg->m_ComPhoneNumber, dwSelector, pValue);
    case 9: return store(pCfg->m_ComPortID, 1);  // shown one higher than stored
    case 10: return store(pCfg->m_ComDcb.BaudRate);
    case 11: return store(pCfg->m_ComDcb.Parity);
    case 13: return store(pCfg->m_ComDcb.StopBits);
    case 14: return store(pCfg->m_ComDcb.ByteSize);
    case 18: return store(pCfg->m_ComRxIdleTime);
    case 39: return store(pCfg->m_ComNetAddress);
    default: return FALSE;
  }
}

namespace {

bool IsStringValue(const WP& value) {
  return value.GetDataType() == QV_TYPE_STRING || value.GetDataType() == QV_TYPE_WSTRING;
}

// The written value as a text: a string unchanged, a number formatted with "%f".
CString WrittenText(WP& value) {
  CString text;
  if (IsStringValue(value)) {
    value.COleVariantToCString(text);
  } else {
    text.Format(u"%f", value.COleVariantToDouble());
  }
  return text;
}

}  // namespace

BOOL CTreiberObj::ValidateStatusString(const CString&, DWORD, WP*) { return TRUE; }

BOOL CTreiberObj::ValidateStatusNumber(double& dValue, DWORD dwSelector, WP*) {
  switch (dwSelector) {
    case 10: return std::find(std::begin(kBaudRates), std::end(kBaudRates), dValue) != std::end(kBaudRates);
    case 11: return dValue >= 0 && dValue <= 4;
    case 13: return dValue >= 0 && dValue <= 2;
    case 14: return dValue >= 4 && dValue <= 8;
    default: return TRUE;
  }
}

BOOL CTreiberObj::ValidateWideLength(LPCWSTR pszText, UINT nLength) {
  return pszText != nullptr && std::char_traits<char16_t>::length(pszText) <= nLength;
}

BOOL CTreiberObj::ValidateNarrowLength(const char* pszText, UINT nLength) {
  return pszText != nullptr && std::strlen(pszText) <= nLength;
}

BOOL CTreiberObj::SetStatusString(CString& strOut, DWORD dwSelector, WP* pValue) {
  const CString text = WrittenText(*pValue);
  if (!ValidateStatusString(text, dwSelector, pValue)) return FALSE;
  strOut = text;
  return TRUE;
}

BOOL CTreiberObj::SetStatusWideBuffer(LPWSTR pBuffer, UINT nLength, DWORD dwSelector, WP* pValue) {
  if (nLength == 0 || pBuffer == nullptr) return FALSE;
  const CString text = WrittenText(*pValue).Left(static_cast<int>(nLength) - 1);
  if (!ValidateStatusString(text, dwSelector, pValue)) return FALSE;
  std::copy_n(text.GetString(), text.GetLength(), pBuffer);
  pBuffer[text.GetLength()] = 0;
  return TRUE;
}

BOOL CTreiberObj::SetStatusNarrowBuffer(char* pBuffer, UINT nLength, DWORD dwSelector, WP* pValue) {
  if (nLength == 0 || pBuffer == nullptr) return FALSE;
  std::string narrow = vyn::Utf16ToAnsi(WrittenText(*pValue).GetString());
  if (narrow.size() > nLength - 1) narrow.resize(nLength - 1);
  if (!ValidateStatusString(CString(vyn::AnsiToUtf16(narrow).c_str()), dwSelector, pValue)) return FALSE;
  std::copy(narrow.begin(), narrow.end(), pBuffer);
  pBuffer[narrow.size()] = 0;
  return TRUE;
}

BOOL CTreiberObj::SetStatusNumber(double& dOut, DWORD dwSelector, WP* pValue) {
  double dValue = dOut;
  if (IsStringValue(*pValue)) {
    CString text;
    pValue->COleVariantToCString(text);
    std::sscanf(vyn::Utf16ToUtf8(text.GetString()).c_str(), "%lf", &dValue);
  } else {
    dValue = pValue->COleVariantToDouble();
  }
  if (!ValidateStatusNumber(dValue, dwSelector, pValue)) return FALSE;
  dOut = dValue;
  return TRUE;
}

BOOL CTreiberObj::PokeStatusVariables() {
  std::vector<std::unique_ptr<WP>> status;
  for (CObject* pItem : PokeList().TakeIf(
           [](CObject* p) { return static_cast<WP*>(p)->GetPrimType() == DRV_OBJTYPE_STATUS; }))
    status.emplace_back(static_cast<WP*>(pItem));
  BOOL bAll = TRUE;
  for (auto& pValue : status)
    if (!WriteStatusVariable(pValue.get(), pValue->GetAddressInfo() ? pValue->GetMerkerWort() : 0)) bAll = FALSE;
  return bAll;
}

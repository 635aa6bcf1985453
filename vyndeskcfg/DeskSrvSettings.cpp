#include "vyndeskcfg/DeskSrvSettings.h"

#include <string.h>

#include <algorithm>

#include "platform/kernel_registry.h"
#include "vyndeskcfg/DesBlock.h"

namespace {

bool IsPlaceholder(const BYTE* pField) {
  return memcmp(pField, CDeskSrvSettings::kPlaceholder, CDeskSrvSettings::kPasswordBytes) == 0 &&
         pField[CDeskSrvSettings::kPasswordBytes] == 0;
}

void ReadDword(HKEY hKey, const char16_t* pszName, int& nValue) {
  DWORD dwType = 0;
  DWORD dwValue = 0;
  DWORD dwSize = sizeof dwValue;
  if (RegQueryValueExW(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &dwSize) != ERROR_SUCCESS)
    return;
  if (dwType == REG_DWORD && dwSize == sizeof dwValue) nValue = static_cast<int>(dwValue);
}

// Opens (creating when missing) the key with full access and sets one value.
void WriteValue(const char16_t* pszName, DWORD dwType, const BYTE* pData, DWORD dwSize) {
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDeskSrvKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExW(hKey, pszName, 0, dwType, pData, dwSize);
  RegCloseKey(hKey);
}

void WriteDword(const char16_t* pszName, int nValue) {
  const DWORD dwValue = static_cast<DWORD>(nValue);
  const BYTE bytes[4] = {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8), static_cast<BYTE>(dwValue >> 16),
                         static_cast<BYTE>(dwValue >> 24)};
  WriteValue(pszName, REG_DWORD, bytes, sizeof bytes);
}

}  // namespace

CDeskSrvSettings::CDeskSrvSettings() {
  memcpy(m_szPassword, kPlaceholder, sizeof m_szPassword);
  memcpy(m_szPasswordViewOnly, kPlaceholder, sizeof m_szPasswordViewOnly);
}

CDeskSrvSettings::~CDeskSrvSettings() {
  explicit_bzero(m_szPassword, sizeof m_szPassword);
  explicit_bzero(m_szPasswordViewOnly, sizeof m_szPasswordViewOnly);
}

BOOL CDeskSrvSettings::IsPrimaryChanged() const { return !IsPlaceholder(m_szPassword); }

BOOL CDeskSrvSettings::IsViewOnlyChanged() const { return !IsPlaceholder(m_szPasswordViewOnly); }

void CDeskSrvSettings::Load() {
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDeskSrvKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return;
  ReadDword(hKey, u"EnableHTTPDaemon", m_nEnableHTTPDaemon);
  ReadDword(hKey, u"EnableFileTransfers", m_nEnableFileTransfers);
  ReadDword(hKey, u"InputsEnabled", m_nInputsEnabled);
  ReadDword(hKey, u"DebugMode", m_nDebugMode);
  ReadDword(hKey, u"DebugLevel", m_nDebugLevel);
  RegCloseKey(hKey);
}

void CDeskSrvSettings::Save() {
  if (IsPrimaryChanged()) WriteValue(u"Password", REG_BINARY, m_szPassword, kPasswordBytes);
  if (IsViewOnlyChanged()) WriteValue(u"PasswordViewOnly", REG_BINARY, m_szPasswordViewOnly, kPasswordBytes);
  WriteDword(u"EnableHTTPDaemon", m_nEnableHTTPDaemon);
  WriteDword(u"InputsEnabled", m_nInputsEnabled);
  WriteDword(u"DebugMode", m_nDebugMode);
  WriteDword(u"DebugLevel", m_nDebugLevel);
  RegFlushKey(HKEY_LOCAL_MACHINE);
}

void CDeskSrvSettings::SetPrimaryPassword(CString& strText) { SetPassword(m_szPassword, strText); }

void CDeskSrvSettings::SetViewOnlyPassword(CString& strText) { SetPassword(m_szPasswordViewOnly, strText); }

void CDeskSrvSettings::SetPassword(BYTE (&field)[kPasswordBytes + 1], CString& strText) {
  if (strText == CString(kPlaceholder)) return;
  BYTE block[kPasswordBytes] = {};
  {
    CStringA strAnsi(strText);
    const int nBytes = std::min(strAnsi.GetLength(), kPasswordBytes);
    memcpy(block, strAnsi.GetString(), static_cast<std::size_t>(nBytes));
    explicit_bzero(strAnsi.GetBuffer(), static_cast<std::size_t>(strAnsi.GetLength()));
    strAnsi.ReleaseBuffer(0);
  }
  strText.Delete(0, kPasswordBytes);
  // The remote-desktop server's fixed key (the stored-password key of VNC-family servers),
  // made here on the stack and wiped with the block.
  BYTE key[8] = {0xE8, 0x4A, 0xD6, 0x60, 0xC4, 0x72, 0x1A, 0xE0};
  DesEncipherBlock(key, block, field);
  field[kPasswordBytes] = 0;
  explicit_bzero(key, sizeof key);
  explicit_bzero(block, sizeof block);
}

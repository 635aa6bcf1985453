/*
 * Turns the numbered entries of a topic's settings file into a map from net address to AMS
 * address, asking for one key after another until one comes back empty.
 */
#include "RuntimeSystems.h"

#include "qvtools/QV_Profile.h"

namespace {

constexpr DWORD kValueChars = 260;

}  // namespace

CString CNGRuntimeSystems::GetSettingsFileName(const CString& strTopic) {
  return CAdsAddress::SanitizeFileName(strTopic) + u".ini";
}

std::map<DWORD, AmsAddr> CNGRuntimeSystems::Read(const CString& strPath) {
  std::map<DWORD, AmsAddr> systems;
  for (DWORD n = 1;; ++n) {
    CString strKey;
    strKey.Format(u"LZS%d", static_cast<int>(n));
    TCHAR szValue[kValueChars] = {};
    QV_GetPrivateProfileString(u"LAUFZEITSYSTEME", strKey, u"", szValue, kValueChars, strPath);
    const CString strValue(szValue);
    if (strValue.IsEmpty()) break;
    // A reserved entry still uses up its number: LZS3 stays station 2.
    if (strValue == u"res") continue;
    systems[n - 1] = CAdsAddress::ParseRuntimeSystem(strValue);
  }
  return systems;
}

/*
 * Converts between the text and binary forms of ADS addresses and turns ADS return codes into
 * messages. Net ids are the common base: station keys and runtime-system entries are split at
 * their separator, and the address part goes through ParseNetId. The functions share no state and
 * do not report malformed text; a part that is absent or not a number becomes zero, so a caller
 * that needs a valid address has to check the result itself.
 */
#include "adscommon/AdsAddress.h"

#include <iterator>
#include <utility>

namespace {

// _wtoi stops at the first character that is not a digit and gives 0 if there is none; the cast
// keeps the low 8 bits, so 300 becomes 44.
BYTE NumberByte(const CString& strText) { return static_cast<BYTE>(_wtoi(strText.GetString())); }

}  // namespace

AmsNetId CAdsAddress::ParseNetId(const CString& strText) {
  AmsNetId netId{};
  CString rest(strText);
  for (int i = 0; i < 5; ++i) {
    const int nDot = rest.Find(u'.');
    // Without a further dot the remaining rounds change nothing: the skipped bytes keep their zero
    // and the rest is left for the last byte.
    if (nDot < 0) continue;
    netId.b[i] = NumberByte(rest.Left(nDot));
    rest = rest.Mid(nDot + 1);
  }
  netId.b[5] = NumberByte(rest);
  return netId;
}

CString CAdsAddress::FormatNetId(const AmsNetId& netId) {
  CString text;
  text.Format(u"%d.%d.%d.%d.%d.%d", netId.b[0], netId.b[1], netId.b[2], netId.b[3], netId.b[4], netId.b[5]);
  return text;
}

// Builds \"5.1.2.3.1.1/851\", or \"K 5.1.2.3.1.1/851\" for a block station, so the two kinds at
// one address get different keys. ParseStationKey depends on this exact form.
CString CAdsAddress::MakeStationKey(const AmsAddr& addr, BOOL bBlock) {
  CString key;
  key.Format(u"%s%s/%d", bBlock ? u"K " : u"", FormatNetId(addr.netId).GetString(), addr.port);
  return key;
}

// Reverses MakeStationKey except for the block mark, which is dropped: both keys of an address
// give the same result. Without a slash the whole text is the net id and the port stays 0.
AmsAddr CAdsAddress::ParseStationKey(const CString& strKey) {
  CString key(strKey);
  // Skips two characters, the K and the space behind it, so the prefix must keep that length.
  if (!key.IsEmpty() && key[0] == u'K') key = key.Mid(2);
  AmsAddr addr{};
  const int nSlash = key.Find(u'/');
  addr.netId = ParseNetId(nSlash < 0 ? key : key.Left(nSlash));
  if (nSlash >= 0) addr.port = static_cast<USHORT>(_wtoi(key.Mid(nSlash + 1).GetString()));
  return addr;
}

DWORD CAdsAddress::MakeSymbolKey(DWORD dwNumber, DWORD dwArea) {
  // The area takes the lowest byte, bits 16 to 23 of the number the next one, and its low word the
  // upper half: number 0x123456 with area 2 gives 0x34561202. Bits above 23 are dropped, so
  // numbers are told apart only below 0x1000000.
  return (dwArea & 0xFF) | (((dwNumber >> 16) & 0xFF) << 8) | ((dwNumber & 0xFFFF) << 16);
}

DWORD CAdsAddress::GetAreaCode(DWORD dwIndexGroup) {
  switch (dwIndexGroup) {
    case 0x4000: return 0;
    case 0x4001: return 1;
    case 0x4010: return 2;
    case 0x4011: return 3;
    case 0x4020: return 4;
    case 0x4021: return 5;
    case 0x4030: return 6;
    case 0x4031: return 7;
    case 0xF020: return 8;
    case 0xF021: return 9;
    case 0xF030: return 10;
    case 0xF031: return 11;
    // An unlisted group gets the same code as 0x4000, so the result alone does not tell whether
    // the group was known.
    default: return 0;
  }
}

// Reads the port in front of the backslash and the net id behind it: \"851\\5.1.2.3.1.1\" gives
// port 851. A text without a backslash is taken as a net id alone, with port 0.
AmsAddr CAdsAddress::ParseRuntimeSystem(const CString& strText) {
  AmsAddr addr{};
  const int nSlash = strText.Find(u'\\');
  if (nSlash < 0) {
    addr.netId = ParseNetId(strText);
    return addr;
  }
  addr.port = static_cast<USHORT>(_wtoi(strText.Left(nSlash).GetString()));
  addr.netId = ParseNetId(strText.Mid(nSlash + 1));
  return addr;
}

// Replaces one character by one, so the length stays the same. Dots are replaced too, which means
// an extension has to be added afterwards, and different names can meet: \"a.b\" and \"a/b\" both
// become \"a_b\".
CString CAdsAddress::SanitizeFileName(const CString& strName) {
  CString name(strName);
  for (int i = 0; i < name.GetLength(); ++i) {
    switch (name[i]) {
      case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|': case u'.':
        name.SetAt(i, u'_');
        break;
      default:
        break;
    }
  }
  return name;
}

LPCTSTR CAdsAddress::GetDeviceErrorText(DWORD dwCode) {
  // The position in the table is the code minus 0x700, so an entry may not be left out or moved;
  // the client texts below count from 0x740 in the same way.
  static const LPCTSTR kDevice[] = {
      u"Device error", u"Service is not supported by Server", u"Invalid index group", u"Invalid index offset",
      u"Reading/writeing not permitted", u"Parameter size not correct", u"Invalid parameter value(s)",
      u"Device is not in a ready state", u"Device is busy", u"Invalid context (must be in Windows)", u"Out of memory",
      u"Invalid parameter value(s)", u"Not found (files,...)", u"Syntax error in command or file",
      u"Objects do not match", u"Object already exists", u"Symbol not found", u"Symbol version invalid",
      u"Server is in invalid state", u"AdsTransMode not supported", u"Notificatian handle is invalid",
      u"Notification client not registered", u"No more notification handles", u"Size for watch to big",
      u"Device not initialized", u"Device has a timeout"};
  static const LPCTSTR kClient[] = {u"Client error", u"Invalid parameter at service", u"Polling list is empty",
                                    u"Var connection already in use", u"Invoke ID in use", u"timeout elapsed",
                                    u"Error in win32 subsystem", u"Internal error in ads sync", u"Hash table overflow",
                                    u"Key not found in hash"};
  if (dwCode >= 0x700 && dwCode < 0x700 + std::size(kDevice)) return kDevice[dwCode - 0x700];
  if (dwCode >= 0x740 && dwCode < 0x740 + std::size(kClient)) return kClient[dwCode - 0x740];
  // Codes outside both ranges have no text here, so a caller must test for null before using the
  // result. GetAdsErrorText always returns a text instead.
  return nullptr;
}

CString CAdsAddress::GetAdsErrorText(DWORD dwCode) {
  // Each entry carries its own code, so gaps are allowed and the order does not matter as long as
  // no code occurs twice; the first match wins.
  static const std::pair<DWORD, LPCTSTR> kTexts[] = {
      {0x0, u"kein Fehler"},
      {0x1, u"Internal error"},
      {0x2, u"No Rtime"},
      {0x3, u"Allocation locked memory error"},
      {0x4, u"Insert mailbox error"},
      {0x5, u"Wrong receive HMSG"},
      {0x6, u"target port not found"},
      {0x7, u"target machine not found"},
      {0x8, u"Unknown command ID"},
      {0x9, u"Bad task ID"},
      {0xA, u"No IO"},
      {0xB, u"Unknown AMS command"},
      {0xC, u"Win 32 error"},
      {0xD, u"Port not connected"},
      {0xE, u"Invalid AMS length"},
      {0xF, u"Invalid AMS Net ID"},
      {0x10, u"Low Installation level"},
      {0x11, u"No debug available"},
      {0x12, u"Port disabled"},
      {0x13, u"Port already connected"},
      {0x14, u"AMS Sync Win32 error"},
      {0x15, u"AMS Sync Timeout"},
      {0x16, u"AMS Sync AMS error"},
      {0x17, u"AMS Sync no index map"},
      {0x18, u"Invalid AMS port"},
      {0x19, u"No memory"},
      {0x1A, u"TCP send error"},
      {0x1B, u"Host unreachable"},
      {0x500, u"Router: no locked memory"},
      {0x502, u"Router: mailbox full"},
      {0x700, u"error class <device error>"},
      {0x701, u"Service is not supported by server"},
      {0x702, u"invalid index group"},
      {0x703, u"invalid index offset"},
      {0x704, u"reading/writing not permitted"},
      {0x705, u"parameter size not correct"},
      {0x706, u"invalid parameter value(s)"},
      {0x707, u"device is not in a ready state"},
      {0x708, u"device is busy"},
      {0x709, u"invalid context (must be in Windows)"},
      {0x70A, u"out of memory"},
      {0x70B, u"invalid parameter value(s)"},
      {0x70C, u"not found (files, ...)"},
      {0x70D, u"syntax error in command or file"},
      {0x70E, u"objects do not match"},
      {0x70F, u"object already exists"},
      {0x710, u"symbol not found"},
      {0x711, u"symbol version invalid"},
      {0x712, u"server is in invalid state"},
      {0x713, u"AdsTransMode not supported"},
      {0x714, u"Notification handle is invalid"},
      {0x715, u"Notification client not registered"},
      {0x716, u"no more notification handles"},
      {0x717, u"size for watch too big"},
      {0x718, u"device not initialized"},
      {0x719, u"device has a timeout"},
      {0x71A, u"query interface failed"},
      {0x71B, u"wrong interface required"},
      {0x71C, u"class ID is invalid"},
      {0x71D, u"object ID is invalid"},
      {0x71E, u"request is pending"},
      {0x71F, u"request is aborted"},
      {0x720, u"signal warning"},
      {0x721, u"invalid array index"},
      {0x740, u"Error class <client error>"},
      {0x741, u"invalid parameter at service"},
      {0x742, u"polling list is empty"},
      {0x743, u"var connection already in use"},
      {0x744, u"invoke ID in use"},
      {0x745, u"timeout elapsed"},
      {0x746, u"error in win32 subsystem"},
      {0x748, u"ads port not opened"},
      {0x750, u"internal error in ads sync"},
      {0x751, u"hash table overflow"},
      {0x752, u"key not found in hash"},
      {0x753, u"no more symbols in cache"},
      {0x755, u"Sync port locked. ADS-Client tries to send a ADS msg but another thread is still waiting for an "
              u"ADS-response. This error occurs only if no ADS-router is installed (please install royalty free "
              u"TwinCAT-CP) or the router does not know the remote ADS device (define the remote ADS partner )"},
      {0x274C, u"A connection attempt failed because the connected party did not properly respond after a period of "
               u"time, or established connection failed because connected host has failed to respond."},
      {0x274D, u"No connection could be made because the target machine actively refused it"},
      {0x2751, u"A socket operation was attempted to an unreachable host"},
  };
  for (const auto& [dwKey, pszText] : kTexts)
    if (dwKey == dwCode) return pszText;
  CString text;
  // The code is shown in decimal: 0x722 becomes \"ADS Return Code [1826]\".
  text.Format(u"ADS Return Code [%d]", static_cast<int>(dwCode));
  return text;
}

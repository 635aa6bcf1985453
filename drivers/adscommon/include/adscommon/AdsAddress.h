// What the three ADS drivers share: Net ID texts, station and symbol keys, the area code of an
// index group, runtime-system entries, file names made from a topic and the texts of ADS
// return codes.
#pragma once

#include "platform/ads.h"
#include "platform/framework.h"

// Index groups and codes the drivers use.
inline constexpr ULONG ADSIGRP_SYM_HNDBYNAME = 0xF003;
inline constexpr ULONG ADSIGRP_SYM_VALBYHND = 0xF005;
inline constexpr ULONG ADSIGRP_SYM_RELEASEHND = 0xF006;
inline constexpr ULONG ADSIGRP_SUMUP_READ = 0xF080;
inline constexpr ULONG ADSIGRP_MEMORY = 0x4020;
inline constexpr ULONG ADSIGRP_MEMORY_BIT = 0x4021;
inline constexpr ULONG ADSIGRP_INPUTS = 0xF020;
inline constexpr ULONG ADSIGRP_INPUTS_BIT = 0xF021;
inline constexpr ULONG ADSIGRP_OUTPUTS = 0xF030;
inline constexpr ULONG ADSIGRP_OUTPUTS_BIT = 0xF031;
inline constexpr LONG ADSERR_SRVNOTSUPP = 0x701;
inline constexpr LONG ADSERR_INVALIDGRP = 0x702;
inline constexpr LONG ADSERR_INVALIDOFFSET = 0x703;
inline constexpr LONG ADSERR_INVALIDSIZE = 0x705;
inline constexpr LONG ADSERR_SYMBOLNOTFOUND = 0x710;
inline constexpr LONG ADSERR_SYMBOLVERSIONINVALID = 0x711;
inline constexpr LONG ADSERR_INVALIDSTATE = 0x722;

// A sum read carries at most this many entries and is sent once its answer exceeds the bytes.
inline constexpr int ADS_SUM_ENTRIES = 80;
inline constexpr ULONG ADS_SUM_ANSWER_LIMIT = 5000;
// The drivers' write buffer: at most this many text characters and their zero.
inline constexpr UINT ADS_WRITE_BUFFER = 128;

class CAdsAddress {
 public:
  // Six numbers separated by "." (each cut to 8 bits); a part without its "." gives 0 and
  // leaves the rest for the next, the last number takes what remains: "5.1.2.3" → 5.1.2.0.0.3.
  static AmsNetId ParseNetId(const CString& strText);
  // The six bytes in decimal joined by ".".
  static CString FormatNetId(const AmsNetId& netId);
  // "K " for a block station, the Net ID, "/" and the port.
  static CString MakeStationKey(const AmsAddr& addr, BOOL bBlock);
  // The address of a station key (a leading "K" and the character after it dropped).
  static AmsAddr ParseStationKey(const CString& strKey);
  // Bits 0–7 the area code, bits 8–15 bits 16–23 of the number, bits 16–31 its bits 0–15.
  static DWORD MakeSymbolKey(DWORD dwNumber, DWORD dwArea);
  // 0x4000 → 0 … 0xF031 → 11; another group 0.
  static DWORD GetAreaCode(DWORD dwIndexGroup);
  // "port\netid"; a text without backslash gives port 0 and is taken whole as Net ID.
  static AmsAddr ParseRuntimeSystem(const CString& strText);
  // Every \ / : * ? " < > | and . replaced by an underscore.
  static CString SanitizeFileName(const CString& strName);
  // The short text of a device or client error (0x700–0x719, 0x740–0x749) that the TwinCAT
  // and bus-coupler drivers append to their reports; null for another code.
  static LPCTSTR GetDeviceErrorText(DWORD dwCode);
  // The text of an ADS return code; "ADS Return Code [%d]" for one without text.
  static CString GetAdsErrorText(DWORD dwCode);
};

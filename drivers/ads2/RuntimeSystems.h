// The next-generation TwinCAT driver's table of runtime systems: section "LAUFZEITSYSTEME" of
// a settings file named after the topic, entries LZS1, LZS2, … each "port\netid" (or "res",
// skipped); entry LZSn is the AMS address of the station with net address n − 1. The first
// missing entry ends the table.
#pragma once

#include <map>

#include "adscommon/AdsAddress.h"

class CNGRuntimeSystems {
 public:
  // The topic made a file name, with ".ini".
  static CString GetSettingsFileName(const CString& strTopic);
  // Station number → AMS address, from the settings file at the path.
  static std::map<DWORD, AmsAddr> Read(const CString& strPath);
};

// Help files (".chm") for the demo project and the tests, in the format's public layout: the
// ITSF header, a directory of one PMGL chunk behind its ITSP header, and the objects
// uncompressed in content section 0.
#pragma once

#include <string>
#include <vector>

#include "platform/framework.h"

struct CHelpObject {
  std::string path;     // "/page1.htm", "/#IVB"...
  std::string content;
  ULONGLONG ullClaimed = 0;  // the length the directory gives; 0: the content's
};

std::vector<BYTE> HelpFileBytes(const std::vector<CHelpObject>& objects);
// The context table "/#IVB" and its strings "/#STRINGS" for (context id, page) pairs.
void AddContextTables(std::vector<CHelpObject>& objects, const std::vector<std::pair<DWORD, std::string>>& contexts);
BOOL WriteHelpFile(const CString& path, const std::vector<CHelpObject>& objects);

// The process-variable dump: the recorded value history of chosen variables exported as a
// text file into the project's export folder, and the clearing of those histories.
#pragma once

#include <vector>

#include "platform/framework.h"

class CProjektRT;

// What the value-history function hands to the export.
struct CHDDumpParameter {
  // Only the name part is used: the folder is the export folder, the extension ".TXT".
  CString strFileName;
  WORD wFormat = 2;  // 0 DBF, 1 XML, 2 TXT: only TXT is written
  BYTE byUnicode = 0;  // UTF-16 with byte-order mark, else 8-bit text
  WORD wClear = 0;  // clear the exported histories after a successful dump
  // The variables by id, in dump order; 0 or an id without a variable names none.
  std::vector<DWORD> variableIds;
};

// Writes the dump of the listed non-text variables and, when asked, clears their histories;
// the number of variables dumped (also when writing failed), 0 when nothing was to be dumped.
int ExportHDDump(const CHDDumpParameter& parameter, CProjektRT& projekt);
// The dump file "<export folder><name>.TXT"; FALSE when it could not be written, when its name
// holds a folder part or when the application began closing during it.
BOOL WriteHDDump(const CHDDumpParameter& parameter, CProjektRT& projekt);
// Empties the memory block and the history file of each variable; the time of its last
// recorded entry stays.
BOOL ClearHDData(const DWORD* pIds, INT_PTR nCount, CProjektRT& projekt);
// The dump file's path: the export folder and the name part of the configured name, cut at
// its last "." and given ".TXT"; empty when the name part holds a folder separator.
CString HDDumpPath(const CString& strExportFolder, const CString& strFileName);

// The entry of one archived variable in an archive value file (.ARX), behind the header.
#pragma once

#include "platform/framework.h"
#include "platform/guid.h"

class CKnlRecord {
 public:
  static constexpr WORD kFixedSize = 48;

  // 48 + 2 × (short name + source variable).
  WORD GetEntrySize() const;

  // The entry at the file's position, as one write; TRUE when it was written.
  BOOL Write(CFile& file);
  // The entry at the file's position; FALSE on a short read or when the entry runs past the
  // file's end.
  BOOL Read(CFile& file);

  WORD m_wEntrySize = 0;
  BYTE m_nFormat = 1;
  CString m_strShortName;
  CString m_strSourceVar;
  signed char m_nCalculation = 0;
  signed char m_nSourceCalc = 0;
  GUID m_projektGuid{};
  GUID m_linkGuid{};
  DWORD m_dwVariableId = 0;
  DWORD m_dwRecordCount = 0;
  BYTE m_bString = 0;
};

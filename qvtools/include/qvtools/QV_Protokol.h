// A trace writer: an object creates the 8-bit text file "<name>.pcl" and writes each line it is
// given as "<start date>, [<tick>](<ms since previous line>): <text>" with CR LF.
#pragma once

#include <memory>

#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/afx_string.h"
#include "platform/types.h"

class QV_CProtokol {
 public:
  // The stream "_Strom_<n>", numbered from 0 in the process.
  QV_CProtokol();
  explicit QV_CProtokol(CString name);
  // Copies write into the same file; the last of them closes it.
  QV_CProtokol(const QV_CProtokol& other) = default;
  QV_CProtokol& operator=(const QV_CProtokol& other) = default;
  ~QV_CProtokol() = default;

  // Creates (empties) "<name>.pcl" and writes the line "__INIT__"; a file held before is
  // given up. Throws CFileException when the file cannot be created.
  void Init(CString name);
  // Throws CFileException when the line cannot be written.
  void ZeileSpeichern(CString text);

 private:
  CString m_strText;
  std::shared_ptr<CFile> m_pFile;
  DWORD m_dwLastTick = 0;

  static int s_nStream;
};

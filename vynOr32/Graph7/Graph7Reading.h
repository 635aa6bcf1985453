// What the step-chain file readers share: each read opens its file, works on it from the start
// and closes it before it returns; a file that cannot be opened or read gives the failed result.
#pragma once

#include "platform/framework.h"

namespace graph7 {

template <class WORK, class RESULT>
RESULT ReadTextFile(CStdioFile& file, const CString& strPath, RESULT failed, WORK work) {
  if (!file.Open(strPath, CFile::modeRead | CFile::typeText)) return failed;
  try {
    const RESULT result = work();
    file.Close();
    return result;
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    return failed;
  }
}

// Whether the text starts with the keyword (exact, case-sensitive).
inline bool BeginsWith(const CString& strText, LPCTSTR pszKeyword) { return strText.Find(pszKeyword) == 0; }
inline bool Contains(const CString& strText, LPCTSTR pszKeyword) { return strText.Find(pszKeyword) >= 0; }

}  // namespace graph7

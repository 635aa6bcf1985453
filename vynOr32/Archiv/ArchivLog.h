// The archive module's diagnosis records (module 20, level 1). Shared by the archive classes and
// the archive functions.
#pragma once

#include "platform/framework.h"

class CProjekt;

namespace archiv_log {

// The project's name, the text, the archive or file name, the variable's name when given,
// the source file and line.
// A level other than 1 and a variable index (field 1026) may be given.
void Record(const CProjekt* pProjekt, LPCWSTR pszText, const CString& strArchiv, const CString* pVariable,
            const char* pszSource, int nLine, BYTE byLevel = 1, const INT* pIndex = nullptr);
// The record of an archive function: the function's name (field 36) beside the archive's.
void RecordFunction(const CProjekt* pProjekt, LPCWSTR pszText, const CString& strFunction, const CString& strArchiv,
                    const char* pszSource, int nLine);
// The same without archive field.
void RecordText(const CProjekt* pProjekt, LPCWSTR pszText, const char* pszSource, int nLine, BYTE byLevel);

}  // namespace archiv_log

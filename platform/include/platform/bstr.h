// BSTR: the automation text. The pointer addresses the UTF-16 units; the four bytes before
// it hold the length in bytes, and a null character follows the text. A null BSTR is an
// empty text.
#pragma once

#include "platform/types.h"

typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;

// A copy of a null-terminated text; a null pointer gives a null BSTR.
BSTR SysAllocString(const OLECHAR* psz);
// A text of ui characters copied from strIn, or zero-filled when strIn is null.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
// A text of len bytes copied from psz, or zero-filled when psz is null.
BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
// Replace *pbstr by a new text (which may lie inside the old one); FALSE when out of memory.
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
// Null is allowed.
void SysFreeString(BSTR bstrString);
// Length in characters (byte length / 2) and in bytes; 0 for a null BSTR.
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);

// What the diagnosis client asks of the machine beyond the tools library's host names: the
// expansion of a configured host name and its IPv4 address.
#pragma once

#include "platform/framework.h"

namespace vyn {

// A configured host name with "%COMPUTERNAME%" (any case) replaced by the local computer name.
CString DiagExpandHostName(const CString& strHost);
// The first IPv4 address of the name in host byte order; 0 when it does not resolve.
DWORD DiagResolveIPv4(const CString& strHost);

}  // namespace vyn

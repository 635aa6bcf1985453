// What the diagnosis client asks of the machine: the host name, its IPv4 address and the
// start of the diagnosis service program.
#pragma once

#include "platform/framework.h"

namespace vyn {

// The local host name, read once per process.
const CString& DiagHostName();
// A configured host name with "%COMPUTERNAME%" (any case) replaced by the local host name.
CString DiagExpandHostName(const CString& strHost);
// The first IPv4 address of the name in host byte order; 0 when it does not resolve.
DWORD DiagResolveIPv4(const CString& strHost);
// Starts the program at the path (a Linux program carries no ".exe": when the path with it
// does not exist, the name without it is started) with no arguments, without waiting.
// False when it could not be started.
bool DiagStartProgram(const CString& strPath);

}  // namespace vyn

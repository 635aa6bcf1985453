// The local computer and host names, and whether a DDE server name designates a driver.
#pragma once

#include "platform/afx_string.h"
#include "platform/types.h"

// The local computer name (at most 15 characters), kept for the process once known.
const CString& c_toolsGetComputername();
// The host's official name in capitals (a null name: the local computer); a dotted IPv4
// address and a name that cannot be resolved stay as given. The short form ends in front of
// the first ".".
CString c_toolsGetHostname(LPCWSTR name, BOOL shortForm);
// The local host name.
CString c_toolsGetIAdresse();

extern "C" {

// Whether the server name designates the driver program (compared in capitals, the driver
// program's ".EXE" dropped): a network DDE share (\\host\NDDE$...) by the "OldStyleLink" of
// the topic's share in the registry, any other server name by containing the driver's name.
BOOL c_toolsIstTreiber(LPCWSTR serverName, LPCWSTR topic, LPCWSTR driverProgram);
}

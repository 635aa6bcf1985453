// The network tests' application host: values sent with the project object's NetSend and the
// OnNetReceive events they raise on the receiving computer.
#pragma once

#include <string>

class CProjektRT;

// Runs the line when it is one of these commands; false for any other:
// - "sink": a sink of the host's own is advised on the project object's events and macros count
//   as running (events reach sinks only then); "sink 1" when advised;
// - "netsend <kind> <computer> <id> <number>": the project object's NetSend called by name
//   through IDispatch with the number as a double; "netsent <answer>";
// - "received": "received <sender> <id> <number>" of the last OnNetReceive, "received none" before.
bool RunNetSendCommand(CProjektRT& projekt, const std::string& line);

// The interfaces and class identifiers of the COM test server (libcomtestserver.so).
#pragma once

#include "platform/com_object.h"

// {6D1C2A10-3B4E-4F50-9A61-7B8C9D0E1F21}
constexpr CLSID CLSID_TestCounter = {0x6D1C2A10, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
// {6D1C2A11-3B4E-4F50-9A61-7B8C9D0E1F21}: one object for the whole process.
constexpr CLSID CLSID_TestSingleton = {0x6D1C2A11, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
// {6D1C2A20-3B4E-4F50-9A61-7B8C9D0E1F21}
constexpr IID IID_ITestCounter = {0x6D1C2A20, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};

// A counter that adds up what it is given.
struct ITestCounter : public IUnknown {
  STDMETHOD(Add)(LONG delta) PURE;
  STDMETHOD(GetValue)(LONG* value) PURE;
};
VYN_INTERFACE_IID(ITestCounter, IUnknown, IID_ITestCounter)

// Exported besides the server entry points: the number of the library's live objects.
typedef LONG (*ComTestLiveObjectsProc)();

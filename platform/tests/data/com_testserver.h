// The interfaces and class identifiers of the COM test server (libcomtestserver.so).
#pragma once

#include "platform/com_object.h"

// {6D1C2A10-3B4E-4F50-9A61-7B8C9D0E1F21}
constexpr CLSID CLSID_TestCounter = {0x6D1C2A10, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
// {6D1C2A11-3B4E-4F50-9A61-7B8C9D0E1F21}: one object for the whole process.
constexpr CLSID CLSID_TestSingleton = {0x6D1C2A11, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
// {6D1C2A20-3B4E-4F50-9A61-7B8C9D0E1F21}
constexpr IID IID_ITestCounter = {0x6D1C2A20, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
// {6D1C2A21-3B4E-4F50-9A61-7B8C9D0E1F21}
constexpr IID IID_ITestEvents = {0x6D1C2A21, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
// {6D1C2A22-3B4E-4F50-9A61-7B8C9D0E1F21}: the events as a dispatch interface.
constexpr IID DIID_DTestEvents = {0x6D1C2A22, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
// {6D1C2A23-3B4E-4F50-9A61-7B8C9D0E1F21}: the counter's dispatch interface.
constexpr IID DIID_DTestCounter = {0x6D1C2A23, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
// {6D1C2A30-3B4E-4F50-9A61-7B8C9D0E1F21}: the library's type library "ComTestLib", version
// 1.0, locale 0, with DTestCounter and the class TestCounter (default interface DTestCounter).
constexpr GUID LIBID_ComTest = {0x6D1C2A30, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};

// A counter that adds up what it is given. Its IDispatch has "Add" (DISPID 1, delta → the
// new value), the property "Value" (DISPID 2) and "Fail" (DISPID 3, fails with
// E_ACCESSDENIED and the description "counter is locked"). Every change fires
// ITestEvents::Changed and DTestEvents DISPID 1 with the new value.
struct ITestCounter : public IUnknown {
  STDMETHOD(Add)(LONG delta) PURE;
  STDMETHOD(GetValue)(LONG* value) PURE;
};
VYN_INTERFACE_IID(ITestCounter, IUnknown, IID_ITestCounter)

struct ITestEvents : public IUnknown {
  STDMETHOD(Changed)(LONG value) PURE;
};
VYN_INTERFACE_IID(ITestEvents, IUnknown, IID_ITestEvents)

// The dispatch interface of the events, as a sink implements it.
struct DTestEvents : public IDispatch {};
VYN_INTERFACE_IID(DTestEvents, IDispatch, DIID_DTestEvents)

// Exported besides the server entry points: the number of the library's live objects.
typedef LONG (*ComTestLiveObjectsProc)();

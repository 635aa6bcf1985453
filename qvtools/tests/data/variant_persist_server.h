// The classes of the object-variant test server (libqvpersistsrv.so): sample objects that
// persist a number and a text.
#pragma once

#include "platform/com_object.h"

// {5B0E7C31-9A2D-4E68-8F17-3C4D5E6F7A01}: IPersistStream, ISampleData and IDispatch.
constexpr CLSID CLSID_StreamSample = {0x5B0E7C31, 0x9A2D, 0x4E68, {0x8F, 0x17, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x01}};
// {5B0E7C32-9A2D-4E68-8F17-3C4D5E6F7A01}: IPersistStreamInit and ISampleData only.
constexpr CLSID CLSID_InitSample = {0x5B0E7C32, 0x9A2D, 0x4E68, {0x8F, 0x17, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x01}};
// {5B0E7C33-9A2D-4E68-8F17-3C4D5E6F7A01}: ISampleData only, no persistence.
constexpr CLSID CLSID_PlainSample = {0x5B0E7C33, 0x9A2D, 0x4E68, {0x8F, 0x17, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x01}};
// {5B0E7C40-9A2D-4E68-8F17-3C4D5E6F7A01}
constexpr IID IID_ISampleData = {0x5B0E7C40, 0x9A2D, 0x4E68, {0x8F, 0x17, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x01}};

// The persisted data: the number (4 bytes, little-endian), the text's length in UTF-16 units
// (2 bytes), then the units. Load answers STG_E_READFAULT when the stream ends early.
struct ISampleData : public IUnknown {
  STDMETHOD(SetData)(LONG number, const OLECHAR* text) PURE;
  // text: a buffer of capacity units, filled with a terminated copy.
  STDMETHOD(GetData)(LONG* number, OLECHAR* text, UINT capacity) PURE;
};
VYN_INTERFACE_IID(ISampleData, IUnknown, IID_ISampleData)

// Exported besides the server entry points: the number of the library's live objects, and a
// refusal of the next creation with E_INVALIDARG (whatever the class).
typedef LONG (*SampleLiveObjectsProc)();
typedef void (*SampleRefuseNextCreationProc)();

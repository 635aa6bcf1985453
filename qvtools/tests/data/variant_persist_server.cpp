// The in-process server of the object-variant tests: sample objects that save and load a
// number and a text through IPersistStream or IPersistStreamInit.
#include "variant_persist_server.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/com_dispatch.h"
#include "platform/com_module.h"
#include "platform/objidl.h"

namespace {

// The state shared by the sample classes, with its stream form: the number in 4 bytes, the text
// length in 2, then 2 bytes per UTF-16 unit, all low byte first. Number 1 with "AB" gives 01 00 00
// 00 02 00 41 00 42 00.
class SampleData {
 public:
  void Set(LONG number, const OLECHAR* text) {
    m_number = number;
    m_text = text ? text : u"";
  }
  // Cuts the text to fit and always ends it with a zero: capacity 3 turns "abcd" into "ab". The
  // capacity must be at least 1, which GetData checks.
  void Get(LONG* number, OLECHAR* text, UINT capacity) const {
    *number = m_number;
    const std::u16string::size_type n = m_text.copy(text, capacity - 1);
    text[n] = u'\0';
  }
  LONG Number() const { return m_number; }

  HRESULT Save(IStream* stream) const {
    std::vector<BYTE> bytes;
    // Splits by shifting, so the bytes do not depend on the machine's byte order: put(0x0102, 2)
    // appends 02 01.
    const auto put = [&bytes](DWORD value, int count) {
      for (int i = 0; i < count; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    };
    put(static_cast<DWORD>(m_number), 4);
    put(static_cast<DWORD>(m_text.size()), 2);
    for (const char16_t unit : m_text) put(unit, 2);
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // A stream may report success and yet take fewer bytes; that counts as a write fault here.
    return FAILED(hr) ? hr : (written == bytes.size() ? S_OK : STG_E_WRITEFAULT);
  }

  // Reads everything into local variables first, so a stream that ends too early leaves the number
  // and text as they were.
  HRESULT Load(IStream* stream) {
    BYTE head[6] = {};
    if (!ReadAll(stream, head, sizeof(head))) return STG_E_READFAULT;
    // The top byte is widened to DWORD before the shift, because 0x80 and above would not fit a
    // signed int shifted by 24.
    const LONG number = static_cast<LONG>(head[0] | head[1] << 8 | head[2] << 16 | static_cast<DWORD>(head[3]) << 24);
    // The length counts UTF-16 units, not bytes: 02 01 means 258 units, so 516 bytes are read.
    std::vector<BYTE> units(2u * (head[4] | head[5] << 8));
    if (!ReadAll(stream, units.data(), static_cast<ULONG>(units.size()))) return STG_E_READFAULT;
    m_number = number;
    m_text.clear();
    for (std::size_t i = 0; i < units.size(); i += 2) m_text.push_back(static_cast<char16_t>(units[i] | units[i + 1] << 8));
    return S_OK;
  }

 private:
  // Read can succeed with fewer bytes at the end of the stream, so the count is compared as well.
  static bool ReadAll(IStream* stream, BYTE* buffer, ULONG count) {
    ULONG read = 0;
    return SUCCEEDED(stream->Read(buffer, count, &read)) && read == count;
  }

  LONG m_number = 0;
  std::u16string m_text;
};

// ISampleData over the object's m_data.
template <class Derived>
class SampleDataImpl : public ISampleData {
 public:
  using VynInterface = ISampleData;
  STDMETHODIMP SetData(LONG number, const OLECHAR* text) override {
    // The cast works because Derived inherits from this template; Derived must also have an
    // accessible m_data.
    static_cast<Derived*>(this)->m_data.Set(number, text);
    return S_OK;
  }
  STDMETHODIMP GetData(LONG* number, OLECHAR* text, UINT capacity) override {
    // Capacity 0 has to be refused here, since Get subtracts 1 from the unsigned value and would
    // wrap around.
    if (number == nullptr || text == nullptr || capacity == 0) return E_POINTER;
    static_cast<Derived*>(this)->m_data.Get(number, text, capacity);
    return S_OK;
  }
};

// IPersistStream or IPersistStreamInit (Itf) over the object's m_data.
template <class Derived, class Itf>
class PersistImpl : public Itf {
 public:
  using VynInterface = Itf;
  // The identifier comes from Derived, so whoever saves the object can store it and later create
  // the same class for Load.
  STDMETHODIMP GetClassID(CLSID* pClassID) override {
    if (pClassID == nullptr) return E_POINTER;
    *pClassID = Derived::ClassId();
    return S_OK;
  }
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(IStream* pStm) override {
    return pStm ? static_cast<Derived*>(this)->m_data.Load(pStm) : E_POINTER;
  }
  STDMETHODIMP Save(IStream* pStm, BOOL) override {
    return pStm ? static_cast<Derived*>(this)->m_data.Save(pStm) : E_POINTER;
  }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
};

// Adds the one method that IPersistStreamInit has beyond IPersistStream. InitNew gives a new
// object the number 0 and an empty text, where Load would take them from a stream.
template <class Derived>
class InitNewImpl : public PersistImpl<Derived, IPersistStreamInit> {
 public:
  STDMETHODIMP InitNew() override {
    static_cast<Derived*>(this)->m_data.Set(0, nullptr);
    return S_OK;
  }
};

// Persists through IPersistStream and also offers its number as a read-only dispatch property.
class CStreamSample
    : public vyn::ComObject<CStreamSample, SampleDataImpl<CStreamSample>, PersistImpl<CStreamSample, IPersistStream>,
                            vyn::DispatchImpl<CStreamSample>> {
 public:
  static const CLSID& ClassId() { return CLSID_StreamSample; }
  static const vyn::DispInterface& DispatchTable();
  // Public, because the base templates reach it through their cast to the derived class.
  SampleData m_data;

 private:
  HRESULT DispNumber(vyn::DispCall& call) {
    call.Result().vt = VT_I4;
    V_I4(&call.Result()) = m_data.Number();
    return S_OK;
  }
};

// {5B0E7C41-9A2D-4E68-8F17-3C4D5E6F7A01}: the stream sample's dispatch interface.
constexpr IID DIID_DStreamSample = {0x5B0E7C41, 0x9A2D, 0x4E68, {0x8F, 0x17, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x01}};

// The table is built on the first call and then shared by all objects of the class; the
// initialisation of a local static is thread-safe.
const vyn::DispInterface& CStreamSample::DispatchTable() {
  static const vyn::DispInterface table(
      DIID_DStreamSample, u"DStreamSample",
      {{1, u"Number", DISPATCH_PROPERTYGET, VT_I4, {}, vyn::DispBind(&CStreamSample::DispNumber)}});
  return table;
}

// Persists through IPersistStreamInit only, so a caller that asks just for IPersistStream finds
// nothing.
class CInitSample : public vyn::ComObject<CInitSample, SampleDataImpl<CInitSample>, InitNewImpl<CInitSample>> {
 public:
  static const CLSID& ClassId() { return CLSID_InitSample; }
  SampleData m_data;
};

// Has neither persistence interface, for the case of an object that cannot be saved. It needs no
// ClassId, which only PersistImpl calls.
class CPlainSample : public vyn::ComObject<CPlainSample, SampleDataImpl<CPlainSample>> {
 public:
  SampleData m_data;
};

std::atomic<bool> g_refuseNextCreation{false};

// A new object, unless a refusal of the next creation is pending: that one answers
// E_INVALIDARG.
template <class T>
HRESULT CreateSample(REFIID riid, void** ppv) {
  // Reads and clears the flag in one step, so of two creations at the same time only one is
  // refused. The flag is shared by the three classes: the first creation of any of them uses it
  // up.
  if (g_refuseNextCreation.exchange(false)) {
    *ppv = nullptr;
    return E_INVALIDARG;
  }
  return vyn::CreateComObject<T>(riid, ppv);
}

vyn::ComModule g_module({
    {&CLSID_StreamSample, &CreateSample<CStreamSample>, u"Stream Sample", nullptr, nullptr, u"Both"},
    {&CLSID_InitSample, &CreateSample<CInitSample>, u"Init Sample", nullptr, nullptr, u"Both"},
    {&CLSID_PlainSample, &CreateSample<CPlainSample>, u"Plain Sample", nullptr, nullptr, u"Both"},
});

}  // namespace

VYN_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return g_module.GetClassObject(rclsid, riid, ppv);
}
VYN_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }
VYN_COM_EXPORT HRESULT DllRegisterServer() { return g_module.RegisterServer(); }
VYN_COM_EXPORT HRESULT DllUnregisterServer() { return g_module.UnregisterServer(); }
VYN_COM_EXPORT LONG SampleLiveObjects() { return vyn::ModuleLockCount().load(); }
// Sets a flag and not a counter: two calls before a creation still refuse only one.
VYN_COM_EXPORT void SampleRefuseNextCreation() { g_refuseNextCreation = true; }

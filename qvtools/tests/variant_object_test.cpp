// Object variants in archives: the class id and the object's own data written through its
// persistence interface, and the object created again from a registered class when read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "data/variant_persist_server.h"
#include "platform/kernel_module.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_registry.h"
#include "platform/objbase.h"
#include "qvtools/QV_Variant.h"

namespace {

constexpr const char16_t* kServer = u"qvpersistsrv.dll";

// {5B0E7C3F-9A2D-4E68-8F17-3C4D5E6F7A01}, registered by nobody.
constexpr BYTE kUnregisteredClass[16] = {0x3F, 0x7C, 0x0E, 0x5B, 0x2D, 0x9A, 0x68, 0x4E,
                                         0x8F, 0x17, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x01};

Bytes ClassBytes(BYTE last) {
  // Data1 5B0E7Cxx, Data2 9A2D, Data3 4E68 little-endian, then Data4 as it stands.
  return {last, 0x7C, 0x0E, 0x5B, 0x2D, 0x9A, 0x68, 0x4E, 0x8F, 0x17, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x01};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The sample's data for the number 300 and the text "AB".
const Bytes kSampleData = {0x2C, 0x01, 0x00, 0x00, 0x02, 0x00, 0x41, 0x00, 0x42, 0x00};
// A VT_I4 7 after the object: the object's data must end where it ends.
const Bytes kNextVariant = {0x03, 0x00, 0x07, 0x00, 0x00, 0x00};

struct ObjectCase {
  const char* name;
  VARTYPE vt;
  const CLSID* clsid;
  BYTE classByte;  // the last byte of Data1
};

const ObjectCase kObjectCases[] = {
    {"IPersistStream as VT_UNKNOWN", VT_UNKNOWN, &CLSID_StreamSample, 0x31},
    {"IPersistStream as VT_DISPATCH", VT_DISPATCH, &CLSID_StreamSample, 0x31},
    {"IPersistStreamInit as VT_UNKNOWN", VT_UNKNOWN, &CLSID_InitSample, 0x32},
};

Bytes StoredObjectBytes(const ObjectCase& c) {
  return Concat({{static_cast<BYTE>(c.vt), 0x00}, ClassBytes(c.classByte), kSampleData, kNextVariant});
}

template <class I>
I* Query(IUnknown* object, REFIID iid) {
  void* itf = nullptr;
  EXPECT_EQ(object->QueryInterface(iid, &itf), S_OK);
  return static_cast<I*>(itf);
}

ULONG RefsOf(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// A registry of its own under a temporary device root, the sample server registered there,
// and the thread in the apartment.
class VariantObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-qvobj-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    vyn::SetDeviceRoot(m_root);
    vyn::RegistryForget();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    m_server = LoadLibraryW(kServer);
    ASSERT_NE(m_server, nullptr);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(m_server, "DllRegisterServer")));
    m_liveObjects = reinterpret_cast<SampleLiveObjectsProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(m_server, "SampleLiveObjects")));
    m_refuseNextCreation = reinterpret_cast<SampleRefuseNextCreationProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(m_server, "SampleRefuseNextCreation")));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(m_liveObjects, nullptr);
    ASSERT_NE(m_refuseNextCreation, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
  }
  void TearDown() override {
    if (m_liveObjects) {
      EXPECT_EQ(m_liveObjects(), 0) << "an object was not released";
    }
    if (m_server) FreeLibrary(m_server);
    CoFreeUnusedLibraries();
    CoUninitialize();
    vyn::SetDeviceRoot("");
    vyn::RegistryForget();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  // A new sample object of the class holding 300 and "AB", as the variant type asks for it.
  QV_CVariant Sample(const ObjectCase& c) {
    VARIANT raw{};
    raw.vt = c.vt;
    EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, c.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                               reinterpret_cast<void**>(&raw.punkVal)),
              S_OK);
    ISampleData* data = Query<ISampleData>(raw.punkVal, IID_ISampleData);
    EXPECT_EQ(data->SetData(300, u"AB"), S_OK);
    data->Release();
    QV_CVariant var;
    var.Attach(raw);
    return var;
  }

  LONG LiveObjects() const { return m_liveObjects(); }
  void RefuseNextCreation() const { m_refuseNextCreation(); }

 private:
  std::string m_root;
  HMODULE m_server = nullptr;
  SampleLiveObjectsProc m_liveObjects = nullptr;
  SampleRefuseNextCreationProc m_refuseNextCreation = nullptr;
};

TEST_F(VariantObjectTest, WritesTheClassIdThenTheObjectsOwnData) {
  for (const ObjectCase& c : kObjectCases) {
    SCOPED_TRACE(c.name);
    QV_CVariant var = Sample(c);
    const ULONG refsBefore = RefsOf(var.punkVal);
    const Bytes written = Stored([&](CArchive& ar) { ar << var << QV_CVariant(7); });
    EXPECT_EQ(written, StoredObjectBytes(c));
    // The persistence interface is let go again.
    EXPECT_EQ(RefsOf(var.punkVal), refsBefore);
  }
}

TEST_F(VariantObjectTest, ReadsANewObjectOfTheClassThatLoadsItsData) {
  for (const ObjectCase& c : kObjectCases) {
    SCOPED_TRACE(c.name);
    QV_CVariant read(u"replaced");
    QV_CVariant next;
    Loaded(StoredObjectBytes(c), [&](CArchive& ar) { ar >> read >> next; });
    ASSERT_EQ(read.vt, c.vt);
    ASSERT_NE(read.punkVal, nullptr);
    EXPECT_EQ(next.vt, VT_I4);
    EXPECT_EQ(next.lVal, 7);
    EXPECT_EQ(LiveObjects(), 1);
    EXPECT_EQ(RefsOf(read.punkVal), 1u);  // the variant holds the only reference

    // A dispatch variant holds the object's IDispatch; an unknown one its identity.
    IUnknown* asked = Query<IUnknown>(read.punkVal, c.vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown);
    EXPECT_EQ(asked, read.punkVal);
    asked->Release();
    ISampleData* data = Query<ISampleData>(read.punkVal, IID_ISampleData);
    LONG number = 0;
    OLECHAR text[8] = {};
    EXPECT_EQ(data->GetData(&number, text, 8), S_OK);
    data->Release();
    EXPECT_EQ(number, 300);
    EXPECT_EQ(std::u16string(text), u"AB");

    // Written again, the new object gives the same bytes.
    EXPECT_EQ(Stored([&](CArchive& ar) { ar << read << next; }), StoredObjectBytes(c));
    read.Clear();
    EXPECT_EQ(LiveObjects(), 0);
  }
}

TEST_F(VariantObjectTest, ACreationRefusedAsAnInvalidArgumentIsAskedForAgain) {
  const ObjectCase& c = kObjectCases[0];
  RefuseNextCreation();
  QV_CVariant read;
  Loaded(StoredObjectBytes(c), [&](CArchive& ar) { ar >> read; });
  ASSERT_EQ(read.vt, c.vt);
  EXPECT_EQ(LiveObjects(), 1);
  read.Clear();
}

TEST_F(VariantObjectTest, AClassThatCannotBeCreatedOrLoadedLeavesTheVariantEmpty) {
  struct FailCase {
    const char* name;
    VARTYPE vt;
    Bytes classId;
    SCODE expected;
  };
  const Bytes unregistered(std::begin(kUnregisteredClass), std::end(kUnregisteredClass));
  const FailCase cases[] = {
      {"unregistered class", VT_UNKNOWN, unregistered, REGDB_E_CLASSNOTREG},
      {"unregistered class as dispatch", VT_DISPATCH, unregistered, REGDB_E_CLASSNOTREG},
      // Created, but without a dispatch interface.
      {"no IDispatch", VT_DISPATCH, ClassBytes(0x32), E_NOINTERFACE},
      // Created, but it cannot load itself.
      {"no persistence", VT_UNKNOWN, ClassBytes(0x33), E_NOINTERFACE},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    QV_CVariant read(1.0);
    const Bytes stream = Concat({{static_cast<BYTE>(c.vt), 0x00}, c.classId, kSampleData});
    Loaded(stream, [&](CArchive& ar) { EXPECT_EQ(OleErrorOf([&] { ar >> read; }), c.expected); });
    EXPECT_EQ(read.vt, VT_EMPTY);
    EXPECT_EQ(LiveObjects(), 0);
  }
}

TEST_F(VariantObjectTest, EveryTruncationOfAnObjectStreamFailsAndReleasesTheObject) {
  constexpr std::size_t kTypeAndClass = 2 + 16;
  for (const ObjectCase& c : kObjectCases) {
    SCOPED_TRACE(c.name);
    const Bytes full = StoredObjectBytes(c);
    const std::size_t objectEnd = full.size() - kNextVariant.size();
    for (std::size_t n = 0; n < objectEnd; ++n) {
      SCOPED_TRACE(n);
      const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
      QV_CVariant read(u"replaced");
      Loaded(prefix, [&](CArchive& ar) {
        if (n < kTypeAndClass) {
          // The type code or the class id is cut short: the archive's own failure.
          EXPECT_EQ(ArchiveErrorOf([&] { ar >> read; }), CArchiveException::endOfFile);
        } else {
          // The object's data is cut short: the object's load fails.
          EXPECT_EQ(OleErrorOf([&] { ar >> read; }), STG_E_READFAULT);
        }
      });
      EXPECT_EQ(read.vt, VT_EMPTY);
      EXPECT_EQ(LiveObjects(), 0);
    }
  }
}

TEST_F(VariantObjectTest, AnObjectWithoutPersistenceOrANullObjectIsNotWritten) {
  VARIANT raw{};
  raw.vt = VT_UNKNOWN;
  ASSERT_EQ(CoCreateInstance(CLSID_PlainSample, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&raw.punkVal)),
            S_OK);
  QV_CVariant plain;
  plain.Attach(raw);
  EXPECT_EQ(OleErrorOf([&] { Stored([&](CArchive& ar) { ar << plain; }); }), E_NOINTERFACE);
  EXPECT_EQ(RefsOf(plain.punkVal), 1u);

  for (const VARTYPE vt : {VT_UNKNOWN, VT_DISPATCH}) {
    VARIANT nullObject = Raw(vt, &VARIANT::punkVal, nullptr);
    QV_CVariant null;
    null.Attach(nullObject);
    EXPECT_EQ(OleErrorOf([&] { Stored([&](CArchive& ar) { ar << null; }); }), E_POINTER);
  }
}

TEST(VariantDate, ADateGivesVtDateWithItsValueWhateverItsStatus) {
  COleDateTime date(45000.25);
  EXPECT_EQ(QV_CVariant(date).vt, VT_DATE);
  EXPECT_EQ(QV_CVariant(date).date, 45000.25);
  date.SetStatus(COleDateTime::invalid);
  EXPECT_EQ(QV_CVariant(date).date, 45000.25);

  // Assignment clears another type first (a text here) and keeps a date's type.
  QV_CVariant var(u"text");
  var = date;
  EXPECT_EQ(var.vt, VT_DATE);
  EXPECT_EQ(var.date, 45000.25);
  var = COleDateTime(2.5);
  EXPECT_EQ(var.vt, VT_DATE);
  EXPECT_EQ(var.date, 2.5);
}

}  // namespace

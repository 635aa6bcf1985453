// The framework's class factories: their list, their registry entries and what they create.
#include <gtest/gtest.h>

#include <string>

#include "com_test_env.h"
#include "platform/com_objectfactory.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"

namespace {

constexpr CLSID CLSID_Meter = {0x7E2D3B52, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr CLSID CLSID_Gate = {0x7E2D3B52, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};

}  // namespace

class CMeter : public CCmdTarget {
  // Gives the class the runtime information through which a factory can create it without
  // arguments.
  DECLARE_DYNCREATE(CMeter)

 public:
  // The test asks the factory for IDispatch, which the object only has once automation is enabled.
  CMeter() { EnableAutomation(); }
};
IMPLEMENT_DYNCREATE(CMeter, CCmdTarget)

namespace {

// A factory that hands out no object.
class CGateFactory : public COleObjectFactory {
 public:
  // The null runtime class leaves nothing to create, so CreateInstance fails with E_OUTOFMEMORY.
  // The null name means that no ProgID is written.
  CGateFactory() : COleObjectFactory(CLSID_Gate, nullptr, FALSE, nullptr) {}
};

std::u16string Value(const std::u16string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
  char16_t buffer[512] = {};
  // Keeps the last char16_t out of reach, so the zeroed buffer stays terminated even if the stored
  // text is not.
  DWORD size = sizeof(buffer) - 2;
  const LONG status = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::u16string(buffer) : u"<none>";
}

class ComObjectFactory : public ComTestEnv {};

}  // namespace

TEST_F(ComObjectFactory, FactoriesListThemselvesWriteTheirKeysAndCreateTheirObjects) {
  // Other factories may already be in the list, so the end of the test compares with this one and
  // not with null.
  COleObjectFactory* const before = COleObjectFactory::GetFirstFactory();
  const std::u16string meterKey = u"CLSID\\" + vyn::GuidToString(CLSID_Meter);
  {
    COleObjectFactory meter(CLSID_Meter, RUNTIME_CLASS(CMeter), FALSE, u"Plant.Meter");
    CGateFactory gate;
    // A new factory goes to the front of the list, so the later one comes first.
    EXPECT_EQ(COleObjectFactory::GetFirstFactory(), &gate);
    EXPECT_EQ(gate.GetNextFactory(), &meter);

    // TRUE writes the keys of the listed factories; FALSE further down removes them.
    ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(TRUE));
    EXPECT_EQ(Value(u"Plant.Meter\\CLSID"), vyn::GuidToString(CLSID_Meter));
    EXPECT_EQ(Value(meterKey + u"\\ProgID"), u"Plant.Meter");
    EXPECT_EQ(Value(meterKey + u"\\LocalServer32"), vyn::Utf8ToUtf16(vyn::ProgramPath()));
    EXPECT_EQ(Value(u"CLSID\\" + vyn::GuidToString(CLSID_Gate) + u"\\ProgID"), u"<none>");

    IClassFactory* factory = nullptr;
    ASSERT_EQ(meter.ExternalQueryInterface(&IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IDispatch* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_NE(dynamic_cast<CMeter*>(CCmdTarget::FromIDispatch(object)), nullptr);
    // Zero means that the factory kept no reference on what it created.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(factory->CreateInstance(object, IID_IDispatch, reinterpret_cast<void**>(&object)),
              CLASS_E_NOAGGREGATION);
    // Locks are counted per factory and have to be paired.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(meter.GetLockCount(), 1);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(meter.GetLockCount(), 0);
    // Returns only the reference from the query. The factory itself is a local, and the end of the
    // block destroys it.
    factory->Release();

    ASSERT_EQ(gate.ExternalQueryInterface(&IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)), E_OUTOFMEMORY);
    // A failed creation also sets the caller's pointer to null.
    EXPECT_EQ(object, nullptr);
    factory->Release();

    ASSERT_TRUE(COleObjectFactory::UpdateRegistryAll(FALSE));
    EXPECT_EQ(Value(meterKey + u"\\ProgID"), u"<none>");
    EXPECT_EQ(Value(u"Plant.Meter\\CLSID"), u"<none>");
  }
  // Destroyed, they left the list.
  EXPECT_EQ(COleObjectFactory::GetFirstFactory(), before);
}

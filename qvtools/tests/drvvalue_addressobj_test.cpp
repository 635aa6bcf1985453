// Serialised objects in an address description's driver data, and the base records'
// compile checks.
#include <gtest/gtest.h>

#include <memory>

#include "qvtools/AddressInfo.h"
#include "qvtools/DrvPrimObj.h"
#include "qvtools/DrvVariable.h"
#include "qvtools/TA.h"

namespace {

TEST(AddressInfoObj, ObjectsInTheDriverData) {
  CAddressInfo address;
  // With no driver data, the overload that fills a given object reports false and the one that
  // creates an object returns null.
  EXPECT_FALSE(address.LoadObj(nullptr, nullptr, true));
  EXPECT_EQ(address.LoadObj(nullptr, true), nullptr);

  TA answer(QV_TA_NOT_SUPPORTED);
  EXPECT_TRUE(address.StoreObj(nullptr, &answer, false, true));
  ASSERT_NE(address.GetTrbDaten(), nullptr);
  // The third StoreObj argument was false, so the record names its class and LoadObj can create
  // the object, which the caller must delete.
  const std::unique_ptr<CObject> pRead(address.LoadObj(nullptr, true));
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(static_cast<TA*>(pRead.get())->GetStatus(), QV_TA_NOT_SUPPORTED);

  // Stored directly, the record holds no class and must be read into an existing object of the
  // right type. The longer first record keeps the length at 10.
  EXPECT_TRUE(address.StoreObj(nullptr, &answer, true, true));
  EXPECT_EQ(address.GetTrbDaten()->GetLength(), 10u);  // rewound: the direct record overwrote the start
  TA direct;
  EXPECT_TRUE(address.LoadObj(nullptr, &direct, true));
  EXPECT_EQ(direct.GetStatus(), QV_TA_NOT_SUPPORTED);
}

TEST(AddressInfoObj, BaseRecordsHaveNothingToCheck) {
  CCompileErrorList errors(true);
  CAddressInfo address;
  CDrvVariable variable;
  CDrvPrimObj prim;
  EXPECT_TRUE(address.ValidCompile(errors));
  EXPECT_TRUE(variable.ValidCompile(errors));
  EXPECT_TRUE(prim.ValidCompile(errors));
  EXPECT_EQ(errors.GetCount(), 0);
}

}  // namespace

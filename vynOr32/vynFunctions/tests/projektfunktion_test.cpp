// Function links: their stored form, copies and equality.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

using projekt_test::kGuidA;
using projekt_test::kGuidB;

namespace {

class ProjektFunktionTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt line = root.Make("Line", projekt_test::kGuidTextB, 6500);
};

}  // namespace

TEST_F(ProjektFunktionTest, StoresTheProjectLinkThenItsTagAndNumber) {
  const CProjektFunktion own(plant.get(), 0x01020304, nullptr);
  const Bytes ownBytes = {0x64, 0x19, 0x01, 0x00, 0x00,  // link tag 6500/1, no GUID
                          0x64, 0x19, 0x01, 0x00,        // own tag 6500/1
                          0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(Stored([&](CArchive& ar) { const_cast<CProjektFunktion&>(own).Serialize(ar); }), ownBytes);

  CProjektFunktion toLine(plant.get(), 7, &kGuidB);
  const Bytes stored = Stored([&](CArchive& ar) { toLine.Serialize(ar); });
  ASSERT_EQ(stored.size(), 4u + 1 + 16 + 4 + 4);
  EXPECT_EQ(stored[4], 1);

  CProjektFunktion loaded;
  Loaded(stored, [&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), kGuidA, 6500);
    loaded.Serialize(ar);
  });
  EXPECT_EQ(loaded.GetFktNr(), 7u);
  ASSERT_NE(loaded.GetStoredGuid(), nullptr);
  EXPECT_EQ(*loaded.GetStoredGuid(), kGuidB);
  EXPECT_TRUE(loaded.IsEqual(&toLine));
}

TEST_F(ProjektFunktionTest, CopiesAndComparesByProjectGuidAndNumber) {
  const CProjektFunktion own(plant.get(), 5, nullptr);
  const CProjektFunktion ownByGuid(plant.get(), 5, &kGuidA);  // the owner's GUID: no stored GUID
  EXPECT_EQ(ownByGuid.GetStoredGuid(), nullptr);
  EXPECT_TRUE(own.IsEqual(&ownByGuid));
  const CProjektFunktion otherNumber(plant.get(), 6, nullptr), otherProject(line.get(), 5, nullptr);
  EXPECT_FALSE(own.IsEqual(&otherNumber));
  EXPECT_FALSE(own.IsEqual(&otherProject));
  const CProjektLinkBase plainLink(plant.get());
  EXPECT_FALSE(own.IsEqual(&plainLink));

  CProjektFunktion copy(line.get());
  copy = own;
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.GetFktNr(), 5u);
  CProjektFunktion fromCopy(copy);
  EXPECT_TRUE(fromCopy.IsEqual(&own));
}

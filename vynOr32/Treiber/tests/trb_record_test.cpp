// The driver record: its loaded and stored forms with a primary object, the parts that newer
// class versions add, driver kinds by file name and the information texts.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "TreiberTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Treiber/Trb.h"

using treiber_test::Holder;
using treiber_test::Lay;
using treiber_test::PrimPropObj;
using treiber_test::Tag;

namespace {

// Packs the data type into the high word and the object type into the low one: (15 << 16) | 8 =
// 0x000F0008. GetPrimObj takes the two the other way round, object type first, so the entry is
// looked up as GetPrimObj(8, 15).
constexpr DWORD kPrimKey = 0x000F0008;  // data type 15, object type 8

// root is declared before plant because plant is made from it, and members are destroyed in
// reverse order, so the project goes before its root.
class TrbRecordTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);

  // The primary-object map with one CPrimPropObj under its key, the object with class record.
  static Lay& PrimMap(Lay& lay) {
    // The word 1 ahead of the key is the number of entries; an empty map has 0 there and ends. The
    // class record is written here because this is the first CPrimPropObj in the archive.
    lay.w(1).b(1).b(0).w(1).dw(kPrimKey).b(0).newClass("CPrimPropObj");
    return PrimPropObj(lay, u"DB word", 8, 15, 3);
  }

  // A record of class version wSubVersion as the loader reads it.
  static Bytes LoadForm(WORD wSubVersion) {
    Lay lay;
    // The class version in the tag decides which parts follow: 5 puts the simulation port, name
    // and event port before the configuration, and 6 puts the group's identity at the very end.
    // Version 4 has neither. A part written under the wrong version would shift all that comes
    // after it.
    Tag(lay, wSubVersion);
    Holder(lay, 9);
    // After the two names come kind 4 and driver id 42. The byte 0 says that no type information
    // follows, and the word 0 is the archive's tag for a null object, here the driver information.
    lay.s(u"PlantSimul2").s(u"Line 1").w(4).dw(42).b(0).w(0);
    if (wSubVersion >= 5) lay.w(7001).s(u"Sim").w(7002);
    lay.dw(3).b(0xA1).b(0xA2).b(0xA3);
    PrimMap(lay);
    if (wSubVersion >= 6) lay.w(0).raw(&projekt_test::kGuidB, 16);
    return lay;
  }

  void Load(CTrb& driver, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      // The context has to exist on the archive before Serialize runs: the project the driver
      // reports afterwards comes from it, as the record itself names none.
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
      driver.Serialize(ar);
      // The getters would not notice bytes left unread behind the last field, so the file position
      // is compared with the record's length too.
      EXPECT_EQ(ar.GetFile()->GetPosition(), bytes.size());
    });
  }
};

}  // namespace

TEST_F(TrbRecordTest, LoadsEveryFieldOfTheCurrentRecord) {
  CTrb driver;
  Load(driver, LoadForm(6));
  EXPECT_EQ(driver.GetProjekt(), plant.get());
  EXPECT_EQ(driver.GetModCount(), 9u);
  EXPECT_EQ(driver.GetFileName(), u"PlantSimul2");
  EXPECT_EQ(driver.GetName(), u"Line 1");
  EXPECT_EQ(driver.GetKind(), TRB_KIND_SIMULATION);
  EXPECT_EQ(driver.GetDriverId(), 42u);
  EXPECT_EQ(driver.GetTrbInfo(), nullptr);
  EXPECT_EQ(driver.GetTypeInfo(), nullptr);
  EXPECT_EQ(driver.GetSimulPort(), 7001);
  EXPECT_EQ(driver.GetSimulName(), u"Sim");
  EXPECT_EQ(driver.GetSimulEvPort(), 7002);
  EXPECT_EQ(FileBytes(driver.GetConfiguration()), (Bytes{0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(driver.GetSystemModelGroup().GetIdentity().GetGuid(), projekt_test::kGuidB);
  EXPECT_NE(driver.GetAdviseSink(), nullptr);  // made by the load

  ASSERT_EQ(driver.GetPrimObjs().GetCount(), 1);
  CPrimPropObj* pPrim = driver.GetPrimObj(8, 15);
  ASSERT_NE(pPrim, nullptr);
  EXPECT_EQ(pPrim->GetProjekt(), plant.get());
  EXPECT_EQ(pPrim->GetPrimObj().GetPrimName(), u"DB word");
  EXPECT_EQ(pPrim->GetPrimObj().GetBlockSize(), 4u);
  EXPECT_EQ(pPrim->GetModCount(), 3u);
  // Swapped arguments ask for key 0x0008000F and a neighbouring data type for 0x000E0008. Neither
  // is in the map, and the lookup must answer null and not the nearest entry.
  EXPECT_EQ(driver.GetPrimObj(15, 8), nullptr);
  EXPECT_EQ(driver.GetPrimObj(8, 14), nullptr);
}

TEST_F(TrbRecordTest, OlderClassVersionsLackSimulationAndEquipmentGroup) {
  for (WORD wSubVersion : {4, 5}) {
    CTrb driver;
    // A version 4 record has no simulation name, so the load itself must empty the field. Without
    // a value set beforehand, a load that merely skipped the field would pass as well.
    driver.SetSimulName(u"stale");
    Load(driver, LoadForm(wSubVersion));
    EXPECT_EQ(driver.GetSimulName(), wSubVersion >= 5 ? CString(u"Sim") : CString()) << wSubVersion;
    EXPECT_EQ(driver.GetSimulPort(), wSubVersion >= 5 ? 7001 : 0) << wSubVersion;
    EXPECT_EQ(driver.GetSystemModelGroup().GetIdentity().GetGuid(), GUID{}) << wSubVersion;
    EXPECT_NE(driver.GetPrimObj(8, 15), nullptr) << wSubVersion;
  }
}

TEST_F(TrbRecordTest, StoresOnlyHolderConfigurationPrimaryObjectsAndGroup) {
  CTrb driver;
  Load(driver, LoadForm(6));
  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
    driver.Serialize(ar);
  });
  Lay expected;
  // The stored form goes from the holder straight to the configuration. Names, kind, driver id 42
  // and the simulation fields are left out, so a record that is loaded and stored again does not
  // give back the bytes it came from.
  Tag(expected, 6);
  Holder(expected, 9);
  expected.dw(3).b(0xA1).b(0xA2).b(0xA3);
  PrimMap(expected).w(0).raw(&projekt_test::kGuidB, 16);
  EXPECT_EQ(stored, expected.get());
}

TEST_F(TrbRecordTest, DriverInformationAndTypeInformationAreRead) {
  CTrbInfo info;
  info.SetNeedTypeInfo(true);
  // WriteObject puts the class record in front of the object's data. As the first object of its
  // own archive it refers to nothing earlier, so its bytes can be set into the record built by
  // hand below.
  const Bytes infoBytes = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, projekt_test::kGuidA, 6500);
    ar.WriteObject(&info);
  });
  Lay lay;
  Tag(lay, 6);
  Holder(lay, 0);
  lay.s(u"ADS").s(u"PLC").w(1).dw(7).b(1);
  lay.w(1).b(1).b(0).w(1).s(u"INT").b(0).w(1).b(1).b(0).w(0);  // type info: "INT" -> an empty list
  lay.bytes(infoBytes).w(0).s(u"").w(0).dw(0).w(1).b(1).b(0).w(0).w(0).raw(&projekt_test::kGuidB, 16);
  CTrb driver;
  Load(driver, lay);
  ASSERT_NE(driver.GetTrbInfo(), nullptr);
  EXPECT_TRUE(driver.GetTrbInfo()->GetNeedTypeInfo());
  ASSERT_NE(driver.GetTypeInfo(), nullptr);  // kept: the tests run as the run time
  EXPECT_EQ(driver.GetTypeInfo()->GetCount(), 1);
  EXPECT_EQ(driver.GetKind(), TRB_KIND_EXTERNAL);  // as stored, not from the name
}

TEST_F(TrbRecordTest, ARecordThatBreaksOffRaisesTheArchiveException) {
  const Bytes bytes = LoadForm(6);
  // The first cut leaves 15 of the group's 16 identity bytes, the second breaks off halfway and
  // the third ends after three bytes. Each time a partly loaded driver is destroyed at the end of
  // the pass, so its destructor has to cope with that state.
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t{3}}) {
    CTrb driver;
    const Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    bool bThrown = false;
    try {
      Loaded(part, [&](CArchive& ar) {
        QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, 6500);
        driver.Serialize(ar);
      });
    } catch (CArchiveException* pException) {
      // The archive throws its exception by pointer, so the handler has to delete it.
      bThrown = true;
      pException->Delete();
    }
    EXPECT_TRUE(bThrown) << cut;
  }
}

TEST(TrbKind, TheFirstBuiltInNameTheFileNameContainsDecides) {
  // The match ignores case and may lie anywhere in the name, as in "mysysdrv". "SimulIntern"
  // contains two built-in names and gets the simulation kind, so the order in which the names are
  // tried matters. A name that contains none, even an empty one, makes the driver external.
  const struct {
    const char16_t* pszFileName;
    WORD wKind;
  } cases[] = {
      {u"PlantSimul2", TRB_KIND_SIMULATION}, {u"mysysdrv", TRB_KIND_SYSTEM},  {u"KESTRIN32", TRB_KIND_SOFTPLC},
      {u"SimulIntern", TRB_KIND_SIMULATION}, {u"Mathdr32", TRB_KIND_MATH},    {u"MEMORYDRV", TRB_KIND_SIMULATION},
      {u"INTERN", TRB_KIND_INTERNAL},        {u"adsdrv", TRB_KIND_EXTERNAL}, {u"", TRB_KIND_EXTERNAL},
  };
  for (const auto& c : cases) {
    CTrb driver(nullptr, c.pszFileName, u"d");
    EXPECT_EQ(driver.GetKind(), c.wKind) << vyn::Utf16ToUtf8(c.pszFileName);
  }
  CTrb external(nullptr, u"adsdrv", u"d"), system(nullptr, u"SYSDRV", u"d");
  EXPECT_TRUE(external.IsExternalKind());
  EXPECT_FALSE(system.IsExternalKind());
  EXPECT_TRUE(system.IsSystemDriver());
  // A driver made without arguments has no kind yet, unlike one constructed with an empty file
  // name, which counts as external.
  CTrb unnamed;
  EXPECT_EQ(unnamed.GetKind(), TRB_KIND_NONE);
  EXPECT_EQ(unnamed.GetAdviseSink(), nullptr);
}

TEST(TrbInfoText, NamesDriverIdCountsAndModificationCount) {
  CTrb driver(nullptr, u"PlantSimul2", u"Line 1");
  driver.SetDriverId(7);
  for (DWORD id : {1u, 2u, 3u}) driver.AddVariable(id, nullptr);
  for (WORD objType : {1, 2}) {
    auto* pPrim = new CPrimPropObj;
    // The object type is part of the key, so it is set before GetKey is called. With equal keys
    // the second SetAt would replace the first entry and the text would say prims:1.
    pPrim->GetPrimObj().SetObjType(objType);
    driver.GetPrimObjs().SetAt(pPrim->GetKey(), pPrim);
  }
  CString text;
  driver.GetInfoText(text);
  EXPECT_EQ(text, u"driver:PlantSimul2 descr.:Line 1 id:7 vars:3 prims:2 mod:0 modcnt:0");

  CPrimPropObj prim;
  prim.SetDriverId(3);
  // text still holds the driver's line; the expected string starts afresh, so Info must replace
  // the text and not append to it.
  prim.Info(text);
  CString primText;
  prim.GetPrimObj().Info(primText);
  // 4294967295 is 0xFFFFFFFF, a DWORD with all bits set; nothing in this test assigns that id.
  EXPECT_EQ(text, u"driverTyp-id:4294967295 drv:3 " + primText + u" mod:0 modcnt:0");
}

TEST(PrimPropObj, CopiesIdsPrimaryObjectAndCount) {
  CPrimPropObj source;
  // The numbers differ from one another, so a copy that mixed up two fields would show.
  source.SetObjTypeId(5);
  source.SetDriverId(6);
  source.SetModCount(11);
  source.GetPrimObj().SetPrimName(u"Flags");
  const CPrimPropObj copy(source);
  EXPECT_EQ(copy.GetObjTypeId(), 5u);
  EXPECT_EQ(copy.GetDriverId(), 6u);
  EXPECT_EQ(copy.GetModCount(), 11u);
  EXPECT_TRUE(copy.GetPrimObj() == source.GetPrimObj());
}

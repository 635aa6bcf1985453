// The variable list "variables.cmp": the driver record that the folder writer lays out as the
// runtime reads it, a list read into the manager, and the drivers it refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "TreiberTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

using projekt_test::RTRoot;
using treiber_test::Holder;
using treiber_test::Lay;
using treiber_test::Tag;

namespace {

struct CToken : CObject {};

// A running project on the folder, its version read from its settings as its load does.
RTRoot::ProjektRT Made(RTRoot& root, const CDemoProject& demo) {
  auto projekt = root.Make(demo);
  BOOL bOut = FALSE;
  EXPECT_TRUE(projekt->CheckVersion(FALSE, bOut));
  return projekt;
}

CDemoDriver Driver(DWORD dwId, LPCWSTR pszFileName, LPCWSTR pszName) {
  CDemoDriver driver;
  driver.dwId = dwId;
  driver.fileName = pszFileName;
  driver.name = pszName;
  return driver;
}

}  // namespace

TEST(VariablesFile, TheWriterLaysADriverOutAsTheLoaderReadsIt) {
  CDemoDriver driver = Driver(42, u"emudrv", u"Line 1");
  driver.wKind = 4;
  driver.wSimulPort = 7001;
  driver.simulName = u"Sim";
  driver.wSimulEvPort = 7002;
  driver.configuration = {0xC1, 0xC2};
  const Bytes stored = Stored([&](CArchive& ar) {
    CToken token;
    WriteDemoDriver(ar, driver, token);
    CToken second;
    WriteDemoDriver(ar, driver, second);  // the class is known now
  });
  Lay one;
  Tag(one, 6);
  Holder(one, 0);
  one.s(u"emudrv").s(u"Line 1").w(4).dw(42).b(0).w(0).w(7001).s(u"Sim").w(7002).dw(2).b(0xC1).b(0xC2);
  one.w(1).b(1).b(0).w(0).w(0);
  one.raw(std::vector<BYTE>(16, 0).data(), 16);
  Lay expected;
  expected.newClass("CTrb").bytes(one).w(0x8001).bytes(one);
  EXPECT_EQ(stored, expected.get());

  CTrb* pRead = nullptr;
  Loaded(stored, [&](CArchive& ar) { pRead = static_cast<CTrb*>(ar.ReadObject(RUNTIME_CLASS(CTrb))); });
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->GetDriverId(), 42u);
  EXPECT_EQ(pRead->GetSimulName(), u"Sim");
  EXPECT_EQ(pRead->GetConfiguration().GetLength(), 2u);
  delete pRead;
}

TEST(VariablesFile, TheManagerReadsDriversAndTypes) {
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  demo.drivers = {Driver(42, u"emudrv", u"Line 1"), Driver(7, u"adsdrv", u"Line 2")};
  demo.types = {std::make_shared<CSimpleType>(nullptr, 1, u"INT", 1, TRUE)};
  auto projekt = Made(root, demo);
  CVarVerw verw(projekt.get());
  projekt->SetVarVerw(&verw);
  ASSERT_TRUE(verw.LoadFile(0));

  ASSERT_EQ(verw.GetTrbCount(), 2);
  EXPECT_EQ(verw.GetTrb(42)->GetName(), u"Line 1");
  EXPECT_EQ(verw.GetTrb(42)->GetProjekt(), projekt.get());
  EXPECT_EQ(verw.GetCurrentTrbId(), 7u);  // the last driver added
  EXPECT_EQ(verw.FindTrb(u"EMUDRV", u"Line 1"), verw.GetTrb(42));
  EXPECT_EQ(verw.FindTrbId(u"emudrv", u"Line 2"), 0xFFFFFFFF);
  EXPECT_EQ(verw.FindTrbByName(u"Line 2"), verw.GetTrb(7));

  ASSERT_NE(verw.GetType(1), nullptr);
  EXPECT_EQ(verw.GetType(1)->GetName(), u"INT");

  projekt->SetVarVerw(nullptr);
}

TEST(VariablesFile, ATakenDriverIdIsRefused) {
  CVarVerw verw(nullptr);
  auto* pFirst = new CTrb(nullptr, u"emudrv", u"Line 1");
  pFirst->SetDriverId(42);
  EXPECT_EQ(verw.AddTrb(pFirst), 42u);
  CTrb twin(nullptr, u"emudrv", u"Twin");
  twin.SetDriverId(42);
  EXPECT_EQ(verw.AddTrb(&twin), 0xFFFFFFFF);
  EXPECT_EQ(verw.GetTrbCount(), 1);
  EXPECT_EQ(verw.GetTrbAt(0), pFirst);
  EXPECT_EQ(verw.GetTrbAt(1), nullptr);
  EXPECT_EQ(verw.GetTrbAt(-1), nullptr);
}

TEST(VariablesFile, AListWithoutTablesOrWithoutFileFailsTheLoad) {
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  auto projekt = Made(root, demo);
  {
    CVarVerw verw(projekt.get());
    EXPECT_TRUE(verw.LoadFile(0));  // the list of a new project
  }
  std::filesystem::resize_file(root.File(demo, "variables.cmp"), 64);  // the header only
  {
    CVarVerw verw(projekt.get());
    EXPECT_FALSE(verw.LoadFile(0));
    EXPECT_EQ(verw.GetTrbCount(), 0);
    EXPECT_EQ(verw.GetCurrentTrbId(), 0xFFFFFFFF);
  }
  ASSERT_TRUE(DeleteFile(DemoSystemFile(demo, u"variables.cmp")));
  CVarVerw verw(projekt.get());
  EXPECT_FALSE(verw.LoadFile(0));
}

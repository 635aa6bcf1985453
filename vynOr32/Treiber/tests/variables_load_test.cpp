// The variable list "variables.cmp": the driver record that the folder writer lays out as the
// runtime reads it, a list read into the manager, and the drivers it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "TreiberTesting.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_List.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"

using projekt_test::RTRoot;
using treiber_test::Holder;
using treiber_test::Lay;
using treiber_test::Tag;

namespace {

// MFC archives recognise an object already stored by its address and write only a back reference
// to it. Each whole driver record therefore gets a token of its own, so that a second record in
// the same archive is written out in full.
struct CToken : CObject {};

// A running project on the folder, its version read from its settings as its load does.
RTRoot::ProjektRT Made(RTRoot& root, const CDemoProject& demo) {
  auto projekt = root.Make(demo);
  BOOL bOut = FALSE;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and this helper has
  // to return the project.
  EXPECT_TRUE(projekt->CheckVersion(FALSE, bOut));
  return projekt;
}

// Fills only the id and the two names; all other fields keep the defaults of CDemoDriver until a
// test sets them.
CDemoDriver Driver(DWORD dwId, LPCWSTR pszFileName, LPCWSTR pszName) {
  CDemoDriver driver;
  driver.dwId = dwId;
  driver.fileName = pszFileName;
  driver.name = pszName;
  return driver;
}

// A driver table entry in the reading form: keys, index, then the record, or the null object the
// container writer stores for a null item.
void WriteDriverEntry(CArchive& ar, const CDemoDriver* pDriver, DWORD dwId, LPCWSTR pszName, LONG nIndex,
                      const CObject& token) {
  // The keys come as separate arguments because a null entry has no record to take them from. They
  // are written for it all the same, so the table keeps its layout and only the object behind the
  // keys is null.
  ar << dwId << CString(pszName) << nIndex << static_cast<BYTE>(0);
  if (pDriver != nullptr)
    WriteDemoDriver(ar, *pDriver, token);
  else
    ar.WriteObject(nullptr);
}

// "variables.cmp" of a damaged folder: each table holds a null entry beside whole ones, and the
// last driver has the id 0xFFFFFFFF.
void WriteDamagedList(const std::string& path, WORD wVersion, const Bytes& header) {
  const CDemoDriver first = Driver(42, u"emudrv", u"Line 1"), last = Driver(0xFFFFFFFF, u"emudrv", u"Last");
  const auto pUint = std::make_shared<CSimpleType>(nullptr, 1, u"UINT", QV_TYPE_UINT, TRUE);
  // The variables refer to the type by raw pointer and to their driver by id: 10 lies on driver
  // 42, 11 on driver 0xFFFFFFFF. The second shows later whether variables of that driver survive
  // the load.
  auto pOnFirst = std::make_shared<CVariableRT>(nullptr, 10, pUint.get(), 42, 8);
  pOnFirst->SetName(u"OnFirst");
  auto pOnLast = std::make_shared<CVariableRT>(nullptr, 11, pUint.get(), 0xFFFFFFFF, 8);
  pOnLast->SetName(u"OnLast");
  const Bytes content = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion);
    QV_CVersion(VARVERW_SUBVERSION, wVersion).Serialize(ar);
    ar << static_cast<WORD>(1) << static_cast<BYTE>(1) << static_cast<BYTE>(0);  // owning, no item class
    // The count includes the null entry; a count of 2 would leave the last driver unread and shift
    // every table behind it.
    ar.WriteCount(3);
    // One token for each whole driver, both alive at once so that their addresses differ. The null
    // entry is handed tokens[0] too, but WriteDriverEntry does not touch it without a driver.
    CToken tokens[2];
    WriteDriverEntry(ar, &first, 42, u"Line 1", 0, tokens[0]);
    WriteDriverEntry(ar, nullptr, 5, u"Empty", 1, tokens[0]);
    WriteDriverEntry(ar, &last, 0xFFFFFFFF, u"Last", 2, tokens[1]);
    CIndexedObArray<DWORD, CString, CBaseType> types(true, 10, RUNTIME_CLASS(CSimpleType));
    types.Add(1, u"UINT", pUint.get());
    types.Add(2, u"Empty", nullptr);
    types.Serialize(ar);
    // The table is written while it owns its items and gives them up only afterwards. The type
    // belongs to pUint, so an owning table would delete it a second time when it goes out of
    // scope.
    types.SetOwner(false);
    QV_CArray<CVariableBase*, CVariableBase*, CVariableBase> variables(true, RUNTIME_CLASS(CVariableRT));
    variables.Add(pOnFirst.get());
    variables.Add(nullptr);
    variables.Add(pOnLast.get());
    variables.Serialize(ar);
    variables.SetOwner(false);
    QV_CVersion(1, wVersion).Serialize(ar);  // the unit manager
    // A unit on the stack, which is why the list below must give up ownership before it is
    // destroyed.
    CPrimaryUnit length(nullptr, nullptr);
    length.SetName(u"Length");
    QV_CList<CPrimaryUnit*, CPrimaryUnit*, CPrimaryUnit> units(true, 10, RUNTIME_CLASS(CPrimaryUnit));
    // The cast makes the null an element pointer, so the list starts with an empty unit and Length
    // comes second.
    units.AddTail(static_cast<CPrimaryUnit*>(nullptr));
    units.AddTail(&length);
    units.Serialize(ar);
    units.SetOwner(false);
    // The context is a local of this lambda; clearing the document pointer keeps the archive from
    // referring to it after the return.
    ar.m_pDocument = nullptr;
  });
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  file.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

}  // namespace

TEST(VariablesFile, TheWriterLaysADriverOutAsTheLoaderReadsIt) {
  CDemoDriver driver = Driver(42, u"emudrv", u"Line 1");
  // Each field set here has a value of its own, so two fields swapped by the writer would show up
  // in the byte comparison.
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
  // The temporary vector lives to the end of this statement, long enough for the 16 zero bytes to
  // be taken over.
  one.raw(std::vector<BYTE>(16, 0).data(), 16);
  Lay expected;
  // The first object brings its class description along, which takes index 1 in the archive's
  // table. The second refers to it by the class tag 0x8000 | 1 = 0x8001, and then the same record
  // follows in full.
  expected.newClass("CTrb").bytes(one).w(0x8001).bytes(one);
  EXPECT_EQ(stored, expected.get());

  CTrb* pRead = nullptr;
  // Reads only the first of the two records. The object belongs to the caller, hence the delete at
  // the end.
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
  // The project keeps a pointer to this manager, which is destroyed before the project, so the
  // test sets it back to null at its end.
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
  // The twin can live on the stack because a refused driver is not taken over, while pFirst
  // belongs to the manager once added.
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
    // A fresh manager, so that the empty driver table and the missing current id come from this
    // failed load and not from the one before.
    CVarVerw verw(projekt.get());
    EXPECT_FALSE(verw.LoadFile(0));
    EXPECT_EQ(verw.GetTrbCount(), 0);
    EXPECT_EQ(verw.GetCurrentTrbId(), 0xFFFFFFFF);
  }
  ASSERT_TRUE(DeleteFile(DemoSystemFile(demo, u"variables.cmp")));
  CVarVerw verw(projekt.get());
  EXPECT_FALSE(verw.LoadFile(0));
}

// A null entry of any table is skipped with one log line naming the file, and the load goes on;
// a driver of id 0xFFFFFFFF is taken over like any other.
TEST(VariablesFile, EmptyEntriesAreSkippedAndTheLastIdIsADriverLikeAnyOther) {
  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  auto projekt = Made(root, demo);
  const std::string path = root.File(demo, "variables.cmp");
  Bytes header(64);
  // The temporary stream is closed at the end of this statement, before the same file is truncated
  // and written again with these 64 header bytes in front.
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(header.data()), 64);
  WriteDamagedList(path, demo.GetVersion(), header);

  projekt_test::ErrorLogCapture log;
  CVarVerw verw(projekt.get());
  projekt->SetVarVerw(&verw);
  ASSERT_TRUE(verw.LoadFile(0));
  ASSERT_EQ(verw.GetTrbCount(), 2);
  // AddTrb answers the id of the driver added, and 0xFFFFFFFF also stands for a refusal, so a load
  // going by that value alone would lose this driver.
  ASSERT_NE(verw.GetTrb(0xFFFFFFFF), nullptr);
  EXPECT_EQ(verw.GetTrb(0xFFFFFFFF)->GetName(), u"Last");
  EXPECT_EQ(verw.GetTrb(42)->GetName(), u"Line 1");
  ASSERT_NE(verw.GetType(1), nullptr);
  EXPECT_EQ(verw.GetType(2), nullptr);
  ASSERT_NE(verw.GetVariableById(10), nullptr);
  ASSERT_NE(verw.GetVariableById(11), nullptr);
  EXPECT_EQ(verw.GetVariableById(11)->GetName(), u"OnLast");
  ASSERT_EQ(verw.GetUnitMgr().GetPrimaryUnitCount(), 1);
  EXPECT_EQ(verw.GetUnitMgr().GetPrimaryUnitAt(0)->GetName(), u"Length");
  // One null in each of the four tables makes 4: driver 5, type 2, the variable between 10 and 11,
  // and the unit ahead of Length.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"VarVerw: variables.cmp: 4 empty entries skipped"}));
  projekt->SetVarVerw(nullptr);
}

TEST(VariablesFile, ADriverIdOfAllBitsIsAddedAndARefusalToldApart) {
  CVarVerw verw(nullptr);
  auto* pLast = new CTrb(nullptr, u"emudrv", u"Last");
  pLast->SetDriverId(0xFFFFFFFF);
  BOOL bAdded = FALSE;
  EXPECT_EQ(verw.AddTrb(pLast, &bAdded), 0xFFFFFFFF);
  EXPECT_TRUE(bAdded);
  CTrb twin(nullptr, u"emudrv", u"Twin");
  twin.SetDriverId(0xFFFFFFFF);
  // The return value is the same as for the successful call above; only the flag, which was TRUE
  // before this call, tells the refusal apart.
  EXPECT_EQ(verw.AddTrb(&twin, &bAdded), 0xFFFFFFFF);
  EXPECT_FALSE(bAdded);
  EXPECT_EQ(verw.AddTrb(nullptr, &bAdded), 0xFFFFFFFF);
  EXPECT_FALSE(bAdded);
  EXPECT_EQ(verw.GetTrbCount(), 1);
  EXPECT_EQ(verw.GetTrb(0xFFFFFFFF), pLast);
}

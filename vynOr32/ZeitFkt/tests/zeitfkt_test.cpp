// Time functions: their records in "project.cmp" laid out by hand at each version gate, the
// list form with its class tags, damaged lists, and the status message's body.
#include <gtest/gtest.h>

#include "../../Alarme/tests/EintragTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ZeitFkt/ZeitFkt.h"

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

constexpr DWORD kStart = 0x5F000000, kInterval = 7200, kFktNr = 5, kId = 9, kModCount = 3;
constexpr WORD kFlags = ZEITFKT_ACTIVE | ZEITFKT_CYCLED | ZEITFKT_MONDAY;

class ZeitFktRecordTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;

  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
  }

  static void Fill(CZeitFkt& t, CProjekt* pProjekt) {
    t.SetStart(kStart);
    t.SetInterval(kInterval);
    t.GetFunction() = CProjektFunktion(pProjekt, kFktNr, nullptr);
    t.SetFlags(kFlags);
    t.SetName(u"Pump");
    t.SetID(kId);
    t.SetModCount(kModCount);
  }
};

// The record of the filled time function as each gate lays it out.
Bytes Record(WORD wVersion) {
  Lay lay;
  if (wVersion < QV_VERSION_TWO_WORDS)
    lay.w(5);
  else
    lay.w(wVersion).w(5);
  lay.dw(kStart).dw(kInterval);
  if (wVersion >= 6200)
    lay.w(wVersion).w(1).b(0).w(wVersion).w(1).dw(kFktNr);  // own-project link, then its number
  else
    lay.dw(kFktNr);
  lay.w(kFlags).s(u"Pump");
  if (wVersion >= 6500) lay.dw(kId);
  if (wVersion >= 6000) lay.w(wVersion).w(1).dw(kModCount);
  if (wVersion >= 6500) lay.w(0).raw(std::vector<BYTE>(16, 0).data(), 16);  // the equipment group
  return lay;
}

TEST_F(ZeitFktRecordTest, TheRecordGainsTheLinkAtVersion6200TheIdAndGroupAt6500AndThePropertyBlockAt6000) {
  for (WORD wVersion : {5500, 6100, 6200, 6500}) {
    SCOPED_TRACE(wVersion);
    auto p = Projekt(wVersion);
    CZeitFkt t(p.get());
    Fill(t, p.get());
    EXPECT_EQ(StoredFor(p.get(), t), Record(wVersion));

    CZeitFkt read;
    LoadFor(p.get(), read, Record(wVersion));
    EXPECT_EQ(read.GetProjekt(), p.get());
    EXPECT_EQ(read.GetStart(), kStart);
    EXPECT_EQ(read.GetInterval(), kInterval);
    EXPECT_EQ(read.GetFunction().GetFktNr(), kFktNr);
    EXPECT_EQ(read.GetFunction().GetProjekt(), p.get());
    EXPECT_EQ(read.GetFlags(), kFlags);
    EXPECT_EQ(read.GetName(), CString(u"Pump"));
    EXPECT_EQ(read.GetID(), wVersion >= 6500 ? kId : 0u);
    EXPECT_EQ(read.GetModCount(), wVersion >= 6000 ? kModCount : 0u);
    EXPECT_EQ(read.GetNextExecution(), 0u);  // never stored
  }
}

TEST_F(ZeitFktRecordTest, TheListIsACountThenObjectsWithTheClassTagOnceAndEveryCutRaises) {
  auto p = Projekt(6500);
  CZeitFktVerw verw(p.get());
  for (DWORD dwId : {1u, 2u}) {
    auto* pTimeFunction = new CZeitFkt(p.get());
    Fill(*pTimeFunction, p.get());
    pTimeFunction->SetID(dwId);
    verw.Add(pTimeFunction);
  }
  Bytes first = Record(6500), second = Record(6500);
  // The ID comes before the property block (8 bytes) and the equipment group (18 bytes).
  const size_t nIdAt = first.size() - 4 - 8 - 18;
  first[nIdAt] = 1;
  second[nIdAt] = 2;
  const Bytes bytes = Lay().w(2).newClass("CZeitFkt").bytes(first).w(0x8001).bytes(second);
  EXPECT_EQ(StoredFor(p.get(), verw), bytes);

  CZeitFktVerw read(p.get());
  LoadFor(p.get(), read, bytes);
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_TRUE(read.IsLoaded());
  EXPECT_EQ(read.GetAt(0)->GetID(), 1u);
  EXPECT_EQ(read.FindById(2), read.GetAt(1));
  EXPECT_EQ(read.FindByName(u"Pump"), read.GetAt(0));
  EXPECT_EQ(read.FindByName(u"pump"), nullptr);
  EXPECT_EQ(read.GetAt(2), nullptr);
  EXPECT_EQ(read.GetAt(-1), nullptr);
  // Reading schedules: the interval grid from a start long past lies after now.
  EXPECT_GT(read.GetAt(0)->GetNextExecution(), static_cast<DWORD>(time(nullptr)) - 1);

  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    CZeitFktVerw cut(p.get());
    ExpectArchiveException([&] { LoadFor(p.get(), cut, Bytes(bytes.begin(), bytes.begin() + n)); });
    EXPECT_EQ(cut.GetCount(), 0);
  }
  // An object of another class is refused.
  CZeitFktVerw wrong(p.get());
  ExpectArchiveException([&] { LoadFor(p.get(), wrong, Lay().w(1).newClass("CFktBase").bytes(first)); });
  EXPECT_EQ(wrong.GetCount(), 0);
}

TEST_F(ZeitFktRecordTest, ANewProjectsRecordIsAnEmptyListThatTheProjectsLoadReadsBack) {
  const CProjectRecordEntry<CZeitFktVerw>& entry = GetProjektModules().timeFunctions;
  ASSERT_TRUE(entry.IsPresent());
  const Bytes empty = Stored([&](CArchive& ar) { entry.pfnWriteNewRecord(ar); });
  EXPECT_EQ(empty, Bytes({0, 0}));
  auto p = Projekt(6500);
  CZeitFktVerw verw(p.get());
  verw.Add(new CZeitFkt(p.get()));
  Loaded(empty, [&](CArchive& ar) {
    entry.pfnEmpty(verw);
    entry.pfnSerialize(verw, ar);
  });
  EXPECT_EQ(verw.GetCount(), 0);
}

TEST(ZeitFktStatus, TheBodyIsTheIdThenTheNextExecutionAndItsReceiptSetsThatTimeFunction) {
  QV_CZeitFktStatus status(7, 0x01020304);
  const Bytes body = Lay().dw(7).dw(0x01020304);
  EXPECT_EQ(Stored([&](CArchive& ar) { status.Serialize(ar); }), body);

  QvTempFolder temp;
  auto pProjekt = eintrag_test::MacheProjekt<CProjektRT>(temp, 50);
  CZeitFktVerw verw(pProjekt.get());
  auto* pTimeFunction = new CZeitFkt(pProjekt.get());
  pTimeFunction->SetID(7);
  verw.Add(pTimeFunction);
  pProjekt->SetTimeFunctionModule(&verw);

  QV_CZeitFktStatus received;
  Loaded(body, [&](CArchive& ar) { received.Serialize(ar); });
  EXPECT_TRUE(received.Execute(pProjekt.get()));
  EXPECT_EQ(pTimeFunction->GetNextExecution(), 0x01020304u);
  QV_CZeitFktStatus unknown(8, 5);
  EXPECT_FALSE(unknown.Execute(pProjekt.get()));
  EXPECT_EQ(pTimeFunction->GetNextExecution(), 0x01020304u);
  pProjekt->SetTimeFunctionModule(nullptr);
}

}  // namespace

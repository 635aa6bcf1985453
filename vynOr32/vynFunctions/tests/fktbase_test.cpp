// The function base: its record at each version gate, flags, copies, renames and the factory.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

// UTF-16 "Ab" in the archive's wide form.
const Bytes kNameAb = {0xFF, 0xFE, 0xFF, 0x02, 'A', 0, 'b', 0};

class FktBaseTest : public ::testing::Test {
 protected:
  Bytes StoredFor(CProjekt* pProjekt, CFktBase& function) {
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, pProjekt, projekt_test::kGuidA, pProjekt->GetVersion());
      function.Serialize(ar);
    });
  }
  void LoadFor(CProjekt* pProjekt, const Bytes& bytes, CFktBase& function) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, pProjekt, projekt_test::kGuidA, pProjekt->GetVersion());
      function.Serialize(ar);
    });
  }

  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt current = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt v6000 = root.Make("Old", projekt_test::kGuidTextB, 6000);
  projekt_test::ProjektRoot::Projekt v5900 = root.Make("Older", projekt_test::kGuidTextB, 5900);
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace

TEST_F(FktBaseTest, TheRecordCarriesWhatItsVersionTagAllows) {
  const Bytes head = {0x07, 0x00, 0x00, 0x00, 0x09};  // number 7, flags Actual | StandBy
  const Bytes link = Concat({{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x15, 0x00},
                             Bytes{'C', 'S', 'y', 's', 't', 'e', 'm', 'M', 'o', 'd', 'e', 'l', 'G', 'r', 'o', 'u', 'p',
                                   'L', 'i', 'n', 'k'},
                             {0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                              0xEE, 0xF0, 0x01}});
  struct Case {
    const char* name;
    CProjekt* pProjekt;
    Bytes bytes;
    DWORD dwReserve;
    DWORD dwModCount;
    INT_PTR nLinks;
    bool bStoredAlike;  // storing for the project gives the same bytes
  };
  const std::vector<Case> cases = {
      {"6500.4: reserve, property block, links", current.get(),
       Concat({{0x64, 0x19, 0x04, 0x00}, head, kNameAb, {0x44, 0x33, 0x22, 0x11},
               {0x64, 0x19, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00}, link}),
       0x11223344, 3, 1, true},
      {"6000.2: property block, no reserve", v6000.get(),
       Concat({{0x70, 0x17, 0x02, 0x00}, head, kNameAb, {0x70, 0x17, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00}}), 0, 3, 0,
       false},
      {"5900: the bare fields", v5900.get(), Concat({{0x0C, 0x17, 0x04, 0x00}, head, kNameAb}), 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFktBase loaded;
    LoadFor(c.pProjekt, c.bytes, loaded);
    EXPECT_EQ(loaded.GetProjekt(), c.pProjekt);
    EXPECT_EQ(loaded.GetFktNr(), 7u);
    EXPECT_EQ(loaded.GetExecFlags(), FKT_EXEC_ACTUAL | FKT_EXEC_STANDBY);
    EXPECT_EQ(loaded.GetName(), CString(u"Ab"));
    EXPECT_EQ(loaded.GetReserve(), c.dwReserve);
    EXPECT_EQ(loaded.GetModCount(), c.dwModCount);
    EXPECT_EQ(loaded.GetSystemModelGroups().GetCount(), c.nLinks);
    if (c.bStoredAlike) EXPECT_EQ(StoredFor(c.pProjekt, loaded), c.bytes);
    for (size_t cut = 0; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      CFktBase partial;
      ExpectArchiveException([&] { LoadFor(c.pProjekt, Bytes(c.bytes.begin(), c.bytes.begin() + cut), partial); });
    }
  }
}

TEST_F(FktBaseTest, StoringForAnOlderProjectWritesTheReducedRecord) {
  CFktBase function(v6000.get());
  function.SetFktNr(7);
  function.SetName(u"Ab");
  function.SetReserve(5);
  // 6000 with the class's sub-version 4 passes every gate below 6500.
  const Bytes stored = StoredFor(v6000.get(), function);
  EXPECT_EQ(stored, Concat({{0x70, 0x17, 0x04, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01}, kNameAb, {0x05, 0x00, 0x00, 0x00},
                            {0x70, 0x17, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}}));
}

// The project's scripts: "scripts.cmp" laid out by hand at 6500 and before 6200.2, names cut
// to 32 characters, the names of new scripts and the script links' texts.
#include <gtest/gtest.h>

#include <memory>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/vynFunctions/ProjektFunktion.h"
#include "vynor/vynFunctions/Script.h"

namespace {

using archive_bytes::Lay;

class ScriptListTest : public ::testing::Test {
 protected:
  ~ScriptListTest() override { m_pList->ExternalRelease(); }

  void Load(CProjekt* pProjekt, WORD wVersion, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), wVersion);
      m_pList->Serialize(ar);
    });
  }
  template <class T>
  static Bytes RecordOf(CProjekt* pProjekt, WORD wVersion, T& object) {
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), wVersion);
      object.Serialize(ar);
    });
  }

  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CScriptList* m_pList = new CScriptList(plant.get());
};

}  // namespace

TEST_F(ScriptListTest, AScriptAt6500HoldsFunctionLinksAndEquipmentGroups) {
  CProjektFunktion link(plant.get(), 12, nullptr);
  CSystemModelGroupLinkList noGroups;
  const Bytes file = Lay()
                         .w(1)
                         .s(u"Start")
                         .newClass("CScript")
                         .w(6500).w(3)
                         .s(u"Start")
                         .w(1)
                         .newClass("CProjektFunktion")
                         .bytes(RecordOf(plant.get(), 6500, link))
                         .bytes(RecordOf(plant.get(), 6500, noGroups))
                         .w(6500).w(1);
  Load(plant.get(), 6500, file);
  ASSERT_EQ(m_pList->GetCount(), 1);
  CScript* pScript = m_pList->FindScript(u"Start");
  ASSERT_NE(pScript, nullptr);
  EXPECT_EQ(pScript->GetProjekt(), plant.get());
  ASSERT_EQ(pScript->GetLinkCount(), 1);
  EXPECT_EQ(pScript->GetLinkAt(0)->GetFktNr(), 12u);
  EXPECT_EQ(pScript->GetLinkAt(0)->GetStoredGuid(), nullptr);
}

TEST_F(ScriptListTest, BeforeVersion6200Point2TheLinksAreNumbersOfTheOwnProject) {
  const Bytes file = Lay()
                         .w(1)
                         .s(u"Old")
                         .newClass("CScript")
                         .w(6100).w(3)
                         .s(u"Old")
                         .w(2).dw(5).dw(9)
                         .w(6100).w(1);
  Load(plant.get(), 6100, file);
  CScript* pScript = m_pList->FindScript(u"Old");
  ASSERT_NE(pScript, nullptr);
  ASSERT_EQ(pScript->GetLinkCount(), 2);
  EXPECT_EQ(pScript->GetLinkAt(0)->GetFktNr(), 5u);
  EXPECT_EQ(pScript->GetLinkAt(1)->GetFktNr(), 9u);
  EXPECT_EQ(pScript->GetLinkAt(1)->GetLinkedProjekt(), plant.get());
  EXPECT_EQ(pScript->GetLinkAt(2), nullptr);
}

TEST_F(ScriptListTest, ANameLongerThan32IsCutAndALaterScriptOfTheCutNameIsDropped) {
  const std::u16string longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  auto record = [&](const std::u16string& name, DWORD dwFktNr) {
    return Lay().w(6100).w(3).s(name).w(1).dw(dwFktNr).get();
  };
  const Bytes file = Lay()
                         .w(2)
                         .s(longName)
                         .newClass("CScript")
                         .bytes(record(longName, 1))
                         .s(longName + u"X")
                         .w(0x8001)
                         .bytes(record(longName + u"X", 2))
                         .w(6100).w(1);
  projekt_test::ErrorLogCapture log;
  Load(plant.get(), 6100, file);
  ASSERT_EQ(m_pList->GetCount(), 1);
  const CString cut(longName.substr(0, 32).c_str());
  CScript* pScript = m_pList->FindScript(cut);
  ASSERT_NE(pScript, nullptr);
  EXPECT_EQ(pScript->GetName(), cut);
  EXPECT_EQ(pScript->GetLinkAt(0)->GetFktNr(), 1u);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is dropped"), std::string::npos) << lines[0];
}

TEST_F(ScriptListTest, ACutFileRaisesTheArchiveException) {
  const Bytes whole = Lay().w(1).s(u"A").newClass("CScript").w(6100).w(3).s(u"A").w(0).w(6100).w(1);
  for (size_t n = 0; n < whole.size(); ++n) {
    CScriptList* pFresh = new CScriptList(plant.get());
    std::swap(pFresh, m_pList);
    ExpectArchiveException([&] { Load(plant.get(), 6100, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n))); });
    std::swap(pFresh, m_pList);
    pFresh->ExternalRelease();
  }
}

TEST_F(ScriptListTest, ANewScriptTakesTheFirstFreeNumber) {
  m_pList->AddScript(new CScript(plant.get(), u"Script 0"));
  m_pList->AddScript(new CScript(plant.get(), u"Script 2"));
  EXPECT_EQ(m_pList->NewScript()->GetName(), CString(u"Script 1"));
  EXPECT_EQ(m_pList->NewScript()->GetName(), CString(u"Script 3"));
  auto* pTwin = new CScript(plant.get(), u"Script 0");
  EXPECT_FALSE(m_pList->AddScript(pTwin));
  pTwin->ExternalRelease();
  EXPECT_EQ(m_pList->GetCount(), 4);
}

TEST_F(ScriptListTest, AScriptLinkOfTheOwnProjectReadsAsHashAndName) {
  const CProjektScript link(plant.get(), u"S");
  CString text;
  EXPECT_FALSE(link.GetLinkText(text));
  EXPECT_EQ(text, CString(u"#S"));
  EXPECT_EQ(link.GetScript(), nullptr);
  EXPECT_TRUE(link.IsEqual(CProjektScript(plant.get(), u"S")));
  EXPECT_FALSE(link.IsEqual(CProjektScript(plant.get(), u"T")));
}

// Project links of scheduler objects with two loaded projects: their texts, equality, the
// look-up of each kind in the own and in another project, and their record.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/ProjektFPObject.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"

using archive_bytes::Lay;

namespace {

constexpr GUID kGuidA = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01}};

// Plant A holds the group Pumps with the schedule Night, the time model Shifts and the user
// event Start; plant B holds nothing.
class Links : public testing::Test {
 protected:
  void SetUp() override {
    m_a.SetGuidText(u"11223344-5566-7788-99aa-bbccddeef001");
    m_b.SetGuidText(u"11223344-5566-7788-99aa-bbccddeef002");
    m_a.SetScheduler(&m_storageA);
    m_b.SetScheduler(&m_storageB);
    auto* pGroup = new CTechGroup(&m_a);
    pGroup->SetName(u"Pumps");
    ASSERT_TRUE(m_storageA.AddTechGroup(pGroup));
    m_pGroup = pGroup;
    m_pSchedule = new CFahrplan(&m_a, u"Pumps");
    m_pSchedule->SetName(u"Night", FALSE);
    ASSERT_TRUE(pGroup->AddFahrplan(m_pSchedule, CString()));
    m_pModel = new CTimeModel(&m_a, u"Pumps");
    m_pModel->SetName(u"Shifts");
    ASSERT_TRUE(pGroup->AddTimeModel(m_pModel));
    m_pEvent = new CFPUserEvent(&m_a);
    m_pEvent->SetName(u"Start");
    m_storageA.AddUserEvent(m_pEvent);
    Load(m_a);
    Load(m_b);
  }
  void TearDown() override {
    Unload(m_a);
    Unload(m_b);
    m_a.SetScheduler(nullptr);
    m_b.SetScheduler(nullptr);
  }
  static void Load(CProjekt& projekt) {
    if (!IsLoaded(projekt)) CProjektListe::Get().AddProjekt(&projekt);
  }
  static bool IsLoaded(CProjekt& projekt) {
    for (CProjekt* pLoaded : CProjektListe::Get().GetProjekte()) {
      if (pLoaded == &projekt) return true;
    }
    return false;
  }
  static void Unload(CProjekt& projekt) {
    if (IsLoaded(projekt)) CProjektListe::Get().RemoveProjekt(&projekt);
  }

  CProjektRT m_a{u"PlantA", u"\\PlantA\\", FALSE};
  CProjektRT m_b{u"PlantB", u"\\PlantB\\", FALSE};
  CFpmBaseStorage m_storageA{&m_a};
  CFpmBaseStorage m_storageB{&m_b};
  CTechGroup* m_pGroup = nullptr;
  CFahrplan* m_pSchedule = nullptr;
  CTimeModel* m_pModel = nullptr;
  CFPUserEvent* m_pEvent = nullptr;
};

TEST_F(Links, TheTextNamesTheProjectOnlyForAnotherOne) {
  CString text;
  CProjektTechGroup own(&m_a, u"Pumps", &m_a);
  EXPECT_EQ(own.GetStoredGuid(), nullptr);
  own.GetLinkText(text);
  EXPECT_EQ(text, CString(u"#Pumps"));

  CProjektTechGroup other(&m_b, u"Pumps", &kGuidA);
  other.GetLinkText(text);
  EXPECT_EQ(text, CString(u"PlantA##Pumps"));
  Unload(m_a);
  other.GetLinkText(text);
  CString missing;
  missing.LoadString(IDS_PROJEKT_NOT_EXIST);
  EXPECT_EQ(text, missing + u"#Pumps");
  EXPECT_EQ(other.GetLinkedObject(), nullptr);  // the project is not loaded
}

TEST_F(Links, EachKindIsFoundInItsProject) {
  struct Fall {
    std::unique_ptr<CProjektFPObjectBase> pLink;
    CFPMBaseOb* pExpected;
  };
  Fall faelle[] = {
      {std::make_unique<CProjektTechGroup>(&m_a, u"Pumps", &m_a), m_pGroup},
      {std::make_unique<CProjektFahrplan>(&m_a, u"Pumps.Night", &m_a), m_pSchedule},
      {std::make_unique<CProjektTimeModel>(&m_a, u"Pumps.Shifts", &m_a), m_pModel},
      {std::make_unique<CProjektUserEvent>(&m_a, u"Start", &m_a), m_pEvent},
      {std::make_unique<CProjektFahrplan>(&m_b, u"Pumps.Night", &kGuidA), m_pSchedule},
      {std::make_unique<CProjektTimeModel>(&m_b, u"Pumps.Shifts", &m_a), m_pModel},
      {std::make_unique<CProjektFahrplan>(&m_b, u"Pumps.Night", &m_b), nullptr},  // not in B
      {std::make_unique<CProjektFahrplan>(&m_a, u"Pumps", &m_a), nullptr},        // no path
      {std::make_unique<CProjektUserEvent>(&m_a, u"", &m_a), nullptr},
  };
  for (const Fall& fall : faelle) {
    CString text;
    fall.pLink->GetLinkText(text);
    EXPECT_EQ(fall.pLink->GetLinkedObject(), fall.pExpected) << vyn::Utf16ToUtf8(static_cast<LPCWSTR>(text));
    EXPECT_TRUE(fall.pLink->AcceptsObject(nullptr));
  }
}

TEST_F(Links, LinksAreEqualByKindProjectAndName) {
  CProjektFahrplan inA(&m_a, u"Pumps.Night", static_cast<const GUID*>(nullptr));
  CProjektFahrplan fromB(&m_b, u"Pumps.Night", &kGuidA);
  EXPECT_TRUE(inA.IsEqual(fromB));
  EXPECT_TRUE(fromB.IsEqual(inA));
  const GUID ownGuid = m_a.GetGuid();
  CProjektFahrplan withOwnGuid(&m_a, u"Pumps.Night", &ownGuid);
  EXPECT_EQ(withOwnGuid.GetStoredGuid(), nullptr);
  EXPECT_EQ(withOwnGuid.GetLinkedObject(), m_pSchedule);
  CProjektTechGroup group(&m_a, u"Pumps.Night", static_cast<const GUID*>(nullptr));
  EXPECT_FALSE(inA.IsEqual(group));
  CProjektFahrplan otherName(&m_a, u"Pumps.Day", static_cast<const GUID*>(nullptr));
  EXPECT_FALSE(inA.IsEqual(otherName));

  std::unique_ptr<CProjektFPObjectBase> pClone(fromB.Clone());
  ASSERT_NE(pClone, nullptr);
  EXPECT_EQ(pClone->GetRuntimeClass(), RUNTIME_CLASS(CProjektFahrplan));
  EXPECT_TRUE(pClone->IsEqual(fromB));
  CProjektFahrplan assigned;
  assigned = fromB;
  EXPECT_EQ(assigned.GetObjectName(), CString(u"Pumps.Night"));
  EXPECT_EQ(assigned.GetLinkedObject(), m_pSchedule);
}

TEST_F(Links, TheRecordIsTheProjectLinkATagAndTheName) {
  m_a.SetVersion(6500);
  m_b.SetVersion(6500);
  CProjektUserEvent link(&m_b, u"Start", &kGuidA);
  const Bytes bytes = Lay().w(6500).w(1).b(1).raw(&kGuidA, sizeof kGuidA).w(6500).w(1).s(u"Start");
  EXPECT_EQ(Stored([&](CArchive& ar) { link.Serialize(ar); }), bytes);

  const Bytes object = Lay().newClass("CProjektUserEvent").bytes(bytes);
  std::unique_ptr<CObject> pRead;
  Loaded(object, [&](CArchive& ar) {
    QV_CSerialize context(&ar, &m_b, m_b.GetGuid(), 6500);
    pRead.reset(ar.ReadObject(RUNTIME_CLASS(CProjektFPObjectBase)));
  });
  auto* pLink = dynamic_cast<CProjektUserEvent*>(pRead.get());
  ASSERT_NE(pLink, nullptr);
  EXPECT_TRUE(pLink->IsEqual(link));
  EXPECT_EQ(pLink->GetLinkedObject(), m_pEvent);

  // An own-project link carries no GUID.
  CProjektUserEvent own(&m_a, u"Start", &m_a);
  EXPECT_EQ(Stored([&](CArchive& ar) { own.Serialize(ar); }), Bytes(Lay().w(6500).w(1).b(0).w(6500).w(1).s(u"Start")));

  // A project of an old version writes the sub-versions alone and always the GUID.
  m_a.SetVersion(5000);
  EXPECT_EQ(Stored([&](CArchive& ar) { own.Serialize(ar); }),
            Bytes(Lay().w(1).raw(&kGuidA, sizeof kGuidA).w(1).s(u"Start")));
}

}  // namespace

// Connections: the factory's names, advise and unadvise passes at the recording plug-in, the
// invalidation of a variable that loses its last connection, the callbacks of each kind, and a
// connection that deletes itself while it is told about a value, the variables of another
// project and that project's going.
#include <gtest/gtest.h>

#include "VerbindungTesting.h"
#include "qvtools/DrvVariable.h"

using namespace treiber_test;

namespace {

using Ids = std::vector<DWORD>;

class VerbindungTest : public ConnectionTest {
 protected:
  // A second project P2 with its own connection list and a variable Remote (id 50) of its
  // started driver 5; the project is made as the fixture's root makes projects.
  struct OtherProject {
    explicit OtherProject(VerbindungTest& test) {
      CDemoProject other = projekt_test::RTRoot::Demo();
      other.name = u"P2";
      other.directory = u"\\P2\\";
      other.guid = u"11223344-5566-7788-99aa-bbccddeef002";
      projekt = test.root.Make(other);
      verw = std::make_unique<CVarVerw>(projekt.get());
      projekt->SetVarVerw(verw.get());
      liste = new CVerbindungsListe(projekt.get());
      projekt->SetVerbindungsListe(liste);
      auto* pTrb = new CTrb(projekt.get(), u"recdrv", u"Other line");
      pTrb->SetDriverId(5);
      verw->AddTrb(pTrb);
      started = pTrb->StartDriver(CCmdDrv::RUN_STATE_DEFAULT);
      remote = new CVariableRT(projekt.get(), 50, nullptr, 5, 0);
      remote->SetName(u"Remote");
      verw->AddVariable(remote);
    }
    // Its connection list goes first, then the variables.
    void Unload() {
      projekt->SetVerbindungsListe(nullptr);
      delete liste;
      liste = nullptr;
      projekt->SetVarVerw(nullptr);
      verw.reset();
    }
    ~OtherProject() { Unload(); }
    OtherProject(const OtherProject&) = delete;
    OtherProject& operator=(const OtherProject&) = delete;

    projekt_test::RTRoot::ProjektRT projekt;
    std::unique_ptr<CVarVerw> verw;
    CVerbindungsListe* liste = nullptr;
    CVariableRT* remote = nullptr;
    BOOL started = FALSE;
  };
};

}  // namespace

TEST_F(VerbindungTest, TheFactoryNamesKindThreeAfterTheAddressAndFindsNamedOnes) {
  CVerbindung* pFirst = Make(VERB_KIND_GENERAL, nullptr);
  CVerbindung* pSecond = Make(VERB_KIND_GENERAL, nullptr);
  ASSERT_NE(pFirst, pSecond);
  EXPECT_EQ(pFirst->GetName().Left(5), CString(u"VALLG"));
  EXPECT_NE(pFirst->GetName(), pSecond->GetName());
  EXPECT_EQ(Make(VERB_KIND_SCREEN, u"B1"), Make(VERB_KIND_SCREEN, u"B1"));
  EXPECT_NE(Make(VERB_KIND_SCREEN, u"B1"), Make(VERB_KIND_ARCHIVE, u"B1"));
  EXPECT_EQ(liste->FindVerbindung(VERB_KIND_SCREEN, u"B1")->GetKind(), VERB_KIND_SCREEN);

  // The kind-4 connection stays outside the list's entries.
  CVerbindung* pSB = Make(VERB_KIND_SB, u"SB");
  EXPECT_EQ(liste->GetSBVerbindung(), pSB);
  EXPECT_EQ(liste->Find(pSB), nullptr);
  EXPECT_EQ(liste->FindVerbindung(VERB_KIND_SB, u"other"), pSB);
  EXPECT_FALSE(CVerbindung::RemoveVerbindung(liste, VERB_KIND_SB, u"other"));
  EXPECT_EQ(liste->GetSBVerbindung(), nullptr);

  // Kind 3 leaves the list when its owner deletes it; others are removed by kind and name.
  const INT_PTR nCount = liste->GetCount();
  delete pFirst;
  EXPECT_EQ(liste->GetCount(), nCount - 1);
  EXPECT_TRUE(CVerbindung::RemoveVerbindung(liste, VERB_KIND_SCREEN, u"B1"));
  EXPECT_FALSE(CVerbindung::RemoveVerbindung(liste, VERB_KIND_SCREEN, u"B1"));
}

TEST_F(VerbindungTest, AdviseAndUnadvisePassesReachThePlugin) {
  CVariableRT* pA = AddVariable(10);
  CVariableRT* pB = AddVariable(11);
  CVerbindung* pScreen = Make(VERB_KIND_SCREEN, u"B1");
  EXPECT_TRUE(pScreen->AddVariable(pA));
  EXPECT_TRUE(pScreen->AddVariable(pA));  // waits already: still advised once
  EXPECT_TRUE(pScreen->AddVariable(pB));
  EXPECT_FALSE(pScreen->RemoveVariable(pB));  // not advised yet: nothing changes
  ASSERT_TRUE(pScreen->Advise(nullptr, TRUE));
  ASSERT_EQ(plugin.record().advised.size(), 1u);
  Ids advised = plugin.record().advised[0];
  std::sort(advised.begin(), advised.end());
  EXPECT_EQ(advised, (Ids{10, 11}));
  EXPECT_TRUE(pA->HasConnections());
  EXPECT_TRUE(pScreen->HasAdvised());

  // Advised again: nothing is sent.
  EXPECT_TRUE(pScreen->Advise(nullptr, TRUE));
  EXPECT_EQ(plugin.record().advised.size(), 1u);

  // Not for good: the variables wait to be advised, and the next pass restores them.
  Vars one{pA};
  ASSERT_TRUE(pScreen->UnAdvise(&one, FALSE));
  ASSERT_EQ(plugin.record().unadvised.size(), 1u);
  EXPECT_EQ(plugin.record().unadvised[0], (Ids{10}));
  EXPECT_TRUE(pScreen->GetAdviseListe(1)->IsWaitingForAdvise(10));
  liste->AdviseAll(TRUE, FALSE, FALSE);
  ASSERT_EQ(plugin.record().advised.size(), 2u);
  EXPECT_EQ(plugin.record().advised[1], (Ids{10}));

  // For good: nothing waits afterwards.
  ASSERT_TRUE(pScreen->UnAdvise(nullptr, TRUE));
  EXPECT_FALSE(pScreen->HasAdvised());
  EXPECT_FALSE(pScreen->GetAdviseListe(1)->IsWaitingForAdvise(10));
  liste->AdviseAll(TRUE, FALSE, FALSE);
  EXPECT_EQ(plugin.record().advised.size(), 2u);
}

// A connection unadvising all its variables sends the ids in the order a second connection of
// the same variables sends them when it is given the whole list, and the variables waiting
// again are advised in the same order; twice, so that the second pass starts from the table
// the first one left.
TEST_F(VerbindungTest, AWholeListUnadviseSendsTheOrderOfTheListGivenInFull) {
  CVarRTArray all;
  // Hashes far beyond the tables, two ids to each.
  for (DWORD n = 2; n < 702; ++n) all.Add(AddVariable(n / 2 * 7919 % 65521 * 16 + n % 2));
  CVerbindung* pWhole = Make(VERB_KIND_GENERAL, u"WHOLE");
  CVerbindung* pGiven = Make(VERB_KIND_GENERAL, u"GIVEN");
  ASSERT_TRUE(pWhole->Advise(&all, TRUE));
  ASSERT_TRUE(pGiven->Advise(&all, TRUE));
  for (const BOOL bFinal : {FALSE, TRUE}) {
    const std::size_t nSent = plugin.record().unadvised.size();
    CVarRTArray advised;
    pGiven->CollectAdvisedArrays(advised, nullptr);
    ASSERT_EQ(advised.GetSize(), all.GetSize());
    ASSERT_TRUE(pWhole->UnAdvise(nullptr, bFinal));
    ASSERT_TRUE(pGiven->UnAdvise(&advised, bFinal));
    ASSERT_EQ(plugin.record().unadvised.size(), nSent + 2);
    EXPECT_EQ(plugin.record().unadvised[nSent].size(), static_cast<std::size_t>(all.GetSize()));
    EXPECT_EQ(plugin.record().unadvised[nSent], plugin.record().unadvised[nSent + 1]) << bFinal;
    EXPECT_FALSE(pWhole->HasAdvised());
    if (bFinal) break;
    const std::size_t nAdvised = plugin.record().advised.size();
    ASSERT_TRUE(pWhole->Advise(nullptr, TRUE));
    ASSERT_TRUE(pGiven->Advise(nullptr, TRUE));
    ASSERT_EQ(plugin.record().advised.size(), nAdvised + 2);
    EXPECT_EQ(plugin.record().advised[nAdvised], plugin.record().advised[nAdvised + 1]);
  }
  EXPECT_FALSE(all.GetAt(0)->HasConnections());
}

TEST_F(VerbindungTest, KindFiveAndDriversServedInsideSendNoCommand) {
  CTrb* pSystem = AddDriver(2, u"SYSDRV", u"System");
  ASSERT_TRUE(pSystem->IsSystemDriver());
  CVariableRT* pA = AddVariable(10);
  CVariableRT* pSys = AddVariable(20, 2);
  CVerbindung* pSet = Make(VERB_KIND_SETVALUE, u"RECIPE");
  Vars both{pA, pSys};
  EXPECT_TRUE(pSet->Advise(&both, TRUE));
  EXPECT_TRUE(pSet->HasAdvised());
  EXPECT_TRUE(pSet->UnAdvise(nullptr, TRUE));
  CVerbindung* pGeneral = Make(VERB_KIND_GENERAL, u"T");
  Vars sys{pSys};
  EXPECT_TRUE(pGeneral->Advise(&sys, TRUE));
  EXPECT_TRUE(pGeneral->UnAdvise(nullptr, TRUE));
  EXPECT_TRUE(plugin.record().advised.empty());
  EXPECT_TRUE(plugin.record().unadvised.empty());
  // A variable of a driver the manager does not know is refused.
  CVariableRT* pOrphan = AddVariable(30, 99);
  EXPECT_FALSE(pGeneral->AddVariable(pOrphan));
  EXPECT_FALSE(pGeneral->AddVariable(nullptr));
}

TEST_F(VerbindungTest, TheLastConnectionInvalidatesAVariableUnlessKindZeroOrAdvisedForGood) {
  struct Case {
    const char* name;
    BYTE kind;
    BOOL bForGood;
    BOOL bInvalidated;
  } cases[] = {
      {"screen", VERB_KIND_SCREEN, FALSE, TRUE},
      {"general", VERB_KIND_GENERAL, FALSE, TRUE},
      {"system", VERB_KIND_SYSTEM, FALSE, FALSE},
      {"advised for good", VERB_KIND_SCREEN, TRUE, FALSE},
  };
  DWORD dwId = 100;
  for (const Case& c : cases) {
    CVariableRT* pVariable = AddVariable(++dwId);
    pVariable->SetAdvised(c.bForGood);
    CVerbindung* pVerbindung = Make(c.kind, u"X");
    CVerbindung* pOther = Make(VERB_KIND_ARCHIVE, u"Other");
    Vars one{pVariable};
    ASSERT_TRUE(pVerbindung->Advise(&one, TRUE)) << c.name;
    ASSERT_TRUE(pOther->Advise(&one, TRUE)) << c.name;
    std::unique_ptr<SL> pValues = List({Value(dwId, 5.0, 1234)});
    liste->DeliverValues(pValues.get(), TRUE);
    pVariable->SetBlinking(TRUE);
    pVariable->SetRemaBlink(TRUE);

    // The connection under test still holds it: nothing changes.
    ASSERT_TRUE(pOther->UnAdvise(nullptr, TRUE)) << c.name;
    EXPECT_EQ(pVariable->GetStoredValue().GetTimeSek(), 1234u) << c.name;
    // Its last connection goes.
    ASSERT_TRUE(pVerbindung->UnAdvise(nullptr, TRUE)) << c.name;
    EXPECT_EQ(pVariable->GetStoredValue().GetTimeSek() == 0, c.bInvalidated != 0) << c.name;
    EXPECT_EQ(pVariable->IsBlinking() == 0, c.bInvalidated != 0) << c.name;
    EXPECT_EQ(pVariable->GetRemaBlink() == 0, c.bInvalidated != 0) << c.name;
    EXPECT_EQ(pVariable->HasConnections() == 0, c.bInvalidated != 0) << c.name;
    CVerbindung::RemoveVerbindung(liste, c.kind, u"X");
    CVerbindung::RemoveVerbindung(liste, VERB_KIND_ARCHIVE, u"Other");
  }
}

TEST_F(VerbindungTest, EachKindHearsOfNewValuesAsItShould) {
  CVariableRT* pVariable = AddVariable(10);
  W plain;
  plain.SetTimeSek(5);
  W pokeAck(plain);
  pokeAck.SetStatus(QV_STATUS_POKE_ACK);
  struct Case {
    BYTE kind;
    size_t nPlain, nPokeAck, nEnd;
  } cases[] = {
      {VERB_KIND_SYSTEM, 1, 0, 0},     {VERB_KIND_SCREEN, 0, 0, 0},     {VERB_KIND_ARCHIVE, 1, 0, 0},
      {VERB_KIND_GENERAL, 1, 0, 0},    {VERB_KIND_SB, 1, 1, 1},         {VERB_KIND_SETVALUE, 1, 1, 0},
      {VERB_KIND_NET_FLAG, 1, 0, 0},   {VERB_KIND_AUTOMATION, 1, 1, 1}, {9, 1, 1, 1},
  };
  for (const Case& c : cases) {
    Heard heard;
    CVerbindung verbindung(nullptr, c.kind, u"K", heard.Context(), &Heard::Callback, nullptr);
    pVariable->SetValueW(&plain);
    verbindung.OnNewValue(pVariable);
    EXPECT_EQ(heard.variables.size(), c.nPlain) << int(c.kind);
    pVariable->SetValueW(&pokeAck);
    verbindung.OnNewValue(pVariable);
    EXPECT_EQ(heard.variables.size(), c.nPlain + c.nPokeAck) << int(c.kind);
    verbindung.OnNewValue(nullptr);
    EXPECT_EQ(heard.variables.size(), c.nPlain + c.nPokeAck + c.nEnd) << int(c.kind);
  }
}

namespace {

// A connection that deletes itself the first time it hears of a value.
struct SelfDeleting {
  CVerbindung* pVerbindung = nullptr;
  int nHeard = 0;
  static void Callback(DWORD_PTR dwContext, CVariableRT* pVariable) {
    auto* pThis = reinterpret_cast<SelfDeleting*>(dwContext);
    if (pVariable == nullptr) return;
    ++pThis->nHeard;
    delete pThis->pVerbindung;
    pThis->pVerbindung = nullptr;
  }
};

}  // namespace

TEST_F(VerbindungTest, AConnectionDeletedInItsCallbackLeavesTheOthersTold) {
  CVariableRT* pVariable = AddVariable(10);
  Vars one{pVariable};
  SelfDeleting self;
  self.pVerbindung =
      new CVerbindung(projekt.get(), reinterpret_cast<DWORD_PTR>(&self), &SelfDeleting::Callback, nullptr);
  Heard heard;
  CVerbindung* pOther = Make(VERB_KIND_GENERAL, u"Other", &heard);
  ASSERT_TRUE(self.pVerbindung->Advise(&one, TRUE));
  ASSERT_TRUE(pOther->Advise(&one, TRUE));
  heard.variables.clear();

  std::unique_ptr<SL> pValues = List({Value(10, 1.0)});
  EXPECT_TRUE(liste->DeliverValues(pValues.get(), TRUE));
  EXPECT_EQ(self.nHeard, 1);
  EXPECT_EQ(self.pVerbindung, nullptr);
  EXPECT_EQ(heard.variables, (std::vector<CVariableRT*>{pVariable}));
  // The blanked entry is purged once the variable is no longer in use.
  EXPECT_FALSE(pVariable->IsPurgePending());
  EXPECT_EQ(pVariable->GetAdviseList()->GetCount(), 1);
  EXPECT_EQ(pVariable->GetAdviseList()->GetHead(), pOther);
}

namespace {

// A screen-kind connection of a class of its own, which hears of values in its own way.
class HearingScreen : public CVerbindung {
 public:
  HearingScreen(CProjektRT* pProjekt, std::vector<CVariableRT*>& heard)
      : CVerbindung(pProjekt, VERB_KIND_SCREEN, u"Own", 0, nullptr, nullptr), m_heard(heard) {}
  BOOL OnNewValue(CVariableRT* pVariable) override {
    m_heard.push_back(pVariable);
    return TRUE;
  }

 private:
  std::vector<CVariableRT*>& m_heard;
};

}  // namespace

TEST_F(VerbindungTest, EveryConnectionButAPlainScreensHearsOfEachValueInTheOrderOfTheVariablesList) {
  CVariableRT* pFirst = AddVariable(10);
  CVariableRT* pSecond = AddVariable(11);
  Vars both{pFirst, pSecond};
  std::vector<CVariableRT*> heard;
  Heard general;
  CVerbindung* pScreen = Make(VERB_KIND_SCREEN, u"B1");
  auto* pOwn = new HearingScreen(projekt.get(), heard);
  CVerbindung* pGeneral = Make(VERB_KIND_GENERAL, u"G", &general);
  CVerbindung* pLastScreen = Make(VERB_KIND_SCREEN, u"B2");
  for (CVerbindung* pVerbindung : {pScreen, static_cast<CVerbindung*>(pOwn), pGeneral, pLastScreen})
    ASSERT_TRUE(pVerbindung->Advise(&both, TRUE));
  general.variables.clear();
  heard.clear();

  std::unique_ptr<SL> pValues = List({Value(11, 1.0), Value(10, 2.0), Value(11, 3.0)});
  EXPECT_TRUE(liste->DeliverValues(pValues.get(), TRUE));
  // The own class is told as its OnNewValue asks, of the end of the list too; a plain screen's
  // connection is never told.
  EXPECT_EQ(heard, (std::vector<CVariableRT*>{pSecond, pFirst, pSecond, nullptr}));
  EXPECT_EQ(general.variables, (std::vector<CVariableRT*>{pSecond, pFirst, pSecond}));
  EXPECT_EQ(pFirst->GetUsageCounter().GetCount(), 0);
  EXPECT_EQ(pSecond->GetUsageCounter().GetCount(), 0);
}

TEST_F(VerbindungTest, ConnectingAtTheStartUsesTheAlarmGroupsAndTheFlagOneConnection) {
  CVariableRT* pPlain = AddVariable(10);
  CVariableRT* pForGood = AddVariable(11);
  pForGood->SetAdvised(TRUE);
  CVariableRT* pNet = AddVariable(12);
  pNet->SetRunFlag(VARRT_NET_ADVISED, TRUE);
  CVerbindung* pSystem = CVerbindung::CreateVerbindung(liste, VERB_KIND_SYSTEM, u"", 0, nullptr, nullptr);
  ASSERT_NE(pSystem, nullptr);
  for (CVariableRT* p : {pPlain, pForGood, pNet}) liste->ConnectVariable(p, pSystem);
  EXPECT_TRUE(pSystem->GetAdviseListe(1)->IsWaitingForAdvise(11));
  EXPECT_FALSE(pSystem->GetAdviseListe(1)->IsWaitingForAdvise(10));
  EXPECT_TRUE(pForGood->HasConnections());
  CVerbindung* pNetFlag = liste->FindVerbindung(VERB_KIND_NET_FLAG, u"");
  ASSERT_NE(pNetFlag, nullptr);
  EXPECT_TRUE(pNetFlag->GetAdviseListe(1)->IsWaitingForAdvise(12));
  // Kind 6 is left out of the advise pass while the project's network flag is clear.
  liste->AdviseAll(TRUE, FALSE, TRUE);
  ASSERT_EQ(plugin.record().advised.size(), 1u);
  EXPECT_EQ(plugin.record().advised[0], (Ids{11}));
}

TEST_F(VerbindungTest, AReplacedVariableKeepsItsPlaceInEveryConnection) {
  CVariableRT* pOld = AddVariable(10);
  CVerbindung* pScreen = Make(VERB_KIND_SCREEN, u"B1");
  Vars one{pOld};
  ASSERT_TRUE(pScreen->Advise(&one, TRUE));
  auto pNew = std::make_unique<CVariableRT>(projekt.get(), 10, nullptr, 1, 0);
  liste->ReplaceVariableAll(pOld, pNew.get(), TRUE);
  CVariableRT* pFound = nullptr;
  ASSERT_TRUE(pScreen->GetAdviseListe(1)->Lookup(10, pFound));
  EXPECT_EQ(pFound, pNew.get());
  EXPECT_EQ(plugin.record().unadvised.size(), 0u);
  // A removed variable is unadvised at its driver.
  liste->ReplaceVariableAll(pNew.get(), nullptr, TRUE);
  EXPECT_FALSE(pScreen->GetAdviseListe(1)->IsAdvised(10));
  ASSERT_EQ(plugin.record().unadvised.size(), 1u);
  EXPECT_EQ(plugin.record().unadvised[0], (Ids{10}));
}

TEST_F(VerbindungTest, AVariableOfAnotherProjectIsAdvisedThereByAServingConnection) {
  OtherProject other(*this);
  ASSERT_TRUE(other.started);
  const auto& otherProjekt = other.projekt;
  CVariableRT* pRemote = other.remote;
  CVerbindungsListe* pOtherListe = other.liste;

  CVerbindung* pScreen = Make(VERB_KIND_SCREEN, u"B1");
  Vars one{pRemote};
  ASSERT_TRUE(pScreen->Advise(&one, TRUE));
  CVerbindung* pServing = otherProjekt->FindProjectConnection(pScreen);
  ASSERT_NE(pServing, nullptr);
  EXPECT_EQ(pServing->GetName(), CString(u"P1#B1"));
  EXPECT_EQ(pServing->GetKind(), VERB_KIND_SCREEN);
  EXPECT_EQ(pServing->GetSourceProjekt(), projekt.get());
  ASSERT_EQ(plugin.record().advised.size(), 1u);
  EXPECT_EQ(plugin.record().advised[0], (Ids{50}));
  EXPECT_TRUE(pScreen->HasAdvised());
  EXPECT_EQ(pScreen->GetAdviseListe(5), nullptr);  // nothing of the other project's drivers here

  // For good: released there, and the serving connection goes once it holds nothing.
  ASSERT_TRUE(pScreen->UnAdvise(nullptr, TRUE));
  EXPECT_EQ(otherProjekt->FindProjectConnection(pScreen), nullptr);
  EXPECT_EQ(pOtherListe->FindVerbindung(VERB_KIND_SCREEN, u"P1#B1"), nullptr);
  ASSERT_EQ(plugin.record().unadvised.size(), 1u);
  EXPECT_EQ(plugin.record().unadvised[0], (Ids{50}));
  EXPECT_FALSE(pScreen->HasAdvised());

  CVerbindung::RemoveVerbindung(liste, VERB_KIND_SCREEN, u"B1");
}

// A project that goes while a connection of this one holds its variables: the connection
// forgets it without calling it, and its own end does not reach the gone project either.
TEST_F(VerbindungTest, AConnectionForgetsAProjectThatGoesWithoutCallingIt) {
  auto other = std::make_unique<OtherProject>(*this);
  ASSERT_TRUE(other->started);
  CVerbindung* pScreen = Make(VERB_KIND_SCREEN, u"B2");
  Vars one{other->remote};
  ASSERT_TRUE(pScreen->Advise(&one, TRUE));
  ASSERT_TRUE(pScreen->HasAdvised());
  CProjektRT* pGone = other->projekt.get();
  other->Unload();
  pScreen->ForgetOtherProjekt(pGone);
  pScreen->ForgetOtherProjekt(pGone);  // once is enough
  other.reset();
  EXPECT_FALSE(pScreen->HasAdvised());
  EXPECT_TRUE(pScreen->Advise(nullptr, TRUE));
  EXPECT_TRUE(CVerbindung::RemoveVerbindung(liste, VERB_KIND_SCREEN, u"B2"));
}

TEST_F(VerbindungTest, TheDriversDescriptionCarriesElementCountKdaAndNormalStates) {
  struct Case {
    DWORD dwFlags;
    DWORD dwElements;
    bool bKda;
    BYTE byNormal;
  } cases[] = {
      {0, 1, false, 0},
      {VARPAR_IS_KDA_ACTIV, 4, true, 0},
      {VARPAR_NORMAL_STATE, 1, false, 1},
      {VARPAR_NORMAL_STATE_ACTIVE, 1, false, 2},
      {VARPAR_NORMAL_STATE | VARPAR_NORMAL_STATE_ACTIVE | VARPAR_IS_KDA_ACTIV, 16, true, 3},
  };
  DWORD dwId = 200;
  for (const Case& c : cases) {
    CVariableRT* pVariable = AddVariable(++dwId);
    for (DWORD dwBit : {VARPAR_IS_KDA_ACTIV, VARPAR_NORMAL_STATE, VARPAR_NORMAL_STATE_ACTIVE})
      pVariable->SetFlag(dwBit, (c.dwFlags & dwBit) != 0);
    pVariable->SetArraySizeOld(c.dwElements);
    std::unique_ptr<CDrvVariable> pDescription(driver->MakeDrvVariable(*pVariable));
    EXPECT_EQ(pDescription->GetPvID(), dwId);
    EXPECT_EQ(pDescription->GetArrSize(), c.dwElements);
    EXPECT_EQ(pDescription->GetKdaAktiv(), c.bKda);
    EXPECT_EQ(pDescription->GetNormalZustand(), c.byNormal);
  }
}

TEST_F(VerbindungTest, TheSetValueLevelGoesToTheExternalDriversAsAGenericCommand) {
  AddDriver(2, u"SYSDRV", u"System");  // served inside: no command
  EXPECT_TRUE(CVerbindung::SetSollwertebene(projekt.get(), TRUE));
  EXPECT_TRUE(CVerbindung::SetSollwertebene(projekt.get(), FALSE));
  EXPECT_EQ(plugin.record().codes, (Codes{CCmdDrv::CMD_GENERIC, CCmdDrv::CMD_GENERIC}));
}

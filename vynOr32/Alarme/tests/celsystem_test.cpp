// System events: their record with and without version tag, and posting from the main thread
// and from workers into the event module's list.
#include <gtest/gtest.h>

#include <thread>

#include "EintragTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/AppTexts.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

using namespace eintrag_test;

namespace {

class CelSystemTest : public testing::Test {
 protected:
  std::unique_ptr<CProjektRT> Projekt(int nMinor) { return MacheProjekt<CProjektRT>(m_temp, nMinor); }
  // A project of the version 5.50.
  std::unique_ptr<CProjektRT> Projekt550() {
    // The version is laid by hand as 5 and 50, which CheckVersion has to turn into 5500.
    m_temp.write("P1/RT/FILES/vynor/system/project.ini",
                 "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\nVERSION1=5\r\nVERSION2=50\r\nSP=0\r\n");
    auto pProjekt = std::make_unique<CProjektRT>(u"P1", u"\\P1\\", FALSE);
    BOOL bOut = FALSE;
    EXPECT_TRUE(pProjekt->CheckVersion(FALSE, bOut));
    return pProjekt;
  }

  static void Fill(CCelSystem& ereignis) {
    // Fixed values replace the time, user and computer that the constructor fills in, so that the
    // stored bytes can be compared. The status has a bit above the lower 32, so storing it in four
    // bytes would show.
    ereignis.m_dwZeit = 0x5F000000;
    ereignis.m_wMs = 250;
    ereignis.m_qwStatus = 0x100000005ull;
    ereignis.m_dWert = 12.5;
    ereignis.m_strText = u"@Go";
    ereignis.m_strUser = u"Max";
    ereignis.m_strComputer = u"PC";
    ereignis.m_wGruppe = 3;
    ereignis.m_wKlasse = 4;
  }
  static Bytes Felder(DWORD dwVariable) {
    Laid laid;
    // The fields lie in little-endian order without padding; 0x4029000000000000 is 12.5 as an IEEE
    // double.
    laid.Le(0x5F000000, 4).Le(250, 2).Le(0x100000005ull, 8).Le(0x4029000000000000ull, 8);
    for (const std::u16string& text : {std::u16string(u"@Go"), std::u16string(u"Max"), std::u16string(u"PC")}) {
      // A Unicode string in an MFC archive starts with FF FE FF and a length in characters. "@Go"
      // is FF FE FF 03 followed by six bytes. The single length byte is enough for short texts
      // like these.
      laid.Le(0xFF, 1).Le(0xFFFE, 2).Le(text.size(), 1).Wide(text, text.size());
    }
    // The variable is stored by its id, not by name, so the reader has to look it up in its own
    // project.
    laid.Le(dwVariable, 4).Le(3, 2).Le(4, 2);
    return laid.bytes();
  }
  static Bytes Store(CProjektRT& projekt, CCelSystem& ereignis) {
    return Stored([&](CArchive& ar) {
      // The context has to exist before Serialize runs and live until it returns: the record takes
      // its project and version from it, not from the archive's bytes alone.
      QV_CSerialize context(&ar, &projekt, projekt.GetGuid(), projekt.GetVersion());
      ereignis.Serialize(ar);
    });
  }
  static void Load(CProjektRT& projekt, CCelSystem& ereignis, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, &projekt, projekt.GetGuid(), projekt.GetVersion());
      ereignis.Serialize(ar);
    });
  }

  QvTempFolder m_temp;
};

}  // namespace

TEST_F(CelSystemTest, TheRecordHasADwordTagFrom6000AndNoneBelow) {
  struct Fall {
    int nMinor;
    Bytes kopf;
  };
  // The number n makes version 6000 + 10 * n, so 50 gives 6500 and 0 gives exactly 6000, the
  // lowest version with a tag. The -1 selects the 5.50 project, whose record starts directly with
  // the time.
  const Fall faelle[] = {{50, Laid().Le(6500, 4).Le(1, 2).bytes()}, {0, Laid().Le(6000, 4).Le(1, 2).bytes()},
                         {-1, {}}};
  for (const Fall& fall : faelle) {
    auto projekt = fall.nMinor >= 0 ? Projekt(fall.nMinor) : Projekt550();
    ASSERT_EQ(projekt->GetVersion(), fall.nMinor >= 0 ? 6000 + 10 * fall.nMinor : 5500);
    CVarVerw verw(projekt.get());
    // Without the variable list on the project, id 7 could not be turned back into pVariable when
    // the record is loaded.
    projekt->SetVarVerw(&verw);
    auto* pVariable = new CVariableRT(projekt.get(), 7, nullptr, 0, 0);
    verw.AddVariable(pVariable);

    CCelSystem ereignis(projekt.get(), u"x", pVariable, nullptr);
    Fill(ereignis);
    Bytes erwartet = fall.kopf;
    const Bytes felder = Felder(7);
    erwartet.insert(erwartet.end(), felder.begin(), felder.end());
    EXPECT_EQ(Store(*projekt, ereignis), erwartet) << fall.nMinor;

    // The event starts without a project and receives it from the context while loading.
    CCelSystem gelesen;
    Load(*projekt, gelesen, erwartet);
    EXPECT_EQ(gelesen.GetProjekt(), projekt.get());
    EXPECT_EQ(gelesen.GetVariable(), pVariable);
    EXPECT_EQ(gelesen.m_dwZeit, 0x5F000000u);
    EXPECT_EQ(gelesen.m_wMs, 250);
    EXPECT_EQ(gelesen.m_qwStatus, 0x100000005ull);
    EXPECT_EQ(gelesen.m_dWert, 12.5);
    EXPECT_EQ(gelesen.m_strText, CString(u"@Go"));
    EXPECT_EQ(gelesen.m_strUser, CString(u"Max"));
    EXPECT_EQ(gelesen.m_strComputer, CString(u"PC"));
    EXPECT_EQ(gelesen.m_wGruppe, 3);
    EXPECT_EQ(gelesen.m_wKlasse, 4);

    // A variable the receiving project does not hold: the event arrives without one.
    Bytes fremd = fall.kopf;
    const Bytes felderFremd = Felder(99);
    fremd.insert(fremd.end(), felderFremd.begin(), felderFremd.end());
    // The same object is loaded again and still points to variable 7, so the null shows that an
    // unknown id overwrites the earlier variable.
    Load(*projekt, gelesen, fremd);
    EXPECT_EQ(gelesen.GetVariable(), nullptr);
    // The list is local to this pass of the loop and is destroyed before the project, so the
    // project must let go of it first.
    projekt->SetVarVerw(nullptr);
  }
}

TEST_F(CelSystemTest, TheTextConstructorsFillTimeUserAndComputer) {
  auto projekt = Projekt(50);
  // Taken before the event is made, this is the lower bound for its time; the 60 seconds allowed
  // above it leave room for a slow run.
  const DWORD dwVorher = static_cast<DWORD>(time(nullptr));
  CCelSystem ereignis(projekt.get(), IDS_SYSTEM_STARTED, nullptr, u"Max");
  EXPECT_EQ(ereignis.m_strText, CString(u"@System was started"));
  // The given user; without one and without a user list the system's user.
  EXPECT_EQ(ereignis.m_strUser, CString(u"Max"));
  // The user is left out here, and this project has no user list either, so the fallback name is
  // used.
  EXPECT_EQ(CCelSystem(projekt.get(), u"t", nullptr, nullptr).m_strUser, CString(u"SYSTEM"));
  EXPECT_FALSE(ereignis.m_strComputer.IsEmpty());
  EXPECT_GE(ereignis.m_dwZeit, dwVorher);
  EXPECT_LE(ereignis.m_dwZeit, dwVorher + 60);
  EXPECT_EQ(ereignis.m_qwStatus, 0u);
  CCelSystem kopie(ereignis);
  EXPECT_EQ(kopie.m_strText, ereignis.m_strText);
  EXPECT_EQ(kopie.GetProjekt(), projekt.get());
}

namespace {

class CelSystemPostTest : public CelSystemTest {
 protected:
  void SetUp() override {
    m_cel.m_bAktiv = 1;
    // The event list is read through GetListe() in every test of this class, so the module is
    // prepared before the project learns of it.
    m_cel.LadeRingDatei();
    m_projekt->SetAlarmModules(nullptr, &m_cel);
  }
  // Members are destroyed in reverse order, m_cel before m_projekt, so the project must drop its
  // pointer to the module first.
  void TearDown() override { m_projekt->SetAlarmModules(nullptr, nullptr); }

  std::vector<CString> Texte() const {
    std::vector<CString> texte;
    for (POSITION pos = m_cel.GetListe()->GetHeadPosition(); pos != nullptr;) {
      // GetNext already moves pos on, so skipping an entry of another type cannot stall the loop.
      auto* pCel = dynamic_cast<CCel*>(m_cel.GetListe()->GetNext(pos));
      if (pCel == nullptr) continue;
      EXPECT_EQ(pCel->GetZustand(), 16);
      EXPECT_EQ(pCel->m_byArt, 16);
      texte.push_back(pCel->m_strText);
    }
    return texte;
  }
  void PostVonArbeiter(LPCTSTR pszText, BOOL bNetz) {
    // The event is built on the calling thread; only Post runs on the worker, since the posting
    // thread decides whether an event is entered or parked.
    CCelSystem ereignis(m_projekt.get(), pszText, nullptr, nullptr);
    BOOL bErgebnis = FALSE;
    std::thread arbeiter([&] { bErgebnis = ereignis.Post(bNetz, FALSE); });
    // Joining first makes the result readable without a lock and fixes the order in which
    // successive workers park their events.
    arbeiter.join();
    EXPECT_TRUE(bErgebnis);
  }

  CWinApp m_app{u"celsystem"};  // its thread is the main thread
  std::unique_ptr<CProjektRT> m_projekt = Projekt(50);
  // The declaration order counts: the project must exist before the module is built with its
  // pointer.
  CDlgCel m_cel{m_projekt.get()};
};

}  // namespace

TEST_F(CelSystemPostTest, TheMainThreadEntersAtOnceAndWorkersParkTheirEventsInOrder) {
  CCelSystem erstes(m_projekt.get(), u"main", nullptr, nullptr);
  erstes.m_wGruppe = 2;
  EXPECT_TRUE(erstes.Post(FALSE, FALSE));
  EXPECT_EQ(Texte(), (std::vector<CString>{u"main"}));
  // The event entry takes the event's fields.
  const auto& eintrag = static_cast<const CCel&>(*m_cel.GetListe()->GetHead());
  EXPECT_EQ(eintrag.m_wGruppe, 2);
  EXPECT_EQ(eintrag.GetZeitSek(), erstes.m_dwZeit);
  EXPECT_EQ(CString(eintrag.m_szUser), CString(CEL_SYSTEM_USER));
  EXPECT_EQ(CString(eintrag.m_szComputer), erstes.m_strComputer);

  PostVonArbeiter(u"w1", TRUE);
  PostVonArbeiter(u"w2", FALSE);
  // Both posts returned TRUE, yet the list still holds just "main": success means that the event
  // was accepted, not that it is already entered.
  EXPECT_EQ(Texte().size(), 1u);

  // The next post from the main thread enters the parked events first.
  CCelSystem zweites(m_projekt.get(), u"main2", nullptr, nullptr);
  EXPECT_TRUE(zweites.Post(FALSE, FALSE));
  // The parked events go in ahead of "main2" and in the order they were posted, so the list keeps
  // the sequence across threads.
  EXPECT_EQ(Texte(), (std::vector<CString>{u"main", u"w1", u"w2", u"main2"}));

  // The timer drains them as well.
  PostVonArbeiter(u"w3", FALSE);
  // No further event is posted here; the call alone moves "w3" into the list.
  CCelSystem::PostPending(*m_projekt);
  EXPECT_EQ(Texte().back(), CString(u"w3"));
}

TEST_F(CelSystemPostTest, ASwitchedOffModuleDropsEventsAndAMissingListRefusesThem) {
  m_cel.m_bAktiv = 0;
  CCelSystem ereignis(m_projekt.get(), u"x", nullptr, nullptr);
  // A module that is switched off swallows the event and still reports success, whereas a project
  // without a module, or an event without a project, gives FALSE.
  EXPECT_TRUE(ereignis.Post(FALSE, FALSE));
  EXPECT_TRUE(Texte().empty());

  m_projekt->SetAlarmModules(nullptr, nullptr);
  EXPECT_FALSE(ereignis.Post(FALSE, FALSE));
  CCelSystem ohneProjekt;
  EXPECT_FALSE(ohneProjekt.Post(FALSE, FALSE));
}

// The alarm module's operator operations: acknowledging and deleting lists of alarms (the
// operating switch, the user's rights, what may be deleted), the acknowledgement event.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GrenzwertTesting.h"
#include "qvtools/QV_Host.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using namespace eintrag_test;

namespace {

constexpr char kBenutzerDatei[] = "P1/RT/FILES/vynor/system/password.cmp";

class AlarmModulBedienung : public GrenzwertTest {
 protected:
  void TearDown() override {
    GetInterlockSwitch() = 1;
    GrenzwertTest::TearDown();
  }
  // A new alarm of the variable's lower limit, held by the test.
  CAlarm* Kommt(DWORD dwSek) {
    Deliver(0.5, dwSek);
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0));
    CAlarm* pAlarm = LetzterAlarm();
    pAlarm->ExternalAddRef();
    return pAlarm;
  }
  // The list of one alarm that an operation is given.
  const CEintragVerweise& Liste(CAlarm* pAlarm) {
    m_liste.RemoveAll();
    m_liste.AddTail(pAlarm);
    return m_liste;
  }
  void BenutzerDatei(bool bDa) const {
    if (bDa) {
      m_temp.write(kBenutzerDatei, "users");
    } else {
      std::filesystem::remove(m_temp.at(kBenutzerDatei));
    }
  }

  CWinApp m_app{u"dlgalarm"};  // its thread is the main thread, which enters system events
  CEintragVerweise m_liste;
};

TEST_F(AlarmModulBedienung, AcknowledgingNeedsTheOperatingSwitchAndTheRightForTheAction) {
  struct Fall {
    const char* pszName;
    BYTE bySchalter;
    bool bBenutzerDatei;  // a user file without user administration: no action is allowed
    bool bQuittiert;
  };
  const Fall faelle[] = {
      {"switched off", 0, false, false},
      {"without the right", 1, true, false},
      {"allowed", 1, false, true},
  };
  for (const Fall& fall : faelle) {
    CAlarm* pAlarm = Kommt(Mittag());
    GetInterlockSwitch() = fall.bySchalter;
    BenutzerDatei(fall.bBenutzerDatei);
    m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
    EXPECT_EQ(pAlarm->m_tQuit != 0, fall.bQuittiert) << fall.pszName;
    if (fall.bQuittiert) {
      EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_QUITTIERT);
      EXPECT_EQ(std::u16string(pAlarm->m_szUser), u"0000");
      EXPECT_EQ(CString(pAlarm->m_szComputer), c_toolsGetComputername());
      EXPECT_EQ(pAlarm->m_bBlink, 0);
    }
    BenutzerDatei(false);
    GetInterlockSwitch() = 1;
    pAlarm->ExternalRelease();
  }
}

TEST_F(AlarmModulBedienung, AcknowledgingSkipsAlarmsThatLeftTheListAndAnEmptyListDoesNothing) {
  CAlarm* pAlarm = Kommt(Mittag());
  pAlarm->m_dwListenBits |= ALARM_LISTE_RAUS;
  m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
  EXPECT_EQ(pAlarm->m_tQuit, 0u);
  m_pAlarm->QuittiereListe(CEintragVerweise(), ALARM_AKTION_QUITTIEREN);
  pAlarm->m_dwListenBits = 0;

  // By variable: every unacknowledged alarm of it.
  CAlarm* pZweiter = Kommt(Mittag() + 1);
  EXPECT_TRUE(m_pAlarm->QuittiereVariable(m_pVariable, ALARM_AKTION_QUITTIEREN));
  EXPECT_NE(pAlarm->m_tQuit, 0u);
  EXPECT_NE(pZweiter->m_tQuit, 0u);
  pAlarm->ExternalRelease();
  pZweiter->ExternalRelease();
}

TEST_F(AlarmModulBedienung, OnlyAcknowledgedGoneAlarmsThatWaitForDeletionAreDeleted) {
  struct Fall {
    const char* pszName;
    BYTE bySchalter;
    BOOL bRecht;
    bool bGegangen;
    bool bLoeschen;  // flag bit 8: stays until it is deleted
    bool bGeloescht;
  };
  const Fall faelle[] = {
      {"switched off", 0, TRUE, true, true, false},
      {"without the right", 1, FALSE, true, true, false},
      {"acknowledged but still active", 1, TRUE, false, true, false},
      {"acknowledged, gone, waiting", 1, TRUE, true, true, true},
  };
  for (const Fall& fall : faelle) {
    Alarme().Freigeben();
    CAlarm* pAlarm = Kommt(Mittag());
    if (fall.bLoeschen) pAlarm->m_dwFlags |= ALARM_FLAG_LOESCHEN;
    m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
    if (fall.bGegangen) {
      ASSERT_TRUE(pAlarm->Geht(m_pVariable, Mittag() + 5, 0)) << fall.pszName;
    }
    ASSERT_EQ(pAlarm->GetListe(), &Alarme()) << fall.pszName;
    GetInterlockSwitch() = fall.bySchalter;
    m_pAlarm->m_bRechtLoeschen = fall.bRecht;
    m_pAlarm->LoescheListe(Liste(pAlarm));
    EXPECT_EQ(pAlarm->GetListe() == nullptr, fall.bGeloescht) << fall.pszName;
    EXPECT_EQ(pAlarm->GetZustand() == ZUSTAND_GELOESCHT, fall.bGeloescht) << fall.pszName;
    GetInterlockSwitch() = 1;
    pAlarm->ExternalRelease();
  }
}

TEST_F(AlarmModulBedienung, WithQuitInCelTheAcknowledgementIsEnteredAsASystemEventCutAt79Characters) {
  struct Fall {
    int nZeichen;  // of the display text; the event text starts with 16 characters
    bool bGeschnitten;
  };
  const Fall faelle[] = {{3, false}, {62, false}, {63, true}, {120, true}};
  m_pAlarm->m_bQuitInCel = 1;
  for (const Fall& fall : faelle) {
    CCel eintrag(m_pProjekt.get());
    eintrag.SetVariable(m_pVariable);
    eintrag.m_strText = CString(std::u16string(fall.nZeichen, u'x').c_str());
    m_pAlarm->QuittierEreignis(eintrag, Mittag() + 7, u"Max", u"HOST");
    ASSERT_GT(Events().GetCount(), 0);
    const auto& ereignis = static_cast<const CCel&>(*Events().GetTail());
    const std::u16string erwartet =
        fall.bGeschnitten ? u"@acknowledged@ (" + std::u16string(75 - 16, u'x') + u"...)"
                          : u"@acknowledged@ (" + std::u16string(fall.nZeichen, u'x') + u")";
    EXPECT_EQ(std::u16string(ereignis.m_strText.View()), erwartet) << fall.nZeichen;
    EXPECT_EQ(ereignis.GetZustand(), ZUSTAND_SYSTEM);
    EXPECT_EQ(ereignis.GetVariable(), m_pVariable);
    EXPECT_EQ(ereignis.GetZeitSek(), Mittag() + 7);
    EXPECT_EQ(std::u16string(ereignis.m_szUser), u"Max");
    EXPECT_EQ(std::u16string(ereignis.m_szComputer), u"HOST");
  }

  // Acknowledging a listed alarm enters its limit text.
  CAlarm* pAlarm = Kommt(Mittag());
  m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
  EXPECT_EQ(std::u16string(static_cast<const CCel&>(*Events().GetTail()).m_strText.View()), u"@acknowledged@ (Low)");
  pAlarm->ExternalRelease();

  const INT_PTR nEvents = Events().GetCount();
  m_pAlarm->m_bQuitInCel = 0;
  CAlarm* pOhne = Kommt(Mittag() + 1);
  m_pAlarm->QuittiereListe(Liste(pOhne), ALARM_AKTION_QUITTIEREN);
  EXPECT_EQ(Events().GetCount(), nEvents);
  pOhne->ExternalRelease();
}

}  // namespace

// Blinking alarms: acknowledging stops an alarm's blinking, and once no current alarm of its
// variable blinks any more the variable's blink acknowledgement ends (and, unless a reaction
// matrix demands it, its blinking).
#include <gtest/gtest.h>

#include <vector>

#include "GrenzwertTesting.h"
#include "vynor/Alarme/EintragNet.h"

using namespace eintrag_test;

namespace {

class BlinkingAlarms : public GrenzwertTest {
 protected:
  // A new alarm of the variable for the limit, blinking or not, held by one more reference.
  CAlarm* Alarm(DWORD dwGrenzwert, BOOL bBlinkt) {
    W wert(kReal, 0.5);
    wert.SetTimeSek(Mittag());
    EXPECT_TRUE(Alarme().MeldeMitWert(m_pVariable, dwGrenzwert, wert));
    CAlarm* pAlarm = LetzterAlarm();
    pAlarm->m_bBlink = static_cast<BYTE>(bBlinkt);
    pAlarm->ExternalAddRef();
    m_gehalten.push_back(pAlarm);
    return pAlarm;
  }
  // The variable blinks for its alarms and waits for the blink acknowledgement.
  void Blinkt(BOOL bReaktionsMatrix = FALSE) {
    m_pVariable->SetBlinking(TRUE);
    m_pVariable->SetBlinkAckFlag(TRUE);
    m_pVariable->SetRemaBlink(bReaktionsMatrix);
  }
  void TearDown() override {
    for (CAlarm* pAlarm : m_gehalten) pAlarm->ExternalRelease();
    GrenzwertTest::TearDown();
  }
  std::vector<CAlarm*> m_gehalten;
};

TEST_F(BlinkingAlarms, AcknowledgingTheLastBlinkingAlarmEndsTheVariablesBlinkingUnlessAMatrixDemandsIt) {
  struct Fall {
    const char* pszName;
    BOOL bAndererBlinkt;  // a current alarm of another limit of the variable blinks
    BOOL bReaktionsMatrix;
    BOOL bBlinktNachher;
    LONG nQuitNachher;
  } faelle[] = {{"last blinking alarm", FALSE, FALSE, FALSE, 0},
                {"a reaction matrix demands blinking", FALSE, TRUE, TRUE, 0},
                {"another alarm still blinks", TRUE, FALSE, TRUE, -1}};
  for (const Fall& fall : faelle) {
    Alarme().Freigeben();
    CAlarm* pErster = Alarm(0, TRUE);
    CAlarm* pZweiter = Alarm(0, TRUE);
    Alarm(1, fall.bAndererBlinkt);
    Blinkt(fall.bReaktionsMatrix);
    ASSERT_TRUE(Alarme().Quittiere(pErster, Mittag() + 1, u"Max", u"PC")) << fall.pszName;
    EXPECT_EQ(pErster->m_bBlink, 0) << fall.pszName;
    EXPECT_EQ(pZweiter->m_bBlink, 0) << fall.pszName;  // the same limit: acknowledged as well
    EXPECT_EQ(m_pVariable->IsBlinking(), fall.bBlinktNachher) << fall.pszName;
    EXPECT_EQ(m_pVariable->GetBlinkAckFlag(), fall.nQuitNachher) << fall.pszName;
    EXPECT_EQ(m_pVariable->GetRemaBlink(), fall.bReaktionsMatrix) << fall.pszName;
  }
  EXPECT_FALSE(Alarme().BlinkQuitSenden(m_pVariable));  // the alarm of the other limit blinks
  EXPECT_FALSE(Alarme().BlinkQuitSenden(nullptr));
}

TEST_F(BlinkingAlarms, ABlinkingAlarmThatGoesEndsThePendingAcknowledgementWhenNoneOfItsVariableBlinks) {
  struct Fall {
    const char* pszName;
    BOOL bAndererBlinkt;
    LONG nQuitNachher;
  } faelle[] = {{"the only blinking alarm", FALSE, 0}, {"another still blinks", TRUE, -1}};
  for (const Fall& fall : faelle) {
    Alarme().Freigeben();
    CAlarm* pAlarm = Alarm(0, TRUE);
    pAlarm->m_dwFlags |= ALARM_FLAG_OHNE_QUIT;  // leaves the current alarms when it goes
    Alarm(1, fall.bAndererBlinkt);
    Blinkt();
    ASSERT_TRUE(pAlarm->Geht(m_pVariable, Mittag() + 2, 0)) << fall.pszName;
    EXPECT_EQ(pAlarm->m_bBlink, 0) << fall.pszName;
    EXPECT_EQ(m_pVariable->GetBlinkAckFlag(), fall.nQuitNachher) << fall.pszName;
    EXPECT_TRUE(m_pVariable->IsBlinking()) << fall.pszName;  // until the operator acknowledges it
  }
}

TEST_F(BlinkingAlarms, TheBlinkAcknowledgementOfAVariableStopsItsAlarmsAndItsBlinkBits) {
  CAlarm* pErster = Alarm(0, TRUE);
  CAlarm* pZweiter = Alarm(1, TRUE);
  Blinkt(TRUE);
  EXPECT_FALSE(Alarme().BlinkQuitVariable(m_pVariable->GetId() + 1));
  EXPECT_EQ(pErster->m_bBlink, 1);
  EXPECT_TRUE(m_pVariable->IsBlinking());

  ASSERT_TRUE(Alarme().BlinkQuitVariable(m_pVariable->GetId()));
  for (CAlarm* pAlarm : {pErster, pZweiter}) {
    EXPECT_EQ(pAlarm->m_bBlink, 0);
    EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_BLINKQUIT);
  }
  EXPECT_FALSE(m_pVariable->IsBlinking());
  EXPECT_EQ(m_pVariable->GetBlinkAckFlag(), 0);
  EXPECT_FALSE(m_pVariable->GetRemaBlink());
}

TEST_F(BlinkingAlarms, AReceivedBlinkAcknowledgementReachesTheVariablesAlarms) {
  CAlarm* pAlarm = Alarm(0, TRUE);
  Blinkt();
  QV_CEintragBlinkQuit nachricht(*m_pVariable);
  EXPECT_TRUE(nachricht.Execute(*m_pAlarm));
  EXPECT_EQ(pAlarm->m_bBlink, 0);
  EXPECT_EQ(pAlarm->m_tQuit, 0u);
  EXPECT_FALSE(m_pVariable->IsBlinking());

  // With the module's setting bit 7 the alarms are acknowledged instead.
  CAlarm* pZweiter = Alarm(0, TRUE);
  Blinkt();
  m_pAlarm->m_dwEinstellungen |= 0x80;
  EXPECT_TRUE(nachricht.Execute(*m_pAlarm));
  EXPECT_NE(pZweiter->m_tQuit, 0u);
  EXPECT_EQ(pZweiter->m_bBlink, 0);

  QV_CEintragBlinkQuit unbekannt;
  EXPECT_FALSE(unbekannt.Execute(*m_pAlarm));  // id 0 names no variable
}

TEST_F(BlinkingAlarms, TheServersEndOfBlinkingEndsTheVariablesBlinkingUnlessAMatrixDemandsIt) {
  for (BOOL bReaktionsMatrix : {FALSE, TRUE}) {
    Blinkt(bReaktionsMatrix);
    QV_CEintragAMLBlinkQuit nachricht(*m_pVariable);
    EXPECT_TRUE(nachricht.Execute(*m_pAlarm));
    EXPECT_EQ(m_pVariable->GetBlinkAckFlag(), 0) << bReaktionsMatrix;
    EXPECT_EQ(m_pVariable->IsBlinking(), bReaktionsMatrix) << bReaktionsMatrix;
  }
}

}  // namespace

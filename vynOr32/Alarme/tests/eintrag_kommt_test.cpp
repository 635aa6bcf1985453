// Coming alarms and events: a violated limit of a variable raises an entry that takes its
// group, class, flags, colour word and text from the variable's limit state, or reactivates
// the alarm that is still current.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EintragTesting.h"
#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableRT.h"

using namespace eintrag_test;

namespace {

constexpr WORD kReal = 5;

class ComingEntries : public testing::Test {
 protected:
  void SetUp() override {
    m_pProjekt = MacheProjekt<CProjektRT>(m_temp, 50, "[ALARM]\r\nSAVE_ONLY_STACK=0\r\n[BTB]\r\nSAVE_ONLY_STACK=0\r\n");
    m_pAlarm = std::make_unique<CDlgAlarm>(m_pProjekt.get());
    m_pCel = std::make_unique<CDlgCel>(m_pProjekt.get());
    m_pAlarm->LadeRingDatei();
    m_pCel->LadeRingDatei();
    m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
    m_pProjekt->SetEintragSpeicher(std::make_unique<CEintragSpeicher>(m_pProjekt.get()));
    m_pVariable = std::make_unique<CVariableRT>(m_pProjekt.get(), 7, nullptr, 0, 0);
    m_pVariable->SetRangeMin(0);
    m_pVariable->SetRangeMax(1000);
    m_pVariable->SetSignalMin(0);
    m_pVariable->SetSignalMax(100);
    CVarGrenze& low = AddLimit(10, FALSE);
    low.SetAlarm(TRUE);
    low.SetAlarmAcknowledge(TRUE);
    low.SetBlinking(TRUE);
    low.SetGroup(3);
    low.SetClass(4);
    low.SetColor(0x123456);
    low.SetText(u"Low");
    AddLimit(900, TRUE).SetText(u"High");
    m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable.get()));
  }
  void TearDown() override {
    Alarme().Freigeben();
    Events().Freigeben();
    m_pProjekt->SetAlarmModules(nullptr, nullptr);
  }

  CVarGrenze& AddLimit(double dLimit, BOOL bMax) {
    auto* pLimit = new CVarGrenze(m_pProjekt.get(), m_pVariable->GetId(), m_pVariable.get(), 0);
    pLimit->SetActive(TRUE);
    pLimit->SetLimitValue(dLimit);
    pLimit->SetIsMax(bMax);
    m_pVariable->AddLimit(pLimit);
    return *pLimit;
  }
  // The variable takes the value (in the signal range, 0..100 for the measuring range
  // 0..1000) at the time, and its holder the limit it violates.
  void Deliver(double dValue, DWORD dwSek, ULONGLONG qwStatus = 0) {
    W wert(kReal, dValue);
    wert.SetTimeSek(dwSek);
    wert.SetTimeMilliSek(250);
    wert.SetStatus(qwStatus);
    *m_pVariable->GetWert() = wert;
    m_pVariable->GetMatrixState()->Evaluate(wert, 0);
  }
  static DWORD Mittag() {
    SYSTEMTIME st{};
    st.wYear = 2009;
    st.wMonth = 12;
    st.wDay = 20;
    st.wHour = 12;
    return static_cast<DWORD>(CTime(st, -1).GetTime());
  }
  CEintragListe& Alarme() const { return static_cast<CEintragListe&>(*m_pAlarm->GetListe()); }
  CEintragListeCel& Events() const { return static_cast<CEintragListeCel&>(*m_pCel->GetListe()); }
  CAlarm* LetzterAlarm() const { return static_cast<CAlarm*>(Alarme().GetTail()); }

  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_pProjekt;
  std::unique_ptr<CDlgAlarm> m_pAlarm;
  std::unique_ptr<CDlgCel> m_pCel;
  std::unique_ptr<CVariableRT> m_pVariable;
};

TEST_F(ComingEntries, AnAlarmComesWithItsLimitStateAndIsWrittenToItsDailyFile) {
  Deliver(0.5, Mittag());
  ASSERT_TRUE(Alarme().Melde(m_pVariable.get(), 0, 0, 0));
  ASSERT_EQ(Alarme().GetCount(), 1);
  const CAlarm& alarm = *LetzterAlarm();
  EXPECT_EQ(alarm.GetZustand(), ZUSTAND_KOMMT);
  EXPECT_EQ(alarm.GetVariable(), m_pVariable.get());
  EXPECT_EQ(alarm.m_dwGrenzwert, 0u);  // the lower limit, the first state
  EXPECT_EQ(alarm.m_wGruppe, 3);
  EXPECT_EQ(alarm.m_wKlasse, 4);
  EXPECT_EQ(alarm.m_dwFlags, ALARM_FLAG_ALARM | ALARM_FLAG_BLINKEN);
  EXPECT_EQ(alarm.m_bBlink, 1);
  EXPECT_EQ(alarm.m_dwGrenzwertWort, 0x123456u);
  EXPECT_EQ(alarm.m_dWert, 0.5);  // the current value, not converted
  EXPECT_EQ(alarm.GetZeitSek(), Mittag());
  EXPECT_EQ(alarm.GetZeitMs(), 250);
  EXPECT_EQ(std::u16string(alarm.GetDateiName()), u"A091220.AML");
  EXPECT_EQ(alarm.GetOffset(), 256u);  // saved through the entry file store
  EXPECT_EQ(m_pAlarm->SucheEintrag(u"A091220.AML", 256), &alarm);

  // A time given replaces the value's time stamp.
  ASSERT_TRUE(Alarme().Melde(m_pVariable.get(), 0, Mittag() + 60, 7));
  EXPECT_EQ(LetzterAlarm()->GetZeitSek(), Mittag() + 60);
  EXPECT_EQ(LetzterAlarm()->GetZeitMs(), 7);
  EXPECT_EQ(Alarme().GetCount(), 2);  // without the reactivation option a second alarm
}

TEST_F(ComingEntries, WithTheReactivationOptionACurrentUnacknowledgedAlarmIsReactivated) {
  m_pAlarm->m_bOption6 = TRUE;
  Deliver(0.5, Mittag());
  ASSERT_TRUE(Alarme().Melde(m_pVariable.get(), 0, 0, 0));
  CAlarm* pAlarm = LetzterAlarm();
  ASSERT_TRUE(pAlarm->Geht(m_pVariable.get(), Mittag() + 5, 0));
  ASSERT_TRUE(Alarme().Melde(m_pVariable.get(), 0, Mittag() + 9, 0));
  ASSERT_EQ(Alarme().GetCount(), 1);
  EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_REAKTIVIERT);
  EXPECT_EQ(pAlarm->m_wAnzReaktiviert, 1);
  EXPECT_EQ(pAlarm->m_tReaktiviert, Mittag() + 9);

  W wert(kReal, 2.0);  // in the signal range
  ASSERT_TRUE(Alarme().MeldeMitWert(m_pVariable.get(), 0, wert));
  EXPECT_EQ(pAlarm->m_wAnzReaktiviert, 2);
  EXPECT_EQ(Alarme().GetCount(), 1);

  BOOL bBlink = FALSE;
  ASSERT_TRUE(pAlarm->Quittieren(*pAlarm, Mittag() + 20, u"Max", u"PC", bBlink));
  ASSERT_TRUE(Alarme().MeldeMitWert(m_pVariable.get(), 0, wert));  // acknowledged: a new alarm
  ASSERT_EQ(Alarme().GetCount(), 2);
  EXPECT_EQ(LetzterAlarm()->m_wAnzReaktiviert, 0);
}

TEST_F(ComingEntries, NoAlarmComesForMarkedValuesASwitchedOffModuleOrAMissingVariable) {
  struct Fall {
    const char* pszName;
    ULONGLONG qwStatus;
    BYTE bAktiv;
  } faelle[] = {{"status bit 9", 1ull << 9, 1}, {"status bit 20", 1ull << 20, 1}, {"module off", 0, 0}};
  for (const Fall& fall : faelle) {
    m_pAlarm->m_bAktiv = fall.bAktiv;
    Deliver(0.5, Mittag(), fall.qwStatus);
    EXPECT_TRUE(Alarme().Melde(m_pVariable.get(), 0, 0, 0)) << fall.pszName;
    EXPECT_EQ(Alarme().GetCount(), 0) << fall.pszName;
  }
  m_pAlarm->m_bAktiv = 1;
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(Alarme().Melde(nullptr, 0, 0, 0));
  EXPECT_EQ(log.Field(49), (std::vector<std::string>{"Kanal existiert nicht"}));
  EXPECT_EQ(Alarme().GetCount(), 0);
}

TEST_F(ComingEntries, AGivenValueIsConvertedToTheMeasuringRangeAndATextValueIsEmptied) {
  W wert(kReal, 95.0);  // signal range 0..100 is measuring range 0..1000
  wert.SetTimeSek(Mittag());
  ASSERT_TRUE(Alarme().MeldeMitWert(m_pVariable.get(), 1, wert));
  const CAlarm& alarm = *LetzterAlarm();
  EXPECT_EQ(alarm.m_dwGrenzwert, 1u);
  EXPECT_EQ(alarm.m_dWert, 950.0);
  EXPECT_EQ(alarm.m_wGruppe, 0);  // the upper limit has no group
  EXPECT_EQ(alarm.m_bBlink, 0);

  W text(QV_TYPE_STRING, u"on");
  text.SetTimeSek(Mittag() + 1);
  text.SetTimeMilliSek(9);
  text.SetStatus(0x5);
  CAlarm eintrag(m_pProjekt.get());
  ASSERT_TRUE(eintrag.CEintrag::KommtMitWert(m_pVariable.get(), 1, text));
  EXPECT_EQ(eintrag.m_Wert.GetDataType(), 1);
  EXPECT_TRUE(eintrag.m_Wert.IsEmpty());
  EXPECT_EQ(eintrag.GetZeitSek(), Mittag() + 1);
  EXPECT_EQ(eintrag.GetZeitMs(), 9);
  EXPECT_EQ(eintrag.m_Wert.GetStatus(), 0x5u);
}

TEST_F(ComingEntries, AnEventComesWithTheTextOfItsLimitIntoItsDailyFile) {
  Deliver(0.5, Mittag());
  ASSERT_TRUE(Events().Melde(m_pVariable.get(), 0, 0, 0));
  ASSERT_EQ(Events().GetCount(), 1);
  const CCel& cel = *static_cast<CCel*>(Events().GetTail());
  EXPECT_EQ(cel.GetZustand(), ZUSTAND_KOMMT);
  EXPECT_EQ(cel.m_byArt, 1);
  EXPECT_EQ(cel.m_strText, u"Low");
  EXPECT_EQ(cel.m_wKlasse, 4);
  EXPECT_EQ(std::u16string(cel.GetDateiName()), u"C091220.CEL");
  EXPECT_EQ(cel.GetOffset(), 256u);

  W wert(kReal, 95.0);
  wert.SetTimeSek(Mittag() + 1);
  ASSERT_TRUE(Events().MeldeMitWert(m_pVariable.get(), 1, wert));
  EXPECT_EQ(static_cast<CCel*>(Events().GetTail())->m_strText, u"High");

  m_pCel->m_bAktiv = 0;
  EXPECT_TRUE(Events().Melde(m_pVariable.get(), 0, 0, 0));
  EXPECT_EQ(Events().GetCount(), 2);
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), nullptr);
  EXPECT_FALSE(Events().Melde(m_pVariable.get(), 0, 0, 0));
  EXPECT_TRUE(Events().MeldeMitWert(m_pVariable.get(), 0, wert));
  EXPECT_EQ(Events().GetCount(), 2);
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
}

TEST_F(ComingEntries, AfterLoadingEventsOfAVariableWithoutRecordAreReleased) {
  auto* pOhneSatz = new CCel(m_pProjekt.get());
  pOhneSatz->SetVariable(m_pVariable.get());
  auto* pOhneVariable = new CCel(m_pProjekt.get());
  auto* pMitSatz = new CCel(m_pProjekt.get());
  pMitSatz->SetVariable(m_pVariable.get());
  pMitSatz->SetOffset(256);
  for (CCel* pCel : {pOhneSatz, pOhneVariable, pMitSatz}) Events().Anhaengen(pCel);
  Events().m_wMaxEintraege = 10;
  EXPECT_EQ(Events().NachLaden(), 0u);  // daily files: no offset to report
  ASSERT_EQ(Events().GetCount(), 2);
  EXPECT_EQ(Events().GetHead(), pOhneVariable);
  EXPECT_EQ(Events().GetTail(), pMitSatz);
}

}  // namespace

// Coming alarms and events: a violated limit of a variable raises an entry that takes its
// group, class, flags, colour word and text from the variable's limit state, or reactivates
// the alarm that is still current.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ErrorLogCapture.h"
#include "GrenzwertTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/InterlockSwitch.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/ReaMa/VarMatrixState.h"

using namespace eintrag_test;

namespace {


// Each test raises entries through the project's lists and reads back the object the list holds,
// so the expectations cover the variable's limit state, the list and the module together.
class ComingEntries : public eintrag_test::GrenzwertTest {
 protected:
  // A new alarm of the variable for the limit at the time, held by one more reference.
  CAlarm* Gehalten(DWORD dwGrenzwert, DWORD dwSek) {
    W wert(kReal, 0.5);
    wert.SetTimeSek(dwSek);
    // A gtest ASSERT needs a function returning void, so a failed report is only recorded here and
    // the helper still goes on to the list's last alarm.
    EXPECT_TRUE(Alarme().MeldeMitWert(m_pVariable, dwGrenzwert, wert));
    CAlarm* pAlarm = LetzterAlarm();
    // The extra reference keeps the alarm readable after a list has dropped it. The caller must
    // balance it with ExternalRelease() and not use the pointer afterwards.
    pAlarm->ExternalAddRef();
    return pAlarm;
  }
};

TEST_F(ComingEntries, AnAlarmComesWithItsLimitStateAndIsWrittenToItsDailyFile) {
  Deliver(0.5, Mittag());
  // A time of 0 stands for none given: the alarm then takes the value's own stamp, checked below
  // as Mittag() and 250 ms.
  ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0));
  ASSERT_EQ(Alarme().GetCount(), 1);
  const CAlarm& alarm = *LetzterAlarm();
  EXPECT_EQ(alarm.GetZustand(), ZUSTAND_KOMMT);
  EXPECT_EQ(alarm.GetVariable(), m_pVariable);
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
  // The module finds the entry by file name and offset together, and gives back the very object in
  // the list, not a copy.
  EXPECT_EQ(m_pAlarm->SucheEintrag(u"A091220.AML", 256), &alarm);

  // A time given replaces the value's time stamp.
  ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, Mittag() + 60, 7));
  EXPECT_EQ(LetzterAlarm()->GetZeitSek(), Mittag() + 60);
  EXPECT_EQ(LetzterAlarm()->GetZeitMs(), 7);
  EXPECT_EQ(Alarme().GetCount(), 2);  // without the reactivation option a second alarm
}

TEST_F(ComingEntries, WithTheReactivationOptionACurrentUnacknowledgedAlarmIsReactivated) {
  m_pAlarm->m_bOption6 = TRUE;
  Deliver(0.5, Mittag());
  ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0));
  CAlarm* pAlarm = LetzterAlarm();
  // The alarm goes without having been acknowledged, so it stays in the list and can be
  // reactivated instead of being raised anew.
  ASSERT_TRUE(pAlarm->Geht(m_pVariable, Mittag() + 5, 0));
  ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, Mittag() + 9, 0));
  ASSERT_EQ(Alarme().GetCount(), 1);
  EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_REAKTIVIERT);
  EXPECT_EQ(pAlarm->m_wAnzReaktiviert, 1);
  // The reactivation has a time of its own, Mittag() + 9, later than the going at Mittag() + 5.
  // That is what makes the alarm current again.
  EXPECT_EQ(pAlarm->m_tReaktiviert, Mittag() + 9);

  W wert(kReal, 2.0);  // in the signal range
  // The alarm has not gone since its last reactivation, yet a further report counts again, from 1
  // to 2, and still adds no entry.
  ASSERT_TRUE(Alarme().MeldeMitWert(m_pVariable, 0, wert));
  EXPECT_EQ(pAlarm->m_wAnzReaktiviert, 2);
  EXPECT_EQ(Alarme().GetCount(), 1);

  BOOL bBlink = FALSE;
  // The alarm serves as its own reference here. Acknowledging does not remove it, because it is
  // current again, so the next report brings the list to two entries.
  ASSERT_TRUE(pAlarm->Quittieren(*pAlarm, Mittag() + 20, u"Max", u"PC", bBlink));
  ASSERT_TRUE(Alarme().MeldeMitWert(m_pVariable, 0, wert));  // acknowledged: a new alarm
  ASSERT_EQ(Alarme().GetCount(), 2);
  EXPECT_EQ(LetzterAlarm()->m_wAnzReaktiviert, 0);
}

// A suppressed alarm is not a failure: Melde() returns TRUE and adds nothing. Only the missing
// variable makes it return FALSE and leaves an error in the log.
TEST_F(ComingEntries, NoAlarmComesForMarkedValuesASwitchedOffModuleOrAMissingVariable) {
  struct Fall {
    const char* pszName;
    ULONGLONG qwStatus;
    BYTE bAktiv;
  } faelle[] = {{"status bit 9", 1ull << 9, 1}, {"status bit 20", 1ull << 20, 1}, {"module off", 0, 0}};
  for (const Fall& fall : faelle) {
    // Set in each round, because the rows with a status bit need the module switched on to show
    // that the bit alone holds the alarm back.
    m_pAlarm->m_bAktiv = fall.bAktiv;
    Deliver(0.5, Mittag(), fall.qwStatus);
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0)) << fall.pszName;
    EXPECT_EQ(Alarme().GetCount(), 0) << fall.pszName;
  }
  // Switched on again, so that the switched off module of the last row cannot be what keeps the
  // list empty below.
  m_pAlarm->m_bAktiv = 1;
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(Alarme().Melde(nullptr, 0, 0, 0));
  EXPECT_EQ(log.Field(49), (std::vector<std::string>{"Kanal existiert nicht"}));
  EXPECT_EQ(Alarme().GetCount(), 0);
}

TEST_F(ComingEntries, AGivenValueIsConvertedToTheMeasuringRangeAndATextValueIsEmptied) {
  W wert(kReal, 95.0);  // signal range 0..100 is measuring range 0..1000
  wert.SetTimeSek(Mittag());
  ASSERT_TRUE(Alarme().MeldeMitWert(m_pVariable, 1, wert));
  const CAlarm& alarm = *LetzterAlarm();
  EXPECT_EQ(alarm.m_dwGrenzwert, 1u);
  // 95 is 95 % of the signal range 0..100, which gives 950 of 0..1000. The current value taken by
  // Melde() is stored as it is, the value handed in here is converted.
  EXPECT_EQ(alarm.m_dWert, 950.0);
  EXPECT_EQ(alarm.m_wGruppe, 0);  // the upper limit has no group
  EXPECT_EQ(alarm.m_bBlink, 0);

  W text(QV_TYPE_STRING, u"on");
  text.SetTimeSek(Mittag() + 1);
  text.SetTimeMilliSek(9);
  text.SetStatus(0x5);
  // This alarm lives on the stack and belongs to no list. The qualified call below runs the
  // CEintrag step itself, whatever CAlarm overrides.
  CAlarm eintrag(m_pProjekt.get());
  ASSERT_TRUE(eintrag.CEintrag::KommtMitWert(m_pVariable, 1, text));
  // The text is not kept: the value ends up empty with type 1, while the time stamp, the
  // milliseconds and the status 0x5 are still taken over from it.
  EXPECT_EQ(eintrag.m_Wert.GetDataType(), 1);
  EXPECT_TRUE(eintrag.m_Wert.IsEmpty());
  EXPECT_EQ(eintrag.GetZeitSek(), Mittag() + 1);
  EXPECT_EQ(eintrag.GetZeitMs(), 9);
  EXPECT_EQ(eintrag.m_Wert.GetStatus(), 0x5u);
}

TEST_F(ComingEntries, AnEventComesWithTheTextOfItsLimitIntoItsDailyFile) {
  Deliver(0.5, Mittag());
  // The same four arguments as for an alarm, but sent to the event list: limit 0 yields the text
  // "Low", limit 1 further down yields "High".
  ASSERT_TRUE(Events().Melde(m_pVariable, 0, 0, 0));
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
  ASSERT_TRUE(Events().MeldeMitWert(m_pVariable, 1, wert));
  EXPECT_EQ(static_cast<CCel*>(Events().GetTail())->m_strText, u"High");

  // With the module switched off the report succeeds without adding an event, so the count stays
  // at the two events raised above.
  m_pCel->m_bAktiv = 0;
  EXPECT_TRUE(Events().Melde(m_pVariable, 0, 0, 0));
  EXPECT_EQ(Events().GetCount(), 2);
  // Without an event module the two calls differ in their result, FALSE from Melde() and TRUE from
  // MeldeMitWert(), but neither adds an event.
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), nullptr);
  EXPECT_FALSE(Events().Melde(m_pVariable, 0, 0, 0));
  EXPECT_TRUE(Events().MeldeMitWert(m_pVariable, 0, wert));
  EXPECT_EQ(Events().GetCount(), 2);
  // Both modules are set by one call, so the alarm module has to be named again when the event
  // module is put back.
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
}

// The event is built from the CCelSystem record alone. The variable supplies only the type of the
// empty value, and without a variable that type is 1.
TEST_F(ComingEntries, ASystemEventTakesTheRecordWithAnEmptyValueOfItsVariablesType) {
  CVariableRT& text = Variable(8, u"S", QV_TYPE_STRING);
  struct Fall {
    const char* pszName;
    CVariableRT* pVariable;
    WORD wTyp;
    BOOL bDrucken;
  } faelle[] = {{"with a variable", m_pVariable, kReal, TRUE},
                {"without a variable", nullptr, 1, TRUE},
                {"with a text variable", &text, QV_TYPE_STRING, FALSE}};
  for (const Fall& fall : faelle) {
    m_pCel->m_bDruckeSysMldg = fall.bDrucken;
    CCelSystem ereignis(m_pProjekt.get(), u"$Started;%V", fall.pVariable, nullptr);
    ereignis.m_dwZeit = Mittag() + 3;
    ereignis.m_wMs = 42;
    // Bits 32 and 2 are set. A status cut to 32 bits on its way would arrive as 4 and fail the
    // comparison below.
    ereignis.m_qwStatus = 0x100000004ull;
    ereignis.m_dWert = 12.5;
    ereignis.m_wGruppe = 6;
    ereignis.m_wKlasse = 9;
    // 25 characters, of which 20 arrive: the name ends after "A user name of 25 le". The computer
    // name of 50 characters is cut to 47 in the same way.
    ereignis.m_strUser = u"A user name of 25 letters";
    ereignis.m_strComputer = CString(u'c', 50);
    CCel cel(m_pProjekt.get());
    // Set to something other than 0 first, so that the 0 expected below shows that KommtSystem()
    // resets the word.
    cel.m_dwCelWort = 5;
    ASSERT_TRUE(cel.KommtSystem(ereignis)) << fall.pszName;
    EXPECT_EQ(cel.GetZustand(), ZUSTAND_SYSTEM) << fall.pszName;
    EXPECT_EQ(cel.m_byArt, 16) << fall.pszName;
    EXPECT_EQ(cel.m_dwCelWort, 0u) << fall.pszName;
    EXPECT_EQ(cel.GetVariable(), fall.pVariable) << fall.pszName;
    EXPECT_EQ(cel.m_Wert.GetDataType(), fall.wTyp) << fall.pszName;
    EXPECT_EQ(cel.m_Wert.IsString(), fall.wTyp == QV_TYPE_STRING) << fall.pszName;
    EXPECT_EQ(cel.m_Wert.COleVariantToDouble(0), 0.0) << fall.pszName;
    EXPECT_EQ(cel.GetZeitSek(), Mittag() + 3) << fall.pszName;
    EXPECT_EQ(cel.GetZeitMs(), 42) << fall.pszName;
    EXPECT_EQ(cel.m_Wert.GetStatus(), 0x100000004ull) << fall.pszName;
    // The number comes from the record's m_dWert. The value object beside it stays empty and
    // converts to 0.0, so the two differ on purpose.
    EXPECT_EQ(cel.m_dWert, 12.5) << fall.pszName;
    EXPECT_EQ(cel.m_wGruppe, 6) << fall.pszName;
    EXPECT_EQ(cel.m_wKlasse, 9) << fall.pszName;
    // The text is stored as given: neither the leading $ nor the %V is replaced when the event
    // comes.
    EXPECT_EQ(cel.m_strText, u"$Started;%V") << fall.pszName;
    EXPECT_EQ(std::u16string(cel.m_szUser), u"A user name of 25 le") << fall.pszName;
    EXPECT_EQ(std::u16string(cel.m_szComputer), std::u16string(47, u'c')) << fall.pszName;
    EXPECT_EQ(cel.m_szText[0], 0) << fall.pszName;  // no value snapshot
    // The module's print setting is the only source of flags here, so the whole word is either the
    // print flag or 0, even when a variable is given.
    EXPECT_EQ(cel.m_dwFlags, fall.bDrucken ? ALARM_FLAG_DRUCKEN : 0u) << fall.pszName;
    EXPECT_EQ(std::u16string(cel.GetDateiName()), u"C091220.CEL") << fall.pszName;
    EXPECT_NE(cel.GetOffset(), 0u) << fall.pszName;  // saved through the entry file store
  }
}

TEST_F(ComingEntries, ALoggedValueChangeTakesTheCurrentLimitStateAndValue) {
  Deliver(95.0, Mittag());
  CCel grenzwert(m_pProjekt.get());  // a limit event takes the flags of the same state
  ASSERT_TRUE(grenzwert.Kommt(m_pVariable, 0, 0));
  struct Fall {
    const char* pszName;
    BOOL bDrucken;
    DWORD dwFlags;
  } faelle[] = {{"printed", TRUE, ALARM_FLAG_DRUCKEN}, {"not printed", FALSE, 0}};
  for (const Fall& fall : faelle) {
    m_pCel->m_bDruckeSysMldg = fall.bDrucken;
    CCel cel(m_pProjekt.get());
    ASSERT_TRUE(cel.KommtWertAenderung(m_pVariable)) << fall.pszName;
    EXPECT_EQ(cel.GetZustand(), ZUSTAND_WERTAENDERUNG) << fall.pszName;
    EXPECT_EQ(cel.m_byArt, 15) << fall.pszName;
    EXPECT_EQ(cel.GetVariable(), m_pVariable) << fall.pszName;
    EXPECT_EQ(cel.m_dwGrenzwert, 1u) << fall.pszName;  // the upper limit is current
    EXPECT_EQ(cel.m_strText, u"High") << fall.pszName;
    EXPECT_EQ(cel.m_dWert, 95.0) << fall.pszName;
    EXPECT_EQ(cel.GetZeitSek(), Mittag()) << fall.pszName;
    // The flags of the limit event serve as the base, and the print setting adds its flag on top.
    // Comparing with another event keeps the test independent of the flags set up for the limit.
    EXPECT_EQ(cel.m_dwFlags, grenzwert.m_dwFlags | fall.dwFlags) << fall.pszName;
    EXPECT_EQ(std::u16string(cel.GetDateiName()), u"C091220.CEL") << fall.pszName;
    EXPECT_NE(cel.GetOffset(), 0u) << fall.pszName;
  }
  CCel ohne(m_pProjekt.get());
  // A value change cannot do without its variable and is refused, whereas a system event accepts
  // none.
  EXPECT_FALSE(ohne.KommtWertAenderung(nullptr));
}

TEST_F(ComingEntries, AcknowledgingRunsTheInterlockingCheckOfTheVariablesAcknowledgementInterlocking) {
  CVariableRT& quit = Variable(9, u"Q", kReal);
  CVerbindungsListe verbindungen(m_pProjekt.get());
  // The project gets the address of a local list, so it has to be taken back before the end of the
  // test, when the list is destroyed.
  m_pProjekt->SetVerbindungsListe(&verbindungen);
  m_pVariable->SetAlarmQuitPVValue(1);
  // The statistic keeps counting over all rounds. Only the difference between before and after an
  // acknowledgement says what that one caused.
  auto geschrieben = [&] { return m_pProjekt->GetStatistik().GetStatistic(133); };  // lists of values written
  struct Fall {
    const char* pszName;
    BOOL bVerriegelung;
    BYTE bySchalter;
    DWORD dwSchreibungen;
  } faelle[] = {{"with interlocking", TRUE, 1, 1}, {"switched off", TRUE, 0, 0}, {"none", FALSE, 1, 0}};
  // A write is expected only when the variable has an interlocking and the switch is on. Taking
  // away either one gives a difference of 0.
  for (const Fall& fall : faelle) {
    m_pVariable->SetAlarmQuitPV(fall.bVerriegelung ? new CProjektVariable(m_pProjekt.get(), &quit) : nullptr);
    // The function returns a reference, so the assignment changes the switch itself. It outlasts
    // the round and is set back to 1 after the loop.
    GetInterlockSwitch() = fall.bySchalter;
    Deliver(0.5, Mittag());
    // The alarms of earlier rounds are acknowledged but still current, so this report adds a new
    // one, which is the last in the list.
    ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0)) << fall.pszName;
    CAlarm* pAlarm = LetzterAlarm();
    const DWORD dwVorher = geschrieben();
    BOOL bBlink = FALSE;
    EXPECT_TRUE(pAlarm->Quittieren(*pAlarm, Mittag() + 1, u"Max", u"PC", bBlink)) << fall.pszName;
    EXPECT_EQ(geschrieben() - dwVorher, fall.dwSchreibungen) << fall.pszName;
    EXPECT_EQ(pAlarm->m_tQuit, Mittag() + 1) << fall.pszName;  // acknowledged whatever the check says
  }
  GetInterlockSwitch() = 1;
  m_pVariable->SetAlarmQuitPV(nullptr);
  m_pProjekt->SetVerbindungsListe(nullptr);
}

TEST_F(ComingEntries, AfterLoadingAlarmsGiveTheirVariableItsLimitStateBackOrGo) {
  CAlarm* pAktiv = Gehalten(0, Mittag());        // blinks
  CAlarm* pReaktiviert = Gehalten(1, Mittag());  // went, came again
  pReaktiviert->m_tGeht = Mittag() + 1;
  pReaktiviert->m_tReaktiviert = Mittag() + 2;
  // The variable's limits used here are 0 and 1, so limit 5 has no state to give back. This is the
  // alarm that must go.
  CAlarm* pOhneGrenzwert = Gehalten(5, Mittag());
  CAlarm* pGegangen = Gehalten(0, Mittag());  // went and is waiting for its acknowledgement
  pGegangen->m_tGeht = Mittag() + 3;
  Alarme().Anhaengen(new CAlarm(m_pProjekt.get()));  // no record: destroyed
  // The state is cleared so that the 1 expected later can only come from NachLaden(). The recorded
  // states are emptied for the same reason: front() is then the first one reported while
  // restoring.
  m_pVariable->GetMatrixState()->SetCurrentState(MATRIX_STATE_NONE);
  m_pAlarm->m_zustaende.clear();
  // Room for all five entries. The fall to three comes from the alarm without a record and the one
  // without a limit.
  Alarme().m_wMaxEintraege = 10;

  EXPECT_EQ(Alarme().NachLaden(), 0u);  // daily files: no offset to report
  ASSERT_EQ(Alarme().GetCount(), 3);
  EXPECT_EQ(Alarme().GetHead(), pAktiv);
  EXPECT_EQ(m_pVariable->GetMatrixState()->GetCurrentState(), 1);  // the reactivated alarm's, the gone one's not
  EXPECT_TRUE(m_pVariable->IsBlinking());
  EXPECT_EQ(m_pVariable->GetBlinkAckFlag(), -1);
  EXPECT_EQ(pReaktiviert->GetZustand(), ZUSTAND_KOMMT);  // reported as reactivated, then restored
  EXPECT_EQ(m_pAlarm->m_zustaende.front(), ZUSTAND_REAKTIVIERT);
  EXPECT_EQ(pGegangen->GetZustand(), ZUSTAND_KOMMT);
  // The going time survives the restoring, so the alarm still counts as gone and keeps waiting for
  // its acknowledgement.
  EXPECT_EQ(pGegangen->m_tGeht, Mittag() + 3);

  // Its variable has no such limit: it went, was saved and its module deleted it from the list.
  EXPECT_EQ(pOhneGrenzwert->GetZustand(), ZUSTAND_GELOESCHT);
  // The test gives no time for this going, so only a lower bound can be checked.
  EXPECT_GT(pOhneGrenzwert->m_tGeht, Mittag());
  EXPECT_EQ(pOhneGrenzwert->m_dwListenBits, ALARM_LISTE_RAUS);
  EXPECT_EQ(pOhneGrenzwert->GetListe(), nullptr);
  // For the alarm without a limit the extra reference was the test's only hold on it, since it had
  // already left the list.
  for (CAlarm* pAlarm : {pAktiv, pReaktiviert, pOhneGrenzwert, pGegangen}) pAlarm->ExternalRelease();
}

TEST_F(ComingEntries, ARestoredAlarmStateRaisesNoSecondAlarmAndTheValueLeavingItEndsTheAlarm) {
  CAlarm* pAlarm = Gehalten(0, Mittag());
  // Done after the alarm was raised, so the new holder knows nothing of it until NachLaden() hands
  // the state back.
  Bind();  // the variable's holder as a restart makes it
  Alarme().m_wMaxEintraege = 10;
  Alarme().NachLaden();
  const CVarMatrixState& holder = *m_pVariable->GetMatrixState();
  EXPECT_EQ(holder.GetCurrentState(), 0);
  // The reported state has to be restored together with the current one. Otherwise the next value
  // below the limit would look like a change and raise a second alarm.
  EXPECT_EQ(holder.GetReportedState(), 0);
  EXPECT_EQ(holder.GetPreviousState(), MATRIX_STATE_NONE);
  EXPECT_FALSE(holder.IsFirstEvaluation());

  W wert(kReal, 0.5);  // still below the lower limit
  wert.SetTimeSek(Mittag() + 10);
  m_pVariable->GetMatrixState()->OnValue(wert, TRUE);
  EXPECT_EQ(Alarme().GetCount(), 1);
  EXPECT_EQ(pAlarm->m_tGeht, 0u);
  // 50.0 violates neither limit. The alarm goes with this value's time stamp, Mittag() + 20, and
  // stays readable through the reference held since the start.
  W innen(kReal, 50.0);
  innen.SetTimeSek(Mittag() + 20);
  m_pVariable->GetMatrixState()->OnValue(innen, TRUE);
  EXPECT_EQ(pAlarm->m_tGeht, Mittag() + 20);
  pAlarm->ExternalRelease();
}

// Twins are open alarms of the same variable for the same limit. Three of the four below are for
// limit 0, so the oldest stays, two go, and the one for limit 1 is left alone.
TEST_F(ComingEntries, NewerTwinsOfAnOpenAlarmGoAndLeaveTheList) {
  CAlarm* pAeltester = Gehalten(0, Mittag());
  CAlarm* pMitte = Gehalten(0, Mittag() + 10);
  CAlarm* pAndererGrenzwert = Gehalten(1, Mittag() + 15);
  CAlarm* pNeuester = Gehalten(0, Mittag() + 20);

  EXPECT_EQ(Alarme().SchliesseDoppelte(Mittag() + 5), 2);
  EXPECT_EQ(Alarme().GetCount(), 2);
  for (CAlarm* pZu : {pMitte, pNeuester}) {
    EXPECT_EQ(pZu->GetZustand(), ZUSTAND_GEHT);
    EXPECT_GT(pZu->m_tGeht, Mittag());
    EXPECT_EQ(pZu->GetListe(), nullptr);
    // A closed twin is also no longer found by its file name and offset. The object itself lives
    // on only through the reference taken by Gehalten().
    EXPECT_EQ(m_pAlarm->SucheEintrag(pZu->GetDateiName(), pZu->GetOffset()), nullptr);
  }
  for (CAlarm* pOffen : {pAeltester, pAndererGrenzwert}) {
    EXPECT_EQ(pOffen->m_tGeht, 0u);
    EXPECT_EQ(pOffen->GetListe(), &Alarme());
  }
  EXPECT_EQ(Alarme().SchliesseDoppelte(Mittag()), 0);  // the oldest has no older twin
  for (CAlarm* pAlarm : {pAeltester, pMitte, pAndererGrenzwert, pNeuester}) pAlarm->ExternalRelease();
}

// An event goes only if it has a variable but no offset. Without a variable it stays even with
// offset 0, and with offset 256 it stays together with its variable.
TEST_F(ComingEntries, AfterLoadingEventsOfAVariableWithoutRecordAreReleased) {
  auto* pOhneSatz = new CCel(m_pProjekt.get());
  pOhneSatz->SetVariable(m_pVariable);
  auto* pOhneVariable = new CCel(m_pProjekt.get());
  auto* pMitSatz = new CCel(m_pProjekt.get());
  pMitSatz->SetVariable(m_pVariable);
  pMitSatz->SetOffset(256);
  for (CCel* pCel : {pOhneSatz, pOhneVariable, pMitSatz}) Events().Anhaengen(pCel);
  Events().m_wMaxEintraege = 10;
  EXPECT_EQ(Events().NachLaden(), 0u);  // daily files: no offset to report
  // No extra references were taken, so the released event must not be touched from here on. Only
  // the two remaining pointers are compared.
  ASSERT_EQ(Events().GetCount(), 2);
  EXPECT_EQ(Events().GetHead(), pOhneVariable);
  EXPECT_EQ(Events().GetTail(), pMitSatz);
}

}  // namespace

namespace {

// An alarm module that records the class count changes it hands on.
class ZaehlendesModul : public MerkendesAlarmModul {
 public:
  using MerkendesAlarmModul::MerkendesAlarmModul;
  // The deltas are recorded as pairs, change of the active count first, change of the
  // unacknowledged count second.
  BOOL AnBildAlarme(const CAlarm&, int nAktiv, int nUnquittiert) override {
    m_deltas.emplace_back(nAktiv, nUnquittiert);
    return TRUE;
  }
  std::vector<std::pair<int, int>> m_deltas;
};

TEST_F(ComingEntries, TheClassCountsFollowTheAlarmAndTheCountsReachTheSystemVariables) {
  SystemTreiberAttrappe system(*m_pProjekt);
  ZaehlendesModul modul(m_pProjekt.get());
  modul.LadeRingDatei();
  modul.GetListe()->m_wMaxEintraege = 10;
  // The alarms must report to the recording module, so it replaces the fixture's one. It is a
  // local object and has to be replaced again before the test ends.
  m_pProjekt->SetAlarmModules(&modul, m_pCel.get());
  auto& liste = static_cast<CEintragListe&>(*modul.GetListe());

  Deliver(0.5, Mittag());
  ASSERT_TRUE(liste.Melde(m_pVariable, 0, 0, 0));  // class 4, blinks, needs acknowledgement
  CAlarm* pAlarm = static_cast<CAlarm*>(liste.GetTail());
  EXPECT_EQ(pAlarm->m_dwReserve2, 1u);
  // 80 is the number acknowledged, 53 the number of entries and 54 the difference: one new alarm
  // gives 0, 1 and 1 - 0 = 1.
  EXPECT_EQ(SystemWerte(), (std::vector<std::string>{"80=0", "53=1", "54=1"}));
  BOOL bBlink = FALSE;
  ASSERT_TRUE(pAlarm->Quittieren(*pAlarm, Mittag() + 1, u"Max", u"PC", bBlink));
  EXPECT_EQ(pAlarm->m_dwReserve2, 0u);
  EXPECT_EQ(modul.m_nQuittiert, 1u);
  // The written values pile up over the steps, so only the last three are those of the
  // acknowledgement.
  EXPECT_EQ(std::vector<std::string>(SystemWerte().end() - 3, SystemWerte().end()),
            (std::vector<std::string>{"80=1", "53=1", "54=0"}));
  ASSERT_TRUE(pAlarm->Geht(m_pVariable, Mittag() + 2, 0));  // gone and acknowledged: deleted
  EXPECT_EQ(liste.GetCount(), 0);
  EXPECT_EQ(modul.m_nQuittiert, 0u);
  EXPECT_EQ(std::vector<std::string>(SystemWerte().end() - 3, SystemWerte().end()),
            (std::vector<std::string>{"80=0", "53=0", "54=0"}));
  // Coming counts active and unacknowledged up, acknowledging takes back the second, going the
  // first. Both columns add up to 0 once the alarm has left the list.
  EXPECT_EQ(modul.m_deltas, (std::vector<std::pair<int, int>>{{1, 1}, {0, -1}, {-1, 0}}));

  // Replaying an alarm that went and came again after it was acknowledged.
  modul.m_deltas.clear();
  ASSERT_TRUE(liste.Melde(m_pVariable, 0, 0, 0));
  pAlarm = static_cast<CAlarm*>(liste.GetTail());
  pAlarm->m_tGeht = Mittag() + 5;
  pAlarm->m_tReaktiviert = Mittag() + 6;
  pAlarm->m_tQuit = Mittag() + 3;
  pAlarm->m_dwReserve2 = 0;
  // Drops the pair recorded when the alarm was raised, so that only those of the recount remain.
  modul.m_deltas.clear();
  liste.ZaehleNeu();
  // The replay follows a fixed order, not the times: the acknowledgement at Mittag() + 3 comes
  // last, after the going at + 5 and the return at + 6. The sum is one active alarm and none
  // unacknowledged.
  EXPECT_EQ(modul.m_deltas, (std::vector<std::pair<int, int>>{{1, 1}, {-1, 0}, {1, 0}, {0, -1}}));
  EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_KOMMT);
  // The list is emptied while its own module is still the project's alarm module. Only then do the
  // fixture's modules return.
  liste.Freigeben();
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
}

TEST_F(ComingEntries, TheSystemVariablesAreWrittenOnlyWhileTrimmingKeepsTheCountsMeaningful) {
  SystemTreiberAttrappe system(*m_pProjekt);
  struct Fall {
    const char* pszName;
    BOOL bKuerzen;
    int nEintraege;
    UINT nQuittiert;
    std::vector<std::string> geschrieben;
  };
  // With trimming on, a count above the maximum of 3 is not written. With 4 entries and 1
  // acknowledged, 53 is left out and 54 is 3 - 1 = 2 from the kept count. With 2 entries and 3
  // acknowledged, the difference is held at 0.
  const Fall faelle[] = {
      {"within the maximum", TRUE, 2, 1, {"80=1", "53=2", "54=1"}},
      {"no trimming", FALSE, 4, 3, {"80=3", "53=4", "54=1"}},
      {"more entries than the maximum", TRUE, 4, 1, {"80=1", "54=2"}},  // 53 and the count keep 3
      {"both beyond the maximum", TRUE, 4, 4, {}},
      {"more acknowledged than entries", TRUE, 2, 3, {"80=3", "53=2", "54=0"}},
  };
  for (const Fall& fall : faelle) {
    Alarme().Freigeben();
    // Empty alarms are enough, because the published values depend on the number of entries and
    // the module's counters alone.
    for (int i = 0; i < fall.nEintraege; ++i) Alarme().Anhaengen(new CAlarm(m_pProjekt.get()));
    Alarme().m_bKuerzen = fall.bKuerzen;
    Alarme().m_wMaxEintraege = 3;
    m_pAlarm->m_nAnzahl = 3;
    m_pAlarm->m_nQuittiert = fall.nQuittiert;
    // Removes whatever filling the list has written, so that the comparison sees this one call.
    SystemWerte().clear();
    m_pAlarm->ZaehlerVeroeffentlichen();
    EXPECT_EQ(SystemWerte(), fall.geschrieben) << fall.pszName;
  }
}

TEST_F(ComingEntries, AnAlarmThatNeedsNoAcknowledgementCountsAsAcknowledgedAtOnce) {
  SystemTreiberAttrappe system(*m_pProjekt);
  static_cast<CVarGrenze*>(m_pVariable->GetLimitList().GetHead())->SetAlarmAcknowledge(FALSE);
  // Repeated after the limit was changed and before the value is delivered, so that the variable's
  // holder is made from the changed limit.
  Bind();
  ZaehlendesModul modul(m_pProjekt.get());
  modul.LadeRingDatei();
  m_pProjekt->SetAlarmModules(&modul, m_pCel.get());
  auto& liste = static_cast<CEintragListe&>(*modul.GetListe());
  Deliver(0.5, Mittag());
  ASSERT_TRUE(liste.Melde(m_pVariable, 0, 0, 0));
  CAlarm& alarm = *static_cast<CAlarm*>(liste.GetTail());
  EXPECT_NE(alarm.m_dwFlags & ALARM_FLAG_OHNE_QUIT, 0u);
  EXPECT_EQ(modul.m_nQuittiert, 1u);
  // The only alarm is acknowledged as soon as it comes, so 54 is 1 - 1 = 0.
  EXPECT_EQ(SystemWerte(), (std::vector<std::string>{"80=1", "53=1", "54=0"}));
  // It blinks but needs no acknowledgement: the class counts it active only.
  EXPECT_EQ(modul.m_deltas, (std::vector<std::pair<int, int>>{{1, 0}}));

  // A blinking alarm that needs acknowledgement is counted unacknowledged once, and a second
  // acknowledgement does not count it off again.
  alarm.m_dwFlags &= ~ALARM_FLAG_OHNE_QUIT;
  alarm.m_bBlink = 1;
  modul.m_deltas.clear();
  // The counter is called once per state, three times in all, but only two pairs may result: the
  // repeated acknowledgement changes nothing.
  for (BYTE byZustand : {ZUSTAND_KOMMT, ZUSTAND_QUITTIERT, ZUSTAND_QUITTIERT}) {
    alarm.SetZustand(byZustand);
    modul.KlassenZaehler(alarm);
  }
  EXPECT_EQ(modul.m_deltas, (std::vector<std::pair<int, int>>{{1, 1}, {0, -1}}));
  liste.Freigeben();
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
}

// The alarm path from end to end with daily files and the ring file written on every change.
class AlarmPath : public GrenzwertTest {
 protected:
  std::string Einstellungen() const override { return "[ALARM]\r\nSAVE_ONLY_STACK=0\r\nSAVE_BIN_ALWAYS=1\r\n"; }
  Bytes Read(const char* pszName) const {
    const std::string content = m_temp.read(Unter(m_pAlarm->GetDatenPfad(), pszName));
    return Bytes(content.begin(), content.end());
  }
  static DWORD Word(const Bytes& bytes, size_t nOffset) {
    // The lowest byte comes first. The top byte is widened to DWORD before the shift, because as
    // an int a byte of 0x80 or more would be shifted into the sign bit. The offset must leave four
    // bytes to read.
    return bytes[nOffset] | (bytes[nOffset + 1] << 8) | (bytes[nOffset + 2] << 16) | (static_cast<DWORD>(bytes[nOffset + 3]) << 24);
  }
};

TEST_F(AlarmPath, RaisedClearedAndAcknowledgedAlarmsLeaveTheirRecordsAndTheRingFileRestoresTheLimitState) {
  const DWORD t = Mittag();
  Deliver(0.5, t);
  ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0));  // the lower limit at 256
  W hoch(kReal, 95.0);
  hoch.SetTimeSek(t + 10);
  ASSERT_TRUE(Alarme().MeldeMitWert(m_pVariable, 1, hoch));  // the upper limit at 256 + 409
  // Reported after the second alarm was written, although its time is earlier. The change must
  // still end up in the first record.
  ASSERT_TRUE(Alarme().MeldeGeht(m_pVariable, 0, t + 5, 0));
  // Only the variable and the limit are filled in: they are what picks the alarm to acknowledge,
  // since no file name or offset is given.
  CAlarm referenz(m_pProjekt.get());
  referenz.SetVariable(m_pVariable);
  referenz.m_dwGrenzwert = 0;
  ASSERT_TRUE(Alarme().Quittiere(&referenz, t + 20, u"Max", u"PC"));
  ASSERT_EQ(Alarme().GetCount(), 1);  // gone and acknowledged: out of the list

  const Bytes datei = Read("A091220.AML");
  // 256 bytes before the first record and two records of 409 give 1074. Appending the changes of
  // the first alarm instead would make the file longer.
  ASSERT_EQ(datei.size(), 256u + 2 * 409u);  // the first record rewritten in place
  EXPECT_EQ(Word(datei, 256), 7u);  // the variable
  // Field offsets count from the start of a record: 256 + 370 = 626 here, and 665 + 370 = 1035 for
  // the same field of the second record.
  EXPECT_EQ(Word(datei, 256 + 370), t + 5);   // time goes
  EXPECT_EQ(Word(datei, 256 + 374), t + 20);  // time acknowledged
  EXPECT_EQ(Word(datei, 256 + 400), ALARM_LISTE_RAUS);
  EXPECT_EQ(Word(datei, 256 + 409), 7u);
  EXPECT_EQ(Word(datei, 256 + 409 + 370), 0u);  // the upper limit's alarm is active

  // The ring file holds the active alarm alone, written after the other one left the list.
  Laid ring;
  // The layout of an MFC archive: 0xFFFF announces a class not met before, followed by its schema
  // number, the length of its name and the name. The 1 after it is the number of entries.
  ring.Le(0xFFFF, 2).Le(6500, 2).Le(13, 2).Ansi("CEintragListe", 13).Le(1, 2);
  ring.Le(0xFFFF, 2).Le(6500, 2).Le(6, 2).Ansi("CAlarm", 6);
  // The offset 665 and the file name together lead back to the record in the daily file. The name
  // has 11 characters in a field of fixed width 13.
  ring.Le(256 + 409, 4).Wide(u"A091220.AML", 13);
  ring.Le(2, 4).Le(1, 4).Le(0, 4).Le(0, 2).Le(0, 2);  // the upper limit's flags, the limit, no group or class
  // 950.0 as a double, converted from 95. The value object written next keeps the unconverted
  // 95.0, as a single in the low half of its eight bytes.
  ring.Le(0x408DB00000000000ull, 8);                  // 950 in the measuring range
  ring.Le(kReal, 4).Le(0x42BE0000, 8).Le(t + 10, 4).Le(0, 2).Le(0, 8).Le(0, 2);  // 95.0 as single
  ring.Wide(u"", 80).Wide(u"", 21).Le(0, 4).Wide(u"", 48).Le(7, 4);
  ring.Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 8);
  ring.Le(VARGRENZE_DEFAULT_COLOR, 4);  // the upper limit's colour word
  ring.Le(0, 4).Le(0, 4).Le(0, 2).Le(0, 2).Le(0, 2).Le(0, 1);
  ring.Le(1, 4).Le(1, 4).Le(100, 2);  // trimming from the head, at most 100
  // The whole file is compared, so a field that changes its width or place shows up here, before
  // older ring files fail to load.
  EXPECT_EQ(Read("ALARM.BIN"), ring.bytes());

  Beende();
  // The old project must be ended first. Pointers into it are void from then on, so the alarm and
  // the variable are fetched anew.
  Baue();  // a fresh project loads the ring file with the active alarm
  ASSERT_EQ(Alarme().GetCount(), 1);
  const CAlarm& geladen = *LetzterAlarm();
  EXPECT_EQ(geladen.GetVariable(), m_pVariable);
  EXPECT_EQ(geladen.m_dwGrenzwert, 1u);
  EXPECT_EQ(geladen.GetOffset(), 256u + 409u);
  // Loading the ring file brings back the alarm but leaves the variable without a limit state.
  // Only NachLaden() sets it to 1, and it raises no further alarm.
  EXPECT_EQ(m_pVariable->GetMatrixState()->GetCurrentState(), MATRIX_STATE_NONE);
  Alarme().NachLaden();
  EXPECT_EQ(m_pVariable->GetMatrixState()->GetCurrentState(), 1);
  EXPECT_EQ(Alarme().GetCount(), 1);
}

}  // namespace

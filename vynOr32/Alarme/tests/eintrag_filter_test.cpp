// The filter test of entries and the filtered copies of the lists: options, least duration,
// time windows, name patterns, group and class lists, projects and the filter's conditions.
#include <gtest/gtest.h>

#include <ctime>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GrenzwertTesting.h"
#include "vynor/Alarme/EintragFilter.h"
#include "vynor/Projekt/ProjektListener.h"

using namespace eintrag_test;

namespace {

// A filter whose answers the tests set; by default it lets everything pass.
class TestFilter : public IEintragFilter {
 public:
  BOOL IsCase() const override { return bCase; }
  BOOL IsMemory() const override { return bMemory; }
  BOOL IsNotQuit() const override { return bNotQuit; }
  BOOL IsOnlyCur() const override { return bOnlyCur; }
  BOOL IsOnlyCleared() const override { return bOnlyCleared; }
  DWORD GetSek() const override { return dwSek; }
  DWORD GetMs() const override { return dwMs; }
  CString GetVariablenMuster() const override { return strVariablen; }
  CString GetTagMuster() const override { return strTags; }
  std::vector<WORD> GetGruppen() const override { return gruppen; }
  std::vector<WORD> GetKlassen() const override { return klassen; }
  std::vector<WORD> GetBereiche() const override { return bereiche; }
  BOOL HatProjektListe() const override { return !projekte.empty(); }
  // The name must match exactly, including its case.
  BOOL HatProjekt(const CString& strName) const override {
    return std::find(projekte.begin(), projekte.end(), std::u16string(strName.View())) != projekte.end();
  }
  // Every text tested is recorded, and the hook runs before the answer is given. A test can use
  // the hook to change something in the middle of a running read.
  BOOL PasstText(const CString& text) const override {
    texte.emplace_back(text.View());
    if (beimText) beimText();
    return strText.empty() || std::u16string(text.View()) == strText;
  }
  // A value of ~0 lets every status pass; any other value must equal the entry's status as a
  // whole, not just share bits with it.
  BOOL PasstStatus(ULONGLONG qwStatus) const override { return qwStatus == qwNurStatus || qwNurStatus == ~0ull; }
  BOOL PasstVariable(CVariableRT&) const override { return bVariable; }
  // The window is written out even when the answer is FALSE, so a caller has to go by the return
  // value.
  BOOL ZeitFensterJetzt(LONGLONG& von, LONGLONG& bis) const override {
    von = fenster.first;
    bis = fenster.second;
    return bFenster;
  }
  DWORD GetMaxAnzahl() const override { return dwMax; }
  BOOL IsUnbegrenzt() const override { return bUnbegrenzt; }
  BOOL IsHistorie() const override { return bHistorie; }

  BOOL bCase = FALSE, bMemory = FALSE, bNotQuit = FALSE, bOnlyCur = FALSE, bOnlyCleared = FALSE;
  DWORD dwSek = 0, dwMs = 0;
  CString strVariablen = u"*", strTags = u"*";
  std::vector<WORD> gruppen, klassen, bereiche;
  std::vector<std::u16string> projekte;
  std::u16string strText;
  ULONGLONG qwNurStatus = ~0ull;
  BOOL bVariable = TRUE;
  BOOL bFenster = TRUE;
  // Ends of 0 set no limit: an alarm at noon passes with this default.
  std::pair<LONGLONG, LONGLONG> fenster{0, 0};
  DWORD dwMax = 100;
  BOOL bUnbegrenzt = FALSE;
  BOOL bHistorie = FALSE;
  mutable std::vector<std::u16string> texte;
  std::function<void()> beimText;
};

class EntryFilter : public GrenzwertTest {
 protected:
  void TearDown() override {
    // The alarms refer to the project and the variable of the base fixture, so they are released
    // before its TearDown runs.
    m_alarme.clear();
    GrenzwertTest::TearDown();
  }
  // An alarm of the variable for the lower limit, in a daily file, that came at noon.
  CAlarm& Alarm() {
    auto* pAlarm = new CAlarm(m_pProjekt.get());
    pAlarm->SetVariable(m_pVariable);
    pAlarm->SetDateiNameText(u"A091220.AML");
    // 256 is the place of the first record, right after the file header. The filter rejects an
    // entry whose offset is 0.
    pAlarm->SetOffset(256);
    pAlarm->m_Wert.SetTimeSek(Mittag());
    // The half second matters for the least duration. Gone at t + 5 with 400 ms, the alarm has
    // lasted 5.400 - 0.500 = 4.900 s and passes a limit of 4.9 s; with 399 ms it has lasted 4.899
    // s and fails.
    pAlarm->m_Wert.SetTimeMilliSek(500);
    pAlarm->m_wGruppe = 3;
    pAlarm->m_wKlasse = 4;
    // Alarms are reference counted, so the deleter gives back the reference instead of deleting
    // the object. The reference returned below stays valid until TearDown clears the vector.
    m_alarme.emplace_back(pAlarm, [](CAlarm* p) { p->ExternalRelease(); });
    return *pAlarm;
  }
  std::vector<std::unique_ptr<CAlarm, std::function<void(CAlarm*)>>> m_alarme;
};

TEST_F(EntryFilter, TheAlarmOptionsDurationAndTimeWindowDecide) {
  const DWORD t = Mittag();
  struct Fall {
    const char* pszName;
    std::function<void(TestFilter&, CAlarm&)> stelle;
    BOOL bPasst;
  } faelle[] = {
      {"no condition", [](TestFilter&, CAlarm&) {}, TRUE},
      {"memory, left the current list", [](TestFilter& f, CAlarm& a) { f.bMemory = TRUE; a.m_dwListenBits = ALARM_LISTE_RAUS; }, FALSE},
      {"memory, current", [](TestFilter& f, CAlarm&) { f.bMemory = TRUE; }, TRUE},
      {"not acknowledged, acknowledged", [t](TestFilter& f, CAlarm& a) { f.bNotQuit = TRUE; a.m_tQuit = t + 1; }, FALSE},
      {"only current, gone", [t](TestFilter& f, CAlarm& a) { f.bOnlyCur = TRUE; a.m_tGeht = t + 5; }, FALSE},
      {"only current, reactivated after going", [t](TestFilter& f, CAlarm& a) {
         // Both times fall in the same second, so the one millisecond decides that the alarm came
         // back after it went and counts as current.
         f.bOnlyCur = TRUE; a.m_tGeht = t + 5; a.m_tReaktiviert = t + 5; a.m_wMsReaktiviert = 1; }, TRUE},
      {"only cleared, active", [](TestFilter& f, CAlarm&) { f.bOnlyCleared = TRUE; }, FALSE},
      {"only cleared, gone", [t](TestFilter& f, CAlarm& a) { f.bOnlyCleared = TRUE; a.m_tGeht = t + 5; }, TRUE},
      {"lasted 5 s of 5 s", [t](TestFilter& f, CAlarm& a) { f.dwSek = 5; a.m_tGeht = t + 5; }, TRUE},
      {"lasted 4 s of 5 s", [t](TestFilter& f, CAlarm& a) { f.dwSek = 5; a.m_tGeht = t + 4; }, FALSE},
      {"lasted 4.9 s of 4.9 s", [t](TestFilter& f, CAlarm& a) { f.dwSek = 4; f.dwMs = 900; a.m_tGeht = t + 5; a.m_wMsGeht = 400; }, TRUE},
      {"lasted 4.899 s of 4.9 s", [t](TestFilter& f, CAlarm& a) { f.dwSek = 4; f.dwMs = 900; a.m_tGeht = t + 5; a.m_wMsGeht = 399; }, FALSE},
      {"window for now holds it", [t](TestFilter& f, CAlarm&) { f.fenster = {t, t + 10}; }, TRUE},
      {"window for now ends before", [t](TestFilter& f, CAlarm&) { f.fenster = {t - 10, t - 1}; }, FALSE},
      {"window by the reactivation", [t](TestFilter& f, CAlarm& a) { f.fenster = {t + 20, t + 30}; a.m_tReaktiviert = t + 25; }, TRUE},
      {"no window for now", [](TestFilter& f, CAlarm&) { f.bFenster = FALSE; }, FALSE},
      {"no record", [](TestFilter&, CAlarm& a) { a.SetOffset(0); }, FALSE},
      {"no time", [](TestFilter&, CAlarm& a) { a.m_Wert.SetTimeSek(0); }, FALSE},
  };
  for (const Fall& fall : faelle) {
    TestFilter filter;
    // Each case gets a new alarm and a new filter, since the case changes both.
    CAlarm& alarm = Alarm();
    fall.stelle(filter, alarm);
    // The range 1, 1 asks for the filter's own window for now. Taken as real times it would reject
    // every alarm that came at noon.
    EXPECT_EQ(alarm.PasstZuFilter(&filter, 1, 1), fall.bPasst) << fall.pszName;
  }
  EXPECT_TRUE(Alarm().PasstZuFilter(nullptr, 1, 1));
}

TEST_F(EntryFilter, NamesGroupsProjectsAndTheConditionsDecideForEveryEntry) {
  // The capital P lets the tag case below show that patterns ignore case unless the filter asks
  // for it.
  m_pVariable->SetTagname(u"Pump.Pressure");
  // The area belongs to the variable, while group 3 and class 4 are set on the alarm itself.
  m_pVariable->SetAlarmDomain(2);
  struct Fall {
    const char* pszName;
    // Patterns are separated by commas and one match is enough: "X*,v" accepts the variable V
    // through its second part.
    std::function<void(TestFilter&)> stelle;
    BOOL bPasst;
  } faelle[] = {
      {"name among the patterns, any case", [](TestFilter& f) { f.strVariablen = u"X*,v"; }, TRUE},
      {"name with case", [](TestFilter& f) { f.strVariablen = u"v"; f.bCase = TRUE; }, FALSE},
      {"name not among the patterns", [](TestFilter& f) { f.strVariablen = u"X*,W?"; }, FALSE},
      {"tag pattern", [](TestFilter& f) { f.strTags = u"pump.*"; }, TRUE},
      {"other tag", [](TestFilter& f) { f.strTags = u"Valve*"; }, FALSE},
      {"group and class listed", [](TestFilter& f) { f.gruppen = {1, 3}; f.klassen = {4}; }, TRUE},
      {"group not listed", [](TestFilter& f) { f.gruppen = {1}; }, FALSE},
      {"class not listed", [](TestFilter& f) { f.klassen = {5}; }, FALSE},
      {"the variable's area listed", [](TestFilter& f) { f.bereiche = {1, 2}; }, TRUE},
      {"area not listed", [](TestFilter& f) { f.bereiche = {1}; }, FALSE},
      {"project listed", [](TestFilter& f) { f.projekte = {u"Other", u"P1"}; }, TRUE},
      {"project not listed", [](TestFilter& f) { f.projekte = {u"Other"}; }, FALSE},
      {"display text", [](TestFilter& f) { f.strText = u"Low"; }, TRUE},
      {"other text", [](TestFilter& f) { f.strText = u"High"; }, FALSE},
      {"status", [](TestFilter& f) { f.qwNurStatus = 0x10; }, FALSE},
      {"variable condition", [](TestFilter& f) { f.bVariable = FALSE; }, FALSE},
  };
  for (const Fall& fall : faelle) {
    TestFilter filter;
    fall.stelle(filter);
    // The range 0, 0 is open at both ends, so time plays no part in these cases.
    EXPECT_EQ(Alarm().PasstZuFilter(&filter, 0, 0), fall.bPasst) << fall.pszName;
  }
  TestFilter filter;
  filter.strVariablen = u"V";
  CAlarm& ohneVariable = Alarm();
  ohneVariable.SetVariable(nullptr);
  // A name pattern other than "*" needs a variable to compare with, so an alarm without one fails.
  EXPECT_FALSE(ohneVariable.PasstZuFilter(&filter, 0, 0));
  TestFilter bereiche;
  bereiche.bereiche = {1};
  EXPECT_TRUE(ohneVariable.PasstZuFilter(&bereiche, 0, 0));  // no variable: no area to test
}

TEST_F(EntryFilter, EventsPassByTheirTimeAndFailWhenMovedOutOfMemory) {
  CCel cel(m_pProjekt.get());
  cel.SetOffset(256);
  cel.m_Wert.SetTimeSek(Mittag());
  cel.m_strText = u"Door open";
  TestFilter filter;
  filter.fenster = {Mittag(), Mittag() + 10};
  EXPECT_TRUE(cel.PasstZuFilter(&filter, 1, 1));
  EXPECT_EQ(filter.texte.back(), u"Door open");
  // A range given by the caller takes the place of the filter's window. The event at noon lies in
  // that window but one second before this range.
  EXPECT_FALSE(cel.PasstZuFilter(&filter, Mittag() + 1, Mittag() + 10));
  filter.bMemory = TRUE;
  // This state matters because the filter asks for entries in memory; the open range rules out
  // time as the reason for the rejection.
  cel.SetZustand(ZUSTAND_VERDRAENGT);
  EXPECT_FALSE(cel.PasstZuFilter(&filter, 0, 0));
}

// The time window of an entry: a span of 0 holds every entry; a cutoff, or now minus the span
// without one, is the earliest time that counts.
TEST_F(EntryFilter, AnEntryIsInTheTimeWindowFromItsCutoffOn) {
  CCel cel(m_pProjekt.get());
  cel.m_Wert.SetTimeSek(Mittag());
  // With a span of 0 the cutoff is ignored, even one 100 s after the entry. With a span of 60 a
  // given cutoff decides alone and is inclusive; measured from the present, an entry of 2009 would
  // fail each time.
  const struct {
    DWORD dwSpan;
    LONGLONG cutoff;
    BOOL bIn;
  } cases[] = {{0, Mittag() + 100, TRUE}, {60, Mittag(), TRUE}, {60, Mittag() + 1, FALSE}, {60, Mittag() - 1, TRUE}};
  for (const auto& c : cases) EXPECT_EQ(cel.IsImZeitfenster(c.dwSpan, c.cutoff), c.bIn) << c.dwSpan << " " << c.cutoff;
  // From here on the real clock counts, as no cutoff is given. The entries lie an hour on either
  // side of the limit, so a slow run does not change the result.
  cel.m_Wert.SetTimeSek(static_cast<DWORD>(std::time(nullptr)));
  EXPECT_TRUE(cel.IsImZeitfenster(3600));
  cel.m_Wert.SetTimeSek(static_cast<DWORD>(std::time(nullptr) - 7200));
  EXPECT_FALSE(cel.IsImZeitfenster(3600));
}

TEST_F(EntryFilter, AFilteredCopyCountsTheAlarmsThatStillNeedAnAcknowledgement) {
  Deliver(0.5, Mittag());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, Mittag() + i, 0));
  // Of the three alarms the first is now acknowledged and the last needs no acknowledgement. That
  // leaves the middle one to be counted, although all three are copied.
  static_cast<CAlarm*>(Alarme().GetHead())->m_tQuit = Mittag() + 9;
  static_cast<CAlarm*>(Alarme().GetTail())->m_dwFlags |= ALARM_FLAG_OHNE_QUIT;
  QV_CEintraege kopien(m_pProjekt.get());
  EXPECT_EQ(Alarme().KopiereGefiltert(kopien, nullptr), 1);
  ASSERT_EQ(kopien.GetCount(), 3);
  const auto* pKopie = static_cast<CAlarm*>(kopien.GetHead());
  // The copy is an object of its own but keeps the offset, so it still names the same record in
  // the daily file. It belongs to the target list.
  EXPECT_NE(pKopie, Alarme().GetHead());
  EXPECT_EQ(pKopie->GetOffset(), static_cast<CAlarm*>(Alarme().GetHead())->GetOffset());
  EXPECT_EQ(pKopie->GetListe(), &kopien);

  TestFilter filter;
  // Both ends of the window are inclusive: a window of one second at noon + 1 holds just the
  // middle alarm, the one that still needs an acknowledgement.
  filter.fenster = {Mittag() + 1, Mittag() + 1};
  QV_CEintraege eine(m_pProjekt.get());
  EXPECT_EQ(Alarme().KopiereGefiltert(eine, &filter), 1);
  EXPECT_EQ(eine.GetCount(), 1);

  ASSERT_TRUE(Events().Melde(m_pVariable, 0, 0, 0));
  QV_CEintraege events(m_pProjekt.get());
  EXPECT_EQ(Events().KopiereGefiltert(events, nullptr), 1);
}

// A listener that records the times of the list it receives and keeps the list or not.
class MerkenderHoerer : public CProjektListener {
 public:
  explicit MerkenderHoerer(BOOL bBehalten = TRUE) : m_bBehalten(bBehalten) {}
  // The times are noted before ownership is settled, so they can be checked even when the list is
  // not kept.
  BOOL OnListe(QV_CEintraege* pListe) override {
    ++m_nListen;
    m_zeiten.clear();
    for (POSITION pos = pListe->GetHeadPosition(); pos != nullptr;) {
      m_zeiten.push_back(static_cast<CEintrag*>(pListe->GetNext(pos))->GetZeitSek());
    }
    if (m_bBehalten) m_pListe.reset(pListe);
    // FALSE tells the caller that the listener has taken the list and will free it; TRUE leaves
    // the list with the caller.
    return !m_bBehalten;
  }
  BOOL m_bBehalten;
  int m_nListen = 0;
  std::vector<DWORD> m_zeiten;
  std::unique_ptr<QV_CEintraege> m_pListe;
};

TEST_F(EntryFilter, AListenerReceivesCopiesOfTheModulesEntriesThatPassInTimeOrder) {
  Deliver(0.5, Mittag());
  // The alarms are reported out of time order, so the sorted times below show that the list is
  // delivered in order.
  for (DWORD dwZeit : {Mittag() + 5, Mittag(), Mittag() + 2}) ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, dwZeit, 0));
  TestFilter filter;
  filter.fenster = {Mittag(), Mittag() + 4};
  // Both answers of the listener are tried, since the sender has to handle the list correctly
  // whether or not it was taken.
  for (BOOL bBehalten : {TRUE, FALSE}) {
    MerkenderHoerer hoerer(bBehalten);
    EXPECT_TRUE(m_pAlarm->ListeAnfordern(&hoerer, nullptr));
    EXPECT_EQ(hoerer.m_zeiten, (std::vector<DWORD>{Mittag(), Mittag() + 2, Mittag() + 5}));
    EXPECT_TRUE(m_pAlarm->ListeAnfordern(&hoerer, &filter));
    EXPECT_EQ(hoerer.m_zeiten, (std::vector<DWORD>{Mittag(), Mittag() + 2}));
    EXPECT_EQ(hoerer.m_nListen, 2);
  }
  MerkenderHoerer hoerer;
  ASSERT_TRUE(m_pAlarm->ListeAnfordern(&hoerer, nullptr));
  EXPECT_NE(hoerer.m_pListe->GetHead(), Alarme().GetHead());  // copies
  EXPECT_EQ(Alarme().GetCount(), 3);

  // This module has not loaded a list. The request still succeeds, but the listener is not called.
  CDlgAlarm ohneListe(m_pProjekt.get());
  MerkenderHoerer keiner;
  EXPECT_TRUE(ohneListe.ListeAnfordern(&keiner, nullptr));
  EXPECT_EQ(keiner.m_nListen, 0);
  EXPECT_FALSE(m_pAlarm->ListeAnfordern(nullptr, nullptr));
}

TEST_F(EntryFilter, AListOfTheModulesKindBecomesItsListLinkedAndRevalidated) {
  Deliver(0.5, Mittag());
  ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0));
  auto* pEmpfangen = new CEintragListe(m_pProjekt.get());
  pEmpfangen->Assign(Alarme());
  // This entry has neither file name nor offset, so no record can be found for it when the list is
  // revalidated.
  auto* pOhneSatz = new CAlarm(m_pProjekt.get());
  pEmpfangen->Anhaengen(pOhneSatz);
  // File name and offset are read before OnListe, which replaces the module's list and with it the
  // entry they come from.
  const CString strDatei = static_cast<CEintrag*>(Alarme().GetHead())->GetDateiName();
  const DWORD dwOffset = static_cast<CEintrag*>(Alarme().GetHead())->GetOffset();

  // A list of events does not fit the alarm module. It lives on the stack here, so it must stay
  // with its caller.
  CEintragListeCel andereArt(m_pProjekt.get());
  EXPECT_TRUE(m_pAlarm->OnListe(&andereArt));  // not taken
  EXPECT_FALSE(m_pAlarm->OnListe(pEmpfangen));
  EXPECT_EQ(m_pAlarm->GetListe(), pEmpfangen);
  ASSERT_EQ(pEmpfangen->GetCount(), 1);  // the entry without record is dropped
  // The lookup by file and offset returns the received object itself, which shows that the module
  // now works on this list and not on a copy.
  EXPECT_EQ(m_pAlarm->SucheEintrag(strDatei, dwOffset), pEmpfangen->GetHead());
  EXPECT_EQ(m_pAlarm->m_dwEintragZaehler, dwOffset);  // a new list reports its highest offset
}

// Alarms on 20 and 21 December 2009 in their daily files; the history holds at most two
// alarms' objects.
class History : public EntryFilter {
 protected:
  std::string Einstellungen() const override {
    // The added section sets the memory limit for reading history to 1 KiB, which the second
    // alarm's object exceeds.
    return GrenzwertTest::Einstellungen() + "[ARCHIV]\r\nSPEICHER=1\r\n";
  }
  void SetUp() override {
    EntryFilter::SetUp();
    Deliver(0.5, Mittag());
    // The third alarm comes 86400 s, one day, after the first and so goes into a second daily
    // file.
    for (DWORD dwZeit : {Mittag(), Mittag() + 1, Mittag() + 86400}) ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, dwZeit, 0));
    // The list lets its alarms go, so what the tests read afterwards comes from the daily files.
    Alarme().Freigeben();
  }
  // The times of the alarms read.
  std::vector<DWORD> Lies(const TestFilter* pFilter, WORD wAnfrage = 0) {
    QV_CEintraege ziel(m_pProjekt.get());
    m_pAlarm->LadeHistorie(RUNTIME_CLASS(CAlarm), pFilter, ziel, wAnfrage);
    std::vector<DWORD> zeiten;
    for (POSITION pos = ziel.GetHeadPosition(); pos != nullptr;) zeiten.push_back(static_cast<CEintrag*>(ziel.GetNext(pos))->GetZeitSek());
    return zeiten;
  }
};

TEST_F(History, TheDailyFilesOfTheWindowAreReadUpToTheCountAndMemoryLimits) {
  // 1 KiB lies between one and two alarms' objects.
  ASSERT_LT(RUNTIME_CLASS(CAlarm)->m_nObjectSize, 1024);
  ASSERT_GE(2 * RUNTIME_CLASS(CAlarm)->m_nObjectSize, 1024);
  const DWORD t = Mittag();
  TestFilter filter;
  // The window reaches from an hour before the first noon to an hour after the second, so it
  // touches both days' files.
  filter.fenster = {t - 3600, t + 86400 + 3600};
  filter.bUnbegrenzt = TRUE;
  // Two alarms' objects reach the memory limit; the first file comes first.
  EXPECT_EQ(Lies(&filter), (std::vector<DWORD>{t, t + 1}));
  // The third alarm appears once the first file is outside the window, so above it was missing
  // because of the memory limit.
  filter.fenster = {t + 86400 - 60, t + 86400 + 60};
  EXPECT_EQ(Lies(&filter), (std::vector<DWORD>{t + 86400}));  // only the second day's file
  filter.fenster = {t - 3600, t + 86400 + 3600};
  filter.bUnbegrenzt = FALSE;
  // A file is read from its end, so with a count of 1 the later alarm of the first day is the one
  // that is kept.
  filter.dwMax = 1;
  EXPECT_EQ(Lies(&filter), (std::vector<DWORD>{t + 1}));  // the last record of the file first
  // Without a window for now no file is read at all.
  filter.bFenster = FALSE;
  EXPECT_TRUE(Lies(&filter).empty());
}

// The same alarms with the default memory limit.
class HistoryOfAListener : public History {
 protected:
  // The base fixture's settings are used directly to leave out the small memory limit that History
  // adds.
  std::string Einstellungen() const override { return GrenzwertTest::Einstellungen(); }
};

TEST_F(HistoryOfAListener, ReadingStopsAfterTheFileWhenTheRequestingListenerIsGone) {
  const DWORD t = Mittag();
  TestFilter filter;
  filter.fenster = {t - 3600, t + 86400 + 3600};
  filter.dwMax = 1000;
  filter.strVariablen = u"V";
  CProjektListener listener;
  // The number returned here names the listener in the read, which uses it to find out whether the
  // listener is still there.
  const WORD wId = listener.AddProjekt(m_pProjekt.get());
  EXPECT_EQ(Lies(&filter, wId), (std::vector<DWORD>{t, t + 1, t + 86400}));
  listener.RemoveProjekt(m_pProjekt.get(), wId);
  // The listener is looked for after a file has been read, not before it. The first day's two
  // alarms therefore still arrive, and the second file is not opened.
  EXPECT_EQ(Lies(&filter, wId), (std::vector<DWORD>{t, t + 1}));  // the first file's block only
  filter.fenster = {t + 86400 - 60, t + 86400 + 60};
  // With one file in the window the result is complete despite the missing listener, as the check
  // comes after that file.
  EXPECT_EQ(Lies(&filter, wId), (std::vector<DWORD>{t + 86400}));
}

TEST_F(HistoryOfAListener, AHistoryRequestReadsTheDailyFilesAndGivesNothingToAListenerThatWent) {
  const DWORD t = Mittag();
  TestFilter filter;
  filter.fenster = {t - 3600, t + 86400 + 3600};
  // This makes the request read the daily files instead of the module's list, which SetUp has
  // emptied.
  filter.bHistorie = TRUE;
  MerkenderHoerer hoerer;
  EXPECT_TRUE(m_pAlarm->ListeAnfordern(&hoerer, &filter));
  EXPECT_EQ(hoerer.m_zeiten, (std::vector<DWORD>{t, t + 1, t + 86400}));
  EXPECT_EQ(m_pProjekt->GetListenerRegistry().GetCount(), 0);  // registered only while reading

  MerkenderHoerer geht;
  // The listener leaves while the text of an entry is being tested, that is, in the middle of the
  // read. The hook is set after the first request so that request runs undisturbed.
  filter.beimText = [&] { geht.RemoveProjekt(m_pProjekt.get(), 0); };
  // The listener is gone before the list is ready, so the request reports FALSE and OnListe is not
  // called.
  EXPECT_FALSE(m_pAlarm->ListeAnfordern(&geht, &filter));
  EXPECT_EQ(geht.m_nListen, 0);
}

}  // namespace

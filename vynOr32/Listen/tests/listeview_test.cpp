// The list screen windows without a screen file: the window and its list control made by hand
// for a project with its alarm and event modules. The change queue (one action per copy, a
// removal after an add loses the add), the newest row followed or not, Stop and Next, the
// entry limit of a list read from files, the alarms awaiting acknowledgement, the event list's
// kinds, the filter texts, and the screen types' registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "platform/afx_propsheet.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/AlarmCelWnd.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/PicFilter/PicAmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"

using namespace eintrag_test;

namespace {

// Tests feed alarms or events to a real list window and look at its rows. An entry event only
// queues a change; the row appears or goes at FlushChanges, which the tests call themselves
// instead of waiting.
class ListeViewTest : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    m_element.SetForeColor(0);
    m_element.SetBackColor(RGB(255, 255, 255));
  }
  void TearDown() override {
    // A screen window deletes itself when its window goes.
    Schliesse(m_pAlarme);
    Schliesse(m_pCels);
    m_frame.DestroyWindow();
    GrenzwertTest::TearDown();
  }
  std::string Einstellungen() const override {
    return "[ALARM]\r\nSAVE_ONLY_STACK=0\r\nALARMLISTE=03\r\n[BTB]\r\nSAVE_ONLY_STACK=0\r\nBTBLISTE=03\r\n";
  }
  // The window in the frame with its list control for the element, its default filter and its
  // (empty) entries delivered.
  template <class View>
  std::unique_ptr<View> Fenster(UINT nListe) {
    // Failures here are only recorded, because a fatal assertion can't be used in a function that
    // returns a value.
    auto pView = std::make_unique<View>(m_pProjekt.get());
    EXPECT_TRUE(pView->Create(nullptr, u"list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_frame, 0));
    // The one element serves both lists, so its id is set anew for each window: 10022 for alarms,
    // 10013 for events.
    m_element.m_dwControlId = nListe;
    EXPECT_NE(pView->CreateElementWnd(0, &m_element, CRect(0, 0, 400, 300)), nullptr);
    CDlgAllg::FensterAnmelden(pView.get());
    // The module's entries are in the list when this returns. Tests that need rows from the module
    // therefore fill it before they open the window.
    pView->OnSetListFilter(0, 0);
    return pView;
  }
  template <class View>
  static void Schliesse(std::unique_ptr<View>& pView) {
    // Covers a window that the test never opened as well as one whose handle is already gone.
    if (pView == nullptr || pView->GetSafeHwnd() == nullptr) return;
    // Ownership is given up first, since the window deletes itself and the smart pointer would
    // otherwise delete it again.
    pView.release()->DestroyWindow();
  }
  // Opens the window on first use, so a test can prepare the module's list beforehand. It hides
  // the base fixture's method of the same name, which then has to be called with its class name.
  CAlarmWnd& Alarme() {
    if (m_pAlarme == nullptr) m_pAlarme = Fenster<CAlarmWnd>(10022);
    return *m_pAlarme;
  }
  // An alarm of "V" with its own key, received now.
  std::unique_ptr<CAlarm> Alarm(DWORD dwOffset, BYTE byZustand = ZUSTAND_KOMMT) {
    auto pAlarm = std::make_unique<CAlarm>(m_pProjekt.get());
    pAlarm->SetVariable(m_pVariable);
    // File name and offset, together with the project, are the key by which FindEntryByKey finds
    // an entry. Alarms with different offsets are therefore different entries.
    pAlarm->SetDateiNameText(u"A261228.AML");
    pAlarm->SetOffset(dwOffset);
    pAlarm->SetZustand(byZustand);
    // A larger offset means a later time: offset 1 lies 99 seconds back and offset 150 lies 50
    // seconds ahead. Rows thus have a definite order even when made within the same second.
    pAlarm->m_Wert.SetTimeSek(static_cast<DWORD>(time(nullptr)) - 100 + dwOffset);
    return pAlarm;
  }
  // Also opens the window if no test step has done so yet.
  int Zeilen() { return Alarme().GetListCtrl()->GetItemCount(); }
  // The control keeps the address of the window's entry as each row's item data.
  CEintrag* ZeileVon(int n) { return reinterpret_cast<CEintrag*>(Alarme().GetListCtrl()->GetItemData(n)); }

  // The filter sheet, run by the filter command or the message, in which the operator types a
  // name pattern and confirms or cancels.
  void EditFilterIn(CListeView& fenster, bool bOk, const std::function<void()>& send) {
    // The sheet is modal and runs inside send(), so the script must be armed first. A failed
    // assertion in it leaves only the script, not the test.
    sollwert_test::Script script({[&] {
      auto* pSheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(::GetActiveWindow()));
      ASSERT_NE(pSheet, nullptr);
      ASSERT_NE(pSheet->GetActivePage(), nullptr);
      // The pattern is typed before Cancel too, so a cancelled run shows that typed text is really
      // dropped.
      pSheet->GetActivePage()->SetDlgItemText(IDC_FILTER_NAME, u"Pump*");
      pSheet->PressButton(bOk ? PSBTN_OK : PSBTN_CANCEL);
    }});
    send();
    // The modal mark has to be cleared whether the sheet was confirmed or cancelled.
    EXPECT_FALSE(fenster.m_bInModal);
  }

  projekt_test::Display m_display;
  CWnd m_frame;
  CEleFenst m_element;
  std::unique_ptr<CAlarmWnd> m_pAlarme;
  std::unique_ptr<CCelWnd> m_pCels;
};

}  // namespace

TEST_F(ListeViewTest, ANewAlarmIsQueuedAndAddedAtTheFlushAndItsUpdatesRedrawTheSameRow) {
  CAlarmWnd& fenster = Alarme();
  ASSERT_NE(fenster.GetListFilter(), nullptr);
  EXPECT_EQ(Zeilen(), 0) << "the delivered list is empty";
  auto pErster = Alarm(1);
  EXPECT_TRUE(fenster.OnEntryEvent(pErster.get()));
  EXPECT_EQ(Zeilen(), 0) << "nothing before the flush";
  // A second event for the same alarm before the flush must not produce a second row.
  pErster->SetZustand(EINTRAG_GEAENDERT);
  EXPECT_TRUE(fenster.OnEntryEvent(pErster.get()));
  fenster.FlushChanges();
  ASSERT_EQ(Zeilen(), 1);
  EXPECT_TRUE(ZeileVon(0)->IsGleich(pErster.get()));
  EXPECT_NE(ZeileVon(0), pErster.get()) << "the window shows its own copy";
  EXPECT_EQ(fenster.GetUnquittierte().size(), 1u);
  EXPECT_EQ(fenster.GetListCtrl()->GetSelectedEntry(), ZeileVon(0)) << "the newest row is selected";

  // Acknowledged: the copy stays in the list and leaves the awaiting ones.
  pErster->SetZustand(ZUSTAND_QUITTIERT);
  // The window shows a copy, so the time set here is unknown to it until the event below carries
  // it over.
  pErster->m_tQuit = static_cast<DWORD>(time(nullptr));
  EXPECT_TRUE(fenster.OnEntryEvent(pErster.get()));
  fenster.FlushChanges();
  EXPECT_EQ(Zeilen(), 1);
  EXPECT_EQ(fenster.GetUnquittierte().size(), 0u);
  EXPECT_NE(static_cast<CAlarm*>(ZeileVon(0))->m_tQuit, 0u);
}

TEST_F(ListeViewTest, ARemovalQueuedAfterAnAddLosesTheAddAndAnAlarmOfAnotherKindIsNotHandled) {
  CAlarmWnd& fenster = Alarme();
  auto pAlarm = Alarm(1);
  fenster.OnEntryEvent(pAlarm.get());
  // The copy can already be found by its key although it has no row yet; only the row waits for
  // the flush.
  CEintrag* pKopie = fenster.FindEntryByKey(m_pProjekt.get(), u"A261228.AML", 1);
  ASSERT_NE(pKopie, nullptr);
  fenster.QueueListAction(pKopie, LISTE_ENTFERNEN);
  EXPECT_EQ(fenster.GetProjektListen().GetEntryCount(), 0) << "the copy left its project's part at once";
  fenster.FlushChanges();
  // The add still in the queue must not bring the removed copy back.
  EXPECT_EQ(Zeilen(), 0);
  EXPECT_EQ(fenster.GetUnquittierte().size(), 0u);
  // The state 9 is none that the alarm list handles, so the event is refused by its return value.
  auto pAnders = Alarm(2, 9);
  EXPECT_FALSE(fenster.OnEntryEvent(pAnders.get()));
}

TEST_F(ListeViewTest, NewRowsMoveTheSelectionOnlyFromTheNewestRow) {
  CAlarmWnd& fenster = Alarme();
  std::vector<std::unique_ptr<CAlarm>> alarme;
  // Flushes after every alarm, so that each new row meets the selection left by the one before.
  const auto neu = [&](DWORD dwOffset) {
    alarme.push_back(Alarm(dwOffset));
    fenster.OnEntryEvent(alarme.back().get());
    fenster.FlushChanges();
  };
  neu(1);
  neu(2);
  // Rows run from old to new, so the second alarm is row 1 and the selection has moved there from
  // row 0.
  EXPECT_EQ(fenster.GetListCtrl()->GetSelectedEntry(), ZeileVon(1)) << "from the newest row to the new one";
  // Row 1 is deselected first: a state of 0 clears the bits named in the mask. Otherwise both rows
  // would be selected.
  fenster.GetListCtrl()->SetItemState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  fenster.GetListCtrl()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The new alarm becomes row 2, but the selection was not on the newest row and so must not move.
  neu(3);
  EXPECT_EQ(Zeilen(), 3);
  EXPECT_EQ(fenster.GetListCtrl()->GetSelectedEntry(), ZeileVon(0)) << "an older row stays selected";
}

TEST_F(ListeViewTest, AStoppedListAddsNothingAndNextRefillsIt) {
  CAlarmWnd& fenster = Alarme();
  fenster.OnStopNext();
  ASSERT_TRUE(fenster.IsStopped());
  auto pAlarm = Alarm(1);
  // A stopped list still reports the event as handled; it just doesn't take the alarm in.
  EXPECT_TRUE(fenster.OnEntryEvent(pAlarm.get()));
  fenster.FlushChanges();
  EXPECT_EQ(Zeilen(), 0);
  // The same command stops the list and starts it again.
  fenster.OnStopNext();
  EXPECT_FALSE(fenster.IsStopped());
  // The refill asked the module, whose list does not hold the test's alarm.
  EXPECT_EQ(fenster.GetProjektListen().GetEntryCount(), 0);
  ASSERT_EQ(fenster.GetProjektListen().GetProjekte().size(), 1u);
  // The project counts as loaded although it delivered nothing, so an empty answer is a complete
  // one.
  EXPECT_TRUE(fenster.GetProjektListen().GetProjekte().front()->m_bGeladen);
}

TEST_F(ListeViewTest, AListReadFromFilesKeepsItsEntryLimitRemovingTheFirstEntries) {
  CAlarmWnd& fenster = Alarme();
  fenster.GetListFilter()->SetFromFiles(true);
  fenster.GetListFilter()->SetEntriesCount(100);
  QV_CEintraege geliefert(m_pProjekt.get());
  // The list takes over each alarm, hence the release. The offsets 1 to 150 rise with the times,
  // so offset 1 is the oldest.
  for (DWORD i = 1; i <= 150; ++i) geliefert.Anhaengen(Alarm(i).release());
  // The entries move to the window and the container stays with its sender, which matters here
  // because it lives on the stack.
  EXPECT_TRUE(fenster.OnListe(&geliefert)) << "the sender keeps the emptied list";
  EXPECT_TRUE(geliefert.IsEmpty());
  EXPECT_EQ(Zeilen(), 150);
  // Delivery alone doesn't apply the limit; the flush does. Of 150 entries the first 50 go, so
  // offset 50 is gone and 51 is now the oldest.
  fenster.FlushChanges();
  EXPECT_EQ(Zeilen(), 100);
  EXPECT_EQ(fenster.GetProjektListen().GetEntryCount(), 100);
  EXPECT_EQ(fenster.FindEntryByKey(m_pProjekt.get(), u"A261228.AML", 50), nullptr);
  EXPECT_NE(fenster.FindEntryByKey(m_pProjekt.get(), u"A261228.AML", 51), nullptr);
}

TEST_F(ListeViewTest, TheEventListAddsNewEventsOnlyAndAnswersWhichEventIsSelected) {
  m_pCels = Fenster<CCelWnd>(10013);
  auto pCel = std::make_unique<CCel>(m_pProjekt.get());
  pCel->SetVariable(m_pVariable);
  pCel->SetDateiNameText(u"C261228.CEL");
  pCel->SetOffset(1);
  pCel->m_Wert.SetTimeSek(static_cast<DWORD>(time(nullptr)));
  // Going, acknowledged and deleted entries are all refused. Only a coming one makes a row in the
  // event list.
  for (BYTE byArt : {EINTRAG_GEHT, EINTRAG_QUITTIERT, EINTRAG_GELOESCHT}) {
    pCel->SetZustand(byArt);
    EXPECT_FALSE(m_pCels->OnEntryEvent(pCel.get())) << int(byArt);
  }
  pCel->SetZustand(EINTRAG_KOMMT);
  EXPECT_TRUE(m_pCels->OnEntryEvent(pCel.get()));
  m_pCels->FlushChanges();
  ASSERT_EQ(m_pCels->GetListCtrl()->GetItemCount(), 1);
  // With 1 the message answers the address of the selected entry, the same value that the row
  // holds as item data; with 0 it answers nothing.
  EXPECT_EQ(m_pCels->SendMessage(WM_LISTE_AUSWAHL, 1), static_cast<LRESULT>(m_pCels->GetListCtrl()->GetItemData(0)));
  EXPECT_EQ(m_pCels->SendMessage(WM_LISTE_AUSWAHL, 0), 0);
  // A filter from the screen switch with a limit keeps it; one without gets the module's.
  QV_CCelFilter mitGrenze(m_pProjekt.get());
  mitGrenze.InitDefaults(false);
  mitGrenze.SetEntriesCount(7);
  m_pCels->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&mitGrenze));
  EXPECT_EQ(m_pCels->GetListFilter()->GetEntriesCount(), 7);
  EXPECT_NE(m_pCels->GetListFilter(), &mitGrenze) << "the window keeps its own filter";
  // A count of 0 stands for no limit given, so the window fills in the maximum of the event
  // module's list. The 7 above was kept.
  mitGrenze.SetEntriesCount(0);
  m_pCels->SendMessage(WM_BILD_SET_FILTER, 1, reinterpret_cast<LPARAM>(&mitGrenze));
  EXPECT_EQ(m_pCels->GetListFilter()->GetEntriesCount(), m_pCel->GetListe()->m_wMaxEintraege);
}

TEST_F(ListeViewTest, TheFilterTextNamesTheSelectionsAndTheRelativePeriod) {
  QV_CAmlFilter filter(m_pProjekt.get());
  filter.InitDefaults(true);
  // The text doesn't list the groups: 1 and 3 together appear only as [Grp].
  filter.GetGroups().SetSize(2);
  filter.GetGroups()[0] = 1;
  filter.GetGroups()[1] = 3;
  filter.GetTextFilter().m_byIsFilterActive = 1;
  filter.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kRelative;
  // 3600 seconds are written as 0d,1h,0m,0s in the text.
  filter.GetTimeFilter().m_dwARVTime1 = 3600;
  EXPECT_EQ(CListeView::FilterText(filter, m_pProjekt.get()), CString(u"[*]-[*]-[T,Rel:0d,1h,0m,0s]-[Grp]-[Txt]"));
  // With this format the period's bracket disappears altogether instead of staying empty.
  filter.GetTimeFilter().m_wTimeFormat = 999;  // no period for now
  // This puts nq in front of the first bracket.
  filter.SetAcknowledged(true);
  EXPECT_EQ(CListeView::FilterText(filter, m_pProjekt.get()), CString(u"nq[*]-[*]-[Grp]-[Txt]"));
}

TEST_F(ListeViewTest, TheAcknowledgeCommandHandsTheSelectedAlarmsToTheModuleInPortions) {
  // Three alarms of the module's list, delivered to the window.
  for (DWORD i = 1; i <= 3; ++i) {
    // The module's list takes the alarm over, so it is released from its smart pointer. The plain
    // pointer is still needed for the call after it.
    CAlarm* pAlarm = Alarm(i).release();
    m_pAlarm->GetListe()->Anhaengen(pAlarm);
    // Listed, it is one of its variable's current alarms, as a new alarm of the module is.
    pAlarm->SetVariable(m_pVariable);
  }
  // Opened only now, so that the three alarms come with the first delivery.
  CAlarmWnd& fenster = Alarme();
  ASSERT_EQ(Zeilen(), 3);
  EXPECT_EQ(fenster.GetUnquittierte().size(), 3u);
  // Each call sets only the selected bit of its own row, so all three end up selected together.
  for (int n = 0; n < 3; ++n) fenster.GetListCtrl()->SetItemState(n, LVIS_SELECTED, LVIS_SELECTED);
  // The list control's double click is the acknowledge command.
  NMHDR klick{fenster.GetListCtrl()->GetSafeHwnd(), 10022, static_cast<UINT>(NM_DBLCLK)};
  // The control would send this notification to its parent; the test sends it in its place.
  fenster.SendMessage(WM_NOTIFY, 10022, reinterpret_cast<LPARAM>(&klick));
  // All portions are done when the message returns, so the acknowledgement needs no further
  // waiting.
  EXPECT_FALSE(fenster.IsBatchRunning());
  fenster.FlushChanges();
  for (POSITION pos = m_pAlarm->GetListe()->GetHeadPosition(); pos != nullptr;)
    EXPECT_NE(static_cast<CAlarm*>(m_pAlarm->GetListe()->GetNext(pos))->m_tQuit, 0u) << "the module acknowledged it";
  // The module's acknowledgements reach the window's copies as changes, which is why the flush
  // above comes first. Acknowledged alarms keep their rows.
  EXPECT_EQ(fenster.GetUnquittierte().size(), 0u) << "the copies heard of it";
  EXPECT_EQ(Zeilen(), 3);
}

TEST_F(ListeViewTest, TheEventListsCheckBoxSwitchesRelativeTimesAndARefillSetsItFromTheFilter) {
  m_pCels = Fenster<CCelWnd>(10013);
  // Made as a child of the list window with the id 10024, under which its command is sent below.
  const HWND hBox = CreateWindowEx(0, u"BUTTON", u"rel", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 40, 20,
                                   m_pCels->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(10024)), nullptr,
                                   nullptr);
  ASSERT_NE(hBox, nullptr);
  ::SendMessage(hBox, BM_SETCHECK, BST_CHECKED, 0);
  // Setting the check by message sends no notification to the parent, so the click's command has
  // to be sent by hand.
  m_pCels->SendMessage(WM_COMMAND, 10024, reinterpret_cast<LPARAM>(hBox));
  EXPECT_TRUE(m_pCels->GetListFilter()->IsRelationTime());
  m_pCels->GetListFilter()->SetRelationTime(false);
  // Changing the filter directly leaves the box checked; it is this refill that brings the box in
  // line with the filter again.
  m_pCels->OnSetListFilter(2, 0);
  EXPECT_EQ(::SendMessage(hBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ListeViewTest, TheBlinkStepSetsTheMarkersPhaseAndExpiryRemovesEntriesOlderThanTheRelativePeriod) {
  CAlarmWnd& fenster = Alarme();
  auto* pListe = static_cast<CAmlListCtrl*>(fenster.GetListCtrl());
  // Without a marker colour the blink step changes nothing.
  fenster.SendMessage(WM_LISTE_BLINKEN, 1);
  EXPECT_EQ(pListe->m_bBlinkPhase, 0);
  // With a colour set, the phase follows the message's value, first 1 and then 0.
  pListe->m_nMarkerFarbe = RGB(0, 255, 0);
  fenster.SendMessage(WM_LISTE_BLINKEN, 1);
  EXPECT_EQ(pListe->m_bBlinkPhase, 1);
  fenster.SendMessage(WM_LISTE_BLINKEN, 0);
  EXPECT_EQ(pListe->m_bBlinkPhase, 0);

  auto pNeu = Alarm(1);
  fenster.OnEntryEvent(pNeu.get());
  fenster.FlushChanges();
  ASSERT_EQ(Zeilen(), 1);
  // The period moves on: the copy is now older than the last ten seconds.
  fenster.GetListFilter()->GetTimeFilter().m_dwARVTime1 = 10;
  // The alarm's time lies about 99 seconds back, well outside the 10 seconds now set. It leaves
  // both the rows and the project's part at once, without a flush.
  fenster.ExpireRelativeTime();
  EXPECT_EQ(Zeilen(), 0);
  EXPECT_EQ(fenster.GetProjektListen().GetEntryCount(), 0);
}

TEST_F(ListeViewTest, TheLanguageSwitchRefillsTheListFromTheModule) {
  CAlarmWnd& fenster = Alarme();
  auto pAlarm = Alarm(1);
  fenster.OnEntryEvent(pAlarm.get());
  fenster.FlushChanges();
  ASSERT_EQ(Zeilen(), 1);
  // The refill happens inside the message, so the row is already gone when it returns.
  fenster.SendMessage(WM_BILD_LANGUAGE, 0, 0);
  EXPECT_EQ(Zeilen(), 0) << "the module's list does not hold the test's alarm";
  EXPECT_EQ(fenster.GetProjektListen().GetEntryCount(), 0);
}

TEST_F(ListeViewTest, AScreenSwitchMadeFromTheListCarriesACopyOfItsFilterNotEditableAtRunTime) {
  CAlarmWnd& fenster = Alarme();
  // Set on the list's own filter so that its absence in the copy, and its survival in the
  // original, can both be checked.
  fenster.GetListFilter()->SetFilterRT(true);
  fenster.GetListFilter()->SetVarFilter(u"Sim*");
  CFktBild funktion;
  EXPECT_TRUE(fenster.GetBildFkt(&funktion));
  // The function must carry the alarm kind of filter, not merely a screen filter.
  auto* pKopie = dynamic_cast<QV_CAmlFilter*>(funktion.GetFilter());
  ASSERT_NE(pKopie, nullptr);
  EXPECT_EQ(pKopie->GetVarFilter(), CString(u"Sim*"));
  EXPECT_FALSE(pKopie->IsFilterRT());
  EXPECT_TRUE(fenster.GetListFilter()->IsFilterRT());
}

TEST_F(ListeViewTest, TheCommentFieldWritesTheSelectedAlarmsCommentAndDefersItsRemovalUntilTheEditEnds) {
  auto pModulAlarm = Alarm(1);
  // Copies 4 characters, the three letters and the terminating zero.
  std::copy_n(u"old", 4, pModulAlarm->m_szText);
  // Kept for later checks, because the smart pointer gives the alarm to the module's list on the
  // next line.
  CAlarm* pImModul = pModulAlarm.get();
  m_pAlarm->GetListe()->Anhaengen(pModulAlarm.release());
  ASSERT_TRUE(pImModul->SortEin(&m_pAlarm->GetListe()->GetMapSort()));
  CAlarmWnd& fenster = Alarme();
  CEleFenst kommentar;
  kommentar.m_dwControlId = 10019;
  kommentar.m_dwWindowStyle = WS_VISIBLE;
  ASSERT_NE(fenster.CreateElementWnd(0, &kommentar, CRect(0, 0, 200, 20)), nullptr);
  ASSERT_EQ(Zeilen(), 1);
  // The refill selected the row before the field existed: the operator selects it again.
  fenster.GetListCtrl()->SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // The row must be deselected first. Selecting one that is already selected is no change, and the
  // field would stay empty.
  fenster.GetListCtrl()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CString text;
  fenster.GetCommentField()->GetWindowText(text);
  EXPECT_EQ(text, CString(u"old")) << "the selected alarm's comment";

  const LPARAM lFeld = reinterpret_cast<LPARAM>(fenster.GetCommentField()->GetSafeHwnd());
  // The focus message is sent by hand. From here on the window remembers which entry is being
  // commented.
  fenster.SendMessage(WM_COMMAND, MAKEWPARAM(10019, EN_SETFOCUS), lFeld);
  ASSERT_EQ(fenster.GetCommentEntry(), ZeileVon(0));
  // While the comment is edited the alarm fails the filter: it stays until the edit ends.
  fenster.GetListFilter()->SetAcknowledged(true);
  // An acknowledgement time makes the alarm fail the filter just set, which lets only
  // unacknowledged alarms pass.
  pImModul->m_tQuit = static_cast<DWORD>(time(nullptr));
  pImModul->SetZustand(EINTRAG_GEAENDERT);
  fenster.OnEntryEvent(pImModul);
  fenster.FlushChanges();
  // The flush has run, yet the row stays, because its entry is the one being commented.
  EXPECT_EQ(Zeilen(), 1);

  fenster.GetCommentField()->SetWindowText(u"checked");
  // Losing the focus ends the edit. The comment goes to the module's alarm, not just to the
  // window's copy, and the window forgets the entry.
  fenster.SendMessage(WM_COMMAND, MAKEWPARAM(10019, EN_KILLFOCUS), lFeld);
  EXPECT_EQ(CString(pImModul->m_szText), CString(u"checked")) << "the module took the comment";
  EXPECT_EQ(fenster.GetCommentEntry(), nullptr);
  // The held-back removal takes effect only with this next flush.
  fenster.FlushChanges();
  EXPECT_EQ(Zeilen(), 0) << "the deferred removal";
}

namespace {
// A list window shown in a popup frame.
struct PopupAlarmWnd : CAlarmWnd {
  using CAlarmWnd::CAlarmWnd;
  // Lets a test place the window in a popup frame, or take it out again, without building such a
  // frame.
  void SetFrame(CWnd* pFrame) { m_pFrameWnd = pFrame; }
};
}  // namespace

TEST_F(ListeViewTest, TheFilterDialogEditsACopyThatTheListTakesWhenConfirmedAndRefillsWith) {
  CAlarmWnd& fenster = Alarme();
  auto pAlarm = Alarm(1);
  fenster.OnEntryEvent(pAlarm.get());
  fenster.FlushChanges();
  ASSERT_EQ(Zeilen(), 1);
  // Kept only to compare addresses. A confirmed sheet gives the list another filter, so this
  // pointer must not be followed afterwards.
  const QV_CAmlCelFilter* pVorher = fenster.GetListFilter();
  EditFilterIn(fenster, false, [&] { fenster.SendMessage(WM_COMMAND, 10017, 0); });
  EXPECT_EQ(fenster.GetListFilter(), pVorher) << "cancelled: the list keeps its filter";
  // The pattern typed before Cancel has not reached the list's filter.
  EXPECT_EQ(fenster.GetListFilter()->GetVarFilter(), CString(u"*"));
  EXPECT_EQ(Zeilen(), 1);
  // Opened by the message outside a popup frame, a cancelled sheet changes nothing either.
  EditFilterIn(fenster, false, [&] { fenster.SendMessage(WM_USER + 67, 0, 0); });
  EXPECT_EQ(fenster.GetListFilter()->GetVarFilter(), CString(u"*"));

  EditFilterIn(fenster, true, [&] { fenster.SendMessage(WM_COMMAND, 10017, 0); });
  ASSERT_NE(fenster.GetListFilter(), nullptr);
  EXPECT_EQ(fenster.GetListFilter()->GetVarFilter(), CString(u"Pump*"));
  // The filter taken from the sheet must still be of the alarm kind.
  EXPECT_TRUE(fenster.GetListFilter()->IsKindOf(RUNTIME_CLASS(QV_CAmlFilter)));
  EXPECT_EQ(Zeilen(), 0) << "the refill asked the module, whose list does not hold the test's alarm";
}

TEST_F(ListeViewTest, OpenedByTheMessageInAPopupFrameTheFilterDialogRefillsTheListEvenWhenCancelled) {
  // A local window that TearDown doesn't know of, so the test has to close it itself at the end.
  auto pView = Fenster<PopupAlarmWnd>(10022);
  pView->SetFrame(&m_frame);
  auto pAlarm = Alarm(1);
  pView->OnEntryEvent(pAlarm.get());
  pView->FlushChanges();
  ASSERT_EQ(pView->GetListCtrl()->GetItemCount(), 1);
  const QV_CAmlCelFilter* pVorher = pView->GetListFilter();
  EditFilterIn(*pView, false, [&] { pView->SendMessage(WM_COMMAND, 10017, 0); });
  EXPECT_EQ(pView->GetListFilter(), pVorher) << "the command: cancel is cancel";
  EXPECT_EQ(pView->GetListCtrl()->GetItemCount(), 1);
  // The same cancelled sheet, but opened by the message: in a popup frame the list takes the copy
  // and refills.
  EditFilterIn(*pView, false, [&] { pView->SendMessage(WM_USER + 67, 0, 0); });
  EXPECT_NE(pView->GetListFilter(), pVorher) << "the unchanged copy was taken";
  EXPECT_EQ(pView->GetListFilter()->GetVarFilter(), CString(u"*"));
  EXPECT_EQ(pView->GetListCtrl()->GetItemCount(), 0) << "and the list filled again from the module";
  // The frame is taken away again before the window is destroyed.
  pView->SetFrame(nullptr);
  Schliesse(pView);
}

TEST_F(ListeViewTest, TheSelectedAlarmRunsItsLimitsFunctionAndOpensItsLimitsHelp) {
  // Both objects live on the stack while the project only points to them, so the pointers are
  // reset at the end of the test.
  CFktListe funktionen(m_pProjekt.get());
  CFktQueue warteschlange(m_pProjekt.get());
  m_pProjekt->SetFktListe(&funktionen);
  m_pProjekt->SetFktQueue(&warteschlange);
  auto* pFunktion = new CFktBase(m_pProjekt.get());
  pFunktion->SetFktNr(5);
  ASSERT_TRUE(funktionen.AddFkt(5, pFunktion));
  // The low limit runs function 5 from the list and has its help.
  CVarGrenze& low = *static_cast<CVarGrenze*>(m_pVariable->GetLimitList().GetHead());
  // The link carries just the number 5, the one under which the function was added to the list
  // above.
  CProjektFunktion link(m_pProjekt.get());
  link.SetFktNr(5);
  low.SetFunction(link);
  low.SetAML_Call(TRUE);
  low.SetHelpFile(u"Pumps");
  low.SetHelpCapture(u"Overview");
  // Follows the changes to the limit; it is called again below after the help topic changes.
  Bind();
  Deliver(0.5, static_cast<DWORD>(time(nullptr)));
  // The base fixture's method is meant here, not the window. The alarm must exist before the
  // window opens, so that it arrives with the first delivery.
  ASSERT_TRUE(GrenzwertTest::Alarme().Melde(m_pVariable, 0, 0, 0)) << "the low alarm came";
  CAlarmWnd& fenster = Alarme();
  ASSERT_EQ(Zeilen(), 1);
  fenster.GetListCtrl()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);

  fenster.SendMessage(WM_COMMAND, 10015, 0);
  // The three waiting lists are added up because the test checks only that the function is queued,
  // not at which priority.
  const INT_PTR nWartend = warteschlange.GetWaiting(FKT_LIST_IMMEDIATE) + warteschlange.GetWaiting(FKT_LIST_HIGH) +
                           warteschlange.GetWaiting(FKT_LIST_LOW);
  EXPECT_EQ(nWartend, 1) << "the function waits in the queue";

  fenster.SendMessage(WM_COMMAND, 10033, 0);
  CChmHelp& hilfe = m_pProjekt->GetHelpViewer()->GetEngine();
  EXPECT_EQ(hilfe.GetPage(), CString(u"Overview.htm")) << "a topic text is a page";
  // A topic made of digits is not turned into a page name, so 42 leaves the page empty instead of
  // giving 42.htm.
  low.SetHelpCapture(u"42");
  Bind();
  fenster.SendMessage(WM_COMMAND, 10033, 0);
  EXPECT_EQ(hilfe.GetPage(), CString(u"")) << "a topic number is a context id";
  // Done before the two local objects go out of scope, or the project would point to destroyed
  // ones.
  m_pProjekt->SetFktQueue(nullptr);
  m_pProjekt->SetFktListe(nullptr);
}

TEST_F(ListeViewTest, ThePrintCommandPrintsTheListsEntriesOnTheDefaultPrinter) {
  setenv("VYN_PRINTER_FOLDER", m_temp.at("printer").c_str(), 1);
  CAlarmWnd& fenster = Alarme();
  // The printer folder is already set, so a missing file here comes from the empty list and not
  // from a missing printer.
  fenster.SendMessage(WM_COMMAND, 10023, 0);
  EXPECT_FALSE(std::filesystem::exists(m_temp.at("printer/Alarm.pdf"))) << "an empty list prints nothing";
  auto pAlarm = Alarm(1);
  fenster.OnEntryEvent(pAlarm.get());
  fenster.FlushChanges();
  fenster.SendMessage(WM_COMMAND, 10023, 0);
  unsetenv("VYN_PRINTER_FOLDER");
  EXPECT_TRUE(std::filesystem::exists(m_temp.at("printer/Alarm.pdf")));
  EXPECT_FALSE(fenster.m_bInModal);
  // Printing must leave the rows as they were.
  EXPECT_EQ(Zeilen(), 1);
}

TEST_F(ListeViewTest, AFilterScreensPeriodOrCriteriaBecomeTheListsFilterAndTheListGivesItsOwnBack) {
  CAlarmWnd& fenster = Alarme();
  fenster.GetListFilter()->SetVarFilter(u"Own*");
  // A period filter replaces only the period; the list's own name pattern stays as it was.
  CPicTimeFilter zeit;
  zeit.GetZeitFilter().m_wTimeFormat = QV_CZeitFilter::kAbsolute;
  zeit.GetZeitFilter().m_dwARVTime1 = 1000;
  zeit.GetZeitFilter().m_dwARVTime2 = 5000;
  EXPECT_TRUE(fenster.SetFilter(&zeit));
  EXPECT_EQ(fenster.GetListFilter()->GetTimeFilter().m_dwARVTime2, 5000u);
  EXPECT_EQ(fenster.GetListFilter()->GetVarFilter(), CString(u"Own*"));
  EXPECT_TRUE(fenster.GetListFilter()->IsAML());

  // This is the event kind of filter, yet the list takes over its criteria and its own filter
  // remains an alarm filter.
  CPicCelFilter liste(m_pProjekt.get());
  liste.SetVarFilter(u"Tank*");
  EXPECT_TRUE(fenster.SetFilter(&liste));
  EXPECT_EQ(fenster.GetListFilter()->GetVarFilter(), CString(u"Tank*"));
  EXPECT_TRUE(fenster.GetListFilter()->IsAML());
  // A list filter that is no filter screen's filter is refused in both directions, and so is null
  // when setting.
  QV_CAmlFilter fremd;
  EXPECT_FALSE(fenster.SetFilter(&fremd));
  EXPECT_FALSE(fenster.SetFilter(nullptr));

  fenster.GetListFilter()->GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kRelative;
  fenster.GetListFilter()->GetTimeFilter().m_dwARVTime1 = 900;
  CPicTimeFilter ziel;
  // Set to 2 beforehand so that the 0 found afterwards must come from the list's filter and not
  // from a fresh target.
  ziel.GetZeitFilter().m_wBoxType = 2;
  EXPECT_TRUE(fenster.GetFilterInto(&ziel));
  EXPECT_EQ(ziel.GetZeitFilter().m_wTimeFormat, QV_CZeitFilter::kRelative);
  EXPECT_EQ(ziel.GetZeitFilter().m_dwARVTime1, 900u);
  EXPECT_EQ(ziel.GetZeitFilter().m_wBoxType, 0);
  // This target takes the name pattern as well as the period, while the one above could take only
  // the period.
  CPicAmlFilter listenZiel(m_pProjekt.get());
  EXPECT_TRUE(fenster.GetFilterInto(&listenZiel));
  EXPECT_EQ(listenZiel.GetVarFilter(), CString(u"Tank*"));
  EXPECT_EQ(listenZiel.GetTimeFilter().m_dwARVTime1, 900u);
  EXPECT_FALSE(fenster.GetFilterInto(&fremd));
}

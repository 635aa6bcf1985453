// The alarm status line: which alarm it shows and follows, its fill-level warnings, its text
// and colours, its placement and the close command it ignores.
#include <gtest/gtest.h>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/afx_resource.h"
#include "vynor/Listen/AlarmZeileWnd.h"

using namespace eintrag_test;

namespace {

// Drives the real status line window with alarms built by hand. SetUp creates the window and
// registers it with the alarm module; the tests then pass alarms straight to OnEntryEvent and read
// back GetShownAlarm, the text, the rectangle or a pixel. The alarms from Alarm() are not entered
// in the module's list, so the line finds no successor there once the shown one leaves.
// MitEinstellungen ends the fixture and sets it up again with further settings; alarms made before
// carry the old project's pointer and have to be released first.
class AlarmZeileTest : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    m_pZeile = new CAlarmZeileWnd(m_pProjekt.get());
    ASSERT_TRUE(m_pZeile->Erzeuge(nullptr));
    m_pAlarm->SetStatusZeile(m_pZeile);
  }
  std::string Einstellungen() const override {
    // m_strMehr lands between the [ALARM] keys and the [BTB] header, so the extra keys count for
    // [ALARM]. Its last key must end in a line break, or the header would run on in that key's
    // line.
    return "[ALARM]\r\nSAVE_ONLY_STACK=0\r\nALARMLISTE=02\r\nBEEP=0\r\n" + m_strMehr + "[BTB]\r\nSAVE_ONLY_STACK=0\r\n";
  }
  void MitEinstellungen(const std::string& strMehr) {
    Beende();
    m_strMehr = strMehr;
    SetUp();
  }
  // An alarm of "V" in the state, with its own key and time stamp.
  std::unique_ptr<CAlarm> Alarm(DWORD dwOffset, BYTE byZustand, DWORD dwSek) {
    auto pAlarm = std::make_unique<CAlarm>(m_pProjekt.get());
    pAlarm->SetVariable(m_pVariable);
    pAlarm->SetDateiNameText(u"A091220.AML");
    pAlarm->SetOffset(dwOffset);
    pAlarm->SetZustand(byZustand);
    pAlarm->m_Wert.SetTimeSek(dwSek);
    return pAlarm;
  }
  BOOL Sichtbar() const { return m_pZeile->IsWindowVisible(); }

  projekt_test::Display m_display;
  std::string m_strMehr;
  CAlarmZeileWnd* m_pZeile = nullptr;
};

}  // namespace

TEST_F(AlarmZeileTest, TheFirstAlarmShowsTheLineAndTheOldestStaysWhileAnotherComes) {
  EXPECT_FALSE(Sichtbar());
  auto pErster = Alarm(1, ZUSTAND_KOMMT, Mittag());
  auto pZweiter = Alarm(2, ZUSTAND_KOMMT, Mittag() + 1);
  EXPECT_TRUE(m_pZeile->OnEntryEvent(pErster.get()));
  EXPECT_TRUE(Sichtbar());
  ASSERT_NE(m_pZeile->GetShownAlarm(), nullptr);
  // Compared with IsGleich instead of by address, so the check holds whether the line keeps the
  // pointer or an alarm object of its own.
  EXPECT_TRUE(m_pZeile->GetShownAlarm()->IsGleich(pErster.get()));
  m_pZeile->OnEntryEvent(pZweiter.get());
  EXPECT_TRUE(m_pZeile->GetShownAlarm()->IsGleich(pErster.get())) << "AELTESTER=1 keeps the oldest";
  EXPECT_EQ(m_pZeile->GetText().Left(2), CString(u"V ")) << "each column followed by a blank";

  // Gone but not deleted: it stays with its new state; acknowledged: it leaves.
  pErster->SetZustand(ZUSTAND_GEHT);
  pErster->m_tGeht = Mittag() + 5;
  m_pZeile->OnEntryEvent(pErster.get());
  EXPECT_EQ(m_pZeile->GetShownAlarm()->m_tGeht, Mittag() + 5);
  pErster->SetZustand(ZUSTAND_QUITTIERT);
  m_pZeile->OnEntryEvent(pErster.get());
  EXPECT_EQ(m_pZeile->GetShownAlarm(), nullptr) << "the module's list holds no other alarm";
  EXPECT_FALSE(Sichtbar());

  pErster.reset();
  pZweiter.reset();
  MitEinstellungen("AELTESTER=0\r\n");
  auto pAlt = Alarm(1, ZUSTAND_KOMMT, Mittag());
  auto pNeu = Alarm(2, ZUSTAND_KOMMT, Mittag() + 1);
  m_pZeile->OnEntryEvent(pAlt.get());
  m_pZeile->OnEntryEvent(pNeu.get());
  EXPECT_TRUE(m_pZeile->GetShownAlarm()->IsGleich(pNeu.get())) << "AELTESTER=0 follows the newest";
}

TEST_F(AlarmZeileTest, ARefreshReadsThePlaceAgainAndACompleteOneLetsGoOfAnAlarmTheListNoLongerHolds) {
  MitEinstellungen("STANDARD=0\r\nPOSLEFT=10\r\nPOSTOP=20\r\nPOSRIGHT=110\r\nPOSBOTTOM=40\r\n");
  auto pAlarm = Alarm(1, ZUSTAND_KOMMT, Mittag());
  m_pZeile->OnEntryEvent(pAlarm.get());
  ASSERT_NE(m_pZeile->GetShownAlarm(), nullptr);
  // Only the stored setting changes here. The window stays at top 20 until Refresh reads the
  // setting, which then leaves a height of 10, from 30 to 40.
  m_pProjekt->WriteProfileString(u"ALARM", u"POSTOP", u"30", FALSE);
  m_pZeile->Refresh(0);
  CRect rect;
  m_pZeile->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(10, 30, 110, 40));
  EXPECT_NE(m_pZeile->GetShownAlarm(), nullptr) << "an ordinary refresh keeps the shown alarm";
  EXPECT_TRUE(Sichtbar());
  // The module's list does not hold the shown alarm: a complete refresh finds none to show.
  m_pZeile->Refresh(1);
  EXPECT_EQ(m_pZeile->GetShownAlarm(), nullptr);
  EXPECT_FALSE(Sichtbar());
}

TEST_F(AlarmZeileTest, TheLineIsRedWithTheAlarmAndBlueWithAFillLevelWarning) {
  auto pAlarm = Alarm(1, ZUSTAND_KOMMT, Mittag());
  m_pZeile->OnEntryEvent(pAlarm.get());
  // Paints at once, because no message loop runs in the test to deliver the paint message before
  // the pixel is read.
  m_pZeile->UpdateWindow();
  {
    CClientDC dc(m_pZeile);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 0));
  }
  // Two levels crossed by one jump: only the first level's warning stands.
  m_pAlarm->m_adwParam[0] = 2;
  m_pAlarm->m_adwParam[1] = 3;
  m_pAlarm->m_astrParam[0] = u"Half full";
  m_pAlarm->m_astrParam[1] = u"Full";
  // The three entries take the fill level past 2 and up to 3 before the next OnEntryEvent, so that
  // one event finds both levels reached.
  for (int i = 0; i < 3; ++i) Alarme().NeuerEintrag(m_pVariable);
  auto pNoch = Alarm(2, ZUSTAND_KOMMT, Mittag());
  m_pZeile->OnEntryEvent(pNoch.get());
  EXPECT_EQ(m_pZeile->GetText(), CString(u"Half full"));
  // UpdateWindow paints only what is marked invalid, so the whole window is invalidated first;
  // otherwise the pixel could still show the colour painted before.
  m_pZeile->Invalidate();
  m_pZeile->UpdateWindow();
  {
    CClientDC dc(m_pZeile);
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 0, 255));
  }
  // Dismissed by the operator: the alarm's line again; the second level's crossing has passed.
  m_pZeile->SendMessage(WM_RBUTTONDBLCLK);
  EXPECT_EQ(m_pZeile->GetText().Left(2), CString(u"V "));
}

TEST_F(AlarmZeileTest, AZeroWidthRectangleFallsBackToTheStandardPlaceAndCloseIsIgnored) {
  // POSLEFT and POSRIGHT are both 10, which gives a width of 0 although the height of 30 would be
  // usable.
  MitEinstellungen("STANDARD=0\r\nPOSLEFT=10\r\nPOSTOP=10\r\nPOSRIGHT=10\r\nPOSBOTTOM=40\r\n");
  CRect rect;
  m_pZeile->GetWindowRect(&rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_GT(rect.Width(), 100);
  MitEinstellungen("STANDARD=0\r\nPOSLEFT=10\r\nPOSTOP=20\r\nPOSRIGHT=110\r\nPOSBOTTOM=40\r\n");
  m_pZeile->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(10, 20, 110, 40));
  m_pZeile->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_TRUE(::IsWindow(m_pZeile->GetSafeHwnd()));
  EXPECT_NE(::LoadIcon(AfxFindResourceHandle(u"ICO_ALARM_ZEILE", RT_GROUP_ICON), u"ICO_ALARM_ZEILE"), nullptr)
      << "the window class's icon is in the language library";
}

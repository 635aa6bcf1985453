// The demo's alarm from end to end, in process on the headless display: SimRamp's ramp crosses
// its maximum limit, the alarm comes (counted in its area) and the event is entered, the alarm
// goes below it and is acknowledged from the list (an event too); the daily files and the ring
// files hold the records, and a restart brings the list back with the next alarm.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/wstring.h"
#include "qvtools/QV_Profile.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

// The daily file's header and the alarm record of the current version, and the fields read.
constexpr size_t kKopf = 256, kAlarmSatz = 409;
constexpr size_t kVariable = 0, kGeht = 370, kQuit = 374, kListenBits = 400;

DWORD Wort(const std::string& bytes, size_t nOffset) {
  DWORD dw = 0;
  for (int i = 3; i >= 0; --i) dw = (dw << 8) | static_cast<BYTE>(bytes[nOffset + static_cast<size_t>(i)]);
  return dw;
}

template <class T>
std::vector<T*> EintraegeVon(CDlgAllg& modul, const CVariableRT* pVariable) {
  std::vector<T*> eintraege;
  CEintragListeAllg* pListe = modul.GetListe();
  if (pListe == nullptr) return eintraege;
  for (POSITION pos = pListe->GetHeadPosition(); pos != nullptr;) {
    T* pEintrag = dynamic_cast<T*>(pListe->GetNext(pos));
    if (pEintrag != nullptr && (pVariable == nullptr || pEintrag->GetVariable() == pVariable)) eintraege.push_back(pEintrag);
  }
  return eintraege;
}

CString TextVon(CCel& cel) {
  CString text;
  cel.GetText(text, nullptr, FALSE, FALSE);
  return text;
}

class AlarmRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The short ramp crosses the limit within a few steps and falls below it.
    ASSERT_TRUE(app_test::WriteShortRampDemo(kFolder));
  }

  // Starts the application; the ramp's variable is advised as a screen would.
  CProjektRT* Starte(CVynorApp& app) {
    if (!app.InitInstance()) return nullptr;
    CProjektRT* pProjekt = app.GetMainMember();
    if (pProjekt == nullptr || pProjekt->GetVarVerw() == nullptr) return nullptr;
    m_pRamp = dynamic_cast<CVariableRT*>(pProjekt->GetVarVerw()->FindVariable(u"SimRamp", nullptr, FALSE));
    CVerbindung* pScreen = CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start",
                                                         0, nullptr, nullptr);
    if (m_pRamp == nullptr || pScreen == nullptr || !pScreen->AddVariable(m_pRamp)) return nullptr;
    pScreen->Advise(nullptr, TRUE);
    return pProjekt;
  }

  static void Beende(CVynorApp& app, CProjektRT& projekt) {
    CVerbindung::RemoveVerbindung(projekt.GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start");
    app_test::CloseApp(app);
  }

  std::string Lies(CProjektRT& projekt, LPCTSTR pszDatei) const {
    CString pfad;
    CProjektRT::GetDataPath(&projekt, FALSE, pfad, TRUE);
    std::string relativ = vyn::Utf16ToUtf8((pfad + pszDatei).View());
    for (char& c : relativ) {
      if (c == '\\') c = '/';
    }
    return m_root.read(relativ.substr(relativ.find_first_not_of('/')));
  }

  static constexpr const char16_t* kFolder = u"\\DEMO\\";
  Display m_display;
  RTRoot m_root;
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVariableRT* m_pRamp = nullptr;
};

CBereich& Bereich(CProjektRT& projekt) {
  CBereich* pBereich = nullptr;
  projekt.GetAlarmAreas()->Lookup(DEMO_ALARM_AREA, pBereich);
  return *pBereich;
}

bool HatText(CDlgCel& ereignisse, const CString& text) {
  for (CCel* pCel : EintraegeVon<CCel>(ereignisse, nullptr))
    if (TextVon(*pCel).Find(text) == 0) return true;
  return false;
}

TEST_F(AlarmRun, TheRampRaisesItsAlarmAndEventThatGoAndTheRestartBringsTheListBack) {
  DWORD dwZweiter = 0;
  CString datei;
  {
    CVynorApp app;
    CProjektRT* pProjekt = Starte(app);
    ASSERT_NE(pProjekt, nullptr);
    CDlgAlarm& alarme = *pProjekt->GetAlarm();
    CDlgCel& ereignisse = *pProjekt->GetEvents();
    ASSERT_NE(pProjekt->GetAlarmAreas(), nullptr);
    // The start is entered as a system event.
    EXPECT_TRUE(HatText(ereignisse, u"@System was started"));

    ASSERT_TRUE(app_test::PumpUntil([&] { return !EintraegeVon<CAlarm>(alarme, m_pRamp).empty(); }));
    CAlarm* pAlarm = EintraegeVon<CAlarm>(alarme, m_pRamp).front();
    pAlarm->InternalAddRef();
    EXPECT_EQ(pAlarm->m_wGruppe, DEMO_ALARM_GROUP);
    EXPECT_EQ(pAlarm->m_wKlasse, DEMO_ALARM_CLASS);
    EXPECT_EQ(Bereich(*pProjekt).m_nAktiv, 1u);
    EXPECT_EQ(Bereich(*pProjekt).m_nUnquittiert, 1u);
    EXPECT_EQ(alarme.m_nAnzahl, 1u);
    const std::vector<CCel*> gekommen = EintraegeVon<CCel>(ereignisse, m_pRamp);
    ASSERT_FALSE(gekommen.empty());
    EXPECT_EQ(TextVon(*gekommen.front()), CString(DEMO_RAMP_LIMIT_TEXT));

    ASSERT_TRUE(app_test::PumpUntil([&] { return pAlarm->m_tGeht != 0; }));
    EXPECT_EQ(pAlarm->GetOffset(), kKopf);
    datei = pAlarm->GetDateiName();
    CEintragVerweise auswahl;
    auswahl.AddTail(pAlarm);
    // The demo's alarm list needs no level to acknowledge.
    alarme.QuittiereListe(auswahl, ALARM_AKTION_QUITTIEREN);
    EXPECT_NE(pAlarm->m_tQuit, 0u);
    EXPECT_TRUE(HatText(ereignisse, u"@acknowledged@ (" + CString(DEMO_RAMP_LIMIT_TEXT)));
    // Gone and acknowledged, it left the list; its record says so.
    for (CAlarm* pListed : EintraegeVon<CAlarm>(alarme, m_pRamp)) EXPECT_NE(pListed, pAlarm);
    const std::string tagesDatei = Lies(*pProjekt, datei);
    ASSERT_GE(tagesDatei.size(), kKopf + kAlarmSatz);
    EXPECT_EQ(Wort(tagesDatei, kKopf + kVariable), m_pRamp->GetId());
    EXPECT_EQ(Wort(tagesDatei, kKopf + kGeht), pAlarm->m_tGeht);
    EXPECT_EQ(Wort(tagesDatei, kKopf + kQuit), pAlarm->m_tQuit);
    EXPECT_EQ(Wort(tagesDatei, kKopf + kListenBits), ALARM_LISTE_RAUS);
    pAlarm->InternalRelease();

    // The ramp's next round raises the next alarm, in the next record.
    ASSERT_TRUE(app_test::PumpUntil([&] { return !EintraegeVon<CAlarm>(alarme, m_pRamp).empty(); }));
    dwZweiter = EintraegeVon<CAlarm>(alarme, m_pRamp).front()->GetOffset();
    EXPECT_EQ(dwZweiter, kKopf + kAlarmSatz);
    EXPECT_FALSE(Lies(*pProjekt, u"ALARM.BIN").empty());
    EXPECT_FALSE(Lies(*pProjekt, u"CEL.BIN").empty());
    Beende(app, *pProjekt);
  }
  EXPECT_TRUE(CProjektListe::Get().GetProjekte().empty());

  CVynorApp app;
  CProjektRT* pProjekt = Starte(app);
  ASSERT_NE(pProjekt, nullptr);
  // The ring files bring the second alarm back, and the stop's event.
  bool bZurueck = false;
  for (CAlarm* pAlarm : EintraegeVon<CAlarm>(*pProjekt->GetAlarm(), m_pRamp))
    bZurueck |= pAlarm->GetOffset() == dwZweiter && CString(pAlarm->GetDateiName()) == datei;
  EXPECT_TRUE(bZurueck);
  // The load recounts the area from the list.
  EXPECT_EQ(Bereich(*pProjekt).m_nAktiv, 1u);
  EXPECT_TRUE(HatText(*pProjekt->GetEvents(), u"@System was stopped"));
  Beende(app, *pProjekt);
}

}  // namespace

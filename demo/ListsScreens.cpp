/*
 * Adds an alarm list and an event list screen to the demo, with functions that open them and
 * buttons on the first screen. The list screens share one frame, and their contents, the functions
 * and the screen alarm entries are made later by stored callbacks. Callbacks set earlier for the
 * functions and the first screen's content are run before the new parts. ShowAlarmListAtStart
 * works on the screens that AddListsScreens adds, so it has to be called after it.
 */
#include "demo/ListsScreens.h"

#include <memory>

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/DemoProject.h"
#include "platform/ui.h"
#include "vynor/Alarme/BaProjektBilder.h"
#include "vynor/Dynele32/EleBaBut.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr WORD kAlarmListType = 2;
constexpr WORD kEventListType = 4;
constexpr DWORD kEntryCountId = 10003;
constexpr DWORD kRampVariable = 1;

CDemoScreen ListScreen(const char16_t* pszName, DWORD dwNumber, WORD wType, DWORD dwListId) {
  CDemoScreen screen{pszName, pszName, u"", dwNumber, DEMO_LISTS_FRAME};
  screen.wType = wType;
  // The list id is captured by value because the callback outlives this call.
  screen.content = [dwListId](CBildDoc& doc) {
    AddDemoWindowElement(doc, kEntryCountId, CRect(4, 2, 120, 22), ELEFENST_STATIC, WS_VISIBLE);
    AddDemoWindowElement(doc, dwListId, DEMO_LIST_RECT, ELEFENST_LISTVIEW,
                     WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
  };
  return screen;
}

void AddOpenFunction(CFktListe& list, DWORD dwFktNr, const char16_t* pszName, const char16_t* pszScreen) {
  if (auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, dwFktNr, pszName))
    pOpen->GetBildumschaltung().SetPicture(pszScreen);
}

// The start screen's screen-alarm button counts SimRamp, which the alarm list shows.
void FillScreenAlarms(CBaProjektBilder& cache, CProjekt& projekt) {
  // Two entries work together: the one under "Start" stands for the button and names the alarm
  // screen, and the one under that screen's name holds the variable. The names must match for the
  // count to be found.
  CBaEintragListe start;
  auto pButton = std::make_unique<CBaEintrag>();
  pButton->m_wArt = BA_ART_BILDWECHSEL;
  pButton->m_dwElement = DEMO_ALARMS_BUTTON_ID;
  pButton->m_strName = DEMO_ALARMS_SCREEN;
  pButton->m_guidProjekt = projekt.GetGuid();
  pButton->m_Funktion = CProjektFunktion(&projekt, 0, nullptr);
  start.push_back(std::move(pButton));
  cache.SetEintraege(u"Start", std::move(start));
  CBaEintragListe alarms;
  auto pRamp = std::make_unique<CBaEintrag>();
  pRamp->m_wArt = BA_ART_VARIABLE;
  pRamp->m_dwVariable = kRampVariable;
  alarms.push_back(std::move(pRamp));
  cache.SetEintraege(DEMO_ALARMS_SCREEN, std::move(alarms));
}

}  // namespace

void AddListsScreens(CDemoProject& demo) {
  demo.screens.push_back(ListScreen(DEMO_ALARMS_SCREEN, 7, kAlarmListType, 10022));
  demo.screens.push_back(ListScreen(DEMO_EVENTS_SCREEN, 8, kEventListType, 10013));
  // The start screen's left, below its buttons and above its keyboard.
  demo.frames.push_back({DEMO_LISTS_FRAME, CRect(0, 1700, 4300, 3540), 0x00C00000, FALSE});
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddOpenFunction(list, DEMO_FKT_OPEN_ALARMS, u"OpenAlarms", DEMO_ALARMS_SCREEN);
    AddOpenFunction(list, DEMO_FKT_OPEN_EVENTS, u"OpenEvents", DEMO_EVENTS_SCREEN);
  };
  // The list screens were appended at the end, so front() is still the start screen, provided it
  // was added before.
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    auto* pAlarms = AddDemoButton<CEleBaBut>(doc, DEMO_ALARMS_BUTTON_RECT, u"Alarms", DEMO_FKT_OPEN_ALARMS);
    // This must be the id that FillScreenAlarms stores as the element, as it ties the button to
    // its entry.
    pAlarms->m_dwId = DEMO_ALARMS_BUTTON_ID;
    pAlarms->SetZellenAnzahl(1);
    pAlarms->m_awKlassenTabelle[0] = DEMO_ALARM_CLASS;
    AddDemoButton<CEleBut>(doc, DEMO_EVENTS_BUTTON_RECT, u"Events", DEMO_FKT_OPEN_EVENTS);
  };
  // Unlike the two callbacks above, this one replaces an earlier one instead of running it first.
  demo.screenAlarms = FillScreenAlarms;
  // The status line shows the newest alarm.
  demo.settings.emplace_back(u"ALARM", u"AELTESTER", u"0");
}

// Puts the alarm list between the keyboard screen and whatever that screen opened: keyboard to F
// becomes keyboard to alarms to F.
void ShowAlarmListAtStart(CDemoProject& demo) {
  for (CDemoScreen& keyboard : demo.screens) {
    if (keyboard.name != DEMO_KEYBOARD_SCREEN) continue;
    for (CDemoScreen& alarms : demo.screens)
      if (alarms.name == DEMO_ALARMS_SCREEN) alarms.dwOpenFunction = keyboard.dwOpenFunction;
    // This must follow the inner loop: set earlier, it would give the alarm screen its own opening
    // function. For the same reason the whole call is meant to run once.
    keyboard.dwOpenFunction = DEMO_FKT_OPEN_ALARMS;
  }
}

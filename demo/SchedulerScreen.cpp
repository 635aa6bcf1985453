#include "demo/SchedulerScreen.h"

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/SchedulerDemo.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr DWORD kSchedulerScreenNumber = 78;
constexpr WORD kLampSymbol = 54;

struct SchedulerButton {
  DWORD dwId;
  const char16_t* pszLabel;
};

constexpr SchedulerButton kButtons[] = {{0xD100, u"Filter"}, {0xD103, u"Save"},           {0xD105, u"Undo"},
                                        {0xD117, u"Delete"}, {0xD128, u"Switching point"}, {0xD139, u"Time"}};

// The buttons send their element ids to the screen, which hands them on as commands.
void AddSchedulerElements(CBildDoc& doc) {
  CRect rect(10, 12, 90, 44);
  for (const SchedulerButton& button : kButtons) {
    auto* pButton = AddDemoButton<CEleBut>(doc, rect, button.pszLabel, 0);
    pButton->m_dwControlId = button.dwId;
    rect.OffsetRect(rect.Width() + 8, 0);
  }
  AddDemoControl(doc, CFahrplanView::kPlaceholder, DEMO_SCHEDULER_PANES_RECT, ELEFENST_STATIC, WS_CHILD | WS_VISIBLE);
  const CRect lamp = DemoStateLamp(DEMO_SCHEDULER_LAMP_RECT);
  AddDemoSymbol(doc.m_EleList, lamp, kLampSymbol);
  AddDemoBinary(doc.m_EleList, DEMO_SCHEDULE_LAMP_VARIABLE_ID,
                CRect(lamp.right + 6, DEMO_SCHEDULER_LAMP_RECT.top, DEMO_SCHEDULER_LAMP_RECT.right,
                      DEMO_SCHEDULER_LAMP_RECT.bottom),
                kLampSymbol, true);
}

}  // namespace

void AddSchedulerScreen(CDemoProject& demo) {
  CDemoScreen screen{DEMO_SCHEDULER_SCREEN, DEMO_SCHEDULER_SCREEN, u"", kSchedulerScreenNumber};
  screen.wType = BILD_TYPE_FAHRPLAN;
  screen.content = AddSchedulerElements;
  demo.screens.push_back(screen);
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_SCHEDULER, u"OpenScheduler");
    if (pOpen == nullptr) return;
    pOpen->GetBildumschaltung().SetPicture(DEMO_SCHEDULER_SCREEN);
    pOpen->GetBildumschaltung().SetWndType(BILD_TYPE_FAHRPLAN);
    pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(CFPMFilter));
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_SCHEDULER_BUTTON_RECT, u"Schedules", DEMO_FKT_OPEN_SCHEDULER);
  };
}

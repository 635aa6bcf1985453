/*
 * Adds a period screen to the demo, with its frame, a function that opens it with a time filter,
 * and a button on the first screen that runs this function. AddFilterScreens only stores
 * callbacks; the controls and the function are made when these run. Each new callback keeps a copy
 * of the former one and runs it first, so earlier additions stay. Another screen must already be
 * in demo.screens, or the button would land on the period screen itself.
 */
#include "demo/FilterScreens.h"

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/DemoProject.h"
#include "demo/ListsScreens.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/PicFilter/PicFilterView.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr int kComboBox = 6;
constexpr DWORD kListStyle = WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;

void PeriodContent(CBildDoc& doc) {
  AddDemoControl(doc, PF_ID_KIND, CRect(4, 4, 176, 150), kComboBox, kListStyle);
  AddDemoControl(doc, PF_ID_KIND_TEXT, CRect(4, 32, 176, 50), ELEFENST_STATIC, WS_VISIBLE);
  // Days, hours, minutes, seconds of a length, or the time of day of a recurring period.
  for (int n = 0; n < 4; ++n) {
    // The ids have a gap: n = 0 takes PF_ID_FROM_DAY itself, while n = 1, 2 and 3 take it plus 3,
    // 4 and 5.
    const DWORD dwId = n == 0 ? PF_ID_FROM_DAY : PF_ID_FROM_DAY + 2 + n;
    AddDemoControl(doc, dwId, CRect(4 + 43 * n, 56, 44 + 43 * n, 200), kComboBox, kListStyle);
  }
  const struct {
    DWORD dwId;
    const char16_t* pszLabel;
  } buttons[] = {{PF_ID_APPLY, u"Apply"}, {PF_ID_OK, u"OK"}, {PF_ID_CLOSE, u"Close"}};
  int n = 0;
  for (const auto& button : buttons) {
    AddDemoControl(doc, button.dwId, CRect(4 + 58 * n, 90, 58 + 58 * n, 114), ELEFENST_BUTTON,
                   WS_VISIBLE | BS_PUSHBUTTON, button.pszLabel);
    ++n;
  }
}

// The switch carries the last hour and the alarm list as its related screen.
void AddOpenPeriod(CFktListe& list) {
  auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_PERIOD, u"OpenPeriod");
  if (pOpen == nullptr) return;
  pOpen->GetBildumschaltung().SetPicture(DEMO_PERIOD_SCREEN);
  pOpen->GetBildumschaltung().SetWndType(BILD_TYPE_ZEITFILTER);
  // When no filter can be made, the function stays in the list with its screen and type, but
  // without the related alarm screen.
  if (!pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(CPicTimeFilter))) return;
  if (auto* pFilter = dynamic_cast<CPicTimeFilter*>(pOpen->GetFilter()))
    pFilter->GetRelatedPictures().AddRelatedPicture(DEMO_ALARMS_SCREEN);
}

}  // namespace

void AddFilterScreens(CDemoProject& demo) {
  CDemoScreen screen{DEMO_PERIOD_SCREEN, DEMO_PERIOD_SCREEN, u"", 54, DEMO_PERIOD_FRAME};
  screen.wType = BILD_TYPE_ZEITFILTER;
  screen.content = PeriodContent;
  demo.screens.push_back(screen);
  demo.frames.push_back({DEMO_PERIOD_FRAME, CRect(0, 3550, 1890, 8192), 0x00C00000, FALSE});
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddOpenPeriod(list);
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_PERIOD_BUTTON_RECT, u"Period", DEMO_FKT_OPEN_PERIOD);
  };
}
